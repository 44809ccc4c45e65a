// Between the catalog and the waves: the type of each column's wave, names
// from a names row, and the loop that reads the cells of the range into the
// columns.
#pragma once

#include "biff_stream.h"
#include "tabrin_options.h"
#include "workbook_catalog.h"

#include <orvik_host.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tabrin {

// The date kinds, which are also the host table's format codes for them.
enum DateKind : int32_t {
    kNoDate = 0,
    kDate = 6,
    kTime = 7,
    kDateAndTime = 8,
};

constexpr int32_t kColumnNameSize = 32;

// One column of the range and its wave. The loading loop writes the cells
// into the column itself: a numeric column's values where `data` points (in
// the wave's own float type), a text column's into `texts` (one per point);
// the wave is made from them once the cells are read.
struct ColumnInfo {
    char name[kColumnNameSize];
    int32_t waveType;  // kTextWave, kFloat32Wave or kFloat64Wave
    Handle wave;
    int32_t lockState;
    void* data;
    int32_t dateKind;
    int32_t lastNonBlank;
    int32_t points;
    std::vector<std::string> texts;
};

using ColumnTable = std::vector<ColumnInfo>;

int32_t AssignColumnTypes(BiffStream& stream, const SheetInfo& sheet,
                          const SheetLoadOptions& options, int32_t flags, ColumnTable& columns);
int32_t DeduceColumnTypes(BiffStream& stream, const SheetInfo& sheet,
                          const SheetLoadOptions& options, ColumnTable& columns);
int32_t CollectCellFormats(BiffStream& stream, const SheetInfo& sheet,
                           const SheetLoadOptions& options, ColumnTable& columns);
int32_t ReadNameRow(BiffStream& stream, const SheetInfo& sheet, SheetLoadOptions& options,
                    ColumnTable& columns);
int32_t LoadCellData(BiffStream& stream, const SheetInfo& sheet, SheetLoadOptions& options,
                     int32_t flags, ColumnTable& columns);

// Days since the spreadsheet's date base into seconds since the start of
// 1904, the host's date base.
void SerialDateToSeconds(double& value, bool date1904);

using FormatTable = std::vector<uint16_t>;
int32_t ReadFormatTable(BiffStream& stream, FormatTable& formats);
int32_t FormatDateKind(int32_t xf, const FormatTable& formats);

}  // namespace tabrin

// The waves of one sheet's range: one per column, named from a base name,
// a names row or the column's letters, made unique against the host's
// objects, filled by the loading loop, cut after their last value or
// discarded when too short, and shown in a table on request.
#pragma once

#include "biff_stream.h"
#include "column_loading.h"
#include "tabrin_options.h"
#include "workbook_catalog.h"

#include <loaders/load_names.h>

#include <cstdint>

namespace tabrin {

// Loads the range of the options from the sheet; the waves kept are counted
// in Command().waveCount and listed ("name;") in Command().waveNames.
int32_t LoadWorksheet(BiffStream& stream, const SheetInfo& sheet, SheetLoadOptions& options,
                      const char* fileName, const char* baseName, int32_t flags);

// The variables a load reports in: no column takes their names.
inline constexpr const char* kTabrinOutputVariables[] = {"S_path", "S_fileName", "S_waveNames", "V_flag",
                                                         "S_worksheetName"};

// Makes the column's wave; a name the host refuses is tried once more as
// "X_" and the name (numbered when another column of the load has it),
// which then goes back into the 32-byte name buffer.
int32_t MakeColumnWave(LoadNames& names, char* name, int32_t waveType, int32_t flags, Handle& wave,
                       int32_t points);

// Makes every column's name legal, apart within the sheet (letter case
// ignored), free of the host's objects that a load must not replace, and
// of the names of the load's output variables; `names` takes them.
int32_t UniqueColumnName(LoadNames& names, const SheetLoadOptions& options, ColumnTable& columns,
                         int32_t flags);

// Keeps the column's wave with `lastPoint` + 1 points, or deletes it when
// that is fewer than the minimum; a kept wave is listed.
int32_t TrimColumnWaves(ColumnInfo& column, int32_t lastPoint, int32_t minimumPoints, int32_t flags);

// Removes characters from the middle of a name until it has at most
// `maximum` characters.
void ShortenName(char* name, int32_t maximum);

// The history line that begins a load.
void PrintLoadHeader(const SheetLoadOptions& options, const char* fileName, int32_t flags);

}  // namespace tabrin

// What the Tabrin operation loads (SheetLoadOptions), its defaults, the
// narrowing of the range to a sheet, and cell names such as A1 and IV65536.
#pragma once

#include "workbook_catalog.h"

#include <loaders/flag_table.h>

#include <cstdint>
#include <string>

namespace tabrin {

// Tabrin's flags.
inline constexpr FlagSpec kTabrinFlags[] = {
    {'P', FlagTakes::Path},    {'Q', FlagTakes::Nothing}, {'O', FlagTakes::Nothing}, {'D', FlagTakes::Nothing},
    {'I', FlagTakes::Nothing}, {'A', FlagTakes::Name},    {'N', FlagTakes::Name},    {'R', FlagTakes::Range},
    {'T', FlagTakes::Nothing}, {'W', FlagTakes::Integer}, {'B', FlagTakes::OptionalInteger},
    {'S', FlagTakes::Text},    {'V', FlagTakes::Integer}, {'K', FlagTakes::Integer}, {'C', FlagTakes::Integer},
};

enum ColumnTypeMode : int32_t {
    kAllNumeric = 1,
    kAllDates = 2,
    kAllText = 3,
    kDeduceFromRow = 4,
    kColumnTypeString = 5,
};

constexpr int32_t kOptionTextSize = 256;
constexpr int32_t kMaxWorksheetNameArgument = 31;
constexpr int32_t kLastCellRow = 65535;
constexpr int32_t kLastCellColumn = 255;  // IV

struct SheetLoadOptions {
    char worksheetName[kOptionTextSize];
    int32_t firstRow;
    int32_t lastRow;
    int32_t firstColumn;
    int32_t lastColumn;
    int32_t namesRow;
    int32_t minimumPoints;
    int32_t columnTypeMode;
    int32_t deduceRow;
    char columnTypes[kOptionTextSize];
};

void SetTabrinDefaults(SheetLoadOptions& options);
// Raises the first row and column to the sheet's, lowers the last ones.
void ClipRangeToSheet(SheetLoadOptions& options, const SheetInfo& sheet);
// Whether the names a base gives the range's columns with /O (the base and
// each column's place in the range) stay within a name's 31 characters;
// longer, they would be cut to one name for several columns.
bool NumberedNamesFit(const char* baseName, const SheetLoadOptions& range);

// "A1" style names: one or two letters, then a row number from 1.
bool ParseCellName(const char* text, int32_t& row, int32_t& column);
std::string ColumnLetters(int32_t column);
std::string CellName(int32_t row, int32_t column);

// The effect of /C with a text: N, D or T choose modes 1 to 3, any other
// text is a column type string.
void ApplyColumnTypeText(SheetLoadOptions& options, const char* text);
// The deduce row counted from 0, from a row counted from 1 as /C=n and the
// dialog give it; the lowest row has no row before it and stays the lowest.
inline int32_t DeduceRowFromRowNumber(int32_t row) { return row == INT32_MIN ? row : row - 1; }
// The flag bits added at the end of the flags: without a names row, no
// column can need the shared strings when all columns are numeric (/C="N",
// the default), where every text cell is NaN.
int32_t SharedStringFlag(const SheetLoadOptions& options, int32_t flags);

}  // namespace tabrin

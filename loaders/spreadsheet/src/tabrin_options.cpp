// Load options, their defaults and cell names.
#include "tabrin_options.h"

#include "biff_constants.h"

#include <orvik/object_names.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace tabrin {

// Sets up and adjusts the options that steer a load, and converts between cell names and row and
// column numbers counted from 0. The defaults must be set first, as the flags and the dialog
// change only some fields. They leave the range open at INT32_MAX, and ClipRangeToSheet later
// narrows it to the chosen sheet. SharedStringFlag is worked out from the finished options.
void SetTabrinDefaults(SheetLoadOptions& options) {
    std::memset(&options, 0, sizeof options);
    options.firstRow = 0;
    options.lastRow = INT32_MAX;
    options.firstColumn = 0;
    options.lastColumn = INT32_MAX;
    options.namesRow = -1;
    options.minimumPoints = 2;
    options.columnTypeMode = kAllNumeric;
    options.deduceRow = 2;
    std::strcpy(options.columnTypes, "1T5N");
}

void ClipRangeToSheet(SheetLoadOptions& options, const SheetInfo& sheet) {
    // A range that misses the sheet ends up with its last row or column below its first, which
    // means empty: rows 0 to 4 on a sheet starting at row 9 become 9 to 4.
    options.firstRow = std::max(options.firstRow, sheet.firstRow);
    options.firstColumn = std::max(options.firstColumn, sheet.firstColumn);
    options.lastRow = std::min(options.lastRow, sheet.lastRow);
    options.lastColumn = std::min(options.lastColumn, sheet.lastColumn);
}

bool NumberedNamesFit(const char* baseName, const SheetLoadOptions& range) {
    // 64 bits, because an unclipped range of 0 to INT32_MAX holds one column more than an int32_t
    // can count.
    const int64_t columns = int64_t(range.lastColumn) - range.firstColumn + 1;
    if (columns < 1) return true;
    // The last column has the longest number, so it alone is measured: 12 columns on "wave" end
    // with "wave11", 6 characters.
    return std::snprintf(nullptr, 0, "%s%lld", baseName, static_cast<long long>(columns - 1)) <=
           kMaxObjectNameLength;
}

bool ParseCellName(const char* text, int32_t& row, int32_t& column) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    if (!std::isalpha(uint8_t(*p))) return false;
    int32_t first = std::toupper(uint8_t(*p++)) - 'A';
    int32_t col = first;
    // With two letters the first counts from 1: AA gives 26, AB gives 27.
    if (std::isalpha(uint8_t(*p))) col = (first + 1) * 26 + (std::toupper(uint8_t(*p++)) - 'A');
    if (*p < '1' || *p > '9') return false;
    int64_t number = 0;
    while (std::isdigit(uint8_t(*p)) && number <= INT32_MAX) number = number * 10 + (*p++ - '0');
    // The loop stops once the number passes INT32_MAX, so it cannot overflow however many digits
    // follow.
    if (number > INT32_MAX) number = INT32_MAX;
    row = int32_t(number - 1);
    column = col;
    return true;
}

std::string ColumnLetters(int32_t column) {
    std::string letters;
    if (column < 26) {
        letters.push_back(char('A' + column));
    } else {
        letters.push_back(char('A' + column / 26 - 1));
        letters.push_back(char('A' + column % 26));
    }
    return letters;
}

std::string CellName(int32_t row, int32_t column) {
    return ColumnLetters(column) + std::to_string(row + 1);
}

void ApplyColumnTypeText(SheetLoadOptions& options, const char* text) {
    struct Choice {
        const char* text;
        ColumnTypeMode mode;
    };
    static constexpr Choice kChoices[] = {
        {"N", kAllNumeric}, {"D", kAllDates}, {"T", kAllText}};
    for (const Choice& c : kChoices) {
        if (text[0] != '\0' && text[1] == '\0' && std::toupper(uint8_t(text[0])) == c.text[0]) {
            options.columnTypeMode = c.mode;
            std::strcpy(options.columnTypes, c.text);
            // Puts the letter back in the case it was given in: "d" stays "d".
            options.columnTypes[0] = text[0];
            return;
        }
    }
    options.columnTypeMode = kColumnTypeString;
    std::strncpy(options.columnTypes, text, kOptionTextSize - 1);
    options.columnTypes[kOptionTextSize - 1] = '\0';
}

int32_t SharedStringFlag(const SheetLoadOptions& options, int32_t flags) {
    if (flags & kFlagNamesRow) return 0;
    // Only all-numeric columns make every text cell NaN. Date columns and the
    // numeric columns of a type code read a text that is a number as one, so
    // they need the texts of shared-string cells as much as text columns do.
    return options.columnTypeMode == kAllNumeric ? kFlagNoSharedStrings : 0;
}

}  // namespace tabrin

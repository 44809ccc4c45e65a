// A writer of small BIFF workbooks for the tests, for every version Tabrin
// reads: BIFF2, BIFF3 and BIFF4 worksheets (BIFF4 workbooks as bundles),
// BIFF5 and BIFF8 workbooks with their row blocks, INDEX, ROW and DBCELL
// records, and a BIFF8 shared-string table split over CONTINUE records.
// python3-xlrd checks what it writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tabrin::test {

struct BuilderCell {
    enum Kind { Number, Integer, Rk, MulRk, Label, SharedText, StringFormula, NumberFormula, Raw };
    Kind kind = Number;
    int row = 0;
    int column = 0;
    double number = 0;
    uint32_t rk = 0;
    std::vector<uint32_t> rks;  // MulRk: one per column from `column` on
    std::u16string text;        // Label, SharedText, StringFormula
    uint16_t rawType = 0;       // Raw: a record placed among the cells of the row
    std::vector<uint8_t> rawData;
};

struct BuilderString {
    std::u16string text;
    bool wide = false;              // 16-bit characters
    bool continueWide = false;      // the width after a CONTINUE boundary
    int richRuns = 0;
    int farEastBytes = 0;
    bool splitAfterHeader = false;  // characters start in the next record
};

struct BuilderSheet {
    std::string name;
    std::vector<BuilderCell> cells;  // in row order, columns ascending
    int sheetType = 0;               // BOUNDSHEET type: 0 worksheet, 1 macro, 2 chart, 6 module
    bool writeIndex = true;
    bool zeroRowOffsets = false;     // BIFF2-4 ROW records with 0 offsets
    int dimensionsLastRowAdjust = 0; // added to the last row DIMENSIONS gives
    int sheetDate1904 = -1;          // a DATE1904 record in the sheet when 0 or 1
    int extraDbcellOffsets = 0;      // zero offsets added to each DBCELL record
    int dimensionsLastColumn = -1;   // the last column DIMENSIONS gives, when not -1
};

struct BuilderBook {
    int version = 8;  // 2, 3, 4 (a worksheet), 45 (a BIFF4 workbook), 5 or 8
    int date1904 = -1;  // a DATE1904 record in the globals when 0 or 1
    std::vector<BuilderSheet> sheets;
    std::vector<BuilderString> sharedStrings;
    int maxRecordData = 8224;  // where the shared-string table is split
};

// The BIFF stream of the workbook.
std::vector<uint8_t> BuildWorkbook(const BuilderBook& book);

}  // namespace tabrin::test

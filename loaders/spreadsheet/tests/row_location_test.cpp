// Row location through INDEX and ROW records, INDEX and DBCELL records and
// the rebuilt index, and the readers of number and formula records.
#include "test_support.h"
#include "workbook_builder.h"

#include "biff_constants.h"
#include "biff_records.h"
#include "cell_records.h"
#include "command_state.h"
#include "row_location.h"

#include <cmath>
#include <map>
#include <cstdio>

namespace tabrin::test {
namespace {

// Builds workbooks whose cell values follow from their row and column, opens them and checks that
// rows are found and cells decoded rightly. LocateRow puts the stream at the first cell record of
// a row and gives the row's first and last column; ReadRecordHeader must come next, and then the
// reader for that record type. The workbooks differ in what helps to find a row: block offsets,
// ROW records without offsets, or no index at all. The last two tests decode values without
// locating rows.
BuilderCell Number(int row, int column, double v) {
    BuilderCell c;
    c.row = row;
    c.column = column;
    c.number = v;
    return c;
}

// A one-sheet workbook, as a compound document for BIFF5 and BIFF8.
std::string WriteBook(const fs::path& dir, const std::string& name, const BuilderBook& book) {
    std::vector<uint8_t> bytes = BuildWorkbook(book);
    // From BIFF5 on the records lie in a named stream of a compound document, "Book" for version 5
    // and "Workbook" for 8; earlier versions are the bare records.
    if (book.version >= 5)
        WriteCompoundDocument(dir / name, {{book.version == 5 ? "Book" : "Workbook", bytes}});
    else
        WriteFileBytes(dir / name, bytes);
    return "C:\\" + name;
}

TEST_F(TabrinTest, Row35000OfA40000RowSheetIsFoundThroughItsDbcellReadOncePerBlock) {
    BuilderBook book;
    BuilderSheet sheet;
    sheet.name = "Long";
    for (int r = 0; r < 40000; ++r) sheet.cells.push_back(Number(r, 0, r * 1.5));
    book.sheets.push_back(sheet);
    OpenWorkbook opened;
    Open(WriteBook(Dir(), "rows.xls", book), opened);
    ASSERT_EQ(opened.error, 0);
    const SheetInfo& info = opened.catalog.at(0);
    // Blocks hold 32 rows, and 40000 / 32 = 1250.
    ASSERT_EQ(info.blockOffsets.size(), 1250u);
    // No position is stored per row here, so LocateRow has to go through the blocks.
    ASSERT_TRUE(info.rowPositions.empty());

    // Opening the workbook may add lines too; clearing them leaves only the reads made by the loop
    // below.
    ClearHistory();
    Command().diagnosticBits = kTraceHeaders;
    std::map<std::string, int> dbcellReads;
    // The range crosses two block limits: the blocks begin at rows 34976, 35008 and 35040.
    for (int32_t row = 34990; row <= 35050; ++row) {
        int32_t first = -1, last = -1;
        ASSERT_EQ(LocateRow(opened.stream, info, row, first, last), 0) << row;
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, 0);
        uint16_t type;
        int32_t length;
        ASSERT_EQ(ReadRecordHeader(opened.stream, type, length), 0);
        CellPlace cell;
        double value = 0;
        int32_t xf;
        ASSERT_EQ(ReadNumberCell(opened.stream, length, cell, value, xf), 0);
        EXPECT_EQ(cell.row, row);
        EXPECT_EQ(value, row * 1.5);
    }
    Command().diagnosticBits = 0;
    for (const std::string& line : History()) {
        long position = 0;
        int length = 0;
        // sscanf gives 2 only when the type text between the two numbers matches as well, so lines
        // for other record types are not counted.
        if (std::sscanf(line.c_str(), "fPos: %ld, type=215 (0xd7), length=%d", &position, &length) == 2)
            ++dbcellReads[std::to_string(position)];
    }
    EXPECT_EQ(dbcellReads.size(), 3u) << "rows 34990 to 35050 lie in three blocks";
    // The 61 calls go row by row, and a block's DBCELL must be kept from one call to the next for
    // this to hold.
    for (const auto& [position, reads] : dbcellReads) EXPECT_EQ(reads, 1) << position;
}

TEST_F(TabrinTest, Biff3RowRecordsWithZeroOffsetsAreFoundByScanningTheCells) {
    BuilderBook book;
    book.version = 3;
    BuilderSheet sheet;
    sheet.name = "Zero";
    sheet.zeroRowOffsets = true;
    for (int r = 0; r < 70; ++r) {
        // Each row has two cells with different values, so stopping at the second one would give
        // -r where r + 0.5 is expected.
        sheet.cells.push_back(Number(r, 1, r + 0.5));
        sheet.cells.push_back(Number(r, 2, -r));
    }
    book.sheets.push_back(sheet);
    OpenWorkbook opened;
    Open(WriteBook(Dir(), "zero.xls", book), opened);
    ASSERT_EQ(opened.error, 0);
    // The 70 rows form blocks of 32, 32 and 6. The list takes both sides of the first block limit,
    // the very first and last rows and some between.
    for (int32_t row : {0, 1, 31, 32, 45, 69}) {
        int32_t first, last;
        ASSERT_EQ(LocateRow(opened.stream, opened.catalog[0], row, first, last), 0);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(last, 2);
        uint16_t type;
        int32_t length;
        ASSERT_EQ(ReadRecordHeader(opened.stream, type, length), 0);
        CellPlace cell;
        double value;
        int32_t xf;
        ASSERT_EQ(ReadNumberCell(opened.stream, length, cell, value, xf), 0);
        EXPECT_EQ(cell.row, row);
        EXPECT_EQ(value, row + 0.5);
    }
}

TEST_F(TabrinTest, WithoutIndexARowOnePastDimensionsIsFoundAndTwoPastGive10009) {
    // Rows 0 to 38, or 0 to 37, in DIMENSIONS; the cells reach row 39. Two
    // rows past gives 10009 whether or not every row before has cells: a
    // sheet whose rows are all found before the last cells are read is read
    // to its end all the same.
    struct Case {
        int adjust;
        bool leaveOutRow38;
    };
    // With -1, DIMENSIONS ends at row 38 and the cells go one row further, which is accepted. With
    // -2 it ends at row 37, and the cell in row 39 lies two past it.
    for (const Case c : {Case{-1, false}, Case{-2, true}, Case{-2, false}}) {
        const int adjust = c.adjust;
        BuilderBook book;
        book.version = 8;
        BuilderSheet sheet;
        sheet.name = "NoIndex";
        sheet.writeIndex = false;
        sheet.dimensionsLastRowAdjust = adjust;
        for (int r = 0; r < 40; ++r)
            if (!c.leaveOutRow38 || r != 38) sheet.cells.push_back(Number(r, 0, r));
        book.sheets.push_back(sheet);
        OpenWorkbook opened;
        // Each case gets a file name of its own, so none overwrites another.
        Open(WriteBook(Dir(), "noindex" + std::to_string(-adjust) + (c.leaveOutRow38 ? "gap" : "") + ".xls", book),
             opened);
        if (adjust == -2) {
            EXPECT_EQ(opened.error, kNoIndexInformation) << "row 38 left out: " << c.leaveOutRow38;
            // The workbook did not open, so there is no sheet to look up rows in.
            continue;
        }
        ASSERT_EQ(opened.error, 0);
        const SheetInfo& info = opened.catalog[0];
        EXPECT_EQ(info.lastRow, 39) << "the last row is raised to the row found past it";
        int32_t first, last;
        ASSERT_EQ(LocateRow(opened.stream, info, 39, first, last), 0);
        uint16_t type;
        int32_t length;
        ASSERT_EQ(ReadRecordHeader(opened.stream, type, length), 0);
        CellPlace cell;
        double value;
        int32_t xf;
        ASSERT_EQ(ReadNumberCell(opened.stream, length, cell, value, xf), 0);
        EXPECT_EQ(value, 39);
        // Row 40 is beyond the raised last row, and asking for it gives an error code.
        EXPECT_EQ(LocateRow(opened.stream, info, 40, first, last), kRowNotFound);
    }
}

TEST_F(TabrinTest, ADbcellWithMoreOffsetsThanABlockHasRowsIsReadWhole) {
    BuilderBook book;
    BuilderSheet sheet;
    sheet.name = "Wide";
    sheet.extraDbcellOffsets = 30;  // 62 offsets in a block of 32 rows
    // Two full blocks, so the first block's extra offsets lie before data that must still be read
    // correctly.
    for (int r = 0; r < 64; ++r) sheet.cells.push_back(Number(r, 0, r * 2.0));
    book.sheets.push_back(sheet);
    OpenWorkbook opened;
    Open(WriteBook(Dir(), "dbcell.xls", book), opened);
    ASSERT_EQ(opened.error, 0);
    SheetContents got = LoadSheet(opened.stream, opened.catalog[0], kAllNumeric);
    ASSERT_EQ(got.error, 0);
    for (int r = 0; r < 64; ++r) EXPECT_EQ(got.numbers[0][size_t(r)], r * 2.0);
    int32_t first, last;
    // The last row of the first block, the first of the second and the last of all.
    for (int32_t row : {31, 32, 63})
        EXPECT_EQ(LocateRow(opened.stream, opened.catalog[0], row, first, last), 0);
}

TEST_F(TabrinTest, MulRkRecordsAreNarrowedToTheWantedColumnsWhateverTheirLength) {
    BuilderBook book;
    BuilderSheet sheet;
    sheet.name = "MulRk";
    BuilderCell narrow;
    narrow.kind = BuilderCell::MulRk;
    narrow.row = 0;
    narrow.column = 3;
    // An integer is stored in the upper 30 bits, and bit 1 marks it as one: 10 becomes 10 x 4 + 2
    // = 42. Columns 3 to 7 thus hold 10 to 14.
    for (int k = 0; k < 5; ++k) narrow.rks.push_back(uint32_t((10 + k) << 2 | 2));  // 3..7
    BuilderCell wide = narrow;
    wide.row = 1;
    wide.column = 0;
    // The copy brought the narrow record's entries with it; they must go, so that entry k belongs
    // to column k and holds the value k.
    wide.rks.clear();
    for (int k = 0; k < 300; ++k) wide.rks.push_back(uint32_t(k << 2 | 2));
    wide.row = 1;
    sheet.cells = {narrow, wide};
    sheet.dimensionsLastColumn = 255;  // the record runs past the sheet's last column
    book.sheets.push_back(sheet);
    WriteCompoundDocument(Dir() / "mulrk.xls", {{"Workbook", BuildWorkbook(book)}});
    OpenWorkbook opened;
    Open(WindowsPath("mulrk.xls"), opened);
    ASSERT_EQ(opened.error, 0);

    struct Case {
        // The result is the overlap of the wanted columns with those in the record: 5 to 10
        // against 3 to 7 gives 5 to 7. Where nothing overlaps, as for 8 to 20, both ends are -1.
        int32_t row, wantFirst, wantLast, first, last;
    } cases[] = {{0, 5, 10, 5, 7}, {0, 0, 4, 3, 4}, {0, 8, 20, -1, -1}, {1, 250, 299, 250, 299}};
    for (const Case& c : cases) {
        int32_t first, last;
        ASSERT_EQ(LocateRow(opened.stream, opened.catalog[0], c.row, first, last), 0);
        uint16_t type;
        int32_t length;
        ASSERT_EQ(ReadRecordHeader(opened.stream, type, length), 0);
        ASSERT_EQ(type, kMulRk);
        // The arrays have room for every wanted column, and -99 shows a place that was not filled.
        std::vector<double> values(size_t(c.wantLast - c.wantFirst + 1), -99);
        std::vector<int32_t> xfs(values.size());
        int32_t row = -1;
        ASSERT_EQ(ReadMulRkCell(opened.stream, length, c.wantFirst, c.wantLast, row, first, last,
                                values.data(), xfs.data()),
                  0);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        // The first value belongs to the first column found, not the first one wanted: for columns
        // 0 to 4 of row 0, values[0] is column 3 and holds 10. With first at -1 the loop does not
        // run.
        for (int32_t col = first; col >= 0 && col <= last; ++col)
            EXPECT_EQ(values[size_t(col - first)], c.row == 0 ? 10 + col - 3 : col);
    }
    // Every column of the sheet loads from the 300-entry record.
    SheetContents got = LoadSheet(opened.stream, opened.catalog[0], kAllNumeric);
    ASSERT_EQ(got.error, 0);
    // The sheet ends at column 255, so the last 44 of the record's 300 entries are not loaded.
    ASSERT_EQ(got.numbers.size(), 256u);
    for (int col = 0; col < 256; ++col) EXPECT_EQ(got.numbers[size_t(col)][1], col) << col;
}

// Bit 1 of an RK value says that the upper 30 bits are a signed integer; without it they are the
// top bits of a double. Bit 0 divides the result by 100. So 6 is 1 and 7 is 0.01, 0x40590000 is
// 100 and 0x40590001 is 1. The negative cases check that the shift keeps the sign.
TEST(RkValues, DecodeToTheirNumbers) {
    struct Case {
        uint32_t rk;
        double value;
    } cases[] = {
        {0x00000002, 0},    {0x00000006, 1},     {0x00000007, 0.01},
        {0x3FF00000, 1.0},  {0x3FF00001, 0.01},  {0xFFFFFFFE, -1},
        {0xC0000002, -268435456.0}, {0x40590000, 100.0}, {0x40590001, 1.0},
    };
    // A plain TEST has no TabrinTest set-up, so the state is reset here.
    ResetCommandState();
    for (const Case& c : cases) EXPECT_EQ(DecodeRkValue(c.rk), c.value) << std::hex << c.rk;
}

// The 8 result bytes are a double unless the last two are FF FF. Then the first byte tells the
// kind: 0 for a string, 1 for a boolean, 2 for an error. Only the string sets stringResult; in all
// three cases the value is NaN.
TEST_F(TabrinTest, FormulaResultsAreNumbersStringMarksOrNaN) {
    struct Case {
        uint64_t result;
        bool stringResult;
        double value;  // NaN: no number
    } cases[] = {
        {0xFFFF000000000000ull, true, std::nan("")},   // 00 00 00 00 00 00 FF FF
        {0xFFFF000000010001ull, false, std::nan("")},  // a boolean result
        {0xFFFF000000000702ull, false, std::nan("")},  // an error result
        {0x4005000000000000ull, false, 2.625},
    };
    BiffWriter w;
    for (const Case& c : cases)
        w.U16(3).U16(4).U16(15).U32(uint32_t(c.result)).U32(uint32_t(c.result >> 32))
            .U16(0).U32(0).U16(0).Record(0x0006);
    WriteFileBytes(Dir() / "formulas.bin", w.Data());
    // Version 3 is needed to open the bare records, and the switch to 8 below must wait until the
    // stream is open.
    Command().version = 3;
    BiffStream stream;
    ASSERT_EQ(OpenBiffStream(WindowsPath("formulas.bin").c_str(), stream, true), 0);
    BiffStreamCloser closer(stream);
    Command().version = 8;  // the BIFF8 layout
    for (const Case& c : cases) {
        uint16_t type;
        int32_t length;
        ASSERT_EQ(ReadRecordHeader(stream, type, length), 0);
        CellPlace cell;
        double value = 0;
        int32_t xf = 0;
        bool stringResult = false;
        ASSERT_EQ(ReadFormulaCell(stream, length, cell, value, xf, stringResult), 0);
        EXPECT_EQ(cell.row, 3);
        EXPECT_EQ(cell.column, 4);
        EXPECT_EQ(xf, 15);
        EXPECT_EQ(stringResult, c.stringResult);
        // NaN is not equal to itself, so EXPECT_EQ would fail for the first three cases.
        EXPECT_TRUE(SameNumber(value, c.value)) << value;
    }
}

}  // namespace
}  // namespace tabrin::test

// Column typing, names from a names row, and the cell-loading loop.
#include "test_support.h"
#include "workbook_builder.h"

#include "biff_constants.h"
#include "command_state.h"
#include "column_loading.h"

#include <cmath>
#include <cstring>

namespace tabrin::test {
namespace {

// Checks how columns get their type and name and how cell values reach the column buffers, moving
// from pure functions to whole sheets. The early tests feed type strings, modes, serial dates and
// format numbers straight to the loader's functions, while the later ones open a workbook and read
// its records. LoadingTest writes a small workbook from cells made here, then sends it through
// range clipping, typing, buffer setup and cell loading, in that order, because each step uses
// what the one before it set. Rows, columns and points count from 0 throughout.
BuilderCell Cell(BuilderCell::Kind kind, int row, int column, double v = 0,
                 std::u16string text = u"") {
    BuilderCell c;
    c.kind = kind;
    c.row = row;
    c.column = column;
    c.number = v;
    c.text = std::move(text);
    return c;
}

// The two fields that typing decides for a column, paired so that a whole table can be compared in
// one EXPECT_EQ. The defaulted equality is what lets vectors of them compare.
struct Typing {
    int32_t waveType;
    int32_t dateKind;
    bool operator==(const Typing&) const = default;
};
// N is numeric without kFlagDouble; a date column is 64-bit even without that flag.
constexpr Typing N{kFloat32Wave, 0}, D{kFloat64Wave, kDateAndTime}, T{kTextWave, 0};

// Each group is a count and a letter, applied from the left. With six columns, "1d2n" types column
// 0 as a date and columns 1 and 2 as numeric, and the three columns no group reaches become
// numeric too. A count must be at least 1 and the letter N, D or T in either case, otherwise the
// result is kBadColumnTypes.
TEST(ColumnTypeStrings, GroupsTypeTheColumnsFromTheFirstOn) {
    struct Case {
        const char* types;
        int32_t error;
        std::vector<Typing> expected;  // for six columns
    } cases[] = {
        {"2T", 0, {T, T, N, N, N, N}},
        {"1d2n", 0, {D, N, N, N, N, N}},
        {"1T5N", 0, {T, N, N, N, N, N}},
        {"1N1D1T1n1d1t", 0, {N, D, T, N, D, T}},
        {" 2t", 0, {T, T, N, N, N, N}},  // a blank before a count is read past
        {"+1D", 0, {D, N, N, N, N, N}},
        {"0N", kBadColumnTypes, {}},
        {"3X", kBadColumnTypes, {}},
        {"-1N", kBadColumnTypes, {}},
    };
    for (const Case& c : cases) {
        SheetLoadOptions options;
        SetTabrinDefaults(options);
        ApplyColumnTypeText(options, c.types);
        ASSERT_EQ(options.columnTypeMode, kColumnTypeString) << c.types;
        ColumnTable columns(6);
        // The types come from the string alone, so a stream that was never opened and an empty
        // sheet are enough here.
        BiffStream unused;
        SheetInfo sheet;
        EXPECT_EQ(AssignColumnTypes(unused, sheet, options, 0, columns), c.error) << c.types;
        if (c.error != 0) continue;
        std::vector<Typing> got;
        for (const ColumnInfo& column : columns) got.push_back({column.waveType, column.dateKind});
        EXPECT_EQ(got, c.expected) << c.types;
    }
}

// Only a single letter on its own selects a whole-table mode. Longer text and empty text select
// the string mode, even "NN", which has no count. The text itself is kept as it was given, case
// included.
TEST(ColumnTypeText, NDAndTAloneChooseTheirModesInEitherCase) {
    struct Case {
        const char* text;
        int32_t mode;
    } cases[] = {{"N", kAllNumeric}, {"d", kAllDates}, {"t", kAllText}, {"T", kAllText},
                 {"1t2n", kColumnTypeString}, {"NN", kColumnTypeString}, {"", kColumnTypeString}};
    for (const Case& c : cases) {
        SheetLoadOptions options;
        SetTabrinDefaults(options);
        ApplyColumnTypeText(options, c.text);
        EXPECT_EQ(options.columnTypeMode, c.mode) << c.text;
        EXPECT_STREQ(options.columnTypes, c.text);
    }
}

// kFlagDouble widens only numeric columns: it turns N into a 64-bit wave, while a text column
// stays text with the flag set.
TEST(ColumnTypeModes, AllNumericAllDatesAndAllTextTypeEveryColumn) {
    struct Case {
        int32_t mode;
        int32_t flags;
        Typing expected;
    } cases[] = {
        {kAllNumeric, 0, N},
        {kAllNumeric, kFlagDouble, {kFloat64Wave, 0}},
        {kAllDates, 0, D},
        {kAllText, kFlagDouble, T},
    };
    for (const Case& c : cases) {
        SheetLoadOptions options;
        SetTabrinDefaults(options);
        options.columnTypeMode = c.mode;
        ColumnTable columns(3);
        BiffStream unused;
        SheetInfo sheet;
        ASSERT_EQ(AssignColumnTypes(unused, sheet, options, c.flags, columns), 0);
        for (const ColumnInfo& column : columns)
            EXPECT_EQ((Typing{column.waveType, column.dateKind}), c.expected) << c.mode;
    }
}

// In the 1900 system serial day 1462 is 1 January 1904, so 36526 gives (36526 - 1462) * 86400 =
// 3029529600. A value below 1 is a time of day and has no epoch taken off: 0.5 gives 43200 in both
// systems. Days 59 and 60 give the same second, since the days before 60 are shifted by one: 59 -
// 1462 + 1 = 60 - 1462 = -1402 days.
TEST(SerialDates, BecomeSecondsSince1904) {
    struct Case {
        double days;
        bool date1904;
        double seconds;
    } cases[] = {
        {1462, false, 0},      {1463, false, 86400},  {0.5, false, 43200},
        {0.5, true, 43200},    {1, true, 86400},      {36526, false, 3029529600.0},
        // Dates before 1904 are the negative seconds they are, as
        // python3-xlrd's xldate_as_datetime counts them: serial day 1 is
        // 1 January 1900, and days before the fictitious 29 February 1900
        // (serial day 60) count one day later than those after it.
        {1, false, -126144000},    {1.5, false, -126100800}, {59, false, -121132800},
        {60, false, -121132800},   {61, false, -121046400},  {1000, false, -39916800},
    };
    for (const Case& c : cases) {
        double v = c.days;
        // The conversion overwrites its argument, hence the copy of the table's value.
        SerialDateToSeconds(v, c.date1904);
        EXPECT_EQ(v, c.seconds) << c.days << (c.date1904 ? " (1904)" : " (1900)");
    }
    // NaN, the blank value of a numeric column, must pass through unchanged. It is checked apart
    // from the table because NaN never compares equal to itself.
    double nan = std::nan("");
    SerialDateToSeconds(nan, false);
    EXPECT_TRUE(std::isnan(nan));
}

TEST(DateFormats, BuiltInFormatsGiveTheirDateKinds) {
    // The position in this table is the cell's XF index and the value is that XF's number format.
    // 13 and 23 lie just outside the built-in run from 14 to 22, and 164 is a custom format, so
    // all three give 0.
    FormatTable formats = {0, 14, 17, 18, 21, 45, 47, 22, 164, 13, 23};
    int32_t expected[] = {0, kDate, kDate, kTime, kTime, kTime, kTime, kDateAndTime, 0, 0, 0};
    for (size_t xf = 0; xf < formats.size(); ++xf)
        EXPECT_EQ(FormatDateKind(int32_t(xf), formats), expected[xf]) << formats[xf];
    // An XF index outside the table, on either side, gives 0 instead of reading past the table.
    EXPECT_EQ(FormatDateKind(-1, formats), 0);
    EXPECT_EQ(FormatDateKind(int32_t(formats.size()), formats), 0);
}

TEST_F(TabrinTest, DeducingFromARowFindsTextAndTheBuiltInDateFormats) {
    OpenWorkbook book;
    Open(CopyFixture("xlwt_continued.xls"), book);
    ASSERT_EQ(book.error, 0);
    SheetLoadOptions options;
    SetTabrinDefaults(options);
    options.columnTypeMode = kDeduceFromRow;
    options.deduceRow = 1;
    // Clipping comes first because the column count is taken from the clipped range, both ends
    // included.
    ClipRangeToSheet(options, book.catalog[0]);
    ColumnTable columns(size_t(options.lastColumn - options.firstColumn + 1));
    ASSERT_EQ(columns.size(), 5u);
    ASSERT_EQ(AssignColumnTypes(book.stream, book.catalog[0], options, 0, columns), 0);
    std::vector<Typing> got;
    for (const ColumnInfo& c : columns) got.push_back({c.waveType, c.dateKind});
    // Name (text), Number, Day (format 14), Clock (format 21), Stamp (format 22).
    EXPECT_EQ(got, (std::vector<Typing>{T, N, {kFloat64Wave, kDate}, {kFloat64Wave, kTime},
                                        {kFloat64Wave, kDateAndTime}}));
    // A row without cells gives nothing to deduce from, and that is an error rather than a fall
    // back to numeric.
    options.deduceRow = 50;
    EXPECT_EQ(AssignColumnTypes(book.stream, book.catalog[0], options, 0, columns),
              kDeduceRowMissing);
}

class LoadingTest : public TabrinTest {
protected:
    // The stream is open on a file in the base fixture's directory, so it is closed before the
    // base class tears down.
    void TearDown() override {
        CloseBiffStream(book_.stream);
        TabrinTest::TearDown();
    }
    void WriteBook(const std::vector<BuilderCell>& cells) {
        BuilderBook book;
        BuilderSheet sheet;
        sheet.name = "Sheet";
        sheet.cells = cells;
        book.sheets.push_back(sheet);
        WriteCompoundDocument(Dir() / "load.xls", {{"Workbook", BuildWorkbook(book)}});
        Open(WindowsPath("load.xls"), book_);
        ASSERT_EQ(book_.error, 0);
    }
    // Loads the sheet with the options, each column as the typing made it.
    int32_t Load(SheetLoadOptions& options, int32_t flags, std::vector<std::vector<double>>& numbers,
                 ColumnTable& columns) {
        // Clipping changes the caller's options, so a test can look at the resulting range
        // afterwards.
        ClipRangeToSheet(options, book_.catalog[0]);
        columns.assign(size_t(options.lastColumn - options.firstColumn + 1), ColumnInfo{});
        int32_t error = AssignColumnTypes(book_.stream, book_.catalog[0], options, flags, columns);
        if (error != 0) return error;
        // Both end rows count: rows 2 to 7 make 6 points.
        const int32_t points = options.lastRow - options.firstRow + 1;
        // The fill of -1 marks points the loader never wrote, which tells them apart from points
        // it set to NaN. The buffers hold doubles, so a test that reads numbers back must pass
        // kFlagDouble; without it numeric columns are typed 32-bit.
        numbers.assign(columns.size(), std::vector<double>(size_t(points), -1));
        for (size_t i = 0; i < columns.size(); ++i) {
            std::snprintf(columns[i].name, sizeof columns[i].name, "c%d", int(i));
            columns[i].points = points;
            // The column only borrows this buffer. The caller must keep the vectors alive and at
            // the same size while the columns are in use.
            columns[i].data = numbers[i].data();
        }
        PrepareTextColumns(columns);
        return LoadCellData(book_.stream, book_.catalog[0], options, flags, columns);
    }
    OpenWorkbook book_;
};

// Row 1 holds 4 and 5, so deducing from it also makes both columns numeric. The two modes then
// differ only in how they treat the text "12": all-numeric gives NaN, deducing gives 12. Text that
// is no number, such as "x7", gives NaN in both.
TEST_F(LoadingTest, TextInANumericColumnIsNaNInMode1AndItsNumberOtherwise) {
    WriteBook({Cell(BuilderCell::Label, 0, 0, 0, u"12"), Cell(BuilderCell::Number, 0, 1, 3),
               Cell(BuilderCell::Number, 1, 0, 4), Cell(BuilderCell::Number, 1, 1, 5),
               Cell(BuilderCell::Number, 2, 0, 6), Cell(BuilderCell::Label, 2, 1, 0, u"x7")});
    for (int32_t mode : {kAllNumeric, kDeduceFromRow}) {
        SheetLoadOptions options;
        SetTabrinDefaults(options);
        options.columnTypeMode = mode;
        options.deduceRow = 1;
        std::vector<std::vector<double>> numbers;
        ColumnTable columns;
        ASSERT_EQ(Load(options, kFlagDouble, numbers, columns), 0);
        if (mode == kAllNumeric) EXPECT_TRUE(std::isnan(numbers[0][0]));
        else EXPECT_EQ(numbers[0][0], 12);
        EXPECT_TRUE(std::isnan(numbers[1][2])) << "x7 is no number";
        EXPECT_EQ(numbers[0][1], 4);
        // The last filled cell of column 0 is the 6 in row 2, which is point 2.
        EXPECT_EQ(columns[0].lastNonBlank, 2);
    }
}

// Fifteen significant digits, with trailing zeros dropped, keep 0.1 from showing its binary
// rounding error and cut 1/3 after fifteen threes.
TEST_F(LoadingTest, NumbersInATextColumnAreWrittenWithFifteenDigits) {
    WriteBook({Cell(BuilderCell::Number, 0, 0, 0.1), Cell(BuilderCell::Number, 1, 0, 1e20),
               Cell(BuilderCell::Number, 2, 0, -2.5), Cell(BuilderCell::Number, 3, 0, 1.0 / 3)});
    SheetLoadOptions options;
    SetTabrinDefaults(options);
    options.columnTypeMode = kAllText;
    std::vector<std::vector<double>> numbers;
    ColumnTable columns;
    ASSERT_EQ(Load(options, 0, numbers, columns), 0);
    EXPECT_EQ(TextPoint(columns[0], 0), "0.1");
    EXPECT_EQ(TextPoint(columns[0], 1), "1e+20");
    EXPECT_EQ(TextPoint(columns[0], 2), "-2.5");
    EXPECT_EQ(TextPoint(columns[0], 3), "0.333333333333333");
    EXPECT_EQ(numbers[0][0], -1) << "a text column's data are not touched";
}

TEST_F(LoadingTest, ARangeWhoseFirstRowsHaveNoCellsKeepsTheirPointsBlank) {
    WriteBook({Cell(BuilderCell::Number, 0, 0, 9), Cell(BuilderCell::Number, 4, 0, 1),
               Cell(BuilderCell::Number, 5, 0, 2), Cell(BuilderCell::Number, 7, 0, 3)});
    SheetLoadOptions options;
    SetTabrinDefaults(options);
    options.firstRow = 2;  // rows 2 and 3 have no cells
    std::vector<std::vector<double>> numbers;
    ColumnTable columns;
    ASSERT_EQ(Load(options, kFlagDouble, numbers, columns), 0);
    // Each point is the cell of its row, counted from the range's first row.
    EXPECT_EQ(options.firstRow, 2);
    // Row 4 lands in point 4 - 2 = 2 and row 7 in point 5. Rows 2, 3 and 6 keep the -1 fill, and
    // the 9 in row 0 lies outside the range.
    EXPECT_EQ(numbers[0], (std::vector<double>{-1, -1, 1, 2, -1, 3}));
    EXPECT_EQ(columns[0].lastNonBlank, 5);
}

TEST_F(LoadingTest, ANamesRowNamesTheColumnsAndMovesTheFirstRowWhenItIsTheFirst) {
    WriteBook({Cell(BuilderCell::Label, 0, 0, 0, u"Temp"), Cell(BuilderCell::Label, 0, 1, 0, u""),
               Cell(BuilderCell::StringFormula, 0, 2, 0, u"Formula name"),
               Cell(BuilderCell::Number, 1, 0, 1), Cell(BuilderCell::Number, 1, 1, 2),
               Cell(BuilderCell::Number, 1, 2, 3), Cell(BuilderCell::Label, 4, 0, 0, u"Later")});
    // Options are set up afresh for each names row, because reading the names can move firstRow.
    for (int32_t namesRow : {0, 4}) {
        SheetLoadOptions options;
        SetTabrinDefaults(options);
        options.namesRow = namesRow;
        ClipRangeToSheet(options, book_.catalog[0]);
        ColumnTable columns(3);
        ASSERT_EQ(ReadNameRow(book_.stream, book_.catalog[0], options, columns), 0);
        if (namesRow == 0) {
            EXPECT_STREQ(columns[0].name, "Temp");
            // A cell that is there but empty gets a made-up name with its column number. A column
            // with no cell in the names row keeps an empty name, as the other branch shows for row
            // 4.
            EXPECT_STREQ(columns[1].name, "NoName1");
            EXPECT_STREQ(columns[2].name, "Formula_name");
            EXPECT_EQ(options.firstRow, 1);
        } else {
            EXPECT_STREQ(columns[0].name, "Later");
            EXPECT_STREQ(columns[1].name, "");
            EXPECT_EQ(options.firstRow, 0) << "names from another row leave the data alone";
        }
    }
    SheetLoadOptions options;
    SetTabrinDefaults(options);
    // Row 3 lies within the sheet's rows 0 to 4 but has no cells, so the names row is reported as
    // not found.
    options.namesRow = 3;
    ClipRangeToSheet(options, book_.catalog[0]);
    ColumnTable columns(3);
    EXPECT_EQ(ReadNameRow(book_.stream, book_.catalog[0], options, columns), kRowNotFound);
}

TEST_F(LoadingTest, AFormulaStringWithoutItsStringRecordIsABlankCellAndTheRestIsRead) {
    BuilderCell formula = Cell(BuilderCell::NumberFormula, 1, 0);
    formula.kind = BuilderCell::Raw;
    formula.rawType = 0x0006;  // a string result and no STRING record after it
    // Row 1, column 0 and XF 0 take the first six bytes. The eight-byte result follows: its
    // closing 0xFF 0xFF says it is not a number, and its first byte 0 says it is a string, whose
    // text belongs in a STRING record.
    formula.rawData = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    WriteBook({Cell(BuilderCell::Number, 0, 0, 5), formula, Cell(BuilderCell::Number, 2, 0, 7)});
    SheetLoadOptions options;
    SetTabrinDefaults(options);
    options.columnTypeMode = kDeduceFromRow;
    options.deduceRow = 1;
    std::vector<std::vector<double>> numbers;
    ColumnTable columns;
    // Typing from the formula's row: the formula gives no text, the column
    // stays numeric, and the damage is noted for the command's answer.
    ASSERT_EQ(Load(options, kFlagDouble, numbers, columns), 0);
    EXPECT_EQ(columns[0].waveType, kFloat64Wave);
    EXPECT_TRUE(Command().formulaTextMissing);
    EXPECT_GE(Beeps(), 1);
    EXPECT_EQ(History().front(), "Unexpected record type after formula");
    // The flag and the history are cleared so that the checks below see only what the second load
    // reports.
    Command().formulaTextMissing = false;
    ClearHistory();
    SetTabrinDefaults(options);
    ASSERT_EQ(Load(options, kFlagDouble, numbers, columns), 0);
    EXPECT_EQ(numbers[0][0], 5);
    // The formula's record exists, so its point is written as NaN, unlike a row without cells,
    // which would keep the -1 fill.
    EXPECT_TRUE(std::isnan(numbers[0][1])) << "the formula's cell is blank";
    EXPECT_EQ(numbers[0][2], 7) << "the cells after the formula are read";
    EXPECT_TRUE(Command().formulaTextMissing);
    EXPECT_EQ(History(), std::vector<std::string>{"Unexpected record type after formula"});
}

}  // namespace
}  // namespace tabrin::test

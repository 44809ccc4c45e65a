// Load options, cell names, column names and the table commands.
#include "biff_constants.h"
#include "table_commands.h"
#include "tabrin_options.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace tabrin {
namespace {

// Runs the option and naming functions on hand-made values, with no host and no workbook file.
// Cell and column names go from text to zero-based numbers and back. Load options are filled by
// SetTabrinDefaults first and then narrowed, either by ClipRangeToSheet or by a column type text,
// before SharedStringFlag is asked whether the texts can be passed over. The last tests build a
// ColumnTable by hand and compare the commands made from it word for word.
TEST(CellNames, ParseAsColumnLettersAndARowFromOne) {
    struct Case {
        const char* text;
        bool ok;
        int32_t row, column;
    } cases[] = {
        {"A1", true, 0, 0},        {"a1", true, 0, 0},         {"c10", true, 9, 2},
        {"Z3", true, 2, 25},       {"AA1", true, 0, 26},       {"IV65536", true, 65535, 255},
        {"IW1", true, 0, 256},     {" \tB2", true, 1, 1},      {"B2xyz", true, 1, 1},
        {"A0", false, 0, 0},       {"1A", false, 0, 0},        {"AAA1", false, 0, 0},
        {"", false, 0, 0},         {"A", false, 0, 0},         {"A-1", false, 0, 0},
    };
    for (const Case& c : cases) {
        // The -7 is a mark that no case expects, so a parser that reports success without setting
        // both results is caught.
        int32_t row = -7, column = -7;
        EXPECT_EQ(ParseCellName(c.text, row, column), c.ok) << c.text;
        // For a rejected text only the return value is checked; what row and column then hold is
        // left open.
        if (!c.ok) continue;
        EXPECT_EQ(row, c.row) << c.text;
        EXPECT_EQ(column, c.column) << c.text;
    }
}

TEST(CellNames, AreWrittenFromRowAndColumn) {
    EXPECT_EQ(CellName(0, 0), "A1");
    EXPECT_EQ(CellName(9, 25), "Z10");
    EXPECT_EQ(CellName(65535, 255), "IV65536");
    // Column letters have no zero digit: Z is 25, so 26 starts again at AA, 51 = 26 + 25 is AZ and
    // 52 is BA.
    EXPECT_EQ(ColumnLetters(26), "AA");
    EXPECT_EQ(ColumnLetters(51), "AZ");
    EXPECT_EQ(ColumnLetters(52), "BA");
    EXPECT_EQ(DefaultColumnName(0), "ColumnA");
    EXPECT_EQ(DefaultColumnName(27), "ColumnAB");
}

TEST(LoadOptions, DefaultsAndTheirNarrowingToASheet) {
    SheetLoadOptions options;
    // The bytes are filled with a pattern first, so a field that SetTabrinDefaults forgets shows
    // up as nonsense and not as a lucky zero.
    std::memset(&options, 0x5A, sizeof options);
    SetTabrinDefaults(options);
    EXPECT_STREQ(options.worksheetName, "");
    EXPECT_EQ(options.firstRow, 0);
    EXPECT_EQ(options.lastRow, INT32_MAX);
    EXPECT_EQ(options.lastColumn, INT32_MAX);
    EXPECT_EQ(options.namesRow, -1);
    EXPECT_EQ(options.minimumPoints, 2);
    EXPECT_EQ(options.columnTypeMode, kAllNumeric);
    EXPECT_EQ(options.deduceRow, 2);
    EXPECT_STREQ(options.columnTypes, "1T5N");
    SheetInfo sheet;
    sheet.firstRow = 3;
    sheet.lastRow = 40;
    sheet.firstColumn = 1;
    sheet.lastColumn = 6;
    // The request lies inside the sheet at two ends and outside at the others. The first row keeps
    // the larger of 5 and 3, the last column the smaller of 4 and 6, and the open last row falls
    // to the sheet's 40.
    options.firstRow = 5;
    options.lastColumn = 4;
    ClipRangeToSheet(options, sheet);
    EXPECT_EQ(options.firstRow, 5);
    EXPECT_EQ(options.lastRow, 40);
    EXPECT_EQ(options.firstColumn, 1);
    EXPECT_EQ(options.lastColumn, 4);
}

TEST(LoadOptions, SharedStringsAreSkippedOnlyWhenNoColumnCanNeedThem) {
    struct Case {
        const char* columnText;  // /C text; null for the default mode 1
        int32_t flags;
        int32_t expected;
    } cases[] = {
        {nullptr, 0, kFlagNoSharedStrings},
        {"N", 0, kFlagNoSharedStrings},
        // Date columns and a code's numeric columns read a text that is a
        // number as one: they need the texts.
        {"D", 0, 0},
        {"T", 0, 0},
        {"1t2n", 0, 0},
        {"3N2D", 0, 0},
        {"2N", 0, 0},
        {nullptr, kFlagNamesRow, 0},
        {"3N", kFlagNamesRow, 0},
    };
    for (const Case& c : cases) {
        SheetLoadOptions options;
        SetTabrinDefaults(options);
        // The flag depends on the column type as well as the flags: "N" alone lets the texts be
        // skipped, while "3N" with kFlagNamesRow does not.
        if (c.columnText) ApplyColumnTypeText(options, c.columnText);
        EXPECT_EQ(SharedStringFlag(options, c.flags), c.expected)
            << (c.columnText ? c.columnText : "default");
    }
    // The deduce mode is set directly, without a type text. The types are not yet known when the
    // flag is asked for, so the texts must be kept.
    SheetLoadOptions deduce;
    SetTabrinDefaults(deduce);
    deduce.columnTypeMode = kDeduceFromRow;
    EXPECT_EQ(SharedStringFlag(deduce, 0), 0);
}

// Makes a column of 10 points. lastNonBlank is an index from zero, so blank trimming leaves
// lastNonBlank + 1 points: 5 leaves 6, and 0 leaves a single point. Names too long for the array
// are cut by snprintf.
ColumnInfo Column(const std::string& name, int32_t lastNonBlank, int32_t dateKind = 0) {
    ColumnInfo c{};
    std::snprintf(c.name, sizeof c.name, "%s", name.c_str());
    c.lastNonBlank = lastNonBlank;
    c.points = 10;
    c.dateKind = dateKind;
    return c;
}

TEST(TableCommands, NineColumnsGiveAnEditAnAppendAndAModifyTable) {
    ColumnTable columns;
    // Only the first column has a date kind, and its 8 returns as the format number in the
    // ModifyTable command.
    for (int c = 0; c < 9; ++c) columns.push_back(Column(DefaultColumnName(c), 5, c == 0 ? 8 : 0));
    SheetInfo sheet;
    SetSheetName(sheet, "Results");
    // The last argument is the least number of points a column needs to be shown. Each column
    // keeps 6, so all nine appear: seven in Edit, the other two in Append.
    EXPECT_EQ(MakeTableCommands(columns, kFlagTrimBlanks, sheet, 2),
              (std::vector<std::string>{
                  "Edit ColumnA, ColumnB, ColumnC, ColumnD, ColumnE, ColumnF, ColumnG as \"Results\"",
                  "Append ColumnH, ColumnI",
                  "ModifyTable format(ColumnA)=8"}));
}

TEST(TableCommands, FifteenWavesGiveOneEditAndTwoAppends) {
    ColumnTable columns;
    for (int c = 0; c < 17; ++c) columns.push_back(Column("w" + std::to_string(c), 4));
    columns[3].lastNonBlank = 0;   // one point: not kept
    columns[10].lastNonBlank = 0;
    SheetInfo sheet;
    SetSheetName(sheet, "S");
    std::vector<std::string> commands = MakeTableCommands(columns, kFlagTrimBlanks, sheet, 2);
    // Of 17 columns two are dropped, and the 15 left split as 7 + 7 + 1. The dropped ones take no
    // place in a group, so w4 follows w2 in the first command.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0], "Edit w0, w1, w2, w4, w5, w6, w7 as \"S\"");
    EXPECT_EQ(commands[1], "Append w8, w9, w11, w12, w13, w14, w15");
    EXPECT_EQ(commands[2], "Append w16");
    // Without blank trimming every column keeps all its points.
    EXPECT_EQ(MakeTableCommands(columns, 0, sheet, 2)[0], "Edit w0, w1, w2, w3, w4, w5, w6 as \"S\"");
}

// The title stands between quotes inside a command. Quotes, backslashes, tabs and line ends in a
// sheet name must therefore be written as escapes; otherwise the quote after x would close the
// title and KillWaves would run as a command of its own.
TEST(TableCommands, ASheetNameCannotEndTheTitleAndAddCommands) {
    ColumnTable columns = {Column("a", 3)};
    struct Case {
        const char* name;
        const char* command;
    } cases[] = {
        {"Bob's \"q\"", "Edit a as \"Bob's \\\"q\\\"\""},
        {"x\";KillWaves/A;\"", "Edit a as \"x\\\";KillWaves/A;\\\"\""},
        {"back\\slash\\", "Edit a as \"back\\\\slash\\\\\""},
        {"tab\tline\ncr\r", "Edit a as \"tab\\tline\\ncr\\r\""},
    };
    for (const Case& c : cases) {
        SheetInfo sheet;
        SetSheetName(sheet, c.name);
        EXPECT_EQ(MakeTableCommands(columns, 0, sheet, 2).at(0), c.command);
    }
}

}  // namespace
}  // namespace tabrin

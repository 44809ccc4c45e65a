// The Load Excel File dialogs driven as a user would drive them, through the
// headless dialog layer's scripts: the command text they build, where they
// deliver it, the preferences they keep, and the /I dialog over a command.
#include "operation_fixture.h"

#include "biff_constants.h"
#include "load_dialog.h"
#include "tabrin_preferences.h"
#include "workbook_builder.h"

#include <orvik/file_paths.h>
#include <orvik/host_record.h>
#include <standin/waves.h>

#include <cstring>
#include <map>

namespace tabrin::test {
namespace {

using standin::win32::DialogAction;
using standin::win32::FileAnswer;

// Reads a control's text at the moment of the call. The window handle is one that a Call step
// hands over, so this works from inside a script while the dialog is open, not after Send or Run
// has returned.
std::string ItemText(HWND dialog, int item) {
    return standin::win32::ReadControl(standin::win32::FindDialogControl(dialog, item)).text;
}

// Fixture for the dialog tests. The folder data is registered with the host as the symbolic path
// "data", while other is only a folder on disk, so a file in other has no path name of its own to
// go after /P.
class LoadDialogTest : public TabrinOperationTest {
protected:
    // The base fixture is set up first. A failed ASSERT here keeps the test body from running, so
    // no test goes on without the symbolic path.
    void SetUp() override {
        TabrinOperationTest::SetUp();
        fs::create_directories(Dir() / "data");
        fs::create_directories(Dir() / "other");
        ASSERT_EQ(standin::TheHost().Files().AddSymbolicPath("data", "C:\\data", true), 0);
    }

    // Opens the menu item's dialog, chooses the file with File..., runs
    // the steps, reads the command text and ends with `ending`.
    std::string CommandAfter(const std::string& file, std::vector<DialogAction> steps,
                             int ending = kItemCancel) {
        // The script's Call step writes into this local by reference. That works because the
        // dialog opens and closes within Send below, before the function returns. If the script
        // never gets as far as that step, the result stays empty.
        std::string command;
        std::vector<DialogAction> actions = {DialogAction::Click(kItemFile)};
        actions.insert(actions.end(), steps.begin(), steps.end());
        // The text and the state of Do It are read after the last of the caller's steps and before
        // the ending click, since that click closes the dialog and its controls can no longer be
        // read. Both outcomes are kept: the text is returned, the button's state goes to
        // doItEnabled_.
        actions.push_back(DialogAction::Call([&](HWND dialog) {
            command = ItemText(dialog, kItemCommand);
            doItEnabled_ = standin::win32::ReadControl(
                               standin::win32::FindDialogControl(dialog, kItemDoIt))
                               .enabled;
        }));
        actions.push_back(DialogAction::Click(ending));
        // Both answers must be queued before the menu message is sent, because Send runs the whole
        // dialog and the File... click in the script needs its file answer ready.
        standin::win32::AnswerDialog(kMenuDialogID, actions);
        standin::win32::AnswerOpenFile(FileAnswer::Choose(file));
        // The menu item gives 0 even when the dialog is cancelled, which is the default ending. An
        // ASSERT cannot stand here, as it needs a function that returns nothing.
        EXPECT_EQ(standin::TheHost().Send(*plugin_, MessageMenuItem), 0);
        return command;
    }

    // Takes a snapshot of the waves that small.xls can give under the names of its first row or
    // under default names. A name without a wave is left out of the map, so the map's size tells
    // how many of the six exist, and two loads can be compared with ==.
    std::map<std::string, std::vector<double>> NumericWaves() const {
        std::map<std::string, std::vector<double>> waves;
        for (const char* name : {"x", "y", "Label", "ColumnA", "ColumnB", "ColumnC"})
            if (standin::Wave* w = standin::LookUpWave(name)) waves[name] = w->Values();
        return waves;
    }

    // Whether Do It could be clicked just before the last CommandAfter ended its dialog. The next
    // call overwrites it, so a test must check it before calling again.
    bool doItEnabled_ = false;
};

// The used range A1 to C4 is three columns by four rows: a row of names and three rows of data.
// With default settings /W=1 takes names from row 1, /D asks for double precision and /T for a
// table.
TEST_F(LoadDialogTest, AFileInTheChosenPathsFolderIsNamedBareAfterP) {
    WriteSmallBook("data/small.xls");
    EXPECT_EQ(CommandAfter("C:\\data\\small.xls", {DialogAction::ChooseByMouse(kItemPath, "data")}),
              "Tabrin/P=data/S=\"Small\"/R=(A1,C4)/W=1/D/T \"small.xls\"");
    EXPECT_TRUE(doItEnabled_);
}

TEST_F(LoadDialogTest, AFileOfTheSameNameInTheCurrentFolderKeepsTheChosenFilesFullPath) {
    // The current folder (C:\) holds a small.xls of its own, which a bare
    // name after /P would load instead of the chosen one.
    WriteSmallBook("data/small.xls");
    // The same contents are written twice, so only the path in the command can tell the two files
    // apart.
    WriteSmallBook("small.xls");
    char hostPath[260] = "C:\\data\\small.xls";
    const std::string command =
        CommandAfter("C:\\data\\small.xls", {DialogAction::ChooseByMouse(kItemPath, "data")});
    // The test asks the host itself for the expected spelling, which needs the plugin's host
    // record bound first. The buffer is converted in place, from the backslash form to the colon
    // form that other tests spell out as C:data:small.xls.
    BindHostRecord(plugin_->record);
    ASSERT_EQ(MakeHostPathByHost(hostPath), 0);
    EXPECT_EQ(command, "Tabrin/S=\"Small\"/R=(A1,C4)/W=1/D/T \"" + std::string(hostPath) + "\"");
}

TEST_F(LoadDialogTest, ASheetNameLongerThanTheCommandTakesIsRefusedAsTheCommandRefusesIt) {
    // A workbook may name a sheet with more than the 31 characters /S takes:
    // the dialog shows the command's refusal instead of a command that
    // would fail, for both lengths around the limit.
    for (const std::string& name : {std::string(31, 'L'), std::string(32, 'L')}) {
        // Both passes write to the same long.xls, so the dialog must read the sheet name from the
        // file as it is now and not from an earlier opening.
        BuilderBook book;
        BuilderSheet sheet;
        sheet.name = name;
        // One cell left at its default place is enough to make the sheet loadable: the used range
        // becomes A1 to A1, as the expected /R shows.
        BuilderCell cell;
        cell.kind = BuilderCell::Number;
        cell.number = 1;
        sheet.cells = {cell};
        book.sheets.push_back(sheet);
        WriteCompoundDocument(Dir() / "data" / "long.xls", {{"Workbook", BuildWorkbook(book)}});
        const std::string command =
            CommandAfter("C:\\data\\long.xls", {DialogAction::ChooseByMouse(kItemPath, "data")});
        if (name.size() <= 31) {
            EXPECT_EQ(command, "Tabrin/P=data/S=\"" + name + "\"/R=(A1,A1)/W=1/D/T \"long.xls\"");
            EXPECT_TRUE(doItEnabled_);
        } else {
            // A refusal takes the place of the command text, between asterisks, so the same
            // control shows either a command or the reason why there is none.
            EXPECT_EQ(command, "*** Worksheet names are limited to 31 characters. ***");
            EXPECT_FALSE(doItEnabled_);
        }
    }
}

TEST_F(LoadDialogTest, AWorkbookWhoseFirstSheetIsAChartShowsItsFirstWorksheet) {
    // The sheet the dialog shows first is the one a command without /S
    // loads: the first that is not a chart sheet.
    auto column = [](int rows, double first) {
        // Builds one column of rising numbers from the top row down: column(3, 100) gives 100,
        // 101, 102 and column(4, 1) gives 1, 2, 3, 4. The chart and the worksheet differ in
        // height, so a range taken from the chart would end at A3 instead of the expected A4.
        std::vector<BuilderCell> cells;
        for (int row = 0; row < rows; ++row) {
            BuilderCell c;
            c.kind = BuilderCell::Number;
            c.row = row;
            c.number = first + row;
            cells.push_back(c);
        }
        return cells;
    };
    BuilderBook book;
    BuilderSheet chart;
    chart.name = "Chart1";
    chart.sheetType = 2;
    chart.cells = column(3, 100);
    BuilderSheet sheet;
    sheet.name = "Sheet1";
    sheet.cells = column(4, 1);
    book.sheets = {chart, sheet};
    WriteCompoundDocument(Dir() / "data" / "charts.xls", {{"Workbook", BuildWorkbook(book)}});
    EXPECT_EQ(CommandAfter("C:\\data\\charts.xls", {DialogAction::ChooseByMouse(kItemPath, "data")}),
              "Tabrin/P=data/S=\"Sheet1\"/R=(A1,A4)/W=1/D/T \"charts.xls\"");
}

TEST_F(LoadDialogTest, DefaultSettingsGiveTheSheetRangeNamesRowDoubleAndTable) {
    WriteSmallBook("other/small.xls");
    // The path list names another folder: the file keeps its full path, in
    // the host's syntax.
    const std::string command =
        CommandAfter("C:\\other\\small.xls", {DialogAction::ChooseByMouse(kItemPath, "data")});
    char hostPath[260] = "C:\\other\\small.xls";
    BindHostRecord(plugin_->record);
    ASSERT_EQ(MakeHostPathByHost(hostPath), 0);
    EXPECT_EQ(command, "Tabrin/S=\"Small\"/R=(A1,C4)/W=1/D/T \"" + std::string(hostPath) + "\"");
    // The whole text is already compared above; this loop names the flag that slipped in. /C, /V
    // and /K appear only once their settings leave the defaults, as the tests that change those
    // settings show.
    for (const char* absent : {"/C=", "/V=", "/K=", "/P="})
        EXPECT_EQ(command.find(absent), std::string::npos) << absent;
}

TEST_F(LoadDialogTest, InvalidSettingsShowTheirErrorAndDisableTheButtons) {
    WriteSmallBook("data/small.xls");
    // Each case pairs the steps that spoil the settings with the message expected. In the third
    // case the last cell A1 lies above and to the left of the first cell B2, so the range is
    // empty. Row 5 is one past the used range's last row, and -99999999999 does not even fit in 32
    // bits.
    struct Case {
        std::vector<DialogAction> steps;
        std::string shown;
    } cases[] = {
        {{DialogAction::Type(kItemFirstCell, "A1         ")},
         "*** Expected cell name, a letter followed by a number (e.g. A1). ***"},
        {{DialogAction::Type(kItemLastCell, "3C")},
         "*** Expected cell name, a letter followed by a number (e.g. A1). ***"},
        {{DialogAction::Type(kItemLastCell, "A1"), DialogAction::Type(kItemFirstCell, "B2")},
         "*** The range of cells must include at least one column and one row. ***"},
        {{DialogAction::ChooseByMouse(kItemColumnTypes, "Use column type string"),
          DialogAction::Type(kItemColumnTypeString, " 2N")},
         "*** The column type code specified by the /C flag is not valid. ***"},
        {{DialogAction::ChooseByMouse(kItemColumnTypes, "Deduce from row"),
          DialogAction::Type(kItemDeduceRow, "5")},
         "*** The row specified by the /C flag does not exist in the worksheet. ***"},
        {{DialogAction::ChooseByMouse(kItemColumnTypes, "Deduce from row"),
          DialogAction::Type(kItemDeduceRow, "-99999999999")},
         "*** The row specified by the /C flag does not exist in the worksheet. ***"},
        {{DialogAction::Type(kItemNamesRow, "0")},
         "*** The row containing names must be between 1 and 16384. ***"},
        // Typed text goes into the command: a cell is a cell name alone, a
        // base name a standard name, so nothing typed adds flags or commands.
        {{DialogAction::Type(kItemFirstCell, "A1);Beep")},
         "*** Expected cell name, a letter followed by a number (e.g. A1). ***"},
        {{DialogAction::Type(kItemLastCell, "C4/O")},
         "*** Expected cell name, a letter followed by a number (e.g. A1). ***"},
        {{DialogAction::Click(kItemBaseNames), DialogAction::Type(kItemBaseName, "x/Z;Beep")},
         "*** Expected base name for new waves. ***"},
        {{DialogAction::Click(kItemBaseNames), DialogAction::Type(kItemBaseName, "x y")},
         "*** Expected base name for new waves. ***"},
    };
    // Nothing is reset between the cases: the column type choice and the naming carry over through
    // the stored preferences. The cell range does not. It comes afresh from the chosen file, which
    // is why the last command below has A1 to C4 again although C4/O was typed before it.
    for (Case& c : cases) {
        EXPECT_EQ(CommandAfter("C:\\data\\small.xls", c.steps), c.shown);
        EXPECT_FALSE(doItEnabled_) << c.shown;
    }
    // The dialog keeps its last settings: names from the row again.
    EXPECT_EQ(CommandAfter("C:\\data\\small.xls",
                           {DialogAction::Click(kItemNamesFromRow),
                            DialogAction::ChooseByMouse(kItemColumnTypes, "Deduce from row"),
                            DialogAction::Type(kItemDeduceRow, "4")}),
              "Tabrin/S=\"Small\"/R=(A1,C4)/C=4/W=1/D/T \"C:data:small.xls\"");
}

// With Overwrite the columns are named the base and their place in the
// range, which the command refuses (10004) when the last such name passes 31
// characters: both dialogs refuse that base as the command would, before
// they hand the command over. small.xls has three columns: A to C.
TEST_F(LoadDialogTest, ABaseWhoseNumberedNamesPassANameIsRefusedWithOverwrite) {
    WriteSmallBook("data/small.xls");
    // Three columns are numbered 0 to 2, which adds one digit to the base. The 30-character base
    // gives names of 31 characters, which just fit, while the 31-character one would give 32.
    const std::string base31 = "abcdefghijabcdefghijabcdefghij1", base30 = base31.substr(0, 30);
    // Overwrite is off at first; each dialog keeps the last one's settings.
    EXPECT_EQ(CommandAfter("C:\\data\\small.xls",
                           {DialogAction::Click(kItemBaseNames), DialogAction::Type(kItemBaseName, base31),
                            DialogAction::Click(kItemOverwrite)}),
              "*** Expected base name for new waves. ***");
    EXPECT_FALSE(doItEnabled_);
    // Only the base is typed here, since base names and Overwrite stay on from the cancelled
    // dialog before. With Overwrite the base goes out as /N=, without it as /A=, and /W=1 is gone
    // because names no longer come from a row.
    EXPECT_EQ(CommandAfter("C:\\data\\small.xls", {DialogAction::Type(kItemBaseName, base30)}),
              "Tabrin/S=\"Small\"/R=(A1,C4)/O/D/T/N=" + base30 + " \"C:data:small.xls\"");
    EXPECT_TRUE(doItEnabled_);
    // Without Overwrite the host numbers free names: any standard name.
    EXPECT_EQ(CommandAfter("C:\\data\\small.xls",
                           {DialogAction::Type(kItemBaseName, base31), DialogAction::Click(kItemOverwrite)}),
              "Tabrin/S=\"Small\"/R=(A1,C4)/D/T/A=" + base31 + " \"C:data:small.xls\"");
    EXPECT_TRUE(doItEnabled_);

    // The command's dialog keeps OK from closing on such a base, so that
    // the user's settings are not lost to the refusal after it.
    bool stillOpen = false;
    standin::win32::AnswerOpenFile(FileAnswer::Choose("C:\\data\\small.xls"));
    // The first OK must be refused for the Call step to find the dialog still open. The shorter
    // base is typed after that, and the second OK is the one that loads.
    standin::win32::AnswerDialog(kCommandDialogID,
                                 {DialogAction::Click(kItemDoIt), DialogAction::Call([&](HWND) { stillOpen = true; }),
                                  DialogAction::Type(kItemBaseName, base30), DialogAction::Click(kItemDoIt)});
    ASSERT_EQ(Run("Tabrin/I/O/Q/N=" + base31), 0) << Dump();
    EXPECT_TRUE(stillOpen);
    EXPECT_NE(standin::LookUpWave((base30 + "0").c_str()), nullptr) << Dump();
}

TEST_F(LoadDialogTest, NumberFieldsTakeTheirWholeTextAsANumber) {
    WriteSmallBook("data/small.xls");
    const std::string head = "Tabrin/S=\"Small\"/R=(A1,C4)/W=1/D/T";
    // A number too large for 32 bits is held at 2147483647 rather than wrapped: 4294967301 is 2^32
    // + 5 and would otherwise become 5. 2.9 loses its fraction and gives no /K at all, just as the
    // untouched field does. Text after the digits, NaN and Inf are refused.
    struct Case {
        const char* typed;
        std::string command;  // empty: not built
    } cases[] = {
        {"1e3", head + "/K=1000 \"C:data:small.xls\""},
        {"1e300", head + "/K=2147483647 \"C:data:small.xls\""},
        {"2.9", head + " \"C:data:small.xls\""},
        {"4294967301", head + "/K=2147483647 \"C:data:small.xls\""},
        {"12abc", ""},
        {"NaN", ""},
        {"Inf", ""},
    };
    for (const Case& c : cases) {
        const std::string command =
            CommandAfter("C:\\data\\small.xls", {DialogAction::Type(kItemMinimumPoints, c.typed)});
        if (c.command.empty()) {
            EXPECT_FALSE(doItEnabled_) << c.typed;
        } else {
            EXPECT_EQ(command, c.command) << c.typed;
            EXPECT_TRUE(doItEnabled_) << c.typed;
        }
    }
}

TEST_F(LoadDialogTest, WithoutAFileTheCommandAsksForOne) {
    std::string command;
    // CommandAfter cannot be used here, because it starts by choosing a file. This script only
    // reads the text of the freshly opened dialog and cancels.
    standin::win32::AnswerDialog(kMenuDialogID,
                                 {DialogAction::Call([&](HWND dialog) { command = ItemText(dialog, kItemCommand); }),
                                  DialogAction::Click(kItemCancel)});
    standin::TheHost().Send(*plugin_, MessageMenuItem);
    EXPECT_EQ(command, "*** Click the File button to choose a file ***");
}

TEST_F(LoadDialogTest, DoItLoadsWhatTheTypedCommandLoads) {
    WriteSmallBook("data/small.xls");
    const std::string command =
        CommandAfter("C:\\data\\small.xls", {DialogAction::Click(kItemTable)}, kItemDoIt);
    ASSERT_FALSE(command.empty());
    const auto fromDialog = NumericWaves();
    ASSERT_EQ(fromDialog.size(), 2u) << command << "\n" << Dump();
    EXPECT_EQ(fromDialog.at("x"), (std::vector<double>{1, 2, 3}));
    // The waves of the first load must go before the command runs again. If they stayed, the
    // comparison below would hold even if the second run loaded nothing.
    ASSERT_EQ(Run("KillWaves x, y"), 0);
    ASSERT_EQ(Run(command), 0);
    EXPECT_EQ(NumericWaves(), fromDialog);
}

TEST_F(LoadDialogTest, ToCmdLineAndToClipHandTheCommandOver) {
    WriteSmallBook("data/small.xls");
    const std::string command = CommandAfter("C:\\data\\small.xls", {}, kItemToCmdLine);
    EXPECT_EQ(standin::TheHost().Commands().commandLine, command);
    EXPECT_EQ(standin::LookUpWave("x"), nullptr) << "nothing was run";
    CommandAfter("C:\\data\\small.xls", {}, kItemToClip);
    const auto& scrap = standin::TheHost().Scrap();
    EXPECT_TRUE(scrap.holdsData);
    EXPECT_EQ(scrap.type, ResType(0x54455854));  // 'TEXT'
    // The clipboard must hold exactly the command's bytes, with no closing zero or line end. The
    // text read from the first dialog can serve as the expected value because the second one opens
    // with the same settings.
    EXPECT_EQ(std::string(scrap.data.begin(), scrap.data.end()), command);
}

TEST_F(LoadDialogTest, CancelKeepsThePreferencesAndReopeningRestoresEveryControl) {
    WriteSmallBook("data/small.xls");
    // Each click flips a setting away from its default: Overwrite and Quiet go on, while Double,
    // Table and Trim blanks go off. A control that was not saved or not restored would therefore
    // show up in the command at the end.
    CommandAfter("C:\\data\\small.xls",
                 {DialogAction::Click(kItemBaseNames), DialogAction::Type(kItemBaseName, "run"),
                  DialogAction::Click(kItemOverwrite), DialogAction::Click(kItemDouble),
                  DialogAction::Click(kItemQuiet), DialogAction::Click(kItemTable),
                  DialogAction::Click(kItemTrimBlanks), DialogAction::Type(kItemMinimumPoints, "5"),
                  DialogAction::ChooseByMouse(kItemColumnTypes, "Use column type string"),
                  DialogAction::Type(kItemColumnTypeString, "2T")});
    const std::vector<uint8_t>& stored = standin::TheHost().Preferences()["tabrin"];
    // The size is written as a number so that a change to the record's layout fails here. The
    // dialog ignores a stored record of another size, so such a change would lose users' settings.
    ASSERT_EQ(stored.size(), 206u);
    TabrinPreferences p;
    std::memcpy(&p, stored.data(), sizeof p);
    // The plus hands EXPECT_EQ a promoted copy of the field instead of a reference into the
    // record, and a one-byte field would print as a number.
    EXPECT_EQ(+p.version, 313);
    EXPECT_STREQ(p.pathName, "_none_");
    EXPECT_STREQ(p.baseName, "run");
    EXPECT_EQ(+p.naming, 2);
    EXPECT_EQ(+p.doublePrecision, 0);
    EXPECT_EQ(+p.truncateBlanks, 0);
    EXPECT_EQ(+p.overwrite, 1);
    EXPECT_EQ(+p.makeTable, 0);
    EXPECT_EQ(+p.quiet, 1);
    EXPECT_EQ(+p.minimumPoints, 5);
    EXPECT_EQ(+p.columnTypeChoice, 5);
    // Rows are stored counted from 0, so 2 stands for row 3, the default. The user chose a column
    // type string here and never typed a row.
    EXPECT_EQ(+p.deduceRow, 2);
    EXPECT_STREQ(p.columnTypes, "2T");

    // The dialog is opened with no steps but the file, so each flag comes from the stored record:
    // /V=0 from Trim blanks being off, /K=5 from the minimum, /N=run from the base with Overwrite.
    // /D, /T and /W=1 are gone because their settings were changed.
    EXPECT_EQ(CommandAfter("C:\\data\\small.xls", {}),
              "Tabrin/S=\"Small\"/R=(A1,C4)/C=\"2T\"/O/Q/V=0/K=5/N=run \"C:data:small.xls\"");
}

// The record keeps the deduce row in 16 bits: a row it cannot hold keeps the
// default row 3, as a row that is not a number does, rather than being
// stored as another row.
TEST_F(LoadDialogTest, ADeduceRowThePreferencesCannotHoldIsNotStoredAsAnotherRow) {
    WriteSmallBook("data/small.xls");
    // Row 70000 is 69999 counted from 0, and its low 16 bits alone would be 4463, another row. The
    // column type choice must still be stored as 4, Deduce from row, so only the row falls back.
    for (const char* typed : {"70000", "-99999999999"}) {
        CommandAfter("C:\\data\\small.xls",
                     {DialogAction::ChooseByMouse(kItemColumnTypes, "Deduce from row"),
                      DialogAction::Type(kItemDeduceRow, typed)});
        const std::vector<uint8_t>& stored = standin::TheHost().Preferences()["tabrin"];
        ASSERT_EQ(stored.size(), sizeof(TabrinPreferences));
        TabrinPreferences p;
        std::memcpy(&p, stored.data(), sizeof p);
        EXPECT_EQ(+p.columnTypeChoice, 4) << typed;
        EXPECT_EQ(+p.deduceRow, 2) << typed;
    }
    CommandAfter("C:\\data\\small.xls",
                 {DialogAction::ChooseByMouse(kItemColumnTypes, "Deduce from row"),
                  DialogAction::Type(kItemDeduceRow, "32768")});
    TabrinPreferences p;
    std::memcpy(&p, standin::TheHost().Preferences()["tabrin"].data(), sizeof p);
    // Row 32768 is the last that fits: counted from 0 it is 32767, the largest signed 16-bit
    // number.
    EXPECT_EQ(+p.deduceRow, 32767);
}

TEST_F(LoadDialogTest, APreferencesRecordOfAnotherSizeOrVersionIsIgnored) {
    WriteSmallBook("data/small.xls");
    TabrinPreferences p;
    // Double precision and the table are zero too, so a record that was wrongly accepted would
    // drop /D and /T from the command as well as bringing in the base old and the minimum 9.
    std::memset(&p, 0, sizeof p);
    p.version = 312;
    std::strcpy(p.baseName, "old");
    p.naming = 2;
    p.minimumPoints = 9;
    p.columnTypeChoice = 3;
    std::vector<uint8_t> bytes(sizeof p);
    std::memcpy(bytes.data(), &p, sizeof p);
    const std::string defaults = "Tabrin/S=\"Small\"/R=(A1,C4)/W=1/D/T \"C:data:small.xls\"";
    standin::TheHost().Preferences()["tabrin"] = bytes;
    EXPECT_EQ(CommandAfter("C:\\data\\small.xls", {}), defaults);
    // Now the version is right and only the size is wrong, four bytes too long, so each half of
    // the test has a single reason for refusal. The record must be put in place again because the
    // dialog above stored its own on closing.
    p.version = 313;
    bytes.assign(sizeof p + 4, 0);
    std::memcpy(bytes.data(), &p, sizeof p);
    standin::TheHost().Preferences()["tabrin"] = bytes;
    EXPECT_EQ(CommandAfter("C:\\data\\small.xls", {}), defaults);
}

TEST_F(LoadDialogTest, TheCommandsDialogTakesTheUsersChoiceOfDefaultNames) {
    WriteSmallBook("data/small.xls");
    standin::win32::AnswerOpenFile(FileAnswer::Choose("C:\\data\\small.xls"));
    // The first step checks what the dialog shows before anything is changed: /A without a name
    // gives the base wave, and the range is the sheet's used range. Default names then override
    // the command's /A, and starting at A2 leaves the row of names out, so each column has three
    // points.
    standin::win32::AnswerDialog(kCommandDialogID, {DialogAction::Call([](HWND dialog) {
                                                        EXPECT_EQ(ItemText(dialog, kItemBaseName), "wave");
                                                        EXPECT_EQ(ItemText(dialog, kItemFirstCell), "A1");
                                                        EXPECT_EQ(ItemText(dialog, kItemLastCell), "C4");
                                                    }),
                                                    DialogAction::Click(kItemDefaultNames),
                                                    DialogAction::Type(kItemFirstCell, "A2"),
                                                    DialogAction::Click(kItemDoIt)});
    ASSERT_EQ(Run("Tabrin/I/A/Q"), 0) << Dump();
    EXPECT_EQ(WaveValues("ColumnA"), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(WaveValues("ColumnB"), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(standin::LookUpWave("wave"), nullptr);
}

// Whether texts are needed can only be decided after the dialog has closed, since the user may
// turn columns to text that the command's own flags would load as numbers.
TEST_F(LoadDialogTest, TextColumnsChosenInTheCommandsDialogGetTheirSharedStrings) {
    WriteSmallBook("data/small.xls");
    standin::win32::AnswerOpenFile(FileAnswer::Choose("C:\\data\\small.xls"));
    standin::win32::AnswerDialog(kCommandDialogID,
                                 {DialogAction::ChooseByMouse(kItemColumnTypes, "Treat all columns as text"),
                                  DialogAction::Click(kItemDoIt)});
    // Numeric columns and no names row: the command itself needs no texts.
    ASSERT_EQ(Run("Tabrin/I/Q"), 0) << Dump();
    standin::Wave* label = standin::LookUpWave("ColumnC");
    ASSERT_NE(label, nullptr) << Dump();
    // Without a row of names, row 1 is data like the others, so the heading Label is the first of
    // four texts and the wave has its default name.
    EXPECT_EQ(label->Texts(), (std::vector<std::string>{"Label", "a", "b", "c"}));
}

TEST_F(LoadDialogTest, ACancelledCommandsDialogEndsTheCommandWithMinusOne) {
    WriteSmallBook("data/small.xls");
    standin::win32::AnswerOpenFile(FileAnswer::Choose("C:\\data\\small.xls"));
    standin::win32::AnswerDialog(kCommandDialogID, {DialogAction::Click(kItemCancel)});
    // Here cancelling is an error to the caller, unlike the menu item's dialog, where the host
    // message gives 0 either way.
    EXPECT_EQ(Run("Tabrin/I"), -1);
    EXPECT_EQ(NumberVariable("V_flag"), 0);
}

// A minimum the menu's dialog refuses (no number) keeps the command's dialog
// open on OK, with its text selected, rather than loading with the running
// command's own minimum; a number is taken.
TEST_F(LoadDialogTest, TheCommandsDialogKeepsAMinimumThatIsNoNumberFromOK) {
    WriteSmallBook("data/small.xls");
    for (const char* typed : {"Inf", "-Inf", "abc"}) {
        standin::win32::AnswerOpenFile(FileAnswer::Choose("C:\\data\\small.xls"));
        bool stillOpen = false;
        // The Cancel at the end is needed because the refused OK leaves the dialog open, and it is
        // also where the -1 below comes from. The Call step between them proves that OK did not
        // close it.
        standin::win32::AnswerDialog(kCommandDialogID,
                                     {DialogAction::Type(kItemMinimumPoints, typed), DialogAction::Click(kItemDoIt),
                                      DialogAction::Call([&](HWND) { stillOpen = true; }),
                                      DialogAction::Click(kItemCancel)});
        EXPECT_EQ(Run("Tabrin/I/Q"), -1) << "typed " << typed;
        EXPECT_TRUE(stillOpen) << typed;
        EXPECT_EQ(standin::LookUpWave("ColumnA"), nullptr) << typed;
    }
    standin::win32::AnswerOpenFile(FileAnswer::Choose("C:\\data\\small.xls"));
    // With the valid minimum 5, OK closes the dialog. Column A has only four points in rows 1 to
    // 4, so it is passed over while the command still ends with 0.
    standin::win32::AnswerDialog(kCommandDialogID, {DialogAction::Type(kItemMinimumPoints, "5"),
                                                    DialogAction::Click(kItemDefaultNames),
                                                    DialogAction::Click(kItemDoIt)});
    ASSERT_EQ(Run("Tabrin/I/Q"), 0) << Dump();
    EXPECT_EQ(standin::LookUpWave("ColumnA"), nullptr) << "4 points, fewer than 5";
}

// A string is either one letter alone or pairs of a count and a letter, in either case. NN fails
// because a letter without a count must stand alone. A count may start with a zero but not be
// zero, so 01N passes and 00N does not. Blanks and signs, which the C number functions would skip
// or accept, are refused.
TEST(DialogChecks, ColumnTypeStringsTheDialogAccepts) {
    struct Case {
        const char* text;
        int32_t result;
    } cases[] = {{"N", 0},       {"t", 0},        {"1T5N", 0},     {"12d3n", 0},   {"", 10029},
                 {" 2N", 10029}, {"+2N", 10029}, {"0N", 10029},   {"2X", 10029},  {"2", 10029},
                 {"2N3", 10029}, {"NN", 10029},  {"00N", 10029},  {"01N", 0}};
    for (const Case& c : cases) EXPECT_EQ(CheckColumnTypeString(c.text), c.result) << '"' << c.text << '"';
}

}  // namespace
}  // namespace tabrin::test

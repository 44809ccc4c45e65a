// The plug-in loaded by the host stand-in, end to end: commands typed into
// the host's command language, files read through the host's file routines
// and the MAT-file libraries, waves and variables made in the host's data
// folders, and the dialogs of the menu item and of /Z scripted through the
// headless Windows layer.
#include "marvo_dialogs.h"
#include "marvo_errors.h"
#include "marvo_resource_ids.h"
#include "test_support.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <orvik/host_record.h>
#include <standin/host.h>
#include <standin/host_files.h>
#include <standin/waves.h>
#include <standin/win32.h>
#include <standin/win32_user.h>

#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace marvo::testing {
namespace {

namespace win32 = standin::win32;
using win32::DialogAction;

class MarvoThroughHost : public ::testing::Test {
protected:
    // The reset comes first, so that the drive and the plug-in are set up on an empty host. A
    // failed startup is a fatal failure here, which makes GoogleTest skip the test body.
    void SetUp() override {
        host().Reset();
        win32::MapDrive('F', MARVO_FIXTURES);
        plugin = &host().Load("marvo", ORVIK_PLUGIN_DIR);
        ASSERT_EQ(plugin->startupResult, 0);
    }
    void TearDown() override {
        win32::UnmapDrives();
        host().Reset();
    }
    static standin::Host& host() { return standin::TheHost(); }

    // The text follows the operation's name directly, so a command with flags starts with the
    // slash: Run("/O") executes Marvo/O.
    int32_t Run(const std::string& text) { return host().Execute("Marvo" + text).code; }
    static const standin::Wave* Wave(const std::string& name) {
        return standin::LookUpWave(name);
    }
    // Unused dimensions are stored as 0 and left out, so a 3 by 4 matrix gives {3, 4}. A missing
    // wave gives an empty list, which fails the comparison without touching a null pointer.
    static std::vector<int32_t> Sizes(const std::string& name) {
        std::vector<int32_t> sizes;
        if (const standin::Wave* w = Wave(name))
            for (int32_t s : w->Sizes())
                if (s != 0) sizes.push_back(s);
        return sizes;
    }
    static const standin::Variable* Variable(const std::string& name) {
        return host().CurrentFolder().FindVariable(name);
    }
    static double Number(const std::string& name) {
        const standin::Variable* v = Variable(name);
        EXPECT_NE(v, nullptr) << name;
        // After the failed expectation the test goes on, so a missing variable needs a value to
        // return; -999 is one that no test expects.
        return v != nullptr ? v->real : -999;
    }
    static std::string Text(const std::string& name) {
        const standin::Variable* v = Variable(name);
        EXPECT_NE(v, nullptr) << name;
        return v != nullptr ? v->text : "<none>";
    }
    std::vector<std::string> WaveNames() const {
        std::vector<std::string> names;
        for (const auto& w : host().CurrentFolder().Waves()) names.push_back(w->Name());
        return names;
    }

    // Set by SetUp. The dialog tests send the menu message to it and find its settings record
    // under its name.
    standin::Plugin* plugin = nullptr;
};

// ---- the operation ----

TEST_F(MarvoThroughHost, ALevel4MatrixTakesTheShapeItsOrientationFlagAsks) {
    struct Case {
        const char* flags;
        std::vector<std::string> waves;
        std::vector<int32_t> sizes;  // of each wave
        std::vector<double> first;   // the first wave's values
    };
    // The file holds 3 rows and 4 columns: the first column is 0.5, 10.5, 20.5 and the first row
    // 0.5, 1.5, 2.5, 3.5. Columns therefore give four waves of 3, rows three waves of 4, and a
    // single wave all 12 values. Only /M=3 changes the order of the values, because it transposes.
    const Case cases[] = {
        {"", {"a0", "a1", "a2", "a3"}, {3}, {0.5, 10.5, 20.5}},
        {"/R", {"a0", "a1", "a2"}, {4}, {0.5, 1.5, 2.5, 3.5}},
        {"/M", {"a"}, {12}, {0.5, 10.5, 20.5, 1.5}},
        {"/M=1", {"a"}, {12}, {0.5, 10.5, 20.5, 1.5}},
        {"/M=2", {"a"}, {3, 4}, {0.5, 10.5, 20.5, 1.5}},
        {"/M=3", {"a"}, {4, 3}, {0.5, 1.5, 2.5, 3.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // WaveNames lists the whole folder, so waves of the preceding case would spoil the
        // comparison. The drive and the plug-in have to be set up again after the reset.
        host().Reset();
        win32::MapDrive('F', MARVO_FIXTURES);
        host().Load("marvo", ORVIK_PLUGIN_DIR);
        ASSERT_EQ(Run(std::string("/D=0/O") + c.flags + " \"F:m4-double.mat\""), 0);
        EXPECT_EQ(WaveNames(), c.waves);
        for (const std::string& name : c.waves) EXPECT_EQ(Sizes(name), c.sizes) << name;
        std::vector<double> values = Wave(c.waves[0])->Values();
        // Cuts the wave to as many values as the case lists, so that 12 values can be checked by
        // their first four.
        values.resize(c.first.size());
        EXPECT_EQ(values, c.first);
        EXPECT_EQ(Number("V1_Flag"), 1);
        // V2_Flag counts the waves made: 4 for columns, 3 for rows and 1 for a matrix.
        EXPECT_EQ(Number("V2_Flag"), double(c.waves.size()));
    }
}

TEST_F(MarvoThroughHost, TheBigEndianTwinLoadsTheSameWaves) {
    // Different base names keep both sets in the folder, le0 to le3 and be0 to be3, so that they
    // can be compared column by column.
    ASSERT_EQ(Run("/D=0/N=le \"F:\\m4-double.mat\""), 0);
    ASSERT_EQ(Run("/D=0/N=be \"F:\\m4-double-be.mat\""), 0);
    for (const char* column : {"0", "1", "2", "3"})
        EXPECT_EQ(Wave(std::string("be") + column)->Values(),
                  Wave(std::string("le") + column)->Values());
}

TEST_F(MarvoThroughHost, Level4TextAndScalarsBecomeVariables) {
    ASSERT_EQ(Run("/D=0 \"F:m4-kinds.mat\""), 0);
    EXPECT_EQ(Number("x"), 2.5);
    // A text matrix with several rows gives one string per row, numbered from 0, while the single
    // row of w keeps the plain name.
    EXPECT_EQ(Text("s0"), "hello");
    EXPECT_EQ(Text("s1"), "world");
    EXPECT_EQ(Text("w"), "abcde");
    const standin::Variable* q = Variable("q");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->type, standin::Variable::Type::Complex);
    EXPECT_EQ(q->real, 1.5);
    EXPECT_EQ(q->imaginary, -2.0);
    // V3_Flag counts the numeric variables, here x and the complex q, and V4_Flag the strings s0,
    // s1 and w.
    EXPECT_EQ(Number("V3_Flag"), 2);
    EXPECT_EQ(Number("V4_Flag"), 3);
}

TEST_F(MarvoThroughHost, ALevel5CubeTakesTheShapeItsOrientationFlagAsks) {
    struct Case {
        const char* flags;
        size_t waves;
        std::vector<int32_t> sizes;
    };
    // The cube is 2 x 3 x 4. Split into columns it gives 3 * 4 = 12 waves of 2 values; /M=1 gives
    // one wave of 2 * 3 = 6 values for each of the 4 layers. /M=3 swaps rows and columns inside
    // the layers and leaves the third dimension alone.
    const Case cases[] = {
        {"/C", 12, {2}},
        {"/M=1", 4, {6}},
        {"/M=2", 1, {2, 3, 4}},
        {"/M=3", 1, {3, 2, 4}},
    };
    const std::vector<ReferenceArray> reference = ReadReference("m5-cube-z.mat");
    // Must be fatal, since reference[0] is read further down.
    ASSERT_EQ(reference.size(), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        host().Reset();
        win32::MapDrive('F', MARVO_FIXTURES);
        host().Load("marvo", ORVIK_PLUGIN_DIR);
        ASSERT_EQ(Run(std::string(c.flags) + "/N=k \"F:m5-cube-z.mat\""), 0);
        std::vector<std::string> names = WaveNames();
        ASSERT_EQ(names.size(), c.waves);
        // Joins the waves in folder order. The result matches the file only if the waves were also
        // made in the order of its columns and layers.
        std::vector<double> all;
        for (const std::string& name : names) {
            EXPECT_EQ(Sizes(name), c.sizes) << name;
            for (double v : Wave(name)->Values()) all.push_back(v);
        }
        // Split and plain matrix waves hold the file's column-major order.
        if (std::string(c.flags) != "/M=3") {
            EXPECT_EQ(all, reference[0].real);
        }
        EXPECT_EQ(Number("V2_Flag"), double(c.waves));
    }
}

TEST_F(MarvoThroughHost, ACharacterCubeGivesStringVariablesOrATextWave) {
    ASSERT_EQ(Run("/S=2 \"F:m5-text-z.mat\""), 0);
    // Names are the matrix name, the row and then the layer, with the row changing fastest: three
    // rows in each of two layers.
    const char* names[] = {"s0_0", "s1_0", "s2_0", "s0_1", "s1_1", "s2_1"};
    for (const char* name : names) EXPECT_EQ(Text(name).size(), 10u) << name;
    EXPECT_EQ(Text("s1_0"), "BCDEFGHIJK");
    EXPECT_EQ(Text("s1_1"), "bbbbbbbbbb");
    EXPECT_EQ(Number("V4_Flag"), 6);

    // The text wave takes the plain name s, which the strings of the first command, s0_0 to s2_1,
    // leave free.
    ASSERT_EQ(Run("/S=3 \"F:m5-text-z.mat\""), 0);
    const standin::Wave* text = Wave("s");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsText());
    EXPECT_EQ(Sizes("s"), (std::vector<int32_t>{3, 2}));
    // The wave is 3 rows by 2 layers in column-major order, so row 1 of layer 0 is at index 1 and
    // row 1 of layer 1 at 1 + 3 * 1 = 4.
    EXPECT_EQ(text->Texts()[1], "BCDEFGHIJK");
    EXPECT_EQ(text->Texts()[4], "bbbbbbbbbb");
}

TEST_F(MarvoThroughHost, TheFileNameVariableIsTheTextAfterTheLastSeparator) {
    // Without /D the level 5 reader is chosen, and it has to load this level 4 file as well.
    ASSERT_EQ(Run("/Q/O \"F:m4-double.mat\""), 0);
    EXPECT_EQ(Text("S_Filename"), "m4-double.mat");
    EXPECT_EQ(Text("S_waveNames"), "a0;a1;a2;a3;");
    EXPECT_TRUE(host().HistoryText().empty());
}

TEST_F(MarvoThroughHost, ASymbolicPathCompletesARelativeName) {
    ASSERT_EQ(host().Execute("NewPath mats, \"F:\\\\\"").code, 0);
    // Run once with the default reader and once with /D=0, because both readers must be given the
    // completed path.
    ASSERT_EQ(Run("/P=mats/O \"m4-double.mat\""), 0);
    EXPECT_EQ(WaveNames().size(), 4u);
    ASSERT_EQ(Run("/D=0/P=mats/O \"m4-double.mat\""), 0);
    EXPECT_EQ(Number("V2_Flag"), 4);
}

TEST_F(MarvoThroughHost, WithoutAFileNameTheGetFileDialogChoosesIt) {
    // The answer waits in the queue until the command opens the dialog, so it has to be set before
    // Run.
    win32::AnswerOpenFile(win32::FileAnswer::Choose("F:\\m4-double.mat"));
    ASSERT_EQ(Run("/O"), 0);
    EXPECT_EQ(WaveNames().size(), 4u);
    ASSERT_FALSE(host().Files().dialogCalls.empty());
    const standin::HostFileDialogCall& call = host().Files().dialogCalls.back();
    EXPECT_EQ(call.prompt, "Looking for a Matlab binary file");
    EXPECT_EQ(call.dialogID, 1256);
    EXPECT_EQ(call.where.v, 40);
    EXPECT_EQ(call.where.h, 100);

    // Removes what the first command set, so that finding neither variable afterwards shows that a
    // cancelled command sets nothing.
    host().Execute("KillVariables/Z S_Filename, V1_Flag");
    win32::AnswerOpenFile(win32::FileAnswer::Cancel());
    // /I opens the dialog although the command names a file, and cancelling it cancels the load.
    EXPECT_EQ(Run("/I \"F:m4-double.mat\""), kCancelled);
    EXPECT_EQ(Variable("S_Filename"), nullptr);
    EXPECT_EQ(Variable("V1_Flag"), nullptr);
}

TEST_F(MarvoThroughHost, DamagedFilesGiveAnErrorAndKeepWhatLoadedBefore) {
    const auto bytes = FixtureBytes("m4-double.mat");
    std::string pattern = (std::filesystem::temp_directory_path() / "marvo_damage_XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::path scratch = pattern;
    win32::MapDrive('T', scratch.string());
    // The whole file, then a copy cut inside the data.
    std::vector<uint8_t> twice = bytes;
    // Leaves out the last 8 bytes, one double, so the second matrix has a complete header but too
    // little data.
    twice.insert(twice.end(), bytes.begin(), bytes.end() - 8);
    FILE* out = std::fopen((scratch / "cut.mat").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(twice.data(), 1, twice.size(), out);
    std::fclose(out);
    // The first copy loads before the second one fails. The command returns the error, and the
    // output variables still report the four waves already made.
    EXPECT_EQ(Run("/D=0/O \"T:cut.mat\""), kNotMat4File);
    EXPECT_EQ(Number("V2_Flag"), 4);
    EXPECT_EQ(Text("S_waveNames"), "a0;a1;a2;a3;");
    // Only failure is required of the default reader; its error code is left open.
    EXPECT_NE(Run("/O \"T:cut.mat\""), 0);
    std::filesystem::remove_all(scratch);
}

TEST_F(MarvoThroughHost, AnOutputVariableAnotherObjectHoldsIsNamedAndAnswered) {
    // Nothing loads: the command could not report what it made.
    const char* const names[] = {"V1_Flag", "V4_Flag", "S_waveNames", "S_Filename"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        host().Reset();
        win32::MapDrive('F', MARVO_FIXTURES);
        host().Load("marvo", ORVIK_PLUGIN_DIR);
        const bool text = name[0] == 'S';
        // The name is taken by an object of the wrong kind: a wave for the string outputs, and a
        // string variable for the numeric ones.
        ASSERT_EQ(host().Execute(text ? std::string("Make/N=2 ") + name : std::string("String ") + name + " = \"x\"").code, 0);
        EXPECT_EQ(Run("/M=2 \"F:m4-double.mat\""), 730);
        // With /M=2 the file would give the single matrix wave a, so its absence shows that the
        // outputs are checked before anything loads.
        EXPECT_EQ(Wave("a"), nullptr);
        const std::vector<std::string> lines = host().HistoryLines();
        // For V1_Flag the line reads "V1_Flag not set: no numeric variable of that name could be
        // made". It is searched for in the whole history, as other lines may stand around it.
        const std::string line = std::string(name) + " not set: no " + (text ? "string" : "numeric") +
                                 " variable of that name could be made";
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
    }
}

// ---- the command-building dialog ----

class MarvoDialog : public MarvoThroughHost {
protected:
    static win32::ControlState Control(HWND dialog, int item) {
        return win32::ReadControl(win32::FindDialogControl(dialog, item));
    }
    // Opens the dialog from the menu item with the actions; the command text
    // and button states are read by the last action before it clicks.
    void OpenDialog(std::vector<DialogAction> actions) {
        // Queued first, because sending the menu message runs the dialog to its end. The tests
        // read what the actions recorded as soon as this returns.
        win32::AnswerDialog(MARVO_MAIN_DIALOG, std::move(actions));
        EXPECT_EQ(host().Send(*plugin, MessageMenuItem, {}), 0);
    }
    // The action writes to the fixture's members, which outlive the dialog. It clears the button
    // list first, so a test that opens the dialog repeatedly still finds three states, in the
    // order Do It, To Cmd Line, To Clip.
    DialogAction Look() {
        return DialogAction::Call([this](HWND dialog) {
            command = Control(dialog, MAIN_COMMAND).text;
            buttons.clear();
            for (int item : {MAIN_DO_IT, MAIN_TO_CMD_LINE, MAIN_TO_CLIP})
                buttons.push_back(Control(dialog, item).enabled);
        });
    }
    // Chooses the file through the dialog's File... button.
    static DialogAction ChooseFile(const std::string& path) {
        // Only queues the answer; a click on MAIN_FILE must follow to use it. The path is captured
        // by value because the action runs after this function has returned.
        return DialogAction::Call([path](HWND) {
            win32::AnswerOpenFile(win32::FileAnswer::Choose(path));
        });
    }
    std::string command;
    std::vector<bool> buttons;
};

TEST_F(MarvoDialog, WithNoFileChosenTheButtonsAreDisabledAndTheCommandEmpty) {
    win32::ControlState load, help;
    OpenDialog({Look(), DialogAction::Call([&](HWND dialog) {
                    load = Control(dialog, MAIN_LOAD);
                    help = Control(dialog, MAIN_HELP);
                }),
                DialogAction::Click(MAIN_CANCEL)});
    EXPECT_EQ(command, "");
    EXPECT_EQ(buttons, (std::vector<bool>{false, false, false}));
    // The popups come from the plug-in's menus; Help is there but hidden.
    EXPECT_EQ(load.items, (std::vector<std::string>{
                              "Columns into 1D waves", "Rows into 1D waves",
                              "Matrix into one 1D wave", "Matrix into matrix",
                              "Matrix into transposed matrix"}));
    // Selections count from 0, so 3 is "Matrix into matrix", the choice that the default command
    // writes as /M=2.
    EXPECT_EQ(load.selection, 3);
    EXPECT_FALSE(help.visible);
}

TEST_F(MarvoDialog, TheBaseNameModeWritesTheNamingFlag) {
    struct Case {
        const char* base;
        bool overwrite;
        const char* command;
    };
    // The name wave is the default and gives a bare /A, while another name is written out.
    // Overwriting turns /A into /N and adds /O. The refused names hold other characters, start
    // with a digit or, with 32 characters, are one longer than a name may be.
    const Case cases[] = {
        {"wave", false, "Marvo/M=2/Y=4/E/V/S/G/A \"F:m4-double.mat\""},
        {"x", false, "Marvo/M=2/Y=4/E/V/S/G/A=x \"F:m4-double.mat\""},
        {"x", true, "Marvo/O/M=2/Y=4/E/V/S/G/N=x \"F:m4-double.mat\""},
        // What is not a standard name cannot go into the command: typed
        // text must not add flags or commands of its own.
        {"x/Z \"C:a.mat\";KillWaves/A", false, "*** Expected base name for new waves. ***"},
        {"x y", true, "*** Expected base name for new waves. ***"},
        {"1x", false, "*** Expected base name for new waves. ***"},
        {"abcdefghijklmnopqrstuvwxyz123456", false, "*** Expected base name for new waves. ***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::vector<DialogAction> actions = {ChooseFile("F:\\m4-double.mat"),
                                             DialogAction::Click(MAIN_FILE),
                                             DialogAction::Click(MAIN_BASE_NAMES),
                                             DialogAction::Type(MAIN_BASE_NAME, c.base)};
        // The checkbox starts off and a click toggles it, so it is clicked only in the cases that
        // overwrite.
        if (c.overwrite) actions.push_back(DialogAction::Click(MAIN_OVERWRITE));
        actions.push_back(Look());
        actions.push_back(DialogAction::Click(MAIN_CANCEL));
        OpenDialog(std::move(actions));
        EXPECT_EQ(command, c.command);
        // The messages that take the command's place start with an asterisk; with one of them
        // showing, all three buttons must be disabled.
        const bool good = c.command[0] != '*';
        EXPECT_EQ(buttons, (std::vector<bool>{good, good, good}));
    }
}

TEST_F(MarvoDialog, AFileInTheChosenPathsFolderGoesByItsNameAlone) {
    ASSERT_EQ(host().Execute("NewPath mats, \"F:\\\\\"").code, 0);
    // The path mats stands for F:\, the folder of the chosen file, so the command gets /P=mats and
    // the bare name instead of the drive and name.
    OpenDialog({DialogAction::ChooseByMouse(MAIN_PATH, "mats"), ChooseFile("F:\\m4-double.mat"),
                DialogAction::Click(MAIN_FILE), Look(), DialogAction::Click(MAIN_CANCEL)});
    EXPECT_EQ(command, "Marvo/M=2/Y=4/E/V/S/G/P=mats \"m4-double.mat\"");
}

TEST_F(MarvoDialog, DoItRunsTheCommandAndTheSettingsAreRemembered) {
    OpenDialog({ChooseFile("F:\\m4-double.mat"), DialogAction::Click(MAIN_FILE),
                DialogAction::ChooseByMouse(MAIN_LOAD, "Columns into 1D waves"),
                DialogAction::Click(MAIN_QUIET), DialogAction::Click(MAIN_OVERWRITE),
                Look(), DialogAction::Click(MAIN_DO_IT)});
    EXPECT_EQ(command, "Marvo/O/Q/C/Y=4/E/V/S/G \"F:m4-double.mat\"");
    // The waves are there only if the Do It button also executed the command it had built.
    EXPECT_EQ(WaveNames(), (std::vector<std::string>{"a0", "a1", "a2", "a3"}));

    const std::vector<uint8_t>& record = host().Preferences()[plugin->name];
    // The size must match before the copy below, which reads a whole structure from the record.
    ASSERT_EQ(record.size(), sizeof(MarvoDialogSettings));
    MarvoDialogSettings s;
    std::memcpy(&s, record.data(), sizeof s);
    EXPECT_EQ(s.version, 500);
    EXPECT_EQ(s.quiet, 1);
    EXPECT_EQ(s.overwrite, 1);
    // The record counts popup items from 1, unlike the control's own selection: 1 is "Columns into
    // 1D waves", written as /C.
    EXPECT_EQ(s.load, 1);
    EXPECT_EQ(s.dataType, 1);
    EXPECT_EQ(s.strings, 2);
    EXPECT_STREQ(s.baseName, "wave");

    // The next opening starts from them.
    OpenDialog({ChooseFile("F:\\m4-double.mat"), DialogAction::Click(MAIN_FILE), Look(),
                DialogAction::Click(MAIN_TO_CMD_LINE)});
    EXPECT_EQ(command, "Marvo/O/Q/C/Y=4/E/V/S/G \"F:m4-double.mat\"");
    // To Cmd Line must hand over the very text that the dialog showed.
    EXPECT_EQ(host().Commands().commandLine, command);
}

TEST_F(MarvoDialog, ASavedRecordRestoresEveryControlAndOneOfAnotherSizeIsIgnored) {
    // The record names the path mats, so the host must know it before the dialog can select it.
    ASSERT_EQ(host().Execute("NewPath mats, \"F:\\\\\"").code, 0);
    // Zeroed first, so that the bytes after the copied names are defined when the structure is
    // stored as raw bytes.
    MarvoDialogSettings s{};
    s.version = 500;
    s.quiet = 1;
    std::strcpy(s.pathName, "mats");
    s.matrixNames = 0;
    s.baseNames = 1;
    std::strcpy(s.baseName, "bx");
    s.global = 0;
    s.interactive = 1;
    s.table = 1;
    s.overwrite = 0;
    s.dataType = 3;
    s.load = 2;
    s.strings = 2;
    s.skipEmpty = 0;
    s.skipVariables = 0;
    s.skipStrings = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&s);
    struct Case {
        size_t size;
        const char* command;
    };
    // The settings differ from the defaults, so a restored record shows in the command: load 2
    // gives /R, dataType 3 gives /Y=32, and the skip settings at 0 leave out /E and /V. A record
    // one byte short or long gives the default command.
    const Case cases[] = {
        {sizeof s, "Marvo/Q/R/Y=32/T/Z/S=3/P=mats/A=bx \"m4-double.mat\""},
        {sizeof s - 1, "Marvo/M=2/Y=4/E/V/S/G \"F:m4-double.mat\""},
        {sizeof s + 1, "Marvo/M=2/Y=4/E/V/S/G \"F:m4-double.mat\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Copies no more than the structure holds; the resize then supplies the extra zero byte of
        // the longer record.
        std::vector<uint8_t> record(bytes, bytes + std::min(c.size, sizeof s));
        record.resize(c.size, 0);
        host().Preferences()[plugin->name] = record;
        OpenDialog({ChooseFile("F:\\m4-double.mat"), DialogAction::Click(MAIN_FILE), Look(),
                    DialogAction::Click(MAIN_CANCEL)});
        EXPECT_EQ(command, c.command);
    }
}

TEST_F(MarvoDialog, ToClipPutsTheCommandOnTheClipboardAndCancelSavesNothing) {
    OpenDialog({ChooseFile("F:\\m4-double.mat"), DialogAction::Click(MAIN_FILE), Look(),
                DialogAction::Click(MAIN_TO_CLIP)});
    const standin::Clipboard& scrap = host().Scrap();
    // The clipboard must hold exactly the characters of the command, with no terminating zero.
    EXPECT_EQ(std::string(scrap.data.begin(), scrap.data.end()), command);
    // Emptied so that any record found afterwards must come from the cancelled dialog, in which a
    // setting was changed.
    host().Preferences().clear();
    OpenDialog({DialogAction::Click(MAIN_QUIET), DialogAction::Click(MAIN_CANCEL)});
    EXPECT_TRUE(host().Preferences().empty());
}

// ---- the per-matrix dialog of /Z ----

TEST_F(MarvoDialog, TurningNextLoadInteractiveOffLoadsTheRestWithoutAsking) {
    std::vector<std::string> shown;
    auto look = DialogAction::Call([&shown](HWND dialog) {
        shown.push_back(Control(dialog, MATRIX_NAME).text + " " +
                        Control(dialog, MATRIX_KIND).text + " " +
                        Control(dialog, MATRIX_SIZE).text);
    });
    // The first array (i8) is skipped; the second (u8) loads as rows and
    // switches the dialog off for the rest.
    win32::AnswerDialog(MARVO_MATRIX_DIALOG, {look, DialogAction::Click(MATRIX_SKIP)});
    win32::AnswerDialog(MARVO_MATRIX_DIALOG,
                        {look, DialogAction::ChooseByMouse(MATRIX_LOAD_POPUP, "Rows into 1D waves"),
                         DialogAction::Click(MATRIX_NEXT_INTERACTIVE),
                         DialogAction::Click(MATRIX_LOAD)});
    ASSERT_EQ(Run("/Z/O \"F:m5-kinds.mat\""), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"i8 numeric 2 rows, 2 columns",
                                               "u8 numeric 2 rows, 2 columns"}));
    // i80 would be the first wave of the skipped array i8: the array's name followed by the number
    // 0.
    EXPECT_EQ(Wave("i80"), nullptr);
    ASSERT_NE(Wave("u80"), nullptr);
    EXPECT_EQ(Wave("u80")->Values(), (std::vector<double>{0, 200}));
    ASSERT_NE(Wave("i160"), nullptr);
    // i16 comes after the dialog was switched off, so this wave was made without asking.
    EXPECT_EQ(Wave("i160")->Values(), (std::vector<double>{-32768, 7}));
    // Both scripts were used, and the two entries in shown rule out a third opening.
    EXPECT_EQ(win32::PendingAnswers(), 0u);
}

}  // namespace
}  // namespace marvo::testing

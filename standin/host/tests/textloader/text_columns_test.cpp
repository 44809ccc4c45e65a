// The text-column loader on the host stand-in: the road of a file load from
// the command to the waves, the output variables and the result, with the
// dialog when the command names no usable file, and its settings kept in an
// experiment. The fixtures are written by fixtures/make_fixtures.sh.
#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <standin/testing/scratch_drive.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using standin::TheHost;
using standin::win32::FileAnswer;

// From the source tree's root: the compiler may name this file by a path
// relative to the build directory, which is not where the tests run.
const std::filesystem::path kHere = std::filesystem::path(ORVIK_SOURCE_DIR) / "standin/host/tests/textloader";
const std::string kFixtures = (kHere / "fixtures").string();

class TextColumnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, since the drive, the plug-in and the path are to be set up in the
        // fresh host.
        TheHost().Reset();
        standin::win32::MapDrive('C', kFixtures);
        loader_ = &TheHost().Load("textcolumns", ORVIK_TEST_PLUGIN_DIR);
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs with a
        // loader that did not start.
        ASSERT_EQ(loader_->startupResult, 0);
        ASSERT_EQ(TheHost().Files().AddSymbolicPath("home", "C:\\data", false), 0);
    }
    void TearDown() override { TheHost().Reset(); }

    int32_t Run(const std::string& command) { return TheHost().Execute(command).code; }
    // A missing wave gives the single value -999, while a wave without points gives an empty
    // vector, so the two can be told apart.
    std::vector<double> Values(const char* name) {
        std::vector<double> values;
        standin::Wave* wave = TheHost().CurrentFolder().FindWave(name);
        if (wave == nullptr) return {-999};
        for (int32_t i = 0; i < wave->PointCount(); ++i) values.push_back(wave->Real(i));
        return values;
    }
    std::string Text(const char* name) {
        standin::Variable* v = TheHost().CurrentFolder().FindVariable(name);
        return v && !v->IsNumeric() ? v->text : "<none>";
    }
    // -999 stands for a variable that is missing or holds text, so a V_flag of 0 proves that the
    // loader did set it.
    double Number(const char* name) {
        standin::Variable* v = TheHost().CurrentFolder().FindVariable(name);
        return v && v->IsNumeric() ? v->real : -999;
    }
    // Host alerts and Windows message boxes are recorded apart, so both lists must be empty. File
    // dialogs do not count here.
    bool NothingShown() { return TheHost().Alerts().empty() && standin::win32::MessageBoxes().empty(); }

    standin::Plugin* loader_ = nullptr;
};

TEST_F(TextColumnsTest, AFileInASymbolicPathLoadsIntoOneWavePerColumn) {
    ASSERT_EQ(Run("LoadTextColumns/P=home \"runs.txt\""), 0);
    EXPECT_EQ(Values("wave0"), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Values("wave1"), (std::vector<double>{10, 20, 30}));
    // Type 2 is what a load without /D gives; the next test expects 4 with /D.
    EXPECT_EQ(TheHost().CurrentFolder().FindWave("wave0")->NumType(), 2);
    EXPECT_EQ(TheHost().HistoryLines(),
              (std::vector<std::string>{"Text columns load from \"C:\\data\\runs.txt\"", "wave0 loaded, 3 points",
                                        "wave1 loaded, 3 points"}));
    EXPECT_EQ(Text("S_fileName"), "runs.txt");
    EXPECT_EQ(Text("S_waveNames"), "wave0;wave1;");
    EXPECT_EQ(Text("S_path"), "C:data:");
    // V_flag counts the waves loaded: 2 for the two columns here, 3 for mixed.txt, 0 when a load
    // fails.
    EXPECT_EQ(Number("V_flag"), 2);
    ASSERT_EQ(TheHost().LoadSequences().size(), 1u);
    // The load sequence that the loader opened must also have been closed by the time the command
    // returns.
    EXPECT_FALSE(TheHost().LoadSequences()[0].open);
    EXPECT_TRUE(standin::win32::FileDialogs().empty());
}

TEST_F(TextColumnsTest, FlagsNameTheWavesChooseTheirTypeAndQuietTheHistory) {
    ASSERT_EQ(Run("LoadTextColumns/N=m/D/Q \"C:data:mixed.txt\""), 0);
    std::vector<double> third = Values("m2");
    // Fatal on purpose: the lines below index up to element 2, and a missing wave would give a
    // vector of one value.
    ASSERT_EQ(third.size(), 3u);
    EXPECT_EQ(third[1], 2000);
    // NaN is not equal to itself, so this column cannot be compared as a whole vector as m0 is.
    EXPECT_TRUE(std::isnan(third[2]));
    EXPECT_EQ(Values("m0"), (std::vector<double>{0.5, 1.5, 2.5}));
    EXPECT_EQ(TheHost().CurrentFolder().FindWave("m0")->NumType(), 4);
    EXPECT_TRUE(TheHost().HistoryText().empty());
    EXPECT_EQ(Number("V_flag"), 3);
    // /N overwrites: a second load replaces the waves.
    // Backslashes are escaped in the command language's strings.
    ASSERT_EQ(Run("LoadTextColumns/N=m/Q \"C:\\\\data\\\\runs.txt\""), 0);
    // The four backslashes in the C++ literal above become two in the command and one in the path,
    // so the file opened is C:\data\runs.txt.
    EXPECT_EQ(Values("m0"), (std::vector<double>{1, 2, 3}));
}

TEST_F(TextColumnsTest, AFileThatIsNotColumnsOfNumbersGives10001AndLeavesNothingLoaded) {
    const char* files[] = {"words.txt", "ragged.txt", "empty.txt"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        TheHost().ClearHistory();
        EXPECT_EQ(Run(std::string("LoadTextColumns/P=home \"") + file + "\""), 10001);
        EXPECT_EQ(TheHost().ErrorText(loader_, 10001), "Not a text file of numbers in columns.");
        EXPECT_EQ(Number("V_flag"), 0);
        EXPECT_EQ(Text("S_waveNames"), "");
        EXPECT_EQ(Text("S_fileName"), file);
        EXPECT_EQ(TheHost().CurrentFolder().Waves().size(), 0u);
    }
}

TEST_F(TextColumnsTest, WithoutAUsableFileTheDialogAsksForOne) {
    // The three ways to the dialog: no file named, a file that does not exist, and /I with a file
    // that does. All carry /O because the host is not reset between them, so wave0 and wave1 of
    // the case before are still there.
    struct Case {
        const char* command;
    } cases[] = {
        {"LoadTextColumns/O"},
        {"LoadTextColumns/O \"missing.txt\""},
        {"LoadTextColumns/I/O \"C:\\\\data\\\\runs.txt\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Without this the dialogs of the earlier cases would still be listed and the count of 1
        // below would fail from the second case on.
        standin::win32::ClearRecords();
        // The answer must be set before the command, because the dialog opens and closes inside
        // Run.
        standin::win32::AnswerOpenFile(FileAnswer::Choose("C:\\data\\runs.txt"));
        ASSERT_EQ(Run(c.command), 0);
        EXPECT_EQ(Number("V_flag"), 2);
        auto dialogs = standin::win32::FileDialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].title, "Load text columns");
        EXPECT_EQ(dialogs[0].filters.size(), 2u);
    }
    // The path's folder is where the dialog starts.
    standin::win32::ClearRecords();
    standin::win32::AnswerOpenFile(FileAnswer::Cancel());
    Run("LoadTextColumns/P=home");
    // The folder is given with a closing backslash although "home" was added as C:\data without
    // one. If no dialog was shown, at() throws and the test fails.
    EXPECT_EQ(standin::win32::FileDialogs().at(0).initialDir, "C:\\data\\");
}

TEST_F(TextColumnsTest, ACancelledDialogGivesMinusOneAndShowsNothing) {
    // No answer is set beforehand: the test relies on an unanswered dialog counting as cancelled.
    EXPECT_EQ(Run("LoadTextColumns"), -1);
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(TheHost().HistoryText().empty());
    EXPECT_EQ(TheHost().ErrorText(loader_, -1), "");
    // A cancelled load does not create V_flag, unlike a failed one, which sets it to 0.
    EXPECT_EQ(TheHost().CurrentFolder().FindVariable("V_flag"), nullptr);
}

TEST_F(TextColumnsTest, AFailingDialogIsShownWithTheHostsAlert) {
    standin::win32::AnswerOpenFile(FileAnswer::Fail(CDERR_DIALOGFAILURE));
    int32_t code = Run("LoadTextColumns");
    // The expected code comes from the same conversion function, so this checks that the dialog's
    // error is passed on converted, not which number it becomes.
    EXPECT_EQ(code, WindowsErrorToOrvikError(CDERR_DIALOGFAILURE));
    ASSERT_EQ(TheHost().Alerts().size(), 1u);
    EXPECT_EQ(TheHost().Alerts()[0].title, "QelOpenFileDialog");
    EXPECT_EQ(TheHost().Alerts()[0].plugin, "textcolumns");
}

TEST_F(TextColumnsTest, TheLoadersSettingsComeBackWithTheExperiment) {
    // The experiment is saved on a scratch drive, which keeps the fixtures folder on drive C
    // unchanged.
    standin::testing::ScratchDrive scratch('D');
    ASSERT_EQ(Run("LoadTextColumns/P=home/Q \"runs.txt\""), 0);
    // The second load needs /O because wave0 and wave1 exist by now. It brings the count that must
    // come back to 2.
    ASSERT_EQ(Run("LoadTextColumns/P=home/Q/O \"runs.txt\""), 0);
    ASSERT_EQ(TheHost().SaveExperiment("D:\\loads.oexp"), 0);
    ASSERT_EQ(TheHost().NewExperiment(), 0);
    // The new experiment has dropped the variable, so the V_flag found after loading can only come
    // from the saved file.
    EXPECT_EQ(TheHost().CurrentFolder().FindVariable("V_flag"), nullptr);
    ASSERT_EQ(TheHost().LoadExperiment("D:\\loads.oexp"), 0);
    EXPECT_EQ(TheHost().HistoryLines().back(), "Text column loads restored: 2");
    EXPECT_EQ(Number("V_flag"), 2);
}

}  // namespace

namespace {

// Runs a committed script through the script runner program as a user runs
// it; the program's output, or the reason it failed.
std::string RunScript(const std::filesystem::path& script, int& status) {
    // Standard error is joined to standard output, so the runner's error messages are in the text
    // that a failing test prints.
    std::string command = std::string(ORVIK_STANDIN) + " --plugins " + ORVIK_TEST_PLUGIN_DIR + " " +
                          script.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        // A status of -1 makes the callers' check for 0 fail, with the returned text as the
        // reason.
        status = -1;
        return "cannot start " + command;
    }
    std::string output;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // The pipe has been read to its end by now, so the program cannot be stuck writing to it. The
    // result is a wait status, which is 0 only after a normal exit with code 0.
    status = pclose(pipe);
    return output;
}


TEST(TextColumnsScript, TheWholeRoadRunsThroughTheScriptRunner) {
    int status = 0;
    std::string output = RunScript(kHere / "load_text_columns.orvik", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[textcolumns] start-up result 0"), std::string::npos) << output;
    EXPECT_NE(output.find("Text columns load from \"C:\\data\\runs.txt\""), std::string::npos) << output;
    EXPECT_NE(output.find("[host] load experiment D:\\loads.oexp result 0"), std::string::npos) << output;
}

// The demonstration in examples/ that scripts/demo runs passes its own
// checks too.
TEST(TextColumnsScript, TheDemonstrationScriptPassesItsChecks) {
    int status = 0;
    // Four levels up from the textloader folder is the root of the source tree.
    std::string output = RunScript(kHere / "../../../../examples/textcolumns_load.orvik", status);
    EXPECT_EQ(status, 0) << output;
    // The demonstration includes a load that fails as intended, so this error in the output goes
    // together with status 0.
    EXPECT_NE(output.find("error 10001: Not a text file of numbers in columns."), std::string::npos) << output;
    EXPECT_NE(output.find("Text column loads restored: 3"), std::string::npos) << output;
}

}  // namespace

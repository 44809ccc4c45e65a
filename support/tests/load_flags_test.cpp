// The loaders' common flags, the loaded waves and the load output
// variables: the test program plays a plug-in whose operation TestLoad
// parses its flags, run through the host stand-in's command language.
#include <orvik/load_flags.h>
#include <orvik/variables.h>
#include <orvik/waves.h>

#include <standin/host.h>
#include <standin/win32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <standin/testing/scratch_drive.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using standin::testing::ScratchDrive;

using standin::TheHost;

// What TestLoad does in the current test. The message entry is a plain function and can capture
// nothing, so tests leave their parsing step here.
std::function<int32_t()> gLoadOperation;

// Called by the host for every message; those other than a run of the operation are answered with
// 0.
void LoadFlagsEntry() {
    // Read before anything else, because a request made by the operation would overwrite the
    // message in the record.
    int16_t message = GetRecordMessage();
    int32_t result = 0;
    if (message == MessageRunOperation && gLoadOperation) result = gLoadOperation();
    // Set last for the same reason: each request clears the result.
    SetRecordResult(result);
}

// Each test has an empty host with a scratch drive C that holds a folder "data", and a plug-in
// that offers the operation TestLoad. Flag tests go the whole way: Run hands a command to the
// host, the host calls LoadFlagsEntry, and that calls gLoadOperation. The other tests call the
// library directly.
class LoadFlagsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        drive_ = std::make_unique<ScratchDrive>('C');
        drive_->MakeDirectory("data");
        standin::Plugin& self = TheHost().Attach("self", {});
        BindHostRecord(self.record);
        SetMessageEntry(&LoadFlagsEntry);
        self.operations.push_back({"TestLoad", 0x30});
    }
    // The operation goes first, since its lambda refers to locals of a test that has ended, and
    // the host may still call the entry while it resets. The drive is removed after the host has
    // let go.
    void TearDown() override {
        gLoadOperation = nullptr;
        TheHost().Reset();
        drive_.reset();
    }
    // Gives the host's code for the whole command. What ParseLoadFlags returned is kept apart, in
    // a variable the lambda captures.
    int32_t Run(const std::string& command) { return TheHost().Execute(command).code; }
    std::string StringVariable(const char* name) {
        standin::Variable* v = TheHost().CurrentFolder().FindVariable(name);
        return v && !v->IsNumeric() ? v->text : "<none>";
    }
    // The numeric counterpart; -999 stands for a variable that is missing or holds text.
    double NumericVariable(const char* name) {
        standin::Variable* v = TheHost().CurrentFolder().FindVariable(name);
        return v && v->IsNumeric() ? v->real : -999;
    }

    std::unique_ptr<ScratchDrive> drive_;
};

// The bits can be read off the cases: /O is 1, /D is 2, /A is 0x10 and /P is 0x20. /N=run gives
// 0x11, the same as /A=run together with /O. A flag given as =0 leaves its bit clear, so /O/D/Q=0
// is 1 + 2 = 3.
TEST_F(LoadFlagsTest, FlagsBecomeBitsWithTheirBaseNameAndPath) {
    ASSERT_EQ(TheHost().Files().AddSymbolicPath("home", "C:\\data", false), 0);
    int32_t flags = -1, result = -1;
    char base[32], path[32];
    // Returns 0 even when the parsing fails, so that the command itself succeeds and the ASSERT on
    // Run below holds; the parser's code is compared separately. "B" names the extra flag letter
    // this operation accepts besides the common ones.
    gLoadOperation = [&] {
        result = ParseLoadFlags("B", &flags, base, path);
        return 0;
    };
    struct Case {
        const char* command;
        int32_t result, flags;
        const char* base;
        const char* path;
    } cases[] = {
        {"TestLoad/B/Q", 0, 0xC0, "", ""},
        {"TestLoad/N=run", 0, 0x11, "run", ""},
        {"TestLoad/A", 0, 0x10, "", ""},
        {"TestLoad/A=img/O", 0, 0x11, "img", ""},
        {"TestLoad/P=home", 0, 0x20, "", "home"},
        {"TestLoad/P=nowhere", 734, 0, "", "nowhere"},  // the host's code
        {"TestLoad/P", 11, 0, "", ""},
        {"TestLoad/D=0", 0, 0x0, "", ""},
        {"TestLoad/D=1/C/I", 0, 0xE, "", ""},
        {"TestLoad/O/D/Q=0", 0, 0x3, "", ""},
        {"TestLoad/X", 9, 0, "", ""},
        {"TestLoad/A=3", 227, 0x10, "", ""},
        {"TestLoad \"file.txt\"", 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Old text in both buffers shows that a flag that is absent leaves an empty string. After
        // a failure the outputs may be partly filled: /P=nowhere still gives the name it could not
        // find, and /A=3 keeps its bit 0x10.
        std::strcpy(base, "old");
        std::strcpy(path, "old");
        ASSERT_EQ(Run(c.command), 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(flags, c.flags);
        EXPECT_STREQ(base, c.base);
        EXPECT_STREQ(path, c.path);
    }
}

// The type of the last argument chooses the form: an int16_t pointer takes the symbolic path's
// reference number where a character buffer takes its name. /P=home/G gives 0x20 + 0x100 = 0x120.
// For an unknown path this form keeps the 0x20 bit, which the other form leaves clear, and the
// reference is 0.
TEST_F(LoadFlagsTest, TheOlderFormGivesThePathsReference) {
    ASSERT_EQ(TheHost().Files().AddSymbolicPath("home", "C:\\data", false), 0);
    int16_t home = *TheHost().Files().SymbolicPathReference("home");
    int32_t flags = -1, result = -1;
    char base[32];
    int16_t reference = 99;
    gLoadOperation = [&] {
        result = ParseLoadFlags("WG", &flags, base, &reference);
        return 0;
    };
    struct Case {
        const char* command;
        int32_t result, flags;
        int16_t reference;
    } cases[] = {
        {"TestLoad/P=home/G", 0, 0x120, home},
        {"TestLoad/W/Q", 0, 0xC0, 0},
        {"TestLoad/P=nowhere", 734, 0x20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Preset to a value no case expects, so that the 0 for a command without a path must have
        // been written.
        reference = 99;
        ASSERT_EQ(Run(c.command), 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(reference, c.reference);
    }
    // The reference of a real path is negative and so cannot be confused with the 0 that means
    // none.
    EXPECT_LT(home, 0);
}

// Backslash, slash and colon all separate, in any mixture, and the last one of any kind decides:
// "data/sub\x.tif" and "C:x.tif" both give "x.tif". A path that ends in a separator gives an empty
// name.
TEST_F(LoadFlagsTest, TheFileNameIsTheTextAfterTheLastSeparator) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\data\\x.tif", "x.tif"},
        {"disk:data:x.tif", "x.tif"},
        {"C:x.tif", "x.tif"},
        {"x.tif", "x.tif"},
        {"C:\\", ""},
        {"C:data\\x.tif", "x.tif"},
        {"C:/data/x.tif", "x.tif"},
        {"\\data\\x.tif", "x.tif"},
        {"/data/x.tif", "x.tif"},
        {"data/x.tif", "x.tif"},
        {"data\\sub/x.tif", "x.tif"},
        {"data/sub\\x.tif", "x.tif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The count goes to V_flag and the list of names to S_waveNames as given. This form does
        // not touch S_path, so the variable does not even exist afterwards.
        ASSERT_EQ(SetLoadVariables(c.path, 2, "a;b;"), 0);
        EXPECT_EQ(StringVariable("S_fileName"), c.name);
        EXPECT_EQ(StringVariable("S_waveNames"), "a;b;");
        EXPECT_EQ(NumericVariable("V_flag"), 2);
        EXPECT_EQ(StringVariable("S_path"), "<none>");
    }
}

// The host writes folders with colons and one at the end: C:\data becomes "C:data:". Spellings
// without a drive or a leading separator depend on the current directory, which has to be the root
// of C for the first part of this test.
TEST_F(LoadFlagsTest, TheNewerFormSetsTheFilesFolderInTheHostsSyntax) {
    drive_->Write("data/x.tif", "II*");
    ASSERT_EQ(SetLoadVariables("C:\\data\\x.tif", 1, "x;", LoadVariablesForm::WithPath), 0);
    EXPECT_EQ(StringVariable("S_path"), "C:data:");
    EXPECT_EQ(StringVariable("S_fileName"), "x.tif");
    ASSERT_EQ(SetLoadVariables("C:data:x.tif", 1, "x;", LoadVariablesForm::WithPath), 0);
    EXPECT_EQ(StringVariable("S_path"), "C:data:");
    // Every spelling of the folder gives it; a name alone is in the
    // current folder.
    for (const char* path : {"/data/x.tif", "data\\x.tif", "C:/data/x.tif", "\\data\\x.tif", "C:data\\x.tif"}) {
        // Replaces S_path between the spellings. Otherwise "C:data:" from the path before would
        // let a spelling pass that sets nothing.
        ASSERT_EQ(SetLoadVariables("C:\\", 0, "", LoadVariablesForm::WithPath), 0);
        ASSERT_EQ(SetLoadVariables(path, 1, "x;", LoadVariablesForm::WithPath), 0);
        EXPECT_EQ(StringVariable("S_path"), "C:data:") << path;
        EXPECT_EQ(StringVariable("S_fileName"), "x.tif") << path;
    }
    // Makes C:\data the current folder, where a bare file name is looked for.
    ASSERT_EQ(SetCurrentDirectoryA("C:\\data"), TRUE);
    // Empties S_path by way of a folder that does not exist, so that the value checked next must
    // come from the bare name.
    ASSERT_EQ(SetLoadVariables("C:\\gone\\y.tif", 1, "y;", LoadVariablesForm::WithPath), 0);
    ASSERT_EQ(SetLoadVariables("x.tif", 1, "x;", LoadVariablesForm::WithPath), 0);
    EXPECT_EQ(StringVariable("S_path"), "C:data:");
    // No such folder: S_path is emptied, never left from an earlier load.
    ASSERT_EQ(SetLoadVariables("C:\\gone\\y.tif", 1, "y;", LoadVariablesForm::WithPath), 0);
    EXPECT_EQ(StringVariable("S_path"), "");
    // The name is taken from the text of the path alone and so is set even when the folder cannot
    // be found.
    EXPECT_EQ(StringVariable("S_fileName"), "y.tif");
    ASSERT_EQ(SetCurrentDirectoryA("C:\\"), TRUE);
}

// A variable another kind of object holds is left as it is and its failure
// returned; the others are set all the same, so that none tells of an
// earlier load.
TEST_F(LoadFlagsTest, AHeldVariableFailsAndTheOthersAreSetAllTheSame) {
    ASSERT_EQ(MakeVariable("S_waveNames", 4), 0);  // a number, not a string
    EXPECT_EQ(SetLoadVariables("C:\\data\\x.tif", 0, ""), 730);
    EXPECT_EQ(StringVariable("S_fileName"), "x.tif");
    ASSERT_NE(TheHost().CurrentFolder().FindVariable("V_flag"), nullptr);
    EXPECT_EQ(TheHost().CurrentFolder().FindVariable("V_flag")->real, 0);
    EXPECT_TRUE(TheHost().CurrentFolder().FindVariable("S_waveNames")->IsNumeric());
}

// The name buffer is both input and output: after a conflict it holds the name really used, "X_"
// put before the one asked for. Callers must take the name from there and leave room for two more
// characters. The retry is success, and the history line is the only sign of it.
TEST_F(LoadFlagsTest, ANameTakenByAVariableIsRetriedAsXAndTold) {
    ASSERT_EQ(MakeVariable("run0", 4), 0);
    char name[32] = "run0";
    Handle wave = nullptr;
    EXPECT_EQ(MakeLoadedWave(0, name, 10, kLoadDouble, &wave), 0);
    EXPECT_STREQ(name, "X_run0");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(FindWave("X_run0"), wave);
    // kLoadDouble makes a wave of type 4; without it, as for run1 below, the type is 2.
    EXPECT_EQ(GetWaveNumType(wave), 4);
    EXPECT_EQ(GetWavePointCount(wave), 10);
    EXPECT_EQ(TheHost().HistoryLines(), (std::vector<std::string>{"Name conflict making run0, name changed to X_run0"}));

    TheHost().ClearHistory();
    ASSERT_EQ(MakeVariable("run1", 4), 0);
    char quiet[32] = "run1";
    // kLoadQuiet holds back the message only; the wave is still renamed.
    EXPECT_EQ(MakeLoadedWave(1, quiet, 5, kLoadQuiet, &wave), 0);
    EXPECT_STREQ(quiet, "X_run1");
    EXPECT_EQ(GetWaveNumType(wave), 2);
    EXPECT_TRUE(TheHost().HistoryText().empty());
}

// With both "w" and "X_w" taken by variables there is no third attempt. The buffer gets its
// original name back, and the history shows the attempted change first and the failure after it.
TEST_F(LoadFlagsTest, ASecondFailureIsToldAndReturned) {
    ASSERT_EQ(MakeVariable("w", 4), 0);
    ASSERT_EQ(MakeVariable("X_w", 4), 0);
    char name[32] = "w";
    Handle wave = nullptr;
    int32_t result = MakeLoadedWave(0, name, 10, 0, &wave);
    EXPECT_NE(result, 0);
    EXPECT_STREQ(name, "w");
    EXPECT_EQ(TheHost().HistoryLines(),
              (std::vector<std::string>{"Name conflict making w, name changed to X_w", "Error making w"}));
    TheHost().ClearHistory();
    // The quiet flag drops both lines but not the code, so the caller still learns of the failure.
    EXPECT_EQ(MakeLoadedWave(0, name, 10, kLoadQuiet, &wave), result);
    EXPECT_TRUE(TheHost().HistoryText().empty());
}

// The overwrite flag names the wave asked for, not the name of the retry:
// a wave that holds that name keeps its points and the failure is told.
TEST_F(LoadFlagsTest, TheRetryNeverOverwritesAWaveOfItsName) {
    ASSERT_EQ(MakeVariable("v", 4), 0);
    char kept[32] = "X_v";
    Handle existing = nullptr;
    // Makes the wave X_v with 3 points, which then stands in the way of the retry for "v".
    ASSERT_EQ(MakeLoadedWave(0, kept, 3, 0, &existing), 0);
    char name[32] = "v";
    Handle wave = nullptr;
    EXPECT_NE(MakeLoadedWave(0, name, 10, kLoadOverwrite, &wave), 0);
    EXPECT_STREQ(name, "v");
    // Still 3 points and not the 10 asked for, although kLoadOverwrite was given.
    EXPECT_EQ(GetWavePointCount(FindWave("X_v")), 3);
}

// With the flag a wave of the same name is no conflict: there is no renaming and no history line,
// and the wave has 8 points where it had 4. It is looked up by name again, since the first handle
// should not be relied on after the replacement.
TEST_F(LoadFlagsTest, AnExistingWaveIsReplacedWithTheOverwriteFlag) {
    char name[32] = "data";
    Handle first = nullptr, second = nullptr;
    ASSERT_EQ(MakeLoadedWave(0, name, 4, 0, &first), 0);
    ASSERT_EQ(MakeLoadedWave(0, name, 8, kLoadOverwrite, &second), 0);
    EXPECT_STREQ(name, "data");
    EXPECT_EQ(GetWavePointCount(FindWave("data")), 8);
    EXPECT_TRUE(TheHost().HistoryText().empty());
}

TEST_F(LoadFlagsTest, TheLoadSequenceIsOpenedAndClosedWithTheCallersSlot) {
    int32_t state = 0;
    EXPECT_EQ(BeginLoadSequence(&state), 0);
    EXPECT_NE(state, 0);
    ASSERT_EQ(TheHost().LoadSequences().size(), 1u);
    EXPECT_TRUE(TheHost().LoadSequences()[0].open);
    EXPECT_EQ(EndLoadSequence(&state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_FALSE(TheHost().LoadSequences()[0].open);
}

}  // namespace

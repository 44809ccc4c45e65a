// The operation as a whole: file names, the open-file dialog, base names,
// the history line and the output variables.
#include "marvo_errors.h"
#include "marvo_flags.h"
#include "test_support.h"

#include <standin/host.h>

namespace marvo::testing {
namespace {

using MarvoOperationTest = MarvoTest;

// Runs complete commands through the fixture's Run and checks the error code together with what
// the host recorded: waves, variables and history. The host keeps its records from one command to
// the next, so cases that look at names or history clear it in between. Dialogs are answered by a
// scripted file or by a callback set beforehand.
TEST_F(MarvoOperationTest, SFilenameIsTheNameAfterTheLastSeparator) {
    struct Case { const char* path; const char* name; };
    const Case cases[] = {
        {"C:data:run.mat", "run.mat"},
        {"C:\\data\\run.mat", "run.mat"},
        {"run.mat", "run.mat"},
    };
    for (const Case& c : cases) {
        host->Clear();
        // No such file: the name is set before the file is opened.
        EXPECT_EQ(Run(std::string("\"") + c.path + "\""), kMatOpenReturnedNull);
        EXPECT_EQ(Text("S_Filename"), c.name) << c.path;
        // The list variable exists and is empty, so a failed open still leaves the output
        // variables set.
        EXPECT_EQ(Text("S_waveNames"), "");
    }
}

TEST_F(MarvoOperationTest, TheLoadIsAnnouncedWithTheQuotedPathUnlessQuiet) {
    ASSERT_EQ(Run("/O \"F:m5-cube.mat\""), 0);
    ASSERT_FALSE(host->history.empty());
    // The announcement is the first history line and ends in a carriage return; the listings of
    // waves come after it.
    EXPECT_EQ(host->history[0], "Matlab binary file load from \"F:m5-cube.mat\"\r");
    host->Clear();
    ASSERT_EQ(Run("/O/Q \"F:m5-cube.mat\""), 0);
    EXPECT_TRUE(host->history.empty());
}

TEST_F(MarvoOperationTest, WithoutAFileNameTheDialogChoosesAndCancellingSetsNothing) {
    // No file has been scripted, which the host's dialog answers as a cancel.
    EXPECT_EQ(Run(""), kCancelled);
    EXPECT_TRUE(host->variables.empty());
    host->ScriptChosenFile("F:m5-cube.mat", 0);
    EXPECT_EQ(Run("/O"), 0);
    EXPECT_EQ(host->waves.size(), 12u);
    EXPECT_EQ(Text("S_Filename"), "m5-cube.mat");
}

TEST_F(MarvoOperationTest, BaseNamesComeFromAAndN) {
    struct Case { const char* flags; std::vector<std::string> names; };
    const Case cases[] = {
        {"/A", {"wave", "wave0", "wave1", "wave2"}},
        {"/A=x", {"x", "x0", "x1", "x2"}},
        {"/N", {"wave0", "wave1", "wave2", "wave3"}},
        {"/N=y", {"y0", "y1", "y2", "y3"}},
    };
    for (const Case& c : cases) {
        host->Clear();
        ASSERT_EQ(Run(std::string("/D=0") + c.flags + " \"F:m4-double.mat\""), 0) << c.flags;
        EXPECT_EQ(host->WaveNames(), c.names) << c.flags;
    }
}

TEST_F(MarvoOperationTest, TextLeftAfterTheFileNameIsAnError) {
    EXPECT_EQ(Run("\"F:m5-cube.mat\" junk"), 713);
    // The leftover text is found before the output variables are made, so a mistyped command
    // changes nothing.
    EXPECT_TRUE(host->variables.empty());
}

TEST_F(MarvoOperationTest, GMakesGlobalVariables) {
    ASSERT_EQ(Run("/G \"F:m5-kinds.mat\""), 0);
    EXPECT_TRUE(host->variables["k"].global);
    // /G applies to variables loaded from the file; the operation's own output variables stay
    // local.
    EXPECT_FALSE(host->variables["V1_Flag"].global);
}

TEST_F(MarvoOperationTest, ThePerMatrixDialogCanSkipAMatrixAndChangeTheFollowingOnes) {
    int shown = 0;
    // Stands in for the dialog: returning 1 skips the matrix and 0 loads it. Changes to
    // matrixFlags govern the matrix being shown, and operationFlags those after it.
    host->perMatrixDialog = [&](const char* matrix, char*, int32_t* operationFlags,
                                int32_t* matrixFlags, const int32_t*, const char* kind) {
        ++shown;
        if (std::string(matrix) == "i8") return 1;  // Skip
        EXPECT_STREQ(kind, "numeric");
        // "Next load interactive" off, whole matrices: the rest load so.
        *matrixFlags = (*matrixFlags & ~(kFlagInteractive | kOrientationFlags)) | kFlagWholeMatrix;
        *operationFlags = *matrixFlags;
        return 0;
    };
    ASSERT_EQ(Run("/O/Z \"F:m5-kinds.mat\""), 0);
    // i8 and u8 were shown. Clearing the interactive flag in operationFlags keeps the dialog away
    // from the rest.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(host->Wave("i8"), nullptr);
    ASSERT_NE(host->Wave("u8"), nullptr);
    EXPECT_EQ(host->Wave("u8")->sizes, (std::vector<int32_t>{4}));
    ASSERT_NE(host->Wave("sgl"), nullptr);
    // sgl was never shown, yet its 2 by 2 values lie in one wave of 4, so it followed the changed
    // flags.
    EXPECT_EQ(host->Wave("sgl")->sizes, (std::vector<int32_t>{4}));
}

TEST_F(MarvoOperationTest, AnEmptyWaveNameListWhenTheListCannotBeMadeIsOutOfMemory) {
    // Makes the next allocation fail, so it has to stand directly before the command.
    standin::TheHost().Memory().FailAllocations(0, 1);
    EXPECT_EQ(Run("\"F:m5-cube.mat\""), kOutOfMemory);
}

}  // namespace
}  // namespace marvo::testing

// WinExec, the command line, environment variables and Sleep.
#include "scratch_directory.h"

#include <standin/win32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using namespace standin::win32;

// Tests program starts, the command line, environment lookups and the clock. By default WinExec
// just records the call and returns a preset result; once told to start programs, it runs a script
// found through the drive map, and the test waits for that child itself. The fixture resets the
// shared state around each test, while the scratch directory gives the script and its output a
// place on disk.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    ScratchDirectory scratch_;
};

TEST_F(ProcessTest, WinExecRecordsEachCallAndAnswersTheSetResult) {
    EXPECT_EQ(WinExec("\"C:\\Program Files\\Orvik\\Orvik.exe\"", 4 /* show without activating */), 33u);
    // Applies to later calls: the first record keeps its 33. WinExec signals success by a value
    // above 31, so 2 stands for a failure.
    SetWinExecResult(2);
    EXPECT_EQ(WinExec("Orvik.exe", 1), 2u);
    std::vector<WinExecCall> calls = WinExecCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].commandLine, "\"C:\\Program Files\\Orvik\\Orvik.exe\"");
    EXPECT_EQ(calls[0].show, 4u);
    EXPECT_EQ(calls[0].result, 33u);
    EXPECT_EQ(calls[0].processId, 0);
    EXPECT_EQ(calls[1].commandLine, "Orvik.exe");
    EXPECT_EQ(calls[1].result, 2u);
    ClearWinExecCalls();
    EXPECT_TRUE(WinExecCalls().empty());
}

TEST_F(ProcessTest, WinExecStartsAProgramThroughTheDriveMapWhenAsked) {
    // printf repeats its format for each argument, so the script lists its arguments, each ended
    // by a bar, in the file named by the first one.
    scratch_.Write("c/Program Files/Tool/mark.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$1\"\necho leaked\n");
    chmod((scratch_ / "c/Program Files/Tool/mark.sh").c_str(), 0755);
    MapDrive('C', scratch_ / "c");
    SetWinExecStartsPrograms(true);
    std::string out = scratch_ / "out.txt";
    std::string line = "\"C:\\Program Files\\Tool\\mark.sh\" " + out + " \"two words\" C:\\data";
    EXPECT_EQ(WinExec(line.c_str(), 1), 33u);
    std::vector<WinExecCall> calls = WinExecCalls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_GT(calls[0].processId, 0);
    int status = 0;
    // WinExec does not wait for the program to finish, so the output is read after the child has
    // been reaped.
    ASSERT_EQ(waitpid(calls[0].processId, &status, 0), calls[0].processId);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The quoted pair arrives as one argument without its quotes, and C:\data is passed on
    // unmapped.
    EXPECT_EQ(scratch_.Read("out.txt"), out + "|two words|C:\\data|");

    EXPECT_EQ(WinExec("\"C:\\Program Files\\Tool\\none.exe\"", 1), UINT(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(WinExec("Q:\\none.exe", 1), UINT(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(WinExec("no-such-program-anywhere", 1), UINT(ERROR_FILE_NOT_FOUND));
    // Failed starts are recorded too: one success and three failures make four, and record 1 is
    // the missing none.exe.
    EXPECT_EQ(WinExecCalls().size(), 4u);
    EXPECT_EQ(WinExecCalls()[1].processId, 0);
}

TEST_F(ProcessTest, TheCommandLineIsThisProgramsUnlessSet) {
    std::string own = GetCommandLineA();
    EXPECT_NE(own.find(program_invocation_short_name), std::string::npos) << own;
    SetCommandLine("orvikcgi.exe -x");
    EXPECT_STREQ(GetCommandLineA(), "orvikcgi.exe -x");
}

TEST_F(ProcessTest, EnvironmentVariablesAreFoundWithoutCase) {
    setenv("ORVIK_TEST_VARIABLE", "abc", 1);
    char buffer[8] = {};
    EXPECT_EQ(GetEnvironmentVariableA("ORVIK_TEST_VARIABLE", buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(GetEnvironmentVariableA("orvik_test_variable", buffer, sizeof buffer), 3u);
    // Too small: the size needed with the terminator, and nothing copied.
    char small[3] = {'x', 'x', 'x'};
    EXPECT_EQ(GetEnvironmentVariableA("ORVIK_TEST_VARIABLE", small, sizeof small), 4u);
    EXPECT_EQ(small[0], 'x');
    unsetenv("ORVIK_TEST_VARIABLE");
    EXPECT_EQ(GetEnvironmentVariableA("ORVIK_TEST_VARIABLE", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ENVVAR_NOT_FOUND));
}

TEST_F(ProcessTest, SleepMovesTheVirtualClockOnly) {
    DWORD before = GetTickCount();
    Sleep(250);
    // Exact equality holds because real time does not add to the count; the second check sums both
    // sleeps, 250 + 30000 = 30250.
    EXPECT_EQ(GetTickCount() - before, 250u);
    Sleep(30000);
    EXPECT_EQ(GetTickCount() - before, 30250u);
}

}  // namespace

// The C runtime's standard streams: text-mode output and its switch to
// binary, fed standard input, and a Windows program's start-up.
#include <io.h>
#include <standin/testing/child_program.h>
#include <standin/win32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

extern char** environ;

namespace {

using namespace standin::win32;

class CrtTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
};

TEST_F(CrtTest, TextModeWritesEachLfAsCrLfUntilSwitchedToBinary) {
    CaptureStandardOutput();
    std::printf("Status: %d\n\n", 200);
    std::fputs("a\r\nb", stdout);  // a CR already there stays: CR CR LF
    std::fflush(stdout);
    int previous = _setmode(_fileno(stdout), _O_BINARY);
    std::fwrite("c\nd\r\n", 1, 5, stdout);
    std::string bytes = TakeCapturedOutput();
    RestoreStandardStreams();
    EXPECT_EQ(previous, _O_TEXT);
    EXPECT_EQ(bytes, "Status: 200\r\n\r\na\r\r\nbc\nd\r\n");
}

TEST_F(CrtTest, BytesStillBufferedWhenTheModeChangesGoOutInTheNewMode) {
    // Why a program flushes before switching: the translation happens as the
    // buffer is written, not as the program writes into it.
    CaptureStandardOutput();
    std::printf("x\n");
    _setmode(_fileno(stdout), _O_BINARY);
    std::string bytes = TakeCapturedOutput();
    _setmode(_fileno(stdout), _O_TEXT);
    std::printf("y\n");
    bytes += TakeCapturedOutput();
    RestoreStandardStreams();
    EXPECT_EQ(bytes, "x\ny\r\n");
}

TEST_F(CrtTest, SetModeRefusesOtherDescriptorsAndModes) {
    errno = 0;
    EXPECT_EQ(_setmode(7, _O_BINARY), -1);
    EXPECT_EQ(errno, EBADF);
    errno = 0;
    EXPECT_EQ(_setmode(1, 0x1234), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(_setmode(0, _O_BINARY), _O_TEXT);
    EXPECT_EQ(_setmode(0, _O_BINARY), _O_BINARY);
    EXPECT_EQ(_fileno(stdin), 0);
}

TEST_F(CrtTest, FedStandardInputEndsWhereItsBytesEnd) {
    FeedStandardInput("a=1&b=2");
    char buffer[16] = {};
    EXPECT_EQ(_fileno(stdin), 0);
    EXPECT_EQ(std::fread(buffer, 1, 10, stdin), 7u);
    EXPECT_STREQ(buffer, "a=1&b=2");
    // A program may close its standard input; restoring stays safe.
    std::fclose(stdin);
    RestoreStandardStreams();
    EXPECT_NE(stdin, nullptr);
}

// Runs the program with the test's environment: its exit code and what it
// wrote to its standard output.
int RunProgram(const std::vector<std::string>& arguments, std::string& output) {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    standin::testing::ChildProgram program(arguments.front(), {arguments.begin() + 1, arguments.end()}, environment);
    if (!program.started()) return -1;
    output = program.Communicate("");
    return program.Wait();
}

TEST_F(CrtTest, AWindowsProgramStartsWithTextModeOutputAndItsArgumentsAfterItsName) {
    std::string output;
    int code = RunProgram({ORVIK_BINARY_DIR "/bin/win32_text_mode_program", "one", "two three"}, output);
    EXPECT_EQ(code, 7);  // WinMain's result is the exit code
    EXPECT_EQ(output,
              "[one \"two three\"] 10 1\r\n"
              "Content-Type: text/plain\r\n\r\n"
              "a\nb\r\n");
}

}  // namespace

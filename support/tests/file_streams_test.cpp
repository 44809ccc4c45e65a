// File streams with the host's codes, and text lines with any ending. The
// fixtures are written by tests/fixtures/text_lines/make_fixtures.sh with
// printf and read through a drive letter, as plug-ins name files.
#include <orvik/file_streams.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using standin::TheHost;

// From the source tree's root: the compiler may name this file by a path
// relative to the build directory, which is not where the tests run.
const std::string kFixtures =
    (std::filesystem::path(ORVIK_SOURCE_DIR) / "support/tests/fixtures/text_lines").string();

// Every test starts from a freshly reset host with drive F standing for the fixtures folder.
// Streams opened through Open belong to the fixture, which closes them after the test, so an
// ASSERT that leaves a test early still closes them.
class FileStreamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        standin::win32::MapDrive('F', kFixtures);
    }
    // Closes just what Open put in the list. A test that calls CloseFileStream itself must open
    // its stream with OpenFileStream directly, as the last test here does, or the stream would be
    // closed twice.
    void TearDown() override {
        for (FILE* f : open_) std::fclose(f);
        TheHost().Reset();
    }

    // Opens a fixture for reading (mode 0) under its drive letter name. A failed open is recorded
    // here but does not stop the test, so callers still need their ASSERT_NE before they use the
    // stream.
    FILE* Open(const std::string& name) {
        FILE* stream = nullptr;
        EXPECT_EQ(OpenFileStream(("F:\\" + name).c_str(), 0, &stream), 0) << name;
        if (stream != nullptr) open_.push_back(stream);
        return stream;
    }

    std::vector<FILE*> open_;
};

struct Line {
    std::string text;
    long positionAfter;  // where the stream stands after the line
};

// The positions prove how many bytes each ending took. In crlf.txt "alpha" is 5 characters and its
// ending 2, so the stream stands at 7; in lf.txt and cr.txt it stands at 6. In mixed.txt "one"
// ends at 5 (two bytes of ending), "two" at 9 and "three" at 15 (one byte each), and "four" at 19
// with no ending at all.
TEST_F(FileStreamsTest, EachLineEndingIsTakenAndTheStreamStandsJustAfterIt) {
    struct Case {
        const char* file;
        std::vector<Line> lines;
    } cases[] = {
        {"crlf.txt", {{"alpha", 7}, {"beta", 13}, {"", 15}, {"gamma", 22}}},
        {"lf.txt", {{"alpha", 6}, {"beta", 11}, {"", 12}, {"gamma", 18}}},
        {"cr.txt", {{"alpha", 6}, {"beta", 11}, {"", 12}, {"gamma", 18}}},
        {"mixed.txt", {{"one", 5}, {"two", 9}, {"three", 15}, {"four", 19}}},
        // A CR that ends a read: one more byte tells whether an LF follows.
        {"cr_at_chunk_end.txt", {{"abc", 4}, {std::string(12, '0'), 18}, {"next", 23}}},
        {"lone_cr_at_chunk_end.txt", {{"abc", 4}, {std::string(12, '0'), 17}, {"next", 22}}},
    };
    // In the two chunk cases "abc" and its ending take 4 bytes and the twelve zeros run up to
    // offset 16, where the CR is. With an LF behind it the stream must stand at 18, without one at
    // 17; a byte read to find out and not given back would show as a wrong position.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FILE* stream = Open(c.file);
        ASSERT_NE(stream, nullptr);
        for (const Line& line : c.lines) {
            char buffer[256];
            // The buffer holds no zero byte beforehand, so the comparison below passes only if
            // ReadTextLine writes the terminator itself, for the empty line too.
            std::memset(buffer, 'x', sizeof buffer);
            int32_t length = -1;
            ASSERT_EQ(ReadTextLine(stream, buffer, sizeof buffer, &length), 0) << line.text;
            EXPECT_EQ(std::string(buffer), line.text);
            EXPECT_EQ(length, int32_t(line.text.size()));
            EXPECT_EQ(std::ftell(stream), line.positionAfter);
        }
        char buffer[256];
        // An ending on the last line does not start another, empty line: the next read is already
        // the end of the file. The length pointer may be null.
        EXPECT_EQ(ReadTextLine(stream, buffer, sizeof buffer, nullptr), kFileEndOfFile);
    }
}

// A buffer of 256 takes 255 characters and the terminator. The line has 300, so the first call
// gives 255 with the error and the second gives the other 45 as an ordinary line. A caller can
// thus go on after kFileLineTooLong without losing text.
TEST_F(FileStreamsTest, ALineLongerThanTheBufferGives60WithWhatFits) {
    FILE* stream = Open("long_line.txt");
    ASSERT_NE(stream, nullptr);
    char buffer[256];
    int32_t length = -1;
    EXPECT_EQ(ReadTextLine(stream, buffer, sizeof buffer, &length), kFileLineTooLong);
    EXPECT_EQ(length, 255);
    EXPECT_EQ(std::strlen(buffer), 255u);
    EXPECT_EQ(std::string(buffer), std::string(255, '0'));
    // The rest of the line comes next.
    EXPECT_EQ(std::ftell(stream), 255);
    EXPECT_EQ(ReadTextLine(stream, buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(std::string(buffer), std::string(45, '0'));
    EXPECT_EQ(ReadTextLine(stream, buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(std::string(buffer), "end");
}

// The counterpart of the test above: 255 characters fill the buffer, but the line ending follows
// directly, so this is success and not kFileLineTooLong. The ending has to be consumed as well
// (255 + 1 = 256), or the next call would give an empty line instead of "end".
TEST_F(FileStreamsTest, ALineThatFillsTheBufferExactlyIsAWholeLine) {
    FILE* stream = Open("full_line.txt");
    ASSERT_NE(stream, nullptr);
    char buffer[256];
    int32_t length = -1;
    EXPECT_EQ(ReadTextLine(stream, buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(length, 255);
    EXPECT_EQ(std::ftell(stream), 256);
    EXPECT_EQ(ReadTextLine(stream, buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(std::string(buffer), "end");
}

// The end of the file closes a line as a terminator would, provided there is text in it. Only a
// call that finds nothing reports kFileEndOfFile, so a loop that stops on that code still sees the
// last line.
TEST_F(FileStreamsTest, ALastLineWithoutTerminatorGives0Then610) {
    FILE* stream = Open("mixed.txt");
    ASSERT_NE(stream, nullptr);
    char buffer[256];
    // Skips "one", "two" and "three", which leaves the stream at 15, just before "four".
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ReadTextLine(stream, buffer, sizeof buffer, nullptr), 0);
    int32_t length = -1;
    EXPECT_EQ(ReadTextLine(stream, buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(std::string(buffer), "four");
    EXPECT_EQ(length, 4);
    EXPECT_EQ(ReadTextLine(stream, buffer, sizeof buffer, &length), kFileEndOfFile);
    // The length is set to 0 at the end of the file; the 4 of the line before must not remain.
    EXPECT_EQ(length, 0);
}

// Reading all means that a short read is an error, yet the bytes that were there are delivered and
// counted. After 6 of the 10 bytes a request for 10 finds 4, so the count and not the code tells
// how much of the buffer is valid.
TEST_F(FileStreamsTest, ReadingAllOfTenBytesWithFourLeftGives610AndTheFour) {
    FILE* stream = Open("ten_bytes.bin");
    ASSERT_NE(stream, nullptr);
    char bytes[10];
    int32_t count = -1;
    ASSERT_EQ(ReadFileStreamAll(stream, 6, bytes, &count), 0);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(ReadFileStreamAll(stream, 10, bytes, &count), kFileEndOfFile);
    EXPECT_EQ(count, 4);
    // The length is given because these reads put no terminator after the bytes.
    EXPECT_EQ(std::string(bytes, 4), "6789");
}

// Unlike ReadFileStreamAll, a short read is success here as long as something came: 10 bytes for a
// request of 20. The end is reported only by the next call, which gets none.
TEST_F(FileStreamsTest, ReadingSomeGivesWhatThereIsAndAtTheEnd610) {
    FILE* stream = Open("ten_bytes.bin");
    ASSERT_NE(stream, nullptr);
    char bytes[20];
    int32_t count = -1;
    // A request for no bytes is success with a count of 0, and is not taken for the end of the
    // file.
    EXPECT_EQ(ReadFileStreamSome(stream, 0, bytes, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ReadFileStreamSome(stream, 20, bytes, &count), 0);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(ReadFileStreamSome(stream, 20, bytes, &count), kFileEndOfFile);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(AtFileStreamEnd(stream));
    // The end flag is cleared before each read.
    ASSERT_EQ(SetFileStreamPosition(stream, -3, kStreamFromEnd), 0);
    // Three before the end of ten bytes is offset 7, so the two bytes are "78". The count pointer
    // may be null.
    EXPECT_EQ(ReadFileStreamSome(stream, 2, bytes, nullptr), 0);
    EXPECT_EQ(std::string(bytes, 2), "78");
}

// The cases run on one stream and build on each other, so their order matters: 4 from the start, 2
// further on to 6, then one before the end of ten bytes, 9. The refused moves after that must
// leave the stream at 9.
TEST_F(FileStreamsTest, PositionsMoveByTheirModesAndAnyOtherModeGives605) {
    FILE* stream = Open("ten_bytes.bin");
    ASSERT_NE(stream, nullptr);
    int32_t at = -1;
    struct Case {
        int32_t offset, mode, result, position;
    } cases[] = {
        {4, kStreamFromStart, 0, 4},
        {2, kStreamFromCurrent, 0, 6},
        {-1, kStreamFromEnd, 0, 9},
        {-20, kStreamFromStart, kFilePositionError, 9},  // before the start: refused
        {0, 2, kFilePositionError, 9},
        {0, -2, kFilePositionError, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " mode " << c.mode);
        EXPECT_EQ(SetFileStreamPosition(stream, c.offset, c.mode), c.result);
        ASSERT_EQ(GetFileStreamPosition(stream, &at), 0);
        EXPECT_EQ(at, c.position);
    }
    // Asking for the size must not disturb a reader: the position is still the 9 of the last case.
    int32_t size = -1;
    ASSERT_EQ(GetFileStreamSize(stream, &size), 0);
    EXPECT_EQ(size, 10);
    ASSERT_EQ(GetFileStreamPosition(stream, &at), 0);
    EXPECT_EQ(at, 9);  // kept
}

// These streams are opened and closed by the test itself and not through Open, because the results
// of closing are checked too.
TEST_F(FileStreamsTest, OpeningWritingAndClosingReportTheHostsCodes) {
    FILE* stream = nullptr;
    EXPECT_EQ(OpenFileStream("F:\\missing.txt", 0, &stream), kFileOpenError);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(OpenFileStream("Q:\\unmapped.txt", 1, &stream), kFileOpenError);

    std::string scratch = ::testing::TempDir() + "file_streams_XXXXXX";
    // mkdtemp writes the generated name over the X's in place, so it needs the string's own
    // writable buffer; scratch then holds the real folder name for the drive mapping.
    ASSERT_NE(mkdtemp(scratch.data()), nullptr);
    standin::win32::MapDrive('W', scratch);
    ASSERT_EQ(OpenFileStream("W:\\out.bin", 1, &stream), 0);
    int32_t written = -1;
    EXPECT_EQ(WriteFileStream(stream, 3, "abc", &written), 0);
    EXPECT_EQ(written, 3);
    // The file must be closed before it is read back, as buffered bytes may reach it only then.
    EXPECT_EQ(CloseFileStream(stream), 0);
    ASSERT_EQ(OpenFileStream("W:\\out.bin", 0, &stream), 0);
    char bytes[3];
    EXPECT_EQ(ReadFileStreamAll(stream, 3, bytes, nullptr), 0);
    EXPECT_EQ(std::string(bytes, 3), "abc");
    // A stream opened for reading takes no writing.
    EXPECT_EQ(WriteFileStream(stream, 1, "x", &written), kFileWriteError);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(CloseFileStream(stream), 0);
    std::filesystem::remove_all(scratch);
}

}  // namespace

// Colon paths and Windows paths.
#include <loaders/colon_paths.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ColonPaths, ColonPathsBecomeWindowsPathsWithTheDriveSeparatorInserted) {
    struct Case { const char* in; const char* out; int32_t changed; };
    const Case cases[] = {
        {"C:data:run.mat", "C:\\data\\run.mat", 2},
        {"C:\\data\\run.mat", "C:\\data\\run.mat", 0},
        {"C:\\data:run.mat", "C:\\data\\run.mat", 1},  // mixed forms
        {"C:", "C:\\", 1},
        {":data:run.mat", "\\data\\run.mat", 2},       // relative to a folder
        {"run.mat", "run.mat", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        char buffer[64];
        std::strcpy(buffer, c.in);
        EXPECT_EQ(ColonPathToWinPath(buffer, sizeof buffer), c.changed) << c.in;
        EXPECT_STREQ(buffer, c.out) << c.in;
    }
}

TEST(ColonPaths, AnInsertionThatWouldOverflowTheBufferLeavesThePathAlone) {
    char buffer[8] = "C:abcde";  // 7 characters fill the buffer
    EXPECT_EQ(ColonPathToWinPath(buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "C:abcde");
    char roomy[9] = "C:abcde";
    EXPECT_EQ(ColonPathToWinPath(roomy, sizeof roomy), 1);
    EXPECT_STREQ(roomy, "C:\\abcde");
}

TEST(ColonPaths, WindowsPathsBecomeColonPaths) {
    struct Case { const char* in; const char* out; int32_t changed; };
    const Case cases[] = {
        {"C:\\data\\run.mat", "C:data:run.mat", 2},
        {"C:data:run.mat", "C:data:run.mat", 0},
        {"data\\\\run.mat", "data:run.mat", 2},  // a doubled separator is one
        {"\\data\\run.mat", ":data:run.mat", 2},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        char buffer[64];
        std::strcpy(buffer, c.in);
        EXPECT_EQ(WinPathToColonPath(buffer), c.changed) << c.in;
        EXPECT_STREQ(buffer, c.out) << c.in;
    }
}

TEST(ColonPaths, ALocalWindowsPathOfTheMaximumLengthOrMoreGives248) {
    char out[16];
    EXPECT_EQ(GetWinPathLocal("C:a:b", out, 15), 0);
    EXPECT_STREQ(out, "C:\\a\\b");
    std::string longest(14, 'x');
    longest[1] = ':';
    EXPECT_EQ(GetWinPathLocal(longest.c_str(), out, 15), 0);  // 15 after the insertion
    EXPECT_EQ(std::strlen(out), 15u);
    std::string tooLong(15, 'x');
    EXPECT_EQ(GetWinPathLocal(tooLong.c_str(), out, 15), kPathTooLongError);
    EXPECT_STREQ(out, "");
}

TEST(ColonPaths, TheFileNameIsWhatFollowsTheLastSeparatorOfEitherForm) {
    EXPECT_STREQ(FileNameOfPath("C:data:run.mat"), "run.mat");
    EXPECT_STREQ(FileNameOfPath("C:\\data\\run.mat"), "run.mat");
    EXPECT_STREQ(FileNameOfPath("run.mat"), "run.mat");
    EXPECT_STREQ(FileNameOfPath("C:data:"), "");
}

}  // namespace

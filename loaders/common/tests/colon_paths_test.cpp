// Colon paths and Windows paths.
#include <loaders/colon_paths.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the path functions against tables of inputs, expected texts and return values. The
// functions rewrite their argument in place, so each case is first copied into a local buffer. The
// limits are tested with buffers that just hold the result and ones that are a character short.
TEST(ColonPaths, ColonPathsBecomeWindowsPathsWithTheDriveSeparatorInserted) {
    struct Case { const char* in; const char* out; int32_t changed; };
    // The count covers every colon handled, the drive's included. "C:data::run.mat" gives "C:\"
    // for the drive, "data\" for the next colon and "..\" for the empty name after it, hence 3.
    const Case cases[] = {
        {"C:data:run.mat", "C:\\data\\run.mat", 2},
        {"C:\\data\\run.mat", "C:\\data\\run.mat", 0},
        {"C:", "C:\\", 1},
        {"C:data:", "C:\\data\\", 2},
        {":data:run.mat", "data\\run.mat", 2},          // relative to the current folder
        {"::run.mat", "..\\run.mat", 2},                // each further colon goes up
        {"C:data::run.mat", "C:\\data\\..\\run.mat", 3},
        {"run.mat", "run.mat", 0},
        {"", "", 0},
        // A backslash or a slash makes a Windows path, whose colons name no
        // folder: the file "sub:run.mat" of the drive's root, as the host reads it.
        {"C:\\sub:run.mat", "C:\\sub:run.mat", 0},
        {"C:/sub:run.mat", "C:/sub:run.mat", 0},
        {"sub\\run.mat", "sub\\run.mat", 0},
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
    // The result "C:\abcde" has 8 characters and needs 9 bytes with its terminator. It is built in
    // a separate string, so a refusal leaves the input whole.
    EXPECT_EQ(ColonPathToWinPath(buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "C:abcde");
    char roomy[9] = "C:abcde";
    EXPECT_EQ(ColonPathToWinPath(roomy, sizeof roomy), 1);
    EXPECT_STREQ(roomy, "C:\\abcde");
}

TEST(ColonPaths, WindowsPathsBecomeColonPaths) {
    struct Case { const char* in; const char* out; int32_t changed; };
    // A backslash after the drive's colon is counted but writes nothing, so "C:\data\run.mat"
    // reports 2 although only one colon is new. A leading backslash has nothing before it and does
    // become a colon.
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
    // One byte more than the maximum of 15 passed below, since a converted path may have 15
    // characters and a terminator.
    char out[16];
    EXPECT_EQ(GetWinPathLocal("C:a:b", out, 15), 0);
    EXPECT_STREQ(out, "C:\\a\\b");
    // With the colon at index 1 this is a drive path of 14 characters, one below the maximum, and
    // the inserted backslash makes it 15.
    std::string longest(14, 'x');
    longest[1] = ':';
    EXPECT_EQ(GetWinPathLocal(longest.c_str(), out, 15), 0);  // 15 after the insertion
    EXPECT_EQ(std::strlen(out), 15u);
    // 15 characters are refused by the first length test, before any conversion, though a
    // converted path may be that long.
    std::string tooLong(15, 'x');
    EXPECT_EQ(GetWinPathLocal(tooLong.c_str(), out, 15), kPathTooLongError);
    EXPECT_STREQ(out, "");
    // Going up a folder takes three characters for each colon.
    EXPECT_EQ(GetWinPathLocal("C::::::::", out, 15), kPathTooLongError);
    // The input itself is short enough and fails only in the conversion; the output is emptied in
    // that case too.
    EXPECT_STREQ(out, "");
}

TEST(ColonPaths, TheFileNameIsWhatFollowsTheLastSeparatorOfEitherForm) {
    EXPECT_STREQ(FileNameOfPath("C:data:run.mat"), "run.mat");
    EXPECT_STREQ(FileNameOfPath("C:\\data\\run.mat"), "run.mat");
    EXPECT_STREQ(FileNameOfPath("run.mat"), "run.mat");
    // A path ending in its separator has an empty name: the result points at the terminator and is
    // not null.
    EXPECT_STREQ(FileNameOfPath("C:data:"), "");
    EXPECT_STREQ(FileNameOfPath("/data/run.mat"), "run.mat");
    // In a Windows path both separators count alike, and the last one wins.
    EXPECT_STREQ(FileNameOfPath("C:/data\\sub/run.mat"), "run.mat");
    // A Windows path's name keeps a colon it holds.
    EXPECT_STREQ(FileNameOfPath("C:\\data\\a:b.mat"), "a:b.mat");
}

TEST(ColonPaths, TheExtensionOfTheFileNameIsReplacedOnlyWhenTheResultFits) {
    // "C:\data\exp1.pgf" has 16 characters and fits exactly in 17 bytes; with "tree" it needs 18,
    // so 17 is refused and the path stays as it was. Where only a folder holds a dot there is no
    // extension to replace.
    struct Case {
        const char* path;
        const char* ext;
        size_t size;
        bool ok;
        const char* result;
    } cases[] = {
        {"C:\\data\\exp1.dat", "pgf", 256, true, "C:\\data\\exp1.pgf"},
        {"C:\\data\\exp1.d", "tree", 256, true, "C:\\data\\exp1.tree"},
        {"C:\\data\\exp1.dat", "pgf", 17, true, "C:\\data\\exp1.pgf"},
        {"C:\\data\\exp1.dat", "tree", 18, true, "C:\\data\\exp1.tree"},
        {"C:\\data\\exp1.dat", "tree", 17, false, "C:\\data\\exp1.dat"},
        {"C:\\data.v1\\exp1", "pgf", 256, false, "C:\\data.v1\\exp1"},
        {"", "pgf", 256, false, ""},
        {"a.b", "", 256, false, "a.b"},
        {"C:data.v1:run1.tree", "grp", 256, true, "C:data.v1:run1.grp"},
        {"C:data.v1:run1", "grp", 256, false, "C:data.v1:run1"},
    };
    for (const Case& c : cases) {
        // Larger than any size in the table, so the size passed is what limits the result.
        char buffer[300];
        std::strcpy(buffer, c.path);
        EXPECT_EQ(ReplaceExtension(buffer, c.ext, c.size), c.ok) << c.path << " " << c.ext;
        EXPECT_STREQ(buffer, c.result);
    }
}

}  // namespace

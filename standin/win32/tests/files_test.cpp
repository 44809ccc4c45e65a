// kernel32 files over the drive map.
#include "scratch_directory.h"

#include <direct.h>
#include <standin/win32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

// A plug-in's fopen: its objects are linked with --wrap=fopen.
extern "C" FILE* __wrap_fopen(const char* path, const char* mode);

namespace {

using namespace standin::win32;

// Both accesses at once, so the tests that use it can write and read back through one handle.
constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
// Lets later openings both read and write the file. Tests that open a file twice on purpose need
// it, since a share mode of 0 shuts out any second reader or writer.
constexpr DWORD kShareBoth = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Gives each test a C: and a D: drive backed by two folders of its own scratch directory. Tests
// act through the Win32 calls on "C:\\..." names and check the outcome through scratch_ on "c/..."
// names, so a mistake in the drive map can't hide by affecting both sides alike.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        // The empty files are there for their folders: c and d have to exist before drives are
        // mapped to them. c/.keep also serves as a copy source in the link tests.
        scratch_.Write("c/.keep", "");
        scratch_.Write("d/.keep", "");
        MapDrive('C', scratch_ / "c");
        // The lower-case letter is deliberate. Tests name this drive as "D:\\", so they also show
        // that the letter's case doesn't matter when mapping.
        MapDrive('d', scratch_ / "d");
    }
    // Runs before scratch_ is destroyed, so the layer is reset while the mapped folders still
    // exist.
    void TearDown() override { ResetAll(); }

    // Fixes the arguments these tests don't vary: no security attributes, normal file attributes
    // and no template. It returns INVALID_HANDLE_VALUE on failure, with the reason in
    // GetLastError, and the caller closes what it gets.
    HANDLE Open(const char* path, DWORD access, DWORD share, DWORD disposition) {
        return CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // The last error of a call that must fail.
    template <class Call>
    DWORD ErrorOf(Call call) {
        // Clears the code first, so one left by an earlier call can't pass for the result of this
        // one. The call's own return value is dropped, so a caller that cares about it has to
        // check it separately.
        SetLastError(0);
        call();
        return GetLastError();
    }

    // Owns the folders behind the drives. Being a member, it is built before SetUp and destroyed
    // after TearDown.
    ScratchDirectory scratch_;
};

// Follows the file position through a chain of reads and seeks, where each expected offset depends
// on the step before it. Adding or reordering a step shifts the numbers after it.
TEST_F(FilesTest, WrittenBytesReadBackAfterSeekingAndCountInTheSize) {
    HANDLE file = Open("C:\\data.bin", kReadWrite, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &n, nullptr));
    EXPECT_EQ(n, 10u);
    // Starts at a value the call can't produce for ten bytes, so the check for 0 proves that the
    // high half of the size was written.
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(file, &high), 10u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(SetFilePointer(file, 3, nullptr, FILE_BEGIN), 3u);
    char buffer[8] = {};
    ASSERT_TRUE(ReadFile(file, buffer, 4, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "3456");
    // The read of 4 bytes from offset 3 left the position at 7, and one back from there is 6.
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_CURRENT), 6u);
    // Two back from the end of ten bytes is 8. The next read asks for 5 bytes but only "89" is
    // left, so it succeeds with a count of 2.
    EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_END), 8u);
    ASSERT_TRUE(ReadFile(file, buffer, 5, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "89");
    // At the end a read succeeds with nothing.
    ASSERT_TRUE(ReadFile(file, buffer, 5, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(FlushFileBuffers(file));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(scratch_.Read("c/data.bin"), "0123456789");
    // The layer's own count of open files has to drop back to zero once the handle is closed.
    EXPECT_EQ(OpenFileCount(), 0u);
}

TEST_F(FilesTest, ASeekBeforeTheStartFailsAndKeepsThePosition) {
    HANDLE file = Open("C:\\data.bin", kReadWrite, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The file is still empty, so this also shows that a position past the end is allowed.
    SetFilePointer(file, 4, nullptr, FILE_BEGIN);
    // 4 - 5 would be -1, so the seek is refused.
    EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
    // A move of zero from the current position changes nothing and returns the position, which is
    // how the test sees that it is still 4.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 4u);
    // The file has no bytes, so one before its end is also before its start.
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 4u);
    // The move methods are FILE_BEGIN, FILE_CURRENT and FILE_END, with values 0 to 2, so 3 is the
    // first invalid one.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, 3), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // With the high half, the distance is 64 bits wide.
    LONG high = 1;
    // The two halves make 1 * 2^32 + 16 = 4294967312. The low half comes back as the result and
    // the high half through the pointer.
    EXPECT_EQ(SetFilePointer(file, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    CloseHandle(file);
}

// Runs each creation disposition once without the file and once with it holding "hello", and
// checks the handle, the last error and what is left on disk.
TEST_F(FilesTest, CreationDispositionsOnMissingAndExistingFiles) {
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        // Also checked when the file opens: CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing
        // file yet report ERROR_ALREADY_EXISTS, which is how a caller learns that the file was
        // there before.
        DWORD error;
        const char* contentAfter;  // null: no file
    };
    const Case cases[] = {
        {CREATE_NEW, false, true, 0, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "hello"},
        {CREATE_ALWAYS, false, true, 0, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, 0, "hello"},
        {OPEN_ALWAYS, false, true, 0, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "hello"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, 0, ""},
    };
    for (const Case& c : cases) {
        // Each row builds its own starting state on the machine's side, so the file left by the
        // row before has to go first.
        std::remove((scratch_ / "c/f.txt").c_str());
        if (c.exists) scratch_.Write("c/f.txt", "hello");
        // A value that no row expects. Rows with error 0 pass only if a successful opening really
        // sets the last error to 0 and doesn't merely leave it alone.
        SetLastError(12345);
        HANDLE file = Open("C:\\f.txt", kReadWrite, 0, c.disposition);
        // Taken at once, before the checks and CloseHandle can make calls that change it.
        DWORD error = GetLastError();
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.disposition << " " << c.exists;
        EXPECT_EQ(error, c.error) << c.disposition << " " << c.exists;
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        EXPECT_EQ(scratch_.Exists("c/f.txt"), c.contentAfter != nullptr);
        if (c.contentAfter != nullptr) {
            EXPECT_EQ(scratch_.Read("c/f.txt"), c.contentAfter);
        }
    }
}

// Two openings can coexist only if each one's access is covered by the other's share mode, so the
// check runs both ways. In the fourth row the first handle lets others read, but the second shares
// reading only while the first is writing, so the second is refused.
TEST_F(FilesTest, OpenHandlesOfThisProcessShareOnlyWhatTheirModesAllow) {
    struct Case {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool secondOpens;
    };
    const Case cases[] = {
        {kReadWrite, 0, GENERIC_READ, kShareBoth, false},               // exclusive
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, kShareBoth, false},  // no writer allowed
        {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, false},  // writer not allowed back
        {GENERIC_WRITE, kShareBoth, GENERIC_READ, kShareBoth, true},
        {0, 0, kReadWrite, 0, true},  // attribute-only openings take no part
    };
    scratch_.Write("c/shared.txt", "x");
    for (const Case& c : cases) {
        HANDLE first = Open("C:\\shared.txt", c.firstAccess, c.firstShare, OPEN_EXISTING);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        // Spelled in another case on purpose: sharing has to be tracked by the file, not by the
        // text of the name.
        HANDLE second = Open("C:\\SHARED.TXT", c.secondAccess, c.secondShare, OPEN_EXISTING);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens)
            << std::hex << c.firstAccess << " " << c.firstShare << " " << c.secondAccess << " " << c.secondShare;
        if (second == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
        } else {
            CloseHandle(second);
        }
        CloseHandle(first);
        // Once the first handle is closed, nothing stands in the way.
        second = Open("C:\\shared.txt", c.secondAccess, c.secondShare, OPEN_EXISTING);
        EXPECT_NE(second, INVALID_HANDLE_VALUE);
        CloseHandle(second);
    }
}

// One handle with share mode 0 has to block every other way to the file tried here, including the
// C runtime's, which reports the clash through errno instead of the last error.
TEST_F(FilesTest, AFileOpenExclusivelyCannotBeReplacedDeletedCopiedOrOpenedByFopen) {
    HANDLE held = Open("C:\\held.txt", kReadWrite, 0, CREATE_NEW);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // CREATE_ALWAYS would empty the file, so the sharing check has to come before any truncation.
    EXPECT_EQ(Open("C:\\held.txt", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ErrorOf([] { return DeleteFileA("C:\\held.txt"); }), DWORD(ERROR_SHARING_VIOLATION));
    // copy.txt doesn't exist, so the TRUE that forbids overwriting can't be the cause; the failure
    // comes from the held source.
    EXPECT_EQ(ErrorOf([] { return CopyFileA("C:\\held.txt", "C:\\copy.txt", TRUE); }),
              DWORD(ERROR_SHARING_VIOLATION));
    errno = 0;
    EXPECT_EQ(std::fopen("C:\\held.txt", "rb"), nullptr);
    EXPECT_EQ(errno, EACCES);
    CloseHandle(held);
    // The same call as before now succeeds, so the handle was the only obstacle. The stream is
    // closed again before the file is deleted.
    FILE* stream = std::fopen("C:\\held.txt", "rb");
    EXPECT_NE(stream, nullptr);
    if (stream != nullptr) std::fclose(stream);
    EXPECT_TRUE(DeleteFileA("C:\\held.txt"));
    EXPECT_FALSE(scratch_.Exists("c/held.txt"));
}

// Pins which code each kind of failure gives. A missing last part is ERROR_FILE_NOT_FOUND, while a
// missing folder on the way or an unmapped drive is ERROR_PATH_NOT_FOUND, even when the call was
// meant to create the file.
TEST_F(FilesTest, FailuresGiveTheWindowsErrorCodes) {
    scratch_.Write("c/dir/file.txt", "abc");
    scratch_.Write("c/locked.txt", "abc");
    // Taking away the write permission bits is what makes a file read-only to the layer.
    // CREATE_ALWAYS is then refused even with GENERIC_READ, because it would replace the contents.
    chmod((scratch_ / "c/locked.txt").c_str(), 0444);
    struct Case {
        const char* path;
        DWORD access;
        DWORD disposition;
        DWORD error;
    };
    const Case cases[] = {
        {"Q:\\file.txt", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},  // unmapped drive
        {"Q:\\file.txt", kReadWrite, CREATE_NEW, ERROR_PATH_NOT_FOUND},
        {"C:\\dir\\missing.txt", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"C:\\nodir\\file.txt", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"C:\\nodir\\file.txt", kReadWrite, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"C:\\dir", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},  // a directory
        {"C:\\locked.txt", GENERIC_WRITE, OPEN_EXISTING, ERROR_ACCESS_DENIED},  // read-only
        {"C:\\locked.txt", GENERIC_READ, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
        {"\\\\server\\share\\x", GENERIC_READ, OPEN_EXISTING, ERROR_BAD_PATHNAME},
        {"C:\\dir\\file.txt", GENERIC_READ, 9, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(Open(c.path, c.access, 0, c.disposition), INVALID_HANDLE_VALUE) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    EXPECT_EQ(ErrorOf([] { return GetFileAttributesA("Q:\\x"); }), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(ErrorOf([] { return DeleteFileA("C:\\dir\\missing.txt"); }), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ErrorOf([] { return DeleteFileA("C:\\locked.txt"); }), DWORD(ERROR_ACCESS_DENIED));
    // DeleteFileA removes files only, so a directory gives an access error, not one that says it
    // is missing.
    EXPECT_EQ(ErrorOf([] { return DeleteFileA("C:\\dir"); }), DWORD(ERROR_ACCESS_DENIED));
}

// Both handles share reading and writing so that they can be open together. What is refused
// afterwards is then due to each handle's own access and not to sharing.
TEST_F(FilesTest, HandlesRefuseWhatTheirAccessDoesNotAllow) {
    scratch_.Write("c/file.txt", "abc");
    HANDLE reader = Open("C:\\file.txt", GENERIC_READ, kShareBoth, OPEN_EXISTING);
    HANDLE writer = Open("C:\\file.txt", GENERIC_WRITE, kShareBoth, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    char buffer[4];
    // Not zero, so that the check below proves a refused write resets the count.
    DWORD n = 7;
    EXPECT_EQ(ErrorOf([&] { return WriteFile(reader, "x", 1, &n, nullptr); }), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(ErrorOf([&] { return ReadFile(writer, buffer, 1, &n, nullptr); }), DWORD(ERROR_ACCESS_DENIED));
    // Flushing counts as writing, so a handle opened only for reading may not do it.
    EXPECT_EQ(ErrorOf([&] { return FlushFileBuffers(reader); }), DWORD(ERROR_ACCESS_DENIED));
    CloseHandle(reader);
    CloseHandle(writer);
    // A closed handle is no handle any more.
    EXPECT_FALSE(CloseHandle(reader));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(ErrorOf([&] { return ReadFile(reader, buffer, 1, &n, nullptr); }), DWORD(ERROR_INVALID_HANDLE));
    // GetFileSize has no separate failure flag in its result, so the code that follows is what
    // tells a bad handle from a size.
    EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(FilesTest, RelativePathsResolveAgainstTheCurrentDirectory) {
    ASSERT_TRUE(CreateDirectoryA("C:\\data", nullptr));
    // The trailing backslash is dropped when the directory is stored: it reads back as "C:\\data",
    // and the length 7 leaves out the terminator.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\data\\"));
    char buffer[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 7u);
    EXPECT_STREQ(buffer, "C:\\data");
    HANDLE file = Open("x.txt", GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // No count is asked for here; the bytes are checked on the machine's side once the handle is
    // closed.
    WriteFile(file, "rel", 3, nullptr, nullptr);
    CloseHandle(file);
    EXPECT_EQ(scratch_.Read("c/data/x.txt"), "rel");
    // Goes up from C:\data to the root and down again, so it finds the file only if ".." is worked
    // out from the current directory.
    EXPECT_EQ(GetFileAttributesA("..\\data\\x.txt"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    char* cwd = _getcwd(buffer, sizeof buffer);
    ASSERT_NE(cwd, nullptr);
    EXPECT_STREQ(cwd, "C:\\data");
    errno = 0;
    // "C:\\data" needs 7 characters and a terminator, so a buffer of 7 is one short.
    EXPECT_EQ(_getcwd(buffer, 7), nullptr);
    EXPECT_EQ(errno, ERANGE);
}

// Works on names alone: none of the files named here exist, and the only folder made is the
// current directory.
TEST_F(FilesTest, FullPathNamesOfRelativeAndDriveRelativeForms) {
    ASSERT_TRUE(CreateDirectoryA("C:\\data", nullptr));
    // Given with a small drive letter and a forward slash, yet the expected results start with
    // "C:\\data", so the stored form is normalised.
    ASSERT_TRUE(SetCurrentDirectoryA("c:/data"));
    struct Case {
        const char* in;
        const char* full;
        // Points at the last part inside the output buffer. A name that ends in a backslash, or
        // that is a root, has no last part and gives null. Going up past the root stops there, so
        // "..\\..\\.." gives "C:\\".
        const char* filePart;  // null: none
    };
    const Case cases[] = {
        {"x.txt", "C:\\data\\x.txt", "x.txt"},
        {"..\\y", "C:\\y", "y"},
        {"\\z\\w", "C:\\z\\w", "w"},
        {"D:w", "D:\\w", "w"},  // another drive: its root
        {"C:w", "C:\\data\\w", "w"},  // this drive: the current directory
        {"c:/a/./b/../c", "C:\\a\\c", "c"},
        {"sub\\", "C:\\data\\sub\\", nullptr},
        {"..\\..\\..", "C:\\", nullptr},
    };
    for (const Case& c : cases) {
        char buffer[MAX_PATH];
        LPSTR filePart = nullptr;
        DWORD n = GetFullPathNameA(c.in, sizeof buffer, buffer, &filePart);
        // When the buffer is large enough, the result is the length without the terminator.
        EXPECT_EQ(n, std::strlen(c.full)) << c.in;
        EXPECT_STREQ(buffer, c.full) << c.in;
        if (c.filePart == nullptr) {
            EXPECT_EQ(filePart, nullptr) << c.in;
        } else {
            EXPECT_STREQ(filePart, c.filePart) << c.in;
        }
    }
    // Too small a buffer: the size needed, terminator included.
    char small[4];
    // "C:\\data\\x.txt" has 13 characters, so 14 are needed. In the same way the 7 characters of
    // the directory itself need 8.
    EXPECT_EQ(GetFullPathNameA("x.txt", sizeof small, small, nullptr), 14u);
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), 8u);
}

// Three kinds of bad target give three different codes, and none of them moves the current
// directory, which still reads as the root of C: at the end.
TEST_F(FilesTest, TheCurrentDirectoryMustBeAnExistingDirectory) {
    scratch_.Write("c/file.txt", "x");
    EXPECT_EQ(ErrorOf([] { return SetCurrentDirectoryA("C:\\missing"); }), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ErrorOf([] { return SetCurrentDirectoryA("C:\\file.txt"); }), DWORD(ERROR_DIRECTORY));
    EXPECT_EQ(ErrorOf([] { return SetCurrentDirectoryA("Q:\\"); }), DWORD(ERROR_PATH_NOT_FOUND));
    char buffer[MAX_PATH];
    GetCurrentDirectoryA(sizeof buffer, buffer);
    EXPECT_STREQ(buffer, "C:\\");
}

TEST_F(FilesTest, NamesMatchWithoutCaseAsOnWindows) {
    scratch_.Write("c/Data/Report.TXT", "report");
    HANDLE file = Open("C:\\DATA\\report.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[8];
    DWORD n = 0;
    ReadFile(file, buffer, sizeof buffer, &n, nullptr);
    EXPECT_EQ(std::string(buffer, n), "report");
    CloseHandle(file);
    // A new file in an existing directory goes into that directory.
    file = Open("C:\\data\\new.txt", GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(scratch_.Exists("c/Data/new.txt"));
}

// Needs a scratch directory on a file system that tells case apart, since two of the files differ
// only in the case of one letter.
TEST_F(FilesTest, TheExactSpellingWinsOverACaseVariant) {
    scratch_.Write("c/Runs/Tone.wav", "upper");
    scratch_.Write("c/Runs/tone.wav", "lower");
    scratch_.Write("c/Runs/other.WAV", "other");
    // In "C:\\RUNS\\TONE.WAV" both files match without case, and "Tone.wav" wins because 'T'
    // (0x54) sorts before 't' (0x74).
    struct Case {
        const char* path;
        const char* contents;
    } cases[] = {
        {"C:\\Runs\\Tone.wav", "upper"},
        {"C:\\Runs\\tone.wav", "lower"},
        // Neither spelling: the first in byte order.
        {"C:\\RUNS\\TONE.WAV", "upper"},
        {"C:/runs/OTHER.wav", "other"},
    };
    for (const Case& c : cases) {
        // The kernel32 side and the machine path other layers open alike.
        HANDLE file = Open(c.path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << c.path;
        char buffer[8];
        DWORD n = 0;
        ReadFile(file, buffer, sizeof buffer, &n, nullptr);
        EXPECT_EQ(std::string(buffer, n), c.contents) << c.path;
        CloseHandle(file);
        // Opening the resolved path separately checks that NativePath and CreateFileA pick the
        // same file when there are two candidates.
        std::string native = NativePath(c.path);
        FILE* in = std::fopen(native.c_str(), "rb");
        ASSERT_NE(in, nullptr) << native;
        n = DWORD(std::fread(buffer, 1, sizeof buffer, in));
        std::fclose(in);
        EXPECT_EQ(std::string(buffer, n), c.contents) << native;
    }
    // A name that matches nothing keeps its spelling under the folder found.
    EXPECT_EQ(NativePath("C:\\RUNS\\New.wav"), (scratch_ / "c/Runs/New.wav"));
}

TEST_F(FilesTest, FopenTakesWindowsPathsThroughTheDriveMap) {
    // There is no folder "sub" on D:, so this opens only if "sub\\.." is cancelled in the name
    // before the disk is looked at.
    FILE* out = std::fopen("D:\\sub\\..\\out.bin", "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite("a\nb", 1, 3, out);
    std::fclose(out);
    // Files keep their bytes: no text translation in files.
    EXPECT_EQ(scratch_.Read("d/out.bin"), "a\nb");
    errno = 0;
    // An unmapped drive shows up as ENOENT here, where the Win32 calls give ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(std::fopen("Q:\\out.bin", "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    // Paths of this machine are left alone.
    FILE* native = std::fopen((scratch_ / "d/out.bin").c_str(), "rb");
    ASSERT_NE(native, nullptr);
    std::fclose(native);
}

// What the attributes say exists, fopen opens: a name without a drive (or a
// folder) starts from the current directory, as in every file routine.
TEST_F(FilesTest, FopenResolvesRelativeNamesAsTheFileRoutinesDo) {
    scratch_.Write("c/tone.txt", "root");
    scratch_.Write("c/sub/tone.txt", "sub");
    scratch_.Write("d/sub/tone.txt", "other drive");
    // Returns a marker instead of failing, so that a name that should not open can sit in the same
    // table as the others.
    auto read = [](const char* name) {
        FILE* in = std::fopen(name, "rb");
        if (in == nullptr) return std::string("(not opened)");
        char buffer[32];
        size_t n = std::fread(buffer, 1, sizeof buffer, in);
        std::fclose(in);
        return std::string(buffer, n);
    };
    // A drive letter without a backslash counts from that drive's root unless it is the current
    // drive. With C:\sub current, "D:sub\\tone.txt" is D:\sub\tone.txt; with D:\sub current,
    // "C:tone.txt" is C:\tone.txt.
    struct Case {
        const char* current;
        const char* name;
        const char* contents;
    } cases[] = {
        {"C:\\", "tone.txt", "root"},
        {"C:\\", "sub\\tone.txt", "sub"},
        {"C:\\", "sub/tone.txt", "sub"},
        {"C:\\", ".\\sub\\..\\tone.txt", "root"},
        {"C:\\sub", "tone.txt", "sub"},
        {"C:\\sub", "..\\tone.txt", "root"},
        {"C:\\sub", "\\tone.txt", "root"},
        {"C:\\sub", "D:sub\\tone.txt", "other drive"},
        {"D:\\sub", "tone.txt", "other drive"},
        {"D:\\sub", "C:tone.txt", "root"},
        {"C:\\", "none.txt", "(not opened)"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetCurrentDirectoryA(c.current)) << c.current;
        // Asks the attributes first and then opens the file, so the two lookups can't drift apart
        // unnoticed.
        const bool exists = GetFileAttributesA(c.name) != INVALID_FILE_ATTRIBUTES;
        EXPECT_EQ(exists, std::string(c.contents) != "(not opened)") << c.current << " " << c.name;
        EXPECT_EQ(read(c.name), c.contents) << c.current << " " << c.name;
        // Holds for "none.txt" too: a missing file on a mapped drive still resolves to a path,
        // which is what makes creating it possible.
        EXPECT_EQ(NativePath(c.name).empty(), false) << c.name;
    }
    // A name written on a relative name's behalf lands where it is read.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\sub"));
    FILE* out = std::fopen("made.txt", "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("made", out);
    std::fclose(out);
    EXPECT_EQ(scratch_.Read("c/sub/made.txt"), "made");
    // With the current drive not mapped a relative name names no file.
    UnmapDrives();
    errno = 0;
    EXPECT_EQ(std::fopen("made.txt", "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

// A plug-in's fopen reaches the mapped drives alone, as every file routine
// does: a name that starts with '/' or '\\' is rooted on the current drive
// (so a path of this machine names a file below that drive's root, mostly
// none), and the two spellings of a Windows path open one file.
TEST_F(FilesTest, APlugInsFopenReachesOnlyTheMappedDrives) {
    scratch_.Write("c/tone.txt", "root");
    scratch_.Write("c/sub/tone.txt", "sub");
    scratch_.Write("d/tone.txt", "other drive");
    // The real path of a file that exists, so a plug-in's fopen that passed names straight to the
    // system would open it and fail the test.
    const std::string machine = scratch_ / "c/tone.txt";
    auto read = [](const char* name) {
        errno = 0;
        // Calls the wrapper by name, because with --wrap=fopen it is the function that a plug-in's
        // calls to fopen are sent to.
        FILE* in = __wrap_fopen(name, "rb");
        // The two markers keep a name that isn't there (ENOENT) apart from one that was found but
        // can't be opened, such as a folder.
        if (in == nullptr) return std::string(errno == ENOENT ? "(no such file)" : "(refused)");
        char buffer[32];
        size_t n = std::fread(buffer, 1, sizeof buffer, in);
        std::fclose(in);
        return std::string(buffer, n);
    };
    struct Case {
        const char* current;
        std::string name;
        const char* contents;
    } cases[] = {
        {"C:\\sub", "/tone.txt", "root"},
        {"C:\\sub", "\\tone.txt", "root"},
        {"C:\\sub", "/sub/tone.txt", "sub"},
        {"C:\\sub", "C:\\sub\\tone.txt", "sub"},
        {"D:\\", "/tone.txt", "other drive"},
        {"C:\\", "/../../tone.txt", "root"},
        // The machine's own path of a file is a name below the current
        // drive's root, where no such folders are.
        {"C:\\", machine, "(no such file)"},
        {"D:\\", machine, "(no such file)"},
        // A folder is not a file.
        {"C:\\", "sub", "(refused)"},
        {"C:\\", "/sub/", "(refused)"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetCurrentDirectoryA(c.current)) << c.current;
        EXPECT_EQ(read(c.name.c_str()), c.contents) << c.current << " " << c.name;
        // What the attributes find, fopen opens.
        const DWORD attributes = GetFileAttributesA(c.name.c_str());
        // Folders have attributes but can't be opened as files, so they are left out before the
        // two answers are compared.
        const bool file = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
        // Both failure markers start with '(' and none of the file contents do, so one character
        // tells the outcomes apart.
        EXPECT_EQ(file, c.contents[0] != '(') << c.current << " " << c.name;
    }
    // With the current drive not mapped, a rooted name names nothing.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    UnmapDrives();
    EXPECT_EQ(read("/tone.txt"), "(no such file)");
}

// The process's own fopen, which the stand-ins and the tests use, takes a
// machine's path as it is, but it too does not open a folder named by a
// Windows path.
TEST_F(FilesTest, FopenOfAFolderIsRefused) {
    scratch_.Write("c/sub/tone.txt", "sub");
    errno = 0;
    EXPECT_EQ(std::fopen("C:\\sub", "rb"), nullptr);
    EXPECT_EQ(errno, EACCES);
    errno = 0;
    // The trailing backslash must not change the answer, so the wrapper is given the folder in
    // that form.
    EXPECT_EQ(__wrap_fopen("C:\\sub\\", "rb"), nullptr);
    EXPECT_EQ(errno, EACCES);
}

TEST_F(FilesTest, CopyAndMoveKeepContentsAndRefuseToOverwrite) {
    scratch_.Write("c/a.txt", "alpha");
    scratch_.Write("c/b.txt", "beta");
    // TRUE forbids overwriting and FALSE allows it. The two calls onto b.txt below differ only in
    // this flag.
    EXPECT_TRUE(CopyFileA("C:\\a.txt", "D:\\a2.txt", TRUE));
    EXPECT_EQ(scratch_.Read("d/a2.txt"), "alpha");
    EXPECT_EQ(ErrorOf([] { return CopyFileA("C:\\a.txt", "C:\\b.txt", TRUE); }), DWORD(ERROR_FILE_EXISTS));
    EXPECT_TRUE(CopyFileA("C:\\a.txt", "C:\\b.txt", FALSE));
    EXPECT_EQ(scratch_.Read("c/b.txt"), "alpha");
    EXPECT_EQ(ErrorOf([] { return CopyFileA("C:\\none.txt", "C:\\x.txt", FALSE); }), DWORD(ERROR_FILE_NOT_FOUND));
    // MoveFileA has no overwrite flag and refuses an existing target. Its code is
    // ERROR_ALREADY_EXISTS, where CopyFileA gives ERROR_FILE_EXISTS.
    EXPECT_EQ(ErrorOf([] { return MoveFileA("C:\\a.txt", "C:\\b.txt"); }), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileA("C:\\a.txt", "C:\\moved.txt"));
    EXPECT_FALSE(scratch_.Exists("c/a.txt"));
    EXPECT_EQ(scratch_.Read("c/moved.txt"), "alpha");
    // A change of case only is a rename, not a clash.
    EXPECT_TRUE(MoveFileA("C:\\moved.txt", "C:\\MOVED.txt"));
    EXPECT_EQ(scratch_.Read("c/MOVED.txt"), "alpha");
    EXPECT_EQ(ErrorOf([] { return MoveFileA("C:\\none.txt", "C:\\x.txt"); }), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(FilesTest, AttributesAndDirectories) {
    scratch_.Write("c/file.txt", "x");
    scratch_.Write("c/ro.txt", "x");
    chmod((scratch_ / "c/ro.txt").c_str(), 0444);
    // Attributes are compared whole, not bit by bit, so an extra flag would fail the test: a plain
    // file is just ARCHIVE, and a read-only one adds READONLY.
    EXPECT_EQ(GetFileAttributesA("C:\\"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesA("C:\\file.txt"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(GetFileAttributesA("C:\\ro.txt"), DWORD(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA("C:\\none.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesA("C:\\none\\x.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(CreateDirectoryA("C:\\new", nullptr));
    EXPECT_EQ(GetFileAttributesA("C:\\NEW"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(ErrorOf([] { return CreateDirectoryA("C:\\new", nullptr); }), DWORD(ERROR_ALREADY_EXISTS));
    // Only the last folder of a name is created, so a missing parent is an error.
    EXPECT_EQ(ErrorOf([] { return CreateDirectoryA("C:\\a\\b", nullptr); }), DWORD(ERROR_PATH_NOT_FOUND));
}

TEST_F(FilesTest, TheTemporaryDirectoryComesFromTmpWhenItIsAWindowsPath) {
    const char* saved = std::getenv("TMP");
    // Copies the text, because a later setenv may invalidate what getenv returned. After this,
    // saved is only compared with null.
    std::string keep = saved != nullptr ? saved : "";
    char buffer[MAX_PATH];
    // A path of this machine isn't accepted as the answer. With TEMP unset as well, the result is
    // the fixed "C:\\TEMP\\", 8 characters long.
    setenv("TMP", "/tmp", 1);
    unsetenv("TEMP");
    EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), 8u);
    EXPECT_STREQ(buffer, "C:\\TEMP\\");
    // A Windows path is taken and gets its closing backslash, giving 11 characters. Neither folder
    // has been created, so existence isn't part of the check.
    setenv("TMP", "D:\\scratch", 1);
    EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), 11u);
    EXPECT_STREQ(buffer, "D:\\scratch\\");
    if (saved != nullptr)
        setenv("TMP", keep.c_str(), 1);
    else
        unsetenv("TMP");
}

TEST_F(FilesTest, ErrorTextsEndWithCrLfAndUnknownCodesHaveNone) {
    char buffer[128];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             ERROR_SHARING_VIOLATION, 0, buffer, sizeof buffer, nullptr);
    // Stops the test here for a text that is too short; otherwise buffer + n - 2 could point
    // before the buffer.
    ASSERT_GT(n, 2u);
    EXPECT_EQ(std::string(buffer + n - 2), "\r\n");
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, 0, buffer, sizeof buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MR_MID_NOT_FOUND));
    char* allocated = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer
    // to fill, hence the cast. The text then belongs to the caller and is released with LocalFree,
    // which returns null on success.
    n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                       ERROR_FILE_NOT_FOUND, 0, reinterpret_cast<LPSTR>(&allocated), 0, nullptr);
    ASSERT_NE(allocated, nullptr);
    EXPECT_EQ(std::strlen(allocated), n);
    EXPECT_EQ(LocalFree(allocated), nullptr);
}

// Symbolic links of the machine inside a drive's folder: a link is the file
// or folder it leads to while that stays in the drive's folder; one that
// leads out of it is a name on no drive for every file routine of the layer
// and for the resolver the other layers use. The drive's folder is itself
// reached through a link, as a mapped folder may be.
class DriveLinksTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        namespace fs = std::filesystem;
        scratch_.Write("real/d/sub/file.txt", "inside");
        scratch_.Write("outside/file.txt", "outside");
        fs::create_directory_symlink(scratch_ / "real/d", scratch_ / "d-link");
        // Replaces the mapping made by the base SetUp. The links below point at real/d while the
        // drive is known as d-link, so "inside the drive" has to be judged after the folder's own
        // link is resolved.
        MapDrive('D', scratch_ / "d-link");
        const std::string d = scratch_ / "real/d";
        fs::create_symlink("sub/file.txt", d + "/in.txt");
        fs::create_symlink(d + "/sub/file.txt", d + "/absin.txt");
        fs::create_symlink("../d/sub", d + "/indir");  // out and back in
        fs::create_symlink("in.txt", d + "/chain.txt");
        // Counted from real/d, two levels up is the scratch directory, so this leads to its
        // outside folder. The absolute link that follows reaches the same file without any "..".
        fs::create_symlink("../../outside/file.txt", d + "/out.txt");
        fs::create_symlink(scratch_ / "outside/file.txt", d + "/absout.txt");
        fs::create_symlink("../../outside", d + "/outdir");
        // The target doesn't exist. A routine that followed the link while creating a file would
        // make outside/new.txt, which OutsideAsItWas looks for.
        fs::create_symlink("../../outside/new.txt", d + "/dangling.txt");
        // Points at itself, so resolving links needs a limit; the name then counts as being on no
        // drive.
        fs::create_symlink("loop.txt", d + "/loop.txt");
        // Leads from sub back to the drive's folder, so a path may pass through it and still stay
        // inside.
        fs::create_symlink("..", d + "/sub/up");
        fs::create_symlink("../d", d + "/rel2");  // the drive's own folder
        fs::create_symlink(d, d + "/selfabs");
    }
    // True while no routine has changed anything behind the links: the file keeps its text,
    // nothing was created through dangling.txt, and no "dir" was made through outdir.
    bool OutsideAsItWas() const {
        return scratch_.Read("outside/file.txt") == "outside" && !scratch_.Exists("outside/new.txt") &&
               !scratch_.Exists("outside/dir");
    }
};

TEST_F(DriveLinksTest, ALinkLeadsOnlyWhereItStaysOnTheDrive) {
    // Expected paths are under real/d and not d-link, so the resolver has to return a path with
    // the links already followed.
    const std::string inside = scratch_ / "real/d/sub/file.txt";
    struct Case {
        const char* name;
        std::string native;  // empty: a name on no drive
    } cases[] = {
        {"D:\\in.txt", inside},
        {"D:\\ABSIN.TXT", inside},
        {"D:\\indir\\FILE.txt", inside},
        {"D:\\chain.txt", inside},
        {"D:\\sub\\up\\in.txt", inside},
        {"D:\\indir\\new.txt", scratch_ / "real/d/sub/new.txt"},
        {"D:\\out.txt", ""},
        {"D:\\absout.txt", ""},
        {"D:\\outdir\\file.txt", ""},
        {"D:\\outdir\\new.txt", ""},
        {"D:\\outdir", ""},
        {"D:\\dangling.txt", ""},
        {"D:\\loop.txt", ""},
        // A link to the drive's own folder names it, as the last part of a
        // name too.
        {"D:\\rel2", scratch_ / "real/d"},
        {"D:\\selfabs", scratch_ / "real/d"},
        {"D:\\selfabs\\", scratch_ / "real/d/"},
        {"D:\\rel2\\.", scratch_ / "real/d"},
        {"D:\\rel2\\sub\\file.txt", inside},
        {"D:\\selfabs\\rel2\\new.txt", scratch_ / "real/d/new.txt"},
        {"D:\\sub\\up\\selfabs", scratch_ / "real/d"},
    };
    // A new name under a link to a folder resolves too: "D:\\indir\\new.txt" goes through indir to
    // sub and keeps new.txt as its last part.
    for (const Case& c : cases) EXPECT_EQ(NativePath(c.name), c.native) << c.name;
    for (const char* folder : {"D:\\rel2", "D:\\selfabs\\", "D:\\sub\\up\\rel2\\"}) {
        const DWORD attributes = GetFileAttributesA(folder);
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << folder;
    }
}

TEST_F(DriveLinksTest, EveryFileRoutineTreatsALinkOutOfTheDriveAsANameOnNoDrive) {
    // Each routine of the layer that takes a name, given one: true when it
    // reached the name's file.
    using Routine = std::function<bool(const char*)>;
    const std::pair<const char*, Routine> routines[] = {
        {"CreateFileA to read",
         [&](const char* n) {
             HANDLE h = Open(n, GENERIC_READ, kShareBoth, OPEN_EXISTING);
             return h != INVALID_HANDLE_VALUE && CloseHandle(h);
         }},
        {"CreateFileA to write",
         [&](const char* n) {
             // CREATE_ALWAYS and the written byte would both show in the outside file if the link
             // were followed.
             HANDLE h = Open(n, GENERIC_WRITE, 0, CREATE_ALWAYS);
             DWORD written = 0;
             return h != INVALID_HANDLE_VALUE && WriteFile(h, "w", 1, &written, nullptr) && CloseHandle(h);
         }},
        {"fopen",
         [](const char* n) {
             // Append mode creates a missing file, so for dangling.txt this would leave a new file
             // outside the drive.
             FILE* f = std::fopen(n, "ab");
             return f != nullptr && std::fclose(f) == 0;
         }},
        {"a plug-in's fopen",
         [](const char* n) {
             FILE* f = __wrap_fopen(n, "rb");
             return f != nullptr && std::fclose(f) == 0;
         }},
        {"GetFileAttributesA", [](const char* n) { return GetFileAttributesA(n) != INVALID_FILE_ATTRIBUTES; }},
        {"SetCurrentDirectoryA", [](const char* n) { return SetCurrentDirectoryA(n) == TRUE; }},
        {"CreateDirectoryA", [](const char* n) { return CreateDirectoryA((std::string(n) + "\\dir").c_str(), nullptr) == TRUE; }},
        {"CopyFileA from", [](const char* n) { return CopyFileA(n, "C:\\copy.txt", FALSE) == TRUE; }},
        {"CopyFileA to", [](const char* n) { return CopyFileA("C:\\.keep", n, FALSE) == TRUE; }},
        {"MoveFileA to", [&](const char* n) {
             // Written again for every call, since a move that succeeds takes the source away. A
             // refusal is then always about the target name.
             scratch_.Write("c/moved.txt", "m");
             return MoveFileA("C:\\moved.txt", n) == TRUE;
         }},
        {"MoveFileA from", [](const char* n) { return MoveFileA(n, "C:\\moved.txt") == TRUE; }},
        {"DeleteFileA", [](const char* n) { return DeleteFileA(n) == TRUE; }},
        {"the resolver of the other layers", [](const char* n) { return !NativePath(n).empty(); }},
        {"the opener of the other layers, to read",
         [](const char* n) {
             DWORD error = 0;
             int fd = OpenOnDrive(n, O_RDONLY, 0666, &error);
             // OpenOnDrive hands its code back through a parameter. Copying it to the last error
             // lets the loop check this entry like the Win32 calls.
             if (fd < 0) SetLastError(error);
             return fd >= 0 && close(fd) == 0;
         }},
        {"the opener of the other layers, to make",
         [](const char* n) {
             DWORD error = 0;
             int fd = OpenOnDrive(n, O_WRONLY | O_CREAT | O_APPEND, 0666, &error);
             if (fd < 0) SetLastError(error);
             return fd >= 0 && write(fd, "w", 1) == 1 && close(fd) == 0;
         }},
    };
    for (const auto& [routine, reach] : routines) {
        for (const char* name : {"D:\\out.txt", "D:\\absout.txt", "D:\\outdir\\file.txt", "D:\\outdir",
                                 "D:\\dangling.txt"}) {
            // Both error channels are cleared for each name, so a value left by the name before
            // can't satisfy the checks.
            SetLastError(0);
            errno = 0;
            EXPECT_FALSE(reach(name)) << routine << " " << name;
            // fopen answers as the runtime does, the opener of the other
            // layers as the runtime does and as the file routines do, the
            // resolver with nothing.
            if (std::string(routine).find("fopen") != std::string::npos ||
                std::string(routine).find("opener") != std::string::npos) {
                EXPECT_EQ(errno, ENOENT) << routine << " " << name;
            }
            if (std::string(routine).find("fopen") == std::string::npos &&
                std::string(routine) != "the resolver of the other layers") {
                EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND)) << routine << " " << name;
            }
            // Checked after each single call, so a failure names the routine and the link that did
            // the damage.
            EXPECT_TRUE(OutsideAsItWas()) << routine << " " << name;
        }
        // A link inside the drive reaches its file (or its folder).
        const std::string r = routine;
        // Each routine needs a name it can succeed on: the two directory calls need a folder, and
        // MoveFileA needs a target that isn't there yet, so in.txt, which leads to an existing
        // file, won't do.
        const char* inside = r == "SetCurrentDirectoryA" || r == "CreateDirectoryA" ? "D:\\indir"
                             : r == "MoveFileA to"                                  ? "D:\\indir\\moved.txt"
                                                                                    : "D:\\in.txt";
        // Earlier routines may have emptied, moved or deleted the file that in.txt leads to, so it
        // is written afresh. The link itself is not remade, so a move or delete has to act on the
        // file and leave the link in place.
        scratch_.Write("real/d/sub/file.txt", "inside");
        ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
        EXPECT_TRUE(reach(inside)) << routine << " " << inside << " " << GetLastError();
        // Most routines create none of these, and this form of remove reports trouble in the
        // argument instead of throwing. A leftover moved.txt would make a later MoveFileA fail
        // because its target exists.
        std::error_code ignored;
        std::filesystem::remove_all(scratch_ / "real/d/sub/dir", ignored);
        std::filesystem::remove(scratch_ / "c/moved.txt", ignored);
        std::filesystem::remove(scratch_ / "real/d/sub/moved.txt", ignored);
        std::filesystem::remove(scratch_ / "c/copy.txt", ignored);
    }
}

// The name of an open file that the libraries taking names are given means
// that file still when a link has taken the place of its folder since.
TEST_F(DriveLinksTest, AnOpenFilesOwnNameStaysWithItWhenItsFolderTurnsIntoALink) {
    namespace fs = std::filesystem;
    const int fd = OpenOnDrive("D:\\sub\\file.txt", O_RDONLY);
    ASSERT_GE(fd, 0);
    // Asked for while the folder is still in its first place, so the name has to stay good through
    // the swap that follows.
    const std::string name = DescriptorPath(fd);
    fs::rename(scratch_ / "real/d/sub", scratch_ / "real/d/held");
    // outside also holds a file.txt, with the text "outside". If the name were looked up again by
    // its folders, the read would succeed with the wrong contents, and the comparison would show
    // it.
    fs::create_directory_symlink("../../outside", scratch_ / "real/d/sub");
    std::ifstream in(name, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, "inside");
    // Closed only after the stream has read the file, since the name stands for an open
    // descriptor.
    close(fd);
    // Named again, the file is on no drive.
    DWORD error = 0;
    errno = 0;
    EXPECT_LT(OpenOnDrive("D:\\sub\\file.txt", O_RDONLY, 0666, &error), 0);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(error, DWORD(ERROR_PATH_NOT_FOUND));
}

}  // namespace

// File paths: the two syntaxes, symbolic paths, files that exist, empty
// files, and the host's get-file and put-file dialogs.
#include <orvik/file_paths.h>
#include <orvik/file_streams.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <standin/testing/scratch_drive.h>

#include <cstring>
#include <string>

namespace {

using standin::testing::ScratchDrive;

using standin::TheHost;
using standin::win32::FileAnswer;

// Files and folders are made on a scratch drive C: before each test, and drive_ looks at the disk
// directly to confirm what a routine did. Most routines here pass their work to the host, so tests
// call AttachToHost before using them.
class FilePathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        drive_ = std::make_unique<ScratchDrive>('C');
        drive_->Write("data/x.tif", "II*");
        drive_->Write("data/notes.txt", "text");
        drive_->MakeDirectory("data/sub");
    }
    void TearDown() override {
        TheHost().Reset();
        drive_.reset();
    }
    // Kept out of SetUp because CheckMacPathKind needs no host and one test wants an older
    // version. The version is set before attaching, so that the record is bound with it in force.
    void AttachToHost(uint16_t major = 3, uint16_t minor = 1, uint16_t third = 3) {
        TheHost().SetVersion(major, minor, third);
        BindHostRecord(TheHost().Attach("self", {}).record);
    }
    bool NothingShown() {
        return standin::win32::MessageBoxes().empty() && TheHost().Alerts().empty();
    }

    std::unique_ptr<ScratchDrive> drive_;
};

TEST_F(FilePathsTest, CheckMacPathKindTellsFullAndPartialPaths) {
    // A path that is empty or ends in a colon names no file and gives 0 both ways. Otherwise a
    // leading colon, or no colon at all, makes it partial, which is accepted only with the flag.
    // What remains, such as "disk:folder:file", is full and passes both times.
    struct Case {
        const char* path;
        int32_t strict;   // without the partial flag
        int32_t partial;  // with it (or a path reference)
    } cases[] = {
        {"disk:folder:file", 1, 1},
        {"C:\\data\\x.tif", 1, 1},  // a drive letter's colon is neither first nor last
        {":folder:file", 0, 1},
        {"file", 0, 1},
        {"disk:folder:", 0, 0},  // names a folder
        {":folder:", 0, 0},
        {":", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CheckMacPathKind(0, c.path), c.strict);
        EXPECT_EQ(CheckMacPathKind(1, c.path), c.partial);
        // The first argument may also be a folder reference, and these can be negative. A value
        // other than 0 and 1 shows that any such reference has the effect of the flag.
        int16_t reference = -32000;
        EXPECT_EQ(CheckMacPathKind(reference, c.path), c.partial);
    }
}

TEST_F(FilePathsTest, PathsTurnFromOneSyntaxIntoTheOtherThroughTheHost) {
    AttachToHost();
    struct Case {
        const char* host;
        const char* native;
    } cases[] = {
        {"C:data:x.tif", "C:\\data\\x.tif"},
        {"C:data:", "C:\\data\\"},
        {"C:", "C:\\"},
        {":sub:x.tif", "sub\\x.tif"},
        {"::x.tif", "..\\x.tif"},
        {"x.tif", "x.tif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        char path[kNativePathBuffer];
        // The conversion works in place, so the path is copied from the literal into a full-size
        // buffer. It can grow: "C:data:x.tif" has 12 characters and its native form 13. The result
        // is then turned back, which checks both directions with one table.
        std::strcpy(path, c.host);
        EXPECT_EQ(MakeNativePathByHost(path), 0);
        EXPECT_STREQ(path, c.native);
        EXPECT_EQ(MakeHostPathByHost(path), 0);
        EXPECT_STREQ(path, c.host);
    }
    char path[kNativePathBuffer] = "disk:data:x.tif";
    // Only a drive letter can become the start of a native path. The failed conversion must leave
    // the text as it was.
    EXPECT_EQ(MakeNativePathByHost(path), nsvErr);  // a volume that is no drive
    EXPECT_STREQ(path, "disk:data:x.tif");
}

TEST_F(FilePathsTest, CopyAsNativePathConvertsACopyAndRefusesLongPaths) {
    AttachToHost();
    char out[kNativePathBuffer];
    EXPECT_EQ(CopyAsNativePath("C:data:x.tif", out), 0);
    EXPECT_STREQ(out, "C:\\data\\x.tif");
    // Source and destination may be the same buffer.
    char same[kNativePathBuffer] = "C:data:";
    EXPECT_EQ(CopyAsNativePath(same, same), 0);
    EXPECT_STREQ(same, "C:\\data\\");
    std::string longest = "C:\\" + std::string(256, 'a');  // 259 characters
    EXPECT_EQ(CopyAsNativePath(longest.c_str(), out), 0);
    // One character more than the longest path, 3 + 257 = 260, is refused before anything is
    // written to the output.
    std::string tooLong = "C:\\" + std::string(257, 'a');
    std::strcpy(out, "untouched");
    EXPECT_EQ(CopyAsNativePath(tooLong.c_str(), out), kPathTooLong);
    EXPECT_STREQ(out, "untouched");
}

TEST_F(FilePathsTest, FilesAndFoldersExistOnlyAsWhatTheyAre) {
    AttachToHost();
    std::string longPath = "C:\\" + std::string(297, 'a');  // 300 characters
    // No row has 1 in both columns: a folder is not a file, even though its name exists. An error
    // in converting the path is answered with 0, so callers of these two cannot tell it from a
    // missing file.
    struct Case {
        std::string path;
        int32_t file, folder;
    } cases[] = {
        {"C:\\data\\x.tif", 1, 0},
        {"C:data:x.tif", 1, 0},  // the host's syntax too
        {"C:\\data\\sub", 0, 1},
        {"C:data:sub:", 0, 1},
        {"C:\\data\\missing.tif", 0, 0},
        {"Z:\\unmapped\\x.tif", 0, 0},
        // A path that cannot be converted exists as nothing.
        {longPath, 0, 0},
        {"disk:data:x.tif", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        EXPECT_EQ(FileExists(c.path.c_str()), c.file);
        EXPECT_EQ(FolderExists(c.path.c_str()), c.folder);
    }
}

TEST_F(FilePathsTest, CreatingAnEmptyFileOverAnExistingOneNeedsTheOverwriteFlag) {
    AttachToHost();
    // Without the flag an existing file is refused and keeps its content; with it the file stays
    // but is emptied.
    EXPECT_EQ(CreateEmptyFile("C:\\data\\notes.txt", 0), kFileExists);
    EXPECT_EQ(drive_->Read("data/notes.txt"), "text");
    EXPECT_EQ(CreateEmptyFile("C:\\data\\notes.txt", 1), 0);
    EXPECT_TRUE(drive_->Exists("data/notes.txt"));
    EXPECT_EQ(drive_->Read("data/notes.txt"), "");
    EXPECT_EQ(CreateEmptyFile("C:\\data\\new.tif", 0, MakeResType("8BIM"), MakeResType("TIFF")), 0);
    EXPECT_TRUE(drive_->Exists("data/new.tif"));
    // The host's code for the Windows failure: no such folder.
    EXPECT_EQ(CreateEmptyFile("C:\\nowhere\\new.txt", 0), dirNFErr);
    // 8 + 292 = 300 characters, refused although overwriting is allowed.
    std::string longPath = "C:\\data\\" + std::string(292, 'a');
    EXPECT_EQ(CreateEmptyFile(longPath.c_str(), 1), kPathTooLong);
}

TEST_F(FilePathsTest, CreatingAnEmptyFileNeedsAHostOf313) {
    AttachToHost(3, 0, 0);
    // Attaching may leave entries in the log. Emptying it here lets the last check prove that the
    // version is tested before the host is asked for anything.
    TheHost().ClearRequestLog();
    EXPECT_EQ(CreateEmptyFile("C:\\data\\new.txt", 0), kHostTooOld);
    EXPECT_FALSE(drive_->Exists("data/new.txt"));
    EXPECT_TRUE(TheHost().RequestLog().empty());
}

TEST_F(FilePathsTest, DeletingAFileReportsTheHostsCode) {
    AttachToHost();
    EXPECT_EQ(DeleteFileByPath("C:\\data\\notes.txt"), 0);
    EXPECT_FALSE(drive_->Exists("data/notes.txt"));
    EXPECT_EQ(DeleteFileByPath("C:\\data\\notes.txt"), fnfErr);
}

TEST_F(FilePathsTest, AFileIsResolvedInASymbolicPathUnlessItExistsAsNamed) {
    AttachToHost();
    ASSERT_EQ(TheHost().Files().AddSymbolicPath("home", "C:\\data", false), 0);
    char full[kNativePathBuffer];
    // Symbolic names ignore case, as "HOME" shows. The file need not exist: y.tif is nowhere on
    // the drive and still resolves. A file that exists as named keeps its own path, and an empty
    // path name returns the file name unchanged. The unknown name gives 734.
    struct Case {
        const char* pathName;
        const char* file;
        int32_t result;
        const char* full;
    } cases[] = {
        {"home", "x.tif", 0, "C:\\data\\x.tif"},
        {"HOME", ":sub:y.tif", 0, "C:\\data\\sub\\y.tif"},  // a partial path in the host's syntax
        {"home", "C:\\data\\notes.txt", 0, "C:\\data\\notes.txt"},
        {"", "x.tif", 0, "x.tif"},
        {"nowhere", "x.tif", 734, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        full[0] = '\0';
        EXPECT_EQ(ResolveFileInSymbolicPath(c.pathName, c.file, full), c.result);
        if (c.result == 0) {
            EXPECT_STREQ(full, c.full);
        }
    }
    char directory[kNativePathBuffer];
    EXPECT_EQ(GetSymbolicPathDirectory("home", directory), 0);
    // The path was added without a closing backslash and is given back with one, ready for a file
    // name to follow.
    EXPECT_STREQ(directory, "C:\\data\\");
    EXPECT_EQ(GetSymbolicPathDirectory("nowhere", directory), 734);
}

TEST_F(FilePathsTest, SplittingAndJoiningPathsGoThroughTheHost) {
    AttachToHost();
    char directory[kNativePathBuffer], file[kNativePathBuffer], full[kNativePathBuffer];
    EXPECT_EQ(SplitFullPath("C:\\data\\x.tif", directory, file), 0);
    EXPECT_STREQ(directory, "C:\\data\\");
    EXPECT_STREQ(file, "x.tif");
    // Splitting works on the text alone: "disk" is no drive, and converting this same path fails,
    // yet it splits at its last colon.
    EXPECT_EQ(SplitFullPath("disk:data:x.tif", directory, file), 0);
    EXPECT_STREQ(directory, "disk:data:");
    EXPECT_STREQ(file, "x.tif");
    // The missing backslash is put in; a directory that already has one gets no second.
    EXPECT_EQ(JoinDirectoryAndFile("C:\\data", "x.tif", full), 0);
    EXPECT_STREQ(full, "C:\\data\\x.tif");
    EXPECT_EQ(JoinDirectoryAndFile("C:\\data\\", "", full), 0);
    EXPECT_STREQ(full, "C:\\data\\");
    std::string longName(255, 'n');
    // Each part is short enough alone, but 8 + 255 = 263 characters exceed the 259 that a native
    // path may have.
    EXPECT_EQ(JoinDirectoryAndFile("C:\\data\\", longName.c_str(), full), kPathTooLong);
}

TEST_F(FilePathsTest, ThePathListAndAPathsFolderComeFromTheHost) {
    AttachToHost();
    ASSERT_EQ(TheHost().Files().AddSymbolicPath("home", "C:\\data", false), 0);
    ASSERT_EQ(TheHost().Files().AddSymbolicPath("images", "C:data:sub", false), 0);
    // The handle starts empty and the call sizes it to the list. The text's length is taken from
    // GetHandleSize, not from a closing NUL.
    Handle list = NewHandle(0);
    ASSERT_EQ(ListPathNames(list, "*", ";", ""), 0);
    EXPECT_EQ(std::string(*list, size_t(GetHandleSize(list))), "home;images;");
    ASSERT_EQ(ListPathNames(list, "i*", ",", ""), 0);
    // The second call replaces the first list instead of adding to it, and the separator follows
    // the last name as well.
    EXPECT_EQ(std::string(*list, size_t(GetHandleSize(list))), "images,");
    DisposeHandle(list);

    int16_t volume = 0;
    // The 7 shows that the third output is really written, since 0 is expected back.
    int32_t directoryID = 0, third = 7;
    ASSERT_EQ(GetSymbolicPathFolderRef("images", &volume, &directoryID, &third), 0);
    EXPECT_LT(volume, 0);
    EXPECT_EQ(third, 0);
    char colonPath[kNativePathBuffer];
    ASSERT_EQ(GetFullMacPathToDirectory(volume, 0, colonPath, kMaxNativePath), 0);
    EXPECT_STREQ(colonPath, "C:data:sub:");
    // Either value names the folder by itself: first the volume reference with directory 0, now
    // the directory id with volume 0.
    ASSERT_EQ(GetFullMacPathToDirectory(0, directoryID, colonPath, kMaxNativePath), 0);
    EXPECT_STREQ(colonPath, "C:data:sub:");
    EXPECT_EQ(GetSymbolicPathFolderRef("nowhere", &volume, &directoryID, &third), 734);
}

TEST_F(FilePathsTest, AFileOpensByNameInItsFolderReference) {
    AttachToHost();
    ASSERT_EQ(TheHost().Files().AddSymbolicPath("home", "C:\\data", false), 0);
    int16_t folder = *TheHost().Files().SymbolicPathReference("home");
    int16_t file = 0;
    ASSERT_EQ(OpenFileByPath("notes.txt", folder, &file), 0);
    char bytes[8];
    // Eight bytes are asked for and the file has four. FSRead reports eofErr but still delivers
    // what there was and sets the count to 4, so that code does not mean the buffer is empty.
    int32_t count = 8;
    EXPECT_EQ(FSRead(file, &count, bytes), eofErr);
    EXPECT_EQ(std::string(bytes, size_t(count)), "text");
    EXPECT_EQ(FSClose(file), 0);
    EXPECT_EQ(OpenFileByPath("C:\\data\\x.tif", 0, &file), 0);
    EXPECT_EQ(FSClose(file), 0);
    EXPECT_EQ(OpenFileByPath("missing.txt", folder, &file), fnfErr);
    std::string longPath = "C:\\" + std::string(300, 'a');
    EXPECT_EQ(OpenFileByPath(longPath.c_str(), 0, &file), kPathTooLong);
}

TEST_F(FilePathsTest, TheGetFileDialogGivesTheNameAndItsFolder) {
    AttachToHost();
    standin::win32::AnswerOpenFile(FileAnswer::Choose("C:\\data\\x.tif"));
    char name[256] = "";
    int16_t volume = 0;
    // The name comes back without its folder; the folder is given as a reference in volume. The
    // two belong together, as the OpenFileByPath call below shows.
    ASSERT_EQ(MacStyleGetFile(name, &volume, MakeResType("TIFF"), "Looking for a TIFF file"), 0);
    EXPECT_STREQ(name, "x.tif");
    EXPECT_LT(volume, 0);
    char colonPath[kNativePathBuffer];
    ASSERT_EQ(GetFullMacPathToDirectory(volume, 0, colonPath, kMaxNativePath), 0);
    EXPECT_STREQ(colonPath, "C:data:");
    // The name and its folder open the file.
    int16_t file = 0;
    ASSERT_EQ(OpenFileByPath(name, volume, &file), 0);
    EXPECT_EQ(FSClose(file), 0);

    ASSERT_EQ(TheHost().Files().dialogCalls.size(), 1u);
    const standin::HostFileDialogCall& call = TheHost().Files().dialogCalls[0];
    EXPECT_EQ(call.where.v, 40);
    EXPECT_EQ(call.where.h, 100);
    EXPECT_EQ(call.dialogID, 1256);
    EXPECT_EQ(call.prompt, "Looking for a TIFF file");
    // The wildcard type is added behind the requested one, which is why the Windows dialog offers
    // all files as its second filter.
    EXPECT_EQ(call.types, (std::vector<OSType>{MakeResType("TIFF"), MakeResType("????")}));
    EXPECT_FALSE(call.fileFilter || call.dialogHook || call.filterProc);
    // The Windows dialog offers the type's files and all files.
    ASSERT_EQ(standin::win32::FileDialogs().size(), 1u);
    const auto filters = standin::win32::FileDialogs()[0].filters;
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].second, "*.tif;*.tiff");
    EXPECT_EQ(filters[1].second, "*.*");
}

TEST_F(FilePathsTest, AnyTypeListsOneTypeAndACancelGivesMinusOneShowingNothing) {
    AttachToHost();
    // Both outputs hold recognisable values, because a cancel must leave them untouched. No answer
    // was queued, and the dialog then counts as cancelled.
    char name[256] = "kept";
    int16_t volume = 5;
    EXPECT_EQ(MacStyleGetFile(name, &volume, MakeResType("????"), "Any file"), -1);
    EXPECT_STREQ(name, "kept");
    EXPECT_EQ(volume, 5);
    ASSERT_EQ(TheHost().Files().dialogCalls.size(), 1u);
    // The wildcard was itself the requested type, so it is not added a second time.
    EXPECT_EQ(TheHost().Files().dialogCalls[0].types, (std::vector<OSType>{MakeResType("????")}));
    EXPECT_TRUE(NothingShown());

    standin::win32::AnswerSaveFile(FileAnswer::Cancel());
    EXPECT_EQ(MacStylePutFile(name, &volume, "Save as"), -1);
    EXPECT_TRUE(NothingShown());
}

TEST_F(FilePathsTest, ThePutFileDialogProposesTheNameAndGivesTheChoice) {
    AttachToHost();
    standin::win32::AnswerSaveFile(FileAnswer::Choose("C:\\data\\sub\\out.pct"));
    // The name is input and output at once: "plot.pct" is proposed and "out.pct" replaces it. The
    // chosen folder comes back separately, through volume.
    char name[256] = "plot.pct";
    int16_t volume = 0;
    ASSERT_EQ(MacStylePutFile(name, &volume, "Save the picture"), 0);
    EXPECT_STREQ(name, "out.pct");
    char colonPath[kNativePathBuffer];
    ASSERT_EQ(GetFullMacPathToDirectory(volume, 0, colonPath, kMaxNativePath), 0);
    EXPECT_STREQ(colonPath, "C:data:sub:");
    const standin::HostFileDialogCall& call = TheHost().Files().dialogCalls.at(0);
    EXPECT_EQ(call.dialogID, 1257);
    EXPECT_EQ(call.proposedName, "plot.pct");
    EXPECT_EQ(standin::win32::FileDialogs().at(0).initialFile, "plot.pct");
}

}  // namespace

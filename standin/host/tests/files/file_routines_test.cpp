// The host's file routines: opening by name and folder, reading, writing,
// the mark and the end, creating and deleting, file types, Windows errors,
// and the get-file and put-file dialogs answered from the Windows layer's
// script.
#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <standin/testing/scratch_drive.h>

#include <cstring>
#include <string>

namespace {

using standin::TheHost;
using standin::testing::ScratchDrive;
using standin::win32::FileAnswer;

// Runs the host's file calls against a scratch drive, checking both the returned code and what
// each call leaves in its out parameters. SetUp lays out data/ten.bin (ten digits) and data/sub,
// and keeps the reference for C:\data that the tests pass beside short names. Dialog tests queue
// an answer first, call the dialog, then read the reply and the recorded dialog. The host is one
// shared object, so it is reset before and after each test.
constexpr OSType kTiff = MakeResType("TIFF");
constexpr OSType kAny = MakeResType("????");

class FileRoutinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        drive_ = std::make_unique<ScratchDrive>('C');
        drive_->Write("data/ten.bin", "0123456789");
        drive_->MakeDirectory("data/sub");
        data_ = TheHost().Files().FolderReference("C:\\data");
    }
    // The host is reset while the drive is still there, before the files it may have been using go
    // away.
    void TearDown() override {
        TheHost().Reset();
        drive_.reset();
    }
    // A failed open is reported but does not stop the test, because gtest's ASSERT macros cannot
    // be used in a function that returns a value. The caller owns the open file and must close it.
    int16_t OpenForReading(const char* name, int16_t folder) {
        int16_t file = 0;
        EXPECT_EQ(WinFSOpen(name, folder, GENERIC_READ, &file), 0) << name;
        return file;
    }
    // Takes the first byte as the length and reads that many characters after it, so {3, 'a', 'b',
    // 'c', 'x'} gives "abc"; no zero at the end is needed.
    std::string Name(const unsigned char* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

    std::unique_ptr<ScratchDrive> drive_;
    int16_t data_ = 0;
};

TEST_F(FileRoutinesTest, AFileOpensByFullNameOrInItsFolder) {
    // A missing file, a missing folder and a folder reference that was not given out (-7) have
    // separate codes. In ":sub::ten.bin" the first colon starts from the folder, sub goes down and
    // the doubled colon goes back up, which reaches C:\data\ten.bin.
    struct Case {
        const char* name;
        int16_t folder;
        int32_t result;
    } cases[] = {
        {"C:\\data\\ten.bin", 0, 0},
        {"C:data:ten.bin", 0, 0},
        {"ten.bin", data_, 0},
        {":sub::ten.bin", data_, 0},
        {"missing.bin", data_, fnfErr},
        {"C:\\nowhere\\ten.bin", 0, dirNFErr},
        {"ten.bin", -7, nsvErr},
        {"sub", data_, permErr},  // a folder is no file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from 99 lets the check for 0 below show that a failed open clears the number
        // rather than leaving it alone.
        int16_t file = 99;
        EXPECT_EQ(WinFSOpen(c.name, c.folder, GENERIC_READ, &file), c.result);
        if (c.result == 0) {
            EXPECT_GT(file, 0);
            EXPECT_EQ(FSClose(file), 0);
        } else {
            EXPECT_EQ(file, 0);
        }
    }
    EXPECT_TRUE(TheHost().Files().OpenFiles().empty());
}

TEST_F(FileRoutinesTest, AReadMeetingTheEndGivesWhatThereIsAndEofErr) {
    int16_t file = OpenForReading("ten.bin", data_);
    char bytes[16];
    int32_t count = 6;
    EXPECT_EQ(FSRead(file, &count, bytes), 0);
    EXPECT_EQ(count, 6);
    int32_t at = -1;
    EXPECT_EQ(GetFPos(file, &at), 0);
    EXPECT_EQ(at, 6);
    // The count goes in as the bytes wanted and comes back as the bytes read. The mark stands at 6
    // of 10, so asking for 10 gives the last 4; those bytes are valid even though the result is
    // eofErr.
    count = 10;
    EXPECT_EQ(FSRead(file, &count, bytes), eofErr);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    count = 1;
    EXPECT_EQ(FSRead(file, &count, bytes), eofErr);
    EXPECT_EQ(count, 0);
    int32_t length = -1;
    EXPECT_EQ(GetEOF(file, &length), 0);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(FSClose(file), 0);
}

TEST_F(FileRoutinesTest, TheMarkMovesByItsModeAndStopsAtTheEnds) {
    int16_t file = OpenForReading("ten.bin", data_);
    // The rows share one open file, so each starts from the mark the row before left and their
    // order matters: 4, then 4 + 3 = 7, 7 - 7 = 0, 10 - 2 = 8. An offset of 5 from the end would
    // be 15 and is held at 10, and the last two rows leave that 10 alone.
    struct Case {
        int16_t mode;
        int32_t offset;
        int32_t result;
        int32_t mark;
    } cases[] = {
        {fsFromStart, 4, 0, 4},
        {fsFromMark, 3, 0, 7},
        {fsFromMark, -7, 0, 0},
        {fsFromLEOF, -2, 0, 8},
        {fsFromLEOF, 5, eofErr, 10},     // past the end: at the end
        {fsFromStart, -1, posErr, 10},   // before the start: unchanged
        {7, 0, paramErr, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " offset " << c.offset);
        EXPECT_EQ(SetFPos(file, c.mode, c.offset), c.result);
        int32_t at = -1;
        EXPECT_EQ(GetFPos(file, &at), 0);
        EXPECT_EQ(at, c.mark);
    }
    EXPECT_EQ(FSClose(file), 0);
}

TEST_F(FileRoutinesTest, AReferenceThatIsNotOpenGivesRfNumErr) {
    int16_t file = OpenForReading("ten.bin", data_);
    ASSERT_EQ(FSClose(file), 0);
    char bytes[4];
    int32_t count = 4, at = 0;
    EXPECT_EQ(FSClose(file), rfNumErr);
    EXPECT_EQ(FSRead(file, &count, bytes), rfNumErr);
    EXPECT_EQ(count, 0);
    // The failed read set the count to 0, so it is filled again to make the write a real request.
    count = 4;
    EXPECT_EQ(FSWrite(file, &count, bytes), rfNumErr);
    EXPECT_EQ(GetFPos(file, &at), rfNumErr);
    EXPECT_EQ(SetFPos(file, fsFromStart, 0), rfNumErr);
    EXPECT_EQ(GetEOF(file, &at), rfNumErr);
}

TEST_F(FileRoutinesTest, AFileIsCreatedWrittenAndDeletedByName) {
    EXPECT_EQ(create("plot.pct", data_, MakeResType("aaaa"), MakeResType("PICT")), 0);
    EXPECT_EQ(create("plot.pct", data_, MakeResType("aaaa"), MakeResType("PICT")), dupFNErr);
    int16_t file = 0;
    ASSERT_EQ(fsopen("plot.pct", data_, &file), 0);
    int32_t count = 5;
    EXPECT_EQ(FSWrite(file, &count, "hello"), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(FSClose(file), 0);
    EXPECT_EQ(drive_->Read("data/plot.pct"), "hello");
    // A file opened for reading takes no writing.
    file = OpenForReading("plot.pct", data_);
    count = 1;
    EXPECT_EQ(FSWrite(file, &count, "x"), permErr);
    EXPECT_EQ(FSClose(file), 0);

    FInfo info{};
    EXPECT_EQ(getfinfo("plot.pct", data_, &info), 0);
    EXPECT_EQ(info.fdType, MakeResType("PICT"));
    EXPECT_EQ(info.fdCreator, MakeResType("aaaa"));
    EXPECT_EQ(fsdelete("plot.pct", data_), 0);
    EXPECT_FALSE(drive_->Exists("data/plot.pct"));
    EXPECT_EQ(fsdelete("plot.pct", data_), fnfErr);
    EXPECT_EQ(getfinfo("plot.pct", data_, &info), fnfErr);
}

TEST_F(FileRoutinesTest, AFilesTypeComesFromItsExtension) {
    struct Case {
        const char* name;
        const char* type;
    } cases[] = {
        {"a.tif", "TIFF"}, {"b.TIFF", "TIFF"}, {"c.ras", "SUNn"}, {"d.im8", "SUNn"},
        {"e.txt", "TEXT"}, {"f.dat", "TEXT"},  {"g.pct", "PICT"}, {"h.wav", "WAVE"},
        {"noext", "????"}, {"i.xyz", "????"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The files are empty, so the type can come only from the name; "b.TIFF" shows that case
        // does not matter.
        drive_->Write(std::string("data/") + c.name, "");
        FInfo info{};
        ASSERT_EQ(getfinfo(c.name, data_, &info), 0);
        EXPECT_EQ(standin::TypeText(info.fdType), c.type);
        EXPECT_EQ(info.fdCreator, kAny);
    }
    FInfo info{};
    EXPECT_EQ(getfinfo("sub", data_, &info), notAFileErr);
}

TEST_F(FileRoutinesTest, WindowsErrorsBecomeTheHostsCodes) {
    // Several Windows codes may share one host code, as 80 and 183 do. 0x3003 is 12291 and is
    // carried as 20000 + 12291 = 32291, from which ErrorText can give the Windows number back;
    // 0x10000 is not carried that way and becomes ioErr.
    struct Case {
        uint32_t windows;
        int32_t host;
    } cases[] = {
        {0, 0},          {2, fnfErr},    {3, dirNFErr},  {5, permErr},   {6, rfNumErr},
        {32, fBsyErr},   {80, dupFNErr}, {183, dupFNErr}, {112, dskFulErr}, {131, posErr},
        {0x3003, 20000 + 0x3003},        {0x10000, ioErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(WindowsErrorToOrvikError(c.windows), c.host);
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(QZGetLastError(), fnfErr);
    EXPECT_EQ(TheHost().ErrorText(nullptr, 20000 + 0x3003), "Windows error 12291.");
    EXPECT_EQ(TheHost().ErrorText(nullptr, fnfErr), "File not found.");
}

TEST_F(FileRoutinesTest, TheGetFileDialogAnswersWithTheNameTypeAndFolder) {
    drive_->Write("data/sub/pic.tif", "II*");
    standin::win32::AnswerOpenFile(FileAnswer::Choose("C:\\data\\sub\\pic.tif"));
    OSType types[] = {kTiff, kAny};
    SFReply reply;
    // Filling the reply with 0x55 makes the checks depend on what the dialog writes, not on zeros
    // already there.
    std::memset(&reply, 0x55, sizeof reply);
    sfpgetfile({40, 100}, "Looking for a TIFF file", nullptr, 2, types, nullptr, &reply, 1256, nullptr);
    ASSERT_EQ(reply.good, 1);
    // The reply is packed: its type sits at offset 2 and is read by value.
    OSType type = reply.fType;
    EXPECT_EQ(type, kTiff);
    EXPECT_EQ(Name(reply.fName), "pic.tif");
    EXPECT_EQ(reply.vRefNum, TheHost().Files().FolderReference("C:\\data\\sub"));
    // The folder is where the next dialog starts.
    char path[260];
    ASSERT_EQ(GetStandardFileWinPath(path), 0);
    EXPECT_STREQ(path, "C:\\data\\sub\\");
    int16_t volume = 0;
    int32_t directoryID = 0;
    // Either half names the folder: below, volume 0 goes with the directory ID, then the volume
    // goes with ID 0.
    ASSERT_EQ(GetStandardFileVRefNumAndDirID(&volume, &directoryID), 0);
    EXPECT_EQ(volume, reply.vRefNum);
    char colon[260];
    ASSERT_EQ(GetFullMacPathToDirectory(0, directoryID, colon, 259), 0);
    EXPECT_STREQ(colon, "C:data:sub:");
    EXPECT_EQ(GetFullMacPathToDirectory(volume, 0, colon, 5), standin::kHostPathTooLong);

    const auto dialogs = standin::win32::FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Looking for a TIFF file");
    EXPECT_EQ(dialogs[0].owner, TheHost().ClientWindow());
    ASSERT_EQ(dialogs[0].filters.size(), 2u);
    EXPECT_EQ(dialogs[0].filters[0].first, "TIFF Files (*.tif;*.tiff)");
    EXPECT_EQ(dialogs[0].filters[1].first, "All Files (*.*)");
    EXPECT_TRUE(dialogs[0].flags & OFN_FILEMUSTEXIST);
}

TEST_F(FileRoutinesTest, ACancelledGetFileDialogAnswersNotGood) {
    SFReply reply;
    std::memset(&reply, 0x55, sizeof reply);
    // No answer was queued, so the dialog comes back as cancelled. The reference must then be 0,
    // not the 0x55 filling, and the call is still recorded.
    sfpgetfile({40, 100}, "Any", nullptr, 1, &kAny, nullptr, &reply, 1256, nullptr);
    EXPECT_EQ(reply.good, 0);
    EXPECT_EQ(reply.vRefNum, 0);
    ASSERT_EQ(TheHost().Files().dialogCalls.size(), 1u);
    EXPECT_FALSE(TheHost().Files().dialogCalls[0].good);
}

TEST_F(FileRoutinesTest, ThePutFileDialogsProposeANameAndGiveTheChoice) {
    standin::win32::AnswerSaveFile(FileAnswer::Choose("C:\\data\\out.pct"));
    SFReply reply{};
    sfpputfile({40, 100}, "Save as", "plot.pct", nullptr, &reply, 1257, nullptr);
    ASSERT_EQ(reply.good, 1);
    EXPECT_EQ(Name(reply.fName), "out.pct");
    EXPECT_EQ(reply.vRefNum, data_);
    EXPECT_EQ(standin::win32::FileDialogs().at(0).initialFile, "plot.pct");
    EXPECT_TRUE(standin::win32::FileDialogs().at(0).flags & OFN_OVERWRITEPROMPT);

    standin::win32::AnswerSaveFile(FileAnswer::Choose("C:\\data\\sub\\image.tif"));
    WinSaveReply save{};
    EXPECT_EQ(WinSaveFileDialog("", 1, &kTiff, "C:\\data\\image.tif", &save), 0);
    EXPECT_EQ(save.good, 1);
    EXPECT_EQ(Name(save.fName), "image.tif");
    EXPECT_EQ(save.vRefNum, TheHost().Files().FolderReference("C:\\data\\sub"));
    EXPECT_EQ(standin::win32::FileDialogs().at(1).filters.at(0).second, "*.tif;*.tiff");

    // Both queued answers are used up, so this dialog is cancelled. The result is still 0: a
    // caller must look at good to tell a cancel from a choice.
    WinSaveReply cancelled{};
    EXPECT_EQ(WinSaveFileDialog("", 1, &kTiff, "x.tif", &cancelled), 0);
    EXPECT_EQ(cancelled.good, 0);
}

TEST_F(FileRoutinesTest, TheStandardDirectoryIsSetByFolderOrFile) {
    // A file's path sets the folder that holds it, and a folder's path sets that folder; either
    // reads back with a closing backslash.
    ASSERT_EQ(SetStandardFileWinPath("C:\\data\\ten.bin"), 0);
    char path[260];
    ASSERT_EQ(GetStandardFileWinPath(path), 0);
    EXPECT_STREQ(path, "C:\\data\\");
    ASSERT_EQ(SetStandardFileWinPath("C:\\data\\sub"), 0);
    GetStandardFileWinPath(path);
    EXPECT_STREQ(path, "C:\\data\\sub\\");
    ASSERT_EQ(SetStandardFileVRefNumAndDirID(data_, 0), 0);
    GetStandardFileWinPath(path);
    EXPECT_STREQ(path, "C:\\data\\");
    EXPECT_EQ(SetStandardFileVRefNumAndDirID(-9, 0), nsvErr);
}

TEST_F(FileRoutinesTest, ALengthPrefixedTextBecomesZeroTerminated) {
    // No zero follows the text and an x does, so the result is right only if the length byte
    // decides where it ends.
    unsigned char text[8] = {3, 'a', 'b', 'c', 'x', 'x', 'x', 'x'};
    EXPECT_STREQ(p2cstr(text), "abc");
    unsigned char empty[2] = {0, 'z'};
    EXPECT_STREQ(p2cstr(empty), "");
}

}  // namespace

// The Windows file dialogs over the host's window: what they are asked
// with, what a choice, a cancel and a failure give, and the remembered
// directory.
#include <orvik/file_dialogs.h>
#include <orvik/file_paths.h>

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
using standin::win32::FileDialogs;

// Tests queue an answer with AnswerOpenFile or AnswerSaveFile, call the dialog routine, and then
// look at its result and at what FileDialogs recorded. The scratch drive supplies a real C: with a
// file and two folders.
class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        drive_ = std::make_unique<ScratchDrive>('C');
        drive_->Write("data/run1.txt", "1 2\n");
        drive_->MakeDirectory("other");
        BindHostRecord(TheHost().Attach("self", {}).record);
    }
    void TearDown() override {
        TheHost().Reset();
        drive_.reset();
    }
    std::string Remembered() {
        char directory[kNativePathBuffer];
        GetStandardFileDirectory(directory);
        return directory;
    }
    int RequestCount(int code) {
        int n = 0;
        for (const auto& e : TheHost().RequestLog()) n += e.code == code;
        return n;
    }

    std::unique_ptr<ScratchDrive> drive_;
};

TEST_F(FileDialogsTest, AChosenFileIsGivenWithItsFilterAndItsFolderIsRemembered) {
    standin::win32::AnswerOpenFile(FileAnswer::Choose("C:\\data\\run1.txt", 2));
    // Each filter is a description and a pattern, both ended by a NUL. The literal's own closing
    // NUL follows the last written one and forms the double NUL that ends the list.
    const char filter[] = "Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";
    int32_t filterIndex = 1;
    char path[kNativePathBuffer] = "";
    ASSERT_EQ(QelOpenFileDialog("Load which file?", filter, &filterIndex, "", path), 0);
    EXPECT_STREQ(path, "C:\\data\\run1.txt");
    EXPECT_EQ(filterIndex, 2);
    EXPECT_EQ(Remembered(), "C:\\data\\");
    // The next dialog starts there.
    standin::win32::AnswerOpenFile(FileAnswer::Cancel());
    // An empty directory argument means the remembered one. The index still holds 2 from the first
    // choice, so the second dialog opens with that filter.
    QelOpenFileDialog("Again", filter, &filterIndex, "", path);
    ASSERT_EQ(FileDialogs().size(), 2u);
    EXPECT_EQ(FileDialogs()[1].initialDir, "C:\\data\\");
    EXPECT_EQ(FileDialogs()[1].filterIndex, 2u);
}

TEST_F(FileDialogsTest, TheOpenDialogIsAskedForWithTheFlagsAndDefaultsOfTheHostsDialogs) {
    char path[kNativePathBuffer] = "";
    // Null for the filter and its index selects a default: the all-files filter with index 1. No
    // answer is queued, so the dialog is cancelled, and yet the given directory is remembered: it
    // is stored without waiting for a choice.
    QelOpenFileDialog("Open it", nullptr, nullptr, "C:\\other", path);
    ASSERT_EQ(FileDialogs().size(), 1u);
    const auto d = FileDialogs()[0];
    EXPECT_FALSE(d.save);
    EXPECT_EQ(d.owner, TheHost().ClientWindow());
    EXPECT_EQ(d.title, "Open it");
    // Opening demands an existing file; the save dialog has OFN_OVERWRITEPROMPT in place of
    // OFN_FILEMUSTEXIST. OFN_NOCHANGEDIR keeps the process's current directory as it was.
    EXPECT_EQ(d.flags, DWORD(OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                             OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST));
    EXPECT_TRUE(d.hook);
    EXPECT_EQ(d.filterIndex, 1u);
    ASSERT_EQ(d.filters.size(), 1u);
    EXPECT_EQ(d.filters[0].first, "All Files (*.*)");
    EXPECT_EQ(d.filters[0].second, "*.*");
    EXPECT_EQ(d.initialFile, "");
    // The given directory is used and becomes the remembered one.
    EXPECT_EQ(d.initialDir, "C:\\other");
    EXPECT_EQ(Remembered(), "C:\\other\\");
    // The hook placed the dialog over the host's client window, 20 pixels
    // below its top.
    RECT client{};
    GetWindowRect(TheHost().ClientWindow(), &client);
    EXPECT_EQ(d.windowRect.top, client.top + 20);
    EXPECT_EQ((d.windowRect.left + d.windowRect.right) / 2, (client.left + client.right) / 2);
}

TEST_F(FileDialogsTest, ACancelledDialogGivesMinusOneAndShowsNothing) {
    char path[kNativePathBuffer] = "";
    int32_t filterIndex = 3;
    EXPECT_EQ(QelOpenFileDialog("Open", nullptr, &filterIndex, "", path), -1);
    // A cancel leaves the caller's index alone, so 3 must survive.
    EXPECT_EQ(filterIndex, 3);
    standin::win32::AnswerSaveFile(FileAnswer::Cancel());
    char name[kNativePathBuffer] = "out.txt";
    EXPECT_EQ(QelSaveFileDialog("Save", nullptr, nullptr, "", "txt", name), -1);
    EXPECT_EQ(RequestCount(46), 0);
    EXPECT_TRUE(TheHost().Alerts().empty());
    EXPECT_TRUE(standin::win32::MessageBoxes().empty());
}

TEST_F(FileDialogsTest, AFailingDialogShowsTheHostsAlertUnderItsTitle) {
    struct Case {
        bool save;
        const char* title;
    } cases[] = {{false, "QelOpenFileDialog"}, {true, "QelSaveFileDialog"}};
    // The alert is titled with the routine's name, not with the title the caller gave the dialog.
    // Alerts and request log are emptied for each case, so the counts of 1 below belong to that
    // case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TheHost().Alerts().clear();
        TheHost().ClearRequestLog();
        FileAnswer failure = FileAnswer::Fail(FNERR_BUFFERTOOSMALL);
        if (c.save) standin::win32::AnswerSaveFile(failure);
        else standin::win32::AnswerOpenFile(failure);
        char path[kNativePathBuffer] = "";
        int32_t code = c.save ? QelSaveFileDialog("Save", nullptr, nullptr, "", "txt", path)
                              : QelOpenFileDialog("Open", nullptr, nullptr, "", path);
        EXPECT_EQ(code, WindowsErrorToOrvikError(FNERR_BUFFERTOOSMALL));
        // -1 is kept for a cancel, which shows nothing, so a failure must never turn into it.
        EXPECT_NE(code, -1);
        ASSERT_EQ(RequestCount(46), 1);
        ASSERT_EQ(TheHost().Alerts().size(), 1u);
        EXPECT_EQ(TheHost().Alerts()[0].title, c.title);
        EXPECT_EQ(TheHost().Alerts()[0].code, code);
        // 12291 is FNERR_BUFFERTOOSMALL, 0x3003, written in decimal.
        EXPECT_EQ(TheHost().Alerts()[0].text, "Windows error 12291.");
    }
}

TEST_F(FileDialogsTest, TheSaveDialogProposesTheCallersNameWithItsExtension) {
    standin::win32::AnswerSaveFile(FileAnswer::Choose("C:\\other\\result"));
    // The buffer works both ways: it goes in with the proposed name and comes back with the chosen
    // path. The choice has no extension, so "txt" is added to it.
    char path[kNativePathBuffer] = "proposed.txt";
    int32_t filterIndex = 1;
    ASSERT_EQ(QelSaveFileDialog("Save as", nullptr, &filterIndex, "C:\\data", "txt", path), 0);
    EXPECT_STREQ(path, "C:\\other\\result.txt");
    // The folder of the chosen file wins over the C:\data that the call was given.
    EXPECT_EQ(Remembered(), "C:\\other\\");
    const auto d = FileDialogs().at(0);
    EXPECT_TRUE(d.save);
    EXPECT_EQ(d.initialFile, "proposed.txt");
    EXPECT_EQ(d.defaultExtension, "txt");
    EXPECT_EQ(d.initialDir, "C:\\data");
    EXPECT_EQ(d.flags, DWORD(OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                             OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT));
    // With a null filter the save dialog builds its one filter from the extension, not the
    // all-files filter of the open dialog.
    ASSERT_EQ(d.filters.size(), 1u);
    EXPECT_EQ(d.filters[0].first, "Text Files (*.txt)");
    EXPECT_EQ(d.filters[0].second, "*.txt");
}

TEST_F(FileDialogsTest, TheRememberedDirectoryTakesAFilesFolderAndEitherSyntax) {
    EXPECT_EQ(SetStandardFileDirectory("C:\\data\\run1.txt"), 0);
    EXPECT_EQ(Remembered(), "C:\\data\\");
    // The host's colon syntax is accepted too and is stored in the Windows form.
    EXPECT_EQ(SetStandardFileDirectory("C:other:"), 0);
    EXPECT_EQ(Remembered(), "C:\\other\\");
    // 3 + 300 = 303 characters do not fit a native path. The refusal must leave the earlier
    // directory in place.
    std::string tooLong = "C:\\" + std::string(300, 'a');
    EXPECT_EQ(SetStandardFileDirectory(tooLong.c_str()), kPathTooLong);
    EXPECT_EQ(Remembered(), "C:\\other\\");
}

}  // namespace

/*
 * Runs message boxes, file and font dialogs, help calls and beeps without a user. A test queues
 * answers first; a dialog call then takes the next answer if it is of its kind, fills in the
 * caller's structure and leaves a record of what was asked. When the script is empty or does not
 * fit, the call falls back to a cancel-like result and a report says why. Queue order therefore
 * matters, and a test that expects reports checks them as closely as the results.
 */
#include "user_test_support.h"

#include <cstring>

namespace {

using namespace standin::win32;
using user_test::UserTest;

class CommonDialogsTest : public UserTest {};

TEST_F(CommonDialogsTest, AnUnscriptedMessageBoxGetsItsCancelLikeAnswer) {
    // The fallback is the cancel button where there is one. Without it, a yes/no box answers no,
    // abort/retry/ignore answers abort, and a lone OK answers OK. Icon bits in the type do not
    // change the choice.
    struct Case {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},          {MB_OKCANCEL, IDCANCEL},     {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_YESNOCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDABORT}, {MB_RETRYCANCEL, IDCANCEL},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageBoxA(host.client, "text", "title", c.type), c.answer) << c.type;
    auto reports = Reports();
    ASSERT_EQ(reports.size(), std::size(cases));
    for (const Report& r : reports) EXPECT_EQ(r.kind, ReportKind::UnscriptedMessageBox);
}

TEST_F(CommonDialogsTest, MessageBoxesTakeTheirAnswersInOrderAndAreRecorded) {
    AnswerMessageBox(IDYES);
    AnswerMessageBox(IDNO);
    AnswerMessageBox(IDRETRY);  // not a button of the third box
    EXPECT_EQ(MessageBoxA(host.client, "Overwrite?", "Tabrin", MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "Again?", nullptr, MB_YESNO | MB_ICONWARNING), IDNO);
    EXPECT_EQ(MessageBoxA(host.client, "Done.", "Tabrin", MB_OK), IDOK);
    auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].owner, host.client);
    EXPECT_EQ(boxes[0].caption, "Tabrin");
    EXPECT_EQ(boxes[0].text, "Overwrite?");
    EXPECT_EQ(boxes[0].type, UINT(MB_YESNOCANCEL));
    EXPECT_TRUE(boxes[0].scripted);
    EXPECT_EQ(boxes[1].caption, "Error");  // a box without a caption
    EXPECT_EQ(boxes[1].type, UINT(MB_YESNO | MB_ICONWARNING));
    // The unusable IDRETRY was taken from the queue but not given, so the box counts as unscripted
    // and answers IDOK. One ScriptFailed report stands for it, and no answer is left pending.
    EXPECT_FALSE(boxes[2].scripted);
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, ReportKind::ScriptFailed);
    EXPECT_EQ(PendingAnswers(), 0u);
}

// The request keeps the caller's pointer, so the buffer must outlive it. The buffer is input as
// well as output: its text on entry is the suggested file name.
OPENFILENAMEA OpenFileRequest(char* file, DWORD size) {
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = size;
    return ofn;
}

TEST_F(CommonDialogsTest, AnAnswerOfAnotherKindWaitsForItsOwnDialog) {
    AnswerOpenFile(FileAnswer::Choose("C:\\data\\a.txt"));
    EXPECT_EQ(MessageBoxA(nullptr, "text", "title", MB_OKCANCEL), IDCANCEL);
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    // Two reports for one box: the next answer was for another kind of dialog, and so the box had
    // none of its own. The file answer stays queued and is used by the open dialog below.
    EXPECT_EQ(reports[0].kind, ReportKind::ScriptMismatch);
    EXPECT_EQ(reports[1].kind, ReportKind::UnscriptedMessageBox);
    EXPECT_EQ(PendingAnswers(), 1u);
    char file[260] = "";
    OPENFILENAMEA ofn = OpenFileRequest(file, sizeof file);
    EXPECT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_STREQ(file, "C:\\data\\a.txt");
}

TEST_F(CommonDialogsTest, AnOpenFileDialogRecordsItsRequestAndAnswersThePath) {
    // Pairs of label and pattern, each ended by a null. The literal's own terminator after the
    // last one gives the double null that closes the list.
    char filter[] = "Excel Files (*.xls)\0*.xls\0All Files (*.*)\0*.*\0";
    char file[260] = "";
    char title[32] = "";
    OPENFILENAMEA ofn = OpenFileRequest(file, sizeof file);
    ofn.hwndOwner = host.client;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = "C:\\data";
    ofn.lpstrTitle = "Looking for an Excel worksheet or workbook file";
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    // The 2 is the filter the user is taken to have picked. It is written back to the request,
    // while the record keeps the 1 the program asked with.
    AnswerOpenFile(FileAnswer::Choose("C:\\data\\book.xls", 2));
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file, "C:\\data\\book.xls");
    // Both offsets count from the start of the path: "C:\data\" is 8 characters, and "book." adds
    // 5 to reach the extension at 13.
    EXPECT_EQ(ofn.nFileOffset, 8);
    EXPECT_EQ(ofn.nFileExtension, 13);
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    EXPECT_STREQ(title, "book.xls");
    auto records = FileDialogs();
    ASSERT_EQ(records.size(), 1u);
    const FileDialogRecord& r = records[0];
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.owner, host.client);
    EXPECT_EQ(r.title, "Looking for an Excel worksheet or workbook file");
    EXPECT_EQ(r.filters, (std::vector<std::pair<std::string, std::string>>{
                             {"Excel Files (*.xls)", "*.xls"}, {"All Files (*.*)", "*.*"}}));
    EXPECT_EQ(r.filterIndex, 1u);
    EXPECT_EQ(r.flags, ofn.Flags);
    EXPECT_EQ(r.initialDir, "C:\\data");
    EXPECT_FALSE(r.hook);
    EXPECT_TRUE(r.scripted);
    EXPECT_EQ(r.path, "C:\\data\\book.xls");
}

TEST_F(CommonDialogsTest, ASaveDialogAddsTheDefaultExtensionToABareName) {
    char file[260] = "take";
    OPENFILENAMEA ofn = OpenFileRequest(file, sizeof file);
    ofn.lpstrDefExt = "wav";
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT;
    AnswerSaveFile(FileAnswer::Choose("C:\\sound\\take"));
    // This name already has an extension, so the default one is not added.
    AnswerSaveFile(FileAnswer::Choose("C:\\sound.d\\take.aiff"));
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_STREQ(file, "C:\\sound\\take.wav");
    // "C:\sound\" is 9 characters and "take." adds 5, so the offset is that of the extension the
    // dialog added itself.
    EXPECT_EQ(ofn.nFileExtension, 14);
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_STREQ(file, "C:\\sound.d\\take.aiff");
    auto records = FileDialogs();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].save);
    EXPECT_EQ(records[0].title, "Save As");
    // The buffer has been overwritten by now, so the record must have copied the suggested name
    // before the answer was stored.
    EXPECT_EQ(records[0].initialFile, "take");
    EXPECT_EQ(records[0].defaultExtension, "wav");
}

TEST_F(CommonDialogsTest, CancelsFailuresAndShortBuffersAnswerFalse) {
    // All four return FALSE, and only the extended error tells them apart: 0 for a cancel or a
    // missing script, the given code for a failure, and FNERR_BUFFERTOOSMALL for a path that does
    // not fit.
    struct Case {
        bool scripted;
        FileAnswer answer;
        DWORD size;
        DWORD error;
    } cases[] = {
        {true, FileAnswer::Cancel(), 260, 0},
        {true, FileAnswer::Fail(CDERR_INITIALIZATION), 260, CDERR_INITIALIZATION},
        {false, FileAnswer::Cancel(), 260, 0},
        {true, FileAnswer::Choose("C:\\a\\long name.txt"), 10, FNERR_BUFFERTOOSMALL},
    };
    for (const Case& c : cases) {
        char file[260] = "";
        OPENFILENAMEA ofn = OpenFileRequest(file, c.size);
        if (c.scripted) AnswerOpenFile(c.answer);
        EXPECT_FALSE(GetOpenFileNameA(&ofn));
        EXPECT_EQ(CommDlgExtendedError(), c.error);
        if (c.error == FNERR_BUFFERTOOSMALL) {
            // With a buffer too small, its first two bytes carry the needed size as a WORD instead
            // of text. The path has 18 characters, so with the terminator 19.
            WORD needed;
            std::memcpy(&needed, file, sizeof needed);
            EXPECT_EQ(needed, 19);  // the path and its terminator
        }
    }
    auto reports = Reports();
    // Only the unscripted dialog is reported; a scripted cancel, a scripted failure and a short
    // buffer are ordinary outcomes.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, ReportKind::UnscriptedFileDialog);
    OPENFILENAMEA wrongSize{};
    wrongSize.lStructSize = 40;
    EXPECT_FALSE(GetOpenFileNameA(&wrongSize));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
}

// What the hook saw while the dialog was open, kept for checks after its window is gone. The one
// instance is global and survives from test to test, so each test that uses it assigns a fresh
// value first.
struct HookLog {
    HWND hook = nullptr;
    HWND dialog = nullptr;
    LPARAM initParam = 0;
    std::vector<UINT> notes;
    std::string fileAtOk;
    bool ownerEnabled = true;
    bool refuse = false;
    bool hasTemplateControl = false;
};
HookLog hookLog;

// Runs in two settings. For an Explorer-style dialog the hook's window is a child and the dialog
// is its parent; for an old-style one there is no parent and the hook's window is the dialog.
// Hence the repeated choice between the parent and the window itself.
UINT_PTR CALLBACK PlacingHook(HWND hook, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        hookLog.hook = hook;
        hookLog.dialog = GetParent(hook);
        hookLog.initParam = lParam;
        hookLog.ownerEnabled =
            IsWindowEnabled(GetAncestor(GetParent(hook) ? GetParent(hook) : hook, GA_ROOTOWNER));
        // Control 1100 is looked for in the hook's own window, because that is where a custom
        // template's controls are created.
        hookLog.hasTemplateControl = GetDlgItem(hook, 1100) != nullptr;
        // Placed over the host's window, as the library's hook does.
        SetWindowPos(GetParent(hook) ? GetParent(hook) : hook, nullptr, 100, 50, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        return 0;
    }
    if (message == WM_NOTIFY) {
        auto* note = reinterpret_cast<OFNOTIFYA*>(lParam);
        hookLog.notes.push_back(note->hdr.code);
        if (note->hdr.code == CDN_FILEOK) {
            hookLog.fileAtOk = note->lpOFN->lpstrFile;
            if (hookLog.refuse) {
                // A refusal takes both steps: the result stored in DWL_MSGRESULT and the TRUE
                // returned to say that it counts.
                SetWindowLongA(hook, DWL_MSGRESULT, 1);
                return TRUE;
            }
        }
    }
    return 0;
}

TEST_F(CommonDialogsTest, TheHookPlacesTheDialogAndSeesItsNotifications) {
    hookLog = {};
    char file[260] = "";
    OPENFILENAMEA ofn = OpenFileRequest(file, sizeof file);
    ofn.hwndOwner = host.client;
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK;
    ofn.lpfnHook = PlacingHook;
    AnswerOpenFile(FileAnswer::Choose("C:\\x.tif"));
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(hookLog.initParam, reinterpret_cast<LPARAM>(&ofn));
    EXPECT_NE(hookLog.dialog, nullptr);
    // The owner is disabled while the dialog is up, which makes it modal, and the next check shows
    // it enabled again afterwards.
    EXPECT_FALSE(hookLog.ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(host.frame));
    EXPECT_EQ(hookLog.notes, (std::vector<UINT>{CDN_INITDONE, CDN_FILEOK}));
    EXPECT_EQ(hookLog.fileAtOk, "C:\\x.tif");
    EXPECT_FALSE(IsWindow(hookLog.dialog));
    auto records = FileDialogs();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].hook);
    // The recorded rectangle shows the position the hook set, not the one the dialog started with.
    EXPECT_EQ(records[0].windowRect.left, 100);
    EXPECT_EQ(records[0].windowRect.top, 50);
}

TEST_F(CommonDialogsTest, AHookThatRefusesTheChoiceCancelsTheDialog) {
    hookLog = {};
    hookLog.refuse = true;
    char file[260] = "";
    OPENFILENAMEA ofn = OpenFileRequest(file, sizeof file);
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK;
    ofn.lpfnHook = PlacingHook;
    AnswerOpenFile(FileAnswer::Choose("C:\\x.tif"));
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    // To the caller a refused choice looks like a cancel, with no extended error. The report is
    // what shows that the scripted answer was not delivered.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].kind, ReportKind::ScriptFailed);
}

TEST_F(CommonDialogsTest, HooksRunOnATemplateChildOrOnTheOldStyleDialogItself) {
    hookLog = {};
    char file[260] = "";
    OPENFILENAMEA ofn = OpenFileRequest(file, sizeof file);
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    ofn.hInstance = module;
    ofn.lpTemplateName = MAKEINTRESOURCE(400);
    ofn.lpfnHook = PlacingHook;
    // No answer is queued here, so the dialog ends as cancelled, but the hook has run on the
    // template by then.
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_TRUE(hookLog.hasTemplateControl);
    EXPECT_EQ(FileDialogs()[0].templateName, "#400");

    hookLog = {};
    ofn.Flags = OFN_ENABLEHOOK;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_NE(hookLog.hook, nullptr);
    EXPECT_EQ(hookLog.dialog, nullptr);  // the hook's window is the dialog
    // The old-style dialog sends this hook no WM_NOTIFY messages, so nothing is logged beyond its
    // initialisation.
    EXPECT_TRUE(hookLog.notes.empty());

    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    // No template has this number, so the call fails before a choice is made, even with an answer
    // queued.
    ofn.lpTemplateName = MAKEINTRESOURCE(999);
    AnswerOpenFile(FileAnswer::Choose("C:\\x.tif"));
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_FINDRESFAILURE));
}

TEST_F(CommonDialogsTest, TheFontDialogAnswersAFontAndRecordsItsRequest) {
    LOGFONTA font{};
    std::strcpy(font.lfFaceName, "Arial");
    char style[LF_FACESIZE] = "";
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = host.client;
    cf.lpLogFont = &font;
    cf.iPointSize = 80;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST | CF_USESTYLE | CF_LIMITSIZE;
    cf.lpszStyle = style;
    cf.nSizeMin = 6;
    cf.nSizeMax = 96;
    AnswerChooseFont(FontAnswer::Choose("Times New Roman", 120, 700, false, "Bold"));
    ASSERT_TRUE(ChooseFontA(&cf));
    EXPECT_STREQ(font.lfFaceName, "Times New Roman");
    // 120 tenths of a point x 96 / 720 = 16; the minus sign means character height rather than
    // cell height.
    EXPECT_EQ(font.lfHeight, -16);  // 12 points on the 96-dpi screen
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(cf.iPointSize, 120);
    EXPECT_STREQ(style, "Bold");
    auto records = FontDialogs();
    ASSERT_EQ(records.size(), 1u);
    // The record shows the font the program passed in, although the same LOGFONT now holds the
    // answer.
    EXPECT_EQ(records[0].faceName, "Arial");
    EXPECT_EQ(records[0].pointSizeTenths, 80);
    EXPECT_EQ(records[0].sizeMin, 6);
    EXPECT_EQ(records[0].sizeMax, 96);
    EXPECT_FALSE(ChooseFontA(&cf));  // unscripted: cancelled
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // A cancelled dialog leaves the caller's font as the previous answer set it.
    EXPECT_STREQ(font.lfFaceName, "Times New Roman");
}

TEST_F(CommonDialogsTest, HelpCallsAndBeepsAreRecorded) {
    EXPECT_TRUE(WinHelpA(host.client, "C:\\Orvik\\Dalvex.hlp", HELP_CONTEXTPOPUP, 13002));
    // Sets what later calls return. The failing call is still recorded, which is why two calls are
    // expected.
    SetWinHelpResult(FALSE);
    EXPECT_FALSE(WinHelpA(nullptr, nullptr, HELP_QUIT, 0));
    auto calls = HelpCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].file, "C:\\Orvik\\Dalvex.hlp");
    EXPECT_EQ(calls[0].command, UINT(HELP_CONTEXTPOPUP));
    EXPECT_EQ(calls[0].data, 13002u);
    MessageBeep(MB_ICONEXCLAMATION);
    MessageBeep(MB_ICONWARNING);
    // The two names share one value, so this also shows that a repeated beep is kept and not
    // merged.
    EXPECT_EQ(Beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION, MB_ICONWARNING}));
}

}  // namespace

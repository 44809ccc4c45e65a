/*
 * These tests create modeless and modal dialogs from the test module's templates and act on them
 * as a user or as the program would. TestDialogProc writes what it receives into a DialogLog,
 * reached through a global pointer that the fixture sets for the length of each test. Modeless
 * dialogs are driven directly by the helpers. Modal ones block their caller, so their answers have
 * to be queued with AnswerDialog before DialogBoxParamA is called. Afterwards the tests compare
 * the log with the library's own records of notifications, dialogs and reports.
 */
#include "user_test_support.h"

#include <cstring>
#include <strings.h>
#include <functional>

namespace {

using namespace standin::win32;
using user_test::UserTest;

// What the test dialog procedure saw.
struct DialogLog {
    // Modeless does not reset this, so a test can still read it after the other records are
    // cleared.
    LPARAM initParam = 0;
    std::vector<std::pair<int, int>> commands;  // item, notification code
    // Holds one entry for each entry in commands, read while the notification was being handled.
    // It shows whether a control already had its new text when it told of the change.
    std::vector<std::string> textDuringNotification;
    // Runs after the command is logged and counted but before IDOK or IDCANCEL ends the dialog, so
    // a test can still read the controls of a closing dialog here.
    std::function<void(HWND, int id, int code)> onCommand;
    int hits = 0;
    bool guard = false;  // the library's text-write guard
};
// A dialog procedure is a plain function and cannot reach the fixture, so the log is found through
// this global. TestDialogProc and SetDialogItemText use it without a null check and therefore work
// only between SetUp and TearDown.
DialogLog* dialogLog = nullptr;

// The support library's rule for a user's action on a control: a click; a
// combo box's closing list, or its selection change while closed; an edit's
// change unless the program itself is writing the text.
bool IsControlHit(HWND dialog, int item, int code) {
    char name[32];
    HWND control = GetDlgItem(dialog, item);
    // A notification whose id belongs to no control in the dialog is not a hit.
    if (control == nullptr || GetClassNameA(control, name, sizeof name) == 0) return false;
    if (strcasecmp(name, "BUTTON") == 0) return code == BN_CLICKED;
    if (strcasecmp(name, "COMBOBOX") == 0)
        return code == CBN_CLOSEUP ||
               (code == CBN_SELCHANGE && !SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0));
    if (strcasecmp(name, "EDIT") == 0) return !dialogLog->guard && code == EN_CHANGE;
    return false;
}

// This works because the edit sends EN_CHANGE before SetDlgItemTextA returns, so the guard is
// still set when IsControlHit looks at it. The old value is put back instead of false, so a call
// made inside another guarded one does not end the outer guard early.
void SetDialogItemText(HWND dialog, int item, const char* text) {
    bool saved = dialogLog->guard;
    dialogLog->guard = true;
    SetDlgItemTextA(dialog, item, text);
    dialogLog->guard = saved;
}

INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        dialogLog->initParam = lParam;
        // TRUE leaves it to the dialog code to give the focus to the first tab stop.
        return TRUE;
    }
    if (message == WM_COMMAND) {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        dialogLog->commands.emplace_back(id, code);
        char text[64] = "";
        GetDlgItemTextA(dialog, id, text, sizeof text);
        dialogLog->textDuringNotification.push_back(text);
        if (IsControlHit(dialog, id, code)) ++dialogLog->hits;
        if (dialogLog->onCommand) dialogLog->onCommand(dialog, id, code);
        // Any notification from these two ids ends the dialog, since the code is not looked at.
        // This comes last because the steps above still need the dialog's controls.
        if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id);
        return TRUE;
    }
    return FALSE;
}

class DialogsTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        dialogLog = &log;
    }
    // The pointer is cleared last, so that a message reaching TestDialogProc during the base
    // teardown still finds a log.
    void TearDown() override {
        UserTest::TearDown();
        dialogLog = nullptr;
    }
    // Creating and showing the dialog may itself cause commands and notifications. They are
    // cleared here, so the tests see only what they cause themselves. The result is null when
    // creation fails.
    HWND Modeless(bool show = true) {
        HWND dialog = CreateDialogParamA(module, MAKEINTRESOURCE(100), host.client, TestDialogProc, 77);
        if (dialog && show) ShowWindow(dialog, SW_SHOW);
        log.commands.clear();
        log.textDuringNotification.clear();
        log.hits = 0;
        ClearNotifications();
        return dialog;
    }
    std::vector<int> CodesOf(int id) {
        std::vector<int> out;
        for (auto [item, code] : log.commands)
            if (item == id) out.push_back(code);
        return out;
    }
    DialogLog log;
};

TEST_F(DialogsTest, ControlsStandAtTheirMappedPlacesWithTheirIdsAndStyles) {
    HWND dialog = Modeless();
    ASSERT_NE(dialog, nullptr);
    // Dialog units to pixels with the base units 6 x 13: x × 6 / 4 and
    // y × 13 / 8, rounded half away from zero. A drop-down combo box is
    // 13 + 8 pixels high when closed.
    struct Row {
        int id;
        const char* className;
        DWORD styleBits;
        RECT rect;
    } rows[] = {
        {1, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE | WS_CHILD, {9, 163, 69, 181}},
        {2, "Button", BS_PUSHBUTTON | WS_TABSTOP, {225, 163, 293, 181}},
        {16, "Edit", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {90, 59, 143, 79}},
        {5, "Edit", 0x1984, {9, 130, 291, 151}},
        {20, "ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, {50, 26, 205, 47}},
        {25, "Button", BS_AUTORADIOBUTTON | WS_GROUP, {15, 94, 105, 107}},
        {8, "Static", SS_LEFT, {21, 29, 48, 45}},
        {40, "ListBox", LBS_NOTIFY, {195, 111, 285, 127}},
    };
    // Position and size are rounded separately, and the size is then added. Button 1 has y 100 and
    // height 11: 162.5 becomes 163 and 17.875 becomes 18, so its bottom is 181. Mapping the lower
    // edge 111 in one step would give 180.
    for (const Row& row : rows) {
        HWND control = GetDlgItem(dialog, row.id);
        ASSERT_NE(control, nullptr) << row.id;
        ControlState state = ReadControl(control);
        EXPECT_EQ(state.className, row.className) << row.id;
        EXPECT_EQ(state.id, row.id);
        // Only the bits named in the row have to be set; a control may carry others as well.
        EXPECT_EQ(state.style & row.styleBits, row.styleBits) << row.id;
        EXPECT_EQ(state.rect.left, row.rect.left) << row.id;
        EXPECT_EQ(state.rect.top, row.rect.top) << row.id;
        EXPECT_EQ(state.rect.right, row.rect.right) << row.id;
        EXPECT_EQ(state.rect.bottom, row.rect.bottom) << row.id;
        EXPECT_EQ(GetParent(control), dialog);
        EXPECT_EQ(GetDlgCtrlID(control), row.id);
    }
    // The template's height of the combo box is that of the open list: 60 × 13 / 8 = 97.5, rounded
    // to 98. The closed height does not depend on it.
    EXPECT_EQ(ReadControl(GetDlgItem(dialog, 20)).droppedHeight, 98);
    EXPECT_EQ(GetDlgItem(dialog, 999), nullptr);
}

TEST_F(DialogsTest, TheDialogIsItsTemplatesClientAreaInsideItsFrame) {
    HWND dialog = Modeless();
    RECT client, window;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 300);   // 200 × 6 / 4
    EXPECT_EQ(client.bottom, 195);  // 120 × 13 / 8
    GetWindowRect(dialog, &window);
    // The template's 10, 20 (15, 33 pixels) from the owner's client area,
    // which starts at 6, 25 on the screen (frame 4 + edge 2; caption 19).
    // The dialog frame is 3 pixels, its caption 19.
    EXPECT_EQ(window.left, 6 + 15 - 3);
    EXPECT_EQ(window.top, 25 + 33 - 3 - 19);
    EXPECT_EQ(window.right - window.left, 300 + 6);
    EXPECT_EQ(window.bottom - window.top, 195 + 6 + 19);
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dialog, &units));
    EXPECT_EQ(units.right, 6);
    EXPECT_EQ(units.bottom, 13);
    char caption[64];
    GetWindowTextA(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Load Test File");
    char className[16];
    GetClassNameA(dialog, className, sizeof className);
    EXPECT_STREQ(className, "#32770");

    // This template names no font, so the system font's base units 8 x 16 apply and 4 by 8 dialog
    // units become 8 by 16 pixels. It is also created without an owner and without a dialog
    // procedure.
    HWND classic = CreateDialogParamA(module, MAKEINTRESOURCE(200), nullptr, nullptr, 0);
    ASSERT_NE(classic, nullptr);
    RECT systemUnits{0, 0, 4, 8};
    MapDialogRect(classic, &systemUnits);
    EXPECT_EQ(systemUnits.right, 8);
    EXPECT_EQ(systemUnits.bottom, 16);
}

// The entries are added while the dialog is created, without any help from the dialog procedure.
// Filling the list selects nothing.
TEST_F(DialogsTest, InitialListEntriesFillTheComboBox) {
    HWND dialog = Modeless();
    ControlState combo = ReadControl(GetDlgItem(dialog, 20));
    EXPECT_EQ(combo.items, (std::vector<std::string>{"_none_", "home", "data"}));
    EXPECT_EQ(combo.selection, -1);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 20, CB_GETCOUNT, 0, 0), 3);
}

TEST_F(DialogsTest, InitDialogGetsItsParameterAndTheFirstTabStopTheFocus) {
    HWND dialog = Modeless();
    EXPECT_EQ(log.initParam, 77);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1));
    // This dialog is created without ShowWindow, and creation alone must leave it hidden.
    EXPECT_FALSE(IsWindowVisible(CreateDialogParamA(module, MAKEINTRESOURCE(100), host.client,
                                                    TestDialogProc, 0)));
}

TEST_F(DialogsTest, SetDlgItemTextOnAnEditSendsEnChangeBeforeItReturns) {
    HWND dialog = Modeless();
    ASSERT_TRUE(SetDlgItemTextA(dialog, 16, "abc"));
    EXPECT_EQ(CodesOf(16), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
    ASSERT_EQ(log.textDuringNotification.size(), 2u);
    EXPECT_EQ(log.textDuringNotification[1], "abc");  // already in place when told
    auto notes = Notifications();
    // Setting the text gives exactly two notifications, so index 1 is EN_CHANGE. It is not marked
    // as the user's, because the program wrote the text.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_FALSE(notes[1].byUser);
    char text[8];
    // The size of 3 includes the terminating null, which leaves room for two characters.
    EXPECT_EQ(GetDlgItemTextA(dialog, 16, text, 3), 2u);  // cut to the buffer
    EXPECT_STREQ(text, "ab");
}

// The way the text is set matters: replacing the whole text of a multi-line edit is silent, while
// EM_REPLACESEL notifies as it does in any edit.
TEST_F(DialogsTest, AMultiLineEditTellsNoChangeOfTextSetByTheProgram) {
    HWND dialog = Modeless();
    HWND log5 = GetDlgItem(dialog, 5);
    SetDlgItemTextA(dialog, 5, "first\r\nsecond");
    EXPECT_TRUE(CodesOf(5).empty());
    EXPECT_EQ(SendMessageA(log5, EM_GETLINECOUNT, 0, 0), 2);
    // "first\r\nsecond" is 5 + 2 + 6 = 13 characters, so the caret goes to the end and the
    // replacement is appended. The third line then starts at 13 + 2 = 15.
    SendMessageA(log5, EM_SETSEL, 13, 13);
    SendMessageA(log5, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("\r\nthird"));
    EXPECT_EQ(CodesOf(5), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(SendMessageA(log5, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(ReadControl(log5).text, "first\r\nsecond\r\nthird");
    EXPECT_EQ(SendMessageA(log5, EM_LINEINDEX, 2, 0), 15);
    EXPECT_EQ(SendMessageA(log5, EM_LINELENGTH, 15, 0), 5);
}

// The first change comes from the program under the guard and gives no hit; the two typed keys
// give one each. The byUser marks must draw the same line without knowing of the guard.
TEST_F(DialogsTest, TypedAndProgrammaticChangesAreToldApartByTheGuard) {
    HWND dialog = Modeless();
    SetDialogItemText(dialog, 16, "10");
    EXPECT_EQ(log.hits, 0);
    ASSERT_TRUE(TypeText(GetDlgItem(dialog, 16), "12"));
    EXPECT_EQ(log.hits, 2);  // one change per key
    EXPECT_EQ(ReadControl(GetDlgItem(dialog, 16)).text, "12");  // typing replaced the selection
    std::vector<bool> byUser;
    for (const Notification& n : Notifications())
        if (n.id == 16 && n.code == EN_CHANGE) byUser.push_back(n.byUser);
    EXPECT_EQ(byUser, (std::vector<bool>{false, true, true}));
}

TEST_F(DialogsTest, AComboChangedByKeyboardWhileDroppedCountsOnlyAtCloseUp) {
    HWND dialog = Modeless();
    HWND combo = GetDlgItem(dialog, 20);
    std::vector<bool> droppedWhenTold;
    // Asks for the list's state inside each notification, because that is the moment at which
    // IsControlHit has to decide.
    log.onCommand = [&](HWND, int id, int) {
        if (id == 20) droppedWhenTold.push_back(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0);
    };
    // Nothing is selected at first, so reaching item 2 passes 0, 1 and 2 and tells three selection
    // changes. All three come while the list is open and do not count. CBN_DROPDOWN is told before
    // the list opens and CBN_CLOSEUP after it has closed, so the closing is the only hit.
    ASSERT_TRUE(ChooseComboItemByKeyboard(combo, 2));
    EXPECT_EQ(CodesOf(20), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE,
                                             CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(droppedWhenTold, (std::vector<bool>{false, false, true, true, true, true, false}));
    EXPECT_EQ(log.hits, 1);
    EXPECT_EQ(ReadControl(combo).selection, 2);
    EXPECT_EQ(ReadControl(combo).text, "data");

    log.commands.clear();
    log.hits = 0;
    // Going from item 2 to item 0 takes two steps, and with no closing list to follow, each of
    // them is a hit.
    ASSERT_TRUE(ChooseComboItemByKeyboardClosed(combo, 0));
    EXPECT_EQ(CodesOf(20), (std::vector<int>{CBN_SELCHANGE, CBN_SELCHANGE}));
    EXPECT_EQ(log.hits, 2);  // each change on the closed list counts

    log.commands.clear();
    log.hits = 0;
    // The mouse goes straight to the item, so there is a single selection change. No focus code
    // appears because the combo box already has the focus.
    ASSERT_TRUE(ChooseComboItemByMouse(combo, 1));
    EXPECT_EQ(CodesOf(20), (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(log.hits, 1);
    EXPECT_FALSE(ChooseComboItemByMouse(combo, 3));  // no such item
}

TEST_F(DialogsTest, AnAutoRadioButtonChecksItselfAndClearsItsGroup) {
    HWND dialog = Modeless();
    // Buttons 25 to 27 form one radio group. Setting the checks from the program must not count as
    // a hit; only the clicks on 26 and 30 make up the total of 2.
    CheckRadioButton(dialog, 25, 27, 25);
    CheckDlgButton(dialog, 30, BST_CHECKED);
    ASSERT_TRUE(Click(GetDlgItem(dialog, 26)));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 25), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 26), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 27), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 30), 1u);  // another group
    EXPECT_EQ(CodesOf(26), std::vector<int>{BN_CLICKED});
    // This button was checked above, so the click clears it, and it takes the focus.
    ASSERT_TRUE(Click(GetDlgItem(dialog, 30)));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 30), 0u);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 30));
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1, BM_GETCHECK, 0, 0), 0);  // a push button
    // The click on the group box is accepted, yet it sends no command and adds no hit.
    ASSERT_TRUE(Click(GetDlgItem(dialog, 23)));  // a group box does nothing
    EXPECT_TRUE(CodesOf(23).empty());
    EXPECT_EQ(log.hits, 2);
}

TEST_F(DialogsTest, HiddenOrDisabledControlsRefuseTheUser) {
    HWND dialog = Modeless();
    EnableWindow(GetDlgItem(dialog, 1), FALSE);
    EXPECT_FALSE(Click(GetDlgItem(dialog, 1)));
    EXPECT_TRUE(log.commands.empty());
    // BM_CLICK comes from the program and not from the user helpers. A disabled button ignores it
    // too, but no report is made, so only Click and TypeText account for the two reports below.
    SendDlgItemMessageA(dialog, 1, BM_CLICK, 0, 0);
    EXPECT_TRUE(log.commands.empty());
    // Hiding the dialog also hides its controls, so typing into the edit is refused although the
    // edit itself was never hidden.
    ShowWindow(dialog, SW_HIDE);
    EXPECT_FALSE(TypeText(GetDlgItem(dialog, 16), "x"));
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].kind, ReportKind::RefusedAction);
    EXPECT_NE(reports[1].text.find("hidden"), std::string::npos);
}

// Reading skips leading spaces and stops at the first character that is no digit, so "12abc" gives
// 12. A minus sign counts only in a signed read. A number outside the range is not cut to fit:
// 4294967296 unsigned and 2147483648 signed both give 0 with FALSE, while the lowest signed value
// -2147483648 is still accepted.
TEST_F(DialogsTest, GetDlgItemIntReadsTheLeadingNumber) {
    HWND dialog = Modeless();
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    } cases[] = {
        {"12abc", TRUE, 12, TRUE},       {"abc", TRUE, 0, FALSE},
        {"  -5", TRUE, UINT(-5), TRUE},  {"-5", FALSE, 0, FALSE},
        {"", TRUE, 0, FALSE},            {"4294967295", FALSE, 4294967295u, TRUE},
        {"4294967296", FALSE, 0, FALSE}, {"2147483648", TRUE, 0, FALSE},
        {"-2147483648", TRUE, 0x80000000u, TRUE},
    };
    for (const Case& c : cases) {
        SetDlgItemTextA(dialog, 16, c.text);
        // Neither TRUE nor FALSE, so a flag that was never written would not pass.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(dialog, 16, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    SetDlgItemInt(dialog, 16, UINT(-3), TRUE);
    EXPECT_EQ(ReadControl(GetDlgItem(dialog, 16)).text, "-3");
    // The same 32 bits are written as an unsigned number this time: 4294967296 - 3 = 4294967293.
    SetDlgItemInt(dialog, 16, UINT(-3), FALSE);
    EXPECT_EQ(ReadControl(GetDlgItem(dialog, 16)).text, "4294967293");
}

// With no answer queued, nobody could ever close the dialog, so the library cancels it and reports
// that. The client window is passed as owner, but it is the frame around it that is disabled while
// the dialog runs and enabled again afterwards.
TEST_F(DialogsTest, AnUnscriptedModalDialogIsCancelledWithoutBlocking) {
    bool ownerDisabledInside = false;
    log.onCommand = [&](HWND, int id, int) {
        if (id == IDCANCEL) ownerDisabledInside = !IsWindowEnabled(host.frame);
    };
    INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCE(100), host.client, TestDialogProc, 5);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(log.initParam, 5);
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_TRUE(IsWindowEnabled(host.frame));
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, ReportKind::UnscriptedDialog);
    auto dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].templateName, "#100");
    EXPECT_EQ(dialogs[0].caption, "Load Test File");
    EXPECT_TRUE(dialogs[0].modal);
    EXPECT_FALSE(dialogs[0].scripted);
    EXPECT_EQ(dialogs[0].result, IDCANCEL);
    EXPECT_EQ(FindWindowA("#32770", "Load Test File"), nullptr);  // destroyed
}

TEST_F(DialogsTest, AScriptedModalDialogRunsItsActionsThenItsButton) {
    std::string typed;
    int chosen = -1;
    bool sawOpenDialog = false;
    // The values are taken while OK is being handled, because the dialog and its controls are gone
    // once DialogBoxParamA returns.
    log.onCommand = [&](HWND dialog, int id, int) {
        if (id == IDOK) {
            typed = ReadControl(GetDlgItem(dialog, 16)).text;
            chosen = int(SendDlgItemMessageA(dialog, 20, CB_GETCURSEL, 0, 0));
        }
    };
    // The actions run in order while the modal call is under way, and Call lets the test look at
    // the open dialog between two of them. The combo item is named by its text without regard to
    // case, so "DATA" chooses "data" at index 2.
    AnswerDialog(100, {DialogAction::Type(16, "A1"), DialogAction::ChooseByKeyboard(20, "DATA"),
                       DialogAction::Click(26),
                       DialogAction::Call([&](HWND dialog) {
                           sawOpenDialog = IsWindowVisible(dialog) && IsDlgButtonChecked(dialog, 26);
                       }),
                       DialogAction::Click(IDOK)});
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCE(100), host.client, TestDialogProc, 0), IDOK);
    EXPECT_EQ(typed, "A1");
    EXPECT_EQ(chosen, 2);
    EXPECT_TRUE(sawOpenDialog);
    // The answer has been used up and would not serve a second dialog.
    EXPECT_EQ(PendingAnswers(), 0u);
    EXPECT_TRUE(Reports().empty());
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_TRUE(Dialogs()[0].scripted);
    EXPECT_EQ(Dialogs()[0].result, IDOK);
}

// A failing action stops the script, so the OK click after it never runs and the result is
// IDCANCEL. A script that merely runs out without ending the dialog is cancelled in the same way.
TEST_F(DialogsTest, ScriptsThatDoNotEndTheDialogAreReportedAndCancelled) {
    struct Case {
        std::vector<DialogAction> actions;
        ReportKind report;
    } cases[] = {
        {{DialogAction::Type(16, "x")}, ReportKind::DialogLeftOpen},
        {{DialogAction::Click(999), DialogAction::Click(IDOK)}, ReportKind::ScriptFailed},
        {{DialogAction::ChooseByMouse(20, "nowhere"), DialogAction::Click(IDOK)}, ReportKind::ScriptFailed},
    };
    for (const Case& c : cases) {
        // The records would otherwise add up over the cases, and a report from an earlier case
        // could satisfy the search below.
        ClearRecords();
        AnswerDialog(100, c.actions);
        EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCE(100), host.client, TestDialogProc, 0),
                  IDCANCEL);
        auto reports = Reports();
        EXPECT_NE(std::find_if(reports.begin(), reports.end(),
                               [&](const Report& r) { return r.kind == c.report; }),
                  reports.end());
        // Whatever stopped the script, the dialog was then cancelled.
        EXPECT_EQ(reports.back().kind, ReportKind::DialogLeftOpen);
    }
}

TEST_F(DialogsTest, TheWindowThatHadTheFocusHasItAgainWhenTheModalDialogEnds) {
    // A window inside the owner's frame types into its own child.
    HWND document = Recorder(WS_CHILD | WS_VISIBLE, host.client, 1);
    HWND field = Recorder(WS_CHILD | WS_VISIBLE, document, 2);
    ASSERT_NE(field, nullptr);
    struct Case {
        const char* how;
        std::vector<DialogAction> actions;  // none: no answer, cancelled
        INT_PTR result;
    } cases[] = {
        {"OK", {DialogAction::Click(IDOK)}, IDOK},
        {"Cancel", {DialogAction::Click(IDCANCEL)}, IDCANCEL},
        {"the close box", {DialogAction::CloseBox()}, IDCANCEL},
        {"no answer", {}, IDCANCEL},
    };
    // Every way of closing is tried with the focus on a child inside the owner's window and with
    // the focus on that window itself.
    for (HWND focused : {field, document}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.how) + (focused == field ? " (the child)" : " (the window)"));
            SetFocus(focused);
            // Only messages from this round may count, since the last one received is compared
            // below.
            user_test::Log().clear();
            // An empty list means that no answer is queued at all, which is not the same as
            // queuing a script with no actions.
            if (!c.actions.empty()) AnswerDialog(100, c.actions);
            EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCE(100), host.client, TestDialogProc, 0), c.result);
            EXPECT_EQ(GetFocus(), focused);
            // It lost the focus to the dialog and was told it has it back.
            EXPECT_EQ(user_test::MessagesOf(focused).back(), UINT(WM_SETFOCUS));
        }
    }
    // A window that went away meanwhile gets nothing; nor does one that had
    // no focus to lose.
    log.onCommand = [&](HWND, int id, int) {
        // The unscripted dialog is cancelled, so this runs while the dialog is still open. The
        // window that should get the focus back is thus already gone when the dialog ends.
        if (id == IDCANCEL) DestroyWindow(field);
    };
    SetFocus(field);
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCE(100), host.client, TestDialogProc, 0), IDCANCEL);
    EXPECT_EQ(GetFocus(), nullptr);
    // The field no longer exists, so the next cancel must not try to destroy it again.
    log.onCommand = nullptr;
    SetFocus(nullptr);
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCE(100), host.client, TestDialogProc, 0), IDCANCEL);
    EXPECT_EQ(GetFocus(), nullptr);
}

// The procedure sees the close box as one ordinary click on IDCANCEL and needs no handling of its
// own for it.
TEST_F(DialogsTest, TheCloseBoxOfADialogIsCancel) {
    AnswerDialog(100, {DialogAction::CloseBox()});
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCE(100), host.client, TestDialogProc, 0), IDCANCEL);
    EXPECT_EQ(CodesOf(IDCANCEL), std::vector<int>{BN_CLICKED});
    EXPECT_TRUE(Reports().empty());
}

// Accepts the initial focus and ignores everything else; it never calls EndDialog.
INT_PTR CALLBACK Stubborn(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The cancel command has no effect here, so the library must end the dialog itself or the call
// would never return. The second report tells that the dialog was still open after the cancel.
TEST_F(DialogsTest, ADialogThatIgnoresCancelStillEnds) {
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCE(100), host.client, Stubborn, 0), IDCANCEL);
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].kind, ReportKind::DialogLeftOpen);
}

// Ends the dialog before it has been shown and fails the test if a show message arrives all the
// same.
INT_PTR CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) EndDialog(dialog, 33);
    if (message == WM_SHOWWINDOW) ADD_FAILURE() << "an ended dialog was shown";
    return FALSE;
}

// The value given to EndDialog comes back unchanged. No answer was queued, yet nothing is
// reported, because the dialog never came to wait for one.
TEST_F(DialogsTest, EndDialogDuringInitEndsItBeforeItShows) {
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCE(100), host.client, EndAtOnce, 0), 33);
    EXPECT_TRUE(Reports().empty());
}

// The modal call fails with -1 and the modeless one with null. The owner must not be left disabled
// when no dialog ever appeared.
TEST_F(DialogsTest, AMissingOrBrokenTemplateGivesMinusOne) {
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCE(999), host.client, TestDialogProc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCE(300), host.client, TestDialogProc, 0), -1);
    EXPECT_EQ(CreateDialogParamA(module, MAKEINTRESOURCE(300), nullptr, TestDialogProc, 0), nullptr);
    EXPECT_TRUE(IsWindowEnabled(host.frame));
}

// The keys are handed straight to IsDialogMessageA, without a message loop.
TEST_F(DialogsTest, TheDialogKeysGoToTheDefaultButtonCancelAndTheNextControl) {
    HWND dialog = Modeless();
    HWND edit = GetDlgItem(dialog, 16);
    SetFocus(edit);
    MSG key{edit, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dialog, &key));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 5));  // the next tab stop in template order
    // Enter in a multi-line edit that wants it stays in the edit.
    key.hwnd = GetFocus();
    key.wParam = VK_RETURN;
    EXPECT_TRUE(IsDialogMessageA(dialog, &key));
    EXPECT_TRUE(CodesOf(IDOK).empty());
    key.wParam = VK_TAB;
    EXPECT_TRUE(IsDialogMessageA(dialog, &key));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 20));
    // The focus decides here and not the window named in the message: key.hwnd still holds the
    // multi-line edit, but the focus is on the combo box, so Enter now presses the default button.
    key.wParam = VK_RETURN;
    EXPECT_TRUE(IsDialogMessageA(dialog, &key));
    key.wParam = VK_ESCAPE;
    EXPECT_TRUE(IsDialogMessageA(dialog, &key));
    EXPECT_EQ(CodesOf(IDOK), std::vector<int>{BN_CLICKED});
    EXPECT_EQ(CodesOf(IDCANCEL), std::vector<int>{BN_CLICKED});
    // A message for a window outside the dialog is not taken, and its loop would have to dispatch
    // it.
    MSG elsewhere{host.client, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessageA(dialog, &elsewhere));
}

// A program's main window run as a modeless dialog of its own class: the
// class's procedure runs it, and closing it ends the program's loop.
std::vector<UINT> statusMessages;
// The private message counts itself up: 0 posts 1, 1 posts 2, and 2 destroys the window.
// Destroying it posts the quit message that ends the loop in the test below.
LRESULT CALLBACK StatusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    statusMessages.push_back(message);
    if (message == WM_APP + 1) {
        if (wParam < 2)
            PostMessageA(window, WM_APP + 1, wParam + 1, 0);
        else
            DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(DialogsTest, AStatusWindowOfItsOwnClassRunsAProgramsLoop) {
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = StatusProc;
    // A window class used for dialogs must reserve this extra space, where the dialog code keeps
    // its own data.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = module;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "TestStatus";
    // The template names this class, so it must be registered before the dialog is created.
    ASSERT_NE(RegisterClassA(&wc), 0);
    statusMessages.clear();
    // No dialog procedure is given, so the class's own procedure has to receive WM_INITDIALOG.
    HWND status = CreateDialogParamA(module, "status", nullptr, nullptr, 0);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(FindWindowA("TestStatus", "Test Status"), status);
    EXPECT_FALSE(IsWindowVisible(status));
    EXPECT_NE(std::find(statusMessages.begin(), statusMessages.end(), UINT(WM_INITDIALOG)),
              statusMessages.end());

    // The log: the whole text each time, the caret to its end.
    std::string text = "Starting...\r\nQuery String = [a=1]\r\n";
    SetDlgItemTextA(status, 1001, text.c_str());
    SendDlgItemMessageA(status, 1001, EM_SETSEL, text.size(), text.size());
    EXPECT_TRUE(SendDlgItemMessageA(status, 1001, EM_SCROLLCARET, 0, 0));
    // The text ends with a line break, so an empty third line follows the two written ones.
    EXPECT_EQ(SendDlgItemMessageA(status, 1001, EM_GETLINECOUNT, 0, 0), 3);

    PostMessageA(status, WM_APP + 1, 0, 0);
    MSG msg;
    int loops = 0;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        ++loops;
        // IsDialogMessageA handles the messages it takes, so only the others are dispatched here;
        // otherwise a message would be handled twice.
        if (!IsDialogMessageA(status, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // One pass for each of the values 0, 1 and 2. The quit message makes GetMessageA return 0 and
    // is not counted.
    EXPECT_EQ(loops, 3);
    EXPECT_FALSE(IsWindow(status));
    EXPECT_TRUE(Reports().empty());
}

}  // namespace

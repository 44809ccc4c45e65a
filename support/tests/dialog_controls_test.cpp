// Dialog items and popup menus, the user's actions told from the program's,
// and the alerts.
#include <orvik/alerts.h>
#include <orvik/dialog_controls.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using standin::TheHost;

// The three radio ids follow one another, and SetRadioGroup is given the first and the last. No
// control is created with kMissing, so it stands for an item the dialog lacks.
enum : int {
    kEdit = 101,
    kCombo = 102,
    kCheck = 103,
    kRadio1 = 104,
    kRadio2 = 105,
    kRadio3 = 106,
    kDropDown = 107,
    kMissing = 999,
};

struct Hit {
    int item;
    int code;
    int32_t hit;
};
// A global, because the window procedure is a plain function that cannot reach the fixture.
// Entries pile up until cleared, so a second check of the same code also sees the earlier answers.
std::vector<Hit> gHits;

// The dialog procedure's question for every notification.
LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // For a control's notification lParam is the control's window handle. It is 0 for menu and
    // accelerator commands, which fall through to DefWindowProcA and are not recorded.
    if (message == WM_COMMAND && lParam != 0) {
        int item = LOWORD(wParam), code = HIWORD(wParam);
        // The question must be put here, while the notification is being handled: a program's own
        // write reports EN_CHANGE before the writing call returns, and the same question asked
        // afterwards gives 1 instead of 0.
        gHits.push_back({item, code, IsControlHitEvent(window, item, code)});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Builds a live window with edit, combo, check and radio controls and binds the library to the
// test host. Tests act through the library's routines or through standin::win32, which plays the
// user; the resulting notifications pass through DialogProc into gHits, and HitsFor reads them
// back.
class DialogControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        gHits.clear();
        BindHostRecord(TheHost().Attach("self", {}).record);
        WNDCLASSA c{};
        c.lpfnWndProc = DialogProc;
        c.hInstance = GetOwnModuleHandle();
        c.lpszClassName = "ControlsTestDialog";
        // RegisterClassA returns 0 for a class name that is already registered, so a class left
        // over from an earlier test in the same process would stop the set-up here.
        ASSERT_NE(RegisterClassA(&c), 0);
        dialog_ = CreateWindowExA(0, "ControlsTestDialog", "Dialog", WS_POPUP | WS_VISIBLE | WS_CAPTION, 10,
                                  10, 400, 300, nullptr, nullptr, GetOwnModuleHandle(), nullptr);
        ASSERT_NE(dialog_, nullptr);
        Control("Edit", kEdit, ES_AUTOHSCROLL, 10, 10, 100, 20);
        Control("ComboBox", kCombo, CBS_DROPDOWNLIST | WS_VSCROLL, 10, 40, 100, 120);
        Control("Button", kCheck, BS_AUTOCHECKBOX, 10, 70, 100, 20);
        Control("Button", kRadio1, BS_AUTORADIOBUTTON | WS_GROUP, 10, 100, 100, 20);
        Control("Button", kRadio2, BS_AUTORADIOBUTTON, 10, 120, 100, 20);
        Control("Button", kRadio3, BS_AUTORADIOBUTTON, 10, 140, 100, 20);
        Control("ComboBox", kDropDown, CBS_DROPDOWN, 150, 10, 100, 120);
        gHits.clear();
    }
    void TearDown() override { TheHost().Reset(); }

    // For a child window the menu parameter of CreateWindowExA carries the control id, hence the
    // cast to HMENU. A failure is reported with EXPECT_NE because gtest's ASSERT macros return
    // without a value and do not compile in a function that returns one.
    HWND Control(const char* className, int id, DWORD style, int x, int y, int w, int h) {
        HWND control = CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, w,
                                       h, dialog_, reinterpret_cast<HMENU>(intptr_t(id)), GetOwnModuleHandle(),
                                       nullptr);
        EXPECT_NE(control, nullptr);
        return control;
    }
    HWND Item(int id) { return GetDlgItem(dialog_, id); }
    // The hits the dialog saw for one notification code of one item.
    std::vector<int32_t> HitsFor(int item, int code) {
        // The length of the result matters as much as its values: comparing with {0, 0} proves
        // that exactly two notifications came and that neither counted as a user's action.
        std::vector<int32_t> hits;
        for (const Hit& h : gHits)
            if (h.item == item && h.code == code) hits.push_back(h.hit);
        return hits;
    }
    std::vector<std::string> Items(int id) { return standin::win32::ReadControl(Item(id)).items; }

    HWND dialog_ = nullptr;
};

TEST_F(DialogControlsTest, TheProgramsOwnTextIsNoUserActionButTypingIs) {
    EXPECT_NE(SetDialogItemText(dialog_, kEdit, "set by the program"), 0);
    EXPECT_EQ(HitsFor(kEdit, EN_CHANGE), (std::vector<int32_t>{0}));
    EXPECT_NE(ForwardSetDialogItemText(dialog_, kEdit, "again"), 0);
    EXPECT_EQ(HitsFor(kEdit, EN_CHANGE), (std::vector<int32_t>{0, 0}));
    gHits.clear();
    ASSERT_TRUE(standin::win32::TypeText(Item(kEdit), "ab"));
    EXPECT_EQ(HitsFor(kEdit, EN_CHANGE), (std::vector<int32_t>{1, 1}));
    // The guard is down again once the program's write is over.
    EXPECT_EQ(IsControlHitEvent(dialog_, kEdit, EN_CHANGE), 1);
    EXPECT_EQ(IsControlHitEvent(dialog_, kEdit, EN_UPDATE), 0);
    EXPECT_EQ(SetDialogItemText(dialog_, kMissing, "x"), 0);
}

TEST_F(DialogControlsTest, AKeyboardChoiceInAnOpenComboListCountsWhenTheListCloses) {
    AddPopupItemsFromList(dialog_, kCombo, "zero;one;two;three;");
    SetPopupSelection(dialog_, kCombo, 1);
    // SetPopupSelection counts from 1 and so picks "zero", while the keyboard target counts from 0
    // and is "three". The way there passes "one" and "two", which makes three selection changes.
    // All are answered 0 because the list is still open; the single 1 comes with CBN_CLOSEUP.
    ASSERT_TRUE(standin::win32::ChooseComboItemByKeyboard(Item(kCombo), 3));
    EXPECT_EQ(HitsFor(kCombo, CBN_SELCHANGE), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(HitsFor(kCombo, CBN_CLOSEUP), (std::vector<int32_t>{1}));
    EXPECT_EQ(HitsFor(kCombo, CBN_DROPDOWN), (std::vector<int32_t>{0}));
    gHits.clear();
    // On the closed list each step is a choice.
    ASSERT_TRUE(standin::win32::ChooseComboItemByKeyboardClosed(Item(kCombo), 1));
    // The selection was on "three", so reaching "one" takes two steps, and with no list to close
    // each has to count by itself.
    EXPECT_EQ(HitsFor(kCombo, CBN_SELCHANGE), (std::vector<int32_t>{1, 1}));
}

TEST_F(DialogControlsTest, ButtonsCountWhenClickedAndOtherNotificationsNever) {
    ASSERT_TRUE(standin::win32::Click(Item(kCheck)));
    EXPECT_EQ(HitsFor(kCheck, BN_CLICKED), (std::vector<int32_t>{1}));
    EXPECT_EQ(IsControlHitEvent(dialog_, kCheck, 5), 0);
    // The code is the one that counts for a button, but without the control the answer is still 0.
    EXPECT_EQ(IsControlHitEvent(dialog_, kMissing, BN_CLICKED), 0);
}

TEST_F(DialogControlsTest, AFieldIsANumberOnlyWhenItReadsWhole) {
    // Result 0 means the field was read, 1 that it was not, and then the value is set to 0. Blanks
    // around the number are allowed, so "12 " gives 12, but "1 2" and "+3.9" go on after the whole
    // number and fail. A number too large is no failure: 99999999999 is cut to 2147483647 with
    // result 0.
    struct Case {
        const char* text;
        int32_t value, result;
    } cases[] = {
        {"12abc", 0, 1}, {"abc", 0, 1},  {"  -7", -7, 0},  {"", 0, 1},
        {"+3.9", 0, 1},  {"12 ", 12, 0}, {"1 2", 0, 1},    {"99999999999", 2147483647, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetDialogItemText(dialog_, kEdit, c.text);
        // No case expects 55, so finding 0 after a failure proves that the routine wrote it.
        int32_t value = 55;
        EXPECT_EQ(GetDialogItemInt(dialog_, kEdit, &value), c.result);
        EXPECT_EQ(value, c.value);
        value = 55;
        EXPECT_EQ(GetDialogItemLong(dialog_, kEdit, &value), c.result);
        EXPECT_EQ(value, c.value);
    }
    struct DoubleCase {
        const char* text;
        double value;
        int32_t result;
    } doubles[] = {
        {"2.5e3", 2500.0, 0}, {" 2.5e3 ", 2500.0, 0}, {"2.5e3x", 0, 1}, {"x", 0, 1}, {"12abc", 0, 1}, {"", 0, 1},
    };
    for (const DoubleCase& c : doubles) {
        SCOPED_TRACE(c.text);
        SetDialogItemText(dialog_, kEdit, c.text);
        double d = 9;
        EXPECT_EQ(GetDialogItemDouble(dialog_, kEdit, &d), c.result);
        EXPECT_EQ(d, c.value);
    }
}

TEST_F(DialogControlsTest, NumbersAreWrittenAsTheProgramsText) {
    char text[kDialogTextBuffer];
    SetDialogItemInt(dialog_, kEdit, -42);
    EXPECT_EQ(GetDialogItemText(dialog_, kEdit, text), 3);
    EXPECT_STREQ(text, "-42");
    SetDialogItemLong(dialog_, kEdit, 2147483647);
    GetDialogItemText(dialog_, kEdit, text);
    EXPECT_STREQ(text, "2147483647");
    SetDialogItemDouble(dialog_, kEdit, 0.125);
    GetDialogItemText(dialog_, kEdit, text);
    EXPECT_STREQ(text, "0.125");
    EXPECT_EQ(HitsFor(kEdit, EN_CHANGE), (std::vector<int32_t>{0, 0, 0}));
    // The old text shows that a missing item empties the buffer and does not leave it as it was.
    std::strcpy(text, "old");
    EXPECT_EQ(GetDialogItemText(dialog_, kMissing, text), 0);
    EXPECT_STREQ(text, "");
}

TEST_F(DialogControlsTest, CheckBoxesAndRadioGroupsHoldTheirStates) {
    EXPECT_EQ(SetCheckBoxState(dialog_, kCheck, 1), 1);
    EXPECT_EQ(IsDialogItemChecked(dialog_, kCheck), 1);
    EXPECT_EQ(GetCheckBoxState(dialog_, kCheck), 1);
    EXPECT_EQ(FlipCheckBoxItem(dialog_, kCheck), 0);
    EXPECT_EQ(GetCheckBoxState(dialog_, kCheck), 0);
    EXPECT_EQ(FlipCheckBoxItem(dialog_, kCheck), 1);
    // Both outer buttons are set first so that SetRadioGroup has something to clear on either side
    // of the one it checks.
    SetCheckBoxState(dialog_, kRadio1, 1);
    SetCheckBoxState(dialog_, kRadio3, 1);
    SetRadioGroup(dialog_, kRadio1, kRadio3, kRadio2);
    EXPECT_EQ(IsDialogItemChecked(dialog_, kRadio1), 0);
    EXPECT_EQ(IsDialogItemChecked(dialog_, kRadio2), 1);
    EXPECT_EQ(IsDialogItemChecked(dialog_, kRadio3), 0);
}

TEST_F(DialogControlsTest, ItemsAreEnabledShownAndMeasured) {
    DisableDialogItem(dialog_, kEdit);
    EXPECT_FALSE(IsWindowEnabled(Item(kEdit)));
    SetDialogItemEnabled(dialog_, kEdit, 1);
    EXPECT_TRUE(IsWindowEnabled(Item(kEdit)));
    SetDialogItemEnabled(dialog_, kEdit, 0);
    EnableDialogItem(dialog_, kEdit);
    EXPECT_TRUE(IsWindowEnabled(Item(kEdit)));
    HideDialogControl(dialog_, kCheck);
    EXPECT_FALSE(standin::win32::ReadControl(Item(kCheck)).visible);
    ShowDialogControl(dialog_, kCheck);
    EXPECT_TRUE(standin::win32::ReadControl(Item(kCheck)).visible);

    HostRect r{};
    // The rectangle is relative to the dialog's client area: SetUp put the box at x 10, y 70 with
    // size 100 by 20, giving right 110 and bottom 90. Moving the control there means changing
    // these numbers.
    GetDialogItemRect(dialog_, kCheck, &r);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 90);
    EXPECT_EQ(r.right, 110);
    r = {1, 2, 3, 4};
    GetDialogItemRect(dialog_, kMissing, &r);
    EXPECT_EQ(r.top | r.left | r.bottom | r.right, 0);

    SetDialogItemText(dialog_, kEdit, "select me");
    SelectEditText(dialog_, kEdit);
    auto edit = standin::win32::ReadControl(Item(kEdit));
    EXPECT_TRUE(edit.focused);
    EXPECT_EQ(edit.selStart, 0u);
    EXPECT_EQ(edit.selEnd, 9u);
    SetFocus(nullptr);
    // No control has id 0. The focus was taken away first, so a focused field would show that the
    // call had acted on it after all.
    SelectEditText(dialog_, 0);
    EXPECT_FALSE(standin::win32::ReadControl(Item(kEdit)).focused);
}

TEST_F(DialogControlsTest, PopupItemsGoInAtTheirPositionOrAtTheEnd) {
    AddPopupItemsFromList(dialog_, kCombo, "a;b;c;d;");
    // The 6 is the length of the list text and the 2 is the number of items that stay in front, so
    // x, y and z land between b and c.
    InsertPopupItemsFromList(dialog_, kCombo, "x;y;z;", 6, 2);
    EXPECT_EQ(Items(kCombo), (std::vector<std::string>{"a", "b", "x", "y", "z", "c", "d"}));
    // A last item without ';', a length that ends the list early, and items
    // cut to 255 bytes.
    std::string longItem(300, 'L');
    std::string list = "p;q;" + longItem + ";ignored";
    // ";ignored" has 8 characters, so the length of 312 - 8 = 304 ends just behind the last L, and
    // the third item closes without a separator. Position 10000 lies beyond the list and means the
    // end.
    InsertPopupItemsFromList(dialog_, kDropDown, list.c_str(), int32_t(list.size() - 8), 10000);
    std::vector<std::string> got = Items(kDropDown);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], "q");
    EXPECT_EQ(got[2], std::string(255, 'L'));
    InsertPopupItemsFromList(dialog_, kMissing, "a;b;", 4, 0);  // nothing happens
}

TEST_F(DialogControlsTest, TheSelectionIsNumberedFrom1AndTextsMatchExactly) {
    int32_t selection = 0;
    char text[kDialogTextBuffer] = "old";
    // In a menu with no items the selection still reads as 1, with an empty text in place of
    // "old".
    EXPECT_EQ(GetPopupMenuSelection(dialog_, kCombo, &selection, text), 1);
    EXPECT_EQ(selection, 1);
    EXPECT_STREQ(text, "");

    EXPECT_EQ(InitPopupMenuControl(dialog_, kCombo, "Alpha;alpha;beta;", 3), 0);
    GetPopupMenuSelection(dialog_, kCombo, &selection, text);
    EXPECT_EQ(selection, 3);
    EXPECT_STREQ(text, "beta");
    // The combo box's own search would take "Alpha" for "alpha".
    EXPECT_EQ(SelectPopupItemByText(dialog_, kCombo, "alpha"), 2);
    GetPopupMenuSelection(dialog_, kCombo, &selection, nullptr);
    EXPECT_EQ(selection, 2);
    // Without an exact match the result is 0, which is no item's number, since items count from 1.
    EXPECT_EQ(SelectPopupItemByText(dialog_, kCombo, "ALPHA"), 0);
    GetPopupMenuSelection(dialog_, kCombo, &selection, text);
    EXPECT_EQ(selection, 2);  // unchanged
    SetPopupSelection(dialog_, kCombo, 1);
    GetPopupMenuSelection(dialog_, kCombo, &selection, text);
    EXPECT_STREQ(text, "Alpha");
    // This overload takes one more argument before the list. The second item is number 2 to the
    // library but 1 in ReadControl, which counts from 0.
    EXPECT_EQ(InitPopupMenuControl(dialog_, kDropDown, 0, "one;two;", 2), 0);
    EXPECT_EQ(standin::win32::ReadControl(Item(kDropDown)).selection, 1);
}

TEST_F(DialogControlsTest, ItemsAfterTheFirstNAreDeleted) {
    AddPopupItemsFromList(dialog_, kCombo, "a;b;c;d;e;");
    EXPECT_EQ(DeletePopupItemsAfter(dialog_, kCombo, 2), 2);
    EXPECT_EQ(Items(kCombo), (std::vector<std::string>{"a", "b"}));
    // Two items are left, so n = 5 lies past the end and the result is negative: 2 - 5 = -3.
    EXPECT_EQ(DeletePopupItemsAfter(dialog_, kCombo, 5), -3);  // nothing to delete
    EXPECT_EQ(DeletePopupItemsAfter(dialog_, kMissing, 0), -1);
}

TEST_F(DialogControlsTest, OnlyComboBoxesArePopupMenus) {
    EXPECT_EQ(IsPopupMenuControl(dialog_, kCombo), 1);
    EXPECT_EQ(IsPopupMenuControl(dialog_, kDropDown), 1);
    EXPECT_EQ(IsPopupMenuControl(dialog_, kEdit), 0);
    EXPECT_EQ(IsPopupMenuControl(dialog_, kMissing), 0);
    // A dialog is its window handle.
    EXPECT_EQ(ReturnDialogHandle(dialog_), dialog_);
}

TEST_F(DialogControlsTest, ThePathPopupIsFilledFromTheHostsList) {
    std::string scratch = ::testing::TempDir() + "dialog_paths_XXXXXX";
    ASSERT_NE(mkdtemp(scratch.data()), nullptr);
    standin::win32::MapDrive('C', scratch);
    ASSERT_EQ(TheHost().Files().AddSymbolicPath("home", "C:\\", false), 0);
    ASSERT_EQ(TheHost().Files().AddSymbolicPath("images", "C:\\", false), 0);
    AddPopupItemsFromList(dialog_, kCombo, "_none_;");
    size_t handles = TheHost().Memory().LiveHandleCount();
    EXPECT_EQ(FillPopupWithPathNames(dialog_, kCombo, "*", "", 10000), 0);
    EXPECT_EQ(Items(kCombo), (std::vector<std::string>{"_none_", "home", "images"}));
    EXPECT_EQ(TheHost().Memory().LiveHandleCount(), handles);  // the list's block is gone
    // Position 1 puts the match behind the first item. The earlier "images" stays, so filling
    // neither replaces the menu nor removes duplicates.
    EXPECT_EQ(FillPopupWithPathNames(dialog_, kCombo, "i*", "", 1), 0);
    EXPECT_EQ(Items(kCombo), (std::vector<std::string>{"_none_", "images", "home", "images"}));
    rmdir(scratch.c_str());
}

TEST_F(DialogControlsTest, AlertAnswersBecomeTheRoutinesResults) {
    // The three routines share one signature, so a function pointer fits in the table. No gives 2
    // while Cancel gives -1, so a caller can tell a refusal from giving up.
    struct Case {
        const char* what;
        int32_t (*ask)(const char*, const char*);
        UINT type;
        int answer;
        int32_t result;
    } cases[] = {
        {"OK", AskOkOrCancel, MB_OKCANCEL, IDOK, 1},
        {"Cancel", AskOkOrCancel, MB_OKCANCEL, IDCANCEL, -1},
        {"Yes", AskYesOrNo, MB_YESNO, IDYES, 1},
        {"No", AskYesOrNo, MB_YESNO, IDNO, 2},
        {"Yes of three", AskYesNoOrCancel, MB_YESNOCANCEL, IDYES, 1},
        {"No of three", AskYesNoOrCancel, MB_YESNOCANCEL, IDNO, 2},
        {"Cancel of three", AskYesNoOrCancel, MB_YESNOCANCEL, IDCANCEL, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin::win32::ClearRecords();
        standin::win32::AnswerMessageBox(c.answer);
        EXPECT_EQ(c.ask("Question", "Go on?"), c.result);
        ASSERT_EQ(standin::win32::MessageBoxes().size(), 1u);
        const auto box = standin::win32::MessageBoxes()[0];
        EXPECT_EQ(box.owner, TheHost().ClientWindow());
        EXPECT_EQ(box.caption, "Question");
        EXPECT_EQ(box.text, "Go on?");
        // The mask leaves only the button set, so icon and default-button bits may change without
        // breaking this check.
        EXPECT_EQ(box.type & MB_TYPEMASK, c.type);
    }
}

TEST_F(DialogControlsTest, TheCloseBoxOfTheThreeWayQuestionGivesMinusOne) {
    // Nobody answers: the box is closed, which is its cancel.
    EXPECT_EQ(AskYesNoOrCancel("Save", "Save changes?"), -1);
    ASSERT_EQ(standin::win32::MessageBoxes().size(), 1u);
    EXPECT_EQ(standin::win32::MessageBoxes()[0].answer, IDCANCEL);
}

TEST_F(DialogControlsTest, TheOkBoxTheBeepAndTheHostsAlert) {
    standin::win32::AnswerMessageBox(IDOK);
    ShowMessageBoxOk("Note", "Done.");
    ASSERT_EQ(standin::win32::MessageBoxes().size(), 1u);
    EXPECT_EQ(standin::win32::MessageBoxes()[0].type & MB_TYPEMASK, UINT(MB_OK));
    WarningBeep();
    EXPECT_EQ(standin::win32::Beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION}));
    // The log is emptied so that the one entry counted below is the alert's own request, which
    // carries the error number as item 1. The caller gives only title and number; the wording
    // comes from the host.
    TheHost().ClearRequestLog();
    EXPECT_EQ(ShowHostErrorAlert("Loader", 606), 0);
    ASSERT_EQ(TheHost().RequestLog().size(), 1u);
    EXPECT_EQ(TheHost().RequestLog()[0].code, 46);
    EXPECT_EQ(TheHost().RequestLog()[0].items.at(1), 606u);
    ASSERT_EQ(TheHost().Alerts().size(), 1u);
    EXPECT_EQ(TheHost().Alerts()[0].title, "Loader");
    EXPECT_EQ(TheHost().Alerts()[0].text, "Cannot open the file.");
}

}  // namespace

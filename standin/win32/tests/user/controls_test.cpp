/*
 * These tests drive edit, combo box, list box and input-state code through the Win32 message calls
 * a program would use. Each control test makes its control under a fresh parent, changes it by
 * messages or by the user-action helpers, and then compares its text, its items and the
 * notification codes recorded since the last ClearNotifications. That clearing marks where the
 * watched part begins, so its place in a test matters. The messages within a test build on one
 * another, and later indexes and selections depend on the earlier ones.
 */
#include "user_test_support.h"

#include <cstring>

namespace {

using namespace standin::win32;
using user_test::UserTest;

class ControlsTest : public UserTest {
protected:
    // A control tells its parent of events, so each one gets its own Recorder window as parent
    // instead of standing directly in the host's client area. Every call makes a new parent and a
    // new control; controls from earlier calls in the same test are left in place.
    HWND Control(const char* className, DWORD style, const char* text = "", int id = 50) {
        HWND parent = Recorder(WS_CHILD | WS_VISIBLE, host.client, 1);
        return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20,
                               parent, reinterpret_cast<HMENU>(uintptr_t(id)), module, nullptr);
    }
    // The notifications of one control (all when none is named).
    static std::vector<int> Codes(HWND control = nullptr) {
        std::vector<int> out;
        for (const Notification& n : Notifications())
            if (control == nullptr || n.control == control) out.push_back(n.code);
        return out;
    }
    static std::string Text(HWND window) { return ReadControl(window).text; }
};

// All cases run on one edit, so a start of -1, which only drops the selection, depends on the case
// before it: after 3,99 it leaves 5,5 and after 1,3 it leaves 3,3. Reversed ends are swapped, an
// end of -1 means the end of the text, and 99 is cut to the length 5.
TEST_F(ControlsTest, EditSelectionsFollowTheEmSetSelRules) {
    HWND edit = Control("Edit", 0, "hello");
    struct Case {
        int start, end;
        DWORD selStart, selEnd;
    } cases[] = {
        {0, -1, 0, 5}, {2, 4, 2, 4}, {4, 2, 2, 4}, {3, 99, 3, 5}, {-1, 0, 5, 5}, {1, 3, 1, 3}, {-1, 0, 3, 3},
    };
    for (const Case& c : cases) {
        SendMessageA(edit, EM_SETSEL, WPARAM(c.start), LPARAM(c.end));
        // No case expects 9, so a result the edit failed to write would show up.
        DWORD start = 9, end = 9;
        LRESULT both = SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                    reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, c.selStart) << c.start << "," << c.end;
        EXPECT_EQ(end, c.selEnd) << c.start << "," << c.end;
        // The same pair also comes back packed in the return value, the start in the low word and
        // the end in the high word.
        EXPECT_EQ(both, MAKELONG(c.selStart, c.selEnd));
    }
}

// Each accepted key gives one EN_UPDATE and EN_CHANGE pair, and the focus comes first because
// typing takes it. The fourth key finds three characters already there, so it changes nothing and
// gives only EN_MAXTEXT.
TEST_F(ControlsTest, TypingStopsAtTheTextLimitAndTellsIt) {
    HWND edit = Control("Edit", 0);
    SendMessageA(edit, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 3);
    ClearNotifications();
    ASSERT_TRUE(TypeText(edit, "abcd"));
    EXPECT_EQ(Text(edit), "abc");
    EXPECT_EQ(Codes(), (std::vector<int>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE,
                                         EN_UPDATE, EN_CHANGE, EN_MAXTEXT}));
    // The program's own text passes the limit; typing then replaces all of it.
    SetWindowTextA(edit, "longer text");
    EXPECT_EQ(Text(edit), "longer text");
    // The text is 11 characters long, so this puts the caret at its end with nothing selected. The
    // backspace then removes only the last "g", although the text is still far over the limit of
    // 3.
    SendMessageA(edit, EM_SETSEL, 11, 11);
    SendMessageA(edit, WM_CHAR, '\b', 0);
    EXPECT_EQ(Text(edit), "longer tex");
    EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
}

// A key the style refuses is dropped without stopping the ones after it, as "1a2" giving "12"
// shows. A single-line edit drops both the line break and the tab, while a multi-line one keeps
// the tab and stores "\n" as "\r\n".
TEST_F(ControlsTest, EditStylesDecideWhichKeysAreTaken) {
    struct Case {
        DWORD style;
        const char* typed;
        const char* text;
    } cases[] = {
        {ES_NUMBER, "1a2", "12"},
        {ES_UPPERCASE, "ab", "AB"},
        {ES_READONLY, "ab", ""},
        {0, "a\nb\tc", "abc"},
        {ES_MULTILINE, "a\nb\tc", "a\r\nb\tc"},
    };
    for (const Case& c : cases) {
        HWND edit = Control("Edit", c.style);
        // The read-only case passes here too, so a true result from TypeText does not mean that
        // the text changed.
        ASSERT_TRUE(TypeText(edit, c.typed));
        EXPECT_EQ(Text(edit), c.text) << c.style;
    }
}

// The line break counts as two characters towards the limit: 4 for "line", 2 for "\r\n" and 2 for
// "mo" make 8. The part that fits is still inserted, so the change is told before EN_MAXTEXT. No
// focus code appears because no user action took place.
TEST_F(ControlsTest, ReplacingTheSelectionIsCutAtTheLimit) {
    HWND edit = Control("Edit", ES_MULTILINE);
    SendMessageA(edit, EM_LIMITTEXT, 8, 0);
    ClearNotifications();
    SendMessageA(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("line\r\nmore"));
    EXPECT_EQ(Text(edit), "line\r\nmo");
    EXPECT_EQ(Codes(), (std::vector<int>{EN_UPDATE, EN_CHANGE, EN_MAXTEXT}));
    char line[16];
    // EM_GETLINE reads the room in the buffer from the buffer's own first word, so it has to be
    // stored there before the call. The copied line gets no terminating null, which is why the
    // string below is built with its length.
    WORD room = sizeof line;
    std::memcpy(line, &room, sizeof room);
    EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 2);
    EXPECT_EQ(std::string(line, 2), "mo");
    // The second line starts at index 6, after "line\r\n", so index 7 is its second character.
    EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, 7, 0), 1);
}

// The selection belongs to the item, not to its number. Three inserts before "two" move it from 1
// to 4, and deleting the first item moves it back to 3.
TEST_F(ControlsTest, ComboBoxListsKeepTheSelectionOnItsItem) {
    HWND combo = Control("ComboBox", CBS_DROPDOWNLIST);
    ClearNotifications();
    for (const char* item : {"one", "two", "three"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(Text(combo), "two");
    // Inserting from a list at position 1: the items go to 1, 2, 3.
    for (const char* item : {"a", "b", "c"})
        EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, WPARAM(1 + (item[0] - 'a')),
                               reinterpret_cast<LPARAM>(item)),
                  1 + (item[0] - 'a'));
    EXPECT_EQ(ReadControl(combo).items,
              (std::vector<std::string>{"one", "a", "b", "c", "two", "three"}));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 4);
    // Position -1 appends, here at index 6 after the six items, while a position beyond the end is
    // refused and adds nothing.
    EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("end")), 6);
    EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 99, reinterpret_cast<LPARAM>("x")), CB_ERR);
    // The exact search ignores case but needs the whole text, so "TWO" finds item 4 and "tw" finds
    // nothing.
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("TWO")), 4);
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("tw")), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRING, 4, reinterpret_cast<LPARAM>("T")), 5);   // after the start
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRING, 5, reinterpret_cast<LPARAM>("T")), 4);   // wrapping round
    EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 0, 0), 6);
    // The list is now a, b, c, two, three, end, and the indexes below count in it.
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, 3, 0), 3);
    char item[16];
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(item)), 5);
    EXPECT_STREQ(item, "three");
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 9, reinterpret_cast<LPARAM>(item)), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("thr")), 4);
    // Clearing the selection also returns CB_ERR, so this result is no sign of failure.
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, WPARAM(-1), 0), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(Text(combo), "");
    EXPECT_TRUE(SetWindowTextA(combo, "B"));  // a drop-down list selects the item
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(Notifications().empty());  // the program's changes tell nothing
}

// "beta" goes in first, "Alpha" before it, "gamma" after it, and "alpha2" between "Alpha" and
// "beta", since the shorter of two texts with the same beginning comes first.
TEST_F(ControlsTest, ASortedComboInsertsInOrderWithoutCase) {
    HWND combo = Control("ComboBox", CBS_DROPDOWNLIST | CBS_SORT);
    for (const char* item : {"beta", "Alpha", "gamma", "alpha2"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(ReadControl(combo).items, (std::vector<std::string>{"Alpha", "alpha2", "beta", "gamma"}));
}

// Unlike selection changes made by the program, opening and closing the list by message does
// notify the parent.
TEST_F(ControlsTest, TheProgramCanDropAComboBoxList) {
    HWND combo = Control("ComboBox", CBS_DROPDOWNLIST);
    ClearNotifications();
    EXPECT_TRUE(SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0));
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Codes(), (std::vector<int>{CBN_DROPDOWN, CBN_CLOSEUP}));
}

// Selecting item 0 puts "wave0" into the field, and the first key replaces all of it, so the
// result is "w1" and not "wave0w1".
TEST_F(ControlsTest, TypingIntoADropDownComboEditsItsField) {
    HWND combo = Control("ComboBox", CBS_DROPDOWN);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("wave0"));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    ClearNotifications();
    ASSERT_TRUE(TypeText(combo, "w1"));
    EXPECT_EQ(Text(combo), "w1");
    EXPECT_EQ(Codes(), (std::vector<int>{CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE,
                                         CBN_EDITCHANGE}));
}

TEST_F(ControlsTest, AListBoxTellsAUsersChoiceOnlyWithLbsNotify) {
    // The two passes differ only in the style. Selection, search and deletion must work the same
    // in both; only the notifications may differ.
    for (DWORD style : {DWORD(LBS_NOTIFY), DWORD(0)}) {
        HWND list = Control("ListBox", style);
        for (const char* item : {"w0", "w1", "w2"})
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 2, 0), 2);
        EXPECT_EQ(SendMessageA(list, LB_GETSEL, 2, 0), 1);
        EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("W1")), 1);
        char text[8];
        EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text)), 2);
        EXPECT_STREQ(text, "w0");
        ClearNotifications();
        ASSERT_TRUE(ChooseListItem(list, 1));
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
        std::vector<int> expected = style ? std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE} : std::vector<int>{};
        // The list of the first pass still exists and had the focus, so it may tell of losing it
        // during the second pass. Naming the control keeps its codes out of the comparison.
        EXPECT_EQ(Codes(list), expected) << style;
        // Deleting the selected item leaves two items and no selection; the selection does not
        // pass to a neighbour.
        EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 1, 0), 2);
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
        EXPECT_FALSE(ChooseListItem(list, 5));
    }
}

TEST_F(ControlsTest, KeyStatesAnswerAsTheScriptSetsThem) {
    SetKeyDown(VK_CANCEL, true);
    // The result is a signed 16-bit value, so a key that is down gives a negative number. The mask
    // makes it comparable with 0x8001. Asking also clears the low bit, so the second call gives
    // 0x8000.
    EXPECT_EQ(GetAsyncKeyState(VK_CANCEL) & 0xFFFF, 0x8001);  // down, and pressed since last asked
    EXPECT_EQ(GetAsyncKeyState(VK_CANCEL) & 0xFFFF, 0x8000);
    EXPECT_NE(GetKeyState(VK_CANCEL) & 0x8000, 0);
    SetKeyDown(VK_CANCEL, false);
    EXPECT_EQ(GetAsyncKeyState(VK_CANCEL), 0);
    // The key is up again before anyone looks, so only the low bit remains to tell of the press,
    // and the first look uses it up.
    PressKeyBriefly(VK_MENU);
    EXPECT_EQ(GetAsyncKeyState(VK_MENU), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0);
    EXPECT_EQ(GetAsyncKeyState(1000), 0);
}

// GetCursorPos takes the next queued sample, and the button state then follows that sample. The
// position must therefore be read before the button, or the button would belong to the previous
// look.
TEST_F(ControlsTest, MouseSamplesAreTakenOneAtEachLook) {
    SetCursorPosition(5, 6);
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 5);
    QueueMouseSamples({{10, 20, true, false}, {30, 40, false, false}});
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 10);
    EXPECT_NE(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
    GetCursorPos(&p);
    EXPECT_EQ(p.y, 40);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
    GetCursorPos(&p);  // the last sample stays
    EXPECT_EQ(p.x, 30);
}

}  // namespace

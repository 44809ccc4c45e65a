// The dialog base: help for each item, the OK and Cancel flow, the number
// items and the drop-down lists, on the plug-in's own dialog templates.
#include "../../controls/tests/control_test_window.h"

#include "dalvex_resource_ids.h"
#include "modal_dialog.h"

#include <orvik/color_tables.h>
#include <orvik/data_folders.h>
#include <orvik/module_window.h>
#include <standin/win32_user.h>

#include <functional>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

namespace win32 = standin::win32;
using win32::DialogAction;

// A dialog that runs at once, refusing OK while `badItem` is set, and lets
// the test look inside through `during`.
class TestDialog : public dalvex::ModalDialog {
public:
    // The constructor returns only after the dialog has closed, so a test queues its script first
    // and reads the members afterwards. The dialog has to be started from this body and not from
    // the base constructor: only here do virtual calls reach the overrides below, and only here do
    // the members already have their starting values.
    TestDialog(int32_t templateNumber, int32_t bad) : ModalDialog(templateNumber), badItem(bad) {
        DialogBoxParamA(GetOwnModuleHandle(), MAKEINTRESOURCEA(templateNumber),
                        GetHostClientWindow(), dalvex::ModalDialogProc, reinterpret_cast<LPARAM>(this));
    }
    // Command 77 is the tests' way in: a script sends it, and the callback runs with the dialog
    // object while the dialog is open. The message then goes on to HandleButton like any other.
    int32_t Command(HWND window, WPARAM wParam, LPARAM) override {
        if (LOWORD(wParam) == 77 && DuringCommand()) {
            DuringCommand()(*this);
            ++LooksInside();
        }
        return HandleButton(window, wParam);
    }
    // The answer is the number of the item at fault, or 0 to accept. With badItem at
    // ROTATION_THETA the first OK returns that item and leaves result at 0; the second finds
    // badItem at 0, sets result to 1 and lets the dialog end.
    int32_t Validate() override {
        ++validations;
        const int32_t bad = badItem;
        badItem = 0;  // the second press goes through
        if (bad == 0) result = 1;
        return bad;
    }
    // Notes the item and then lets the base class do its work, since the tests also check the
    // focus and the selection that come from there.
    void ShowBadItem(int32_t item) override {
        shownBad = item;
        ModalDialog::ShowBadItem(item);
    }
    void UpdateItems() override {}
    void Cancel() override { ++cancels; }

    int32_t badItem = 0;
    int32_t validations = 0;
    int32_t shownBad = 0;
    int32_t cancels = 0;
    // Counts the callbacks that ran to their end. It is static, so the count outlives each dialog
    // and goes on from one to the next.
    static int& LooksInside() {
        static int looks = 0;
        return looks;
    }
    // The callback is static because the dialog runs inside the constructor: there is no object
    // yet on which a test could set it beforehand. It stays set from one dialog to the next until
    // a test replaces or clears it.
    static std::function<void(TestDialog&)>& DuringCommand() {
        static std::function<void(TestDialog&)> during;
        return during;
    }
};
std::function<void(TestDialog&)>& DuringCommand() { return TestDialog::DuringCommand(); }

// F1 over an item, as the help message the layer leaves to the program.
DialogAction Help(int item, int contextType = HELPINFO_WINDOW) {
    return DialogAction::Call([=](HWND dialog) {
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = contextType;
        info.iCtrlId = item;
        info.hItemHandle = GetDlgItem(dialog, item);
        // Sent and not posted, so the help call has been made and recorded before the next
        // scripted answer is taken.
        SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    });
}

class Dialogs : public ControlWindow {};

TEST_F(Dialogs, HelpAsksForTheTemplatesContextOfTheItem) {
    // The thousands of a context follow the dialog and the rest is the item: item 2 of the
    // rotation dialog gives 13002, item 3 gives 13003, and item 3 of the source dialog gives
    // 20003.
    struct Case {
        int32_t dialog;
        int item;
        ULONG_PTR context;
    } cases[] = {{ROTATION_DIALOG, 2, 13002}, {ROTATION_DIALOG, 3, 13003}, {SOURCE_DIALOG, 3, 20003}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        win32::ClearRecords();
        win32::AnswerDialog(c.dialog, {Help(c.item), DialogAction::Click(IDCANCEL)});
        // The whole script, help and Cancel, has run by the time this line is done.
        TestDialog dialog(c.dialog, 0);
        const auto calls = win32::HelpCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].command, UINT(HELP_CONTEXTPOPUP));
        EXPECT_EQ(calls[0].data, c.context);
        // Beside the module, whatever the module's file is called.
        char module[1024] = "";
        GetModuleFileNameA(GetOwnModuleHandle(), module, sizeof module);
        std::string expected = module;
        // Keeps the folder with its closing backslash and puts the help file's name behind it. If
        // the path had no backslash, rfind would give npos, adding 1 would wrap to 0, and only the
        // file name would be left.
        expected = expected.substr(0, expected.rfind('\\') + 1) + "Dalvex.hlp";
        EXPECT_EQ(calls[0].file, expected);
        EXPECT_EQ(dialog.cancels, 1);
    }

    // A menu item has no help; a failing help call is told in the history.
    host().ClearHistory();
    win32::ClearRecords();
    win32::AnswerDialog(ROTATION_DIALOG, {Help(0, HELPINFO_MENUITEM), DialogAction::Click(IDCANCEL)});
    { TestDialog dialog(ROTATION_DIALOG, 0); }
    EXPECT_TRUE(win32::HelpCalls().empty());
    // The result stays in force for later calls, so it is set back to TRUE once the failing case
    // has run.
    win32::SetWinHelpResult(FALSE);
    win32::AnswerDialog(ROTATION_DIALOG, {Help(9), DialogAction::Click(IDCANCEL)});
    { TestDialog dialog(ROTATION_DIALOG, 0); }
    win32::SetWinHelpResult(TRUE);
    // The history was cleared once, before both dialogs, so the two messages stand in the order of
    // the runs. Item 9 shows up as context 13009.
    EXPECT_EQ(host().HistoryText(), "No help for this menu item\rFailed to get help code for item 13009\r");
}

TEST_F(Dialogs, OkEndsOnlyWhenTheItemsAreAcceptedAndCancelAlwaysEnds) {
    // The first OK finds item 3 bad: it takes the focus with its text
    // selected, the dialog beeps and stays; the second OK ends it.
    win32::ClearRecords();
    // What is typed does not decide the refusal, as TestDialog's Validate goes by badItem alone.
    // The three letters are there to give the selection a known length.
    win32::AnswerDialog(ROTATION_DIALOG, {DialogAction::Type(ROTATION_THETA, "abc"), DialogAction::Click(IDOK),
                                          DialogAction::Call([](HWND dialog) {
                                              EXPECT_EQ(GetFocus(), GetDlgItem(dialog, ROTATION_THETA));
                                              // Both start at 9, so a message that wrote nothing
                                              // could not pass for a selection from 0 to 3.
                                              DWORD from = 9, to = 9;
                                              SendMessageA(GetDlgItem(dialog, ROTATION_THETA), EM_GETSEL,
                                                           reinterpret_cast<WPARAM>(&from),
                                                           reinterpret_cast<LPARAM>(&to));
                                              EXPECT_EQ(from, 0u);
                                              EXPECT_EQ(to, 3u);
                                          }),
                                          DialogAction::Click(IDOK)});
    TestDialog ok(ROTATION_DIALOG, ROTATION_THETA);
    EXPECT_EQ(ok.validations, 2);
    EXPECT_EQ(ok.shownBad, ROTATION_THETA);
    EXPECT_EQ(ok.result, 1);
    EXPECT_EQ(ok.cancels, 0);
    EXPECT_EQ(win32::Beeps().size(), 1u);

    win32::AnswerDialog(ROTATION_DIALOG, {DialogAction::Click(IDCANCEL)});
    TestDialog cancelled(ROTATION_DIALOG, ROTATION_THETA);
    // An item is marked bad here too, yet Cancel closes the dialog without asking Validate, and
    // result keeps its 0.
    EXPECT_EQ(cancelled.validations, 0);
    EXPECT_EQ(cancelled.cancels, 1);
    EXPECT_EQ(cancelled.result, 0);
}

TEST_F(Dialogs, NumberItemsKeepTheirSettingWhenEmptyAndListsFindByPrefix) {
    // Inside the dialog, through its own command (id 77).
    DuringCommand() = [](TestDialog& d) {
        // Each variable starts with a value of its own, so one that was left alone can be told
        // from one that was written.
        int32_t whole = 5;
        double real = 7.5;
        double fromEmpty = 8.25;
        int32_t missing = 11;
        d.GetIntItem(ROTATION_THETA, &whole);
        d.GetFiniteItem(ROTATION_THETA, &real);
        d.GetFiniteItem(ROTATION_PHI, &fromEmpty);
        d.GetIntItem(55, &missing);
        // The field holds -12.5, and the integer reading gives -12, not -13.
        EXPECT_EQ(whole, -12);
        EXPECT_EQ(real, -12.5);
        EXPECT_EQ(fromEmpty, 8.25);
        // The dialog has no item 55. Reading it leaves the variable alone, just as an empty field
        // does.
        EXPECT_EQ(missing, 11);
        // A field is read whole or not at all: a number in exponent form is
        // its value, a number with anything after it is none.
        const struct {
            // Where a row gives 5 and 7.5, the starting values below, the text was refused. That
            // covers trailing text, "nan", and "1e999", which is too large for a double. Blanks
            // around a number do no harm. A number beyond the 32-bit range is still a number: 1e20
            // gives the largest integer and -3e10 the smallest, while the double keeps the value
            // itself.
            const char* text;
            int32_t integer;
            double number;
        } typed[] = {{"1e5", 100000, 1e5},     {" 7 ", 7, 7},          {"12abc", 5, 7.5},
                     {"2.5 deg", 5, 7.5},       {"nan", 5, 7.5},        {"1e999", 5, 7.5},
                     {"1e20", INT32_MAX, 1e20}, {"-3e10", INT32_MIN, -3e10}};
        for (const auto& t : typed) {
            SCOPED_TRACE(t.text);
            d.SetItemText(ROTATION_PHI, t.text);
            // Set afresh for each row, or a refused text would show the value of the row before.
            int32_t integer = 5;
            double number = 7.5;
            d.GetIntItem(ROTATION_PHI, &integer);
            d.GetFiniteItem(ROTATION_PHI, &number);
            EXPECT_EQ(integer, t.integer);
            EXPECT_EQ(number, t.number);
        }
        d.SetDoubleItem(ROTATION_PHI, 0.125);
        // Room for 255 characters and the terminator, which is where the long text further down is
        // cut.
        char text[256] = "";
        d.GetItemText(ROTATION_PHI, text);
        EXPECT_STREQ(text, "0.125");
        d.SetLongItem(ROTATION_PHI, -40);
        d.GetItemText(ROTATION_PHI, text);
        EXPECT_STREQ(text, "-40");
        // A longer text comes back as its first 255 characters.
        d.SetItemText(ROTATION_PHI, std::string(300, '7').c_str());
        d.GetItemText(ROTATION_PHI, text);
        EXPECT_EQ(std::string(text), std::string(255, '7'));
        int32_t check = -1;
        d.SetCheck(ROTATION_BACKGROUND, 1);
        // The state comes back both as the return value and through the pointer.
        EXPECT_EQ(d.GetCheck(ROTATION_BACKGROUND, &check), 1);
        EXPECT_EQ(check, 1);
        // The item's rectangle on the screen, and the dialog's own.
        HostRect item{}, whole_dialog{};
        HWND itemWindow = nullptr;
        EXPECT_EQ(d.GetItemRect(ROTATION_THETA, &itemWindow, &item), 0);
        EXPECT_EQ(itemWindow, GetDlgItem(d.hwnd, ROTATION_THETA));
        // Item 0 stands for the dialog itself, and the window pointer may be null when only the
        // rectangle is wanted.
        EXPECT_EQ(d.GetItemRect(0, nullptr, &whole_dialog), 0);
        EXPECT_GT(item.left, whole_dialog.left);
        EXPECT_LT(item.bottom, whole_dialog.bottom);
        EXPECT_EQ(d.GetItemRect(55, nullptr, &item), -1);
        // Three texts, two buttons, two fields and two check boxes.
        EXPECT_EQ(d.CountItems(), 9);
    };
    // The theta field is filled before command 77 runs the callback, while phi is left empty for
    // the first checks.
    win32::AnswerDialog(ROTATION_DIALOG,
                        {DialogAction::Type(ROTATION_THETA, "-12.5"),
                         DialogAction::Call([](HWND dialog) { SendMessageA(dialog, WM_COMMAND, 77, 0); }),
                         DialogAction::Click(IDCANCEL)});
    { TestDialog numbers(ROTATION_DIALOG, 0); }

    DuringCommand() = [](TestDialog& d) {
        EXPECT_EQ(d.AddComboString(SOURCE_TYPE, "Matrix of Z-Values"), 0);
        // The answer is the entry's index, in the order of adding. A sorted list would have put
        // this text before the first one and answered 0.
        EXPECT_EQ(d.AddComboString(SOURCE_TYPE, "Matrix of X, Y, Z-Values"), 1);
        EXPECT_EQ(d.AddComboString(SOURCE_TYPE, "X, Y, and Z Waves"), 2);
        EXPECT_EQ(d.AddComboString(55, "nowhere"), -1);
        int32_t selection = -9;
        d.GetComboSelection(SOURCE_TYPE, &selection);
        // -1 means that nothing is selected; adding entries does not select one.
        EXPECT_EQ(selection, -1);
        char text[256] = "unchanged";
        EXPECT_EQ(d.GetComboSelectedText(SOURCE_TYPE, text), -1);
        // The search ignores case and matches the beginning of an entry. The first entry also
        // starts with "Matrix of " but goes on with Z, so the second is taken. The answer 0
        // reports success and is not the index.
        EXPECT_EQ(d.SelectComboString(SOURCE_TYPE, "matrix of x"), 0);
        d.GetComboSelection(SOURCE_TYPE, &selection);
        EXPECT_EQ(selection, 1);
        EXPECT_EQ(d.GetComboSelectedText(SOURCE_TYPE, text), 0);
        EXPECT_STREQ(text, "Matrix of X, Y, Z-Values");
        // "Wave" occurs inside the third entry but does not begin it, so nothing is found.
        EXPECT_EQ(d.SelectComboString(SOURCE_TYPE, "Wave"), -1);
        d.GetComboItemText(SOURCE_TYPE, 2, text, 100);
        EXPECT_STREQ(text, "X, Y, and Z Waves");
        // The last argument is the room for the text. The entry's 17 characters do not fit into 5,
        // and the answer is an empty text, not a shortened one. With -1, as used below, no limit
        // is given.
        d.GetComboItemText(SOURCE_TYPE, 2, text, 5);
        EXPECT_STREQ(text, "");
        d.GetComboItemText(SOURCE_TYPE, 7, text, -1);
        EXPECT_STREQ(text, "");
        d.ClearCombo(SOURCE_TYPE);
        EXPECT_EQ(d.AddComboString(SOURCE_TYPE, "again"), 0);
        // The host's colour tables, each name once.
        d.ClearCombo(SOURCE_X);
        d.FillColorTableCombo(SOURCE_X);
        const LRESULT count = SendMessageA(GetDlgItem(d.hwnd, SOURCE_X), CB_GETCOUNT, 0, 0);
        EXPECT_GT(count, 0);
        char name[64] = "";
        int32_t index = 0;
        // Walks the host's tables until there is no further name. The index then equals the number
        // of tables, so comparing it with the list's count rules out extra or repeated entries.
        for (; ColorTableNameAt(index, name) == 0; ++index) {
            d.GetComboItemText(SOURCE_X, index, text, -1);
            EXPECT_STREQ(text, name);
        }
        EXPECT_EQ(count, index);
    };
    win32::AnswerDialog(SOURCE_DIALOG, {DialogAction::Call([](HWND dialog) { SendMessageA(dialog, WM_COMMAND, 77, 0); }),
                                        DialogAction::Click(IDCANCEL)});
    { TestDialog lists(SOURCE_DIALOG, 0); }
    DuringCommand() = nullptr;
    // One look for the numbers and one for the lists. Without this count, a callback that did not
    // run would go unnoticed, since its checks would simply be missing.
    EXPECT_EQ(TestDialog::LooksInside(), 2);
}

TEST_F(Dialogs, WaveListsTakeOnlyTheWavesThatSuit) {
    // A folder of waves of every kind, and an empty one beside it.
    ASSERT_EQ(Run("NewDataFolder/O root:empty"), 0);
    // The S flag makes the new folder current, so the waves below are made in it. The current
    // folder is set back to root before the lists are filled.
    ASSERT_EQ(Run("NewDataFolder/O/S root:mixed"), 0);
    ASSERT_EQ(Run("Make/N=(5,3) m53"), 0);
    ASSERT_EQ(Run("Make/N=(7,3) m73"), 0);
    ASSERT_EQ(Run("Make/N=(5,4) m54"), 0);
    ASSERT_EQ(Run("Make/N=6 line"), 0);
    ASSERT_EQ(Run("Make/I/N=6 ints"), 0);
    ASSERT_EQ(Run("Make/C/N=(4,4) cplx"), 0);
    ASSERT_EQ(Run("Make/T/N=3 labels"), 0);
    ASSERT_EQ(Run("SetDataFolder root:"), 0);
    DataFolderHandle root = nullptr, mixed = nullptr, empty = nullptr;
    ASSERT_EQ(QueryCurrentFolder(&root), 0);
    ASSERT_EQ(FindFolderByPath(nullptr, "root:mixed", &mixed), 0);
    ASSERT_EQ(FindFolderByPath(nullptr, "root:empty", &empty), 0);

    // The first size, 0, leaves the rows free and the second asks for three columns. So m53 and
    // m73 pass, and m54 with its four columns does not.
    static const int32_t kThreeColumns[] = {0, 3, -1};
    // One filling of the list and the names it should show, in the order the waves were made. A
    // dimension count of 0 takes waves of any number of dimensions. The mask chooses number types
    // by their bits, and a mask of 0 turns to text waves.
    struct Case {
        DataFolderHandle folder;
        int32_t mask;
        int32_t dimensions;
        const int32_t* sizes;
        std::vector<std::string> listed;
    };
    const std::vector<Case> cases = {
        {mixed, 0xFFFF, 0, nullptr, {"m53", "m73", "m54", "line", "ints", "cplx"}},
        {mixed, 0xFFFF, 2, nullptr, {"m53", "m73", "m54", "cplx"}},
        {mixed, 0xFFFF, 1, nullptr, {"line", "ints"}},
        {mixed, 0xFFFE, 2, nullptr, {"m53", "m73", "m54"}},  // no complex bit
        {mixed, 0, 0, nullptr, {"labels"}},                   // text waves only
        {mixed, 0xFFFF, 2, kThreeColumns, {"m53", "m73"}},
        {empty, 0xFFFF, 2, nullptr, {"_none_"}},
        {mixed, 0x20, 0, nullptr, {"ints"}},  // 32-bit integers only
    };
    std::vector<std::vector<std::string>> seen;
    std::vector<int32_t> selections;
    std::vector<DataFolderHandle> currentAfter;
    // The callback refers to this test's local variables, so it has to be cleared before they go
    // out of scope. The results are only collected here and are compared after the dialog has
    // closed.
    DuringCommand() = [&](TestDialog& d) {
        for (const Case& c : cases) {
            d.ClearCombo(SOURCE_X);
            d.FillWaveCombo(SOURCE_X, c.folder, c.mask, c.dimensions, c.sizes);
            std::vector<std::string> names;
            char text[256];
            for (int32_t i = 0;; ++i) {
                // Asking for the length of an entry past the last gives CB_ERR, which ends the
                // loop without a separate count.
                if (SendMessageA(GetDlgItem(d.hwnd, SOURCE_X), CB_GETLBTEXTLEN, i, 0) == CB_ERR) break;
                d.GetComboItemText(SOURCE_X, i, text, -1);
                names.push_back(text);
            }
            seen.push_back(names);
            int32_t selection = -9;
            d.GetComboSelection(SOURCE_X, &selection);
            selections.push_back(selection);
            DataFolderHandle current = nullptr;
            QueryCurrentFolder(&current);
            currentAfter.push_back(current);
        }
    };
    win32::AnswerDialog(SOURCE_DIALOG, {DialogAction::Call([](HWND dialog) { SendMessageA(dialog, WM_COMMAND, 77, 0); }),
                                        DialogAction::Click(IDCANCEL)});
    { TestDialog lists(SOURCE_DIALOG, 0); }
    DuringCommand() = nullptr;
    // Shows that the callback went through each case, and stops the test before the loop could
    // index past a shorter result.
    ASSERT_EQ(seen.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i], cases[i].listed);
        // Filling the list selects its first entry, even when that is the "_none_" of an empty
        // folder.
        EXPECT_EQ(selections[i], 0);
        // Listing the waves of another folder must leave the user's current folder as it was.
        EXPECT_EQ(currentAfter[i], root);
    }
}

}  // namespace
}  // namespace dalvex_test

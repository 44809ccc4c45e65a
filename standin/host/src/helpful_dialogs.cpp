// The host's emulation of a classic dialog manager for older plug-ins'
// dialogs, over the Windows layer's dialogs. The program runs the event
// loop itself; the user's actions come from the Windows layer's script for
// the dialog's template and each control the user works becomes an item hit.
#include <standin/host.h>
#include <standin/win32_user.h>

#include <orvik_host.h>
#include <windows.h>

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace standin {
namespace {

namespace win32 = standin::win32;

// Runs item-based dialogs for older plug-ins on Windows dialogs, with scripted actions in the
// user's place. GetHelpfulDialog creates a hidden dialog, registers its state in the single
// DialogManager and takes its script; HelpfulDialog performs the script's steps, and the
// notifications they cause are queued by the dialog procedure and handed out one per call. Item
// access goes through StateOf, so calls on an unregistered or destroyed dialog do nothing.
// Routines that set a check, a text or a choice hold a ProgramChange, so their changes do not come
// back as hits.
constexpr int32_t kItemTextBuffer = 256;
// Answered when there is no dialog, when its window goes away, or when the script ends without a
// hit.
constexpr int16_t kNoItem = -1;

// The index next marks the first action not yet performed, and hits wait in the order they came.
// The menus belong to this state: they are released when replaced or when InitQelPopMenus clears
// them, not when the state is erased.
struct HelpfulDialogState {
    std::vector<win32::DialogAction> actions;
    size_t next = 0;
    std::deque<int16_t> hits;
    std::map<int16_t, MenuHandle> menus;
};

struct DialogManager {
    std::map<HWND, HelpfulDialogState> dialogs;
    std::vector<HWND> order;  // the front dialog last
    // Raised while the host itself changes an item, so that the change
    // notifications it causes are no user's hits.
    int programChange = 0;
};

DialogManager& Manager() {
    static DialogManager manager;
    return manager;
}

HelpfulDialogState* StateOf(DialogPtr dialog) {
    auto it = Manager().dialogs.find(dialog);
    // The window is tested too, since it can be destroyed without DisposeHelpfulDialog and leave
    // its entry behind. The pointer stays valid while other dialogs are added, as map entries do
    // not move, but not once this entry is erased.
    return it != Manager().dialogs.end() && IsWindow(dialog) ? &it->second : nullptr;
}

// A count and not a flag, because the guards nest: SetQelPopMenu holds one while SetQelPopItem
// takes and drops another, and hits must stay muted until the outer one ends.
struct ProgramChange {
    ProgramChange() { ++Manager().programChange; }
    ~ProgramChange() { --Manager().programChange; }
};

HWND Item(DialogPtr dialog, int16_t item) {
    return StateOf(dialog) != nullptr ? GetDlgItem(dialog, item) : nullptr;
}

std::string ClassOf(HWND control) {
    char name[64] = "";
    GetClassNameA(control, name, sizeof name);
    return name;
}

// A control's notification that the user worked it: a click on a button or
// a notifying static text, a change of an edit's text, a choice in a popup.
bool IsUserHit(HWND control, int code) {
    std::string kind = ClassOf(control);
    // Window class names ignore case, so the comparison does too. A static text's click
    // notification has the same value as BN_CLICKED, 0, so one test serves both.
    if (strcasecmp(kind.c_str(), "Button") == 0 || strcasecmp(kind.c_str(), "Static") == 0)
        return code == BN_CLICKED;
    if (strcasecmp(kind.c_str(), "Edit") == 0) return code == EN_CHANGE;
    if (strcasecmp(kind.c_str(), "ComboBox") == 0) return code == CBN_SELENDOK;
    return false;
}

INT_PTR CALLBACK HelpfulDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    // The close box and Escape are no items of a classic dialog.
    if (lParam == 0 || Manager().programChange > 0) return TRUE;
    // The low word of wParam is the item and the high word the notification: 0x00000005 from a
    // button is a click on item 5, and 5 is queued.
    if (HelpfulDialogState* state = StateOf(dialog);
        state != nullptr && IsUserHit(HWND(lParam), HIWORD(wParam)))
        state->hits.push_back(int16_t(LOWORD(wParam)));
    return TRUE;
}

HWND FrontDialog() {
    auto& order = Manager().order;
    while (!order.empty() && StateOf(order.back()) == nullptr) order.pop_back();
    return order.empty() ? nullptr : order.back();
}

// Does not release the popup menus, so that has to be done while the state still exists.
void Forget(DialogPtr dialog) {
    DialogManager& m = Manager();
    m.dialogs.erase(dialog);
    std::erase(m.order, dialog);
}

// The list counts from 0 and popup items from 1, so index 2 is choice 3; no selection gives 0.
int32_t PopupChoice(HWND combo) {
    LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? 0 : int32_t(index) + 1;
}

std::string PopupText(HWND combo, int32_t index) {
    LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(index), 0);
    if (length == CB_ERR || length < 0) return {};
    // One character more than the reported length, for the terminator Windows writes; the text is
    // then cut at that terminator.
    std::string text(size_t(length) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The caller's buffer must hold 256 bytes. A text of 300 characters is cut to 255 and the
// terminator.
void CopyBounded(char* out, const std::string& text) {
    size_t n = std::min<size_t>(text.size(), kItemTextBuffer - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace
}  // namespace standin

using namespace standin;

extern "C" {

DialogPtr GetHelpfulDialog(HMODULE module, int16_t dialogID) {
    DialogManager& m = Manager();
    // Windows of an earlier session may be gone.
    for (auto it = m.dialogs.begin(); it != m.dialogs.end();)
        it = IsWindow(it->first) ? std::next(it) : m.dialogs.erase(it);
    // Creating the dialog can itself set off control notifications, which are not to count as
    // hits.
    ProgramChange quiet;
    HWND dialog = CreateDialogParamA(module, MAKEINTRESOURCEA(dialogID), TheHost().ClientWindow(),
                                     HelpfulDialogProcedure, 0);
    if (dialog == nullptr) return nullptr;
    // Kept hidden until ShowDialogWindow, so the plug-in can fill in the items first.
    ShowWindow(dialog, SW_HIDE);
    // The dialog has its window's port, for the plug-in's drawing in it.
    GetWindowPtrFromHWND(dialog);
    HelpfulDialogState& state = m.dialogs[dialog];
    state = HelpfulDialogState{};
    win32::TakeDialogScript(win32::TemplateRef(int(dialogID)), &state.actions);
    // The cleanup above does not touch the order list, and Windows may reuse a window handle;
    // without this the dialog could be listed twice.
    std::erase(m.order, dialog);
    m.order.push_back(dialog);
    return dialog;
}

void DisposeHelpfulDialog(DialogPtr dialog) {
    if (StateOf(dialog) == nullptr) return;
    // Has to come first: it finds the menus through StateOf, which gives nothing once the dialog
    // is forgotten or its window destroyed.
    KillQelPopMenus(dialog);
    // Forgotten before the window goes, so messages sent during its destruction find no state to
    // add hits to.
    Forget(dialog);
    ProgramChange quiet;
    DestroyWindow(dialog);
}

// Each round pumps messages, returns a waiting hit if there is one, and otherwise performs the
// next step. If the first of two steps clicks item 1, the following round returns 1 and the second
// step waits for the next call. The filter procedure is not called.
int16_t HelpfulDialog(ModalFilterProcPtr, int16_t* itemHit) {
    int16_t hit = kNoItem;
    HWND dialog = FrontDialog();
    while (dialog != nullptr) {
        win32::PumpMessages();
        // Looked up afresh each round, since the messages or the last step may have closed the
        // dialog and erased its state.
        HelpfulDialogState* state = StateOf(dialog);
        if (state == nullptr) break;
        // Waiting hits go before the next step, so a step that causes several hits has them handed
        // out over several calls.
        if (!state->hits.empty()) {
            hit = state->hits.front();
            state->hits.pop_front();
            break;
        }
        // With no hit waiting and no step left nothing more can happen, so the loop ends rather
        // than wait for ever.
        if (state->next >= state->actions.size()) break;
        // A copy: the step may open other dialogs.
        win32::DialogAction action = state->actions[state->next++];
        if (!win32::PerformDialogAction(dialog, action)) {
            // A step that cannot be performed ends the script. The loop still goes round once
            // more, so hits already queued are handed out. The state is looked up again because
            // the step may have closed the dialog.
            if (HelpfulDialogState* still = StateOf(dialog)) still->next = still->actions.size();
        }
    }
    if (itemHit != nullptr) *itemHit = hit;
    return hit;
}

void EnableButton(DialogPtr dialog, int16_t item, int16_t enable) {
    if (HWND control = Item(dialog, item)) EnableWindow(control, enable != 0);
}

// Items firstItem to firstItem + count - 1 form the group: with 10, 3 and 11, item 11 is checked
// and 10 and 12 are cleared. A selected item outside the group clears them all.
void SetRadButGroup(DialogPtr dialog, int16_t firstItem, int16_t count, int16_t selectedItem) {
    ProgramChange quiet;
    for (int16_t i = 0; i < count; ++i)
        if (HWND control = Item(dialog, int16_t(firstItem + i)))
            SendMessageA(control, BM_SETCHECK, firstItem + i == selectedItem ? BST_CHECKED : BST_UNCHECKED, 0);
}

int16_t GetCheckBox(DialogPtr dialog, int16_t item) {
    HWND control = Item(dialog, item);
    // A third, indeterminate state counts as unchecked, as does a missing item.
    return control != nullptr && SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void SetCheckBox(DialogPtr dialog, int16_t item, int16_t state) {
    ProgramChange quiet;
    if (HWND control = Item(dialog, item))
        SendMessageA(control, BM_SETCHECK, state != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
}

int16_t ToggleCheckBox(DialogPtr dialog, int16_t item) {
    int16_t state = GetCheckBox(dialog, item) ? 0 : 1;
    SetCheckBox(dialog, item, state);
    // Read back from the control and not taken from the wish, so a missing item answers 0.
    return GetCheckBox(dialog, item);
}

void SelectEditItem(DialogPtr dialog, int16_t item) {
    ProgramChange quiet;
    if (HWND control = Item(dialog, item)) {
        SetFocus(control);
        // From 0 to -1 selects the whole text.
        SendMessageA(control, EM_SETSEL, 0, -1);
    }
}

void SetDText(DialogPtr dialog, int16_t item, const char* text) {
    ProgramChange quiet;
    if (HWND control = Item(dialog, item)) SetWindowTextA(control, text != nullptr ? text : "");
}

int32_t GetDText(DialogPtr dialog, int16_t item, char* text) {
    if (text == nullptr) return 0;
    // Emptied before the lookup, so a missing item leaves an empty text and not old bytes. The
    // buffer must hold 256 bytes.
    text[0] = '\0';
    HWND control = Item(dialog, item);
    if (control == nullptr) return 0;
    return GetWindowTextA(control, text, kItemTextBuffer);
}

void ShowDialogItem(DialogPtr dialog, int16_t item) {
    if (HWND control = Item(dialog, item)) ShowWindow(control, SW_SHOW);
}

void HideDialogItem(DialogPtr dialog, int16_t item) {
    if (HWND control = Item(dialog, item)) ShowWindow(control, SW_HIDE);
}

void ShowDialogWindow(DialogPtr dialog) {
    if (StateOf(dialog) != nullptr) ShowWindow(dialog, SW_SHOW);
}

void InitQelPopMenus(DialogPtr dialog) {
    if (HelpfulDialogState* state = StateOf(dialog)) {
        // Releases the menus but leaves the lists in the controls as they are.
        for (auto& [item, menu] : state->menus) ReleaseMenu(menu);
        state->menus.clear();
    }
}

void SetQelPopMenu(DialogPtr dialog, int16_t item, MenuHandle menu, int16_t selection) {
    HelpfulDialogState* state = StateOf(dialog);
    HWND combo = Item(dialog, item);
    if (state == nullptr || combo == nullptr) return;
    auto old = state->menus.find(item);
    // Setting the same menu again refills the list, so it must not be released here, as it is read
    // just below.
    if (old != state->menus.end() && old->second != menu) ReleaseMenu(old->second);
    state->menus[item] = menu;
    ProgramChange quiet;
    // Emptied first, or the items would be added to those of the earlier menu. The list is filled
    // from the menu's texts at this moment, so a later change to the menu shows after another
    // call.
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    int32_t count = CountMItems(menu);
    for (int32_t i = 1; i <= count; ++i) {
        char text[kItemTextBuffer] = "";
        getmenuitemtext(menu, i, text);
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(text));
    }
    SetQelPopItem(dialog, item, selection);
}

int16_t DoQelPopMenu(DialogPtr dialog, int16_t item) {
    // The user chose in the list already: the choice is the popup's.
    HWND combo = Item(dialog, item);
    return combo != nullptr ? int16_t(PopupChoice(combo)) : 0;
}

void GetQelPopMenu(DialogPtr dialog, int16_t item, int16_t* selection, char* text) {
    HWND combo = Item(dialog, item);
    int32_t choice = combo != nullptr ? PopupChoice(combo) : 0;
    if (selection != nullptr) *selection = int16_t(choice);
    // Choice 3 reads list index 2; with nothing chosen the text is empty and the selection 0.
    if (text != nullptr) CopyBounded(text, choice > 0 ? PopupText(combo, choice - 1) : "");
}

int16_t SetQelPopMatch(DialogPtr dialog, int16_t item, const char* text) {
    HWND combo = Item(dialog, item);
    if (combo == nullptr || text == nullptr) return 0;
    LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int32_t i = 0; i < int32_t(count); ++i) {
        // The match is exact, case included, and the first one wins; without a match the selection
        // stays and the answer is 0.
        if (PopupText(combo, i) == text) {
            SetQelPopItem(dialog, item, int16_t(i + 1));
            return int16_t(i + 1);
        }
    }
    return 0;
}

void SetQelPopItem(DialogPtr dialog, int16_t item, int16_t selection) {
    ProgramChange quiet;
    if (HWND combo = Item(dialog, item)) {
        LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
        // A number outside 1 to the count leaves the current choice alone: in a list of 4,
        // selection 4 picks index 3, while 0 and 5 do nothing.
        if (selection >= 1 && selection <= count) SendMessageA(combo, CB_SETCURSEL, WPARAM(selection - 1), 0);
    }
}

void KillQelPopMenus(DialogPtr dialog) { InitQelPopMenus(dialog); }

}  // extern "C"

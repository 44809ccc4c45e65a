// Acting as the user on windows and controls: typing, clicking, choosing
// list items, closing with the close box. Every action is refused on a
// window the user could not reach (hidden or disabled).
#include "user32_state.h"

#include <cstdio>

namespace standin::win32 {

namespace {

// Gatekeeper for the actions below, called before they change focus or send anything. A refusal
// leaves one RefusedAction report with the action, the handle, the id if the window lives, and the
// reason, so callers just return false.
bool CanActOn(HWND window, const char* action) {
    Window* w = Live(window);
    std::string why;
    if (w == nullptr)
        why = "no such window";
    else if (!IsWindowVisible(window))
        why = "the window is hidden";
    else {
        // The window itself and each ancestor are tested, because input cannot reach an enabled
        // button inside a disabled dialog. Owners are not climbed, since a top-level window has no
        // parent here.
        for (Window* p = w; p; p = p->parent ? Live(p->parent) : nullptr)
            if (p->style & WS_DISABLED) why = "the window is disabled";
    }
    if (why.empty()) return true;
    char handle[32];
    std::snprintf(handle, sizeof handle, "%p", static_cast<void*>(window));
    std::string id = w ? " (id " + std::to_string(w->id) + ")" : "";
    AddReport(ReportKind::RefusedAction, std::string(action) + " on window " + handle + id + ": " + why);
    return false;
}

// Adds no report, so each caller words its own. With three items, indexes 0 to 2 pass.
bool IsComboWithItem(HWND combo, int index) {
    Window* w = Live(combo);
    return w && w->kind() == ControlKind::ComboBox && index >= 0 &&
           size_t(index) < w->control.items.size();
}

// Presses and releases at the middle of the client area, in client coordinates: a client area of
// 75 by 23 gives (37, 11). The handler of the press may destroy the window, hence the second
// lookup before the release.
void ClickAt(HWND window) {
    Window* w = Live(window);
    if (w == nullptr) return;
    LPARAM centre = MAKELPARAM(ClientWidth(*w) / 2, ClientHeight(*w) / 2);
    Send(window, WM_LBUTTONDOWN, 1, centre);
    if (Live(window)) Send(window, WM_LBUTTONUP, 0, centre);
}

}  // namespace

// Replaces the content of an edit or combo box by selecting all of it first, so that the first
// character overwrites it. Other kinds of window just receive the characters. The result is true
// once typing was allowed, even if a handler destroys the control halfway and the rest of the text
// is dropped.
bool TypeText(HWND control, const std::string& text) {
    if (!CanActOn(control, "typing")) return false;
    UserActionScope user;
    SetFocus(control);
    Window* w = Live(control);
    if (w && w->kind() == ControlKind::Edit) Send(control, EM_SETSEL, 0, -1);
    if (w && w->kind() == ControlKind::ComboBox) Send(control, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    for (char c : text) {
        if (Live(control) == nullptr) break;
        // A line feed in the text is the Enter key.
        Send(control, WM_CHAR, WPARAM(uint8_t(c == '\n' ? '\r' : c)), 1);
    }
    return true;
}

// Unlike TypeText, this leaves focus and selection alone, so the text lands where the caret
// already is. The focus is read once: if a handler moves it midway, the remaining characters still
// go to the first window.
bool TypeAtCaret(const std::string& text) {
    HWND focus = GetFocus();
    if (focus == nullptr) {
        AddReport(ReportKind::RefusedAction, "typing at the caret: no window has the focus");
        return false;
    }
    if (!CanActOn(focus, "typing at the caret")) return false;
    UserActionScope user;
    for (char c : text) {
        if (Live(focus) == nullptr) break;
        // The cast to uint8_t keeps a character above 127 from being sign-extended where char is
        // signed: 0xE9 must arrive as 233.
        Send(focus, WM_CHAR, WPARAM(uint8_t(c == '\n' ? '\r' : c)), 1);
    }
    return true;
}

bool PressKey(int key) {
    HWND focus = GetFocus();
    if (focus == nullptr) {
        AddReport(ReportKind::RefusedAction, "a key press: no window has the focus");
        return false;
    }
    if (!CanActOn(focus, "a key press")) return false;
    UserActionScope user;
    // The key is marked down before WM_KEYDOWN and up before WM_KEYUP, so handlers that ask for
    // the key state see what matches the message. The mark is cleared below even when the window
    // has died in between.
    SetKeyDown(key, true);
    // A first press, not a repeat (lParam: repeat count 1; the release also
    // has the previous-state and transition bits).
    Send(focus, WM_KEYDOWN, WPARAM(key), 1);
    const int c = KeyCharacter(WPARAM(key));
    if (c >= 0 && Live(focus) != nullptr) Send(focus, WM_CHAR, WPARAM(c), 1);
    if (key == VK_F1 && Live(focus) != nullptr) {
        // F1 asks for help on the window that has the focus.
        POINT mouse = CursorPosition();
        HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(focus), focus, 0, mouse};
        Send(focus, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    }
    SetKeyDown(key, false);
    if (Live(focus) != nullptr) Send(focus, WM_KEYUP, WPARAM(key), LPARAM(0xC0000001u));
    return true;
}

bool Click(HWND control) {
    if (!CanActOn(control, "click")) return false;
    UserActionScope user;
    ClickAt(control);
    return true;
}

// Plays the press, drag and release at the head of the mouse queue into an MDI child or a window
// inside one. It returns false, having sent nothing, when the gesture is incomplete or lands
// elsewhere.
bool DeliverQueuedClick() {
    User32& u = U();
    const auto& queue = u.mouseSamples;
    if (queue.empty() || !queue.front().left || (GetKeyState(VK_LBUTTON) & 0x8000)) return false;
    // Counts the samples up to and including the first one with the button up. Left states down,
    // down, up give 3; down, down alone stop at 2 with the button still down, which the next test
    // rejects.
    size_t length = 1;
    while (length < queue.size() && queue[length - 1].left) ++length;
    if (queue[length - 1].left) return false;  // no release yet
    const POINT press{queue.front().x, queue.front().y};
    HWND target = WindowFromPoint(press);
    bool inDocument = false;
    for (Window* w = Live(target); w != nullptr && !inDocument; w = w->parent ? Live(w->parent) : nullptr)
        inDocument = IsMdiChild(*w);
    if (!inDocument) return false;
    UserActionScope user;
    // Looks the window up on each use, because a handler may have moved it since the last message.
    auto clientPoint = [&](POINT screen) {
        if (Window* w = Live(target)) {
            const POINT origin = ClientOriginOnScreen(*w);
            screen.x -= origin.x;
            screen.y -= origin.y;
        }
        return MAKELPARAM(screen.x, screen.y);
    };
    // The press stays queued for the window's own look at the mouse; what
    // its tracking leaves of the gesture arrives as moves and the release.
    const size_t before = queue.size();
    Send(target, WM_LBUTTONDOWN, MK_LBUTTON, clientPoint(press));
    // `queue` is a reference to the live queue, so the difference is what the press handler
    // consumed itself. If it took one of three samples, the loop starts at 1 and covers the other
    // two.
    const size_t taken = before - queue.size();
    for (size_t i = taken; i < length && !queue.empty(); ++i) {
        POINT at;
        GetCursorPos(&at);
        // Goes on rather than stopping, so that the cursor is still read once for each sample left
        // in the gesture after the target is gone.
        if (Live(target) == nullptr) continue;
        const bool down = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
        if (i == 0) continue;  // the press, which nobody looked at
        Send(target, down ? WM_MOUSEMOVE : WM_LBUTTONUP, down ? MK_LBUTTON : 0, clientPoint(at));
    }
    return true;
}

// Walks to the item one step at a time with the list open, as arrow keys do: from 0 to 3 it
// selects 1, 2 and 3, and with no selection it starts at item 0. The window is looked up again
// after each step, since a notification handler may destroy it.
bool ChooseComboItemByKeyboard(HWND combo, int index) {
    if (!CanActOn(combo, "choosing by keyboard")) return false;
    if (!IsComboWithItem(combo, index)) {
        AddReport(ReportKind::RefusedAction, "choosing by keyboard: no item " + std::to_string(index));
        return false;
    }
    UserActionScope user;
    SetFocus(combo);
    ComboSetDropped(combo, true);
    for (Window* w = Live(combo); w && w->control.selection != index; w = Live(combo)) {
        int step = w->control.selection < index ? 1 : -1;
        ComboSelectAsUser(combo, w->control.selection < 0 ? 0 : w->control.selection + step);
    }
    if (Live(combo)) Notify(combo, CBN_SELENDOK);
    ComboSetDropped(combo, false);
    return true;
}

// The same walk with the list left closed, so there is no dropping and no CBN_SELENDOK.
bool ChooseComboItemByKeyboardClosed(HWND combo, int index) {
    if (!CanActOn(combo, "choosing by keyboard")) return false;
    if (!IsComboWithItem(combo, index)) {
        AddReport(ReportKind::RefusedAction, "choosing by keyboard: no item " + std::to_string(index));
        return false;
    }
    UserActionScope user;
    SetFocus(combo);
    for (Window* w = Live(combo); w && w->control.selection != index; w = Live(combo)) {
        int step = w->control.selection < index ? 1 : -1;
        ComboSelectAsUser(combo, w->control.selection < 0 ? 0 : w->control.selection + step);
    }
    return true;
}

bool ChooseComboItemByMouse(HWND combo, int index) {
    if (!CanActOn(combo, "choosing by mouse")) return false;
    if (!IsComboWithItem(combo, index)) {
        AddReport(ReportKind::RefusedAction, "choosing by mouse: no item " + std::to_string(index));
        return false;
    }
    UserActionScope user;
    SetFocus(combo);
    ComboSetDropped(combo, true);
    // One direct selection: going from 0 to 3 never selects 1 or 2, unlike the keyboard walk.
    ComboSelectAsUser(combo, index);
    if (Live(combo)) Notify(combo, CBN_SELENDOK);
    ComboSetDropped(combo, false);
    return true;
}

bool ChooseListItem(HWND list, int index) {
    if (!CanActOn(list, "choosing a list item")) return false;
    // Needs no null test: CanActOn has just found the window live, and no message was sent since.
    Window* w = Live(list);
    if (w->kind() != ControlKind::ListBox || index < 0 || size_t(index) >= w->control.items.size()) {
        AddReport(ReportKind::RefusedAction, "choosing a list item: no item " + std::to_string(index));
        return false;
    }
    UserActionScope user;
    SetFocus(list);
    ListBoxSelectAsUser(list, index);
    return true;
}

bool CloseWithCloseBox(HWND window) {
    if (!CanActOn(window, "the close box")) return false;
    Window* w = Live(window);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a window
    // with only a border would pass a plain nonzero test.
    if (!(w->style & WS_SYSMENU) || (w->style & WS_CAPTION) != WS_CAPTION) {
        AddReport(ReportKind::RefusedAction, "the close box: the window has none");
        return false;
    }
    UserActionScope user;
    // The window's own procedure decides what follows, so a true result means the box was clicked,
    // not that the window closed.
    Send(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}

HWND FindDialogControl(HWND dialog, int id) { return GetDlgItem(dialog, id); }

}  // namespace standin::win32

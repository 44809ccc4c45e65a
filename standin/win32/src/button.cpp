// The Button class: push buttons, check boxes, radio buttons and group boxes,
// with their check state and BN_CLICKED.
#include "user32_state.h"

#include <algorithm>

namespace standin::win32 {

namespace {

// Keeps the check, pushed and style state of a button window and turns clicks into BN_CLICKED.
// ButtonProc marks the button pushed on WM_LBUTTONDOWN; WM_LBUTTONUP on a pushed button calls
// ActivateButton, which sends BM_SETCHECK for the automatic types and then notifies the parent.
// The type bits of the style choose the behaviour and are read anew for each message. Handlers
// that run during a send may destroy windows, so handles go through Live again before their
// windows are used afterwards.
UINT TypeOf(const Window& w) { return w.style & BS_TYPEMASK; }

bool IsCheckable(UINT type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
           type == BS_3STATE || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

bool IsThreeState(UINT type) { return type == BS_3STATE || type == BS_AUTO3STATE; }

// The group of a radio button: the siblings from the nearest one at or before
// it with WS_GROUP up to the next one with WS_GROUP.
std::vector<HWND> GroupOf(Window& w) {
    std::vector<HWND>& siblings = Siblings(w);
    auto at = std::find(siblings.begin(), siblings.end(), w.handle);
    if (at == siblings.end()) return {w.handle};
    size_t index = size_t(at - siblings.begin());
    size_t start = index;
    // The walk starts at the button itself, so a button with WS_GROUP begins its own group. With
    // siblings A, B, C, D and WS_GROUP on A and D, C walks back to A and the forward walk stops at
    // D, giving A, B, C.
    while (start > 0) {
        Window* s = Live(siblings[start]);
        if (s && (s->style & WS_GROUP)) break;
        --start;
    }
    size_t end = index + 1;
    while (end < siblings.size()) {
        Window* s = Live(siblings[end]);
        if (s && (s->style & WS_GROUP)) break;
        ++end;
    }
    // The handles are copied, so ActivateButton can keep looping while message handlers change the
    // sibling list.
    return {siblings.begin() + std::ptrdiff_t(start), siblings.begin() + std::ptrdiff_t(end)};
}

}  // namespace

void ActivateButton(HWND button) {
    Window* w = Live(button);
    if (w == nullptr) return;
    UINT type = TypeOf(*w);
    switch (type) {
    case BS_GROUPBOX:
        return;  // a frame around other controls: it does nothing
    case BS_AUTOCHECKBOX:
        Send(button, BM_SETCHECK, w->control.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        // Cycles unchecked (0), checked (1), indeterminate (2) and back to 0.
        Send(button, BM_SETCHECK, (w->control.check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON: {
        for (HWND other : GroupOf(*w)) {
            Window* o = Live(other);
            if (o && other != button && o->kind() == ControlKind::Button &&
                TypeOf(*o) == BS_AUTORADIOBUTTON && o->control.check != BST_UNCHECKED)
                Send(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        if (Live(button)) Send(button, BM_SETCHECK, BST_CHECKED, 0);
        break;
    }
    default:
        break;
    }
    // Comes after the check has changed, so a parent that reads it sees the new state. The types
    // without AUTO arrive here with their check untouched.
    if (Live(button)) Notify(button, BN_CLICKED);
}

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Live(window);
    if (w == nullptr) return 0;
    UINT type = TypeOf(*w);
    switch (message) {
    case BM_GETCHECK:
        return IsCheckable(type) ? LRESULT(w->control.check) : 0;
    case BM_SETCHECK:
        if (IsCheckable(type)) {
            UINT state = UINT(wParam);
            // A state above 2 becomes BST_CHECKED, and so does 2 on a button with two states.
            if (state > BST_INDETERMINATE) state = BST_CHECKED;
            if (state == BST_INDETERMINATE && !IsThreeState(type)) state = BST_CHECKED;
            w->control.check = state;
        }
        return 0;
    case BM_GETSTATE:
        return LRESULT((IsCheckable(type) ? w->control.check : 0) |
                       (w->control.pushed ? BST_PUSHED : 0) |
                       (U().focus == window ? BST_FOCUS : 0));
    case BM_SETSTATE:
        w->control.pushed = wParam != 0;
        return 0;
    case BM_SETSTYLE:
        // Replaces the low 16 bits, which hold the button type, and keeps the WS_ bits in the high
        // half.
        w->style = (w->style & 0xFFFF0000) | LOWORD(wParam);
        return 0;
    case BM_CLICK:
        // The mouse pressed and released over the button; a disabled button
        // takes no mouse input.
        if (w->style & WS_DISABLED) return 0;
        Send(window, WM_LBUTTONDOWN, 1, 0);
        Send(window, WM_LBUTTONUP, 0, 0);
        return 0;
    case WM_LBUTTONDOWN:
        if (type == BS_GROUPBOX) return 0;
        SetFocus(window);
        if ((w = Live(window)) != nullptr) w->control.pushed = true;
        return 0;
    case WM_LBUTTONUP:
        if (!w->control.pushed) return 0;
        // Cleared before the activation, because a BN_CLICKED handler may destroy the window and
        // leave w dangling.
        w->control.pushed = false;
        ActivateButton(window);
        return 0;
    case WM_SETFOCUS:
        if (w->style & BS_NOTIFY) Notify(window, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (w->style & BS_NOTIFY) Notify(window, BN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_GROUPBOX) return DLGC_STATIC;
        return DLGC_BUTTON;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace standin::win32

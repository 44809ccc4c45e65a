// The ComboBox class: simple, drop-down (an edit field over the list) and
// drop-down list (a choice only). The list has a dropped state; CBN_DROPDOWN
// comes before it opens and CBN_CLOSEUP after it has closed.
#include "user32_state.h"

#include <cstring>

namespace standin::win32 {

namespace {

// Runs a combo box as one window that holds the item list, the selection, the edit text and the
// dropped state. ComboBoxProc answers the CB_ messages through the shared list helpers, whose -1
// serves as CB_ERR. Choices made by the program go through SelectQuietly and raise nothing, while
// those made by the user go through ComboSelectAsUser, which adds CBN_SELCHANGE. Parent handlers
// may destroy the combo during a notification, so its state is not used afterwards without a new
// Live check.
DWORD KindOf(const Window& w) { return w.style & 0x3; }

bool HasEditField(const Window& w) { return KindOf(w) != CBS_DROPDOWNLIST; }

// Keeps selection, text and edit range in step. An index outside the list clears the first two; a
// valid one copies the item's text and selects all of it, so "Total" gives the range 0 to 5.
void SelectQuietly(Window& w, int index) {
    ControlData& c = w.control;
    if (index < 0 || size_t(index) >= c.items.size()) {
        c.selection = -1;
        w.text.clear();
    } else {
        c.selection = index;
        w.text = c.items[size_t(index)].text;
    }
    c.selStart = 0;
    c.selEnd = w.text.size();
}

}  // namespace

void ComboSelectAsUser(HWND combo, int index) {
    Window* w = Live(combo);
    // Choosing the current item again raises no notification.
    if (w == nullptr || w->control.selection == index) return;
    SelectQuietly(*w, index);
    Notify(combo, CBN_SELCHANGE);
}

void ComboSetDropped(HWND combo, bool dropped) {
    Window* w = Live(combo);
    // A simple combo has no dropped state to change. Ignoring a request for the present state
    // keeps CBN_DROPDOWN and CBN_CLOSEUP paired.
    if (w == nullptr || KindOf(*w) == CBS_SIMPLE || w->control.dropped == dropped) return;
    if (dropped) {
        Notify(combo, CBN_DROPDOWN);
        if ((w = Live(combo)) != nullptr) w->control.dropped = true;
    } else {
        w->control.dropped = false;
        Notify(combo, CBN_CLOSEUP);
    }
}

LRESULT CALLBACK ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Live(window);
    if (w == nullptr) return 0;
    ControlData& c = w->control;
    int index = int(wParam);
    auto text = reinterpret_cast<const char*>(lParam);
    switch (message) {
    case CB_ADDSTRING:
        return AddListItem(c, text, (w->style & CBS_SORT) != 0);
    case CB_INSERTSTRING:
        return InsertListItem(c, index, text);
    case CB_DELETESTRING: {
        // Read before the deletion, which resets or shifts c.selection. A drop-down list loses its
        // text with the chosen item, while an edit field keeps what it shows.
        int selected = c.selection;
        int left = DeleteListItem(c, index);
        if (left >= 0 && selected == index && !HasEditField(*w)) w->text.clear();
        return left;
    }
    case CB_RESETCONTENT:
        c.items.clear();
        c.selection = -1;
        w->text.clear();
        c.selStart = c.selEnd = 0;
        return CB_OKAY;
    case CB_GETCOUNT:
        return LRESULT(c.items.size());
    case CB_GETCURSEL:
        return c.selection;
    case CB_SETCURSEL:
        // No notification: the program, not the user, chose. -1 clears the
        // selection and the edit field and answers CB_ERR.
        SelectQuietly(*w, index);
        return (index < 0 || size_t(index) >= c.items.size()) ? CB_ERR : index;
    case CB_GETLBTEXT:
        return CopyListItemText(c, index, lParam);
    case CB_GETLBTEXTLEN:
        if (index < 0 || size_t(index) >= c.items.size()) return CB_ERR;
        return LRESULT(c.items[size_t(index)].text.size());
    case CB_FINDSTRING:
        // The search begins after index and wraps round; -1 starts at the first item.
        return FindListItem(c.items, index, text, false);
    case CB_FINDSTRINGEXACT:
        return FindListItem(c.items, index, text, true);
    case CB_SELECTSTRING: {
        int found = FindListItem(c.items, index, text, false);
        if (found >= 0) SelectQuietly(*w, found);
        return found;
    }
    case CB_GETITEMDATA:
        if (index < 0 || size_t(index) >= c.items.size()) return CB_ERR;
        return LRESULT(c.items[size_t(index)].data);
    case CB_SETITEMDATA:
        if (index < 0 || size_t(index) >= c.items.size()) return CB_ERR;
        c.items[size_t(index)].data = ULONG_PTR(lParam);
        return CB_OKAY;
    case CB_SHOWDROPDOWN:
        ComboSetDropped(window, wParam != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return c.dropped ? TRUE : FALSE;
    case CB_GETEDITSEL:
        if (!HasEditField(*w)) return CB_ERR;
        // Both pointers are optional and receive full values, while the packed return value has
        // room for just 16 bits of each.
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(c.selStart);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(c.selEnd);
        return MAKELONG(c.selStart, c.selEnd);
    case CB_SETEDITSEL: {
        if (!HasEditField(*w)) return CB_ERR;
        size_t length = w->text.size();
        int start = short(LOWORD(lParam)), end = short(HIWORD(lParam));
        // Positions are signed 16-bit values, and a negative or too large one means the end of the
        // text. For "Total", 0 and -1 select 0 to 5.
        c.selStart = (start < 0 || size_t(start) > length) ? length : size_t(start);
        c.selEnd = (end < 0 || size_t(end) > length) ? length : size_t(end);
        if (c.selStart > c.selEnd) std::swap(c.selStart, c.selEnd);
        return TRUE;
    }
    case CB_LIMITTEXT:
        if (!HasEditField(*w)) return CB_ERR;
        // A limit of 0 asks for the largest one.
        c.limit = wParam ? size_t(wParam) : 0x7FFFFFFE;
        return TRUE;
    case WM_SETTEXT:
        if (HasEditField(*w)) {
            w->text = text ? text : "";
            c.selStart = c.selEnd = 0;
            return TRUE;
        } else {
            // A drop-down list takes just the text of one of its items, compared whole and without
            // regard to case. Otherwise it answers CB_ERR and keeps its choice.
            int found = FindListItem(c.items, -1, text ? text : "", true);
            if (found < 0) return CB_ERR;
            SelectQuietly(*w, found);
            return TRUE;
        }
    case WM_CHAR: {
        char ch = char(wParam);
        if (HasEditField(*w)) {
            bool overLimit = false;
            if (ApplyTypedChar(*w, ch, false, overLimit)) {
                Notify(window, CBN_EDITUPDATE);
                if (Live(window)) Notify(window, CBN_EDITCHANGE);
            }
            return 0;
        }
        // A drop-down list jumps to the next item that starts with the key.
        char key[2] = {ch, '\0'};
        // Starting after the selection lets a repeated key step through the matches: with Apple,
        // Avocado, Beet and Apple chosen, "a" picks Avocado and a second "a" wraps back to Apple.
        int found = FindListItem(c.items, c.selection, key, false);
        if (found >= 0) ComboSelectAsUser(window, found);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(window);
        return 0;
    case WM_SETFOCUS:
        Notify(window, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // The list closes first, so CBN_CLOSEUP reaches the parent before CBN_KILLFOCUS.
        if (c.dropped) ComboSetDropped(window, false);
        if (Live(window)) Notify(window, CBN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace standin::win32

// The ListBox class: a list of texts with one selection (multiple-selection
// list boxes are not built); LBN_ notifications only with LBS_NOTIFY.
#include "user32_state.h"

namespace standin::win32 {

namespace {

void NotifyIfAsked(HWND window, int code) {
    Window* w = Live(window);
    if (w && (w->style & LBS_NOTIFY)) Notify(window, code);
}

}  // namespace

// Stores the index without checking it against the items, so the caller must pass a valid one, or
// -1 for none. Choosing the item that is already selected sends nothing.
void ListBoxSelectAsUser(HWND list, int index) {
    Window* w = Live(list);
    if (w == nullptr || w->control.selection == index) return;
    // The selection is stored before the notification, so a handler that asks for LB_GETCURSEL
    // already gets the new index.
    w->control.selection = index;
    NotifyIfAsked(list, LBN_SELCHANGE);
}

LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Live(window);
    if (w == nullptr) return 0;
    ControlData& c = w->control;
    // The cast turns a WPARAM of -1 back into a negative int, which the range checks below rely
    // on.
    int index = int(wParam);
    auto text = reinterpret_cast<const char*>(lParam);
    switch (message) {
    case LB_ADDSTRING:
        return AddListItem(c, text, (w->style & LBS_SORT) != 0);
    case LB_INSERTSTRING:
        return InsertListItem(c, index, text);
    case LB_DELETESTRING:
        return DeleteListItem(c, index);
    case LB_RESETCONTENT:
        // The selection has to go with the items, or LB_GETCURSEL would go on answering an index
        // that no longer exists.
        c.items.clear();
        c.selection = -1;
        return 0;
    case LB_GETCOUNT:
        return LRESULT(c.items.size());
    case LB_GETCURSEL:
        return c.selection;
    // Selecting by message sends no LBN_SELCHANGE; that comes only from ListBoxSelectAsUser.
    case LB_SETCURSEL:
        // -1 clears the selection and still answers LB_ERR, as on Windows.
        if (index < 0 || size_t(index) >= c.items.size()) {
            c.selection = -1;
            return LB_ERR;
        }
        c.selection = index;
        return index;
    case LB_GETSEL:
        if (index < 0 || size_t(index) >= c.items.size()) return LB_ERR;
        return index == c.selection ? 1 : 0;
    case LB_GETTEXT:
        return CopyListItemText(c, index, lParam);
    // The length leaves out the terminating null, so a buffer for the text needs one byte more.
    case LB_GETTEXTLEN:
        if (index < 0 || size_t(index) >= c.items.size()) return LB_ERR;
        return LRESULT(c.items[size_t(index)].text.size());
    case LB_FINDSTRING:
        return FindListItem(c.items, index, text, false);
    case LB_FINDSTRINGEXACT:
        return FindListItem(c.items, index, text, true);
    // A search that finds nothing leaves the old selection in place.
    case LB_SELECTSTRING: {
        int found = FindListItem(c.items, index, text, false);
        if (found >= 0) c.selection = found;
        return found;
    }
    case LB_GETITEMDATA:
        if (index < 0 || size_t(index) >= c.items.size()) return LB_ERR;
        return LRESULT(c.items[size_t(index)].data);
    case LB_SETITEMDATA:
        if (index < 0 || size_t(index) >= c.items.size()) return LB_ERR;
        c.items[size_t(index)].data = ULONG_PTR(lParam);
        return TRUE;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        return 0;
    case WM_SETFOCUS:
        NotifyIfAsked(window, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyIfAsked(window, LBN_KILLFOCUS);
        return 0;
    // Tells a dialog to leave arrow keys and characters to the list instead of using them for its
    // own navigation.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace standin::win32

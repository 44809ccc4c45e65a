// What the standard controls share: notifications to the parent, list
// searches; the static control; the host's own windows; reading a control's
// state for tests.
#include "user32_state.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace standin::win32 {

// Carries events from controls to their parents and gives them common list handling, a static
// control, the host's frame with its MDI client, and a state snapshot. Notify logs each event and
// sends it to the parent as WM_COMMAND; a dead or parentless control does neither. The send runs
// the parent's handler before returning, so callers must expect the control to be gone afterwards.
// The list helpers work on ControlData alone, send no messages and report failure as -1.
void Notify(HWND control, int code) {
    Window* w = Live(control);
    if (w == nullptr || w->parent == nullptr) return;
    int id = int(w->id);
    // Logged before the send, so an event stands ahead of those its own handler sets off.
    U().notifications.push_back({control, id, code, U().userActionDepth > 0});
    // The id goes in the low word and the code in the high word: id 5 with code 1 gives
    // 0x00010005.
    Send(w->parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

int FindListItem(const std::vector<ListItem>& items, int start, const char* text, bool exact) {
    if (text == nullptr || items.empty()) return -1;
    int count = int(items.size());
    size_t length = std::strlen(text);
    // The item at start is tested last. With 3 items and start 1 the order is 2, 0, 1; a start
    // outside the list gives 0, 1, 2.
    int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int k = 0; k < count; ++k) {
        int i = (first + k) % count;
        const std::string& item = items[size_t(i)].text;
        // Both forms ignore case. As a prefix, an empty text matches the first item tested.
        bool match = exact ? strcasecmp(item.c_str(), text) == 0
                           : strncasecmp(item.c_str(), text, length) == 0;
        if (match) return i;
    }
    return -1;
}

int AddListItem(ControlData& c, const char* text, bool sorted) {
    std::string item = text ? text : "";
    size_t at = c.items.size();
    if (sorted) {
        // Needs a list already in this order. An equal item goes after the existing ones: adding
        // "apple" to Apple, Pear gives index 1.
        auto it = std::upper_bound(c.items.begin(), c.items.end(), item,
                                   [](const std::string& a, const ListItem& b) {
                                       return strcasecmp(a.c_str(), b.text.c_str()) < 0;
                                   });
        at = size_t(it - c.items.begin());
    }
    return InsertListItem(c, int(at), item.c_str());
}

int InsertListItem(ControlData& c, int index, const char* text) {
    // -1 appends, and an index equal to the count is also valid.
    if (index == -1) index = int(c.items.size());
    if (index < 0 || size_t(index) > c.items.size()) return -1;
    c.items.insert(c.items.begin() + index, ListItem{text ? text : "", 0});
    // Keeps the same item selected: with selection 2, an insertion at 1 or 2 makes it 3. No
    // selection, -1, stays as it is because index is at least 0 here.
    if (c.selection >= index) ++c.selection;
    return index;
}

int DeleteListItem(ControlData& c, int index) {
    if (index < 0 || size_t(index) >= c.items.size()) return -1;
    c.items.erase(c.items.begin() + index);
    // Deleting the selected item leaves no selection; deleting one before it moves the selection
    // down by one.
    if (c.selection == index)
        c.selection = -1;
    else if (c.selection > index)
        --c.selection;
    return int(c.items.size());
}

LRESULT CopyListItemText(const ControlData& c, int index, LPARAM buffer) {
    if (index < 0 || size_t(index) >= c.items.size()) return -1;
    const std::string& text = c.items[size_t(index)].text;
    // Writes the terminator too, so the buffer needs one byte more than the returned length. A
    // null buffer just asks for the length.
    if (buffer) std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return LRESULT(text.size());
}

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Live(window);
    if (w == nullptr) return 0;
    switch (message) {
    case WM_LBUTTONUP:
        if (w->style & SS_NOTIFY) Notify(window, STN_CLICKED);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

HostWindows CreateHostWindows() {
    HostWindows host;
    // The frame does nothing of its own: the host stand-in's frame class.
    const char* frameClass = "OrvikFrame";
    WNDCLASSA wc{};
    // Registers the class on the first call; later calls find it and reuse it.
    if (!GetClassInfoA(nullptr, frameClass, &wc)) {
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = frameClass;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        RegisterClassA(&wc);
    }
    host.frame = CreateWindowExA(0, frameClass, "Orvik", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 kScreenWidth, kScreenHeight, nullptr, nullptr, nullptr, nullptr);
    if (host.frame == nullptr) return host;
    RECT client;
    // The MDI client is sized to fill the frame's client area, so the frame has to exist first.
    GetClientRect(host.frame, &client);
    CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
    host.client = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                                  0, 0, client.right, client.bottom, host.frame, nullptr, nullptr,
                                  &ccs);
    // The host's own windows count as painted as it starts: nothing draws
    // on them, so they get no pixels until something asks for them.
    ValidateRect(host.frame, nullptr);
    if (host.client != nullptr) ValidateRect(host.client, nullptr);
    return host;
}

// Copies the state, so the result stays usable after the window is gone. A dead handle gives a
// default ControlState.
ControlState ReadControl(HWND control) {
    ControlState s;
    Window* w = Live(control);
    if (w == nullptr) return s;
    s.className = w->windowClass->name;
    s.id = int(w->id);
    s.style = w->style;
    s.exStyle = w->exStyle;
    s.text = w->text;
    // Reflects the control's own style bit; a disabled parent does not show here.
    s.enabled = !(w->style & WS_DISABLED);
    s.visible = (w->style & WS_VISIBLE) != 0;
    s.focused = U().focus == control;
    s.rect = w->rect;
    s.check = w->control.check;
    for (const ListItem& item : w->control.items) s.items.push_back(item.text);
    s.selection = w->control.selection;
    s.dropped = w->control.dropped;
    s.droppedHeight = w->control.droppedHeight;
    s.selStart = w->control.selStart;
    s.selEnd = w->control.selEnd;
    s.limit = w->control.limit;
    return s;
}

}  // namespace standin::win32

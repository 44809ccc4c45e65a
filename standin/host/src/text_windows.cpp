// The host's text windows: MDI children of the client with the text the
// plug-in and the user edit, and the window procedure that takes typed
// characters.
#include <standin/host.h>
#include <standin/host_text_windows.h>

#include <algorithm>

namespace standin {

namespace {

constexpr char kReturn = '\r';
constexpr char kBackspace = 8;
constexpr char kTab = '\t';

// Looks the record up afresh for each message. Messages that arrive while CreateWindowExA is still
// running, or after Dispose has unlisted the record, find none, so each case that uses w checks it
// for null.
LRESULT CALLBACK TextWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HostTextWindow* w = TheHost().TextWindows().FindByWindow(window);
    switch (message) {
    case WM_CHAR:
        if (w != nullptr) HostTextWindows::Key(*w, char(wParam));
        return 0;
    case WM_CLOSE:
        // The owner decides: the host tells it the window is to close.
        if (w != nullptr) TheHost().TextWindows().SendCommand(*w, HostTextWindows::kCloseCommand);
        return 0;
    // lParam holds the window being activated; the one losing activation gets this message too and
    // must not take the focus.
    case WM_MDIACTIVATE:
        // An activated text window takes the keyboard.
        if (HWND(lParam) == window) SetFocus(window);
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

void RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSA c{};
    c.lpfnWndProc = TextWindowProc;
    c.hInstance = instance;
    c.lpszClassName = HostTextWindows::kWindowClass;
    RegisterClassA(&c);  // fails harmlessly when it is registered already
}

int32_t Clamp(int32_t offset, const std::string& text) { return std::clamp<int32_t>(offset, 0, int32_t(text.size())); }

// Both ends are clamped to the text, and end is raised to at least start, so the length passed to
// replace is never negative. The selection collapses to a caret behind the new text: in "hello",
// replacing 1 to 3 with "XY!" gives "hXY!lo" and caret 4.
void Replace(HostTextWindow& w, int32_t start, int32_t end, std::string_view text) {
    start = Clamp(start, w.text);
    end = std::max(start, Clamp(end, w.text));
    w.text.replace(size_t(start), size_t(end - start), text);
    w.selectionStart = w.selectionEnd = start + int32_t(text.size());
}

}  // namespace

// The record is made only once the window exists, so a failed creation leaves nothing to undo.
// Each record has its own allocation, so the returned pointer stays good while the list grows,
// until the record is removed.
HostTextWindow* HostTextWindows::Create(Plugin& plugin, const std::string& title, const HostRect& rect) {
    Host& host = TheHost();
    RegisterWindowClass(host.HostModule());
    const DWORD style = WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                        WS_CLIPSIBLINGS;
    HWND window = CreateWindowExA(WS_EX_MDICHILD, kWindowClass, title.c_str(), style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, host.ClientWindow(), nullptr,
                                  host.HostModule(), nullptr);
    if (window == nullptr) return nullptr;
    auto made = std::make_unique<HostTextWindow>();
    made->plugin = &plugin;
    made->window = window;
    made->title = title;
    windows_.push_back(std::move(made));
    return windows_.back().get();
}

// Compares addresses without reading through the reference, so a null or outdated pointer from a
// plug-in can be passed in.
HostTextWindow* HostTextWindows::Find(const void* reference) {
    for (auto& w : windows_)
        if (w.get() == reference) return w.get();
    return nullptr;
}

HostTextWindow* HostTextWindows::FindByWindow(HWND window) {
    for (auto& w : windows_)
        if (w->window == window) return w.get();
    return nullptr;
}

HostTextWindow* HostTextWindows::FindByTitle(std::string_view title) {
    for (auto& w : windows_)
        if (w->title == title) return w.get();
    return nullptr;
}

std::vector<HostTextWindow*> HostTextWindows::All() {
    std::vector<HostTextWindow*> all;
    for (auto& w : windows_) all.push_back(w.get());
    return all;
}

void HostTextWindows::Dispose(HostTextWindow* window) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == window; });
    if (it == windows_.end()) return;
    // Out of the list first: the window's last messages find no text window.
    std::unique_ptr<HostTextWindow> gone = std::move(*it);
    // This has to precede DestroyWindow, which calls TextWindowProc before it returns; gone keeps
    // the record alive until then.
    windows_.erase(it);
    if (IsWindow(gone->window)) DestroyWindow(gone->window);
}

void HostTextWindows::Forget(const Plugin& plugin) {
    // Collected first, because Dispose erases from windows_ and would upset a loop running over
    // it.
    std::vector<HostTextWindow*> owned;
    for (auto& w : windows_)
        if (w->plugin == &plugin) owned.push_back(w.get());
    for (HostTextWindow* w : owned) Dispose(w);
}

void HostTextWindows::Reset() { windows_.clear(); }

// The selection may be stored with its end before its start, so the two are put in order here.
void HostTextWindows::Type(HostTextWindow& w, std::string_view text) {
    Replace(w, std::min(w.selectionStart, w.selectionEnd), std::max(w.selectionStart, w.selectionEnd), text);
}

void HostTextWindows::Key(HostTextWindow& w, char c) {
    if (c == kBackspace) {
        int32_t start = std::min(w.selectionStart, w.selectionEnd);
        const int32_t end = std::max(w.selectionStart, w.selectionEnd);
        // With no selection, the range grows back by one character: caret 3 deletes 2 to 3. At 0
        // it stays empty and nothing is removed.
        if (start == end && start > 0) --start;
        Replace(w, start, end, {});
        return;
    }
    // Where char is signed, byte 0xE9 would compare as -23 and be dropped; the cast makes it 233.
    // Other control characters are ignored.
    if (c == kReturn || c == kTab || uint8_t(c) >= 32) Type(w, std::string_view(&c, 1));
}

int32_t HostTextWindows::SendCommand(HostTextWindow& w, int16_t command, int32_t value) {
    Plugin* owner = w.plugin;
    if (owner == nullptr) return 0;
    // The reference goes first, the same one request 562 hands out, so the plug-in can tell which
    // window is meant.
    return TheHost().Send(*owner, command, {int32_t(reinterpret_cast<uintptr_t>(w.Reference())), value});
}

}  // namespace standin

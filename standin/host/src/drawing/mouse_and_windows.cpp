// The mouse, the double-click time, and the host's calls on plug-in windows.
#include "ports.h"

#include <standin/host.h>
#include <standin/win32_user.h>

namespace standin::drawing {

namespace {

// Windows' double-click time, 500 ms, in ticks.
constexpr uint32_t kDoubleClickTicks = 30;
constexpr int16_t kZoomIn = 7;
constexpr int16_t kZoomOut = 8;

HWND WindowOf(WindowPtr window) {
    PortData* p = Find(window);
    return p != nullptr && p->kind == PortKind::Window && IsWindow(p->port.window) ? p->port.window : nullptr;
}

}  // namespace

}  // namespace standin::drawing

using namespace standin::drawing;

extern "C" {

void GetMouse(Point* point) {
    POINT where{};
    standin::win32::PollMouse(&where);
    if (point == nullptr) return;
    PortData* p = Current();
    if (p != nullptr && p->kind == PortKind::Window && IsWindow(p->port.window)) ScreenToClient(p->port.window, &where);
    *point = {int16_t(where.y), int16_t(where.x)};
}

int16_t StillDown(void) { return standin::win32::PollMouse(nullptr) ? 1 : 0; }

int16_t Button(void) {
    // A press queued for a loop that waits for the button comes once the
    // mouse samples are spent, where the mouse is, and is let go at the next
    // look at the mouse.
    int32_t& looks = standin::TheHost().Toolbox().buttonLooksBeforePress;
    if (looks >= 0 && standin::win32::PendingMouseSamples() == 0 && looks-- == 0) {
        const POINT at = standin::win32::CursorPosition();
        standin::win32::QueueMouseSamples({{int(at.x), int(at.y), true, false}, {int(at.x), int(at.y), false, false}});
    }
    return standin::win32::PollMouse(nullptr) ? 1 : 0;
}

uint32_t GetDblTime(void) { return kDoubleClickTicks; }

WindowPtr FrontWindow(void) {
    HWND client = standin::TheHost().ClientWindow();
    for (HWND w = GetTopWindow(client); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w)) return GetWindowPtrFromHWND(w);
    return nullptr;
}

void SelectWindow(WindowPtr window) {
    if (HWND w = WindowOf(window)) {
        BringWindowToTop(w);
        SetFocus(w);
    }
}

void BringToFront(WindowPtr window) {
    if (HWND w = WindowOf(window)) BringWindowToTop(w);
}

void SendBehind(WindowPtr window, WindowPtr behind) {
    HWND w = WindowOf(window);
    if (w == nullptr) return;
    HWND after = behind ? WindowOf(behind) : HWND_BOTTOM;
    if (after != nullptr) SetWindowPos(w, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void SizeWindow(WindowPtr window, int16_t width, int16_t height, int16_t) {
    HWND w = WindowOf(window);
    if (w == nullptr || width < 0 || height < 0) return;
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongA(w, GWL_STYLE)), FALSE, DWORD(GetWindowLongA(w, GWL_EXSTYLE)));
    SetWindowPos(w, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindowPortRect(w);
}

void ZoomWindow(WindowPtr window, int16_t part, int16_t front) {
    HWND w = WindowOf(window);
    if (w == nullptr) return;
    if (part == kZoomOut) ShowWindow(w, SW_MAXIMIZE);
    else if (part == kZoomIn) ShowWindow(w, SW_RESTORE);
    if (front) BringWindowToTop(w);
}

void setwtitle(WindowPtr window, const char* title) {
    if (HWND w = WindowOf(window)) SetWindowTextA(w, title ? title : "");
}

void QZMoveWindow(WindowPtr window, int16_t h, int16_t v, int16_t front) {
    HWND w = WindowOf(window);
    if (w == nullptr) return;
    POINT client{0, 0};
    ClientToScreen(w, &client);
    RECT frame{};
    GetWindowRect(w, &frame);
    // The window moves by what separates its client area from the point;
    // a child's rectangle is counted in its parent's client area.
    POINT topLeft{frame.left + (h - client.x), frame.top + (v - client.y)};
    if (HWND parent = GetParent(w)) ScreenToClient(parent, &topLeft);
    SetWindowPos(w, nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (front) BringWindowToTop(w);
}

void QZShowWindow(WindowPtr window) {
    if (HWND w = WindowOf(window)) ShowWindow(w, SW_SHOW);
}

}  // extern "C"

// The host program's own windows: its frame, covering the screen, and the MDI
// client inside it that parents the plug-ins' windows and owns their alerts
// and dialogs. Made when first asked for after a reset.
#include <standin/host.h>

namespace standin {

namespace {

const char kFrameClass[] = "OrvikFrame";

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

HWND Host::ClientWindow() {
    if (clientWindow_ != nullptr && IsWindow(clientWindow_)) return clientWindow_;
    HINSTANCE instance = hostModule_;
    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = FrameProc;
    frameClass.hInstance = instance;
    frameClass.lpszClassName = kFrameClass;
    RegisterClassA(&frameClass);  // fails harmlessly when it is registered already
    frameWindow_ = CreateWindowExA(0, kFrameClass, "Orvik", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                                   0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                   nullptr, nullptr, instance, nullptr);
    RECT area{};
    GetClientRect(frameWindow_, &area);
    CLIENTCREATESTRUCT create{nullptr, 0xFF00};
    clientWindow_ = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                                    area.right - area.left, area.bottom - area.top, frameWindow_, nullptr,
                                    instance, &create);
    // Nothing draws on them: they count as painted, and get no pixels until
    // something asks for them.
    ValidateRect(frameWindow_, nullptr);
    ValidateRect(clientWindow_, nullptr);
    return clientWindow_;
}

}  // namespace standin

extern "C" HWND GetOrvikClientHWND(void) { return standin::TheHost().ClientWindow(); }

extern "C" void CenterHWND(HWND window) {
    RECT own{};
    if (!GetWindowRect(window, &own)) return;
    HWND over = GetWindow(window, GW_OWNER);
    if (over == nullptr) over = standin::TheHost().FrameWindow();
    RECT area{};
    if (!GetWindowRect(over, &area)) return;
    const int left = area.left + ((area.right - area.left) - (own.right - own.left)) / 2;
    const int top = area.top + ((area.bottom - area.top) - (own.bottom - own.top)) / 2;
    // A child window's position is in its parent's client area.
    POINT at{left < 0 ? 0 : left, top < 0 ? 0 : top};
    if (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ScreenToClient(GetParent(window), &at);
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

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
    return clientWindow_;
}

}  // namespace standin

extern "C" HWND GetOrvikClientHWND(void) { return standin::TheHost().ClientWindow(); }

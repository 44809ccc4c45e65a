// Module and window handles, window messages shown to the host, the host's
// rectangles and the host services around windows.
#include <orvik/module_window.h>

#include <algorithm>
#include <cstdint>
#include <limits>

HMODULE GetOwnModuleHandle() { return GetQelModule(GetRecordHandle()); }
HMODULE GetHostModuleHandle() { return GetOrvikModule(); }
HWND GetHostClientWindow() { return GetOrvikClientHWND(); }

int32_t PassWindowMessageToHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                int32_t phase) {
    return HandleQelWinMessage(GetOwnModuleHandle(), window, message, wParam, lParam, phase);
}

int32_t PassWindowMessageToHost(HMODULE module, HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam, int32_t phase) {
    return HandleQelWinMessage(module, window, message, wParam, lParam, phase);
}

// A Windows coordinate in the host's 16 bits: one beyond them (the far edge
// of a window placed near the end of the range) is held at the nearest end,
// so that the rectangle keeps its sides in order; its low 16 bits would put
// that edge on the other side.
namespace {

int16_t HeldCoordinate(LONG value) {
    return int16_t(std::clamp<LONG>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace

HostRect* WinRectToHostRect(const RECT* windows, HostRect* host) {
    host->top = HeldCoordinate(windows->top);
    host->left = HeldCoordinate(windows->left);
    host->bottom = HeldCoordinate(windows->bottom);
    host->right = HeldCoordinate(windows->right);
    return host;
}

RECT* HostRectToWinRect(const HostRect* host, RECT* windows) {
    windows->left = host->left;
    windows->top = host->top;
    windows->right = host->right;
    windows->bottom = host->bottom;
    return windows;
}

int32_t ShowHelpTopic(const char* helpFile, const char* topic, int32_t flag) {
    return HostCall3(175, helpFile, topic, flag);
}

int32_t AskWindowCloseAction(char* windowName) { return HostCall1(176, windowName); }

int32_t StoreRecreationMacro(const char* name, Handle macro, int32_t kind) {
    return HostCall3(179, name, macro, kind);
}

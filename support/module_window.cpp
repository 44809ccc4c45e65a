// Module and window handles, window messages shown to the host, the host's
// rectangles and the host services around windows.
#include <orvik/module_window.h>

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

HostRect* WinRectToHostRect(const RECT* windows, HostRect* host) {
    // Conversion to a 16-bit integer keeps the low 16 bits.
    host->top = int16_t(windows->top);
    host->left = int16_t(windows->left);
    host->bottom = int16_t(windows->bottom);
    host->right = int16_t(windows->right);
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

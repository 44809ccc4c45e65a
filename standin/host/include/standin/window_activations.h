// Plug-in windows that came to the front or left it: the host tells each
// window's plug-in (window message 514, item 0 the window, item 1 bit 0 set
// for the front) at the next turn of its main loop, once the window has
// taken the change.
#pragma once

#include <standin/host.h>

#include <vector>

namespace standin {

struct WindowActivation {
    HMODULE module;
    HWND window;
    bool active;
};

// The changes not yet told, in order.
std::vector<WindowActivation>& PendingActivations();
// Tells them to the plug-ins of windows that are still there.
void SendWindowActivations(Host& host);

}  // namespace standin

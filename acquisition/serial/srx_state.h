// The plug-in's own state, one instance from main to clean-up.
#pragma once

#include "text_window_requests.h"

#include <windows.h>

#include <cstdint>

namespace srx {

struct SrxState {
    // The terminal's text window and its Windows window.
    TextWindow window = nullptr;
    HWND windowHandle = nullptr;
    // The window procedure the terminal's subclass replaced, while it does.
    WNDPROC previousWindowProc = nullptr;
    // Typing, incoming characters or the host's editing commands changed
    // the text since the experiment was last new, loaded or saved.
    bool textModified = false;
    // The stored setup no longer matches the current one.
    bool setupChanged = false;
    int16_t saveSetupWithExperiment = 0;
    // After clean-up (or a start that failed once the window existed) no
    // message is served.
    bool disposed = false;
};

SrxState& State();

}  // namespace srx

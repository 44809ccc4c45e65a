// Module and window support: the module and window handles of the plug-in and
// the host, window messages shown to the host, the host's rectangles, dialog
// placement, and the host services around windows (help topics, the close
// question, recreation macros).
#pragma once

#include <orvik/host_rect.h>
#include <orvik/host_record.h>

#include <windows.h>

// The plug-in DLL's own module (host routine GetQelModule on the record),
// from which it loads its resources.
HMODULE GetOwnModuleHandle();
// The host program's module.
HMODULE GetHostModuleHandle();
// The host's MDI client window, owner of the plug-ins' alerts and dialogs.
HWND GetHostClientWindow();

// Lets the host do its own processing of a message of a plug-in window: a
// window procedure calls it with phase 0 before and phase 1 after its own
// handling. In phase 0 a non-zero answer means the host handled the message.
int32_t PassWindowMessageToHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                int32_t phase);
// The same with the module given by the caller.
int32_t PassWindowMessageToHost(HMODULE module, HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam, int32_t phase);


// Each value held to the 16-bit range (-32768 to 32767); returns the output.
HostRect* WinRectToHostRect(const RECT* windows, HostRect* host);
// Each value sign-extended; returns the output.
RECT* HostRectToWinRect(const HostRect* host, RECT* windows);

// Centres the dialog horizontally over the reference window (the host's
// client window when null), 20 pixels below its top, kept inside the screen's
// full-screen client area on the left, the right and the bottom.
void PlaceDialogOverWindow(HWND dialog, HWND reference);

// Request 175: the host shows the topic of the help file (a dialog's Help
// button passes 1 as the last value).
int32_t ShowHelpTopic(const char* helpFile, const char* topic, int32_t flag);

// Answers of request 176.
enum : int32_t {
    kCloseCancel = 0,        // the window stays open
    kCloseKeepMacro = 1,     // 1 or 2: keep a recreation macro under the name
    kCloseKeepMacroToo = 2,
};
// Request 176: what to do with a plug-in window being closed. The name buffer
// holds the window's name and comes back with the name the user confirmed.
// Any answer other than 0, 1 and 2 closes the window without a macro.
int32_t AskWindowCloseAction(char* windowName);
// Request 179: the host stores a window's recreation macro (the text in a
// handle) under the name; the plot plug-in passes 5 as the kind.
int32_t StoreRecreationMacro(const char* name, Handle macro, int32_t kind);

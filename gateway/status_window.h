// The status window: a dialog whose class procedure runs the request as a
// little state machine on posted messages (so that the host's DDE answers
// come through the same loop), keeps the log of what the gateway does, and
// by its existence turns a second concurrent gateway away.
#pragma once

#include <windows.h>

namespace orvikcgi {

// The request's states, the wParam of QZ_CGI_STATE.
enum RequestState : WPARAM {
    kStateConnect = 0,       // find the host, or start it
    kStateSetVariables = 1,  // hand it the environment and the request text
    kStateRun = 2,           // run the request in the host
    kStateDone = 6,          // the request has ended: the window goes
};

// Registers the window class and creates the status dialog; null when
// another gateway's status window exists already (busy is then set) or the
// dialog cannot be made.
HWND CreateStatusWindow(HINSTANCE instance, bool& busy);
// True when a gateway's status window exists.
bool StatusWindowExists();

// Adds a line to the log and shows it; nothing happens without a status
// window or a line.
void AppendStatusLog(const char* line);
// AppendStatusLog with a printf format.
void LogStatus(const char* format, ...) __attribute__((format(printf, 1, 2)));

LRESULT CALLBACK StatusWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvikcgi

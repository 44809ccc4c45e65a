// The gateway's program-wide state: one request per process, so plain
// globals, gathered in one record that a run starts afresh.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace orvikcgi {

struct GatewayState {
    // The host program, as WinExec starts it when no host answers.
    std::string hostPath;
    // Why the registry gave no host path, for the log once it exists.
    std::string hostPathProblem;
    // The request text: a GET's query or a POST's body; empty when none.
    std::string requestText;
    // The CGI environment packed for the host, made once per request.
    std::string environmentList;
    HWND statusWindow = nullptr;
    bool debug = false;
    bool delay = false;
    // Set by whatever writes the HTTP response, so that exactly one is written.
    bool outputWritten = false;
    // The host's DDE window once a conversation stands.
    HWND serverWindow = nullptr;
    // True while the initiate broadcast runs: only then is an acknowledgement
    // reaching the window procedure a host's answer to it.
    bool initiating = false;
    // The status log's text.
    std::string statusLog;
};

GatewayState& Gateway();
// Back to the state of a fresh process.
void ResetGatewayState();

// The calendar clock of the pages' date line, in seconds since 1970: the C
// library's time unless a test fixes it. 64 bits, so that it goes on past
// 19 January 2038.
using CalendarClock = int64_t (*)();
void SetCalendarClock(CalendarClock clock);
int64_t CalendarNow();

}  // namespace orvikcgi

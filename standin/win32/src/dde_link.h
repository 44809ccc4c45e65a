// DDE between processes: what the message functions call when a
// conversation leaves this process.
#pragma once

#include <windows.h>

#include <cstdint>

namespace standin::win32 {

// After an initiate broadcast reached this process's windows: carries it to
// every process serving DDE and lets their answers reach `client`.
void BroadcastInitiateToOtherProcesses(HWND client, LPARAM lParam);

// Whether any other process is connected or may connect (then waiting for
// messages means waiting on them).
bool RemoteLinksOpen();

// Waits at most `milliseconds` of real time (forever for UINT32_MAX) for
// something from another process and turns it into posted messages; answers
// whether anything came.
bool WaitForRemote(uint32_t milliseconds);

// Closes every link and stops serving (a fresh process).
void CloseRemoteLinks();

}  // namespace standin::win32

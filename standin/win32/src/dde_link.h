// DDE between processes: what the message functions call when a
// conversation leaves this process.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace standin::win32 {

// The class of the windows that stand here for another process's DDE
// windows: they belong to that process, not to this one's desktop list.
constexpr char kRemoteDdeWindowClass[] = "OrvikRemoteDdeWindow";

// The user's rendezvous directory, made private to this user; false when it
// cannot be made, another user owns it or others may write to it (they could
// pose as one of this user's programs).
bool PrepareRendezvousDirectory(std::string& dir);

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

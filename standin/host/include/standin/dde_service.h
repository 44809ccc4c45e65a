// The host's side of the web gateway's DDE conversation: application
// "Orvik", topic "VERIriroz". A poked "Commands" block is run as command text
// and answered with a "Command reply" (the history it printed, its error and
// what it wrote with FBinWrite to file reference 0); a poked "PutObj" block
// of kind 5 sets a global string variable and is answered with a "PutWave
// reply"; a request for "PPCResults" delivers the reply prepared last.
#pragma once

#include <standin/host.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace standin {

// The host's DDE window (made once per host reset); null when it cannot be.
HWND OpenDdeService(Host& host);

// Opens the service, lets other processes of this user reach it, and
// handles messages until the loop is ended; the exit code.
int ServeDdeForever(Host& host);

// Where the service tells what it does, one line at a time without line
// end: where it serves, each conversation's start and end, each command it
// runs with its error, each string variable poked. None unless set.
void SetDdeServiceLog(std::function<void(const std::string& line)> log);

// The payload of a Command reply.
std::vector<uint8_t> BuildCommandReply(int32_t error, const std::string& errorText, const std::string& history,
                                       const std::string& data);

}  // namespace standin

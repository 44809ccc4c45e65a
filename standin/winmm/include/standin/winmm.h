// Control surface of the winmm stand-in for tests: the answers of the media
// control command strings, and what was sent. System code never includes
// this header.
#pragma once

#include <mmsystem.h>

#include <string>
#include <vector>

namespace standin::winmm {

// The answer of the next command string: its error (0 for success) and the
// text it returns.
struct MciAnswer {
    MCIERROR error = 0;
    std::string returned;
};

// One command string, in the order sent.
struct MciCall {
    std::string command;
    UINT returnLength = 0;  // the caller's buffer size (0 without a buffer)
    HWND callback = nullptr;
    MCIERROR error = 0;     // what mciSendStringA answered
    std::string returned;   // what it wrote into the buffer
    bool scripted = false;  // false: no answer was queued
};

// Answers are taken one per command string, in order.
void AnswerMciCommand(MciAnswer answer);
std::vector<MciCall> MciCalls();
// Drops the queued answers and the record.
void ResetMci();

}  // namespace standin::winmm

// Media control command strings. There are no media devices here: each
// command string is recorded and answered from the queue of scripted
// answers; without one it fails with MCIERR_INVALID_DEVICE_NAME, as a
// command for a device that is not there does. The error texts are the
// stand-in's own short wording.
#include <standin/winmm.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <iterator>

namespace standin::winmm {

namespace {

struct MciState {
    std::deque<MciAnswer> answers;
    std::vector<MciCall> calls;
};

MciState& State() {
    static MciState state;
    return state;
}

struct ErrorText {
    MCIERROR error;
    const char* text;
};
const ErrorText kErrorTexts[] = {
    {0, "The command succeeded."},
    {MCIERR_INVALID_DEVICE_ID, "No device has that identifier."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The command is not one a media device knows."},
    {MCIERR_HARDWARE, "The media device reported a hardware problem."},
    {MCIERR_INVALID_DEVICE_NAME, "No media device of that name is open or installed."},
    {MCIERR_OUT_OF_MEMORY, "There is not enough memory for the command."},
    {MCIERR_MISSING_COMMAND_STRING, "The command string is empty."},
    {MCIERR_PARAM_OVERFLOW, "The answer does not fit into the buffer given."},
    {MCIERR_UNSUPPORTED_FUNCTION, "The media device cannot do that."},
    {MCIERR_FILE_NOT_FOUND, "The media file was not found."},
    {MCIERR_DEVICE_NOT_READY, "The media device is not ready."},
    {MCIERR_EXTENSION_NOT_FOUND, "No media device plays files with that extension."},
};

}  // namespace

void AnswerMciCommand(MciAnswer answer) { State().answers.push_back(std::move(answer)); }
std::vector<MciCall> MciCalls() { return State().calls; }
void ResetMci() { State() = {}; }

}  // namespace standin::winmm

using namespace standin::winmm;

extern "C" {

MCIERROR WINAPI mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback) {
    MciState& state = State();
    MciCall call;
    call.command = command ? command : "";
    call.returnLength = returnString ? returnLength : 0;
    call.callback = callback;
    if (returnString && returnLength > 0) returnString[0] = '\0';
    if (call.command.find_first_not_of(" \t") == std::string::npos) {
        // An empty command is refused before any device is asked.
        call.error = MCIERR_MISSING_COMMAND_STRING;
    } else if (state.answers.empty()) {
        call.error = MCIERR_INVALID_DEVICE_NAME;
    } else {
        MciAnswer answer = std::move(state.answers.front());
        state.answers.pop_front();
        call.scripted = true;
        call.error = answer.error;
        if (call.error == 0 && returnString && !answer.returned.empty()) {
            if (answer.returned.size() + 1 > returnLength) {
                call.error = MCIERR_PARAM_OVERFLOW;
            } else {
                std::memcpy(returnString, answer.returned.c_str(), answer.returned.size() + 1);
                call.returned = answer.returned;
            }
        }
    }
    MCIERROR error = call.error;
    state.calls.push_back(std::move(call));
    return error;
}

BOOL WINAPI mciGetErrorStringA(MCIERROR error, LPSTR text, UINT length) {
    if (text == nullptr || length == 0) return FALSE;
    text[0] = '\0';
    for (const ErrorText& e : kErrorTexts) {
        if (e.error != error) continue;
        size_t n = std::min<size_t>(std::strlen(e.text), length - 1);
        std::memcpy(text, e.text, n);
        text[n] = '\0';
        return TRUE;
    }
    return FALSE;
}

}  // extern "C"

// Alerts and the status line.
#include "srx_alerts.h"

#include "serial_port.h"
#include "srx_errors.h"
#include "srx_resource_ids.h"
#include "srx_state.h"

#include <orvik/alerts.h>
#include <orvik/history.h>

#include <cstdio>
#include <string>

namespace srx {

namespace {

// Shows error codes in message boxes and the two port roles in the terminal window's status area.
// A code in SRX's own range takes its text from the resource list; outside it, ShowSrxError leaves
// the wording to the host, while ShowErrorWithContext prints the bare number after its prefix.
// ShowPortError fills in the port's name and passes the result on.
constexpr const char* kErrorTitle = "SRX Error";

bool IsOwnError(int32_t code) { return code >= kFirstOwnError && code <= kLastOwnError; }

std::string OwnErrorText(int32_t code) {
    char text[256];
    // The list item is the distance from 10000: kPortBusy, 10010, reads item 10.
    GetOwnIndexedString(text, SRX_RESOURCES, code - kFirstOwnError);
    return text;
}

}  // namespace

void ShowSrxError(int32_t code) {
    if (IsOwnError(code)) ShowMessageBoxOk(kErrorTitle, OwnErrorText(code).c_str());
    else ShowHostErrorAlert(kErrorTitle, code);
}

void ShowErrorWithContext(const char* prefix, int32_t code) {
    std::string text = prefix;
    if (IsOwnError(code)) {
        text += OwnErrorText(code);
    } else {
        char number[40];
        std::snprintf(number, sizeof number, "Error number %d", int(code));
        text += number;
    }
    ShowMessageBoxOk(kErrorTitle, text.c_str());
}

void ShowPortError(const char* prefixFormat, const char* portName, int32_t code) {
    char prefix[256];
    std::snprintf(prefix, sizeof prefix, prefixFormat, portName);
    ShowErrorWithContext(prefix, code);
}

void ShowPortsInStatusArea() {
    // The window is null until start-up creates it and again after clean-up.
    if (State().window == nullptr) return;
    const SerialPort* terminal = TerminalPort();
    const SerialPort* operations = OperationsPort();
    char text[160];
    std::snprintf(text, sizeof text, "Terminal port: %s.  Operations port: %s.",
                  terminal != nullptr ? terminal->name : "Off line",
                  operations != nullptr ? operations->name : "Off line");
    TextWindowSetStatusArea(State().window, text, nullptr, -1);
}

}  // namespace srx

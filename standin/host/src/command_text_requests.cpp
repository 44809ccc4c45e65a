// Command text the plug-ins hand to the host. The host keeps each text in
// order and answers with the scripted answer for its code.
#include "request_families.h"

namespace standin {

namespace {

// Request 49 with this mode places the text in the command line.
constexpr int32_t kPlaceInCommandLine = 1;

void Record(Host& host, RequestCall& call, std::string text, int32_t mode) {
    call.note = text;
    host.Commands().handed.push_back({call.code, std::move(text), mode});
}

std::string TextOrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

void RegisterCommandTextRequests(Host& host) {
    // 9 and 70: command text to run.
    for (int code : {9, 70})
        host.SetRequestHandler(code, [&host](RequestCall& call) {
            Record(host, call, TextOrEmpty(call.Text(0)), 0);
        });
    // 49: command text; mode 3 runs it, 1 places it in the command line.
    host.SetRequestHandler(49, [&host](RequestCall& call) {
        std::string text = TextOrEmpty(call.Text(0));
        if (call.Int(1) == kPlaceInCommandLine) host.Commands().commandLine = text;
        Record(host, call, std::move(text), call.Int(1));
    });
    // 71: no items.
    host.SetRequestHandler(71, [&host](RequestCall& call) { Record(host, call, "", 0); });
}

}  // namespace standin

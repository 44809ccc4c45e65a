// Command text the plug-ins hand to the host. The host keeps each text in
// order; the texts to run are run right away, inside the request, so that a
// plug-in's command can call back into plug-in functions and operations.
// The answer is the run's code, or the scripted answer for the request's
// code when one (other than 0) is set.
#include "request_families.h"

namespace standin {

namespace {

// Request 49 with this mode places the text in the command line.
constexpr int32_t kPlaceInCommandLine = 1;
// Request 49 with this mode runs the text.
constexpr int32_t kRunCommand = 3;

void Record(Host& host, RequestCall& call, std::string text, int32_t mode) {
    call.note = text;
    host.Commands().handed.push_back({call.code, std::move(text), mode});
}

std::string TextOrEmpty(const char* text) { return text ? text : ""; }

void Run(Host& host, RequestCall& call, const std::string& text) {
    int32_t scripted = call.result;
    int32_t code = host.Execute(text).code;
    call.result = scripted != 0 ? scripted : code;
}

// A command run as if typed (a dialog's Do It) that fails is the user's
// failure: the host shows its alert for the code, under the command, as
// it does for a command typed in the command line. Command text a plug-in
// runs for itself (requests 9 and 70) gives the code back to the plug-in.
void RunAsTyped(Host& host, RequestCall& call, const std::string& text) {
    Run(host, call, text);
    if (call.result == 0 || call.result == -1) return;
    HostAlert alert{call.plugin.name, text, call.result, {}};
    alert.text = host.ErrorText(&call.plugin, alert.code);
    host.Alerts().push_back(std::move(alert));
}

}  // namespace

void RegisterCommandTextRequests(Host& host) {
    // 9 and 70: command text to run.
    for (int code : {9, 70})
        host.SetRequestHandler(code, [&host](RequestCall& call) {
            std::string text = TextOrEmpty(call.Text(0));
            Record(host, call, text, 0);
            Run(host, call, text);
        });
    // 49: command text; mode 3 runs it, 1 places it in the command line.
    host.SetRequestHandler(49, [&host](RequestCall& call) {
        std::string text = TextOrEmpty(call.Text(0));
        if (call.Int(1) == kPlaceInCommandLine) host.Commands().commandLine = text;
        Record(host, call, text, call.Int(1));
        if (call.Int(1) == kRunCommand) RunAsTyped(host, call, text);
    });
    // 71: no items, so no text to run.
    host.SetRequestHandler(71, [&host](RequestCall& call) { Record(host, call, "", 0); });
}

}  // namespace standin

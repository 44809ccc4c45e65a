// The host's alert for an error code (request 46: title, code). The host
// shows its own text for the code under the plug-in's title; here the alert
// is kept for tests and scripts and does not wait for anyone.
#include "request_families.h"

namespace standin {

void RegisterAlertRequests(Host& host) {
    host.SetRequestHandler(46, [&host](RequestCall& call) {
        call.result = 0;
        // -1 is a cancel the user chose: the host has nothing to tell.
        if (call.Int(1) == -1) return;
        const char* title = call.Text(0);
        HostAlert alert{call.plugin.name, title ? title : "", call.Int(1), {}};
        alert.text = host.ErrorText(&call.plugin, alert.code);
        call.note = alert.title + ": " + alert.text;
        host.Alerts().push_back(std::move(alert));
    });
}

}  // namespace standin

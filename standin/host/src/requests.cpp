// The requests the host answers itself. Each family of requests registers its
// handlers here; a request without a handler is logged and answered with the
// scripted answer for its code (0 unless a test sets one).
#include <standin/host.h>

namespace standin {

namespace {

void RegisterHistoryRequests(Host& host) {
    // 8: print a text in the history area.
    host.SetRequestHandler(8, [&host](RequestCall& call) {
        const char* text = call.Text(0);
        if (text == nullptr) return;
        call.note = text;
        host.PrintToHistory(text);
    });
}

}  // namespace

void Host::RegisterBuiltinRequests() { RegisterHistoryRequests(*this); }

}  // namespace standin

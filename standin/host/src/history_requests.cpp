// The history area.
#include "request_families.h"

namespace standin {

void RegisterHistoryRequests(Host& host) {
    // 8: print a text in the history area.
    host.SetRequestHandler(8, [&host](RequestCall& call) {
        const char* text = call.Text(0);
        if (text == nullptr) return;
        call.note = text;
        host.PrintToHistory(text);
    });
}

}  // namespace standin

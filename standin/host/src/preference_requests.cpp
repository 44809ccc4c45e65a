// Each plug-in's preferences record. The host keeps a copy of the block it is
// given and hands out a new copy, which the plug-in disposes.
#include "host_codes.h"
#include "request_families.h"

#include <cstring>

namespace standin {

void RegisterPreferenceRequests(Host& host) {
    // 161: the handle of the record to keep.
    host.SetRequestHandler(161, [&host](RequestCall& call) {
        Handle record = call.HandleItem(0);
        if (!host.Memory().IsHandle(record)) {
            call.result = nilHandleErr;
            return;
        }
        const char* bytes = *record;
        host.Preferences()[call.plugin.name].assign(bytes, bytes + host.Memory().HandleSize(record));
        call.result = 0;
    });
    // 162: the address of a handle; left alone when nothing was stored.
    host.SetRequestHandler(162, [&host](RequestCall& call) {
        Handle* out = call.Pointer<Handle>(0);
        auto stored = host.Preferences().find(call.plugin.name);
        call.result = 0;
        if (out == nullptr || stored == host.Preferences().end()) return;
        Handle copy = host.Memory().NewHandle(int32_t(stored->second.size()));
        if (copy == nullptr) {
            call.result = kHostOutOfMemory;
            return;
        }
        if (!stored->second.empty()) std::memcpy(*copy, stored->second.data(), stored->second.size());
        *out = copy;
    });
}

}  // namespace standin

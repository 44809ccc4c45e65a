// The load sequences that plug-ins open before they make a sequence of waves
// (request 29) and close after it (request 30), with the address of a
// 32-bit slot of theirs.
#include "request_families.h"

namespace standin {

namespace {

void BeginLoadSequence(Host& host, RequestCall& call) {
    auto* slot = call.Pointer<int32_t>(0);
    if (slot == nullptr) {
        call.result = paramErr;
        return;
    }
    auto& sequences = host.LoadSequences();
    int32_t number = int32_t(sequences.size()) + 1;
    sequences.push_back({call.plugin.name, number, true});
    *slot = number;
    call.note = "sequence " + std::to_string(number);
    call.result = 0;
}

void EndLoadSequence(Host& host, RequestCall& call) {
    auto* slot = call.Pointer<int32_t>(0);
    if (slot == nullptr) {
        call.result = paramErr;
        return;
    }
    auto& sequences = host.LoadSequences();
    int32_t number = *slot;
    // A slot that names no open sequence of this plug-in closes nothing.
    if (number >= 1 && size_t(number) <= sequences.size() && sequences[size_t(number) - 1].open &&
        sequences[size_t(number) - 1].plugin == call.plugin.name) {
        sequences[size_t(number) - 1].open = false;
        call.note = "sequence " + std::to_string(number);
    } else {
        call.note = "no open sequence";
    }
    *slot = 0;
    call.result = 0;
}

}  // namespace

void RegisterLoadRequests(Host& host) {
    host.SetRequestHandler(29, [&host](RequestCall& call) { BeginLoadSequence(host, call); });
    host.SetRequestHandler(30, [&host](RequestCall& call) { EndLoadSequence(host, call); });
}

}  // namespace standin

// The per-command state, the wave-name list and the result variables.
#include "marvo_state.h"

#include "marvo_errors.h"

#include <cstring>

namespace marvo {

MarvoState::~MarvoState() {
    if (waveNames != nullptr) DisposeHandle(waveNames);
}

int32_t ResetCommandState(MarvoState& state) {
    state.machineByteOrder = false;
    if (state.waveNames == nullptr) {
        state.waveNames = NewHandle(1);
        if (state.waveNames == nullptr) return kOutOfMemory;
    } else {
        SetHandleSize(state.waveNames, 1);
        if (MemError() != noErr) return kOutOfMemory;
    }
    (*state.waveNames)[0] = '\0';
    return 0;
}

int32_t AppendWaveName(MarvoState& state, const char* name) {
    Handle list = state.waveNames;
    if (list == nullptr) return kOutOfMemory;
    Size size = GetHandleSize(list);
    if (size < 1) return kOutOfMemory;
    Size length = Size(std::strlen(name));
    SetHandleSize(list, size + length + 1);
    if (MemError() != noErr) return kOutOfMemory;
    // The name goes over the old terminator.
    char* text = *list + size - 1;
    std::memcpy(text, name, size_t(length));
    text[length] = ';';
    text[length + 1] = '\0';
    return 0;
}

void SetMarvoResultVariables(MarvoHost& host, const MarvoCounts& counts) {
    host.SetOrMakeNumericVariable("V1_Flag", counts.matricesLoaded, 0);
    host.SetOrMakeNumericVariable("V2_Flag", counts.wavesMade, 0);
    host.SetOrMakeNumericVariable("V3_Flag", counts.numericVariables, 0);
    host.SetOrMakeNumericVariable("V4_Flag", counts.stringVariables, 0);
}

}  // namespace marvo

// The per-command state, the wave-name list and the result variables.
#include "marvo_state.h"

#include "marvo_errors.h"

#include <cstring>
#include <string>
#include <utility>

namespace marvo {

// Keeps the record of a command: a growing text of wave names in a block of host memory, and
// counts handed to the host as variables. ResetCommandState has to run before AppendWaveName,
// which builds on the one-byte empty list it leaves. The block is reused from command to command
// until the destructor disposes of it.
MarvoState::~MarvoState() {
    if (waveNames != nullptr) DisposeHandle(waveNames);
}

int32_t ResetCommandState(MarvoState& state) {
    state.machineByteOrder = false;
    state.names.Clear();
    if (state.waveNames == nullptr) {
        state.waveNames = NewHandle(1);
        if (state.waveNames == nullptr) return kOutOfMemory;
    } else {
        SetHandleSize(state.waveNames, 1);
        // SetHandleSize returns no result, so MemError has to be asked before another memory call
        // replaces its answer.
        if (MemError() != noErr) return kOutOfMemory;
    }
    (*state.waveNames)[0] = '\0';
    return 0;
}

int32_t AppendWaveName(MarvoState& state, const char* name) {
    Handle list = state.waveNames;
    if (list == nullptr) return kOutOfMemory;
    Size size = GetHandleSize(list);
    // Even an empty list holds its terminator; with size 0 the write position below would fall
    // before the block.
    if (size < 1) return kOutOfMemory;
    Size length = Size(std::strlen(name));
    // Growing may move the block, so the text pointer is taken only afterwards. Appending "ab" to
    // an empty list takes the size from 1 to 4: two letters, the semicolon and the terminator.
    SetHandleSize(list, size + length + 1);
    if (MemError() != noErr) return kOutOfMemory;
    // The name goes over the old terminator.
    char* text = *list + size - 1;
    std::memcpy(text, name, size_t(length));
    text[length] = ';';
    text[length + 1] = '\0';
    return 0;
}

namespace {

int32_t Refused(MarvoHost& host, const char* name, const char* kind, int32_t error) {
    if (error != 0) {
        std::string line = std::string(name) + " not set: no " + kind + " variable of that name could be made\r";
        host.HistoryPrint(line.c_str());
    }
    return error;
}

}  // namespace

int32_t SetMarvoNumber(MarvoHost& host, const char* name, int32_t value) {
    return Refused(host, name, "numeric", host.SetOrMakeNumericVariable(name, value, 0));
}

int32_t SetMarvoString(MarvoHost& host, const char* name, const char* text) {
    return Refused(host, name, "string", host.SetOrMakeStringVariable(name, text, 0));
}

int32_t SetMarvoResultVariables(MarvoHost& host, const MarvoCounts& counts) {
    int32_t first = 0;
    const std::pair<const char*, int32_t> values[] = {{kMarvoOutputVariables[0], counts.matricesLoaded},
                                                      {kMarvoOutputVariables[1], counts.wavesMade},
                                                      {kMarvoOutputVariables[2], counts.numericVariables},
                                                      {kMarvoOutputVariables[3], counts.stringVariables}};
    // A refusal does not stop the loop: if V2_Flag and V4_Flag are refused, V1_Flag and V3_Flag
    // are still set and the code for V2_Flag is returned.
    for (const auto& [name, value] : values)
        if (int32_t error = SetMarvoNumber(host, name, value); error != 0 && first == 0) first = error;
    return first;
}

}  // namespace marvo

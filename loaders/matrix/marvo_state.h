// The per-command state of the plug-in, what a reader counts, and the
// variables both readers set at their end.
#pragma once

#include "marvo_host.h"

#include <loaders/load_names.h>

#include <cstdint>

namespace marvo {

// The variables the command reports in: V1_Flag to V4_Flag (the counts of
// SetMarvoResultVariables), S_waveNames and S_Filename.
inline constexpr const char* kMarvoOutputVariables[] = {"V1_Flag", "V2_Flag", "V3_Flag", "V4_Flag",
                                                        "S_waveNames", "S_Filename"};
// The numeric ones among them.
inline constexpr const char* kMarvoCounterVariables[] = {"V1_Flag", "V2_Flag", "V3_Flag", "V4_Flag"};

// Kept from the first command until the plug-in is unloaded; reset at the
// start of every command.
struct MarvoState {
    explicit MarvoState(MarvoHost& h) : host(h) {}
    MarvoState(const MarvoState&) = delete;
    MarvoState& operator=(const MarvoState&) = delete;
    ~MarvoState();

    MarvoHost& host;
    // The names of the waves made by the command, each followed by ";", as a
    // zero-terminated text in a block of the host's memory.
    Handle waveNames = nullptr;
    // Whether the level-4 file is in the machine's byte order; while false
    // every item read is byte-reversed.
    bool machineByteOrder = false;
    // The names of the waves and variables the command made, and of the
    // variables it reports in.
    LoadNames names{kMarvoOutputVariables};
};

// Empties the wave-name list (making it on the first command), forgets the
// names of the last command's objects and sets the byte order back to
// reversal; 1 when the list can be neither made nor shrunk.
int32_t ResetCommandState(MarvoState& state);

// Appends the name and ";" to the wave-name list; 0, or 1 when the list
// cannot grow (it is then unchanged).
int32_t AppendWaveName(MarvoState& state, const char* name);

// Counted by a reader while it loads.
struct MarvoCounts {
    int32_t outputType = 0;
    int32_t wavesMade = 0;
    int32_t matricesLoaded = 0;   // matrices loaded into waves
    int32_t numericVariables = 0;
    int32_t stringVariables = 0;
};

// V1_Flag: matrices loaded into waves, V2_Flag: waves made, V3_Flag:
// numeric variables made, V4_Flag: string variables made. The host's answer
// for the first one it would not set (another kind of object holds the
// name), after a line naming each; 0 when all are set.
int32_t SetMarvoResultVariables(MarvoHost& host, const MarvoCounts& counts);

// Sets (or makes) an output variable of the operation, numeric or string;
// when the host refuses, a history line names the variable, and the host's
// answer is returned.
int32_t SetMarvoNumber(MarvoHost& host, const char* name, int32_t value);
int32_t SetMarvoString(MarvoHost& host, const char* name, const char* text);

}  // namespace marvo

// What the Trenel function entries use of the host: the support library's
// wave and memory routines and the helpers built on them here (companion
// names, locking, final lengths).
#pragma once

#include <orvik/host_record.h>
#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>
#include <orvik/waves.h>
#include <orvik_host.h>

#include <cstdint>

namespace trenel {

// Companion waves are named from the name of the wave a function works on.
constexpr char kTimesName[] = "%s_t";
constexpr char kValuesName[] = "%s_p";
constexpr char kFrequencyName[] = "%s_f";
constexpr char kCycleTimesName[] = "%s_c";
constexpr char kTimesCycleTimesName[] = "%s_t_c";
constexpr char kTimesFrequencyName[] = "%s_t_f";
constexpr char kRateFrequencyName[] = "%s_Frq";
constexpr char kLatencyName[] = "%s_Lat";
constexpr char kEventCountName[] = "%s_Spk";

// A wave name (31 characters) with the longest suffix; a name the host
// finds too long is its to refuse.
constexpr int kNameBuffer = 32;
constexpr int kCompanionNameBuffer = kNameBuffer + 8;
constexpr int kUnitsBuffer = 256;

// Hosts from 3.00 on keep waves in data folders.
constexpr int32_t kHostVersionDataFolders = 300;

struct CompanionName {
    char text[kCompanionNameBuffer];
    CompanionName(const char* format, const char* base);
};

// One companion wave a function makes (with overwrite): its name format,
// points and number type, and where its handle goes. `checkOnly` makes the
// wave only when it is not there yet (its caller makes it anew later at its
// final size).
struct CompanionRequest {
    const char* format;
    int32_t points;
    int32_t numType;
    Handle* wave;
    bool checkOnly = false;
};

// Makes the companions of `base` so that a name no wave can take (one a
// variable holds, say) costs no existing companion its data: those not
// there yet are made first, and when one of them cannot be made, those made
// are deleted and nothing has changed; only then are existing ones
// overwritten. Gives the host's code of the failing request, 0 on success;
// on failure every handle is null.
int32_t MakeCompanionWaves(const char* base, CompanionRequest* requests, int count);

// Locks the wave's block high and gives its data.
void* LockWaveData(Handle wave);
// Unlocks a block when there is one.
void UnlockWave(Handle wave);

// The length of an output whose final length is known at the end: older
// hosts keep at least 2 points.
int32_t FinalOutputLength(int32_t written);

}  // namespace trenel

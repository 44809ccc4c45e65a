// The operation's flag word and the other values its flags set.
#pragma once

#include "marvo_host.h"

#include <loaders/flag_table.h>

#include <cstdint>

namespace marvo {

struct MarvoState;

// MarvoFlags: the 32-bit flag word handed to the readers.
using MarvoFlags = int32_t;
enum : MarvoFlags {
    kFlagOverwrite = 0x1,         // /O, /N
    kFlagDialog = 0x2,            // /I, or no file name
    kFlagBaseName = 0x4,          // /A, /N
    kFlagSymbolicPath = 0x8,      // /P
    kFlagQuiet = 0x10,            // /Q
    kFlagComplex = 0x20,          // the matrix being loaded is complex
    kFlagColumns = 0x40,          // /C
    kFlagRows = 0x80,             // /R
    kFlagWholeMatrix = 0x100,     // /M=1
    kFlagMatrixWave = 0x200,      // /M=2
    kFlagTransposedWave = 0x400,  // /M=3
    kFlagTable = 0x800,           // /T
    kFlagSkipEmpty = 0x2000,      // /E
    kFlagSkipVariables = 0x4000,  // /V
    kFlagSkipStrings = 0x8000,    // /S=1
    kFlagInteractive = 0x10000,   // /Z
    kFlagStringVariables = 0x20000,  // /S=2
    kFlagTextWaves = 0x40000,        // /S=3
    kFlagGlobal = 0x80000,           // /G
};
// The five orientations exclude one another.
constexpr MarvoFlags kOrientationFlags =
    kFlagColumns | kFlagRows | kFlagWholeMatrix | kFlagMatrixWave | kFlagTransposedWave;
// Columns into waves, strings into string variables.
constexpr MarvoFlags kDefaultMarvoFlags = kFlagColumns | kFlagStringVariables;

// The operation's flag letters, and the flags as a table.
constexpr char kMarvoFlagLetters[] = "PQOIANBRCMTEVSYZGD";
inline constexpr FlagSpec kMarvoFlags[] = {
    {'P', FlagTakes::Path},    {'Q', FlagTakes::Nothing}, {'O', FlagTakes::Nothing},
    {'I', FlagTakes::Nothing}, {'A', FlagTakes::Name},    {'N', FlagTakes::Name},
    {'B', FlagTakes::Nothing}, {'R', FlagTakes::Nothing}, {'C', FlagTakes::Nothing},
    {'M', FlagTakes::OptionalInteger}, {'T', FlagTakes::Nothing}, {'E', FlagTakes::Nothing},
    {'V', FlagTakes::Nothing}, {'S', FlagTakes::OptionalInteger}, {'Y', FlagTakes::Integer},
    {'Z', FlagTakes::Nothing}, {'G', FlagTakes::Nothing}, {'D', FlagTakes::Integer},
};
static_assert(SameFlagLetters(kMarvoFlags, kMarvoFlagLetters));

// Reader choice of /D.
enum : int32_t {
    kLevel4Reader = 0,
    kLevel5Reader = 1,
};

constexpr int32_t kBaseNameSize = 32;  // 31 characters and the terminator

// Element size and kind (1 signed, 2 unsigned, 3 float) of an output number
// type; 10005 for a type /Y does not offer.
int32_t OutputTypeInfo(int32_t numType, int32_t* size, int32_t* kind);

// Reads the flags of the command. /B sets the state's byte order.
int32_t ParseMarvoFlags(MarvoState& state, MarvoFlags* flags, char* baseName,
                        int16_t* pathRef, int32_t* outputType, int32_t* reader);

}  // namespace marvo

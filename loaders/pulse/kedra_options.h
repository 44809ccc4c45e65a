// The operation Kedra's options, read from its flags for every command.
#pragma once

#include <loaders/command_reader.h>
#include <loaders/flag_table.h>

#include <cstddef>
#include <cstdint>

enum KedraFlag : uint16_t {
    kLoadMain = 0x001,        // always
    kLoadLeak = 0x002,        // /L
    kLoadSecond = 0x004,      // /S
    kLockIn = 0x008,          // /G
    kLoadFura = 0x010,        // /F
    kStimTemplate = 0x020,    // /I
    kRecordingTime = 0x040,   // /T
    kOverwrite = 0x080,       // /O
    kDisplayGraph = 0x100,    // /P
};

constexpr size_t kKedraPathSize = 260;

struct KedraOptions {
    uint16_t flags = kLoadMain;
    char baseName[32] = "Pulse";
    char filePath[kKedraPathSize] = "";
    int32_t group = 0;   // /A; 0 = all
    int32_t series = 0;  // /B
    int32_t sweep = 0;   // /C
    int32_t count = 1;   // /R
};

// Kedra's flags.
inline constexpr FlagSpec kKedraFlags[] = {
    {'A', FlagTakes::Integer}, {'B', FlagTakes::Integer}, {'C', FlagTakes::Integer}, {'R', FlagTakes::Integer},
    {'H', FlagTakes::Integer}, {'N', FlagTakes::Name},    {'F', FlagTakes::Nothing}, {'G', FlagTakes::Nothing},
    {'I', FlagTakes::Nothing}, {'L', FlagTakes::Nothing}, {'O', FlagTakes::Nothing}, {'S', FlagTakes::Nothing},
    {'P', FlagTakes::Nothing}, {'T', FlagTakes::Nothing},
};

// The phase offset of /H in whole degrees, added to the lock-in phase.
extern double gPhaseOffset;

// Fills the options from the command's flags: 0, or 11 for a number flag
// without "=", 9 for a flag that cannot be parsed, -1 for a name that
// cannot be read after "/N=", or the number reader's error.
int32_t ParseKedraFlags(CommandReader& reader, KedraOptions& options);

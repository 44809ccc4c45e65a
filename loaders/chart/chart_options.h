// The operation Tavrin's options, cleared and read for every command.
#pragma once

#include <loaders/command_reader.h>
#include <loaders/flag_table.h>

#include <cstddef>
#include <cstdint>

struct ChartOptions {
    bool allTraces = false;   // /A
    bool graphControl = false;  // /C
    bool header = false;      // /H
    bool legend = false;      // /L
    bool overwrite = false;   // /O
    bool plot = false;        // /P
    bool quiet = false;       // /Q
    char baseName[32] = "";   // /B
    char suffix[32] = "";     // /S
    int32_t group = 1;        // /G
};

// Tavrin's flags.
inline constexpr FlagSpec kChartFlags[] = {
    {'G', FlagTakes::Integer}, {'B', FlagTakes::Name},    {'S', FlagTakes::Name},    {'A', FlagTakes::Nothing},
    {'Q', FlagTakes::Nothing}, {'P', FlagTakes::Nothing}, {'O', FlagTakes::Nothing}, {'H', FlagTakes::Nothing},
    {'L', FlagTakes::Nothing}, {'C', FlagTakes::Nothing},
};

// 0, or 11 for /G without "=", 9 for a flag that cannot be parsed, -1 for a
// name that cannot be read after /B or /S, or the number reader's error.
int32_t ParseChartFlags(CommandReader& reader, ChartOptions& options);

// The chart files' names are built in buffers of this size.
constexpr size_t kChartPathSize = 256;

// The operation Kedra [flags] fileNameStr: the trees beside the data file,
// the range of groups, series and sweeps, and the graph of stacked axes.
#pragma once

#include <loaders/made_waves.h>

#include "kedra_options.h"

#include <loaders/command_reader.h>
#include <loaders/loader_host.h>

#include <cstdint>

// Runs one command: 0, the error of the flags or arguments, the host's code
// for a file that cannot be opened, or 610 for a file that ends before what
// it promises (whatever it held is loaded, and a history line names it).
int32_t RunSweepLoad(CommandReader& reader, LoaderHost& host);

// Loads the selected sweeps of the trees in memory; 0, or the first problem
// a sweep met (LoadSweep).
int32_t LoadSweepRange(LoaderHost& host, const KedraOptions& options);

// Appends the wave sweepName + suffix to the graph on left axis l<axis>,
// laying the axis out when asked; nothing when the load did not make that
// wave (a wave of the name that is the user's, or an earlier load's, is
// not this load's to draw).
void AppendTraceAxis(MadeWaves& host, int32_t axis, float height, float gap,
                     const char* sweepName, bool layOut, const char* suffix, int32_t displayMode);

// The operation Tavrin [flags] fileNameStr.
#pragma once

#include "chart_options.h"

#include <loaders/command_reader.h>
#include <loaders/loader_host.h>

#include <cstdint>

// Runs one command: 0, the error of its flags or arguments, or that of a
// file it could not read (LoadChartFiles).
int32_t RunChartLoad(CommandReader& reader, LoaderHost& host);

// The header, the group and its traces, then the graph with /P: 0, or the
// error of the first file that could not be read whole. Traces read before
// a sample file ended stay, and so does their graph.
int32_t LoadChartFiles(LoaderHost& host, const ChartOptions& options, const char* path);

// The operation Tavrin [flags] fileNameStr.
#pragma once

#include "chart_options.h"

#include <loaders/command_reader.h>
#include <loaders/loader_host.h>

#include <cstdint>

// Runs one command; the answer is 0 unless its flags or arguments could not
// be read. Problems with the files are reported in the history.
int32_t RunChartLoad(CommandReader& reader, LoaderHost& host);

// The header, the group and its traces, then the graph with /P.
bool LoadChartFiles(LoaderHost& host, const ChartOptions& options, const char* path);

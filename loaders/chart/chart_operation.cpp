// The operation Tavrin.
#include "chart_operation.h"

#include "chart_files.h"
#include "chart_graph.h"

#include <loaders/colon_paths.h>
#include <loaders/file_errors.h>

int32_t RunChartLoad(CommandReader& reader, LoaderHost& host) {
    ChartOptions options;
    if (int32_t error = ParseChartFlags(reader, options)) return error;
    char path[kChartPathSize];
    if (int32_t error = reader.GetStringArgument(path, int32_t(sizeof path))) return error;
    if (ColonPathToWinPath(path, sizeof path) < 0) return kPathTooLongError;
    if (int32_t error = reader.CheckEndOfCommand()) return error;
    return LoadChartFiles(host, options, path);
}

int32_t LoadChartFiles(LoaderHost& host, const ChartOptions& options, const char* path) {
    if (int32_t error = ReadChartHeader(host, path)) return error;
    int32_t timeError = 0;
    if (int32_t error = ReadChartGroup(host, options, path, options.group, &timeError)) return error;
    // A time variable that another kind of object holds could not be set:
    // the load makes nothing.
    if (timeError != 0) return timeError;
    bool tracesRead = false;
    int32_t traces = ReadChartTraces(host, options, path, options.group, &tracesRead);
    // A sample file that ends early, or a wave that could not be made, still
    // leaves the traces loaded before it, and the graph shows them.
    if (tracesRead && options.plot) MakeChartGraph(host, options);
    return traces;
}

// The operation Tavrin.
#include "chart_operation.h"

#include "chart_files.h"
#include "chart_graph.h"

#include <loaders/colon_paths.h>

int32_t RunChartLoad(CommandReader& reader, LoaderHost& host) {
    ChartOptions options;
    if (int32_t error = ParseChartFlags(reader, options)) return error;
    char path[kChartPathSize];
    if (int32_t error = reader.GetStringArgument(path, int32_t(sizeof path))) return error;
    if (ColonPathToWinPath(path, sizeof path) < 0) return kPathTooLongError;
    if (int32_t error = reader.CheckEndOfCommand()) return error;
    LoadChartFiles(host, options, path);
    return 0;
}

bool LoadChartFiles(LoaderHost& host, const ChartOptions& options, const char* path) {
    if (!ReadChartHeader(host, path) || !ReadChartGroup(host, options, path, options.group) ||
        !ReadChartTraces(host, options, path, options.group))
        return false;
    if (options.plot) MakeChartGraph(host, options);
    return true;
}

// The stacked chart graph: every axis number of the chart tree becomes a
// left axis, stacked from the top in the order of the axis numbers.
#pragma once

#include "chart_files.h"

#include <string>

// The difference of the two traces' axis numbers, for sorting ascending.
int CompareTraceAxis(const ChartTrace& a, const ChartTrace& b);

// Text of the file shown in the graph, as the inside of a "..." string of
// the host's commands (HostStringText): control characters other than tab,
// CR and LF are dropped, since a text box shows nothing sensible for them.
std::string EscapeHostString(const std::string& text);

bool MakeChartGraph(LoaderHost& host, const ChartOptions& options);

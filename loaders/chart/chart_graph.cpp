// The chart graph, built by executing host commands.
#include "chart_graph.h"

#include <orvik/command_text.h>

#include <loaders/format_text.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

struct DisplayStyle {
    int mode, marker;
};
// By trace style 0 to 12; any other style draws as 6.
constexpr DisplayStyle kDisplayStyles[] = {
    {2, 0}, {3, 0}, {3, 2}, {3, 7}, {3, 1}, {3, 5}, {0, 0}, {0, 0}, {4, 0}, {4, 2}, {4, 7}, {4, 1}, {4, 5},
};
// By colour index 0 to 15; any other index is colour 0.
const char* const kColours[] = {
    "0,0,0",          "39321,1,1",         "1,39321,1",         "1,1,39321",
    "4369,4369,4369", "52428,1,1",         "1,52428,1",         "1,1,52428",
    "8738,8738,8738", "65535,0,0",         "0,65535,0",         "0,0,65535",
    "13107,13107,13107", "65535,16385,16385", "16385,65535,16385", "16385,16385,65535",
};

constexpr float kAxisGap = 2.5f;   // percent of the graph's height
constexpr float kGraphTop = 100.0f;

// The wave this load made of the trace; empty when it made none (a trace
// not kept, a wave it would not overwrite), whose name may still be a wave
// of the user's or of an earlier load, which the graph leaves alone.
const std::string& ChartTraceWave(const ChartTrace& trace) { return trace.wave; }

}  // namespace

int CompareTraceAxis(const ChartTrace& a, const ChartTrace& b) { return int(a.Axis()) - int(b.Axis()); }

std::string EscapeHostString(const std::string& text) {
    std::string shown;
    for (char c : text)
        if (uint8_t(c) >= 0x20 ? uint8_t(c) != 0x7F : c == '\t' || c == '\r' || c == '\n') shown += c;
    return HostStringText(shown);
}

bool MakeChartGraph(LoaderHost& host, const ChartOptions& options) {
    auto execute = [&](const std::string& command) { host.ExecuteCommand(command.c_str()); };
    // Every trace is drawn against the time trace: without a name a command
    // can hold for it there is no graph.
    if (ChartTraceWave(gChartTraces[0]).empty()) return true;
    const orvik::Result<std::string> xWave = CommandObjectName(ChartTraceWave(gChartTraces[0]));
    if (!xWave) return true;
    int32_t sequence = 0;
    host.BeginLoadSequence(&sequence);
    // The time trace stays first; the others are sorted by axis number.
    std::stable_sort(gChartTraces + 1, gChartTraces + kChartTraces,
                     [](const ChartTrace& a, const ChartTrace& b) { return CompareTraceAxis(a, b) < 0; });
    // Each axis counts with the weight of its first trace; the traces after
    // it on the same axis share the axis and its span. A weight below 1
    // counts as 0, a share of no height: a negative one would give the axis
    // a span upside down and push the others past the graph's edges.
    std::vector<std::pair<int, int>> axisWeights;
    auto counted = [&](int axis) {
        return std::find_if(axisWeights.begin(), axisWeights.end(),
                            [axis](const std::pair<int, int>& a) { return a.first == axis; });
    };
    int axisCount = 0, weightSum = 0, smallest = 0;
    for (int i = 1; i < kChartTraces; ++i) {
        const ChartTrace& t = gChartTraces[i];
        if (t.Axis() < 1 || !t.Active() || ChartTraceWave(t).empty() || counted(t.Axis()) != axisWeights.end())
            continue;
        const int weight = std::max(int(t.Weight()), 0);
        axisWeights.emplace_back(t.Axis(), weight);
        if (axisCount == 0 || t.Axis() < smallest) smallest = t.Axis();
        ++axisCount;
        weightSum += weight;
    }
    const float height = kGraphTop - kAxisGap * float(axisCount - 1);
    float top = kGraphTop, bottom = kGraphTop;
    int current = smallest;
    execute("Display/W=(10,40,436,600)");
    execute("ModifyGraph margin(left)=90,gaps=0");
    if (options.header) {
        execute("ModifyGraph margin(top)=72");
        std::string title = gChartHeader.RootText();
        size_t dot = title.rfind('.');
        if (dot != std::string::npos) title.resize(dot);
        // A host string holds 255 characters, "\JC" and the title: a longer
        // one would be refused and the header lost. It is cut before it is
        // escaped, so that no escape is split.
        constexpr size_t kTitleCharacters = 255 - 3;
        if (title.size() > kTitleCharacters) title.resize(kTitleCharacters);
        execute(FormatText("TextBox/C/N=text0/J/A=MT/X=0/Y=-10 \"\\JC%s\"", EscapeHostString(title).c_str()));
        struct tm when = {};
        if (ChartGroupTime(when))
            execute(FormatText("AppendText/N=text0 \"%s\"", EscapeHostString(ChartHeaderDate(when)).c_str()));
    }
    if (options.legend) execute("TextBox/C/N=text1/J/A=RC/X=0/Y=0");
    for (int i = 1; i < kChartTraces; ++i) {
        const ChartTrace& t = gChartTraces[i];
        char traceName[13];
        t.Name(traceName);
        const std::string& name = ChartTraceWave(t);
        if (t.Axis() < 1 || !t.Active() || name.empty() || !host.FindWave(name.c_str())) continue;
        // The wave as command text names it; one no command can name is not
        // drawn.
        orvik::Result<std::string> quoted = CommandObjectName(name);
        if (!quoted) continue;
        const std::string& wave = *quoted;
        if (t.Axis() > current) {
            top = bottom - kAxisGap;
            current = t.Axis();
        }
        // Without weights every counted axis is as tall as the others.
        const int weight = counted(t.Axis())->second;
        bottom = weightSum != 0 ? top - float(weight) / float(weightSum) * height
                                : top - height / float(axisCount);
        const std::string axis = FormatText("l%d", int(t.Axis()));
        const DisplayStyle style = t.Style() < std::size(kDisplayStyles) ? kDisplayStyles[t.Style()]
                                                                         : DisplayStyle{0, 0};
        const char* colour = t.Colour() >= 0 && size_t(t.Colour()) < std::size(kColours) ? kColours[t.Colour()]
                                                                                          : kColours[0];
        execute(FormatText("AppendToGraph/L=%s %s vs %s", axis.c_str(), wave.c_str(), xWave->c_str()));
        // The spans fill the graph exactly; rounding must not put an end a
        // hair outside it.
        auto inside = [](float at) { return double(std::clamp(at, 0.0f, kGraphTop)) * 0.01; };
        execute(FormatText("ModifyGraph axisEnab(%s)={%.4f,%.4f},freePos(%s)=0", axis.c_str(), inside(bottom),
                           inside(top), axis.c_str()));
        execute(FormatText("ModifyGraph mode(%s)=%d,marker(%s)=%d", wave.c_str(), style.mode, wave.c_str(),
                       style.marker));
        execute(FormatText("ModifyGraph rgb(%s)=(%s)", wave.c_str(), colour));
        execute(FormatText("SetAxis %s %g,%g", axis.c_str(), t.AxisMin(), t.AxisMax()));
        execute(FormatText("Label %s \"[\\U]\"", axis.c_str()));
        execute(FormatText("ModifyGraph lblPos(%s)=60,lblLatPos=0", axis.c_str()));
        execute(FormatText("ModifyGraph grid(%s)=1,nticks(%s)=%d", axis.c_str(), axis.c_str(), int(t.Ticks())));
        if (options.legend) {
            const std::string entry =
                FormatText("\\\\s(%s) %s", HostStringText(wave).c_str(), EscapeHostString(traceName).c_str());
            execute(FormatText("AppendText/N=text1 \"%s\"", entry.c_str()));
        }
    }
    execute("ModifyGraph gaps=0");
    if (options.graphControl) execute("VMKGraphControl ()");
    host.EndLoadSequence(&sequence);
    return true;
}

// The operation Kedra.
#include "kedra_operation.h"

#include "recording_tree.h"
#include "stimulus_tree.h"
#include "sweep_loading.h"

#include <orvik/command_text.h>

#include <loaders/colon_paths.h>
#include <loaders/file_errors.h>
#include <loaders/format_text.h>
#include <loaders/load_names.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

// The sibling trees' names are built in a buffer of this size.
constexpr size_t kTreePathSize = 256;
constexpr float kAxisGap = 0.02f;
constexpr int32_t kStimDisplayMode = 6;

void Execute(LoaderHost& host, const std::string& command) { host.ExecuteCommand(command.c_str()); }

// A run of numbers: every item when `first` is 0, else `count` from it.
struct Span {
    int64_t first, last;
};
Span Select(int32_t first, int32_t count, int32_t all, bool whole) {
    if (first == 0) return {1, all};
    if (whole) return {first, int64_t(first) + count - 1};
    return {first, first};
}

// Reads one of the trees; when it cannot be read whole, keeps the reason
// and says which file ended early or holds more than its counts give (a
// file that is missing is the host's error alone).
bool ReadTreeOrSay(LoaderHost& host, const char* path, bool (*read)(const char*, int32_t*),
                   int32_t& result) {
    int32_t error = 0;
    if (read(path, &error)) return true;
    if (error == kUnexpectedEndOfFile)
        host.HistoryPrint(FormatText("%s ends before the records it counts\r", path).c_str());
    if (error == kUnusableRecord)
        host.HistoryPrint(FormatText("%s holds more than the records it counts\r", path).c_str());
    result = error;
    return false;
}

}  // namespace

int32_t RunSweepLoad(CommandReader& reader, LoaderHost& host) {
    const uint32_t start = host.Milliseconds();
    KedraOptions options;
    if (int32_t error = ParseKedraFlags(reader, options)) return error;
    if (int32_t error = reader.GetStringArgument(options.filePath, int32_t(sizeof options.filePath))) {
        host.HistoryPrint("Error, no filename specified\r");
        return error;
    }
    bool pathFits = ColonPathToWinPath(options.filePath, sizeof options.filePath) >= 0;
    if (int32_t error = reader.CheckEndOfCommand()) return error;
    // A path too long for the trees' names, or without an extension to
    // replace, names no tree that could be found.
    int32_t result = kFileNotFound;
    char tree[kTreePathSize];
    if (pathFits && std::strlen(options.filePath) < kTreePathSize) {
        std::strcpy(tree, options.filePath);
        if (ReplaceExtension(tree, "pgf", kTreePathSize) && ReadTreeOrSay(host, tree, ReadStimTree, result) &&
            ReplaceExtension(tree, "pul", kTreePathSize) && ReadTreeOrSay(host, tree, ReadSweepTree, result))
            result = LoadSweepRange(host, options);
    }
    FreeSweepTree();
    FreeStimTree();
    const uint32_t elapsed = host.Milliseconds() - start;
    host.HistoryPrint(FormatText("Loading took %.2f seconds.\r", elapsed * 0.001).c_str());
    return result;
}

int32_t LoadSweepRange(LoaderHost& commandHost, const KedraOptions& o) {
    // The graph draws the waves this load made, which the host notes here.
    MadeWaves host(commandHost);
    // The variables the load reports in are asked first: one that another
    // kind of object holds could not be set, and the load makes nothing.
    int32_t held = 0;
    for (const auto& [name, numeric] : {std::pair{kPulseTimeVariable, true}, std::pair{kLastWaveVariable, false}}) {
        const int32_t error = host.CheckOutputVariable(name, numeric);
        if (error == 0) continue;
        host.HistoryPrint(FormatText("%s not set: no %s variable of that name could be made\r", name,
                                     numeric ? "numeric" : "string")
                              .c_str());
        if (held == 0) held = error;
    }
    if (held != 0) return held;
    int32_t sequence = 0;
    host.BeginLoadSequence(&sequence);
    const bool graph = (o.flags & kDisplayGraph) != 0;
    const bool lockIn = (o.flags & kLockIn) != 0;
    float height = 0;
    if (graph) {
        int axes = 1 + ((o.flags & kLoadSecond) ? 1 : 0) + ((o.flags & kStimTemplate) ? 1 : 0) +
                   ((o.flags & kLoadLeak) ? 1 : 0) + (lockIn ? 3 : 0);
        height = (1 - float(axes - 1) * kAxisGap) / float(axes);
        Execute(host, "Display;ModifyGraph margin(left)=60");
    }
    bool laidOut = false;
    bool stop = false;
    int32_t problem = 0;
    // A sweep's waves are named after the sweep, whose name the load keeps
    // apart from the other sweeps' and from the variables it reports in.
    LoadNames names{kPulseTimeVariable, kLastWaveVariable};
    const int32_t groups = RecordingGroupCount();
    const Span gs = Select(o.group, o.count, groups, o.series == 0 && o.sweep == 0);
    for (int64_t g = gs.first; g <= gs.last && !stop; ++g) {
        if (g > groups) break;
        const GroupEntry* group = FindGroup(int32_t(g));
        if (group == nullptr) break;
        const Span ss = Select(o.series, o.count, group->seriesCount, o.sweep == 0);
        for (int64_t s = ss.first; s <= ss.last && !stop; ++s) {
            if (s > group->seriesCount) break;
            const SeriesEntry* series = FindSeries(int32_t(g), int32_t(s));
            if (series == nullptr) {
                stop = true;
                break;
            }
            const Span ws = Select(o.sweep, o.count, series->sweepCount, true);
            for (int64_t w = ws.first; w <= ws.last; ++w) {
                if (w > series->sweepCount) break;
                if (FindSweep(int32_t(g), int32_t(s), int32_t(w)) == nullptr) {
                    stop = true;
                    break;
                }
                std::string name;
                if (int32_t error = names.Claim(FormatText("%s_%d_%d_%d", o.baseName, int(g), int(s), int(w)),
                                                KeepWish, name)) {
                    if (problem == 0) problem = error;
                    stop = true;
                    break;
                }
                host.AdvanceBusyCursor();
                if (!LoadSweep(host, o.filePath, name.c_str(), int32_t(g), int32_t(s), int32_t(w),
                               o.flags, &problem)) {
                    stop = true;
                    break;
                }
                if (!graph) continue;
                const bool layOut = !laidOut;
                int32_t k = 1;
                if (lockIn) {
                    AppendTraceAxis(host, 1, height, kAxisGap, name.c_str(), layOut, "_Gm", 0);
                    AppendTraceAxis(host, 2, height, kAxisGap, name.c_str(), layOut, "_Gs", 0);
                    AppendTraceAxis(host, 3, height, kAxisGap, name.c_str(), layOut, "_Cm", 0);
                    k = 4;
                }
                if (o.flags & kLoadLeak)
                    AppendTraceAxis(host, k++, height, kAxisGap, name.c_str(), layOut, "_leak", 0);
                if (o.flags & kLoadSecond)
                    AppendTraceAxis(host, k++, height, kAxisGap, name.c_str(), layOut, "_2nd", 0);
                if (o.flags & kStimTemplate)
                    AppendTraceAxis(host, k++, height, kAxisGap, name.c_str(), layOut, "_stim",
                                    kStimDisplayMode);
                AppendTraceAxis(host, k, height, kAxisGap, name.c_str(), layOut, "", 0);
                laidOut = true;
            }
        }
    }
    host.EndLoadSequence(&sequence);
    host.SetNormalCursor();
    const double start = GetRecordingRoot().StartTime();
    if (int32_t error = host.SetOrMakeNumericVariableDouble(kPulseTimeVariable, start)) {
        // Another object holds the name: the line names the variable left as
        // it was instead of a value it does not hold.
        host.HistoryPrint(
            FormatText("%s not set: no numeric variable of that name could be made\r", kPulseTimeVariable).c_str());
        if (problem == 0) problem = error;
    } else {
        host.HistoryPrint(FormatText("New Variable %s = %s\r", kPulseTimeVariable,
                                     HostNumberSpelling(FormatText("%g", start)).c_str())
                              .c_str());
    }
    return problem;
}

void AppendTraceAxis(MadeWaves& host, int32_t axis, float height, float gap,
                     const char* sweepName, bool layOut, const char* suffix, int32_t displayMode) {
    const std::string name = std::string(sweepName) + suffix;
    if (!host.Made(name) || !host.FindWave(name.c_str())) return;
    // The wave as command text names it (a liberal base name quoted); one no
    // command can name is not drawn.
    orvik::Result<std::string> quoted = CommandObjectName(name);
    if (!quoted) return;
    const std::string& wave = *quoted;
    Execute(host, FormatText("AppendToGraph/L=l%d %s", int(axis), wave.c_str()));
    if (layOut) {
        // Axis l1 takes the bottom of the graph; higher numbers stack upward.
        const float low = (height + gap) * float(axis - 1);
        Execute(host, FormatText("ModifyGraph axisEnab(l%d)={%.4f,%.4f},freePos(l%d)=0,lblPos(l%d)=60",
                             int(axis), double(low), double(low + height), int(axis), int(axis)));
    }
    if (displayMode > 1) Execute(host, FormatText("ModifyGraph mode(%s)=6", wave.c_str()));
}

// Chart files into waves.
#include "chart_files.h"

#include <loaders/civil_time.h>
#include <loaders/colon_paths.h>
#include <loaders/file_errors.h>
#include <loaders/file_numbers.h>
#include <loaders/format_text.h>
#include <loaders/load_names.h>
#include <loaders/tree_file.h>
#include <loaders/wave_note.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

ChartHeader gChartHeader;
ChartGroup gChartGroup;
ChartTrace gChartTraces[kChartTraces];

namespace {

constexpr int64_t kHeaderBytes = 20;       // magic, level count, three sizes
constexpr int64_t kRootTextOffset = 54;    // root offset 34
constexpr int64_t kChildCountBytes = 4;
constexpr int32_t kFloat32Type = 2;
// Seconds from the calendar's epoch to 1 January 1990, both at midnight.
constexpr int kEpochYear = 1990;

const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

struct UnitPrefix {
    uint8_t letter;
    double factor;
};
constexpr UnitPrefix kUnitPrefixes[] = {
    {'G', 1e9}, {'M', 1e6}, {'k', 1e3}, {'m', 1e-3}, {'u', 1e-6},
    {0xB5, 1e-6},  // the recorder's micro sign
    {'n', 1e-9}, {'p', 1e-12}, {'f', 1e-15},
};

// The variables a load reports in: the group's time, and each autozeroed
// trace's value.
constexpr char kTimeVariable[] = "vmkXChartTime";
std::string AutoZeroVariable(int trace) { return FormatText("vmkAutoZero%02d", trace); }

// A load's names start with those of its variables.
LoadNames ChartLoadNames() {
    LoadNames names{kTimeVariable};
    for (int i = 0; i < kChartTraces; ++i) names.Reserve(AutoZeroVariable(i));
    return names;
}

bool IsNameCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool SiblingPath(const char* path, const char* extension, char (&out)[kChartPathSize]) {
    if (path == nullptr || path[0] == '\0' || std::strlen(path) >= kChartPathSize) return false;
    std::strcpy(out, path);
    return ReplaceExtension(out, extension, kChartPathSize);
}

bool SeekTo(FILE* file, int64_t position) {
    return position >= 0 && position <= LONG_MAX && std::fseek(file, long(position), SEEK_SET) == 0;
}

}  // namespace

std::string ChartHeader::RootText() const {
    // The text belongs to the root record: it ends with the record, or with
    // the block for a record longer than that.
    const int64_t end = std::min<int64_t>(int64_t(bytes.size()), kHeaderBytes + std::max(RootSize(), 0));
    std::string text;
    for (int64_t i = kRootTextOffset; i < end && bytes[size_t(i)] != 0; ++i) text += char(bytes[size_t(i)]);
    return text;
}

ChartOffsets ChartGroupOffsets(int32_t k) {
    const int64_t R = gChartHeader.RootSize(), G = gChartHeader.GroupSize(), T = gChartHeader.TraceSize();
    // The header, the root and its child count, then k - 1 groups of one
    // record, one child count and 17 traces with their child counts.
    int64_t group = kHeaderBytes + R + kChildCountBytes +
                    (int64_t(k) - 1) * (G + kChartTraces * T + (kChartTraces + 1) * kChildCountBytes);
    return {group, group + G + kChildCountBytes};
}

int64_t ChartTraceOffset(int32_t k, int i) {
    return ChartGroupOffsets(k).firstTrace + int64_t(i) * (int64_t(gChartHeader.TraceSize()) + kChildCountBytes);
}

bool ChartGroupTime(struct tm& out) {
    struct tm epoch = {};
    epoch.tm_year = kEpochYear - 1900;
    epoch.tm_mday = 1;
    int64_t start = 0;
    if (!loaders::LocalSeconds(epoch, start)) return false;
    // The group time cut to whole seconds, as far as 64 bits count them;
    // NaN and larger times are no date.
    const double t = gChartGroup.Time();
    if (!(std::fabs(t) < 9.0e18)) return false;
    return loaders::LocalTime64(start + int64_t(t), out);
}

std::string ChartAscTime(const struct tm& t) {
    return FormatText("%s %.3s %2d %02d:%02d:%02d %d", kWeekdays[t.tm_wday % 7], kMonths[t.tm_mon % 12],
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
}

std::string ChartHeaderDate(const struct tm& t) {
    return FormatText("%s, %s %02d, %d %02d:%02d", kWeekdays[t.tm_wday % 7], kMonths[t.tm_mon % 12],
                  t.tm_mday, t.tm_year + 1900, t.tm_hour, t.tm_min);
}

std::string MakeChartWaveName(const ChartOptions& options, const char* traceName) {
    std::string name = options.baseName[0] != '\0' ? options.baseName : "XC";
    name += "_";
    for (const char* p = traceName; *p != '\0'; ++p)
        if (IsNameCharacter(*p)) name += *p;
    if (options.suffix[0] != '\0') name += std::string("_") + options.suffix;
    return name;
}

double UnitPrefixFactor(const char* unit, const char** rest) {
    *rest = unit;
    if (unit[0] == '\0') return 1;
    for (const UnitPrefix& p : kUnitPrefixes)
        if (uint8_t(unit[0]) == p.letter) {
            *rest = unit + 1;
            return p.factor;
        }
    return 1;
}

int32_t ReadChartHeader(LoaderHost& host, const char* path) {
    char treePath[kChartPathSize];
    if (!SiblingPath(path, "tree", treePath)) return kFileNotFound;
    FILE* file = std::fopen(treePath, "rb");
    if (file == nullptr) {
        const int32_t error = OpenFailureCode(errno);
        host.HistoryPrint("Cannot read X-Chart Tree\r");
        return error;
    }
    gChartHeader = ChartHeader{};
    size_t got = std::fread(gChartHeader.bytes.data(), 1, gChartHeader.bytes.size(), file);
    std::fclose(file);
    SwapChartHeader(gChartHeader.bytes.data());
    // The record sizes place every later read: a header without them places
    // nothing, and a group or trace record shorter than the fields read of
    // it would have them read from the records after it.
    if (int64_t(got) < kHeaderBytes) {
        host.HistoryPrint("Cannot read X-Chart Tree\r");
        return kUnexpectedEndOfFile;
    }
    if (gChartHeader.RootSize() < 0 || gChartHeader.GroupSize() < kChartGroupFieldsEnd ||
        gChartHeader.TraceSize() < kChartTraceFieldsEnd) {
        host.HistoryPrint("Cannot read X-Chart Tree\r");
        return kUnusableRecord;
    }
    return 0;
}

namespace {

// Sets (or makes) a numeric variable of the load; when another object holds
// the name, the line says the variable was not set, and the host's error is
// the answer.
int32_t SetChartVariable(LoaderHost& host, const char* name, double value) {
    const int32_t error = host.SetOrMakeNumericVariableDouble(name, value);
    if (error != 0)
        host.HistoryPrint(FormatText("%s not set: no numeric variable of that name could be made\r", name).c_str());
    return error;
}

}  // namespace

int32_t ReadChartGroup(LoaderHost& host, const ChartOptions& options, const char* path, int32_t k,
                       int32_t* variableError) {
    if (variableError != nullptr) *variableError = 0;
    char treePath[kChartPathSize];
    if (k < 1 || !SiblingPath(path, "tree", treePath)) return kFileNotFound;
    FILE* file = std::fopen(treePath, "rb");
    if (file == nullptr) {
        const int32_t error = OpenFailureCode(errno);
        host.HistoryPrint("Cannot read X-Chart Group\r");
        return error;
    }
    const int64_t at = ChartGroupOffsets(k).group;
    const int64_t length = FileStreamLength(file);
    bool read = at >= 0 && length >= 0 && at <= length - kChartGroupBlock && SeekTo(file, at);
    if (read) {
        ChartGroup group;
        read = std::fread(group.bytes.data(), 1, group.bytes.size(), file) == group.bytes.size();
        if (read) {
            gChartGroup = group;
            SwapChartGroup(gChartGroup.bytes.data());
        }
    }
    std::fclose(file);
    if (!read) {
        host.HistoryPrint("Cannot read X-Chart Group\r");
        return kUnexpectedEndOfFile;
    }
    const double time = gChartGroup.Time();
    const int32_t error = SetChartVariable(host, kTimeVariable, time);
    if (variableError != nullptr) *variableError = error;
    if (error == 0 && !options.quiet)
        host.HistoryPrint(
            FormatText("New Variable %s = %s\r", kTimeVariable, HostNumberSpelling(FormatText("%g", time)).c_str())
                .c_str());
    return 0;
}

namespace {

class TraceLoad {
public:
    TraceLoad(LoaderHost& host, const ChartOptions& options, FILE* tree, FILE* samples)
        : host_(host), options_(options), tree_(tree), samples_(samples) {}

    // The group's trace records, each at its own place after the one before
    // and its child count; false when the tree file ends before them all
    // (those read stay).
    bool ReadTraceTable(int32_t k) {
        for (ChartTrace& t : gChartTraces) t = ChartTrace{};
        const int64_t length = FileStreamLength(tree_);
        // No more than the record itself: the last one of a tree whose
        // records are shorter than the block kept ends with the file.
        const size_t wanted =
            size_t(std::clamp<int64_t>(gChartHeader.TraceSize(), 0, int64_t(gChartTraces[0].bytes.size())));
        for (int i = 0; i < kChartTraces; ++i) {
            ChartTrace& t = gChartTraces[i];
            const int64_t at = ChartTraceOffset(k, i);
            if (at < 0 || at > length || !SeekTo(tree_, at) ||
                std::fread(t.bytes.data(), 1, wanted, tree_) != wanted) {
                t = ChartTrace{};
                return false;
            }
            SwapChartTrace(t.bytes.data());
        }
        return true;
    }

    bool EndedEarly() const { return endedEarly_; }
    // The host's answer for the wave that could not be made, 0 when none.
    int32_t CreateError() const { return createError_; }
    // The host's answer for the first autozero variable it would not make.
    int32_t VariableError() const { return variableError_; }
    // Whether this load made the wave of the name. The load's names hold
    // its variables' names too, which no wave name is: a wave's has a "_"
    // after its base.
    bool Made(const std::string& name) const { return names_.Taken(name); }

    // The autozero variables of the traces the load keeps, asked before any
    // wave is made: one that another kind of object holds could not be set
    // (the line names it), and the load makes nothing. 0 or the first
    // host's answer.
    int32_t CheckVariables() const {
        int32_t first = 0;
        for (int i = 0; i < kChartTraces; ++i) {
            const ChartTrace& trace = gChartTraces[i];
            if (!trace.Active() || !Kept(trace) || !trace.AutoZeroed()) continue;
            const std::string name = AutoZeroVariable(i);
            if (int32_t error = host_.CheckOutputVariable(name.c_str(), true)) {
                host_.HistoryPrint(
                    FormatText("%s not set: no numeric variable of that name could be made\r", name.c_str()).c_str());
                if (first == 0) first = error;
            }
        }
        return first;
    }

    // The traces of the group; the number of waves loaded.
    int32_t LoadTraces() {
        sampleLength_ = FileStreamLength(samples_);
        const int64_t offset = gChartGroup.SampleOffset();
        if (offset < 0 || offset > sampleLength_ || !SeekTo(samples_, offset)) {
            ShortFile(0);
            return 0;
        }
        int32_t count = 0;
        for (int i = 0; i < kChartTraces; ++i) {
            uint8_t flag = 0;
            if (std::fread(&flag, 1, 1, samples_) != 1) {
                ShortFile(i);
                break;
            }
            ChartTrace& trace = gChartTraces[i];
            if (flag == 0) continue;
            // A flag byte that is set is followed by the trace's samples; a
            // trace the tree marks inactive has them stepped over, so that
            // the traces after it are read from their own samples.
            if (!trace.Active()) {
                if (!SkipSamples()) {
                    ShortFile(i);
                    break;
                }
                continue;
            }
            bool complete = true;
            int32_t loaded = LoadTrace(i, trace, complete);
            if (!complete) {
                ShortFile(i);
                break;
            }
            if (loaded < 0) break;
            count += loaded;
        }
        return count;
    }

    // Whether the group's traces took the samples from its sample offset
    // up to the next group's (or to the end of the file for the last
    // group): a points-per-trace count or flag bytes that do not describe
    // the file leave samples over or take those of the next group. The
    // next group's record, where the tree holds it whole, says where this
    // group's samples end, whatever the root counts; a tree that ends
    // inside that record, or before it while the root counts more groups,
    // says nothing of it, and the traces read are taken as they are.
    bool TookTheGroupsSamples(int32_t k) {
        if (endedEarly_ || createError_ != 0) return true;
        const int64_t here = std::ftell(samples_);
        int64_t end = sampleLength_;
        const int64_t next = ChartGroupOffsets(k + 1).group;
        const int64_t treeLength = FileStreamLength(tree_);
        ChartGroup following;
        if (next >= 0 && next <= treeLength - kChartGroupBlock && SeekTo(tree_, next) &&
            std::fread(following.bytes.data(), 1, following.bytes.size(), tree_) == following.bytes.size()) {
            SwapChartGroup(following.bytes.data());
            const int64_t start = following.SampleOffset();
            if (start >= gChartGroup.SampleOffset() && start <= sampleLength_) end = start;
        } else if (next < 0 || treeLength > next || k < GroupCount()) {
            return true;
        }
        return here == end;
    }

    // The root's child count: the groups of the tree (0 when the tree does
    // not hold it).
    int32_t GroupCount() {
        int32_t count = 0;
        if (!SeekTo(tree_, kHeaderBytes + gChartHeader.RootSize()) || std::fread(&count, 4, 1, tree_) != 1) return 0;
        if (ChartTreeSwapped()) Swap4(&count);
        return count;
    }

    // Steps over the samples of one trace; false when the file ends first.
    bool SkipSamples() {
        const int64_t wanted = int64_t(std::max(gChartGroup.PointsPerTrace(), 0)) * 4;
        const int64_t here = std::ftell(samples_);
        return here >= 0 && wanted <= sampleLength_ - here && SeekTo(samples_, here + wanted);
    }

private:
    // Whether the load keeps the trace in a wave: a named trace on an axis,
    // the time trace "t", or with /A any named trace.
    bool Kept(const ChartTrace& trace) const {
        char traceName[13];
        trace.Name(traceName);
        return traceName[0] != '\0' &&
               (options_.allTraces || trace.Axis() >= 1 || std::strcmp(traceName, "t") == 0);
    }

    // Two traces whose names differ only in the characters a wave name
    // drops or in letter case (or are alike) would make one wave: the later
    // trace gets the name followed by the first number from 1 that no trace
    // of the group is named by, that this load has not made and, without
    // overwrite, that no wave holds; with overwrite a second load of the
    // file gives the same names.
    int32_t WaveNameOf(const std::string& plain, std::string& name) {
        auto usable = [&](const std::string& wish, std::string& settled) {
            const bool refused =
                wish != plain && (IsTracesName(wish) || (!options_.overwrite && host_.FindWave(wish.c_str())));
            settled = refused ? std::string() : wish;
            return int32_t(0);
        };
        return names_.Claim(plain, usable, name, nullptr, 1);
    }

    bool IsTracesName(const std::string& wave) const {
        for (const ChartTrace& t : gChartTraces) {
            char name[13];
            t.Name(name);
            if (name[0] != '\0' && SameObjectName(MakeChartWaveName(options_, name), wave)) return true;
        }
        return false;
    }

    void ShortFile(int i) {
        host_.HistoryPrint(FormatText("X-Chart Data ends before the samples of trace %d\r", i).c_str());
        endedEarly_ = true;
    }

    // 1 when the wave stays, 0 when it was deleted or the file ends inside
    // its samples (`complete` false), -1 when it could not be made.
    int32_t LoadTrace(int i, ChartTrace& trace, bool& complete) {
        char traceName[13];
        trace.Name(traceName);
        const std::string plainName = MakeChartWaveName(options_, traceName);
        const int32_t points = gChartGroup.PointsPerTrace();
        // The samples are read before the wave is made: a trace the file
        // cuts short neither makes a wave nor replaces one that is there.
        std::vector<float> values;
        if (points >= 0) {
            const int64_t wanted = int64_t(points) * 4;
            const int64_t here = std::ftell(samples_);
            if (here < 0 || wanted > sampleLength_ - here) {
                complete = false;
                return 0;
            }
            std::vector<uint8_t> raw(static_cast<size_t>(wanted));
            if (wanted > 0 && std::fread(raw.data(), 1, raw.size(), samples_) != raw.size()) {
                complete = false;
                return 0;
            }
            values.resize(size_t(points));
            const bool reverse = !gChartGroup.LittleEndianSamples();
            for (size_t k = 0; k < values.size(); ++k) {
                uint8_t b[4];
                std::memcpy(b, raw.data() + k * 4, 4);
                if (reverse) std::reverse(b, b + 4);
                uint32_t bits;
                std::memcpy(&bits, b, 4);
                float v;
                std::memcpy(&v, b, 4);
                values[k] = bits == kNoDataPattern ? NaNFloat32() : v;
            }
        }
        // A trace that is not kept makes no wave: its samples have been read,
        // so the sample file stays in step, and a wave of the user's that
        // bears its name is neither replaced nor deleted.
        if (!Kept(trace)) return 0;
        std::string name;
        int32_t error = WaveNameOf(plainName, name);
        if (error == 0) error = host_.CreateWave(name.c_str(), points, kFloat32Type, options_.overwrite);
        if (error != 0) {
            if (name.empty()) name = plainName;
            host_.HistoryPrint(FormatText("Unable to create wave %s (Number of Points %d)\r", name.c_str(),
                                      int(points)).c_str());
            createError_ = error;
            return -1;
        }
        trace.wave = name;
        {
            LockedWaveData data(host_, name.c_str());
            size_t bytes = std::min(data.bytes().size(), values.size() * 4);
            if (bytes > 0) std::memcpy(data.bytes().data(), values.data(), bytes);
        }
        char unitText[13];
        trace.Unit(unitText);
        const char* unit = unitText;
        const double factor = UnitPrefixFactor(unitText, &unit);
        trace.SetF64(50, trace.AxisMin() * factor);
        trace.SetF64(58, trace.AxisMax() * factor);
        host_.WriteWaveUnits(name.c_str(), nullptr, unit);
        std::string line = FormatText("Wave %s loaded from \"%s\"", name.c_str(), traceName);
        if (trace.AutoZeroed()) {
            const double zero = trace.AutoZero();
            AppendWaveNote(host_, name.c_str(), FormatText("AUTOZERO:%g;", zero).c_str());
            if (int32_t error = SetChartVariable(host_, AutoZeroVariable(i).c_str(), zero)) {
                if (variableError_ == 0) variableError_ = error;
            } else {
                line += ", AutoZero: " + HostNumberSpelling(FormatText("%g", zero));
            }
        }
        if (!options_.quiet) host_.HistoryPrint((line + "\r").c_str());
        return 1;
    }

    LoaderHost& host_;
    const ChartOptions& options_;
    FILE* tree_;
    FILE* samples_;
    int64_t sampleLength_ = 0;
    bool endedEarly_ = false;
    int32_t createError_ = 0;
    int32_t variableError_ = 0;
    LoadNames names_ = ChartLoadNames();
};

}  // namespace

int32_t ReadChartTraces(LoaderHost& host, const ChartOptions& options, const char* path, int32_t k,
                        bool* tracesRead) {
    if (tracesRead != nullptr) *tracesRead = false;
    char treePath[kChartPathSize], samplePath[kChartPathSize];
    if (k < 1 || !SiblingPath(path, "tree", treePath) || !SiblingPath(path, "grp", samplePath))
        return kFileNotFound;
    FILE* tree = std::fopen(treePath, "rb");
    if (tree == nullptr) {
        const int32_t error = OpenFailureCode(errno);
        host.HistoryPrint("Cannot read X-Chart Traces\r");
        return error;
    }
    FILE* samples = std::fopen(samplePath, "rb");
    if (samples == nullptr) {
        const int32_t error = OpenFailureCode(errno);
        std::fclose(tree);
        host.HistoryPrint("Cannot read X-Chart Data\r");
        return error;
    }
    TraceLoad load(host, options, tree, samples);
    const bool wholeTable = load.ReadTraceTable(k);
    if (!wholeTable) host.HistoryPrint(FormatText("X-Chart Tree ends before the traces of group %d\r", int(k)).c_str());
    if (int32_t error = load.CheckVariables()) {
        std::fclose(tree);
        std::fclose(samples);
        return error;
    }
    const int32_t count = load.LoadTraces();
    const bool inStep = !wholeTable || load.TookTheGroupsSamples(k);
    if (!inStep)
        host.HistoryPrint(
            FormatText("X-Chart Data does not hold the samples of group %d as its traces count them\r", int(k))
                .c_str());
    char firstName[13];
    gChartTraces[0].Name(firstName);
    struct tm when = {};
    const std::string date = ChartGroupTime(when) ? ChartAscTime(when) : std::string();
    // The time goes to the first trace's wave when this load made it; a wave
    // of that name the load left alone keeps its note.
    const std::string firstWave = MakeChartWaveName(options, firstName);
    if (load.Made(firstWave))
        AppendWaveNote(host, firstWave.c_str(),
                       FormatText("SEC_TIME:%.3lf;ASC_TIME:%s;", gChartGroup.Time(), date.c_str()).c_str());
    if (!options.quiet) host.HistoryPrint(FormatText("Total Number of Waves loaded: %d\r", int(count)).c_str());
    std::fclose(tree);
    std::fclose(samples);
    if (tracesRead != nullptr) *tracesRead = true;
    if (!wholeTable || load.EndedEarly()) return kUnexpectedEndOfFile;
    if (int32_t error = load.CreateError()) return error;
    if (!inStep) return kUnusableRecord;
    return load.VariableError();
}

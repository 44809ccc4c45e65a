// Sweeps into waves.
#include "sweep_loading.h"

#include "kedra_options.h"
#include "lock_in.h"
#include "recording_tree.h"
#include "stim_template.h"
#include "stimulus_tree.h"

#include <loaders/file_errors.h>
#include <loaders/format_text.h>
#include <loaders/tree_file.h>
#include <loaders/wave_note.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <type_traits>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFloat32Type = 2;
constexpr int32_t kOutOfMemory = 1;
constexpr int32_t kFuraTraces = 3;
// The int16 range the recorder's full scale spans.
constexpr double kFullScaleTop = -32767;
constexpr double kFullScaleBottom = 32768;

template <class T>
T Load(const uint8_t* p, bool swapped) {
    uint8_t b[sizeof(T)];
    std::memcpy(b, p, sizeof(T));
    if (swapped) std::reverse(b, b + sizeof(T));
    T v;
    std::memcpy(&v, b, sizeof(T));
    return v;
}

template <class T>
void AddElements(uint8_t* samples, const uint8_t* leak, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        T a = Load<T>(samples + size_t(i) * sizeof(T), false);
        T b = Load<T>(leak + size_t(i) * sizeof(T), false);
        // Integer samples wrap as the recorder's own sums did.
        T sum;
        if constexpr (std::is_integral_v<T>)
            sum = T(std::make_unsigned_t<T>(a) + std::make_unsigned_t<T>(b));
        else
            sum = a + b;
        std::memcpy(samples + size_t(i) * sizeof(T), &sum, sizeof(T));
    }
}

// Reads `bytes` bytes at `offset` when the file holds them all.
bool ReadTrace(FILE* file, int64_t length, int64_t offset, int64_t bytes, uint8_t* out) {
    if (offset < 0 || bytes < 0 || offset > length || bytes > length - offset || offset > LONG_MAX)
        return false;
    return std::fseek(file, long(offset), SEEK_SET) == 0 &&
           std::fread(out, 1, size_t(bytes), file) == size_t(bytes);
}

void PrintPastEnd(LoaderHost& host, const std::string& wave) {
    host.HistoryPrint(FormatText("%s not loaded: its samples run past the end of the data file\r",
                             wave.c_str()).c_str());
}

}  // namespace

int32_t SampleBytes(int32_t format) {
    switch (format) {
    case kSampleInt16: return 2;
    case kSampleInt32:
    case kSampleFloat32: return 4;
    default: return 0;
    }
}

void ConvertTraceSamples(const uint8_t* samples, int32_t n, int32_t format, bool swapped,
                         double scale, float* out) {
    for (int32_t i = 0; i < n; ++i) {
        double v;
        switch (format) {
        case kSampleInt16: v = Load<int16_t>(samples + size_t(i) * 2, swapped); break;
        case kSampleInt32: v = Load<int32_t>(samples + size_t(i) * 4, swapped); break;
        case kSampleFloat32: v = Load<float>(samples + size_t(i) * 4, swapped); break;
        default: return;
        }
        out[i] = float(v * scale);
    }
}

void AddLeakSamples(uint8_t* samples, const uint8_t* leak, int32_t n, int32_t format) {
    switch (format) {
    case kSampleInt16: AddElements<int16_t>(samples, leak, n); break;
    case kSampleInt32: AddElements<int32_t>(samples, leak, n); break;
    case kSampleFloat32: AddElements<float>(samples, leak, n); break;
    default: break;
    }
}

bool MakeTraceWave(LoaderHost& host, const char* waveName, int32_t n, int32_t format,
                   const uint8_t* samples, double scale, double xOffset, double xDelta,
                   const char* unit, bool overwrite, int32_t* createError) {
    if (n < 0) return false;
    if (int32_t error = host.CreateWave(waveName, n, kFloat32Type, overwrite)) {
        if (createError != nullptr) *createError = error;
        return false;
    }
    {
        LockedWaveData data(host, waveName);
        std::span<uint8_t> bytes = data.bytes();
        int32_t points = int32_t(std::min(bytes.size() / sizeof(float), size_t(n)));
        std::vector<float> values(static_cast<size_t>(points));
        ConvertTraceSamples(samples, points, format, SamplesSwapped(), scale, values.data());
        if (points > 0) std::memcpy(bytes.data(), values.data(), size_t(points) * sizeof(float));
    }
    const double top = kFullScaleTop * scale, bottom = kFullScaleBottom * scale;
    host.WriteWaveXScaling(waveName, xDelta, xOffset, &top, &bottom);
    host.WriteWaveUnits(waveName, "s", unit);
    return true;
}

bool LoadFuraTrace(LoaderHost& host, FILE* file, const char* sweepName,
                   const StimulationEntry& stim, int32_t i, double xOffset, bool* endedEarly,
                   int32_t* createError) {
    std::string name = FormatText("%s_F%d", sweepName, i);
    int32_t p = stim.FuraPoints();
    if (p < 0) return false;
    // The samples are read before the wave is made: a trace the file cuts
    // short neither makes a wave nor replaces the one that is there.
    std::vector<uint8_t> raw(size_t(p) * 4);
    size_t got = p > 0 ? std::fread(raw.data(), 4, size_t(p), file) : 0;
    if (got < size_t(p)) {
        if (endedEarly != nullptr) *endedEarly = true;
        return false;
    }
    if (int32_t error = host.CreateWave(name.c_str(), p, kFloat32Type, true)) {
        if (createError != nullptr) *createError = error;
        return false;
    }
    std::vector<float> values(size_t(p), 0.0f);
    for (size_t k = 0; k < got; ++k) values[k] = Load<float>(raw.data() + k * 4, SamplesSwapped());
    {
        LockedWaveData data(host, name.c_str());
        size_t bytes = std::min(data.bytes().size(), got * 4);
        if (bytes > 0) std::memcpy(data.bytes().data(), values.data(), bytes);
    }
    const double zero = 0;
    host.WriteWaveXScaling(name.c_str(), stim.FuraInterval(), stim.FuraOffset() + xOffset, &zero, &zero);
    host.WriteWaveUnits(name.c_str(), "s", "V");
    return true;
}

namespace {

struct SweepLoad {
    LoaderHost& host;
    const char* dataPath;
    const char* name;
    const SeriesEntry& series;
    const SweepEntry& sweep;
    const StimulationEntry& stim;
    uint16_t flags;
    int32_t n = 0;
    int32_t format = 0;
    int64_t traceBytes = 0;
    double xOffset = 0;
    FILE* file = nullptr;
    int64_t length = 0;
    std::vector<uint8_t> buffer;
    // The first thing that went wrong: 610 for a trace that runs past the
    // end of the data file, or the host's answer for a wave it would not make.
    int32_t problem = 0;

    bool Overwrite() const { return (flags & kOverwrite) != 0; }
    int64_t Offset() const { return sweep.record.DataOffset(); }

    void Note(int32_t code) {
        if (problem == 0) problem = code;
    }

    void PastEnd(const std::string& wave) {
        PrintPastEnd(host, wave);
        Note(kUnexpectedEndOfFile);
    }

    // A wave the host would not make: the wave of that name stays as it was.
    void NotMade(const std::string& wave, int32_t error) {
        if (!Overwrite() && host.FindWave(wave.c_str()))
            host.HistoryPrint(FormatText("%s not loaded: a wave of that name exists (/O overwrites it)\r",
                                     wave.c_str()).c_str());
        else
            host.HistoryPrint(FormatText("%s not loaded: the wave could not be made\r", wave.c_str()).c_str());
        Note(error);
    }

    // Whether the buffer's halves hold a whole trace: the buffer holds no
    // more than two traces the file can hold, and a trace larger than that
    // is never read.
    bool TraceFits() const { return traceBytes >= 0 && uint64_t(traceBytes) <= buffer.size() / 2; }
    // The first or second half of the buffer, for a trace that fits: its
    // place is worked out only then, never past the buffer.
    uint8_t* Half(size_t half) { return buffer.data() + half * size_t(traceBytes); }

    // A trace of this sweep at `offset` into the first or second half of
    // the buffer; false, with a line, when the file does not hold it.
    bool Read(int64_t offset, size_t half, const std::string& wave) {
        if (TraceFits() && ReadTrace(file, length, offset, traceBytes, Half(half))) return true;
        PastEnd(wave);
        return false;
    }

    // The trace's wave from the samples read into a half; false, with a
    // line, when the host would not make it.
    bool Make(const std::string& wave, size_t half, double scale, const char* unit) {
        int32_t error = 0;
        if (MakeTraceWave(host, wave.c_str(), n, format, Half(half), scale, xOffset, stim.SampleInterval(), unit,
                          Overwrite(), &error))
            return true;
        if (error != 0) NotMade(wave, error);
        return false;
    }

    void Main() {
        char unit[3];
        stim.MainUnit(unit);
        if (!Read(Offset(), 0, name)) return;
        if (!Make(name, 0, sweep.record.Scale(), unit)) return;
        const int32_t lastWave = host.SetOrMakeStringVariable(kLastWaveVariable, name);
        host.HistoryPrint(FormatText("Raw Data %s loaded, %5ld samples\r", name, long(n)).c_str());
        if (lastWave != 0) {
            // Another object holds the name: the variable keeps what it held,
            // and a script reading it would take that for this sweep's name.
            host.HistoryPrint(FormatText("%s not set: no string variable of that name could be made\r",
                                         kLastWaveVariable).c_str());
            Note(lastWave);
        }
        if ((flags & kLockIn) == 0 || !HasSineSegment(sweep.record.Stimulation())) return;
        LockIn();
        // The leak trace is added to the read samples after the main wave is
        // made; the analysis has read the main wave.
        if (sweep.record.HasLeakTrace() && TraceFits() &&
            ReadTrace(file, length, Offset() + traceBytes, traceBytes, Half(1)))
            AddLeakSamples(Half(0), Half(1), n, format);
    }

    // The lock-in analysis of the main trace; a line says why when it cannot
    // run, and no wave of its names is made or changed then.
    void LockIn() {
        const int64_t cycle = CyclePoints(stim.CycleDuration(), stim.SampleInterval());
        int32_t result = kNoWholeCycle;
        std::string failed;
        uint32_t cycles = 0;
        if (cycle != 0) {
            cycles = uint32_t(n) / uint32_t(cycle);
            result = MakeLockInWaves(host, stim, series.record, sweep.record, name, int32_t(cycles), xOffset,
                                     Overwrite(), &failed);
        }
        if (result == 0) {
            host.HistoryPrint(FormatText("LockIn %s_Cm, %s_Gs, %s_Gm calculated, %5ld points\r", name, name, name,
                                         long(cycles)).c_str());
        } else if (result > 0) {
            NotMade(failed, result);
        } else {
            host.HistoryPrint(FormatText("LockIn %s not calculated: %s\r", name,
                                         LockInFailureText(result, stim, series.record).c_str()).c_str());
            Note(kUnusableRecord);
        }
    }

    void Leak() {
        if ((flags & kLoadLeak) == 0 || !sweep.record.HasLeakTrace()) return;
        std::string leak = FormatText("%s_leak", name);
        char unit[3];
        stim.MainUnit(unit);
        if (!Read(Offset() + traceBytes, 1, leak)) return;
        if (Make(leak, 1, sweep.record.Scale(), unit))
            host.HistoryPrint(FormatText("Leak Data %s loaded\r", leak.c_str()).c_str());
    }

    void Second() {
        if ((flags & kLoadSecond) == 0 || !sweep.record.HasSecondTrace()) return;
        std::string second = FormatText("%s_2nd", name);
        char unit[3];
        stim.SecondUnit(unit);
        int64_t at = Offset() + traceBytes * (sweep.record.HasLeakTrace() ? 2 : 1);
        if (!Read(at, 1, second)) return;
        if (!Make(second, 1, sweep.record.SecondScale(), unit)) return;
        AppendWaveNote(host, second.c_str(), FormatText("FILENAME:%s;", dataPath).c_str());
        host.HistoryPrint(FormatText("Second Trace %s loaded\r", second.c_str()).c_str());
    }

    void Fura() {
        if ((flags & kLoadFura) == 0 || !stim.HasFuraTraces()) return;
        if (stim.FuraPoints() < 0) {
            host.HistoryPrint(FormatText("Fura %s_F1, %s_F2, %s_F3 not loaded: the stimulation counts %d points "
                                         "a trace\r", name, name, name, int(stim.FuraPoints())).c_str());
            Note(kUnusableRecord);
            return;
        }
        int64_t at = Offset() + traceBytes * (1 + (sweep.record.HasLeakTrace() ? 1 : 0) +
                                              (sweep.record.HasSecondTrace() ? 1 : 0));
        if (at < 0 || at > length || at > LONG_MAX || std::fseek(file, long(at), SEEK_SET) != 0) {
            PastEnd(FormatText("%s_F1", name));
            return;
        }
        int32_t loaded = 0;
        bool endedEarly = false;
        int32_t error = 0;
        while (loaded < kFuraTraces &&
               LoadFuraTrace(host, file, name, stim, loaded + 1, xOffset, &endedEarly, &error))
            ++loaded;
        if (loaded == kFuraTraces) {
            auto number = [](double v) { return HostNumberSpelling(FormatText("%.2f", v)); };
            host.HistoryPrint(FormatText("Fura %s_F1, %s_F2, %s_F3 loaded, KEff = %s, RMin = %s, RMax = %s\r", name,
                                         name, name, number(series.record.FuraKEff()).c_str(),
                                         number(series.record.FuraRMin()).c_str(),
                                         number(series.record.FuraRMax()).c_str())
                                  .c_str());
            return;
        }
        if (loaded > 0) {
            // The Fura traces read whole before the one that failed stay.
            std::string names = FormatText("%s_F1", name);
            for (int32_t i = 2; i <= loaded; ++i) names += FormatText(", %s_F%d", name, int(i));
            host.HistoryPrint(FormatText("Fura %s loaded\r", names.c_str()).c_str());
        }
        const std::string failed = FormatText("%s_F%d", name, int(loaded + 1));
        if (endedEarly) PastEnd(failed);
        else if (error != 0) NotMade(failed, error);
        // The traces after it are not read: they are named too.
        if (loaded + 1 < kFuraTraces) {
            std::string rest = FormatText("%s_F%d", name, int(loaded + 2));
            for (int32_t i = loaded + 3; i <= kFuraTraces; ++i) rest += FormatText(", %s_F%d", name, int(i));
            host.HistoryPrint(
                FormatText("%s not loaded: the Fura traces stop at %s\r", rest.c_str(), failed.c_str()).c_str());
        }
    }

    void Template() {
        if ((flags & kStimTemplate) == 0) return;
        std::string stimName = FormatText("%s_stim", name);
        // The template takes as many points as the sweep's trace, which the
        // data file holds: a count it does not hold would have a wave made,
        // and drawn, of a size the files never back.
        if (Offset() < 0 || traceBytes > length - Offset()) {
            host.HistoryPrint(FormatText("%s not loaded: the sweep's %d points run past the end of the data file\r",
                                         stimName.c_str(), int(n)).c_str());
            Note(kUnexpectedEndOfFile);
            return;
        }
        int32_t error = 0;
        if (MakeStimTemplate(host, stimName.c_str(), series.record, sweep.record,
                             sweep.record.Stimulation(), xOffset, Overwrite(), &error))
            host.HistoryPrint(FormatText("Stimulus Template %s loaded\r", stimName.c_str()).c_str());
        else if (error != 0)
            NotMade(stimName, error);
    }
};

}  // namespace

bool LoadSweep(LoaderHost& host, const char* dataPath, const char* waveName, int32_t g, int32_t s,
               int32_t w, uint16_t flags, int32_t* problem) {
    const SeriesEntry* series = FindSeries(g, s);
    const SweepEntry* sweep = FindSweep(g, s, w);
    if (series == nullptr || sweep == nullptr) return false;
    // A sweep whose records Kedra cannot use loads nothing, says why, and
    // lets the range go on.
    auto unusable = [&](const std::string& why) {
        host.HistoryPrint(FormatText("%s not loaded: %s\r", waveName, why.c_str()).c_str());
        if (problem != nullptr && *problem == 0) *problem = kUnusableRecord;
        return true;
    };
    const StimulationEntry* stim = FindStimulation(sweep->record.Stimulation());
    if (stim == nullptr)
        return unusable(FormatText("its stimulation %d is not in the stimulus tree", int(sweep->record.Stimulation())));
    SweepLoad load{host, dataPath, waveName, *series, *sweep, *stim, flags, 0, 0, 0, 0, nullptr, 0, {}};
    load.n = stim->UsesOwnPointCount() ? stim->OwnPointCount() : sweep->record.PointCount();
    bool formatValid = (sweep->record.Flags() & kSweepFormatValid) == kSweepFormatValid;
    load.format = formatValid ? int32_t(sweep->record.FormatByte()) : int32_t(kSampleInt16);
    int32_t z = SampleBytes(load.format);
    if (z == 0) return unusable(FormatText("its sample format %d is unknown", int(load.format)));
    if (load.n < 0) return unusable(FormatText("it counts %d points", int(load.n)));
    load.traceBytes = int64_t(load.n) * z;
    if (flags & kRecordingTime) load.xOffset = sweep->record.Time() - GetRecordingRoot().StartTime();

    load.file = std::fopen(dataPath, "rb");
    if (load.file == nullptr) {
        const int32_t error = OpenFailureCode(errno);
        host.HistoryPrint(FormatText("Cannot open the data file %s\r", dataPath).c_str());
        if (problem != nullptr && *problem == 0) *problem = error;
        return true;
    }
    load.length = FileStreamLength(load.file);
    // A trace larger than the file is never read, so the buffer needs no
    // more than two traces the file can hold.
    bool ok = true;
    try {
        int64_t half = std::min(load.traceBytes, std::max<int64_t>(load.length, 0));
        load.buffer.assign(size_t(2 * half), 0);
    } catch (const std::bad_alloc&) {
        ok = false;
    } catch (const std::length_error&) {
        ok = false;
    }
    if (ok) {
        load.Main();
        load.Leak();
        load.Second();
        load.Fura();
        load.Template();
    }
    std::fclose(load.file);
    if (problem != nullptr && *problem == 0) *problem = ok ? load.problem : kOutOfMemory;
    return ok;
}

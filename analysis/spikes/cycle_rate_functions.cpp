// EventFreq(train, x, mode, flags): one frequency, latency and event count
// per cycle in "%s_Frq", "%s_Lat" and "%s_Spk"; the result is the number of
// cycles. MakeCycleWave(train, start, period): each event's cycle start time
// in "%s_c"; the result is the number of cycles passed.
#include "cycle_rates.h"
#include "spike_train.h"
#include "trenel_errors.h"
#include "trenel_functions.h"
#include "trenel_host.h"

#include <cmath>
#include <limits>

namespace trenel {

namespace {

struct RateOutput {
    int32_t flag;
    const char* nameFormat;
    const char* xUnits;     // null: not set
    const char* dataUnits;  // null: not set
    WaveFloat* CycleRateOutputs::*slot;
};

constexpr RateOutput kRateOutputs[] = {
    {kFreqMakeFrequency, kRateFrequencyName, "", "Hz", &CycleRateOutputs::frequency},
    {kFreqMakeLatency, kLatencyName, "", "s", &CycleRateOutputs::latency},
    {kFreqMakeCount, kEventCountName, nullptr, nullptr, &CycleRateOutputs::eventCount},
};
constexpr int kRateOutputCount = int(sizeof kRateOutputs / sizeof kRateOutputs[0]);

int32_t TrainSeparatorCount(Handle train) {
    const int32_t n = GetWavePointCount(train);
    const int32_t cycles = CountSeparators(static_cast<const WaveFloat*>(LockWaveData(train)), n);
    UnlockWave(train);
    return cycles;
}

}  // namespace

int32_t EventFreq(EventFreqParams* p) {
    p->result = 0;
    const int32_t flags = FlagBits(p->flags);
    const bool quiet = flags & kFreqQuiet;
    Handle train = p->train;
    if (train == nullptr) return quiet ? 0 : kErrNoWave;
    if (GetWaveNumType(train) != kNumTypeFloat32) return quiet ? 0 : kErrWrongNumType;

    char name[kNameBuffer];
    if (int32_t err = GetWaveName(train, name)) return quiet ? 0 : err;
    const int32_t cycles = TrainSeparatorCount(train);

    // The work arrays come first: without them nothing is made or changed.
    // (At least one element: a train without cycles still has its arrays.)
    const Size arrayBytes = Size(cycles > 0 ? cycles : 1) * Size(sizeof(int32_t));
    Ptr starts = NewPtr(arrayBytes);
    Ptr counts = starts != nullptr ? NewPtr(arrayBytes) : nullptr;
    if (starts == nullptr || counts == nullptr) {
        if (starts != nullptr) DisposePtr(starts);
        return quiet ? 0 : kErrOutOfMemory;
    }

    // An output that cannot be made fails the call, and leaves every other
    // output as it was.
    Handle outputs[kRateOutputCount] = {};
    CompanionRequest requests[kRateOutputCount];
    int requestCount = 0;
    for (int i = 0; i < kRateOutputCount; ++i)
        if (flags & kRateOutputs[i].flag)
            requests[requestCount++] = {kRateOutputs[i].nameFormat, cycles, kNumTypeFloat32, &outputs[i]};
    if (int32_t err = MakeCompanionWaves(name, requests, requestCount)) {
        DisposePtr(starts);
        DisposePtr(counts);
        return quiet ? 0 : err;
    }
    for (int i = 0; i < kRateOutputCount; ++i) {
        const RateOutput& o = kRateOutputs[i];
        if (outputs[i] != nullptr && o.xUnits != nullptr) WriteWaveUnits(outputs[i], o.xUnits, o.dataUnits);
    }

    const int32_t n = GetWavePointCount(train);
    const WaveFloat* t = static_cast<const WaveFloat*>(LockWaveData(train));
    CycleRateOutputs out;
    for (int i = 0; i < kRateOutputCount; ++i) {
        if (outputs[i] == nullptr) continue;
        WaveFloat* values = static_cast<WaveFloat*>(LockWaveData(outputs[i]));
        // Every cycle's value is written below; the NaNs stand for a
        // train without cycles on a host that keeps 2 points.
        for (int32_t v = 0; v < 2 && v < cycles; ++v) StoreNanFloat32(&values[v]);
        out.*kRateOutputs[i].slot = values;
    }
    int32_t* s = reinterpret_cast<int32_t*>(starts);
    int32_t* k = reinterpret_cast<int32_t*>(counts);
    DecomposeCycles(t, n, cycles, s, k);
    ComputeCycleRates(t, cycles, s, k, EventFreqMode::FromNumbers(p->x, p->mode), out);
    UnlockWave(train);
    for (Handle output : outputs) UnlockWave(output);
    DisposePtr(starts);
    DisposePtr(counts);

    for (Handle output : outputs)
        if (output != nullptr) MarkWaveModified(output);
    p->result = cycles;
    return 0;
}

int32_t MakeCycleWave(MakeCycleWaveParams* p) {
    p->result = 0;
    Handle train = p->train;
    if (train == nullptr) return kErrNoWave;
    if (GetWaveNumType(train) != kNumTypeFloat32) return kErrWrongNumType;

    const int32_t n = GetWavePointCount(train);
    // Cycle times are written as 32-bit floats: a finite start or period
    // that takes a cycle's time past a float's range would write infinities.
    // Refused before the output is made (an infinite start or period, which
    // the user gives as such, is kept).
    if (std::isfinite(p->start) && std::isfinite(p->period)) {
        int32_t cycles = 0;
        const WaveFloat* t = static_cast<const WaveFloat*>(LockWaveData(train));
        for (int32_t k = 0; k < n; ++k) cycles += IsMarker(t[k]) ? 1 : 0;
        UnlockWave(train);
        const double last = p->start + double(cycles) * p->period;
        if (std::fabs(p->start) > std::numeric_limits<float>::max() ||
            !(std::fabs(last) <= std::numeric_limits<float>::max()))
            return kCycleTimesNeedFloats;
    }
    const float start = float(p->start), period = float(p->period);
    char name[kNameBuffer];
    if (int32_t err = GetWaveName(train, name)) return err;
    const CompanionName outputName(kCycleTimesName, name);
    Handle output = nullptr;
    if (int32_t err = CreateWave(&output, outputName.text, n, kNumTypeFloat32, 1)) return err;

    const WaveFloat* t = static_cast<const WaveFloat*>(LockWaveData(train));
    WaveFloat* cycleTimes = static_cast<WaveFloat*>(LockWaveData(output));
    const int32_t cycles = ComputeCycleTimes(t, n, start, period, cycleTimes);
    UnlockWave(train);
    UnlockWave(output);
    MarkWaveModified(output);
    p->result = cycles;
    return 0;
}

}  // namespace trenel

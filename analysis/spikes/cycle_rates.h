// One value per cycle of a spike train (event count, latency, frequency),
// found as the tightest group of a given number of events (count mode) or as
// the largest number of events inside a time window (window mode); and the
// start time of each event's cycle when cycles follow one another with a
// fixed period.
#pragma once

#include "spike_train.h"

#include <cstdint>

namespace trenel {

// Flag bits of EventFreq.
enum EventFreqFlag : int32_t {
    kFreqMakeFrequency = 1 << 0,  // "%s_Frq"
    kFreqMakeLatency = 1 << 1,    // "%s_Lat"
    kFreqMakeCount = 1 << 2,      // "%s_Spk"
    kFreqQuiet = 1 << 3,
};

struct EventFreqMode {
    bool window = false;
    int32_t groupSize = 2;  // count mode: events per group, at least 1
    float windowWidth = 0;  // window mode, in the train's time units
    bool noRate = false;    // x is NaN: no group or window, every frequency NaN

    // A mode cut to 0 (NaN included) selects count mode with trunc(x)
    // events, any other mode window mode with the window x.
    static EventFreqMode FromNumbers(double x, double mode);
};

// The start index and event count of each of the `cycles` cycles (the
// separator count of the train).
void DecomposeCycles(const WaveFloat* train, int32_t count, int32_t cycles, int32_t* starts,
                     int32_t* eventCounts);

// The per-cycle outputs; null for one not made.
struct CycleRateOutputs {
    WaveFloat* frequency = nullptr;
    WaveFloat* latency = nullptr;
    WaveFloat* eventCount = nullptr;
};

void ComputeCycleRates(const WaveFloat* train, int32_t cycles, const int32_t* starts,
                       const int32_t* eventCounts, const EventFreqMode& mode, const CycleRateOutputs& out);

// Writes each event's cycle start time (start + cycle number * period) and a
// NaN for each marker; returns the number of cycles passed (markers seen).
int32_t ComputeCycleTimes(const WaveFloat* train, int32_t count, float start, float period, WaveFloat* out);

}  // namespace trenel

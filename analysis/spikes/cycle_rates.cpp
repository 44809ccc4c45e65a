#include "cycle_rates.h"

#include "spike_train.h"

#include <algorithm>
#include <cmath>

namespace trenel {

EventFreqMode EventFreqMode::FromNumbers(double x, double mode) {
    EventFreqMode m;
    // The mode is cut as every number that counts: NaN counts as 0, the
    // count mode.
    m.window = TruncateHeldToInt32(mode) != 0;
    // A group needs at least one event: a smaller count would look outside
    // the cycle.
    m.groupSize = std::max(1, TruncateHeldToInt32(x));
    m.windowWidth = float(x);
    m.noRate = std::isnan(x);
    return m;
}

void DecomposeCycles(const WaveFloat* train, int32_t count, int32_t cycles, int32_t* starts,
                     int32_t* eventCounts) {
    int32_t s = 0;
    for (int32_t c = 0; c < cycles; ++c) {
        int32_t k = 0;
        while (s + k < count && !IsNanValue(train[s + k])) ++k;
        starts[c] = s;
        eventCounts[c] = k;
        s += k + 1;
    }
}

namespace {

struct CycleRate {
    float latency;
    float frequency;
};

// The tightest group of n consecutive events wins, the earliest among equals.
CycleRate CountModeRate(const WaveFloat* t, int32_t s, int32_t k, int32_t n) {
    float latency;
    float span = 0;
    int32_t grouped;
    if (k <= 0) {
        latency = kTrenelNan;
        grouped = k;
    } else if (k < n) {
        latency = t[s];
        span = t[s + k - 1] - t[s];
        grouped = k;
    } else {
        // The first group stands until a tighter one is found: a start span
        // of some fixed size would be beaten by no group of a train whose
        // times are larger (in units where its spans pass that size).
        latency = t[s];
        span = t[s + n - 1] - t[s];
        for (int32_t q = s + 1; q <= s + k - n; ++q) {
            const float d = t[q + n - 1] - t[q];
            if (d < span) {
                span = d;
                latency = t[q];
            }
        }
        grouped = n;
    }
    // One event has no interval to measure, whether the cycle or the group
    // holds it.
    const float frequency = (k < 2 || grouped < 2) ? 0.0f : float(grouped - 1) / span;
    return {latency, frequency};
}

// The largest number of events inside a window [ti, ti + w] that opens at an
// event, and the earliest such event; for times in ascending order.
CycleRate WindowModeRate(const WaveFloat* t, int32_t s, int32_t k, float w) {
    int32_t best = k != 0 ? 1 : 0;
    // An empty cycle's first point is its separator.
    float latency = IsNanValue(t[s]) ? kTrenelNan : t[s];
    if (k > 1) {
        for (int32_t i = 0; i <= k - 2; ++i) {
            const float ti = t[s + i];
            if (IsNanValue(ti)) break;
            int32_t inside = best;
            int32_t j = i + best;
            while (j < k && t[s + j] - ti <= w) {
                ++inside;
                ++j;
            }
            if (inside > best) {
                best = inside;
                latency = ti;
            }
        }
    }
    // A window of no length (or of one that is not a number) holds no time
    // to measure a rate over.
    return {latency, w > 0 ? float(best) / w : 0.0f};
}

}  // namespace

void ComputeCycleRates(const WaveFloat* train, int32_t cycles, const int32_t* starts,
                       const int32_t* eventCounts, const EventFreqMode& mode, const CycleRateOutputs& out) {
    for (int32_t c = 0; c < cycles; ++c) {
        const int32_t s = starts[c], k = eventCounts[c];
        const CycleRate rate = mode.window ? WindowModeRate(train, s, k, mode.windowWidth)
                                           : CountModeRate(train, s, k, mode.groupSize);
        if (out.eventCount != nullptr) out.eventCount[c] = float(k);
        if (out.latency != nullptr) out.latency[c] = rate.latency;
        if (out.frequency != nullptr) out.frequency[c] = mode.noRate ? kTrenelNan : rate.frequency;
    }
}

int32_t ComputeCycleTimes(const WaveFloat* train, int32_t count, float start, float period, WaveFloat* out) {
    // Each cycle's time is worked out from its number rather than by adding
    // the period up, so long trains do not drift.
    int32_t cycle = 0;
    for (int32_t k = 0; k < count; ++k) {
        if (IsMarker(train[k])) {
            ++cycle;
            out[k] = kTrenelNan;
        } else {
            // The first cycle lies at start whatever the period: 0 times an
            // infinite period would make it NaN.
            out[k] = cycle == 0 ? start : float(double(start) + double(cycle) * double(period));
        }
    }
    return cycle;
}

}  // namespace trenel

#include "inst_freq.h"

#include "spike_train.h"

#include <cmath>

namespace trenel {

namespace {

// Appends values to the output.
class FrequencyWriter {
public:
    explicit FrequencyWriter(WaveFloat* output) : output_(output) {}
    void Put(float value) { output_[count_++] = value; }
    int32_t Count() const { return count_; }

private:
    WaveFloat* output_;
    int32_t count_ = 0;
};

float LoneEventFrequency(double period) { return period == 0 ? 0.0f : float(1.0 / period); }

void PutLeadingValue(FrequencyWriter& out, const InstFreqOptions& o) {
    if (o.leadingLarge)
        out.Put(kLargeFrequency);
    else if (o.leadingZero)
        out.Put(0.0f);
}

void PutTrailingValue(FrequencyWriter& out, const InstFreqOptions& o) {
    if (o.trailingLarge)
        out.Put(kLargeFrequency);
    else if (o.trailingZero)
        out.Put(0.0f);
}

// Every pair of consecutive times gives one value, across separators.
void FrequenciesAcrossTrain(const WaveFloat* times, int32_t count, const InstFreqOptions& o,
                            FrequencyWriter& out) {
    bool found = false;
    float prev = 0;
    int32_t pairs = 0;
    for (int32_t i = 0; i < count; ++i) {
        const float t = times[i];
        if (IsNanValue(t)) continue;
        if (found) {
            out.Put(float(1.0 / std::fabs(double(t) - double(prev))));
            ++pairs;
        }
        prev = t;
        found = true;
    }
    // A train without times gives a single 0; a train of one time the lone
    // event's frequency.
    if (!found)
        out.Put(0.0f);
    else if (pairs == 0)
        out.Put(LoneEventFrequency(o.period));
}

// Each cycle of m >= 2 events gives its m - 1 frequencies and a NaN; an empty
// cycle gives 0 and a NaN; a cycle of one event the lone event's frequency
// and a NaN. Events after the last separator give their frequencies without
// a closing NaN.
void FrequenciesByCycle(const WaveFloat* times, int32_t count, const InstFreqOptions& o,
                        FrequencyWriter& out) {
    float prev = kTrenelNan;
    int32_t eventsInCycle = 0;
    for (int32_t i = 0; i < count; ++i) {
        const float t = times[i];
        const bool tIsNan = IsNanValue(t);
        const bool prevIsNan = IsNanValue(prev);
        if (tIsNan && prevIsNan) {
            out.Put(0.0f);
            out.Put(kTrenelNan);
        } else if (tIsNan) {
            // The count of the cycle's events decides, not the last value
            // written: a leading value must not hide a first cycle of one
            // event.
            if (eventsInCycle == 1) out.Put(LoneEventFrequency(o.period));
            out.Put(kTrenelNan);
        } else if (!prevIsNan) {
            out.Put(1.0f / (t - prev));
        }
        eventsInCycle = tIsNan ? 0 : eventsInCycle + 1;
        prev = t;
    }
}

}  // namespace

int32_t InstFreqCore(const WaveFloat* times, WaveFloat* output, int32_t count, const InstFreqOptions& o) {
    FrequencyWriter out(output);
    const bool shortWavesRefused = o.hostVersion < kHostVersionShortWaves;
    // A lone separator is no lone event: it is treated as the trains of
    // separators only are.
    if (count == 1 && !IsNanValue(times[0])) {
        out.Put(LoneEventFrequency(o.period));
        // An older host keeps at least 2 points; the second is what the
        // caller left there.
        return shortWavesRefused ? 2 : 1;
    }
    if (count == 0) {
        if (!shortWavesRefused) return 0;
        out.Put(kLargeFrequency);
        out.Put(kLargeFrequency);
        return 2;
    }
    PutLeadingValue(out, o);
    if (o.cycles)
        FrequenciesByCycle(times, count, o, out);
    else
        FrequenciesAcrossTrain(times, count, o, out);
    PutTrailingValue(out, o);
    return out.Count();
}

}  // namespace trenel

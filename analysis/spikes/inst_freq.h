// Instantaneous frequencies of a spike train: the reciprocal of each interval
// between consecutive events, across the whole train or cycle by cycle,
// optionally framed by leading and trailing values that make the result plot
// as steps. Shared by InstFreq and the discriminator's frequency output.
#pragma once

#include "spike_train.h"

#include <cstdint>

namespace trenel {

// Written before or after the frequencies on request.
constexpr float kLargeFrequency = 2147483648.0f;

// Hosts before this version cannot keep a wave of fewer than 2 points.
constexpr int32_t kHostVersionShortWaves = 300;

struct InstFreqOptions {
    bool cycles = false;         // separators delimit cycles and are written out
    double period = 0;           // a lone event gets 1/period (0 when the period is 0)
    bool leadingZero = false;
    bool trailingZero = false;
    bool leadingLarge = false;   // instead of the leading zero
    bool trailingLarge = false;  // instead of the trailing zero
    int32_t hostVersion = kHostVersionShortWaves;
};

// Writes the frequencies of the `count` event times into `output` from its
// first element and returns how many values were written. The output has room
// for 2 * count + 2 values.
int32_t InstFreqCore(const WaveFloat* times, WaveFloat* output, int32_t count, const InstFreqOptions& options);

// The number of values InstFreqCore may write for `count` event times.
inline int64_t InstFreqCapacity(int32_t count) { return 2 * int64_t(count) + 2; }

}  // namespace trenel

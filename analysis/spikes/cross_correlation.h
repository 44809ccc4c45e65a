// The histogram of time differences between the events of two spike trains
// within a window: point m counts the differences d = b - a in
// [-window/2 + m * bin, -window/2 + (m + 1) * bin).
#pragma once

#include "spike_train.h"

#include <cstdint>

namespace trenel {

// The number of whole bins of the window: the histogram's length. 0 when
// the bin width or the window is not a positive number; at most 2^31 - 1.
int32_t CrossCorrBinCount(double window, double binWidth);

// True when the window and bin width can make a histogram.
bool CrossCorrParametersValid(double window, double binWidth);

// Adds the pairs of the trains `a` and `b` to the histogram of `bins` points
// (not cleared here) and returns the number of pairs counted. The trains are
// expected in ascending order: the pairs for an event of `a` are looked for
// only up to the first event of `b` at or past a + window/2. Differences
// beyond the last whole bin are not counted.
int64_t CrossCorrelate(const WaveFloat* a, int32_t countA, const WaveFloat* b, int32_t countB, double window,
                       double binWidth, WaveFloat* histogram, int32_t bins);
int64_t CrossCorrelate(const WaveDouble* a, int32_t countA, const WaveDouble* b, int32_t countB, double window,
                       double binWidth, WaveFloat* histogram, int32_t bins);

}  // namespace trenel

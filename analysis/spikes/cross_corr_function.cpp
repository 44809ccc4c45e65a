// CrossCorrTimes(first train, second train, histogram, window, bin width, -):
// the histogram of the differences between the events of two trains within
// the window; one missing train makes it an auto-correlation. The result is
// the number of pairs counted.
#include "cross_correlation.h"
#include "trenel_errors.h"
#include "trenel_functions.h"
#include "trenel_host.h"

#include <algorithm>

namespace trenel {

int32_t CrossCorrTimes(CrossCorrTimesParams* p) {
    const double window = p->window, binWidth = p->binWidth;
    const double h = window * 0.5;
    p->result = 0;
    Handle histogram = p->histogram;
    if (histogram == nullptr) return kErrNoWave;
    // Refused before anything changes: no histogram can be made of them.
    if (!CrossCorrParametersValid(window, binWidth)) return kCrossCorrNeedsPositiveBins;

    const int32_t bins = CrossCorrBinCount(window, binWidth);
    if (int32_t err = ResizeWave(histogram, bins, kNumTypeFloat32)) return err;

    Handle first = p->first != nullptr ? p->first : p->second;
    Handle second = p->second != nullptr ? p->second : p->first;
    if (first != nullptr) {
        char xUnits[kUnitsBuffer] = "", dataUnits[kUnitsBuffer] = "";
        ReadWaveUnits(first, xUnits, dataUnits);
        WriteWaveUnits(histogram, xUnits, nullptr);
    }
    const double offset = -h;
    WriteWaveXScaling(histogram, &binWidth, &offset, nullptr, nullptr);
    MarkWaveModified(histogram);
    if (first == nullptr) return kErrNoWave;

    const int32_t type = GetWaveNumType(first);
    if (type != GetWaveNumType(second) || (type != kNumTypeFloat32 && type != kNumTypeFloat64))
        return kCrossCorrNeedsFloatTrains;

    const int32_t countA = GetWavePointCount(first), countB = GetWavePointCount(second);
    const void* a = LockWaveData(first);
    const void* b = LockWaveData(second);
    WaveFloat* counts = static_cast<WaveFloat*>(LockWaveData(histogram));
    // A plain loop: the standard algorithms would take the data as aligned.
    for (int32_t i = 0; i < bins; ++i) counts[i] = 0.0f;
    const int64_t pairs =
        type == kNumTypeFloat32
            ? CrossCorrelate(static_cast<const WaveFloat*>(a), countA, static_cast<const WaveFloat*>(b), countB,
                             window, binWidth, counts, bins)
            : CrossCorrelate(static_cast<const WaveDouble*>(a), countA, static_cast<const WaveDouble*>(b), countB,
                             window, binWidth, counts, bins);
    UnlockWave(first);
    UnlockWave(second);
    UnlockWave(histogram);
    MarkWaveModified(histogram);
    p->result = double(pairs);
    return 0;
}

}  // namespace trenel

#include "cycle_deletion.h"

#include "spike_train.h"

#include <algorithm>

namespace trenel {

namespace {

// The index just past the m-th marker (m from 1); 0 for m = 0.
int32_t IndexPastMarker(const WaveFloat* data, int32_t count, int32_t m) {
    if (m <= 0) return 0;
    int32_t seen = 0;
    for (int32_t i = 0; i < count; ++i)
        if (IsMarker(data[i]) && ++seen == m) return i + 1;
    return count;
}

}  // namespace

int32_t DeleteCyclesFromTrainData(WaveFloat* data, int32_t count, int32_t first, int32_t last, bool shift) {
    // The cycles are those the markers close, positive infinity included,
    // as the points to remove are found.
    const int32_t cycles = CountMarkers(data, count);
    first = std::max(first, 0);
    last = std::min(last, cycles - 1);
    if (first > last) return count;

    float delta = 0;
    if (shift) {
        // The deleted cycles' number times the mean spacing of the cycle
        // times: the span between the earliest and the latest time over the
        // cycles that lie between them, so that events after the last
        // separator (a cycle not closed yet) and empty cycles at either end
        // count as the cycles they are, and a period that runs backward
        // shifts the other way. Times all in one cycle have no spacing and
        // are not shifted.
        const TrainExtremes e = FindExtremesIgnoringMarkers(data, count);
        if (e.found && e.maximumCycle != e.minimumCycle)
            delta = float(last - first + 1) * (e.maximum - e.minimum) / float(e.maximumCycle - e.minimumCycle);
    }
    const int32_t from = IndexPastMarker(data, count, first);
    const int32_t to = IndexPastMarker(data, count, last + 1);
    for (int32_t k = to; k < count; ++k) {
        const float x = data[k];
        data[from + (k - to)] = IsMarker(x) ? kTrenelNan : x - delta;
    }
    return count - (to - from);
}

int32_t DeleteCycleEntriesData(WaveFloat* data, int32_t count, int32_t first, int32_t last) {
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    if (first > last) return count;
    const int32_t removed = last - first + 1;
    // A plain loop: the standard algorithms would take the data as aligned.
    for (int32_t i = first + removed; i < count; ++i) data[i - removed] = data[i];
    return count - removed;
}

}  // namespace trenel

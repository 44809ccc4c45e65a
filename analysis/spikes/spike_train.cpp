#include "spike_train.h"

namespace trenel {

int32_t CountSeparators(const WaveFloat* train, int32_t count) {
    int32_t separators = 0;
    for (int32_t i = 0; i < count; ++i)
        if (IsNanValue(train[i])) ++separators;
    return separators;
}

int32_t CountMarkers(const WaveFloat* train, int32_t count) {
    int32_t markers = 0;
    for (int32_t i = 0; i < count; ++i)
        if (IsMarker(train[i])) ++markers;
    return markers;
}

TrainExtremes FindExtremesIgnoringMarkers(const WaveFloat* train, int32_t count) {
    // The search starts at the first value that is not a marker: a train
    // whose first cycle is empty begins with its separator, which must not
    // stand as the maximum or minimum.
    TrainExtremes extremes;
    int32_t cycle = 0;
    for (int32_t i = 0; i < count; ++i) {
        const float x = train[i];
        if (IsMarker(x)) {
            ++cycle;
            continue;
        }
        if (!extremes.found) {
            extremes = {true, x, x, cycle, cycle};
        } else {
            if (x > extremes.maximum) extremes.maximum = x, extremes.maximumCycle = cycle;
            if (x < extremes.minimum) extremes.minimum = x, extremes.minimumCycle = cycle;
        }
    }
    return extremes;
}

}  // namespace trenel

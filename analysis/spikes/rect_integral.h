// The integral of the absolute deviation of a sampled signal from a base
// line over an x range, by the trapezoid rule.
#pragma once

#include "spike_train.h"

#include <cstdint>

namespace trenel {

// The points integrated over, both ends included.
struct IntegralRange {
    int32_t lo = 0;
    int32_t hi = -1;
};

// The x value over the x delta, rounded to the nearest point with exact
// halves going down for positive values, truncated toward zero for negative
// ones; saturated into 32 bits.
int32_t IntegralPointIndex(double position);

// x1 and x2 as points (the x offset is not subtracted), in order; the low end
// is at least 0; a high end past the last point or at 0 becomes the last
// point; equal ends take the whole signal.
IntegralRange RectIntegralRange(double x1, double x2, double xDelta, int32_t count);

// Float signals skip every interval that touches a marker; 16-bit signals
// use every interval.
double RectIntegrateFloat32(const WaveFloat* y, const IntegralRange& range, double xDelta, double base);
double RectIntegrateInt16(const WaveInt16* y, const IntegralRange& range, double xDelta, double base);

}  // namespace trenel

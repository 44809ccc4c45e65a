/*
 * Turns two x values into a range of sample indexes and sums the trapezoids of |y - base| between
 * neighbouring samples in it. RectIntegralRange settles lo and hi for either summing loop, and
 * y[hi] is the last sample a loop reads. A range with lo at or past hi sums to 0.
 */
#include "rect_integral.h"

#include "spike_train.h"

#include <algorithm>
#include <cmath>

namespace trenel {

int32_t IntegralPointIndex(double position) {
    const double whole = std::trunc(position);
    const int32_t index = TruncateHeldToInt32(whole);
    // 2.5 gives 2 and 2.6 gives 3; for -2.7 the difference is -0.7, so the index stays -2.
    if (position - whole > 0.5 && index < 2147483647) return index + 1;
    return index;
}

IntegralRange RectIntegralRange(double x1, double x2, double xDelta, int32_t count) {
    const int32_t i1 = IntegralPointIndex(x1 / xDelta);
    const int32_t i2 = IntegralPointIndex(x2 / xDelta);
    IntegralRange r{std::min(i1, i2), std::max(i1, i2)};
    if (r.lo < 0) r.lo = 0;
    // With 8 points, ends at points 50 and 60 leave lo 50 and hi 7, so the sum is 0.
    if (r.hi > count - 1 || r.hi == 0) r.hi = count - 1;
    if (r.lo == r.hi) r = {0, count - 1};
    return r;
}

namespace {

// Each pair's trapezoid spans |x step|: an axis that runs downward covers
// the same width, and a rectified area is never below 0.
double TrapezoidWeight(double xDelta) { return std::fabs(xDelta) * 0.5; }

}  // namespace

double RectIntegrateFloat32(const WaveFloat* y, const IntegralRange& range, double xDelta, double base) {
    const double weight = TrapezoidWeight(xDelta);
    double sum = 0;
    for (int32_t j = range.lo; j < range.hi; ++j) {
        if (IsMarker(y[j]) || IsMarker(y[j + 1])) continue;
        sum += (std::fabs(double(y[j]) - base) + std::fabs(double(y[j + 1]) - base)) * weight;
    }
    return sum;
}

double RectIntegrateInt16(const WaveInt16* y, const IntegralRange& range, double xDelta, double base) {
    const double weight = TrapezoidWeight(xDelta);
    double sum = 0;
    for (int32_t j = range.lo; j < range.hi; ++j)
        sum += (std::fabs(double(y[j]) - base) + std::fabs(double(y[j + 1]) - base)) * weight;
    return sum;
}

}  // namespace trenel

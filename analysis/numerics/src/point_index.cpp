// Rounding of point positions to point numbers.
#include <orvik/numerics/point_index.h>

#include <cmath>
#include <limits>

// Rounds to nearest with halves going away from zero, so -2.5 gives -3, and saturates at the
// int32_t limits.
int32_t round_to_int(double v) {
    double r = v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    // NaN compares false in both range checks below and would reach the cast, which is undefined
    // for it.
    if (std::isnan(r)) return std::numeric_limits<int32_t>::min();
    if (r <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (r >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(r);
}

// Values that are no numbers in the numerics' input: a solver given NaN or
// an infinity answers NaN (never a finite number made of them), and a
// caller that refuses such input asks the same question.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// True when every value of v[lo ... hi] is a finite number (also when the
// range is empty).
inline bool AllFinite(const double* v, int32_t lo, int32_t hi) {
    for (int32_t i = lo; i <= hi; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// v[lo ... hi] = NaN: the answer of a computation on values that are no
// numbers.
inline void FillNaN(double* v, int32_t lo, int32_t hi) {
    for (int32_t i = lo; i <= hi; ++i) v[i] = std::numeric_limits<double>::quiet_NaN();
}

// The largest magnitude of the finite values of v[lo ... hi] (0 when there
// is none).
inline double LargestFiniteMagnitude(const double* v, int32_t lo, int32_t hi) {
    double largest = 0.0;
    for (int32_t i = lo; i <= hi; ++i)
        if (std::isfinite(v[i]) && std::fabs(v[i]) > largest) largest = std::fabs(v[i]);
    return largest;
}

// The power of two at or below a magnitude (1 for 0, an infinity or NaN).
// Dividing by it is exact (short of the smallest doubles) and takes values
// of that size near 1: a problem in any units is solved as its copy of that
// size, so that no square or product of its values overflows past the
// largest double or vanishes below the smallest.
inline double PowerOfTwoScale(double magnitude) {
    // Below the smallest normal double the scale stays at 2^-1022, whose
    // reciprocal is still a double.
    constexpr int kSmallestNormalExponent = -1022;
    if (!(std::isfinite(magnitude) && magnitude > 0.0)) return 1.0;
    return std::ldexp(1.0, std::max(std::ilogb(magnitude), kSmallestNormalExponent));
}

// v[lo ... hi] *= factor.
inline void ScaleValues(double* v, int32_t lo, int32_t hi, double factor) {
    for (int32_t i = lo; i <= hi; ++i) v[i] *= factor;
}

// v[lo ... hi] *= up / down for two powers of two, the smaller factor
// first, so that no step overflows or vanishes where the result does not.
inline void ScaleValues(double* v, int32_t lo, int32_t hi, double up, double down) {
    for (int32_t i = lo; i <= hi; ++i) v[i] = up < 1.0 / down ? v[i] * up / down : v[i] / down * up;
}

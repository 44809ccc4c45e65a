// Values that are no numbers in the numerics' input: a solver given NaN or
// an infinity answers NaN (never a finite number made of them), and a
// caller that refuses such input asks the same question.
#pragma once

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

// Conversions of values read from files to integers: truncation toward zero
// that never leaves the integer's range (a NaN gives 0).
#pragma once

#include <cmath>
#include <cstdint>

inline int64_t TruncToInt64(double v) {
    if (!(v == v)) return 0;
    constexpr double kLimit = 9.0e18;
    if (v >= kLimit) return int64_t(kLimit);
    if (v <= -kLimit) return -int64_t(kLimit);
    return int64_t(v);
}

inline int32_t TruncToInt32(double v) {
    int64_t t = TruncToInt64(v);
    if (t > INT32_MAX) return INT32_MAX;
    if (t < INT32_MIN) return INT32_MIN;
    return int32_t(t);
}

// The not-a-number the loaders store, the support library's pattern: every
// bit set but the sign.
#include <cstring>
inline float NaNFloat32() {
    const uint32_t bits = 0x7FFFFFFFu;
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
inline double NaNFloat64() {
    const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

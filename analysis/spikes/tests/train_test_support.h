// Spike trains for the tests: the two NaN patterns that separate cycles,
// and comparison of float series in which NaN matches NaN.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace trenel_test {

// Every bit set, as Trenel writes it, and the sign bit clear.
inline const float N = std::bit_cast<float>(0xFFFFFFFFu);
inline const float P = std::bit_cast<float>(0x7FFFFFFFu);
inline const float Inf = std::numeric_limits<float>::infinity();

inline uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }

inline std::string Show(const std::vector<float>& v) {
    std::ostringstream out;
    out << "{";
    for (size_t i = 0; i < v.size(); ++i) out << (i ? ", " : "") << v[i];
    out << "}";
    return out.str();
}

// Equal lengths; NaN where NaN is expected; elsewhere equal within a
// relative tolerance.
inline ::testing::AssertionResult SameSeries(const std::vector<float>& actual,
                                             const std::vector<float>& expected, double tolerance = 1e-5) {
    bool same = actual.size() == expected.size();
    for (size_t i = 0; same && i < actual.size(); ++i) {
        const double a = actual[i], e = expected[i];
        if (std::isnan(e))
            same = std::isnan(a);
        else if (std::isinf(e))
            same = a == e;
        else
            same = std::fabs(a - e) <= tolerance * std::max(1.0, std::fabs(e));
    }
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << Show(actual) << ", expected " << Show(expected);
}

}  // namespace trenel_test

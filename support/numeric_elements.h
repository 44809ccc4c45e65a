// The element rule behind every converter and the scaling routines, and the
// array loop that makes in-place conversion safe. Private to the library.
#pragma once

#include <orvik/numeric_conversion.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace numeric_elements {

using Float64 = double;
using Float32 = float;
using Int32 = int32_t;
using Int16 = int16_t;
using Int8 = int8_t;
using UInt32 = uint32_t;
using UInt16 = uint16_t;
using UInt8 = uint8_t;

static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<float>::is_iec559);

// Rounded to the nearest float; beyond the float range an infinity. The
// threshold is the largest float plus half its spacing: from there on, round
// to nearest (ties to even) goes to infinity.
inline float RoundToFloat32(double x) {
    constexpr double kOverflow = 0x1.ffffffp127;
    if (x >= kOverflow) return std::numeric_limits<float>::infinity();
    if (x <= -kOverflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

template <class D, class S>
D ConvertElement(S value) {
    if constexpr (std::is_floating_point_v<S> && std::is_integral_v<D>) {
        // The low bits of the 64-bit truncation, whatever the signedness.
        return static_cast<D>(static_cast<uint64_t>(TruncateToInt64(double(value))));
    } else if constexpr (std::is_same_v<S, double> && std::is_same_v<D, float>) {
        return RoundToFloat32(value);
    } else {
        // Integer to integer: sign or zero extension by the source's
        // signedness, then the destination's low bits (modular conversion).
        // Integer or float32 to a float: exact, or rounded to nearest.
        return static_cast<D>(value);
    }
}

// Elements are moved with memcpy: wave data need not be aligned, and source
// and destination may be the same bytes seen as two types.
template <class S, class D>
void ConvertArray(const void* source, void* destination, int32_t count) {
    auto* in = static_cast<const unsigned char*>(source);
    auto* out = static_cast<unsigned char*>(destination);
    auto one = [&](int32_t i) {
        S value;
        std::memcpy(&value, in + size_t(i) * sizeof(S), sizeof(S));
        D converted = ConvertElement<D>(value);
        std::memcpy(out + size_t(i) * sizeof(D), &converted, sizeof(D));
    };
    // Widening runs backwards so that, in place, no element is overwritten
    // before it has been read; everything else runs forwards for the same
    // reason.
    if constexpr (sizeof(D) > sizeof(S)) {
        for (int32_t i = count - 1; i >= 0; --i) one(i);
    } else {
        for (int32_t i = 0; i < count; ++i) one(i);
    }
}

}  // namespace numeric_elements

// What every Trenel function shares about spike trains: event times in 32-bit
// floats grouped in cycles, each cycle closed by one NaN (the separator); the
// two tests that recognise separators; Trenel's own NaN; and the conversion of
// the number parameters the host passes as doubles.
#pragma once

#include <orvik/numeric_conversion.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace trenel {

// Wave data as the host lays them out. The oldest wave header puts a
// one-dimensional wave's data 110 bytes into its block, off the natural
// boundary of 2-, 4- and 8-byte values, so the data are reached through types
// that need no alignment.
typedef float WaveFloat __attribute__((aligned(1)));
typedef double WaveDouble __attribute__((aligned(1)));
typedef int16_t WaveInt16 __attribute__((aligned(1)));

// The NaN Trenel writes wherever it writes one: every bit set.
constexpr uint32_t kTrenelNanBits = 0xFFFFFFFFu;
inline constexpr float kTrenelNan = std::bit_cast<float>(kTrenelNanBits);

constexpr uint32_t kSignMask = 0x7FFFFFFFu;
constexpr uint32_t kPositiveInfinityBits = 0x7F800000u;

// A NaN of either sign: what separates cycles for the discriminator, the
// frequency and rate functions and every count of separators.
inline bool IsNanValue(float x) {
    return (std::bit_cast<uint32_t>(x) & kSignMask) > kPositiveInfinityBits;
}

// A NaN of either sign or positive infinity: what marks a cycle's end for
// the cycle deletion, the cycle times and the rectified integral.
inline bool IsMarker(float x) {
    const uint32_t u = std::bit_cast<uint32_t>(x);
    return (u & kSignMask) > kPositiveInfinityBits || u == kPositiveInfinityBits;
}

// The number of points that pass the NaN test: the train's cycle count.
int32_t CountSeparators(const WaveFloat* train, int32_t count);
// The number of markers: the cycle count where a marker ends a cycle.
int32_t CountMarkers(const WaveFloat* train, int32_t count);

// The largest and smallest values of a train that are not markers. `found`
// is false when every point is a marker (both values are then 0). The
// cycles they lie in (the markers before them) come with them: the first of
// equal values counts.
struct TrainExtremes {
    bool found = false;
    float maximum = 0;
    float minimum = 0;
    int32_t maximumCycle = 0;
    int32_t minimumCycle = 0;
};
TrainExtremes FindExtremesIgnoringMarkers(const WaveFloat* train, int32_t count);

// Counts and positions the user types are cut by the support library's
// TruncateHeldToInt32: toward zero, beyond the 32-bit range its nearer end,
// NaN 0, so that no number the user types is kept as the number its low
// bits make.

// The bits of a flag number: the number truncated toward zero (every bit
// for a number past 32 bits).
inline int32_t FlagBits(double value) { return TruncateHeldToInt32(value); }

}  // namespace trenel

// The level and window discriminator: turns a sampled signal (32-bit float,
// 16-bit or 8-bit signed integers) into event times and event values. A level
// discriminator finds every crossing of one level in the chosen direction,
// timed by linear interpolation; a window discriminator finds every excursion
// past a lower level whose extreme stays short of an upper level. NaN samples
// of a float signal separate cycles and are carried into the outputs.
#pragma once

#include "spike_train.h"

#include <cstdint>
#include <functional>

namespace trenel {

// Flag bits of WindowDiscr.
enum DiscriminatorFlag : int32_t {
    kDiscrMakeTimes = 1 << 0,       // "%s_t"
    kDiscrMakeValues = 1 << 1,      // "%s_p"
    kDiscrMakeFrequencies = 1 << 2, // "%s_f", only with "%s_t"
    kDiscrNanAsData = 1 << 3,
    kDiscrQuiet = 1 << 4,
    kDiscrLeadingZero = 1 << 5,
    kDiscrTrailingZero = 1 << 6,
    kDiscrLeadingLarge = 1 << 7,
    kDiscrTrailingLarge = 1 << 8,
    kDiscrAbsoluteTimes = 1 << 9,
    kDiscrStep1000 = 1 << 10,
    kDiscrStep10000 = 1 << 11,
    kDiscrDeadTime = 1 << 13,
};

constexpr int32_t kDiscrDefaultStep = 100;
constexpr double kDiscrDeadTimeSeconds = 0.0005;

// The allocation step the flags choose.
int32_t DiscriminatorStep(int32_t flags);

// What the mode number selects.
struct DiscriminatorMode {
    bool negativeGoing = false;
    bool window = false;         // else the level discriminator on level 1
    bool crossingEvents = false; // window: time of the crossing sample, value the crossing level

    static DiscriminatorMode FromNumber(double mode);
};

// The samples scanned, both ends included; empty when start > end.
struct ScanRange {
    int32_t start = 0;
    int32_t end = -1;
};

// Equal x values scan the whole signal; otherwise the ends are the x values
// over the x delta (the x offset is not subtracted), kept inside the signal.
ScanRange DiscriminatorRange(double a, double b, double xDelta, int32_t count);

struct DiscriminatorSettings {
    DiscriminatorMode mode;
    double level1 = 0;
    double level2 = 0;
    bool nanAsData = false;      // float NaN samples are data, not separators
    bool absoluteTimes = false;  // times from the signal's start, not the cycle's
    double deadTime = 0;         // seconds skipped after each event
    double xDelta = 1;
    double xOffset = 0;
    ScanRange range;
};

// Where events and separators go: one value per output at each index.
// `times` and `values` point at the made outputs, null when one is not made;
// values are in the signal's number type. When the outputs are full, `grow`
// must give each made output room for the new capacity and point times and
// values at them anew; false ends the scan with what was written. Without
// any output the capacity just grows.
struct DiscriminatorOutput {
    WaveFloat* times = nullptr;
    void* values = nullptr;
    int32_t capacity = kDiscrDefaultStep;
    int32_t step = kDiscrDefaultStep;
    std::function<bool(DiscriminatorOutput& output, int32_t capacity)> grow;
};

struct DiscriminatorResult {
    int32_t events = 0;
    int32_t written = 0;  // events and separators
};

// Scans the signal of `numType` (2 float, 16 or 8 signed integers; other
// types find nothing).
DiscriminatorResult Discriminate(const void* signal, int32_t numType,
                                 const DiscriminatorSettings& settings, DiscriminatorOutput& output);

}  // namespace trenel

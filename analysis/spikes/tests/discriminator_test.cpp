// The level and window discriminator over plain arrays.
#include "discriminator.h"
#include "train_test_support.h"

#include <orvik/numeric_conversion.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace trenel {
namespace {

using trenel_test::N;
using trenel_test::P;

// An output over vectors that grow as the host's waves do.
struct VectorOutput {
    std::vector<float> times;
    std::vector<uint8_t> values;  // raw, in the signal's type
    // Make sizes `values` with it, so it must be set before Make is called; the default fits
    // 32-bit floats.
    int32_t elementSize = 4;
    int growths = 0;
    int failGrowthAt = -1;  // the growth (from 0) that fails, -1 for none

    // The first capacity equals the growth step. An output that is not wanted keeps its vector
    // empty, which Point turns into a null pointer and `grow` leaves empty. The lambda holds this
    // object's address, so the object must stay where it is while the output is in use.
    DiscriminatorOutput Make(int32_t step, bool withTimes = true, bool withValues = true) {
        DiscriminatorOutput out;
        out.step = out.capacity = step;
        if (withTimes) times.assign(size_t(step), 0.0f);
        if (withValues) values.assign(size_t(step) * size_t(elementSize), 0);
        Point(out);
        out.grow = [this](DiscriminatorOutput& o, int32_t capacity) {
            // The old count is compared and then raised: with failGrowthAt 0 the first call fails,
            // and -1 matches no call. A failure returns before any resize, so the pointers in `o`
            // still hold.
            if (growths++ == failGrowthAt) return false;
            if (!times.empty()) times.resize(size_t(capacity));
            if (!values.empty()) values.resize(size_t(capacity) * size_t(elementSize));
            // A resize can move the vectors' memory, so both pointers are renewed before the scan
            // goes on. `o.capacity` is not set here.
            Point(o);
            return true;
        };
        return out;
    }
    void Point(DiscriminatorOutput& o) {
        o.times = times.empty() ? nullptr : times.data();
        o.values = values.empty() ? nullptr : values.data();
    }
    std::vector<float> Values(int32_t numType, int32_t count) const {
        std::vector<float> v;
        for (int32_t i = 0; i < count; ++i) {
            // The elements are copied out with memcpy, since a byte buffer may not be read through
            // a float or int16_t pointer.
            if (numType == kNumTypeFloat32) {
                float x;
                std::memcpy(&x, &values[size_t(i) * 4], 4);
                v.push_back(x);
            } else if (numType == kNumTypeInt16) {
                int16_t x;
                std::memcpy(&x, &values[size_t(i) * 2], 2);
                v.push_back(x);
            } else {
                // Goes through int8_t so that the byte 0xFB reads as -5 and not as 251.
                v.push_back(float(int8_t(values[size_t(i)])));
            }
        }
        return v;
    }
};

// Samples of a signal in its number type.
std::vector<uint8_t> Samples(int32_t numType, const std::vector<float>& x) {
    std::vector<uint8_t> bytes;
    for (float v : x) {
        if (numType == kNumTypeFloat32) {
            uint8_t b[4];
            std::memcpy(b, &v, 4);
            bytes.insert(bytes.end(), b, b + 4);
        } else if (numType == kNumTypeInt16) {
            const int16_t s = int16_t(v);
            uint8_t b[2];
            std::memcpy(b, &s, 2);
            bytes.insert(bytes.end(), b, b + 2);
        } else {
            bytes.push_back(uint8_t(int8_t(v)));
        }
    }
    return bytes;
}

// Any number type other than the two named is taken as 1 byte wide, which matches the last
// branches of Samples and Values.
int32_t ElementSize(int32_t numType) { return numType == kNumTypeFloat32 ? 4 : numType == kNumTypeInt16 ? 2 : 1; }

constexpr double kDx = 1.0 / 4096;  // a dead time of 0.0005 s is 2.048 samples

// `times` and `values` list every point written, separators included, while `events` counts the
// events alone: {1.5, 5.5, N} goes with 2. Ends a and b that are equal scan the whole signal.
struct Case {
    const char* behaviour;
    int32_t numType;
    std::vector<float> signal;
    double mode, level1, level2;
    int32_t flags;  // nan-as-data 8, absolute times 512, dead time 8192
    double dx, x0, a, b;
    std::vector<float> times;
    std::vector<float> values;
    int32_t events;
};

DiscriminatorSettings Settings(const Case& c) {
    DiscriminatorSettings s;
    s.mode = DiscriminatorMode::FromNumber(c.mode);
    s.level1 = c.level1;
    s.level2 = c.level2;
    s.nanAsData = c.flags & kDiscrNanAsData;
    s.absoluteTimes = c.flags & kDiscrAbsoluteTimes;
    s.deadTime = (c.flags & kDiscrDeadTime) ? kDiscrDeadTimeSeconds : 0;
    s.xDelta = c.dx;
    s.xOffset = c.x0;
    // The ends a and b are x values; the range divides them by the x delta and needs the sample
    // count to hold them inside the signal.
    s.range = DiscriminatorRange(c.a, c.b, c.dx, int32_t(c.signal.size()));
    return s;
}

// Window events come in two forms: in `peaks`, mode 2 gives the peak, time 5 and value 1.5, and
// mode 3 the sample that crossed, time 4, with the level 0.5. A float excursion that ends only at
// the end index gives no event, while a 16-bit one reaching the end is judged.
TEST(WindowDiscr, FindsTheEventsOfEachWorkedSignal) {
    const float F = kNumTypeFloat32, I16 = kNumTypeInt16, I8 = kNumTypeInt8;
    const std::vector<float> steps = {0, 0, 1, 1, 0, 0, 1};
    // With levels 0.5 and 2 the first excursion reaches 3 and is refused; the second stays below 2
    // and peaks with 1.5 at sample 5.
    const std::vector<float> peaks = {0, 1, 3, 0, 1, 1.5f, 0, 0};
    const std::vector<float> dips = {0, -1, -3, 0, -1, -1.5f, 0, 0};
    // Level crossings are interpolated: from 0 at sample 1 to 1 at sample 2, level 0.5 lies at
    // 1.5, and x0 2 with dx 0.1 makes that 2 + 1.5 * 0.1 = 2.15. After a separator at sample 2 the
    // crossing at 3.5 is timed 3.5 - 2 = 1.5, or 3.5 with absolute times. Float outputs end with a
    // separator unless NaN is data; integer ones get none. With kDx the dead time is 2.048
    // samples, so after 0.5 the crossing at 2.5 is passed over and 4.5 is kept.
    const Case cases[] = {
        {"a rising level crossing is timed by interpolation", int32_t(F), steps, 1, 0.5, 0, 0, 1, 0, 0, 0,
         {1.5f, 5.5f, N}, {0.5f, 0.5f, N}, 2},
        {"a falling level crossing", int32_t(F), steps, -1, 0.5, 0, 0, 1, 0, 0, 0, {3.5f, N}, {0.5f, N}, 1},
        {"a 16-bit signal truncates the level: nothing lies below 0", int32_t(I16), steps, 1, 0.5, 0, 0, 1, 0,
         0, 0, {}, {}, 0},
        {"a 16-bit crossing onto the level is timed at that sample", int32_t(I16), steps, 1, 1, 0, 0, 1, 0, 0,
         0, {2, 6}, {1, 1}, 2},
        {"a 16-bit crossing past the level is timed at the sample before", int32_t(I16), {0, 4}, 1, 2, 0, 0,
         1, 0, 0, 0, {0}, {2}, 1},
        {"an 8-bit signal", int32_t(I8), {0, 0, 10, 10, 0}, 1, 5, 0, 0, 1, 0, 0, 0, {1}, {5}, 1},
        {"a window event at the peak of an excursion below the upper level", int32_t(F), peaks, 2, 0.5, 2, 0,
         1, 0, 0, 0, {5, N}, {1.5f, N}, 1},
        {"the levels may come in either order", int32_t(F), peaks, 2, 2, 0.5, 0, 1, 0, 0, 0, {5, N},
         {1.5f, N}, 1},
        {"a float excursion ending at the end index is not judged", int32_t(F),
         {0, 1, 3, 0, 1, 1.5f, 0}, 2, 0.5, 2, 0, 1, 0, 0, 0, {N}, {N}, 0},
        {"mode 3 times the crossing sample and gives the lower level", int32_t(F), peaks, 3, 0.5, 2, 0, 1, 0,
         0, 0, {4, N}, {0.5f, N}, 1},
        {"a falling window event at the dip", int32_t(F), dips, -2, -0.5, -2, 0, 1, 0, 0, 0, {5, N},
         {-1.5f, N}, 1},
        {"mode -3 gives the crossing sample and the upper level", int32_t(F), dips, -3, -0.5, -2, 0, 1, 0, 0,
         0, {4, N}, {-0.5f, N}, 1},
        {"a 16-bit excursion reaching the end of the range is still judged", int32_t(I16),
         {0, 2, 4, 0, 2, 2}, 2, 1, 3, 0, 1, 0, 0, 0, {4}, {2}, 1},
        {"a separator restarts the time of its cycle", int32_t(F), {0, 1, N, 0, 1}, 1, 0.5, 0, 0, 1, 0, 0, 0,
         {0.5f, N, 1.5f, N}, {0.5f, N, 0.5f, N}, 2},
        {"absolute times count from the start of the signal", int32_t(F), {0, 1, N, 0, 1}, 1, 0.5, 0,
         kDiscrAbsoluteTimes, 1, 0, 0, 0, {0.5f, N, 3.5f, N}, {0.5f, N, 0.5f, N}, 2},
        {"NaN as data: no separators and no closing one", int32_t(F), {0, 1, N, 0, 1}, 1, 0.5, 0,
         kDiscrNanAsData, 1, 0, 0, 0, {0.5f, 3.5f}, {0.5f, 0.5f}, 2},
        {"both NaN patterns separate cycles", int32_t(F), {0, 1, P, 0, 1, N, 0, 1}, 1, 0.5, 0, 0, 1, 0, 0, 0,
         {0.5f, N, 1.5f, N, 1.5f, N}, {0.5f, N, 0.5f, N, 0.5f, N}, 3},
        {"a separator right after an event is not doubled at the end", int32_t(F), {0, 1, N}, 1, 0.5, 0, 0, 1,
         0, 0, 0, {0.5f, N}, {0.5f, N}, 1},
        {"the x scaling places the times", int32_t(F), {0, 0, 1}, 1, 0.5, 0, 0, 0.1, 2, 0, 0, {2.15f, N},
         {0.5f, N}, 1},
        {"a range scans only its samples", int32_t(F), {0, 1, 0, 1, 0, 1, 0, 1}, 1, 0.5, 0, 0, 1, 0, 2, 5,
         {2.5f, 4.5f, N}, {0.5f, 0.5f, N}, 2},
        {"range ends outside the signal are kept inside it", int32_t(F), {0, 1, 0, 1}, 1, 0.5, 0, 0, 1, 0, -10,
         100, {0.5f, 2.5f, N}, {0.5f, 0.5f, N}, 2},
        {"a dead time skips the samples after an event", int32_t(F), {0, 1, 0, 1, 0, 1, 0, 1}, 1, 0.5, 0,
         kDiscrDeadTime, kDx, 0, 0, 0, {float(0.5 * kDx), float(4.5 * kDx), N}, {0.5f, 0.5f, N}, 2},
        {"a dead time past the end of the range ends the scan", int32_t(F), {0, 0, 0, 0, 1}, 1, 0.5, 0,
         kDiscrDeadTime, kDx, 0, 0, 0, {float(3.5 * kDx), N}, {0.5f, N}, 1},
        {"a negative x delta with a dead time still moves forward", int32_t(F), {0, 1, 0, 1}, 1, 0.5, 0,
         kDiscrDeadTime, -1, 0, 0, 0, {-0.5f, -2.5f, N}, {0.5f, 0.5f, N}, 2},
        {"a dead time stops at a separator", int32_t(F), {0, 1, N, 0, 1}, 1, 0.5, 0, kDiscrDeadTime, kDx, 0, 0,
         0, {float(0.5 * kDx), N, float(1.5 * kDx), N}, {0.5f, N, 0.5f, N}, 2},
        {"a dead time reaching past the range still stops at a separator", int32_t(F), {0, 1, N, 0, 1}, 1, 0.5,
         0, kDiscrDeadTime, 0.0001, 0, 0, 0, {0.5f * 0.0001f, N, 1.5f * 0.0001f, N}, {0.5f, N, 0.5f, N}, 2},
        {"a dead time after a window event jumps from the excursion's end", int32_t(F),
         {0, 1, 0, 0, 1, 0, 1, 0, 0}, 2, 0.5, 2, kDiscrDeadTime, kDx, 0, 0, 0, {float(1 * kDx), float(6 * kDx), N},
         {1, 1, N}, 2},
        {"an excursion cut by a separator gives no event and keeps the separator", int32_t(F),
         {0, 1, N, 0, 1, 0, 0}, 2, 0.5, 2, 0, 1, 0, 0, 0, {N, 2, N}, {N, 1, N}, 1},
        {"an empty signal gives only the closing separator", int32_t(F), {}, 1, 0.5, 0, 0, 1, 0, 0, 0, {N},
         {N}, 0},
    };
    for (const Case& c : cases) {
        VectorOutput store;
        store.elementSize = ElementSize(c.numType);
        DiscriminatorOutput out = store.Make(kDiscrDefaultStep);
        const std::vector<uint8_t> samples = Samples(c.numType, c.signal);
        const DiscriminatorResult r = Discriminate(samples.data(), c.numType, Settings(c), out);
        EXPECT_EQ(r.events, c.events) << c.behaviour;
        // Fatal, because the copy below takes `written` points, and a count past the stored ones
        // would read outside the vector. It also ends the test, so later cases do not run.
        ASSERT_EQ(r.written, int32_t(c.times.size())) << c.behaviour;
        std::vector<float> times(store.times.begin(), store.times.begin() + r.written);
        EXPECT_TRUE(trenel_test::SameSeries(times, c.times)) << c.behaviour;
        EXPECT_TRUE(trenel_test::SameSeries(store.Values(c.numType, r.written), c.values)) << c.behaviour;
    }
}

// The signal gives 0.5, a separator, 1.5 and a separator. Position 1 answers the marker read from
// the signal and position 3 is the closing one; both are compared by their bits, since isnan would
// accept any pattern.
TEST(WindowDiscr, WrittenSeparatorsAreTrenelsNan) {
    const std::vector<float> signal = {0, 1, P, 0, 1};
    VectorOutput store;
    DiscriminatorOutput out = store.Make(kDiscrDefaultStep);
    DiscriminatorSettings s;
    s.level1 = 0.5;
    s.range = DiscriminatorRange(0, 0, 1, 5);
    const DiscriminatorResult r = Discriminate(signal.data(), kNumTypeFloat32, s, out);
    ASSERT_EQ(r.written, 4);
    EXPECT_EQ(trenel_test::Bits(store.times[1]), 0xFFFFFFFFu);
    EXPECT_EQ(trenel_test::Bits(store.times[3]), 0xFFFFFFFFu);
}

// Two events and a closing separator would need three places, past the capacity of 2, yet the
// events must still be counted with nothing to store or grow.
TEST(WindowDiscr, WithoutOutputsItOnlyCounts) {
    const std::vector<float> signal = {0, 0, 1, 1, 0, 0, 1};
    DiscriminatorOutput out;  // no times, no values, no growth
    out.capacity = out.step = 2;
    DiscriminatorSettings s;
    s.level1 = 0.5;
    s.range = DiscriminatorRange(0, 0, 1, 7);
    EXPECT_EQ(Discriminate(signal.data(), kNumTypeFloat32, s, out).events, 2);
}

// A signal of `pulses` pulses 0, 1.
std::vector<float> Pulses(int32_t pulses) {
    std::vector<float> x;
    // Each pulse adds one rising crossing of 0.5, at 2 * i + 0.5 samples.
    for (int32_t i = 0; i < pulses; ++i) x.insert(x.end(), {0.0f, 1.0f});
    return x;
}

TEST(WindowDiscr, OutputsGrowByTheStepAndKeepEveryEvent) {
    const std::vector<float> signal = Pulses(5);
    VectorOutput store;
    DiscriminatorOutput out = store.Make(2);
    DiscriminatorSettings s;
    s.level1 = 0.5;
    s.range = DiscriminatorRange(0, 0, 1, int32_t(signal.size()));
    const DiscriminatorResult r = Discriminate(signal.data(), kNumTypeFloat32, s, out);
    EXPECT_EQ(r.events, 5);
    EXPECT_EQ(r.written, 6);
    // The capacity goes 2, 4, 6, 8. Five events and the closing separator would fit in 6, so a
    // growth is also expected when the outputs are exactly full.
    EXPECT_EQ(store.growths, 3);
    EXPECT_EQ(out.capacity, 8);
    std::vector<float> times(store.times.begin(), store.times.begin() + 6);
    EXPECT_TRUE(trenel_test::SameSeries(times, {0.5f, 2.5f, 4.5f, 6.5f, 8.5f, N}));
}

TEST(WindowDiscr, AFailedGrowthEndsTheScanWithoutWritingPastTheOutputs) {
    const std::vector<float> signal = Pulses(5);
    VectorOutput store;
    // Refuses the first growth, the one due when two events have filled the step of 2. The
    // remaining three pulses are then not counted either.
    store.failGrowthAt = 0;
    DiscriminatorOutput out = store.Make(2);
    DiscriminatorSettings s;
    s.level1 = 0.5;
    s.range = DiscriminatorRange(0, 0, 1, int32_t(signal.size()));
    const DiscriminatorResult r = Discriminate(signal.data(), kNumTypeFloat32, s, out);
    // The two events fill the outputs; no room is left for the closing
    // separator.
    EXPECT_EQ(r.events, 2);
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(store.times.size(), 2u);
    EXPECT_TRUE(trenel_test::SameSeries(store.times, {0.5f, 2.5f}));
}

// The sign gives the direction, with 0 and NaN taken as not negative. Of the sizes tried, 1.5 and
// up select window events and only 3 selects crossing events, so -2.5 is still timed at the
// extreme. NaN counts as a window mode.
TEST(WindowDiscrMode, TheModeNumberSelectsDirectionKindAndTiming) {
    struct Case {
        double mode;
        bool negative, window, crossing;
    } cases[] = {
        {1, false, false, false},  {0, false, false, false}, {-1, true, false, false},
        {1.5, false, true, false}, {2, false, true, false},  {-2, true, true, false},
        {3, false, true, true},    {-3, true, true, true},   {-2.5, true, true, false},
        {std::nan(""), false, true, false},
    };
    for (const Case& c : cases) {
        const DiscriminatorMode m = DiscriminatorMode::FromNumber(c.mode);
        EXPECT_EQ(m.negativeGoing, c.negative) << c.mode;
        EXPECT_EQ(m.window, c.window) << c.mode;
        EXPECT_EQ(m.crossingEvents, c.crossing) << c.mode;
    }
}

// Ends are divided by the x delta and cut toward zero: 1 and 2 with 0.5 give samples 2 and 4. A
// zero x delta makes both quotients infinite, which lands on the last sample, 7; a NaN end becomes
// 0. An empty signal gives 0 to -1, an end before the start, so no sample lies in it.
TEST(WindowDiscrRange, RangeEndsAreCheckedAgainstTheSignal) {
    struct Case {
        const char* behaviour;
        double a, b, dx;
        int32_t count;
        int32_t start, end;
    } cases[] = {
        {"equal ends scan the whole signal", 3, 3, 1, 8, 0, 7},
        {"ends in x over the x delta", 2, 5, 1, 8, 2, 5},
        {"ends in either order", 5, 2, 1, 8, 2, 5},
        {"fractions truncate", 2.9, 5.9, 1, 8, 2, 5},
        {"the x delta divides", 1, 2, 0.5, 8, 2, 4},
        {"a low end before the signal is its first sample", -10, 2, 1, 8, 0, 2},
        {"a high end past the signal is its last sample", 2, 100, 1, 8, 2, 7},
        {"both ends past the signal", 50, 100, 1, 8, 7, 7},
        {"a zero x delta", 1, 2, 0, 8, 7, 7},
        {"NaN ends", std::nan(""), 2, 1, 8, 0, 2},
        {"an empty signal", 0, 0, 1, 0, 0, -1},
        {"an empty signal with a range", 1, 2, 1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        const ScanRange r = DiscriminatorRange(c.a, c.b, c.dx, c.count);
        EXPECT_EQ(r.start, c.start) << c.behaviour;
        EXPECT_EQ(r.end, c.end) << c.behaviour;
    }
}

// With both bits set the larger step wins.
TEST(WindowDiscr, StepsFollowTheAllocationBits) {
    EXPECT_EQ(DiscriminatorStep(0), 100);
    EXPECT_EQ(DiscriminatorStep(kDiscrStep1000), 1000);
    EXPECT_EQ(DiscriminatorStep(kDiscrStep10000), 10000);
    EXPECT_EQ(DiscriminatorStep(kDiscrStep1000 | kDiscrStep10000), 10000);
}

}  // namespace
}  // namespace trenel

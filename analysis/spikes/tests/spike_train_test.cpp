// Cycle separators, markers and the conversion of number parameters.
#include "cycle_rates.h"
#include "spike_train.h"
#include "train_test_support.h"

#include <cmath>
#include <vector>

namespace trenel {
namespace {

using trenel_test::Inf;
using trenel_test::N;
using trenel_test::P;

TEST(SpikeTrainSeparators, BothNanPatternsSeparateCyclesAndInfinityOnlyMarks) {
    // Each separator is also a marker, but positive infinity is a marker that does not end a
    // cycle. Negative infinity is neither and passes as an ordinary value.
    struct Case {
        const char* what;
        float value;
        bool separator;
        bool marker;
    } cases[] = {
        {"NaN with every bit set", N, true, true},
        {"NaN with the sign bit clear", P, true, true},
        {"quiet NaN of the library", std::nanf(""), true, true},
        {"positive infinity", Inf, false, true},
        {"negative infinity", -Inf, false, false},
        {"a time", 0.25f, false, false},
        {"largest finite float", 3.4028235e38f, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNanValue(c.value), c.separator) << c.what;
        EXPECT_EQ(IsMarker(c.value), c.marker) << c.what;
    }
}

TEST(SpikeTrainSeparators, TrenelWritesTheNanWithEveryBitSet) {
    // NaN never equals itself, so the bits are compared instead of the floats.
    EXPECT_EQ(trenel_test::Bits(kTrenelNan), 0xFFFFFFFFu);
}

TEST(SpikeTrainCycles, AnEmptyCycleSitsBetweenTwoSeparators) {
    // 0.1, 0.2, NaN, NaN, 0.5, NaN: three cycles, cycle 1 empty.
    const std::vector<float> train = {0.1f, 0.2f, N, P, 0.5f, N};
    const int32_t cycles = CountSeparators(train.data(), int32_t(train.size()));
    // Both arrays below hold three entries, so another count must not reach DecomposeCycles.
    ASSERT_EQ(cycles, 3);
    int32_t starts[3], counts[3];
    DecomposeCycles(train.data(), int32_t(train.size()), cycles, starts, counts);
    // The separators sit at 2, 3 and 5, and each cycle starts right after the one before: 0, 3, 4.
    // The empty cycle's start is the index of its own separator.
    EXPECT_EQ(std::vector<int32_t>(starts, starts + 3), (std::vector<int32_t>{0, 3, 4}));
    EXPECT_EQ(std::vector<int32_t>(counts, counts + 3), (std::vector<int32_t>{2, 0, 1}));
}

TEST(SpikeTrainCycles, SeparatorCountsGoPast32767) {
    // A signed 16-bit counter would wrap to -31072 here.
    std::vector<float> train(100000, N);
    EXPECT_EQ(CountSeparators(train.data(), int32_t(train.size())), 100000);
}

TEST(SpikeTrainExtremes, MarkersAreIgnoredEvenAsTheFirstPoint) {
    // A marker must not seed the search: comparisons with NaN are false, so it would never be
    // replaced, and no time exceeds an infinite maximum.
    struct Case {
        const char* what;
        std::vector<float> train;
        bool found;
        float maximum, minimum;
    } cases[] = {
        {"plain", {3, 1, 2}, true, 3, 1},
        {"separator first", {N, 10, N, 20, N}, true, 20, 10},
        {"infinity first", {Inf, 5, -2}, true, 5, -2},
        {"markers only", {N, Inf, P}, false, 0, 0},
        {"empty", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        const TrainExtremes e = FindExtremesIgnoringMarkers(c.train.data(), int32_t(c.train.size()));
        EXPECT_EQ(e.found, c.found) << c.what;
        // Without an ordinary value the extremes have no meaning, so they are not compared.
        if (c.found) {
            EXPECT_EQ(e.maximum, c.maximum) << c.what;
            EXPECT_EQ(e.minimum, c.minimum) << c.what;
        }
    }
}

TEST(NumberParameters, TruncateTowardZeroAndSaturate) {
    // Casting a double outside the 32-bit range, or NaN, to an integer is undefined in C++, so
    // these inputs need defined answers: the nearest limit, and 0 for NaN.
    struct Case {
        double value;
        int32_t expected;
    } cases[] = {
        {3.9, 3},           {-3.9, -3},        {0.0, 0},           {-0.5, 0},
        {70000.0, 70000},   {1e12, 2147483647}, {-1e12, -2147483647 - 1},
        {std::nan(""), 0},  {HUGE_VAL, 2147483647},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncateHeldToInt32(c.value), c.expected) << c.value;
    // 96.7 is truncated to 96, leaving exactly the bits 32 and 64.
    EXPECT_EQ(FlagBits(32 + 64 + 0.7), 96);
}

}  // namespace
}  // namespace trenel

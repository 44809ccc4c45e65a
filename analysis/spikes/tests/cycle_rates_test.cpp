// Per-cycle rates (EventFreq) and cycle times (MakeCycleWave) over arrays.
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

struct Rates {
    std::vector<float> frequency, latency, eventCount;
};

// The separators are counted first because their number sizes every array; DecomposeCycles then
// fills the starts and counts that ComputeCycleRates reads. Events after the last separator add no
// cycle to these arrays.
Rates RatesOf(const std::vector<float>& train, const EventFreqMode& mode) {
    const int32_t n = int32_t(train.size());
    const int32_t cycles = CountSeparators(train.data(), n);
    std::vector<int32_t> starts(static_cast<size_t>(cycles)), counts(static_cast<size_t>(cycles));
    DecomposeCycles(train.data(), n, cycles, starts.data(), counts.data());
    Rates r;
    // No expected value is -1, so an entry the function skips shows up.
    r.frequency.assign(size_t(cycles), -1);
    r.latency.assign(size_t(cycles), -1);
    r.eventCount.assign(size_t(cycles), -1);
    ComputeCycleRates(train.data(), cycles, starts.data(), counts.data(), mode,
                      {r.frequency.data(), r.latency.data(), r.eventCount.data()});
    return r;
}

// Three cycles: four events, one event, and none between the last two separators.
const std::vector<float> kWorkedTrain = {1.0f, 1.1f, 1.15f, 1.5f, N, 2.0f, N, N};

// In groups of 2 the closest pair, 1.1 and 1.15, gives 1 / 0.05 = 20 with latency 1.1. In a window
// of 0.2 the events 1.0, 1.1 and 1.15 give 3 / 0.2 = 15. Count mode divides intervals by their
// span: when 10 events are asked of {1.0, 1.5, 2.0}, the group shrinks to those three and gives 2
// / 1 = 2. An empty cycle has frequency 0 and latency NaN.
TEST(EventFreq, GivesOneRateLatencyAndCountPerCycleOfEachWorkedTrain) {
    struct Case {
        const char* behaviour;
        std::vector<float> train;
        double x, mode;
        std::vector<float> frequency, latency, eventCount;
    } cases[] = {
        {"count mode: the tightest pair wins", kWorkedTrain, 2, 0, {20, 0, 0}, {1.1f, 2.0f, N}, {4, 1, 0}},
        {"window mode: the most events inside the window", kWorkedTrain, 0.2, 1, {15, 5, 0}, {1.0f, 2.0f, N},
         {4, 1, 0}},
        {"count mode with more events asked than any cycle holds", {1.0f, 1.5f, 2.0f, N, 3.0f, 3.25f, N}, 10,
         0, {2, 4}, {1.0f, 3.0f}, {3, 2}},
        {"count mode: the earliest of equally tight groups", {0.0f, 0.25f, 0.5f, 0.75f, N}, 3, 0, {4}, {0.0f},
         {4}},
        {"both NaN patterns close cycles", {1.0f, 1.5f, P, 2.0f, 2.25f, N}, 2, 0, {2, 4}, {1.0f, 2.0f},
         {2, 2}},
        {"a count below 1 groups single events", {1.0f, 1.5f, N}, -5, 0, {0}, {1.0f}, {2}},
        {"a group of one event has frequency 0", {1.0f, 1.5f, N}, 1, 0, {0}, {1.0f}, {2}},
        {"window mode: an empty cycle has no events", {N}, 0.5, 2, {0}, {N}, {0}},
    };
    for (const Case& c : cases) {
        const Rates r = RatesOf(c.train, EventFreqMode::FromNumbers(c.x, c.mode));
        // 1.15f - 1.1f is not exactly 0.05, so the frequencies alone are given 1e-4 here.
        EXPECT_TRUE(trenel_test::SameSeries(r.frequency, c.frequency, 1e-4)) << c.behaviour;
        EXPECT_TRUE(trenel_test::SameSeries(r.latency, c.latency)) << c.behaviour;
        EXPECT_TRUE(trenel_test::SameSeries(r.eventCount, c.eventCount)) << c.behaviour;
    }
}

TEST(EventFreq, OnlyTheOutputsGivenAreWritten) {
    const int32_t cycles = 3;
    int32_t starts[cycles], counts[cycles];
    DecomposeCycles(kWorkedTrain.data(), int32_t(kWorkedTrain.size()), cycles, starts, counts);
    std::vector<float> latency(cycles, -1);
    // Null stands for an output that is not wanted; the latencies must match those of the first
    // case above.
    ComputeCycleRates(kWorkedTrain.data(), cycles, starts, counts, EventFreqMode::FromNumbers(2, 0),
                      {nullptr, latency.data(), nullptr});
    EXPECT_TRUE(trenel_test::SameSeries(latency, {1.1f, 2.0f, N}));
}

// The mode is cut toward zero first, so 0.9 and -0.5 both select count mode. groupSize is x cut
// the same way and raised to at least 1 (0.2 and -4 give 1), while the width keeps x as a float in
// both modes. 70000 does not fit in 16 bits.
TEST(EventFreqMode, TruncatedModeZeroSelectsCountMode) {
    struct Case {
        double x, mode;
        bool window;
        int32_t groupSize;
        float width;
    } cases[] = {
        {2, 0, false, 2, 2},      {2.9, 0.9, false, 2, 2.9f}, {3, -0.5, false, 3, 3},
        {0.2, 1, true, 1, 0.2f},  {0.2, -1, true, 1, 0.2f},   {0, 0, false, 1, 0},
        {-4, 0, false, 1, -4},    {70000, 0, false, 70000, 70000},
    };
    for (const Case& c : cases) {
        const EventFreqMode m = EventFreqMode::FromNumbers(c.x, c.mode);
        EXPECT_EQ(m.window, c.window) << c.x << " " << c.mode;
        EXPECT_EQ(m.groupSize, c.groupSize) << c.x << " " << c.mode;
        EXPECT_EQ(m.windowWidth, c.width) << c.x << " " << c.mode;
    }
}

// An event's time is the start plus the period times the markers before it: with start 1 and
// period 2, {0.1, N, 0.2} gives 1 and 3. The return value counts markers, so the open last cycle
// is left out of it.
TEST(MakeCycleWave, GivesEachEventItsCycleStartTime) {
    struct Case {
        const char* behaviour;
        std::vector<float> train;
        float start, period;
        std::vector<float> times;
        int32_t cycles;
    } cases[] = {
        {"cycles follow one another by the period", {0.1f, 0.2f, N, 0.3f, N}, 10, 5, {10, 10, N, 15, N}, 2},
        {"both NaN patterns and positive infinity mark cycles", {0.1f, P, 0.2f, Inf, 0.3f, N},
         0, 1, {0, N, 1, N, 2, N}, 3},
        {"events after the last marker belong to the next cycle", {0.1f, N, 0.2f}, 1, 2, {1, N, 3}, 1},
        {"a period of 0 still counts the cycles passed", {0.1f, N, 0.2f, N}, 4, 0, {4, N, 4, N}, 2},
        {"an empty train", {}, 4, 1, {}, 0},
    };
    for (const Case& c : cases) {
        std::vector<float> out(c.train.size(), -1);
        const int32_t cycles =
            ComputeCycleTimes(c.train.data(), int32_t(c.train.size()), c.start, c.period, out.data());
        EXPECT_EQ(cycles, c.cycles) << c.behaviour;
        EXPECT_TRUE(trenel_test::SameSeries(out, c.times)) << c.behaviour;
        for (size_t i = 0; i < out.size(); ++i)
            if (std::isnan(out[i])) {
                EXPECT_EQ(trenel_test::Bits(out[i]), 0xFFFFFFFFu) << c.behaviour;
            }
    }
}

TEST(MakeCycleWave, ManyCyclesDoNotDrift) {
    // 100000 cycles of one event: the last cycle's time is start + 99999
    // periods, as close as a float can hold it.
    std::vector<float> train;
    for (int i = 0; i < 100000; ++i) train.insert(train.end(), {0.5f, N});
    std::vector<float> out(train.size());
    ASSERT_EQ(ComputeCycleTimes(train.data(), int32_t(train.size()), 10.0f, 0.1f, out.data()), 100000);
    // The last point is the marker, so the event lies one before it. The expected time comes from
    // a single multiplication; adding the period cycle by cycle in float would gather rounding
    // error over 99999 steps.
    EXPECT_EQ(out[out.size() - 2], float(10.0 + 99999 * double(0.1f)));
}

}  // namespace
}  // namespace trenel

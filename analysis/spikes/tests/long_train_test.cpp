// Every computation on a train of a million events: counts and indices go
// far past 16 bits, and each computation stays near linear in the length.
#include "cross_correlation.h"
#include "cycle_deletion.h"
#include "cycle_rates.h"
#include "discriminator.h"
#include "inst_freq.h"
#include "rect_integral.h"
#include "spike_train.h"
#include "train_test_support.h"

#include <orvik/numeric_conversion.h>

#include <vector>

namespace trenel {
namespace {

using trenel_test::N;

// A cycle takes 1000 times and one separator, so the 1000 cycles make a train of 1,001,000 points.
constexpr int32_t kEvents = 1000000;
constexpr int32_t kEventsPerCycle = 1000;
constexpr int32_t kCycles = kEvents / kEventsPerCycle;
constexpr float kInterval = 0.001f;

// 1000 cycles of 1000 events 1 ms apart, each cycle timed from its start.
std::vector<float> CycledTrain() {
    std::vector<float> t;
    t.reserve(size_t(kEvents + kCycles));
    for (int32_t c = 0; c < kCycles; ++c) {
        // Each time is a product, not a running sum, so float rounding does not pile up along the
        // cycle.
        for (int32_t i = 0; i < kEventsPerCycle; ++i) t.push_back(float(i) * kInterval);
        // The last cycle gets its separator too, which makes the number of separators equal the
        // number of cycles.
        t.push_back(N);
    }
    return t;
}

TEST(MillionEventTrain, InstantaneousFrequenciesCoverEveryInterval) {
    const std::vector<float> train = CycledTrain();
    const int32_t n = int32_t(train.size());
    std::vector<float> out(size_t(InstFreqCapacity(n)));
    InstFreqOptions o;
    o.cycles = true;
    // 999 frequencies and a NaN per cycle.
    EXPECT_EQ(InstFreqCore(train.data(), out.data(), n, o), kEvents);
    // Both times of this interval lie near 0.5 s, where neighbouring floats are about 6e-8 apart.
    // Rounding can therefore shift the 1000 Hz by less than 0.1, well within the tolerance.
    EXPECT_NEAR(out[500], 1000.0, 0.5);
    o.cycles = false;
    // Across the separators every pair of neighbours counts.
    EXPECT_EQ(InstFreqCore(train.data(), out.data(), n, o), kEvents - 1);
}

TEST(MillionEventTrain, TheDiscriminatorFindsAMillionPulses) {
    std::vector<float> signal;
    signal.reserve(2 * size_t(kEvents));
    // Each pair 0, 1 rises through the level 0.5 halfway between its points, so pulse i lies at x
    // = 2i + 0.5.
    for (int32_t i = 0; i < kEvents; ++i) signal.insert(signal.end(), {0.0f, 1.0f});
    std::vector<float> times(10000);
    DiscriminatorOutput out;
    out.step = out.capacity = 10000;
    out.times = times.data();
    // The buffer starts with room for 10,000 times and must grow for the rest. Resizing may move
    // the vector's storage, so the output's pointer has to be set again before the next write.
    out.grow = [&times](DiscriminatorOutput& o, int32_t capacity) {
        times.resize(size_t(capacity));
        o.times = times.data();
        return true;
    };
    DiscriminatorSettings s;
    s.level1 = 0.5;
    s.range = DiscriminatorRange(0, 0, 1, int32_t(signal.size()));
    const DiscriminatorResult r = Discriminate(signal.data(), kNumTypeFloat32, s, out);
    EXPECT_EQ(r.events, kEvents);
    EXPECT_EQ(r.written, kEvents + 1);
    // The last pulse is at 1999998.5. Floats of this size are 0.125 apart, so the time is held
    // exactly and can be compared without a tolerance.
    EXPECT_EQ(times[size_t(kEvents) - 1], float(2 * (kEvents - 1) + 0.5));
}

TEST(MillionEventTrain, PerCycleRatesCountEveryCycle) {
    const std::vector<float> train = CycledTrain();
    const int32_t n = int32_t(train.size());
    const int32_t cycles = CountSeparators(train.data(), n);
    // The vectors below have room for kCycles entries, so another count must stop the test before
    // DecomposeCycles writes to them.
    ASSERT_EQ(cycles, kCycles);
    std::vector<int32_t> starts(kCycles), counts(kCycles);
    DecomposeCycles(train.data(), n, cycles, starts.data(), counts.data());
    std::vector<float> frequency(kCycles), eventCount(kCycles);
    ComputeCycleRates(train.data(), cycles, starts.data(), counts.data(), EventFreqMode::FromNumbers(2, 0),
                      {frequency.data(), nullptr, eventCount.data()});
    EXPECT_EQ(eventCount[kCycles - 1], float(kEventsPerCycle));
    EXPECT_NEAR(frequency[kCycles - 1], 1000.0, 5.0);
    // A window of 10.5 ms holds the events at 0, 1, ... 10 ms, which are 11. Its end lies midway
    // between two events, so rounding of the times cannot change the count.
    ComputeCycleRates(train.data(), cycles, starts.data(), counts.data(), EventFreqMode::FromNumbers(0.0105, 1),
                      {frequency.data(), nullptr, nullptr});
    EXPECT_NEAR(frequency[0], 11 / 0.0105, 1.0);
}

TEST(MillionEventTrain, CycleTimesAndDeletionReachTheLastCycle) {
    std::vector<float> train = CycledTrain();
    const int32_t n = int32_t(train.size());
    std::vector<float> cycleTimes(train.size());
    EXPECT_EQ(ComputeCycleTimes(train.data(), n, 0, 1, cycleTimes.data()), kCycles);
    // The last point is a separator, so the last event is at n - 2. With start 0 and period 1,
    // cycle c has the time c, here 999.
    EXPECT_EQ(cycleTimes[size_t(n) - 2], float(kCycles - 1));

    // Cycles 10 to 19 go from the train and from its cycle times.
    const int32_t kept = DeleteCyclesFromTrainData(train.data(), n, 10, 19, false);
    // Each deleted cycle takes its separator along: 10 times 1001 points go and 990,990 stay.
    EXPECT_EQ(kept, n - 10 * (kEventsPerCycle + 1));
    EXPECT_EQ(CountSeparators(train.data(), kept), kCycles - 10);
    const int32_t keptTimes = DeleteCyclesFromTrainData(cycleTimes.data(), n, 10, 19, true);
    EXPECT_EQ(keptTimes, kept);
    // With the last argument true the later cycle times close the gap: the last cycle moves from
    // 999 down to 989.
    EXPECT_EQ(cycleTimes[size_t(keptTimes) - 2], float(kCycles - 1 - 10));
}

TEST(MillionEventTrain, TheRectifiedIntegralRunsOverAMillionPoints) {
    std::vector<float> y(kEvents, -1.0f);
    const IntegralRange r = RectIntegralRange(0, 0, 1, kEvents);
    // Every -1 is rectified to 1, and a million points bound 999,999 intervals of area 1.
    EXPECT_DOUBLE_EQ(RectIntegrateFloat32(y.data(), r, 1, 0), double(kEvents - 1));
}

TEST(MillionEventTrain, TheAutoCorrelationOfASortedTrainStaysLinear) {
    // Events 1 ms apart, a window of 1.5 ms: each event pairs only with
    // itself. A search from the start for every event would take hours here.
    std::vector<float> train(kEvents);
    // The product is formed in double and rounded once. Near 1000 s floats are about 6e-5 s apart,
    // too little to bring a neighbour 1 ms away into the window.
    for (int32_t i = 0; i < kEvents; ++i) train[size_t(i)] = float(double(i) * 0.001);
    std::vector<float> counts(3, 0.0f);
    EXPECT_EQ(CrossCorrelate(train.data(), kEvents, train.data(), kEvents, 0.0015, 0.0005, counts.data(), 3),
              kEvents);
    // Three bins of 0.5 ms span the window, and the zero lag of an event with itself falls in the
    // middle one.
    EXPECT_EQ(counts, (std::vector<float>{0, float(kEvents), 0}));
}

}  // namespace
}  // namespace trenel

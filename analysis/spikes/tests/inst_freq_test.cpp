// Instantaneous frequencies of a train, across it or cycle by cycle.
#include "inst_freq.h"
#include "train_test_support.h"

#include <vector>

namespace trenel {
namespace {

using trenel_test::Inf;
using trenel_test::N;
using trenel_test::P;

// Test-local bits that let one table column switch on several options; Options unpacks them into
// separate fields.
constexpr int32_t kByCycle = 1, kLeadingZero = 32, kTrailingZero = 64, kLeadingLarge = 128,
                  kTrailingLarge = 256;
constexpr float L = kLargeFrequency;

// The inputs of a single InstFreqCore call and the exact series it must produce, checked in both
// length and values.
struct FrequencyCase {
    const char* behaviour;
    std::vector<float> train;
    int32_t flags;
    double period;
    int32_t hostVersion;
    std::vector<float> expected;  // the values written, as the count says
};

InstFreqOptions Options(const FrequencyCase& c) {
    InstFreqOptions o;
    o.cycles = c.flags & kByCycle;
    o.period = c.period;
    o.leadingZero = c.flags & kLeadingZero;
    o.trailingZero = c.flags & kTrailingZero;
    o.leadingLarge = c.flags & kLeadingLarge;
    o.trailingLarge = c.flags & kTrailingLarge;
    o.hostVersion = c.hostVersion;
    return o;
}

TEST(InstFreq, WritesTheFrequenciesOfEachWorkedTrain) {
    // An interval d gives 1/d, so 0 and 0.1 give 10. Without cycles separators are skipped: in 0,
    // 0.1, NaN, 0.5 the second interval is 0.4 and gives 2.5. By cycle each separator ends a cycle
    // and is written as NaN, so with period 0.5 the lone 0.5 gives 1/0.5 = 2. A cycle with no
    // event gives 0, and so does a lone event when the period is 0. An infinite time gives 1/Inf =
    // 0.
    const FrequencyCase cases[] = {
        {"a train without separators gives one value per interval", {0.0f, 0.1f, 0.3f}, 0, 0, 313, {10, 5}},
        {"without cycles the interval across a separator counts", {0.0f, 0.1f, N, 0.5f, N}, 0, 0, 313,
         {10, 2.5f}},
        {"by cycle a cycle of one event gets 1/P", {0.0f, 0.1f, N, 0.5f, N}, kByCycle, 0.5, 313,
         {10, N, 2, N}},
        {"by cycle a separator at the start gives 0 and NaN", {N, 0.2f, 0.4f}, kByCycle, 0, 313, {0, N, 5}},
        {"an empty cycle gives 0 and NaN", {0.0f, 0.5f, N, N, 0.1f, 0.2f, N}, kByCycle, 0, 313,
         {2, N, 0, N, 10, N}},
        {"both NaN patterns close cycles", {0.0f, 0.1f, P, 0.5f, N}, kByCycle, 0.5, 313, {10, N, 2, N}},
        {"a train of one point gets 1/P", {0.3f}, 0, 0.5, 313, {2}},
        {"a train of one point with period 0 gets 0", {0.3f}, 0, 0, 313, {0}},
        {"a lone separator is no lone event", {N}, 0, 0.5, 313, {0}},
        {"a lone separator by cycle is an empty cycle", {N}, kByCycle, 0.5, 313, {0, N}},
        {"an empty train gives nothing", {}, 0, 0, 313, {}},
        {"an empty train on an older host gives two large values", {}, 0, 0, 299, {L, L}},
        {"leading and trailing zeros frame the frequencies", {0.0f, 0.5f}, kLeadingZero | kTrailingZero, 0,
         313, {0, 2, 0}},
        {"large values frame the frequencies", {0.0f, 0.5f}, kLeadingLarge | kTrailingLarge, 0, 313,
         {L, 2, L}},
        {"the large value wins over the zero", {0.0f, 0.5f},
         kLeadingZero | kLeadingLarge | kTrailingZero | kTrailingLarge, 0, 313, {L, 2, L}},
        {"a train of NaNs only gives a single 0", {N, P, N}, 0, 0, 313, {0}},
        {"a train of NaNs only with a leading zero gives 0, 0", {N, P, N}, kLeadingZero, 0, 313, {0, 0}},
        {"without cycles a lone time among NaNs gets 1/P", {N, 0.5f, N}, 0, 0.25, 313, {4}},
        {"a leading large value does not hide a lone time", {N, 0.5f, N}, kLeadingLarge, 0.25, 313, {L, 4}},
        {"a leading zero does not hide a first cycle of one event", {0.5f, N, 0.1f, 0.2f, N},
         kByCycle | kLeadingZero, 0.5, 313, {0, 2, N, 10, N}},
        {"by cycle a falling interval keeps its sign", {0.5f, 0.25f, N}, kByCycle, 0, 313, {-4, N}},
        {"across the train a falling interval counts by its size", {0.5f, 0.25f}, 0, 0, 313, {4}},
        {"equal times give an infinite frequency", {0.5f, 0.5f}, 0, 0, 313, {Inf}},
        {"events after the last separator have no closing NaN", {0.0f, 0.5f, N, 0.0f, 0.25f}, kByCycle, 0,
         313, {2, N, 4}},
        {"positive infinity is an event time, not a separator", {0.0f, 0.5f, Inf}, 0, 0, 313, {2, 0}},
    };
    for (const FrequencyCase& c : cases) {
        const int32_t n = int32_t(c.train.size());
        // The room is 2n + 2 values, so an empty train still has the two places that its
        // older-host case fills.
        std::vector<float> out(size_t(InstFreqCapacity(n)), N);
        const int32_t written = InstFreqCore(c.train.data(), out.data(), n, Options(c));
        // Checked before resize, which would otherwise pad the vector with zeros and hide a count
        // beyond the room. A failure here ends the whole test, while a mismatch below lets the
        // later cases run.
        ASSERT_LE(written, int32_t(out.size())) << c.behaviour;
        out.resize(size_t(written));
        // NaN compares unequal to itself, so plain vector equality would fail on every series
        // holding a separator.
        EXPECT_TRUE(trenel_test::SameSeries(out, c.expected)) << c.behaviour;
    }
}

TEST(InstFreq, OneEventOnAnOlderHostCountsTheValueTheCallerLeftAsSecond) {
    const std::vector<float> train = {0.3f};
    // Prefilled with N so that the second counted value has a known pattern; it is compared by
    // bits because a float comparison fails for NaN.
    std::vector<float> out = {N, N, N, N};
    InstFreqOptions o;
    o.period = 0.5;
    o.hostVersion = 250;
    ASSERT_EQ(InstFreqCore(train.data(), out.data(), 1, o), 2);
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(trenel_test::Bits(out[1]), 0xFFFFFFFFu);
}

TEST(InstFreq, CyclesOfNaNsOnlyFillTheWholeRoom) {
    // Every separator of an all-NaN train writes two values, and the framing
    // two more: the output's room of 2n + 2 is exactly used.
    const std::vector<float> train(5, N);
    // One element beyond the capacity acts as a guard: twelve values fill indices 0 to 11, and
    // index 12 must still hold 7.
    std::vector<float> out(size_t(InstFreqCapacity(5)) + 1, 7.0f);
    InstFreqOptions o;
    o.cycles = true;
    o.leadingZero = o.trailingZero = true;
    EXPECT_EQ(InstFreqCore(train.data(), out.data(), 5, o), 12);
    EXPECT_EQ(out[12], 7.0f);
}

TEST(InstFreq, SeparatorsWrittenAreTrenelsNan) {
    const std::vector<float> train = {0.0f, 0.1f, P};
    // Prefilled with zeros, so the NaN found at index 1 must come from the call. The train closes
    // with P, the other NaN pattern, which shows that the separator written does not depend on the
    // input's bits.
    std::vector<float> out(8, 0.0f);
    InstFreqOptions o;
    o.cycles = true;
    ASSERT_EQ(InstFreqCore(train.data(), out.data(), 3, o), 2);
    EXPECT_EQ(trenel_test::Bits(out[1]), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace trenel

// Deleting cycles from trains and their companion waves, in place.
#include "cycle_deletion.h"
#include "spike_train.h"
#include "train_test_support.h"

#include <vector>

namespace trenel {
namespace {

using trenel_test::Inf;
using trenel_test::N;
using trenel_test::P;

// The train comes in by value, so the deletion, which works in place, alters only this copy. The
// points past the returned count are no longer part of the train and are cut off.
std::vector<float> AfterDeletion(std::vector<float> data, int32_t first, int32_t last, bool shift) {
    const int32_t kept = DeleteCyclesFromTrainData(data.data(), int32_t(data.size()), first, last, shift);
    data.resize(size_t(kept));
    return data;
}

// The spacing is the mean step between the first and the last cycle that hold events: in {N, 10,
// N, 16, N, 22, N} it is (22 - 10) / 2 = 6, and with cycle 1 gone 16 and 22 become 10 and 16. For
// 20, 15, 10 it is -5, and subtracting that raises 15 to 20.
TEST(DeleteCycles, RemovesTheCyclesOfEachWorkedTrain) {
    // Cycles are numbered from 0: {0.1, 0.2}, {0.3} and {0.4}.
    const std::vector<float> train = {0.1f, 0.2f, N, 0.3f, N, 0.4f, N};
    // The same layout holding the times 10, 15 and 20: the mean spacing is (20 - 10) / 2 = 5, so
    // with cycle 1 gone the 20 becomes 15.
    const std::vector<float> cycleTimes = {10, 10, N, 15, N, 20, N};
    struct Case {
        const char* behaviour;
        std::vector<float> data;
        int32_t first, last;
        bool shift;
        std::vector<float> expected;
    } cases[] = {
        {"one cycle goes with its separator", train, 1, 1, false, {0.1f, 0.2f, N, 0.4f, N}},
        {"cycle times of later cycles shift by the mean spacing", cycleTimes, 1, 1, true, {10, 10, N, 15, N}},
        {"a last beyond the final cycle removes up to it", train, 1, 99, false, {0.1f, 0.2f, N}},
        {"events after the last separator move up", {0.1f, N, 0.2f, N, 0.5f}, 0, 0, false, {0.2f, N, 0.5f}},
        {"the first cycle", train, 0, 0, false, {0.3f, N, 0.4f, N}},
        {"every cycle", train, 0, 2, false, {}},
        {"a first past the cycles changes nothing", train, 3, 5, false, train},
        {"a first after the last changes nothing", train, 2, 1, false, train},
        {"a negative last changes nothing", train, 0, -1, false, train},
        {"a negative first counts from cycle 0", cycleTimes, -3, 0, true, {10, N, 15, N}},
        {"one separator: the cycle after it lies one spacing later", {10, N, 20}, 0, 0, true, {10}},
        {"times all in one cycle have no spacing to shift by", {N, 10, 12, N}, 0, 0, true, {10, 12, N}},
        {"a leading empty cycle counts as the cycle it is: the spacing is 6", {N, 10, N, 16, N, 22, N}, 1, 1,
         true, {N, 10, N, 16, N}},
        {"events after the last separator are a cycle of their own: the spacing is 1",
         {0, 0, N, 1, N, 2}, 0, 0, true, {0, N, 1}},
        {"trailing empty cycles add no spacing", {10, N, 15, N, N, N}, 0, 0, true, {10, N, N, N}},
        {"cycle times that run backward move forward", {20, N, 15, N, 10, N}, 0, 0, true, {20, N, 15, N}},
        {"positive infinity marks a cycle's end here", {0.1f, Inf, 0.2f, N, 0.3f, N}, 0, 0, false,
         {0.2f, N, 0.3f, N}},
        {"positive infinity counts as a cycle up to the last one", {0.1f, Inf, 0.2f, N, 0.3f, N}, 2, 2, false,
         {0.1f, Inf, 0.2f, N}},
    };
    // Where an expected series holds NaN, == on the vectors would fail, since NaN is unequal even
    // to itself.
    for (const Case& c : cases)
        EXPECT_TRUE(trenel_test::SameSeries(AfterDeletion(c.data, c.first, c.last, c.shift), c.expected))
            << c.behaviour;
}

TEST(DeleteCycles, TheTrainKeepsItsSeparatorCount) {
    std::vector<float> train = {0.1f, 0.2f, N, 0.3f, N, 0.4f, N};
    const int32_t kept = DeleteCyclesFromTrainData(train.data(), 7, 1, 1, false);
    // Only the `kept` points are counted: removing {0.3, N} leaves 5 of the 7 points, with 2
    // separators among them.
    EXPECT_EQ(CountSeparators(train.data(), kept), 2);
}

// Deleting cycle 0 moves the later markers down to positions 1 and 3, and the last of them was a
// positive infinity before the move. The bits are compared because a NaN equals nothing.
TEST(DeleteCycles, MovedMarkersBecomeTrenelsNan) {
    const std::vector<float> after = AfterDeletion({0.1f, P, 0.2f, P, 0.3f, Inf}, 0, 0, false);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(trenel_test::Bits(after[1]), 0xFFFFFFFFu);
    EXPECT_EQ(trenel_test::Bits(after[3]), 0xFFFFFFFFu);
}

// These waves hold one entry per cycle and no separators, so an entry's position is its cycle
// number.
TEST(DeleteCycles, RemovesEntriesOfPerCycleWaves) {
    struct Case {
        const char* behaviour;
        std::vector<float> data;
        int32_t first, last;
        std::vector<float> expected;
    } cases[] = {
        {"the middle entry", {1, 2, 3}, 1, 1, {1, 3}},
        {"a last beyond the entries", {1, 2, 3}, 1, 9, {1}},
        {"a negative first counts from entry 0", {1, 2, 3}, -5, 0, {2, 3}},
        {"a first past the entries changes nothing", {1, 2, 3}, 3, 4, {1, 2, 3}},
        {"a first after the last changes nothing", {1, 2, 3}, 2, 1, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<float> data = c.data;
        data.resize(size_t(DeleteCycleEntriesData(data.data(), int32_t(data.size()), c.first, c.last)));
        EXPECT_TRUE(trenel_test::SameSeries(data, c.expected)) << c.behaviour;
    }
}

}  // namespace
}  // namespace trenel

// The stimulus tree: sweep order, stepped levels and durations, templates.
#include "pulse_test_support.h"
#include "stim_template.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kedra_test {
namespace {

// Checks how stimulations are looked up, how their levels and durations step from sweep to sweep,
// and how they are drawn as templates. The first two tests exercise plain arithmetic and need no
// files. The StimulusTree fixture loads both trees before each test and frees them after it, and
// is run once for each fixture folder. Its Template helper follows a sweep to its stimulation and
// draws it, so those tests cover the lookup and the drawing together.
TEST(SweepOrder, TheFourModesOfSixSweeps) {
    struct Case {
        int mode;
        std::vector<int32_t> order;
    } cases[] = {
        {0, {1, 2, 3, 4, 5, 6}}, {1, {6, 5, 4, 3, 2, 1}}, {2, {1, 3, 2, 5, 4, 6}},
        {3, {6, 4, 5, 2, 3, 1}}, {4, {1, 6, 2, 5, 3, 4}}, {9, {1, 2, 3, 4, 5, 6}},
    };
    // For six sweeps mode 1 gives 7 - a, mode 3 is 7 minus the mode 2 order, and mode 4 works
    // inwards from both ends. The unknown mode 9 keeps the recorded order. In the extreme case
    // below the exact answer would be 2^32, which is limited to INT32_MAX.
    for (const Case& c : cases) {
        std::vector<int32_t> got;
        for (int a = 1; a <= 6; ++a) got.push_back(MapSweepOrder(a, 6, c.mode));
        EXPECT_EQ(got, c.order) << "mode " << c.mode;
    }
    // Extreme numbers from a damaged file stay inside 32 bits.
    EXPECT_EQ(MapSweepOrder(INT32_MIN, INT32_MAX, 1), INT32_MAX);
}

// The first sweep returns the base value unchanged in both forms. With factor 1 the sum grows
// linearly: -0.08 + 2 * 0.01 = -0.06 at sweep 3. With factor 3 it is 2 + 5 * 9 = 47 at sweep 4,
// and the product at sweep 3 is 180.
TEST(SteppedValues, SumAndProductFollowTheirSweep) {
    EXPECT_DOUBLE_EQ(SteppedValueSum(3, -0.08, 1, 0.01), -0.06);
    EXPECT_DOUBLE_EQ(SteppedValueSum(1, 2, 3, 5), 2);
    EXPECT_DOUBLE_EQ(SteppedValueSum(4, 2, 3, 5), 2 + 5 * 9);
    EXPECT_DOUBLE_EQ(SteppedValueProduct(1, 2, 3, 5), 2);
    EXPECT_DOUBLE_EQ(SteppedValueProduct(3, 2, 3, 5), 2 * 5 * 2 * 9);
}

class StimulusTree : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { LoadTrees(GetParam()); }
    void TearDown() override {
        FreeStimTree();
        FreeSweepTree();
    }
    std::vector<float> Template(int g, int s, int w) {
        const SweepEntry* sweep = FindSweep(g, s, w);
        const SeriesEntry* series = FindSeries(g, s);
        EXPECT_NE(sweep, nullptr);
        const StimulationEntry* stim = FindStimulation(sweep->record.Stimulation());
        int32_t n = stim->UsesOwnPointCount() ? stim->OwnPointCount() : sweep->record.PointCount();
        // The length comes from the stimulation if it has its own point count, otherwise from the
        // sweep. The filler 12345 makes a point that the drawing skipped stand out.
        std::vector<float> points(size_t(n), 12345.0f);
        DrawStimTemplate(points, sweep->record, sweep->record.Stimulation(), series->record);
        return points;
    }
};

TEST_P(StimulusTree, SweepThreeOfAnIncrementSumProtocolIsMinusSixtyMillivolts) {
    ASSERT_NE(FindStimulation(2), nullptr);
    EXPECT_EQ(FindStimulation(2)->SegmentCount(), 1);
    EXPECT_DOUBLE_EQ(SegmentLevel(1, 3, 2, nullptr), -0.06);
    std::vector<float> points = Template(1, 1, 3);
    for (float v : points) EXPECT_FLOAT_EQ(v, -0.06f);
}

TEST_P(StimulusTree, AHundredMillisecondsAtZeroThenTwoHundredAtMinusEighty) {
    std::vector<float> points = Template(1, 2, 1);
    ASSERT_EQ(points.size(), 3000u);
    // 1000 points for 100 ms mean 0.1 ms per point. Index 1000 already belongs to the second
    // segment, so the boundary point is neither repeated nor lost.
    for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(points[i], 0.0f) << i;
    for (size_t i = 1000; i < 3000; ++i) ASSERT_EQ(points[i], -0.08f) << i;
}

TEST_P(StimulusTree, SegmentsOfEveryClassCoverTheirEvenPointCounts) {
    // 1.05 ms per segment at dx 0.1 ms: 10 points each; a class-2 segment
    // sets 0.5 for the following ramp and takes no time.
    const SweepEntry* sweep = FindSweep(1, 1, 1);
    // A copy of a real sweep record is redirected to stimulation 5, protocol sweep 1, which leaves
    // the loaded tree unchanged.
    SweepRecord probe = sweep->record;
    probe.SetI32(8, 5);
    probe.SetI32(12, 1);
    std::vector<float> points(40, 99.0f);
    DrawStimTemplate(points, probe, 5, FindSeries(1, 1)->record);
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(points[size_t(i)], 1.0f) << i;
    // The ramp rises 0.05 per point from 0.5 and ends at 0.95; it does not reach 1.0 within its
    // own ten points.
    for (int q = 0; q < 10; ++q) EXPECT_FLOAT_EQ(points[size_t(10 + q)], float(0.5 + q * 0.05)) << q;
    for (int q = 0; q < 10; ++q)
        EXPECT_FLOAT_EQ(points[size_t(20 + q)], float(2.0 * std::sin(6.2831853 * q / 10))) << q;
    for (int q = 0; q < 10; ++q) EXPECT_FLOAT_EQ(points[size_t(30 + q)], q < 5 ? 2.0f : -2.0f) << q;
}

TEST_P(StimulusTree, AFirstSegmentOfTenMillisecondsTrimmedByTwoLastsEight) {
    EXPECT_DOUBLE_EQ(SegmentDuration(1, 1, 6), 0.008);
    EXPECT_EQ(SegmentDuration(2, 1, 6), 0.0);
    // The tree holds nine stimulations, so number 99 is unknown; its level is 0 and not an error.
    EXPECT_EQ(SegmentLevel(1, 1, 99, nullptr), 0.0);
}

TEST_P(StimulusTree, ASineWhoseCycleIsShorterThanASampleIsDrawnAtItsLevel) {
    std::vector<float> points = Template(1, 5, 1);
    ASSERT_EQ(points.size(), 10u);
    // Ten points at the plain level, with no sine added: less than one sample per cycle cannot
    // show the wave.
    for (float v : points) EXPECT_FLOAT_EQ(v, 0.3f);
}

TEST_P(StimulusTree, LookUpsOutsideTheTreeFindNothing) {
    // Numbering starts at 1, so 0 is outside the tree as much as 10, the first number after the
    // last stimulation.
    EXPECT_EQ(FindStimulation(0), nullptr);
    EXPECT_EQ(FindStimulation(10), nullptr);
    EXPECT_EQ(FindSegment(1, 3), nullptr);
    EXPECT_TRUE(HasSineSegment(3));
    EXPECT_FALSE(HasSineSegment(1));
    EXPECT_EQ(FindGroup(5), nullptr);
    EXPECT_EQ(FindSeries(1, 6), nullptr);
    EXPECT_EQ(FindSweep(1, 1, 8), nullptr);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, StimulusTree, ::testing::ValuesIn(kMagics));

TEST(StimulusTreeTwins, HoldIdenticalStimulations) {
    std::vector<StimulationEntry> big, little;
    LoadTrees("Tree");
    // Entries are copied by value, so the first list does not depend on the tree that the second
    // load brings in. The check for nine entries keeps two empty lists from counting as equal.
    for (int n = 1; FindStimulation(n); ++n) big.push_back(*FindStimulation(n));
    LoadTrees("eerT");
    for (int n = 1; FindStimulation(n); ++n) little.push_back(*FindStimulation(n));
    ASSERT_EQ(big.size(), 9u);
    ASSERT_EQ(big.size(), little.size());
    for (size_t i = 0; i < big.size(); ++i) EXPECT_EQ(big[i].bytes, little[i].bytes) << i;
    FreeStimTree();
    FreeSweepTree();
}

}  // namespace
}  // namespace kedra_test

// qel_t2_cpmg's reduction of an echo-train record.
#include "core/cpmg_reduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using relaxation::CpmgBaselineProblem;
using relaxation::CpmgParameterProblem;
using relaxation::CpmgParameters;

// Entries 0 ... 10: origin, spacing halves (us), pre-trigger, baseline first
// and last, n_ave a and b, n_echo a and b, k.
std::vector<double> Entries(double preTrigger, double first, double last, double aveA, double aveB,
                            double echoA, double echoB, double k) {
    // The first three entries are the same for every test: origin 4 and two spacing halves of 100
    // us, which make an echo spacing of 200 us.
    return {4, 100, 100, preTrigger, first, last, aveA, aveB, echoA, echoB, k};
}

// Within block A the echoes are 100 + 100 = 200 us apart, so 202 us is followed by 402 us. In
// block B k = 5 stretches the step to 5 * 200 = 1000 us, counted from the last echo of block A:
// 1402 and 2402 us.
TEST(CpmgReductionTest, EchoTimesFollowTheSpacingAndBlockBsStep) {
    CpmgParameters p;
    ASSERT_EQ(relaxation::ReadCpmgParameters(Entries(0, 0, 2, 1, 1, 2, 2, 5).data(), p), CpmgParameterProblem::None);
    const double record[] = {1, 2, 3, 4};
    double tau[4], amp[4], sd[4];
    // The call takes no lengths, so the caller sizes the arrays: the record for pre-trigger plus
    // averaged points, the three outputs for the echoes of both blocks, here 2 + 2.
    relaxation::ReduceEchoTrain(record, p, tau, amp, sd);
    const double expected[] = {0.000202, 0.000402, 0.001402, 0.002402};
    // The times are converted from microseconds to seconds, so they are compared within a rounding
    // tolerance.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(tau[i], expected[i], 1e-15) << i;
}

// A baseline 1, 2, 3: variance 1; an echo mean of 2 points gets
// (1/2)(3 - 1)/(3 - 2) = 1 as well.
TEST(CpmgReductionTest, TheBaselineGivesTheSampleDeviationAndTheEchoDeviations) {
    CpmgParameters p;
    ASSERT_EQ(relaxation::ReadCpmgParameters(Entries(3, 0, 2, 2, 1, 2, 1, 1).data(), p), CpmgParameterProblem::None);
    const double record[] = {1, 2, 3, 10, 20, 30, 50, 7};
    // 3 pre-trigger points, 2 echoes of 2 points and 1 echo of 1 point: 3 + 4 + 1 = 8.
    ASSERT_EQ(p.RecordLength(), 8);
    ASSERT_EQ(relaxation::CheckCpmgBaseline(p, 8), CpmgBaselineProblem::None);
    double tau[3], amp[3], sd[3];
    EXPECT_DOUBLE_EQ(relaxation::ReduceEchoTrain(record, p, tau, amp, sd), 1.0);
    // Block A averages pairs after the pre-trigger points, (10 + 20) / 2 = 15 and (30 + 50) / 2 =
    // 40; block B takes the single point 7 as it is.
    EXPECT_DOUBLE_EQ(amp[0], 15.0);
    EXPECT_DOUBLE_EQ(amp[1], 40.0);
    EXPECT_DOUBLE_EQ(amp[2], 7.0);
    EXPECT_DOUBLE_EQ(sd[0], 1.0);
    EXPECT_DOUBLE_EQ(sd[1], 1.0);
    EXPECT_DOUBLE_EQ(sd[2], std::sqrt(1.0 * 2 / 2));  // n_ave 1: (1/1)(2/2)
}

// The fractions are chosen so that rounding to nearest would fail: 0.7 has to give 0, 2.99 has to
// give 2 and 5.9 has to give 5.
TEST(CpmgReductionTest, EntriesAreTruncatedTowardZero) {
    CpmgParameters p;
    ASSERT_EQ(relaxation::ReadCpmgParameters(Entries(3.9, 0.7, 2.99, 2.5, 1.2, 2.9, 1.9, 5.9).data(), p),
              CpmgParameterProblem::None);
    EXPECT_EQ(p.nPreTrigger, 3);
    EXPECT_EQ(p.baselineFirst, 0);
    EXPECT_EQ(p.baselineLast, 2);
    EXPECT_EQ(p.nAveA, 2);
    EXPECT_EQ(p.nEchoA, 2);
    EXPECT_EQ(p.nEchoB, 1);
    EXPECT_EQ(p.echoStepB, 5);
}

// A count fails when it is negative, NaN or too large for an int32_t, as 1e12 is. Counts of 2e9
// fit one by one, but 2e9 points for each of 2e9 echoes make a record length that does not.
TEST(CpmgReductionTest, CountsThatCannotBeUsedAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> entries;
        CpmgParameterProblem problem;
    } const kCases[] = {
        {Entries(-1, 0, 2, 1, 1, 1, 1, 1), CpmgParameterProblem::CountOutOfRange},
        {Entries(0, 0, 2, 1, 1, -2, 1, 1), CpmgParameterProblem::CountOutOfRange},
        {Entries(0, 0, 2, 1, 1, 1, 1e12, 1), CpmgParameterProblem::CountOutOfRange},
        {Entries(0, nan, 2, 1, 1, 1, 1, 1), CpmgParameterProblem::CountOutOfRange},
        {Entries(0, 0, 2, 2e9, 1, 2e9, 2e9, 1), CpmgParameterProblem::CountOutOfRange},
        {Entries(0, 0, 2, 0, 1, 1, 1, 1), CpmgParameterProblem::NoPointsPerEcho},
        {Entries(0, 0, 2, 1, 0, 1, 1, 1), CpmgParameterProblem::NoPointsPerEcho},
        // A block without echoes needs no points per echo.
        {Entries(0, 0, 2, 1, 0, 1, 0, 1), CpmgParameterProblem::None},
    };
    for (const Case& c : kCases) {
        CpmgParameters p;
        EXPECT_EQ(relaxation::ReadCpmgParameters(c.entries.data(), p), c.problem);
    }
}

// The baseline must lie inside the record, hold 2 points for a variance, and
// more points than an echo averages for the echo variance's factor.
TEST(CpmgReductionTest, ABaselineThatGivesNoVarianceIsRefused) {
    // With baseline 0 ... 2 and 3 points per echo the factor's divisor would be 3 - 3 = 0. The two
    // TooFew cases give the other block 1 point per echo, so the answer names the block at fault.
    struct Case {
        double first, last, aveA, aveB;
        CpmgBaselineProblem problem;
    } const kCases[] = {
        {-1, 2, 1, 1, CpmgBaselineProblem::Range},
        {0, 10, 1, 1, CpmgBaselineProblem::Range},   // the record has 10 points
        {4, 4, 1, 1, CpmgBaselineProblem::Range},    // one point
        {5, 3, 1, 1, CpmgBaselineProblem::Range},    // reversed
        {0, 2, 3, 1, CpmgBaselineProblem::TooFewForBlockA},
        {0, 2, 1, 3, CpmgBaselineProblem::TooFewForBlockB},
        {0, 9, 3, 3, CpmgBaselineProblem::None},
    };
    for (const Case& c : kCases) {
        CpmgParameters p;
        // Reading accepts even a first point of -1 or a reversed range; the baseline is judged
        // only in the next call, which knows the record length.
        ASSERT_EQ(relaxation::ReadCpmgParameters(Entries(0, c.first, c.last, c.aveA, c.aveB, 1, 1, 1).data(), p),
                  CpmgParameterProblem::None);
        // The length checked against is the 10 passed here, not p.RecordLength(), which is only 2
        // to 6 for these cases.
        EXPECT_EQ(relaxation::CheckCpmgBaseline(p, 10), c.problem) << c.first << " ... " << c.last;
    }
}

}  // namespace

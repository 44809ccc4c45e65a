// qel_t2_l2_sml's search for the penalty weight.
#include "core/smoothed_fit.h"

#include "relaxation_test_support.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using relaxation::SmoothedFit;
using relaxation::SmoothedOutcome;
using relaxation_test::LogGrid;
using relaxation_test::MakeDecay;
using relaxation_test::SyntheticDecay;
using standin::TheHost;

class SmoothedFitTest : public relaxation_test::HostTest {
protected:
    // The outcome points into the fit's storage, which lives until the next
    // run and goes back to the host before the host is reset.
    SmoothedOutcome Run(int32_t nIterMax, double chi2Min, double chi2Max) {
        fit_ = std::make_unique<SmoothedFit>(int32_t(decay_.tau.size()), int32_t(grid_.size()));
        EXPECT_TRUE(fit_->Allocate());
        TheHost().ClearHistory();
        fit_->Run(decay_.Data(), grid_.data(), nIterMax, chi2Min, chi2Max);
        return fit_->Outcome();
    }
    void TearDown() override {
        fit_.reset();
        HostTest::TearDown();
    }
    // The first step's penalty: (first amplitude + 1) / 1e8 with the
    // amplitude in the decay's amplitude unit, its largest deviation, and the
    // penalty back in the data's units (divided by that unit).
    double FirstAlpha() const {
        const double unit = *std::max_element(decay_.stdDev.begin(), decay_.stdDev.end());
        return (decay_.ampin[0] / unit + 1.0) / 1e8 / unit;
    }

    SyntheticDecay decay_ = MakeDecay({{0.02, 0.7}, {0.15, 0.3}}, 100, 0.003, 0.01, 21);
    std::vector<double> grid_ = LogGrid(1e-3, 1.0, 30);
    std::unique_ptr<SmoothedFit> fit_;
};

const std::string kMaxIterations = "\tNNLS failure!!!  Maximum iterations used!!!\r";

TEST_F(SmoothedFitTest, AWindowMetAtTheFirstStepEndsTheSearchThere) {
    for (int32_t nIterMax : {1, 10}) {
        const SmoothedOutcome o = Run(nIterMax, 0.0, std::numeric_limits<double>::max());
        EXPECT_EQ(o.nIter, 1);
        EXPECT_EQ(o.alpha, FirstAlpha());
        EXPECT_EQ(History(), "");
    }
}

// chi2 can never be below 0: every step finds too much penalty and halves
// alpha towards the lower bracket 0.
TEST_F(SmoothedFitTest, AWindowNeverMetFromAboveHalvesAlphaAndEndsWithTheNotice) {
    const SmoothedOutcome o = Run(6, -2.0, -1.0);
    EXPECT_EQ(o.nIter, 7);
    EXPECT_EQ(History(), kMaxIterations);
    EXPECT_DOUBLE_EQ(o.alpha, FirstAlpha() / 32);
}

// chi2 below the window: too little penalty, and without an upper bracket
// alpha doubles.
TEST_F(SmoothedFitTest, AWindowNeverMetFromBelowDoublesAlpha) {
    const SmoothedOutcome o = Run(5, 1e300, std::numeric_limits<double>::max());
    EXPECT_EQ(o.nIter, 6);
    EXPECT_EQ(History(), kMaxIterations);
    EXPECT_DOUBLE_EQ(o.alpha, FirstAlpha() * 16);
}

// A window between the misfit of the least penalty and that of a large one
// is found by doubling, then bisecting; the chi values reported are those of
// the step that met it, counted over the data rows only.
TEST_F(SmoothedFitTest, AWindowInReachIsMetAndItsMisfitReported) {
    const double n = double(decay_.tau.size());
    const SmoothedOutcome o = Run(100, 1.5 * n, 1.6 * n);
    EXPECT_LT(o.nIter, 100);
    EXPECT_GE(o.chi2, 1.5 * n);
    EXPECT_LE(o.chi2, 1.6 * n);
    EXPECT_EQ(History(), "");
    std::vector<double> t2(grid_.size() + 1);
    for (size_t j = 0; j < grid_.size(); ++j) t2[j + 1] = grid_[j];
    const relaxation::Misfit check =
        relaxation::DistributionMisfit(decay_.Data(), t2.data(), o.amplitudes, int32_t(grid_.size()), 0.0);
    EXPECT_DOUBLE_EQ(check.chi2, o.chi2);
    EXPECT_DOUBLE_EQ(check.chi1, o.chi1);
}

// The user stops before the first step: no weight and no fit. The zero
// distribution with the data's own misfit would read as one: amplitudes and
// misfit are NaN, and the history says why.
TEST_F(SmoothedFitTest, AnAbortBeforeTheFirstStepLeavesNoWeightAndNoFit) {
    TheHost().AbortAnswers() = {1};
    const SmoothedOutcome o = Run(10, 0.0, 1.0);
    EXPECT_EQ(o.nIter, 1);
    EXPECT_EQ(o.alpha, 0.0);
    EXPECT_EQ(History(), "\tUser break before the first fit!!!\r");
    for (size_t j = 1; j <= grid_.size(); ++j) EXPECT_TRUE(std::isnan(o.amplitudes[j])) << j;
    EXPECT_TRUE(std::isnan(o.chi1));
    EXPECT_TRUE(std::isnan(o.chi2));
}

}  // namespace

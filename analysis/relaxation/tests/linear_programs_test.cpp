// The three T2 linear programs and the least L1 misfit against scipy's
// linprog (HiGHS) on the same decay and grid.
#include "core/linear_programs.h"
#include "core/refinement_fits.h"

#include "relaxation_test_support.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using relaxation::LinearProgram;
using relaxation::LinearProgramBounds;
using relaxation::LinearProgramFit;
using relaxation::LinearProgramOutcome;
using relaxation_test::FixtureRecord;
using relaxation_test::ReadFixture;
using standin::TheHost;

class LinearProgramsTest : public relaxation_test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        for (FixtureRecord& f : ReadFixture("lp_reference.txt")) ref_[f.tag] = std::move(f.numbers);
        decay_ = {ref_["tau"].data(), ref_["ampin"].data(), ref_["std_dev"].data(), int32_t(ref_["tau"].size())};
    }
    // The fit's storage goes back to the host before the host is reset.
    void TearDown() override {
        fit_.reset();
        HostTest::TearDown();
    }
    double Ref(const char* tag) { return ref_.at(tag).at(0); }
    const std::vector<double>& Grid() { return ref_.at("t2"); }

    LinearProgramOutcome Solve(LinearProgram program, const std::vector<double>& wt, int32_t maximize,
                               double chi1Max, double varSumMax = 0.0) {
        fit_ = std::make_unique<LinearProgramFit>(program, decay_.count, int32_t(Grid().size()));
        EXPECT_TRUE(fit_->Allocate());
        LinearProgramBounds b;
        b.wt = wt.data();
        b.maximize = maximize;
        b.chi1Max = chi1Max;
        b.varSumMax = varSumMax;
        TheHost().ClearHistory();
        fit_->Run(decay_, Grid().data(), b);
        return fit_->Outcome();
    }
    std::vector<double> Ones() { return std::vector<double>(Grid().size(), 1.0); }

    std::map<std::string, std::vector<double>> ref_;
    relaxation::Decay decay_;
    std::unique_ptr<LinearProgramFit> fit_;
};

constexpr double kAgreement = 1e-6;

void ExpectNonNegative(const LinearProgramOutcome& o, size_t nt2) {
    for (size_t j = 1; j <= nt2; ++j) EXPECT_GE(o.amplitudes[j], 0.0) << j;
}

// One pass of the L1 fit on the grid is the least sum |r_k| there.
TEST_F(LinearProgramsTest, TheL1FitReachesTheLeastMisfit) {
    relaxation::L1RefinementFit fit(decay_.count, int32_t(Grid().size()));
    ASSERT_TRUE(fit.Allocate());
    fit.Run(decay_, Grid().data(), 1, relaxation::kNoOffset);
    EXPECT_NEAR(fit.Outcome().chi1 / Ref("min_chi1"), 1.0, kAgreement);
}

TEST_F(LinearProgramsTest, TheFlattestDistributionHasTheLeastVariationWithinTheMisfitBound) {
    const LinearProgramOutcome o = Solve(LinearProgram::Flattest, {}, 0, Ref("chi1_max"));
    EXPECT_NEAR(o.varSum / Ref("flattest_var_sum"), 1.0, kAgreement);
    EXPECT_LE(o.chi1, Ref("chi1_max") * (1 + 1e-9));
    ExpectNonNegative(o, Grid().size());
    // No objective notice: the history holds nothing before the solve's.
    EXPECT_EQ(History(), "");
}

struct ObjectiveCase {
    const char* name;
    LinearProgram program;
    bool window;       // weights 1 on T2 0.1 ... 0.5 s, else everywhere
    int32_t maximize;
    const char* optimum;
    const char* notice;
};
const ObjectiveCase kObjectiveCases[] = {
    {"largest total", LinearProgram::MinMax, false, 1, "max_total", "\tObjective function is maximized\r"},
    {"least window", LinearProgram::MinMax, true, 0, "min_window", "\tObjective function is minimized\r"},
    {"largest total, bounded variation", LinearProgram::MinMaxBoundedVariation, false, 1, "max_total_bounded",
     "\tObjective function is maximized\r"},
};

TEST_F(LinearProgramsTest, TheWeightedSumReachesItsOptimumWithinTheBounds) {
    for (const ObjectiveCase& c : kObjectiveCases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> wt = c.window ? ref_.at("wt_window") : Ones();
        const LinearProgramOutcome o = Solve(c.program, wt, c.maximize, Ref("chi1_max"), Ref("var_sum_max"));
        EXPECT_NEAR(o.obj / Ref(c.optimum), 1.0, kAgreement);
        EXPECT_EQ(HistoryLines().at(0) + "\r", c.notice);
        EXPECT_LE(o.chi1, Ref("chi1_max") * (1 + 1e-9));
        if (c.program == LinearProgram::MinMaxBoundedVariation) {
            EXPECT_LE(o.varSum, Ref("var_sum_max") * (1 + 1e-9));
        }
        ExpectNonNegative(o, Grid().size());
    }
}

// A misfit bound below the least reachable one admits no solution: the
// solver's notice, and the outputs still come from its values.
TEST_F(LinearProgramsTest, AnUnreachableMisfitBoundPrintsTheNoFeasibleSolutionNotice) {
    for (double chi1Max : {-1.0, 0.5 * Ref("min_chi1")}) {
        SCOPED_TRACE(chi1Max);
        const LinearProgramOutcome o = Solve(LinearProgram::Flattest, {}, 0, chi1Max);
        EXPECT_NE(History().find("\tDCL1 failure!!!  No feasible solution!!!\r"), std::string::npos) << History();
        EXPECT_GT(o.iterations, 0);
    }
}

// A bound wide enough for a constant distribution leaves no variation: the
// amplitudes are one value, up to the solver's rounding.
TEST_F(LinearProgramsTest, AWideMisfitBoundAdmitsAConstantDistribution) {
    const LinearProgramOutcome o = Solve(LinearProgram::Flattest, {}, 0, 1e6);
    const double level = o.amplitudes[1];
    EXPECT_GT(level, 0.0);
    EXPECT_LE(o.varSum, 1e-12 * level);
    for (size_t j = 2; j <= Grid().size(); ++j) EXPECT_NEAR(o.amplitudes[j], level, 1e-12 * level);
}

// Selectors other than 0 and 1 minimise, without a notice.
TEST_F(LinearProgramsTest, AMaximizeSelectorOtherThanZeroOrOneMinimisesSilently) {
    const double least = Solve(LinearProgram::MinMax, Ones(), 0, Ref("chi1_max")).obj;
    const LinearProgramOutcome o = Solve(LinearProgram::MinMax, Ones(), 2, Ref("chi1_max"));
    EXPECT_NEAR(o.obj, least, 1e-9 * least);
    EXPECT_EQ(History().find("Objective function"), std::string::npos);
}

// The iteration limit is 30 per constraint row.
TEST_F(LinearProgramsTest, TheIterationLimitIsThirtyPerConstraintRow) {
    const int32_t nDat = decay_.count, nt2 = int32_t(Grid().size());
    EXPECT_EQ(Solve(LinearProgram::Flattest, {}, 0, Ref("chi1_max")).limit, 30 * (nDat + nt2 + 1));
    EXPECT_EQ(fit_->Variables(), 3 * nt2 + 2 * nDat - 2);
    EXPECT_EQ(Solve(LinearProgram::MinMax, Ones(), 0, Ref("chi1_max")).limit, 30 * (nDat + 2));
    EXPECT_EQ(fit_->Variables(), nt2 + 2 * nDat);
    EXPECT_EQ(Solve(LinearProgram::MinMaxBoundedVariation, Ones(), 0, Ref("chi1_max"), 1.0).limit,
              30 * (nDat + nt2 + 2));
}

}  // namespace

// qel_t2_svd's inversion against numpy: a Tikhonov solution from the normal
// equations (independent of the decomposition) and a truncated solution.
#include "core/svd_inversion.h"

#include "relaxation_test_support.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using relaxation::SvdInversion;
using relaxation::SvdOutcome;
using relaxation_test::FixtureRecord;
using relaxation_test::ReadFixture;
using standin::TheHost;

// The decay of ridge_reference.txt and the values numpy gave for it.
struct RidgeReference {
    std::map<std::string, std::vector<double>> values;
    const std::vector<double>& operator[](const std::string& tag) const { return values.at(tag); }
    relaxation::Decay Decay() const {
        const auto& tau = values.at("tau");
        return {tau.data(), values.at("ampin").data(), values.at("std_dev").data(), int32_t(tau.size())};
    }
};

RidgeReference LoadReference() {
    RidgeReference r;
    for (FixtureRecord& f : ReadFixture("ridge_reference.txt")) r.values[f.tag] = std::move(f.numbers);
    return r;
}

// The largest difference relative to the largest reference value.
double Relative(const double* oneBased, const std::vector<double>& reference) {
    double scale = 0.0, diff = 0.0;
    for (size_t j = 0; j < reference.size(); ++j) {
        scale = std::max(scale, std::fabs(reference[j]));
        diff = std::max(diff, std::fabs(oneBased[j + 1] - reference[j]));
    }
    return diff / scale;
}

class SvdInversionTest : public relaxation_test::HostTest {
protected:
    // The inversion's storage goes back to the host before the host is reset.
    void TearDown() override {
        inversion_.reset();
        HostTest::TearDown();
    }
    SvdOutcome Run(int32_t useRidge, double chiGoal, double ratio) {
        const relaxation::Decay d = ref_.Decay();
        const std::vector<double>& t2 = ref_["t2"];
        inversion_ = std::make_unique<SvdInversion>(d.count, int32_t(t2.size()));
        EXPECT_TRUE(inversion_->Allocate());
        TheHost().ClearHistory();
        inversion_->Run(d, t2.data(), useRidge, chiGoal, ratio);
        return inversion_->Outcome();
    }

    RidgeReference ref_ = LoadReference();
    std::unique_ptr<SvdInversion> inversion_;
};

TEST_F(SvdInversionTest, RidgeRegressionAgreesWithTikhonovFromTheNormalEquations) {
    const SvdOutcome o = Run(relaxation::kUseRidge, ref_["chi_goal"][0], 0.0);
    ASSERT_TRUE(o.solved);
    EXPECT_NEAR(o.lambda / ref_["lambda"][0], 1.0, 1e-6);
    EXPECT_LE(Relative(o.amplitudes, ref_["x"]), 1e-6);
    EXPECT_NEAR(o.chi2 / ref_["chi2"][0], 1.0, 1e-6);
    // Without a sign constraint the solution dips below zero where numpy's does.
    EXPECT_LT(*std::min_element(o.amplitudes + 1, o.amplitudes + 1 + ref_["t2"].size()), 0.0);
}

TEST_F(SvdInversionTest, AChiSquareGoalKeepsTheLeastRankWhoseTailMeetsIt) {
    const SvdOutcome o = Run(0, ref_["rank6_goal"][0], 0.0);
    ASSERT_TRUE(o.solved);
    // A ratio of 0 keeps every singular value before the goal cuts.
    EXPECT_EQ(o.ratioRank, int32_t(ref_["t2"].size()));
    EXPECT_EQ(o.chiGoalRank, 6);
    EXPECT_LE(Relative(o.amplitudes, ref_["rank6_x"]), 1e-6);
}

// The history shows the ratio rank, then the ridge or chi-goal line, then
// chi2; only selector 1 is ridge regression.
TEST_F(SvdInversionTest, TheHistoryShowsTheRatioRankThenTheRegularisationThenChi2) {
    struct Case {
        int32_t useRidge;
        const char* second;
    } const kCases[] = {
        {1, "Ridge Regression Parameter: "},
        {0, "Usable rank (based on chi_goal) = "},
        {2, "Usable rank (based on chi_goal) = "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.useRidge);
        const SvdOutcome o = Run(c.useRidge, ref_["chi_goal"][0], 0.0);
        const std::vector<std::string> lines = HistoryLines();
        ASSERT_EQ(lines.size(), 3u) << History();
        EXPECT_EQ(lines[0], "\tUsable rank (based on ratio) = 12");
        EXPECT_EQ(lines[1].rfind(c.second, 0), 0u) << lines[1];
        char chi2[64];
        std::snprintf(chi2, sizeof chi2, "chi2 = %8g", o.chi2);
        EXPECT_EQ(lines[2], chi2);
    }
}

// A ratio keeps the leading singular values not below it times the largest;
// above 1 only the largest stays.
TEST_F(SvdInversionTest, TheRatioLimitsTheRank) {
    EXPECT_EQ(Run(0, 0.0, 2.0).ratioRank, 1);
    const SvdOutcome some = Run(0, 0.0, 1e-3);
    EXPECT_GT(some.ratioRank, 1);
    EXPECT_LT(some.ratioRank, 12);
}

}  // namespace

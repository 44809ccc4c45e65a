// qel_t2_sprd's engine: generated and given trade-off lists, the averaging
// functions' width, and the history it prints.
#include "core/resolution_analysis.h"

#include "relaxation_test_support.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using relaxation_test::LogGrid;
using relaxation_test::MakeDecay;
using relaxation_test::SyntheticDecay;
using standin::TheHost;

class ResolutionAnalysisTest : public relaxation_test::HostTest {
protected:
    // A small decay and a grid 1 ms ... 1 s, target 50 ms.
    struct Run {
        std::vector<double> tradeoff, widths, estimates, noise, functions;
        int32_t status = -1;
    };
    Run Analyse(std::vector<double> tradeoff, bool generate, bool show = false, double ratio = 1e-12) {
        relaxation::ResolutionProblem pr;
        pr.n = int32_t(decay_.tau.size());
        pr.tau = decay_.tau.data();
        pr.ampin = decay_.ampin.data();
        pr.stddev = decay_.stdDev.data();
        pr.m = int32_t(grid_.size());
        pr.t2in = grid_.data();
        pr.t2Target = 0.05;
        pr.noiseWeight = 1.0;
        pr.ratio = ratio;
        pr.showEigenvalues = show;
        Run r;
        const size_t count = tradeoff.size();
        r.tradeoff = std::move(tradeoff);
        r.widths.assign(count, 0.0);
        r.estimates.assign(count, 0.0);
        r.noise.assign(count, 0.0);
        r.functions.assign(count * grid_.size(), 0.0);
        relaxation::ResolutionResults out;
        out.generate = generate;
        out.count = int32_t(count);
        out.tradeoff = r.tradeoff.data();
        out.widths = r.widths.data();
        out.estimates = r.estimates.data();
        out.noise = r.noise.data();
        out.averagingFunctions = r.functions.data();
        TheHost().ClearHistory();
        r.status = relaxation::t2_sprd(pr, out);
        return r;
    }

    SyntheticDecay decay_ = MakeDecay({{0.05, 1.0}}, 16, 0.01, 0.01, 31);
    std::vector<double> grid_ = LogGrid(1e-3, 1.0, 25);
};

// 0 and 1 first, then midpoints where ln(noise) changes most, the list kept
// ascending with every result at its value's position.
TEST_F(ResolutionAnalysisTest, AnAllZeroListGeneratesZeroOneAndMidpointsAscending) {
    const Run r = Analyse(std::vector<double>(5, 0.0), true);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.tradeoff.front(), 0.0);
    EXPECT_EQ(r.tradeoff.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(r.tradeoff.begin(), r.tradeoff.end()));
    EXPECT_EQ(std::adjacent_find(r.tradeoff.begin(), r.tradeoff.end()), r.tradeoff.end());
    // Each generated value is the midpoint of two values placed before it.
    for (size_t i = 1; i + 1 < r.tradeoff.size(); ++i) {
        const double v = r.tradeoff[i], twice = 2 * v;
        bool isMidpoint = false;
        for (size_t a = 0; a < r.tradeoff.size(); ++a)
            for (size_t b = a + 1; b < r.tradeoff.size(); ++b) isMidpoint |= r.tradeoff[a] + r.tradeoff[b] == twice;
        EXPECT_TRUE(isMidpoint) << v;
    }
    // More weight on the noise makes it smaller.
    for (size_t i = 1; i < r.noise.size(); ++i) EXPECT_LT(r.noise[i], r.noise[i - 1]);
    // The generated list's results equal those of the same values given.
    const Run given = Analyse(r.tradeoff, false);
    for (size_t i = 0; i < r.tradeoff.size(); ++i) {
        EXPECT_NEAR(given.noise[i], r.noise[i], 1e-12 * r.noise[i]);
        EXPECT_NEAR(given.estimates[i], r.estimates[i], 1e-9 * std::fabs(r.estimates[i]) + 1e-12);
    }
    EXPECT_EQ(History().find("Problem with sorting"), std::string::npos);
}

TEST_F(ResolutionAnalysisTest, ChooseTradeoffHalvesTheIntervalOfLargestNoiseChange) {
    double values[4] = {}, widths[4] = {}, noise[4] = {}, estimates[4] = {}, ln[4] = {};
    EXPECT_EQ(relaxation::choose_tradeoff(values, widths, noise, estimates, ln, 0, 1), 1);
    noise[0] = 100.0;
    EXPECT_EQ(relaxation::choose_tradeoff(values, widths, noise, estimates, ln, 1, 2), 2);
    noise[1] = 1.0;
    // One interval: its midpoint goes between 0 and 1.
    EXPECT_EQ(relaxation::choose_tradeoff(values, widths, noise, estimates, ln, 2, 3), 2);
    EXPECT_EQ((std::vector<double>(values, values + 3)), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(noise[2], 1.0);  // moved up with its value
    // ln noise falls by ln 100 - ln 90 from 0 to 0.5, and by ln 90 from 0.5 to 1.
    noise[1] = 90.0;
    EXPECT_EQ(relaxation::choose_tradeoff(values, widths, noise, estimates, ln, 2, 4), 3);
    EXPECT_EQ((std::vector<double>(values, values + 4)), (std::vector<double>{0.0, 0.5, 0.75, 1.0}));
}

// The ratio of the T2 (here x) values where the function crosses half its
// height; squared from the maximum when only one side crosses; 0 when none.
TEST_F(ResolutionAnalysisTest, TheWidthIsTheRatioOfTheHalfHeightCrossings) {
    const double x[] = {0, 1, 2, 4, 8, 16};  // one-based
    struct Case {
        const char* name;
        double a[6];  // one-based
        double width;
    } const kCases[] = {
        {"both sides cross, at x 2 and 8", {0, 0, 1, 2, 1, 0}, 8.0 / 2.0},
        {"only the right side, from the last maximum at x 4", {0, 2, 2, 2, 1, 0}, (8.0 / 4.0) * (8.0 / 4.0)},
        {"only the left side, to the last maximum at x 16", {0, 0, 1, 2, 2, 2}, (16.0 / 2.0) * (16.0 / 2.0)},
        {"never half as high", {0, 2, 2, 2, 2, 2}, 0.0},
    };
    for (const Case& c : kCases) EXPECT_DOUBLE_EQ(relaxation::averaging_width(c.a, x, 5), c.width) << c.name;
}

TEST_F(ResolutionAnalysisTest, TheHistoryListsTheEigenvaluesOnlyWhenAsked) {
    Analyse({0.5}, false, false);
    std::vector<std::string> lines = HistoryLines();
    ASSERT_EQ(lines.size(), 1u) << History();
    EXPECT_EQ(lines[0].rfind("\tUsing ", 0), 0u);
    EXPECT_NE(lines[0].find(" of 16 eigenvalues"), std::string::npos);

    Analyse({0.5}, false, true);
    lines = HistoryLines();
    ASSERT_EQ(lines.size(), 18u) << History();
    EXPECT_EQ(lines[0], "\tEigenvalues");
    EXPECT_EQ(lines[1].rfind("\t\tE[1] = +", 0), 0u) << lines[1];
    EXPECT_EQ(lines[16].rfind("\t\tE[16] = ", 0), 0u) << lines[16];
    EXPECT_EQ(lines[17].rfind("\tUsing ", 0), 0u);
}

// Each averaging function has unit area over the range: the sum of its
// coefficients times the kernel areas is 1, so no notice.
TEST_F(ResolutionAnalysisTest, AveragingFunctionsAreUnimodularAndCentredNearTheTarget) {
    const Run r = Analyse({0.0, 0.3, 0.9}, false);
    EXPECT_EQ(History().find("NOT unimodular"), std::string::npos) << History();
    // The sharpest one (trade-off 0) peaks within a factor 3 of 50 ms.
    const double* column = r.functions.data();
    const size_t peak = size_t(std::max_element(column, column + grid_.size()) - column);
    EXPECT_NEAR(std::log(grid_[peak]), std::log(0.05), std::log(3.0));
    // More weight on the noise widens the function.
    EXPECT_GE(r.widths[2], r.widths[0]);
}

TEST_F(ResolutionAnalysisTest, AUserBreakInTheDecompositionEndsWithItsNotice) {
    TheHost().AbortAnswers() = {1};
    const Run r = Analyse({0.5}, false);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(History(), "\tUser break in t2_sprd!\r");
}

}  // namespace

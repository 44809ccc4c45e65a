// De-Pake-ing by linear inversion: the five solvers on a powder spectrum
// made from a known oriented spectrum.
#include "linear_depake.h"

#include "doublet_kernel.h"

#include "core_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using quenlo::LinearProblem;
using quenlo_test::HostTest;

class LinearDepake : public HostTest {
protected:
    bool HistoryHas(const std::string& line) const {
        const std::vector<std::string> lines = HistoryLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// 64 measured points of 500 Hz around 0 Hz; 24 unknowns from 0 Hz up, 500 Hz
// apart. The oriented spectrum has two bumps; its pattern gets a small
// deterministic noise, and every point a standard deviation of 2% of the
// pattern's height.
struct Measurement {
    int32_t m = 64, n = 24;
    double pakeDx = 500.0, pakeX0 = -16000.0, dx = 500.0, x0 = 0.0;
    std::vector<double> oriented, pake, stdDev;
    Measurement() {
        for (int32_t j = 0; j < n; ++j) {
            const double f = x0 + j * dx;
            oriented.push_back(std::exp(-0.5 * std::pow((f - 4000) / 700, 2)) +
                               0.6 * std::exp(-0.5 * std::pow((f - 8500) / 500, 2)));
        }
        pake.resize(size_t(m));
        quenlo::pake_kernel_vector(oriented.data(), n, dx, x0, pake.data(), m, pakeDx, pakeX0);
        const double height = *std::max_element(pake.begin(), pake.end());
        for (int32_t i = 0; i < m; ++i) {
            pake[size_t(i)] += 0.02 * height * std::sin(1.7 * i * i + 0.3);
            stdDev.push_back(0.02 * height);
        }
    }
    LinearProblem Problem() const { return {pake.data(), m, pakeDx, pakeX0, stdDev.data(), n, dx, x0}; }
    // chi1 and chi2 of x, worked out here.
    std::pair<double, double> Chi(const std::vector<double>& x) const {
        std::vector<double> fit(static_cast<size_t>(m));
        quenlo::pake_kernel_vector(x.data(), n, dx, x0, fit.data(), m, pakeDx, pakeX0);
        double chi1 = 0.0, chi2 = 0.0;
        for (int32_t i = 0; i < m; ++i) {
            const double r = (pake[size_t(i)] - fit[size_t(i)]) / stdDev[size_t(i)];
            chi1 += std::fabs(r);
            chi2 += r * r;
        }
        return {chi1, chi2};
    }
};

bool AnyNegative(const std::vector<double>& x) {
    return std::any_of(x.begin(), x.end(), [](double v) { return v < 0; });
}

TEST_F(LinearDepake, NnlsAndDcl1NeverGiveNegativeValuesWhileTheFullRankSvdDoes) {
    const Measurement s;
    std::vector<double> x(size_t(s.n), -9.0);

    quenlo::NnlsDepake nnls;
    ASSERT_TRUE(nnls.Allocate(s.m, s.n));
    const std::vector<double> nnlsFigures = nnls.Solve(s.Problem(), x.data());
    EXPECT_FALSE(AnyNegative(x));
    ASSERT_EQ(nnlsFigures.size(), 2u);
    EXPECT_NEAR(nnlsFigures[0], s.Chi(x).first, 1e-9 * nnlsFigures[0]);
    EXPECT_NEAR(nnlsFigures[1], s.Chi(x).second, 1e-9 * nnlsFigures[1]);
    // The noise is about one standard deviation per point.
    EXPECT_LT(nnlsFigures[1], 2.0 * s.m);

    std::fill(x.begin(), x.end(), -9.0);
    quenlo::Dcl1Depake dcl1;
    ASSERT_TRUE(dcl1.Allocate(s.m, s.n));
    const std::vector<double> dcl1Figures = dcl1.Solve(s.Problem(), x.data());
    EXPECT_FALSE(AnyNegative(x));
    ASSERT_EQ(dcl1Figures.size(), 2u);
    EXPECT_NEAR(dcl1Figures[0], s.Chi(x).first, 1e-7 * dcl1Figures[0]);
    EXPECT_NEAR(dcl1Figures[1], s.Chi(x).second, 1e-7 * dcl1Figures[1]);

    // Every singular value kept: the noise comes back amplified, both ways.
    std::fill(x.begin(), x.end(), -9.0);
    quenlo::SvdDepake svd;
    ASSERT_TRUE(svd.Allocate(s.m, s.n));
    const std::vector<double> svdFigures = svd.Solve(s.Problem(), 0, 0.0, 0.0, x.data());
    EXPECT_TRUE(AnyNegative(x));
    ASSERT_EQ(svdFigures.size(), 1u);
    EXPECT_NEAR(svdFigures[0], s.Chi(x).second, 1e-6 * svdFigures[0]);
}

TEST_F(LinearDepake, TheSolversPrintTheirFiguresInTheirOwnFormats) {
    const Measurement s;
    std::vector<double> x(static_cast<size_t>(s.n));
    quenlo::NnlsDepake nnls;
    ASSERT_TRUE(nnls.Allocate(s.m, s.n));
    nnls.Solve(s.Problem(), x.data());
    std::vector<std::string> lines = HistoryLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("\tchi1 = \t", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("\tchi2 =\t", 0), 0u) << lines[1];

    standin::TheHost().ClearHistory();
    quenlo::Dcl1Depake dcl1;
    ASSERT_TRUE(dcl1.Allocate(s.m, s.n));
    dcl1.Solve(s.Problem(), x.data());
    lines = HistoryLines();
    ASSERT_EQ(lines.size(), 3u);
    const std::string limit = "/" + std::to_string(30 * s.m) + " \t[actual/maximum] dcl1 iterations";
    EXPECT_EQ(lines[2].substr(0, 1), "\t");
    EXPECT_NE(lines[2].find(limit), std::string::npos) << lines[2];
}

TEST_F(LinearDepake, SvdUsesRidgeRegressionOnlyForUseRidgeOne) {
    const Measurement s;
    std::vector<double> x(static_cast<size_t>(s.n));
    struct Case {
        int32_t use_ridge;
        double ratio;
        const char* rankLine;
        bool ridge;
    } cases[] = {
        {1, 1e-3, nullptr, true},
        {0, 1e-3, nullptr, false},
        {2, 1e-3, nullptr, false},
        {0, 1.5, "\tUsable rank (based on ratio) = 1", false},
    };
    for (const Case& c : cases) {
        standin::TheHost().ClearHistory();
        quenlo::SvdDepake svd;
        ASSERT_TRUE(svd.Allocate(s.m, s.n));
        svd.Solve(s.Problem(), c.use_ridge, double(s.m), c.ratio, x.data());
        const std::vector<std::string> lines = HistoryLines();
        ASSERT_EQ(lines.size(), 3u) << c.use_ridge;
        EXPECT_EQ(lines[0].rfind("\tUsable rank (based on ratio) = ", 0), 0u);
        if (c.rankLine != nullptr) {
            EXPECT_EQ(lines[0], c.rankLine);
        }
        EXPECT_EQ(lines[1].rfind(c.ridge ? "Ridge Regression Parameter: " : "Usable rank (based on chi_goal) = ", 0),
                  0u)
            << lines[1];
        EXPECT_EQ(lines[2].rfind("chi2 = ", 0), 0u) << lines[2];
    }
}

// Ridge regression reports a parameter only when it found one: without the
// storage of the decomposition, the ridge search or the solution (each block
// refused in turn) there is no solution, chi2 NaN and no ridge line; a
// decomposition stopped at its first step leaves no value to regularise,
// and the solution has no components.
TEST_F(LinearDepake, RidgeRegressionWithoutItsParameterPrintsNone) {
    const Measurement s;
    std::vector<double> x(static_cast<size_t>(s.n));
    const auto ridgeLine = [this] {
        for (const std::string& line : HistoryLines())
            if (line.rfind("Ridge Regression Parameter: ", 0) == 0) return true;
        return false;
    };
    int refused = 0;
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE(testing::Message() << "block " << failing << " refused");
        quenlo::SvdDepake svd;
        ASSERT_TRUE(svd.Allocate(s.m, s.n));
        standin::TheHost().ClearHistory();
        int ptrs = 0;
        standin::TheHost().Memory().SetFailurePolicy([&](const standin::AllocationRequest& r) {
            return r.kind == standin::AllocationRequest::NewPtr && ++ptrs == failing;
        });
        const std::vector<double> chi = svd.Solve(s.Problem(), 1, double(s.m), 1e-3, x.data());
        standin::TheHost().Memory().SetFailurePolicy(nullptr);
        if (ptrs < failing) {
            // Every block was had: the parameter and the solution.
            EXPECT_TRUE(ridgeLine());
            EXPECT_TRUE(std::isfinite(chi.at(0)));
            break;
        }
        if (!HistoryHas("\tError!!!")) {
            // A block the decomposition can do without.
            EXPECT_TRUE(ridgeLine());
            continue;
        }
        ++refused;
        EXPECT_FALSE(ridgeLine());
        EXPECT_TRUE(std::isnan(chi.at(0)));
        for (double v : x) EXPECT_TRUE(std::isnan(v));
    }
    // The decomposition's three work vectors, the ridge search's two, and
    // the solution's.
    EXPECT_GE(refused, 6);

    quenlo::SvdDepake svd;
    ASSERT_TRUE(svd.Allocate(s.m, s.n));
    standin::TheHost().ClearHistory();
    standin::TheHost().StopAtAbortPoll(1);
    const std::vector<double> chi = svd.Solve(s.Problem(), 1, double(s.m), 0.0, x.data());
    standin::TheHost().StopAtAbortPoll(0);
    // A decomposition cut short solves nothing: no spectrum of zeros, no
    // rank or chi2 line.
    EXPECT_EQ(HistoryLines(), (std::vector<std::string>{"User break in t2_svd!"}));
    EXPECT_TRUE(std::isnan(chi.at(0)));
    for (double v : x) EXPECT_TRUE(std::isnan(v));
}

TEST_F(LinearDepake, ThePenaltySearchStopsInTheWindowOrRunsOut) {
    const Measurement s;
    std::vector<double> x(static_cast<size_t>(s.n));
    const std::string ranOut = "\tNNLS failure!!!  Maximum iterations used!!!";
    struct Case {
        const char* behaviour;
        int32_t n_iter_max;
        double chi2_min, chi2_max;
        double steps;
        bool notice;
    } cases[] = {
        {"a window any chi2 meets ends at the first step", 10, 0.0, 1e300, 1, false},
        {"a window no chi2 meets runs out", 6, -2.0, -1.0, 7, true},
        {"a window above every chi2 runs out doubling alpha", 5, 1e300, 1e300, 6, true},
        {"no step at all", 0, 0.0, 1e300, 1, true},
    };
    for (const auto& c : cases) {
        standin::TheHost().ClearHistory();
        quenlo::NnlsSmoothDepake sml;
        ASSERT_TRUE(sml.Allocate(s.m, s.n));
        std::fill(x.begin(), x.end(), -9.0);
        const std::vector<double> figures = sml.Solve(s.Problem(), c.n_iter_max, c.chi2_min, c.chi2_max, x.data());
        ASSERT_EQ(figures.size(), 3u) << c.behaviour;
        EXPECT_EQ(figures[2], c.steps) << c.behaviour;
        EXPECT_EQ(HistoryHas(ranOut), c.notice) << c.behaviour;
        EXPECT_TRUE(HistoryHas("\tn_iter = \t" + std::to_string(int(c.steps)))) << c.behaviour;
        EXPECT_FALSE(AnyNegative(x)) << c.behaviour;
        EXPECT_NEAR(figures[1], s.Chi(x).second, 1e-9 * figures[1]) << c.behaviour;
    }
}

TEST_F(LinearDepake, TheFlattestSpectrumWithinALooseBoundIsConstantAndANegativeBoundIsInfeasible) {
    const Measurement s;
    std::vector<double> x(static_cast<size_t>(s.n));
    quenlo::Dcl1FlatDepake flat;
    ASSERT_TRUE(flat.Allocate(s.m, s.n));
    std::vector<double> figures = flat.Solve(s.Problem(), 1e12, x.data());
    ASSERT_EQ(figures.size(), 3u);
    for (double v : x) EXPECT_NEAR(v, x[0], 1e-12);
    // var_sum takes every step of the distribution, however small: what is
    // left of the constant's steps is the solver's rounding.
    double steps = 0.0;
    for (size_t j = 0; j + 1 < x.size(); ++j) steps += std::fabs(x[j + 1] - x[j]);
    EXPECT_EQ(figures[2], steps);
    EXPECT_LT(figures[2], 1e-9);
    EXPECT_FALSE(HistoryHas("\tDCL1 failure!!!  No feasible solution!!!"));
    char line[64];
    std::snprintf(line, sizeof line, "\tvar_sum = %8g", figures[2]);
    EXPECT_TRUE(HistoryHas(line)) << line;

    standin::TheHost().ClearHistory();
    quenlo::Dcl1FlatDepake infeasible;
    ASSERT_TRUE(infeasible.Allocate(s.m, s.n));
    figures = infeasible.Solve(s.Problem(), -1.0, x.data());
    EXPECT_TRUE(HistoryHas("\tDCL1 failure!!!  No feasible solution!!!"));

    // A bound the data can meet: chi1 stays within it, and the spectrum is
    // no longer flat.
    standin::TheHost().ClearHistory();
    quenlo::Dcl1FlatDepake bounded;
    ASSERT_TRUE(bounded.Allocate(s.m, s.n));
    figures = bounded.Solve(s.Problem(), 2.0 * s.m, x.data());
    EXPECT_FALSE(HistoryHas("\tDCL1 failure!!!  No feasible solution!!!"));
    EXPECT_LE(figures[0], 2.0 * s.m * (1 + 1e-9));
    EXPECT_GT(figures[2], 0.0);
    EXPECT_FALSE(AnyNegative(x));
}

TEST_F(LinearDepake, StandardDeviationsMustBeNumbersOtherThanZero) {
    struct Case {
        std::vector<double> sd;
        bool usable;
    } cases[] = {
        {{1.0, 0.5, -2.0}, true},
        {{1.0, 0.0, 2.0}, false},
        {{1.0, std::nan(""), 2.0}, false},
        {{1.0, 2.0, INFINITY}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(quenlo::UsableStandardDeviations(c.sd.data(), 3), c.usable);
}

}  // namespace

// The ridge parameter for a target residual and its cubic spline.
#include <orvik/numerics/one_based_arrays.h>
#include <orvik/numerics/ridge_regression.h>

#include "numerics_test_support.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using numerics_test::HostTest;
using standin::TheHost;

class RidgeRegressionTest : public HostTest {};

struct Spline {
    int32_t lo, hi;
    std::vector<double> x, y;
    DMatrix c, d;
    int32_t result;

    Spline(std::vector<double> xs, std::vector<double> ys)
        : lo(1), hi(int32_t(xs.size())), c(1, 3, 1, hi), d(1, 3, 1, hi) {
        x.push_back(0.0);
        y.push_back(0.0);
        x.insert(x.end(), xs.begin(), xs.end());
        y.insert(y.end(), ys.begin(), ys.end());
        result = cubic_spline_fit(lo, hi, x.data(), y.data(), c.get(), d.get());
    }
    double operator()(double t) { return cubic_spline_eval(lo, hi, x.data(), y.data(), c.get(), t); }
};

double Quadratic(double t) { return 3.0 * t * t - 2.0 * t + 1.0; }

TEST_F(RidgeRegressionTest, TheSplineReproducesAQuadraticOnUnevenAbscissaeEitherWay) {
    const std::vector<double> ascending{-1.0, -0.3, 0.2, 0.25, 1.0, 2.5, 2.6, 4.0};
    for (bool descending : {false, true}) {
        std::vector<double> xs(ascending);
        if (descending) std::reverse(xs.begin(), xs.end());
        std::vector<double> ys;
        for (double t : xs) ys.push_back(Quadratic(t));
        Spline s(xs, ys);
        ASSERT_EQ(s.result, 0);
        for (double t = -1.5; t <= 4.5; t += 0.05) EXPECT_NEAR(s(t), Quadratic(t), 1e-11) << t;
    }
}

TEST_F(RidgeRegressionTest, TheSplineGoesThroughItsPoints) {
    const std::vector<double> xs{0.0, 0.5, 0.7, 1.9, 2.0, 3.3, 5.0};
    std::vector<double> ys;
    for (double t : xs) ys.push_back(std::sin(3.0 * t));
    Spline s(xs, ys);
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(s(xs[i]), ys[i], 1e-15) << i;
    // Continuous first and second derivative at an inner point.
    const double h = 1e-6;
    EXPECT_NEAR((s(1.9 + h) - s(1.9 - h)) / (2 * h), (s(1.9 + 2 * h) - s(1.9 - 2 * h)) / (4 * h), 1e-5);
}

TEST_F(RidgeRegressionTest, EqualNeighboursSplitTheTableIntoPieces) {
    // Three equal abscissae first, as floored residuals give: two one-point
    // pieces without a slope, then the piece of the other points starting at
    // the third. A two-point piece after a step is a straight line.
    Spline s({-46.0, -46.0, -46.0, -10.0, -5.0, -1.0, 0.0, 0.0, 2.0},
             {1.0, 2.0, 3.0, 4.0, 5.5, 6.0, 6.5, 7.0, 9.0});
    ASSERT_EQ(s.result, 0);
    for (int32_t i : {1, 2}) {
        EXPECT_EQ(s.c[1][i], 0.0) << i;
        EXPECT_EQ(s.c[2][i], 0.0) << i;
        EXPECT_EQ(s.c[3][i], 0.0) << i;
    }
    EXPECT_NE(s.c[1][3], 0.0);
    EXPECT_EQ(s.c[1][8], 1.0);  // (9 - 7)/(2 - 0)
    EXPECT_EQ(s.c[2][8], 0.0);
    // Each piece's last point keeps its slope alone.
    EXPECT_EQ(s.c[2][7], 0.0);
    EXPECT_EQ(s.c[3][7], 0.0);
    // From the step on, the second piece is used.
    EXPECT_EQ(s(0.0), 7.0);
    EXPECT_EQ(s(1.0), 8.0);
    EXPECT_NEAR(s(-5.0), 5.5, 1e-15);
    // Before the table: the first interval, a constant one-point piece.
    EXPECT_EQ(s(-60.0), 1.0);
}

// The squared residual of the ridge solution in the kept components.
double RidgeResidual(const std::vector<double>& s, const std::vector<double>& beta, double lambda) {
    double r = 0.0;
    for (size_t j = 1; j < s.size(); ++j) {
        const double f = beta[j] * lambda / (s[j] * s[j] + lambda);
        r += f * f;
    }
    return r;
}

TEST_F(RidgeRegressionTest, TheRidgeParameterMeetsTheTargetResidual) {
    std::vector<double> s{0, 10.0, 4.0, 1.0, 0.3, 0.05, 0.01};
    std::vector<double> beta{0, 3.0, -1.0, 0.8, 0.2, -0.05, 0.03};
    for (double target : {1e-3, 0.01, 0.1, 1.0, 3.0}) {
        double lambda = -1.0;
        ASSERT_EQ(ridge_parameter(s.data(), 6, beta.data(), target, lambda), 0);
        EXPECT_GE(lambda, 0.01 * 0.01);
        EXPECT_LE(lambda, 100.0);
        // Solved for between the table points that bracket it.
        EXPECT_NEAR(RidgeResidual(s, beta, lambda) / target, 1.0, 1e-9) << target;
    }
    EXPECT_EQ(History(), "");
}

TEST_F(RidgeRegressionTest, ATargetBelowTheTableIsMetBelowTheSmallestLambda) {
    std::vector<double> s{0, 10.0, 1.0, 0.1};
    std::vector<double> beta{0, 1.0, 1.0, 1.0};
    const double smallest = RidgeResidual(s, beta, 0.1 * 0.1);
    double lambda = -1.0;
    ASSERT_EQ(ridge_parameter(s.data(), 3, beta.data(), 0.5 * smallest, lambda), 0);
    EXPECT_LT(lambda, 0.1 * 0.1);
    EXPECT_GT(lambda, 0.0);
    EXPECT_NEAR(RidgeResidual(s, beta, lambda) / (0.5 * smallest), 1.0, 1e-9);
}

// Outside the table lambda is solved for: ever smaller targets below it give
// ever smaller lambdas, larger targets above it ever larger ones, each
// meeting its target, up to the kept energy sum beta_j^2, which no lambda
// reaches: a target there or above gives lambda = infinity, the solution 0.
TEST_F(RidgeRegressionTest, TargetsOutsideTheTableAreMetUpToTheKeptEnergy) {
    std::vector<double> s{0, 10.0, 4.0, 1.0, 0.3, 0.05, 0.01};
    std::vector<double> beta{0, 3.0, -1.0, 0.8, 0.2, -0.05, 0.03};
    const double smallest = RidgeResidual(s, beta, 0.01 * 0.01);
    double previous = 0.01 * 0.01;
    for (double share : {0.5, 1e-2, 1e-4, 1e-8, 1e-12}) {
        SCOPED_TRACE(share);
        double lambda = -1.0;
        ASSERT_EQ(ridge_parameter(s.data(), 6, beta.data(), share * smallest, lambda), 0);
        EXPECT_LT(lambda, previous);
        EXPECT_NEAR(RidgeResidual(s, beta, lambda) / (share * smallest), 1.0, 1e-9);
        previous = lambda;
    }
    const double largest = RidgeResidual(s, beta, 10.0 * 10.0);
    double energy = 0.0;
    for (size_t j = 1; j < beta.size(); ++j) energy += beta[j] * beta[j];
    previous = 10.0 * 10.0;
    for (double goal : {1.001 * largest, 1.05 * largest, 0.5 * (largest + energy), 0.999999 * energy}) {
        double lambda = -1.0;
        ASSERT_EQ(ridge_parameter(s.data(), 6, beta.data(), goal, lambda), 0);
        EXPECT_GT(lambda, previous) << goal;
        EXPECT_NEAR(RidgeResidual(s, beta, lambda) / goal, 1.0, 1e-9) << goal;
        previous = lambda;
    }
    for (double goal : {energy, 2.0 * energy}) {
        double lambda = -1.0;
        ASSERT_EQ(ridge_parameter(s.data(), 6, beta.data(), goal, lambda), 0);
        EXPECT_EQ(lambda, HUGE_VAL) << goal;
    }
    EXPECT_EQ(History(), "");
}

// One kept value: the table has one lambda, s_1^2, whose residual is a
// quarter of the kept energy. Every target below the energy is met, each
// with a lambda of its own.
TEST_F(RidgeRegressionTest, OneKeptValueMeetsEveryTargetBelowItsEnergy) {
    std::vector<double> s{0, 2.0};
    std::vector<double> beta{0, 3.0};
    double previous = 0.0;
    for (double goal : {1e-6, 0.5, 2.25, 3.0, 8.0, 8.999}) {
        double lambda = -1.0;
        ASSERT_EQ(ridge_parameter(s.data(), 1, beta.data(), goal, lambda), 0);
        EXPECT_GT(lambda, previous) << goal;
        EXPECT_NEAR(RidgeResidual(s, beta, lambda) / goal, 1.0, 1e-9) << goal;
        previous = lambda;
    }
}

TEST_F(RidgeRegressionTest, ResidualsFlooredAtTheStartStillGiveAParameter) {
    // Tiny projections: the first residuals of the grid fall below 1e-20.
    std::vector<double> s{0, 1.0, 1e-6};
    std::vector<double> beta{0, 1e-3, 1e-12};
    double lambda = -1.0;
    ASSERT_EQ(ridge_parameter(s.data(), 2, beta.data(), 1e-8, lambda), 0);
    EXPECT_TRUE(std::isfinite(lambda));
    EXPECT_NEAR(RidgeResidual(s, beta, lambda) / 1e-8, 1.0, 1e-9);
}

TEST_F(RidgeRegressionTest, AZeroSingularValueOrMissingStorageGivesOneAndLambdaZero) {
    std::vector<double> s{0, 2.0, 0.0};
    std::vector<double> beta{0, 1.0, 1.0};
    double lambda = -1.0;
    EXPECT_EQ(ridge_parameter(s.data(), 2, beta.data(), 0.1, lambda), 1);
    EXPECT_EQ(lambda, 0.0);

    s[2] = 0.5;
    // Its two work vectors.
    for (int skip = 0; skip < 2; ++skip) {
        TheHost().ClearHistory();
        TheHost().Memory().FailAllocations(skip);
        lambda = -1.0;
        EXPECT_EQ(ridge_parameter(s.data(), 2, beta.data(), 0.1, lambda), 1) << skip;
        EXPECT_EQ(lambda, 0.0);
        EXPECT_EQ(TheHost().Memory().LivePtrCount(), 0u);
        EXPECT_NE(History().find("allocation failure"), std::string::npos);
    }
}

}  // namespace

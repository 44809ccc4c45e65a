// Exponential integrals, incomplete gamma, the chi-square root finder, sign
// transfer and rounding, against mpmath and the system's own edge cases.
#include <orvik/numerics/point_index.h>
#include <orvik/numerics/special_functions.h>

#include "numerics_test_support.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using numerics_test::FixtureRecord;
using numerics_test::HostTest;
using numerics_test::ReadFixture;
using standin::TheHost;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class SpecialFunctionsTest : public HostTest {};

TEST_F(SpecialFunctionsTest, EiIsMinusInfinityAtZeroAndMinusE1BelowIt) {
    EXPECT_EQ(exp_integral_ei(0.0), -kInf);
    EXPECT_EQ(exp_integral_ei(-1e-310), -kInf);
    EXPECT_TRUE(std::isnan(exp_integral_ei(kNaN)));
    EXPECT_NEAR(exp_integral_ei(-1.0), -0.2193839, 1e-7);
    EXPECT_NEAR(ei(1.0), 1.8951178, 1e-7);
    EXPECT_NEAR(exp_integral_ei(1.0), 1.8951178, 1e-7);
    EXPECT_EQ(History(), "");
}

// NaN stays NaN and E_n falls to 0 at +infinity, both without a notice: a
// decay time that is NaN reaches the resolution analysis as NaN, not as a
// flood of failed series.
TEST_F(SpecialFunctionsTest, ExponentialIntegralOfNaNIsNaNAndOfInfinityZero) {
    for (int32_t n : {0, 1, 8}) {
        EXPECT_TRUE(std::isnan(expint(n, kNaN))) << n;
        EXPECT_EQ(expint(n, kInf), 0.0) << n;
    }
    EXPECT_EQ(exp_integral_ei(-kInf), 0.0);
    EXPECT_EQ(History(), "");
}

// mpmath at 40 digits. Tolerances: the series and continued fractions stop at
// double epsilon, so Ei and E_n agree to 1e-13 relative (absolute 1e-13 near
// Ei's zero at 0.3725, where the series cancels); the Lanczos ln Gamma is good
// to 2e-10 absolute; the incomplete gamma stops at 3e-7 relative, so P and
// 1 - P agree to 1e-6 of the smaller; the root finder stops at 3e-6 on x, so
// chi-square values agree to 1e-5 (relative above 1).
TEST_F(SpecialFunctionsTest, SpecialFunctionsAgreeWithMpmath) {
    int checked = 0;
    for (const FixtureRecord& r : ReadFixture("special_functions_reference.txt")) {
        if (r.tag == "ei") {
            const double x = r.Number(0), want = r.Number(1);
            EXPECT_NEAR(exp_integral_ei(x), want, 1e-13 * std::max(1.0, std::fabs(want))) << "Ei " << x;
        } else if (r.tag == "expint") {
            const double x = r.Number(1), want = r.Number(2);
            EXPECT_NEAR(expint(r.Int(0), x), want, 1e-13 * std::fabs(want)) << "E" << r.Int(0) << " " << x;
        } else if (r.tag == "log_gamma") {
            EXPECT_NEAR(log_gamma(r.Number(0)), r.Number(1), 2e-10) << r.Number(0);
        } else if (r.tag == "gammp") {
            const double a = r.Number(0), x = r.Number(1), want = r.Number(2);
            double p = kNaN;
            EXPECT_EQ(gammp(a, x, p), 0);
            EXPECT_NEAR(p, want, 1e-6 * std::min(want, 1.0 - want) + 1e-15) << a << " " << x;
        } else if (r.tag == "chi2") {
            const double nu = r.Number(0), prob = r.Number(1), want = r.Number(2);
            double x = kNaN;
            EXPECT_EQ(zriddr(nu, prob, x), 0);
            // Relative: a small probability's value lies decades below 1.
            EXPECT_NEAR(x, want, 1e-5 * want) << nu << " " << prob;
        } else {
            continue;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 157);
    EXPECT_EQ(History(), "");
}

// Many degrees of freedom, against scipy's upper-tail inverse: to 3e-6 up to
// 1e5 degrees of freedom; beyond, the logarithm of the incomplete gamma
// function (its terms near 1e9 at 1e8 degrees of freedom) carries rounding
// of some 1e-7, which no search on x gets below, and the value is good to
// 1e-10 of itself (4e-4 at 1e8 and a probability of 1/2).
TEST_F(SpecialFunctionsTest, ChiSquareValuesOfManyDegreesOfFreedomAgreeWithScipy) {
    int checked = 0;
    for (const FixtureRecord& r : ReadFixture("special_functions_reference.txt")) {
        if (r.tag != "chi2_many") continue;
        const double nu = r.Number(0), prob = r.Number(1), want = r.Number(2);
        double x = kNaN;
        EXPECT_EQ(zriddr(nu, prob, x), 0);
        EXPECT_NEAR(x, want, nu <= 1e5 ? 3e-6 : 1e-10 * want) << nu << " " << prob;
        ++checked;
    }
    EXPECT_EQ(checked, 12);
    EXPECT_EQ(History(), "");
}

TEST_F(SpecialFunctionsTest, IncompleteGammaAtTheEndsOfItsRange) {
    double p = kNaN;
    EXPECT_EQ(gammp(2.5, 0.0, p), 0);
    EXPECT_EQ(p, 0.0);
    EXPECT_EQ(gammp(3.0, 1e4, p), 0);
    EXPECT_EQ(p, 1.0);
    EXPECT_EQ(History(), "");
}

TEST_F(SpecialFunctionsTest, ArgumentsWithoutAValuePrintTheRoutinesNotice) {
    struct Case {
        const char* text;
        int32_t (*call)();
    } cases[] = {
        {"Invalid arguments in routine gammp", [] { double p = 5; int32_t r = gammp(0.0, 1.0, p); EXPECT_EQ(p, 5); return r; }},
        {"Invalid arguments in routine gammp", [] { double p; return gammp(1.0, -1.0, p); }},
        {"x less than 0 in routine gser", [] { double p, g; return gser(p, 1.0, -1.0, g); }},
        {"a too large, ITMAX too small in routine gser", [] { double p, g; return gser(p, 1e8, 1e8 - 1, g); }},
        {"a too large, ITMAX too small in gcf", [] { double q, g; return gcf(q, 1e8, 1e8 + 1, g); }},
        // The root finder passes the failure of its first evaluation on.
        {"Invalid arguments in routine gammp", [] { double x = 9; int32_t r = zriddr(0.0, 0.5, x); EXPECT_EQ(x, 9); return r; }},
    };
    for (const Case& c : cases) {
        TheHost().ClearHistory();
        EXPECT_EQ(c.call(), 1) << c.text;
        EXPECT_EQ(History(), FailureNotice(c.text));
    }
}

TEST_F(SpecialFunctionsTest, ExponentialIntegralsOutsideTheirDomainPrintAndGiveNoReliableValue) {
    EXPECT_TRUE(std::isnan(expint(-1, 1.0)));
    EXPECT_EQ(History(), FailureNotice("bad arguments in expint"));
    TheHost().ClearHistory();
    EXPECT_TRUE(std::isnan(expint(1, 0.0)));
    EXPECT_EQ(History(), FailureNotice("bad arguments in expint"));
    TheHost().ClearHistory();
    // E_n(0) = 1/(n - 1) for n >= 2 needs no notice.
    EXPECT_EQ(expint(3, 0.0), 0.5);
    EXPECT_EQ(History(), "");
    // ei goes on after its notice: -infinity at 0, not-a-number below.
    EXPECT_EQ(ei(0.0), -kInf);
    EXPECT_EQ(History(), FailureNotice("Bad argument in ei"));
    TheHost().ClearHistory();
    EXPECT_TRUE(std::isnan(ei(-2.0)));
    EXPECT_EQ(History(), FailureNotice("Bad argument in ei"));
}

TEST_F(SpecialFunctionsTest, ChiSquareRootsOfTheEdgeProbabilities) {
    double x = kNaN;
    EXPECT_EQ(zriddr(1.0, 0.95, x), 0);
    EXPECT_NEAR(x, 3.841, 1e-3);
    EXPECT_EQ(zriddr(10.0, 0.5, x), 0);
    EXPECT_NEAR(x, 9.342, 1e-3);
    // p = 0: the bracket's lower end is the root.
    EXPECT_EQ(zriddr(4.0, 0.0, x), 0);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(History(), "");
}

TEST_F(SpecialFunctionsTest, CopySignLooksAtTheValueOfItsSecondArgument) {
    struct Case {
        double a, b, want;
    } cases[] = {{-3, 0, 3}, {3, -0.5, -3}, {3, -0.0, 3}, {-3, kNaN, 3},
                 {-2, 1e-300, 2}, {2, -kInf, -2}, {0, -1, -0.0}};
    for (const Case& c : cases) {
        const double got = copy_sign(c.a, c.b);
        EXPECT_EQ(got, c.want) << c.a << " " << c.b;
        EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.a << " " << c.b;
    }
}

TEST_F(SpecialFunctionsTest, RoundingGoesHalfAwayFromZero) {
    struct Case {
        double v;
        int32_t want;
    } cases[] = {{2.5, 3},   {-2.5, -3},        {-0.4, 0},          {0.4, 0},
                 {1.49, 1},  {-1.5, -2},        {0.0, 0},           {1e12, 2147483647},
                 {-1e12, -2147483647 - 1},      {kNaN, -2147483647 - 1}};
    for (const Case& c : cases) EXPECT_EQ(round_to_int(c.v), c.want) << c.v;
}

TEST_F(SpecialFunctionsTest, APositionNearestZeroRoundsToItsPoint) {
    // x0 = -1.03, dx = 0.01: x = 0 lies at 103 (-1.03 + 103 * 0.01).
    const double x0 = -1.03, dx = 0.01;
    EXPECT_EQ(round_to_int(index_from_x(0.0, x0, dx)), 103);
    EXPECT_DOUBLE_EQ(x_from_index(103, x0, dx), 0.0);
    EXPECT_DOUBLE_EQ(index_from_x(x_from_index(7.25, x0, dx), x0, dx), 7.25);
}

}  // namespace

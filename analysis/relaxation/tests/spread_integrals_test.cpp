// The integrals of the resolution analysis against mpmath quadrature.
#include "core/spread_integrals.h"

#include "relaxation_test_support.h"

#include <cmath>

namespace {

using relaxation_test::FixtureRecord;
using relaxation_test::ReadFixture;

class SpreadIntegralsTest : public relaxation_test::HostTest {};

double Relative(double value, double reference) {
    return reference == 0.0 ? std::fabs(value) : std::fabs(value - reference) / std::fabs(reference);
}

// Pairs of decay times from 0 to 10 s against a grid of 1 ms ... 10 s and
// other targets and ranges: s lambda_b from 0 through the series' range
// (where the closed form's two terms near 40320 cancel) to 1e4, and
// s lambda_a = 2, where the closed form's Ei term with the wrong sign is off
// by 17 %.
TEST_F(SpreadIntegralsTest, SpreadEntriesAgreeWithQuadratureTo1e10) {
    int checked = 0;
    for (const FixtureRecord& r : ReadFixture("spread_reference.txt")) {
        if (r.tag != "spread") continue;
        const auto& v = r.numbers;
        const double tauI = v[0], tauJ = v[1], sdI = v[2], sdJ = v[3];
        const double mu = 1.0 / v[4], lambdaA = 1.0 / v[6], lambdaB = 1.0 / v[5];
        const double s = tauI + tauJ;
        SCOPED_TRACE(testing::Message() << "tau " << tauI << ", " << tauJ << " target " << v[4]
                                        << " range " << v[5] << " ... " << v[6]);
        EXPECT_LE(Relative(relaxation::LowRateSpread(s, mu, lambdaA), v[7]), 1e-10);
        EXPECT_LE(Relative(relaxation::HighRateSpread(s, mu, lambdaB), v[8]), 1e-10);
        EXPECT_LE(Relative(relaxation::SpreadEntry(tauI, tauJ, sdI, sdJ, mu, lambdaA, lambdaB), v[9]), 1e-10);
        ++checked;
    }
    EXPECT_GE(checked, 60);
}

TEST_F(SpreadIntegralsTest, KernelAreasAgreeWithQuadrature) {
    int checked = 0;
    for (const FixtureRecord& r : ReadFixture("spread_reference.txt")) {
        if (r.tag != "area") continue;
        const auto& v = r.numbers;
        EXPECT_LE(Relative(relaxation::KernelArea(v[0], 1.0 / v[2], 1.0 / v[1]), v[3]), 1e-12)
            << "tau " << v[0];
        ++checked;
    }
    EXPECT_EQ(checked, 7);
}

// The closed form as first written, with Ei(-a) - Ei(-b) in R(b), gives the
// integral of a different function: at s lambda_a = 2 it is 17 % off, which
// the quadrature above would catch. Here the sign is pinned down by the
// derivative: d T_low / d lambda_a = -(mu/lambda_a)^8 exp(-s lambda_a).
TEST_F(SpreadIntegralsTest, TheLowRateIntegralFallsWithItsLowerEndAsItsIntegrandSays) {
    const double s = 20.0, mu = 10.0, lambdaA = 0.1, h = 1e-6;
    const double slope = (relaxation::LowRateSpread(s, mu, lambdaA + h) -
                          relaxation::LowRateSpread(s, mu, lambdaA - h)) / (2 * h);
    const double integrand = std::pow(mu / lambdaA, 8) * std::exp(-s * lambdaA);
    EXPECT_NEAR(slope / -integrand, 1.0, 1e-6);
}

}  // namespace

// Radial moment sums and weighting displays on plain spectra.
#include "bidim_test_support.h"
#include "radial_moments.h"

#include <cmath>

namespace {

using bidim::Scaling;
using bidim::Spectrum;
using bidim_test::OwnedMatrix;

// N x N points, 0 Hz at point N/2 of both dimensions, `delta` Hz apart.
Spectrum Centred(OwnedMatrix& m, double delta) {
    // The first scaling belongs to the columns and so uses n1, the second to the rows and uses n0.
    // Swapping them would go unnoticed on a square matrix but move 0 Hz on any other.
    return {m.View(), {delta, -delta * (m.n1 / 2)}, {delta, -delta * (m.n0 / 2)}};
}

OwnedMatrix Varied(int32_t n0, int32_t n1) {
    OwnedMatrix m(n0, n1);
    for (size_t k = 0; k < m.values.size(); ++k) m.values[k] = std::sin(0.37 * double(k)) + 1.5;
    return m;
}

TEST(SquareWindow, TakesColumnsOnDimensionZerosScalingAndIsHeldInside) {
    OwnedMatrix m(32, 64);
    // Different counts, spacings and starts for the two dimensions make a mix-up of the scalings
    // visible.
    const Spectrum s{m.View(), {100, -3200}, {50, -800}};
    // The half width is in Hz here, whereas the sums and displays take kHz. For the rows (-1000 +
    // 800) / 50 = -4 and (1000 + 800) / 50 = 36, both off the 32 rows, so the ends are clamped.
    const bidim::IndexWindow w = bidim::SquareWindow(s, 1000);
    EXPECT_EQ(w.iLo, 22);  // (-1000 + 3200) / 100
    EXPECT_EQ(w.iHi, 42);
    EXPECT_EQ(w.jLo, 0);   // -4, held at 0
    EXPECT_EQ(w.jHi, 31);  // 36, held at N0 - 1
}

TEST(DeltaSquare, WithPAndMZeroIsThePlainSumOfTheWindow) {
    OwnedMatrix m = Varied(64, 64);
    const Spectrum s = Centred(m, 100);
    double sum = 0;
    for (int32_t i = 22; i <= 42; ++i)
        for (int32_t j = 22; j <= 42; ++j) sum += m.At(j, i);
    EXPECT_NEAR(bidim::DeltaSquare(s, 1.0, 0, 0), sum, 1e-9);
    EXPECT_NEAR(bidim::DeltaSquare(s, -1.0, 0, 0), sum, 1e-9);  // the width's absolute value
}

TEST(DeltaSquare, WithPTwoAndMZeroIsMinusOne) {
    // The widths cover 3, 10, 25 and, by absolute value, 17 points to either side of 0 Hz. The
    // quotient must not depend on any of them.
    for (double h : {0.3, 1.0, 2.5, -1.7}) {
        OwnedMatrix m = Varied(64, 64);
        EXPECT_DOUBLE_EQ(bidim::DeltaSquare(Centred(m, 100), h, 2, 0), -1.0) << h;
        EXPECT_DOUBLE_EQ(bidim::DeltaCircle(Centred(m, 100), h, 2, 0), -1.0) << h;
    }
}

TEST(DeltaSquare, WeighsByRadiusAndAngleOfEachPointsFrequencyPair) {
    // Columns at a = -1000, 0 Hz (dimension 0), rows at b = -500, 0 Hz
    // (dimension 1). p = 2, m = 1: the point at 0 Hz weighs nothing.
    OwnedMatrix m(2, 2);
    m.At(0, 0) = 1;  // a = -1000, b = -500
    m.At(0, 1) = 2;  // a = 0, b = -500
    m.At(1, 0) = 3;  // a = -1000, b = 0
    m.At(1, 1) = 4;  // 0 Hz
    // All four points lie within 1000 Hz of zero on both axes, with a = -1000 exactly on the
    // window's edge, which counts as inside.
    const Spectrum s{m.View(), {1000, -1000}, {500, -500}};
    // With p = 2 each value is weighted by a * a + b * b, for instance 1000 squared plus 500
    // squared = 1.25e6 for the first point.
    const double s0 = 1.25e6 * 1 + 0.25e6 * 2 + 1e6 * 3;
    // With m = 1 each term is also multiplied by the cosine of the point's angle, a / r. That is
    // -1 / sqrt(1.25) for the first point, 0 where a = 0 and -1 where b = 0. The result is about
    // 4.118 / 4.75 = 0.867.
    const double s1 = 1.25e6 * 1 * (-1 / std::sqrt(1.25)) + 0 + 1e6 * 3 * -1;
    EXPECT_NEAR(bidim::DeltaSquare(s, 1.0, 2, 1), -s1 / s0, 1e-12);
}

TEST(DeltaSquare, AnEmptyWindowGivesNotANumberUnlessPAndMAreZero) {
    OwnedMatrix m(16, 16, 1.0);
    // The axes run from 50000 to 51500 Hz, so a window of 1000 Hz around zero meets no point and
    // the quotients become 0 / 0.
    const Spectrum far{m.View(), {100, 50000}, {100, 50000}};
    EXPECT_TRUE(std::isnan(bidim::DeltaSquare(far, 1.0, 1, 0)));
    EXPECT_TRUE(std::isnan(bidim::DeltaCircle(far, 1.0, 0, 2)));
    EXPECT_EQ(bidim::DeltaSquare(far, 1.0, 0, 0), 0.0);
}

TEST(DeltaCircle, LeavesOutTheWindowsCorners) {
    OwnedMatrix m(64, 64, 1.0);
    const Spectrum s = Centred(m, 100);
    // Radius 1.04 kHz: points -10 ... 10 around 0 Hz, none on the circle.
    int inside = 0;
    // In grid units the squared radius is 10.4 squared = 108.16, so (10, 2) with 104 is inside and
    // (10, 3) with 109 is outside.
    for (int a = -10; a <= 10; ++a)
        for (int b = -10; b <= 10; ++b) inside += a * a + b * b <= 104 * 104 / 100.0;
    EXPECT_EQ(bidim::DeltaSquare(s, 1.04, 0, 0), 21.0 * 21.0);
    EXPECT_EQ(bidim::DeltaCircle(s, 1.04, 0, 0), double(inside));
    EXPECT_LT(inside, 21 * 21);
}

TEST(RingDelta, WithMZeroIsOne) {
    OwnedMatrix m = Varied(32, 32);
    // For m = 0 numerator and denominator are the same weighted sum, and the quotient is taken
    // without a sign change. A negative width must act like its absolute value.
    EXPECT_NEAR(bidim::RingDelta(Centred(m, 100), 1.0, 0.8, 2, 0), 1.0, 1e-14);
    EXPECT_NEAR(bidim::RingDelta(Centred(m, 100), 1.0, -0.8, 2, 0), 1.0, 1e-14);
}

TEST(ShowCircle, OnOnesDrawsADiscOfTheRadius) {
    // Radius 1.05 kHz on a 100 Hz grid: no point lies on the circle.
    OwnedMatrix m(64, 64, 1.0);
    const Spectrum s = Centred(m, 100);
    // The display writes into m through the view held by s, so the loop below reads the result
    // from m.
    bidim::ShowCircle(s, 1.05, 0, 0);
    int ones = 0;
    for (int32_t i = 0; i < 64; ++i) {
        for (int32_t j = 0; j < 64; ++j) {
            const double a = (i - 32) * 100.0, b = (j - 32) * 100.0;
            const double expected = a * a + b * b <= 1050.0 * 1050.0 ? 1.0 : 0.0;
            EXPECT_EQ(m.At(j, i), expected) << i << " " << j;
            ones += expected == 1.0;
        }
    }
    EXPECT_EQ(ones, 349);  // the lattice points within radius 10.5
}

TEST(ShowSquare, KeepsTheWindowWeightedAndClearsTheRest) {
    OwnedMatrix m(64, 64, 1.0);
    const Spectrum s = Centred(m, 100);
    // The half width of 500 Hz reaches 5 points from point 32, which gives the bounds 27 and 37
    // below.
    bidim::ShowSquare(s, 0.5, 0, 0);
    for (int32_t i = 0; i < 64; ++i)
        for (int32_t j = 0; j < 64; ++j)
            EXPECT_EQ(m.At(j, i), (i >= 27 && i <= 37 && j >= 27 && j <= 37) ? 1.0 : 0.0) << i << " " << j;
}

TEST(ShowRing, WithQTwoDrawsAGaussianRing) {
    OwnedMatrix m(64, 64, 1.0);
    const Spectrum s = Centred(m, 100);
    bidim::ShowRing(s, 1.0, 0.8, 2, 0);  // Rc 1000 Hz, half width 400 Hz
    for (int32_t i = 0; i < 64; ++i) {
        for (int32_t j = 0; j < 64; ++j) {
            const double a = (i - 32) * 100.0, b = (j - 32) * 100.0;
            const double x = (std::hypot(a, b) - 1000.0) / 400.0;
            EXPECT_NEAR(m.At(j, i), std::exp(-x * x), 1e-12) << i << " " << j;
        }
    }
    // Row 32 is 0 Hz and column 42 is 1000 Hz, so the distance from the ring is zero and the
    // weight is 1.
    EXPECT_NEAR(m.At(32, 42), 1.0, 1e-15);  // on the ring
}

TEST(ShowRing, AFractionalExponentInsideTheRingStaysANumber) {
    OwnedMatrix m(16, 16, 1.0);
    // Inside the ring r - 500 is negative, and a negative base raised to 1.5 is not a number, so
    // the power must be taken of the absolute distance.
    bidim::ShowRing(Centred(m, 100), 0.5, 0.4, 1.5, 0);
    for (double v : m.values) EXPECT_FALSE(std::isnan(v));
    // At 0 Hz the distance is 500 Hz, or 2.5 half widths of 200 Hz. 2.5 to the power 1.5 is about
    // 3.95, which gives a weight of about 0.019.
    EXPECT_NEAR(m.At(8, 8), std::exp(-std::pow(500.0 / 200.0, 1.5)), 1e-12);  // 0 Hz
}

}  // namespace

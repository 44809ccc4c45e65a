// The closed-form doublet of single lines, as a vector and as the weighted
// kernel matrices.
#include "doublet_kernel.h"

#include "core_test_support.h"

#include <orvik/numerics/one_based_arrays.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using quenlo_test::Axis;
using quenlo_test::HostTest;
using quenlo_test::Sum;

class DoubletKernel : public HostTest {};

// The doublet of one input point of value v at frequency f (a one-point
// input axis at f) on the output axis.
std::vector<double> Doublet(double f, double v, const Axis& out) {
    std::vector<double> pattern(size_t(out.n), -1.0);
    quenlo::pake_kernel_vector(&v, 1, 1.0, f, pattern.data(), out.n, out.dx, out.x0());
    return pattern;
}

TEST_F(DoubletKernel, ALineAboveZeroCoversMinusHalfItsFrequencyToItWithItsWholeArea) {
    const Axis out{401, 50.0, 200};  // -10000 ... +10000 Hz
    struct Case {
        double f, v;
    } cases[] = {{4000.0, 1.0}, {4025.0, 2.5}, {7777.0, -0.5}, {130.0, 1.0}};
    for (const Case& c : cases) {
        const std::vector<double> p = Doublet(c.f, c.v, out);
        EXPECT_NEAR(Sum(p), c.v, 1e-12) << c.f;
        // Nothing below -f/2 or above f, beyond the points that hold them.
        const int32_t low = int32_t(std::floor((-0.5 * c.f - out.x0()) / out.dx + 0.5));
        const int32_t high = int32_t(std::floor((c.f - out.x0()) / out.dx + 0.5));
        for (int32_t j = 0; j < out.n; ++j) {
            if (j < low || j > high) {
                EXPECT_EQ(p[size_t(j)], 0.0) << c.f << " point " << j;
            }
        }
        // The largest magnitude sits on the horn just above -f/2, and the
        // values fall from there toward f.
        const auto largest = std::max_element(p.begin(), p.end(), [](double a, double b) {
            return std::fabs(a) < std::fabs(b);
        });
        EXPECT_LE(std::abs(int32_t(largest - p.begin()) - low), 1) << c.f;
        for (int32_t j = low + 2; j < high; ++j) {
            EXPECT_LE(std::fabs(p[size_t(j + 1)]), std::fabs(p[size_t(j)]) + 1e-15) << c.f << " point " << j;
        }
    }
}

TEST_F(DoubletKernel, ALineBelowZeroIsTheMirrorOfTheLineAboveIt) {
    const Axis out{301, 40.0, 150};  // symmetric about 0 Hz
    // Frequencies whose ends fall inside points: at an edge the square root
    // of the fraction would magnify the rounding of the edge's position.
    for (double f : {1010.0, 2345.0, 4410.0}) {
        const std::vector<double> up = Doublet(f, 1.0, out), down = Doublet(-f, 1.0, out);
        for (int32_t j = 0; j < out.n; ++j) {
            EXPECT_NEAR(down[size_t(j)], up[size_t(out.n - 1 - j)], 1e-13) << f << " point " << j;
        }
    }
}

TEST_F(DoubletKernel, ALineWithin1e15HzOfZeroStaysWholeAtThePointNearestZero) {
    const Axis out{21, 10.0, 10};
    struct Case {
        double f;
        bool whole;
    } cases[] = {{0.0, true}, {5e-16, true}, {-1e-15, true}, {3e-15, false}, {-3e-15, false}};
    for (const Case& c : cases) {
        const std::vector<double> p = Doublet(c.f, 2.0, out);
        if (c.whole) {
            for (int32_t j = 0; j < out.n; ++j) {
                EXPECT_EQ(p[size_t(j)], j == out.centre ? 2.0 : 0.0) << c.f << " point " << j;
            }
        } else {
            // Spread by the sqrt(2/3) fractions: the point holds the doublet's
            // whole area but not through the whole-line rule.
            EXPECT_NEAR(p[size_t(out.centre)], 2.0, 1e-12) << c.f;
            EXPECT_NE(p[size_t(out.centre)], 2.0) << c.f;
        }
    }
    // An axis that does not hold 0 Hz gets nothing.
    std::vector<double> pattern(5, -1.0);
    const double v = 1.0;
    quenlo::pake_kernel_vector(&v, 1, 1.0, 0.0, pattern.data(), 5, 10.0, 100.0);
    for (double x : pattern) EXPECT_EQ(x, 0.0);
}

TEST_F(DoubletKernel, ADoubletWhollyBeyondTheAxisAddsNothing) {
    // Eleven points from x0 on, 10 Hz apart.
    struct Case {
        double f, x0;
    } cases[] = {
        {500.0, 1000.0},     // -250 ... 500 below the axis
        {500.0, -1100.0},    // above it
        {-500.0, 1000.0},    // -500 ... 250 below it
        {-4000.0, -9000.0},  // -4000 ... 2000 above it
    };
    for (const Case& c : cases) {
        std::vector<double> pattern(11, -1.0);
        const double v = 1.0;
        quenlo::pake_kernel_vector(&v, 1, 1.0, c.f, pattern.data(), 11, 10.0, c.x0);
        for (double x : pattern) EXPECT_EQ(x, 0.0) << c.f << " on " << c.x0;
    }
}

TEST_F(DoubletKernel, TheMatricesHoldTheUnitDoubletsOverTheStandardDeviations) {
    // K x / 1 equals the vector kernel of x on the same axes; every row is
    // divided by its standard deviation; the transposed matrix has the same
    // values.
    const int32_t nIn = 24, nOut = 40;
    const double dxIn = 230.0, x0In = -2500.0, dxOut = 170.0, x0Out = -3300.0;
    std::vector<double> x(static_cast<size_t>(nIn));
    for (int32_t k = 0; k < nIn; ++k) x[size_t(k)] = std::sin(0.7 * k) + 1.2;
    DVector sd(1, nOut);
    for (int32_t j = 1; j <= nOut; ++j) sd[j] = 0.5 + 0.1 * j;
    DMatrix K(1, nOut, 1, nIn), Kt(1, nIn, 1, nOut);
    ASSERT_TRUE(K && Kt);
    quenlo::pake_kernel_matrix(K.get(), nIn, dxIn, x0In, nOut, dxOut, x0Out, sd.get());
    quenlo::pake_kernel_matrix_transposed(Kt.get(), nIn, dxIn, x0In, nOut, dxOut, x0Out, sd.get());
    std::vector<double> pattern(static_cast<size_t>(nOut));
    quenlo::pake_kernel_vector(x.data(), nIn, dxIn, x0In, pattern.data(), nOut, dxOut, x0Out);
    for (int32_t j = 1; j <= nOut; ++j) {
        double row = 0.0;
        for (int32_t k = 1; k <= nIn; ++k) {
            EXPECT_EQ(Kt[k][j], K[j][k]);
            row += K[j][k] * x[size_t(k - 1)];
        }
        EXPECT_NEAR(row * sd[j], pattern[size_t(j - 1)], 1e-12) << j;
    }
    // The column of the input point at 0 Hz holds 1 at the output point
    // nearest 0 Hz and nothing else.
    DMatrix Z(1, 3, 1, 3);
    DVector one(1, 3);
    for (int32_t j = 1; j <= 3; ++j) one[j] = 1.0;
    quenlo::pake_kernel_matrix(Z.get(), 3, 100.0, -100.0, 3, 100.0, -100.0, one.get());
    EXPECT_EQ(Z[2][2], 1.0);
    EXPECT_EQ(Z[1][2], 0.0);
    EXPECT_EQ(Z[3][2], 0.0);
}

}  // namespace

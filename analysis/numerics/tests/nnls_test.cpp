// Non-negative least squares and its Householder and Givens building blocks.
#include <orvik/numerics/nnls.h>
#include <orvik/numerics/one_based_arrays.h>

#include "numerics_test_support.h"

#include <cmath>
#include <vector>

namespace {

using numerics_test::FixtureRecord;
using numerics_test::HostTest;
using numerics_test::ReadFixture;
using numerics_test::RelativeDifference;
using standin::TheHost;

// One NNLS problem with its work storage, A given by rows.
struct Problem {
    int32_t m, n;
    DMatrix a;  // a[j][i]: column j
    DVector b, x, w, zz;
    IVector index;
    double rnorm = -1.0;

    Problem(const std::vector<std::vector<double>>& rows, const std::vector<double>& rhs)
        : m(int32_t(rows.size())), n(int32_t(rows.at(0).size())), a(1, n, 1, m), b(1, m), x(1, n),
          w(1, n), zz(1, m), index(1, n) {
        for (int32_t i = 1; i <= m; ++i) {
            b[i] = rhs[i - 1];
            for (int32_t j = 1; j <= n; ++j) a[j][i] = rows[i - 1][j - 1];
        }
    }
    int32_t Solve() {
        return NNLS(a.get(), m, m, n, b.get(), x.get(), rnorm, w.get(), zz.get(), index.get());
    }
    std::vector<double> X() const { return std::vector<double>(x.get() + 1, x.get() + n + 1); }
};

class NnlsTest : public HostTest {};

TEST_F(NnlsTest, TheIdentityKeepsThePositivePartAndLeavesTheNegativePartAsResidual) {
    const std::vector<double> b{1.5, -2.0, 0.0, 3.0, -0.5};
    std::vector<std::vector<double>> identity(5, std::vector<double>(5, 0.0));
    for (int i = 0; i < 5; ++i) identity[i][i] = 1.0;
    Problem p(identity, b);
    EXPECT_EQ(p.Solve(), NnlsSolved);
    EXPECT_EQ(p.X(), (std::vector<double>{1.5, 0.0, 0.0, 3.0, 0.0}));
    EXPECT_DOUBLE_EQ(p.rnorm, std::sqrt(2.0 * 2.0 + 0.5 * 0.5));
    // The dual vector is the gradient A'(b - A x): negative where x is held at 0.
    EXPECT_DOUBLE_EQ(p.w[2], -2.0);
    EXPECT_DOUBLE_EQ(p.w[5], -0.5);
    EXPECT_EQ(History(), "");
}

// A matrix or right side holding NaN or an infinity has no solution: x,
// the dual vector and the residual norm are NaN, never the zeros that dual
// values comparing false would leave.
TEST_F(NnlsTest, NoNumbersInTheProblemGiveNaN) {
    const double nan = std::nan(""), inf = INFINITY;
    struct Case {
        std::vector<std::vector<double>> rows;
        std::vector<double> b;
    } const kCases[] = {
        {{{1, 0}, {0, 1}, {1, 1}}, {1, nan, 2}},
        {{{1, 0}, {0, 1}, {1, 1}}, {1, inf, 2}},
        {{{1, 0}, {0, nan}, {1, 1}}, {1, 2, 2}},
        {{{1, 0}, {0, 1}, {-inf, 1}}, {1, 2, 2}},
    };
    for (const Case& c : kCases) {
        Problem p(c.rows, c.b);
        EXPECT_EQ(p.Solve(), NnlsSolved);
        for (double v : p.X()) EXPECT_TRUE(std::isnan(v)) << v;
        EXPECT_TRUE(std::isnan(p.w[1]));
        EXPECT_TRUE(std::isnan(p.rnorm));
    }
}

TEST_F(NnlsTest, NoRowsOrNoColumnsGiveCodeOneAndLeaveXAlone) {
    double rnorm = 42.0;
    DVector x(1, 3), b(1, 3), w(1, 3), zz(1, 3);
    IVector index(1, 3);
    DMatrix a(1, 3, 1, 3);
    for (int32_t j = 1; j <= 3; ++j) x[j] = 7.0;
    EXPECT_EQ(NNLS(a.get(), 0, 0, 3, b.get(), x.get(), rnorm, w.get(), zz.get(), index.get()),
              NnlsBadDimensions);
    EXPECT_EQ(NNLS(a.get(), 3, 3, 0, b.get(), x.get(), rnorm, w.get(), zz.get(), index.get()),
              NnlsBadDimensions);
    for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(x[j], 7.0);
    EXPECT_EQ(rnorm, 42.0);
}

TEST_F(NnlsTest, AColumnDependentOnTheFreeSetIsRejectedAndItsDualZeroed) {
    // Column 2 differs from column 1 only far below the 0.01 independence
    // test, yet has a positive dual value once column 1 is free.
    Problem p({{1.0, 1.0}, {1.0, 1.0}, {0.0, 1e-20}}, {1.0, 1.0, 1.0});
    EXPECT_EQ(p.Solve(), NnlsSolved);
    EXPECT_DOUBLE_EQ(p.x[1], 1.0);
    EXPECT_EQ(p.x[2], 0.0);
    EXPECT_EQ(p.w[2], 0.0);
    EXPECT_DOUBLE_EQ(p.rnorm, 1.0);
}

TEST_F(NnlsTest, MoreColumnsThanRowsStopOnceEveryRowIsUsed) {
    Problem p({{1.0, 0.5, 2.0, 0.1}, {0.2, 1.0, 1.0, 3.0}}, {2.0, 3.0});
    EXPECT_EQ(p.Solve(), NnlsSolved);
    int nonzero = 0;
    for (int32_t j = 1; j <= 4; ++j) {
        EXPECT_GE(p.x[j], 0.0);
        nonzero += p.x[j] != 0.0;
        EXPECT_EQ(p.w[j], 0.0);  // cleared when all rows are used
    }
    EXPECT_LE(nonzero, 2);
    EXPECT_EQ(p.rnorm, 0.0);
    // The fit is exact.
    const double rows[2][4] = {{1.0, 0.5, 2.0, 0.1}, {0.2, 1.0, 1.0, 3.0}};
    for (int i = 0; i < 2; ++i) {
        double ax = 0.0;
        for (int32_t j = 1; j <= 4; ++j) ax += rows[i][j - 1] * p.x[j];
        EXPECT_NEAR(ax, i == 0 ? 2.0 : 3.0, 1e-14);
    }
}

// scipy.optimize.nnls on exponential kernels with condition numbers from 6e8
// to 1e15: x and the residual norm agree to 1e-8 relative.
TEST_F(NnlsTest, AgreesWithScipyOnIllConditionedExponentialKernels) {
    std::vector<FixtureRecord> records = ReadFixture("nnls_reference.txt");
    int checked = 0;
    for (size_t r = 0; r < records.size(); ++r) {
        if (records[r].tag != "nnls") continue;
        const int32_t m = records[r].Int(0), n = records[r].Int(1);
        std::vector<std::vector<double>> rows;
        for (int32_t i = 0; i < m; ++i) rows.push_back(records[r + 1 + i].Numbers());
        const std::vector<double> b = records[r + 1 + m].Numbers();
        const std::vector<double> want = records[r + 2 + m].Numbers();
        const double wantNorm = records[r + 3 + m].Number(0);
        Problem p(rows, b);
        EXPECT_EQ(p.Solve(), NnlsSolved);
        const std::vector<double> x = p.X();
        EXPECT_LT(RelativeDifference(x.data(), want.data(), want.size()), 1e-8) << m << " x " << n;
        EXPECT_NEAR(p.rnorm, wantNorm, 1e-8 * wantNorm) << m << " x " << n;
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

TEST_F(NnlsTest, AHouseholderTransformationZerosTheTailAndKeepsLengths) {
    // u = (3, 1, 2, 2): the transformation over 1 and 2 ... 4 maps u to
    // (-sign(3) |u|, 0, 0, 0) and keeps the norm of every vector it meets.
    std::vector<double> u{0, 3, 1, 2, 2};
    std::vector<double> c{0, 3, 1, 2, 2, /* second vector */ 1, -1, 0.5, 4};
    std::vector<double> keep(c);
    double up = 0.0;
    householder_transform(1, 1, 2, 4, u.data(), up, c.data(), 4, 2);
    EXPECT_DOUBLE_EQ(u[1], -std::sqrt(18.0));
    EXPECT_DOUBLE_EQ(c[1], -std::sqrt(18.0));
    for (int i = 2; i <= 4; ++i) EXPECT_NEAR(c[i], 0.0, 1e-15);
    double before = 0.0, after = 0.0;
    for (int i = 5; i <= 8; ++i) {
        before += keep[i] * keep[i];
        after += c[i] * c[i];
    }
    EXPECT_NEAR(after, before, 1e-13);
    // Applied again (mode 2) it is its own inverse.
    householder_transform(2, 1, 2, 4, u.data(), up, c.data(), 4, 2);
    for (int i = 5; i <= 8; ++i) EXPECT_NEAR(c[i], keep[i], 1e-14);
}

TEST_F(NnlsTest, AHouseholderCallOutsideItsRangeDoesNothing) {
    struct Case {
        int32_t lpivot, l1, m;
    } cases[] = {{0, 2, 4}, {2, 2, 4}, {3, 2, 4}, {1, 5, 4}};
    for (const Case& k : cases) {
        std::vector<double> u{0, 3, 1, 2, 2};
        std::vector<double> c{0, 1, 1, 1, 1};
        double up = 9.0;
        householder_transform(1, k.lpivot, k.l1, k.m, u.data(), up, c.data(), 4, 1);
        EXPECT_EQ(u, (std::vector<double>{0, 3, 1, 2, 2}));
        EXPECT_EQ(c, (std::vector<double>{0, 1, 1, 1, 1}));
        EXPECT_EQ(up, 9.0);
    }
}

TEST_F(NnlsTest, AGivensRotationTurnsTheSecondElementIntoTheFirst) {
    struct Case {
        double a, b;
    } cases[] = {{3, 4}, {4, 3}, {-3, 4}, {5, -1e-3}, {0, -2}, {1e-300, 1}};
    for (const Case& k : cases) {
        double c, s, sig;
        givens_setup(k.a, k.b, c, s, sig);
        EXPECT_NEAR(c * k.a + s * k.b, sig, 1e-15 * sig);
        EXPECT_NEAR(-s * k.a + c * k.b, 0.0, 1e-15 * sig);
        EXPECT_NEAR(c * c + s * s, 1.0, 1e-15);
        double x = k.a, y = k.b;
        givens_apply(c, s, x, y);
        EXPECT_NEAR(x, sig, 1e-15 * sig);
        EXPECT_NEAR(y, 0.0, 1e-15 * sig);
    }
    double c, s, sig;
    givens_setup(0.0, 0.0, c, s, sig);
    EXPECT_EQ(c, 0.0);
    EXPECT_EQ(s, 1.0);
    EXPECT_EQ(sig, 0.0);
}

}  // namespace

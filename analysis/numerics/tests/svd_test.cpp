// The singular value decomposition, rank choice and the truncated solution.
#include <orvik/numerics/one_based_arrays.h>
#include <orvik/numerics/svd.h>

#include "numerics_test_support.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using numerics_test::FixtureRecord;
using numerics_test::HostTest;
using numerics_test::Lcg;
using numerics_test::ReadFixture;
using numerics_test::T2Kernel;
using standin::TheHost;

using Rows = std::vector<std::vector<double>>;

// A decomposition with storage sized exactly m x n (u) and n x n (v), so that
// a step outside them is caught by the address sanitizer.
struct Decomposed {
    // Declared ahead of the arrays because members are initialised in declaration order and the
    // bounds of a, u, v and w are taken from m and n.
    int32_t m, n;
    DMatrix a, u, v;
    DVector w;
    int32_t result = -99;

    // rows must have at least one row: at(0) throws on an empty set. The first row sets n, and the
    // others are indexed without a check, so they must be at least as long.
    Decomposed(const Rows& rows, int32_t job = SvdBoth, int32_t poll = 0)
        : m(int32_t(rows.size())), n(int32_t(rows.at(0).size())), a(1, m, 1, n), u(1, m, 1, n),
          v(1, n, 1, n), w(1, n) {
        for (int32_t i = 1; i <= m; ++i)
            for (int32_t j = 1; j <= n; ++j) a[i][j] = rows[i - 1][j - 1];
        // ReconstructionError and the square-system test read a after this call, so they count on
        // the decomposition leaving its input as it was.
        result = svd_decompose(n, m, n, a.get(), u.get(), v.get(), w.get(), job, poll);
    }
    // w is indexed from 1, so the copy starts at w.get() + 1 and W()[0] is w[1].
    std::vector<double> W() const { return std::vector<double>(w.get() + 1, w.get() + n + 1); }
    // max |U diag(w) V' - A| over max |A|.
    double ReconstructionError() const {
        // The error is relative to the largest entry. For an all-zero matrix this would be 0 / 0,
        // a NaN that fails any EXPECT_LT, so callers must not ask for it then.
        double err = 0.0, scale = 0.0;
        for (int32_t i = 1; i <= m; ++i) {
            for (int32_t j = 1; j <= n; ++j) {
                double sum = 0.0;
                for (int32_t k = 1; k <= n; ++k) sum += u[i][k] * w[k] * v[j][k];
                err = std::max(err, std::fabs(sum - a[i][j]));
                scale = std::max(scale, std::fabs(a[i][j]));
            }
        }
        return err / scale;
    }
    // max |V'V - I|, and the same for the first min(m, n) columns of U.
    double OrthogonalityError() const {
        double err = 0.0;
        const int32_t r = std::min(m, n);
        for (int32_t p = 1; p <= n; ++p) {
            for (int32_t q = 1; q <= n; ++q) {
                double vv = 0.0;
                for (int32_t k = 1; k <= n; ++k) vv += v[k][p] * v[k][q];
                // p == q converts to 1 on the diagonal and 0 elsewhere, which is the identity's
                // entry.
                err = std::max(err, std::fabs(vv - (p == q)));
                // Only columns of U with a value above 0 are compared. A column for a zero value
                // need not be a unit vector, and more than m orthonormal columns of length m
                // cannot exist.
                if (p <= r && q <= r && w[p] > 0 && w[q] > 0) {
                    double uu = 0.0;
                    for (int32_t k = 1; k <= m; ++k) uu += u[k][p] * u[k][q];
                    err = std::max(err, std::fabs(uu - (p == q)));
                }
            }
        }
        return err;
    }
};

// Filled row by row from one generator, so a seed and a shape fix the whole matrix. The fixture
// stores only those three numbers, and another fill order would no longer match its reference
// values.
Rows LcgRows(uint64_t seed, int32_t m, int32_t n) {
    Lcg lcg(seed);
    Rows rows(m, std::vector<double>(n));
    for (auto& row : rows)
        for (double& x : row) x = lcg.Next();
    return rows;
}

class SvdTest : public HostTest {};

TEST_F(SvdTest, ADiagonalMatrixGivesItsEntriesDescendingWithUAndVPermutedToMatch) {
    Decomposed d({{1, 0, 0}, {0, 3, 0}, {0, 0, 2}});
    ASSERT_EQ(d.result, kSvdDone);
    EXPECT_EQ(d.W(), (std::vector<double>{3, 2, 1}));
    // Column k of U and of V is the unit vector of the entry now at k.
    const int32_t from[] = {0, 2, 3, 1};
    // The entries 1, 3, 2 sort to 3, 2, 1: value 1 comes from row 2, value 2 from row 3 and value
    // 3 from row 1. from[0] only fills the unused place before index 1.
    for (int32_t k = 1; k <= 3; ++k) {
        for (int32_t i = 1; i <= 3; ++i) {
            EXPECT_EQ(std::fabs(d.u[i][k]), i == from[k] ? 1.0 : 0.0) << i << " " << k;
            EXPECT_EQ(std::fabs(d.v[i][k]), i == from[k] ? 1.0 : 0.0) << i << " " << k;
        }
        // A column of U and its partner in V may both change sign, but not just one of them: the
        // product must stay +1 for a positive value.
        EXPECT_EQ(d.u[from[k]][k] * d.v[from[k]][k], 1.0);
    }
    EXPECT_EQ(History(), "");
}

// numpy.linalg.svd (LAPACK) singular values; agreement is measured against
// the largest value, |w_i - ref_i| <= 1e-12 w_1, which is what any backward
// stable method promises for all values, the smallest included.
TEST_F(SvdTest, SingularValuesAgreeWithLapack) {
    std::vector<FixtureRecord> records = ReadFixture("svd_reference.txt");
    int checked = 0;
    // A "random" record is followed by its singular values; a "kernel" record by the tau values,
    // the T2 values and then the singular values. The loop also visits those number records and
    // passes over them by their tag.
    for (size_t r = 0; r < records.size(); ++r) {
        Rows rows;
        std::vector<double> want;
        if (records[r].tag == "random") {
            rows = LcgRows(uint64_t(records[r].Int(0)), records[r].Int(1), records[r].Int(2));
            want = records[r + 1].Numbers();
        } else if (records[r].tag == "kernel") {
            rows = T2Kernel(records[r + 1].Numbers(), records[r + 2].Numbers());
            want = records[r + 3].Numbers();
        } else {
            continue;
        }
        Decomposed d(rows);
        ASSERT_EQ(d.result, kSvdDone) << records[r].tag << " " << d.m << " x " << d.n;
        const std::vector<double> w = d.W();
        // want holds the reference values from index 0, in the same descending order as W().
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(w[i], want[i], 1e-12 * want[0]) << d.m << " x " << d.n << " value " << i + 1;
        // A wide matrix has n - m more values, all zero.
        for (size_t i = want.size(); i < w.size(); ++i) EXPECT_LE(w[i], 1e-12 * want[0]);
        EXPECT_LT(d.ReconstructionError(), 1e-12) << d.m << " x " << d.n;
        EXPECT_LT(d.OrthogonalityError(), 1e-12) << d.m << " x " << d.n;
        ++checked;
    }
    // Without this count a fixture with no recognised records would pass with nothing compared.
    EXPECT_EQ(checked, 6);
    EXPECT_EQ(History(), "");
}

TEST_F(SvdTest, AZeroColumnIsSkippedAndGivesAZeroValue) {
    // A kernel column that underflowed: exp(-tau/T2) is 0 for T2 = 1e-6.
    std::vector<double> tau, t2{1e-6, 0.01, 0.1, 1.0};
    for (int i = 1; i <= 30; ++i) tau.push_back(0.01 * i);
    Rows kernel = T2Kernel(tau, t2);
    // The smallest exponent in that column is 0.01 / 1e-6 = 10000, and exp(-10000) lies far below
    // the smallest double, so even the first row holds an exact 0.
    ASSERT_EQ(kernel[0][0], 0.0);
    Rows middle = LcgRows(3, 6, 4);
    for (auto& row : middle) row[2] = 0.0;
    Rows zero(5, std::vector<double>(3, 0.0));
    for (const Rows* rows : {&kernel, &middle, &zero}) {
        Decomposed d(*rows, SvdBoth, 1);
        ASSERT_EQ(d.result, kSvdDone);
        // For the all-zero matrix both sides are 0, which is why the comparison allows equality.
        EXPECT_LE(d.w[d.n], 1e-15 * d.w[1]);
        for (int32_t k = 1; k < d.n; ++k) EXPECT_GE(d.w[k], d.w[k + 1]);
        // The zero matrix has no scale for the relative reconstruction error, which would be NaN.
        if (rows != &zero) {
            EXPECT_LT(d.ReconstructionError(), 1e-13);
            EXPECT_LT(d.OrthogonalityError(), 1e-13);
        }
    }
    EXPECT_EQ(History(), "");
}

TEST_F(SvdTest, AValueThatIsNotANumberEndsTheSweepsWithANotice) {
    Rows rows = LcgRows(8, 5, 4);
    rows[2][1] = std::numeric_limits<double>::quiet_NaN();
    Decomposed d(rows, SvdBoth, 1);
    EXPECT_EQ(d.result, kSvdFailed);
    EXPECT_EQ(History(), "\tSVD failure!!! No convergence in 75 sweeps!!!\r");
    // Each sweep asked the host first.
    EXPECT_GE(AbortPolls(), 75);
}

TEST_F(SvdTest, AWideMatrixReadsOnlyItsOwnRows) {
    // u is exactly m x n: the reduction and accumulation must not step into
    // rows m + 1 ... n.
    Rows rows = LcgRows(21, 4, 9);
    Decomposed d(rows);
    ASSERT_EQ(d.result, kSvdDone);
    // A 4 x 9 matrix has rank 4 at most, so values 5 to 9 can hold nothing but rounding error.
    for (int32_t k = 5; k <= 9; ++k) EXPECT_LT(d.w[k], 1e-14 * d.w[1]) << k;
    EXPECT_LT(d.ReconstructionError(), 1e-13);
}

TEST_F(SvdTest, EveryJobGivesTheSameValuesAndLeavesWhatItDoesNotAccumulate) {
    Rows rows = LcgRows(5, 7, 5);
    Decomposed both(rows, SvdBoth);
    // Job 9 is expected to act like SvdBoth: the flags below have it accumulate both U and V.
    for (int32_t job : {int32_t(SvdUOnly), int32_t(SvdVOnly), int32_t(SvdNeither), 9}) {
        const int32_t m = 7, n = 5;
        DMatrix a(1, m, 1, n), u(1, m, 1, n), v(1, n, 1, n);
        DVector w(1, n);
        for (int32_t i = 1; i <= m; ++i)
            for (int32_t j = 1; j <= n; ++j) a[i][j] = rows[i - 1][j - 1];
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t j = 1; j <= n; ++j) v[i][j] = 123.0;
        // Without V a 1 x 1 matrix stands in for it, as the callers pass.
        DMatrix tiny(1, 1, 1, 1);
        // The marker must survive the jobs without V. A single write through the V argument would
        // change it, as row 1, column 1 is the only element there is.
        tiny[1][1] = 123.0;
        const bool withV = job == SvdVOnly || job == 9;
        const bool withU = job == SvdUOnly || job == 9;
        ASSERT_EQ(svd_decompose(n, m, n, a.get(), u.get(), withV ? v.get() : tiny.get(), w.get(), job, 0),
                  kSvdDone);
        for (int32_t k = 1; k <= n; ++k) EXPECT_NEAR(w[k], both.w[k], 1e-14) << job;
        if (!withV) {
            EXPECT_EQ(tiny[1][1], 123.0);
        }
        for (int32_t k = 1; k <= n; ++k) {
            if (withV) {
                // Magnitudes are compared because the sign of a singular vector pair is free. Row
                // 1 of each column serves as the sample.
                EXPECT_NEAR(std::fabs(v[1][k]), std::fabs(both.v[1][k]), 1e-12) << job;
            }
            if (withU) {
                EXPECT_NEAR(std::fabs(u[1][k]), std::fabs(both.u[1][k]), 1e-12) << job;
            }
        }
    }
}

TEST_F(SvdTest, TheHostIsAskedOncePerColumnOfEachPhaseAndAnAbortStopsAtOnce) {
    Rows rows = LcgRows(6, 8, 6);
    Decomposed d(rows, SvdBoth, 1);
    ASSERT_EQ(d.result, kSvdDone);
    // Reduction, V, U and diagonalisation: at least one poll per column each,
    // plus one per extra sweep.
    EXPECT_GE(AbortPolls(), 4 * 6);
    // For 6 columns the bounds are 24 and 24 + 60 = 84 polls, which leaves room for ten extra
    // sweeps per column.
    EXPECT_LE(AbortPolls(), 4 * 6 + 6 * 10);

    // The polls of the first run must go before the count of 0 is checked. The quiet run adds
    // none, so the stopped run below starts from 0 without another clearing.
    TheHost().ClearRequestLog();
    Decomposed quiet(rows, SvdBoth, 0);
    EXPECT_EQ(AbortPolls(), 0);

    // From here on the host answers request 48 with 1, which the decomposition takes as the user's
    // abort at its first poll.
    TheHost().SetRequestAnswer(48, 1);
    Decomposed stopped(rows, SvdBoth, 1);
    EXPECT_EQ(stopped.result, kSvdUserBreak);
    EXPECT_EQ(AbortPolls(), 1);
}

TEST_F(SvdTest, WorkVectorsThatCannotBeHadGiveOneAndLeaveNothingBehind) {
    Rows rows = LcgRows(7, 5, 4);
    const char* texts[] = {"allocation failure in dvector()", "allocation failure in ivector()",
                           "allocation failure in dvector()"};
    DMatrix a(1, 5, 1, 4), u(1, 5, 1, 4), v(1, 4, 1, 4);
    DVector w(1, 4);
    for (int32_t i = 1; i <= 5; ++i)
        for (int32_t j = 1; j <= 4; ++j) a[i][j] = rows[i - 1][j - 1];
    // Counted after the test's own arrays exist, so that only the work vectors of the call can
    // change it.
    const size_t live = TheHost().Memory().LivePtrCount();
    // skip is the place of the allocation that fails, and so also the index of its text: 0 fails
    // the first dvector, 1 the ivector after it, 2 the last dvector.
    for (int skip = 0; skip < 3; ++skip) {
        TheHost().ClearHistory();
        TheHost().Memory().FailAllocations(skip);
        EXPECT_EQ(svd_decompose(4, 5, 4, a.get(), u.get(), v.get(), w.get(), SvdBoth, 0), kSvdFailed);
        EXPECT_EQ(History(), FailureNotice(texts[skip]));
        // Vectors obtained before the failing one must have been released again.
        EXPECT_EQ(TheHost().Memory().LivePtrCount(), live);
    }
}

TEST_F(SvdTest, RankByRatioCountsTheValuesAtOrAboveTheRatio) {
    // Element 0 is unused. The ratios to the first value are 1, 0.1 and 0.001, so 0.05 keeps two,
    // 0.1 keeps two because equality counts, and 2.0 still gives 1, the least rank returned.
    double s[] = {0, 10, 1, 0.01};
    struct Case {
        double ratio;
        int32_t want;
    } cases[] = {{0.05, 2}, {0.2, 1}, {0.0, 3}, {0.1, 2}, {0.001, 3}, {2.0, 1}};
    for (const Case& c : cases) EXPECT_EQ(RANK(s, c.ratio, 3), c.want) << c.ratio;
}

TEST_F(SvdTest, RankByChiGoalIsTheSmallestRankWhoseTailMeetsTheGoal) {
    // The tail after rank k is the sum of the later squares: 4 + 1 + 0.25 = 5.25 after 1, then
    // 1.25, 0.25 and 0. A goal of 1.3 is first met at rank 2, and so is 1.25 exactly. No tail
    // meets a NaN goal, which gives the full rank 4.
    double beta[] = {0, 5, 2, 1, 0.5};
    double t[5];
    struct Case {
        double goal;
        int32_t want;
    } cases[] = {{1.3, 2}, {6.0, 1}, {0.1, 4}, {1.25, 2}, {0.25, 3},
                 {std::numeric_limits<double>::quiet_NaN(), 4}};
    for (const Case& c : cases) EXPECT_EQ(rank_by_chi_goal(beta, 4, c.goal, t), c.want) << c.goal;
    // The tails depend on beta alone, not on the goal, so whichever case ran last leaves the same
    // t.
    EXPECT_EQ(t[1], 5.25);
    EXPECT_EQ(t[4], 0.0);
}

TEST_F(SvdTest, TheTruncatedSolutionOfAllValuesSolvesASquareSystem) {
    Rows rows = LcgRows(12, 6, 6);
    Decomposed d(rows);
    ASSERT_EQ(d.result, kSvdDone);
    DVector b(1, 6), x(1, 6), ax(1, 6);
    for (int32_t i = 1; i <= 6; ++i) b[i] = i - 2.5;
    ASSERT_EQ(svd_truncated_solution(d.u.get(), d.v.get(), d.w.get(), 6, 6, 6, b.get(), x.get()), 0);
    matrix_times_vector(d.a.get(), 6, 6, x.get(), ax.get());
    // Rounding errors in the solution grow with the ratio of the largest to the smallest value, so
    // the tolerance grows with it.
    const double condition = d.w[1] / d.w[6];
    for (int32_t i = 1; i <= 6; ++i) EXPECT_NEAR(ax[i], b[i], 1e-14 * condition);
    // The projections U'b are what the solution divides by w.
    DVector beta(1, 6);
    transpose_times_vector(d.u.get(), 6, 6, b.get(), beta.get());
    double norm2 = 0.0, bnorm2 = 0.0;
    for (int32_t j = 1; j <= 6; ++j) {
        norm2 += beta[j] * beta[j];
        bnorm2 += b[j] * b[j];
    }
    // U is square and orthogonal here, so U'b must have the same length as b.
    EXPECT_NEAR(norm2, bnorm2, 1e-12 * bnorm2);
    EXPECT_EQ(History(), "");
}

TEST_F(SvdTest, AZeroValueAmongTheKeptOnesTruncatesWithANotice) {
    // Rank 2 matrix: its third value is zero; asking for three components
    // gives the two-component solution instead of infinities.
    Decomposed d({{1, 0, 0}, {0, 2, 0}, {0, 0, 0}, {0, 0, 0}});
    ASSERT_EQ(d.result, kSvdDone);
    // Truncation is triggered by a value of exactly 0; a tiny remainder would be divided by
    // instead.
    ASSERT_EQ(d.w[3], 0.0);
    DVector b(1, 4), x(1, 3), x2(1, 3);
    for (int32_t i = 1; i <= 4; ++i) b[i] = 1.0;
    ASSERT_EQ(svd_truncated_solution(d.u.get(), d.v.get(), d.w.get(), 3, 4, 3, b.get(), x.get()), 0);
    EXPECT_EQ(History(), "\tSingular value 3 is zero: solution truncated to 2 components!!!\r");
    // Asking for two components outright must give bit for bit the same x as the truncated request
    // for three.
    ASSERT_EQ(svd_truncated_solution(d.u.get(), d.v.get(), d.w.get(), 3, 4, 2, b.get(), x2.get()), 0);
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_TRUE(std::isfinite(x[i]));
        EXPECT_EQ(x[i], x2[i]);
    }
    // With b all ones each kept component is 1 / w: 1 / 1 for the first unknown and 1 / 2 for the
    // second. The dropped direction contributes 0.
    EXPECT_DOUBLE_EQ(x[1], 1.0);
    EXPECT_DOUBLE_EQ(x[2], 0.5);
    EXPECT_EQ(x[3], 0.0);
}

}  // namespace

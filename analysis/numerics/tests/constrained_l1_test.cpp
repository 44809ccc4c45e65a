// The constrained L1 solver, judged by optimality against an LP solver and
// by its codes, iteration limit and abort poll.
#include <orvik/numerics/constrained_l1.h>
#include <orvik/numerics/one_based_arrays.h>

#include "numerics_test_support.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using numerics_test::FixtureRecord;
using numerics_test::HostTest;
using numerics_test::ReadFixture;
using standin::TheHost;

constexpr double kToler = 1e-9;  // what the callers pass

// One problem with the solver's work storage. rows: K equations, then L
// equalities, then M inequalities, each with its right side last.
struct L1Problem {
    int32_t k, l, m, n, klm;
    std::vector<std::vector<double>> rows;
    DMatrix q, cu;
    LMatrix iu;
    DVector x, res;
    IVector s;
    int32_t kode = 0, iter = 0;
    double error = -1.0;

    L1Problem(int32_t k_, int32_t l_, int32_t m_, std::vector<std::vector<double>> rows_)
        : k(k_), l(l_), m(m_), n(int32_t(rows_.at(0).size()) - 1), klm(k_ + l_ + m_),
          rows(std::move(rows_)), q(1, klm + 2, 1, n + 2), cu(1, 2, 1, n + klm),
          iu(1, 2, 1, n + klm), x(1, n), res(1, klm), s(1, klm) {
        for (int32_t i = 1; i <= klm; ++i)
            for (int32_t j = 1; j <= n + 1; ++j) q[i][j] = rows[i - 1][j - 1];
        for (int32_t j = 1; j <= n; ++j) x[j] = 0.0;
        for (int32_t i = 1; i <= klm; ++i) res[i] = 0.0;
    }
    void Solve(int32_t entryKode, int32_t limit, int32_t poll) {
        kode = entryKode;
        iter = limit;
        dcl1(k, l, m, n, q.get(), kode, kToler, iter, x.get(), res.get(), error, cu.get(), iu.get(),
             s.get(), poll);
    }
    double RowTimesX(int32_t i) const {
        double sum = 0.0;
        for (int32_t j = 1; j <= n; ++j) sum += rows[i - 1][j - 1] * x[j];
        return sum;
    }
};

class ConstrainedL1Test : public HostTest {};

// scipy's linprog (HiGHS) solves each fixture problem as an LP; dcl1's L1
// error must equal that optimum to 1e-9 relative (absolute below 1), its
// residuals must be the problem's, and every constraint must hold. Problems
// the LP solver finds infeasible must give kode 1.
TEST_F(ConstrainedL1Test, TheL1ErrorEqualsTheLinearProgrammingOptimum) {
    std::vector<FixtureRecord> records = ReadFixture("l1_reference.txt");
    int checked = 0;
    for (size_t r = 0; r < records.size(); ++r) {
        if (records[r].tag != "l1") continue;
        const std::string name = records[r].words.at(0);
        const int32_t k = records[r].Int(1), l = records[r].Int(2), m = records[r].Int(3);
        const int32_t n = records[r].Int(4), entryKode = records[r].Int(5);
        std::vector<std::vector<double>> rows;
        for (int32_t i = 0; i < k + l + m; ++i) rows.push_back(records[r + 1 + i].Numbers());
        const size_t after = r + 1 + k + l + m;
        const std::vector<double> xSigns = records[after].Numbers();
        const std::vector<double> resSigns = records[after + 1].Numbers();
        const bool feasible = records[after + 2].words.at(0) != "infeasible";

        L1Problem p(k, l, m, rows);
        ASSERT_EQ(p.n, n);
        if (entryKode == 1) {
            for (int32_t j = 1; j <= n; ++j) p.x[j] = xSigns[j - 1];
            for (int32_t i = 1; i <= k; ++i) p.res[i] = resSigns[i - 1];
        }
        p.Solve(entryKode, 30 * (k + l + m), 0);
        ++checked;
        if (!feasible) {
            EXPECT_EQ(p.kode, Dcl1NoFeasibleSolution) << name;
            continue;
        }
        const double optimum = records[after + 2].Number(0);
        ASSERT_EQ(p.kode, Dcl1Optimal) << name;
        EXPECT_NEAR(p.error, optimum, 1e-9 * std::max(1.0, optimum)) << name;

        double sum = 0.0;
        for (int32_t i = 1; i <= k + l + m; ++i) {
            const double residual = rows[i - 1][n] - p.RowTimesX(i);
            EXPECT_NEAR(p.res[i], residual, 1e-9) << name << " row " << i;
            if (i <= k) sum += std::fabs(p.res[i]);
            if (i > k && i <= k + l) {
                EXPECT_NEAR(residual, 0.0, 1e-9) << name << " equality " << i;
            }
            if (i > k + l) {
                EXPECT_GE(residual, -1e-9) << name << " inequality " << i;
            }
            if (entryKode == 1 && i <= k) {
                EXPECT_GE(resSigns[i - 1] * residual, -1e-9) << name << " " << i;
            }
        }
        EXPECT_NEAR(p.error, sum, 1e-12 * std::max(1.0, sum)) << name;
        for (int32_t j = 1; j <= n; ++j) {
            if (entryKode == 1) {
                EXPECT_GE(xSigns[j - 1] * p.x[j], 0.0) << name << " x" << j;
            }
        }
    }
    EXPECT_EQ(checked, 28);
    EXPECT_EQ(AbortPolls(), 0);
}

TEST_F(ConstrainedL1Test, InconsistentEqualitiesHaveNoFeasibleSolution) {
    // x1 + x2 = 1 and x1 + x2 = 2, fitting x1 - x2 to 0.
    L1Problem p(1, 2, 0, {{1, -1, 0}, {1, 1, 1}, {1, 1, 2}});
    p.Solve(0, 100, 0);
    EXPECT_EQ(p.kode, Dcl1NoFeasibleSolution);
    // The first phase's point lies between the two: at most 1 from each.
    const double total = p.x[1] + p.x[2];
    EXPECT_GE(total, 1.0 - 1e-12);
    EXPECT_LE(total, 2.0 + 1e-12);
}

TEST_F(ConstrainedL1Test, AnIterationLimitOfZeroStopsBeforeTheFirstPivot) {
    L1Problem p(3, 0, 0, {{1, 0, 2}, {0, 1, 3}, {1, 1, 4}});
    p.x[1] = p.x[2] = 1;
    p.Solve(1, 0, 0);
    EXPECT_EQ(p.kode, Dcl1MaximumIterations);
    EXPECT_EQ(p.iter, 0);
    EXPECT_EQ(p.x[1], 0.0);
    EXPECT_EQ(p.x[2], 0.0);
    // The residuals and error of the starting point (x = 0).
    EXPECT_EQ(p.error, 9.0);
    EXPECT_EQ(p.res[3], 4.0);
}

// Equations that hold no numbers have no L1 fit: the answer is NaN, not a
// finite point left by pivot tests that compare false. A constraint's
// infinite right side is a bound and still solves.
TEST_F(ConstrainedL1Test, EquationsThatHoldNoNumbersGiveNaN) {
    const double nan = std::nan(""), inf = INFINITY;
    const std::vector<std::vector<std::vector<double>>> kNoNumbers = {
        {{1, 0, 2}, {0, 1, nan}, {1, 1, 4}},
        {{1, 0, 2}, {0, inf, 3}, {1, 1, 4}},
        {{1, 0, 2}, {0, 1, 3}, {1, 1, -inf}},
    };
    // An equality whose right side is infinite, and an inequality holding
    // NaN, likewise.
    const struct {
        int32_t k, l, m;
        std::vector<std::vector<double>> rows;
    } kConstraints[] = {
        {2, 1, 0, {{1, 0, 2}, {0, 1, 3}, {1, 1, inf}}},
        {2, 0, 1, {{1, 0, 2}, {0, 1, 3}, {nan, 1, 4}}},
    };
    for (const auto& c : kConstraints) {
        L1Problem p(c.k, c.l, c.m, c.rows);
        p.Solve(0, 100, 0);
        EXPECT_TRUE(std::isnan(p.x[1]) && std::isnan(p.error));
    }
    for (const auto& rows : kNoNumbers) {
        L1Problem p(3, 0, 0, rows);
        p.x[1] = p.x[2] = 1;
        p.Solve(1, 100, 0);
        EXPECT_TRUE(std::isnan(p.x[1]) && std::isnan(p.x[2]));
        EXPECT_TRUE(std::isnan(p.error));
        EXPECT_TRUE(std::isnan(p.res[1]));
    }
    L1Problem bounded(2, 0, 1, {{1, 0, 2}, {0, 1, 3}, {1, 1, inf}});
    bounded.x[1] = bounded.x[2] = 1;
    bounded.Solve(1, 100, 0);
    EXPECT_EQ(bounded.kode, Dcl1Optimal);
    EXPECT_NEAR(bounded.error, 0.0, 1e-12);
}

TEST_F(ConstrainedL1Test, TheSameProblemSolvesWithEnoughIterations) {
    L1Problem p(3, 0, 0, {{1, 0, 2}, {0, 1, 3}, {1, 1, 4}});
    p.x[1] = p.x[2] = 1;
    p.Solve(1, 100, 0);
    EXPECT_EQ(p.kode, Dcl1Optimal);
    // Any point of the segment x1 + x2 in [..] with L1 error 1 is optimal:
    // |2 - x1| + |3 - x2| + |4 - x1 - x2| >= 1.
    EXPECT_NEAR(p.error, 1.0, 1e-12);
}

TEST_F(ConstrainedL1Test, AnAbortAtTheFirstPollStopsWithXAsItCameIn) {
    TheHost().SetRequestAnswer(48, 1);
    L1Problem p(3, 0, 0, {{1, 0, 2}, {0, 1, 3}, {1, 1, 4}});
    p.x[1] = 1;
    p.x[2] = 1;
    p.error = -5.0;
    p.Solve(1, 100, 1);
    EXPECT_EQ(p.kode, Dcl1UserBreak);
    EXPECT_EQ(p.iter, 1);
    EXPECT_EQ(p.x[1], 1.0);
    EXPECT_EQ(p.x[2], 1.0);
    EXPECT_EQ(p.error, -5.0);
    EXPECT_EQ(AbortPolls(), 1);
}

TEST_F(ConstrainedL1Test, TheHostIsAskedBeforeEveryPivotAndOnlyWhenPollingIsOn) {
    L1Problem polled(3, 0, 0, {{1, 0, 2}, {0, 1, 3}, {1, 1, 4}});
    polled.Solve(0, 100, 1);
    EXPECT_EQ(polled.kode, Dcl1Optimal);
    EXPECT_GT(polled.iter, 0);
    EXPECT_EQ(AbortPolls(), polled.iter);

    TheHost().ClearRequestLog();
    TheHost().SetRequestAnswer(48, 1);
    L1Problem quiet(3, 0, 0, {{1, 0, 2}, {0, 1, 3}, {1, 1, 4}});
    quiet.Solve(0, 100, 0);
    EXPECT_EQ(quiet.kode, Dcl1Optimal);
    EXPECT_EQ(AbortPolls(), 0);
}

TEST_F(ConstrainedL1Test, WithoutSignConstraintsTheFitIsTheUnconstrainedL1Fit) {
    // The L1 line through five points with one outlier passes through the
    // other four exactly: y = 1 + 2 t.
    std::vector<std::vector<double>> rows;
    const double t[] = {0, 1, 2, 3, 4};
    const double y[] = {1, 3, 5, 40, 9};
    for (int i = 0; i < 5; ++i) rows.push_back({1.0, t[i], y[i]});
    L1Problem p(5, 0, 0, rows);
    p.Solve(0, 100, 0);
    EXPECT_EQ(p.kode, Dcl1Optimal);
    EXPECT_NEAR(p.x[1], 1.0, 1e-12);
    EXPECT_NEAR(p.x[2], 2.0, 1e-12);
    EXPECT_NEAR(p.error, 33.0, 1e-12);
    EXPECT_NEAR(p.res[4], 33.0, 1e-12);
}

}  // namespace

// 2-D exchange sums: the orders, their weights, the projections on the
// orientation grid and the exact projection at the bin edges.
#include "exchange_simulation.h"

#include "doublet_kernel.h"
#include "powder_engines.h"

#include "core_test_support.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using quenlo::EdgeExchangeSum;
using quenlo::ExchangeDomain;
using quenlo::GridExchangeSum;
using quenlo_test::Axis;
using quenlo_test::HostTest;
using standin::TheHost;

class ExchangeSimulation : public HostTest {};

using Matrix = std::vector<double>;

// Two spectra of m points: lines at +-1500 Hz and at 2500 Hz, their ends 0.
struct SpectrumPair {
    Axis axis{48, 250.0, 24};
    std::vector<double> first, second;
    SpectrumPair() {
        first = quenlo_test::GaussianLine(axis, 1500.0, 400.0, 1.0);
        const std::vector<double> mirror = quenlo_test::GaussianLine(axis, -1500.0, 400.0, 0.5);
        for (size_t i = 0; i < first.size(); ++i) first[i] += mirror[i];
        second = quenlo_test::GaussianLine(axis, 2500.0, 500.0, 1.0);
        first.front() = first.back() = second.front() = second.back() = 0.0;
    }
    int32_t m() const { return axis.n; }
};

// Two decays of m points.
struct DecayPair {
    int32_t m = 40;
    std::vector<double> first, second;
    DecayPair() {
        for (int32_t j = 0; j < m; ++j) {
            first.push_back(std::exp(-0.05 * j) * std::cos(0.4 * j));
            second.push_back(std::exp(-0.08 * j) * std::cos(0.25 * j));
        }
    }
};

Matrix GridSum(ExchangeDomain domain, int32_t n, int32_t l_max, double diff_tm, const std::vector<double>& first,
               const std::vector<double>& second, double dx = 1.0, double x0 = 0.0) {
    const int32_t m = int32_t(first.size());
    GridExchangeSum sum;
    EXPECT_TRUE(sum.Allocate(n, m));
    Matrix s(size_t(m) * m, -1.0);
    sum.Run(domain, l_max, diff_tm, first.data(), second.data(), dx, x0, s.data());
    return s;
}

Matrix EdgeSum(int32_t l_max, double diff_tm, const SpectrumPair& p) {
    EdgeExchangeSum sum;
    EXPECT_TRUE(sum.Allocate(p.m()));
    Matrix s(size_t(p.m()) * p.m(), -1.0);
    sum.Run(l_max, diff_tm, p.first.data(), p.second.data(), p.axis.dx, p.axis.x0(), s.data());
    return s;
}

Matrix Outer(const std::vector<double>& f1, const std::vector<double>& f2, double w) {
    Matrix s;
    for (double a : f1) {
        for (double b : f2) s.push_back(w * a * b);
    }
    return s;
}

double LargestMagnitude(const Matrix& s) {
    double largest = 0.0;
    for (double v : s) largest = std::max(largest, std::fabs(v));
    return largest;
}

void ExpectClose(const Matrix& actual, const Matrix& expected, double relative, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    const double scale = LargestMagnitude(expected);
    for (size_t i = 0; i < actual.size(); ++i) {
        ASSERT_NEAR(actual[i], expected[i], relative * scale) << what << " at " << i;
    }
}

// The time-domain projection onto P_0 written out: the trapezoid sum of the
// decay at |P2(c_k)| j, interpolated between points.
std::vector<double> DecayProjection(const std::vector<double>& fid, int32_t n) {
    const int32_t m = int32_t(fid.size());
    std::vector<double> F(static_cast<size_t>(m));
    for (int32_t j = 0; j < m; ++j) {
        double sum = 0.0;
        for (int32_t k = 0; k < n; ++k) {
            const double c = double(k) / (n - 1);
            const double x = std::fabs(3 * c * c - 1) / 2 * j;
            const int32_t q = int32_t(x);
            const double value = q + 1 < m ? fid[size_t(q)] + (x - q) * (fid[size_t(q + 1)] - fid[size_t(q)])
                                           : fid[size_t(q)];
            sum += (k == 0 || k == n - 1 ? 0.5 : 1.0) * value;
        }
        F[size_t(j)] = sum;
    }
    return F;
}

TEST_F(ExchangeSimulation, NegativeLMaxGivesZerosWithoutPolling) {
    const SpectrumPair p;
    for (ExchangeDomain domain : {ExchangeDomain::Time, ExchangeDomain::Frequency}) {
        const Matrix s = GridSum(domain, 50, -1, 0.0, p.first, p.second, p.axis.dx, p.axis.x0());
        EXPECT_EQ(s, Matrix(size_t(p.m()) * p.m(), 0.0));
    }
    EXPECT_EQ(EdgeSum(-2, 0.0, p), Matrix(size_t(p.m()) * p.m(), 0.0));
    EXPECT_EQ(AbortPolls(), 0);
}

TEST_F(ExchangeSimulation, LMaxZeroIsTheOuterProductOfTheZerothProjectionsOverNMinusOneSquared) {
    const int32_t n = 301;
    const double steps = double(n - 1) * (n - 1);
    // Frequency domain: the projection onto P_0 is the Pake pattern.
    const SpectrumPair p;
    std::vector<double> F1(static_cast<size_t>(p.m())), F2(static_cast<size_t>(p.m()));
    quenlo::pake_engine(n, p.first.data(), F1.data(), p.m(), p.axis.dx, p.axis.x0());
    quenlo::pake_engine(n, p.second.data(), F2.data(), p.m(), p.axis.dx, p.axis.x0());
    ExpectClose(GridSum(ExchangeDomain::Frequency, n, 0, 0.7, p.first, p.second, p.axis.dx, p.axis.x0()),
                Outer(F1, F2, 1 / steps), 1e-14, "frequency domain");
    // Time domain.
    const DecayPair d;
    ExpectClose(GridSum(ExchangeDomain::Time, n, 0, 0.7, d.first, d.second),
                Outer(DecayProjection(d.first, n), DecayProjection(d.second, n), 1 / steps), 1e-14, "time domain");
    // Without a grid: the projection onto P_0 is the doublet kernel, which
    // steps its fractions from edge to edge instead of computing each edge
    // anew (at a doublet's lower end the square root magnifies the rounding
    // of the edge's position).
    std::vector<double> K1(static_cast<size_t>(p.m())), K2(static_cast<size_t>(p.m()));
    quenlo::pake_kernel_vector(p.first.data(), p.m(), p.axis.dx, p.axis.x0(), K1.data(), p.m(), p.axis.dx,
                               p.axis.x0());
    quenlo::pake_kernel_vector(p.second.data(), p.m(), p.axis.dx, p.axis.x0(), K2.data(), p.m(), p.axis.dx,
                               p.axis.x0());
    ExpectClose(EdgeSum(0, 0.7, p), Outer(K1, K2, 1.0), 1e-7, "without a grid");
}

TEST_F(ExchangeSimulation, OnlyEvenOrdersAreSummed) {
    const SpectrumPair p;
    const DecayPair d;
    for (ExchangeDomain domain : {ExchangeDomain::Time, ExchangeDomain::Frequency}) {
        const std::vector<double>& a = domain == ExchangeDomain::Time ? d.first : p.first;
        const std::vector<double>& b = domain == ExchangeDomain::Time ? d.second : p.second;
        const Matrix two = GridSum(domain, 120, 2, 0.05, a, b, p.axis.dx, p.axis.x0());
        EXPECT_EQ(GridSum(domain, 120, 3, 0.05, a, b, p.axis.dx, p.axis.x0()), two);
        EXPECT_NE(GridSum(domain, 120, 4, 0.05, a, b, p.axis.dx, p.axis.x0()), two);
        EXPECT_NE(GridSum(domain, 120, 0, 0.05, a, b, p.axis.dx, p.axis.x0()), two);
    }
    EXPECT_EQ(EdgeSum(3, 0.05, p), EdgeSum(2, 0.05, p));
    EXPECT_NE(EdgeSum(4, 0.05, p), EdgeSum(2, 0.05, p));
}

TEST_F(ExchangeSimulation, OrderLIsDampedByExpOfMinusLTimesLPlusOneTimesDiffTm) {
    // Order 2 alone: the sum to order 2 less the sum to order 0, which
    // scales with exp(-6 diff_tm).
    const SpectrumPair p;
    const double D = 0.3;
    auto orderTwo = [&](double diff_tm, auto sum) {
        const Matrix s2 = sum(2, diff_tm), s0 = sum(0, diff_tm);
        Matrix d;
        for (size_t i = 0; i < s2.size(); ++i) d.push_back(s2[i] - s0[i]);
        return d;
    };
    auto grid = [&](int32_t l_max, double diff_tm) {
        return GridSum(ExchangeDomain::Frequency, 200, l_max, diff_tm, p.first, p.second, p.axis.dx, p.axis.x0());
    };
    auto edges = [&](int32_t l_max, double diff_tm) { return EdgeSum(l_max, diff_tm, p); };
    Matrix undamped = orderTwo(0.0, grid), damped = orderTwo(D, grid);
    for (double& v : undamped) v *= std::exp(-6 * D);
    ExpectClose(damped, undamped, 1e-12, "grid");
    undamped = orderTwo(0.0, edges);
    damped = orderTwo(D, edges);
    for (double& v : undamped) v *= std::exp(-6 * D);
    ExpectClose(damped, undamped, 1e-12, "edges");
}

TEST_F(ExchangeSimulation, TwoOrientationsAreCosineZeroAndOneAtHalfWeight) {
    // Time domain, order 0: F[j] = fid(j/2)/2 + fid(j)/2, over (n - 1)^2 = 1.
    const DecayPair d;
    std::vector<double> F1, F2;
    for (const auto* fid : {&d.first, &d.second}) {
        std::vector<double>& F = fid == &d.first ? F1 : F2;
        for (int32_t j = 0; j < d.m; ++j) {
            const double half = 0.5 * j;
            const int32_t q = int32_t(half);
            const double atHalf = (*fid)[size_t(q)] + (half - q) * ((*fid)[size_t(q + 1)] - (*fid)[size_t(q)]);
            F.push_back(0.5 * atHalf + 0.5 * (*fid)[size_t(j)]);
        }
    }
    ExpectClose(GridSum(ExchangeDomain::Time, 2, 0, 0.0, d.first, d.second), Outer(F1, F2, 1.0), 1e-15, "n = 2");
}

TEST_F(ExchangeSimulation, WithoutAGridTheSumIsTheLimitOfNSquaredTimesTheGridSum) {
    // The grid's frequency-domain sum carries 1/n^2 beyond the continuum
    // integral; at many orientations n^2 times it meets the exact projection
    // within 1% of the matrix's largest value. The rest is the grid's
    // spreading of each point over its width, which the exact lines lack; it
    // shrinks with the point spacing (8 points per line width here; at 1.6
    // it is about 8%).
    SpectrumPair p;
    p.axis = Axis{240, 50.0, 120};
    p.first = quenlo_test::GaussianLine(p.axis, 1500.0, 400.0, 1.0);
    const std::vector<double> mirror = quenlo_test::GaussianLine(p.axis, -1500.0, 400.0, 0.5);
    for (size_t i = 0; i < p.first.size(); ++i) p.first[i] += mirror[i];
    p.second = quenlo_test::GaussianLine(p.axis, 2500.0, 500.0, 1.0);
    const int32_t n = 5000;
    for (int32_t l_max : {0, 2, 6}) {
        Matrix grid = GridSum(ExchangeDomain::Frequency, n, l_max, 0.05, p.first, p.second, p.axis.dx, p.axis.x0());
        for (double& v : grid) v *= double(n) * n;
        ExpectClose(grid, EdgeSum(l_max, 0.05, p), 0.01, "l_max");
    }
}

// A stop at the poll before an order, or inside a frequency-domain
// projection (before every 500th orientation), leaves no simulation: the
// orders summed so far are a sum cut short. Every value is NaN and the sum
// says it stopped; no later order is summed after it.
TEST_F(ExchangeSimulation, TheHostIsAskedBeforeEachOrderAndAStopLeavesEveryValueNaN) {
    const DecayPair d;
    TheHost().ClearRequestLog();
    GridSum(ExchangeDomain::Time, 60, 8, 0.0, d.first, d.second);
    EXPECT_EQ(AbortPolls(), 5);  // orders 0, 2, 4, 6, 8
    auto allNaN = [](const Matrix& s) { return std::all_of(s.begin(), s.end(), [](double v) { return std::isnan(v); }); };
    const int32_t m = d.m;
    for (size_t stop : {1, 2, 5}) {
        std::vector<int32_t> answers(stop, 0);
        answers.back() = 1;
        TheHost().ClearRequestLog();
        TheHost().AbortAnswers().assign(answers.begin(), answers.end());
        GridExchangeSum sum;
        ASSERT_TRUE(sum.Allocate(60, m));
        Matrix s(size_t(m) * m, -1.0);
        EXPECT_EQ(sum.Run(ExchangeDomain::Time, 8, 0.0, d.first.data(), d.second.data(), 1.0, 0.0, s.data()),
                  quenlo::kEngineStopped);
        EXPECT_TRUE(allNaN(s)) << stop;
        EXPECT_EQ(AbortPolls(), int(stop));
    }

    // 1001 orientations: an order asks before it and 3 times in each of its
    // two projections (orientations 0, 500 and 1000), 7 times in all.
    const SpectrumPair p;
    TheHost().ClearRequestLog();
    GridSum(ExchangeDomain::Frequency, 1001, 2, 0.0, p.first, p.second, p.axis.dx, p.axis.x0());
    EXPECT_EQ(AbortPolls(), 14);
    for (size_t stop : {2, 4, 7, 9, 14}) {
        std::vector<int32_t> answers(stop, 0);
        answers.back() = 1;
        TheHost().ClearRequestLog();
        TheHost().AbortAnswers().assign(answers.begin(), answers.end());
        GridExchangeSum sum;
        ASSERT_TRUE(sum.Allocate(1001, p.m()));
        Matrix s(size_t(p.m()) * p.m(), -1.0);
        EXPECT_EQ(sum.Run(ExchangeDomain::Frequency, 2, 0.0, p.first.data(), p.second.data(), p.axis.dx,
                          p.axis.x0(), s.data()),
                  quenlo::kEngineStopped);
        EXPECT_TRUE(allNaN(s)) << stop;
        EXPECT_EQ(AbortPolls(), int(stop)) << "no poll after the stop";
    }

    TheHost().AbortAnswers().assign({0, 1});
    EdgeExchangeSum edge;
    ASSERT_TRUE(edge.Allocate(p.m()));
    Matrix s(size_t(p.m()) * p.m(), -1.0);
    EXPECT_EQ(edge.Run(8, 0.0, p.first.data(), p.second.data(), p.axis.dx, p.axis.x0(), s.data()),
              quenlo::kEngineStopped);
    EXPECT_TRUE(allNaN(s));
}

}  // namespace

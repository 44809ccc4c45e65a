#include "linear_depake.h"

#include "abort_switch.h"
#include "doublet_kernel.h"
#include <orvik/analysis_shell.h>

#include <orvik/numerics/constrained_l1.h>
#include <orvik/numerics/finite.h>
#include <orvik/numerics/nnls.h>
#include <orvik/numerics/penalty_search.h>
#include <orvik/numerics/ridge_regression.h>
#include <orvik/numerics/svd.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quenlo {

using orvik::analysis::PrintNotice;

namespace {

// Magnitudes at or below this count as zero in the L1 programs.
constexpr double kL1Tolerance = 1e-9;
// Pivots allowed per equation of an L1 program.
constexpr int32_t kL1PivotsPerEquation = 30;
// Spare singular values and columns beyond the problem's size.
constexpr int32_t kSvdMargin = 20;
// The penalty search: first weight divisor, and the upper bracket's start,
// which also marks that no upper bracket has been found.
constexpr double kPenaltyScale = 1e8;
// Flattest-spectrum values below this many spectrum units are taken as 0.
constexpr double kFlatZero = 1e-15;

int32_t PivotLimit(int64_t equations) {
    return int32_t(std::min<int64_t>(kL1PivotsPerEquation * equations,
                                     std::numeric_limits<int32_t>::max()));
}

// The one-based copy of the standard deviations the kernel builders divide by.
void CopyStandardDeviations(const LinearProblem& p, DVector& stdDev) {
    for (int32_t i = 0; i < p.m; ++i) stdDev[i + 1] = p.stdDev[i];
}

// The unit the L1 programs measure the spectrum in: the largest standard
// deviation. A spectrum's values are in the units of the powder spectrum
// and its deviations, so the weighted program in this unit is the same
// whatever units the data come in, and the solver's tolerance of 1e-9 (and
// the floor of the flattest spectrum) mean the same in all of them. The
// copy of the deviations divided by it makes the kernel in that unit.
double SpectrumUnit(const LinearProblem& p, DVector& stdDev) {
    double unit = 0.0;
    for (int32_t i = 0; i < p.m; ++i) unit = std::max(unit, std::fabs(p.stdDev[i]));
    if (!(unit > 0.0)) unit = 1.0;
    for (int32_t i = 1; i <= p.m; ++i) stdDev[i] /= unit;
    return unit;
}

void WeightData(const LinearProblem& p, double* b) {
    for (int32_t i = 0; i < p.m; ++i) b[i + 1] = p.pakeSpectrum[i] / p.stdDev[i];
}

struct Chi {
    double chi1 = 0.0;
    double chi2 = 0.0;
};

// chi1 and chi2 of x[0 ... n-1]: its powder pattern on the measured axis
// against the measured spectrum, weighted.
Chi ChiOfSolution(const LinearProblem& p, const double* x, double* fit) {
    pake_kernel_vector(x, p.n, p.dx, p.x0, fit, p.m, p.pakeDx, p.pakeX0);
    Chi chi;
    for (int32_t i = 0; i < p.m; ++i) {
        const double r = (p.pakeSpectrum[i] - fit[i]) / p.stdDev[i];
        chi.chi1 += std::fabs(r);
        chi.chi2 += r * r;
    }
    return chi;
}

void ReportNnlsCode(int32_t code) {
    if (code == NnlsBadDimensions) PrintNotice("\tNNLS failure!!! Bad array dimensions!!!\r");
    if (code == NnlsTooManyIterations) PrintNotice("\tNNLS failure!!! Iteration count exceeded!!!\r");
}

void ReportDcl1Code(int32_t kode) {
    switch (kode) {
        case Dcl1NoFeasibleSolution: PrintNotice("\tDCL1 failure!!!  No feasible solution!!!\r"); break;
        case Dcl1RoundingErrors: PrintNotice("\tDCL1 failure!!!  Rounding errors!!!\r"); break;
        case Dcl1MaximumIterations: PrintNotice("\tDCL1 failure!!!  Maximum iterations used!!!\r"); break;
        case Dcl1UserBreak: PrintNotice("\tDCL1 failure!!!  User break in dcl1!!!\r"); break;
        default: break;
    }
}

void ReportDcl1Iterations(int32_t used, int32_t limit) {
    PrintNotice("\t%ld/%ld \t[actual/maximum] dcl1 iterations\r", long(used), long(limit));
}

void ReportLeastSquaresChi(const Chi& chi) {
    PrintNotice("\tchi1 = \t%8g\r", chi.chi1);
    PrintNotice("\tchi2 =\t%8g\r", chi.chi2);
}

}  // namespace

bool UsableStandardDeviations(const double* stdDev, int32_t m) {
    for (int32_t i = 0; i < m; ++i) {
        if (!std::isfinite(stdDev[i]) || stdDev[i] == 0.0) return false;
    }
    return true;
}

// ---- SVD ------------------------------------------------------------------------

bool SvdDepake::Allocate(int32_t m, int32_t n) {
    const int64_t size = int64_t(std::max(m, n)) + kSvdMargin;
    size_ = int32_t(std::min<int64_t>(size, std::numeric_limits<int32_t>::max() - 1));
    for (DVector* v : {&b_, &w_, &c_, &x_, &fit_, &tail_}) {
        *v = DVector(1, size_);
        if (!*v) return false;
    }
    for (DMatrix* a : {&K_, &U_, &V_}) {
        *a = DMatrix(1, size_, 1, size_);
        if (!*a) return false;
    }
    stdDev_ = DVector(1, std::max(m, 1));
    return bool(stdDev_);
}

std::vector<double> SvdDepake::Solve(const LinearProblem& p, int32_t use_ridge, double chi_goal,
                                     double ratio, double* x) {
    const int32_t m = p.m, n = p.n;
    CopyStandardDeviations(p, stdDev_);
    pake_kernel_matrix(K_.get(), n, p.dx, p.x0, m, p.pakeDx, p.pakeX0, stdDev_.get());
    WeightData(p, b_.get());
    for (int32_t j = 1; j <= size_; ++j) x_[j] = w_[j] = 0.0;
    // Worked out on the copy of size 1, whatever the units of the spectra
    // (as qel_t2_svd does): the goal, the solution, lambda and chi2 change
    // units with it.
    const InversionScale scale = ScaleToOne(K_.get(), m, n, b_.get());
    chi_goal = scale.GoalInCopy(chi_goal);

    const int32_t status =
        svd_decompose(size_, m, n, K_.get(), U_.get(), V_.get(), w_.get(), SvdBoth, abort_polling);
    if (status == kSvdUserBreak) PrintNotice("User break in t2_svd!\r");
    // When the decomposition fails (its notice) or the user stops it (a
    // decomposition cut short gives any spectrum at all), and without work
    // storage (the allocator's notice), there is no solution: a spectrum
    // and a misfit that cannot be mistaken for one, as qel_t2_svd answers.
    const auto noSolution = [&]() -> std::vector<double> {
        FillNaN(x, 0, n - 1);
        return {std::numeric_limits<double>::quiet_NaN()};
    };
    if (status == kSvdFailed || status == kSvdUserBreak) return noSolution();
    const int32_t k = RANK(w_.get(), ratio, std::min(m, n));
    PrintNotice("\tUsable rank (based on ratio) = %ld\r", long(k));
    transpose_times_vector(U_.get(), m, k, b_.get(), c_.get());
    if (use_ridge == 1) {
        // The ridge works on the kept values before the first 0 (a kernel
        // column of zeros), which the truncated solution leaves out with its
        // notice; with none before it no parameter is chosen.
        int32_t positive = 0;
        while (positive < k && w_[positive + 1] > 0.0) ++positive;
        double lambda = 0.0;
        if (positive > 0) {
            if (ridge_parameter(w_.get(), positive, c_.get(), chi_goal, lambda) != 0) return noSolution();
            for (int32_t q = 1; q <= positive; ++q) w_[q] = w_[q] + lambda / w_[q];
        }
        if (svd_truncated_solution(U_.get(), V_.get(), w_.get(), n, m, k, b_.get(), x_.get()) != 0)
            return noSolution();
        if (positive > 0) PrintNotice("Ridge Regression Parameter: %8g\r", scale.LambdaBack(lambda));
    } else {
        const int32_t kept = rank_by_chi_goal(c_.get(), k, chi_goal, tail_.get());
        PrintNotice("Usable rank (based on chi_goal) = %ld\r", long(kept));
        if (svd_truncated_solution(U_.get(), V_.get(), w_.get(), n, m, kept, b_.get(), x_.get()) != 0)
            return noSolution();
    }
    matrix_times_vector(K_.get(), m, n, x_.get(), fit_.get());
    double chi2 = 0.0;
    for (int32_t i = 1; i <= m; ++i) chi2 += (b_[i] - fit_[i]) * (b_[i] - fit_[i]);
    chi2 = scale.Chi2Back(chi2);
    PrintNotice("chi2 = %8g\r", chi2);
    scale.SolutionBack(x_.get(), n);
    for (int32_t j = 0; j < n; ++j) x[j] = x_[j + 1];
    return {chi2};
}

// ---- NNLS -----------------------------------------------------------------------

bool NnlsDepake::Allocate(int32_t m, int32_t n) {
    // Columns of A are its rows here; room for n + 2 of them.
    A_ = DMatrix(1, n + 2, 1, m);
    if (!A_) return false;
    b_ = DVector(1, m);
    if (!b_) return false;
    for (DVector* v : {&x_, &dual_}) {
        *v = DVector(1, n + 2);
        if (!*v) return false;
    }
    index_ = IVector(1, n + 2);
    if (!index_) return false;
    zz_ = DVector(1, m);
    if (!zz_) return false;
    stdDev_ = DVector(1, m);
    if (!stdDev_) return false;
    fit_ = DVector(0, m - 1);
    return bool(fit_);
}

std::vector<double> NnlsDepake::Solve(const LinearProblem& p, double* x) {
    const int32_t m = p.m, n = p.n;
    CopyStandardDeviations(p, stdDev_);
    pake_kernel_matrix_transposed(A_.get(), n, p.dx, p.x0, m, p.pakeDx, p.pakeX0, stdDev_.get());
    WeightData(p, b_.get());
    for (int32_t j = 1; j <= n; ++j) x_[j] = 0.0;
    double rnorm = 0.0;
    ReportNnlsCode(NNLS(A_.get(), m, m, n, b_.get(), x_.get(), rnorm, dual_.get(), zz_.get(), index_.get()));
    const Chi chi = ChiOfSolution(p, x_.get() + 1, fit_.get());
    ReportLeastSquaresChi(chi);
    for (int32_t j = 0; j < n; ++j) x[j] = x_[j + 1];
    return {chi.chi1, chi.chi2};
}

// ---- constrained L1 -------------------------------------------------------------

bool Dcl1Depake::Allocate(int32_t m, int32_t n) {
    q_ = DMatrix(1, m + 2, 1, n + 4);
    if (!q_) return false;
    x_ = DVector(1, n);
    if (!x_) return false;
    res_ = DVector(1, m);
    if (!res_) return false;
    cu_ = DMatrix(1, 2, 1, m + n + 2);
    if (!cu_) return false;
    iu_ = LMatrix(1, 2, 1, m + n + 2);
    if (!iu_) return false;
    s_ = IVector(1, m);
    if (!s_) return false;
    stdDev_ = DVector(1, m);
    if (!stdDev_) return false;
    fit_ = DVector(0, m - 1);
    return bool(fit_);
}

std::vector<double> Dcl1Depake::Solve(const LinearProblem& p, double* x) {
    const int32_t m = p.m, n = p.n;
    for (int32_t i = 1; i <= m + 2; ++i) {
        for (int32_t j = 1; j <= n + 4; ++j) q_[i][j] = 0.0;
    }
    CopyStandardDeviations(p, stdDev_);
    const double unit = SpectrumUnit(p, stdDev_);
    pake_kernel_matrix(q_.get(), n, p.dx, p.x0, m, p.pakeDx, p.pakeX0, stdDev_.get());
    for (int32_t i = 1; i <= m; ++i) q_[i][n + 1] = p.pakeSpectrum[i - 1] / p.stdDev[i - 1];
    // Every variable must stay non-negative; the residuals are free.
    for (int32_t j = 1; j <= n; ++j) x_[j] = 1.0;
    for (int32_t i = 1; i <= m; ++i) res_[i] = 0.0;
    int32_t kode = 1;
    const int32_t limit = PivotLimit(m);
    int32_t iter = limit;
    double error = 0.0;
    dcl1(m, 0, 0, n, q_.get(), kode, kL1Tolerance, iter, x_.get(), res_.get(), error, cu_.get(),
         iu_.get(), s_.get(), abort_polling);
    ReportDcl1Code(kode);
    // A break leaves no solution: the variables still hold their starting
    // values of 1 and the residuals the solver's scratch, which would read as
    // a spectrum of ones with some misfit. Spectrum and chi are NaN instead.
    if (kode == Dcl1UserBreak) FillNaN(x_.get(), 1, n);
    ScaleValues(x_.get(), 1, n, unit);
    // The figures are those of the spectrum written, as the other solvers
    // give them, not the solver's own residuals.
    const Chi chi = ChiOfSolution(p, x_.get() + 1, fit_.get());
    ReportLeastSquaresChi(chi);
    ReportDcl1Iterations(iter, limit);
    for (int32_t j = 0; j < n; ++j) x[j] = x_[j + 1];
    return {chi.chi1, chi.chi2};
}

// ---- NNLS with a searched penalty -----------------------------------------------

bool NnlsSmoothDepake::Allocate(int32_t m, int32_t n) {
    for (DVector* v : {&x_, &dual_}) {
        *v = DVector(1, n);
        if (!*v) return false;
    }
    index_ = IVector(1, n);
    if (!index_) return false;
    for (DVector* v : {&b_, &zz_}) {
        *v = DVector(1, m + n);
        if (!*v) return false;
    }
    A_ = DMatrix(1, n, 1, m + n);
    if (!A_) return false;
    stdDev_ = DVector(1, m);
    if (!stdDev_) return false;
    fit_ = DVector(0, m - 1);
    return bool(fit_);
}

std::vector<double> NnlsSmoothDepake::Solve(const LinearProblem& p, int32_t n_iter_max,
                                            double chi2_min, double chi2_max, double* x) {
    const int32_t m = p.m, n = p.n;
    CopyStandardDeviations(p, stdDev_);
    // The search runs on the spectrum measured in its unit (the largest
    // deviation), where alpha is a pure number: the same data in other units
    // meet the window at the same weight. The start and the upper bracket
    // are in that unit.
    const double unit = SpectrumUnit(p, stdDev_);
    for (int32_t j = 1; j <= n; ++j) x_[j] = 0.0;
    // The spectrum of zeros: its chi2 is the most any weight gives.
    const double zeroFitChi2 = ChiOfSolution(p, x_.get() + 1, fit_.get()).chi2;
    PenaltyWeightSearch search((m > 0 ? p.pakeSpectrum[0] / unit + 1 : 1.0) / kPenaltyScale, kPenaltyScale,
                               zeroFitChi2);
    Chi chi;
    bool solved = false;
    int64_t step = 1;
    for (; step <= n_iter_max; ++step) {
        if (UserAsksToStop()) {
            // No step made: the spectrum of zeros and its misfit would read
            // as a fit (its figures may lie in the window asked for), so
            // they are NaN. Later: the fit of the step before, whole for
            // its weight, is kept.
            if (!solved) {
                orvik::analysis::PrintBreakBeforeAnyFit();
                FillNaN(x_.get(), 1, n);
                chi = Chi{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
                solved = true;
            } else {
                orvik::analysis::PrintBreakKeepingFit("step", step);
            }
            break;
        }
        for (int32_t j = 1; j <= n; ++j) x_[j] = 0.0;
        // Rows m + 1 ... m + n of A: alpha times the identity, against zeros.
        pake_kernel_matrix_transposed(A_.get(), n, p.dx, p.x0, m, p.pakeDx, p.pakeX0, stdDev_.get());
        for (int32_t j = 1; j <= n; ++j) {
            for (int32_t i = m + 1; i <= m + n; ++i) A_[j][i] = 0.0;
            A_[j][m + j] = search.Weight();
        }
        WeightData(p, b_.get());
        for (int32_t i = m + 1; i <= m + n; ++i) b_[i] = 0.0;
        double rnorm = 0.0;
        ReportNnlsCode(
            NNLS(A_.get(), m + n, m + n, n, b_.get(), x_.get(), rnorm, dual_.get(), zz_.get(), index_.get()));
        ScaleValues(x_.get(), 1, n, unit);
        chi = ChiOfSolution(p, x_.get() + 1, fit_.get());
        solved = true;
        const PenaltyWeightSearch::Step next = search.Advance(chi.chi2, chi2_min, chi2_max);
        if (next == PenaltyWeightSearch::Step::InWindow) break;
        if (next == PenaltyWeightSearch::Step::OutOfReach) {
            // No weight lifts chi2 into the window: the search ends as when
            // its steps are used up, with the last fit.
            step = int64_t(n_iter_max) + 1;
            break;
        }
    }
    if (!solved) chi = ChiOfSolution(p, x_.get() + 1, fit_.get());
    // Steps run out (none at all for a count below 1) unless a window or a
    // break ended the search.
    if (step > int64_t(n_iter_max)) PrintNotice("\tNNLS failure!!!  Maximum iterations used!!!\r");
    ReportLeastSquaresChi(chi);
    PrintNotice("\tn_iter = \t%ld\r", long(std::min<int64_t>(step, std::numeric_limits<long>::max())));
    for (int32_t j = 0; j < n; ++j) x[j] = x_[j + 1];
    return {chi.chi1, chi.chi2, double(step)};
}

// ---- the flattest spectrum within an L1 bound -----------------------------------

namespace {

// Columns of the flattest-spectrum program: x_1 ... x_n, then u_i, v_i for
// each data point (r_i = u_i - v_i), then p_j, q_j for each neighbouring pair
// (x_(j+1) - x_j = p_j - q_j).
struct FlatColumns {
    int32_t m, n;
    int32_t Count() const { return 2 * m + 3 * n - 2; }
    int32_t U(int32_t i) const { return n + 2 * i - 1; }
    int32_t V(int32_t i) const { return n + 2 * i; }
    int32_t P(int32_t j) const { return n + 2 * m + 2 * j - 1; }
    int32_t Q(int32_t j) const { return n + 2 * m + 2 * j; }
};

}  // namespace

bool Dcl1FlatDepake::Allocate(int32_t m, int32_t n) {
    const FlatColumns col{m, n};
    const int32_t N = col.Count();
    q_ = DMatrix(1, m + n + 3, 1, N + 2);
    if (!q_) return false;
    x_ = DVector(1, N);
    if (!x_) return false;
    res_ = DVector(1, m + n + 1);
    if (!res_) return false;
    cu_ = DMatrix(1, 2, 1, 3 * m + 4 * n - 1);
    if (!cu_) return false;
    iu_ = LMatrix(1, 2, 1, 3 * m + 4 * n - 1);
    if (!iu_) return false;
    s_ = IVector(1, m + n + 1);
    if (!s_) return false;
    stdDev_ = DVector(1, m);
    if (!stdDev_) return false;
    fit_ = DVector(0, m - 1);
    return bool(fit_);
}

std::vector<double> Dcl1FlatDepake::Solve(const LinearProblem& p, double chi1_max, double* x) {
    const int32_t m = p.m, n = p.n;
    const FlatColumns col{m, n};
    const int32_t N = col.Count();
    const int32_t rhs = N + 1;
    for (int32_t i = 1; i <= m + n + 3; ++i) {
        for (int32_t j = 1; j <= N + 2; ++j) q_[i][j] = 0.0;
    }
    // The kernel goes into rows 1 ... m and moves down one row, under the L1
    // equation.
    CopyStandardDeviations(p, stdDev_);
    const double unit = SpectrumUnit(p, stdDev_);
    pake_kernel_matrix(q_.get(), n, p.dx, p.x0, m, p.pakeDx, p.pakeX0, stdDev_.get());
    for (int32_t i = m; i >= 1; --i) {
        for (int32_t j = 1; j <= n; ++j) q_[i + 1][j] = q_[i][j];
    }
    for (int32_t j = 1; j <= n; ++j) q_[1][j] = 0.0;
    // Row 1, the L1 equation: sum (p_j + q_j) = sum |x_(j+1) - x_j|.
    for (int32_t j = 1; j <= n - 1; ++j) q_[1][col.P(j)] = q_[1][col.Q(j)] = 1.0;
    // Rows 2 ... m + 1: K_i x + u_i - v_i = b_i.
    for (int32_t i = 1; i <= m; ++i) {
        q_[i + 1][col.U(i)] = 1.0;
        q_[i + 1][col.V(i)] = -1.0;
        q_[i + 1][rhs] = p.pakeSpectrum[i - 1] / p.stdDev[i - 1];
    }
    // Rows m + 2 ... m + n: x_(j+1) - x_j - p_j + q_j = 0.
    for (int32_t j = 1; j <= n - 1; ++j) {
        double* row = q_[m + 1 + j];
        row[j] = -1.0;
        row[j + 1] = 1.0;
        row[col.P(j)] = -1.0;
        row[col.Q(j)] = 1.0;
    }
    // Row m + n + 1, the inequality: sum (u_i + v_i) <= chi1_max.
    for (int32_t i = 1; i <= m; ++i) q_[m + n + 1][col.U(i)] = q_[m + n + 1][col.V(i)] = 1.0;
    q_[m + n + 1][rhs] = chi1_max;

    for (int32_t j = 1; j <= N; ++j) x_[j] = 1.0;
    for (int32_t i = 1; i <= m + n + 1; ++i) res_[i] = 0.0;
    int32_t kode = 1;
    const int32_t limit = PivotLimit(int64_t(m) + n + 1);
    int32_t iter = limit;
    double error = 0.0;
    dcl1(1, m + n - 1, 1, N, q_.get(), kode, kL1Tolerance, iter, x_.get(), res_.get(), error,
         cu_.get(), iu_.get(), s_.get(), abort_polling);
    ReportDcl1Code(kode);
    // A break leaves no solution: every variable at its starting value of 1
    // would read as a flat spectrum of ones with chi1, chi2 and var_sum 0.
    // Spectrum and figures are NaN instead.
    if (kode == Dcl1UserBreak) FillNaN(x_.get(), 1, N);

    for (int32_t j = 1; j <= n; ++j) {
        if (x_[j] < kFlatZero) x_[j] = 0.0;
    }
    ScaleValues(x_.get(), 1, n, unit);
    // The figures are those of the spectrum written: the slacks u_i - v_i
    // of a program that met no bound hold the bound, not the misfit of
    // the spectrum the solver left.
    const Chi chi = ChiOfSolution(p, x_.get() + 1, fit_.get());
    // sum |x_(j+1) - x_j| over every step of the cleaned x, as Relaxation
    // sums its distributions.
    double varSum = 0.0;
    for (int32_t j = 1; j <= n - 1; ++j) varSum += std::fabs(x_[j + 1] - x_[j]);
    PrintNotice("\tchi1 = %8g\r", chi.chi1);
    PrintNotice("\tchi2 = %8g\r", chi.chi2);
    PrintNotice("\tvar_sum = %8g\r", varSum);
    ReportDcl1Iterations(iter, limit);
    for (int32_t j = 0; j < n; ++j) x[j] = x_[j + 1];
    return {chi.chi1, chi.chi2, varSum};
}

}  // namespace quenlo

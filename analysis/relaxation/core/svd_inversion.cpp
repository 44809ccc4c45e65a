#include "svd_inversion.h"

#include <orvik/analysis_shell.h>
#include <orvik/numerics/finite.h>
#include <orvik/numerics/ridge_regression.h>
#include <orvik/numerics/svd.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace relaxation {

using orvik::analysis::PrintNotice;

namespace {
// Room beyond the larger dimension in every work array.
constexpr int32_t kWorkRoom = 20;
}  // namespace

SvdInversion::SvdInversion(int32_t nTau, int32_t nT2)
    : nTau_(nTau), nT2_(nT2), size_(std::max(nTau, nT2) + kWorkRoom) {}

bool SvdInversion::Allocate() {
    for (DVector* v : {&x_, &w_, &tail_, &b_, &ax_, &beta_}) {
        if (!(*v = DVector(1, size_))) return false;
    }
    for (DMatrix* m : {&a_, &u_, &v_}) {
        if (!(*m = DMatrix(1, size_, 1, size_))) return false;
    }
    return true;
}

void SvdInversion::Run(const Decay& decay, const double* t2, int32_t useRidge, double chiGoal,
                       double ratio) {
    outcome_ = SvdOutcome{};
    outcome_.amplitudes = x_.get();
    for (int32_t j = 1; j <= size_; ++j) x_[j] = 0.0;

    for (int32_t i = 1; i <= nTau_; ++i) {
        for (int32_t j = 1; j <= nT2_; ++j) a_[i][j] = decay.Kernel(i - 1, t2[j - 1]);
        b_[i] = decay.Weighted(i - 1);
    }
    // The inversion is worked out on the copy of size 1 (the kernel and the
    // data each divided by the power of two at their largest magnitude,
    // exactly): the ridge search takes the squares of the singular values
    // and of the projections, which amplitudes and deviations near 1e150
    // or 1e-150 (a kernel of 1e-150 or 1e150) would take past the ends of
    // a double. The goal, the solution, lambda and chi2 change units with
    // it: a goal in units of b^2, a solution in units of b/A, lambda in
    // units of A^2.
    const InversionScale scale = ScaleToOne(a_.get(), nTau_, nT2_, b_.get());
    chiGoal = scale.GoalInCopy(chiGoal);

    const int32_t status =
        svd_decompose(size_, nTau_, nT2_, a_.get(), u_.get(), v_.get(), w_.get(), SvdBoth, abort_polling);
    if (status == kSvdUserBreak) PrintNotice("User break in t2_svd!\r");
    // Without its work storage (the allocator's notice says so), when the
    // decomposition fails (its notice; data holding NaN make it fail), and
    // when the user stopped it (a decomposition cut short gives any
    // distribution at all), there is no solution: amplitudes and a misfit
    // that cannot be mistaken for one, never zeros that would read as an
    // empty distribution.
    const auto noSolution = [this] {
        FillNaN(x_.get(), 1, nT2_);
        outcome_.chi2 = std::numeric_limits<double>::quiet_NaN();
    };
    // The solution and chi2 back in the decay's units.
    const auto scaledBack = [&] { scale.SolutionBack(x_.get(), nT2_); };
    if (status == kSvdFailed || status == kSvdUserBreak) return noSolution();

    const int32_t r = RANK(w_.get(), ratio, std::min(nTau_, nT2_));
    outcome_.ratioRank = r;
    PrintNotice("\tUsable rank (based on ratio) = %ld\r", long(r));
    transpose_times_vector(u_.get(), nTau_, r, b_.get(), beta_.get());

    if (useRidge == kUseRidge) {
        // A kept value of 0 (a kernel column of zeros) bounds no lambda grid
        // and has no filter: the ridge works on the values before it, and
        // the truncated solution leaves it out with its notice, as a ratio
        // that cut it off would. With none before it (a decomposition
        // stopped at its start, a kernel of zeros) nothing is regularised
        // and no parameter is chosen: the solution has no components.
        int32_t positive = 0;
        while (positive < r && w_[positive + 1] > 0.0) ++positive;
        double lambda = 0.0;
        if (positive > 0) {
            if (ridge_parameter(w_.get(), positive, beta_.get(), chiGoal, lambda) != 0) return noSolution();
            // w + lambda/w turns each 1/w of the truncated solution into the
            // ridge filter w/(w^2 + lambda).
            for (int32_t i = 1; i <= positive; ++i) w_[i] = (lambda / (w_[i] * w_[i]) + 1.0) * w_[i];
        }
        if (std::isnan(lambda)) {
            // Data holding NaN leave no misfit to meet: no parameter, and a
            // solution of NaN rather than one cut before a filter of NaN.
            FillNaN(x_.get(), 1, nT2_);
        } else if (svd_truncated_solution(u_.get(), v_.get(), w_.get(), nT2_, nTau_, r, b_.get(), x_.get()) != 0) {
            return noSolution();
        }
        if (positive > 0) {
            outcome_.lambda = scale.LambdaBack(lambda);
            PrintNotice("Ridge Regression Parameter: %8g\r", outcome_.lambda);
        }
    } else {
        const int32_t r2 = rank_by_chi_goal(beta_.get(), r, chiGoal, tail_.get());
        outcome_.chiGoalRank = r2;
        PrintNotice("Usable rank (based on chi_goal) = %ld\r", long(r2));
        if (svd_truncated_solution(u_.get(), v_.get(), w_.get(), nT2_, nTau_, r2, b_.get(), x_.get()) != 0)
            return noSolution();
    }

    matrix_times_vector(a_.get(), nTau_, nT2_, x_.get(), ax_.get());
    double chi2 = 0.0;
    for (int32_t i = 1; i <= nTau_; ++i) chi2 += (b_[i] - ax_[i]) * (b_[i] - ax_[i]);
    chi2 = scale.Chi2Back(chi2);
    scaledBack();
    outcome_.chi2 = chi2;
    outcome_.solved = true;
    PrintNotice("chi2 = %8g\r", chi2);
}

}  // namespace relaxation

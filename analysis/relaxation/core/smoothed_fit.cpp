#include "smoothed_fit.h"

#include "solver_notices.h"

#include <orvik/analysis_shell.h>
#include <orvik/numerics/finite.h>
#include <orvik/numerics/nnls.h>
#include <orvik/numerics/penalty_search.h>
#include <orvik/text_utilities.h>

#include <cmath>

namespace relaxation {

using orvik::analysis::PrintNotice;

namespace {
// The search runs on amplitudes measured in the decay's amplitude unit (its
// largest deviation), where the penalty weight alpha is a pure number: the
// same data in other units meet the window at the same weight, with the
// amplitudes in those units. In that unit: the starting upper bracket,
// which also marks that none has been found.
constexpr double kNoUpperBracket = 1e8;
// alpha starts at (first amplitude + 1) / this, the amplitude in the unit.
constexpr double kStartDivisor = 1e8;
}  // namespace

SmoothedFit::SmoothedFit(int32_t nDat, int32_t nt2) : nDat_(nDat), nt2_(nt2) {}

bool SmoothedFit::Allocate() {
    const int32_t rows = nDat_ + nt2_;
    if (!(x_ = DVector(1, nt2_))) return false;
    if (!(w_ = DVector(1, nt2_))) return false;
    if (!(index_ = IVector(1, nt2_))) return false;
    if (!(b_ = DVector(1, rows))) return false;
    if (!(zz_ = DVector(1, rows))) return false;
    if (!(a_ = DMatrix(1, nt2_, 1, rows))) return false;
    t2_ = DVector(1, nt2_);
    return bool(t2_);
}

void SmoothedFit::Run(const Decay& decay, const double* t2, int32_t nIterMax, double chi2Min,
                      double chi2Max) {
    const int32_t rows = nDat_ + nt2_;
    for (int32_t j = 1; j <= nt2_; ++j) {
        t2_[j] = t2[j - 1];
        x_[j] = 0.0;
    }
    // Until a step completes the outputs describe the zero distribution.
    misfit_ = DistributionMisfit(decay, t2_.get(), x_.get(), nt2_, 0.0);
    alpha_ = 0.0;

    const double unit = decay.AmplitudeUnit();
    // An empty decay has no first amplitude: it counts as 0.
    const double first = nDat_ > 0 ? decay.ampin[0] / unit : 0.0;
    PenaltyWeightSearch search((first + 1.0) / kStartDivisor, kNoUpperBracket, misfit_.chi2);

    for (nIter_ = 1; nIter_ <= nIterMax; ++nIter_) {
        if (abort_polling != 0 && PollHostAbort() != 0) {
            // A break before the first step leaves no fit: the zero
            // distribution and the data's own misfit would read as one. As
            // after a break inside the solver, they are NaN, and the history
            // says why. A later break keeps the fit of the step before, a
            // whole fit for its weight, and says so.
            if (nIter_ == 1) {
                orvik::analysis::PrintBreakBeforeAnyFit();
                FillNaN(x_.get(), 1, nt2_);
                misfit_ = Misfit{std::nan(""), std::nan("")};
            } else {
                orvik::analysis::PrintBreakKeepingFit("step", nIter_);
            }
            break;
        }

        // The data rows, then one penalty row per amplitude.
        const double alpha = search.Weight();
        for (int32_t j = 1; j <= nt2_; ++j) {
            double* column = a_[j];
            for (int32_t k = 1; k <= nDat_; ++k) column[k] = decay.UnitKernel(k - 1, t2_[j], unit);
            for (int32_t i = 1; i <= nt2_; ++i) column[nDat_ + i] = i == j ? alpha : 0.0;
        }
        for (int32_t k = 1; k <= nDat_; ++k) b_[k] = decay.Weighted(k - 1);
        for (int32_t i = 1; i <= nt2_; ++i) b_[nDat_ + i] = 0.0;
        for (int32_t j = 1; j <= nt2_; ++j) x_[j] = 0.0;
        double rnorm = 0.0;
        const int32_t code = NNLS(a_.get(), rows, rows, nt2_, b_.get(), x_.get(), rnorm, w_.get(),
                                  zz_.get(), index_.get());
        if (code != NnlsSolved) {
            PrintNnlsFailure(code);
            break;
        }

        // The amplitudes in the decay's units; the misfit counts the data
        // rows only.
        ScaleValues(x_.get(), 1, nt2_, unit);
        misfit_ = DistributionMisfit(decay, t2_.get(), x_.get(), nt2_, 0.0);
        alpha_ = alpha / unit;
        const double chi2 = misfit_.chi2;
        // A chi2 that is no number (data holding NaN) lies in no window and
        // moves no bracket: every further step would repeat this one.
        if (std::isnan(chi2)) break;
        const PenaltyWeightSearch::Step step = search.Advance(chi2, chi2Min, chi2Max);
        if (step == PenaltyWeightSearch::Step::InWindow) break;
        if (step == PenaltyWeightSearch::Step::OutOfReach) {
            // No weight lifts chi2 into the window: the search ends as when
            // its steps are used up, with the last fit.
            nIter_ = nIterMax + 1;
            break;
        }
    }

    if (nIter_ > nIterMax) {
        PrintNotice("\tNNLS failure!!!  Maximum iterations used!!!\r");
    }
}

SmoothedOutcome SmoothedFit::Outcome() const {
    SmoothedOutcome o;
    o.amplitudes = x_.get();
    o.chi1 = misfit_.chi1;
    o.chi2 = misfit_.chi2;
    o.nIter = nIter_;
    o.alpha = alpha_;
    return o;
}

}  // namespace relaxation

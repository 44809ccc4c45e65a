#include "refinement_fits.h"

#include "solver_notices.h"

#include <orvik/analysis_shell.h>
#include <orvik/numerics/constrained_l1.h>
#include <orvik/numerics/finite.h>
#include <orvik/numerics/nnls.h>
#include <orvik/text_utilities.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace relaxation {

using orvik::analysis::PrintBreakBeforeAnyFit;
using orvik::analysis::PrintBreakKeepingFit;
using orvik::analysis::PrintNotice;

namespace {

// Room the grid may grow by beyond the caller's grid: the L1 fit's size test
// counts two columns more than the L2 fit's against its storage.
constexpr int32_t kL1GridRoom = 100;
constexpr int32_t kL2GridRoom = 102;
// Storage of the variables beyond the L1 fit's grid room.
constexpr int32_t kL1VariableRoom = 104;
constexpr int32_t kL1WorkRoom = 102;
// The L1 solver: tolerance and pivots allowed per data point.
constexpr double kDcl1Tolerance = 1e-9;
constexpr int32_t kDcl1PivotsPerPoint = 30;

bool AbortRequested() { return abort_polling != 0 && PollHostAbort() != 0; }

void PrintOffsetNotice(int32_t offsetFlag) {
    // The notice says what is fitted: only flag 1 adds the offset pair.
    PrintNotice(offsetFlag == kFitOffset ? "\tOffset calculated\r" : "\tNo offset calculated\r");
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Amplitudes at or below this share of the largest are rounding left in the
// L1 solver's basis, not weight: 0.
constexpr double kL1ResidueShare = 1e-12;

// The L1 solver can leave a variable of its final basis at a value that is
// the rounding of a zero (1e-16 of the largest amplitude, say, beside the one
// T2 of noise-free data). Read as weight it would make a neighbouring pair
// and a midpoint a hair from a grid value; so it is 0, in whatever units the
// data come.
void ClearRoundingResidue(double* amplitudes, int32_t nt2) {
    double largest = 0.0;
    for (int32_t j = 1; j <= nt2; ++j) largest = std::max(largest, std::fabs(amplitudes[j]));
    for (int32_t j = 1; j <= nt2; ++j) {
        if (std::fabs(amplitudes[j]) <= kL1ResidueShare * largest) amplitudes[j] = 0.0;
    }
}

}  // namespace

// ---- L1 ---------------------------------------------------------------------------

L1RefinementFit::L1RefinementFit(int32_t nDat, int32_t nt2In)
    : nDat_(nDat), nt2In_(nt2In), grid_(nt2In + kL1GridRoom) {}

bool L1RefinementFit::Allocate() {
    const int32_t variables = nt2In_ + kL1VariableRoom;
    const int32_t work = nDat_ + nt2In_ + kL1WorkRoom;
    if (!grid_.Allocate()) return false;
    if (!(x_ = DVector(1, variables))) return false;
    if (!(q_ = DMatrix(1, nDat_ + 2, 1, variables))) return false;
    if (!(res_ = DVector(1, nDat_))) return false;
    if (!(cu_ = DMatrix(1, 2, 1, work))) return false;
    if (!(iu_ = LMatrix(1, 2, 1, work))) return false;
    s_ = IVector(1, nDat_);
    return bool(s_);
}

void L1RefinementFit::Run(const Decay& decay, const double* t2in, int32_t nIterMax,
                          int32_t offsetFlag) {
    const bool withOffset = offsetFlag == kFitOffset;
    const int32_t nt2Max = nt2In_ + kL1GridRoom;
    const int32_t limit = kDcl1PivotsPerPoint * nDat_;

    grid_.Start(t2in, nt2In_);
    for (int32_t j = 1; j <= nt2In_ + kL1VariableRoom; ++j) x_[j] = 0.0;
    offset_ = 0.0;
    iterations_ = 0;
    nIter_ = 0;
    // The solver works on amplitudes (and the offset) measured in the
    // decay's amplitude unit, so that its tolerance of 1e-9 means the same
    // in any units; the fit is scaled back.
    const double unit = decay.AmplitudeUnit();

    for (int32_t pass = 1; pass <= nIterMax; ++pass) {
        nIter_ = pass;
        if (AbortRequested()) {
            // A break before any fit leaves none: the zero distribution the
            // outputs start from, with the misfit of the data themselves,
            // would read as one, so the outputs are NaN. A later break
            // keeps the fit of the pass before, a whole fit on its grid,
            // and says so.
            if (pass == 1) {
                PrintBreakBeforeAnyFit();
                FillNaN(x_.get(), 1, nt2In_ + kL1VariableRoom);
                if (withOffset) offset_ = kNaN;
            } else {
                PrintBreakKeepingFit("pass", pass);
            }
            break;
        }
        // Said once a fit is made: no pass (n_iter_max below 1, or a stop
        // before the first) calculates an offset or leaves one out.
        if (pass == 1) PrintOffsetNotice(offsetFlag);
        const int32_t nt2 = grid_.Size();
        const int32_t n = nt2 + (withOffset ? 2 : 0);
        if (n + 2 > nt2Max) {
            PrintNotice("\tnt2 became too big!!!\r");
            PrintNotice("\tnt2=%ld\r", long(nt2));
            PrintNotice("\tnt2_max=%ld\r", long(nt2Max));
            break;
        }

        // Rows: the weighted kernel on the current grid, the offset columns,
        // the weighted data as right side in column n + 1.
        const double* t2 = grid_.Values();
        for (int32_t k = 1; k <= nDat_; ++k) {
            double* row = q_[k];
            for (int32_t j = 1; j <= nt2; ++j) row[j] = decay.UnitKernel(k - 1, t2[j], unit);
            if (withOffset) {
                row[nt2 + 1] = unit / decay.stdDev[k - 1];
                row[nt2 + 2] = -unit / decay.stdDev[k - 1];
            }
            row[n + 1] = decay.Weighted(k - 1);
        }
        // Entry 1 with sign code 1: every variable non-negative.
        for (int32_t j = 1; j <= n; ++j) x_[j] = 1.0;
        for (int32_t k = 1; k <= nDat_; ++k) res_[k] = 0.0;
        int32_t kode = 1;
        int32_t iter = limit;
        double error = 0.0;
        dcl1(nDat_, 0, 0, n, q_.get(), kode, kDcl1Tolerance, iter, x_.get(), res_.get(), error,
             cu_.get(), iu_.get(), s_.get(), abort_polling);
        PrintDcl1Failure(kode);
        iterations_ = iter;
        // A break leaves no fit: the variables hold their entry markers and
        // the residuals the last ratio test's scratch, which would read as
        // amplitudes of 1 and a misfit near 0. They are NaN instead, and no
        // midpoint follows from them, so the passes end.
        if (kode == Dcl1UserBreak) FillNaN(x_.get(), 1, n);
        ScaleValues(x_.get(), 1, n, unit);
        ClearRoundingResidue(x_.get(), nt2);

        grid_.KeepFitGrid();
        if (withOffset) offset_ = x_[nt2 + 1] - x_[nt2 + 2];

        const int32_t midpoints = grid_.AppendMidpoints(x_.get());
        if (pass == nIterMax || midpoints == 0) break;
        if (!grid_.Grow(midpoints)) break;
    }
    // The misfit of the amplitudes and offset written, not of the solver's
    // residuals: the two differ by what the solver's tolerance let pass.
    misfit_ = DistributionMisfit(decay, grid_.FitValues(), x_.get(), grid_.FitSize(), offset_);
}

RefinementOutcome L1RefinementFit::Outcome() const {
    RefinementOutcome o;
    o.grid = grid_.FitValues();
    o.amplitudes = x_.get();
    o.nt2 = grid_.FitSize();
    o.chi1 = misfit_.chi1;
    o.chi2 = misfit_.chi2;
    o.offset = offset_;
    o.nIter = nIter_;
    o.solverIterations = iterations_;
    o.solverLimit = kDcl1PivotsPerPoint * nDat_;
    return o;
}

// ---- L2 ---------------------------------------------------------------------------

L2RefinementFit::L2RefinementFit(int32_t nDat, int32_t nt2In)
    : nDat_(nDat), nt2In_(nt2In), grid_(nt2In + kL2GridRoom) {}

bool L2RefinementFit::Allocate() {
    const int32_t variables = nt2In_ + kL2GridRoom;
    if (!grid_.Allocate()) return false;
    if (!(x_ = DVector(1, variables))) return false;
    if (!(w_ = DVector(1, variables))) return false;
    if (!(index_ = IVector(1, variables))) return false;
    if (!(b_ = DVector(1, nDat_))) return false;
    if (!(zz_ = DVector(1, nDat_))) return false;
    // Column j of the system is row j: the solver takes the matrix by columns.
    a_ = DMatrix(1, variables, 1, nDat_);
    return bool(a_);
}

void L2RefinementFit::Run(const Decay& decay, const double* t2in, int32_t nIterMax,
                          int32_t offsetFlag) {
    const bool withOffset = offsetFlag == kFitOffset;
    const int32_t nt2Max = nt2In_ + kL2GridRoom;

    grid_.Start(t2in, nt2In_);
    for (int32_t j = 1; j <= nt2Max; ++j) x_[j] = 0.0;
    offset_ = 0.0;
    nIter_ = 0;

    for (int32_t pass = 1; pass <= nIterMax; ++pass) {
        nIter_ = pass;
        if (AbortRequested()) {
            // As in the L1 fit; the misfit follows from the amplitudes and
            // the offset below.
            if (pass == 1) {
                PrintBreakBeforeAnyFit();
                FillNaN(x_.get(), 1, nt2Max);
                if (withOffset) offset_ = kNaN;
            } else {
                PrintBreakKeepingFit("pass", pass);
            }
            break;
        }
        // Said once a fit is made: no pass (n_iter_max below 1, or a stop
        // before the first) calculates an offset or leaves one out.
        if (pass == 1) PrintOffsetNotice(offsetFlag);
        const int32_t nt2 = grid_.Size();
        const int32_t n = nt2 + (withOffset ? 2 : 0);
        if (n > nt2Max) {
            PrintNotice("\t!!!nt2 became too big!!!\r");
            PrintNotice("\tnt2=%ld\r", long(nt2));
            PrintNotice("\tnt2_max=%ld\r", long(nt2Max));
            break;
        }

        const double* t2 = grid_.Values();
        for (int32_t j = 1; j <= nt2; ++j) {
            for (int32_t k = 1; k <= nDat_; ++k) a_[j][k] = decay.Kernel(k - 1, t2[j]);
        }
        if (withOffset) {
            for (int32_t k = 1; k <= nDat_; ++k) {
                a_[nt2 + 1][k] = 1.0 / decay.stdDev[k - 1];
                a_[nt2 + 2][k] = -1.0 / decay.stdDev[k - 1];
            }
        }
        for (int32_t k = 1; k <= nDat_; ++k) b_[k] = decay.Weighted(k - 1);
        // A solver that gives up on its dimensions leaves x alone: it then
        // reads as the zero distribution.
        for (int32_t j = 1; j <= n; ++j) x_[j] = 0.0;
        double rnorm = 0.0;
        const int32_t code = NNLS(a_.get(), nDat_, nDat_, n, b_.get(), x_.get(), rnorm, w_.get(),
                                  zz_.get(), index_.get());

        // Even after a failure the outputs show what the solver left on this
        // grid.
        grid_.KeepFitGrid();
        if (withOffset) offset_ = x_[nt2 + 1] - x_[nt2 + 2];
        if (code != NnlsSolved) {
            PrintNnlsFailure(code);
            break;
        }

        const int32_t midpoints = grid_.AppendMidpoints(x_.get());
        if (pass == nIterMax || midpoints == 0) break;
        if (!grid_.Grow(midpoints)) break;
    }

    if (nIterMax >= 1 && nIter_ == nIterMax) {
        PrintNotice("\tNNLS failure!!!  Maximum iterations used!!!\r");
    }
    misfit_ = DistributionMisfit(decay, grid_.FitValues(), x_.get(), grid_.FitSize(), offset_);
}

RefinementOutcome L2RefinementFit::Outcome() const {
    RefinementOutcome o;
    o.grid = grid_.FitValues();
    o.amplitudes = x_.get();
    o.nt2 = grid_.FitSize();
    o.chi1 = misfit_.chi1;
    o.chi2 = misfit_.chi2;
    o.offset = offset_;
    o.nIter = nIter_;
    return o;
}

}  // namespace relaxation

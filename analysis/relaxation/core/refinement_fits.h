// The two T2 fits that refine their grid between passes: qel_t2_l1 (the sum
// of absolute weighted residuals, constrained L1 solver) and qel_t2_l2 (the
// sum of squares, non-negative least squares). Both find non-negative
// amplitudes on the grid, optionally with a constant offset of either sign
// fitted as a pair of non-negative variables o+ and o-.
#pragma once

#include "decay.h"
#include "refinement_grid.h"

#include <orvik/numerics/one_based_arrays.h>

#include <cstdint>

namespace relaxation {

// What the passes leave for the outputs.
struct RefinementOutcome {
    const double* grid = nullptr;        // one-based: the grid of the last fit made
    const double* amplitudes = nullptr;  // one-based: that fit's amplitudes
    int32_t nt2 = 0;
    double chi1 = 0.0;
    double chi2 = 0.0;
    double offset = 0.0;
    int32_t nIter = 0;  // the number of the last pass begun (0: none)
    int32_t solverIterations = 0;  // the L1 fit's last solve
    int32_t solverLimit = 0;
};

// Offset flag values.
constexpr int32_t kNoOffset = 0;
constexpr int32_t kFitOffset = 1;

class L1RefinementFit {
public:
    L1RefinementFit(int32_t nDat, int32_t nt2In);
    // The work storage, sized once for all passes; false after the
    // allocator's notice.
    bool Allocate();
    // The offset notice, then the passes with their notices.
    void Run(const Decay& decay, const double* t2in, int32_t nIterMax, int32_t offsetFlag);
    RefinementOutcome Outcome() const;

private:
    int32_t nDat_, nt2In_;
    RefinementGrid grid_;
    DVector x_, res_;
    DMatrix q_, cu_;
    LMatrix iu_;
    IVector s_;
    Misfit misfit_;
    double offset_ = 0.0;
    int32_t nIter_ = 0;
    int32_t iterations_ = 0;
};

class L2RefinementFit {
public:
    L2RefinementFit(int32_t nDat, int32_t nt2In);
    bool Allocate();
    // The offset notice, the passes with their notices, and the
    // maximum-iterations notice when the last pass allowed was begun.
    void Run(const Decay& decay, const double* t2in, int32_t nIterMax, int32_t offsetFlag);
    RefinementOutcome Outcome() const;

private:
    int32_t nDat_, nt2In_;
    RefinementGrid grid_;
    DVector x_, w_, b_, zz_;
    IVector index_;
    DMatrix a_;
    Misfit misfit_;
    double offset_ = 0.0;
    int32_t nIter_ = 0;
};

}  // namespace relaxation

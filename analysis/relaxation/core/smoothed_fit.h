// qel_t2_l2_sml: least squares on a fixed grid with a penalty alpha^2 sum a_j^2
// on the amplitudes, alpha searched until chi2 falls inside a window. Too
// little penalty (chi2 below the window) doubles alpha until an upper bracket
// exists, then bisects towards it; too much bisects towards the lower one.
#pragma once

#include "decay.h"

#include <orvik/numerics/one_based_arrays.h>

#include <cstdint>

namespace relaxation {

struct SmoothedOutcome {
    const double* amplitudes = nullptr;  // one-based, nt2 values
    double chi1 = 0.0;
    double chi2 = 0.0;
    int32_t nIter = 0;  // n_iter_max + 1 when the window was never met
    double alpha = 0.0;  // the penalty weight of the last step that completed
};

class SmoothedFit {
public:
    SmoothedFit(int32_t nDat, int32_t nt2);
    bool Allocate();
    // The search with its notices; t2 0-based, nt2 values.
    void Run(const Decay& decay, const double* t2, int32_t nIterMax, double chi2Min,
             double chi2Max);
    SmoothedOutcome Outcome() const;

private:
    int32_t nDat_, nt2_;
    DVector x_, w_, b_, zz_;
    IVector index_;
    DMatrix a_;
    DVector t2_;
    Misfit misfit_;
    int32_t nIter_ = 0;
    double alpha_ = 0.0;
};

}  // namespace relaxation

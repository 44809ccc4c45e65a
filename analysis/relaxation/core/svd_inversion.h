// qel_t2_svd: amplitudes on a T2 grid by a linear least-squares inversion
// through the singular value decomposition of the weighted kernel, without a
// sign constraint. The kept singular values are those above a ratio to the
// largest; the solution is then cut further by a chi-square goal, or damped
// by ridge regression with a parameter that meets a target residual.
#pragma once

#include "decay.h"

#include <orvik/numerics/one_based_arrays.h>

#include <cstdint>

namespace relaxation {

struct SvdOutcome {
    const double* amplitudes = nullptr;  // one-based, n_t2 values
    double chi2 = 0.0;
    int32_t ratioRank = 0;
    int32_t chiGoalRank = 0;  // without ridge
    double lambda = 0.0;      // with ridge; 0 when none was chosen
    bool solved = false;      // false when the decomposition or work storage failed
};

// use_ridge truncated toward zero: this value selects ridge regression.
constexpr int32_t kUseRidge = 1;

class SvdInversion {
public:
    SvdInversion(int32_t nTau, int32_t nT2);
    bool Allocate();
    // Steps from the kernel to chi2, with their history lines.
    void Run(const Decay& decay, const double* t2, int32_t useRidge, double chiGoal, double ratio);
    SvdOutcome Outcome() const { return outcome_; }

private:
    int32_t nTau_, nT2_, size_;
    DVector x_, w_, tail_, b_, ax_, beta_;
    DMatrix a_, u_, v_;
    SvdOutcome outcome_;
};

}  // namespace relaxation

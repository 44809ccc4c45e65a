// The three T2 fits that are one linear program each, solved by the
// constrained L1 solver on a fixed grid, with the misfit bounded by chi1_max:
// the flattest distribution (qel_t2_l1_flt), the least or greatest weighted
// sum of amplitudes (qel_t2_l1_mm), and the same with the variation bounded
// too (qel_t2_l1_mm_bv).
//
// Variables, all non-negative: the amplitudes a_1 ... a_nt2; a pair u_k, v_k
// per data point with the weighted residual r_k = u_k - v_k (so u_k + v_k =
// |r_k| at the optimum); for the flattest and bounded-variation programs a
// pair p_j, q_j per neighbouring grid pair with a_j+1 - a_j = p_j - q_j.
#pragma once

#include "decay.h"

#include <orvik/numerics/one_based_arrays.h>

#include <cstdint>

namespace relaxation {

enum class LinearProgram { Flattest, MinMax, MinMaxBoundedVariation };

struct LinearProgramOutcome {
    const double* amplitudes = nullptr;  // one-based, nt2 values, below 1e-15 set to 0
    double chi1 = 0.0;
    double chi2 = 0.0;
    double varSum = 0.0;  // sum |a_j+1 - a_j|
    double obj = 0.0;     // sum wt_j a_j
    int32_t iterations = 0;
    int32_t limit = 0;
    // Maximising, the sum reached the target that stands for "beyond any
    // sum the data allow": an amplitude the data do not see (its kernel 0
    // at every time) or a chi1_max of Inf lets it grow without end, and the
    // amplitudes found are the target's, not a largest sum's.
    bool unbounded = false;
    // The solver answered with an optimum whose amplitudes break chi1_max
    // (or var_sum_max) beyond its rounding: a T2 whose kernel lies near the
    // solver's tolerance at every time leaves its pivots too few digits, and
    // the amplitudes are no answer to the program asked for.
    bool boundBroken = false;
};

struct LinearProgramBounds {
    const double* wt = nullptr;  // 0-based, nt2 weights (MinMax programs)
    int32_t maximize = 0;        // 0 minimises, 1 maximises sum wt_j a_j
    double chi1Max = 0.0;
    double varSumMax = 0.0;      // MinMaxBoundedVariation
};

class LinearProgramFit {
public:
    LinearProgramFit(LinearProgram program, int32_t nDat, int32_t nt2);
    bool Allocate();
    // The objective notice (MinMax programs), the solve and its notice.
    void Run(const Decay& decay, const double* t2, const LinearProgramBounds& bounds);
    LinearProgramOutcome Outcome() const;

    int32_t Variables() const { return n_; }
    int32_t ConstraintRows() const { return 1 + equalities_ + inequalities_; }

private:
    LinearProgram program_;
    int32_t nDat_, nt2_;
    bool differences_;  // the p, q pairs and their equalities
    int32_t equalities_, inequalities_, n_;
    DMatrix q_, cu_;
    LMatrix iu_;
    DVector x_, res_;
    IVector s_;
    LinearProgramOutcome outcome_;
};

}  // namespace relaxation

// qel_t2_sprd's engine: linear averaging functions over log T2 in the manner
// of Backus and Gilbert. For each trade-off value v in 0 ... 1 the averaging
// function is the combination of the weighted decay kernels, of unit area
// over the grid's T2 range, that minimises cos(v pi/2) times its spread
// around the target rate plus sin(v pi/2) times noise_weight times its noise
// amplification. Each gives an estimate (the averaged amplitude), its noise
// factor, its width, and the function itself on the T2 grid.
#pragma once

#include <orvik/numerics/one_based_arrays.h>

#include <cstdint>

namespace relaxation {

struct ResolutionProblem {
    int32_t n = 0;  // decay points
    const double* tau = nullptr;     // 0-based, n values, s
    const double* ampin = nullptr;   // 0-based, n values
    const double* stddev = nullptr;  // 0-based, n values
    int32_t m = 0;                   // grid points
    const double* t2in = nullptr;    // 0-based, m values; the first and last bound the range
    double t2Target = 0.0;           // s
    double noiseWeight = 0.0;
    double ratio = 0.0;              // smallest kept eigenvalue ratio
    bool showEigenvalues = false;
};

// The trade-off values (in: ascending, or generated when `generate`; out:
// ascending) and the results, one per value, in the values' order; the
// averaging functions m rows by count columns, column after column.
struct ResolutionResults {
    bool generate = false;
    int32_t count = 0;
    double* tradeoff = nullptr;
    double* widths = nullptr;
    double* estimates = nullptr;
    double* noise = nullptr;
    double* averagingFunctions = nullptr;
};

// The engine's work storage for n decay points, m grid points and count
// trade-off values, taken before any output changes.
class ResolutionWork {
public:
    // False when a block cannot be had (after the allocator's notice).
    bool Allocate(int32_t n, int32_t m, int32_t count);

private:
    friend int32_t t2_sprd(const ResolutionProblem&, const ResolutionResults&, ResolutionWork&);
    DVector g_, b_, p_, q_, a_, c_, tau_, w_, rho_, avg_, processed_, order_, lnNoise_;
    DMatrix gMatrix_, u_, v_, functions_;
};

// 0, or 1 when work storage cannot be had (after the allocator's notice).
// The notices of the decomposition, the eigenvalues, the rank and the
// checks go to the history.
int32_t t2_sprd(const ResolutionProblem& problem, const ResolutionResults& results);
// The same on storage allocated for the problem's sizes: 0.
int32_t t2_sprd(const ResolutionProblem& problem, const ResolutionResults& results, ResolutionWork& work);

// Places the j-th generated trade-off value (j from 1) and returns its
// position (from 1). Arrays hold positions 1 ... j - 1 on entry, 0-based in
// memory; `previous` is the position returned for j - 1. The interval where
// ln(noise) changes most is halved next, so the list stays ascending.
int32_t choose_tradeoff(double* values, double* widths, double* noise, double* estimates,
                        double* lnNoise, int32_t previous, int32_t j);

// A_j = sum_i c_i exp(-tau_i rho_(m+1-j)): the sum at T2 = t2in_j when rho
// holds the grid's rates in reversed order. One-based arrays.
void add_exponential_sum(const double* c, double* a, const double* rho, const double* tau,
                         int32_t m, int32_t n);

// The width of an averaging function A[1 ... m] tabulated against x[1 ... m]:
// the ratio of the x values where it crosses half its maximum on either side
// (interpolated linearly in A and ln x), squared from the maximum when only
// one side crosses, 0 when neither does.
double averaging_width(const double* a, const double* x, int32_t m);

}  // namespace relaxation

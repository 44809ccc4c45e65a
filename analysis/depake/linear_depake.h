// De-Pake-ing by linear inversion: the oriented spectrum x (n points on its
// own axis) whose powder doublets best explain a measured powder spectrum
// (m points) under one of five criteria. Every equation i is divided by the
// standard deviation of its point: K is the doublet kernel with row i divided
// by std_dev_i, b_i = pake_spec_i/std_dev_i, and the weighted residuals are
// r_i = b_i - (K x)_i; chi1 = sum |r_i|, chi2 = sum r_i^2 over the m points.
//
// Each solver is one object: Allocate takes its work storage (false after the
// allocator's notice), Solve prints its notices, writes x[0 ... n-1] and
// gives the figures that go into the results wave.
#pragma once

#include <orvik/numerics/one_based_arrays.h>

#include <cstdint>
#include <vector>

namespace quenlo {

struct LinearProblem {
    const double* pakeSpectrum;  // m values, point i at pakeX0 + i pakeDx
    int32_t m;
    double pakeDx, pakeX0;
    const double* stdDev;    // m values
    int32_t n;               // points of the oriented spectrum, j at x0 + j dx
    double dx, x0;
};

// Standard deviations that can weight an equation: finite and not zero.
bool UsableStandardDeviations(const double* stdDev, int32_t m);

// The rank of the SVD is cut where singular values fall below `ratio` of the
// largest; then either ridge regression (use_ridge 1) or a further cut to
// meet `chi_goal`. Results: chi2. x may hold negative values.
class SvdDepake {
public:
    bool Allocate(int32_t m, int32_t n);
    std::vector<double> Solve(const LinearProblem& p, int32_t use_ridge, double chi_goal,
                              double ratio, double* x);

private:
    int32_t size_ = 0;
    DVector b_, w_, c_, x_, fit_, tail_, stdDev_;
    DMatrix K_, U_, V_;
};

// Least squares with x >= 0. Results: chi1, chi2.
class NnlsDepake {
public:
    bool Allocate(int32_t m, int32_t n);
    std::vector<double> Solve(const LinearProblem& p, double* x);

private:
    DMatrix A_;
    DVector b_, x_, dual_, zz_, stdDev_, fit_;
    IVector index_;
};

// Least absolute deviations with x >= 0. Results: chi1, chi2.
class Dcl1Depake {
public:
    bool Allocate(int32_t m, int32_t n);
    std::vector<double> Solve(const LinearProblem& p, double* x);

private:
    DMatrix q_, cu_;
    LMatrix iu_;
    DVector x_, res_, stdDev_, fit_;
    IVector s_;
};

// Least squares with x >= 0 and a penalty alpha^2 sum x_j^2, alpha searched
// until chi2 falls within chi2_min ... chi2_max, in at most n_iter_max steps.
// Results: chi1, chi2, the number of steps (n_iter_max + 1 when the window
// was never met). Without any solve (n_iter_max below 1, or a stop before the
// first step) x is 0 and chi1, chi2 are those of x = 0.
class NnlsSmoothDepake {
public:
    bool Allocate(int32_t m, int32_t n);
    std::vector<double> Solve(const LinearProblem& p, int32_t n_iter_max, double chi2_min,
                              double chi2_max, double* x);

private:
    DMatrix A_;
    DVector b_, x_, dual_, zz_, stdDev_, fit_;
    IVector index_;
};

// The flattest x >= 0 (smallest sum |x_(j+1) - x_j|) whose chi1 stays within
// chi1_max: one linear program. Results: chi1, chi2, var_sum.
class Dcl1FlatDepake {
public:
    bool Allocate(int32_t m, int32_t n);
    std::vector<double> Solve(const LinearProblem& p, double chi1_max, double* x);

private:
    DMatrix q_, cu_;
    LMatrix iu_;
    DVector x_, res_, stdDev_, fit_;
    IVector s_;
};

}  // namespace quenlo

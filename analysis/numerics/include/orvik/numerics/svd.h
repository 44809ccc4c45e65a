// Singular value decomposition A = U diag(w) V', the choice of how many
// singular values to keep, ridge regression and the truncated solution.
// Arrays are one-based; matrices are row tables (a[i][j]: row i, column j).
#pragma once

#include <cstdint>

// What svd_decompose accumulates (other values behave as SvdBoth).
enum SvdJob : int32_t {
    SvdBoth = 1,
    SvdUOnly = 2,
    SvdVOnly = 3,
    SvdNeither = 4,
};

// svd_decompose results.
constexpr int32_t kSvdDone = 0;
// A work vector could not be had, the sweeps did not converge, or values
// beyond the rank of a wide matrix were not negligible; a notice has been
// printed and u, v and w are not to be used.
constexpr int32_t kSvdFailed = 1;
// The host's abort poll answered non-zero: u, v and w are partly computed.
constexpr int32_t kSvdUserBreak = -3;

// a: m x n, kept. u: m x n, out, the left singular vectors as columns.
// v: n x n, out, the right singular vectors as columns (not touched when V is
// not accumulated; a 1 x 1 matrix will do then). w[1 ... n]: the singular
// values, >= 0, descending. nm: the length of the caller's singular-value
// vector (at least n). poll non-zero asks the host whether to stop once per
// column of each phase and once per sweep of the diagonalisation.
// Wide matrices (m < n) are decomposed as if padded with zero rows: their
// values beyond the m-th are zero.
int32_t svd_decompose(int32_t nm, int32_t m, int32_t n, double** a, double** u, double** v,
                      double* w, int32_t job, int32_t poll);

// The number of leading values of the descending s[1 ... n] with
// s_i/s_1 >= ratio: at least 1, n when none falls below.
int32_t RANK(double* s, double ratio, int32_t n);

// The smallest r whose tail sum beta_{r+1}^2 + ... + beta_n^2 is at most the
// goal (a tail sum that is not a number counts as above it); t[1 ... n] is
// work space that ends holding the tail sums.
int32_t rank_by_chi_goal(double* beta, int32_t n, double chi_goal, double* t);

// y[1 ... m] = A x for the m x n A.
void matrix_times_vector(double** a, int32_t m, int32_t n, double* x, double* y);
// beta_j = sum_i U[i][j] b_i for j = 1 ... k.
void transpose_times_vector(double** u, int32_t m, int32_t k, double* b, double* beta);

// x[1 ... n] = V diag(1/w) U' b over the first k singular values. A value
// that is zero or not a number ends the sum there (a notice names it): the
// solution is truncated, not infinite. 0, or 1 when its work vector cannot
// be had (after the allocator's notice).
int32_t svd_truncated_solution(double** u, double** v, double* w, int32_t n, int32_t m, int32_t k,
                               double* b, double* x);

// A linear inversion A x = b worked out on its copy of size 1: the m x n A
// and b[1 ... m] each divided by the power of two at their largest magnitude
// (exactly), so that squares of singular values, projections and misfits
// neither overflow nor vanish whatever the units of the data. What the copy
// gives is turned back into the data's units here.
struct InversionScale {
    double a = 1.0;  // A's scale
    double b = 1.0;  // b's scale
    // A misfit goal (units of b^2) in the copy's units.
    double GoalInCopy(double goal) const { return goal / b / b; }
    // x[1 ... n] of the copy, in units of b/A.
    void SolutionBack(double* x, int32_t n) const;
    double Chi2Back(double chi2) const { return chi2 * b * b; }
    // A ridge parameter (units of A^2).
    double LambdaBack(double lambda) const { return lambda * a * a; }
};
InversionScale ScaleToOne(double** a, int32_t m, int32_t n, double* b);

// Non-negative least squares: x >= 0 minimising |A x - b| for an m x n A, by
// the active-set method of Lawson and Hanson, with its Householder and Givens
// building blocks. Arrays are one-based; A is held column by column.
#pragma once

#include <cstdint>

enum NnlsCode : int32_t {
    NnlsSolved = 0,
    NnlsBadDimensions = 1,  // m < 1 or n < 1; nothing computed, x untouched
    NnlsTooManyIterations = 2,  // over 3n inner iterations; x is the current iterate
};

// The most steps the smoothing-weight searches by NNLS (qel_t2_l2_sml,
// qel_depake_nnls_sml_f) take, whatever n_iter_max asks: doubling and then
// halving the weight has reached a double's resolution long before, so that
// further steps only repeat the last solve.
constexpr int32_t kMostWeightSearchSteps = 10000;

// a[j][i]: column j of A (j = 1 ... n) is row j of the matrix, i = 1 ... m;
// on exit the triangular factor and the Householder data. mda is the column
// length handed to the Householder steps (callers pass m). b[1 ... m] ends
// as Q'b; x[1 ... n] the solution; rnorm the residual norm; w[1 ... n] the
// dual vector A'(b - A x); zz[1 ... m] and index[1 ... n] work space (the
// first entries of index hold the free set). Does not poll for an abort.
// A or b holding NaN or an infinity: x, w and rnorm are NaN (code 0).
int32_t NNLS(double** a, int32_t mda, int32_t m, int32_t n, double* b, double* x, double& rnorm,
             double* w, double* zz, int32_t* index);

// Mode 1 builds the transformation from u (elements lpivot and l1 ... m) and
// applies it to the ncv vectors in c; mode 2 applies one built earlier
// (u[lpivot] and up). Vector k of c starts icv elements after vector k - 1,
// each indexed like u. Nothing happens unless 0 < lpivot < l1 <= m.
void householder_transform(int32_t mode, int32_t lpivot, int32_t l1, int32_t m, double* u,
                           double& up, double* c, int32_t icv, int32_t ncv);

// The rotation with c a + s b = sig and -s a + c b = 0.
void givens_setup(double a, double b, double& c, double& s, double& sig);
// x <- c x + s y, y <- -s x + c y (with the old x).
void givens_apply(double c, double s, double& x, double& y);

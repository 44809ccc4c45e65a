// The constrained L1 solver: x (N variables) minimising the sum of absolute
// residuals of K equations, subject to L equalities, M inequalities
// (row x <= right side) and optional sign constraints on the variables and on
// the K residuals. The Barrodale-Roberts modified simplex method on a
// condensed tableau, in two phases (feasibility, then the L1 sum), with an
// optional poll of the host for a user abort before each pivot.
#pragma once

#include <cstdint>

// kode on exit.
enum Dcl1Code : int32_t {
    Dcl1Optimal = 0,
    Dcl1NoFeasibleSolution = 1,
    Dcl1RoundingErrors = 2,  // no pivot row found
    Dcl1MaximumIterations = 3,
    Dcl1UserBreak = 4,
};

// With KLM = K + L + M, all arrays one-based and owned by the caller:
//   q     KLM + 2 rows by N + 2 columns: rows 1 ... K the equations fitted,
//         K + 1 ... K + L the equalities, then the inequalities, each with
//         its coefficients in columns 1 ... N and its right side in column
//         N + 1; the last two rows and column are work space. Destroyed.
//   kode  entry: 0 no sign constraints, 1 sign constraints as set in x
//         (1: x_j >= 0, -1: x_j <= 0, 0: free) and in res[1 ... K] (the
//         same for the residuals); exit: a Dcl1Code.
//   toler magnitudes at or below it count as zero.
//   iter  entry: the most pivots allowed; exit: the pivots made.
//   x     1 ... N: the solution (kept as it came in after a user break).
//   res   1 ... KLM: the residuals, right side minus row x; scratch during
//         the iterations.
//   error the sum of the absolute residuals of the K equations (not written
//         after a user break).
//   cu    2 rows by N + KLM, iu (32-bit) 2 rows by N + KLM, s 1 ... KLM:
//         work space.
//   poll  non-zero: ask the host before each pivot whether to stop.
// x, res and error come from the last tableau for codes 0 to 3.
// A row holding NaN or an infinity (but for an infinite right side of an
// inequality, a bound): x, res and error are NaN, iter 0, kode 0.
void dcl1(int32_t k, int32_t l, int32_t m, int32_t n, double** q, int32_t& kode, double toler,
          int32_t& iter, double* x, double* res, double& error, double** cu, int32_t** iu,
          int32_t* s, int32_t poll);

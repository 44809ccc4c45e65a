// The ridge-regression parameter for a target residual, found on a fixed grid
// of 90 values, and the cubic spline of the shared numerics.
#pragma once

#include <cstdint>

// lambda such that the squared residual of the ridge solution in the k kept
// components, sum_j (beta_j lambda/(s_j^2 + lambda))^2, meets the target:
// the residual, which rises with lambda, is tabulated at 90 values from
// s_k^2 to s_1^2 evenly in logarithm (residuals floored at 1e-20), and
// lambda is solved for by bisection in ln lambda (to 1e-12 of it) between
// the two table points that bracket the target, or beyond the table's end.
// A target at or above the kept energy sum_j beta_j^2, which no lambda
// reaches, gives lambda = infinity (the solution 0). 0 done; 1 when work
// storage cannot be had or s_1 and s_k are not positive numbers (lambda is
// then 0).
int32_t ridge_parameter(double* s, int32_t k, double* beta, double target, double& lambda);

// The interpolating cubic spline of y over x[lo ... hi] (ascending or
// descending) with clamped ends (slopes of the end parabolas), fitted piece by
// piece between equal neighbouring abscissae, so a step is allowed there.
// On [x_i, x_i+1]: S(t) = y_i + c[1][i] d + c[2][i] d^2 + c[3][i] d^3 with
// d = t - x_i. c and d are 3-row matrices over columns lo ... hi, d work
// space. 0 done, 1 when its work vector cannot be had.
int32_t cubic_spline_fit(int32_t lo, int32_t hi, double* x, double* y, double** c, double** d);

// S(t), extrapolating with the end intervals' cubics.
double cubic_spline_eval(int32_t lo, int32_t hi, double* x, double* y, double** c, double t);

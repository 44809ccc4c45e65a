// Exponential integrals, the incomplete gamma function, the chi-square root
// finder and sign transfer. A failure prints the five-line notice of
// numerics_error_notice with the routine's own text; the routines with a
// status then return 1.
#pragma once

#include <cstdint>

// Ei(x) for either sign of x: -E1(-x) below zero, -infinity at (or within the
// smallest normal double of) zero.
double exp_integral_ei(double x);

// E_n(x), by continued fraction above 1 and by series below; NaN for x NaN
// and 0 for x = +infinity, without a notice. Arguments with no value (n < 0,
// x < 0, x = 0 with n of 0 or 1) and a continued fraction that does not
// converge print a notice and give not-a-number; a series that does not
// converge gives its partial sum after the notice.
double expint(int32_t n, double x);

// Ei(x) for x > 0 by power series up to -ln(EPS), asymptotic series beyond.
// x <= 0 prints a notice and goes on: -infinity at 0, not-a-number below.
double ei(double x);

// ln Gamma(x) for x > 0 (Lanczos approximation, about 2e-10 absolute).
double log_gamma(double x);

// Regularised lower incomplete gamma P(a, x) by series (gser) and upper
// Q(a, x) by continued fraction (gcf); both also give ln Gamma(a). 0 when
// done, 1 after a notice. Their relative accuracy is 3e-7.
int32_t gser(double& gamser, double a, double x, double& gln);
int32_t gcf(double& gammcf, double a, double x, double& gln);
// P(a, x); a <= 0 or x < 0 prints "Invalid arguments in routine gammp".
int32_t gammp(double a, double x, double& p);

// ln P(a, x) and ln Q(a, x) = ln(1 - P(a, x)) to a double's precision, each
// computed from its own series or fraction where it is small (so neither
// underflows nor is 1 minus a number near 1). 0 done; 1 after gammp's
// notice for a <= 0, x < 0 or either not a number, or after gser's or gcf's
// when 100000 terms do not converge (a above about 10^8).
int32_t log_gamma_tails(double a, double x, double& lnP, double& lnQ);

// The chi-square value x with P(nu/2, x/2) = p, by Ridders' method on a
// bracket [0, 5 nu] doubled until it holds the root; 0 when found (to about
// 3e-6), 1 after a notice.
int32_t zriddr(double nu, double p, double& x);

// |a| when b >= 0 (also for -0 and for a b that is not a number), -|a| when
// b < 0. Unlike std::copysign it looks at the value of b, not its sign bit.
double copy_sign(double a, double b);

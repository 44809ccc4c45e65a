// Two-dimensional exchange spectra of a powder whose molecules reorient by
// rotational diffusion between the two evolution periods: order l of the
// orientation correlation decays as exp(-l(l+1) diff_tm).
//
// With an orientation grid of n cosines c_k = k/(n - 1) (qel_sim2d_fid,
// qel_sim2d_ft):
//
//   S[i m + j] = sum over even l <= l_max of
//                (2l + 1) exp(-l(l+1) diff_tm) / (n - 1)^2 F_l(first)[i] F_l(second)[j]
//
// where F_l(input) is the input's powder pattern projected onto the Legendre
// polynomial P_l of the orientation cosine: in the time domain
// (sim2d_fid_engine) the trapezoid sum over the grid of w_k fid(|P2(c_k)| j),
// without the step width, which the factor 1/(n - 1)^2 supplies; in the
// frequency domain (sim2d_ft_engine) the Pake engine's sum with each
// orientation weighted by P_l(c_k), divided by n. The frequency-domain result
// therefore carries a factor 1/n^2 more than the time-domain one.
//
// Without an orientation grid (qel_sim2d_ft_nomue) the projection is exact for
// the lines of the spectrum. Line i (frequency f_i = x0 + i dx, amplitude y_i)
// reaches the frequency g at the orientation cosine
//
//   mu(f_i, g) = sqrt(1 + 2 g/f_i) / sqrt(3)      (g clamped to the doublet),
//
// so output bin j (edges g_j = x0 + (j - 1/2) dx and g_(j+1)) receives the
// orientations between mu_ij = mu(f_i, g_j) and mu_i(j+1). Its order-l
// projection is the integral of P_l over that cosine interval, from the
// antiderivative A_l = (P_(l+1) - P_(l-1))/(2l + 1) (A_0 = mu) at the edges:
//
//   G_l(y)[j] = sum over i of y_i d_i (A_l(mu_i(j+1)) - A_l(mu_ij))
//
// with d_i = +1 where mu grows along the axis and -1 where it falls (lines
// below 0 Hz, or an axis that runs downward). A line within 1e-16 of the
// point spacing of 0 Hz keeps every orientation in the bin that holds it. The orders are summed as
// with the grid, in the grid's continuum limit:
//
//   S[i m + j] = sum over even l <= l_max of (2l + 1) exp(-l(l+1) diff_tm) G_l(first)[i] G_l(second)[j]
//
// This is the time-domain normalisation; it equals n^2 times qel_sim2d_ft's
// result in the limit of many orientations (within the difference between the
// grid's spreading of each point over its width and the exact lines here).
// The Legendre values at the edges advance by the same two-step recurrence as
// on the grid; they need three work arrays of m (m + 1) doubles.
//
// All summations ask the host before each order whether to stop; a stop
// leaves no simulation (the orders summed so far are a sum cut short), so
// every value of the result is NaN. Inputs: m points on one axis (point i at x0 + i dx);
// output: m x m values, first input along i (columns of the host's
// column-major matrix), second along j (rows).
#pragma once

#include <orvik/numerics/one_based_arrays.h>

#include <cstdint>

namespace quenlo {

// Lines closer to 0 Hz than this share of the point spacing keep all their
// orientations in one bin (as the doublet kernel's lines do): the spacing,
// not a number of Hz, says what is near 0 in any units.
constexpr double kZeroLineNoGridShare = 1e-16;

// The highest Legendre order a summation reaches: a higher l_max (Inf
// included) sums the orders up to it. Each order costs a pass over the
// inputs, and beyond it the orders' weights exp(-l(l+1) diff_tm) have long
// vanished for any diff_tm a spectrum shows.
constexpr int32_t kHighestOrder = 1000;

// The time-domain projection: F[j] = the trapezoid sum over the n
// orientations of weights[k] fid(|P2(c_k)| j), fid interpolated linearly
// between points. 0, or 1 when its work storage cannot be had (after the
// allocator's notice; F untouched).
int32_t sim2d_fid_engine(int32_t n, const double* fid, const double* weights, int32_t m, double* F);

enum class ExchangeDomain { Time, Frequency };

// The summation over orders on the orientation grid (n >= 2).
class GridExchangeSum {
public:
    // The work vectors; false after the allocator's notice.
    bool Allocate(int32_t n, int32_t m);
    // spectrum2d[0 ... m*m-1] is cleared and summed into, orders 0, 2, ...
    // up to l_max (at most kHighestOrder). An EngineStatus: kEngineNoStorage
    // when a projection cannot get its work storage (after the allocator's
    // notice), kEngineStopped when the user asked to stop, at the poll
    // before an order or inside a projection: the sum is then not whole,
    // and every value of spectrum2d is NaN.
    int32_t Run(ExchangeDomain domain, int32_t l_max, double diff_tm, const double* first,
                const double* second, double dx, double x0, double* spectrum2d);

private:
    int32_t n_ = 0;
    int32_t m_ = 0;
    DVector cosine_, P_, Pprev_, Pprev2_, F1_, F2_;
};

// The summation over orders without a grid, from the bin-edge values.
class EdgeExchangeSum {
public:
    bool Allocate(int32_t m);
    // Orders up to l_max, at most kHighestOrder: kEngineDone, or
    // kEngineStopped (every value of spectrum2d NaN) when the user asked to
    // stop at the poll before an order.
    int32_t Run(int32_t l_max, double diff_tm, const double* first, const double* second, double dx,
                double x0, double* spectrum2d);

private:
    int32_t m_ = 0;
    DVector mu_, P_, Pprev_, G1_, G2_;
};

}  // namespace quenlo

#include "doublet_kernel.h"

#include <orvik/numerics/point_index.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quenlo {

namespace {

// sqrt(2/3): the orientation fraction per sqrt(v + 0.5).
const double kDoubletScale = std::sqrt(2.0 / 3.0);

double ClampP2(double v) { return v < -0.5 ? -0.5 : (v > 1.0 ? 1.0 : v); }

// Spreads one line of frequency f over the output points: a times the
// orientation fraction of each point goes to add(j, value); a line at 0 Hz
// gives b whole to its nearest point.
template <class Add>
void SpreadLine(double f, double a, double b, int32_t n_out, double dx_out, double x0_out,
                Add add) {
    if (n_out < 1) return;
    const double zeroLine = kZeroLineShare * std::fabs(dx_out);
    if (f >= -zeroLine && f <= zeroLine) {
        const int32_t j = round_to_int(index_from_x(0.0, x0_out, dx_out));
        if (j >= 0 && j < n_out) add(j, b);
        return;
    }
    // The doublet's ends as output positions; the range reaches half a point
    // and one point beyond them. On an axis that runs downward (negative
    // delta) the ends swap places. Indices are worked out in 64 bits:
    // round_to_int saturates far off the axis.
    double low = index_from_x(f > 0 ? -0.5 * f : f, x0_out, dx_out);
    double high = index_from_x(f > 0 ? f : -0.5 * f, x0_out, dx_out);
    if (low > high) std::swap(low, high);
    int64_t lo = int64_t(round_to_int(low - 0.5)) - 1;
    int64_t hi = int64_t(round_to_int(high + 0.5)) + 1;
    lo = std::clamp<int64_t>(lo, 0, n_out - 1);
    hi = std::clamp<int64_t>(hi, 0, n_out - 1);
    const double step = dx_out / f;
    // t: the lower edge of the output point in units of f.
    double t = x_from_index(double(lo) - 0.5, x0_out, dx_out) / f;
    double prev = std::sqrt(ClampP2(t) + 0.5);
    for (int64_t j = lo; j <= hi; ++j) {
        t = t + step;
        const double cur = std::sqrt(ClampP2(t) + 0.5);
        // The fraction grows with the frequency for f > 0 and shrinks for
        // f < 0: either way a point holds the size of its step.
        add(int32_t(j), a * std::fabs(cur - prev));
        prev = cur;
    }
}

// The unit-line kernel, one call per (output point j, input point k), from 0.
template <class Add>
void BuildUnitKernel(int32_t n_cols, double dx_in, double x0_in, int32_t n_rows, double dx_out,
                     double x0_out, Add add) {
    for (int32_t k = 0; k < n_cols; ++k) {
        const double f = x_from_index(k, x0_in, dx_in);
        SpreadLine(f, kDoubletScale, 1.0, n_rows, dx_out, x0_out,
                   [&](int32_t j, double value) { add(j, k, value); });
    }
}

}  // namespace

void pake_kernel_vector(const double* spectrum, int32_t n_in, double dx_in, double x0_in,
                        double* pattern, int32_t n_out, double dx_out, double x0_out) {
    // An axis whose offset (or delta) is no finite number places no line
    // and no output point: the pattern is NaN throughout.
    const bool axesKnown = std::isfinite(x0_in / dx_in) && std::isfinite(x0_out / dx_out);
    for (int32_t j = 0; j < n_out; ++j) pattern[j] = axesKnown ? 0.0 : std::nan("");
    if (!axesKnown) return;
    for (int32_t k = 0; k < n_in; ++k) {
        const double f = x_from_index(k, x0_in, dx_in);
        SpreadLine(f, kDoubletScale * spectrum[k], spectrum[k], n_out, dx_out, x0_out,
                   [&](int32_t j, double value) { pattern[j] += value; });
    }
}

void pake_kernel_matrix(double** K, int32_t n_cols, double dx_in, double x0_in, int32_t n_rows,
                        double dx_out, double x0_out, const double* std_dev) {
    for (int32_t j = 1; j <= n_rows; ++j) {
        for (int32_t k = 1; k <= n_cols; ++k) K[j][k] = 0.0;
    }
    BuildUnitKernel(n_cols, dx_in, x0_in, n_rows, dx_out, x0_out,
                    [&](int32_t j, int32_t k, double value) { K[j + 1][k + 1] += value; });
    for (int32_t j = 1; j <= n_rows; ++j) {
        const double scale = 1 / std_dev[j];
        for (int32_t k = 1; k <= n_cols; ++k) K[j][k] *= scale;
    }
}

void pake_kernel_matrix_transposed(double** Kt, int32_t n_cols, double dx_in, double x0_in,
                                   int32_t n_rows, double dx_out, double x0_out,
                                   const double* std_dev) {
    for (int32_t k = 1; k <= n_cols; ++k) {
        for (int32_t j = 1; j <= n_rows; ++j) Kt[k][j] = 0.0;
    }
    BuildUnitKernel(n_cols, dx_in, x0_in, n_rows, dx_out, x0_out,
                    [&](int32_t j, int32_t k, double value) { Kt[k + 1][j + 1] += value; });
    for (int32_t j = 1; j <= n_rows; ++j) {
        const double scale = 1 / std_dev[j];
        for (int32_t k = 1; k <= n_cols; ++k) Kt[k][j] *= scale;
    }
}

}  // namespace quenlo

// Piecewise cubic Hermite interpolation with slopes from continuity of the
// second derivative and clamped end slopes.
#include <orvik/numerics/ridge_regression.h>

#include <orvik/numerics/one_based_arrays.h>

namespace {

// Slopes at the points of the piece p ... q (at least three points) into
// c[1][p ... q]; d[1], d[2], d[3] hold the tridiagonal system's diagonal,
// upper band and right side. parabola[1 ... 3] holds the divided differences
// of the end parabolas.
void FitPieceSlopes(int32_t p, int32_t q, const double* x, const double* y, double** c, double** d,
                    double* parabola) {
    // End slopes: derivatives of the parabolas through the first and the last
    // three points.
    parabola[1] = (y[p + 1] - y[p]) / (x[p + 1] - x[p]);
    parabola[2] = (y[p + 2] - y[p + 1]) / (x[p + 2] - x[p + 1]);
    parabola[3] = (parabola[2] - parabola[1]) / (x[p + 2] - x[p]);
    const double startSlope = parabola[1] - parabola[3] * (x[p + 1] - x[p]);
    parabola[1] = (y[q - 1] - y[q - 2]) / (x[q - 1] - x[q - 2]);
    parabola[2] = (y[q] - y[q - 1]) / (x[q] - x[q - 1]);
    parabola[3] = (parabola[2] - parabola[1]) / (x[q] - x[q - 2]);
    const double endSlope = parabola[2] + parabola[3] * (x[q] - x[q - 1]);

    // Inner points: h_i s_{i-1} + 2 (h_{i-1} + h_i) s_i + h_{i-1} s_{i+1}
    //   = 3 (h_i delta_{i-1} + h_{i-1} delta_i), eliminated forward.
    c[1][p] = startSlope;
    c[1][q] = endSlope;
    for (int32_t i = p + 1; i <= q - 1; ++i) {
        const double hl = x[i] - x[i - 1];
        const double hr = x[i + 1] - x[i];
        const double dl = (y[i] - y[i - 1]) / hl;
        const double dr = (y[i + 1] - y[i]) / hr;
        double diag = 2.0 * (hl + hr);
        double rhs = 3.0 * (hr * dl + hl * dr);
        if (i == p + 1) {
            rhs -= hr * startSlope;
        } else {
            const double factor = hr / d[1][i - 1];
            diag -= factor * d[2][i - 1];
            rhs -= factor * d[3][i - 1];
        }
        if (i == q - 1) rhs -= hl * endSlope;
        d[1][i] = diag;
        d[2][i] = hl;  // coefficient of s_{i+1}
        d[3][i] = rhs;
    }
    for (int32_t i = q - 1; i >= p + 1; --i) {
        double rhs = d[3][i];
        if (i < q - 1) rhs -= d[2][i] * c[1][i + 1];
        c[1][i] = rhs / d[1][i];
    }
}

}  // namespace

int32_t cubic_spline_fit(int32_t lo, int32_t hi, double* x, double* y, double** c, double** d) {
    DVector parabola(1, 3);
    if (!parabola) return 1;
    double lastSlope = 0.0;
    int32_t p = lo;
    while (p <= hi) {
        int32_t q = p;
        while (q < hi && x[q + 1] != x[q]) ++q;
        const int32_t count = q - p + 1;
        if (count == 1) {
            c[1][p] = lastSlope;
        } else if (count == 2) {
            lastSlope = (y[q] - y[p]) / (x[q] - x[p]);
            c[1][p] = c[1][q] = lastSlope;
        } else {
            FitPieceSlopes(p, q, x, y, c, d, parabola.get());
            lastSlope = c[1][q];
        }
        // Curvature terms from the slopes at both ends of each interval; the
        // piece's last point keeps its slope alone.
        for (int32_t i = p; i < q; ++i) {
            if (count == 2) {
                c[2][i] = c[3][i] = 0.0;
                continue;
            }
            const double h = x[i + 1] - x[i];
            const double delta = (y[i + 1] - y[i]) / h;
            c[2][i] = (3.0 * delta - 2.0 * c[1][i] - c[1][i + 1]) / h;
            c[3][i] = (c[1][i] + c[1][i + 1] - 2.0 * delta) / (h * h);
        }
        c[2][q] = c[3][q] = 0.0;
        p = q + 1;
    }
    return 0;
}

double cubic_spline_eval(int32_t lo, int32_t hi, double* x, double* y, double** c, double t) {
    // Walk from the middle, in the table's direction, to the interval whose
    // left end is at or before t; the end intervals extend beyond the table.
    const double dir = x[hi] < x[lo] ? -1.0 : 1.0;
    int32_t i = (lo + hi) / 2;
    if (dir * x[i] <= dir * t) {
        while (i + 1 < hi && dir * x[i + 1] <= dir * t) ++i;
    } else {
        while (i > lo && dir * x[i] > dir * t) --i;
    }
    const double dd = t - x[i];
    return y[i] + dd * (c[1][i] + dd * (c[2][i] + dd * c[3][i]));
}

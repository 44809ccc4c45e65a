// Non-negative least squares by the active-set method of Lawson and Hanson.
// The free set P grows one column at a time (the one with the largest dual
// value), triangularised by Householder transformations; when the free
// solution leaves the feasible region the step is cut back and the columns
// that reach zero return to the zero set, the triangle restored by Givens
// rotations.
#include <orvik/numerics/nnls.h>

#include <orvik/numerics/finite.h>

#include <algorithm>
#include <cmath>

namespace {

// A new column counts as independent of the free set only when its pivot
// element changes that set's column norm at this scale.
constexpr double kIndependenceFactor = 0.01;
// Above any step fraction (which lies in [0, 1]): "no variable blocks".
constexpr double kNoBlockingStep = 2.0;
constexpr int32_t kIterationsPerColumn = 3;

struct ActiveSet {
    double** a;
    int32_t m, n;
    double* b;
    double* x;
    double* w;
    double* zz;
    int32_t* index;
    int32_t iz1 = 1, iz2 = 0;  // index[iz1 ... iz2]: the zero set Z
    int32_t nsetp = 0;         // index[1 ... nsetp]: the free set P

    // Solves the triangular system of the free set for zz (right side in zz).
    void SolveTriangle() {
        int32_t jj = 0;
        for (int32_t l = 1; l <= nsetp; ++l) {
            const int32_t ip = nsetp + 1 - l;
            if (l != 1) {
                for (int32_t ii = 1; ii <= ip; ++ii) zz[ii] -= a[jj][ii] * zz[ip + 1];
            }
            jj = index[ip];
            zz[ip] /= a[jj][ip];
        }
    }

    // Dual values w_j of the zero set from the rows below the triangle.
    void ComputeDual() {
        for (int32_t iz = iz1; iz <= iz2; ++iz) {
            const int32_t j = index[iz];
            double sm = 0.0;
            for (int32_t l = nsetp + 1; l <= m; ++l) sm += a[j][l] * b[l];
            w[j] = sm;
        }
    }

    // Moves the column at free-set position jj back to the zero set (its x set
    // to 0), restoring the triangle with Givens rotations.
    void ReleaseColumn(int32_t jj) {
        const int32_t i = index[jj];
        x[i] = 0.0;
        for (int32_t j = jj + 1; j <= nsetp; ++j) {
            const int32_t ii = index[j];
            index[j - 1] = ii;
            double cc, ss;
            givens_setup(a[ii][j - 1], a[ii][j], cc, ss, a[ii][j - 1]);
            a[ii][j] = 0.0;
            for (int32_t l = 1; l <= n; ++l) {
                if (l != ii) givens_apply(cc, ss, a[l][j - 1], a[l][j]);
            }
            givens_apply(cc, ss, b[j - 1], b[j]);
        }
        --nsetp;
        --iz1;
        index[iz1] = i;
    }
};

}  // namespace

namespace {

int32_t SolveActiveSet(double** a, int32_t mda, int32_t m, int32_t n, double* b, double* x, double& rnorm,
                       double* w, double* zz, int32_t* index);

}  // namespace

// The problem is solved as its copy of size 1: A and b each divided by the
// power of two at their largest magnitude (exactly), since the dual values
// and the Householder steps sum products of their values, which overflow
// for values near 1e155 and vanish below 1e-160 (a dual value of 0 would
// end the solve with x = 0). The solution of A x = b is that of the copy
// times the ratio of the two scales; A, b, w and rnorm are scaled back.
int32_t NNLS(double** a, int32_t mda, int32_t m, int32_t n, double* b, double* x, double& rnorm,
             double* w, double* zz, int32_t* index) {
    if (m < 1 || n < 1) return NnlsBadDimensions;
    double largestA = 0.0;
    for (int32_t j = 1; j <= n; ++j) largestA = std::max(largestA, LargestFiniteMagnitude(a[j], 1, m));
    const double scaleA = PowerOfTwoScale(largestA);
    const double scaleB = PowerOfTwoScale(LargestFiniteMagnitude(b, 1, m));
    for (int32_t j = 1; j <= n; ++j) ScaleValues(a[j], 1, m, 1.0 / scaleA);
    ScaleValues(b, 1, m, 1.0 / scaleB);
    const int32_t code = SolveActiveSet(a, mda, m, n, b, x, rnorm, w, zz, index);
    for (int32_t j = 1; j <= n; ++j) ScaleValues(a[j], 1, m, scaleA);
    ScaleValues(b, 1, m, scaleB);
    ScaleValues(x, 1, n, scaleB, scaleA);
    ScaleValues(w, 1, n, scaleA * scaleB);
    rnorm *= scaleB;
    return code;
}

namespace {

int32_t SolveActiveSet(double** a, int32_t mda, int32_t m, int32_t n, double* b, double* x, double& rnorm,
                       double* w, double* zz, int32_t* index) {
    // A matrix or right side holding NaN or an infinity has no least-squares
    // solution: every dual value would compare false and leave x at 0, a
    // finite answer made of no numbers. The solution is NaN instead.
    bool finite = AllFinite(b, 1, m);
    for (int32_t j = 1; j <= n && finite; ++j) finite = AllFinite(a[j], 1, m);
    if (!finite) {
        FillNaN(x, 1, n);
        FillNaN(w, 1, n);
        rnorm = std::numeric_limits<double>::quiet_NaN();
        return NnlsSolved;
    }

    ActiveSet s{a, m, n, b, x, w, zz, index};
    int32_t code = NnlsSolved;
    int32_t iter = 0;
    const int32_t itmax = kIterationsPerColumn * n;
    for (int32_t i = 1; i <= n; ++i) {
        x[i] = 0.0;
        index[i] = i;
    }
    s.iz2 = n;

    // Main loop: add the column with the largest dual value to the free set.
    while (s.iz1 <= s.iz2 && s.nsetp < m) {
        s.ComputeDual();
        int32_t j = 0;
        int32_t iz = 0;
        for (;;) {
            double wmax = 0.0;
            int32_t izmax = 0;
            for (int32_t k = s.iz1; k <= s.iz2; ++k) {
                if (w[index[k]] > wmax) {
                    wmax = w[index[k]];
                    izmax = k;
                }
            }
            if (wmax <= 0.0) goto finished;
            iz = izmax;
            j = index[iz];
            const int32_t npp1 = s.nsetp + 1;
            const double asave = a[j][npp1];
            double up = 0.0;
            householder_transform(1, npp1, npp1 + 1, m, a[j], up, nullptr, 1, 0);
            double unorm = 0.0;
            for (int32_t l = 1; l <= s.nsetp; ++l) unorm += a[j][l] * a[j][l];
            unorm = std::sqrt(unorm);
            if ((unorm + std::fabs(a[j][npp1]) * kIndependenceFactor) - unorm > 0.0) {
                for (int32_t l = 1; l <= m; ++l) zz[l] = b[l];
                householder_transform(2, npp1, npp1 + 1, m, a[j], up, zz, mda, 1);
                const double ztest = zz[npp1] / a[j][npp1];
                if (ztest > 0.0) {
                    // Column j joins the free set.
                    for (int32_t l = 1; l <= m; ++l) b[l] = zz[l];
                    index[iz] = index[s.iz1];
                    index[s.iz1] = j;
                    ++s.iz1;
                    s.nsetp = npp1;
                    for (int32_t jz = s.iz1; jz <= s.iz2; ++jz) {
                        householder_transform(2, s.nsetp, s.nsetp + 1, m, a[j], up, a[index[jz]],
                                              mda, 1);
                    }
                    for (int32_t l = s.nsetp + 1; l <= m; ++l) a[j][l] = 0.0;
                    w[j] = 0.0;
                    break;
                }
            }
            // Dependent, or it would enter with a non-positive value.
            a[j][npp1] = asave;
            w[j] = 0.0;
        }

        s.SolveTriangle();
        // Inner loop: step towards the free solution until it is feasible.
        for (;;) {
            if (++iter > itmax) {
                code = NnlsTooManyIterations;
                goto finished;
            }
            double alpha = kNoBlockingStep;
            int32_t jj = 0;
            for (int32_t ip = 1; ip <= s.nsetp; ++ip) {
                const int32_t l = index[ip];
                if (zz[ip] <= 0.0) {
                    const double t = -x[l] / (zz[ip] - x[l]);
                    if (alpha > t) {
                        alpha = t;
                        jj = ip;
                    }
                }
            }
            if (alpha == kNoBlockingStep) break;
            for (int32_t ip = 1; ip <= s.nsetp; ++ip) {
                const int32_t l = index[ip];
                x[l] += alpha * (zz[ip] - x[l]);
            }
            // The blocking column leaves first; then any that rounding has
            // left at or below zero.
            s.ReleaseColumn(jj);
            for (int32_t k = 1; k <= s.nsetp;) {
                if (x[index[k]] <= 0.0) {
                    s.ReleaseColumn(k);
                    k = 1;
                } else {
                    ++k;
                }
            }
            for (int32_t i = 1; i <= m; ++i) zz[i] = b[i];
            s.SolveTriangle();
        }
        for (int32_t ip = 1; ip <= s.nsetp; ++ip) x[index[ip]] = zz[ip];
    }

finished:
    double sm = 0.0;
    if (s.nsetp + 1 <= m) {
        for (int32_t i = s.nsetp + 1; i <= m; ++i) sm += b[i] * b[i];
    } else {
        for (int32_t j = 1; j <= n; ++j) w[j] = 0.0;
    }
    rnorm = std::sqrt(sm);
    return code;
}

}  // namespace

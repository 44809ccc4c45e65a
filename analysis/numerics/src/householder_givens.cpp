// Householder transformations and Givens rotations for the least-squares
// solvers.
#include <orvik/numerics/nnls.h>

#include <orvik/numerics/special_functions.h>

#include <algorithm>
#include <cmath>

// Any mode but 2 builds the reflection from u and then applies it; mode 2 reuses the u and up of
// an earlier call. The vector is up at lpivot and u[l1 ... m], while u[lpivot] holds the
// transformed pivot.
void householder_transform(int32_t mode, int32_t lpivot, int32_t l1, int32_t m, double* u,
                           double& up, double* c, int32_t icv, int32_t ncv) {
    if (lpivot <= 0 || lpivot >= l1 || l1 > m) return;
    double cl = std::fabs(u[lpivot]);
    if (mode != 2) {
        // Dividing by the largest magnitude keeps the squares from overflowing.
        for (int32_t j = l1; j <= m; ++j) cl = std::max(std::fabs(u[j]), cl);
        if (cl <= 0.0) return;
        double sm = (u[lpivot] / cl) * (u[lpivot] / cl);
        for (int32_t j = l1; j <= m; ++j) sm += (u[j] / cl) * (u[j] / cl);
        cl *= std::sqrt(sm);
        // The sign opposite to the pivot avoids cancellation in up: for (3, 4), cl is -5 and up is
        // 8.
        if (u[lpivot] > 0.0) cl = -cl;
        up = u[lpivot] - cl;
        u[lpivot] = cl;
    } else if (cl <= 0.0) {
        return;
    }
    if (ncv <= 0) return;
    const double bb = up * u[lpivot];
    // bb is never positive for a transformation built here; 0 means identity.
    if (bb >= 0.0) return;
    for (int32_t k = 0; k < ncv; ++k) {
        double* v = c + k * icv;
        double sm = v[lpivot] * up;
        for (int32_t i = l1; i <= m; ++i) sm += v[i] * u[i];
        if (sm == 0.0) continue;
        // With the same (3, 4) as v, sm is 40 / -40 = -1, which leaves (-5, 0).
        sm /= bb;
        v[lpivot] += sm * up;
        for (int32_t i = l1; i <= m; ++i) v[i] += sm * u[i];
    }
}

void givens_setup(double a, double b, double& c, double& s, double& sig) {
    // Dividing by the larger magnitude keeps the ratio within 1; a = 3, b = 4 gives c = 0.6, s =
    // 0.8, sig = 5.
    if (std::fabs(a) > std::fabs(b)) {
        double xr = b / a;
        double yr = std::sqrt(1.0 + xr * xr);
        c = copy_sign(1.0 / yr, a);
        s = c * xr;
        sig = std::fabs(a) * yr;
    } else if (b != 0.0) {
        double xr = a / b;
        double yr = std::sqrt(1.0 + xr * xr);
        s = copy_sign(1.0 / yr, b);
        c = s * xr;
        sig = std::fabs(b) * yr;
    } else {
        sig = 0.0;
        c = 0.0;
        s = 1.0;
    }
}

void givens_apply(double c, double s, double& x, double& y) {
    double xr = c * x + s * y;
    // y needs the old x, so the new x waits in xr.
    y = -s * x + c * y;
    x = xr;
}

// Rank choice, products with the singular vectors and the truncated solution.
#include <orvik/numerics/svd.h>

#include <orvik/history.h>
#include <orvik/numerics/finite.h>
#include <orvik/numerics/one_based_arrays.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr int kNoticeBufferSize = 256;
}

// Counts the leading values whose ratio to s[1] reaches the limit, relying on s running from
// largest to smallest. With s = 10, 5, 0.01 and ratio 0.01, the third gives 0.001, so the rank is
// 2.
int32_t RANK(double* s, double ratio, int32_t n) {
    for (int32_t i = 2; i <= n; ++i) {
        if (s[i] / s[1] < ratio) return i - 1;
    }
    return n;
}

// Leaves in t[k] the sum of squares of beta[k+1] to beta[n], which is what keeping only k
// components gives up, and picks the smallest k whose tail is within chi_goal. With beta = 3, 2, 1
// and goal 1, t is 5, 1, 0 and the result is 2.
int32_t rank_by_chi_goal(double* beta, int32_t n, double chi_goal, double* t) {
    if (n < 1) return 1;
    t[n] = 0.0;
    for (int32_t i = n; i >= 2; --i) t[i - 1] = beta[i] * beta[i] + t[i];
    for (int32_t k = n - 1; k >= 1; --k) {
        // Written as a negation so that a NaN tail counts as over the goal.
        if (!(t[k] <= chi_goal)) return k + 1;
    }
    return 1;
}

// y must not share storage with x, which is read again for each row.
void matrix_times_vector(double** a, int32_t m, int32_t n, double* x, double* y) {
    for (int32_t i = 1; i <= m; ++i) {
        double sum = 0.0;
        for (int32_t j = 1; j <= n; ++j) sum += a[i][j] * x[j];
        y[i] = sum;
    }
}

void transpose_times_vector(double** u, int32_t m, int32_t k, double* b, double* beta) {
    for (int32_t j = 1; j <= k; ++j) {
        double sum = 0.0;
        for (int32_t i = 1; i <= m; ++i) sum += u[i][j] * b[i];
        beta[j] = sum;
    }
}

// Forms V (U'b / w) over the usable leading components; with none left, x is all zeros. Code 1
// means the work vector could not be had, and x is then untouched.
int32_t svd_truncated_solution(double** u, double** v, double* w, int32_t n, int32_t m, int32_t k,
                               double* b, double* x) {
    DVector tmp(1, k > 0 ? k : 1);
    if (!tmp) return 1;
    // A zero value (or one that is not a number, as ridge filtering makes of
    // a zero) would put infinities into x: the sum stops before it.
    int32_t kept = 0;
    while (kept < k && w[kept + 1] != 0.0 && !std::isnan(w[kept + 1])) ++kept;
    if (kept < k) {
        char line[kNoticeBufferSize];
        std::snprintf(line, sizeof line,
                      "\tSingular value %ld is zero: solution truncated to %ld components!!!\r",
                      long(kept + 1), long(kept));
        HistoryPrint(line);
    }
    for (int32_t j = 1; j <= kept; ++j) {
        double s = 0.0;
        for (int32_t i = 1; i <= m; ++i) s += u[i][j] * b[i];
        tmp[j] = s / w[j];
    }
    for (int32_t i = 1; i <= n; ++i) {
        double s = 0.0;
        for (int32_t j = 1; j <= kept; ++j) s += v[i][j] * tmp[j];
        x[i] = s;
    }
    return 0;
}

InversionScale ScaleToOne(double** a, int32_t m, int32_t n, double* b) {
    double largest = 0.0;
    for (int32_t i = 1; i <= m; ++i) largest = std::max(largest, LargestFiniteMagnitude(a[i], 1, n));
    InversionScale scale{PowerOfTwoScale(largest), PowerOfTwoScale(LargestFiniteMagnitude(b, 1, m))};
    for (int32_t i = 1; i <= m; ++i) ScaleValues(a[i], 1, n, 1.0 / scale.a);
    ScaleValues(b, 1, m, 1.0 / scale.b);
    return scale;
}

// Solving with a / scale.a and b / scale.b gives x times scale.a / scale.b, so the way back is b
// over a: scales 4 and 8 mean doubling x.
void InversionScale::SolutionBack(double* x, int32_t n) const { ScaleValues(x, 1, n, b, a); }

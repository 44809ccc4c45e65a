// Golub-Reinsch singular value decomposition: Householder reduction to
// bidiagonal form, accumulation of the transformations, and diagonalisation
// by implicit-shift QR sweeps.
#include <orvik/numerics/svd.h>

#include <orvik/history.h>
#include <orvik/numerics/one_based_arrays.h>
#include <orvik/numerics/special_functions.h>
#include <orvik/text_utilities.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// Splitting and convergence: values below this share of the bidiagonal's
// norm count as zero. Machine precision, as the published algorithm takes
// it: a looser share such as 1e-10 drops off-diagonal elements of that size
// and leaves errors of 1e-10 |A| in the factors and in the small values.
constexpr double kRelativeEps = DBL_EPSILON;
// A Householder step whose sum of squares lies below this is skipped (its
// column or row part is zero, or would only give denormal divisors). A sum
// that is not a number is not skipped, so that it reaches the values and the
// sweeps report it instead of hiding it.
constexpr double kHouseholderSkip = DBL_MIN / DBL_EPSILON;
// Singular values beyond the rank of a wide matrix above this share of the
// largest one mean the decomposition went wrong.
constexpr double kUnexpectedRatio = 1e-9;
// QR sweeps allowed for one singular value; two or three are usual. Values
// that are not numbers never converge.
constexpr int32_t kMaxSweeps = 75;

constexpr int kNoticeBufferSize = 256;

double Pythag(double a, double b) {
    const double absa = std::fabs(a);
    const double absb = std::fabs(b);
    if (absa > absb) return absa * std::sqrt(1.0 + (absb / absa) * (absb / absa));
    return absb == 0.0 ? 0.0 : absb * std::sqrt(1.0 + (absa / absb) * (absa / absb));
}

// Column i of x (rows 1 ... rows) and column j: (y, z) <- (y c + z s, -y s + z c).
void RotateColumns(double** x, int32_t rows, int32_t i, int32_t j, double c, double s) {
    for (int32_t r = 1; r <= rows; ++r) {
        const double y = x[r][i];
        const double z = x[r][j];
        x[r][i] = y * c + z * s;
        x[r][j] = z * c - y * s;
    }
}

class Decomposition {
public:
    Decomposition(int32_t m, int32_t n, double** u, double** v, double* w, bool withU, bool withV,
                  int32_t poll, double* e, double* row)
        : m_(m), n_(n), u_(u), v_(v), w_(w), withU_(withU), withV_(withV), poll_(poll), e_(e),
          row_(row) {}

    bool Aborted() const { return poll_ != 0 && PollHostAbort() != 0; }

    // Each step: kSvdDone, kSvdUserBreak, or kSvdFailed after its notice.
    int32_t Reduce();
    int32_t AccumulateV();
    int32_t AccumulateU();
    int32_t Diagonalise();
    int32_t CheckWideMatrixValues() const;

private:
    const int32_t m_, n_;
    double** const u_;
    double** const v_;
    double* const w_;
    const bool withU_, withV_;
    const int32_t poll_;
    double* const e_;
    double* const row_;
    double g_ = 0.0;     // carried from the reduction into the accumulation of V
    double anorm_ = 0.0;  // max |w_i| + |e_i| of the bidiagonal
};

int32_t Decomposition::Reduce() {
    g_ = 0.0;
    for (int32_t i = 1; i <= n_; ++i) {
        if (Aborted()) return kSvdUserBreak;
        const int32_t l = i + 1;
        e_[i] = g_;
        // Left transformation over rows i ... m of column i. Rows beyond m of
        // a wide matrix are zero: nothing to do there.
        g_ = 0.0;
        if (i <= m_) {
            double s = 0.0;
            for (int32_t k = i; k <= m_; ++k) s += u_[k][i] * u_[k][i];
            if (!(s < kHouseholderSkip)) {
                const double f = u_[i][i];
                g_ = -copy_sign(std::sqrt(s), f);
                const double h = f * g_ - s;
                u_[i][i] = f - g_;
                for (int32_t j = l; j <= n_; ++j) {
                    double sum = 0.0;
                    for (int32_t k = i; k <= m_; ++k) sum += u_[k][i] * u_[k][j];
                    const double fj = sum / h;
                    for (int32_t k = i; k <= m_; ++k) u_[k][j] += fj * u_[k][i];
                }
            }
        }
        w_[i] = g_;
        // Right transformation over columns i + 1 ... n of row i.
        g_ = 0.0;
        if (i <= m_ && i < n_) {
            double s = 0.0;
            for (int32_t k = l; k <= n_; ++k) s += u_[i][k] * u_[i][k];
            if (!(s < kHouseholderSkip)) {
                const double f = u_[i][l];
                g_ = -copy_sign(std::sqrt(s), f);
                const double h = f * g_ - s;
                u_[i][l] = f - g_;
                for (int32_t k = l; k <= n_; ++k) row_[k] = u_[i][k] / h;
                for (int32_t j = l; j <= m_; ++j) {
                    double sum = 0.0;
                    for (int32_t k = l; k <= n_; ++k) sum += u_[j][k] * u_[i][k];
                    for (int32_t k = l; k <= n_; ++k) u_[j][k] += sum * row_[k];
                }
            }
        }
        anorm_ = std::max(anorm_, std::fabs(w_[i]) + std::fabs(e_[i]));
    }
    return kSvdDone;
}

int32_t Decomposition::AccumulateV() {
    double g = g_;
    int32_t l = n_ + 1;
    for (int32_t i = n_; i >= 1; --i) {
        if (Aborted()) return kSvdUserBreak;
        if (g != 0.0) {
            const double h = u_[i][i + 1] * g;
            for (int32_t j = l; j <= n_; ++j) v_[j][i] = u_[i][j] / h;
            for (int32_t j = l; j <= n_; ++j) {
                double s = 0.0;
                for (int32_t k = l; k <= n_; ++k) s += u_[i][k] * v_[k][j];
                for (int32_t k = l; k <= n_; ++k) v_[k][j] += s * v_[k][i];
            }
        }
        for (int32_t j = l; j <= n_; ++j) v_[i][j] = v_[j][i] = 0.0;
        v_[i][i] = 1.0;
        g = e_[i];
        l = i;
    }
    return kSvdDone;
}

int32_t Decomposition::AccumulateU() {
    for (int32_t i = std::min(m_, n_); i >= 1; --i) {
        if (Aborted()) return kSvdUserBreak;
        const int32_t l = i + 1;
        const double g = w_[i];
        for (int32_t j = l; j <= n_; ++j) u_[i][j] = 0.0;
        if (g != 0.0) {
            const double h = u_[i][i] * g;
            for (int32_t j = l; j <= n_; ++j) {
                double s = 0.0;
                for (int32_t k = l; k <= m_; ++k) s += u_[k][i] * u_[k][j];
                const double f = s / h;
                for (int32_t k = i; k <= m_; ++k) u_[k][j] += f * u_[k][i];
            }
            for (int32_t j = i; j <= m_; ++j) u_[j][i] /= g;
        } else {
            for (int32_t j = i; j <= m_; ++j) u_[j][i] = 0.0;
        }
        u_[i][i] += 1.0;
    }
    return kSvdDone;
}

int32_t Decomposition::Diagonalise() {
    const double eps = kRelativeEps * anorm_;
    for (int32_t k = n_; k >= 1; --k) {
        for (int32_t sweep = 0;; ++sweep) {
            if (Aborted()) return kSvdUserBreak;
            // Split point: e[1] is always zero, so l = 1 ends the search.
            int32_t l = k;
            bool cancel = false;
            for (; l >= 1; --l) {
                if (l == 1 || std::fabs(e_[l]) <= eps) break;
                if (std::fabs(w_[l - 1]) <= eps) {
                    cancel = true;
                    break;
                }
            }
            if (cancel) {
                // w[l - 1] is negligible: chase e[l] out with rotations.
                double c = 0.0;
                double s = 1.0;
                const int32_t l1 = l - 1;
                for (int32_t i = l; i <= k; ++i) {
                    const double f = s * e_[i];
                    e_[i] = c * e_[i];
                    if (std::fabs(f) <= eps) break;
                    const double g = w_[i];
                    const double h = Pythag(f, g);
                    w_[i] = h;
                    if (h == 0.0) {
                        c = 1.0;
                        s = 0.0;
                    } else {
                        c = g / h;
                        s = -f / h;
                    }
                    if (withU_) RotateColumns(u_, m_, l1, i, c, s);
                }
            }
            double z = w_[k];
            if (l == k) {
                if (z < 0.0) {
                    w_[k] = -z;
                    if (withV_) {
                        for (int32_t j = 1; j <= n_; ++j) v_[j][k] = -v_[j][k];
                    }
                }
                break;
            }
            if (sweep >= kMaxSweeps) {
                char line[kNoticeBufferSize];
                std::snprintf(line, sizeof line,
                              "\tSVD failure!!! No convergence in %ld sweeps!!!\r", long(kMaxSweeps));
                HistoryPrint(line);
                return kSvdFailed;
            }
            // Shift from the trailing 2 x 2 block, then one QR sweep.
            double x = w_[l];
            double y = w_[k - 1];
            double g = e_[k - 1];
            double h = e_[k];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = Pythag(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + copy_sign(g, f))) - h)) / x;
            double c = 1.0;
            double s = 1.0;
            for (int32_t i = l + 1; i <= k; ++i) {
                g = e_[i];
                y = w_[i];
                h = s * g;
                g = c * g;
                z = Pythag(f, h);
                e_[i - 1] = z;
                if (z != 0.0) {
                    c = f / z;
                    s = h / z;
                }
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                if (withV_) RotateColumns(v_, n_, i - 1, i, c, s);
                z = Pythag(f, h);
                w_[i - 1] = z;
                if (z != 0.0) {
                    c = f / z;
                    s = h / z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                if (withU_) RotateColumns(u_, m_, i - 1, i, c, s);
            }
            e_[l] = 0.0;
            e_[k] = f;
            w_[k] = x;
        }
    }
    return kSvdDone;
}

int32_t Decomposition::CheckWideMatrixValues() const {
    if (m_ >= n_) return kSvdDone;
    double largest = 0.0;
    for (int32_t i = 1; i <= n_; ++i) largest = std::max(largest, w_[i]);
    for (int32_t i = m_ + 2; i <= n_; ++i) {
        if (w_[i] / largest > kUnexpectedRatio) {
            HistoryPrint("\tSVD failure!!! Unexpected singular values!!!\r");
            return kSvdFailed;
        }
    }
    return kSvdDone;
}

// Puts columns 1 ... n of x (rows 1 ... rows) in the order perm gives.
void PermuteColumns(double** x, int32_t rows, int32_t n, const int32_t* perm, double* buffer) {
    for (int32_t r = 1; r <= rows; ++r) {
        for (int32_t i = 1; i <= n; ++i) buffer[i] = x[r][perm[i]];
        for (int32_t i = 1; i <= n; ++i) x[r][i] = buffer[i];
    }
}

}  // namespace

int32_t svd_decompose(int32_t nm, int32_t m, int32_t n, double** a, double** u, double** v,
                      double* w, int32_t job, int32_t poll) {
    const bool withU = job != SvdVOnly && job != SvdNeither;
    const bool withV = job != SvdUOnly && job != SvdNeither;

    DVector e(1, n);
    if (!e) return kSvdFailed;
    IVector perm(1, std::max(nm, n));
    if (!perm) return kSvdFailed;
    DVector row(1, n);
    if (!row) return kSvdFailed;

    for (int32_t i = 1; i <= m; ++i) {
        for (int32_t j = 1; j <= n; ++j) u[i][j] = a[i][j];
    }

    Decomposition d(m, n, u, v, w, withU, withV, poll, e.get(), row.get());
    int32_t result = d.Reduce();
    if (result == kSvdDone && withV) result = d.AccumulateV();
    if (result == kSvdDone && withU) result = d.AccumulateU();
    if (result == kSvdDone) result = d.Diagonalise();
    if (result == kSvdDone) result = d.CheckWideMatrixValues();
    if (result != kSvdDone) return result;

    // Descending order by pairwise exchange, recording where each value came
    // from, then the columns of U and V follow.
    bool moved = false;
    for (int32_t i = 1; i <= n; ++i) perm[i] = i;
    for (int32_t i = 1; i <= n; ++i) {
        for (int32_t j = i; j <= n; ++j) {
            if (w[i] < w[j]) {
                std::swap(w[i], w[j]);
                std::swap(perm[i], perm[j]);
                moved = true;
            }
        }
    }
    if (moved) {
        if (withU) PermuteColumns(u, m, n, perm.get(), row.get());
        if (withV) PermuteColumns(v, n, n, perm.get(), row.get());
    }
    return kSvdDone;
}

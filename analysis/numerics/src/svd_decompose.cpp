// Golub-Reinsch singular value decomposition: Householder reduction to
// bidiagonal form, accumulation of the transformations, and diagonalisation
// by implicit-shift QR sweeps.
//
// The matrices are row tables, so a column lies at the stride of a row. Every
// inner loop therefore runs along a row: a step that updates many columns by
// sums down those columns keeps one partial sum per column and adds the rows
// in order, and the rotations of the diagonalisation are collected and then
// applied a few rows at a time. Each element still sees the same operations
// in the same order as in the column-by-column formulation, so the results
// are those of that formulation to the last bit.
#include <orvik/numerics/svd.h>

#include <orvik/numerics/finite.h>

#include <orvik/history.h>
#include <orvik/numerics/one_based_arrays.h>
#include <orvik/numerics/special_functions.h>
#include <orvik/text_utilities.h>
#include <orvik_host.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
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

// y[j] += a x[j] for j = lo ... hi: one row's share of many column sums, or
// one row's update by many column factors.
void AddScaledRow(double* __restrict y, const double* __restrict x, double a, int32_t lo,
                  int32_t hi) {
    for (int32_t j = lo; j <= hi; ++j) y[j] += a * x[j];
}

// Rotations of pairs of columns, (x_i, x_j) <- (x_i c + x_j s, x_j c - x_i s)
// down every row, collected while the diagonalisation runs (it never reads
// U or V) and applied to a block of rows at a time: the block is copied
// column by column into a small buffer, every collected rotation runs over
// it as a contiguous loop, and it is copied back. A rotation with j < 0
// negates column i.
class RotationQueue {
public:
    // Rows per block: the loops over a block have this fixed length.
    static constexpr int32_t kBlockRows = 16;

    RotationQueue(double** x, int32_t rows, int32_t columns) : x_(x), rows_(rows), columns_(columns) {
        // Without the storage the rotations are applied one by one at once.
        const int64_t bytes = int64_t(kCapacity) * int64_t(sizeof(Rotation)) +
                              int64_t(columns + 1) * kBlockRows * int64_t(sizeof(double));
        if (rows > 0 && bytes <= int64_t(std::numeric_limits<Size>::max())) storage_ = NewPtr(Size(bytes));
        if (storage_ != nullptr) {
            queue_ = reinterpret_cast<Rotation*>(storage_);
            block_ = reinterpret_cast<double*>(storage_ + kCapacity * sizeof(Rotation));
        }
    }
    ~RotationQueue() {
        if (storage_ != nullptr) DisposePtr(storage_);
    }
    RotationQueue(const RotationQueue&) = delete;
    RotationQueue& operator=(const RotationQueue&) = delete;

    void Rotate(int32_t i, int32_t j, double c, double s) { Add({i, j, c, s}); }
    void Negate(int32_t i) { Add({i, -1, 0.0, 0.0}); }

    // Applies every collected rotation to every row.
    void Flush() {
        if (count_ == 0) return;
        for (int32_t r0 = 1; r0 <= rows_; r0 += kBlockRows) ApplyToBlock(r0, std::min(kBlockRows, rows_ - r0 + 1));
        count_ = 0;
        lo_ = columns_ + 1;
        hi_ = 0;
    }

private:
    struct Rotation {
        int32_t i, j;
        double c, s;
    };
    // Rotations held before they are applied: a few sweeps' worth.
    static constexpr int32_t kCapacity = 8192;

    void Add(const Rotation& r) {
        if (storage_ == nullptr) {
            ApplyDirectly(r);
            return;
        }
        if (count_ == kCapacity) Flush();
        queue_[count_++] = r;
        lo_ = std::min(lo_, r.j < 0 ? r.i : std::min(r.i, r.j));
        hi_ = std::max(hi_, std::max(r.i, r.j));
    }

    void ApplyDirectly(const Rotation& r) {
        for (int32_t row = 1; row <= rows_; ++row) {
            double* x = x_[row];
            if (r.j < 0) {
                x[r.i] = -x[r.i];
                continue;
            }
            const double y = x[r.i];
            const double z = x[r.j];
            x[r.i] = y * r.c + z * r.s;
            x[r.j] = z * r.c - y * r.s;
        }
    }

    // Column k of the block starts at Column(k); rows beyond the matrix are
    // zeros that are never copied back.
    double* Column(int32_t k) const { return block_ + int64_t(k - lo_) * kBlockRows; }

    void ApplyToBlock(int32_t r0, int32_t count) {
        for (int32_t b = 0; b < kBlockRows; ++b) {
            const double* row = b < count ? x_[r0 + b] : nullptr;
            for (int32_t k = lo_; k <= hi_; ++k) Column(k)[b] = row != nullptr ? row[k] : 0.0;
        }
        for (int32_t q = 0; q < count_; ++q) {
            const Rotation& r = queue_[q];
            double* __restrict xi = Column(r.i);
            if (r.j < 0) {
                for (int32_t b = 0; b < kBlockRows; ++b) xi[b] = -xi[b];
                continue;
            }
            double* __restrict xj = Column(r.j);
            const double c = r.c, s = r.s;
            for (int32_t b = 0; b < kBlockRows; ++b) {
                const double y = xi[b];
                const double z = xj[b];
                xi[b] = y * c + z * s;
                xj[b] = z * c - y * s;
            }
        }
        for (int32_t b = 0; b < count; ++b) {
            double* row = x_[r0 + b];
            for (int32_t k = lo_; k <= hi_; ++k) row[k] = Column(k)[b];
        }
    }

    double** const x_;
    const int32_t rows_, columns_;
    Ptr storage_ = nullptr;
    Rotation* queue_ = nullptr;
    double* block_ = nullptr;
    int32_t count_ = 0;
    int32_t lo_ = columns_ + 1, hi_ = 0;  // the columns the held rotations touch
};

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
    int32_t Diagonalise(RotationQueue& uRotations, RotationQueue& vRotations);

    const int32_t m_, n_;
    double** const u_;
    double** const v_;
    double* const w_;
    const bool withU_, withV_;
    const int32_t poll_;
    double* const e_;
    // Work row of n values: the column sums of a step, then its factors.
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
                // Column j moves by (sum over k of u[k][i] u[k][j]) / h times
                // column i: all the sums in one pass down the rows, then all
                // the moves in another.
                for (int32_t j = l; j <= n_; ++j) row_[j] = 0.0;
                for (int32_t k = i; k <= m_; ++k) AddScaledRow(row_, u_[k], u_[k][i], l, n_);
                for (int32_t j = l; j <= n_; ++j) row_[j] = row_[j] / h;
                for (int32_t k = i; k <= m_; ++k) AddScaledRow(u_[k], row_, u_[k][i], l, n_);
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
                const double* ui = u_[i];
                for (int32_t k = l; k <= n_; ++k) row_[k] = ui[k] / h;
                // Four rows at a time, so that their sums, each still taken
                // in column order, proceed side by side.
                int32_t j = l;
                for (; j + 3 <= m_; j += 4) {
                    double* r0 = u_[j];
                    double* r1 = u_[j + 1];
                    double* r2 = u_[j + 2];
                    double* r3 = u_[j + 3];
                    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
                    for (int32_t k = l; k <= n_; ++k) {
                        const double x = ui[k];
                        s0 += r0[k] * x;
                        s1 += r1[k] * x;
                        s2 += r2[k] * x;
                        s3 += r3[k] * x;
                    }
                    AddScaledRow(r0, row_, s0, l, n_);
                    AddScaledRow(r1, row_, s1, l, n_);
                    AddScaledRow(r2, row_, s2, l, n_);
                    AddScaledRow(r3, row_, s3, l, n_);
                }
                for (; j <= m_; ++j) {
                    double* rj = u_[j];
                    double sum = 0.0;
                    for (int32_t k = l; k <= n_; ++k) sum += rj[k] * ui[k];
                    AddScaledRow(rj, row_, sum, l, n_);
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
            // Column j moves by (sum over k of u[i][k] v[k][j]) times column i.
            for (int32_t j = l; j <= n_; ++j) row_[j] = 0.0;
            for (int32_t k = l; k <= n_; ++k) AddScaledRow(row_, v_[k], u_[i][k], l, n_);
            for (int32_t k = l; k <= n_; ++k) AddScaledRow(v_[k], row_, v_[k][i], l, n_);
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
            // Column j moves by (sum over rows below i of u[k][i] u[k][j]) / h
            // times column i.
            for (int32_t j = l; j <= n_; ++j) row_[j] = 0.0;
            for (int32_t k = l; k <= m_; ++k) AddScaledRow(row_, u_[k], u_[k][i], l, n_);
            for (int32_t j = l; j <= n_; ++j) row_[j] = row_[j] / h;
            for (int32_t k = i; k <= m_; ++k) AddScaledRow(u_[k], row_, u_[k][i], l, n_);
            for (int32_t j = i; j <= m_; ++j) u_[j][i] /= g;
        } else {
            for (int32_t j = i; j <= m_; ++j) u_[j][i] = 0.0;
        }
        u_[i][i] += 1.0;
    }
    return kSvdDone;
}

int32_t Decomposition::Diagonalise() {
    RotationQueue uRotations(u_, withU_ ? m_ : 0, n_);
    RotationQueue vRotations(v_, withV_ ? n_ : 0, n_);
    const int32_t result = Diagonalise(uRotations, vRotations);
    uRotations.Flush();
    vRotations.Flush();
    return result;
}

int32_t Decomposition::Diagonalise(RotationQueue& uRotations, RotationQueue& vRotations) {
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
                    if (withU_) uRotations.Rotate(l1, i, c, s);
                }
            }
            double z = w_[k];
            if (l == k) {
                if (z < 0.0) {
                    w_[k] = -z;
                    if (withV_) vRotations.Negate(k);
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
                if (withV_) vRotations.Rotate(i - 1, i, c, s);
                z = Pythag(f, h);
                w_[i - 1] = z;
                if (z != 0.0) {
                    c = f / z;
                    s = h / z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                if (withU_) uRotations.Rotate(i - 1, i, c, s);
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

    // The copy of a is decomposed at size 1: divided by the power of two at
    // its largest magnitude (exactly), since the reduction sums squares of
    // its values, which overflow past the largest double for values near
    // 1e155 and fall below the Householder skip for values near 1e-150 (a
    // whole column then counting as zero). The singular vectors do not
    // depend on the size; the values are scaled back.
    double largest = 0.0;
    for (int32_t i = 1; i <= m; ++i) largest = std::max(largest, LargestFiniteMagnitude(a[i], 1, n));
    const double scale = PowerOfTwoScale(largest);
    for (int32_t i = 1; i <= m; ++i) {
        for (int32_t j = 1; j <= n; ++j) u[i][j] = a[i][j] / scale;
    }

    Decomposition d(m, n, u, v, w, withU, withV, poll, e.get(), row.get());
    int32_t result = d.Reduce();
    if (result == kSvdDone && withV) result = d.AccumulateV();
    if (result == kSvdDone && withU) result = d.AccumulateU();
    if (result == kSvdDone) result = d.Diagonalise();
    if (result == kSvdDone) result = d.CheckWideMatrixValues();
    ScaleValues(w, 1, n, scale);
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

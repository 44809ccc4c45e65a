#include "exchange_simulation.h"

#include "abort_switch.h"
#include "powder_engines.h"

#include <orvik/numerics/point_index.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace quenlo {

namespace {

// (2l + 1) exp(-l(l+1) diff_tm): the weight of order l. Order 0 keeps its
// weight of 1 whatever diff_tm is: a diff_tm of Inf (complete reorientation)
// would make its exponent 0 times Inf, NaN, where the signal is that order
// alone.
double OrderWeight(int32_t l, double diff_tm) {
    if (l == 0) return 1.0;
    return (1 + 2.0 * l) * std::exp(-(l + 1.0) * l * diff_tm);
}

// spectrum2d[i m + j] += w F1[i] F2[j].
void AddOuterProduct(double* spectrum2d, int32_t m, double w, const double* F1, const double* F2) {
    for (int32_t i = 0; i < m; ++i) {
        double* column = spectrum2d + int64_t(i) * m;
        const double wi = w * F1[i];
        for (int32_t j = 0; j < m; ++j) column[j] += wi * F2[j];
    }
}

// One Legendre step on every value: P_(l+1) from P_l and P_(l-1), the vectors
// shifted first (Pprev2 <- Pprev, Pprev <- P).
void LegendreStep(double l, const double* c, double* P, double* Pprev, double* Pprev2,
                  int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        Pprev2[k] = Pprev[k];
        Pprev[k] = P[k];
        P[k] = ((2 * l + 1) * c[k] * Pprev[k] - l * Pprev2[k]) / (l + 1);
    }
}

// A sum the user stopped: no simulation, every value NaN.
int32_t Stopped(double* spectrum2d, int32_t m) {
    for (int64_t i = 0; i < int64_t(m) * m; ++i) spectrum2d[i] = std::nan("");
    return kEngineStopped;
}

// A vector of count doubles from 0, count worked out in 64 bits: a count past
// what the allocator can serve is refused by it with its notice.
DVector VectorOf(int64_t count) {
    const int64_t last = count - 1;
    return DVector(0, last > std::numeric_limits<int32_t>::max() - 1
                          ? std::numeric_limits<int32_t>::max() - 1
                          : int32_t(last));
}

}  // namespace

int32_t sim2d_fid_engine(int32_t n, const double* fid, const double* weights, int32_t m, double* F) {
    DVector scale(0, n - 1);
    if (!scale) return 1;
    DVector slope(0, m - 1);
    if (!slope) return 1;
    for (int32_t k = 0; k < n; ++k) {
        const double c = double(k) / (n - 1);
        scale[k] = std::fabs(3 * c * c - 1) / 2;
    }
    for (int32_t q = 0; q + 1 < m; ++q) slope[q] = fid[q + 1] - fid[q];
    if (m > 0) slope[m - 1] = 0.0;
    // The FID at a real point number x >= 0 (at most m - 1).
    auto at = [&](double x) {
        const int32_t q = int32_t(x);
        return fid[q] + (x - q) * slope[q];
    };
    for (int32_t j = 0; j < m; ++j) {
        double sum = 0.5 * weights[0] * at(scale[0] * j);
        for (int32_t k = 1; k < n - 1; ++k) sum += weights[k] * at(scale[k] * j);
        sum += 0.5 * weights[n - 1] * at(scale[n - 1] * j);
        F[j] = sum;
    }
    return 0;
}

bool GridExchangeSum::Allocate(int32_t n, int32_t m) {
    n_ = n;
    m_ = m;
    cosine_ = DVector(0, n - 1);
    if (!cosine_) return false;
    P_ = DVector(0, n - 1);
    if (!P_) return false;
    Pprev_ = DVector(0, n - 1);
    if (!Pprev_) return false;
    Pprev2_ = DVector(0, n - 1);
    if (!Pprev2_) return false;
    F1_ = DVector(0, m - 1);
    if (!F1_) return false;
    F2_ = DVector(0, m - 1);
    return bool(F2_);
}

int32_t GridExchangeSum::Run(ExchangeDomain domain, int32_t l_max, double diff_tm,
                             const double* first, const double* second, double dx, double x0,
                             double* spectrum2d) {
    const int32_t n = n_, m = m_;
    for (int32_t k = 0; k < n; ++k) {
        cosine_[k] = double(k) / (n - 1);
        P_[k] = 1.0;
        Pprev_[k] = Pprev2_[k] = 0.0;
    }
    for (int64_t i = 0; i < int64_t(m) * m; ++i) spectrum2d[i] = 0.0;
    const double steps = double(n - 1) * (n - 1);
    const int32_t highest = l_max < kHighestOrder ? l_max : kHighestOrder;
    for (int32_t l = 0; l <= highest; l += 2) {
        if (UserAsksToStop()) return Stopped(spectrum2d, m);
        auto project = [&](const double* input, double* F) {
            return domain == ExchangeDomain::Time
                       ? sim2d_fid_engine(n, input, P_.get(), m, F)
                       : sim2d_ft_engine(n, input, F, P_.get(), m, dx, x0);
        };
        // A stop inside a projection ends the sum as one before the order
        // does: the later orders would make a sum of orders cut short.
        for (auto [input, F] : {std::pair{first, F1_.get()}, std::pair{second, F2_.get()}}) {
            const int32_t status = project(input, F);
            if (status == kEngineStopped) return Stopped(spectrum2d, m);
            if (status != kEngineDone) return kEngineNoStorage;
        }
        AddOuterProduct(spectrum2d, m, OrderWeight(l, diff_tm) / steps, F1_.get(), F2_.get());
        LegendreStep(l, cosine_.get(), P_.get(), Pprev_.get(), Pprev2_.get(), n);
        LegendreStep(l + 1.0, cosine_.get(), P_.get(), Pprev_.get(), Pprev2_.get(), n);
    }
    return kEngineDone;
}

bool EdgeExchangeSum::Allocate(int32_t m) {
    m_ = m;
    const int64_t edges = int64_t(m) * (m + 1);
    mu_ = VectorOf(edges);
    if (!mu_) return false;
    P_ = VectorOf(edges);
    if (!P_) return false;
    Pprev_ = VectorOf(edges);
    if (!Pprev_) return false;
    G1_ = DVector(0, m - 1);
    if (!G1_) return false;
    G2_ = DVector(0, m - 1);
    return bool(G2_);
}

int32_t EdgeExchangeSum::Run(int32_t l_max, double diff_tm, const double* first,
                             const double* second, double dx, double x0, double* spectrum2d) {
    const int32_t m = m_;
    const int64_t edgesPerLine = int64_t(m) + 1;
    const double root3 = std::sqrt(3.0);
    // Orientation cosines at the bin edges, one row of m + 1 per line, and
    // the direction in which they run along the axis.
    const double zeroLine = kZeroLineNoGridShare * std::fabs(dx);
    auto direction = [&](double f) { return (f < -zeroLine ? -1.0 : 1.0) * (dx > 0 ? 1.0 : -1.0); };
    for (int32_t i = 0; i < m; ++i) {
        const double f = x_from_index(i, x0, dx);
        double* mu = mu_.get() + i * edgesPerLine;
        for (int32_t j = 0; j <= m; ++j) {
            double g = x_from_index(j - 0.5, x0, dx);
            if (f > zeroLine) {
                g = g < -0.5 * f ? -0.5 * f : (g > f ? f : g);
                mu[j] = std::sqrt(1 + 2 * g / f) / root3;
            } else if (f < -zeroLine) {
                g = g < f ? f : (g > -0.5 * f ? -0.5 * f : g);
                mu[j] = std::sqrt(1 + 2 * g / f) / root3;
            } else {
                mu[j] = g < f ? 0.0 : 1.0;
            }
        }
    }
    for (int64_t e = 0; e < int64_t(m) * edgesPerLine; ++e) {
        P_[int32_t(e)] = 1.0;
        Pprev_[int32_t(e)] = 0.0;
    }
    for (int64_t i = 0; i < int64_t(m) * m; ++i) spectrum2d[i] = 0.0;

    const int32_t highest = l_max < kHighestOrder ? l_max : kHighestOrder;
    for (int32_t l = 0; l <= highest; l += 2) {
        if (UserAsksToStop()) return Stopped(spectrum2d, m);
        for (int32_t j = 0; j < m; ++j) G1_[j] = G2_[j] = 0.0;
        const double dl = l;
        const double order = 2 * dl + 1;
        for (int32_t i = 0; i < m; ++i) {
            const double d = direction(x_from_index(i, x0, dx));
            const double y1 = d * first[i], y2 = d * second[i];
            const double* mu = mu_.get() + i * edgesPerLine;
            double* P = P_.get() + i * edgesPerLine;
            double* Pprev = Pprev_.get() + i * edgesPerLine;
            double previousA = 0.0;
            for (int32_t j = 0; j <= m; ++j) {
                // P_(l+1), the antiderivative of P_l, then P_(l+2).
                const double next = (order * mu[j] * P[j] - dl * Pprev[j]) / (dl + 1);
                const double A = (next - Pprev[j]) / order;
                const double nextButOne = ((order + 2) * mu[j] * next - (dl + 1) * P[j]) / (dl + 2);
                Pprev[j] = next;
                P[j] = nextButOne;
                if (j > 0) {
                    G1_[j - 1] += y1 * (A - previousA);
                    G2_[j - 1] += y2 * (A - previousA);
                }
                previousA = A;
            }
        }
        AddOuterProduct(spectrum2d, m, OrderWeight(l, diff_tm), G1_.get(), G2_.get());
    }
    return kEngineDone;
}

}  // namespace quenlo

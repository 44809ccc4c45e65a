#include "iterative_depake.h"

#include "abort_switch.h"

#include <orvik/numerics/one_based_arrays.h>

#include <cmath>
#include <cstdlib>

namespace quenlo {

namespace {

// The constants of the weights, computed at the start of every run.
struct DepakeConstants {
    double R = std::sqrt(3.0);
    double gPlus = std::sqrt(3.0) + 2;
    double gMinus = std::sqrt(3.0) - 2;
};

double CrossWeight(int32_t k, const DepakeConstants& g) {
    const double a = std::abs(double(k));
    const double d = std::sqrt((3 * a + 1) * (a + 1)) + 2.0 * k + 1;
    if (k >= 0) return std::log(std::fabs(d / (g.gPlus * a)));
    return std::log(std::fabs(a * g.gMinus / (d - 2)));
}

// Position p within -limit ... limit as a point of an array whose centre is c.
inline int64_t At(int32_t c, int64_t p) { return int64_t(c) + p; }

// Σ W(p, -q) e[c + p] over the even p of from ... to.
double WeightedSum(const double* e, int32_t c, int64_t from, int64_t to, int32_t q) {
    double sum = 0.0;
    if (from % 2 != 0) ++from;  // the first even offset at or above `from`
    for (int64_t p = from; p <= to; p += 2) sum += depake_weight(int32_t(p), -q) * e[At(c, p)];
    return sum;
}

}  // namespace

double depake_weight(int32_t i, int32_t k) {
    const double di = i, dk = k;
    const double upper = std::sqrt(std::fabs((di + 1) * (di + 1 + 2 * dk))) + di + dk + 1;
    const double lower = std::sqrt(std::fabs((di - 1) * (di - 1 + 2 * dk))) + di + dk - 1;
    return std::log(std::fabs(upper / lower));
}

double depake_self_weight(int32_t k) {
    const double dk = k;
    const double root = std::sqrt(2 * std::fabs(dk) + 1);
    if (k >= 0) return std::log(std::fabs((root + dk + 1) / dk));
    return std::log(std::fabs(dk / (root + dk - 1)));
}

double depake_cross_weight(int32_t k) { return CrossWeight(k, DepakeConstants{}); }

double LargestMagnitude(const double* values, int32_t count) {
    double largest = -1.0;
    for (int32_t i = 0; i < count; ++i) {
        const double a = std::fabs(values[i]);
        if (a > largest) largest = a;
    }
    return largest;
}

double normalize_to_max(double* values, int32_t count) {
    const double largest = LargestMagnitude(values, count);
    for (int32_t i = 0; i < count; ++i) values[i] /= largest;
    return largest;
}

DepakeRegion FindDepakeRegion(double startHz, double endHz, int32_t n, double dx, double x0) {
    DepakeRegion region;
    // Point numbers of the two ends, truncated toward zero; worked out in
    // doubles, so that a position far off the axis cannot overflow.
    const double a = std::trunc((startHz - x0) / dx + 0.5);
    const double b = std::trunc((endHz - x0) / dx + 0.5);
    if (!(a >= 0)) {
        region.status = DepakeRegion::StartBelowAxis;
        return region;
    }
    if (!(b < n)) {
        region.status = DepakeRegion::EndBeyondAxis;
        return region;
    }
    const double lo = a < b ? a : b;
    const double hi = a < b ? b : a;
    const double c = std::trunc(-x0 / dx + 0.5);
    const double widest = hi - c > c - lo ? hi - c : c - lo;
    // H = 2 (B/2), the division truncating toward zero.
    const double H = 2 * std::trunc(widest / 2);
    if (!(2 * H + 1 < n / 2)) {
        region.status = DepakeRegion::TooWide;
        return region;
    }
    // The sums reach 2H points on either side of the centre, which must lie
    // within the spectrum (the centre need not lie near its middle).
    if (!(c - 2 * H >= 0 && c + 2 * H <= n - 1)) {
        region.status = DepakeRegion::OutsideSpectrum;
        return region;
    }
    region.centre = int32_t(c);
    region.halfWidth = int32_t(H);
    return region;
}

namespace {

// Terms of the weighted sums between two polls inside a pass.
constexpr int64_t kTermsPerPoll = int64_t(1) << 22;

}  // namespace

int32_t depake_iter_engine(const double* in, double* out, int32_t n, int32_t c, int32_t H,
                           int32_t s, int32_t n_iter, int32_t abortSwitch) {
    const DepakeConstants g;
    s = s > 0 ? 1 : -1;
    DVector aVector(0, n - 1);
    if (!aVector) return kDepakeIterNoStorage;
    DVector eVector(0, n - 1);
    if (!eVector) return kDepakeIterNoStorage;
    double* a = aVector.get();
    double* e = eVector.get();
    for (int32_t i = 0; i < n; ++i) {
        a[i] = in[i];
        e[i] = 0.0;
    }
    // An all-zero spectrum has no scale to divide by.
    if (!(LargestMagnitude(a, n) > 0)) return kDepakeIterAllZero;
    const double M = normalize_to_max(a, n);

    // The first pass and each sweep cost about H squared terms: besides the
    // poll before each sweep, the host is asked again after every
    // kTermsPerPoll terms, so that a wide region can be stopped too.
    int64_t terms = 0;
    auto stopAfter = [&](int64_t more) {
        terms += more;
        if (terms < kTermsPerPoll) return false;
        terms = 0;
        return UserAsksToStop(abortSwitch);
    };
    bool stopped = false;

    // First pass, from the outermost line inward.
    for (int32_t j = H; j >= 1; --j) {
        if (stopAfter(2 * (int64_t(H) - j) + 1)) {
            stopped = true;
            break;
        }
        const int32_t q = s * j;
        const double S = s > 0 ? WeightedSum(e, c, 2 * int64_t(j) + 1, 2 * int64_t(H), q)
                               : WeightedSum(e, c, -2 * int64_t(H), -2 * int64_t(j) - 1, q);
        e[At(c, 2 * int64_t(q))] = (g.R * a[At(c, -q)] - S) / depake_self_weight(-q);
    }

    // Correcting sweeps, alternating sides; new values count at once.
    for (int32_t t = 1; t <= n_iter && !stopped; ++t) {
        if (UserAsksToStop(abortSwitch)) {
            stopped = true;
            break;
        }
        terms = 0;
        const int32_t r = t % 2 != 0 ? -s : s;
        for (int32_t j = H; j >= 1; --j) {
            if (stopAfter(3 * int64_t(H) - j + 1)) {
                stopped = true;
                break;
            }
            const int32_t q = r * j;
            double S1 = 0.0, S2 = 0.0;
            if (j < H) {
                if (r > 0) {
                    S1 = WeightedSum(e, c, 2 * int64_t(j) + 1, 2 * int64_t(H), q);
                    S2 = WeightedSum(e, c, -2 * int64_t(H), -int64_t(j) - 1, q);
                } else {
                    S1 = WeightedSum(e, c, int64_t(j) + 1, 2 * int64_t(H), q);
                    S2 = WeightedSum(e, c, -2 * int64_t(H), -2 * int64_t(j) - 1, q);
                }
            }
            // For odd j the mirror point lies at an odd offset, where e is 0.
            e[At(c, 2 * int64_t(q))] =
                (g.R * a[At(c, -q)] - S1 - S2 - depake_cross_weight(-q) * e[At(c, -q)]) /
                depake_self_weight(q);
        }
    }

    if (stopped) {
        for (int32_t k = 0; k <= 2 * H; ++k) out[k] = std::nan("");
        return kDepakeIterStopped;
    }
    for (int32_t k = 0; k <= 2 * H; ++k) out[k] = M * e[At(c, -2 * int64_t(H) + 2 * int64_t(k))];
    out[H] = 0.0;
    return kDepakeIterDone;
}

}  // namespace quenlo

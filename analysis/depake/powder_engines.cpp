#include "powder_engines.h"

#include "abort_switch.h"

#include <orvik/numerics/one_based_arrays.h>

#include <cmath>

namespace quenlo {

namespace {

// A point number from a position worked out in doubles, clamped into
// lo ... hi before the conversion, so that no position far off the axis (or
// not a number, which gives lo) overflows the integer.
int32_t ClampedIndex(double v, int32_t lo, int32_t hi) {
    if (!(v > lo)) return lo;
    if (v >= hi) return hi;
    return int32_t(v);
}

// The orientation grid: P2 of c_k = k/(n_iter - 1), floored away from 0.
void FillP2Table(double* p2, int32_t n_iter) {
    const double steps = double(n_iter - 1);
    for (int32_t k = 0; k < n_iter; ++k) {
        const double c = k / steps;
        double p = (c * 3 * c - 1) / 2;
        if (std::fabs(p) < kSmallestP2) p = kSmallestP2;
        p2[k] = p;
    }
}

double TrapezoidWeight(int32_t k, int32_t n_iter) {
    return k == 0 || k == n_iter - 1 ? 0.5 : 1.0;
}

// The points of one slice that hold a value: lo ... hi, empty when lo > hi.
struct SliceRange {
    int32_t lo = 0;
    int32_t hi = -1;
};

// Moves the input's area into output points for one orientation at a time.
// Input point i holds the area between cumulative positions i - 1 and i; the
// cumulative integral is built once for all orientations.
class PowderSlicer {
public:
    // cum: n doubles of work space.
    PowderSlicer(const double* spectrum, int32_t n, double dx, double x0, double* cum)
        : spec_(spectrum), cum_(cum), n_(n), off_(x0 / dx) {
        if (n_ < 1) return;
        cum_[0] = 0.0;
        // The first and last points count as 0: point 0 never enters the
        // integral, and the last one adds nothing.
        for (int32_t i = 1; i < n_ - 1; ++i) cum_[i] = cum_[i - 1] + spec_[i];
        if (n_ > 1) cum_[n_ - 1] = cum_[n_ - 2];
        total_ = cum_[n_ - 1];
    }

    // slice[j] = the input area that scaling by p moves into output point j.
    // Only the points of the returned range are written; the caller keeps
    // the others at 0.
    SliceRange Slice(double p, double* slice) const {
        SliceRange stored;
        if (n_ < 1) return stored;
        // Output point j's lower edge maps to cumulative position j/p + s.
        const double s = ((off_ / p - off_) - 0.5 / p) - 0.5;
        const int32_t last = n_ - 1;
        if (p < 0) {
            const int32_t jHi = ClampedIndex(std::ceil(-s * p - 1), -1, last);
            const int32_t jLo = ClampedIndex(std::floor((n_ - 2 - s) * p), 0, n_);
            double upper = Cum(jHi / p + s);
            double lower = Cum((jHi + 1) / p + s);
            Store(slice, jHi, upper - lower, stored);
            for (int32_t j = jHi - 1; j >= jLo; --j) {
                lower = upper;
                upper = Cum(j / p + s);
                Store(slice, j, upper - lower, stored);
            }
        } else {
            const int32_t jLo = ClampedIndex(std::floor(-s * p), 0, n_);
            const int32_t jHi = ClampedIndex(std::ceil((n_ - 2 - s) * p - 1), -1, last);
            double lower = Cum(jLo / p + s);
            double upper = Cum((jLo + 1) / p + s);
            Store(slice, jLo, upper - lower, stored);
            for (int32_t j = jLo + 1; j <= jHi; ++j) {
                lower = upper;
                upper = Cum((j + 1) / p + s);
                Store(slice, j, upper - lower, stored);
            }
        }
        return stored;
    }

private:
    // The cumulative area up to a real position, interpolated linearly inside
    // each point.
    double Cum(double u) const {
        if (!(u > 0)) return 0.0;
        if (u >= n_ - 2) return total_;
        const int32_t t = int32_t(u);
        return cum_[t] + (u - t) * spec_[t + 1];
    }

    void Store(double* slice, int32_t j, double value, SliceRange& stored) const {
        if (j < 0 || j >= n_) return;
        slice[j] = value;
        if (stored.lo > stored.hi) {
            stored.lo = stored.hi = j;
        } else {
            if (j < stored.lo) stored.lo = j;
            if (j > stored.hi) stored.hi = j;
        }
    }

    const double* spec_;
    double* cum_;
    int32_t n_;
    double off_;
    double total_ = 0.0;
};

// The common course of the orientation engines: work storage, then `start`
// (which fills the output with the value it is given, 0 or NaN: a failure
// before it leaves the output alone), the
// P2 table, the cumulative integral, one slice per orientation handed to
// `add` with the orientation's index, its P2 and the stored range, and the
// abort poll. A stop fills the output with NaN (through `start`) and
// answers kEngineStopped: the caller neither scales nor completes it.
template <class Start, class Add>
int32_t SumOrientations(int32_t n_iter, const double* spectrum, int32_t n, double dx, double x0,
                        Start start, Add add) {
    DVector p2(0, n_iter - 1);
    if (!p2) return kEngineNoStorage;
    DVector cum(0, n - 1);
    if (!cum) return kEngineNoStorage;
    DVector slice(0, n - 1);
    if (!slice) return kEngineNoStorage;
    // An axis whose offset (or delta) is no finite number puts every point
    // nowhere: the output is NaN throughout, rather than the 0 of a slice
    // that lands off the axis.
    const bool axisKnown = std::isfinite(x0 / dx);
    start(axisKnown ? 0.0 : std::nan(""));
    if (!axisKnown) return 0;
    for (int32_t i = 0; i < n; ++i) slice[i] = 0.0;
    FillP2Table(p2.get(), n_iter);
    const PowderSlicer slicer(spectrum, n, dx, x0, cum.get());
    SliceRange previous;
    for (int32_t k = 0; k < n_iter; ++k) {
        if (k % kOrientationsPerPoll == 0 && UserAsksToStop()) {
            start(std::nan(""));
            return kEngineStopped;
        }
        for (int32_t j = previous.lo; j <= previous.hi; ++j) slice[j] = 0.0;
        previous = slicer.Slice(p2[k], slice.get());
        add(k, p2[k], slice.get(), previous);
    }
    return kEngineDone;
}

void Fill(double* values, int64_t count, double value) {
    for (int64_t i = 0; i < count; ++i) values[i] = value;
}

}  // namespace

int32_t pake_engine(int32_t n_iter, const double* spectrum, double* pattern, int32_t n, double dx,
                    double x0) {
    const int32_t status = SumOrientations(
        n_iter, spectrum, n, dx, x0, [&](double value) { Fill(pattern, n, value); },
        [&](int32_t k, double, const double* slice, SliceRange range) {
            const double w = TrapezoidWeight(k, n_iter);
            for (int32_t i = range.lo; i <= range.hi; ++i) pattern[i] += w * slice[i];
        });
    if (status != 0) return status;
    for (int32_t i = 0; i < n; ++i) pattern[i] /= n_iter;
    return 0;
}

int32_t pake_ellips_engine(int32_t n_iter, const double* spectrum, double* pattern, int32_t n,
                           double dx, double x0, double ellips) {
    const int32_t status = SumOrientations(
        n_iter, spectrum, n, dx, x0, [&](double value) { Fill(pattern, n, value); },
        [&](int32_t k, double p, const double* slice, SliceRange range) {
            const double w = TrapezoidWeight(k, n_iter) * (1 - ellips * p);
            for (int32_t i = range.lo; i <= range.hi; ++i) pattern[i] += w * slice[i];
        });
    if (status != 0) return status;
    for (int32_t i = 0; i < n; ++i) pattern[i] /= n_iter;
    return 0;
}

int32_t pake2d_engine(int32_t n_iter, const double* spectrum, double* pattern2d, int32_t n, double dx,
                      double x0) {
    const int64_t size = int64_t(n) * n;
    const int32_t status = SumOrientations(
        n_iter, spectrum, n, dx, x0, [&](double value) { Fill(pattern2d, size, value); },
        [&](int32_t k, double, const double* slice, SliceRange range) {
            // Outside the range the slice is 0 and adds nothing.
            const double w = TrapezoidWeight(k, n_iter);
            for (int32_t a = range.lo; a <= range.hi; ++a) {
                double* row = pattern2d + int64_t(a) * n;
                const double wa = w * slice[a];
                for (int32_t b = range.lo; b <= a; ++b) row[b] += wa * slice[b];
            }
        });
    if (status != 0) return status;
    for (int32_t a = 0; a < n; ++a) {
        for (int32_t b = 0; b <= a; ++b) {
            double& lower = pattern2d[int64_t(a) * n + b];
            lower /= n_iter;
            pattern2d[int64_t(b) * n + a] = lower;
        }
    }
    return 0;
}

int32_t sim2d_ft_engine(int32_t n_iter, const double* spectrum, double* F, const double* weights,
                        int32_t m, double dx, double x0) {
    const int32_t status = SumOrientations(
        n_iter, spectrum, m, dx, x0, [&](double value) { Fill(F, m, value); },
        [&](int32_t k, double, const double* slice, SliceRange range) {
            const double w = TrapezoidWeight(k, n_iter) * weights[k];
            for (int32_t i = range.lo; i <= range.hi; ++i) F[i] += w * slice[i];
        });
    if (status != 0) return status;
    for (int32_t i = 0; i < m; ++i) F[i] /= n_iter;
    return 0;
}

}  // namespace quenlo

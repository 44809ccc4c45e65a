#include "radial_moments.h"

#include <orvik/numerics/finite.h>
#include <orvik/numerics/point_index.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace bidim {

namespace {

constexpr double kHzPerKHz = 1000.0;
// 2 pi as the functions have always computed it.
const double kTwoPi = 2.0 * (2.0 * std::asin(1.0));

// A point's frequency pair (Hz) and its angular frequencies.
struct Point {
    double a, b;
    double wa, wb;
};

Point PointAt(const Spectrum& s, int32_t i, int32_t j) {
    Point p;
    p.a = x_from_index(double(i), s.dim0.offset, s.dim0.delta);
    p.b = x_from_index(double(j), s.dim1.offset, s.dim1.delta);
    p.wa = kTwoPi * p.a;
    p.wb = kTwoPi * p.b;
    return p;
}

// sqrt(wa^2 + wb^2), without the squares: frequencies past 1e154 would take
// them beyond the largest double.
double Radius(const Point& p) { return std::hypot(p.wa, p.wb); }

// (wa^2 + wb^2)^(p/2) / reference^p, as (radius / reference)^p. At 0 Hz with
// p = 0 the weight is 1 (0^0), so a window of ones shows whole; a negative p
// is infinite there. The sums take as reference the power of two at the
// radius of the matrix's farthest corner (which scales every weight
// exactly, so that a ratio of two sums is the one the weights themselves
// give): their ratio is then the same whatever the frequencies' units,
// where the weights (frequencies near 1e150 to the power p) would overflow.
// The displays, which write the weights, take 1.
double RadialWeight(const Point& pt, double p, double reference = 1.0) {
    return std::pow(Radius(pt) / reference, p);
}

double Angle(const Point& p) { return std::atan2(p.wb, p.wa); }

// x times the weight (wa^2 + wb^2)^(p/2) cos(m theta) the displays write:
// the cosine first, then the radial weight in two halves, so that a product
// a double holds is not lost to a radial weight past the largest double
// (frequencies near 1e154 at p = 2).
double ShownWeight(double x, const Point& pt, double p, double m) {
    const double half = RadialWeight(pt, p / 2.0);
    return x * std::cos(m * Angle(pt)) * half * half;
}

// Inside the circle of radius H Hz; a NaN comparison counts as outside.
bool InsideCircle(const Point& p, double radiusHz) { return Radius(p) <= kTwoPi * radiusHz; }

// exp(-|(r - Rc) / Wh|^q). The power of the absolute value equals the
// absolute value of the power wherever that exists, and stays defined for a
// fractional q inside the ring.
double RingWeight(const Point& p, double radiusHz, double halfWidthHz, double q) {
    const double r = std::sqrt(p.a * p.a + p.b * p.b);
    return std::exp(-std::pow(std::fabs((r - radiusHz) / halfWidthHz), q));
}

struct Sums {
    double s0 = 0.0, s1 = 0.0;
};

double WindowResult(const Sums& sums, double p, double m) {
    if (p == 0.0 && m == 0.0) return sums.s0;
    return -1.0 * sums.s1 / sums.s0;
}

// Sums over the square window; `circle` keeps only the points inside it.
Sums WindowSums(const Spectrum& s, double halfWidthKHz, double p, double m, bool circle) {
    const double h = std::fabs(halfWidthKHz) * kHzPerKHz;
    const IndexWindow win = SquareWindow(s, h);
    double farthest = 0.0;
    for (int32_t i : {0, s.m.n1 - 1}) {
        for (int32_t j : {0, s.m.n0 - 1}) farthest = std::max(farthest, Radius(PointAt(s, i, j)));
    }
    const double reference = PowerOfTwoScale(farthest);
    Sums sums;
    for (int32_t i = win.iLo; i <= win.iHi; ++i) {
        for (int32_t j = win.jLo; j <= win.jHi; ++j) {
            const Point pt = PointAt(s, i, j);
            if (circle && !InsideCircle(pt, h)) continue;
            const double w = RadialWeight(pt, p, reference) * s.m.At(j, i);
            sums.s0 += w;
            sums.s1 += w * std::cos(m * Angle(pt));
        }
    }
    return sums;
}

}  // namespace

IndexWindow SquareWindow(const Spectrum& s, double halfWidthHz) {
    IndexWindow w;
    w.iLo = round_to_int(index_from_x(-halfWidthHz, s.dim0.offset, s.dim0.delta));
    w.iHi = round_to_int(index_from_x(halfWidthHz, s.dim0.offset, s.dim0.delta));
    w.jLo = round_to_int(index_from_x(-halfWidthHz, s.dim1.offset, s.dim1.delta));
    w.jHi = round_to_int(index_from_x(halfWidthHz, s.dim1.offset, s.dim1.delta));
    // On an axis whose delta is negative, -H lies at the higher index: the
    // window is the same band of frequencies either way.
    if (w.iLo > w.iHi) std::swap(w.iLo, w.iHi);
    if (w.jLo > w.jHi) std::swap(w.jLo, w.jHi);
    if (w.iLo < 0) w.iLo = 0;
    if (w.jLo < 0) w.jLo = 0;
    if (w.iHi >= s.m.n1) w.iHi = s.m.n1 - 1;
    if (w.jHi >= s.m.n0) w.jHi = s.m.n0 - 1;
    return w;
}

double DeltaSquare(const Spectrum& s, double halfWidthKHz, double p, double m) {
    return WindowResult(WindowSums(s, halfWidthKHz, p, m, false), p, m);
}

double DeltaCircle(const Spectrum& s, double radiusKHz, double p, double m) {
    return WindowResult(WindowSums(s, radiusKHz, p, m, true), p, m);
}

double RingDelta(const Spectrum& s, double radiusKHz, double widthKHz, double q, double m) {
    const double rc = radiusKHz * kHzPerKHz;
    const double wh = widthKHz * kHzPerKHz / 2.0;
    Sums sums;
    for (int32_t i = 0; i < s.m.n1; ++i) {
        for (int32_t j = 0; j < s.m.n0; ++j) {
            const Point pt = PointAt(s, i, j);
            const double w = RingWeight(pt, rc, wh, q) * s.m.At(j, i);
            sums.s0 += w;
            sums.s1 += w * std::cos(m * std::atan2(pt.b, pt.a));
        }
    }
    return sums.s1 / sums.s0;
}

void ShowRing(const Spectrum& s, double radiusKHz, double widthKHz, double q, double m) {
    const double rc = radiusKHz * kHzPerKHz;
    const double wh = widthKHz * kHzPerKHz / 2.0;
    for (int32_t i = 0; i < s.m.n1; ++i) {
        for (int32_t j = 0; j < s.m.n0; ++j) {
            const Point pt = PointAt(s, i, j);
            s.m.At(j, i) *= RingWeight(pt, rc, wh, q) * std::cos(m * std::atan2(pt.b, pt.a));
        }
    }
}

void ShowSquare(const Spectrum& s, double halfWidthKHz, double p, double m) {
    const IndexWindow win = SquareWindow(s, std::fabs(halfWidthKHz) * kHzPerKHz);
    for (int32_t i = 0; i < s.m.n1; ++i) {
        for (int32_t j = 0; j < s.m.n0; ++j) {
            double& x = s.m.At(j, i);
            if (!win.Holds(i, j)) {
                x = 0.0;
                continue;
            }
            x = ShownWeight(x, PointAt(s, i, j), p, m);
        }
    }
}

void ShowCircle(const Spectrum& s, double radiusKHz, double p, double m) {
    const double h = std::fabs(radiusKHz) * kHzPerKHz;
    for (int32_t i = 0; i < s.m.n1; ++i) {
        for (int32_t j = 0; j < s.m.n0; ++j) {
            double& x = s.m.At(j, i);
            const Point pt = PointAt(s, i, j);
            if (!InsideCircle(pt, h)) {
                x = 0.0;
                continue;
            }
            x = ShownWeight(x, pt, p, m);
        }
    }
}

}  // namespace bidim

// The one way from the engine's doubles to the numbers a device takes: a
// computed coordinate, size, index or count stays a double until it is held
// to what the output can use and only then converted. Nothing here wraps:
// a number past the range takes the range's end, and a NaN a defined value.
#pragma once

#include <orvik_host.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace dalvex {

// The guard band of pixel coordinates: the 16-bit frame with room left for
// a pen or a tick built round a held point (up to 700 pixels: a width of
// 100 at an export's factor of 7), so that no rectangle or offset made from
// a held coordinate passes 16 bits (rectangles round larger things, markers
// and dots, hold their sides themselves). A line is clipped to the band in
// doubles first (HeldSegment), so what shows of it keeps its slope. Only a
// picture wider or taller than 31743 pixels reaches past the band.
constexpr double kGuardLow = -16384.0;
constexpr double kGuardHigh = 32767.0 - 1024.0;
// Line ends: a line goes from point to point with the host's pen, which
// builds no rectangle of coordinates of its own, so its ends may reach the
// frame's last pixel: a picture as wide as a picture's frame holds (32767
// pixels) keeps its lines to its edge.
constexpr double kLineGuardHigh = 32767.0;
inline bool InLineBand(double x) { return x >= kGuardLow && x <= kLineGuardHigh; }

// Where v lies between lo and hi (0 at lo, 1 at hi): (v - lo) / (hi - lo),
// taken in halves when the span passes the largest double (data spanning
// nearly all of them), so that it stays finite.
inline double SpanFraction(double v, double lo, double hi) {
    if (std::isfinite(hi - lo)) return (v - lo) / (hi - lo);
    return (v / 2 - lo / 2) / (hi / 2 - lo / 2);
}

// top / (hi - lo): the factor that takes lo .. hi onto 0 .. top, finite
// where the span passes the largest double (its half is taken instead, over
// half the top). A span below top over the largest double (a subnormal
// one) has no finite factor: the result is then infinite, and the values
// are divided by the span instead (SpanMap, ToUnitRange).
inline double SpanFactor(double lo, double hi, double top) {
    if (std::isfinite(hi - lo)) return top / (hi - lo);
    return top / 2 / (hi / 2 - lo / 2);
}

// (v - lo) * factor with a factor of SpanFactor: v on the scale it makes,
// the distance from lo taken in halves where it passes the largest double.
inline double ScaledFromLow(double v, double lo, double factor) {
    if (std::isfinite(v - lo)) return (v - lo) * factor;
    return (v / 2 - lo / 2) * factor * 2;
}

// The map of lo .. hi onto 0 .. top: by SpanFactor's factor where it is a
// number, else (a span narrower than top over the largest double, data of
// subnormal steps) by the share of the span v lies at.
class SpanMap {
public:
    SpanMap(double lo, double hi, double top) : lo_(lo), hi_(hi), top_(top), factor_(SpanFactor(lo, hi, top)) {}
    double operator()(double v) const {
        if (std::isfinite(factor_)) return ScaledFromLow(v, lo_, factor_);
        return SpanFraction(v, lo_, hi_) * top_;
    }

private:
    double lo_, hi_, top_, factor_;
};

// A value of lo .. hi mapped into -1 .. 1, likewise.
inline double ToUnitRange(double v, double lo, double hi) {
    if (std::isfinite(hi - lo)) {
        const double factor = 2.0 / (hi - lo);
        if (std::isfinite(factor)) return (v - lo) * factor - 1.0;
        return (v - lo) / (hi - lo) * 2.0 - 1.0;
    }
    return (v / 2 - lo / 2) / (hi / 2 - lo / 2) * 2.0 - 1.0;
}

// The factor 2 / (hi - lo) of ToUnitRange, finite where the span passes
// the largest double (infinite for a subnormal span: see UnitRangeOf).
inline double UnitRangeFactor(double lo, double hi) { return SpanFactor(lo, hi, 2.0); }

// (v - lo) * factor - 1 with a factor of UnitRangeFactor: v mapped into
// -1 .. 1.
inline double ByUnitRangeFactor(double v, double lo, double factor) { return ScaledFromLow(v, lo, factor) - 1.0; }

// v mapped into -1 .. 1 by the factor of UnitRangeFactor (lo .. hi), or,
// where that factor is no number (a subnormal span), by the span itself.
inline double UnitRangeOf(double v, double lo, double hi, double factor) {
    if (std::isfinite(factor)) return ByUnitRangeFactor(v, lo, factor);
    return SpanFraction(v, lo, hi) * 2.0 - 1.0;
}

// The range an axis whose values are all the number v is shown over: v
// in its middle, widened by 1 either way; from 2^21 (about 2.1 million) on,
// where 1 would take many digits of the tick numbers to tell apart from
// v, and is lost in v past 2^53, by 2^-20 of v's power of two (about a
// millionth of v), a step the doubles hold on either side of v. A range
// that would pass the largest double ends there instead (the lowest double
// likewise): v then lies above the middle, the largest double itself at
// the top.
inline void WidenedRange(double v, double* lo, double* hi) {
    *lo = *hi = v;
    if (!std::isfinite(v)) return;
    const int power = v != 0 ? std::ilogb(v) : 0;
    double w = power > 20 ? std::ldexp(1.0, power - 20) : 1.0;
    if (w == 1) {
        *lo = v - 1;
        *hi = v + 1;
        return;
    }
    constexpr double kLargest = std::numeric_limits<double>::max();
    if (!std::isfinite(std::fabs(v) + w)) {
        *lo = v > 0 ? kLargest - 2 * w : -kLargest;
        *hi = v > 0 ? kLargest : -kLargest + 2 * w;
        return;
    }
    // The far side first: where it passes a power of two its step is
    // coarser, and the near side takes the same widening, so that v lies
    // exactly in the middle.
    if (v > 0) {
        *hi = v + w;
        w = *hi - v;
        *lo = v - w;
    } else {
        *lo = v - w;
        w = v - *lo;
        *hi = v + w;
    }
}

// lo + (hi - lo) * k / n, the point k n-ths of the way from lo to hi,
// finite where the span or its k-fold passes the largest double (for k
// from 0 to n).
inline double PartOfSpan(double lo, double hi, double k, double n) {
    const double span = hi - lo;
    if (std::isfinite(span) && std::isfinite(span * k)) return lo + span * k / n;
    const double half = (hi / 2 - lo / 2) / n * k;
    return lo + half + half;
}

// offset + k * delta, the place of point k of a dimension's scaling,
// finite wherever it lies within the doubles though k * delta may pass
// them (a wave scaled across nearly all of them).
inline double DimensionPlace(double offset, double delta, double k) {
    const double place = offset + k * delta;
    if (std::isfinite(place) || !std::isfinite(offset) || !std::isfinite(delta)) return place;
    return (offset / 2 + k * (delta / 2)) * 2;
}

// The middle of a and b, and half the span from a to b, both finite for any
// two finite numbers (and exactly (a + b) / 2 and (b - a) / 2 wherever
// those are finite).
inline double Middle(double a, double b) {
    if (std::isfinite(a + b)) return (a + b) / 2;
    return a / 2 + b / 2;
}
inline double HalfSpan(double a, double b) {
    if (std::isfinite(b - a)) return (b - a) / 2;
    return b / 2 - a / 2;
}

// The most ticks an edge is given: an output is at most 32767 pixels across.
// Up to kTicksAlwaysLaidOut of them are laid out wherever they fall; more
// only where they can land on the output.
constexpr int32_t kMostTicks = 32767;
constexpr int32_t kTicksAlwaysLaidOut = 64;

// The most contour or wall-grid levels laid out: more than an output has
// pixel rows cannot be told apart.
constexpr int32_t kMostLevels = 32767;

// A double held to lo..hi and truncated toward zero; NaN gives `nan`.
inline int32_t HeldInt(double x, int32_t lo, int32_t hi, int32_t nan) {
    if (std::isnan(x)) return nan;
    if (x <= double(lo)) return lo;
    if (x >= double(hi)) return hi;
    return int32_t(std::trunc(x));
}

// A pixel coordinate: held to the guard band (NaN gives 0).
inline int16_t HeldPixel(double x) { return int16_t(HeldInt(x, int32_t(kGuardLow), int32_t(kGuardHigh), 0)); }
// A line's end: held to the line band (NaN gives 0).
inline int16_t HeldLinePixel(double x) {
    return int16_t(HeldInt(x, int32_t(kGuardLow), int32_t(kLineGuardHigh), 0));
}

// A colour index into a table of `count` entries: 0 .. count - 1 (NaN and
// an empty table give 0).
inline int32_t HeldIndex(double x, int32_t count) { return HeldInt(x, 0, std::max(count, 1) - 1, 0); }

// A count of things to show: 0 .. most (NaN gives 0).
inline int32_t HeldCount(double x, int32_t most) { return HeldInt(x, 0, most, 0); }

// A colour component computed from others: 0 .. 65535 (NaN gives 0).
inline uint16_t HeldComponent(double x) { return uint16_t(HeldInt(x, 0, UINT16_MAX, 0)); }

// An int32 number (a size, a distance in pixels): held to the 32-bit
// range (NaN gives 0).
inline int32_t Held32(double x) { return HeldInt(x, INT32_MIN, INT32_MAX, 0); }

// A 16-bit number built from held parts (a rectangle side, an offset):
// held to the 16-bit range.
inline int16_t Held16(int64_t x) { return int16_t(std::clamp<int64_t>(x, INT16_MIN, INT16_MAX)); }

// A rectangle from its sides as doubles, each held to the guard band.
inline HostRect HeldRect(double top, double left, double bottom, double right) {
    return {HeldPixel(top), HeldPixel(left), HeldPixel(bottom), HeldPixel(right)};
}

// The part of the segment (h0, v0) - (h1, v1) inside the line band, in
// place; false when no part of it is (or an end is not a number).
inline bool HeldSegment(double* h0, double* v0, double* h1, double* v1) {
    if (!std::isfinite(*h0) || !std::isfinite(*v0) || !std::isfinite(*h1) || !std::isfinite(*v1)) return false;
    double t0 = 0, t1 = 1;
    const double dh = *h1 - *h0, dv = *v1 - *v0;
    if (!std::isfinite(dh) || !std::isfinite(dv)) {
        // Ends on either side of the largest double: each half on its own.
        const double mh = *h0 / 2 + *h1 / 2, mv = *v0 / 2 + *v1 / 2;
        double a[4] = {*h0, *v0, mh, mv}, b[4] = {mh, mv, *h1, *v1};
        const bool first = HeldSegment(&a[0], &a[1], &a[2], &a[3]);
        const bool second = HeldSegment(&b[0], &b[1], &b[2], &b[3]);
        if (!first && !second) return false;
        *h0 = first ? a[0] : b[0];
        *v0 = first ? a[1] : b[1];
        *h1 = second ? b[2] : a[2];
        *v1 = second ? b[3] : a[3];
        return true;
    }
    // Each side of the band: p * t <= q keeps the point at t inside.
    const double p[4] = {-dh, dh, -dv, dv};
    const double q[4] = {*h0 - kGuardLow, kLineGuardHigh - *h0, *v0 - kGuardLow, kLineGuardHigh - *v0};
    const double edges[4] = {kGuardLow, kLineGuardHigh, kGuardLow, kLineGuardHigh};
    int side0 = -1, side1 = -1;
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (!std::isfinite(t)) return false;
        if (p[k] < 0 && t > t0) t0 = t, side0 = k;
        if (p[k] > 0 && t < t1) t1 = t, side1 = k;
        if (t0 > t1) return false;
    }
    // A clipped end lies on its side of the band exactly, and its other
    // coordinate is reckoned from the nearer of the segment's ends, by the
    // share of the segment between that end and the side: no far end's
    // digits are lost in it, and the same line gives the same pixels
    // whichever far point it was given by.
    const double h[2] = {*h0, *h1}, v[2] = {*v0, *v1};
    auto clipped = [&](int side, double t, double* ch, double* cv) {
        const bool alongH = side < 2;
        const double edge = edges[side];
        const int from = t <= 0.5 ? 0 : 1;
        const double share = ((alongH ? edge - h[from] : edge - v[from]) / (alongH ? dh : dv));
        *ch = alongH ? edge : h[from] + dh * share;
        *cv = alongH ? v[from] + dv * share : edge;
    };
    if (side1 >= 0) clipped(side1, t1, h1, v1);
    if (side0 >= 0) clipped(side0, t0, h0, v0);
    return true;
}

}  // namespace dalvex

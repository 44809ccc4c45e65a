// The one way from the engine's doubles to the numbers a device takes: a
// computed coordinate, size, index or count stays a double until it is held
// to what the output can use and only then converted. Nothing here wraps:
// a number past the range takes the range's end, and a NaN a defined value.
#pragma once

#include <orvik_host.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// Where v lies between lo and hi (0 at lo, 1 at hi): (v - lo) / (hi - lo),
// taken in halves when the span passes the largest double (data spanning
// nearly all of them), so that it stays finite.
inline double SpanFraction(double v, double lo, double hi) {
    if (std::isfinite(hi - lo)) return (v - lo) / (hi - lo);
    return (v / 2 - lo / 2) / (hi / 2 - lo / 2);
}

// A value of lo .. hi mapped into -1 .. 1, likewise.
inline double ToUnitRange(double v, double lo, double hi) {
    if (std::isfinite(hi - lo)) return (v - lo) * (2.0 / (hi - lo)) - 1.0;
    return (v / 2 - lo / 2) / (hi / 2 - lo / 2) * 2.0 - 1.0;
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

// A colour index into a table of `count` entries: 0 .. count - 1 (NaN and
// an empty table give 0).
inline int32_t HeldIndex(double x, int32_t count) { return HeldInt(x, 0, std::max(count, 1) - 1, 0); }

// A count of things to show: 0 .. most (NaN gives 0).
inline int32_t HeldCount(double x, int32_t most) { return HeldInt(x, 0, most, 0); }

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

// The part of the segment (h0, v0) - (h1, v1) inside the guard band, in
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
    const double q[4] = {*h0 - kGuardLow, kGuardHigh - *h0, *v0 - kGuardLow, kGuardHigh - *v0};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (!std::isfinite(t)) return false;
        if (p[k] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const double a = *h0, b = *v0;
    if (t1 < 1) *h1 = a + dh * t1, *v1 = b + dv * t1;
    if (t0 > 0) *h0 = a + dh * t0, *v0 = b + dv * t0;
    return true;
}

// A line from (h0, v0) to (h1, v1) in pixels drawn with the host's line
// routines: clipped to the guard band in doubles, then converted. Nothing
// is drawn when no part of it lies in the band.
inline void HeldLine(double h0, double v0, double h1, double v1) {
    if (!HeldSegment(&h0, &v0, &h1, &v1)) return;
    MoveTo(HeldPixel(h0), HeldPixel(v0));
    QZLineTo(HeldPixel(h1), HeldPixel(v1));
}

// A path of lines through points in pixels as doubles: each piece inside
// the guard band is drawn as the host draws a path (MoveTo once, QZLineTo
// each next point); a piece reaching past the band is clipped to it.
class HeldPath {
public:
    void Start(double h, double v) {
        h_ = h;
        v_ = v;
        penThere_ = false;
    }
    void To(double h, double v) {
        auto inBand = [](double x) { return x >= kGuardLow && x <= kGuardHigh; };
        if (inBand(h_) && inBand(v_) && inBand(h) && inBand(v)) {
            if (!penThere_) MoveTo(HeldPixel(h_), HeldPixel(v_));
            QZLineTo(HeldPixel(h), HeldPixel(v));
            penThere_ = true;
        } else {
            HeldLine(h_, v_, h, v);
            penThere_ = false;
        }
        h_ = h;
        v_ = v;
    }

private:
    double h_ = 0, v_ = 0;
    bool penThere_ = false;
};

// The closed path through the polygon's points in pixels (at most
// kHeldPathMost - 4 of them), as the host's line routines draw it (MoveTo
// the first, QZLineTo each next and back to the first): the polygon is
// clipped to the guard band in doubles first, so what shows of it keeps its
// shape. A polygon with no part in the band (or a point that is not a
// number) draws nothing.
constexpr int32_t kHeldPathMost = 12;
inline void HeldPolygonPath(const double* h, const double* v, int32_t count) {
    if (count < 1 || count > kHeldPathMost - 4) return;
    double ah[kHeldPathMost], av[kHeldPathMost], bh[kHeldPathMost], bv[kHeldPathMost];
    int32_t n = count;
    for (int32_t i = 0; i < n; ++i) {
        if (!std::isfinite(h[i]) || !std::isfinite(v[i])) return;
        // Far enough that no difference of two passes the largest double.
        ah[i] = std::clamp(h[i], -1e300, 1e300);
        av[i] = std::clamp(v[i], -1e300, 1e300);
    }
    // Against each side of the band in turn: along h then v, low then high.
    for (int32_t side = 0; side < 4 && n > 0; ++side) {
        const bool alongH = side < 2, low = side % 2 == 0;
        const double edge = low ? kGuardLow : kGuardHigh;
        auto in = [&](int32_t i) {
            const double x = alongH ? ah[i] : av[i];
            return low ? x >= edge : x <= edge;
        };
        int32_t m = 0;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t j = (i + 1) % n;
            const bool inI = in(i), inJ = in(j);
            if (m + 2 > kHeldPathMost) return;  // no polygon the engine makes
            if (inI) bh[m] = ah[i], bv[m] = av[i], ++m;
            if (inI != inJ) {
                const double xi = alongH ? ah[i] : av[i], xj = alongH ? ah[j] : av[j];
                const double t = (edge - xi) / (xj - xi);
                bh[m] = alongH ? edge : ah[i] + (ah[j] - ah[i]) * t;
                bv[m] = alongH ? av[i] + (av[j] - av[i]) * t : edge;
                ++m;
            }
        }
        n = m;
        for (int32_t i = 0; i < n; ++i) ah[i] = bh[i], av[i] = bv[i];
    }
    if (n == 0) return;
    MoveTo(HeldPixel(ah[0]), HeldPixel(av[0]));
    for (int32_t i = 1; i <= n; ++i) QZLineTo(HeldPixel(ah[i % n]), HeldPixel(av[i % n]));
}

}  // namespace dalvex

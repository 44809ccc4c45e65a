// Lines and polygons drawn with the host's line routines from coordinates
// in doubles: clipped to the guard band (device_numbers.h) first, then
// converted, so that what shows of a line keeps its slope.
#pragma once

#include "device_numbers.h"

#include <orvik_host.h>

#include <cstdint>

namespace dalvex {

// One of the host's routines that draw a line to a point (QZLineTo,
// WMLineTo).
using LineToRoutine = void (*)(int16_t h, int16_t v);

// A line from (h0, v0) to (h1, v1) in pixels drawn with the host's line
// routines: clipped to the guard band in doubles, then converted. Nothing
// is drawn when no part of it lies in the band.
inline void HeldLine(double h0, double v0, double h1, double v1, LineToRoutine lineTo = QZLineTo) {
    if (!HeldSegment(&h0, &v0, &h1, &v1)) return;
    MoveTo(HeldPixel(h0), HeldPixel(v0));
    lineTo(HeldPixel(h1), HeldPixel(v1));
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
inline void HeldPolygonPath(const double* h, const double* v, int32_t count, LineToRoutine lineTo = QZLineTo) {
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
    for (int32_t i = 1; i <= n; ++i) lineTo(HeldPixel(ah[i % n]), HeldPixel(av[i % n]));
}

}  // namespace dalvex

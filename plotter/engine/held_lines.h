// Lines and polygons drawn with the host's line routines from coordinates
// in doubles: clipped to the guard band (device_numbers.h) first, then
// converted, so that what shows of a line keeps its slope.
#pragma once

#include "device_numbers.h"

#include <orvik_host.h>

#include <algorithm>
#include <cmath>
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
    MoveTo(HeldLinePixel(h0), HeldLinePixel(v0));
    lineTo(HeldLinePixel(h1), HeldLinePixel(v1));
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
        if (InLineBand(h_) && InLineBand(v_) && InLineBand(h) && InLineBand(v)) {
            if (!penThere_) MoveTo(HeldLinePixel(h_), HeldLinePixel(v_));
            QZLineTo(HeldLinePixel(h), HeldLinePixel(v));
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
        const double edge = low ? kGuardLow : kLineGuardHigh;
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
    MoveTo(HeldLinePixel(ah[0]), HeldLinePixel(av[0]));
    for (int32_t i = 1; i <= n; ++i) lineTo(HeldLinePixel(ah[i % n]), HeldLinePixel(av[i % n]));
}

// A segment between two points of a space a linear projection maps onto
// pixels (a drawing object's data units), narrowed in that space to the
// part near the line band: while an end projects far from it, the half of
// the segment beyond its midpoint that holds no part of the band is left
// out. Midpoints keep the digits that place the line: the midpoint of two
// far points on either side of the view is a point near it, found without
// the difference of two far numbers a clip of the projected ends needs
// (which at ends of 1e17 pixels moves the line by tens of pixels). The
// projected ends then lie within kNearBand, where the clip is exact to far
// below a pixel. False when no part of the segment is in the band.
constexpr double kNearBand = 4194304.0;  // 2^22 pixels
template <class Projection>
bool NarrowedToBand(double a[3], double b[3], Projection project, double* ha, double* va, double* hb, double* vb) {
    auto near = [](double h, double v) { return std::fabs(h) <= kNearBand && std::fabs(v) <= kNearBand; };
    auto inBand = [](double h0, double v0, double h1, double v1) { return HeldSegment(&h0, &v0, &h1, &v1); };
    auto middle = [](const double* p, const double* q, double* m) {
        for (int k = 0; k < 3; ++k) m[k] = Middle(p[k], q[k]);
    };
    project(a, ha, va);
    project(b, hb, vb);
    // Each round halves the segment: enough rounds to come down from the
    // largest double to a pixel.
    for (int round = 0; round < 4400; ++round) {
        if (!inBand(*ha, *va, *hb, *vb)) return false;
        if (near(*ha, *va) && near(*hb, *vb)) return true;
        double m[3], hm = 0, vm = 0;
        middle(a, b, m);
        project(m, &hm, &vm);
        const bool left = inBand(*ha, *va, hm, vm), right = inBand(hm, vm, *hb, *vb);
        if (!left && !right) return false;
        if (!left || !right) {
            double* end = !left ? a : b;
            std::copy(m, m + 3, end);
            (!left ? *ha : *hb) = hm;
            (!left ? *va : *vb) = vm;
            continue;
        }
        // The band holds the midpoint's neighbourhood: each far end comes
        // halfway to it while the half it leaves out misses the band.
        bool moved = false;
        for (double* end : {a, b}) {
            double& h = end == a ? *ha : *hb;
            double& v = end == a ? *va : *vb;
            if (near(h, v)) continue;
            double c[3], hc = 0, vc = 0;
            middle(end, m, c);
            project(c, &hc, &vc);
            if (inBand(h, v, hc, vc)) continue;
            std::copy(c, c + 3, end);
            h = hc;
            v = vc;
            moved = true;
        }
        if (!moved) return true;
    }
    return true;
}

}  // namespace dalvex

// Drawing the drawing objects: each projects its data-space corners through
// the transform the engine handed over and draws with the host's pen in the
// current port.
#include "draw_objects.h"

#include "device_numbers.h"
#include "held_lines.h"

#include <orvik_host.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <limits>

namespace dalvex {

namespace {

// Indices into the transform.
enum : int32_t {
    kC0 = 0,          // horizontal coefficients c0 .. c2
    kC3 = 3,          // vertical coefficients c3 .. c6
    kScale = 7,
    kOriginH = 8,
    kOriginV = 9,
    kAxisX = 10,      // half extent, factor, origin per axis
    kAxisY = 13,
    kAxisZ = 16,
    kFactorH = 19,
    kFactorV = 20,
};

constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

RGBColor Color(const RGB16& c) { return {c.red, c.green, c.blue}; }

// Rounded as the drawing code rounds, where that makes a difference: a far
// point keeps its place (and NaN stays NaN) until it is held to the guard
// band round the port (device_numbers.h) as a pixel coordinate.
double RoundedPlace(double x) { return std::fabs(x) < 32768 ? double(round(x)) : x; }
int16_t Rounded(double x) { return HeldPixel(RoundedPlace(x)); }

struct Projected {
    double h, v;
};

Projected Project(const ObjectTransform& t, double x, double y, double z) {
    Projected p;
    ProjectPoint(t, x, y, z, &p.h, &p.v);
    return p;
}

// The closed polygon through the points (truncated), or none: clipped to
// the guard band in doubles, so that its edges keep their slopes however far
// a corner lies.
PolyHandle PolygonOf(const Projected* points, int count) {
    double h[4], v[4];
    for (int i = 0; i < count && i < 4; ++i) h[i] = points[i].h, v[i] = points[i].v;
    PolyHandle poly = OpenPoly();
    if (poly == nullptr) return nullptr;
    HeldPolygonPath(h, v, std::min(count, 4), WMLineTo);
    ClosePoly();
    return poly;
}

// The edge from one point to another (truncated), clipped likewise.
void Edge(const Projected& from, const Projected& to) { HeldLine(from.h, from.v, to.h, to.v, WMLineTo); }

bool Near(const Projected& p) { return std::fabs(p.h) <= kNearBand && std::fabs(p.v) <= kNearBand; }

// The edge between two corners given in data units. Corners that project
// far past the output are brought near it in the data first
// (NarrowedToBand), so that the edge keeps its place however far they lie.
void DataEdge(const ObjectTransform& t, double x1, double y1, double z1, double x2, double y2, double z2) {
    double a[3] = {x1, y1, z1}, b[3] = {x2, y2, z2};
    double ha = 0, va = 0, hb = 0, vb = 0;
    auto project = [&t](const double* p, double* h, double* v) { ProjectPoint(t, p[0], p[1], p[2], h, v); };
    if (NarrowedToBand(a, b, project, &ha, &va, &hb, &vb)) HeldLine(ha, va, hb, vb, WMLineTo);
}

void PaintPolygon(const Projected* points, int count) {
    if (PolyHandle poly = PolygonOf(points, count)) {
        PaintPoly(poly);
        KillPoly(poly);
    }
}

// The arrow head with its tip at (tipH, tipV) and its base centred on
// (baseH, baseV), across the unit direction (ux, uy).
void PaintArrowHead(double tipH, double tipV, double baseH, double baseV, double ux, double uy, double halfWidth) {
    PolyHandle poly = OpenPoly();
    if (poly == nullptr) return;
    const int16_t h = Rounded(tipH), v = Rounded(tipV);
    MoveTo(h, v);
    WMLineTo(Rounded(baseH + halfWidth * uy), Rounded(baseV - halfWidth * ux));
    WMLineTo(Rounded(baseH - halfWidth * uy), Rounded(baseV + halfWidth * ux));
    WMLineTo(h, v);
    ClosePoly();
    PaintPoly(poly);
    KillPoly(poly);
}

// An oval whose box reaches past the guard band, drawn from its own curve:
// the part of its outline in the band as arcs of points close enough that
// each chord keeps within a quarter pixel of the curve, and the part of its
// area in the band as one convex polygon (those arcs and the band's corners
// inside the oval). A box held to the band would draw another, smaller
// oval, whose curve crosses the output where the oval's does not.
struct FarOval {
    std::vector<std::vector<Projected>> arcs;
    std::vector<Projected> area;
};

FarOval FarOvalParts(double left, double top, double right, double bottom) {
    FarOval parts;
    const double cx = Middle(left, right), cy = Middle(top, bottom);
    const double rx = HalfSpan(left, right), ry = HalfSpan(top, bottom);
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(rx) || !std::isfinite(ry)) return parts;
    constexpr double kTurn = 6.283185307179586;
    auto at = [&](double angle) { return Projected{cx + rx * std::cos(angle), cy + ry * std::sin(angle)}; };
    auto inBand = [](const Projected& p) {
        return p.h >= kGuardLow && p.h <= kGuardHigh && p.v >= kGuardLow && p.v <= kGuardHigh;
    };
    // Where the curve meets the band's sides.
    std::vector<double> angles;
    auto add = [&](double a) { angles.push_back(a < 0 ? a + kTurn : a); };
    for (double edge : {kGuardLow, kGuardHigh}) {
        const double c = (edge - cx) / rx, s = (edge - cy) / ry;
        if (std::fabs(c) <= 1) add(std::acos(c)), add(-std::acos(c));
        if (std::fabs(s) <= 1) add(std::asin(s)), add(kTurn / 2 - std::asin(s));
    }
    std::sort(angles.begin(), angles.end());
    if (angles.empty()) angles.push_back(0);
    // Each stretch between two meetings lies wholly in or out of the band.
    const double step = std::sqrt(2.0 / std::max(rx, ry));
    constexpr double kMostPoints = 65536;
    for (size_t i = 0; i < angles.size(); ++i) {
        const double from = angles[i];
        const double to = i + 1 < angles.size() ? angles[i + 1] : angles[0] + kTurn;
        if (to - from <= 0 || !inBand(at((from + to) / 2))) continue;
        const double n = std::min(std::ceil((to - from) / step), kMostPoints);
        std::vector<Projected> arc;
        for (double k = 0; k <= n; ++k) arc.push_back(at(from + (to - from) * k / n));
        parts.area.insert(parts.area.end(), arc.begin(), arc.end());
        parts.arcs.push_back(std::move(arc));
    }
    for (double h : {kGuardLow, kGuardHigh})
        for (double v : {kGuardLow, kGuardHigh}) {
            const double dx = (h - cx) / rx, dy = (v - cy) / ry;
            if (dx * dx + dy * dy <= 1) parts.area.push_back({h, v});
        }
    if (parts.area.size() < 3) {
        parts.area.clear();
        return parts;
    }
    // The points in their order round a point inside the convex area.
    Projected inside{0, 0};
    for (const Projected& p : parts.area) inside.h += p.h, inside.v += p.v;
    inside.h /= double(parts.area.size());
    inside.v /= double(parts.area.size());
    std::sort(parts.area.begin(), parts.area.end(), [&](const Projected& a, const Projected& b) {
        return std::atan2(a.v - inside.v, a.h - inside.h) < std::atan2(b.v - inside.v, b.h - inside.h);
    });
    return parts;
}

void PaintFarOval(const FarOval& oval) {
    if (oval.area.empty()) return;
    PolyHandle poly = OpenPoly();
    if (poly == nullptr) return;
    MoveTo(HeldPixel(oval.area[0].h), HeldPixel(oval.area[0].v));
    for (size_t i = 1; i <= oval.area.size(); ++i) {
        const Projected& p = oval.area[i % oval.area.size()];
        WMLineTo(HeldPixel(p.h), HeldPixel(p.v));
    }
    ClosePoly();
    PaintPoly(poly);
    KillPoly(poly);
}

void FrameFarOval(const FarOval& oval) {
    for (const std::vector<Projected>& arc : oval.arcs) {
        MoveTo(HeldPixel(arc[0].h), HeldPixel(arc[0].v));
        for (size_t i = 1; i < arc.size(); ++i) WMLineTo(HeldPixel(arc[i].h), HeldPixel(arc[i].v));
    }
}

}  // namespace

void ProjectPoint(const ObjectTransform& transform, double x, double y, double z, double* h, double* v) {
    const double* t = transform.value;
    // Data spanning nearly all the doubles are measured from their origin
    // in halves, and data of subnormal spans by the span, as the engine maps
    // its own.
    const double* end = t + kObjectTransformRangeEnds;
    const double xn = UnitRangeOf(x, t[kAxisX + 2], end[0], t[kAxisX + 1]) * t[kAxisX];
    const double yn = UnitRangeOf(y, t[kAxisY + 2], end[1], t[kAxisY + 1]) * t[kAxisY];
    const double zn = UnitRangeOf(z, t[kAxisZ + 2], end[2], t[kAxisZ + 1]) * t[kAxisZ];
    *h = (t[kC0] * xn + t[kC0 + 1] * yn + t[kC0 + 2]) * t[kScale] + t[kOriginH];
    *v = t[kOriginV] - (t[kC3] * xn + t[kC3 + 1] * yn + t[kC3 + 2] * zn + t[kC3 + 3]) * t[kScale];
}

int32_t round(double x) {
    const double t = std::trunc(x);
    return Held32(10 * x - 10 * t > 5 ? t + 1 : t);
}

void DrawObject::SetPen(const ObjectTransform& t) const {
    PenSize(DevicePen(penWidth, t.value[kFactorH]), DevicePen(penWidth, t.value[kFactorV]));
}

void DrawObjectList::DrawAll(int32_t orderMask) const {
    RGBForeColor(&kBlack);
    RGBBackColor(&kWhite);
    for (const DrawObject* o = first; o != nullptr; o = o->next)
        if (o->flags & orderMask) o->Draw(transform);
}

void LineObject::Draw(const ObjectTransform& t) const {
    const RGBColor lineColor = Color(frameColor);
    RGBForeColor(&lineColor);
    SetPen(t);
    const Projected s = Project(t, ends[0], ends[1], ends[2]);
    const Projected e = Project(t, ends[3], ends[4], ends[5]);
    // An end far past the output: the line is placed from its data, and the
    // heads (of which only a near end's can show) go over it.
    const bool far = !Near(s) || !Near(e);
    if (arrows == 0 || far) {
        DataEdge(t, ends[0], ends[1], ends[2], ends[3], ends[4], ends[5]);
        if (arrows == 0) return;
    }
    const double dh = e.h - s.h, dv = e.v - s.v;
    const double length = std::sqrt(dh * dh + dv * dv);
    const double arrow = arrowLength, halfWidth = arrowHalfWidth;
    // Arrow heads are as many pixels long and wide whatever the output
    // factors.
    if (2 * arrow > length) {
        // Too short for its heads: a square at the middle.
        const RGBColor startColor = Color(startArrowColor);
        RGBForeColor(&startColor);
        const double left = RoundedPlace((s.h + e.h) / 2 - halfWidth);
        const double top = RoundedPlace((s.v + e.v) / 2 - halfWidth);
        const double side = std::trunc(2 * halfWidth);
        const HostRect square = HeldRect(top, left, top + side, left + side);
        PaintRect(&square);
        return;
    }
    const double ux = dh / length, uy = dv / length;
    Projected from = {RoundedPlace(s.h), RoundedPlace(s.v)}, to = {RoundedPlace(e.h), RoundedPlace(e.v)};
    if (arrows & 1) {
        const double baseH = std::trunc(s.h + arrow * ux), baseV = std::trunc(s.v + arrow * uy);
        const RGBColor startColor = Color(startArrowColor);
        RGBForeColor(&startColor);
        PaintArrowHead(s.h, s.v, baseH, baseV, ux, uy, halfWidth);
        from = {baseH, baseV};
    }
    if (arrows & 2) {
        const double baseH = std::trunc(e.h - arrow * ux), baseV = std::trunc(e.v - arrow * uy);
        const RGBColor endColor = Color(endArrowColor);
        RGBForeColor(&endColor);
        PaintArrowHead(e.h, e.v, baseH, baseV, ux, uy, halfWidth);
        to = {baseH, baseV};
    }
    if (far) return;
    RGBForeColor(&lineColor);
    Edge(from, to);
}

void ShapeObject::Draw(const ObjectTransform& t) const {
    Projected corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = Project(t, x[i], y[i], z[i]);
    // Rounded rectangles and ovals fill the box around the corners.
    constexpr double kFar = std::numeric_limits<double>::infinity();
    double left = kFar, top = kFar, right = -kFar, bottom = -kFar;
    for (const Projected& p : corners) {
        left = std::min(left, p.h);
        right = std::max(right, p.h);
        top = std::min(top, p.v);
        bottom = std::max(bottom, p.v);
    }
    const HostRect box = HeldRect(top, left, bottom, right);
    const int16_t corner = Held16(Held32(0.1 * ((double(box.right) - box.left) + (double(box.bottom) - box.top))));
    const int32_t kind = Kind();
    // An oval reaching past the band is drawn from its curve, not from a
    // box held to the band.
    const bool farOval = kind == kObjectOval && !(left >= kGuardLow && right <= kGuardHigh && top >= kGuardLow &&
                                                  bottom <= kGuardHigh);
    const FarOval oval = farOval ? FarOvalParts(left, top, right, bottom) : FarOval{};

    if (fillType & kFillPaint) {
        const RGBColor fill = Color(fillColor);
        RGBForeColor(&fill);
        if (kind == kObjectRect) {
            // Corners that cross (a bow-tie) leave part of the polygon
            // unfilled; the triangle 3-4-1 covers it.
            PaintPolygon(corners, 4);
            const Projected third[3] = {corners[2], corners[3], corners[0]};
            PaintPolygon(third, 3);
        } else if (kind == kObjectRoundRect) {
            PaintRoundRect(&box, corner, corner);
        } else if (farOval) {
            PaintFarOval(oval);
        } else {
            PaintOval(&box);
        }
        RGBForeColor(&kBlack);
    }
    if (fillType & kFillFrame) {
        const RGBColor frame = Color(frameColor);
        RGBForeColor(&frame);
        SetPen(t);
        if (kind == kObjectRect) {
            for (int i = 0; i < 4; ++i) {
                const int j = (i + 1) % 4;
                DataEdge(t, x[i], y[i], z[i], x[j], y[j], z[j]);
            }
        } else if (kind == kObjectRoundRect) {
            FrameRoundRect(&box, corner, corner);
        } else if (farOval) {
            FrameFarOval(oval);
        } else {
            FrameOval(&box);
        }
        RGBForeColor(&kBlack);
    }
}

void TriangleObject::Draw(const ObjectTransform& t) const {
    Projected vertices[3];
    for (int i = 0; i < 3; ++i) vertices[i] = Project(t, x[i], y[i], z[i]);
    PolyHandle poly = PolygonOf(vertices, 3);
    if (poly == nullptr) return;
    if (fillType & kFillPaint) {
        const RGBColor fill = Color(fillColor);
        RGBForeColor(&fill);
        PaintPoly(poly);
    }
    // A triangle is always framed.
    const RGBColor frame = Color(frameColor);
    RGBForeColor(&frame);
    SetPen(t);
    FramePoly(poly);
    KillPoly(poly);
    PenSize(1, 1);
}

}  // namespace dalvex

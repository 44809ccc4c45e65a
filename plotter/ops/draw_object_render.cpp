// Drawing the drawing objects: each projects its data-space corners through
// the transform the engine handed over and draws with the host's pen in the
// current port.
#include "draw_objects.h"

#include "device_numbers.h"

#include <orvik/numeric_conversion.h>
#include <orvik_host.h>

#include <algorithm>
#include <cmath>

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

// A pixel coordinate of the port; far-away points stay at its edge.
int16_t Pixel(double x) {
    if (!(x > INT16_MIN)) return std::isnan(x) ? 0 : INT16_MIN;
    if (!(x < INT16_MAX)) return INT16_MAX;
    return int16_t(x);
}

int16_t Truncated(double x) { return Pixel(std::trunc(x)); }
// Rounded only within the port's range, so that a far point (or NaN) takes
// the edge Pixel gives it rather than a wrapped 32-bit value.
int16_t Rounded(double x) { return std::fabs(x) < 32768 ? Pixel(double(round(x))) : Pixel(x); }

struct Projected {
    double h, v;
};

Projected Project(const ObjectTransform& t, double x, double y, double z) {
    Projected p;
    ProjectPoint(t, x, y, z, &p.h, &p.v);
    return p;
}

// The closed polygon through the points (truncated), or none.
PolyHandle PolygonOf(const Projected* points, int count) {
    PolyHandle poly = OpenPoly();
    if (poly == nullptr) return nullptr;
    MoveTo(Truncated(points[0].h), Truncated(points[0].v));
    for (int i = 1; i <= count; ++i) WMLineTo(Truncated(points[i % count].h), Truncated(points[i % count].v));
    ClosePoly();
    return poly;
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

}  // namespace

void ProjectPoint(const ObjectTransform& transform, double x, double y, double z, double* h, double* v) {
    const double* t = transform.value;
    // Data spanning nearly all the doubles are measured from their origin
    // in halves, as the engine maps its own.
    const double xn = ByUnitRangeFactor(x, t[kAxisX + 2], t[kAxisX + 1]) * t[kAxisX];
    const double yn = ByUnitRangeFactor(y, t[kAxisY + 2], t[kAxisY + 1]) * t[kAxisY];
    const double zn = ByUnitRangeFactor(z, t[kAxisZ + 2], t[kAxisZ + 1]) * t[kAxisZ];
    *h = (t[kC0] * xn + t[kC0 + 1] * yn + t[kC0 + 2]) * t[kScale] + t[kOriginH];
    *v = t[kOriginV] - (t[kC3] * xn + t[kC3 + 1] * yn + t[kC3 + 2] * zn + t[kC3 + 3]) * t[kScale];
}

int32_t round(double x) {
    const double t = std::trunc(x);
    return TruncateToInt32(10 * x - 10 * t > 5 ? t + 1 : t);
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
    if (arrows == 0) {
        MoveTo(Truncated(s.h), Truncated(s.v));
        WMLineTo(Truncated(e.h), Truncated(e.v));
        return;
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
        const int16_t left = Rounded((s.h + e.h) / 2 - halfWidth), top = Rounded((s.v + e.v) / 2 - halfWidth);
        HostRect square = {0, 0, Pixel(2 * halfWidth), Pixel(2 * halfWidth)};
        WMOffsetRect(&square, left, top);
        PaintRect(&square);
        return;
    }
    const double ux = dh / length, uy = dv / length;
    int16_t fromH = Rounded(s.h), fromV = Rounded(s.v), toH = Rounded(e.h), toV = Rounded(e.v);
    if (arrows & 1) {
        const double baseH = std::trunc(s.h + arrow * ux), baseV = std::trunc(s.v + arrow * uy);
        const RGBColor startColor = Color(startArrowColor);
        RGBForeColor(&startColor);
        PaintArrowHead(s.h, s.v, baseH, baseV, ux, uy, halfWidth);
        fromH = Pixel(baseH);
        fromV = Pixel(baseV);
    }
    if (arrows & 2) {
        const double baseH = std::trunc(e.h - arrow * ux), baseV = std::trunc(e.v - arrow * uy);
        const RGBColor endColor = Color(endArrowColor);
        RGBForeColor(&endColor);
        PaintArrowHead(e.h, e.v, baseH, baseV, ux, uy, halfWidth);
        toH = Pixel(baseH);
        toV = Pixel(baseV);
    }
    RGBForeColor(&lineColor);
    MoveTo(fromH, fromV);
    WMLineTo(toH, toV);
}

void ShapeObject::Draw(const ObjectTransform& t) const {
    Projected corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = Project(t, x[i], y[i], z[i]);
    // Rounded rectangles and ovals fill the box around the corners.
    double left = 65000, top = 65000, right = -65000, bottom = -65000;
    for (const Projected& p : corners) {
        left = std::min(left, p.h);
        right = std::max(right, p.h);
        top = std::min(top, p.v);
        bottom = std::max(bottom, p.v);
    }
    const HostRect box = {Truncated(top), Truncated(left), Truncated(bottom), Truncated(right)};
    const int16_t corner =
        int16_t(TruncateToInt32(0.1 * ((double(box.right) - box.left) + (double(box.bottom) - box.top))));
    const int32_t kind = Kind();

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
                MoveTo(Truncated(corners[i].h), Truncated(corners[i].v));
                WMLineTo(Truncated(corners[(i + 1) % 4].h), Truncated(corners[(i + 1) % 4].v));
            }
        } else if (kind == kObjectRoundRect) {
            FrameRoundRect(&box, corner, corner);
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

// The marker routines and the grid of pen positions they draw on.
#include "marker_shapes.h"

#include "device_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dalvex {
namespace {

struct Pen {
    int32_t h, v, w;
};

Pen CurrentPen() {
    GrafPtr port = nullptr;
    GetPort(&port);
    return {port->pnLoc.h, port->pnLoc.v, port->pnSize.h};
}

}  // namespace

void MarkerDrawer::Fill(int32_t count) {
    const Pen p = CurrentPen();
    const int32_t h = p.h, v = p.v, w = p.w;
    const Box& r = box_;
    const int32_t xL = h + r.left, xM = h - (w >> 1), xR = h + r.right - w;
    const int32_t yT = v + r.top, yM = v - (w >> 1), yB = v + r.bottom - w;
    MarkerGrid::Position* g = grid_.point;
    g[0] = {xL, yT}; g[1] = {xM, yT}; g[2] = {xR, yT};
    g[3] = {xL, yM}; g[4] = {xM, yM}; g[5] = {xR, yM};
    g[6] = {xL, yB}; g[7] = {xM, yB}; g[8] = {xR, yB};
    if (count <= 9) return;
    // Integer divisions truncate toward zero, as C++ does.
    const int32_t xqL = h + (2 * r.left - w + 1) / 4, xqR = h + (2 * r.right - 3 * w + 2) / 4;
    const int32_t yqT = v + (2 * r.top - w + 1) / 4, yqB = v + (2 * r.bottom - 3 * w + 2) / 4;
    const int32_t ytT = v + (2 * r.top - 2 * w + 3) / 6, ytB = v + (2 * r.bottom - 4 * w + 3) / 6;
    g[9] = {xqL, yT};   g[10] = {xqR, yT};  g[11] = {xL, yqT};  g[12] = {xqL, yqT};
    g[13] = {xM, yqT};  g[14] = {xqR, yqT}; g[15] = {xR, yqT};  g[16] = {xM, ytT};
    g[17] = {xqL, yM};  g[18] = {xqR, yM};  g[19] = {xM, ytB};  g[20] = {xL, yqB};
    g[21] = {xqL, yqB}; g[22] = {xM, yqB};  g[23] = {xqR, yqB}; g[24] = {xR, yqB};
    g[25] = {xqL, yB};  g[26] = {xqR, yB};
}

namespace {

// The entries of the colour table that hold the depth shades.
constexpr int32_t kFirstShadeEntry = 100;
constexpr int32_t kLastShadeEntry = 199;

// A grid point is built from a held size round a 16-bit pen: it passes 16
// bits only for a marker larger than any output, whose far points are held.
void MoveToPoint(MarkerDrawer& d, int32_t i) {
    const MarkerGrid::Position& p = d.CurrentMarkerGrid().point[i];
    MoveTo(Held16(p.h), Held16(p.v));
}
void LineToPoint(MarkerDrawer& d, int32_t i) {
    const MarkerGrid::Position& p = d.CurrentMarkerGrid().point[i];
    QZLineTo(Held16(p.h), Held16(p.v));
}

void MarkerLine(MarkerDrawer& d, int32_t a, int32_t b) {
    MoveToPoint(d, a);
    LineToPoint(d, b);
}

void PolygonPath(MarkerDrawer& d, int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
    MoveToPoint(d, p1);
    LineToPoint(d, p2);
    LineToPoint(d, p3);
    if (p4 >= 0) LineToPoint(d, p4);
    LineToPoint(d, p1);
}

void MarkerPolygon(MarkerDrawer& d, int32_t p1, int32_t p2, int32_t p3, int32_t p4 = -1) {
    PolygonPath(d, p1, p2, p3, p4);
}

int32_t FloorDiv(int64_t a, int64_t b) { return int32_t(a / b - ((a % b != 0) && ((a < 0) != (b < 0)))); }
int32_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Every pixel whose top-left corner lies inside the polygon (even-odd, the
// edges included), painted row by row with a pen of one pixel. The frame's
// pen hangs below and right of the path, so these are the pixels the frame
// encloses; painting the polygon takes those whose centres lie inside it,
// which leaves a row of pixels open beside an edge that runs down to the
// left below the body.
void PaintCornerRows(MarkerDrawer& d, const int32_t* points, int32_t count) {
    const MarkerGrid::Position* g = d.CurrentMarkerGrid().point;
    int32_t top = g[points[0]].v, bottom = top;
    for (int32_t i = 1; i < count; ++i) {
        top = std::min(top, g[points[i]].v);
        bottom = std::max(bottom, g[points[i]].v);
    }
    GrafPtr port = nullptr;
    GetPort(&port);
    const Point location = port->pnLoc, size = port->pnSize;
    PenSize(1, 1);
    for (int32_t y = top; y < bottom; ++y) {
        // Where the edges cross the row: each edge takes its top row and not
        // its bottom one, so that a vertex between two edges counts once.
        int32_t from[4], to[4], n = 0;
        for (int32_t i = 0; i < count && n < 4; ++i) {
            const MarkerGrid::Position& a = g[points[i]];
            const MarkerGrid::Position& b = g[points[(i + 1) % count]];
            if (a.v == b.v || y < std::min(a.v, b.v) || y >= std::max(a.v, b.v)) continue;
            const int64_t num = int64_t(a.h) * (b.v - a.v) + int64_t(y - a.v) * (b.h - a.h);
            from[n] = CeilDiv(num, b.v - a.v);
            to[n] = FloorDiv(num, b.v - a.v);
            ++n;
        }
        // The crossings in order, paired inside out of the polygon.
        for (int32_t i = 1; i < n; ++i)
            for (int32_t k = i; k > 0 && from[k] < from[k - 1]; --k) {
                std::swap(from[k], from[k - 1]);
                std::swap(to[k], to[k - 1]);
            }
        for (int32_t i = 0; i + 1 < n; i += 2) {
            if (from[i] > to[i + 1]) continue;
            MoveTo(Held16(from[i]), Held16(y));
            QZLineTo(Held16(to[i + 1]), Held16(y));
        }
    }
    PenSize(size.h, size.v);
    MoveTo(location.h, location.v);
}

// A solid polygon: painted, its corner rows painted, then framed, so that
// the body and its frame meet with no gap.
void SolidMarkerPolygon(MarkerDrawer& d, int32_t p1, int32_t p2, int32_t p3, int32_t p4 = -1) {
    PolyHandle poly = OpenPoly();
    PolygonPath(d, p1, p2, p3, p4);
    ClosePoly();
    if (poly == nullptr) return;
    PaintPoly(poly);
    const int32_t points[4] = {p1, p2, p3, p4};
    PaintCornerRows(d, points, p4 >= 0 ? 4 : 3);
    FramePoly(poly);
    KillPoly(poly);
}

void MarkerBox(MarkerDrawer& d) { const HostRect r = d.PlacedRect(); QZFrameRect(&r); }
void SolidMarkerBox(MarkerDrawer& d) { const HostRect r = d.PlacedRect(); PaintRect(&r); }
void MarkerCircle(MarkerDrawer& d) { const HostRect r = d.PlacedRect(); FrameOval(&r); }
void SolidMarkerCircle(MarkerDrawer& d) { const HostRect r = d.PlacedRect(); PaintOval(&r); }

void MarkerDot(MarkerDrawer& d, int32_t i) {
    MoveToPoint(d, i);
    Line(0, 0);
}

void Small(MarkerDrawer& d) { d.SetUpMarkerGrid(); }
void Full(MarkerDrawer& d) { d.ExtendMarkerGrid(); }

void M0(MarkerDrawer& d) { Small(d); MarkerLine(d, 3, 5); MarkerLine(d, 1, 7); }
void M1(MarkerDrawer& d) { Small(d); MarkerLine(d, 0, 8); MarkerLine(d, 2, 6); }
void M2(MarkerDrawer& d) { Small(d); MarkerLine(d, 0, 8); MarkerLine(d, 2, 6); MarkerLine(d, 3, 5); MarkerLine(d, 1, 7); }
void M3(MarkerDrawer& d) { Small(d); MarkerPolygon(d, 0, 2, 6, 8); }
void M4(MarkerDrawer& d) { Small(d); MarkerPolygon(d, 0, 8, 2, 6); }
void M5(MarkerDrawer& d) { MarkerBox(d); }
void M6(MarkerDrawer& d) { Small(d); MarkerPolygon(d, 1, 8, 6); }
void M7(MarkerDrawer& d) { Small(d); MarkerPolygon(d, 1, 5, 7, 3); }
void M8(MarkerDrawer& d) { MarkerCircle(d); }
void M9(MarkerDrawer& d) { Small(d); MarkerLine(d, 3, 5); }
void M10(MarkerDrawer& d) { Small(d); MarkerLine(d, 1, 7); }
void M11(MarkerDrawer& d) { MarkerBox(d); Small(d); MarkerLine(d, 1, 7); MarkerLine(d, 3, 5); }
void M12(MarkerDrawer& d) { MarkerBox(d); Small(d); MarkerLine(d, 0, 8); MarkerLine(d, 2, 6); }
void M13(MarkerDrawer& d) { MarkerBox(d); Small(d); MarkerDot(d, 4); }
void M14(MarkerDrawer& d) { Small(d); SolidMarkerPolygon(d, 0, 2, 6, 8); }
void M15(MarkerDrawer& d) { Small(d); SolidMarkerPolygon(d, 0, 8, 2, 6); }
void M16(MarkerDrawer& d) { SolidMarkerBox(d); }
void M17(MarkerDrawer& d) { Small(d); SolidMarkerPolygon(d, 1, 8, 6); }
void M18(MarkerDrawer& d) { Small(d); SolidMarkerPolygon(d, 1, 5, 7, 3); }
void M19(MarkerDrawer& d) { SolidMarkerCircle(d); }
void M20(MarkerDrawer& d) { Small(d); MarkerLine(d, 2, 6); }
void M21(MarkerDrawer& d) { Small(d); MarkerLine(d, 0, 8); }
void M22(MarkerDrawer& d) { Small(d); MarkerPolygon(d, 7, 0, 2); }
void M23(MarkerDrawer& d) { Small(d); SolidMarkerPolygon(d, 7, 0, 2); }
void M24(MarkerDrawer& d) { Full(d); MarkerPolygon(d, 7, 0, 2); MarkerDot(d, 16); }
void M25(MarkerDrawer& d) { Full(d); MarkerPolygon(d, 3, 13, 5, 22); }
void M26(MarkerDrawer& d) { Full(d); SolidMarkerPolygon(d, 3, 13, 5, 22); }
void M27(MarkerDrawer& d) { Full(d); MarkerPolygon(d, 3, 13, 5, 22); MarkerDot(d, 4); }
void M28(MarkerDrawer& d) { Full(d); MarkerPolygon(d, 1, 18, 7, 17); }
void M29(MarkerDrawer& d) { Full(d); SolidMarkerPolygon(d, 1, 18, 7, 17); }
void M30(MarkerDrawer& d) { Full(d); MarkerPolygon(d, 1, 18, 7, 17); MarkerDot(d, 4); }
void M31(MarkerDrawer& d) { Full(d); MarkerPolygon(d, 20, 23, 10); }
void M32(MarkerDrawer& d) { Full(d); SolidMarkerPolygon(d, 20, 23, 10); }
void M33(MarkerDrawer& d) { Full(d); MarkerPolygon(d, 24, 21, 9); }
void M34(MarkerDrawer& d) { Full(d); SolidMarkerPolygon(d, 24, 21, 9); }
void M35(MarkerDrawer& d) { Full(d); MarkerPolygon(d, 11, 14, 26); }
void M36(MarkerDrawer& d) { Full(d); SolidMarkerPolygon(d, 11, 14, 26); }
void M37(MarkerDrawer& d) { Full(d); MarkerPolygon(d, 15, 12, 25); }
void M38(MarkerDrawer& d) { Full(d); SolidMarkerPolygon(d, 15, 12, 25); }
void M39(MarkerDrawer& d) { Full(d); MarkerLine(d, 11, 15); MarkerLine(d, 20, 24); MarkerLine(d, 9, 25); MarkerLine(d, 10, 26); }
void M40(MarkerDrawer& d) { Small(d); MarkerPolygon(d, 1, 5, 7, 3); MarkerDot(d, 4); }
void M41(MarkerDrawer& d) { MarkerCircle(d); Small(d); MarkerDot(d, 4); }
void M42(MarkerDrawer& d) { MarkerCircle(d); Full(d); MarkerLine(d, 13, 22); MarkerLine(d, 17, 18); }
void M43(MarkerDrawer& d) { MarkerCircle(d); Full(d); MarkerLine(d, 12, 23); MarkerLine(d, 14, 21); }
void M44(MarkerDrawer& d) { Full(d); MarkerPolygon(d, 1, 8, 6); MarkerDot(d, 19); }

}  // namespace

const MarkerShapeRoutine MarkerShapeTable[kMarkerShapeCount] = {
    M0,  M1,  M2,  M3,  M4,  M5,  M6,  M7,  M8,  M9,  M10, M11, M12, M13, M14,
    M15, M16, M17, M18, M19, M20, M21, M22, M23, M24, M25, M26, M27, M28, M29,
    M30, M31, M32, M33, M34, M35, M36, M37, M38, M39, M40, M41, M42, M43, M44,
};

void MarkerDrawer::SetMarkerSize(int32_t halfSize) {
    // Kept in 32 bits: the odd pen's extra pixel never wraps a large size.
    const int32_t s = std::clamp<int32_t>(halfSize, -INT16_MAX, INT16_MAX);
    box_ = {-s, -s, s, s};
    if (CurrentPen().w & 1) {
        box_.bottom += 1;
        box_.right += 1;
    }
}

HostRect MarkerDrawer::MarkerRect() const {
    return {Held16(box_.top), Held16(box_.left), Held16(box_.bottom), Held16(box_.right)};
}

HostRect MarkerDrawer::PlacedRect() const {
    const Pen p = CurrentPen();
    return {Held16(int64_t(p.v) + box_.top), Held16(int64_t(p.h) + box_.left), Held16(int64_t(p.v) + box_.bottom),
            Held16(int64_t(p.h) + box_.right)};
}

void MarkerDrawer::SetUpMarkerGrid() { Fill(9); }
void MarkerDrawer::ExtendMarkerGrid() { Fill(27); }

void MarkerDrawer::DrawMarkerShape(int32_t number) {
    // The MARKER setting accepts any number from 0 up; one past the table
    // has no shape, so nothing is drawn rather than calling beyond it.
    if (number < 0 || number >= kMarkerShapeCount) return;
    MarkerShapeTable[number](*this);
}

void MarkerDrawer::DrawSizedMarker(int32_t number, double t, double* lastSize) {
    if (t > 0) {
        if (t != *lastSize) {
            // A marker above 0 keeps a half size of at least one device
            // pixel at every output resolution, and no more than a host
            // rectangle holds.
            SetMarkerSize(int32_t(std::clamp(std::trunc(t), 1.0, double(INT16_MAX))));
            *lastSize = t;
        }
        DrawMarkerShape(number);
    } else if (t < 0) {
        Line(1, 1);
    }
}

void SetDepthColorFromTable(ColorTable table, int32_t colourIndexOffset, int32_t index, RGB16* out) {
    // The depth shades fill entries 100 to 199. A point deeper than they
    // reach (seen along a diagonal of the box the depth index passes 99)
    // takes the last shade, not the plot's own colours past them.
    const int32_t entry = std::clamp(100 + colourIndexOffset + index, kFirstShadeEntry, kLastShadeEntry);
    const ColorTableEntry& e =
        reinterpret_cast<const ColorTableEntry*>(*table + sizeof(ColorTableHeader))[entry];
    *out = {e.red, e.green, e.blue};
    const RGBColor c = {e.red, e.green, e.blue};
    RGBForeColor(&c);
}

}  // namespace dalvex

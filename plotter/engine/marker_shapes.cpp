// The marker routines and the grid of pen positions they draw on.
#include "marker_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dalvex {
namespace {

HostRect gMarkerRect = {0, 0, 0, 0};
MarkerGrid gGrid = {};

struct Pen {
    int32_t h, v, w;
};

Pen CurrentPen() {
    GrafPtr port = nullptr;
    GetPort(&port);
    return {port->pnLoc.h, port->pnLoc.v, port->pnSize.h};
}

void Fill(int32_t count) {
    const Pen p = CurrentPen();
    const int32_t h = p.h, v = p.v, w = p.w;
    const HostRect& r = gMarkerRect;
    const int32_t xL = h + r.left, xM = h - (w >> 1), xR = h + r.right - w;
    const int32_t yT = v + r.top, yM = v - (w >> 1), yB = v + r.bottom - w;
    MarkerGrid::Position* g = gGrid.point;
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

void MoveToPoint(int32_t i) { MoveTo(int16_t(gGrid.point[i].h), int16_t(gGrid.point[i].v)); }
void LineToPoint(int32_t i) { QZLineTo(int16_t(gGrid.point[i].h), int16_t(gGrid.point[i].v)); }

void MarkerLine(int32_t a, int32_t b) {
    MoveToPoint(a);
    LineToPoint(b);
}

void PolygonPath(int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
    MoveToPoint(p1);
    LineToPoint(p2);
    LineToPoint(p3);
    if (p4 >= 0) LineToPoint(p4);
    LineToPoint(p1);
}

void MarkerPolygon(int32_t p1, int32_t p2, int32_t p3, int32_t p4 = -1) { PolygonPath(p1, p2, p3, p4); }

int32_t FloorDiv(int64_t a, int64_t b) { return int32_t(a / b - ((a % b != 0) && ((a < 0) != (b < 0)))); }
int32_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Every pixel whose top-left corner lies inside the polygon (even-odd, the
// edges included), painted row by row with a pen of one pixel. The frame's
// pen hangs below and right of the path, so these are the pixels the frame
// encloses; painting the polygon takes those whose centres lie inside it,
// which leaves a row of pixels open beside an edge that runs down to the
// left below the body.
void PaintCornerRows(const int32_t* points, int32_t count) {
    const MarkerGrid::Position* g = gGrid.point;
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
            MoveTo(int16_t(from[i]), int16_t(y));
            QZLineTo(int16_t(to[i + 1]), int16_t(y));
        }
    }
    PenSize(size.h, size.v);
    MoveTo(location.h, location.v);
}

// A solid polygon: painted, its corner rows painted, then framed, so that
// the body and its frame meet with no gap.
void SolidMarkerPolygon(int32_t p1, int32_t p2, int32_t p3, int32_t p4 = -1) {
    PolyHandle poly = OpenPoly();
    PolygonPath(p1, p2, p3, p4);
    ClosePoly();
    if (poly == nullptr) return;
    PaintPoly(poly);
    const int32_t points[4] = {p1, p2, p3, p4};
    PaintCornerRows(points, p4 >= 0 ? 4 : 3);
    FramePoly(poly);
    KillPoly(poly);
}

// R moved to the pen location.
HostRect PlacedRect() {
    const Pen p = CurrentPen();
    HostRect r = gMarkerRect;
    QZOffsetRect(&r, int16_t(p.h), int16_t(p.v));
    return r;
}

void MarkerBox() { const HostRect r = PlacedRect(); QZFrameRect(&r); }
void SolidMarkerBox() { const HostRect r = PlacedRect(); PaintRect(&r); }
void MarkerCircle() { const HostRect r = PlacedRect(); FrameOval(&r); }
void SolidMarkerCircle() { const HostRect r = PlacedRect(); PaintOval(&r); }

void MarkerDot(int32_t i) {
    MoveToPoint(i);
    Line(0, 0);
}

void Small() { Fill(9); }
void Full() { Fill(27); }

void M0() { Small(); MarkerLine(3, 5); MarkerLine(1, 7); }
void M1() { Small(); MarkerLine(0, 8); MarkerLine(2, 6); }
void M2() { Small(); MarkerLine(0, 8); MarkerLine(2, 6); MarkerLine(3, 5); MarkerLine(1, 7); }
void M3() { Small(); MarkerPolygon(0, 2, 6, 8); }
void M4() { Small(); MarkerPolygon(0, 8, 2, 6); }
void M5() { MarkerBox(); }
void M6() { Small(); MarkerPolygon(1, 8, 6); }
void M7() { Small(); MarkerPolygon(1, 5, 7, 3); }
void M8() { MarkerCircle(); }
void M9() { Small(); MarkerLine(3, 5); }
void M10() { Small(); MarkerLine(1, 7); }
void M11() { MarkerBox(); Small(); MarkerLine(1, 7); MarkerLine(3, 5); }
void M12() { MarkerBox(); Small(); MarkerLine(0, 8); MarkerLine(2, 6); }
void M13() { MarkerBox(); Small(); MarkerDot(4); }
void M14() { Small(); SolidMarkerPolygon(0, 2, 6, 8); }
void M15() { Small(); SolidMarkerPolygon(0, 8, 2, 6); }
void M16() { SolidMarkerBox(); }
void M17() { Small(); SolidMarkerPolygon(1, 8, 6); }
void M18() { Small(); SolidMarkerPolygon(1, 5, 7, 3); }
void M19() { SolidMarkerCircle(); }
void M20() { Small(); MarkerLine(2, 6); }
void M21() { Small(); MarkerLine(0, 8); }
void M22() { Small(); MarkerPolygon(7, 0, 2); }
void M23() { Small(); SolidMarkerPolygon(7, 0, 2); }
void M24() { Full(); MarkerPolygon(7, 0, 2); MarkerDot(16); }
void M25() { Full(); MarkerPolygon(3, 13, 5, 22); }
void M26() { Full(); SolidMarkerPolygon(3, 13, 5, 22); }
void M27() { Full(); MarkerPolygon(3, 13, 5, 22); MarkerDot(4); }
void M28() { Full(); MarkerPolygon(1, 18, 7, 17); }
void M29() { Full(); SolidMarkerPolygon(1, 18, 7, 17); }
void M30() { Full(); MarkerPolygon(1, 18, 7, 17); MarkerDot(4); }
void M31() { Full(); MarkerPolygon(20, 23, 10); }
void M32() { Full(); SolidMarkerPolygon(20, 23, 10); }
void M33() { Full(); MarkerPolygon(24, 21, 9); }
void M34() { Full(); SolidMarkerPolygon(24, 21, 9); }
void M35() { Full(); MarkerPolygon(11, 14, 26); }
void M36() { Full(); SolidMarkerPolygon(11, 14, 26); }
void M37() { Full(); MarkerPolygon(15, 12, 25); }
void M38() { Full(); SolidMarkerPolygon(15, 12, 25); }
void M39() { Full(); MarkerLine(11, 15); MarkerLine(20, 24); MarkerLine(9, 25); MarkerLine(10, 26); }
void M40() { Small(); MarkerPolygon(1, 5, 7, 3); MarkerDot(4); }
void M41() { MarkerCircle(); Small(); MarkerDot(4); }
void M42() { MarkerCircle(); Full(); MarkerLine(13, 22); MarkerLine(17, 18); }
void M43() { MarkerCircle(); Full(); MarkerLine(12, 23); MarkerLine(14, 21); }
void M44() { Full(); MarkerPolygon(1, 8, 6); MarkerDot(19); }

}  // namespace

const MarkerShapeRoutine MarkerShapeTable[kMarkerShapeCount] = {
    M0,  M1,  M2,  M3,  M4,  M5,  M6,  M7,  M8,  M9,  M10, M11, M12, M13, M14,
    M15, M16, M17, M18, M19, M20, M21, M22, M23, M24, M25, M26, M27, M28, M29,
    M30, M31, M32, M33, M34, M35, M36, M37, M38, M39, M40, M41, M42, M43, M44,
};

void SetMarkerSize(int32_t halfSize) {
    const int16_t s = int16_t(halfSize);
    QZSetRect(&gMarkerRect, int16_t(-s), int16_t(-s), s, s);
    if (CurrentPen().w & 1) {
        gMarkerRect.bottom = int16_t(gMarkerRect.bottom + 1);
        gMarkerRect.right = int16_t(gMarkerRect.right + 1);
    }
}

const HostRect& MarkerRect() { return gMarkerRect; }

void SetUpMarkerGrid() { Fill(9); }
void ExtendMarkerGrid() { Fill(27); }
const MarkerGrid& CurrentMarkerGrid() { return gGrid; }

void DrawMarkerShape(int32_t number) {
    // The MARKER setting accepts any number from 0 up; one past the table
    // has no shape, so nothing is drawn rather than calling beyond it.
    if (number < 0 || number >= kMarkerShapeCount) return;
    MarkerShapeTable[number]();
}

void DrawSizedMarker(int32_t number, double t, double* lastSize) {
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
    int32_t entry = 100 + colourIndexOffset + index;
    if (entry < 0) entry = 0;
    if (entry > kColorTableEntries - 1) entry = kColorTableEntries - 1;
    const ColorTableEntry& e =
        reinterpret_cast<const ColorTableEntry*>(*table + sizeof(ColorTableHeader))[entry];
    *out = {e.red, e.green, e.blue};
    const RGBColor c = {e.red, e.green, e.blue};
    RGBForeColor(&c);
}

}  // namespace dalvex

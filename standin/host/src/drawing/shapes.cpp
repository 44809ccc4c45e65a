// The pen, lines, rectangles, ovals, rounded rectangles and polygons in the
// current port, with the raster stand-in's rules (standin/gfx/README.md).
#include "ports.h"

#include <standin/host.h>

#include <algorithm>
#include <cstring>

namespace standin::drawing {

namespace {

// Keeps the pen and colours of the current port and draws lines, shapes and polygons with them.
// The setters only store values in the port; a drawing call then obtains a Target, turns port
// coordinates into device ones and hands them to the canvas with a paint made from the port.
// Between OpenPoly and ClosePoly, LineTo collects points in the port instead of drawing, and
// ClosePoly packs them into the handle that OpenPoly returned. PaintPoly and FramePoly unpack such
// a handle again, and KillPoly disposes of it.
constexpr int kPolygonHeader = 10;  // size and bounding box

// Runs the drawing with the current port's target, unless there is none.
template <class F>
void Draw(F&& draw) {
    // The callback runs at most once, and before Draw returns, so callers may capture locals by
    // reference and move from them.
    PortData* p = Current();
    Target t;
    if (p == nullptr || !TargetOf(*p, t)) return;
    draw(p->port, t);
}

// A negative pen size counts as 0. LineTo and FramePoly draw nothing when either side is 0; the
// other frame routines hand the pen to the canvas as it is.
gfx::Pen PenOf(const GrafPort& port) { return {std::max<int>(port.pnSize.h, 0), std::max<int>(port.pnSize.v, 0)}; }

void LineTo(int16_t h, int16_t v) {
    PortData* p = Current();
    if (p == nullptr) return;
    Point from = p->port.pnLoc;
    // The pen moves before any of the returns below, so its place is right for the next Line even
    // when nothing is drawn. The old place is kept in from, as the line's start.
    p->port.pnLoc = {v, h};
    if (p->openPoly != nullptr) {
        // While a polygon is open its lines are recorded, not drawn.
        if (p->polyPoints.empty()) p->polyPoints.push_back({from.h, from.v});
        // The start was added only ahead of the first line. MoveTo(10, 10), LineTo(20, 10),
        // LineTo(20, 30) thus records (10, 10), (20, 10), (20, 30). A MoveTo between two lines
        // adds no point of its own.
        p->polyPoints.push_back({h, v});
        return;
    }
    Target t;
    if (!TargetOf(*p, t)) return;
    gfx::Pen pen = PenOf(p->port);
    if (pen.width == 0 || pen.height == 0) return;
    t.canvas->Line(t.Device(from), t.Device(Point{v, h}), pen, PenPaint(p->port));
}

std::vector<gfx::Point> PolygonPoints(PolyHandle poly) {
    std::vector<gfx::Point> points;
    // IsHandle must pass before *poly is read, because the argument may be a handle the memory
    // manager doesn't know. Callers get an empty list for it.
    if (poly == nullptr || !TheHost().Memory().IsHandle(reinterpret_cast<Handle>(poly)) || *poly == nullptr) return points;
    int32_t size = TheHost().Memory().HandleSize(reinterpret_cast<Handle>(poly));
    int16_t recorded = (*poly)->polySize;
    // The smaller of the real and the recorded size rules, so a polySize larger than the block
    // can't lead the loop past its end.
    int32_t bytes = std::min<int32_t>(size, recorded);
    if (bytes > kPolygonHeader) points.reserve(size_t(bytes - kPolygonHeader) / sizeof(Point));
    // Counts whole points only. With 4-byte points, 22 bytes give (22 - 10) / 4 = 3 points; with
    // 24 bytes the fourth would end at 26, so there are still 3.
    for (int32_t i = 0; kPolygonHeader + (i + 1) * int32_t(sizeof(Point)) <= bytes; ++i) {
        Point pt;
        std::memcpy(&pt, reinterpret_cast<const char*>(*poly) + kPolygonHeader + i * sizeof(Point), sizeof pt);
        points.push_back({pt.h, pt.v});
    }
    return points;
}

}  // namespace

}  // namespace standin::drawing

using namespace standin;
using namespace standin::drawing;

extern "C" {

void PenSize(int16_t width, int16_t height) {
    // Point stores the vertical part first, hence height before width.
    if (PortData* p = Current()) p->port.pnSize = {height, width};
}

void PenNormal(void) {
    PortData* p = Current();
    if (p == nullptr) return;
    p->port.pnSize = {1, 1};
    p->port.pnMode = patCopy;
    // Every pattern bit is set, which makes the pen solid. The pen's place and the port's colours
    // stay as they were.
    std::fill(std::begin(p->port.pnPat.pat), std::end(p->port.pnPat.pat), uint8_t(0xFF));
}

void PenPat(const Pattern* pattern) {
    if (PortData* p = Current(); p != nullptr && pattern != nullptr) p->port.pnPat = *pattern;
}

void PenMode(int16_t mode) {
    if (PortData* p = Current()) p->port.pnMode = mode;
}

void MoveTo(int16_t h, int16_t v) {
    if (PortData* p = Current()) p->port.pnLoc = {v, h};
}

void Move(int16_t dh, int16_t dv) {
    if (PortData* p = Current()) p->port.pnLoc = {int16_t(p->port.pnLoc.v + dv), int16_t(p->port.pnLoc.h + dh)};
}

void QZLineTo(int16_t h, int16_t v) { LineTo(h, v); }
void WMLineTo(int16_t h, int16_t v) { LineTo(h, v); }

void Line(int16_t dh, int16_t dv) {
    // The target is worked out from the pen's present place, and LineTo then moves the pen there.
    if (PortData* p = Current()) LineTo(int16_t(p->port.pnLoc.h + dh), int16_t(p->port.pnLoc.v + dv));
}

void PaintRect(const HostRect* r) {
    if (r) Draw([&](GrafPort& port, Target& t) { t.canvas->FillRect(t.Device(*r), PenPaint(port)); });
}

void EraseRect(const HostRect* r) {
    if (r) Draw([&](GrafPort& port, Target& t) { t.canvas->FillRect(t.Device(*r), BackPaint(port)); });
}

void QZFrameRect(const HostRect* r) {
    if (r) Draw([&](GrafPort& port, Target& t) { t.canvas->FrameRect(t.Device(*r), PenOf(port), PenPaint(port)); });
}

void QZInvertRect(const HostRect* r) {
    if (!r) return;
    Draw([&](GrafPort&, Target& t) {
        // The port's pen, pattern and colours play no part; the paint keeps its defaults apart
        // from the mode. Xor makes a second call on the same rectangle restore the first.
        gfx::Paint invert;
        invert.mode = gfx::Mode::Xor;
        t.canvas->FillRect(t.Device(*r), invert);
    });
}

void PaintOval(const HostRect* r) {
    if (r) Draw([&](GrafPort& port, Target& t) { t.canvas->FillOval(t.Device(*r), PenPaint(port)); });
}

void FrameOval(const HostRect* r) {
    if (r) Draw([&](GrafPort& port, Target& t) { t.canvas->FrameOval(t.Device(*r), PenOf(port), PenPaint(port)); });
}

void EraseOval(const HostRect* r) {
    if (r) Draw([&](GrafPort& port, Target& t) { t.canvas->FillOval(t.Device(*r), BackPaint(port)); });
}

void PaintRoundRect(const HostRect* r, int16_t ovalWidth, int16_t ovalHeight) {
    if (r)
        Draw([&](GrafPort& port, Target& t) {
            t.canvas->FillRoundRect(t.Device(*r), ovalWidth, ovalHeight, PenPaint(port));
        });
}

void FrameRoundRect(const HostRect* r, int16_t ovalWidth, int16_t ovalHeight) {
    if (r)
        Draw([&](GrafPort& port, Target& t) {
            t.canvas->FrameRoundRect(t.Device(*r), ovalWidth, ovalHeight, PenOf(port), PenPaint(port));
        });
}

PolyHandle OpenPoly(void) {
    PortData* p = Current();
    if (p == nullptr) return nullptr;
    // The new block holds just the header, so until ClosePoly fills it the polygon reads as one
    // without points.
    Handle h = TheHost().Memory().NewHandle(kPolygonHeader);
    if (h == nullptr) return nullptr;
    std::memset(*h, 0, kPolygonHeader);
    (reinterpret_cast<Polygon*>(*h))->polySize = kPolygonHeader;
    p->openPoly = reinterpret_cast<PolyHandle>(h);
    // Points may be left from a recording that ClosePoly gave up early, and LineTo adds its start
    // point only to an empty list.
    p->polyPoints.clear();
    return p->openPoly;
}

void ClosePoly(void) {
    PortData* p = Current();
    if (p == nullptr || p->openPoly == nullptr) return;
    Handle h = reinterpret_cast<Handle>(p->openPoly);
    // Recording ends here whatever happens below, so lines are drawn again even if the handle
    // turns out to be gone or can't grow.
    p->openPoly = nullptr;
    MemoryManager& memory = TheHost().Memory();
    if (!memory.IsHandle(h)) return;
    // Three points take 10 + 3 * 4 = 22 bytes. The cap of 32766 leaves room for (32766 - 10) / 4 =
    // 8189 points exactly.
    int32_t size = kPolygonHeader + int32_t(p->polyPoints.size() * sizeof(Point));
    // A polygon too large for its 16-bit size keeps the points that fit.
    size = std::min<int32_t>(size, 32766);
    if (!memory.ResizeHandle(h, size)) return;
    HostRect box{0, 0, 0, 0};
    if (!p->polyPoints.empty()) {
        // Seeded from the first point, not from zeros, which would stretch the box to the origin.
        // Points (10, 10), (20, 10), (20, 30) give top 10, left 10, bottom 30, right 20.
        box = {int16_t(p->polyPoints[0].y), int16_t(p->polyPoints[0].x), int16_t(p->polyPoints[0].y),
               int16_t(p->polyPoints[0].x)};
        for (const gfx::Point& pt : p->polyPoints) {
            box.top = std::min<int16_t>(box.top, int16_t(pt.y));
            box.left = std::min<int16_t>(box.left, int16_t(pt.x));
            box.bottom = std::max<int16_t>(box.bottom, int16_t(pt.y));
            box.right = std::max<int16_t>(box.right, int16_t(pt.x));
        }
    }
    // *h is read only now because resizing may have moved the block.
    auto* poly = reinterpret_cast<Polygon*>(*h);
    poly->polySize = int16_t(size);
    poly->polyBBox = box;
    // Stops at the capped size, so points beyond it are left out and the index stays within
    // polyPoints.
    for (size_t i = 0; kPolygonHeader + int32_t((i + 1) * sizeof(Point)) <= size; ++i) {
        Point pt{int16_t(p->polyPoints[i].y), int16_t(p->polyPoints[i].x)};
        std::memcpy(*h + kPolygonHeader + i * sizeof(Point), &pt, sizeof pt);
    }
    p->polyPoints.clear();
}

void PaintPoly(PolyHandle poly) {
    std::vector<gfx::Point> points = PolygonPoints(poly);
    Draw([&](GrafPort& port, Target& t) {
        // The points are moved to device coordinates in this call's own copy; the polygon behind
        // the handle keeps its port coordinates and can be drawn again.
        for (gfx::Point& pt : points) pt = t.Device(pt);
        t.canvas->FillPolygon(std::move(points), PenPaint(port));
    });
}

void FramePoly(PolyHandle poly) {
    std::vector<gfx::Point> points = PolygonPoints(poly);
    Draw([&](GrafPort& port, Target& t) {
        gfx::Pen pen = PenOf(port);
        // Checked before the points are converted, since an empty pen or polygon leaves nothing to
        // frame.
        if (pen.width == 0 || pen.height == 0 || points.empty()) return;
        for (gfx::Point& pt : points) pt = t.Device(pt);
        t.canvas->FramePolygon(std::move(points), pen, PenPaint(port));
    });
}

void KillPoly(PolyHandle poly) {
    Handle h = reinterpret_cast<Handle>(poly);
    if (h != nullptr && TheHost().Memory().IsHandle(h)) TheHost().Memory().DisposeHandle(h);
}

void RGBForeColor(const RGBColor* color) {
    if (PortData* p = Current(); p != nullptr && color != nullptr) p->port.rgbFgColor = *color;
}

void RGBBackColor(const RGBColor* color) {
    if (PortData* p = Current(); p != nullptr && color != nullptr) p->port.rgbBgColor = *color;
}

void GetForeColor(RGBColor* color) {
    if (color == nullptr) return;
    // Without a port the answer is black here and white in GetBackColor, so the caller's colour is
    // filled in either way.
    PortData* p = Current();
    *color = p ? p->port.rgbFgColor : RGBColor{0, 0, 0};
}

void GetBackColor(RGBColor* color) {
    if (color == nullptr) return;
    PortData* p = Current();
    *color = p ? p->port.rgbBgColor : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
}

COLORREF WinRGBfromMac(const RGBColor* color) {
    if (color == nullptr) return 0;
    // Keeps the high byte of each component: 0x80FF becomes 0x80. MacRGBfromWin turns that into
    // 0x8080, so a colour that began as a COLORREF survives the round trip.
    return RGB(color->red >> 8, color->green >> 8, color->blue >> 8);
}

void MacRGBfromWin(COLORREF color, RGBColor* out) {
    // Each 8-bit component fills both bytes, so white stays 0xFFFF.
    if (out) *out = {uint16_t(GetRValue(color) * 257), uint16_t(GetGValue(color) * 257), uint16_t(GetBValue(color) * 257)};
}

}  // extern "C"

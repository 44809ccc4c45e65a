// Filled surfaces: the grid painted one cell at a time with the painter's
// method, from the far corner of the grid to the near one, so that nearer
// cells cover farther ones. A cell takes one colour from the mean height of
// its four corners and may be framed.
#include "plot_engine.h"

#include "data_source.h"
#include "device_numbers.h"
#include "held_lines.h"
#include "engine_context.h"
#include "grid_walk.h"
#include "panel_link.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>

namespace dalvex {

namespace {

constexpr double kFarColourLimit = 1e300;

// A height takes a colour of the table when its index's truncation is in
// it: -1 < u < count.
bool HeightInColours(double z, int32_t count, double base, double span) {
    const double u = count * (z - base) / span;
    return u > -1.0 && u < count;
}

}  // namespace

void PlotEngine::ColourScaleRange(double* base, double* span) const {
    const PlotSettings& settings = EngineSettings();
    if (settings.colorScale) {
        *base = -1.0;
        *span = 2.0;
        return;
    }
    // Halves, so that data spanning the doubles give a finite range. A data
    // range without extent maps every limit to the bottom of the table
    // instead of dividing by nothing.
    // A limit far off data of a tiny range (1e8 beside data of 1e-300) lies
    // past the doubles in those units: it is held to +-1e300, far past the
    // data's -1 .. 1 and still leaving the colour index of every point (the
    // count times its distance from the base) finite.
    const bool extent = zMax - zMin > 0;
    auto limit = [&](double z) {
        const double c = SpanFraction(z, zMin, zMax) * 2.0 - 1.0;
        return std::isnan(c) ? c : std::clamp(c, -kFarColourLimit, kFarColourLimit);
    };
    const double cMin = extent ? limit(settings.colorMinZ) : -1.0;
    const double cMax = extent ? limit(settings.colorMaxZ) : -1.0;
    *base = cMin;
    *span = cMax - cMin;
    // Limits apart in data units that the data's far wider range makes one
    // (2 and 3 beside data of 1e300) are still a range: the smallest span
    // there is, so that everything outside takes the end colours. Equal
    // limits span one half of the Z range.
    if (!(*span > 0))
        *span = extent && settings.colorMaxZ > settings.colorMinZ ? std::numeric_limits<double>::min() : 1.0;
}

void PlotEngine::SetFillColourRange() {
    ColourScaleRange(&colourBase, &colourSpan);
    // Fill compares the base with the sum of a cell's four corners.
    if (!EngineSettings().colorScale && !smooth) colourBase *= 4.0;
}

FillOrder PlotEngine::FillTraversal() const {
    const int32_t quadrant = WalkQuadrant(phi);
    walk_detail::AxisRun outer = walk_detail::TurnedY(quadrant);
    walk_detail::AxisRun across = walk_detail::TurnedX(quadrant);
    // The walkers go nearest first; painting goes the other way round. From
    // the inside the walkers already run from the far corner.
    if (!WalkInside(theta)) {
        outer.direction = -outer.direction;
        across.direction = -across.direction;
    }
    FillOrder order;
    order.outerAreColumns = outer.columns;
    order.outerCount = outer.columns ? lineCountX : lineCountY;
    order.acrossCount = outer.columns ? lineCountY : lineCountX;
    order.outerForward = outer.direction > 0;
    order.acrossForward = across.direction > 0;
    return order;
}

void PlotEngine::DrawFilledSurface(OffscreenImage* target) {
    const PlotSettings& settings = EngineSettings();
    PlotWindow* window = CurrentWindow();
    const int32_t quadrant = WalkQuadrant(phi);
    if (window != nullptr) window->ready = 0;
    SetFillColourRange();

    const FillOrder order = FillTraversal();
    int32_t total = order.outerCount;
    if (quadrant == 0 && !WalkInside(theta) && settings.drawSolidSkirt) total += lineCountX + lineCountY;
    ProgressStart(total);

    auto gridPoint = [&](int32_t line, int32_t position, int32_t* column, int32_t* row) {
        const int32_t l = order.outerForward ? line : order.outerCount - 1 - line;
        const int32_t p = order.acrossForward ? position : order.acrossCount - 1 - position;
        *column = order.outerAreColumns ? l : p;
        *row = order.outerAreColumns ? p : l;
    };
    struct Corner {
        FillPoint point;
        double z;
    };
    auto corner = [&](int32_t line, int32_t position) {
        int32_t column, row;
        gridPoint(line, position, &column, &row);
        Corner c;
        ProjectGridPoint(column, row, quadrant, &c.point.h, &c.point.v);
        c.z = GridZ(column, row);
        return c;
    };

    for (int32_t b = 0; b + 1 < order.outerCount; ++b) {
        if (target != nullptr) {
            SetPort(windowPort);
            ProgressStep(b);
            const bool stop = DrawingAbortRequested() != 0;
            target->SelectImagePort();
            if (stop) break;
        }
        Corner onB = corner(b, 0);
        Corner onNext = corner(b + 1, 0);
        for (int32_t p = 1; p < order.acrossCount; ++p) {
            const Corner nextOnB = corner(b, p);
            const Corner nextOnNext = corner(b + 1, p);
            PaintQuad(onB.point, nextOnB.point, nextOnNext.point, onNext.point, onB.z, nextOnB.z, nextOnNext.z,
                      onNext.z);
            onB = nextOnB;
            onNext = nextOnNext;
        }
    }

    ProgressFinish();
    if (target != nullptr) target->SelectImagePort();
    if (window != nullptr) window->ready = 1;
}

void PlotEngine::PaintQuad(const FillPoint& p1, const FillPoint& p2, const FillPoint& p3, const FillPoint& p4,
                           double z1, double z2, double z3, double z4) {
    const PlotSettings& settings = EngineSettings();
    const FillPoint* corners[4] = {&p1, &p2, &p3, &p4};
    if (source != nullptr && source->anyNaN) {
        for (const FillPoint* c : corners)
            if (std::isnan(c->h) || std::isnan(c->v)) return;
    }
    const int32_t count = std::min(colourCount, kColorArraySize);
    if (colorArray == nullptr || count < 1) return;

    // The index before truncation: a cell is inside the table when its
    // truncation is, which keeps huge values from wrapping back into it.
    // Smoother Fill's base is one of a single height, Fill's one of the sum.
    const double sum = z1 + z2 + z3 + z4;
    double t;
    if (settings.colorScale) {
        t = count * 0.125 * (sum + 4.0);
        if (t >= count && t < count + 1) t = count - 1;  // all four corners at the top
    } else {
        t = count * (smooth ? 0.25 * sum - colourBase : 0.25 * (sum - colourBase)) / colourSpan;
        if (settings.colorClip == 0 && !std::isnan(t)) t = std::clamp(t, 0.0, double(count - 1));
    }
    const bool inside = t > -1.0 && t < count;

    const bool frameIt = !smooth && settings.fillFrame != 0 && (inside || settings.colorClip == 2);
    if (!inside && !frameIt) {
        if (smooth) PaintSmoothQuad(p1, p2, p3, p4, z1, z2, z3, z4);
        return;
    }

    PolyHandle poly = OpenPoly();
    double ch[4], cv[4];
    for (int32_t k = 0; k < 4; ++k) {
        ch[k] = corners[k]->h * inverseMask + originH;
        cv[k] = originV - corners[k]->v * inverseMask;
    }
    HeldPolygonPath(ch, cv, 4);
    ClosePoly();
    if (poly == nullptr) {
        if (smooth) PaintSmoothQuad(p1, p2, p3, p4, z1, z2, z3, z4);
        return;
    }
    // Smoother Fill's paint under the bands: where the colour range clips,
    // only a cell whose every corner takes a colour, else the parts the
    // range leaves out would be painted in the mean's colour.
    bool underPaint = inside;
    if (smooth && settings.colorScale == 0 && settings.colorClip != 0)
        for (double z : {z1, z2, z3, z4}) underPaint = underPaint && HeightInColours(z, count, colourBase, colourSpan);
    if (underPaint) {
        gSetForegroundColor(&colorArray->colors[HeldIndex(t, count)]);
        PaintPoly(poly);
    }
    if (smooth) {
        // Smoother Fill paints the cell as Fill does, in the colour of its
        // mean height, under its bands, which are not widened: bands whose
        // corners were moved half a pixel from their middle along h and v
        // each on its own could leave pixels just inside the cell's edge
        // uncovered, showing the background through the surface. A band's
        // frame hangs a pixel out of the cell on its right and lower sides,
        // as a cell's frame does: the bands are framed only with the cells,
        // else the frames would notch the surface's edge, and the cell's
        // paint shows in any seam between bands.
        KillPoly(poly);
        PaintSmoothQuad(p1, p2, p3, p4, z1, z2, z3, z4);
        return;
    }
    if (frameIt) {
        gSetForegroundColor(&settings.fillFrameRGB);
        FramePoly(poly);
    }
    KillPoly(poly);
}

// Smoother Fill: the cell as two triangles in bands of equal height, then
// its frame, which a corner outside the colours leaves out when clipping.
void PlotEngine::PaintSmoothQuad(const FillPoint& p1, const FillPoint& p2, const FillPoint& p3,
                                 const FillPoint& p4, double z1, double z2, double z3, double z4) {
    const PlotSettings& settings = EngineSettings();
    const FillPoint* corners[4] = {&p1, &p2, &p3, &p4};
    double h[4], v[4];
    for (int32_t k = 0; k < 4; ++k) {
        h[k] = corners[k]->h * inverseMask + originH;
        v[k] = originV - corners[k]->v * inverseMask;
    }
    double th[3] = {h[0], h[1], h[2]}, tv[3] = {v[0], v[1], v[2]};
    const double first[3] = {z1, z2, z3};
    const bool framed = settings.fillFrame != 0;
    GraduatedTriangleFill(th, tv, first, colourBase, colourSpan, false, framed);
    double sh[3] = {h[3], h[0], h[2]}, sv[3] = {v[3], v[0], v[2]};
    const double second[3] = {z4, z1, z3};
    GraduatedTriangleFill(sh, sv, second, colourBase, colourSpan, false, framed);
    if (settings.fillFrame == 0) return;
    if (settings.colorScale == 0 && settings.colorClip == 1) {
        const int32_t count = std::min(colourCount, kColorArraySize);
        for (double z : {z1, z2, z3, z4})
            if (!HeightInColours(z, count, colourBase, colourSpan)) return;
    }
    PolyHandle poly = OpenPoly();
    HeldPolygonPath(h, v, 4);
    ClosePoly();
    if (poly == nullptr) return;
    gSetForegroundColor(&settings.fillFrameRGB);
    FramePoly(poly);
    KillPoly(poly);
}

}  // namespace dalvex

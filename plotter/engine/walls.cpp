// The far faces of the box behind the surface, and the wall grid: one
// horizontal line across each far wall at every wall-grid level.
#include "contour_paths.h"
#include "plot_engine.h"
#include "device_numbers.h"
#include "engine_context.h"
#include "held_lines.h"
#include "shared_routines.h"

namespace dalvex {
namespace {

constexpr RGB16 kWallDark = {0x99AA, 0x99AA, 0xF000};
constexpr RGB16 kWallLight = {0xCCCC, 0xCCCC, 0xF000};
constexpr RGB16 kFarPlane = {0x9999, 0x9999, 0x9999};
constexpr RGB16 kWallsBlack = {0, 0, 0};

// Seen from the inner half turn the far vertical edge of the box is the
// opposite corner of the rotated frame.
bool ThetaInside(double theta) { return theta > 90 && theta < 270; }

}  // namespace

// The layout keeps the half extents negative: the box's positive corner is
// at minus those.
double PlotEngine::FarCornerX(bool inside) const { return inside ? xHalfExtent : -xHalfExtent; }
double PlotEngine::FarCornerY(bool inside) const { return inside ? yHalfExtent : -yHalfExtent; }

namespace {

}  // namespace

void PlotEngine::PaintFarWalls() {
    const PlotSettings& settings = EngineSettings();
    const bool inside = ThetaInside(theta);
    const double a = FarCornerX(inside), b = FarCornerY(inside);
    const double zh = zHalf;
    const double zPlane = theta >= 0 && theta < 180 ? -zh : zh;

    struct Corner {
        double x, y, z;
    };
    auto paint = [&](const Corner (&c)[4], const RGB16& colour) {
        // The outline in pixels, clipped to the guard band as a polygon: a
        // wall reaching far off the output (a Z scale of thousands) keeps
        // its shape, whatever the output's resolution.
        double h[4], v[4];
        for (int i = 0; i < 4; ++i) {
            Project(c[i].x, c[i].y, c[i].z, &h[i], &v[i]);
            h[i] = h[i] * inverseMask + originH;
            v[i] = originV - v[i] * inverseMask;
        }
        PolyHandle poly = OpenPoly();
        HeldPolygonPath(h, v, 4);
        ClosePoly();
        if (poly == nullptr) return;
        gSetForegroundColor(&colour);
        PaintPoly(poly);
        KillPoly(poly);
    };
    const Corner alongX[4] = {{a, b, -zh}, {a, b, zh}, {-a, b, zh}, {-a, b, -zh}};
    const Corner alongY[4] = {{a, b, -zh}, {a, b, zh}, {a, -b, zh}, {a, -b, -zh}};
    if (inside) {
        paint(alongY, kWallDark);
        paint(alongX, kWallLight);
    } else {
        paint(alongX, kWallDark);
        paint(alongY, kWallLight);
    }
    if ((settings.imageType & 1) == 0) {
        const Corner plane[4] = {{a, b, zPlane}, {a, -b, zPlane}, {-a, -b, zPlane}, {-a, b, zPlane}};
        paint(plane, kFarPlane);
    }
    gSetForegroundColor(&kWallsBlack);
}

void PlotEngine::DrawLevelOnWalls(double level, double share) {
    if (zMax == zMin) return;
    const PlotSettings& settings = EngineSettings();
    gSetForegroundColor(&settings.gridRGB);
    const double zl = ((std::isnan(share) ? SpanFraction(level, zMin, zMax) : share) * 2 - 1) * zHalf;
    const bool inside = ThetaInside(theta);
    const double a = FarCornerX(inside), b = FarCornerY(inside);
    auto line = [&](double x1, double y1, double x2, double y2) {
        double h1, v1, h2, v2;
        Project(x1, y1, zl, &h1, &v1);
        Project(x2, y2, zl, &h2, &v2);
        // The surface painted after a filled plot covers what it hides;
        // a wire-frame has its horizons to hide the lines behind it.
        if (fill) DrawPiece(h1, v1, h2, v2);
        else ClipToHorizon(&h1, &v1, &h2, &v2);
    };
    line(a, b, a, -b);
    line(a, b, -a, b);
}

void PlotEngine::DrawContourLevelLines() {
    for (ContourLevelNode* n = wallLevels; n; n = n->next) DrawLevelOnWalls(n->level, n->share);
}

// The shadow switch has nothing to draw.
void PlotEngine::DrawShadow() {}

}  // namespace dalvex

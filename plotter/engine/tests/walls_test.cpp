// The far walls and plane of the box for both sides of the turn, and the
// wall grid's lines across the far walls, broken behind the surface.
#include "engine_fixture.h"

#include "contour_paths.h"

#include <standin/gfx.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::PlotEngine;
using dalvex::RGB16;

struct Shape {
    std::string colour;
    std::vector<std::pair<int, int>> points;
};

// The recorded calls whose name starts with `kind`, with their points and colour.
std::vector<Shape> Recorded(const std::string& kind) {
    std::vector<Shape> out;
    for (const std::string& call : standin::graphics::RecordedCalls()) {
        // "<canvas>: <Kind> <points> ..."
        if (call.find(": " + kind + " ") == std::string::npos) continue;
        Shape s;
        const size_t hash = call.find('#');
        if (hash != std::string::npos) s.colour = call.substr(hash, 7);
        size_t at = 0;
        while ((at = call.find('(', at)) != std::string::npos) {
            int x = 0, y = 0;
            if (std::sscanf(call.c_str() + at, "(%d,%d)", &x, &y) == 2) s.points.push_back({x, y});
            ++at;
        }
        out.push_back(s);
    }
    return out;
}

class Walls : public EngineTest {
protected:
    PlotEngine& Bump(int n = 9) {
        PlotEngine& e = Engine(Matrix("m", n, n, [n](int i, int j) {
            const double x = i - (n - 1) / 2.0, y = j - (n - 1) / 2.0;
            return std::exp(-(x * x + y * y) / 4.0);
        }));
        SetPort(window_->Port());
        EXPECT_EQ(e.Layout(), 0);
        EXPECT_EQ(e.EnsureHorizons(), 0);
        e.UsePlainSegments();
        return e;
    }
    void Turn(PlotEngine& e, double theta) {
        e.theta = theta;
        e.UpdateViewTrig();
    }
    // The pixel a box point lands on, as the segment drawers place it.
    std::pair<int, int> Pixel(PlotEngine& e, double x, double y, double z) {
        double h, v;
        e.Project(x, y, z, &h, &v);
        return {int(std::floor(h * e.inverseMask + e.originH)), int(std::floor(e.originV - v * e.inverseMask))};
    }
    static bool Near(std::pair<int, int> a, std::pair<int, int> b) {
        return std::abs(a.first - b.first) <= 1 && std::abs(a.second - b.second) <= 1;
    }
};

TEST_F(Walls, TheWallsAndThePlaneSitAtTheFarCorner) {
    PlotEngine& e = Bump();
    // The layout's half extents are negative; the box's positive corner is
    // at minus those.
    const double xh = -e.xHalfExtent, yh = -e.yHalfExtent, zh = e.zHalf;
    ASSERT_GT(std::abs(xh), 1);
    ASSERT_GT(zh, 1);
    const std::string dark = "#9999F0", light = "#CCCCF0", grey = "#999999";
    const struct {
        double theta;
        int imageType;
        double a, b, zPlane;
        std::vector<std::string> colours;
    } cases[] = {
        {40, 0, xh, yh, -zh, {dark, light, grey}},
        {200, 0, -xh, -yh, zh, {dark, light, grey}},
        {40, 1, xh, yh, -zh, {dark, light}},
        {200, 3, -xh, -yh, zh, {dark, light}},
        {300, 0, xh, yh, zh, {dark, light, grey}},
        {120, 0, -xh, -yh, -zh, {dark, light, grey}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "theta " << c.theta << " IMAGETYPE " << c.imageType);
        Turn(e, c.theta);
        S().imageType = int16_t(c.imageType);
        standin::graphics::RecordCalls(true);
        standin::graphics::ClearRecordedCalls();
        e.PaintFarWalls();
        standin::graphics::RecordCalls(false);
        const std::vector<Shape> polys = Recorded("FillPolygon");
        std::vector<std::string> colours;
        for (const Shape& s : polys) colours.push_back(s.colour);
        EXPECT_EQ(colours, c.colours);
        if (polys.size() != c.colours.size()) continue;
        // Both walls stand on the far vertical edge: each has its bottom and
        // top corner among its points.
        for (int w = 0; w < 2; ++w) {
            bool bottom = false, top = false;
            for (const auto& p : polys[w].points) {
                bottom |= Near(p, Pixel(e, c.a, c.b, -zh));
                top |= Near(p, Pixel(e, c.a, c.b, zh));
            }
            EXPECT_TRUE(bottom && top) << "wall " << w;
        }
        if (polys.size() == 3) {
            // The plane's corners, all at its own height.
            for (const auto& corner : {std::pair{c.a, c.b}, std::pair{c.a, -c.b}, std::pair{-c.a, -c.b}}) {
                bool found = false;
                for (const auto& p : polys[2].points) found |= Near(p, Pixel(e, corner.first, corner.second, c.zPlane));
                EXPECT_TRUE(found) << corner.first << "," << corner.second;
            }
        }
    }
    S().imageType = 0;
}

TEST_F(Walls, TheFarCornerIsTheOneFurthestFromTheViewer) {
    // The walls' shared vertical edge is the box edge furthest from the
    // viewer, on both sides of the turn.
    PlotEngine& e = Bump();
    const double xh = -e.xHalfExtent, yh = -e.yHalfExtent;
    for (double theta : {40.0, 200.0}) {
        Turn(e, theta);
        standin::graphics::RecordCalls(true);
        standin::graphics::ClearRecordedCalls();
        e.PaintFarWalls();
        standin::graphics::RecordCalls(false);
        const std::vector<Shape> polys = Recorded("FillPolygon");
        ASSERT_EQ(polys.size(), 3u);
        // The corners of the plane: the far one is the one the two walls share.
        std::set<std::pair<int, int>> first(polys[0].points.begin(), polys[0].points.end());
        int shared = 0;
        for (const auto& p : polys[1].points) shared += first.count(p) ? 1 : 0;
        EXPECT_GE(shared, 2) << "theta " << theta;
        const double a = theta == 40 ? xh : -xh, b = theta == 40 ? yh : -yh;
        // Towards the viewer is the cross product of the screen's right
        // and up directions.
        const double dx = e.hy * e.vz, dy = -e.hx * e.vz;
        EXPECT_LT(a * dx + b * dy, -a * dx - b * dy) << "theta " << theta;
    }
}

TEST_F(Walls, FiveLevelsGiveFiveLinesPerWallBrokenBehindTheSurface) {
    PlotEngine& e = Bump();
    Turn(e, 40);
    S().gridRGB = {0x1200, 0x3400, 0x5600};
    S().grids = 1;
    S().ticks = 0;
    S().noTicksRegion = 0;
    S().numGrids = 5;
    e.DeleteContourLevels();
    ASSERT_EQ(e.BuildContourLevels(), 0);
    int levels = 0;
    for (dalvex::ContourLevelNode* n = e.wallLevels; n; n = n->next) ++levels;
    ASSERT_EQ(levels, 5);

    auto lines = [&] {
        standin::graphics::RecordCalls(true);
        standin::graphics::ClearRecordedCalls();
        e.DrawContourLevelLines();
        standin::graphics::RecordCalls(false);
        return Recorded("Line");
    };
    e.ResetHorizons();
    e.RestoreHorizonRange();
    std::vector<Shape> open = lines();
    ASSERT_EQ(open.size(), 10u) << "nothing in front: one whole line per level and wall";
    for (const Shape& s : open) EXPECT_EQ(s.colour, "#123456");

    // The surface in front of the middle of the wall along Y': its columns
    // hold a band covering every height.
    const double a = -e.xHalfExtent, b = -e.yHalfExtent;
    double hA, vA, hB, vB, hC, vC;
    e.Project(a, b, 0, &hA, &vA);
    e.Project(a, -b, 0, &hB, &vB);
    e.Project(-a, b, 0, &hC, &vC);
    ASSERT_TRUE((hB - hA) * (hC - hA) < 0) << "the two walls lie on either side of the corner";
    const int lo = int(std::min(hA, hB)), hi = int(std::max(hA, hB));
    const int from = lo + (hi - lo) / 3, to = lo + 2 * (hi - lo) / 3;
    ASSERT_TRUE(from >= 0 && to < e.HorizonEntries());
    e.ResetHorizons();
    for (int c = from; c <= to; ++c) e.upperHorizon[c] = 1e6, e.lowerHorizon[c] = -1e6;
    e.RestoreHorizonRange();
    std::vector<Shape> broken = lines();
    EXPECT_EQ(broken.size(), 15u) << "each line on that wall in two pieces, the other wall whole";
    // No piece enters the covered columns.
    for (const Shape& s : broken) {
        ASSERT_EQ(s.points.size(), 2u);
        const double mid = (s.points[0].first + s.points[1].first) / 2.0;
        const double left = std::floor(from * e.inverseMask + e.originH) + 2;
        const double right = std::floor(to * e.inverseMask + e.originH) - 2;
        EXPECT_FALSE(mid > left && mid < right) << s.points[0].first << ".." << s.points[1].first;
    }
    e.DeleteContourLevels();
}

TEST_F(Walls, FlatDataOrNoLevelsGiveNoWallLines) {
    PlotEngine& e = Bump();
    Turn(e, 40);
    S().grids = 1;
    S().ticks = 0;
    S().noTicksRegion = 0;
    S().numGrids = 5;
    e.DeleteContourLevels();
    ASSERT_EQ(e.BuildContourLevels(), 0);
    e.ResetHorizons();
    e.RestoreHorizonRange();
    // The Z range emptied after the levels were made.
    const double zMax = e.zMax;
    e.zMax = e.zMin;
    standin::graphics::RecordCalls(true);
    standin::graphics::ClearRecordedCalls();
    e.DrawContourLevelLines();
    e.DrawLevelOnWalls(e.zMin);
    standin::graphics::RecordCalls(false);
    EXPECT_TRUE(Recorded("Line").empty());
    e.zMax = zMax;
    e.DeleteContourLevels();
    standin::graphics::RecordCalls(true);
    standin::graphics::ClearRecordedCalls();
    e.DrawContourLevelLines();
    standin::graphics::RecordCalls(false);
    EXPECT_TRUE(Recorded("Line").empty());
}

}  // namespace
}  // namespace dalvex_test

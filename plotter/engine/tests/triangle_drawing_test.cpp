// The triangle plot types: the surface built from scattered points or from
// triangle rows, contour levels, the flat triangulation, the colours of the
// filled triangles and their graduated fill, the shade, and the painter's
// order checked against a per-pixel depth test on a random terrain.
#include "point_plot_fixture.h"

#include "contour_paths.h"
#include "dalvex_errors.h"
#include "engine_context.h"
#include "offscreen_image.h"
#include "triangulated_surface.h"

#include <orvik_host.h>
#include <standin/gfx.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>

namespace dalvex_test {
namespace {

using dalvex::PlotEngine;

class Triangles : public PointPlotTest {
protected:
    // An engine over the points, the plot type Triangle Surface (mode 1) or
    // Triangle Object (mode 2).
    PlotEngine& TriangleEngine(const std::vector<double>& x, const std::vector<double>& y,
                               const std::vector<double>& z, int32_t mode) {
        S().plotType = mode == 2 ? 0x100 : 0x80;
        S().plotTypeItem = mode == 2 ? 9 : 8;
        return PointEngine(x, y, z, mode);
    }
    // A 5 x 4 grid of points over a tilted plane.
    PlotEngine& GridEngine(int32_t mode) {
        std::vector<double> x, y, z;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 5; ++i) x.push_back(i), y.push_back(j), z.push_back(i + 2 * j);
        return TriangleEngine(x, y, z, mode);
    }
};

TEST_F(Triangles, ContourLevelsComeInEqualStepsOrFromTheLevelWaveAndNotForScatteredSources) {
    S().contour = 1;
    S().numContourLevels = 5;
    PlotEngine& e = Engine(Matrix("m", 6, 5, [](int i, int j) { return double(i * j); }));
    ASSERT_NE(e.contourLevels, nullptr);
    ASSERT_NE(e.contourPaths, nullptr);
    const double want[] = {-2, -1, -0.6, -0.2, 0.2, 0.6, 1};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(e.contourLevels[i], want[i], 1e-12) << i;
    // Levels 0 .. 4 traced, the top one not.
    EXPECT_LE(e.contourPaths->HighestLevelKey(), 4);
    EXPECT_GE(e.contourPaths->HighestLevelKey(), 3);

    // Three values of the level wave, mapped with the Z range 0 .. 20.
    S().useContourLevelWave = 1;
    source_->slots[dalvex::kSlotContourLevels].wave = Wave("levels", {5, 10, 15});
    EXPECT_EQ(e.ComputeContours(), 0);
    EXPECT_EQ(S().numContourLevels, 3);
    EXPECT_NEAR(e.contourLevels[1], -0.5, 1e-12);
    EXPECT_NEAR(e.contourLevels[3], 0.5, 1e-12);
    // A text or complex level wave holds no levels: 10029 before any is read.
    source_->slots[dalvex::kSlotContourLevels].wave = standin::MakeTextWave("tl", {"5", "10"}, {2, 0, 0, 0}).Block();
    EXPECT_EQ(e.ComputeContours(), dalvex::kErrorBadImageWave);
    source_->slots[dalvex::kSlotContourLevels].wave =
        Wave("cl", {5, 0, 10, 0}, standin::num_type::kFloat64 | standin::num_type::kComplex, {2, 0, 0, 0});
    EXPECT_EQ(e.ComputeContours(), dalvex::kErrorBadImageWave);
    EXPECT_EQ(S().numContourLevels, 3);

    S().useContourLevelWave = 0;
    S().numContourLevels = 5;
    PlotEngine& points = GridEngine(1);
    EXPECT_EQ(points.contourPaths, nullptr);
}

TEST_F(Triangles, TriangleRowsOutOfRangeOrWithoutANumberAreLeftOutAndOnlyThreeColumnsAreRead) {
    window_->sources[dalvex::kSlotTriangles].wave =
        Wave("t", {0, 1, 0, 2, 3, 5, 6, 1, 1, 7, 5, 6, 20, kNaN, 2, 3}, standin::num_type::kFloat64, {4, 4, 0, 0});
    // Four columns: refused, no surface.
    PlotEngine& four = GridEngine(2);
    EXPECT_EQ(four.triangles, nullptr);
    EXPECT_EQ(four.BuildTriangulatedSurface(), dalvex::kErrorUnsupportedWave);
    EXPECT_EQ(four.triangles, nullptr);
    // A failed rebuild is tried again at the next drawing, which fails alike.
    EXPECT_EQ(window_->triangulationChanged, 1);

    // Rows {0,1,5}, {1,5,6}, {0,1,20} (20 = N), {1,NaN,7}: two are kept.
    window_->sources[dalvex::kSlotTriangles].wave =
        Wave("t3", {0, 1, 0, 1, 1, 5, 1, kNaN, 5, 6, 20, 7}, standin::num_type::kFloat64, {4, 3, 0, 0});
    PlotEngine& e = GridEngine(2);
    ASSERT_NE(e.triangles, nullptr);
    EXPECT_EQ(e.triangleCount, 2);
    EXPECT_EQ(e.triangles->DataTriangleCount(), 2);
    const auto& r = e.triangles->triangles->At(1);
    EXPECT_EQ(r.corner[0], 1);
    EXPECT_EQ(r.corner[1], 5);
    EXPECT_EQ(r.corner[2], 6);
}

TEST_F(Triangles, FewerThanFourPointsPrintTheMessageAndDrawNoTriangles) {
    host().ClearHistory();
    PlotEngine& e = TriangleEngine({0, 1, 2}, {0, 2, 1}, {0, 1, 2}, 1);
    EXPECT_EQ(e.triangles, nullptr);
    EXPECT_NE(host().HistoryText().find("A minimum of 4 data points are required.\r"), std::string::npos);
    EXPECT_EQ(e.BuildTriangulatedSurface(), -2);
    EXPECT_TRUE(CallsWith(RecordedDrawing([&] { e.DrawTriangleSurface(); }), "Polygon").empty());
}

TEST_F(Triangles, TooFewPointsEndTheRenderPassWithoutAnErrorButWantOfMemoryStillAnswersIt) {
    PlotEngine& e = TriangleEngine({0, 1, 0}, {0, 0, 1}, {0, 1, 2}, 1);
    dalvex::OffscreenImage image;
    ASSERT_EQ(image.Allocate(window_->Port(), &e.paneRect, e.colorTable, 8), 0);
    struct Case {
        const char* what;
        bool starved;  // the point flags of the triangulation cannot be had
        int32_t answer;
    } cases[] = {{"three points", false, 0}, {"no memory", true, dalvex::kOutOfMemory}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host().ClearHistory();
        window_->triangulationChanged = 1;
        if (c.starved)
            host().Memory().SetFailurePolicy([](const standin::AllocationRequest& r) {
                return r.kind == standin::AllocationRequest::NewPtr && r.size == 6 * sizeof(int32_t);
            });
        image.BeginDrawing(&e.paneRect, 0, nullptr);
        EXPECT_EQ(e.Draw(dalvex::kRenderIntoTarget, &image), c.answer);
        host().Memory().SetFailurePolicy(nullptr);
        image.RestorePort();
        // Either way the pass ends before anything is drawn and the surface
        // is made again at the next drawing.
        EXPECT_EQ(e.PassLayerCount(), 0);
        EXPECT_EQ(e.triangles, nullptr);
        EXPECT_EQ(window_->triangulationChanged, 1);
        EXPECT_EQ(host().HistoryText() == "A minimum of 4 data points are required.\r", !c.starved);
    }
}

TEST_F(Triangles, TheFlatTriangulationLiesInTheBottomOrTopPlaneAndLeavesOutTheEnclosingTriangle) {
    PlotEngine& e = GridEngine(1);
    ASSERT_NE(e.triangles, nullptr);
    const int32_t count = e.triangles->DataTriangleCount();
    EXPECT_EQ(count, 24);  // 2 (5 - 1)(4 - 1) on a grid
    for (double level : {1.0, -1.0}) {
        SCOPED_TRACE(level);
        const auto frames = CallsWith(RecordedDrawing([&] { e.DrawTriangulationOverlay(level); }), "FramePolygon");
        ASSERT_EQ(int32_t(frames.size()), count);
        // Every corner is the projection of a data point at Z = -level.
        std::set<std::pair<int, int>> corners;
        e.Layout();
        e.SetFullTurnProjection();
        for (int32_t i = 0; i < e.triangles->n; ++i) {
            double h, v;
            e.Project(-e.xHalfExtent * e.triangles->PointX(i), -e.yHalfExtent * e.triangles->PointY(i),
                      -e.zHalf * level, &h, &v);
            corners.insert({dalvex::Truncate(e.originH + h * e.inverseMask),
                            dalvex::Truncate(e.originV - v * e.inverseMask)});
        }
        e.UpdateViewTrig();
        for (const std::string& f : frames)
            for (const auto& p : PixelsOf(f)) EXPECT_TRUE(corners.count(p)) << f;
    }
}

TEST_F(Triangles, TheWireframeSkipsTrianglesAtDroppedPoints) {
    PlotEngine& e = GridEngine(1);
    const auto all = CallsWith(RecordedDrawing([&] { e.DrawTriangleWireframe(); }), "Line ");
    EXPECT_EQ(all.size(), 24u * 3);
    // The grid's corner point 0 lies in one triangle or two.
    e.triangles->active[0] = 0;
    const auto fewer = CallsWith(RecordedDrawing([&] { e.DrawTriangleWireframe(); }), "Line ");
    EXPECT_TRUE(fewer.size() == 23u * 3 || fewer.size() == 22u * 3) << fewer.size();
}

TEST_F(Triangles, TheColourModesOfAFilledTriangle) {
    PlotEngine& e = GridEngine(1);
    S().fillFrame = 0;
    e.Layout();
    e.SetFullTurnProjection();
    const double h[3] = {10, 60, 30}, v[3] = {10, 10, 50}, z[3] = {-0.5, 0, 0.5};
    auto fill = [&](int32_t mode, double shade) {
        S().triangleColorMode = int16_t(mode);
        const auto fills = CallsWith(RecordedDrawing([&] { e.DrawTriangle(h, v, z, 3, shade); }), "FillPolygon");
        return fills.size() == 1 ? fills[0] : std::string("none");
    };
    auto colourOf = [](const dalvex::RGB16& c) {
        char text[16];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", c.red >> 8, c.green >> 8, c.blue >> 8);
        return std::string(text);
    };
    // The colour wave's row 3 beats the colour map.
    S().triangleRGB = {0x1100, 0x2200, 0x3300};
    source_->slots[dalvex::kSlotColor].wave =
        Wave("c", {0, 0, 0, 0xAA00, 0, 0, 0, 0xBB00, 0, 0, 0, 0xCC00}, standin::num_type::kFloat64, {4, 3, 0, 0});
    EXPECT_NE(fill(4 | 1, -1).find("#AABBCC"), std::string::npos);
    // The colour map by the mean Z (0) over the default range.
    const int32_t n = std::min(e.colourCount, dalvex::kColorArraySize);
    EXPECT_NE(fill(1, -1).find(colourOf(e.colorArray->colors[(n - 1) / 2])), std::string::npos);
    // Shading alone: a colour-table entry from 101 to 199.
    auto* entries = reinterpret_cast<dalvex::ColorTableEntry*>(*e.colorTable + sizeof(dalvex::ColorTableHeader));
    for (uint16_t k = 0; k < 256; ++k) entries[k] = {k, uint16_t(k << 8), 0, 0};
    for (double s : {0.01, 0.5, 0.577, 3.0}) {
        const int entry = std::min(int(s * 100 + 100), 199);
        char want[16];
        std::snprintf(want, sizeof want, "#%02X0000", entry);
        EXPECT_NE(fill(8, s).find(want), std::string::npos) << s;
    }
    // Neither: the constant colour.
    EXPECT_NE(fill(0x10, -1).find("#112233"), std::string::npos);
    e.UpdateViewTrig();
}

TEST_F(Triangles, GraduatedFillBandsFlatTrianglesAndCornersBeyondTheRange) {
    PlotEngine& e = GridEngine(1);
    double h[3] = {10, 200, 100}, v[3] = {10, 20, 150};
    auto bands = [&](std::vector<double> zs) {
        double hh[3] = {h[0], h[1], h[2]}, vv[3] = {v[0], v[1], v[2]};
        const double z[3] = {zs[0], zs[1], zs[2]};
        return CallsWith(RecordedDrawing([&] { e.GraduatedTriangleFill(hh, vv, z, -1, 2); }), "FillPolygon").size();
    };
    const int32_t n = std::min(e.colourCount, dalvex::kColorArraySize);
    EXPECT_EQ(bands({0.3, 0.3, 0.3}), 1u);
    EXPECT_EQ(bands({-1.002, 0, 1}), 0u);
    EXPECT_EQ(bands({-1, 0, 1.0011}), 0u);
    // From -1 to 1 in steps of 1 / n: 2n bands, each painted.
    EXPECT_EQ(bands({-1, 0.2, 1}), size_t(2 * n));
    // A fall of under two steps is one polygon.
    EXPECT_EQ(bands({0, 1.5 / n, 0.5 / n}), 1u);
}

TEST_F(Triangles, SmootherFillPaintsACellAsTwoGraduatedTriangles) {
    PlotEngine& e = Engine(Matrix("m", 2, 2, [](int i, int j) { return double(i + 2 * j); }));
    S().fillSurface = 1;
    S().smoothFill = 1;
    S().colorScale = 1;
    S().fillFrame = 0;
    e.ReadPanelSettings();
    e.SetFillColourRange();
    const int32_t n = std::min(e.colourCount, dalvex::kColorArraySize);
    const dalvex::FillPoint p1{0, 0}, p2{400, 0}, p3{400, 400}, p4{0, 400};
    // The cell first, as Fill paints it, then from -1 to 1 across it each
    // triangle in 2n bands; a flat cell is the cell and its two triangles,
    // these of one colour. Without cell frames nothing is framed: a band's
    // frame would hang out of the cell; with them each band is framed too,
    // and the cell.
    const auto calls = RecordedDrawing([&] { e.PaintQuad(p1, p2, p3, p4, -1, 0, 1, 0); });
    const auto sloped = CallsWith(calls, "FillPolygon");
    ASSERT_EQ(sloped.size(), size_t(4 * n + 1));
    EXPECT_TRUE(CallsWith(calls, "FramePolygon").empty());
    S().fillFrame = 1;
    e.ReadPanelSettings();
    EXPECT_EQ(CallsWith(RecordedDrawing([&] { e.PaintQuad(p1, p2, p3, p4, -1, 0, 1, 0); }), "FramePolygon").size(),
              size_t(4 * n + 1));
    S().fillFrame = 0;
    e.ReadPanelSettings();
    const auto flat = CallsWith(RecordedDrawing([&] { e.PaintQuad(p1, p2, p3, p4, 0.5, 0.5, 0.5, 0.5); }), "FillPolygon");
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_EQ(flat[1].substr(flat[1].find('#')), flat[2].substr(flat[2].find('#')));
    // The cell's own polygon is the one Fill paints, in the same colour.
    S().smoothFill = 0;
    e.ReadPanelSettings();
    e.SetFillColourRange();
    const auto plain = CallsWith(RecordedDrawing([&] { e.PaintQuad(p1, p2, p3, p4, 0.5, 0.5, 0.5, 0.5); }), "FillPolygon");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(flat[0], plain[0]);
}

TEST_F(Triangles, TheShadeIsNeverLessThanOneHundredthNorANaN) {
    const double x[3] = {0, 10, 0}, y[3] = {0, 0, 10}, w[3] = {0, 5, 5};
    const double line[3] = {0, 10, 20};
    struct Case {
        int16_t light[3];
        bool degenerate;  // three corners on one line: a normal of nothing
        double want;
    };
    // Normal (-50, -50, 100): a = -50 Lx/10, b = -50 Ly/10, c = 100 Lz/10.
    const Case cases[] = {
        {{5, 5, 5}, false, 0.01},   // all under 10: nothing
        {{0, 0, 10}, false, 1.0 / 3},  // |-c| / 3|c|
        {{10, 10, 10}, false, std::fabs(-50 + 50 - 100) / (3 * std::sqrt(50.0 * 50 * 2 + 100 * 100))},
        {{10, 10, 10}, true, 0.01},  // 0 / 0
    };
    for (const Case& c : cases) {
        const double s = c.degenerate ? dalvex::TriangleShade(line, line, line, c.light)
                                      : dalvex::TriangleShade(x, y, w, c.light);
        EXPECT_FALSE(std::isnan(s));
        EXPECT_NEAR(s, c.want, 1e-12) << c.light[0] << " " << c.light[1] << " " << c.light[2];
    }
}

TEST_F(Triangles, AGivenTriangleWithACornerWithoutANumberIsNotDrawn) {
    window_->sources[dalvex::kSlotTriangles].wave =
        Wave("t", {0, 5, 1, 6, 2, 7}, standin::num_type::kFloat64, {2, 3, 0, 0});
    PlotEngine& e = TriangleEngine({0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 1, 2, 3, 4, kNaN, 6, 7}, 2);
    ASSERT_NE(e.triangles, nullptr);
    EXPECT_EQ(e.triangleCount, 2);
    S().triangleColorMode = 0x10;
    S().fillFrame = 0;
    const auto fills = CallsWith(RecordedDrawing([&] { EXPECT_EQ(e.DrawTriangleSurface(), 0); }), "FillPolygon");
    EXPECT_EQ(fills.size(), 1u);
}

// ---- order ----

class TriangleOrder : public Triangles {
protected:
    // Triangles given directly as screen corners (h, v, w) of their own
    // points, listed in this order.
    PlotEngine& Given(const std::vector<std::array<float, 9>>& tris, const std::vector<std::array<int, 3>>& ids) {
        const int32_t points = int32_t(tris.size()) * 3;
        std::vector<double> x, y, z;
        for (int32_t i = 0; i < points; ++i) x.push_back(i % 7), y.push_back(i % 5), z.push_back(i);
        PlotEngine& e = TriangleEngine(x, y, z, 0);
        e.triangles = new dalvex::TriangulatedSurface;
        EXPECT_EQ(e.triangles->BeginGivenTriangles(source_.get(), int32_t(tris.size())), 0);
        e.triangleCorners.assign(size_t(points) * 3, 0.0f);
        e.triangleOrder.clear();
        for (size_t t = 0; t < tris.size(); ++t) {
            EXPECT_EQ(e.triangles->AddGivenTriangle(ids[t][0], ids[t][1], ids[t][2]), 0);
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < 3; ++c) e.triangleCorners[size_t(ids[t][k]) * 3 + c] = tris[t][size_t(3 * k + c)];
            e.triangleOrder.push_back(int32_t(t));
        }
        e.triangleOrder.push_back(-1);
        EXPECT_EQ(e.PrepareOrderGraph(int32_t(tris.size())), 0);
        return e;
    }
    static std::vector<std::array<int, 3>> Own(size_t n) {
        std::vector<std::array<int, 3>> ids;
        for (int t = 0; t < int(n); ++t) ids.push_back({3 * t, 3 * t + 1, 3 * t + 2});
        return ids;
    }
};

TEST_F(TriangleOrder, PairsAreOrderedByWhatLiesInFrontWhereTheyOverlap) {
    struct Case {
        const char* what;
        std::array<float, 9> a, b;
        bool shareEdge;
        int want;
    };
    const Case cases[] = {
        {"boxes apart", {0, 0, 0, 10, 0, 0, 0, 10, 0}, {20, 0, 5, 30, 0, 5, 20, 10, 5}, false, 0},
        {"B entirely nearer, edges crossing", {0, 0, 0, 10, 0, 0, 0, 10, 0}, {2, -2, 5, 12, 5, 5, 2, 12, 5}, false, 1},
        {"A entirely nearer", {0, 0, 9, 10, 0, 9, 0, 10, 9}, {2, -2, 5, 12, 5, 5, 2, 12, 5}, false, -1},
        {"equal depths", {0, 0, 1, 10, 0, 1, 0, 10, 1}, {2, -2, 1, 12, 5, 1, 2, 12, 1}, false, 0},
        // A fold over the shared edge (0,0)-(10,0): both third corners above
        // it, B's segments nearer where they cross A's.
        {"fold, B nearer", {0, 0, 0, 10, 0, 0, 2, 10, 0}, {0, 0, 0, 10, 0, 0, 8, 10, 4}, true, 1},
        {"fold within 0.1", {0, 0, 0, 10, 0, 0, 2, 10, 0}, {0, 0, 0, 10, 0, 0, 8, 10, 0.05f}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::array<int, 3>> ids = Own(2);
        if (c.shareEdge) ids[1] = {0, 1, 5};
        PlotEngine& e = Given({c.a, c.b}, ids);
        EXPECT_EQ(e.TriangleRelation(0, 1), c.want);
        EXPECT_EQ(e.TriangleRelation(1, 0), -c.want);
        e.BuildOcclusionGraph(2);
        EXPECT_EQ(e.edgeCount, c.want != 0 ? 1 : 0);
    }
}

// A triangle wave may name one point twice in a row. Such a triangle
// meeting another at that point shares one corner on one side and two on
// the other: the pair is ordered as sharing a corner, the same whichever
// comes first in the list.
TEST_F(TriangleOrder, ATriangleNamingAPointTwiceIsOrderedAsSharingOneCorner) {
    struct Case {
        const char* what;
        std::array<int, 3> a, b;
        std::array<float, 9> bCorners;  // of B's corners, as its ids name them
    };
    const std::array<float, 9> a = {0, 0, 0, 10, 0, 0, 0, 10, 0};
    const Case cases[] = {
        {"B's first two the same", {0, 1, 2}, {0, 0, 3}, {0, 0, 0, 0, 0, 0, -6, -4, 5}},
        {"B's first and last the same", {0, 1, 2}, {0, 3, 0}, {0, 0, 0, -6, -4, 5, 0, 0, 0}},
        {"B's corner inside A", {0, 1, 2}, {0, 0, 3}, {0, 0, 0, 0, 0, 0, 2, 2, 5}},
        {"twice the other shared point", {0, 1, 2}, {1, 3, 1}, {10, 0, 0, 14, -3, 5, 10, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlotEngine& e = Given({a, c.bCorners}, {c.a, c.b});
        const int32_t ab = e.TriangleRelation(0, 1);
        EXPECT_EQ(e.TriangleRelation(1, 0), -ab);
        PlotEngine& swapped = Given({c.bCorners, a}, {c.b, c.a});
        EXPECT_EQ(swapped.TriangleRelation(1, 0), ab);
        if (c.bCorners[6] == 2) {
            EXPECT_EQ(ab, 1) << "B's corner inside A lies nearer";
        }
    }
}

TEST_F(TriangleOrder, ACycleLeavesTheRestInListOrder) {
    const std::array<float, 9> t = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    PlotEngine& e = Given({t, t, t, t, t}, Own(5));
    // 3 before 1, then 0 -> 2 -> 4 -> 0 in a cycle.
    e.AddOrderEdge(1, 3);
    e.AddOrderEdge(2, 0);
    e.AddOrderEdge(4, 2);
    e.AddOrderEdge(0, 4);
    ASSERT_EQ(e.SortOrderGraph(5), 0);
    EXPECT_EQ(std::vector<int32_t>(e.triangleOrder.begin(), e.triangleOrder.begin() + 5),
              (std::vector<int32_t>{3, 1, 0, 2, 4}));
    EXPECT_EQ(e.triangleOrder[5], -1);

    // Without any edge the list stays as it was.
    PlotEngine& flat = Given({t, t, t}, Own(3));
    ASSERT_EQ(flat.OrderTriangles(3), 0);
    EXPECT_EQ(std::vector<int32_t>(flat.triangleOrder.begin(), flat.triangleOrder.begin() + 3),
              (std::vector<int32_t>{0, 1, 2}));
}

// The graph and the order the plain way finds: every pair of listed
// triangles tested in turn, then a sort that scans from the first position
// at every step. Kept here to hold the engine's graph and order against.
struct WalkedOrder {
    std::vector<int32_t> heads, inDegrees, targets, nexts;
    std::vector<int32_t> order;  // records in drawing order
};

WalkedOrder WalkOrder(PlotEngine& e, int32_t count) {
    WalkedOrder w;
    EXPECT_EQ(e.PrepareOrderGraph(count), 0);
    for (int32_t p = 0; p + 1 < count; ++p)
        for (int32_t r = p + 1; r < count; ++r) {
            const int32_t b = e.TriangleRelation(p, r);
            if (b > 0) e.AddOrderEdge(r, p);
            if (b < 0) e.AddOrderEdge(p, r);
        }
    w.heads.assign(e.orderHeads.begin(), e.orderHeads.begin() + count);
    w.inDegrees.assign(e.orderInDegrees.begin(), e.orderInDegrees.begin() + count);
    w.targets.assign(e.edgeTargets.begin(), e.edgeTargets.begin() + e.edgeCount);
    w.nexts.assign(e.edgeNexts.begin(), e.edgeNexts.begin() + e.edgeCount);
    std::vector<int32_t> in = w.inDegrees;
    while (int32_t(w.order.size()) < count) {
        int32_t next = 0;
        while (next < count && in[size_t(next)] != 0) ++next;
        if (next == count) {
            for (int32_t i = 0; i < count; ++i)
                if (in[size_t(i)] >= 0) w.order.push_back(e.triangleOrder[size_t(i)]);
            break;
        }
        in[size_t(next)] = -1;
        w.order.push_back(e.triangleOrder[size_t(next)]);
        for (int32_t k = w.heads[size_t(next)]; k >= 0; k = w.nexts[size_t(k)]) --in[size_t(w.targets[size_t(k)])];
    }
    e.ReleaseOrderGraph();
    return w;
}

// The engine's graph and order over the listed triangles are the walked
// ones, edge for edge and triangle for triangle.
void ExpectWalkedOrder(PlotEngine& e, int32_t count) {
    const WalkedOrder w = WalkOrder(e, count);
    ASSERT_EQ(e.PrepareOrderGraph(count), 0);
    e.BuildOcclusionGraph(count);
    ASSERT_EQ(e.edgeCount, int32_t(w.targets.size()));
    EXPECT_TRUE(std::equal(w.heads.begin(), w.heads.end(), e.orderHeads.begin()));
    EXPECT_TRUE(std::equal(w.inDegrees.begin(), w.inDegrees.end(), e.orderInDegrees.begin()));
    EXPECT_TRUE(std::equal(w.targets.begin(), w.targets.end(), e.edgeTargets.begin()));
    EXPECT_TRUE(std::equal(w.nexts.begin(), w.nexts.end(), e.edgeNexts.begin()));
    ASSERT_EQ(e.SortOrderGraph(count), 0);
    EXPECT_EQ(std::vector<int32_t>(e.triangleOrder.begin(), e.triangleOrder.begin() + count), w.order);
    EXPECT_EQ(e.triangleOrder[size_t(count)], -1);
}

TEST_F(TriangleOrder, TheGraphAndOrderAreThoseOfTestingEveryPair) {
    // Triangles on a lattice, so that boxes touch exactly side by side and
    // corner to corner, crossing, nested and apart, at several depths; and
    // triangles with a corner without a number or out at infinity.
    std::mt19937 random(1962);
    std::uniform_int_distribution<int> cell(0, 7), depth(0, 4);
    std::vector<std::array<float, 9>> tris;
    for (int t = 0; t < 120; ++t) {
        std::array<float, 9> c;
        for (int k = 0; k < 3; ++k) {
            c[size_t(3 * k)] = float(4 * cell(random));
            c[size_t(3 * k + 1)] = float(4 * cell(random));
            c[size_t(3 * k + 2)] = float(depth(random));
        }
        tris.push_back(c);
    }
    tris[7][0] = NAN;
    tris[19][4] = NAN;
    tris[33][6] = INFINITY;
    tris[45][1] = -INFINITY;
    for (size_t t : {52, 61, 70, 88}) tris[t][6 + t % 2] = NAN;
    std::vector<std::array<int, 3>> ids = Own(tris.size());
    ids[1] = {0, 1, 5};  // an edge and a corner shared
    ids[2] = {6, 1, 8};
    PlotEngine& e = Given(tris, ids);
    ExpectWalkedOrder(e, int32_t(tris.size()));

    // Every triangle with a corner that is not a number.
    std::vector<std::array<float, 9>> unnumbered(tris.begin(), tris.begin() + 12);
    for (size_t t = 0; t < unnumbered.size(); ++t) unnumbered[t][3 * (t % 3) + t % 2] = NAN;
    PlotEngine& all = Given(unnumbered, Own(unnumbered.size()));
    ExpectWalkedOrder(all, int32_t(unnumbered.size()));
}

TEST_F(TriangleOrder, TheOrderOfTriangulatedPointsIsThatOfTestingEveryPair) {
    struct Set {
        int32_t points;
        double theta, phi;
    };
    // The random terrain of the depth test below, and 2000 points seen from
    // above, from the side and almost edge-on, where triangles pile up on
    // the screen.
    const Set sets[] = {{160, 30, 40}, {160, 60, 200}, {160, 15, 300}, {2000, 80, 20}, {2000, 3, 130}};
    for (const Set& set : sets) {
        SCOPED_TRACE(set.points);
        SCOPED_TRACE(set.theta);
        std::mt19937 random(20261214);
        std::uniform_real_distribution<double> u(-1, 1);
        std::vector<double> x, y, z;
        for (int i = 0; i < set.points; ++i) {
            const double a = u(random), b = u(random);
            x.push_back(a), y.push_back(b);
            z.push_back(0.6 * std::sin(3 * a) * std::cos(2 * b) + 0.15 * u(random));
        }
        PlotEngine& e = TriangleEngine(x, y, z, 1);
        ASSERT_NE(e.triangles, nullptr);
        e.SetViewAngles(set.theta, set.phi, 3);
        ASSERT_EQ(e.Layout(), 0);
        e.SetFullTurnProjection();
        ASSERT_EQ(e.PrepareTriangles(true), 0);
        ExpectWalkedOrder(e, e.triangleCount);
        e.ReleaseTriangleBuffers();
        e.UpdateViewTrig();
    }
}

// Barycentric coordinates of (x, y) in the triangle; false outside or on
// the border within `margin` (plot units along each edge's normal).
bool Covers(const float* c0, const float* c1, const float* c2, double x, double y, double margin, double* w) {
    const double d = (c1[1] - c2[1]) * (c0[0] - c2[0]) + (c2[0] - c1[0]) * (c0[1] - c2[1]);
    if (d == 0) return false;
    const double l0 = ((c1[1] - c2[1]) * (x - c2[0]) + (c2[0] - c1[0]) * (y - c2[1])) / d;
    const double l1 = ((c2[1] - c0[1]) * (x - c2[0]) + (c0[0] - c2[0]) * (y - c2[1])) / d;
    const double l2 = 1 - l0 - l1;
    const float* c[3] = {c0, c1, c2};
    const double l[3] = {l0, l1, l2};
    for (int k = 0; k < 3; ++k) {
        const float* p = c[(k + 1) % 3];
        const float* q = c[(k + 2) % 3];
        const double len = std::hypot(q[0] - p[0], q[1] - p[1]);
        // l[k] times the height over the opposite edge: the distance to it.
        if (l[k] * std::fabs(d) / len < margin) return false;
    }
    *w = l0 * c0[2] + l1 * c1[2] + l2 * c2[2];
    return true;
}

TEST_F(TriangleOrder, ARandomTerrainPaintsAsADepthTestWouldOnNearlyEveryPixel) {
    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> x, y, z;
    for (int i = 0; i < 160; ++i) {
        const double a = u(random), b = u(random);
        x.push_back(a), y.push_back(b);
        z.push_back(0.6 * std::sin(3 * a) * std::cos(2 * b) + 0.15 * u(random));
    }
    PlotEngine& e = TriangleEngine(x, y, z, 1);
    ASSERT_NE(e.triangles, nullptr);
    for (const auto& view : {std::pair{30.0, 40.0}, std::pair{60.0, 200.0}, std::pair{15.0, 300.0}}) {
        SCOPED_TRACE(view.first);
        e.SetViewAngles(view.first, view.second, 3);
        ASSERT_EQ(e.Layout(), 0);
        e.SetFullTurnProjection();
        ASSERT_EQ(e.PrepareTriangles(true), 0);
        const int32_t count = e.triangleCount;
        EXPECT_GT(count, 250);
        ASSERT_EQ(e.OrderTriangles(count), 0);
        std::vector<const float*> corners;  // 3 per triangle, in painting order
        for (int32_t p = 0; p < count; ++p) {
            const auto& r = e.triangles->triangles->At(e.triangleOrder[size_t(p)]);
            for (int k = 0; k < 3; ++k) corners.push_back(&e.triangleCorners[size_t(r.corner[k]) * 3]);
        }
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (const float* c : corners)
            for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
        std::vector<std::array<float, 4>> boxes;  // h and v ranges per triangle
        for (int32_t t = 0; t < count; ++t) {
            const float* c[3] = {corners[3 * t], corners[3 * t + 1], corners[3 * t + 2]};
            boxes.push_back({std::min({c[0][0], c[1][0], c[2][0]}) - 2, std::max({c[0][0], c[1][0], c[2][0]}) + 2,
                             std::min({c[0][1], c[1][1], c[2][1]}) - 2, std::max({c[0][1], c[1][1], c[2][1]}) + 2});
        }
        // Pixels are four plot units; one sample in every other pixel, away
        // from every edge by one unit.
        int compared = 0, differ = 0;
        for (double sy = lo[1]; sy < hi[1]; sy += 8)
            for (double sx = lo[0]; sx < hi[0]; sx += 8) {
                int painted = -1, nearest = -1;
                double best = -1e300;
                bool nearEdge = false;
                for (int32_t t = 0; t < count; ++t) {
                    const auto& b = boxes[size_t(t)];
                    if (sx < b[0] || sx > b[1] || sy < b[2] || sy > b[3]) continue;
                    double w;
                    if (Covers(corners[3 * t], corners[3 * t + 1], corners[3 * t + 2], sx, sy, 1.0, &w)) {
                        painted = t;
                        if (w > best) best = w, nearest = t;
                    } else if (Covers(corners[3 * t], corners[3 * t + 1], corners[3 * t + 2], sx, sy, -1.0, &w)) {
                        nearEdge = true;
                    }
                }
                if (nearEdge || painted < 0) continue;
                ++compared;
                if (painted != nearest) ++differ;
            }
        EXPECT_GT(compared, 1000);
        EXPECT_LT(differ, compared / 200 + 1) << differ << " of " << compared;
        e.ReleaseTriangleBuffers();
        e.UpdateViewTrig();
    }
}

}  // namespace
}  // namespace dalvex_test

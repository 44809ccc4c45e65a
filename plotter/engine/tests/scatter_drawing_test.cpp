// The scatter layer: drop lines to each of their ten targets, the depth
// order of the markers against the source order of the path, colours by Z
// and text markers, as the calls that reach the window's canvas.
#include "point_plot_fixture.h"

#include "engine_context.h"
#include "marker_shapes.h"

#include <standin/gfx.h>


namespace dalvex_test {
namespace {

using dalvex::PlotEngine;
using Pixel = std::pair<int, int>;

class Scatter : public PointPlotTest {
protected:
    void SetUp() override {
        PointPlotTest::SetUp();
        S().plotType = 0x10;
        S().plotTypeItem = 5;
        S().lineWidth = 1;
        S().markerColorType = 1;
        S().dropLinesType = 0;
        S().scatterDepthCue = 0;
        S().dropLinesOn = 0;
    }
    PlotEngine& Points(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z) {
        return PointEngine(x, y, z, 0);
    }
    // The calls of one scatter pass.
    std::vector<std::string> Draw() {
        return RecordedDrawing([&] { EXPECT_EQ(engine_->DrawScatter(), 0); });
    }
    // The pixel of a normalised point in the full-turn view.
    Pixel PixelOf(double x, double y, double z) {
        PlotEngine& e = *engine_;
        e.Layout();
        e.SetFullTurnProjection();
        double h, v;
        e.Project(-e.xHalfExtent * x, -e.yHalfExtent * y, e.zHalf * z, &h, &v);
        e.UpdateViewTrig();
        return {dalvex::Truncate(e.originH + h * e.inverseMask), dalvex::Truncate(e.originV - v * e.inverseMask)};
    }
    static std::string Hex(const dalvex::RGB16& c) {
        char text[16];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", c.red >> 8, c.green >> 8, c.blue >> 8);
        return text;
    }
};

TEST_F(Scatter, EachDropLineEndsAtItsTarget) {
    // Normalised to (-1, -1, -1) and (1, 1, 1); the third point has no number.
    PlotEngine& e = Points({0, 1, kNaN}, {0, 2, 1}, {0, 4, 2});
    (void)e;
    S().markerSize = 0;
    S().scatterDepthCue = 1;
    S().dropLinesOn = 1;
    S().dropLinesType = 1;
    S().dropLinesRGB = {0x1200, 0x3400, 0x5600};
    S().xCenter = 0.5f;
    S().yCenter = -0.25f;
    const double cx = 0.5, cy = -0.25;
    struct Target {
        int bit;
        double x, y, z;  // normalised; NaN: the point's own
    };
    const double own = kNaN;
    const Target targets[] = {
        {0x1, own, own, -1}, {0x2, own, own, 1},  {0x4, -1, own, own}, {0x8, 1, own, own},  {0x10, own, -1, own},
        {0x20, own, 1, own}, {0x40, cx, cy, 0},   {0x80, cx, cy, own}, {0x100, own, cy, 0}, {0x200, cx, own, 0},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.bit);
        S().dropLines = int16_t(t.bit);
        const auto lines = CallsWith(Draw(), "Line ");
        ASSERT_EQ(lines.size(), 2u);
        for (const std::string& line : lines) {
            EXPECT_NE(line.find("#123456"), std::string::npos) << line;
            const auto ends = PixelsOf(line);
            ASSERT_EQ(ends.size(), 2u);
            const double p = ends[0] == PixelOf(-1, -1, -1) ? -1 : 1;
            EXPECT_EQ(ends[0], PixelOf(p, p, p)) << line;
            auto pick = [&](double v) { return std::isnan(v) ? p : v; };
            EXPECT_EQ(ends[1], PixelOf(pick(t.x), pick(t.y), pick(t.z))) << line;
        }
    }
    // Without depth cueing none, though switched on.
    S().scatterDepthCue = 0;
    S().dropLines = 0x3ff;
    EXPECT_TRUE(CallsWith(Draw(), "Line ").empty());
}

TEST_F(Scatter, MarkersGoFromTheLargestDepthKeyWhileThePathKeepsTheSourceOrder) {
    const std::vector<double> x = {0, 3, 1, 4, 2}, y = {2, 0, 4, 1, 3}, z = {1, 4, 0, 2, 3};
    PlotEngine& e = Points(x, y, z);
    S().plotType = 0x20;
    S().plotTypeItem = 6;
    S().marker = 5;  // a square: one FrameRect round each point
    S().markerSize = 2;
    S().scatterDepthCue = 1;
    S().topRGB = {0xAB00, 0, 0};
    const auto calls = Draw();
    // The normalised points and their depth keys in this view.
    std::vector<std::array<double, 3>> p;
    for (int i = 0; i < 5; ++i) p.push_back({x[i] / 2 - 1, y[i] / 2 - 1, z[i] / 2 - 1});
    e.Layout();
    e.SetFullTurnProjection();
    std::vector<std::pair<double, int>> keys;
    for (int i = 0; i < 5; ++i)
        keys.push_back({-e.xHalfExtent * p[i][0] * e.d1 - e.yHalfExtent * p[i][1] * e.d3 + e.zHalf * p[i][2] * e.d2, i});
    e.UpdateViewTrig();
    std::sort(keys.rbegin(), keys.rend());

    const auto rects = CallsWith(calls, "FrameRect");
    ASSERT_EQ(rects.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        const int i = keys[size_t(k)].second;
        const Pixel c = PixelOf(p[i][0], p[i][1], p[i][2]);
        // FrameRect [left,top,right,bottom): the square of half size 2 round
        // the point, one larger at the bottom right under a pen of 1.
        std::array<int, 4> r;
        ASSERT_TRUE(RectOf(rects[size_t(k)], &r));
        EXPECT_EQ(r, (std::array<int, 4>{c.first - 2, c.second - 2, c.first + 3, c.second + 3})) << rects[size_t(k)];
    }
    const auto path = CallsWith(calls, "Line ");
    ASSERT_EQ(path.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const auto ends = PixelsOf(path[size_t(i)]);
        EXPECT_EQ(ends[0], PixelOf(p[i][0], p[i][1], p[i][2]));
        EXPECT_EQ(ends[1], PixelOf(p[i + 1][0], p[i + 1][1], p[i + 1][2]));
        EXPECT_NE(path[size_t(i)].find("#AB0000"), std::string::npos);
    }
}

TEST_F(Scatter, ColourByZAndTextMarkersThatStartWhereTheMarkerLeftThePen) {
    PlotEngine& e = Points({0, 1, 2}, {0, 1, 2}, {0, 1, 2});
    S().marker = 9;  // a horizontal bar: the pen ends at its right end
    S().markerSize = 3;
    S().markerRGB = {0x0100, 0x0200, 0x0300};
    S().markerColorType = 2;
    const int32_t n = std::min(e.colourCount, dalvex::kColorArraySize);
    auto bars = CallsWith(Draw(), "Line ");
    ASSERT_EQ(bars.size(), 3u);
    const double half = (n - 1) / 2.0;
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(bars[size_t(i)].find(Hex(e.colorArray->colors[int((i - 1 + 1) * half)])), std::string::npos)
            << bars[size_t(i)];

    // 0x12: text markers on, and no colour by Z.
    window_->sources[dalvex::kSlotTextMarker].wave = standin::MakeTextWave("labels", {"a", "bc", "def"}).Block();
    S().markerColorType = 0x12;
    S().textMarkerHOffset = 4;
    S().textMarkerVOffset = -6;
    S().textMarkerRGB = {0xEE00, 0, 0};
    S().textMarkerFontSize = 9;
    const auto calls = Draw();
    bars = CallsWith(calls, "Line ");
    const auto texts = CallsWith(calls, "Text ");
    ASSERT_EQ(bars.size(), 3u);
    ASSERT_EQ(texts.size(), 3u);
    const char* labels[] = {"\"a\"", "\"bc\"", "\"def\""};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(bars[size_t(i)].find("#010203"), std::string::npos) << bars[size_t(i)];
        EXPECT_NE(texts[size_t(i)].find(labels[i]), std::string::npos) << texts[size_t(i)];
        EXPECT_NE(texts[size_t(i)].find("#EE0000"), std::string::npos) << texts[size_t(i)];
        const Pixel end = PixelsOf(bars[size_t(i)])[1];
        const Pixel at = PixelsOf(texts[size_t(i)])[0];
        EXPECT_EQ(at.first, end.first + 4) << texts[size_t(i)];
        EXPECT_EQ(at.second, end.second - 6) << texts[size_t(i)];
    }
}

}  // namespace
}  // namespace dalvex_test

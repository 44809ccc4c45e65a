// Shapes and text clipped before their pixels are made: only the part that
// falls inside the visible rectangle is built, so that a shape, a pen or a
// text of any size costs what its visible part costs, and that part is
// pixel for pixel the part of the whole.
#include <gfx/canvas.h>
#include <gfx/font.h>
#include <gfx/surface.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The runs of the spans inside the rectangle, row by row.
gfx::Spans Inside(const gfx::Spans& spans, const gfx::Rect& r) {
    gfx::Spans out;
    for (const auto& [y, runs] : spans.rows) {
        if (y < r.top || y >= r.bottom) continue;
        std::vector<std::pair<int, int>> kept;
        for (auto [x0, x1] : runs) {
            const int from = std::max(x0, r.left), to = std::min(x1, r.right);
            if (from < to) kept.push_back({from, to});
        }
        if (!kept.empty()) out.rows.push_back({y, kept});
    }
    return out;
}

const gfx::Rect kWindows[] = {
    {0, 0, 400, 300},     // all of it
    {23, 11, 61, 47},     // a cut through the middle
    {-50, -50, 5, 400},   // the left edge only
    {90, 0, 2000, 31},    // the right part above the baseline
    {0, 33, 400, 300},    // below the baseline: the descenders
    {500, 500, 600, 600}, // nothing
    {30, 30, 30, 40},     // empty
};

void ExpectSameRuns(const gfx::Spans& part, const gfx::Spans& want) {
    ASSERT_EQ(part.rows.size(), want.rows.size());
    for (size_t i = 0; i < want.rows.size(); ++i) {
        EXPECT_EQ(part.rows[i].first, want.rows[i].first);
        EXPECT_EQ(part.rows[i].second, want.rows[i].second) << "row " << want.rows[i].first;
    }
}

TEST(TextClip, TheVisiblePartIsThePartOfTheWholeText) {
    const auto& windows = kWindows;
    for (int size : {0, 4, 9, 12, 40, 111}) {
        for (int face : {0, 1, 4, 5}) {
            for (const gfx::Rect& w : windows) {
                SCOPED_TRACE(::testing::Message() << "size " << size << " face " << face << " window " << w.left << ","
                                                  << w.top << "," << w.right << "," << w.bottom);
                const gfx::TextStyle style{size, face};
                const std::string text = "Hg_Wy?\x7f";
                const gfx::Spans whole = gfx::TextSpans({7, 32}, text, style);
                const gfx::Spans part = gfx::TextSpans({7, 32}, text, style, w);
                ExpectSameRuns(part, Inside(whole, w));
            }
        }
    }
}

// The font's H has full stems: its left column, stretched over a fifth of a
// 32767-pixel cell, covers every pixel of a 100 × 80 window just below the
// glyph's top (26214 pixels above the baseline), and only the window's rows
// are built.
TEST(TextClip, AHugeTextBuildsOnlyTheRowsThatCanBeSeen) {
    const gfx::TextStyle huge{32767, 0};
    const gfx::Rect window{0, 0, 100, 80};
    const gfx::Spans spans = gfx::TextSpans({0, 26204}, std::string(40, 'H'), huge, window);
    EXPECT_EQ(spans.rows.size(), 80u);
    EXPECT_EQ(spans.PixelCount(), 8000u);

    // Drawn into a surface of that size, clipped by the canvas to a part of
    // it: the clip's pixels in the fore colour, no others.
    gfx::Surface surface(100, 80, 32);
    gfx::SurfaceCanvas canvas(surface);
    canvas.FillRect(surface.Bounds(), gfx::Paint({255, 255, 255}));
    canvas.SetClip(gfx::Region(gfx::Rect{10, 20, 60, 50}));
    canvas.DrawText({0, 26204}, std::string(40, 'H'), huge, gfx::Paint({255, 0, 0}));
    int red = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) red += surface.Pixel(x, y) == 0xFF0000u;
    EXPECT_EQ(red, 50 * 30);
    // A baseline far below and to the left: the glyphs' own rows and columns
    // lie outside the surface, nothing is drawn.
    canvas.SetClip(std::nullopt);
    canvas.DrawText({-40000, 90000}, "HHH", huge, gfx::Paint({0, 0, 255}));
    int blue = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) blue += surface.Pixel(x, y) == 0x0000FFu;
    EXPECT_EQ(blue, 0);
}

// ---- shapes ------------------------------------------------------------------------------------

gfx::Op Shape(gfx::Op::Kind kind, gfx::Rect rect, gfx::Pen pen = {}, std::vector<gfx::Point> points = {}) {
    gfx::Op op;
    op.kind = kind;
    op.rect = rect;
    op.pen = pen;
    op.points = std::move(points);
    op.ovalWidth = 30;
    op.ovalHeight = 20;
    return op;
}

gfx::Op Line(gfx::Point from, gfx::Point to, gfx::Pen pen) { return Shape(gfx::Op::Kind::Line, {}, pen, {from, to}); }

TEST(ShapeClip, TheVisiblePartIsThePartOfTheWholeShape) {
    using K = gfx::Op::Kind;
    const gfx::Rect box{15, 8, 140, 90};
    const std::vector<gfx::Point> bowTie{{2, 2}, {122, 98}, {122, 2}, {2, 98}};
    std::vector<gfx::Op> shapes = {
        Shape(K::FillRect, box),
        Shape(K::FrameRect, box, {3, 2}),
        Shape(K::FillOval, box),
        Shape(K::FrameOval, box, {5, 4}),
        Shape(K::FillRoundRect, box),
        Shape(K::FrameRoundRect, box, {2, 6}),
        Shape(K::FillPolygon, {}, {}, bowTie),
        Shape(K::FramePolygon, {}, {7, 3}, bowTie),
    };
    // Lines of every direction, shallow and steep, with pens thin, flat, tall
    // and larger than the line.
    const gfx::Point ends[][2] = {{{3, 4}, {130, 29}}, {{130, 29}, {3, 4}}, {{5, 95}, {29, 2}},
                                  {{60, 3}, {2, 81}},  {{40, 4}, {40, 90}}, {{12, 33}, {12, 33}}};
    for (const auto& e : ends)
        for (gfx::Pen pen : {gfx::Pen{1, 1}, gfx::Pen{9, 2}, gfx::Pen{2, 13}, gfx::Pen{150, 120}})
            shapes.push_back(Line(e[0], e[1], pen));
    for (const gfx::Op& op : shapes)
        for (const gfx::Rect& w : kWindows) {
            SCOPED_TRACE(::testing::Message() << op.Describe() << " window " << w.left << "," << w.top << ","
                                              << w.right << "," << w.bottom);
            ExpectSameRuns(gfx::ShapeSpans(op, &w), Inside(gfx::ShapeSpans(op), w));
        }
}

// A pen of 32767 by 32767 pixels, a rectangle and shapes as large as the
// host's coordinates reach: only the rows of a 100 × 80 window are built,
// each one run at most, and drawn into a surface of that size they cover
// what they reach of it.
TEST(ShapeClip, HugeShapesAndPensBuildOnlyTheRowsThatCanBeSeen) {
    using K = gfx::Op::Kind;
    const gfx::Rect window{0, 0, 100, 80};
    const gfx::Pen huge{32767, 32767};
    const gfx::Rect everything{-32768, -32768, 32767, 32767};
    struct Case {
        const char* name;
        gfx::Op op;
        gfx::Rect covered;  // the part of the window it covers
    } cases[] = {
        {"a line with a huge pen", Line({10, 10}, {50, 20}, huge), {10, 10, 100, 80}},
        {"a huge pen hung from far above", Line({-100, -32700}, {200, -32700}, huge), {0, 0, 100, 67}},
        {"a huge pen hung far to the left", Line({-40000, -40000}, {-39000, -39990}, huge), {}},
        {"a polygon's frame with a huge pen", Shape(K::FramePolygon, {}, huge, {{5, 5}, {60, 7}, {20, 30}}),
         {5, 5, 100, 80}},
        {"the largest rectangle", Shape(K::FillRect, everything), window},
        {"the largest oval", Shape(K::FillOval, everything), window},
        {"the largest rounded rectangle's frame", Shape(K::FrameRoundRect, everything, {4, 4}), {}},
        {"the largest polygon", Shape(K::FillPolygon, {}, {}, {{-32768, -32768}, {32767, -32768}, {0, 32767}}),
         window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const gfx::Spans spans = gfx::ShapeSpans(c.op, &window);
        EXPECT_EQ(spans.rows.size(), size_t(std::max(0, c.covered.Height())));
        for (const auto& [y, runs] : spans.rows) EXPECT_EQ(runs.size(), 1u) << "row " << y;
        EXPECT_EQ(spans.PixelCount(), size_t(c.covered.Empty() ? 0 : c.covered.Width() * c.covered.Height()));

        gfx::Surface surface(window.right, window.bottom, 32);
        gfx::SurfaceCanvas canvas(surface);
        canvas.FillRect(surface.Bounds(), gfx::Paint({255, 255, 255}));
        canvas.Apply([&] {
            gfx::Op drawn = c.op;
            drawn.paint = gfx::Paint({255, 0, 0});
            return drawn;
        }());
        int wrong = 0;
        for (int y = 0; y < window.bottom; ++y)
            for (int x = 0; x < window.right; ++x)
                wrong += (surface.Pixel(x, y) == 0xFF0000u) != c.covered.Contains(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace

// Text clipped before its pixels are made: the bitmap font builds only the
// part of a text that falls inside the visible rectangle, so that a text of
// any size costs what its visible part costs, and that part is pixel for
// pixel the part of the whole text.
#include <gfx/canvas.h>
#include <gfx/font.h>
#include <gfx/surface.h>

#include <gtest/gtest.h>

#include <string>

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

TEST(TextClip, TheVisiblePartIsThePartOfTheWholeText) {
    const gfx::Rect windows[] = {
        {0, 0, 400, 300},     // all of it
        {23, 11, 61, 47},     // a cut through the middle
        {-50, -50, 5, 400},   // the left edge only
        {90, 0, 2000, 31},    // the right part above the baseline
        {0, 33, 400, 300},    // below the baseline: the descenders
        {500, 500, 600, 600}, // nothing
        {30, 30, 30, 40},     // empty
    };
    for (int size : {0, 4, 9, 12, 40, 111}) {
        for (int face : {0, 1, 4, 5}) {
            for (const gfx::Rect& w : windows) {
                SCOPED_TRACE(::testing::Message() << "size " << size << " face " << face << " window " << w.left << ","
                                                  << w.top << "," << w.right << "," << w.bottom);
                const gfx::TextStyle style{size, face};
                const std::string text = "Hg_Wy?\x7f";
                const gfx::Spans whole = gfx::TextSpans({7, 32}, text, style);
                const gfx::Spans part = gfx::TextSpans({7, 32}, text, style, w);
                const gfx::Spans want = Inside(whole, w);
                ASSERT_EQ(part.rows.size(), want.rows.size());
                for (size_t i = 0; i < want.rows.size(); ++i) {
                    EXPECT_EQ(part.rows[i].first, want.rows[i].first);
                    EXPECT_EQ(part.rows[i].second, want.rows[i].second) << "row " << want.rows[i].first;
                }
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

}  // namespace

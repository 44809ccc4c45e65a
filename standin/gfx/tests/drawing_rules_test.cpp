// The toolbox drawing rules on a surface: which pixels each shape covers.
#include <gfx/canvas.h>
#include <gfx/font.h>
#include <standin/gfx.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>

namespace {

using gfx::Op;
using gfx::Point;
using gfx::Rect;

using PixelSet = std::set<std::pair<int, int>>;

PixelSet RectPixels(Rect r) {
    PixelSet s;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) s.insert({x, y});
    return s;
}

PixelSet Painted(const gfx::Surface& s, uint32_t value) {
    PixelSet p;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.Pixel(x, y) == value) p.insert({x, y});
    return p;
}

// Pixel centres inside, by the plain definitions.
PixelSet CentresWhere(Rect area, const std::function<bool(double, double)>& inside) {
    PixelSet s;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (inside(x + 0.5, y + 0.5)) s.insert({x, y});
    return s;
}

bool InsideEvenOdd(const std::vector<Point>& poly, double px, double py) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

struct ShapeCase {
    const char* name;
    std::function<void(gfx::Canvas&, const gfx::Paint&)> draw;
    PixelSet expected;
};

Op LineOp(Point a, Point b, gfx::Pen pen) {
    Op op;
    op.kind = Op::Kind::Line;
    op.points = {a, b};
    op.pen = pen;
    return op;
}

TEST(DrawingRules, EachShapeCoversThePixelsTheRulesGive) {
    const std::vector<Point> bowTie{{2, 2}, {22, 18}, {22, 2}, {2, 18}};
    const Rect oval{3, 4, 28, 17};
    const ShapeCase cases[] = {
        {"line (0,0)-(3,0), pen 1", [](gfx::Canvas& c, const gfx::Paint& p) { c.Line({0, 0}, {3, 0}, {1, 1}, p); },
         RectPixels({0, 0, 4, 1})},
        {"line (0,0)-(3,0), pen 2x2", [](gfx::Canvas& c, const gfx::Paint& p) { c.Line({0, 0}, {3, 0}, {2, 2}, p); },
         RectPixels({0, 0, 5, 2})},
        {"Line(0,0) from (5,6), pen 3x2", [](gfx::Canvas& c, const gfx::Paint& p) { c.Line({5, 6}, {5, 6}, {3, 2}, p); },
         RectPixels({5, 6, 8, 8})},
        {"diagonal (1,1)-(4,4)", [](gfx::Canvas& c, const gfx::Paint& p) { c.Line({1, 1}, {4, 4}, {1, 1}, p); },
         PixelSet{{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"PaintRect (0,0,2,3)", [](gfx::Canvas& c, const gfx::Paint& p) { c.FillRect({0, 0, 3, 2}, p); },
         RectPixels({0, 0, 3, 2})},
        {"FrameRect (10,10,20,20)", [](gfx::Canvas& c, const gfx::Paint& p) { c.FrameRect({10, 10, 20, 20}, {1, 1}, p); },
         [] {
             PixelSet s = RectPixels({10, 10, 20, 20});
             for (auto px : RectPixels({11, 11, 19, 19})) s.erase(px);
             return s;
         }()},
        {"oval", [&](gfx::Canvas& c, const gfx::Paint& p) { c.FillOval(oval, p); },
         CentresWhere({0, 0, 40, 30}, [&](double x, double y) {
             double a = oval.Width() / 2.0, b = oval.Height() / 2.0;
             double dx = (x - (oval.left + a)) / a, dy = (y - (oval.top + b)) / b;
             return dx * dx + dy * dy <= 1;
         })},
        {"bow-tie", [&](gfx::Canvas& c, const gfx::Paint& p) { c.FillPolygon(bowTie, p); },
         CentresWhere({0, 0, 40, 30}, [&](double x, double y) { return InsideEvenOdd(bowTie, x, y); })},
    };
    for (const ShapeCase& c : cases) {
        gfx::Surface s(40, 30, 8);
        gfx::SurfaceCanvas canvas(s);
        canvas.FillRect(s.Bounds(), gfx::Paint{{255, 255, 255}});
        c.draw(canvas, gfx::Paint{{0, 0, 0}});
        EXPECT_EQ(Painted(s, 0), c.expected) << c.name;
    }
    // The two worked examples, counted.
    EXPECT_EQ(gfx::ShapeSpans(LineOp({0, 0}, {3, 0}, {1, 1})).PixelCount(), 4u);
    EXPECT_EQ(gfx::ShapeSpans(LineOp({0, 0}, {3, 0}, {2, 2})).PixelCount(), 10u);
    Op frame;
    frame.kind = Op::Kind::FrameRect;
    frame.rect = {10, 10, 20, 20};
    EXPECT_EQ(gfx::ShapeSpans(frame).PixelCount(), 36u);
}

// A line is the pen's rectangle hung at every point of the one-pixel line
// between its ends, whatever its direction and the pen's size, and a pen
// reaching past the surface draws what lies in it.
TEST(DrawingRules, AThickLineIsThePenHungAtEveryPointOfTheThinLine) {
    const Point ends[][2] = {{{3, 4}, {30, 9}},   {{30, 9}, {3, 4}},   {{5, 25}, {9, 2}},  {{20, 3}, {2, 21}},
                             {{4, 4}, {4, 20}},   {{2, 15}, {35, 15}}, {{10, 10}, {10, 10}}, {{36, 1}, {1, 28}},
                             {{-9, 40}, {50, -7}}};
    const gfx::Pen pens[] = {{1, 1}, {2, 2}, {3, 7}, {9, 2}, {15, 15}, {50, 40}};
    for (const auto& e : ends)
        for (gfx::Pen pen : pens) {
            SCOPED_TRACE(::testing::Message() << "(" << e[0].x << "," << e[0].y << ")-(" << e[1].x << "," << e[1].y
                                              << ") pen " << pen.width << "x" << pen.height);
            PixelSet expected;
            for (const auto& [y, runs] : gfx::ShapeSpans(LineOp(e[0], e[1], {1, 1})).rows)
                for (auto [x0, x1] : runs)
                    for (int x = x0; x < x1; ++x)
                        for (auto p : RectPixels({x, y, x + pen.width, y + pen.height}))
                            if (p.first >= 0 && p.first < 40 && p.second >= 0 && p.second < 30) expected.insert(p);
            gfx::Surface s(40, 30, 8);
            gfx::SurfaceCanvas canvas(s);
            canvas.FillRect(s.Bounds(), gfx::Paint{{255, 255, 255}});
            canvas.Line(e[0], e[1], pen, gfx::Paint{{0, 0, 0}});
            EXPECT_EQ(Painted(s, 0), expected);
        }
}

TEST(DrawingRules, XorChangesEveryCoveredPixelOnceAndTheClipHoldsBack) {
    gfx::Surface s(10, 10, 8);
    gfx::SurfaceCanvas canvas(s);
    canvas.FillRect(s.Bounds(), gfx::Paint{{255, 255, 255}});
    gfx::Paint x{{0, 0, 0}};
    x.mode = gfx::Mode::Xor;
    // A thick pen stamps overlapping squares: still one inversion each.
    canvas.Line({1, 1}, {5, 1}, {3, 3}, x);
    EXPECT_EQ(Painted(s, 0), RectPixels({1, 1, 8, 4}));
    canvas.SetClip(gfx::Region({0, 0, 4, 10}));
    canvas.FillRect({0, 0, 10, 2}, x);
    PixelSet expected = RectPixels({1, 1, 8, 4});
    for (auto p : RectPixels({0, 0, 4, 2})) {
        if (expected.count(p)) expected.erase(p);
        else expected.insert(p);
    }
    EXPECT_EQ(Painted(s, 0), expected);
}

TEST(DrawingRules, PatternsAndFramesOfRoundShapes) {
    gfx::Surface s(16, 16, 8);
    gfx::SurfaceCanvas canvas(s);
    gfx::Paint grey{{0, 0, 0}, {255, 255, 255}};
    for (int i = 0; i < 8; ++i) grey.pattern.rows[i] = i % 2 ? 0x55 : 0xAA;
    canvas.FillRect({0, 0, 8, 8}, grey);
    EXPECT_EQ(s.Pixel(0, 0), 0u);
    EXPECT_EQ(s.Pixel(1, 0), 255u);
    EXPECT_EQ(s.Pixel(0, 1), 255u);
    EXPECT_EQ(s.Pixel(1, 1), 0u);
    // A frame is the shape less the shape inset by the pen.
    Op frame;
    frame.kind = Op::Kind::FrameOval;
    frame.rect = {0, 0, 16, 12};
    frame.pen = {2, 2};
    Op outer = frame, inner = frame;
    outer.kind = inner.kind = Op::Kind::FillOval;
    inner.rect = {2, 2, 14, 10};
    EXPECT_EQ(gfx::ShapeSpans(frame).PixelCount(),
              gfx::ShapeSpans(outer).PixelCount() - gfx::ShapeSpans(inner).PixelCount());
    Op round;
    round.kind = Op::Kind::FillRoundRect;
    round.rect = {0, 0, 10, 10};
    round.ovalWidth = round.ovalHeight = 4;
    gfx::Spans spans = gfx::ShapeSpans(round);
    EXPECT_FALSE(spans.Contains(0, 0));  // the corner is cut
    EXPECT_TRUE(spans.Contains(5, 0));
    EXPECT_TRUE(spans.Contains(0, 5));
    EXPECT_EQ(spans.PixelCount(), 100u - 4);  // one pixel cut at each corner
}

TEST(DrawingRules, TheBitmapFontHasFixedMetrics) {
    struct {
        int size, face;
        int ascent, descent, advance;
    } const table[] = {{9, 0, 7, 2, 5}, {12, 0, 10, 2, 7}, {12, 1, 10, 2, 8}, {0, 0, 10, 2, 7}, {16, 0, 13, 3, 10}};
    for (const auto& t : table) {
        gfx::FontMetrics m = gfx::MetricsFor({t.size, t.face});
        EXPECT_EQ(m.ascent, t.ascent) << t.size;
        EXPECT_EQ(m.descent, t.descent) << t.size;
        EXPECT_EQ(m.advance, t.advance) << t.size;
        EXPECT_EQ(gfx::TextWidth("Axes", {t.size, t.face}), 4 * t.advance);
    }
    // Glyphs stand on the baseline and stay inside their cells.
    gfx::Spans text = gfx::TextSpans({10, 20}, "Hg", {12, 0});
    ASSERT_FALSE(text.rows.empty());
    EXPECT_EQ(text.rows.front().first, 20 - 10);
    EXPECT_EQ(text.rows.back().first, 21);  // the g hangs below
    for (const auto& [y, runs] : text.rows)
        for (auto [x0, x1] : runs) {
            EXPECT_GE(x0, 10);
            EXPECT_LE(x1, 10 + 2 * 7);
        }
    // Squeezed into fewer pixels than the glyph has columns (9 points: 4
    // pixels), an H keeps both stems: its middle row is one run across.
    for (int face : {0, 1}) {
        gfx::Spans h = gfx::TextSpans({0, 20}, "H", {9, face});
        for (const auto& [y, runs] : h.rows) {
            if (y == 20 - 7 || y == 20 - 1) {  // a top and a bottom row: two stems
                ASSERT_EQ(runs.size(), 2u) << "face " << face << " row " << y;
                EXPECT_EQ(runs.front().first, 0);
                EXPECT_EQ(runs.back().second, face ? 5 : 4);
            }
        }
    }
}

// Text drawn four times larger (a picture at four times the screen's
// resolution) covers about sixteen times the pixels, bold or underlined as
// plain: the bold stroke and the underline grow with the size too.
TEST(DrawingRules, BoldAndUnderlinedTextKeepsItsWeightAtLargerSizes) {
    auto growth = [](int face) {
        const double small = double(gfx::TextSpans({0, 40}, "Axes 10", {12, face}).PixelCount());
        const double large = double(gfx::TextSpans({0, 200}, "Axes 10", {48, face}).PixelCount());
        return large / small;
    };
    const double plain = growth(0);
    EXPECT_GT(plain, 0.8 * 16) << "plain";
    for (int face : {1, 4, 5}) EXPECT_GT(growth(face), 0.85 * plain) << "face " << face;
}

TEST(Palettes, NearestColourPrefersEntriesThatAreNotReserved) {
    gfx::Palette p;
    p.colors = {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {250, 0, 0}};
    p.reserved = {true, true, false, false};
    EXPECT_EQ(p.Nearest({0, 0, 0}), 2);
    EXPECT_EQ(p.Nearest({255, 255, 255}), 1);  // only the reserved one has it
    EXPECT_EQ(p.Nearest({255, 10, 0}), 3);
    standin::graphics::Reset();
    const gfx::Palette& system = standin::graphics::SystemPalette();
    ASSERT_EQ(system.size(), 256u);
    EXPECT_TRUE(system.IsReserved(0) && system.IsReserved(9) && system.IsReserved(246) && system.IsReserved(255));
    EXPECT_FALSE(system.IsReserved(10) || system.IsReserved(245));
}

TEST(Images, StretchedCopiesTranslateColoursToTheDestinationPalette) {
    gfx::Palette source;
    for (int i = 0; i < 256; ++i) source.colors.push_back({uint8_t(255 - i), 0, uint8_t(i)});
    auto image = std::make_shared<gfx::Surface>(2, 2, 8, source);
    image->SetPixel(0, 0, 0);    // red
    image->SetPixel(1, 0, 255);  // blue
    image->SetPixel(0, 1, 255);
    image->SetPixel(1, 1, 0);
    gfx::Surface dest(4, 4, 32);
    gfx::SurfaceCanvas canvas(dest);
    canvas.DrawImage(image, image->Bounds(), dest.Bounds());
    EXPECT_EQ(dest.ColorAt(0, 0), (gfx::Rgb{255, 0, 0}));
    EXPECT_EQ(dest.ColorAt(1, 1), (gfx::Rgb{255, 0, 0}));
    EXPECT_EQ(dest.ColorAt(2, 0), (gfx::Rgb{0, 0, 255}));
    EXPECT_EQ(dest.ColorAt(3, 3), (gfx::Rgb{255, 0, 0}));
    gfx::Surface grey(2, 2, 8);  // the grey palette: red and blue go to their nearest greys
    gfx::SurfaceCanvas greyCanvas(grey);
    greyCanvas.DrawImage(image, image->Bounds(), grey.Bounds());
    EXPECT_EQ(grey.Pixel(0, 0), uint32_t(grey.palette().Nearest({255, 0, 0})));
}

TEST(Surfaces, RowsLieBottomUpUnlessTopDown) {
    gfx::Surface up(3, 2, 8);
    up.SetPixel(0, 0, 7);
    EXPECT_EQ(up.stride(), 4);
    EXPECT_EQ(up.bits()[4], 7);  // the top row is the last in memory
    gfx::Surface down(3, 2, 8, {}, true);
    down.SetPixel(0, 0, 7);
    EXPECT_EQ(down.bits()[0], 7);
    gfx::Surface mono(9, 1, 1);
    mono.SetPixel(8, 0, 1);
    EXPECT_EQ(mono.stride(), 4);
    EXPECT_EQ(mono.bits()[1], 0x80);
    EXPECT_EQ(mono.ColorAt(8, 0), (gfx::Rgb{255, 255, 255}));
}

// A surface whose pixels a 32-bit process cannot hold is not made, whatever
// its byte count comes to in 32 bits: it is empty, drawing into it changes
// nothing, and a copy of it is not made either.
TEST(Surfaces, ASurfaceLargerThanTheAddressSpaceIsNotMade) {
    constexpr int kLongest = std::numeric_limits<int>::max();
    struct Case {
        int width, height, depth;
    } cases[] = {
        {40000, 40000, 32},    // 6.4 GB, 2.1 GB once wrapped to 32 bits
        {32767, 32767, 32},    // 4 GB
        {32767, 32767, 8},     // 1 GB
        {kLongest, 2, 8},      // one row longer than the address space
        {kLongest, 1, 32},     // a row whose byte count wraps an int
        {2, kLongest, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " x " << c.depth);
        EXPECT_FALSE(gfx::Surface::Fits(c.width, c.height, c.depth));
        gfx::Surface s(c.width, c.height, c.depth);
        EXPECT_FALSE(s.made());
        EXPECT_EQ(s.width(), 0);
        EXPECT_EQ(s.height(), 0);
        EXPECT_EQ(s.byteSize(), 0u);
        gfx::SurfaceCanvas canvas(s);
        canvas.FillRect({0, 0, c.width, c.height}, gfx::Paint{{255, 255, 255}});
        canvas.Line({0, 0}, {100, 100}, {32767, 32767}, gfx::Paint{{255, 0, 0}});
        s.SetPixel(1, 1, 7);
        EXPECT_EQ(s.Pixel(1, 1), 0u);
        EXPECT_FALSE(s.Clone().made());
    }
    // One that fits is made; resized past the limit it is empty and not
    // made, and resized back it is made again with the fill colour.
    EXPECT_TRUE(gfx::Surface::Fits(300, 200, 32));
    EXPECT_TRUE(gfx::Surface::Fits(16384, 16384, 8));  // exactly the limit
    EXPECT_FALSE(gfx::Surface::Fits(16384, 16385, 8));
    gfx::Surface s(300, 200, 32);
    EXPECT_TRUE(s.made());
    EXPECT_EQ(s.byteSize(), 300u * 200u * 4u);
    s.Resize(32767, 32767, 0);
    EXPECT_FALSE(s.made());
    EXPECT_TRUE(s.Bounds().Empty());
    s.Resize(30, 20, 0xABCDEF);
    EXPECT_TRUE(s.made());
    EXPECT_EQ(s.width(), 30);
    EXPECT_EQ(s.Pixel(29, 19), 0xABCDEFu);
}

TEST(Record, EveryCallIsWrittenDownWhileOn) {
    standin::graphics::Reset();
    gfx::Surface s(4, 4, 8);
    gfx::SurfaceCanvas canvas(s, "test");
    canvas.FillRect({0, 0, 1, 1}, gfx::Paint{});
    standin::graphics::RecordCalls(true);
    canvas.FillRect({0, 0, 3, 2}, gfx::Paint{});
    canvas.Line({0, 0}, {3, 0}, {2, 2}, gfx::Paint{{255, 0, 0}});
    EXPECT_EQ(standin::graphics::RecordedCalls(),
              (std::vector<std::string>{"test: FillRect [0,0,3,2) #000000 copy",
                                        "test: Line (0,0) (3,0) pen 2x2 #FF0000 copy"}));
    standin::graphics::Reset();
    EXPECT_TRUE(standin::graphics::RecordedCalls().empty());
}

}  // namespace

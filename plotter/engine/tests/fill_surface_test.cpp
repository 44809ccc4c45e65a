// Filled surfaces: the colour a cell takes from its corners under the colour
// scale and clipping settings, the cell frames, and the painter's order of
// the cells for each quarter turn and side, read from the drawing record.
#include "engine_fixture.h"

#include "panel_link.h"

#include <standin/gfx.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::FillPoint;
using dalvex::PlotEngine;
using dalvex::RGB16;

// Keeps the high byte of each 16-bit channel, so {0xAB00, 0xCD00, 0xEF00} gives #ABCDEF. Colours
// that differ only in their low bytes give the same text.
std::string Hex(const RGB16& c) {
    // Seven characters and the terminating zero: a channel shifted down by 8 is at most FF, so two
    // digits hold it.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.red >> 8, c.green >> 8, c.blue >> 8);
    return text;
}

// The polygon calls of the record, as "Fill #RRGGBB" or "Frame #RRGGBB".
std::vector<std::string> PolygonCalls() {
    std::vector<std::string> out;
    // The calls stay in the order they were drawn, which the painter's order tests rest on.
    // Reading does not clear the record, so each test clears it before it draws.
    for (const std::string& call : standin::graphics::RecordedCalls()) {
        const bool fill = call.find("FillPolygon ") != std::string::npos;
        const bool frame = call.find("FramePolygon ") != std::string::npos;
        if (!fill && !frame) continue;
        const size_t hash = call.find('#');
        // Seven characters from the hash are the whole colour; whatever follows it in the call is
        // dropped.
        out.push_back(std::string(fill ? "Fill " : "Frame ") + call.substr(hash, 7));
    }
    return out;
}

class FillSurface : public EngineTest {
protected:
    // Every table entry a colour of its own: red is the index.
    void UniqueColours(PlotEngine& e) {
        // The index must sit in the high byte, as Hex drops the low one: entry 50 reads #321122,
        // entry 99 #631122.
        for (int32_t i = 0; i < dalvex::kColorArraySize; ++i)
            e.colorArray->colors[i] = {uint16_t(i << 8), 0x1100, 0x2200};
    }
    // Must build the same colour as UniqueColours, since the expected texts are compared with
    // polygons painted from that array.
    std::string Entry(int32_t i) { return Hex(RGB16{uint16_t(i << 8), 0x1100, 0x2200}); }
};

// Calls PaintQuad directly with heights already normalised, so each case fixes the four corners
// exactly. On the full scale the index is 100 * (mean + 1) / 2: a mean of 0 gives 50, 0.9975 gives
// 99, and a mean of 1 gives 100, which has to be held to the last entry, 99.
TEST_F(FillSurface, ACellTakesItsColourFromTheMeanOfItsCorners) {
    // Data 0 .. 10: normalised Z -1 .. 1. COLORMINZ 2.5 and COLORMAXZ 7.5
    // are normalised -0.5 and 0.5.
    PlotEngine& e = Engine(Matrix("m", 3, 3, [](int i, int j) { return 5.0 * (i + j) / 2.0; }));
    ASSERT_EQ(e.zMin, 0);
    ASSERT_EQ(e.zMax, 10);
    ASSERT_NE(e.colorArray, nullptr);
    // No offscreen image is begun here, so the window's own port is made current for the polygons.
    SetPort(window_->Port());
    S().fillFrameRGB = {0xAB00, 0xCD00, 0xEF00};
    const std::string frame = "Frame #ABCDEF";
    // With the own range of -0.5 to 0.5 the index is 100 * (mean + 0.5): 0 gives 50, 0.8 gives 130
    // and -0.9 gives -40. Clip 0 holds these last two to the table's ends, clip 1 drops the cell
    // with its frame, and clip 2 keeps the frame if framing is on.
    const struct {
        const char* what;
        int scale, clip, frameCells;
        double z[4];
        std::vector<std::string> calls;
    } cases[] = {
        {"all four corners at the maximum: the last colour, not a hole", 1, 0, 0, {1, 1, 1, 1}, {"Fill " + Entry(99)}},
        {"all at the minimum: the first colour", 1, 0, 0, {-1, -1, -1, -1}, {"Fill " + Entry(0)}},
        {"the mean of the corners, not one corner", 1, 0, 0, {-1, 1, -1, 1}, {"Fill " + Entry(50)}},
        {"just below the top", 1, 0, 0, {1, 1, 1, 0.99}, {"Fill " + Entry(99)}},
        {"framed in the frame colour after painting", 1, 0, 1, {0, 0, 0, 0}, {"Fill " + Entry(50), frame}},
        {"own range: the middle", 0, 0, 0, {0, 0, 0, 0}, {"Fill " + Entry(50)}},
        {"own range: its bottom", 0, 1, 0, {-0.5, -0.5, -0.5, -0.5}, {"Fill " + Entry(0)}},
        {"own range, clamped above", 0, 0, 0, {0.8, 0.8, 0.8, 0.8}, {"Fill " + Entry(99)}},
        {"own range, clamped below", 0, 0, 1, {-0.9, -0.9, -0.9, -0.9}, {"Fill " + Entry(0), frame}},
        {"dropped above: a hole", 0, 1, 1, {0.8, 0.8, 0.8, 0.8}, {}},
        {"dropped below: a hole", 0, 1, 0, {-0.9, -0.9, -0.9, -0.9}, {}},
        {"dropped and framed: an outline only", 0, 2, 1, {0.8, 0.8, 0.8, 0.8}, {frame}},
        {"dropped, framing off: a hole", 0, 2, 0, {0.8, 0.8, 0.8, 0.8}, {}},
        {"far outside does not wrap back into the table", 0, 1, 0, {1e12, 1e12, 1e12, 1e12}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        S().colorScale = uint8_t(c.scale);
        S().colorClip = uint8_t(c.clip);
        S().fillFrame = c.frameCells;
        S().colorMinZ = 2.5f;
        S().colorMaxZ = 7.5f;
        // Works out the base and span that PaintQuad colours by, so it has to follow the changes
        // to scale and limits.
        e.SetFillColourRange();
        UniqueColours(e);
        standin::graphics::RecordCalls(true);
        standin::graphics::ClearRecordedCalls();
        e.PaintQuad({10, 10}, {40, 10}, {40, 40}, {10, 40}, c.z[0], c.z[1], c.z[2], c.z[3]);
        EXPECT_EQ(PolygonCalls(), c.calls);
    }
}

// Limits of 2.5 and 7.5 on data 0 to 10 become -0.5 and 0.5. A plain fill holds four times the
// lower limit, -2, because it is set against the sum of four corners, while a smooth fill holds
// -0.5 itself. The span is not multiplied, and an empty or reversed one becomes 1, which keeps it
// fit to divide by.
TEST_F(FillSurface, TheOwnColourRange) {
    PlotEngine& e = Engine(Matrix("m", 3, 3, [](int i, int j) { return 5.0 * (i + j) / 2.0; }));
    const struct {
        int scale, smoothFill;
        float low, high;
        double base, span;
    } cases[] = {
        {1, 0, 2.5f, 7.5f, -1.0, 2.0},
        {0, 0, 2.5f, 7.5f, -2.0, 1.0},  // Fill compares the base with four corners
        {0, 1, 2.5f, 7.5f, -0.5, 1.0},
        {0, 0, 5.0f, 5.0f, 0.0, 1.0},   // no span: 1.0
        {0, 0, 7.5f, 2.5f, 2.0, 1.0},   // reversed: 1.0
    };
    for (const auto& c : cases) {
        S().colorScale = uint8_t(c.scale);
        S().colorMinZ = c.low;
        S().colorMaxZ = c.high;
        e.smooth = c.smoothFill;
        e.SetFillColourRange();
        EXPECT_DOUBLE_EQ(e.colourBase, c.base) << c.scale << " " << c.low << " " << c.high;
        EXPECT_DOUBLE_EQ(e.colourSpan, c.span) << c.scale << " " << c.low << " " << c.high;
    }
}

TEST_F(FillSurface, ACellWithANaNCornerIsLeftOut) {
    WaveHandle m = Matrix("m", 3, 3, [](int i, int j) { return i == 1 && j == 1 ? kNaN : double(i + j); });
    PlotEngine& e = Engine(m);
    SetPort(window_->Port());
    S().colorScale = 1;
    S().fillFrame = 1;
    standin::graphics::RecordCalls(true);
    standin::graphics::ClearRecordedCalls();
    // The NaN is in a corner's screen position, while all four heights are valid, so the position
    // alone must be enough to leave out both the fill and the frame.
    e.PaintQuad({10, 10}, {kNaN, 10}, {40, 40}, {10, 40}, 0, 0, 0, 0);
    e.PaintQuad({10, 10}, {40, 10}, {40, 40}, {10, 40}, 0, 0, 0, 0);
    // Only the second cell, painted and framed.
    const std::vector<std::string> calls = PolygonCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].substr(0, 5), "Fill ");
    EXPECT_EQ(calls[1].substr(0, 6), "Frame ");
}

// The cells in the order they are painted, each named by its lowest column
// and row, for a 4 x 3 grid drawn whole.
class FillOrderTest : public FillSurface {
protected:
    // Draws the whole surface once and turns the recorded fills back into cells by their colours.
    // It builds a new engine on each call, so nothing carries over from the previous angles.
    std::vector<std::pair<int, int>> PaintedCells(double theta, double phi, int32_t* progressTotal) {
        // Every cell's corner mean differs: z = column + 4 row.
        PlotEngine& e = Engine(Matrix("m", 4, 3, [](int i, int j) { return double(i + 4 * j); }));
        S().fillSurface = 1;
        S().plotTypeItem = 3;
        S().colorScale = 1;
        S().fillFrame = 0;
        // Everything else that could paint is switched off, because a polygon whose colour belongs
        // to no cell is reported as a failure below.
        S().drawSolidSkirt = 0;
        S().drawBox = 0;
        S().imageType = 0;
        S().contour = 0;
        S().xStep = S().yStep = 1;
        e.ReadPanelSettings();
        e.xStep = e.yStep = 1;
        e.SetViewAngles(theta, phi, 3);
        std::unique_ptr<dalvex::OffscreenImage> image(new dalvex::OffscreenImage);
        // The helper returns a value, so it can use only the non-fatal EXPECT checks; ASSERT needs
        // a void function.
        EXPECT_EQ(image->Allocate(window_->Port(), &e.paneRect, e.colorTable, 8), 0);
        image->BeginDrawing(&e.paneRect, 0, nullptr);
        // Recording starts after the image is set up, so the record holds the calls of Draw alone.
        standin::graphics::RecordCalls(true);
        standin::graphics::ClearRecordedCalls();
        window_->panelRecord.Clear();
        EXPECT_EQ(e.Draw(dalvex::kRenderIntoTarget, image.get()), 0);
        image->RestorePort();
        EXPECT_EQ(e.lineCountX, 4);
        EXPECT_EQ(e.lineCountY, 3);
        // Colour of each cell: its mean (c + 0.5) + 4 (r + 0.5) of 0 .. 11.
        std::map<std::string, std::pair<int, int>> byColour;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                // Cell (0, 0) has mean 2.5 of 11 and takes entry 22; cell (2, 1) has 8.5 and takes
                // 77. Neighbouring means lie about nine entries apart, so the six colours stay
                // distinct.
                const double mean = (c + 0.5 + 4 * (r + 0.5)) / 11.0 * 2 - 1;
                const int index = int(100 * 0.125 * (4 * mean + 4));
                const std::string hex = "Fill " + Hex(e.colorArray->colors[index]);
                EXPECT_EQ(byColour.count(hex), 0u) << "two cells share a colour";
                byColour[hex] = {c, r};
            }
        std::vector<std::pair<int, int>> cells;
        for (const std::string& call : PolygonCalls()) {
            auto it = byColour.find(call);
            if (it == byColour.end()) ADD_FAILURE() << "a polygon of no cell: " << call;
            else cells.push_back(it->second);
        }
        *progressTotal = -1;
        // Stays -1 if Draw announced no progress; with several starts the last one counts.
        for (const dalvex::PanelRecordEntry& entry : window_->panelRecord.Entries())
            if (entry.kind == dalvex::PanelRecordEntry::ProgressStart) *progressTotal = entry.code;
        EXPECT_EQ(window_->ready, 1);
        return cells;
    }
};

// Later cells cover earlier ones, so the order itself is compared, not just the set of cells. In
// these cases the progress total is the number of grid lines along the outer loop: 3 when cells go
// row by row, 4 when they go column by column. Turning theta from 30 to 200 at the same phi
// reverses the whole order.
TEST_F(FillOrderTest, CellsArePaintedFromTheFarCornerToTheNearOne) {
    using C = std::pair<int, int>;
    const struct {
        const char* what;
        double theta, phi;
        int32_t total;
        std::vector<C> cells;
    } cases[] = {
        {"quadrant 0 outside: from (L, L), rows downward, columns leftward", 30, 10, 3,
         {C{2, 1}, C{1, 1}, C{0, 1}, C{2, 0}, C{1, 0}, C{0, 0}}},
        {"theta 200, phi 10: from (0, 0)", 200, 10, 3, {C{0, 0}, C{1, 0}, C{2, 0}, C{0, 1}, C{1, 1}, C{2, 1}}},
        {"theta 30, phi 100: bands of columns from NX - 1, rows upward", 30, 100, 4,
         {C{2, 0}, C{2, 1}, C{1, 0}, C{1, 1}, C{0, 0}, C{0, 1}}},
        {"quadrant 2 outside: from (0, 0)", 30, 200, 3, {C{0, 0}, C{1, 0}, C{2, 0}, C{0, 1}, C{1, 1}, C{2, 1}}},
        {"quadrant 3 outside: from (0, L), columns rightward", 30, 300, 4,
         {C{0, 1}, C{0, 0}, C{1, 1}, C{1, 0}, C{2, 1}, C{2, 0}}},
        {"quadrant 1 inside: from (0, L)", 200, 100, 4, {C{0, 1}, C{0, 0}, C{1, 1}, C{1, 0}, C{2, 1}, C{2, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t total = 0;
        EXPECT_EQ(PaintedCells(c.theta, c.phi, &total), c.cells);
        EXPECT_EQ(total, c.total);
    }
}

// The smallest grid with a cell: two lines each way enclose just one, so a loop running one step
// too far would show up as extra polygons.
TEST_F(FillSurface, ATwoByTwoGridIsOnePolygon) {
    PlotEngine& e = Engine(Matrix("m", 2, 2, [](int i, int j) { return double(i + 2 * j); }));
    S().fillSurface = 1;
    S().plotTypeItem = 3;
    S().drawBox = 0;
    S().imageType = 0;
    S().contour = 0;
    S().fillFrame = 1;
    e.ReadPanelSettings();
    std::unique_ptr<dalvex::OffscreenImage> image(new dalvex::OffscreenImage);
    ASSERT_EQ(image->Allocate(window_->Port(), &e.paneRect, e.colorTable, 8), 0);
    image->BeginDrawing(&e.paneRect, 0, nullptr);
    standin::graphics::RecordCalls(true);
    standin::graphics::ClearRecordedCalls();
    EXPECT_EQ(e.Draw(dalvex::kRenderIntoTarget, image.get()), 0);
    image->RestorePort();
    // One cell, painted and framed once.
    EXPECT_EQ(PolygonCalls().size(), 2u);
    EXPECT_EQ(PolygonCalls()[0].substr(0, 5), "Fill ");
}

}  // namespace
}  // namespace dalvex_test

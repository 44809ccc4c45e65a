// Drawing objects drawn through a fixed transform into an offscreen image:
// where their pixels land, their pens, arrow heads, fills and frames.
#include "dalvex_test_host.h"

#include "../../engine/tests/recorded_calls.h"
#include "device_numbers.h"
#include "draw_objects.h"

#include <standin/gfx.h>
#include <standin/host_drawing.h>

#include <cstring>

namespace dalvex_test {
namespace {

using dalvex::DrawObjectList;
using dalvex::DrawObjectValue;

// Data (x, y, z) lands on the pixel (x, y) at output factors fx, fy.
dalvex::ObjectTransform PlainTransform(double fx = 1, double fy = 1) {
    // Every field that matters is overwritten by the copy below, so the values stand in the order
    // of t.value and a number moved in the list changes the meaning of those after it.
    dalvex::ObjectTransform t;
    const double values[21] = {
        1, 0, 0,      // h = xn
        0, -1, 0, 0,  // v = ov + yn
        1, 0, 0,      // scale, origin
        1, 1, -1,     // xn = x
        1, 1, -1,     // yn = y
        1, 1, -1,     // zn = z
        fx, fy,
    };
    // The copy is byte for byte, so t.value must hold doubles and have room for at least these 21.
    std::memcpy(t.value, values, sizeof values);
    return t;
}

// Each test builds objects in list_, draws them into a white offscreen image and checks two
// things: the recorded drawing calls and the resulting pixels. The plain transform makes data
// coordinates pixel coordinates, so expected positions can be read off the test's points.
class DrawObjectRendering : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
        const HostRect r = {0, 0, 100, 120};
        ASSERT_EQ(NewInitOSPortWin(&image_, &r, host().ClientWindow(), 0, 32, nullptr), 0);
        // The old port has to be fetched before SetPort replaces it, as TearDown goes back to it.
        GetPort(&saved_);
        SetPort(image_.port);
        // Painting uses the current port and its fore colour, so this follows SetPort. Without the
        // white ground the checks against kWhite would rest on whatever the new image held.
        const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
        RGBForeColor(&white);
        PaintRect(&r);
        list_.SetTransform(PlainTransform());
    }
    void TearDown() override {
        // The objects live in the host's memory, which the host's reset drops.
        list_.Kill("*", dalvex::kObjectKinds);
        // The test's port stops being the current one before it is disposed of.
        SetPort(saved_);
        image_.returnPort = nullptr;
        DisposOSPort(&image_);
        DisposOSImage(image_.image);
        standin::graphics::Reset();
        DalvexHost::TearDown();
    }
    gfx::Rgb At(int x, int y) { return standin::PortSurface(image_.port)->ColorAt(x, y); }
    // The calls of drawing the objects of both orders.
    std::vector<std::string> Drawn() {
        // The objects are really drawn while the calls are recorded, so At is useful only after
        // this. Nothing repaints the ground between two calls: a second drawing lands on top of
        // the first.
        return RecordedDrawing([&] { list_.DrawAll(dalvex::kOrderBehind | dalvex::kOrderInFront); });
    }
    void Attribute(const char* name, int32_t code, const DrawObjectValue& v) {
        // A failed assertion here leaves only this helper; the test itself goes on and is reported
        // as failed.
        ASSERT_EQ(list_.SetAttribute(name, code, v), 0);
    }
    // Both fields are filled, so a caller need not know which one an attribute reads: 1.5 gives
    // number 1.5 and integer 1. The value must fit in 32 bits, or the conversion is undefined.
    static DrawObjectValue Number(double n) {
        DrawObjectValue v;
        v.number = n;
        v.integer = int32_t(n);
        return v;
    }
    static DrawObjectValue Color(uint16_t r, uint16_t g, uint16_t b) {
        DrawObjectValue v;
        v.color = {r, g, b};
        return v;
    }

    OffscreenPortRecord image_{};
    GrafPtr saved_ = nullptr;
    DrawObjectList list_;
};

// The 8-bit colours that At reads back; a component of 0xFFFF given to Color shows here as 255.
const gfx::Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0};

TEST_F(DrawObjectRendering, ALineEndsOnTheTruncatedProjectionOfItsEnds) {
    // Truncation gives (10,20) and (50,20), where rounding would give (11,21) and (51,20). The
    // depths 5 and -3 have no effect under this transform.
    const double points[6] = {10.7, 20.9, 5, 50.99, 20.2, -3};
    ASSERT_EQ(list_.SetLine("L", points), 0);
    const auto lines = CallsWith(Drawn(), "Line ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(PixelsOf(lines[0]), (std::vector<std::pair<int, int>>{{10, 20}, {50, 20}}));
    EXPECT_NE(lines[0].find("pen 1x1 #000000"), std::string::npos) << lines[0];
    EXPECT_EQ(At(10, 20), kBlack);
    EXPECT_EQ(At(50, 20), kBlack);
    EXPECT_EQ(At(9, 20), kWhite);
    EXPECT_EQ(At(52, 20), kWhite);
    EXPECT_EQ(At(30, 21), kWhite);
}

TEST_F(DrawObjectRendering, ALineShorterThanTwoArrowsIsASquareInTheStartArrowColour) {
    // Two heads of 8 need 16 pixels and the line has only 14, so neither heads nor line are drawn.
    const double points[6] = {10, 10, 0, 24, 10, 0};  // 14 pixels, arrows of 8
    ASSERT_EQ(list_.SetLine("L", points), 0);
    Attribute("L", dalvex::kAttrArrows, Number(3));
    Attribute("L", dalvex::kAttrStartArrowColor, Color(0xFFFF, 0, 0));
    Attribute("L", dalvex::kAttrEndArrowColor, Color(0, 0, 0xFFFF));
    const auto calls = Drawn();
    ASSERT_EQ(CallsWith(calls, "FillRect").size(), 1u);
    EXPECT_TRUE(CallsWith(calls, "Line ").empty());
    EXPECT_TRUE(CallsWith(calls, "Polygon").empty());
    // The middle is (17, 10); the side is twice the half-width of 3.
    EXPECT_EQ(At(14, 7), kRed);
    // The square runs from 17 - 3 = 14 up to but not including 17 + 3 = 20, and from row 7 up to
    // 13, so (19,12) is its last pixel.
    EXPECT_EQ(At(19, 12), kRed);
    EXPECT_EQ(At(20, 12), kWhite);
    EXPECT_EQ(At(13, 10), kWhite);
    EXPECT_EQ(At(14, 6), kWhite);
    // The line's own ends stay white, as the square replaces the line and does not lie over it.
    EXPECT_EQ(At(10, 10), kWhite);
    EXPECT_EQ(At(24, 10), kWhite);
}

TEST_F(DrawObjectRendering, ArrowHeadsKeepTheirPixelsWhileThePenGrowsWithTheOutputFactors) {
    const double points[6] = {10, 50, 0, 90, 50, 0};
    ASSERT_EQ(list_.SetLine("L", points), 0);
    Attribute("L", dalvex::kAttrPenWidth, Number(1.5));
    Attribute("L", dalvex::kAttrArrows, Number(2));
    Attribute("L", dalvex::kAttrFrameColor, Color(0, 0xFFFF, 0));
    Attribute("L", dalvex::kAttrEndArrowColor, Color(0, 0, 0xFFFF));
    for (double factor : {1.0, 2.0}) {
        SCOPED_TRACE(factor);
        // The new factors apply to the object already in the list at the next drawing; its
        // positions stay the same and only the pen changes.
        list_.SetTransform(PlainTransform(factor, factor));
        const auto calls = Drawn();
        const auto heads = CallsWith(calls, "FillPolygon");
        ASSERT_EQ(heads.size(), 1u);
        // Tip at the end, base 8 pixels back and 3 to each side.
        EXPECT_EQ(PixelsOf(heads[0]), (std::vector<std::pair<int, int>>{{90, 50}, {82, 47}, {82, 53}, {90, 50}}));
        EXPECT_NE(heads[0].find("#0000FF"), std::string::npos);
        const auto lines = CallsWith(calls, "Line ");
        ASSERT_EQ(lines.size(), 1u);
        // The line stops at the base of the head, 90 - 8 = 82, and not at the tip.
        EXPECT_EQ(PixelsOf(lines[0]), (std::vector<std::pair<int, int>>{{10, 50}, {82, 50}}));
        // The pen is 1.5 times the factor, cut to whole pixels: 1.5 gives 1 and 3.0 gives 3.
        EXPECT_NE(lines[0].find(factor == 1 ? "pen 1x1" : "pen 3x3"), std::string::npos) << lines[0];
    }
    // The pen of 1.5 at factor 2 draws three rows.
    EXPECT_EQ(At(40, 50), kGreen);
    // The pen hangs below the line's row, covering 50, 51 and 52, so rows 49 and 53 stay white.
    EXPECT_EQ(At(40, 52), kGreen);
    EXPECT_EQ(At(40, 53), kWhite);
    EXPECT_EQ(At(40, 49), kWhite);
    EXPECT_EQ(At(86, 50), kBlue);
}

TEST_F(DrawObjectRendering, AnArrowHeadFarOutsideThePortStaysOnItsSide) {
    // 3e9 is past the largest 32-bit integer, 2147483647. A tip that wrapped round would turn
    // negative and land on the left; it must be held at the guard value on the right.
    const double points[6] = {10, 50, 0, 3e9, 50, 0};
    ASSERT_EQ(list_.SetLine("L", points), 0);
    Attribute("L", dalvex::kAttrArrows, Number(2));
    const auto heads = CallsWith(Drawn(), "FillPolygon");
    ASSERT_EQ(heads.size(), 1u);
    const auto corners = PixelsOf(heads[0]);
    ASSERT_FALSE(corners.empty());
    EXPECT_EQ(corners[0].first, int(dalvex::kGuardHigh)) << heads[0];
}

TEST_F(DrawObjectRendering, ARectangleOfFillTypeZeroDrawsNothingWhileATriangleIsStillFramed) {
    const double rect[12] = {10, 10, 0, 40, 10, 0, 40, 40, 0, 10, 40, 0};
    const double triangle[9] = {60, 10, 0, 100, 10, 0, 60, 50, 0};
    ASSERT_EQ(list_.SetShape("R", rect, dalvex::kObjectRect), 0);
    ASSERT_EQ(list_.SetTriangle("T", triangle), 0);
    Attribute("*", dalvex::kAttrFillType, Number(0));
    Attribute("T", dalvex::kAttrTriangleFrameColor, Color(0xFFFF, 0, 0));
    const auto calls = Drawn();
    const auto frames = CallsWith(calls, "FramePolygon");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NE(frames[0].find("#FF0000"), std::string::npos);
    // Nothing but the triangle's frame was recorded, so the rectangle made no call at all. The
    // front element exists because the assertion above found a frame among the calls.
    EXPECT_EQ(calls.size(), 1u) << calls.front();
    EXPECT_EQ(At(10, 10), kWhite);
    EXPECT_EQ(At(80, 10), kRed);

    // Fill only: a rectangle has no frame, a triangle keeps one.
    Attribute("*", dalvex::kAttrFillType, Number(2));
    Attribute("R", dalvex::kAttrFillColor, Color(0, 0, 0xFFFF));
    Attribute("T", dalvex::kAttrTriangleFillColor, Color(0, 0xFFFF, 0));
    const auto filled = Drawn();
    // Two of the fills are the rectangle's (its four corners, then a triangle of three of them)
    // and one is the triangle's.
    EXPECT_EQ(CallsWith(filled, "FillPolygon").size(), 3u);
    EXPECT_EQ(CallsWith(filled, "FramePolygon").size(), 1u);
    // A rectangle's frame is drawn as separate lines, a triangle's as one FramePolygon, so the
    // absence of lines shows that the rectangle has no frame.
    EXPECT_TRUE(CallsWith(filled, "Line ").empty());
    EXPECT_EQ(At(25, 25), kBlue);
    EXPECT_EQ(At(70, 20), kGreen);
}

TEST_F(DrawObjectRendering, ABowTieFillsAsItsFourCornersAndThenTheTriangleThreeFourOne) {
    // Corners 1 (10,10), 2 (50,50), 3 (50,10), 4 (10,50): the edges 1-2
    // and 3-4 cross.
    const double points[12] = {10, 10, 0, 50, 50, 0, 50, 10, 0, 10, 50, 0};
    ASSERT_EQ(list_.SetShape("R", points, dalvex::kObjectRect), 0);
    Attribute("R", dalvex::kAttrFillType, Number(3));
    Attribute("R", dalvex::kAttrFillColor, Color(0, 0, 0xFFFF));
    Attribute("R", dalvex::kAttrFrameColor, Color(0xFFFF, 0, 0));
    const auto calls = Drawn();
    const auto fills = CallsWith(calls, "FillPolygon");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(PixelsOf(fills[0]), (std::vector<std::pair<int, int>>{{10, 10}, {50, 50}, {50, 10}, {10, 50}, {10, 10}}));
    EXPECT_EQ(PixelsOf(fills[1]), (std::vector<std::pair<int, int>>{{50, 10}, {10, 50}, {10, 10}, {50, 10}}));
    // The frame is the four edges in the frame colour, after the fill.
    const auto lines = CallsWith(calls, "Line ");
    ASSERT_EQ(lines.size(), 4u);
    // The fourth line joins corner 4 to corner 1 and closes the outline.
    EXPECT_EQ(PixelsOf(lines[3]), (std::vector<std::pair<int, int>>{{10, 50}, {10, 10}}));
    EXPECT_NE(lines[0].find("#FF0000"), std::string::npos);
    // Inside the triangle 3-4-1 above the crossing the fill shows.
    EXPECT_EQ(At(20, 15), kBlue);
    // This pixel is on the edge 4-1, where fill and frame meet; red shows that the frame came
    // last.
    EXPECT_EQ(At(10, 30), kRed);
}

TEST_F(DrawObjectRendering, RoundedRectanglesAndOvalsFillAndFrameTheBoxAroundTheirCorners) {
    // The corners truncate to (10,20), (50,20), (50,60) and (10,60). Rounding would move the
    // bottom to 61.
    const double points[12] = {10.5, 20.9, 0, 50.2, 20, 0, 50, 60.7, 0, 10, 60, 0};
    ASSERT_EQ(list_.SetShape("RR", points, dalvex::kObjectRoundRect), 0);
    ASSERT_EQ(list_.SetShape("O", points, dalvex::kObjectOval), 0);
    Attribute("*", dalvex::kAttrFillType, Number(3));
    const auto calls = Drawn();
    // The box [10, 20, 50, 60): corner ovals of trunc(0.1 (40 + 40)) = 8.
    ASSERT_EQ(CallsWith(calls, "FillRoundRect [10,20,50,60) oval 8x8").size(), 1u);
    ASSERT_EQ(CallsWith(calls, "FrameRoundRect [10,20,50,60) oval 8x8").size(), 1u);
    ASSERT_EQ(CallsWith(calls, "FillOval [10,20,50,60)").size(), 1u);
    ASSERT_EQ(CallsWith(calls, "FrameOval [10,20,50,60)").size(), 1u);
}

TEST_F(DrawObjectRendering, OnlyTheObjectsOfTheOrderAreDrawnAndOrderZeroNever) {
    const double points[6] = {10, 10, 0, 90, 10, 0};
    ASSERT_EQ(list_.SetLine("L", points), 0);
    auto linesOf = [&](int32_t mask) {
        return CallsWith(RecordedDrawing([&] { list_.DrawAll(mask); }), "Line ").size();
    };
    // A line made without an order is in front.
    EXPECT_EQ(linesOf(dalvex::kOrderInFront), 1u);
    EXPECT_EQ(linesOf(dalvex::kOrderBehind), 0u);
    // Setting an order replaces the old one, so the line leaves the front drawing when it joins
    // the one behind.
    Attribute("L", dalvex::kAttrOrder, Number(1));
    EXPECT_EQ(linesOf(dalvex::kOrderInFront), 0u);
    EXPECT_EQ(linesOf(dalvex::kOrderBehind), 1u);
    Attribute("L", dalvex::kAttrOrder, Number(0));
    EXPECT_EQ(linesOf(dalvex::kOrderInFront | dalvex::kOrderBehind), 0u);
    // Order 0 hides the object but does not delete it.
    ASSERT_NE(list_.Find("L"), nullptr);
}

TEST(DrawObjectRounding, UpOnlyAboveOneHalfAndNegativesTruncated) {
    const struct {
        double x;
        int32_t rounded;
    } cases[] = {{2.5, 2}, {2.51, 3}, {3, 3}, {0.49, 0}, {-2.7, -2}, {-0.5, 0}, {7.9, 8}};
    for (const auto& c : cases) EXPECT_EQ(dalvex::round(c.x), c.rounded) << c.x;
}

}  // namespace
}  // namespace dalvex_test

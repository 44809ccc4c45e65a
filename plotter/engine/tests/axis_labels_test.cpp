// Tick items on the box edges: the values chosen, their texts and power of
// ten, the side flags, fitting the count to the edge, the rectangles of the
// tick and its number from the bitmap font's metrics, and the titles.
#include "engine_fixture.h"

#include "axis_labels.h"
#include "contour_paths.h"
#include "label_items.h"
#include "tick_arithmetic.h"

#include <gtest/gtest.h>
#include <orvik/numeric_conversion.h>
#include <standin/gfx.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::LeaderLabel;
using dalvex::NumberLabel;

struct Tick {
    std::string text;
    int32_t flags;
    int32_t edge;
    NumberLabel* number;
    LeaderLabel* leader;
};

class AxisLabels : public EngineTest {
protected:
    // An engine over a 10 × 10 matrix, laid out, with the label list empty.
    dalvex::PlotEngine& Laid(const HostRect& pane = {0, 0, 600, 800}) {
        dalvex::PlotEngine& e = Engine(Matrix("m", 10, 10, [](int32_t i, int32_t j) { return i + j; }), pane);
        EXPECT_EQ(e.Layout(), 0);
        e.ClearAxisLabels();
        return e;
    }
    // Laid out with z from 0 to 12000 and only the left z edge ticked, in
    // 12-point labels of font 3, plain.
    dalvex::PlotEngine& ThousandsOnTheLeftZEdge() {
        dalvex::PlotEngine& e = Laid();
        e.zMin = 0;
        e.zMax = 12000;
        S().ticks = 64;
        S().tickLabelSize = 12;
        S().tickLabelFont = 3;
        S().tickLabelFontStyle = 0;
        return e;
    }
    static std::vector<Tick> Ticks(const dalvex::PlotEngine& e) {
        std::vector<Tick> out;
        for (dalvex::TextItemNode* p = e.AxisLabels()->First(); p != nullptr; p = p->next) {
            auto* leader = dynamic_cast<LeaderLabel*>(p->item);
            if (leader == nullptr) continue;
            auto* number = dynamic_cast<NumberLabel*>(leader->Attached());
            if (number == nullptr) continue;
            out.push_back({number->Format(number->digits), number->GetSideFlags(), leader->edgeBit, number, leader});
        }
        return out;
    }
    static std::vector<std::string> Texts(const std::vector<Tick>& ticks) {
        std::vector<std::string> out;
        for (const Tick& t : ticks) out.push_back(t.text);
        return out;
    }
};

// The x edge whose ticks are made first, with its x range set to a..b.
int32_t XEdgeWithRange(dalvex::PlotEngine& e, double a, double b) {
    e.xMin = a;
    e.xMax = b;
    e.xAxisEnd = b;
    for (int32_t edge : {8, 2048, 512, 256, 1024, 16})
        if (e.EdgeAxis(edge) == 1) return edge;
    return 0;
}

TEST_F(AxisLabels, TheRangeChoosesTheValuesTheirTextAndThePowerOfTen) {
    struct Case {
        double a, b;
        std::vector<std::string> texts;
        int32_t exponent;
        int32_t flags;
    };
    const Case cases[] = {
        // 0 and 1 fall in the 5 percent margins.
        {0, 1, {"0.2", "0.4", "0.6", "0.8"}, 0, 0},
        // Above the high trip: thousands, 0 and 12 in the margins.
        {0, 12000, {"2", "4", "6", "8", "10"}, 3, 0},
        // Below the low trip: thousandths.
        {0.05, 0.09, {"60", "70", "80"}, -3, 0},
        // Crossing zero: room for a minus sign on every number.
        {-1, 1, {"-0.5", "0.0", "0.5"}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b);
        dalvex::PlotEngine& e = Laid();
        const int32_t edge = XEdgeWithRange(e, c.a, c.b);
        ASSERT_NE(edge, 0);
        int32_t widest = -1;
        e.PlaceTickValues(10000.0, 0.1, c.a, c.b, 5, edge, &widest, 0, 0, 0);
        const std::vector<Tick> ticks = Ticks(e);
        EXPECT_EQ(Texts(ticks), c.texts);
        EXPECT_EQ(e.xExponent, c.exponent);
        for (const Tick& t : ticks) EXPECT_EQ(t.flags, c.flags);
        EXPECT_GT(widest, 0);
    }
}

// Values near 1e15 spread over a few units: the numbers, at most 15
// decimals after the power of ten is taken out, never repeat and each reads
// its tick's value to its last decimal.
TEST_F(AxisLabels, NumbersOfTicksFarFromZeroReadDistinctAndTrue) {
    const struct {
        double a, b;
        size_t atLeast;
    } cases[] = {{1e15, 1e15 + 1, 0}, {1e15, 1e15 + 3, 2}, {1e15, 1e15 + 8, 3},
                 {-1e15 - 3, -1e15, 2}, {1e17, 1e17 + 300, 2}, {5e-7, 5e-7 + 3e-21, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " .. +" + std::to_string(c.b - c.a));
        dalvex::PlotEngine& e = ThousandsOnTheLeftZEdge();
        e.zMin = c.a;
        e.zMax = c.b;
        e.PlaceTickValues(S().highTripZ, S().lowTripZ, c.a, c.b, 5, 64, nullptr, 0, 0, 0);
        const std::vector<Tick> ticks = Ticks(e);
        EXPECT_GE(ticks.size(), c.atLeast) << ::testing::PrintToString(Texts(ticks));
        std::set<std::string> texts;
        for (const Tick& t : ticks) {
            EXPECT_TRUE(texts.insert(t.text).second) << t.text << " twice";
            const double unit = std::pow(10.0, -t.number->digits);
            EXPECT_LE(std::fabs(std::stod(t.text) - t.number->value), unit * 0.51) << t.text;
        }
    }
}

// Seen from above, the y edge runs up the plot's left side: with the y
// numbers set left of their marks (as the page advises for this view) each
// stands wholly left of the edge, off the plot.
TEST_F(AxisLabels, SeenFromAboveTheYNumbersSetLeftStandOffThePlot) {
    for (double theta : {90.0, 80.0}) {
        SCOPED_TRACE(theta);
        dalvex::PlotEngine& e = Laid();
        S().drawTicks = 1;
        S().yLabelsPosition = -1;
        e.SetViewAngles(theta, 0, 1);
        ASSERT_EQ(e.Layout(), 0);
        e.RebuildAxisLabels();
        int32_t yNumbers = 0;
        for (const Tick& t : Ticks(e)) {
            if (t.leader->axis != 2) continue;
            ++yNumbers;
            EXPECT_LT(t.number->rect.right, std::min(t.leader->posX, t.leader->endX)) << t.text;
        }
        EXPECT_GT(yNumbers, 1);
    }
}

TEST_F(AxisLabels, AZeroStepOrZeroCountPlacesNoTick) {
    dalvex::PlotEngine& e = Laid();
    const int32_t edge = XEdgeWithRange(e, 0, 1);
    e.PlaceTickValues(10000.0, 0.1, 0.5, 0.5, 5, edge, nullptr, 0, 0, 0);
    EXPECT_EQ(e.AxisLabels()->Count(), 0);
    e.PlaceTickValues(10000.0, 0.1, 0, 1, 0, edge, nullptr, 0, 0, 0);
    EXPECT_EQ(e.AxisLabels()->Count(), 0);
    // A huge count is fitted to the edge's room at once.
    e.PlaceTickValues(10000.0, 0.1, 0, 1, 2000000000, edge, nullptr, 0, 0, 0);
    EXPECT_GT(e.AxisLabels()->Count(), 0);
    EXPECT_LT(e.AxisLabels()->Count(), 100);
}

TEST_F(AxisLabels, NoZTicksWithACountOfZeroAndEdgesOffInTheTicksBits) {
    dalvex::PlotEngine& e = Laid();
    S().numZTicks = 0;
    e.labelsNeedRebuild = 1;
    e.BuildTickLabels(nullptr);
    std::vector<Tick> ticks = Ticks(e);
    EXPECT_FALSE(ticks.empty());
    for (const Tick& t : ticks) EXPECT_NE(t.leader->axis, 3);

    S().numZTicks = 5;
    S().ticks = 64;
    e.RebuildAxisLabels();
    ticks = Ticks(e);
    ASSERT_FALSE(ticks.empty());
    for (const Tick& t : ticks) EXPECT_EQ(t.edge, 64);
    // Without the rebuild flag nothing is added.
    const int32_t n = e.AxisLabels()->Count();
    e.BuildTickLabels(nullptr);
    EXPECT_EQ(e.AxisLabels()->Count(), n);
}

TEST_F(AxisLabels, MeasuringKeepsNoItemButAnswersTheRoomOfTheZLabels) {
    dalvex::PlotEngine& e = Laid();
    S().ticks = 64 | 32;
    e.measuringLabels = 1;
    e.labelsNeedRebuild = 1;
    int32_t room = -1;
    e.BuildTickLabels(&room);
    e.measuringLabels = 0;
    EXPECT_EQ(e.AxisLabels()->Count(), 0);
    EXPECT_GT(room, 0);
    EXPECT_EQ(room, std::max(e.widestZ64Label, e.widestZ32Label));
}

TEST_F(AxisLabels, ValuesOutsideTheAxisAnswer10020AndMakeNothing) {
    dalvex::PlotEngine& e = Laid();
    const int32_t edge = XEdgeWithRange(e, 0, 10);
    int32_t w = -1;
    const dalvex::RGB16 black{0, 0, 0};
    EXPECT_EQ(e.AddAxisLabel(11, edge, 0, 0, 0, 3, 12, 0, 0, 0, &w, black, nullptr, nullptr), 10020);
    EXPECT_EQ(e.AddAxisLabel(-1, edge, 0, 0, 0, 3, 12, 0, 0, 0, &w, black, nullptr, nullptr), 10020);
    // In range but within the margin: nothing, and no error.
    EXPECT_EQ(e.AddAxisLabel(0.2, edge, 0, 0, 0, 3, 12, 0, 0, 0, &w, black, nullptr, nullptr), 0);
    EXPECT_EQ(e.AxisLabels()->Count(), 0);
    EXPECT_EQ(w, 0);
    // An edge without an axis.
    EXPECT_EQ(e.AddAxisLabel(5, 0, 0, 0, 0, 3, 12, 0, 0, 0, &w, black, nullptr, nullptr), -1);
    EXPECT_EQ(e.AddAxisLabel(5, edge, 0, 0, 0, 3, 12, 0, 0, 0, &w, black, nullptr, nullptr), 0);
    EXPECT_EQ(e.AxisLabels()->Count(), 1);
}

// The tick of style 1 on a flat edge runs straight up or down on screen by
// the tick length; its number sits at the outer end, its rectangle from the
// fixed font metrics, and the width answered is the number's plus the tick.
TEST_F(AxisLabels, TheTickAndItsNumberRectangleFollowTheFontMetrics) {
    dalvex::PlotEngine& e = Laid();
    const int32_t edge = XEdgeWithRange(e, 0, 10);
    S().ticksLength = 5;
    int32_t w = 0;
    HostRect r{};
    const dalvex::RGB16 black{0, 0, 0};
    ASSERT_EQ(e.AddAxisLabel(5, edge, 0, 1, 1, 3, 12, 0, 0, 0, &w, black, nullptr, &r), 0);
    const std::vector<Tick> ticks = Ticks(e);
    ASSERT_EQ(ticks.size(), 1u);
    const LeaderLabel& leader = *ticks[0].leader;
    NumberLabel& number = *ticks[0].number;
    EXPECT_EQ(ticks[0].text, "5.0");
    EXPECT_DOUBLE_EQ(leader.endX, leader.posX);
    EXPECT_NEAR(std::fabs(leader.endY - leader.posY), 5.0, 1e-9);

    TextSize(12);
    TextFont(3);
    TextFace(0);
    FontInfo info{};
    GetFontInfo(&info);
    const int32_t textWidth = stringwidth("5.0");
    EXPECT_EQ(w, textWidth + 12 + 5);
    EXPECT_EQ(number.rect.right - number.rect.left, textWidth);
    EXPECT_EQ(number.rect.bottom - number.rect.top, info.ascent + info.descent);
    EXPECT_EQ(r.left, int16_t(TruncateToInt32(leader.endX)));
    EXPECT_EQ(r.top, int16_t(TruncateToInt32(leader.endY)));
    // The tick's own rectangle spans its two ends, grown by 2.
    EXPECT_EQ(leader.rect.left, TruncateToInt32(leader.posX) - 2);
    EXPECT_EQ(leader.rect.top, TruncateToInt32(leader.posY) - 2);
    EXPECT_EQ(leader.rect.bottom, TruncateToInt32(leader.endY) + 2);
}

TEST_F(AxisLabels, EveryTickStyleRunsTheTickLengthFromTheEdge) {
    for (int32_t style : {1, 2, 3}) {
        SCOPED_TRACE(style);
        dalvex::PlotEngine& e = Laid();
        const int32_t edge = XEdgeWithRange(e, 0, 10);
        const dalvex::RGB16 black{0, 0, 0};
        const double length = 40;  // plot units: 10 pixels with mask factor 4
        ASSERT_EQ(e.maskFactor, 4);
        ASSERT_EQ(e.AddAxisLabel(5, edge, length, style, 0, 3, 12, 0, 0, 0, nullptr, black, nullptr, nullptr), 0);
        const std::vector<Tick> ticks = Ticks(e);
        ASSERT_EQ(ticks.size(), 1u);
        const LeaderLabel& l = *ticks[0].leader;
        EXPECT_EQ(l.tickStyle, style);
        EXPECT_NEAR(std::hypot(l.endX - l.posX, l.endY - l.posY), 10.0, 1e-9);
    }
}

// A 40 × 60 pixel edge with 12-point labels over 0..1 fits one tick: the
// step becomes 1 and both values fall in the margins.
TEST_F(AxisLabels, AShortEdgeEndsAtOneTickAndNoLabel) {
    dalvex::PlotEngine& e = Laid();
    const int32_t edge = XEdgeWithRange(e, 0, 1);
    S().tickLabelSize = 12;
    // An x edge runs along x only: its screen extent is cos(phi) times the
    // box width across and sin(phi) sin(theta) times the aspect down.
    const double mf = e.maskFactor;
    const double p = e.phi * M_PI / 180, t = e.theta * M_PI / 180;
    const double half = 30 * mf / std::cos(p);
    e.xHalfExtent = e.xHalfExtent < 0 ? -half : half;
    e.aspect = 40 * mf / (std::sin(p) * std::sin(t) * 2 * half);
    e.UpdateViewTrig();
    double h1, v1, h2, v2;
    e.GetEdgeEnds(edge, nullptr, nullptr, nullptr, &h1, &v1, &h2, &v2);
    ASSERT_NEAR(std::fabs(h2 - h1), 60 * mf, 1e-3);
    ASSERT_NEAR(std::fabs(v2 - v1), 40 * mf, 1e-3);
    // With room for them the same edge would show labels.
    S().tickLabelSize = 2;
    e.PlaceTickValues(10000.0, 0.1, 0, 1, 5, edge, nullptr, 0, 0, 0);
    EXPECT_GT(e.AxisLabels()->Count(), 0);
    e.ClearAxisLabels();
    S().tickLabelSize = 12;
    e.PlaceTickValues(10000.0, 0.1, 0, 1, 5, edge, nullptr, 0, 0, 0);
    EXPECT_EQ(e.AxisLabels()->Count(), 0);
}

TEST_F(AxisLabels, AnOverlayPassBuildsAndDrawsTheLabelsAgain) {
    dalvex::PlotEngine& e = Laid();
    SetPort(window_->Port());
    // Off by default: nothing is built.
    e.DrawOverlays(0);
    EXPECT_EQ(e.AxisLabels()->Count(), 0);
    S().drawTicks = 1;
    e.DrawOverlays(0);
    const int32_t n = e.AxisLabels()->Count();
    EXPECT_GT(n, 0);
    e.DrawOverlays(0);
    EXPECT_EQ(e.AxisLabels()->Count(), n);
    S().drawTicks = 0;
    e.ClearAxisLabels();
    e.DrawOverlays(0);
    EXPECT_EQ(e.AxisLabels()->Count(), 0);
}

}  // namespace
}  // namespace dalvex_test

namespace dalvex_test {
namespace {

// A z range in the thousands: the numbers are divided by 10^3, and the room
// the measuring pass answers grows by the title "x10 3" beside the z edge.
TEST_F(AxisLabels, TheZTitleWithItsPowerOfTenWidensTheMeasuredRoom) {
    dalvex::PlotEngine& e = ThousandsOnTheLeftZEdge();
    e.measuringLabels = 1;
    e.labelsNeedRebuild = 1;
    int32_t plain = 0;
    e.BuildTickLabels(&plain);
    EXPECT_EQ(e.zExponent, 3);
    EXPECT_EQ(plain, e.widestZ64Label);

    S().axisLabels = 0x40;
    e.labelsNeedRebuild = 1;
    int32_t titled = 0;
    e.BuildTickLabels(&titled);
    e.measuringLabels = 0;
    TextFont(3);
    TextSize(12);
    TextFace(0);
    const int32_t c = stringwidth("x10 ") + stringwidth("3") + stringwidth("m");
    EXPECT_EQ(e.ExponentTitleWidth(), c);
    EXPECT_EQ(titled, plain + 2 * c + 10);
    EXPECT_EQ(e.AxisLabels()->Count(), 0);
}

}  // namespace
}  // namespace dalvex_test

namespace dalvex_test {
namespace {

// With ticks drawn, the layout measures the labels first and leaves half the
// room they need on every side of the plot; the measurement keeps no item.
TEST_F(AxisLabels, TheLayoutLeavesHalfTheMeasuredRoomOnEverySide) {
    const HostRect pane = {0, 0, 600, 800};
    dalvex::PlotEngine& e = Laid(pane);
    auto same = [](const HostRect& a, const HostRect& b) {
        return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
    };
    EXPECT_TRUE(same(e.innerRect, pane));  // ticks are off by default

    S().drawTicks = 1;
    S().ticks = 64 | 32;
    S().tickLabelSize = 12;
    ASSERT_EQ(e.Layout(), 0);
    const int32_t room = std::max(e.widestZ64Label, e.widestZ32Label);
    EXPECT_GT(room, 20);  // a 12-point number and the tick
    EXPECT_EQ(e.labelMargin, room);
    const int16_t d = int16_t(room / 2);
    EXPECT_TRUE(same(e.innerRect, {d, d, int16_t(600 - d), int16_t(800 - d)}));
    EXPECT_EQ(e.AxisLabels()->Count(), 0);
    EXPECT_EQ(e.labelsNeedRebuild, 1);

    // Larger labels need more room.
    S().tickLabelSize = 24;
    ASSERT_EQ(e.Layout(), 0);
    EXPECT_GT(e.labelMargin, room);
    EXPECT_LT(e.innerRect.right - e.innerRect.left, 800 - 2 * d);

    // Seen from above, the z axis has no height for a label: no room is
    // left, however much the view before took and whether or not its labels
    // were drawn, as in an engine that never drew another view.
    e.RebuildAxisLabels();
    EXPECT_EQ(e.labelsNeedRebuild, 0);
    e.SetViewAngles(90, 0, 1);
    ASSERT_EQ(e.Layout(), 0);
    EXPECT_EQ(e.labelMargin, 0);
    EXPECT_TRUE(same(e.innerRect, pane));
}

}  // namespace
}  // namespace dalvex_test

namespace dalvex_test {
namespace {

// With the wall grid on, the z ticks are also its levels, in data units and
// clear of the ends by NOTICKSREGION; measuring drops the old levels and
// adds none; the levels alone come from edge 32 without label items.
TEST_F(AxisLabels, TheZTicksAreTheLevelsOfTheWallGrid) {
    dalvex::PlotEngine& e = ThousandsOnTheLeftZEdge();
    S().grids = 1;
    S().noTicksRegion = 5;
    auto levels = [&] {
        std::vector<double> v;
        for (dalvex::ContourLevelNode* n = e.wallLevels; n; n = n->next) v.push_back(n->level);
        return v;
    };
    const std::vector<double> expected{2000, 4000, 6000, 8000, 10000};
    ASSERT_EQ(e.AddContourLevel(7), 0);  // a level of an earlier plot

    e.measuringLabels = 1;
    e.labelsNeedRebuild = 1;
    e.BuildTickLabels(nullptr);
    e.measuringLabels = 0;
    EXPECT_TRUE(levels().empty());

    e.labelsNeedRebuild = 1;
    e.BuildTickLabels(nullptr);
    EXPECT_EQ(Texts(Ticks(e)), (std::vector<std::string>{"2", "4", "6", "8", "10"}));
    EXPECT_EQ(levels(), expected);

    // Without the grid the levels stay as they are.
    S().grids = 0;
    e.ClearAxisLabels();
    e.DeleteContourLevels();
    e.BuildTickLabels(nullptr);
    EXPECT_TRUE(levels().empty());

    S().grids = 1;
    e.ClearAxisLabels();
    ASSERT_EQ(e.BuildContourLevels(), 0);
    EXPECT_EQ(levels(), expected);
    EXPECT_EQ(e.AxisLabels()->Count(), 0);
}

}  // namespace
}  // namespace dalvex_test

namespace dalvex_test {
namespace {

struct DrawnText {
    int x, y;
    std::string text;
    int size;
};

// The texts among the recorded drawing calls, which read
// `CANVAS: Text (x,y) "text" size n ...`.
std::vector<DrawnText> RecordedTexts() {
    std::vector<DrawnText> out;
    for (const std::string& call : standin::graphics::RecordedCalls()) {
        const size_t at = call.find(": Text (");
        if (at == std::string::npos) continue;
        DrawnText t{};
        const size_t open = call.find('"', at), close = call.rfind("\" size ");
        if (std::sscanf(call.c_str() + at, ": Text (%d,%d)", &t.x, &t.y) != 2 || open == std::string::npos ||
            close == std::string::npos || close <= open ||
            std::sscanf(call.c_str() + close, "\" size %d", &t.size) != 1)
            continue;
        t.text = call.substr(open + 1, close - open - 1);
        out.push_back(t);
    }
    return out;
}

// A z range in the thousands with the left z title on: "x10" at the label
// size left of the numbers, then the exponent 3 at 0.8 of that size, raised
// by that size, and a space.
TEST_F(AxisLabels, TheTitleShowsX10WithTheExponentRaised) {
    dalvex::PlotEngine& e = ThousandsOnTheLeftZEdge();
    SetPort(window_->Port());
    S().axisLabels = 0x40;
    e.BuildTickLabels(nullptr);
    ASSERT_EQ(e.zExponent, 3);
    int leftmost = 1 << 20;
    for (const Tick& t : Ticks(e)) leftmost = std::min<int>(leftmost, t.number->rect.left);

    standin::graphics::ClearRecordedCalls();
    standin::graphics::RecordCalls(true);
    e.DrawAxisTitles();
    standin::graphics::RecordCalls(false);
    const std::vector<DrawnText> texts = RecordedTexts();
    ASSERT_EQ(texts.size(), 3u);
    TextFont(3);
    TextSize(12);
    TextFace(0);
    const int x10 = stringwidth("x10");
    EXPECT_EQ(texts[0].text, "x10");
    EXPECT_EQ(texts[0].size, 12);
    EXPECT_LT(texts[0].x, leftmost);
    EXPECT_EQ(texts[1].text, "3");
    EXPECT_EQ(texts[1].size, 9);
    EXPECT_EQ(texts[1].x, texts[0].x + x10);
    EXPECT_EQ(texts[1].y, texts[0].y - 9);
    EXPECT_EQ(texts[2].text, " ");
    EXPECT_EQ(texts[2].y, texts[1].y);
}

// The automatic label size follows the smaller side of the current window's
// plot view.
TEST_F(AxisLabels, TheAutomaticSizeFollowsTheCurrentPlotView) {
    dalvex::PlotView* view = window_->plotView;
    ASSERT_NE(view, nullptr);
    const HostRect kept = view->bounds;
    view->bounds = {0, 0, 180, 250};
    EXPECT_EQ(dalvex::AutoLabelFontSize(), 9);
    view->bounds = {10, 10, 910, 610};
    EXPECT_EQ(dalvex::AutoLabelFontSize(), 18);
    view->bounds = kept;
}

}  // namespace
}  // namespace dalvex_test

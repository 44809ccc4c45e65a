// Annotations, number labels and leader labels measured with the bitmap
// font's documented metrics: size 12 has ascent 10, descent 2, advance 7;
// size 24 ascent 19, descent 5, leading 2, advance 14.
#include "dalvex_test_host.h"

#include "label_items.h"
#include "plot_window.h"

namespace dalvex_test {
namespace {

using dalvex::Annotation;
using dalvex::LeaderLabel;
using dalvex::NumberLabel;

struct R {
    int top, left, bottom, right;
};
R Of(const HostRect& r) { return {r.top, r.left, r.bottom, r.right}; }
bool operator==(const R& a, const R& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
std::ostream& operator<<(std::ostream& o, const R& r) {
    return o << "{" << r.top << ", " << r.left << ", " << r.bottom << ", " << r.right << "}";
}

class LabelItems : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
        ASSERT_EQ(Run("CreateVelmar"), 0);
        SetPort(manager().WindowAt(0)->Port());
    }
};

TEST_F(LabelItems, ALineBreakAdvancesByFourThirdsOfTheAscent) {
    Annotation a;
    a.SetFont(a.font, 24, 0, nullptr, nullptr);
    a.SetPosition(20, 30, nullptr);
    ASSERT_EQ(a.SetText("ab\rcd\rEFG"), 0);
    // One line's height before it is drawn.
    EXPECT_EQ(a.rect.bottom, 30 + 19 + 5);
    a.Draw(1);
    // Baselines 49, 49 + 25, 49 + 50 (not the line height 26); the widest
    // line "EFG" ends at 20 + 3 x 14.
    EXPECT_EQ(Of(a.rect), (R{30, 20, 99 + 5, 63}));
    EXPECT_EQ(Of(a.frameRect), (R{28, 18, 106, 65}));

    // A single line: one line's height.
    ASSERT_EQ(a.SetText("EFG"), 0);
    a.Draw(1);
    EXPECT_EQ(Of(a.rect), (R{30, 20, 54, 63}));
    HostRect bounds{};
    EXPECT_EQ(a.GetBounds(&bounds), 0);
    Annotation empty;
    EXPECT_EQ(empty.GetBounds(&bounds), -1);
}

TEST_F(LabelItems, ANumberLabelsRectangleFollowsItsPlacement) {
    // "0.5" at size 12: W 21, A 10, D 2, gap (10 + 2) x 0.4 = 4; reference
    // point (100, 80).
    const struct {
        const char* what;
        int32_t placement;
        double value;
        int32_t sideFlags;
        R rect;
    } cases[] = {
        {"0 below, centred", 0, 0.5, 0, {84, 90, 96, 111}},
        {"1 right", 1, 0.5, 0, {75, 104, 87, 125}},
        {"2 above, centred", 2, 0.5, 0, {66, 90, 78, 111}},
        {"-1 left", -1, 0.5, 0, {75, 75, 87, 96}},
        {"42 at the point", 42, 0.5, 0, {84, 100, 96, 121}},
        {"1 right with room for a minus sign", 1, 0.5, 2, {75, 111, 87, 132}},
        {"1 right, negative: no extra room", 1, -0.5, 2, {75, 104, 87, 132}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NumberLabel n;
        n.size = 12;
        n.value = c.value;
        n.placement = c.placement;
        n.SetSideFlags(c.sideFlags);
        n.SetPosition(100, 80, nullptr);
        n.ComputeBounds();
        EXPECT_EQ(Of(n.rect), c.rect);
        EXPECT_EQ(Of(n.frameRect), c.rect);
        n.Draw(0);
        EXPECT_EQ(Of(n.rect), c.rect);
        EXPECT_EQ(Of(n.frameRect), (R{c.rect.top - 2, c.rect.left - 2, c.rect.bottom + 2, c.rect.right + 2}));
    }
}

TEST_F(LabelItems, NumberTextShowsTheScaledValueAndWidthLeavesRoom) {
    NumberLabel n;
    n.size = 12;
    n.value = 2000;
    n.exponent = 3;
    n.digits = 1;
    EXPECT_EQ(n.Format(n.digits), "2.0");
    n.value = 0.5;
    n.exponent = 0;
    EXPECT_EQ(n.TextWidth(), 21 + 12);
    n.SetSideFlags(2);
    EXPECT_EQ(n.TextWidth(), 21 + 7 + 12);
    n.value = -0.5;
    EXPECT_EQ(n.TextWidth(), 28 + 12);
}

TEST_F(LabelItems, ALeaderLabelPutsItsNumberAtTheEndBesideItForTheParallelStyle) {
    const struct {
        int32_t style, edge;
        double numberX;
        int32_t placement;
    } cases[] = {
        {1, 8, 100, 0},    {3, 8, 79, 42},    {3, 2048, 79, 42}, {3, 1, 100, 42},
        {3, 1024, 100, 42}, {3, 4, 100, 0}, {2, 1, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " edge " << c.edge);
        LeaderLabel leader;
        auto* n = new NumberLabel;
        n->size = 12;
        n->value = 0.5;
        leader.Attach(n);
        leader.SetPlacement(c.edge, 1, c.style, 5, 0.5);
        leader.Place(90, 70, 100, 80);
        EXPECT_DOUBLE_EQ(leader.posX, 90);
        EXPECT_DOUBLE_EQ(n->posX, c.numberX);
        EXPECT_DOUBLE_EQ(n->posY, 80);
        EXPECT_EQ(n->placement, c.placement);
        // A move takes the line along; the number stays where it was put.
        leader.MoveBy(3, 4);
        EXPECT_DOUBLE_EQ(leader.posX, 93);
        EXPECT_DOUBLE_EQ(n->posX, c.numberX);
    }
}

}  // namespace
}  // namespace dalvex_test

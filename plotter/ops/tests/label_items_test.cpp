// Annotations, number labels and leader labels measured with the bitmap
// font's documented metrics: size 12 has ascent 10, descent 2, advance 7;
// size 24 ascent 19, descent 5, leading 2, advance 14.
#include "dalvex_test_host.h"

#include "dalvex_errors.h"
#include "label_items.h"
#include "plot_window.h"

#include <sstream>
#include <string>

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
    // point (100, 80). Right of the point the text starts 2 further, past
    // the tick's end pixel and a character's blank column, so that its ink
    // stands g + 1 off as the ink of a text left of the point does.
    const struct {
        const char* what;
        int32_t placement;
        double value;
        int32_t sideFlags;
        R rect;
    } cases[] = {
        {"0 below, centred", 0, 0.5, 0, {84, 90, 96, 111}},
        {"1 right", 1, 0.5, 0, {75, 106, 87, 127}},
        {"2 above, centred", 2, 0.5, 0, {66, 90, 78, 111}},
        {"-1 left", -1, 0.5, 0, {75, 75, 87, 96}},
        {"42 at the point", 42, 0.5, 0, {84, 100, 96, 121}},
        {"1 right with room for a minus sign", 1, 0.5, 2, {75, 113, 87, 134}},
        {"1 right, negative: no extra room", 1, -0.5, 2, {75, 106, 87, 134}},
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
    // Sizes as large as the keyword lets them be: the widest margin the
    // port's coordinates hold.
    for (int32_t size : {32767, 40000, INT32_MAX}) {
        n.size = size;
        EXPECT_EQ(n.TextWidth(), INT16_MAX) << size;
    }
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

namespace dalvex_test {
namespace {

using dalvex::PictureItem;
using dalvex::TextItemAttribute;
using dalvex::TextItem;
using dalvex::TextItemList;

class AnnotationKeywords : public LabelItems {
protected:
    void SetUp() override {
        LabelItems::SetUp();
        a_ = new Annotation;
        a_->SetName("a");
        a_->SetText("first");
        a_->SetPosition(20, 30, &origin_);
        ASSERT_EQ(list_.Append(a_), 0);
        p_ = new PictureItem;
        p_->SetName("pic");
        p_->rect = {0, 0, 40, 50};
        p_->SetPosition(60, 70, &origin_);
        ASSERT_EQ(list_.Append(p_), 0);
    }
    void TearDown() override {
        list_.DeleteAll();
        LabelItems::TearDown();
    }
    static TextItemAttribute Colour(uint16_t r) {
        TextItemAttribute d;
        d.colour = {r, 0, 0};
        return d;
    }
    static TextItemAttribute Numbers(double x, double y = 0) {
        TextItemAttribute d;
        d.values[0] = x;
        d.values[1] = y;
        return d;
    }
    static TextItemAttribute Text(const std::string& t) {
        TextItemAttribute d;
        d.text = t;
        return d;
    }
    // Everything a keyword could change in the picture item.
    std::string PictureState() const {
        std::ostringstream o;
        o << p_->kind << " " << p_->posX << "," << p_->posY << " " << Of(p_->rect) << Of(p_->frameRect)
          << " " << p_->relX << "," << p_->relY << " " << p_->Name() << " " << p_->visible;
        return o.str();
    }

    const HostRect origin_ = {10, 10, 210, 310};
    TextItemList list_;
    Annotation* a_ = nullptr;
    PictureItem* p_ = nullptr;
};

TEST_F(AnnotationKeywords, TheAnnotationCodesByStarChangeAnnotationsAndOnlyMoveThePicture) {
    const std::string before = PictureState();
    EXPECT_EQ(list_.SetAttribute("*", 1, Colour(0x1111), origin_), 0);
    EXPECT_EQ(list_.SetAttribute("*", 2, Colour(0x2222), origin_), 0);
    EXPECT_EQ(list_.SetAttribute("*", 3, Text("Courier"), origin_), 0);
    EXPECT_EQ(list_.SetAttribute("*", 4, Numbers(12.7), origin_), 0);
    EXPECT_EQ(list_.SetAttribute("*", 8, Text("x\\ty"), origin_), 0);
    EXPECT_EQ(list_.SetAttribute("*", 9, Numbers(1), origin_), 0);
    EXPECT_EQ(PictureState(), before);
    // The move takes the picture along, as the recreation macro's lines of
    // pasted pictures need.
    EXPECT_EQ(list_.SetAttribute("*", 5, Numbers(5, 6), origin_), 0);
    EXPECT_DOUBLE_EQ(p_->posX, 15);
    EXPECT_DOUBLE_EQ(p_->posY, 16);
    EXPECT_EQ(a_->backColor.red, 0x1111);
    EXPECT_EQ(a_->textColor.red, 0x2222);
    EXPECT_EQ(a_->font, getfnum("Courier"));
    EXPECT_EQ(a_->size, 12);
    EXPECT_DOUBLE_EQ(a_->posX, 15);
    EXPECT_DOUBLE_EQ(a_->posY, 16);
    // The move renews the place relative to the plot, so that the plot
    // rectangle set again keeps the item where it was moved.
    EXPECT_DOUBLE_EQ(a_->relX, 5.0 / 300);
    EXPECT_DOUBLE_EQ(a_->relY, 6.0 / 200);
    EXPECT_STREQ(a_->Text(), "x\ty");
    EXPECT_EQ(a_->flags, 1);
    // Re-measured at size 12: "x", tab (drawn as "?"), "y" at advance 7.
    EXPECT_EQ(Of(a_->rect), (R{16, 15, 16 + 12, 15 + 21 + 1}));
}

TEST_F(AnnotationKeywords, AMissingNameGives10032AndChangesNothing) {
    const std::string before = PictureState();
    for (int32_t code : {1, 2, 3, 4, 5, 6, 7, 9}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(list_.SetAttribute("nobody", code, Numbers(3, 4), origin_), dalvex::kErrorNoSuchObject);
    }
    EXPECT_EQ(list_.Count(), 2);
    EXPECT_STREQ(a_->Text(), "first");
    EXPECT_DOUBLE_EQ(a_->posX, 20);
    EXPECT_EQ(a_->size, 9);
    EXPECT_EQ(PictureState(), before);
}

TEST_F(AnnotationKeywords, AddAnnotationMakesANewItemAtTheOriginOrSetsTheTextOfTheNamedOne) {
    EXPECT_EQ(list_.SetAttribute("A", 8, Text("new\\101"), origin_), 0);  // the name is case-blind
    EXPECT_EQ(list_.Count(), 2);
    EXPECT_STREQ(a_->Text(), "newA");

    EXPECT_EQ(list_.SetAttribute("Lable2", 8, Text("tab\\there\\8"), origin_), 0);
    ASSERT_EQ(list_.Count(), 3);
    auto* made = dynamic_cast<Annotation*>(list_.FindByName("lable2"));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->Text(), "tab\there\\8");
    EXPECT_DOUBLE_EQ(made->posX, 10);
    EXPECT_DOUBLE_EQ(made->posY, 10);
    EXPECT_DOUBLE_EQ(made->relX, 0);
    EXPECT_TRUE(made->plotRect.right == 310 && made->plotRect.bottom == 210);

    // A name too long for an item: the new item gets a fresh one, so that
    // keywords and the recreation macro can name it.
    EXPECT_EQ(list_.SetAttribute(std::string(32, 'n').c_str(), 8, Text("z"), origin_), 0);
    ASSERT_EQ(list_.Count(), 4);
    TextItem* last = nullptr;
    for (auto* n = list_.First(); n != nullptr; n = n->next) last = n->item;
    EXPECT_STREQ(last->Name(), "Lable3");
}

TEST_F(AnnotationKeywords, KillAnnotationDeletesTheNamedItemOrEveryItem) {
    EXPECT_EQ(list_.SetAttribute("PIC", 7, {}, origin_), 0);
    ASSERT_EQ(list_.Count(), 1);
    EXPECT_EQ(list_.First()->item, a_);
    EXPECT_EQ(list_.SetAttribute("*", 7, {}, origin_), 0);
    EXPECT_EQ(list_.Count(), 0);
    // With no item left, "*" names none, as a name no item bears does.
    EXPECT_EQ(list_.SetAttribute("*", 2, Colour(1), origin_), 10032);
    EXPECT_EQ(list_.SetAttribute("*", 7, {}, origin_), 10032);
    EXPECT_EQ(list_.SetAttribute("*", 8, Text("t"), origin_), 0);  // nothing to set, nothing made
    EXPECT_EQ(list_.Count(), 0);
}

}  // namespace
}  // namespace dalvex_test

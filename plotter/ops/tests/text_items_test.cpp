// Text items and their list: where items go when the plot moves, their names
// and the names report.
#include "dalvex_test_host.h"

#include "dalvex_errors.h"
#include "label_items.h"
#include "offscreen_image.h"
#include "plot_view.h"
#include "plot_window.h"
#include "text_items.h"

#include <standin/win32_user.h>

#include <cstring>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::LabelBase;
using dalvex::TextItem;
using dalvex::TextItemList;

// A plain item of the given size, named, placed at (x, y) of the plot.
LabelBase* Item(const char* name, double x, double y, const HostRect& plot, int16_t w = 20, int16_t h = 10) {
    auto* item = new LabelBase;
    item->rect = {0, 0, h, w};
    EXPECT_EQ(item->SetName(name), 0);
    item->SetPosition(x, y, &plot);
    return item;
}

std::vector<TextItem*> Items(const TextItemList& list) {
    std::vector<TextItem*> out;
    for (auto* n = list.First(); n != nullptr; n = n->next) out.push_back(n->item);
    return out;
}

bool SameRect(const HostRect& a, const HostRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(TextItems, SetPlotRectPutsEveryItemBackAtItsRelativePosition) {
    const HostRect plot = {10, 20, 210, 420};  // 400 wide, 200 high
    TextItemList list;
    list.StorePlotRect(plot);
    ASSERT_EQ(list.Append(Item("a", 120, 60, plot)), 0);   // a quarter across, a quarter down
    ASSERT_EQ(list.Append(Item("b", 420, 210, plot)), 0);  // the far corner
    ASSERT_EQ(list.Append(Item("c", 20, 10, plot)), 0);    // the near corner

    // Moved by (30, 40) and resized to 200 x 100.
    const HostRect moved = {50, 50, 150, 250};
    list.SetPlotRect(moved);
    const auto items = Items(list);
    ASSERT_EQ(items.size(), 3u);
    const struct {
        double x, y;
    } expected[] = {{100, 75}, {250, 150}, {50, 50}};
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i]->Name());
        EXPECT_DOUBLE_EQ(items[i]->posX, expected[i].x);
        EXPECT_DOUBLE_EQ(items[i]->posY, expected[i].y);
        const auto x = int16_t(expected[i].x), y = int16_t(expected[i].y);
        // The item keeps its size; its frame is the rectangle grown by 2.
        EXPECT_TRUE(SameRect(items[i]->rect, {y, x, int16_t(y + 10), int16_t(x + 20)}));
        EXPECT_TRUE(SameRect(items[i]->frameRect, {int16_t(y - 2), int16_t(x - 2), int16_t(y + 12), int16_t(x + 22)}));
        EXPECT_TRUE(SameRect(items[i]->plotRect, moved));
    }
    EXPECT_TRUE(SameRect(list.plotRect, moved));

    // A move keeps the relative position true for the next resize.
    items[0]->MoveBy(50, 25);  // to (150, 100): half across, half down
    list.SetPlotRect(plot);
    EXPECT_DOUBLE_EQ(items[0]->posX, 220);
    EXPECT_DOUBLE_EQ(items[0]->posY, 110);
}

TEST(TextItems, NamesAreNumberedFromTheCountAndComparedWithoutCase) {
    const HostRect plot = {0, 0, 100, 100};
    TextItemList list;
    char name[dalvex::kTextItemNameSize];
    list.MakeUniqueName(name);
    EXPECT_STREQ(name, "Lable0");

    list.Append(Item("Lable0", 1, 1, plot));
    list.Append(Item("Lable2", 2, 2, plot));
    list.MakeUniqueName(name);
    EXPECT_STREQ(name, "Lable3");
    list.Append(Item("lable3", 3, 3, plot));  // the case does not make it another name
    list.MakeUniqueName(name);
    EXPECT_STREQ(name, "Lable4");

    EXPECT_EQ(list.NameInUse("LABLE2"), 0);
    EXPECT_EQ(list.NameInUse("Lable1"), 1);

    // 31 characters are taken, 32 are refused and the old name stays.
    TextItem* first = Items(list)[0];
    const std::string n31(31, 'n'), n32(32, 'n');
    EXPECT_EQ(first->SetName(n32.c_str()), dalvex::kErrorNameTooLong);
    EXPECT_STREQ(first->Name(), "Lable0");
    EXPECT_EQ(first->SetName(n31.c_str()), 0);
    EXPECT_EQ(first->Name(), n31);
}

TEST(TextItems, FindByNameSelectsTheItemAndDeselectsThoseBeforeIt) {
    const HostRect plot = {0, 0, 100, 100};
    TextItemList list;
    list.Append(Item("one", 1, 1, plot));
    list.Append(Item("two", 2, 2, plot));
    list.Append(Item("Two", 3, 3, plot));
    list.Append(Item("four", 4, 4, plot));
    const auto items = Items(list);
    auto selection = [&] {
        std::string s;
        for (auto* i : items) s += char('0' + i->IsSelected());
        return s;
    };

    EXPECT_EQ(list.FindByName("*"), items[3]);
    EXPECT_EQ(selection(), "1111");
    EXPECT_EQ(list.FindByName("TWO"), items[1]);  // the first of the name
    EXPECT_EQ(selection(), "0111");
    EXPECT_EQ(list.FindByName("none"), nullptr);
    EXPECT_EQ(selection(), "0000");
}

class TextItemNames : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
    }
};

TEST_F(TextItemNames, ReportNamesSetsTheCountAndTheNamesEachWithASemicolon) {
    const HostRect plot = {0, 0, 100, 100};
    TextItemList list;
    EXPECT_EQ(list.ReportNames(), 0);
    EXPECT_EQ(NumberVariable("V_NumLabels"), 0);
    EXPECT_EQ(StringVariable("S_LabelNames"), "");

    list.Append(Item("a", 1, 1, plot));
    list.Append(Item("b", 2, 2, plot));
    EXPECT_EQ(list.ReportNames(), 0);
    EXPECT_EQ(NumberVariable("V_NumLabels"), 2);
    EXPECT_EQ(StringVariable("S_LabelNames"), "a;b;");
}

TEST(TextItems, TextListAppendsWithTheSeparatorOfItsKind) {
    dalvex::TextList list;
    EXPECT_EQ(list.Append("a", 1), 0);
    EXPECT_EQ(list.Append("", 1), 0);  // adds nothing, not even the separator
    EXPECT_EQ(list.Append("b", 2), 0);
    EXPECT_EQ(list.Append("c", 0), 0);
    EXPECT_EQ(list.Append(nullptr, 1), 0);
    EXPECT_EQ(list.Text(), "a;b,c");
}

// An item that counts how often its edit dialog ran.
class EditCounting : public LabelBase {
public:
    int32_t EditDialog() override {
        ++edits;
        return 0;
    }
    int edits = 0;
};

// Clicks and keys in a plot window's port, with the mouse queued in port
// pixels.
class TextItemClicks : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
        ASSERT_EQ(Run("CreateVelmar"), 0);
        window_ = manager().WindowAt(0);
        SetPort(window_->Port());
        list_.StorePlotRect(plot_);
    }
    void TearDown() override {
        standin::win32::SetKeyDown(VK_SHIFT, false);
        list_.DeleteAll();
        DalvexHost::TearDown();
    }
    EditCounting* Add(const char* name, int16_t top, int16_t left, int16_t w = 30, int16_t h = 20) {
        auto* item = new EditCounting;
        item->rect = {0, 0, h, w};
        item->SetName(name);
        item->SetPosition(left, top, &plot_);
        EXPECT_EQ(list_.Append(item), 0);
        return item;
    }
    // Each look at the mouse (StillDown, then GetMouse) takes one sample:
    // every point is queued twice, and the release once.
    void Drag(const std::vector<Point>& points) {
        Point origin{0, 0};
        LocalToGlobal(&origin);
        std::vector<standin::win32::MouseSample> samples;
        for (const Point& p : points)
            for (int i = 0; i < 2; ++i) samples.push_back({origin.h + p.h, origin.v + p.v, true, false});
        const Point end = points.empty() ? Point{0, 0} : points.back();
        samples.push_back({origin.h + end.h, origin.v + end.v, false, false});
        standin::win32::QueueMouseSamples(samples);
    }
    std::string Selection() {
        std::string s;
        for (auto* n = list_.First(); n != nullptr; n = n->next) s += char('0' + n->item->IsSelected());
        return s;
    }

    dalvex::PlotWindow* window_ = nullptr;
    const HostRect plot_ = {0, 0, 200, 300};
    const HostRect clip_ = {0, 0, 200, 300};
    TextItemList list_;
};

TEST_F(TextItemClicks, AClickSelectsTheFirstItemUnderItAndShiftAddsToTheSelection) {
    Add("a", 10, 10);
    Add("b", 20, 20);  // overlaps a from (20, 20) to (30, 40)
    Add("c", 100, 100);
    EXPECT_EQ(list_.TrackClick(25, 25, clip_), 1);
    EXPECT_EQ(Selection(), "100");

    host().AdvanceTicks(100);
    EXPECT_EQ(list_.TrackClick(110, 110, clip_), 1);  // without Shift: only c
    EXPECT_EQ(Selection(), "001");

    host().AdvanceTicks(100);
    standin::win32::SetKeyDown(VK_SHIFT, true);
    EXPECT_EQ(list_.TrackClick(15, 15, clip_), 1);
    EXPECT_EQ(Selection(), "101");
    standin::win32::SetKeyDown(VK_SHIFT, false);

    host().AdvanceTicks(100);
    EXPECT_EQ(list_.TrackClick(150, 250, clip_), 0);  // nothing there: all deselected
    EXPECT_EQ(Selection(), "000");
}

TEST_F(TextItemClicks, ASecondClickSoonAndNearRunsTheEditOfEverySelectedItemInsteadOfDragging) {
    const struct {
        const char* what;
        uint32_t ticks;  // between the clicks (the double-click time is 30)
        int16_t dh;      // horizontal distance of the second click
        bool edits;
    } cases[] = {
        {"29 ticks, 1 pixel: edit", 29, 1, true},
        {"30 ticks: a new click", 30, 1, false},
        {"2 pixels: a new click", 5, 2, false},
        {"same point at once: edit", 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list_.DeleteAll();
        EditCounting* a = Add("a", 10, 10);
        EditCounting* b = Add("b", 50, 50);
        EditCounting* other = Add("c", 100, 100);
        host().AdvanceTicks(1000);
        standin::win32::SetKeyDown(VK_SHIFT, true);
        list_.TrackClick(15, 15, clip_);
        host().AdvanceTicks(1000);
        list_.TrackClick(55, 55, clip_);  // a and b selected, last click at (55, 55)
        standin::win32::SetKeyDown(VK_SHIFT, false);
        ASSERT_EQ(Selection(), "110");
        host().AdvanceTicks(c.ticks);
        // Should a drag start, the mouse moves by 7 across.
        Drag({{55, int16_t(62 + c.dh)}});
        EXPECT_EQ(list_.TrackClick(55, int16_t(55 + c.dh), clip_), 1);
        EXPECT_EQ(a->edits, c.edits ? 1 : 0);
        EXPECT_EQ(b->edits, c.edits ? 1 : 0);
        EXPECT_EQ(other->edits, 0);
        EXPECT_DOUBLE_EQ(b->posX, c.edits ? 50 : 57);
        standin::win32::QueueMouseSamples({});
    }
}

TEST_F(TextItemClicks, ADragMovesTheSelectionOnlyWhileTheMouseIsInsideThePlot) {
    EditCounting* a = Add("a", 10, 10);
    EditCounting* b = Add("b", 100, 100);
    // Down on a, to (18, 25), out to the right of the plot, back at (30, 30),
    // out below and released there.
    Drag({{18, 25}, {18, 400}, {30, 30}, {250, 30}});
    EXPECT_EQ(list_.TrackClick(15, 15, clip_), 1);
    EXPECT_DOUBLE_EQ(a->posX, 25);
    EXPECT_DOUBLE_EQ(a->posY, 25);
    EXPECT_EQ(a->rect.left, 25);
    EXPECT_EQ(a->rect.top, 25);
    EXPECT_DOUBLE_EQ(b->posX, 100);  // not selected: stays
    EXPECT_DOUBLE_EQ(a->relX, 25.0 / 300);
    EXPECT_DOUBLE_EQ(a->relY, 25.0 / 200);
}

TEST_F(TextItemClicks, TheSevenKeysMoveOrDeleteTheSelectionAndOthersAreLeftToTheView) {
    const struct {
        int32_t key;
        int32_t handled;
        double dx, dy;
        bool deleted;
    } cases[] = {
        {0x21, 1, 0, -10, false}, {0x22, 1, 0, 10, false}, {0x25, 1, -1, 0, false}, {0x26, 1, 0, -1, false},
        {0x27, 1, 1, 0, false},   {0x28, 1, 0, 1, false},  {0x2E, 1, 0, 0, true},   {0x41, 0, 0, 0, false},
        {0x24, 0, 0, 0, false},   {0x23, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        list_.DeleteAll();
        EditCounting* a = Add("a", 40, 40);
        Add("b", 100, 100);
        EXPECT_EQ(list_.NudgeSelection(c.key), 0);  // nothing selected yet
        EXPECT_DOUBLE_EQ(a->posX, 40);
        a->Select();
        EXPECT_EQ(list_.NudgeSelection(c.key), c.handled);
        if (c.deleted) {
            ASSERT_EQ(list_.Count(), 1);
            EXPECT_STREQ(list_.First()->item->Name(), "b");
            EXPECT_EQ(list_.First()->prev, &list_.head);
            continue;
        }
        EXPECT_EQ(list_.Count(), 2);
        EXPECT_DOUBLE_EQ(a->posX, 40 + c.dx);
        EXPECT_DOUBLE_EQ(a->posY, 40 + c.dy);
        EXPECT_EQ(a->rect.left, int16_t(40 + c.dx));
        EXPECT_EQ(a->frameRect.top, int16_t(38 + c.dy));
    }
}

// The plot view owns a list placed against its bounds, and what the list
// holds is drawn over the plot, in the window and in offscreen pictures.
TEST_F(TextItemNames, ThePlotViewsListIsDrawnOverThePlot) {
    ASSERT_EQ(Run("Make/N=(40,30) bump; bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
    ASSERT_EQ(Run("CreateVelmar"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=bump"), 0);
    dalvex::PlotView* view = dalvex::CurrentWindow()->plotView;
    ASSERT_NE(view->textItems, nullptr);
    EXPECT_TRUE(SameRect(view->textItems->plotRect, view->bounds));

    auto render = [&] {
        dalvex::OffscreenImage* image = nullptr;
        HostRect rect{};
        view->RenderOffscreen(&image, &rect);
        std::vector<uint8_t> pixels;
        const auto* base = reinterpret_cast<const uint8_t*>(image->GetPixelBase());
        for (int r = 0; r < rect.bottom - rect.top; ++r)
            for (int c = 0; c < rect.right - rect.left; ++c) pixels.push_back(base[r * image->RowBytes() + c]);
        delete image;
        return std::make_pair(pixels, rect);
    };
    const auto [plain, rect] = render();

    auto* a = new dalvex::Annotation;
    ASSERT_EQ(a->SetText("WWWW"), 0);
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    a->SetFont(a->font, 24, 0, &black, &white);
    a->SetPosition(rect.left + 50, rect.top + 40, &view->bounds);
    ASSERT_EQ(view->textItems->Append(a), 0);
    const auto [annotated, same] = render();
    ASSERT_EQ(plain.size(), annotated.size());
    int inside = 0, outside = 0;
    const int w = rect.right - rect.left;
    for (size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == annotated[i]) continue;
        const int16_t v = int16_t(rect.top + int(i) / w), h = int16_t(rect.left + int(i) % w);
        const bool in = v >= a->frameRect.top && v < a->frameRect.bottom && h >= a->frameRect.left &&
                        h < a->frameRect.right;
        ++(in ? inside : outside);
    }
    EXPECT_GT(inside, 100);  // the opaque box and its text over the surface
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace dalvex_test

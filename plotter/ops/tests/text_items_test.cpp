// Text items and their list: where items go when the plot moves, their names
// and the names report.
#include "dalvex_test_host.h"

#include "dalvex_errors.h"
#include "text_items.h"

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
    std::string StringVariable(const char* name) {
        auto* v = host().CurrentFolder().FindVariable(name);
        return v != nullptr ? v->text : "<none>";
    }
    double NumberVariable(const char* name) {
        auto* v = host().CurrentFolder().FindVariable(name);
        return v != nullptr ? v->real : -12345;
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

}  // namespace
}  // namespace dalvex_test

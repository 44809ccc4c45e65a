// Popup menus answered from the queue of the user's choices: the answer
// comes back as the menu id and the item, and each popup records what it
// offered and where.
#include <standin/host.h>

#include <orvik_host.h>

#include <gtest/gtest.h>

namespace {

using standin::PopupAnswer;
using standin::TheHost;

class PopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        menu = newmenu(1111, "ddd");
        // Semicolons part the items, a leading parenthesis disables one and a lone hyphen makes a
        // separator. The separator takes a number too, so Scatter is item 5.
        appendmenu(menu, "Point Cloud;WireFrame;(Fill;-;Scatter");
    }
    void TearDown() override { TheHost().Reset(); }

    standin::PopupMenus& Popups() { return TheHost().Toolbox().popups; }
    MenuHandle menu = nullptr;
};

TEST_F(PopupMenuTest, TheAnsweredItemComesBackWithTheMenuIdAndWhatWasOfferedIsRecorded) {
    // The answer has to be queued before the popup is shown, since the call returns at once with
    // whatever the queue gives it.
    Popups().answers.push_back(PopupAnswer::Item(2));
    QZInsertMenu(menu, -1);
    EXPECT_EQ(Popups().inserted, std::vector<int16_t>{1111});
    // The menu id fills the high 16 bits and the item the low 16: 1111 * 65536 + 2 = 72810498.
    EXPECT_EQ(PopUpMenuSelect(menu, 120, 40, 5), (1111 << 16) | 2);
    QZDeleteMenu(1111);
    EXPECT_TRUE(Popups().inserted.empty());

    ASSERT_EQ(Popups().shown.size(), 1u);
    const standin::PopupRecord& r = Popups().shown[0];
    EXPECT_EQ(r.routine, "PopUpMenuSelect");
    EXPECT_EQ(r.menuID, 1111);
    // The call takes the top before the left, so 120 is the vertical position.
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(r.left, 40);
    // The item passed as marked is recorded apart from the one chosen, so 5 stays although the
    // answer was 2.
    EXPECT_EQ(r.markedItem, 5);
    EXPECT_EQ(r.chosen, 2);
    EXPECT_TRUE(r.scripted);
    ASSERT_EQ(r.items.size(), 5u);
    // Menu items count from 1 but this vector from 0, so items[1] is item 2, the one chosen.
    EXPECT_EQ(r.items[1].text, "WireFrame");
    EXPECT_TRUE(r.items[1].enabled);
    EXPECT_EQ(r.items[2].text, "Fill");
    EXPECT_FALSE(r.items[2].enabled);
    EXPECT_EQ(r.items[3].text, "-");
}

TEST_F(PopupMenuTest, AnswersThatChooseNothing) {
    struct Case {
        const char* what;
        PopupAnswer answer;
        int32_t result;
        const char* note;
    };
    // An answer that cannot be chosen gives 0, just as no choice does, and the note tells the two
    // apart. Texts are compared with their case, so "scatter" does not find Scatter.
    const Case cases[] = {
        {"an item by its text", PopupAnswer::Text("Scatter"), (1111 << 16) | 5, ""},
        {"no choice", PopupAnswer::Item(0), 0, ""},
        {"a disabled item", PopupAnswer::Item(3), 0, "item 3 is disabled"},
        {"a separator", PopupAnswer::Item(4), 0, "item 4 is disabled"},
        {"past the last item", PopupAnswer::Item(9), 0, "no item 9"},
        {"a text no item has", PopupAnswer::Text("scatter"), 0, "no item \"scatter\""},
    };
    for (const Case& c : cases) {
        Popups().answers.push_back(c.answer);
        EXPECT_EQ(PopUpMenuSelect(menu, 0, 0, 1), c.result) << c.what;
        EXPECT_EQ(Popups().shown.back().note, c.note) << c.what;
        EXPECT_TRUE(Popups().shown.back().scripted) << c.what;
    }
    // Without an answer the user chooses nothing, and that is recorded.
    EXPECT_EQ(PopUpMenuSelect(menu, 0, 0, 1), 0);
    // This flag separates a queued answer of nothing, which is scripted, from a popup that found
    // the queue empty.
    EXPECT_FALSE(Popups().shown.back().scripted);
    EXPECT_EQ(Popups().shown.back().note, "no answer queued");
    // A disabled menu offers nothing to choose.
    DisableItem(menu, 0);
    // Item 1 is enabled in itself, so a result of 0 can come only from the menu being disabled as
    // a whole, which item number 0 does.
    Popups().answers.push_back(PopupAnswer::Item(1));
    EXPECT_EQ(PopUpMenuSelect(menu, 0, 0, 1), 0);
}

TEST_F(PopupMenuTest, DisposingAMenuTakesItOutOfThePopupList) {
    QZInsertMenu(menu, -1);
    QZInsertMenu(menu, -1);
    // Inserting the same menu twice lists it once, so one disposal leaves the list empty.
    EXPECT_EQ(Popups().inserted.size(), 1u);
    DisposeMenu(menu);
    EXPECT_TRUE(Popups().inserted.empty());
    EXPECT_EQ(CountMItems(menu), 0);
    // A menu that is not one answers nothing and records nothing.
    EXPECT_EQ(PopUpMenuSelect(menu, 0, 0, 1), 0);
    EXPECT_TRUE(Popups().shown.empty());
}

}  // namespace

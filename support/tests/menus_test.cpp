// Menus filled from lists, items deleted after a number, the record's own
// menu item, and lists of names the host delivers.
#include <orvik/menus.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using standin::TheHost;

// Runs the menu calls against a simulated host and compares the items that result. SetUp resets
// that shared host, then attaches a plug-in and binds its record, so each test starts with a new
// one. Menu builds a starting menu from semicolon text, and Texts reads the items back through the
// library's own calls. Item reaches into the host's object for state the text does not show, such
// as the enabled and separator flags.
class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        // Attaching has to follow the reset: the record bound here belongs to the plug-in created
        // by this very call.
        BindHostRecord(TheHost().Attach("self", {}).record);
    }
    void TearDown() override { TheHost().Reset(); }

    // A loose menu holding the items of the host's item text.
    MenuHandle Menu(const char* items) {
        // The append is skipped for an empty string, so Menu("") starts with no items and a list
        // filled into it is numbered from 1.
        MenuHandle menu = newmenu(1100, "Test");
        if (items[0] != '\0') appendmenu(menu, items);
        return menu;
    }
    static std::vector<std::string> Texts(MenuHandle menu) {
        std::vector<std::string> texts;
        // Item numbers start at 1 and include the count itself; an empty menu gives an empty
        // vector.
        for (int32_t i = 1; i <= CountMItems(menu); ++i) {
            // Holds 255 characters and the terminator, the longest item text these tests expect.
            char text[256];
            getmenuitemtext(menu, i, text);
            texts.push_back(text);
        }
        return texts;
    }
    static const standin::HostMenuItem& Item(MenuHandle menu, int32_t n) {
        // The cast holds only for menus made by the simulated host. The reference points into that
        // menu, so it must not be used once the menu is released.
        return *reinterpret_cast<standin::HostMenu*>(menu)->Item(n);
    }
};

// With after = 2 the new items become numbers 3 to 5 and "three" moves on to 6. 0 puts them in
// front, and a number at or past the last item, such as 4 or 9999, puts them at the end.
TEST_F(MenusTest, AListFilledAfterAnItemTakesTheNextNumbersOrTheEnd) {
    struct Case {
        int32_t after;
        std::vector<std::string> texts;
    } cases[] = {
        {2, {"one", "two", "a", "b", "c", "three", "four"}},
        {0, {"a", "b", "c", "one", "two", "three", "four"}},
        {4, {"one", "two", "three", "four", "a", "b", "c"}},
        {9999, {"one", "two", "three", "four", "a", "b", "c"}},
        {10000, {"one", "two", "three", "four", "a", "b", "c"}},
        {32000, {"one", "two", "three", "four", "a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        MenuHandle menu = Menu("one;two;three;four");
        FillMenuFromList(menu, "a;b;c", 5, c.after);
        EXPECT_EQ(Texts(menu), c.texts);
        ReleaseMenu(menu);
    }
}

TEST_F(MenusTest, FilledItemsAreShownAsTheyAreAndCutTo255) {
    MenuHandle menu = Menu("");
    std::string item300(300, 'q');
    // The first two entries would become a disabled item and a separator if they were read as item
    // text, as the insert test below shows for "(" and "-".
    std::string list = "(-;-;" + item300 + ";x/y";
    FillMenuFromList(menu, list.c_str(), int32_t(list.size()), 0);
    ASSERT_EQ(CountMItems(menu), 4);
    EXPECT_EQ(Item(menu, 1).text, "(-");  // not a disabled separator
    EXPECT_TRUE(Item(menu, 1).enabled);
    EXPECT_EQ(Item(menu, 2).text, "-");
    EXPECT_FALSE(Item(menu, 2).separator);
    EXPECT_EQ(Item(menu, 3).text, std::string(255, 'q'));
    EXPECT_EQ(Item(menu, 4).text, "x/y");
    char shown[256];
    getmenuitemtext(menu, 3, shown);
    EXPECT_EQ(std::string(shown), std::string(255, 'q'));
}

TEST_F(MenusTest, InsertedItemsFollowTheHostsItemTextRules) {
    MenuHandle menu = Menu("one;two");
    // The length 9 covers the whole string. Unlike a fill, an insert interprets the text: "(" is
    // dropped and disables its item, and "-" makes a separator. The new items take numbers 2 to 4,
    // so "two" becomes 5.
    InsertMenuItemsFromList(menu, "(off;-;on", 9, 1);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"one", "off", "-", "on", "two"}));
    EXPECT_FALSE(Item(menu, 2).enabled);
    EXPECT_TRUE(Item(menu, 3).separator);
    EXPECT_TRUE(Item(menu, 4).enabled);
}

TEST_F(MenusTest, ListsAreSplitAtSemicolonsWithinTheirLength) {
    struct Case {
        const char* list;
        // Counts the bytes of the list to use; a negative length gives no items, just as 0 does.
        int32_t length;
        std::vector<std::string> texts;
    } cases[] = {
        {"a;b;c", 5, {"a", "b", "c"}},
        {"a;b;c;", 6, {"a", "b", "c"}},  // the host ends every name with the separator
        {"a;b;c", 3, {"a", "b"}},         // the length, not a terminator, ends it
        {"a;;c", 4, {"a", "", "c"}},
        {"", 0, {}},
        {"x", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        MenuHandle menu = Menu("");
        // A closing semicolon adds no item, while two in a row give an empty one between their
        // neighbours.
        FillMenuFromList(menu, c.list, c.length, 0);
        EXPECT_EQ(Texts(menu), c.texts);
    }
}

// The number is how many items stay: 2 of 4 keeps "a" and "b", and 0 empties the menu.
TEST_F(MenusTest, DeletingAfterTheLastItemDeletesNothing) {
    struct Case {
        int32_t after;
        std::vector<std::string> left;
    } cases[] = {
        {4, {"a", "b", "c", "d"}},
        {9, {"a", "b", "c", "d"}},
        {2, {"a", "b"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        MenuHandle menu = Menu("a;b;c;d");
        DeleteMenuItemsAfter(menu, c.after);
        EXPECT_EQ(Texts(menu), c.left);
    }
}

TEST_F(MenusTest, TheOwnItemOfAMessageWithoutAMenuIsLeftAlone) {
    MenuHandle load = GetMenuHandle(50);
    ASSERT_NE(load, nullptr);
    standin::Plugin& self = *TheHost().Find("self");
    // No menu message: the record's menu id is 0.
    TheHost().Send(self, MessageIdle);
    // With no own item to act on, both calls still answer 0, so the result does not tell whether
    // anything changed.
    EXPECT_EQ(EnableOwnMenuItem(0), 0);
    EXPECT_EQ(SetOwnMenuItemText("renamed"), 0);
    for (int32_t i = 1; i <= CountMItems(load); ++i) EXPECT_TRUE(Item(load, i).enabled);
    EXPECT_NE(Item(load, 1).text, "renamed");

    // A menu message for item 2 of the Load menu.
    TheHost().Send(self, MessageMenuItem, {50, 2}, 50, 2);
    EXPECT_EQ(EnableOwnMenuItem(0), 0);
    EXPECT_FALSE(Item(load, 2).enabled);
    EXPECT_EQ(SetOwnMenuItemText("renamed"), 0);
    EXPECT_EQ(Item(load, 2).text, "renamed");
    EXPECT_EQ(EnableOwnMenuItem(1), 0);
    EXPECT_TRUE(Item(load, 2).enabled);
    EXPECT_TRUE(Item(load, 1).enabled);
}

TEST_F(MenusTest, NameListsFromTheHostFillMenus) {
    standin::MakeWave("wave0", std::vector<double>{1});
    standin::MakeWave("other", std::vector<double>{1});
    standin::MakeWave("wave1", std::vector<double>{1});
    MenuHandle menu = Menu("_none_");
    // "other" does not match the pattern, and after = 1 keeps "_none_" in front.
    EXPECT_EQ(FillMenuWithWaveNames(menu, "wave*", "", 1), 0);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"_none_", "wave0", "wave1"}));

    standin::win32::MapDrive('T', ::testing::TempDir());
    ASSERT_EQ(TheHost().Execute("NewPath home, \"T:\\\\\"; NewPath data, \"T:\\\\\"").code, 0);
    EXPECT_EQ(FillMenuWithPathNames(menu, "*", "", 10000), 0);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"_none_", "wave0", "wave1", "home", "data"}));
}

TEST_F(MenusTest, AFailedListRequestStillFillsWhatTheHostDeliveredAndGivesItsCode) {
    TheHost().SetRequestHandler(57, [](standin::RequestCall& call) {
        // The block is sized before the copy so that three bytes fit, and *h is read only after
        // that, because resizing may move the block. No terminator is stored.
        Handle h = call.HandleItem(0);
        SetHandleSize(h, 3);
        std::memcpy(*h, "x;y", 3);
        call.result = 17;
    });
    MenuHandle menu = Menu("");
    // The code 17 comes back although both names were added, so a caller must not take an error to
    // mean an unchanged menu.
    EXPECT_EQ(FillMenuWithList57(menu, "*", "", 0), 17);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"x", "y"}));
    const standin::RequestLogEntry& request = TheHost().RequestLog().back();
    EXPECT_EQ(request.code, 57);
    // The third request item carries the separator string's address as a number.
    EXPECT_STREQ(reinterpret_cast<const char*>(uintptr_t(request.items[2])), ";");
}

}  // namespace

// The host's menus with the test plug-in's items, submenus and single item;
// choosing items; the menu requests; and the MENU resource reader on the
// resource compiler's output, truncated and corrupted.
#include <standin/host.h>

#include "menu_template.h"

#include <orvik/host_record.h>
#include <orvik/menus.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using standin::HostMenu;
using standin::HostMenus;
using standin::MenuChoice;
using standin::Plugin;
using standin::TheHost;

// Loading is left to each test, so that a test can first change the host, such as its version.
// Both ends of a test reset the host, so no plug-in or menu carries over.
class HostMenusTest : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }
    Plugin& LoadTestPlugin() { return TheHost().Load("testplugin", ORVIK_TEST_PLUGIN_DIR); }

    // Separators stay in the list as empty strings, so positions here match the items' positions
    // in the menu.
    static std::vector<std::string> Texts(const HostMenu& menu) {
        std::vector<std::string> texts;
        for (const auto& item : menu.items) texts.push_back(item.text);
        return texts;
    }
    // Throws for an unknown id, so a missing menu fails the test with its number instead of being
    // followed as a null pointer. Tests that expect a menu to be absent ask Find directly.
    HostMenu& Menu(int16_t id) {
        HostMenu* menu = TheHost().Menus().Find(id);
        if (menu == nullptr) throw std::runtime_error("no menu " + std::to_string(id));
        return *menu;
    }
    // The plug-in's menu 100 as the host installed it.
    HostMenu& TestMenu() { return *Menu(HostMenus::kMiscMenu).items.back().submenu; }
};

TEST_F(HostMenusTest, APlugInsItemsFollowTheHostsOwnItems) {
    LoadTestPlugin();
    EXPECT_EQ(Texts(Menu(HostMenus::kLoadMenu)),
              (std::vector<std::string>{"Load Orvik Binary...", "Load Delimited Text...", "Test Load A...",
                                        "Test Load B..."}));
    EXPECT_EQ(Texts(Menu(HostMenus::kSaveMenu)),
              (std::vector<std::string>{"Save Orvik Binary...", "Save Delimited Text...", "Test Save..."}));
    HostMenu& misc = Menu(HostMenus::kMiscMenu);
    ASSERT_EQ(misc.items.back().text, "Test");
    HostMenu* test = misc.items.back().submenu;
    ASSERT_NE(test, nullptr);
    // The host gives the menu a number of its own and keeps the resource's number beside it:
    // resource 100 becomes menu 300, and 101 becomes 301.
    EXPECT_EQ(test->id, HostMenus::kFirstPluginMenuID);
    EXPECT_EQ(test->title, "Test");
    EXPECT_EQ(test->resourceID, 100);
    EXPECT_EQ(Texts(*test), (std::vector<std::string>{"First", "Second", "Ports", "", "Last"}));
    // A separator takes up an item number, which is why "Last" is item 5 and not 4.
    EXPECT_TRUE(test->items[3].separator);
    EXPECT_FALSE(test->items[3].enabled);
    // Menu 101 hangs from item 3 of menu 100.
    HostMenu* ports = test->items[2].submenu;
    ASSERT_NE(ports, nullptr);
    EXPECT_EQ(ports->resourceID, 101);
    EXPECT_EQ(Texts(*ports), (std::vector<std::string>{"COM1", "COM2"}));
    EXPECT_TRUE(TheHost().Menus().Problems().empty());
}

// The plug-in receives the host's numbers and has to map them back. In the load menu two host
// items come first, so item 3 is the plug-in's item 1 there and item 4 its item 2. In its own
// menus the item numbers are the same and only the menu number differs.
TEST_F(HostMenusTest, ChoosingAnItemSendsMessage10WithTheHostsNumbers) {
    LoadTestPlugin();
    struct Case {
        int16_t menu;
        int32_t item;
        const char* line;  // what the plug-in printed, having mapped the item back
    } cases[] = {
        {HostMenus::kLoadMenu, 3, "TestMenu menu 50 item 3: resource menu 0 item 1"},
        {HostMenus::kLoadMenu, 4, "TestMenu menu 50 item 4: resource menu 0 item 2"},
        {HostMenus::kSaveMenu, 3, "TestMenu menu 51 item 3: resource menu 0 item 1"},
        {300, 1, "TestMenu menu 300 item 1: resource menu 100 item 1"},
        {300, 5, "TestMenu menu 300 item 5: resource menu 100 item 5"},
        {301, 2, "TestMenu menu 301 item 2: resource menu 101 item 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared for each case, because the comparison below expects exactly one line.
        TheHost().ClearHistory();
        MenuChoice choice = TheHost().ChooseMenuItem(c.menu, c.item);
        EXPECT_EQ(choice.outcome, MenuChoice::Sent);
        EXPECT_EQ(choice.result, 0);
        EXPECT_EQ(TheHost().HistoryLines(), std::vector<std::string>{c.line});
    }
}

TEST_F(HostMenusTest, ItemsThatAreNotThePlugInsSendNothing) {
    Plugin& p = LoadTestPlugin();
    // Cleared after loading, so that the check for an empty history covers only the choices made
    // here.
    TheHost().ClearHistory();
    struct Case {
        int16_t menu;
        int32_t item;
        MenuChoice::Outcome outcome;
    } cases[] = {
        {HostMenus::kLoadMenu, 1, MenuChoice::HostItem},
        {HostMenus::kMiscMenu, 3, MenuChoice::HostItem},  // the item that holds the plug-in's menu
        {300, 2, MenuChoice::Disabled},                   // disabled by the plug-in on message 11
        {300, 4, MenuChoice::Disabled},                   // a separator
        {300, 6, MenuChoice::NoSuchItem},
        {77, 1, MenuChoice::NoSuchItem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(TheHost().ChooseMenuItem(c.menu, c.item).outcome, c.outcome);
    }
    EXPECT_TRUE(TheHost().HistoryLines().empty());
    // Enabled again, item 2 is chosen like any other until message 11 comes.
    TestMenu().items[1].enabled = true;
    // Sent directly and not through ChooseMenuItem, so the choice's outcome plays no part; the
    // plug-in only has to map menu 300, item 2.
    EXPECT_EQ(TheHost().Send(p, MessageMenuItem, {300, 2}, 300, 2), 0);
    EXPECT_EQ(TheHost().HistoryLines(), std::vector<std::string>{"TestMenu menu 300 item 2: resource menu 100 item 2"});
}

TEST_F(HostMenusTest, AnUnloadedOrFailedPlugInLeavesNothingInTheMenus) {
    Plugin& p = LoadTestPlugin();
    // Takes out the plug-in's items, the "Test" entry in the misc menu and the menu behind it. p
    // is not used after this.
    TheHost().Unload(p);
    EXPECT_EQ(Menu(HostMenus::kLoadMenu).Count(), 2);
    EXPECT_EQ(Menu(HostMenus::kSaveMenu).Count(), 2);
    EXPECT_EQ(Menu(HostMenus::kMiscMenu).Count(), 2);
    EXPECT_EQ(TheHost().Menus().Find(300), nullptr);

    // With this host version the plug-in does not stay loaded, and the menus must look as they do
    // after an unload.
    TheHost().SetVersion(3, 0, 0);
    LoadTestPlugin();
    EXPECT_EQ(Menu(HostMenus::kLoadMenu).Count(), 2);
    // The plug-in's menu and its submenu would make this five.
    EXPECT_EQ(TheHost().Menus().Installed().size(), 3u);
}

TEST_F(HostMenusTest, MenuRequestsAnswerForTheAskingPlugIn) {
    Plugin& p = LoadTestPlugin();
    // Drops the requests made while loading, so the log holds only what the choice below causes.
    TheHost().ClearRequestLog();
    // Through the plug-in's own message: it maps items with requests 62
    // and 63 (the history lines above); here the answers of the log.
    ASSERT_EQ(TheHost().ChooseMenuItem(300, 1).outcome, MenuChoice::Sent);
    // Without this flag the loop would pass even if the plug-in had never made request 62.
    bool asked62 = false;
    for (const auto& e : TheHost().RequestLog()) {
        if (e.code == 62) {
            asked62 = true;
            EXPECT_EQ(e.result, 100);
        }
        if (e.code == 72) {
            // Request 72 answers the menu's address as a 32-bit number. It is compared wherever it
            // appears in the log, but the test does not demand that it appears.
            EXPECT_EQ(e.result, int32_t(reinterpret_cast<uintptr_t>(&TestMenu())));
        }
    }
    EXPECT_TRUE(asked62);
    EXPECT_EQ(TheHost().RequestLog().front().plugin, p.name);
}

TEST_F(HostMenusTest, HostCommandsAreEnabledAndRenamedForThePlugIn) {
    Plugin& p = LoadTestPlugin();
    // Request 69 made as the plug-in would make it.
    HostRecord* record = reinterpret_cast<HostRecord*>(*p.record);
    record->itemCount = 4;
    // The items are, in order, the command's number, 1 to enable it, the address of its new text
    // and a closing 0.
    record->items[0] = 533;
    record->items[1] = 1;
    static const char hide[] = "Hide";
    record->items[2] = int32_t(reinterpret_cast<uintptr_t>(hide));
    record->items[3] = 0;
    record->message = 69;
    TheHost().HandleRequest(p.record);
    // Has to stop the test on failure, since looking up a missing command with [] would add it.
    ASSERT_EQ(TheHost().Menus().commands.count(533), 1u);
    EXPECT_TRUE(TheHost().Menus().commands[533].enabled);
    EXPECT_EQ(TheHost().Menus().commands[533].text, "Hide");
    TheHost().Unload(p);
    // Unloading removes the entry altogether, so the command keeps neither the plug-in's text nor
    // its enabled state.
    EXPECT_EQ(TheHost().Menus().commands.count(533), 0u);
}

TEST_F(HostMenusTest, APlugInsOwnMenuResourceLoadsAsALooseMenu) {
    // Loaded for its resources only: they are handed to "self", so LoadModuleMenu finds menu 101
    // as though it were this program's own.
    Plugin& p = LoadTestPlugin();
    // This program plays a plug-in with the test plug-in's resources.
    BindHostRecord(TheHost().Attach("self", p.resources).record);
    MenuHandle menu = LoadModuleMenu(101);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(CountMItems(menu), 2);
    char text[256];
    getmenuitemtext(menu, 2, text);
    EXPECT_STREQ(text, "COM2");
    // Loose: not one of the host's menus, and gone once released.
    EXPECT_EQ(GetMenuHandle(101), nullptr);
    ReleaseMenu(menu);
    // The released handle is passed on purpose. The host must recognise it as no menu of its own,
    // which also gives the count of 0 below.
    EXPECT_FALSE(TheHost().Menus().IsMenu(reinterpret_cast<HostMenu*>(menu)));
    EXPECT_EQ(CountMItems(menu), 0);  // a dead handle is refused, not followed
    EXPECT_EQ(LoadModuleMenu(999), nullptr);
}

// ---- the MENU resource reader ----------------------------------------------------

class MenuTemplateTest : public HostMenusTest {
protected:
    // Returns a copy of the resource, because the module's own bytes are not for changing and the
    // tests cut and alter theirs. Every call loads the plug-in, so a test calls it once.
    std::vector<uint8_t> MenuResource(int id) {
        Plugin& p = LoadTestPlugin();
        HRSRC r = FindResourceA(p.module, MAKEINTRESOURCE(id), RT_MENU);
        if (r == nullptr) throw std::runtime_error("no MENU resource");
        auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(p.module, r)));
        return {data, data + SizeofResource(p.module, r)};
    }
};

TEST_F(MenuTemplateTest, TheResourceCompilersMenuIsReadWhole) {
    std::vector<uint8_t> bytes = MenuResource(100);
    auto items = standin::ReadMenuTemplate(bytes);
    ASSERT_TRUE(items);
    // The resource holds a single popup at the top level; the five items are its children.
    ASSERT_EQ(items->size(), 1u);
    const standin::MenuTemplateItem& popup = (*items)[0];
    EXPECT_TRUE(popup.IsPopup());
    EXPECT_EQ(popup.text, "Test");
    ASSERT_EQ(popup.children.size(), 5u);
    EXPECT_EQ(popup.children[1].text, "Second");
    EXPECT_EQ(popup.children[1].id, 2);
    EXPECT_TRUE(popup.children[3].IsSeparator());
    EXPECT_EQ(popup.children[4].id, 5);
}

TEST_F(MenuTemplateTest, ATruncatedMenuIsRefusedAtEveryLength) {
    std::vector<uint8_t> bytes = MenuResource(100);
    // Every length short of the whole is tried, so the cut falls inside flags, ids and texts as
    // well as between items. The header is four bytes, hence the exception at n == 4.
    for (size_t n = 0; n < bytes.size(); ++n) {
        // Only the header alone is a complete (empty) menu.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + ptrdiff_t(n));
        auto items = standin::ReadMenuTemplate(cut);
        if (n == 4) {
            ASSERT_TRUE(items);
            EXPECT_TRUE(items->empty());
        } else {
            EXPECT_FALSE(items) << n;
        }
    }
}

// The first two cases alter one header field of a good menu: the version becomes 1, or the
// header's length becomes 0x7FFF = 32767, far past the end. The other two are built by hand from
// an empty header.
TEST_F(MenuTemplateTest, CorruptedMenusAreRefused) {
    std::vector<uint8_t> good = MenuResource(100);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a later version (the extended template)", [&] { auto b = good; b[0] = 1; return b; }()},
        {"a header longer than the data", [&] { auto b = good; b[2] = 0xFF; b[3] = 0x7F; return b; }()},
        {"no end flag anywhere", [&] {
             // Every item of every level made a popup that never ends.
             std::vector<uint8_t> b{0, 0, 0, 0};
             // 0x10 marks a popup, followed by the text "x" in 16-bit characters and its zero. The
             // last-item flag 0x80 is never set, so the data runs out with every level still open.
             for (int i = 0; i < 20; ++i) b.insert(b.end(), {0x10, 0, 'x', 0, 0, 0});
             return b;
         }()},
        {"popups nested too deeply", [&] {
             std::vector<uint8_t> b{0, 0, 0, 0};
             // 0x90 is popup and last item together, so each level holds just the next one, two
             // levels more than the limit.
             for (int i = 0; i < standin::kMaxMenuTemplateDepth + 2; ++i)
                 b.insert(b.end(), {0x90, 0, 'x', 0, 0, 0});
             // A plain last item with id 1 and text "y" closes the innermost level. The menu is
             // then complete, and only its depth can be the reason to refuse it.
             b.insert(b.end(), {0x80, 0, 1, 0, 'y', 0, 0, 0});
             return b;
         }()},
    };
    for (const Case& c : cases) EXPECT_FALSE(standin::ReadMenuTemplate(c.bytes)) << c.what;
}

TEST_F(MenuTemplateTest, ABrokenMenuResourceIsAProblemNotAnItem) {
    // A bare header whose version word is 1. LoadLoose has to answer null for it and not an empty
    // menu.
    std::vector<uint8_t> bytes{1, 0, 4, 0};
    HostMenu* loose = TheHost().Menus().LoadLoose(bytes, 7, nullptr);
    EXPECT_EQ(loose, nullptr);
}

}  // namespace

// The host's colour and marker menus: the cells they offer, the current
// choice marked, the popup's answer turned back into a colour or a marker,
// the palette the colours need on an 8-bit screen, and no menu without
// memory.
#include <standin/gfx.h>
#include <standin/host.h>

#include <orvik_host.h>

#include <gtest/gtest.h>

namespace {

using standin::PopupAnswer;
using standin::TheHost;

class ArrayMenusTest : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }

    static std::string ItemText(MenuHandle menu, int32_t item) {
        char text[256];
        getmenuitemtext(menu, item, text);
        return text;
    }
};

TEST_F(ArrayMenusTest, TheColourMenuMarksTheCurrentColourAndAnswersTheChosenOne) {
    RGBColor colour{0xF000, 0x1000, 0x0000};  // nearest: pure red
    ArrayMenuHandle menu = nullptr;
    ASSERT_EQ(NewOrvikColorOrTextMenu(1, &colour, 1300, &menu), 64);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->menuID, 1300);
    EXPECT_EQ(menu->kind, 1);
    EXPECT_EQ(menu->columns, 8);
    EXPECT_EQ(CountMItems(menu->menu), 64);
    // Red changes slowest: red 3, green 0, blue 0 is cell 3 * 16 + 1.
    EXPECT_EQ(menu->markedItem, 49);
    EXPECT_EQ(ItemText(menu->menu, 49), "#FF0000");
    EXPECT_EQ(ItemText(menu->menu, 6), "#005555");

    // The user picks cell 6: the answer holds the menu id and the cell.
    TheHost().Toolbox().popups.answers.push_back(PopupAnswer::Item(6));
    int32_t answer = MyPopUpSelect(menu, Point{100, 200}, 0, 1);
    ASSERT_EQ(answer, (1300 << 16) | 6);
    int32_t code = (answer & 0xFFFF) + ((answer >> 16) - 1300) * 32;
    EXPECT_EQ(OrvikColorMenu(menu, code, &colour), 6);
    EXPECT_EQ(colour.red, 0);
    EXPECT_EQ(colour.green, 0x5555);
    EXPECT_EQ(colour.blue, 0x5555);
    const standin::PopupRecord& shown = TheHost().Toolbox().popups.shown.back();
    EXPECT_EQ(shown.routine, "MyPopUpSelect");
    EXPECT_EQ(shown.markedItem, 49);
    EXPECT_EQ(shown.top, 100);
    EXPECT_EQ(shown.left, 200);
    EXPECT_EQ(shown.items.size(), 64u);

    // Nothing chosen, or a cell the menu does not have: the colour stays.
    EXPECT_EQ(MyPopUpSelect(menu, Point{0, 0}, 0, 1), 0);
    EXPECT_EQ(OrvikColorMenu(menu, 65, &colour), -1);
    EXPECT_EQ(OrvikColorMenu(menu, 0, &colour), -1);
    EXPECT_EQ(colour.green, 0x5555);
    DisposeArrayMenu(menu);
    EXPECT_EQ(OrvikColorMenu(menu, 6, &colour), -1);
    EXPECT_TRUE(TheHost().Toolbox().arrayMenus.empty());
}

TEST_F(ArrayMenusTest, TheTextKindListsTheSameColoursAndOtherKindsMakeNoMenu) {
    ArrayMenuHandle menu = nullptr;
    ASSERT_EQ(NewOrvikColorOrTextMenu(0, nullptr, 1300, &menu), 64);
    EXPECT_EQ(menu->kind, 0);
    EXPECT_EQ(menu->columns, 1);
    EXPECT_EQ(menu->markedItem, 0);
    EXPECT_EQ(ItemText(menu->menu, 64), "#FFFFFF");
    DisposeArrayMenu(menu);
    EXPECT_EQ(NewOrvikColorOrTextMenu(5, nullptr, 1300, &menu), 0);
    EXPECT_EQ(menu, nullptr);
    TheHost().Memory().FailAllocations(0, 1);
    EXPECT_EQ(NewOrvikColorOrTextMenu(1, nullptr, 1300, &menu), 0);
    EXPECT_EQ(menu, nullptr);
    TheHost().Memory().FailAllocations(0, 1);
    EXPECT_EQ(GetArrayMenu(1301), nullptr);
}

TEST_F(ArrayMenusTest, TheMarkerMenuOffersFortyFiveMarkersAndTurnsTheCellIntoAMarker) {
    ArrayMenuHandle menu = GetArrayMenu(1301);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(BuildMarkersArrayMenu(menu, 20, 7, 0), 0);
    EXPECT_EQ(menu->kind, 2);
    EXPECT_EQ(menu->cellWidth, 20);
    EXPECT_EQ(menu->cellHeight, 20);
    EXPECT_EQ(menu->markedItem, 8);
    EXPECT_EQ(CountMItems(menu->menu), 45);
    TheHost().Toolbox().popups.answers.push_back(PopupAnswer::Text("Marker 12"));
    int32_t answer = MyPopUpSelect(menu, Point{5, 5}, 0, 1);
    ASSERT_EQ(answer, (1301 << 16) | 13);
    EXPECT_EQ(ItemToMarker((answer & 0xFFFF) + ((answer >> 16) - 1301) * 32), 12);
    EXPECT_EQ(ItemToMarker(1), 0);
    EXPECT_EQ(ItemToMarker(45), 44);
    EXPECT_EQ(ItemToMarker(46), -1);
    EXPECT_EQ(ItemToMarker(0), -1);
    // A marker menu has no colours.
    RGBColor colour{};
    EXPECT_EQ(OrvikColorMenu(menu, 1, &colour), -1);
    EXPECT_EQ(GetArrayMenuPalette(menu), nullptr);
    EXPECT_EQ(BuildMarkersArrayMenu(menu, 0, 7, 0), paramErr);
    EXPECT_EQ(BuildMarkersArrayMenu(nullptr, 20, 7, 0), paramErr);
    DisposeArrayMenu(menu);
}

TEST_F(ArrayMenusTest, AnEightBitScreenGetsAPaletteOfTheColoursThePlugInsOwnIsLeftAlone) {
    ArrayMenuHandle menu = nullptr;
    ASSERT_EQ(NewOrvikColorOrTextMenu(1, nullptr, 1300, &menu), 64);
    // True colours need no palette.
    EXPECT_EQ(GetArrayMenuPalette(menu), nullptr);
    EXPECT_EQ(menu->palette, nullptr);

    ASSERT_TRUE(standin::graphics::SetScreenDepth(8));
    HPALETTE palette = GetArrayMenuPalette(menu);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(menu->palette, palette);
    PALETTEENTRY entries[64];
    ASSERT_EQ(GetPaletteEntries(palette, 0, 64, entries), 64u);
    EXPECT_EQ(entries[48].peRed, 0xFF);
    EXPECT_EQ(entries[48].peGreen, 0);
    EXPECT_EQ(entries[5].peGreen, 0x55);

    // The plug-in hands the menu its own palette; disposing the menu frees
    // only the host's.
    std::vector<uint8_t> bytes(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(bytes.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 2;
    HPALETTE own = CreatePalette(logical);
    menu->palette = own;
    DisposeArrayMenu(menu);
    PALETTEENTRY kept[2];
    EXPECT_EQ(GetPaletteEntries(own, 0, 2, kept), 2u);
    EXPECT_EQ(GetPaletteEntries(palette, 0, 64, entries), 0u);
    DeleteObject(own);
}

}  // namespace

// The popup menu control, its items from the plug-in's menus and its popup
// answered from the host's queue of answers.
#include "control_test_window.h"

#include "popup_menu_control.h"

#include <orvik/waves.h>
#include <standin/host_toolbox.h>

#include <cstring>

namespace dalvex_test {
namespace {

using dalvex::PopupMenuControl;
using standin::PopupAnswer;

// Change handler calls, with the item's text.
struct ChangeCall {
    int32_t item;
    // Holds a copy of the handler's text, so the record does not depend on the buffer the popup
    // passed.
    std::string text;
    friend bool operator==(const ChangeCall&, const ChangeCall&) = default;
};
// The handler is a plain function without an object, so its record is global. SetUp empties it, or
// calls from one test would show up in the next.
std::vector<ChangeCall> gChanges;
// The answer RecordChange gives to the popup. Tests set it to non-zero to ask for a repaint, and
// SetUp puts it back to 0.
int32_t gChangeAnswer = 0;
int32_t RecordChange(int32_t item, char* text) {
    gChanges.push_back({item, text});
    return gChangeAnswer;
}

// Fixture with a plot-type popup and a recording change handler. A test queues an answer, clicks
// the box, and then looks at the item, the recorded handler calls and the menus the host was asked
// to show.
class Popups : public ControlWindow {
protected:
    void SetUp() override {
        ControlWindow::SetUp();
        gChanges.clear();
        gChangeAnswer = 0;
        // "Plot:", menu 1110, title left of the box.
        plot_ = Add<PopupMenuControl>(14, {20, 470, 36, 600}, "Plot:", {.number = 10, .placement = 14});
        plot_->SetChangeHandler(&RecordChange);
    }
    standin::PopupMenus& Menus() { return host().Toolbox().popups; }
    // Must be called before the click that is to use it. Item 0 stands for closing the menu
    // without a choice.
    void Answer(int32_t item) { Menus().answers.push_back(PopupAnswer::Item(item)); }
    // The point (500, 28) lies inside the box, which spans 470 to 600 across and 20 to 36 down.
    // Returns what the press returned, 1 when the popup took it.
    int32_t ClickPlot() {
        Mouse({At(500, 28, true)});
        return Press();
    }
    // Records during this one Draw only, so texts from earlier drawing do not mix in. The item's
    // text comes before the title.
    std::vector<std::string> DrawnTexts(PopupMenuControl* popup) {
        Record(true);
        popup->Draw();
        Record(false);
        return RecordedTexts();
    }
    PopupMenuControl* plot_ = nullptr;
};

TEST_F(Popups, ItemsComeFromTheMenuResourceAndAnItemOutsideThemShowsNone) {
    EXPECT_EQ(plot_->menuId, 1111);
    EXPECT_EQ(CountMItems(plot_->menu), 9);
    char text[256];
    plot_->GetItemText(9, text);
    EXPECT_STREQ(text, "Triangle Object");
    EXPECT_EQ(plot_->currentItem, -1);
    struct Case {
        int32_t item;
        const char* shown;
    } cases[] = {{-1, "None"}, {0, "None"}, {10, "None"}, {2, "WireFrame"}, {9, "Triangle Object"}};
    // The menu has nine items, so 10 is the first number past the end and shows "None" just as -1
    // and 0 do.
    for (const Case& c : cases) {
        plot_->SetCurrentItem(c.item, 0);
        EXPECT_EQ(DrawnTexts(plot_), (std::vector<std::string>{c.shown, "Plot:"})) << c.item;
    }
    EXPECT_TRUE(gChanges.empty()) << "no notification asked for";
    // The second argument asks for the notification that the calls with 0 left out.
    plot_->SetCurrentItem(3, 1);
    EXPECT_EQ(gChanges, (std::vector<ChangeCall>{{3, "Fill"}}));
    EXPECT_LT(plot_->titleRect.right, 470) << "the title stands left of the box";
}

TEST_F(Popups, ThePopupOpensAtTheCurrentItemOrTheFirst) {
    Answer(0);
    EXPECT_EQ(ClickPlot(), 1);
    plot_->SetCurrentItem(4, 0);
    Answer(0);
    EXPECT_EQ(ClickPlot(), 1);
    ASSERT_EQ(Menus().shown.size(), 2u);
    EXPECT_EQ(Menus().shown[0].markedItem, 1) << "no current item: the first";
    EXPECT_EQ(Menus().shown[1].markedItem, 4);
    EXPECT_EQ(Menus().shown[0].routine, "PopUpMenuSelect");
    EXPECT_EQ(Menus().shown[0].menuID, 1111);
    // Tests give positions in the window, while the host is asked to open the menu in screen
    // coordinates.
    const auto corner = At(470, 20, false);
    EXPECT_EQ(Menus().shown[0].left, corner.x) << "at the box's top-left corner, in screen coordinates";
    EXPECT_EQ(Menus().shown[0].top, corner.y);
    EXPECT_TRUE(Menus().inserted.empty()) << "the menu is taken out of the host's list again";
    EXPECT_EQ(plot_->currentItem, 4) << "nothing chosen: nothing changes";
    EXPECT_TRUE(gChanges.empty());
}

TEST_F(Popups, ChoosingTheCurrentItemAgainNotifiesOnlyWhenAskedTo) {
    // The same item is chosen three times. The first choice changes 5 from nothing and notifies,
    // the second changes nothing and is silent, and the third notifies because notifyUnchanged is
    // set by then.
    Answer(5);
    ClickPlot();
    EXPECT_EQ(plot_->currentItem, 5);
    EXPECT_EQ(gChanges, (std::vector<ChangeCall>{{5, "Scatter"}}));
    Answer(5);
    ClickPlot();
    EXPECT_EQ(gChanges.size(), 1u);
    plot_->notifyUnchanged = 1;
    Answer(5);
    ClickPlot();
    EXPECT_EQ(gChanges.size(), 2u);

    // A handler answering non-zero has the box repainted.
    Clear();
    gChangeAnswer = 1;
    Answer(2);
    ClickPlot();
    // The region lists left, top, right, bottom, so this is the same box SetUp gave as {20, 470,
    // 36, 600}.
    EXPECT_EQ(Pending(), gfx::Region({470, 20, 600, 36}));
    // A click outside the box is not the popup's.
    Mouse({At(620, 300, true)});
    EXPECT_EQ(Press(), 0);
}

TEST_F(Popups, AnAnswerOutsideTheMenuLeavesTheValue) {
    plot_->SetCurrentItem(3, 0);
    // Both numbers lie past the nine items. The click still counts as handled, but neither the
    // item nor the handler is touched.
    for (int32_t item : {99, 10}) {
        Answer(item);
        EXPECT_EQ(ClickPlot(), 1);
        EXPECT_EQ(plot_->currentItem, 3) << item;
    }
    EXPECT_TRUE(gChanges.empty());
}

TEST_F(Popups, ALongItemIsShortenedToTheBoxAndEndsInAnEllipsis) {
    // 60 pixels: 40 for the text, 8 characters of 5 pixels at size 9.
    auto* narrow = Add<PopupMenuControl>(24, {60, 470, 76, 530}, nullptr, {.number = 10});
    // Thirteen characters would need 65 pixels, so the text is cut after seven letters.
    narrow->SetCurrentItem(4, 0);  // "Smoother Fill"
    EXPECT_EQ(DrawnTexts(narrow), std::vector<std::string>{"Smoothe..."});
    // Seven characters take 35 of the 40 pixels, so the text stays whole.
    narrow->SetCurrentItem(5, 0);  // "Scatter" fits
    EXPECT_EQ(DrawnTexts(narrow), std::vector<std::string>{"Scatter"});
}

TEST_F(Popups, SelectingByTextIgnoresCaseAndUpCasesTheCallersText) {
    host().ClearHistory();
    // A writable array, as the call changes the caller's text in place. A string literal must not
    // be passed.
    char text[] = "wireframe";
    EXPECT_EQ(plot_->SelectItemByText(text), 0);
    EXPECT_EQ(plot_->currentItem, 2);
    EXPECT_STREQ(text, "WIREFRAME");
    EXPECT_TRUE(gChanges.empty()) << "no handler, no redraw";

    char unknown[] = "Surface";
    EXPECT_EQ(plot_->SelectItemByText(unknown), -1);
    EXPECT_EQ(plot_->currentItem, 2);
    EXPECT_TRUE(host().HistoryText().empty()) << "an unknown text is silent";

    char empty[] = "";
    std::string tooLong(255, 'a');
    EXPECT_EQ(plot_->SelectItemByText(empty), -1);
    EXPECT_EQ(plot_->SelectItemByText(tooLong.data()), -1);
    EXPECT_EQ(plot_->SelectItemByText(nullptr), -1);
    // Three texts are refused but only two lines appear, so one of the refusals is silent.
    EXPECT_EQ(host().HistoryLines(),
              (std::vector<std::string>{"Error String for item selection", "Error String for item selection"}));
    EXPECT_EQ(plot_->currentItem, 2);
}

TEST_F(Popups, ANewSourceMakesTheFittingPlotTypesChoosable) {
    ASSERT_EQ(Run("Make/N=(4,4) zz"), 0);
    WaveHandle wave = FindWave("zz");
    ASSERT_NE(wave, nullptr);
    struct Case {
        bool hasWave;
        int16_t srcType;
        int32_t current;
        int32_t expected;
        std::vector<int32_t> enabled;
    } cases[] = {
        {true, 1, 5, 2, {1, 2, 3, 4}},          // a Z matrix: "Scatter" becomes "WireFrame"
        {true, 1, 3, 3, {1, 2, 3, 4}},
        {true, 4, 2, 5, {5, 6}},                // X, Y, Z waves: "Scatter"
        {true, 4, 6, 6, {5, 6}},
        {true, 2, 1, 1, {1, 5, 6, 7, 8, 9}},    // an X, Y, Z matrix keeps its point cloud
        {true, 2, 3, 5, {1, 5, 6, 7, 8, 9}},    // but no grid type: "Scatter"
        {true, 2, 8, 8, {1, 5, 6, 7, 8, 9}},
        {false, 1, 3, -1, {}},
    };
    // The same wave serves every row that has one: only the source type and the current item
    // decide which plot types fit.
    for (const Case& c : cases) {
        window_->sources[0].wave = c.hasWave ? wave : nullptr;
        window_->settings.srcType = c.srcType;
        plot_->SetCurrentItem(c.current, 0);
        dalvex::CommandParam block = {8194, nullptr};
        // Set before the event goes to root_, so that the popup takes the command passed down to
        // it.
        plot_->acceptsCommands = 1;
        root_->HandleEvent(dalvex::EventCommand, &block);
        EXPECT_EQ(plot_->currentItem, c.expected) << c.srcType << " " << c.current;
        // Opening the menu without choosing records which items are enabled and leaves the current
        // item alone.
        Answer(0);
        ClickPlot();
        const auto& offered = Menus().shown.back().items;
        std::vector<int32_t> enabled;
        // Positions in the list start at 0 and menu items at 1, hence the i + 1.
        for (size_t i = 0; i < offered.size(); ++i)
            if (offered[i].enabled) enabled.push_back(int32_t(i + 1));
        EXPECT_EQ(enabled, c.enabled) << c.srcType << " " << c.current;
    }
    EXPECT_TRUE(gChanges.empty()) << "the plot type follows the source without the handler";

    // Other popups and other commands leave the items alone.
    auto* frame = Add<PopupMenuControl>(24, {60, 470, 76, 600}, "Frame:", {.number = 12, .commands = 1});
    frame->SetCurrentItem(2, 0);
    dalvex::CommandParam block = {8194, nullptr};
    root_->HandleEvent(dalvex::EventCommand, &block);
    EXPECT_EQ(frame->currentItem, 2);
    // The last row left no source wave, so command 8194 would have reset the item to -1. With 8195
    // it has to stay at 7.
    block.code = 8195;
    plot_->SetCurrentItem(7, 0);
    root_->HandleEvent(dalvex::EventCommand, &block);
    EXPECT_EQ(plot_->currentItem, 7);
}

TEST_F(Popups, AMissingMenuResourceFailsTheSetUp) {
    // Made without Add, so the test itself deletes it at the end.
    auto* popup = new PopupMenuControl;
    const HostRect r = {100, 470, 116, 600};
    // The set-up reports -1 but still leaves a usable menu with the single text "_none_", so
    // reading an item needs no special case.
    EXPECT_EQ(popup->Configure(1, 1, 0, 0, 0, 50, 0, 0, 0, 0, &r, "Nothing:"), -1);
    ASSERT_NE(popup->menu, nullptr);
    char text[256];
    popup->GetItemText(1, text);
    EXPECT_STREQ(text, "_none_");
    delete popup;

    // The colour-table popup keeps its resource's items when the panel asks
    // to list the host's tables.
    auto* ctab = Add<PopupMenuControl>(42, {100, 470, 116, 600}, "Ctab:", {.number = 4});
    ctab->ClearItems(nullptr);
    ctab->AppendItem("Spectrum", nullptr);
    // Neither clearing nor appending changed the count.
    EXPECT_EQ(CountMItems(ctab->menu), 8);
}

TEST_F(Popups, ShowingAndHidingRepaintTheBoxWithItsShadowAndTheTitle) {
    // Drawing first and then clearing leaves only what Hide itself marks for repainting.
    plot_->Draw();
    Clear();
    plot_->Hide();
    EXPECT_EQ(plot_->visible, 0);
    // These points lie just outside the box, 2 pixels beyond its top-left corner and 1 beyond its
    // bottom-right one. Repainting the bare box would leave its surroundings on screen.
    EXPECT_TRUE(Pending().Contains(468, 18));
    EXPECT_TRUE(Pending().Contains(601, 37));
    EXPECT_TRUE(Pending().Contains(plot_->titleRect.left, plot_->titleRect.top));
    Clear();
    plot_->Show();
    EXPECT_EQ(plot_->visible, 1);
    EXPECT_TRUE(Pending().Contains(601, 37));
}

}  // namespace
}  // namespace dalvex_test

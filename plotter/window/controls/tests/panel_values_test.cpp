// The values a window's panel holds: the keywords that put them into the
// panel's controls, the settings read back from the controls and set into
// them, and a panel that lacks a control a keyword needs.
#include "control_test_window.h"

#include "buttons.h"
#include "display_controls.h"
#include "panel_link.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "plot_window.h"
#include "popup_menu_control.h"
#include "text_edit_control.h"

#include <cstring>
#include <iterator>
#include <string>

namespace dalvex_test {
namespace {

using namespace dalvex;

// Compares the channels exactly, so a colour must come back from a swatch or a setting without
// rounding.
bool Same(const RGB16& a, const RGB16& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// Fixture for the traffic between keywords, panel controls and settings. A test usually calls
// AddPanel, runs a keyword or calls SyncPanel or ReadPanel, and then compares the control, the
// setting and the window's own state, which do not always change together.
class PanelValues : public ControlWindow {
protected:
    // The panel's value controls under their ids, as the panel's template
    // makes them (places do not matter here).
    void AddPanel() {
        int16_t top = 0;
        // Each call moves down 20 before it builds the rectangle, so the first control spans 20 to
        // 36 and the second 40 to 56. The capture is by reference so that the position carries
        // over from call to call.
        auto next = [&top]() {
            top = int16_t(top + 20);
            return HostRect{top, 430, int16_t(top + 16), 600};
        };
        views_ = Add<PopupMenuControl>(kControlViewPopup, next(), "Controls:", {.number = 1});
        plotType_ = Add<PopupMenuControl>(kControlPlotTypePopup, next(), "Plot:", {.number = 10});
        frame_ = Add<PopupMenuControl>(kControlFramePopup, next(), "Frame:", {.number = 12});
        ctab_ = Add<PopupMenuControl>(kControlColorTablePopup, next(), "Ctab:", {.number = 4});
        for (int32_t id : {kControlTheta, kControlPhi, kControlZScale, kControlXStep, kControlYStep})
            Add<NumberEditControl>(id, next(), nullptr, {.keys = 1});
        for (int32_t id : {kControlLinedSkirt, kControlPaintedSkirt, kControlAlwaysUpdate, kControlShowGrids,
                           kControlTickLabels, kControlShowFillFrame, kControlReverseColorTable})
            Add<CheckBox>(id, next(), "Box");
        for (int32_t id : {kControlTopSwatch, kControlBottomSwatch, kControlSkirtLinesSwatch, kControlSkirtPaintSwatch,
                           kControlAxesSwatch, kControlLabelsSwatch, kControlGridSwatch, kControlBackgroundSwatch,
                           kControlFillFrameSwatch})
            Add<ColorSwatch>(id, next(), nullptr);
        update_ = Add<BevelButton>(kControlUpdateButton, next(), "Update");
        expand_ = Add<IconToggleButton>(kControlExpandToggle, {400, 470, 432, 502}, nullptr, {.numbers = {0, 2, 1}});
    }
    // The result of FindById is used unchecked, so the control must have been added before.
    double Number(int32_t id) { return Control::FindById(root_, id)->GetNumber(); }
    // Starts from -1 so that a box that could not be read is not mistaken for an unchecked one.
    int32_t Value(int32_t id) {
        int32_t value = -1;
        EXPECT_TRUE(ReadPanelCheckBox(id, &value)) << id;
        return value;
    }
    // The id must belong to a ColorSwatch: for another kind of control the cast gives null.
    RGB16 Swatch(int32_t id) { return dynamic_cast<ColorSwatch*>(Control::FindById(root_, id))->GetColor(); }
    // Counts over the whole record, so earlier commands of the same test are included unless the
    // record was cleared in between.
    int CommandsSent(int32_t code) {
        int n = 0;
        for (const auto& e : window_->panelRecord.Entries())
            n += e.kind == PanelRecordEntry::Command && e.code == code;
        return n;
    }

    // These pointers stay null until AddPanel fills them, so tests that build a smaller panel keep
    // their own pointers or look controls up by id.
    PopupMenuControl* views_ = nullptr;
    PopupMenuControl* plotType_ = nullptr;
    PopupMenuControl* frame_ = nullptr;
    PopupMenuControl* ctab_ = nullptr;
    BevelButton* update_ = nullptr;
    IconToggleButton* expand_ = nullptr;
};

TEST_F(PanelValues, KeywordsPutTheirValuesIntoThePanelsControls) {
    AddPanel();
    PlotSettings& s = window_->settings;
    // One colour is written in parentheses and the other in braces, as both forms have to be
    // accepted.
    EXPECT_EQ(Run("ModifyVelmar topRGB=(1,2,3), bottomRGB={4,5,6}"), 0);
    EXPECT_TRUE(Same(Swatch(kControlTopSwatch), {1, 2, 3}));
    EXPECT_TRUE(Same(Swatch(kControlBottomSwatch), {4, 5, 6}));
    // The swatches are read into the settings at once, the palette made again.
    EXPECT_TRUE(Same(s.topRGB, {1, 2, 3}));
    EXPECT_TRUE(Same(s.bottomRGB, {4, 5, 6}));
    EXPECT_EQ(window_->paletteChanged, 1);
    // The background goes into its setting first and then its swatch.
    EXPECT_EQ(Run("ModifyVelmar backRGB=(7,8,9), fillFrameRGB=(10,11,12)"), 0);
    EXPECT_TRUE(Same(Swatch(kControlBackgroundSwatch), {7, 8, 9}));
    EXPECT_TRUE(Same(s.backRGB, {7, 8, 9}));
    EXPECT_TRUE(Same(s.fillFrameRGB, {10, 11, 12}));
    // A single number is not a colour: the command fails with 98 and the swatch keeps its earlier
    // value.
    EXPECT_EQ(Run("ModifyVelmar topRGB=1"), 98);
    EXPECT_TRUE(Same(Swatch(kControlTopSwatch), {1, 2, 3}));

    // Puts a known 7 into the field, so that the yStep=0 below can be seen to leave it alone.
    Control::FindById(root_, kControlYStep)->SetNumber(7);
    // The z scale goes into the field; the window is not moved, as a setting
    // changed.
    const HostRect before = window_->platformWindow->PortRect();
    Point origin = {0, 0};
    // LocalToGlobal converts from the current port, so the window's port is selected before each
    // of the two readings, whatever Run left current.
    SetPort(window_->Port());
    LocalToGlobal(&origin);
    EXPECT_EQ(Run("ModifyVelmar zScale=2, windowLeft=10, xStep=3, yStep=0"), 0);
    Point after = {0, 0};
    SetPort(window_->Port());
    LocalToGlobal(&after);
    // windowLeft=10 stood in the same command as zScale and the steps, yet the window's origin
    // stays where it was.
    EXPECT_EQ(after.h, origin.h);
    EXPECT_EQ(window_->platformWindow->PortRect().right, before.right);
    EXPECT_EQ(s.zScale, 2);
    EXPECT_EQ(Number(kControlZScale), 2);
    EXPECT_EQ(Number(kControlXStep), 3);
    EXPECT_EQ(s.xStep, 3);
    EXPECT_EQ(Number(kControlYStep), 7) << "a step below 1 is ignored";

    // The skirt boxes hold these: the settings follow when the panel is read.
    s.drawSkirtLines = 0;
    EXPECT_EQ(Run("ModifyVelmar drawSkirtLines=1, drawSolidSkirt=1, drawTicks=5, grids=1"), 0);
    EXPECT_EQ(Value(kControlLinedSkirt), 1);
    EXPECT_EQ(Value(kControlPaintedSkirt), 1);
    // drawTicks=5 reads back as 1, since the box only holds on or off.
    EXPECT_EQ(Value(kControlTickLabels), 1);
    EXPECT_EQ(Value(kControlShowGrids), 1);
    EXPECT_EQ(int32_t(s.grids), 1);  // a copy: the packed field is not aligned
    // The box is already on while the setting still has the 0 given before the command.
    EXPECT_EQ(s.drawSkirtLines, 0);

    struct FrameCase {
        const char* keywords;
        int32_t item;
    } frames[] = {{"drawBox=0, drawFrame=0", 1}, {"drawFrame=1", 2}, {"drawBox=3, drawFrame=-1", 3},
                  {"drawFrame=1", 4}};
    // The rows run in order and build on each other. The item is 1, plus 1 for the frame, plus 2
    // for the box: drawBox=3 counts as on and drawFrame=-1 as off, which gives 3, and the last row
    // adds the frame to the box still on from the row before, which gives 4.
    for (const FrameCase& c : frames) {
        EXPECT_EQ(Run(std::string("ModifyVelmar ") + c.keywords), 0) << c.keywords;
        EXPECT_EQ(frame_->GetCurrentItem(), c.item) << c.keywords;
    }

    // A value of 2 is no error, but the box stays unchecked.
    EXPECT_EQ(Run("ModifyVelmar reverseColorMap=2"), 0);
    EXPECT_EQ(Value(kControlReverseColorTable), 0);
    EXPECT_EQ(Run("ModifyVelmar reverseColorMap=1"), 0);
    EXPECT_EQ(Value(kControlReverseColorTable), 1);
    EXPECT_EQ(s.reverseColorMap, 1);
    // Counted after both runs, so there is one command for the one change of the box from 0 to 1.
    EXPECT_EQ(CommandsSent(kCommandReverseColors), 1);
}

TEST_F(PanelValues, PaletteChoosesTheCtabItemByItsTextAndLoadsIt) {
    AddPanel();
    EXPECT_EQ(Run("ModifyVelmar palette=rainbow"), 0);
    EXPECT_EQ(ctab_->GetCurrentItem(), 2);
    EXPECT_EQ(window_->settings.colorTableItem, 2);
    EXPECT_EQ(window_->lastColorTableItem, 2) << "the table of item 2 is loaded";
    // An unknown name fails with 10021 and leaves item 2 chosen. With /Z the same failure is
    // reported as 0.
    EXPECT_EQ(Run("ModifyVelmar palette=NoSuchTable"), 10021);
    EXPECT_EQ(ctab_->GetCurrentItem(), 2);
    EXPECT_EQ(Run("ModifyVelmar/Z palette=NoSuchTable"), 0);
}

TEST_F(PanelValues, ViewUpdateAndExpandKeywords) {
    AddPanel();
    struct Case {
        const char* keyword;
        int32_t view;
    } cases[] = {{"showTools", 1},  {"showParams", 2},       {"showSettings", 3},      {"showAxes", 4},
                 {"showLabels", 5}, {"showColors", 6},       {"setControlView=3", 3}, {"setControlView=7", 3},
                 {"setControlView=0", 3}};
    // The order matters for the last three rows. setControlView=3 moves the view from 6 to 3, and
    // then 7 and 0, which lie outside the views 1 to 6, return no error and leave it at 3.
    for (const Case& c : cases) {
        EXPECT_EQ(Run(std::string("ModifyVelmar ") + c.keyword), 0) << c.keyword;
        EXPECT_EQ(views_->GetCurrentItem(), c.view) << c.keyword;
        EXPECT_EQ(window_->currentView, c.view) << c.keyword;
    }

    // Live update is kept in the window, the settings and the check box, and the Update button is
    // disabled while it is on, so all four are checked together.
    EXPECT_EQ(Run("ModifyVelmar update=1"), 0);
    EXPECT_EQ(window_->liveUpdate, 1);
    EXPECT_EQ(window_->settings.liveUpdate, 1);
    EXPECT_EQ(Value(kControlAlwaysUpdate), 1);
    EXPECT_EQ(update_->enabled, 0);
    EXPECT_EQ(Run("ModifyVelmar update=0"), 0);
    EXPECT_EQ(window_->liveUpdate, 0);
    EXPECT_EQ(Value(kControlAlwaysUpdate), 0);
    EXPECT_EQ(update_->enabled, 1);
    // Alone, an update now.
    EXPECT_EQ(Run("ModifyVelmar update"), 0);
    EXPECT_EQ(CommandsSent(kCommandUpdateNow), 1);

    // The toggle shows the opposite of the expanded state; the window
    // shrinks and grows by how much wider than the plot the panel makes it.
    window_->panelExtraWidth = 200;
    // Taken while the window is still expanded: collapsing has to remove exactly the 200 set
    // above, and expanding has to bring this width back.
    const int32_t width = window_->platformWindow->PortWidth();
    EXPECT_EQ(Run("ModifyVelmar expandWindow=0"), 0);
    EXPECT_EQ(window_->settings.expandWindow, 0);
    EXPECT_EQ(expand_->value, 1);
    EXPECT_EQ(window_->platformWindow->PortWidth(), width - 200);
    EXPECT_EQ(Run("ModifyVelmar expandWindow=1"), 0);
    EXPECT_EQ(expand_->value, 0);
    EXPECT_EQ(window_->platformWindow->PortWidth(), width);
    // Unlike setControlView, a value out of range is an error here, and the width must not change
    // with or without /Z.
    EXPECT_EQ(Run("ModifyVelmar expandWindow=2"), 3);
    EXPECT_EQ(Run("ModifyVelmar/Z expandWindow=2"), 0);
    EXPECT_EQ(window_->platformWindow->PortWidth(), width);
}

TEST_F(PanelValues, APanelWithoutTheControlAKeywordNeedsGivesMinusTwo) {
    // Only a number field: no popups, boxes or swatches.
    Add<NumberEditControl>(kControlZScale, {20, 430, 36, 600}, nullptr, {.keys = 1});
    // A recognisable colour that the failing topRGB below must not overwrite.
    window_->settings.topRGB = {5, 5, 5};
    const char* keywords[] = {"showTools", "setControlView=2", "drawSkirtLines=1", "drawTicks=1", "topRGB=(1,2,3)",
                              "palette=Rainbow"};
    // Each keyword runs twice, as /Z only changes the result that is reported: the control is
    // missing both times.
    for (const char* k : keywords) {
        EXPECT_EQ(Run(std::string("ModifyVelmar ") + k), -2) << k;
        EXPECT_EQ(Run(std::string("ModifyVelmar/Z ") + k), 0) << k;
    }
    // The swatch is needed before the setting is written, so a missing swatch leaves the colour as
    // it was.
    EXPECT_TRUE(Same(window_->settings.topRGB, {5, 5, 5}));
    // Keywords whose setting is their own keep working.
    EXPECT_EQ(Run("ModifyVelmar zScale=3, grids=1, backRGB=(1,2,3)"), 0);
    EXPECT_EQ(window_->settings.zScale, 3);
    // The z scale also reaches its field because that control exists, while grids and backRGB are
    // stored without a box or swatch to show them.
    EXPECT_EQ(Number(kControlZScale), 3);
    EXPECT_EQ(int32_t(window_->settings.grids), 1);
    EXPECT_TRUE(Same(window_->settings.backRGB, {1, 2, 3}));
}

TEST_F(PanelValues, SyncPanelSetsTheControlsAndReadPanelTakesThemBack) {
    AddPanel();
    // A matrix source: the plot-type popup keeps a grid type.
    ASSERT_EQ(Run("Make/N=(10,10) grid; grid = p * q"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=grid"), 0);
    PlotSettings& s = window_->settings;
    // The settings are written directly, without keywords, so the controls can only get these
    // values from SyncPanel below.
    s.controlView = 4;
    s.plotType = 8;
    s.liveUpdate = 1;
    s.expandWindow = 1;
    s.drawBox = 1;
    s.drawFrame = 0;
    s.drawSkirtLines = 1;
    // Each of the nine colours the panel's swatches show, one its own.
    const struct {
        int32_t swatch;
        // A pointer to member lets one table both fill the settings and later find the colour each
        // swatch has to show.
        RGB16 PlotSettings::*field;
    } colours[] = {
        {kControlTopSwatch, &PlotSettings::topRGB},           {kControlAxesSwatch, &PlotSettings::axesRGB},
        {kControlLabelsSwatch, &PlotSettings::labelsRGB},     {kControlGridSwatch, &PlotSettings::gridRGB},
        {kControlFillFrameSwatch, &PlotSettings::fillFrameRGB}, {kControlBottomSwatch, &PlotSettings::bottomRGB},
        {kControlSkirtLinesSwatch, &PlotSettings::skirtLinesRGB},
        {kControlBackgroundSwatch, &PlotSettings::backRGB},   {kControlSkirtPaintSwatch, &PlotSettings::skirtPaintRGB},
    };
    for (size_t i = 0; i < std::size(colours); ++i) {
        // Row 0 gets 1000, 1001, 1002 and row 8 gets 9000, 9001, 9002. As no two channels are
        // alike, a swatch tied to the wrong setting or a swapped channel would show.
        const uint16_t c = uint16_t(1000 * (i + 1));
        s.*colours[i].field = {c, uint16_t(c + 1), uint16_t(c + 2)};
    }
    s.colorTableItem = 3;
    s.theta = 20;
    s.phi = 30;
    s.zScale = 1.5;
    s.xStep = 4;
    s.yStep = 5;
    s.grids = 1;
    s.drawTicks = 0;
    s.reverseColorMap = 1;
    EXPECT_EQ(window_->SyncPanel(), 0);
    EXPECT_EQ(views_->GetCurrentItem(), 4);
    // The popup's item number is not the setting's value: plot type 8 appears as item 4.
    EXPECT_EQ(plotType_->GetCurrentItem(), 4);
    EXPECT_EQ(window_->liveUpdate, 1);
    EXPECT_EQ(Value(kControlAlwaysUpdate), 1);
    EXPECT_EQ(update_->enabled, 0);
    EXPECT_EQ(expand_->value, 0);
    // Box without frame is item 3, the same numbering the drawBox and drawFrame keywords use.
    EXPECT_EQ(frame_->GetCurrentItem(), 3);
    EXPECT_EQ(Value(kControlLinedSkirt), 1);
    for (const auto& c : colours) EXPECT_TRUE(Same(Swatch(c.swatch), s.*c.field)) << "swatch " << c.swatch;
    EXPECT_EQ(ctab_->GetCurrentItem(), 3);
    EXPECT_EQ(window_->lastColorTableItem, 3);
    EXPECT_EQ(Number(kControlTheta), 20);
    EXPECT_EQ(Number(kControlPhi), 30);
    EXPECT_EQ(Number(kControlZScale), 1.5);
    EXPECT_EQ(Number(kControlXStep), 4);
    EXPECT_EQ(Number(kControlYStep), 5);
    EXPECT_EQ(Value(kControlShowGrids), 1);
    EXPECT_EQ(Value(kControlTickLabels), 0);
    EXPECT_EQ(Value(kControlReverseColorTable), 1);

    // The user changes the controls; reading the panel takes them.
    frame_->SetCurrentItem(2, 0);
    Control::FindById(root_, kControlPaintedSkirt)->SetValue(1, 0);
    // The toggle works the other way round: 1 means collapsed, so expandWindow is read as 0.
    expand_->value = 1;
    const RGB16 grey = {9, 9, 9};
    Control::FindById(root_, kControlSkirtPaintSwatch)->SetColorValue(&grey);
    ctab_->SetCurrentItem(6, 0);
    Control::FindById(root_, kControlTheta)->SetNumber(45);
    Control::FindById(root_, kControlXStep)->SetNumber(2.7);
    // The view and live update are changed in the window only, while the popup still stands at 4
    // and the check box at 1. ReadPanel has to take both from the window, which is why 2 and 0 are
    // expected below.
    window_->currentView = 2;
    window_->liveUpdate = 0;
    EXPECT_EQ(window_->ReadPanel(), 0);
    EXPECT_EQ(s.drawBox, 0);
    EXPECT_EQ(s.drawFrame, 1);
    EXPECT_EQ(s.drawSolidSkirt, 1);
    EXPECT_EQ(s.expandWindow, 0);
    EXPECT_TRUE(Same(s.skirtPaintRGB, grey));
    EXPECT_EQ(s.colorTableItem, 6);
    EXPECT_EQ(s.theta, 45);
    // The step is a whole number and the fraction is cut off, not rounded: 2.7 gives 2.
    EXPECT_EQ(s.xStep, 2);
    EXPECT_EQ(s.controlView, 2);
    EXPECT_EQ(s.liveUpdate, 0);
}

TEST_F(PanelValues, ReadPanelStopsAtTheFirstMissingControlKeepingWhatItRead) {
    auto* frame = Add<PopupMenuControl>(kControlFramePopup, {20, 430, 36, 600}, "Frame:", {.number = 12});
    Add<CheckBox>(kControlLinedSkirt, {40, 430, 56, 600}, "Box")->SetValue(1, 0);
    frame->SetCurrentItem(4, 0);
    // Both settings start at 0, so a 1 found afterwards must come from the controls.
    window_->settings.drawBox = 0;
    window_->settings.drawSkirtLines = 0;
    // The frame popup and the lined-skirt box are read before the first missing control ends the
    // call with -2. Nothing is rolled back, so callers may find the settings partly updated after
    // a failure.
    EXPECT_EQ(window_->ReadPanel(), -2);
    EXPECT_EQ(window_->settings.drawBox, 1);
    EXPECT_EQ(window_->settings.drawSkirtLines, 1);
}

TEST_F(PanelValues, TheEngineTakesTheStepFieldsAndShowsTheStepsItCanDraw) {
    AddPanel();
    ASSERT_EQ(Run("Make/N=(3,3) small; small = p + q"), 0);
    struct Case {
        double field;
        int32_t step;
    } cases[] = {{5, 2}, {0, 1}, {-1, 1}};
    // On a 3 by 3 matrix a step of 5 comes down to 2, which still reaches from point 0 to point 2,
    // and 0 or -1 comes up to 1.
    for (const Case& c : cases) {
        for (int32_t id : {kControlXStep, kControlYStep}) Control::FindById(root_, id)->SetNumber(c.field);
        // Without this, LastCommand could find the steps sent in the previous round.
        window_->panelRecord.Clear();
        ASSERT_EQ(Run("ModifyVelmar srcWave=small"), 0) << c.field;
        ASSERT_NE(window_->plotView->engine, nullptr);
        window_->plotView->Draw();
        // The corrected step is written back to the fields and the settings, replacing the number
        // typed in.
        EXPECT_EQ(Number(kControlXStep), c.step) << c.field;
        EXPECT_EQ(Number(kControlYStep), c.step) << c.field;
        EXPECT_EQ(window_->settings.xStep, c.step) << c.field;
        ASSERT_EQ(Run("ModifyVelmar zMin=0"), 0);
        const PanelRecordEntry* steps = window_->panelRecord.LastCommand(kCommandShowSteps);
        // The texts are read through this pointer, so the test has to stop here if no such command
        // was sent.
        ASSERT_NE(steps, nullptr);
        EXPECT_STREQ(steps->texts.text[0], std::to_string(c.step).c_str()) << c.field;
        EXPECT_STREQ(steps->texts.text[1], std::to_string(c.step).c_str()) << c.field;
    }
}

}  // namespace
}  // namespace dalvex_test

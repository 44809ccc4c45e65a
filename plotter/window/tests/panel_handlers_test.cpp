// The panel's bindings and handlers, worked the way the user works them: a
// button's, box's or swatch's bound handler called as the control calls it,
// a popup's item chosen through its change handler; the branches the
// panel's menus cannot reach are called directly.
#include "dalvex_test_host.h"

#include "buttons.h"
#include "data_source.h"
#include "display_controls.h"
#include "panel_link.h"
#include "plot_engine.h"
#include "popup_menu_control.h"

#include <orvik_host_drawing.h>
#include <standin/gfx.h>
#include <standin/host_drawing.h>
#include <standin/waves.h>
#include <standin/win32_user.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace dalvex_test {
namespace {

namespace win32 = standin::win32;

class PanelHandlers : public DalvexWindowHost {
protected:
    // The records are cleared after the base set-up, so a test's counts of message boxes and font
    // dialogs start from its own actions.
    void SetUp() override {
        DalvexWindowHost::SetUp();
        win32::ClearRecords();
    }
    // Alt and the screen depth are put back here rather than in the tests, because a failed ASSERT
    // leaves a test early and the next one would inherit them.
    void TearDown() override {
        win32::SetKeyDown(VK_MENU, false);
        standin::graphics::SetScreenDepth(32);
        DalvexWindowHost::TearDown();
    }
    // A failed ASSERT here returns only from this helper; the calling test goes on.
    void Plot() {
        ASSERT_EQ(Run("Make/O/N=(20,20) grid; grid = sin(p / 3) * q"), 0);
        ASSERT_EQ(Run("ModifyVelmar srcWave=grid"), 0);
        ASSERT_NE(window_->plotView->engine, nullptr);
    }
    template <class Kind = dalvex::BevelButton>
    Kind* Get(int32_t id) {
        // The cast gives null both for an unknown number and for a control of another kind. EXPECT
        // records that without stopping, and the callers use the result at once, so the number
        // must name a control of the given kind.
        auto* control = dynamic_cast<Kind*>(dalvex::PanelControl(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // The control's bound handler, called as a click calls it.
    void Press(int32_t id) {
        auto* button = Get(id);
        ASSERT_NE(button->clickHandler, nullptr) << id;
        button->clickHandler(id, 0);
    }
    void Toggle(int32_t id, int32_t value) {
        auto* box = Get<dalvex::CheckBox>(id);
        ASSERT_NE(box->clickHandler, nullptr) << id;
        // The handler is called without the control's own click handling, so the box's value is
        // set by hand first. This handler takes the value and then the id, the reverse of a
        // button's, whose id comes first.
        box->value = value;
        box->clickHandler(value, id);
    }
    void Choose(int32_t id, int32_t item) {
        auto* popup = Get<dalvex::PopupMenuControl>(id);
        ASSERT_NE(popup->changeHandler, nullptr) << id;
        popup->SetCurrentItem(item, 1);
    }
    // The lookup uses the default kind, so boxes such as 55 and 57 have to pass the cast to
    // BevelButton as well.
    int32_t Enabled(int32_t id) { return Get(id)->enabled; }
};

TEST_F(PanelHandlers, ClearAsksAndCancelChangesNothingWhileTheKeywordDoesNotAsk) {
    Plot();
    WaveHandle source = window_->sources[0].wave;
    // Brings the buttons in line with the new engine, so that button 8 still being enabled after
    // Cancel means something.
    dalvex::UpdateEngineButtons();
    win32::AnswerMessageBox(IDCANCEL);
    Press(29);
    EXPECT_EQ(win32::MessageBoxes().size(), 1u);
    EXPECT_NE(window_->plotView->engine, nullptr);
    EXPECT_EQ(window_->sources[0].wave, source);
    EXPECT_EQ(Enabled(8), 1);

    win32::AnswerMessageBox(IDOK);
    Press(29);
    // The count runs on from the cancelled press: one box then, two now. It must still be two
    // after the keyword clears the plot.
    EXPECT_EQ(win32::MessageBoxes().size(), 2u);
    EXPECT_EQ(window_->plotView->engine, nullptr);
    EXPECT_EQ(window_->sources[0].wave, nullptr);
    for (int32_t id : {3, 8, 16}) EXPECT_EQ(Enabled(id), 0) << id;

    Plot();
    EXPECT_EQ(Run("ModifyVelmar clear"), 0);
    EXPECT_EQ(win32::MessageBoxes().size(), 2u);
    EXPECT_EQ(window_->plotView->engine, nullptr);
    EXPECT_EQ(window_->sources[0].wave, nullptr);
}

TEST_F(PanelHandlers, AltSourceMakesASurfaceWhenTheFolderHasNoMatrixAndPlotsIt) {
    // Neither a 1-D wave nor a 2 x 2 matrix will do.
    ASSERT_EQ(Run("Make/N=10 line; Make/N=(2,2) small"), 0);
    win32::SetKeyDown(VK_MENU, true);
    Press(1);
    WaveHandle ddd = FindWave("ddd");
    ASSERT_NE(ddd, nullptr);
    // The surface made is 44 x 44, which is 1936 points.
    EXPECT_EQ(standin::WaveOfHandle(ddd)->Values().size(), 44u * 44u);
    EXPECT_EQ(window_->sources[0].wave, ddd);
    EXPECT_EQ(window_->settings.srcType, dalvex::kSourceMatrixZ);
    EXPECT_NE(window_->plotView->engine, nullptr);

    // A matrix there is taken as it is: nothing is made.
    ASSERT_EQ(Run("NewDataFolder/S fresh; Make/N=(5,3) other = p * q"), 0);
    Press(1);
    EXPECT_EQ(FindWave("ddd"), nullptr);
    EXPECT_EQ(window_->sources[0].wave, FindWave("other"));

    // Without Alt the source dialog opens; cancelled, the source stays.
    win32::SetKeyDown(VK_MENU, false);
    Press(1);
    EXPECT_EQ(window_->sources[0].wave, FindWave("other"));
}

TEST_F(PanelHandlers, PlotTypesSetTheirSwitchesAndTheFillControlsFollow) {
    Plot();
    const dalvex::PlotSettings& s = window_->settings;
    Choose(14, 4);  // Smoother Fill
    EXPECT_EQ(s.fillSurface, 1);
    EXPECT_EQ(s.smoothFill, 1);
    // Item 4 gives type 8 and item 5 gives 16 further down, which fits one bit per item: 1 <<
    // (item - 1).
    EXPECT_EQ(s.plotType, 8);
    EXPECT_EQ(Enabled(57), 1);
    EXPECT_EQ(Enabled(55), 1);
    EXPECT_EQ(Enabled(63), 1);
    EXPECT_EQ(Enabled(62), 0);

    // The point types need points: an X, Y, Z matrix.
    ASSERT_EQ(Run("Make/O/N=(40,3) pts = sin(p + q) * (q + 1)"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=pts, srcType=2"), 0);
    Choose(14, 1);  // Point Cloud: no grids, no fill frame
    EXPECT_EQ(s.pointCloudMode, 1);
    EXPECT_EQ(Enabled(55), 0);
    EXPECT_EQ(Enabled(57), 0);

    // Scatter: fitting the type to the X, Y, Z source keeps the point-cloud
    // flag only for the Point Cloud type itself.
    Choose(14, 5);
    EXPECT_EQ(s.plotType, 16);
    EXPECT_EQ(s.pointCloudMode, 0);
    EXPECT_EQ(Enabled(62), 1);
    EXPECT_EQ(Enabled(64), 0);
    EXPECT_EQ(Enabled(63), 0);
}

TEST_F(PanelHandlers, AlwaysUpdateDrawsAtOnceAndSwitchesTheUpdateButton) {
    Plot();
    Toggle(31, 0);
    EXPECT_EQ(window_->liveUpdate, 0);
    EXPECT_EQ(Enabled(30), 1);
    // Set by hand, so that finding it zero after the box is ticked shows that a draw took place
    // within the handler.
    window_->plotView->engine->redrawPending = 1;
    Toggle(31, 1);
    EXPECT_EQ(window_->liveUpdate, 1);
    EXPECT_EQ(Enabled(30), 0);
    EXPECT_EQ(window_->plotView->engine->redrawPending, 0);

    // Update renders with automatic update off.
    Toggle(31, 0);
    window_->plotView->engine->redrawPending = 1;
    Press(30);
    EXPECT_EQ(window_->plotView->engine->redrawPending, 0);
}

TEST_F(PanelHandlers, TickLabelSizeAndStyle) {
    dalvex::PlotSettings& s = window_->settings;
    Choose(47, 3);  // "12"
    EXPECT_EQ(s.tickLabelSize, 12);
    // The handlers are given a writable buffer, so each literal is copied into it first.
    char text[16];
    const struct {
        const char* text;
        int32_t size;
    } sizes[] = {{"Auto", -1}, {"Other\x8A", -1}, {"0", -1}, {"9", 9}, {"Other\x8A", 9}};
    for (const auto& c : sizes) {
        std::strcpy(text, c.text);
        EXPECT_EQ(dalvex::OnLabelSizeChosen(1, text), 1);
        EXPECT_EQ(s.tickLabelSize, c.size) << c.text;
    }

    s.tickLabelFontStyle = 4;
    std::strcpy(text, "Bold");
    // Each choice flips one bit and leaves the others: 4 becomes 5, the same item again gives 4,
    // and item 3 gives 6. The text still says "Bold" for item 3, so the item number decides.
    dalvex::OnLabelStyleChosen(2, text);
    EXPECT_EQ(s.tickLabelFontStyle, 5);
    dalvex::OnLabelStyleChosen(2, text);
    EXPECT_EQ(s.tickLabelFontStyle, 4);
    dalvex::OnLabelStyleChosen(3, text);
    EXPECT_EQ(s.tickLabelFontStyle, 6);
    Choose(48, 1);  // "_none_": plain
    EXPECT_EQ(s.tickLabelFontStyle, 0);
}

TEST_F(PanelHandlers, AColorTableAtEightBitsRedrawsTheWholePanelAtMoreOnlyThePlot) {
    Plot();
    const HostRect home = Get<dalvex::Control>(7)->bounds;
    const int x = (home.left + home.right) / 2, y = (home.top + home.bottom) / 2;
    for (int bits : {8, 32}) {
        SCOPED_TRACE(bits);
        ASSERT_TRUE(standin::graphics::SetScreenDepth(bits));
        SetPort(window_->Port());
        const RGBColor magenta{0xFFFF, 0, 0xFFFF};
        RGBForeColor(&magenta);
        // The rectangle takes top, left, bottom, right, so y comes before x. It puts a small
        // magenta mark over the middle of control 7, the pixel read back below.
        const HostRect mark{int16_t(y - 1), int16_t(x - 1), int16_t(y + 1), int16_t(x + 1)};
        PaintRect(&mark);
        ASSERT_EQ(standin::PortSurface(window_->Port())->ColorAt(x, y), (gfx::Rgb{255, 0, 255}));
        // Each pass picks a different item, so the second choice is a change too.
        Choose(42, bits == 8 ? 3 : 5);
        EXPECT_EQ(window_->settings.colorTableItem, bits == 8 ? 3 : 5);
        EXPECT_NE(window_->panelRecord.LastCommand(8213), nullptr);
        const bool repainted = standin::PortSurface(window_->Port())->ColorAt(x, y) != gfx::Rgb{255, 0, 255};
        // The mark is gone at 8 bits because the panel was painted over it; at 32 bits it has to
        // survive.
        EXPECT_EQ(repainted, bits == 8);
    }
}

TEST_F(PanelHandlers, FactorySettingsKeepTheSourceAndPlotTypes) {
    dalvex::PlotSettings& s = window_->settings;
    s.srcType = dalvex::kSourceThreeWaves;
    window_->SetPlotType(16);
    // Theta and grids are moved off their factory values, 33 and 0, so the press has something to
    // restore.
    s.theta = 80;
    s.grids = 1;
    Press(6);
    EXPECT_EQ(s.srcType, dalvex::kSourceThreeWaves);
    EXPECT_EQ(s.plotType, 16);
    EXPECT_EQ(s.plotTypeItem, 5);
    EXPECT_EQ(s.theta, 33);
    EXPECT_EQ(int32_t(s.grids), 0);  // a packed field: read as a copy
}

TEST_F(PanelHandlers, TopColourPaletteAndShowLabelsReachTheSettings) {
    dalvex::PlotSettings& s = window_->settings;
    auto* top = Get<dalvex::ColorSwatch>(37);
    const dalvex::RGB16 red{0xFFFF, 0, 0};
    // The swatch gets its colour before the press, because the handler copies the swatch's colour
    // to the settings.
    top->SetColorValue(&red);
    window_->paletteChanged = 0;
    Press(37);
    EXPECT_EQ(s.topRGB.red, 0xFFFF);
    EXPECT_EQ(s.topRGB.green, 0);
    EXPECT_EQ(window_->paletteChanged, 1);

    Choose(42, 2);
    EXPECT_EQ(s.colorTableItem, 2);

    for (int32_t value : {1, 0}) {
        Toggle(4, value);
        EXPECT_EQ(s.drawTicks, value);
    }
    // Copied before the toggle, since the check is against the opposite of the earlier setting.
    const int32_t grids = s.grids;
    Toggle(55, 1);
    EXPECT_EQ(int32_t(s.grids), !grids);
}

TEST_F(PanelHandlers, HomeAndTheTurnButtons) {
    Plot();
    window_->liveUpdate = 1;
    window_->plotView->engine->SetViewAngles(300, 100, 3);
    Press(28);
    double theta = 0, phi = 0;
    window_->plotView->engine->GetViewAngles(&theta, &phi);
    // Button 28 turns theta by half a circle and wraps it: 300 + 180 - 360 = 120. Button 35 then
    // adds 90 to phi, 100 to 190, and leaves theta alone.
    EXPECT_DOUBLE_EQ(theta, 120);
    EXPECT_DOUBLE_EQ(phi, 100);
    Press(35);
    window_->plotView->engine->GetViewAngles(&theta, &phi);
    EXPECT_DOUBLE_EQ(theta, 120);
    EXPECT_DOUBLE_EQ(phi, 190);

    // Rotation is switched on together with its button title, so the press of button 8 must undo
    // both as well as set the angles to 33.
    window_->settings.idleEventRotation = 1;
    dalvex::SetRotateButtonTitle(1);
    Press(8);
    window_->plotView->engine->GetViewAngles(&theta, &phi);
    EXPECT_EQ(theta, 33);
    EXPECT_EQ(phi, 33);
    EXPECT_EQ(window_->settings.idleEventRotation, 0);
    EXPECT_EQ(std::string(Get(16)->title), "Rotate");
}

TEST_F(PanelHandlers, TheFontButtonTakesTheChosenFontAndCancelChangesNothing) {
    dalvex::PlotSettings& s = window_->settings;
    const int32_t font = s.tickLabelFont;
    win32::AnswerChooseFont(win32::FontAnswer::Cancel());
    Press(46);
    EXPECT_EQ(s.tickLabelFont, font);

    win32::AnswerChooseFont(win32::FontAnswer::Choose("Courier New", 120, 700, true, "Bold Italic"));
    // Cleared after the cancelled press, so the command 8201 checked below can only come from the
    // second one.
    window_->panelRecord.Clear();
    Press(46);
    const auto dialogs = win32::FontDialogs();
    // The cancelled dialog is recorded too, so the second press is at index 1.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].owner, window_->Hwnd());
    EXPECT_EQ(dialogs[1].pointSizeTenths, 80);
    // Only these three flags are compared; others may be set as well.
    EXPECT_EQ(dialogs[1].flags & (CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST),
              DWORD(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST));
    EXPECT_EQ(std::string(window_->extra.tickLabelFontName), "Courier New");
    EXPECT_EQ(s.tickLabelFont, getfnum("Courier New"));
    EXPECT_EQ(s.tickLabelSize, 12);
    // Weight 700 and italic give 1 + 2 = 3, the same bits the style menu flips. The size comes in
    // tenths of a point, so 120 is stored as 12.
    EXPECT_EQ(s.tickLabelFontStyle, 3);
    EXPECT_NE(window_->labelFont, nullptr);
    EXPECT_NE(window_->panelRecord.LastCommand(8201), nullptr);
}

TEST_F(PanelHandlers, BindingAndSyncingStopAtAMissingControlKeepingWhatWasDone) {
    // Control 63 no longer answers to its number: the binding stops there.
    dalvex::Control* contour = dalvex::PanelControl(63);
    ASSERT_NE(contour, nullptr);
    contour->SetId(999);
    // Emptied so that a handler found here after the failed call proves button 1 was bound before
    // the stop at 63.
    Get(1)->clickHandler = nullptr;
    EXPECT_EQ(window_->BindPanelHandlers(), -2);
    EXPECT_NE(Get(1)->clickHandler, nullptr);
    contour->SetId(63);
    EXPECT_EQ(window_->BindPanelHandlers(), 0);

    // Without the Show Fill Frame box the panel is set up to the boxes.
    dalvex::Control* fillFrame = dalvex::PanelControl(57);
    fillFrame->SetId(999);
    window_->settings.theta = 71;
    window_->settings.drawTicks = 1;
    // Set against drawTicks, so the box shows whether syncing reached it: it stays 0 while 57 is
    // missing and turns 1 once 57 is back. Theta, 71 in control 12, is written before the stop.
    Get<dalvex::CheckBox>(4)->value = 0;
    EXPECT_EQ(window_->SyncPanel(), -2);
    EXPECT_EQ(Get<dalvex::Control>(12)->GetNumber(), 71);
    EXPECT_EQ(Get<dalvex::CheckBox>(4)->value, 0);
    fillFrame->SetId(57);
    EXPECT_EQ(window_->SyncPanel(), 0);
    EXPECT_EQ(Get<dalvex::CheckBox>(4)->value, 1);
}

TEST_F(PanelHandlers, SettingsButtonsUpdateAsTheirCancelledDialogsAnswer) {
    const struct {
        int32_t id;
        bool auxiliary;
        bool update;
    } cases[] = {
        {62, true, true},    // Scatter Settings: after Cancel too
        {63, false, true},   // Contour Settings: after Cancel too
        {64, false, false},  // Triangle Settings: only when confirmed
        {68, false, false},  // Image Settings: only when confirmed
    };
    for (const auto& c : cases) {
        // Cleared for each case, or a command left by an earlier button would count for a later
        // one.
        window_->panelRecord.Clear();
        Press(c.id);
        EXPECT_EQ(window_->panelRecord.LastCommand(8226) != nullptr, c.auxiliary) << c.id;
        EXPECT_EQ(window_->panelRecord.LastCommand(8201) != nullptr, c.update) << c.id;
    }
}

}  // namespace
}  // namespace dalvex_test

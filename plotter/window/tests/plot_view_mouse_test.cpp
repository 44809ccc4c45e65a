// Clicks and keys in the plot view: annotations first, then the plot's
// angles; nothing outside the view or without a window.
#include "dalvex_test_host.h"

#include "panel_link.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "text_items.h"

#include <standin/gfx.h>
#include <standin/win32_user.h>

#include <string>

namespace dalvex_test {
namespace {

using dalvex::PlotView;
using dalvex::PlotWindow;

// Drives PlotView's Click, Key and AdjustCursor with a simulated cursor and Shift state, then
// checks the engine's angles, the annotations and the recorded panel commands. The fixture starts
// from a view that already has an engine and a drawn image, so each test can set known angles,
// focus or redrawPending and see what one input changed. Click takes its position from the cursor,
// so the mouse must be placed before the call. Key gets its code in a KeyParam, while Shift is set
// separately. The focus test sends window messages 518 and 519 instead.
enum : int32_t { kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40 };

class PlotViewMouse : public DalvexWindowHost {
protected:
    void SetUp() override {
        DalvexWindowHost::SetUp();
        w_ = window_;
        view_ = w_->plotView;
        // A 16 x 12 matrix; the engine that the tests turn exists only after the next command has
        // made it the window's source.
        ASSERT_EQ(Run("Make/N=(16,12) bump=x*y"), 0);
        ASSERT_EQ(Run("ModifyVelmar srcWave=bump"), 0);
        ASSERT_NE(view_->engine, nullptr);
        w_->liveUpdate = 1;
        view_->Draw();
        ASSERT_NE(view_->image, nullptr);
    }
    void TearDown() override {
        // Shift is simulated outside the fixture, so it is released here even when a failed
        // assertion ended the test with the key still down.
        standin::win32::SetKeyDown(VK_SHIFT, false);
        DalvexWindowHost::TearDown();
    }
    // The mouse at a point of the window's port.
    void MouseAt(int16_t h, int16_t v) {
        // LocalToGlobal converts from the current port, so the window's port must be set first.
        // Point holds v before h, the reverse of this method's parameters.
        SetPort(w_->Port());
        Point p{v, h};
        LocalToGlobal(&p);
        standin::win32::SetCursorPosition(p.h, p.v);
    }
    // An annotation of 30 x 20 pixels with its top-left at (h, v).
    dalvex::TextItem* Annotation(int16_t h, int16_t v) {
        auto* item = new dalvex::LabelBase;
        // The order is top, left, bottom, right: 20 high and 30 wide.
        item->rect = {0, 0, 20, 30};
        item->SetName("note");
        item->SetPosition(h, v, &view_->plotRect);
        EXPECT_EQ(view_->textItems->Append(item), 0);
        return item;
    }
    // Goes straight to the engine, so nothing is drawn and a redrawPending set beforehand stays
    // set. The 3 sets both angles.
    void SetAngles(double theta, double phi) { view_->engine->SetViewAngles(theta, phi, 3); }
    std::pair<double, double> Angles() {
        double theta = 0, phi = 0;
        view_->engine->GetViewAngles(&theta, &phi);
        return {theta, phi};
    }
    int32_t Key(int32_t code) {
        dalvex::KeyParam key{code, nullptr};
        return view_->Key(&key);
    }

    // Both are borrowed from the base fixture's window and are not deleted here.
    PlotWindow* w_ = nullptr;
    PlotView* view_ = nullptr;
};

TEST_F(PlotViewMouse, AClickOnAnAnnotationTakesItAndNeverTurnsThePlot) {
    const HostRect b = view_->bounds;
    dalvex::TextItem* note = Annotation(int16_t(b.left + 20), int16_t(b.top + 20));
    SetAngles(40, 50);
    // Serves as a marker: a click that reaches the plot draws it and clears this to 0, so a value
    // still at 1 shows that the annotation kept the click.
    view_->engine->redrawPending = 1;

    // The annotation covers left+20 to left+50 and top+20 to top+40, so this point lies inside it.
    MouseAt(int16_t(b.left + 30), int16_t(b.top + 30));
    EXPECT_EQ(view_->Click(), 1);
    EXPECT_EQ(note->IsSelected(), 1);
    EXPECT_EQ(view_->focused, 1);
    EXPECT_EQ(view_->engine->redrawPending, 1) << "the plot was not drawn for a rotation";
    EXPECT_EQ(Angles(), (std::pair<double, double>{40, 50}));

    // Beside it, the click goes to the plot: drawn from the current picture.
    host().AdvanceTicks(100);
    MouseAt(int16_t(b.right - 10), int16_t(b.bottom - 10));
    EXPECT_EQ(view_->Click(), 1);
    EXPECT_EQ(note->IsSelected(), 0);
    EXPECT_EQ(view_->engine->redrawPending, 0);
}

// A click during a background rotation stops it (a surface drawn as a cloud
// for the rotation is a surface again, the button reads "Rotate") and then
// turns the plot with the mouse.
TEST_F(PlotViewMouse, AClickDuringABackgroundRotationStopsItAndDrags) {
    dalvex::PlotSettings& s = w_->settings;
    s.idleEventRotation = 1;
    s.plotXLines = 1;
    s.plotYLines = 1;
    s.pointCloudMode = 1;
    dalvex::SetRotateButtonTitle(1);
    SetAngles(33, 33);
    const int16_t h = int16_t((view_->plotRect.left + view_->plotRect.right) / 2);
    const int16_t v = int16_t((view_->plotRect.top + view_->plotRect.bottom) / 2);
    MouseAt(h, v);
    // The queued samples need global coordinates; MouseAt has just made the window's port current,
    // which this conversion relies on.
    Point p{v, h};
    LocalToGlobal(&p);
    // The click's own look at the mouse, then down 10 and released; the
    // throw that follows ends at the next press.
    standin::win32::QueueMouseSamples({{p.h, p.v, true, false},
                                       {p.h, p.v, true, false},
                                       {p.h, short(p.v + 10), true, false},
                                       {p.h, short(p.v + 10), true, false},
                                       {p.h, short(p.v + 10), false, false},
                                       {p.h, short(p.v + 10), false, false},
                                       {p.h, short(p.v + 10), true, false}});
    EXPECT_EQ(view_->Click(), 1);
    EXPECT_EQ(s.idleEventRotation, 0);
    EXPECT_EQ(s.pointCloudMode, 0);
    char title[64] = "";
    ASSERT_NE(dalvex::PanelControl(16), nullptr);
    dalvex::PanelControl(16)->GetTitle(title);
    EXPECT_STREQ(title, "Rotate");
    // Ten pixels down turn theta by ten degrees: 33 + 10 = 43.
    EXPECT_EQ(Angles().first, 43);
}

TEST_F(PlotViewMouse, AClickOutsideTheViewOrWithoutAWindowChangesNothing) {
    const HostRect b = view_->bounds;
    dalvex::TextItem* note = Annotation(int16_t(b.left + 20), int16_t(b.top + 20));
    view_->focused = 0;
    view_->engine->redrawPending = 1;

    // Five pixels beyond the right edge, at a height where the view itself would be hit.
    MouseAt(int16_t(b.right + 5), int16_t(b.top + 30));
    EXPECT_EQ(view_->Click(), 0);
    // This point is on the annotation, so only the lack of a current window can keep the click
    // from selecting it.
    MouseAt(int16_t(b.left + 30), int16_t(b.top + 30));
    dalvex::SetCurrentWindow(nullptr);
    EXPECT_EQ(view_->Click(), 0);
    dalvex::KeyParam key{kUp, nullptr};
    SetAngles(40, 50);
    EXPECT_EQ(view_->Key(&key), 0);
    // Put back before the checks, so that the rest of the test and the teardown have a current
    // window again.
    dalvex::SetCurrentWindow(w_);

    EXPECT_EQ(view_->focused, 0);
    EXPECT_EQ(note->IsSelected(), 0);
    EXPECT_EQ(view_->engine->redrawPending, 1);
    EXPECT_EQ(Angles(), (std::pair<double, double>{40, 50}));
}

// An arrow turns by 1 degree, or by 10 with Shift, and results wrap into 0 to 360: Up with Shift
// from theta 5 gives -5, kept as 355. Up and Down change theta, Left and Right change phi. Left
// lowers phi at theta 30 (0 becomes 359) but raises it at theta 120 (20 becomes 21). Key returns 0
// even when it has turned the plot.
TEST_F(PlotViewMouse, TheArrowsTurnThePlotAndOtherKeysAreLeftAlone) {
    const struct {
        int32_t key;
        bool shift;
        double theta, phi;
        double thetaAfter, phiAfter;
    } cases[] = {
        {kUp, true, 5, 20, 355, 20},      // wrapped
        {kUp, false, 5, 20, 4, 20},
        {kDown, true, 355, 20, 5, 20},
        {kLeft, false, 120, 20, 120, 21},  // seen from below: the other way
        {kLeft, false, 30, 0, 30, 359},
        {kRight, true, 30, 20, 30, 30},
        {kRight, false, 200, 20, 200, 19},
        {65, false, 30, 20, 30, 20},       // 'A'
        {13, true, 30, 20, 30, 20},        // Return
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.shift ? " with Shift" : ""));
        SetAngles(c.theta, c.phi);
        standin::win32::SetKeyDown(VK_SHIFT, c.shift);
        // Cleared after the angles are set, so that a command found below can only come from the
        // key.
        w_->panelRecord.Clear();
        EXPECT_EQ(Key(c.key), 0);
        const auto [theta, phi] = Angles();
        EXPECT_DOUBLE_EQ(theta, c.thetaAfter);
        EXPECT_DOUBLE_EQ(phi, c.phiAfter);
        const bool turned = c.thetaAfter != c.theta || c.phiAfter != c.phi;
        // The panel's angle fields follow a turn.
        EXPECT_EQ(w_->panelRecord.LastCommand(dalvex::kCommandShowAngles) != nullptr, turned);
    }
    // The last row leaves Shift down; the keys below are meant without it.
    standin::win32::SetKeyDown(VK_SHIFT, false);

    // Home asks the view to put both angles back (command 8212).
    w_->panelRecord.Clear();
    EXPECT_EQ(Key(kHome), 0);
    EXPECT_NE(w_->panelRecord.LastCommand(8212), nullptr);
    const auto [homeTheta, homePhi] = Angles();
    // The last row left the angles at 30 and 20, so 33 and 33 show a real change.
    EXPECT_DOUBLE_EQ(homeTheta, 33);
    EXPECT_DOUBLE_EQ(homePhi, 33);

    // Without an engine no key is the view's.
    view_->DropEngine();
    EXPECT_EQ(Key(kUp), 0);
}

TEST_F(PlotViewMouse, TheArrowsMoveASelectedAnnotationOnly) {
    const HostRect b = view_->bounds;
    dalvex::TextItem* note = Annotation(int16_t(b.left + 40), int16_t(b.top + 40));
    note->Select();
    const double h = note->posX;
    SetAngles(40, 50);
    // The result 1 means that an annotation took the key; the plot's angles then stay as they are.
    // After Deselect the same key returns 0 and moves phi from 50 to 51.
    EXPECT_EQ(Key(kRight), 1);
    EXPECT_GT(note->posX, h);
    EXPECT_EQ(Angles(), (std::pair<double, double>{40, 50}));
    note->Deselect();
    EXPECT_EQ(Key(kRight), 0);
    EXPECT_EQ(Angles(), (std::pair<double, double>{40, 51}));
}

TEST_F(PlotViewMouse, KeysReachTheViewOnlyWhileItHasTheFocus) {
    const HostRect b = view_->bounds;
    SetAngles(40, 50);
    view_->focused = 0;
    // Message 519 takes the key code from the first item.
    int32_t items[2] = {kDown, 0};
    w_->HandleWindowMessage(519, items);
    EXPECT_EQ(Angles(), (std::pair<double, double>{40, 50}));

    UpdateWindow(w_->Hwnd());
    MouseAt(int16_t(b.left + 50), int16_t(b.top + 50));
    // Message 518 needs no items here, since the click's place comes from the cursor. It gives the
    // view the focus and leaves the angles at 40 and 50.
    EXPECT_EQ(w_->HandleWindowMessage(518, nullptr), 0);
    EXPECT_EQ(view_->focused, 1);
    // The same message as before, now with the focus: Down moves theta from 40 to 41.
    w_->HandleWindowMessage(519, items);
    EXPECT_EQ(Angles(), (std::pair<double, double>{41, 50}));
}

TEST_F(PlotViewMouse, TheCursorOverThePlotOfTheFrontWindowIsTheViews) {
    const HostRect b = view_->bounds;
    // The window has to be in front before the view claims the cursor. The answer is 2 over the
    // view and 0 five pixels to the right of it.
    w_->ShowAndSelect();
    MouseAt(int16_t(b.left + 50), int16_t(b.top + 50));
    EXPECT_EQ(view_->AdjustCursor(), 2);
    MouseAt(int16_t(b.right + 5), int16_t(b.top + 50));
    EXPECT_EQ(view_->AdjustCursor(), 0);
}

}  // namespace
}  // namespace dalvex_test

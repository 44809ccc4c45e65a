// The plot window's rotations: the spin the view runs for command 8203,
// the background step of the idle, Stop, the Alt spin, and ROTATECLOUD after
// the other keywords of its command.
#include "dalvex_test_host.h"

#include "control.h"
#include "data_source.h"
#include "panel_link.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "plot_window.h"
#include "rotation_animation.h"

#include <standin/gfx.h>
#include <standin/waves.h>
#include <standin/win32_user.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;

class RotationAnimation : public DalvexWindowHost {
protected:
    // A 20 x 15 matrix shown in the window, at theta and phi.
    dalvex::PlotEngine& Plot(double theta, double phi) {
        std::vector<double> v;
        for (int j = 0; j < 15; ++j)
            for (int i = 0; i < 20; ++i) v.push_back(std::sin(i * 0.3) * std::cos(j * 0.4));
        WaveHandle w = standin::MakeWave("surface", v, standin::num_type::kFloat64, {20, 15, 0, 0}).Block();
        window_->sources[0].wave = w;
        EXPECT_EQ(window_->plotView->SetSource(w, nullptr, nullptr, 0), 0);
        dalvex::PlotEngine* engine = window_->plotView->engine;
        EXPECT_NE(engine, nullptr);
        engine->SetViewAngles(theta, phi, 3);
        window_->panelRecord.Clear();
        return *engine;
    }
    static double Phi(const dalvex::PlotEngine& e) {
        double t = 0, p = 0;
        e.GetViewAngles(&t, &p);
        return p;
    }
    int Sent(int32_t code) {
        int n = 0;
        for (const auto& e : window_->panelRecord.Entries())
            if (e.kind == dalvex::PanelRecordEntry::Command && e.code == code) ++n;
        return n;
    }
    std::string RotateTitle() {
        dalvex::Control* button = dalvex::PanelControl(16);
        if (button == nullptr) return "(none)";
        char title[256] = {};
        button->GetTitle(title);
        return title;
    }
};

// The foreground spin keeps the phi step's sign; the background step turns
// phi the other way while theta lies in 90..270.
TEST_F(RotationAnimation, ForegroundAndBackgroundTurnPhiOppositeWaysAtTheta120) {
    dalvex::PlotEngine& e = Plot(120, 40);
    window_->settings.phiIncrement = 2;
    window_->settings.thetaIncrement = 0;
    window_->settings.rotationType = 0;
    // Two frames, then a press.
    standin::win32::QueueMouseSamples({{0, 0, false, false}, {0, 0, false, false}, {0, 0, true, false}});
    window_->panelRecord.Clear();
    dalvex::SpinPlotView(*window_->plotView);
    EXPECT_DOUBLE_EQ(Phi(e), 44);
    EXPECT_EQ(window_->ready, 1);
    EXPECT_EQ(RotateTitle(), "Rotate");
    // The spin shows the angles it ended at.
    EXPECT_EQ(Sent(dalvex::kCommandShowAngles), 1);
    const dalvex::PanelRecordEntry* shown = window_->panelRecord.LastCommand(dalvex::kCommandShowAngles);
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown->texts.text[0], "120.0");
    EXPECT_STREQ(shown->texts.text[1], "44.0");

    window_->panelRecord.Clear();
    window_->settings.idleEventRotation = 1;
    window_->Idle();
    window_->Idle();
    EXPECT_DOUBLE_EQ(Phi(e), 40);
    // The background step shows the angles.
    EXPECT_EQ(Sent(dalvex::kCommandShowAngles), 2);
}

// A drag in the view turns its engine and ends with the button reading
// "Rotate"; a view without an engine takes no mouse samples.
TEST_F(RotationAnimation, ADragInTheViewTurnsThePlot) {
    dalvex::PlotView& view = *window_->plotView;
    standin::win32::QueueMouseSamples({{0, 0, true, false}});
    view.DropEngine();
    dalvex::TrackPlotDrag(view);
    EXPECT_EQ(standin::win32::PendingMouseSamples(), 1u);
    Button();  // the sample is taken here

    dalvex::PlotEngine& e = Plot(33, 33);
    dalvex::SetRotateButtonTitle(1);
    SetPort(window_->Port());
    Point p{100, 100};
    LocalToGlobal(&p);
    standin::win32::QueueMouseSamples({{p.h, p.v, true, false},
                                       {p.h, short(p.v + 20), true, false},
                                       {p.h, short(p.v + 20), true, false},
                                       {p.h, short(p.v + 20), false, false},
                                       {p.h, short(p.v + 20), false, false},
                                       {p.h, short(p.v + 20), true, false}});
    dalvex::TrackPlotDrag(view);
    double theta = 0, phi = 0;
    e.GetViewAngles(&theta, &phi);
    EXPECT_DOUBLE_EQ(theta, 53);
    EXPECT_DOUBLE_EQ(phi, 33);
    EXPECT_EQ(RotateTitle(), "Rotate");
    EXPECT_EQ(window_->ready, 1);
}

TEST_F(RotationAnimation, StopSwitchesEveryRotationOffAndRedrawsTheWindow) {
    struct Case {
        int xLines, yLines;
        int wantCloud;
    } cases[] = {
        {1, 1, 0},  // a surface drawn as a cloud for the rotation
        {1, 0, 1},  // only x lines: the cloud stays
    };
    for (const Case& c : cases) {
        dalvex::PlotSettings& s = window_->settings;
        s.idleEventRotation = 1;
        s.rotationType = 1;
        s.pointCloudMode = 1;
        s.plotXLines = c.xLines;
        s.plotYLines = c.yLines;
        dalvex::SetRotateButtonTitle(1);
        window_->panelRecord.Clear();
        dalvex::StopRotation();
        EXPECT_EQ(s.idleEventRotation, 0);
        EXPECT_EQ(s.rotationType, 0);
        EXPECT_EQ(s.pointCloudMode, c.wantCloud) << c.xLines << c.yLines;
        EXPECT_EQ(Sent(dalvex::kCommandColorBarDepth), 1);
        EXPECT_EQ(RotateTitle(), "Rotate");
    }
}

TEST_F(RotationAnimation, AnAltSpinOfAScatterSourceDropsTheCloudFlag) {
    struct Case {
        int srcType;
        int wantCloud;
    } cases[] = {{dalvex::kSourceMatrixZ, 1}, {2, 0}, {4, 0}};
    for (const Case& c : cases) {
        window_->settings.srcType = int16_t(c.srcType);
        window_->settings.pointCloudMode = 1;
        window_->panelRecord.Clear();
        dalvex::StartQuickSpin();
        EXPECT_EQ(window_->settings.pointCloudMode, c.wantCloud) << c.srcType;
        EXPECT_EQ(Sent(dalvex::kCommandApplyAngles), 1) << c.srcType;
    }
    dalvex::SetCurrentWindow(nullptr);
    EXPECT_EQ(dalvex::StartForegroundSpin(), 0);
}

// The spin is asked for after every other keyword of the command took
// effect: after the new angles were shown, with the new increment.
TEST_F(RotationAnimation, RotateCloudSpinsAfterTheOtherKeywords) {
    dalvex::PlotEngine& e = Plot(33, 33);
    window_->settings.thetaIncrement = 0;
    // Two frames of the spin, then the press that ends it.
    standin::win32::QueueMouseSamples({{0, 0, false, false}, {0, 0, false, false}, {0, 0, true, false}});
    ASSERT_EQ(Run("ModifyVelmar rotateCloud, phiIncrement=5, theta=50"), 0);
    EXPECT_DOUBLE_EQ(window_->settings.phiIncrement, 5);
    // The spin turned the plot from the new theta with the new increment.
    EXPECT_DOUBLE_EQ(Phi(e), 43);
    double theta = 0, phi = 0;
    e.GetViewAngles(&theta, &phi);
    EXPECT_DOUBLE_EQ(theta, 50);
    // The new angles were shown before the spin was asked for, and the
    // spin showed those it ended at.
    const auto& entries = window_->panelRecord.Entries();
    const auto spin = std::find_if(entries.begin(), entries.end(), [](const dalvex::PanelRecordEntry& entry) {
        return entry.code == dalvex::kCommandApplyAngles;
    });
    ASSERT_NE(spin, entries.end());
    EXPECT_EQ(Sent(dalvex::kCommandApplyAngles), 1);
    const auto shownBefore = std::count_if(entries.begin(), spin, [](const dalvex::PanelRecordEntry& entry) {
        return entry.code == dalvex::kCommandShowAngles;
    });
    EXPECT_GE(shownBefore, 1);
    std::vector<std::string> shownAfter;
    for (auto it = spin; it != entries.end(); ++it)
        if (it->code == dalvex::kCommandShowAngles) shownAfter.push_back(it->texts.text[1]);
    EXPECT_EQ(shownAfter, (std::vector<std::string>{"43.0"}));
}

}  // namespace
}  // namespace dalvex_test

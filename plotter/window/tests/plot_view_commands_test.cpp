// The plot view's answers to the panel's commands: drawing now or marking the
// picture out of date, clearing, going home, the Z limit fields and the codes
// the view leaves to other controls.
#include "dalvex_test_host.h"

#include "data_source.h"
#include "panel_link.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "text_edit_control.h"
#include "text_items.h"

#include <standin/gfx.h>
#include <standin/host_drawing.h>
#include <standin/waves.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace dalvex_test {
namespace {

using dalvex::PlotView;
namespace nt = standin::num_type;

class PlotViewCommands : public DalvexWindowHost {
protected:
    void SetUp() override {
        DalvexWindowHost::SetUp();
        view_ = window_->plotView;
    }
    // A 40 x 30 bump in source slot 0, plotted.
    void Plot() {
        std::vector<double> v;
        for (int j = 0; j < 30; ++j)
            for (int i = 0; i < 40; ++i) v.push_back(std::sin(i * 0.2) * std::cos(j * 0.3) * 10);
        window_->sources[0].wave = standin::MakeWave("surface", v, nt::kFloat32, {40, 30, 0, 0}).Block();
        window_->settings.srcType = dalvex::kSourceMatrixZ;
        ASSERT_EQ(view_->SetSource(window_->sources[0].wave, nullptr, nullptr, 0), 0);
        view_->Draw();
    }
    // A sum over the plot area's pixels: a different picture gives a
    // different sum.
    uint64_t PlotPicture() {
        uint64_t sum = 0;
        const HostRect r = view_->plotRect;
        auto surface = standin::PortSurface(window_->Port());
        for (int y = r.top; y < r.bottom; y += 2)
            for (int x = r.left; x < r.right; x += 2) {
                const gfx::Rgb c = surface->ColorAt(x, y);
                sum = sum * 31 + c.r * 65536u + c.g * 256u + c.b;
            }
        return sum;
    }
    // The field shows the value and commits it with its command.
    void Commit(int32_t id, double value, int32_t code) {
        ASSERT_TRUE(dalvex::ShowPanelNumber(id, value));
        double sent = value;
        dalvex::NumberCommitData data{&sent, id};
        dalvex::SendPanelCommand(code, &data);
    }
    double EngineTheta() {
        double theta = 0, phi = 0;
        view_->engine->GetViewAngles(&theta, &phi);
        return theta;
    }

    PlotView* view_ = nullptr;
};

TEST_F(PlotViewCommands, WithoutAutomaticUpdateAThetaEditOnlyMarksAndUpdateRenders) {
    Plot();
    window_->liveUpdate = 0;
    const uint64_t before = PlotPicture();

    Commit(dalvex::kControlTheta, 100, 8201);
    EXPECT_EQ(view_->engine->redrawPending, 1);
    EXPECT_DOUBLE_EQ(EngineTheta(), 100);
    EXPECT_EQ(PlotPicture(), before);

    dalvex::SendPanelCommand(8196, nullptr);
    EXPECT_EQ(view_->engine->redrawPending, 0);
    EXPECT_NE(PlotPicture(), before);

    // Updating automatically, the same edit draws at once.
    window_->liveUpdate = 1;
    const uint64_t at100 = PlotPicture();
    Commit(dalvex::kControlTheta, 200, 8201);
    EXPECT_EQ(view_->engine->redrawPending, 0);
    EXPECT_NE(PlotPicture(), at100);
}

TEST_F(PlotViewCommands, ClearingDropsAnnotationsWithTheEngineAndANewSourceDoesNotBringThemBack) {
    Plot();
    for (int i = 0; i < 2; ++i) ASSERT_EQ(view_->textItems->Append(new dalvex::LabelBase), 0);
    window_->settings.idleEventRotation = 1;

    dalvex::SendPanelCommand(8202, nullptr);
    EXPECT_EQ(view_->engine, nullptr);
    EXPECT_EQ(view_->image, nullptr);
    EXPECT_NE(view_->dataSource, nullptr);
    EXPECT_EQ(view_->textItems->Count(), 0);
    EXPECT_EQ(window_->settings.idleEventRotation, 0);

    window_->liveUpdate = 1;
    dalvex::SendPanelCommand(8194, nullptr);
    ASSERT_NE(view_->engine, nullptr);
    EXPECT_EQ(view_->engine->redrawPending, 0);
    EXPECT_EQ(view_->textItems->Count(), 0);
}

TEST_F(PlotViewCommands, ANewSourceWithoutAutomaticUpdateIsMarked) {
    Plot();
    window_->liveUpdate = 0;
    dalvex::SendPanelCommand(8194, nullptr);
    ASSERT_NE(view_->engine, nullptr);
    EXPECT_EQ(view_->engine->redrawPending, 1);
}

TEST_F(PlotViewCommands, HomeWithoutASourceResetsBothAnglesAndStopsTheBackgroundRotation) {
    window_->settings.theta = 120;
    window_->settings.phi = 250;
    window_->settings.idleEventRotation = 1;
    ASSERT_EQ(view_->engine, nullptr);
    dalvex::SendPanelCommand(8212, nullptr);
    EXPECT_EQ(window_->settings.theta, 33.0);
    EXPECT_EQ(window_->settings.phi, 33.0);
    EXPECT_EQ(window_->settings.idleEventRotation, 0);

    // With a plot the engine takes them too.
    Plot();
    window_->liveUpdate = 1;
    view_->engine->SetViewAngles(120, 250, 3);
    dalvex::SendPanelCommand(8212, nullptr);
    double theta = 0, phi = 0;
    view_->engine->GetViewAngles(&theta, &phi);
    EXPECT_EQ(theta, 33.0);
    EXPECT_EQ(phi, 33.0);
}

TEST_F(PlotViewCommands, TheZLimitFieldsSetTheirMaskBitsAndLimits) {
    Plot();
    // The committed field's value becomes its limit and sets its mask bit;
    // the other field shows the data's own end, which stays no limit.
    // Scaling automatically, as a new window does, no other bit is set.
    ASSERT_NE(window_->settings.autoScale, 0);
    const struct {
        int32_t id;
        double value;
        int32_t mask;
    } cases[] = {
        {dalvex::kControlZMin, -2.5, 2},
        {dalvex::kControlZMax, 4.0, 1},
    };
    for (const auto& c : cases) {
        window_->settings.limitMask = 0;
        Commit(c.id, c.value, 8224);
        EXPECT_EQ(window_->settings.limitMask, c.mask) << c.id;
        EXPECT_EQ(c.id == dalvex::kControlZMin ? window_->settings.zMin : window_->settings.zMax, c.value);
        EXPECT_TRUE(std::isnan(c.id == dalvex::kControlZMin ? window_->settings.zMax : window_->settings.zMin))
            << c.id;
        window_->settings.zMin = std::nan("");
        window_->settings.zMax = std::nan("");
    }
    // Without automatic scaling every limit that has a value is in force;
    // the other field's number is none.
    window_->settings.autoScale = 0;
    window_->settings.limitMask = 0;
    Commit(dalvex::kControlZMin, -1.5, 8224);
    EXPECT_EQ(window_->settings.limitMask, 2);
    EXPECT_EQ(window_->settings.zMin, -1.5);
    Commit(dalvex::kControlZMax, 3.5, 8224);
    EXPECT_EQ(window_->settings.limitMask, 3);
}

TEST_F(PlotViewCommands, TheFieldTextCommandsAndTheReversedTableAreIgnoredByTheView) {
    Plot();
    window_->liveUpdate = 1;
    view_->engine->redrawPending = 1;
    const dalvex::PlotEngine* engine = view_->engine;
    const dalvex::OffscreenImage* image = view_->image;
    dalvex::FieldTexts texts{};
    std::strcpy(texts.text[0], "12");
    std::strcpy(texts.text[1], "34");
    for (int32_t code : {8199, 8204, 8205, 8208, 8217, 8218, 8223}) {
        dalvex::FieldTexts copy = texts;
        view_->Command(code, &copy);
        EXPECT_EQ(view_->engine, engine) << code;
        EXPECT_EQ(view_->image, image) << code;
        EXPECT_EQ(view_->engine->redrawPending, 1) << code;
    }
    // Codes outside the range reach nothing either.
    view_->Command(8193, nullptr);
    view_->Command(8227, nullptr);
    EXPECT_EQ(view_->engine->redrawPending, 1);
}

TEST_F(PlotViewCommands, LabelCountsComeFromTheirFieldsAndAReloadBuildsANewEngine) {
    Plot();
    window_->liveUpdate = 0;
    ASSERT_TRUE(dalvex::ShowPanelNumber(dalvex::kControlXLabels, 3.7));
    ASSERT_TRUE(dalvex::ShowPanelNumber(dalvex::kControlYLabels, 4));
    double z = 6;
    Commit(dalvex::kControlZLabels, z, 8215);
    EXPECT_EQ(window_->settings.numXTicks, 3);
    EXPECT_EQ(window_->settings.numYTicks, 4);
    EXPECT_EQ(window_->settings.numZTicks, 6);
    EXPECT_EQ(view_->engine->redrawPending, 1);

    // A mark on the old engine that a new one does not carry (a new one may
    // take the old one's place in memory).
    view_->engine->nx = 0;
    dalvex::SendPanelCommand(8222, nullptr);
    ASSERT_NE(view_->engine, nullptr);
    EXPECT_EQ(view_->engine->nx, 40);
    EXPECT_EQ(view_->engine->redrawPending, 0);
}

}  // namespace
}  // namespace dalvex_test

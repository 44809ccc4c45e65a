// What keywords and handlers ask of one plot window: the plot type against
// the source, the source description, the panel's views and the window's
// collapsed form, changed source waves, limits, export name and reports.
#include "dalvex_test_host.h"
#include "experiment_block_builder.h"

#include "data_source.h"
#include "panel_link.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "popup_menu_control.h"
#include "text_edit_control.h"

#include <standin/gfx.h>
#include <standin/waves.h>
#include <standin/win32_gdi.h>
#include <standin/win32_user.h>

#include <orvik/waves.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;
namespace nt = standin::num_type;

class WindowOperations : public DalvexWindowHost {
protected:
    void SetUp() override {
        DalvexWindowHost::SetUp();
        w_ = window_;
    }
    WaveHandle Wave(const std::string& name, int rows, int columns) {
        std::vector<double> v(size_t(rows) * (columns > 0 ? columns : 1));
        for (size_t i = 0; i < v.size(); ++i) v[i] = std::sin(double(i) * 0.3);
        return standin::MakeWave(name, v, nt::kFloat64, {rows, columns, 0, 0}).Block();
    }
    // Three 1-D waves a, b, c in the source slots, as srcWave=(a, b, c)
    // leaves them.
    void ThreeWaves() {
        w_->sources[0].wave = Wave("a", 8, 0);
        w_->sources[1].wave = Wave("b", 8, 0);
        w_->sources[2].wave = Wave("c", 8, 0);
        w_->settings.srcType = dalvex::kSourceThreeWaves;
    }
    bool Visible(int32_t id) {
        dalvex::Control* control = w_->rootControl->FindById(id);
        if (control == nullptr) ADD_FAILURE() << "no control " << id;
        return control != nullptr && control->visible != 0;
    }

    PlotWindow* w_ = nullptr;
};

TEST_F(WindowOperations, ThePlotTypeIsMadeToFitTheSource) {
    const struct {
        int32_t source;
        int32_t type;
        int32_t fitted;
        int32_t cloudFlag;  // -1: left as it was (7)
        int32_t typeClass;
        bool unsuitableBefore;
    } cases[] = {
        {1, 16, 2, -1, 0, true},    // Scatter on a Z matrix: WireFrame
        {1, 128, 2, -1, 0, true},   // a triangle type there too, and no triangles
        {1, 8, 8, -1, 0, false},    // Smoother Fill stays
        {4, 4, 16, 0, 0, true},     // Fill on three waves: Scatter
        {4, 1, 16, 0, 0, true},     // the point cloud too
        {4, 128, 128, -1, 1, false},
        {4, 256, 256, -1, 2, false},
        {2, 1, 1, 1, 0, false},     // Point Cloud on an X, Y, Z matrix stays
        {2, 2, 16, 0, 0, true},
        {2, 32, 32, -1, 0, false},
    };
    auto* popup = dynamic_cast<dalvex::PopupMenuControl*>(w_->rootControl->FindById(dalvex::kControlPlotTypePopup));
    ASSERT_NE(popup, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " / " + std::to_string(c.type));
        dalvex::PlotSettings& s = w_->settings;
        s.srcType = int16_t(c.source);
        s.plotType = int16_t(c.type);
        EXPECT_EQ(w_->SourceUnsuitable(), c.unsuitableBefore ? -1 : 0);
        s.plotType = 2;
        s.triangulationMode = 0;
        s.pointCloudMode = 7;
        w_->triangulationChanged = 0;
        w_->SetPlotType(c.type);
        EXPECT_EQ(s.plotType, c.fitted);
        EXPECT_EQ(s.plotTypeItem, int16_t(std::log2(c.fitted) + 1));
        EXPECT_EQ(popup->GetCurrentItem(), s.plotTypeItem);
        if (c.cloudFlag >= 0) {
            EXPECT_EQ(s.pointCloudMode, c.cloudFlag);
        } else if (c.fitted != 1) {
            EXPECT_NE(s.pointCloudMode, 1);
        }
        EXPECT_EQ(s.triangulationMode, c.typeClass);
        EXPECT_EQ(w_->triangulationChanged, c.typeClass != 0 ? 1 : 0);
        EXPECT_EQ(w_->SourceUnsuitable(), 0);
    }
}

// The type follows the source from the command line too: a scattered type
// given before its three waves is fitted to the new window's matrix type
// (WireFrame) and then to the waves (Scatter); given after them it stays.
TEST_F(WindowOperations, AScatteredTypeGivenBeforeItsWavesEndsAsScatter) {
    ASSERT_EQ(Run("Make/N=20 px, py, pz; px = p; py = p * p; pz = sin(p)"), 0);
    const struct {
        const char* command;
        int32_t type;
    } cases[] = {
        {"ModifyVelmar plotType=8, srcWave=(px, py, pz)", 16},
        {"ModifyVelmar srcWave=(px, py, pz), plotType=8", 128},
        {"ModifyVelmar plotType=7, srcWave=(px, py, pz)", 16},
        {"ModifyVelmar srcWave=(px, py, pz), plotType=7", 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(Run("CreateVelmar"), 0);
        ASSERT_EQ(Run(c.command), 0);
        EXPECT_EQ(dalvex::CurrentWindow()->settings.plotType, c.type);
    }
}

// The colours of a point cloud by height give the same picture whenever
// they are given: before the source, after it, or after it and followed by
// a full update.
TEST_F(WindowOperations, TheCloudsColoursGiveOnePictureWheneverTheyAreGiven) {
    ASSERT_EQ(Run("Make/N=(40,30)/D bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
    auto plotPicture = [&](const std::vector<std::string>& commands) {
        EXPECT_EQ(Run("CreateVelmar"), 0);
        for (const std::string& command : commands) EXPECT_EQ(Run(command), 0) << command;
        PlotWindow* w = dalvex::CurrentWindow();
        UpdateWindow(w->Hwnd());
        const gfx::Surface shot = standin::win32::SnapshotWindow(w->Hwnd());
        const HostRect plot = w->plotView->innerRect;
        std::vector<gfx::Rgb> pixels;
        for (int y = plot.top; y < plot.bottom; ++y)
            for (int x = plot.left; x < plot.right; ++x) pixels.push_back(shot.ColorAt(x, y));
        return pixels;
    };
    const auto before = plotPicture({"ModifyVelmar plotType=1, cloudColor=2, srcWave=bump"});
    const auto rebuilt = plotPicture({"ModifyVelmar srcWave=bump, plotType=1, cloudColor=2", "ModifyVelmar fullUpdate"});
    const auto after = plotPicture({"ModifyVelmar srcWave=bump, plotType=1, cloudColor=2"});
    std::set<std::tuple<int, int, int>> colours;
    for (const gfx::Rgb& c : before) colours.insert({c.r, c.g, c.b});
    EXPECT_GT(colours.size(), 10u) << "the cloud is not drawn in the colours of its heights";
    EXPECT_TRUE(rebuilt == before);
    EXPECT_TRUE(after == before);
}

TEST_F(WindowOperations, TheInfoTextNamesTheSourceAndTheInfoFieldShowsIt) {
    auto* field = dynamic_cast<dalvex::TextEditControl*>(w_->rootControl->FindById(61));
    ASSERT_NE(field, nullptr);
    auto shown = [&] {
        w_->ShowInfoText();
        char text[300] = "";
        GetWindowTextA(field->editRecord, text, sizeof text);
        return std::string(text);
    };
    EXPECT_EQ(shown(), "Source not selected");
    ThreeWaves();
    EXPECT_EQ(shown(), "X, Y, Z Waves: a; b; c; ");
    w_->sources[1] = {};
    w_->sources[2] = {};
    w_->settings.srcType = dalvex::kSourceMatrixZ;
    EXPECT_EQ(shown(), "Z Matrix: a");
    w_->settings.srcType = dalvex::kSourceMatrixXYZ;
    EXPECT_EQ(shown(), "X, Y, Z Matrix: a");
    // The source keyword shows it by itself.
    ASSERT_EQ(Run("Make/O/N=(12,10) hill=x*y"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=hill"), 0);
    char text[300] = "";
    GetWindowTextA(field->editRecord, text, sizeof text);
    EXPECT_STREQ(text, "Z Matrix: hill");
}

TEST_F(WindowOperations, TheExportNameIsTheSourceWavesOrUntitled) {
    w_->SetDefaultExportName();
    EXPECT_STREQ(w_->exportSettings.fileName, "Untitled");
    ThreeWaves();
    w_->SetDefaultExportName();
    EXPECT_STREQ(w_->exportSettings.fileName, "c");
    w_->settings.srcType = dalvex::kSourceMatrixZ;
    w_->SetDefaultExportName();
    EXPECT_STREQ(w_->exportSettings.fileName, "a");
}

TEST_F(WindowOperations, CollapsingAndExpandingChangeTheWidthByThePanelsAndShowTheirControls) {
    ASSERT_GT(w_->panelExtraWidth, 0);
    const int32_t width = w_->platformWindow->PortWidth();
    const int32_t height = w_->platformWindow->PortHeight();
    const HostRect plot = w_->plotView->bounds;

    w_->ShowView(2);
    for (int32_t id : {10, 12, 13, 33, 60}) EXPECT_TRUE(Visible(id)) << id;
    w_->ShowView(4);
    for (int32_t id : {10, 12, 13, 33, 60}) EXPECT_FALSE(Visible(id)) << id;
    for (int32_t id : {27, 53, 67}) EXPECT_TRUE(Visible(id)) << id;
    EXPECT_EQ(w_->currentView, 4);
    // The panel area: right of the plot, from its top down.
    EXPECT_EQ(w_->panelArea.left, plot.right);
    EXPECT_EQ(w_->panelArea.top, plot.top);
    EXPECT_EQ(w_->panelArea.right, width);
    EXPECT_TRUE(standin::win32::PaintPending(w_->Hwnd()));

    w_->SetExpanded(0);
    w_->ShowView(-1);
    EXPECT_EQ(w_->platformWindow->PortWidth(), width - w_->panelExtraWidth);
    EXPECT_EQ(w_->platformWindow->PortHeight(), height);
    EXPECT_EQ(w_->settings.expandWindow, 0);
    for (int32_t id = 1; id <= 68; ++id) {
        dalvex::Control* control = w_->rootControl->FindById(id);
        if (control == nullptr) continue;
        const bool kept = id == 1 || id == 2 || id == 59 || id == 61;
        EXPECT_EQ(control->visible != 0, kept) << id;
    }
    // The plot keeps its size: the panel is only out of sight.
    EXPECT_EQ(w_->plotView->bounds.right, plot.right);

    w_->SetExpanded(0);  // already collapsed: nothing
    EXPECT_EQ(w_->platformWindow->PortWidth(), width - w_->panelExtraWidth);
    w_->SetExpanded(1);
    w_->ShowView(-2);
    EXPECT_EQ(w_->platformWindow->PortWidth(), width);
    for (int32_t id : {1, 2, 5, 7, 30, 31, 59, 61, 27, 53, 67}) EXPECT_TRUE(Visible(id)) << id;
    EXPECT_FALSE(Visible(10));
    EXPECT_EQ(w_->currentView, 4);
}

TEST_F(WindowOperations, TabInTheLastLabelFieldReachesTheFirst) {
    w_->ShowView(5);
    dalvex::Control* first = w_->rootControl->FindById(49);
    dalvex::Control* last = w_->rootControl->FindById(51);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    last->TakeFocus();
    w_->FocusNextField(last);
    EXPECT_EQ(first->focused, 1);
}

TEST_F(WindowOperations, AChangedSourceWaveIsReadAgain) {
    ASSERT_EQ(Run("Make/N=(12,10) bump=x*y"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=bump, markerWave=bump"), 0);
    dalvex::PlotEngine* engine = w_->plotView->engine;
    ASSERT_NE(engine, nullptr);
    w_->liveUpdate = 0;
    // The marker wave was not read yet: its stamp is taken now.
    w_->CheckSourceWaves();
    engine->redrawPending = 0;
    w_->CheckSourceWaves();
    EXPECT_EQ(engine->redrawPending, 0) << "nothing changed";
    w_->plotView->Draw();
    ASSERT_NE(w_->plotView->image, nullptr);

    WaveHandle bump = w_->sources[0].wave;
    MarkWaveModified(bump);
    const int32_t stamp = WaveModificationStamp(bump);
    w_->settings.forceColorWave = 1;
    w_->panelRecord.Clear();
    w_->CheckSourceWaves();
    EXPECT_EQ(w_->sources[0].stamp, stamp);
    EXPECT_EQ(w_->sources[3].stamp, stamp);
    EXPECT_EQ(w_->plotView->engine, engine) << "the same engine prepares the data again";
    EXPECT_EQ(engine->redrawPending, 1);
    EXPECT_EQ(w_->plotView->image, nullptr);
}

// The settings hold the limits; the Z fields show the data's range, which
// becomes no limit. Without automatic scaling every limit with a value is
// in force.
TEST_F(WindowOperations, LimitsFromThePanelSetTheirMaskBitsUnlessScalingAutomatically) {
    ASSERT_TRUE(dalvex::ShowPanelNumber(10, 5));
    ASSERT_TRUE(dalvex::ShowPanelNumber(11, -2));
    w_->settings.autoScale = 1;
    w_->SyncLimitsFromPanel();
    EXPECT_TRUE(std::isnan(w_->settings.zMax));
    EXPECT_TRUE(std::isnan(w_->settings.zMin));
    EXPECT_EQ(w_->settings.limitMask, 0);
    w_->settings.autoScale = 0;
    w_->SyncLimitsFromPanel();
    EXPECT_EQ(w_->settings.limitMask, 0) << "a field's number is no limit";
    w_->settings.zMin = -2;
    w_->SyncLimitsFromPanel();
    EXPECT_EQ(w_->settings.limitMask, 2);
    w_->settings.zMax = 5;
    w_->SyncLimitsFromPanel();
    EXPECT_EQ(w_->settings.limitMask, 3);
    w_->ClearDataLimits();
    EXPECT_EQ(w_->settings.limitMask, 0);
    for (double limit : {w_->settings.zMax, w_->settings.zMin, w_->settings.xMax, w_->settings.xMin,
                         w_->settings.yMax, w_->settings.yMin})
        EXPECT_TRUE(std::isnan(limit));
}

TEST_F(WindowOperations, ReportsAndRotationStepsNeedAnEngine) {
    EXPECT_EQ(w_->ReportViewAngles(), 0);
    EXPECT_EQ(host().CurrentFolder().FindVariable("V_Theta"), nullptr);
    double h[15][2], v[15][2];
    EXPECT_EQ(w_->GetFrameLines(h, v), -1);

    ASSERT_EQ(Run("Make/N=(12,10) bump=x*y"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=bump"), 0);
    dalvex::PlotEngine* engine = w_->plotView->engine;
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(w_->GetFrameLines(h, v), 0);
    // theta, phi, d theta, d phi -> theta, phi
    const double cases[][6] = {
        {100, 50, 0, 10, 100, 40},  // seen from below phi turns back
        {30, 50, 0, 10, 30, 60},    {270, 5, 0, 10, 270, 355}, {91, 0, -2, 10, 89, 10},
        {5, 0, -10, 0, 355, 0},     {355, 358, 10, 4, 5, 2},
    };
    for (const auto& c : cases) {
        engine->SetViewAngles(c[0], c[1], 3);
        w_->plotView->Rotate(c[2], c[3]);
        double theta = 0, phi = 0;
        engine->GetViewAngles(&theta, &phi);
        EXPECT_DOUBLE_EQ(theta, c[4]) << c[0] << " " << c[1];
        EXPECT_DOUBLE_EQ(phi, c[5]) << c[0] << " " << c[1];
    }
    engine->SetViewAngles(33.9, 12.7, 3);
    EXPECT_EQ(w_->ReportViewAngles(), 0);
    EXPECT_EQ(host().CurrentFolder().FindVariable("V_Theta")->real, 33);
    EXPECT_EQ(host().CurrentFolder().FindVariable("V_Phi")->real, 12);
}

TEST_F(WindowOperations, ANewDepthTellsThePanelOnce) {
    w_->settings.BPP = 32;
    w_->sourceChanged = 0;
    w_->panelRecord.Clear();
    w_->SetBitsPerPixel(8);
    EXPECT_EQ(w_->settings.BPP, 8);
    EXPECT_NE(w_->panelRecord.LastCommand(dalvex::kCommandColorBarDepth), nullptr);
    w_->panelRecord.Clear();
    w_->SetBitsPerPixel(8);
    EXPECT_EQ(w_->panelRecord.LastCommand(dalvex::kCommandColorBarDepth), nullptr);
}

TEST_F(WindowOperations, TheWindowRectIsReportedInScreenCoordinates) {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    w_->GetGlobalRect(&left, &top, &right, &bottom);
    EXPECT_EQ(right - left, w_->platformWindow->PortWidth());
    EXPECT_EQ(bottom - top, w_->platformWindow->PortHeight());
    ASSERT_EQ(w_->ReportWindowRect(), 0);
    EXPECT_EQ(host().CurrentFolder().FindVariable("V_Left")->real, left);
    EXPECT_EQ(host().CurrentFolder().FindVariable("V_Bottom")->real, bottom);
}


// ---- a collapsed window stored in an older experiment's record -----------------------------

constexpr int16_t kIdle = 2, kNewExperiment = 4, kLoadSettings = 8;

class CollapsedRecord : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
        ASSERT_EQ(Run("Make/N=(12,10) hill; hill = sin(p / 4) + q / 10"), 0);
    }
    void TearDown() override {
        dalvex::SetCurrentWindow(nullptr);
        DalvexHost::TearDown();
    }
    int32_t Width(PlotWindow* w) { return w->platformWindow->PortWidth(); }
};

// The record holds the rectangle of the window expanded, as a window saved
// collapsed writes it: the window comes back as narrow as it was, its plot
// as large, and its toggle beside Source shows the panel again.
TEST_F(CollapsedRecord, AWindowStoredCollapsedComesBackAsItWasAndItsToggleExpandsIt) {
    ASSERT_EQ(Run("CreateVelmar/N=orig"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=hill, update=1, expandWindow=0"), 0);
    PlotWindow* original = Window("orig");
    ASSERT_NE(original, nullptr);
    Send(kIdle);
    ASSERT_EQ(original->ReadPanel(), 0);
    ASSERT_EQ(original->settings.expandWindow, 0);
    StoredWindow plan;
    plan.settings = original->settings;
    plan.source = {"hill", "root:"};
    int32_t left, top, right, bottom;
    original->GetGlobalRect(&left, &top, &right, &bottom);
    const int32_t width = Width(original);
    const HostRect plot = original->plotView->bounds;
    const int32_t extra = original->panelExtraWidth;
    plan.rect = {int16_t(top), int16_t(left), int16_t(bottom), int16_t(right + extra)};
    manager().CloseWindow(0, original->Hwnd(), 1);

    Send(kNewExperiment);
    const Bytes block = BuildExperimentBlock({plan}, false);
    Handle h = NewHandle(int32_t(block.size()));
    ASSERT_NE(h, nullptr);
    std::memcpy(*h, block.data(), block.size());
    Send(kLoadSettings, {ItemOf(h)});
    DisposeHandle(h);
    // The record is read at one idle, the window collapsed at the next.
    Send(kIdle);
    Send(kIdle);
    PlotWindow* loaded = Window("orig");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->settings.expandWindow, 0);
    EXPECT_EQ(Width(loaded), width);
    EXPECT_EQ(loaded->plotView->bounds.left, plot.left);
    EXPECT_EQ(loaded->plotView->bounds.right, plot.right) << "the plot lost the panel's width";
    dalvex::Control* toggle = loaded->rootControl->FindById(dalvex::kControlExpandToggle);
    ASSERT_NE(toggle, nullptr);
    EXPECT_LE(toggle->bounds.right, width);

    dalvex::SetCurrentWindow(loaded);
    ASSERT_EQ(Run("ModifyVelmar expandWindow=1"), 0);
    EXPECT_EQ(Width(loaded), width + extra);
    EXPECT_EQ(loaded->plotView->bounds.right, plot.right);
}

}  // namespace
}  // namespace dalvex_test

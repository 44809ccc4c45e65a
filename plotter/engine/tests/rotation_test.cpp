// Turning the view with a scripted mouse: drags and their throws, the spin,
// its end by a press, by the host's abort or by a frame that cannot be
// drawn, scattered points spinning as markers, and a mouse script that
// runs out in the middle of a drag.
#include "point_plot_fixture.h"

#include <standin/win32_user.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::PlotEngine;
using standin::win32::MouseSample;

class Rotation : public PointPlotTest {
protected:
    PlotEngine& Surface() {
        PlotEngine& e = Engine(Matrix("m", 12, 10, [](int i, int j) { return std::sin(i * 0.5) * j; }),
                               {0, 0, 120, 160});
        e.SetViewAngles(33, 33, 3);
        SetPort(window_->Port());
        return e;
    }
    // The screen point of a point of the window's port.
    Point Screen(int h, int v) {
        SetPort(window_->Port());
        Point p{int16_t(v), int16_t(h)};
        LocalToGlobal(&p);
        return p;
    }
    MouseSample At(int h, int v, bool down) {
        const Point p = Screen(h, v);
        return {p.h, p.v, down, false};
    }
    // A drag from (80, 60) through the moves, with the button held: the
    // first look, then StillDown and GetMouse for every move. The release
    // is one look for StillDown and one for GetMouse `endMove` further on.
    std::vector<MouseSample> Drag(const std::vector<std::pair<int, int>>& moves, std::pair<int, int> endMove = {0, 0}) {
        int h = 80, v = 60;
        std::vector<MouseSample> s{At(h, v, true)};
        for (const auto& m : moves) {
            h += m.first;
            v += m.second;
            s.push_back(At(h, v, true));
            s.push_back(At(h, v, true));
        }
        s.push_back(At(h, v, false));
        s.push_back(At(h + endMove.first, v + endMove.second, false));
        return s;
    }
    // `frames` looks without the button, then a press.
    static void ThenPressAfter(std::vector<MouseSample>* s, int frames) {
        for (int i = 0; i < frames; ++i) s->push_back({0, 0, false, false});
        s->push_back({0, 0, true, false});
    }
    // Every pixel byte of an 8-bit image, row by row (rows may run either
    // way in memory).
    template <class F>
    static void ForEachPixel(dalvex::OffscreenImage& image, F f) {
        int32_t w = 0, h = 0;
        image.GetSize(&w, &h);
        uint8_t* base = reinterpret_cast<uint8_t*>(image.GetPixelBase());
        const int32_t step = image.RowBytes();
        for (int32_t r = 0; r < h; ++r)
            for (int32_t c = 0; c < w; ++c) f(base[ptrdiff_t(r) * step + c]);
    }
    static double Theta(const PlotEngine& e) {
        double t = 0, p = 0;
        e.GetViewAngles(&t, &p);
        return t;
    }
    static double Phi(const PlotEngine& e) {
        double t = 0, p = 0;
        e.GetViewAngles(&t, &p);
        return p;
    }
    void TearDown() override {
        standin::win32::SetKeyDown(VK_SHIFT, false);
        standin::win32::SetKeyDown(VK_MENU, false);
        // Samples a test left are taken, so that the next test starts afresh.
        while (standin::win32::PendingMouseSamples() > 0) Button();
        PointPlotTest::TearDown();
    }
};

TEST_F(Rotation, ADragTurnsThetaByTheVerticalMoveAndPhiByHalfTheHorizontalOne) {
    struct Case {
        double theta;
        int dh, dv;
        bool shift;
        double wantTheta, wantPhi;
    } cases[] = {
        {33, 0, 10, false, 43, 33},
        {33, 10, 0, false, 33, 38},
        {120, 10, 0, false, 120, 28},   // seen from below: phi turns the other way
        {300, -10, 0, false, 300, 28},
        {33, 6, 6, true, 39, 33},       // Shift on a tie keeps the vertical move
        {33, 8, 3, true, 33, 37},       // Shift keeps the larger one
        {355, 0, 10, false, 5, 33},     // theta wraps through 360
    };
    for (const Case& c : cases) {
        PlotEngine& e = Surface();
        e.SetViewAngles(c.theta, 33, 3);
        standin::win32::SetKeyDown(VK_SHIFT, c.shift);
        std::vector<MouseSample> s = Drag({{c.dh, c.dv}});
        ThenPressAfter(&s, 0);  // the throw stops before its first frame
        standin::win32::QueueMouseSamples(s);
        window_->panelRecord.Clear();
        e.TrackDragRotation(nullptr);
        standin::win32::SetKeyDown(VK_SHIFT, false);
        // The window's progress display is finished after the move's frame.
        int finished = 0;
        for (const auto& entry : window_->panelRecord.Entries())
            finished += entry.kind == dalvex::PanelRecordEntry::ProgressFinish;
        EXPECT_EQ(finished, 1) << c.theta << " " << c.dh << "," << c.dv;
        EXPECT_DOUBLE_EQ(Theta(e), c.wantTheta) << c.theta << " " << c.dh << "," << c.dv;
        EXPECT_DOUBLE_EQ(Phi(e), c.wantPhi) << c.theta << " " << c.dh << "," << c.dv;
        EXPECT_EQ(window_->ready, 1);
    }
}

TEST_F(Rotation, AQuickDragIsThrownWithTheMomentumOfItsLastMoves) {
    struct Case {
        int move;
        double mass;
        int frames;
        double wantPhi;
    } cases[] = {
        // Moves of 12 (the last two and the one read at the release) with
        // mass 4: 36 / 12 = 3 degrees a frame, after the drag's 6 + 6.
        {12, 4.0, 5, 33 + 12 + 5 * 3.0},
        // Moves of 60 are limited to 4 degrees a frame.
        {60, 4.0, 3, std::fmod(33 + 60 + 3 * 4.0, 360)},
        // A mass of 0 throws at the limit and never divides by it.
        {2, 0.0, 2, 33 + 2 + 2 * 4.0},
    };
    for (const Case& c : cases) {
        PlotEngine& e = Surface();
        S().mass = c.mass;
        std::vector<MouseSample> s = Drag({{c.move, 0}, {c.move, 0}}, {c.move, 0});
        ThenPressAfter(&s, c.frames);
        standin::win32::QueueMouseSamples(s);
        e.TrackDragRotation(nullptr);
        EXPECT_NEAR(Phi(e), c.wantPhi, 1e-9) << c.move << " " << c.mass;
        EXPECT_DOUBLE_EQ(Theta(e), 33) << c.move;
        EXPECT_EQ(standin::win32::PendingMouseSamples(), 0u) << c.move;
    }
}

TEST_F(Rotation, AClickWithoutMotionNeitherTurnsNorThrowsButDrawsTheFinalFrame) {
    PlotEngine& e = Surface();
    ASSERT_EQ(e.PassLayerCount(), 0);
    standin::win32::QueueMouseSamples(Drag({}));
    e.TrackDragRotation(nullptr);
    EXPECT_DOUBLE_EQ(Theta(e), 33);
    EXPECT_DOUBLE_EQ(Phi(e), 33);
    EXPECT_GT(e.PassLayerCount(), 0);
    // No throw ran: it would have waited for a press.
    EXPECT_EQ(Requests(48), 0);
    const std::vector<std::string> angles = Texts(dalvex::kCommandShowAngles);
    ASSERT_EQ(angles.size(), 3u);
    EXPECT_EQ(angles[0], "33.0");
}

// Whether a throw renders the plot depends on how long the last full render
// took; otherwise grid types draw pixel clouds and scattered types markers
// (at size 4 while theirs is 0). Alt held at the end leaves out the final
// render.
TEST_F(Rotation, TheThrowRendersFullFramesOnlyWhileRenderingIsQuick) {
    for (bool scattered : {false, true}) {
        for (int32_t renderTicks : {0, 25}) {
            PlotEngine& e = scattered ? PointEngine({0, 1, 2, 3}, {0, 2, 1, 3}, {1, 0, 2, 1}, 0) : Surface();
            S().plotTypeItem = scattered ? 5 : 2;
            S().markerSize = 0;
            e.SetViewAngles(33, 33, 3);
            e.lastRenderTicks = renderTicks;
            standin::win32::SetKeyDown(VK_MENU, true);
            // Scattered types render while dragging: only the move read at
            // the release starts their throw.
            std::vector<MouseSample> s = scattered ? Drag({}, {18, 0}) : Drag({{6, 0}, {6, 0}}, {6, 0});
            ThenPressAfter(&s, 2);
            standin::win32::QueueMouseSamples(s);
            e.TrackDragRotation(nullptr);
            standin::win32::SetKeyDown(VK_MENU, false);
            EXPECT_NEAR(Phi(e), scattered ? 33 + 2 * 1.5 : 33 + 6 + 2 * 1.5, 1e-9) << scattered;
            EXPECT_EQ(e.PassLayerCount() > 0, renderTicks < 20) << scattered << " " << renderTicks;
            EXPECT_EQ(S().markerSize, 0);
        }
    }
}

// While dragging, Smoother Fill and the point-cloud flag draw the engine's
// own image as a pixel cloud; other grid plots render into the target only.
TEST_F(Rotation, SmootherFillAndTheCloudFlagDragAsPixelClouds) {
    struct Case {
        int smooth, cloud;
        bool wantPixels;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}};
    for (const Case& c : cases) {
        PlotEngine& e = Surface();
        S().smoothFill = c.smooth;
        S().pointCloudMode = c.cloud;
        S().cloudColor = 1;
        dalvex::OffscreenImage target;
        ASSERT_EQ(target.Allocate(window_->Port(), &e.paneRect, e.colorTable, 8), 0);
        // The engine's own image, made and cleared beforehand, is kept.
        e.EnsureOwnImage();
        ASSERT_NE(e.ownImage, nullptr);
        ForEachPixel(*e.ownImage, [](uint8_t& p) { p = 0; });
        std::vector<MouseSample> s = Drag({{0, 4}, {0, 4}});
        ThenPressAfter(&s, 0);
        standin::win32::QueueMouseSamples(s);
        e.TrackDragRotation(&target);
        ASSERT_NE(e.ownImage, nullptr);
        int set = 0;
        ForEachPixel(*e.ownImage, [&](uint8_t& p) { set += p != 0; });
        EXPECT_EQ(set > 0, c.wantPixels) << c.smooth << c.cloud;
        EXPECT_DOUBLE_EQ(Theta(e), 41);
    }
}

TEST_F(Rotation, ASpinTurnsByTheStepsUntilThePressAndWaitsForTheRelease) {
    struct Case {
        int rotationType;
        double phi, theta;
        double phiStep, thetaStep;
        int frames;
        double wantPhi, wantTheta;
    } cases[] = {
        {1, 33, 33, 2, 0, 5, 43, 33},   // the default steps, as a point cloud
        {1, 358, 33, 2, 0, 1, 0, 33},   // 358 wraps to 0
        {0, 33, 120, 2, 0, 3, 39, 120}, // full frames; phi keeps its way at theta 120
        {0, 33, 350, 0, 5, 2, 33, 0},
    };
    for (const Case& c : cases) {
        PlotEngine& e = Surface();
        S().rotationType = c.rotationType;
        e.SetViewAngles(c.theta, c.phi, 3);
        std::vector<MouseSample> s;
        ThenPressAfter(&s, c.frames);
        standin::win32::QueueMouseSamples(s);
        e.Spin(c.phiStep, c.thetaStep);
        EXPECT_NEAR(Phi(e), c.wantPhi, 1e-9) << c.rotationType << " " << c.phi;
        EXPECT_NEAR(Theta(e), c.wantTheta, 1e-9) << c.rotationType << " " << c.phi;
        EXPECT_EQ(window_->ready, 1);
        // The press was let go of once the samples ran out.
        EXPECT_EQ(standin::win32::PendingMouseSamples(), 0u);
        if (c.rotationType == 0) {
            EXPECT_GT(e.PassLayerCount(), 0);
        }
    }
}

// Scattered points have no grid a point cloud could show: with the default
// rotation type they spin as markers (at size 4 while theirs is 0), every
// point in each frame; a grid keeps its pixel cloud.
TEST_F(Rotation, ScatteredPointsSpinAsMarkersAndGridsAsPixelClouds) {
    std::vector<double> x, y, z;
    for (int i = 0; i < 300; ++i) {
        const double r = std::sqrt(i / 300.0), a = i * 2.399963;
        x.push_back(r * std::cos(a));
        y.push_back(r * std::sin(a));
        z.push_back(std::exp(-2.0 * i / 300));
    }
    for (bool scattered : {true, false}) {
        SCOPED_TRACE(scattered);
        PlotEngine& e = scattered ? PointEngine(x, y, z, 0) : Surface();
        S().plotTypeItem = scattered ? 5 : 2;
        S().rotationType = 1;
        S().pointCloudMode = 0;
        S().cloudColor = 2;
        S().marker = 19;  // a solid circle
        S().markerSize = 0;
        S().markerRGB = {0xFFFF, 0, 0};
        S().backRGB = {0xFFFF, 0xFFFF, 0xFFFF};
        e.SetViewAngles(33, 33, 3);
        e.DeleteOffscreenImage();
        std::vector<MouseSample> s;
        ThenPressAfter(&s, 1);
        standin::win32::QueueMouseSamples(s);
        e.Spin(2, 0);
        EXPECT_DOUBLE_EQ(Phi(e), 35);
        ASSERT_NE(e.ownImage, nullptr);
        // The frame's pixels by palette index: the most common one is the
        // background.
        std::map<uint8_t, int> counts;
        ForEachPixel(*e.ownImage, [&](uint8_t& p) { ++counts[p]; });
        int background = 0, drawn = 0;
        for (const auto& [index, n] : counts) background = std::max(background, n);
        for (const auto& [index, n] : counts) drawn += n;
        drawn -= background;
        if (scattered) {
            // 300 discs of radius 4 overlap, but cover far more than the
            // few dots a cloud of a 300 × 1 grid leaves.
            EXPECT_GT(drawn, 3000);
            EXPECT_EQ(S().markerSize, 0);
        } else {
            // The 12 × 10 grid at steps of 2 as dots two pixels wide.
            EXPECT_GT(drawn, 30);
            EXPECT_LT(drawn, 3000);
        }
    }
}

TEST_F(Rotation, TheHostsAbortEndsASpinAndAThrowThatNoPressEnds) {
    PlotEngine& e = Surface();
    // Never a press: only the abort can end the spin.
    standin::win32::QueueMouseSamples({{0, 0, false, false}});
    host().AbortAnswers() = {1};
    e.Spin(2, 0);
    EXPECT_DOUBLE_EQ(Phi(e), 33);
    EXPECT_EQ(Requests(48), 1);
    EXPECT_EQ(window_->ready, 1);

    // A drag whose script runs out while the button is held: the release is
    // the platform's, reported once, and the throw ends at the abort.
    host().ClearRequestLog();
    standin::win32::ClearRecords();
    host().AbortAnswers() = {1};
    std::vector<MouseSample> s = Drag({{0, 10}});
    s.resize(s.size() - 2);
    standin::win32::QueueMouseSamples(s);
    e.TrackDragRotation(nullptr);
    EXPECT_DOUBLE_EQ(Theta(e), 43);
    EXPECT_EQ(Requests(48), 1);
    int releases = 0;
    for (const auto& r : standin::win32::Reports())
        if (r.kind == standin::win32::ReportKind::MouseReleased) ++releases;
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(window_->ready, 1);
}

TEST_F(Rotation, AFrameThatCannotBeMadeEndsTheRotationQuietly) {
    for (int rotationType : {0, 1}) {
        PlotEngine& e = Surface();
        S().rotationType = rotationType;
        e.DeleteOffscreenImage();
        // Every new block fails: neither the spin's image nor the engine's
        // own can be made.
        host().Memory().SetFailurePolicy([](const standin::AllocationRequest&) { return true; });
        std::vector<MouseSample> s;
        ThenPressAfter(&s, 2);  // would end the spin after two frames
        standin::win32::QueueMouseSamples(s);
        e.Spin(2, 0);
        host().Memory().SetFailurePolicy(nullptr);
        EXPECT_DOUBLE_EQ(Phi(e), 33) << rotationType;
        EXPECT_EQ(window_->ready, 1);
    }
}

}  // namespace
}  // namespace dalvex_test

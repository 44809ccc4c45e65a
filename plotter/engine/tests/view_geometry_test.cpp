// View geometry: the plot area in its pane, decimated line counts and axis
// ends, the projection by quarter turns and full angles, angles kept in
// 0..360, panes too small to plot, scaled panes and the drawing objects'
// transform.
#include "engine_fixture.h"

#include "dalvex_errors.h"

namespace dalvex_test {
namespace {

using dalvex::PlotEngine;

constexpr double kDegree = 0.017453292;

class ViewGeometry : public EngineTest {};

TEST_F(ViewGeometry, APaneOf500By400GivesAPlotAreaOf470By360) {
    S().drawTicks = 0;
    PlotEngine& e = Engine(Matrix("m", 10, 10, [](int i, int j) { return double(i + j); }));
    e.SetPaneRect({0, 0, 402, 502});
    EXPECT_EQ(e.paneRect.left, 1);
    EXPECT_EQ(e.paneRect.right, 501);
    EXPECT_EQ(e.plotWidth, 470);
    EXPECT_EQ(e.plotHeight, 360);
    EXPECT_EQ(e.scaledWidth, 4 * 470);
    EXPECT_EQ(e.scaledHeight, 4 * 360);
    EXPECT_DOUBLE_EQ(e.aspect, 1440.0 / 1880.0);
}

TEST_F(ViewGeometry, DecimationCountsLinesAndEndsTheAxisAtTheLastDrawnLine) {
    // 100 columns from 10 in steps of 0.5: X runs 10 .. 59.5.
    WaveHandle m = Matrix("m", 100, 5, [](int i, int j) { return double(i * j); });
    standin::WaveOfHandle(m)->SetScaling(0, 0.5, 10);
    PlotEngine& e = Engine(m);
    ASSERT_EQ(e.xMin, 10);
    ASSERT_EQ(e.xMax, 59.5);
    const struct {
        int32_t step, lines;
        double end;
    } cases[] = {
        {3, 34, 59.5},
        {4, 25, 10 + double(96) * 49.5 / 99},
        {1, 100, 59.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        e.xStep = c.step;
        ASSERT_EQ(e.Layout(), 0);
        EXPECT_EQ(e.lineCountX, c.lines);
        EXPECT_DOUBLE_EQ(e.xAxisEnd, c.end);
        EXPECT_EQ(e.xStep, c.step);
        EXPECT_EQ(e.yStride, 100 * e.yStep);
    }
    // Three columns with step 5 make one line: the step comes down to 2.
    PlotEngine& small = Engine(Matrix("s", 3, 5, [](int i, int j) { return double(i - j); }));
    small.xStep = 5;
    ASSERT_EQ(small.Layout(), 0);
    EXPECT_EQ(small.xStep, 2);
    EXPECT_EQ(small.lineCountX, 2);
}

TEST_F(ViewGeometry, AMatrixOfOneColumnOrRowCannotBeDrawn) {
    for (auto [nx, ny] : {std::pair{1, 6}, {6, 1}}) {
        SCOPED_TRACE(testing::Message() << nx << " x " << ny);
        PlotEngine& e = Engine(Matrix("m", nx, ny, [](int i, int j) { return double(i + 2 * j); }));
        // The layout of before stays.
        e.plotWidth = 123;
        EXPECT_EQ(e.Layout(), dalvex::kErrorTooFewLines);
        EXPECT_EQ(e.plotWidth, 123);
        EXPECT_EQ(e.Draw(dalvex::kRenderIntoPort, nullptr), dalvex::kErrorTooFewLines);
    }
}

// A pane too small for a plot area of two pixels gives 10015 ("Empty
// Rectangle.") and draws nothing; labels too wide for a pane give way to
// the plot, which is drawn.
TEST_F(ViewGeometry, PanesTooSmallForThePlotGive10015AndDrawNothing) {
    standin::graphics::RecordCalls(true);
    const struct {
        const char* what;
        HostRect pane;
        bool labels;  // 40-point z labels on both sides
        int32_t code;
    } cases[] = {
        {"40 x 300 with 40-point labels", {0, 0, 302, 42}, true, 0},
        {"40 x 300 without labels", {0, 0, 302, 42}, false, 0},
        {"40 x 30: no height for a 40-point label", {0, 0, 32, 42}, true, 0},
        {"2 x 2: a plot area of 1 pixel", {0, 0, 4, 4}, 0, dalvex::kErrorEmptyRectangle},
        {"3 x 3: a plot area of 2 pixels", {0, 0, 5, 5}, 0, 0},
        {"upside down", {50, 50, 10, 10}, 0, dalvex::kErrorEmptyRectangle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        S().drawTicks = c.labels ? 1 : 0;
        S().ticks = 64 | 32;
        S().tickLabelSize = 40;
        PlotEngine& e = Engine(Matrix("m", 8, 6, [](int i, int j) { return double(i * j); }));
        e.SetPaneRect(c.pane);
        standin::graphics::ClearRecordedCalls();
        EXPECT_EQ(e.Draw(dalvex::kRenderIntoPort, nullptr), c.code);
        if (c.code != 0) {
            EXPECT_TRUE(standin::graphics::RecordedCalls().empty());
            EXPECT_EQ(e.PassLayerCount(), 0);
        } else if (c.labels) {
            EXPECT_GT(e.PassLayerCount(), 0);
        }
    }
}

TEST_F(ViewGeometry, QuarterTurnsProjectPhiModulo90AndThetaNinetyFlattensZ) {
    PlotEngine& e = Engine(Matrix("m", 10, 10, [](int i, int j) { return double(i - j); }));
    ASSERT_EQ(e.Layout(), 0);
    auto project = [&](double phi, double theta, double x, double y, double z) {
        e.SetViewAngles(theta, phi, 3);
        e.UpdateViewTrig();
        double h, v;
        e.Project(x, y, z, &h, &v);
        return std::pair{h, v};
    };
    EXPECT_EQ(project(100, 40, 30, -20, 15), project(10, 40, 30, -20, 15));
    EXPECT_EQ(project(190, 40, 30, -20, 15), project(10, 40, 30, -20, 15));
    // The degree factor is a little short of pi / 180: cos of 90 of its
    // degrees is 4.7e-8, not 0.
    project(0, 90, 0, 0, 0);
    EXPECT_NEAR(e.vz, 0, 1e-7);
    EXPECT_NE(e.vz, 0);
    // Z no longer moves the point by a visible amount.
    EXPECT_NEAR(project(25, 90, 7, 9, 500).second, project(25, 90, 7, 9, -500).second, 1e-4);
    // The projection itself.
    e.SetViewAngles(30, 20, 3);
    e.UpdateViewTrig();
    const double t = 30 * kDegree, p = 20 * kDegree, a = e.aspect;
    double h, v;
    e.Project(3, 5, 7, &h, &v);
    EXPECT_DOUBLE_EQ(h, std::cos(p) * 3 + -std::sin(p) * 5 + e.hOffset);
    EXPECT_DOUBLE_EQ(v, std::sin(p) * a * std::sin(t) * 3 + std::cos(p) * std::sin(t) * a * 5 + std::cos(t) * 7 +
                            e.vOffset);
}

TEST_F(ViewGeometry, AnglesAreKeptBetween0And360) {
    PlotEngine& e = Engine(Matrix("m", 4, 4, [](int i, int j) { return double(i + j); }));
    const struct {
        double in, kept;
    } cases[] = {
        // Below 0: the remainder plus 360; above 360: the remainder; 0 and
        // 360 themselves stay (a full turn reached by a drag reads 360).
        {-10, 350},  {370, 10},   {-30, 330}, {720, 0},       {360, 360},   {0, 0},    {-0.0, 0},
        {-360, 360}, {-720, 360}, {1080, 0},  {360.5, 0.5},   {359.5, 359.5}, {-725, 355}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // A drag step leaves the angles anywhere; they are normalised after.
        e.phi = c.in;
        e.theta = c.in;
        e.NormalizeAngles();
        EXPECT_DOUBLE_EQ(e.phi, c.kept);
        EXPECT_DOUBLE_EQ(e.theta, c.kept);
        // No negative zero: the panel would show it as -0.0.
        EXPECT_FALSE(std::signbit(e.phi));
        EXPECT_FALSE(std::signbit(e.theta));
        // Angles given to the engine are kept the same way.
        e.SetViewAngles(c.in, c.in, 3);
        EXPECT_DOUBLE_EQ(e.phi, c.kept);
        EXPECT_DOUBLE_EQ(e.theta, c.kept);
    }
    // Only the angles asked for change; a NaN changes nothing.
    e.SetViewAngles(12, 34, 1);
    EXPECT_EQ(e.theta, 12);
    EXPECT_EQ(e.phi, 355);
    e.SetViewAngles(kNaN, 56, 3);
    EXPECT_EQ(e.theta, 12);
    EXPECT_EQ(e.phi, 56);
    // PHI -30 is kept as 330, whose full-angle coefficients are those of -30.
    e.SetViewAngles(0, -30, 2);
    EXPECT_EQ(e.phi, 330);
    e.SetFullTurnProjection();
    EXPECT_NEAR(e.hx, std::cos(-30 * kDegree), 1e-6);
    EXPECT_NEAR(e.hy, -std::sin(-30 * kDegree), 1e-6);
    EXPECT_NEAR(e.d1, std::cos(12 * kDegree) * std::sin(-30 * kDegree), 1e-6);
}

TEST_F(ViewGeometry, ScaledPanesKeepTheirCornerAndGrowByTheFactors) {
    PlotEngine& e = Engine(Matrix("m", 4, 4, [](int i, int j) { return double(i * j); }));
    e.SetPaneRectScaledUniform({10, 20, 110, 220}, 3);
    EXPECT_EQ(e.paneRect.top, 10);
    EXPECT_EQ(e.paneRect.left, 20);
    EXPECT_EQ(e.paneRect.bottom, 310);
    EXPECT_EQ(e.paneRect.right, 620);
    EXPECT_EQ(e.outputFactorH, 3);
    HDC screen = GetDC(nullptr);
    const int dpi = int(GetDeviceCaps(screen, HORZRES) * 25.4 / GetDeviceCaps(screen, HORZSIZE));
    ReleaseDC(nullptr, screen);
    const double fx = 600.0 / dpi, fy = 300.0 / dpi;
    e.SetPaneRectScaled({10, 20, 110, 220}, 600, 300);
    EXPECT_DOUBLE_EQ(e.outputFactorH, fx);
    EXPECT_DOUBLE_EQ(e.outputFactorV, fy);
    EXPECT_EQ(e.paneRect.right, 20 + int(200 * fx));
    EXPECT_EQ(e.paneRect.bottom, 10 + int(100 * fy));
    // Factor 1 returns to the screen.
    e.SetPaneRectScaledUniform({10, 20, 110, 220}, 1);
    EXPECT_EQ(e.paneRect.right, 220);
    EXPECT_EQ(e.outputFactorV, 1);
}

TEST_F(ViewGeometry, TheObjectTransformOfOneViewIsTheHandComputedOne) {
    // 10 x 8 values from -2 to 6; X 0..9 and Y 0..7 by the scaling.
    PlotEngine& e = Engine(Matrix("m", 10, 8, [](int i, int j) { return i == 0 && j == 0 ? -2.0 : (i + j) % 7; }));
    e.SetPaneRect({0, 0, 402, 502});
    e.SetViewAngles(30, 120, 3);
    dalvex::ObjectTransform t;
    e.MakeObjectTransform(&t);
    // Pane 1..501 x 1..401, plot 470 x 360, mask factor 4: scaled 1880 x
    // 1440; 5 x 4 lines of step 2.
    const double a = 1440.0 / 1880.0, th = 30 * kDegree, ph = 120 * kDegree;
    const double dx = 1.0 * 0.62 * 1880 / 4, dy = 1.0 * 0.62 * 1880 / 3;
    const double want[dalvex::kObjectTransformValues] = {
        std::cos(ph),
        -std::sin(ph),
        940,
        std::sin(ph) * a * std::sin(th),
        std::cos(ph) * std::sin(th) * a,
        std::cos(th),
        720,
        0.25,
        1 + 500 * 0.03,
        401 - 400 * 0.05,
        4 * dx / 2,
        2.0 / 9,
        0,
        3 * dy / 2,
        2.0 / 7,
        0,
        0.4 * 1440,
        2.0 / 8,
        -2,
        1,
        1,
    };
    for (int i = 0; i < dalvex::kObjectTransformValues; ++i) EXPECT_NEAR(t.value[i], want[i], 1e-9) << i;
}

}  // namespace
}  // namespace dalvex_test

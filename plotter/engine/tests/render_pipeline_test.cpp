// The engine's data preparation, drawing pass and render pass: ranges from
// the scaling and the limits, the fixed order of the layers for each kind of
// plot, and errors that end a pass.
#include "engine_fixture.h"

#include "panel_link.h"

#include "dalvex_errors.h"
#include "offscreen_image.h"

#include <standin/gfx.h>

namespace dalvex_test {
namespace {

using dalvex::PlotEngine;
using L = dalvex::RenderLayer;

std::vector<L> LayersOf(const PlotEngine& e) {
    std::vector<L> layers;
    for (int32_t i = 0; i < e.PassLayerCount(); ++i) layers.push_back(e.PassLayer(i));
    return layers;
}

std::vector<std::string> Drawn() {
    std::vector<std::string> ops;
    for (const std::string& call : standin::graphics::RecordedCalls())
        if (call.find("SetClip") == std::string::npos) ops.push_back(call);
    return ops;
}

class RenderPipeline : public EngineTest {
protected:
    // An 8-bit image over the engine's pane, as the view makes one.
    std::unique_ptr<dalvex::OffscreenImage> Target(PlotEngine& e) {
        std::unique_ptr<dalvex::OffscreenImage> image(new dalvex::OffscreenImage);
        EXPECT_EQ(image->Allocate(window_->Port(), &e.paneRect, e.colorTable, 8), 0);
        return image;
    }
    // Draws into a target image and answers the layers of the pass.
    std::vector<L> Layers(PlotEngine& e, int32_t mode = dalvex::kRenderIntoTarget) {
        auto image = Target(e);
        image->BeginDrawing(&e.paneRect, 0, nullptr);
        standin::graphics::ClearRecordedCalls();
        EXPECT_EQ(e.Draw(mode, image.get()), 0);
        image->RestorePort();
        return LayersOf(e);
    }
};

TEST_F(RenderPipeline, ModeZeroWithoutATargetDrawsNothingAndReportsNothing) {
    PlotEngine& e = Engine(Matrix("m", 6, 5, [](int i, int j) { return double(i * j); }));
    standin::graphics::RecordCalls(true);
    EXPECT_EQ(e.Draw(dalvex::kRenderIntoTarget, nullptr), 0);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(e.PassLayerCount(), 0);
}

TEST_F(RenderPipeline, RangesComeFromTheScalingTheDataAndTheLimitsWithoutAutoscale) {
    // A matrix of Z: X and Y from the scaling, Z from the data.
    WaveHandle m = Matrix("m", 6, 4, [](int i, int j) { return double(i - 2 * j); });
    standin::WaveOfHandle(m)->SetScaling(0, 0.5, 3);
    standin::WaveOfHandle(m)->SetScaling(1, -2, 10);
    PlotEngine& e = Engine(m);
    EXPECT_EQ(e.xMin, 3);
    EXPECT_EQ(e.xMax, 5.5);
    EXPECT_EQ(e.yMin, 10);
    EXPECT_EQ(e.yMax, 4);
    EXPECT_EQ(e.zMin, -6);
    EXPECT_EQ(e.zMax, 5);
    EXPECT_EQ(e.nx, 6);
    EXPECT_EQ(e.ny, 4);
    EXPECT_EQ(e.pointCount, 24);
    // The values are normalised with that Z range.
    EXPECT_DOUBLE_EQ(e.values[0], (0 + 6) * (2.0 / 11) - 1);
    EXPECT_DOUBLE_EQ(e.values[5], 1);

    // Without automatic scaling a ZMAX holds as it holds for the values:
    // with its mask bit set and a number. Out of force (its bit clear) it
    // leaves the data maximum, and a ZMIN of NaN the data minimum.
    S().autoScale = 0;
    S().limitMask = 0;
    S().zMin = kNaN;
    S().zMax = 20;
    PlotEngine& unlimited = Engine(m);
    EXPECT_EQ(unlimited.zMin, -6);
    EXPECT_EQ(unlimited.zMax, 5);
    S().limitMask = dalvex::kLimitZMax | dalvex::kLimitZMin;
    PlotEngine& limited = Engine(m);
    EXPECT_EQ(limited.zMin, -6);
    EXPECT_EQ(limited.zMax, 20);
    S().limitMask = 0;
    S().autoScale = 1;

    // One column: the Y range of its single row becomes offset -1 .. +1.
    WaveHandle column = Matrix("c", 5, 1, [](int i, int) { return double(i * i); });
    standin::WaveOfHandle(column)->SetScaling(1, 1, 7);
    PlotEngine& single = Engine(column);
    EXPECT_EQ(single.yMin, 6);
    EXPECT_EQ(single.yMax, 8);
    EXPECT_EQ(single.xMin, 0);
    EXPECT_EQ(single.xMax, 4);
}

TEST_F(RenderPipeline, ScatteredSourcesTakeTheirRangesFromTheValues) {
    S().srcType = dalvex::kSourceThreeWaves;
    WaveHandle x = Wave("x", {1, 5, 3}), y = Wave("y", {-4, 0, 2}), z = Wave("z", {7, 7.5, 9});
    window_->sources[0].wave = x;
    window_->sources[1].wave = y;
    window_->sources[2].wave = z;
    Source(dalvex::kSourceThreeWaves, x, y, z);
    engine_.reset(new PlotEngine({0, 0, 300, 400}, window_->Port()));
    ASSERT_EQ(engine_->PrepareData(source_.get(), 0), 0);
    EXPECT_EQ(engine_->xMin, 1);
    EXPECT_EQ(engine_->xMax, 5);
    EXPECT_EQ(engine_->yMin, -4);
    EXPECT_EQ(engine_->yMax, 2);
    EXPECT_EQ(engine_->zMin, 7);
    EXPECT_EQ(engine_->zMax, 9);
    EXPECT_EQ(engine_->nx, 3);
    EXPECT_EQ(engine_->ny, 1);
    double px, py, pz;
    source_->GetPoint(&px, &py, &pz, 1, nullptr);
    EXPECT_EQ(px, 1);
    EXPECT_DOUBLE_EQ(py, 1.0 / 3);
    EXPECT_EQ(pz, -0.5);
}

TEST_F(RenderPipeline, FlatDataCannotBePrepared) {
    for (double v : {3.0, kNaN}) {
        SCOPED_TRACE(v);
        S().srcType = dalvex::kSourceMatrixZ;
        WaveHandle m = Matrix("m", 4, 4, [v](int, int) { return v; });
        window_->sources[0].wave = m;
        Source(dalvex::kSourceMatrixZ, m);
        engine_.reset(new PlotEngine({0, 0, 300, 400}, window_->Port()));
        EXPECT_EQ(engine_->PrepareData(source_.get(), 0), dalvex::kErrorFlatData);
    }
}

TEST_F(RenderPipeline, LayersAreDrawnInTheirFixedOrder) {
    PlotEngine& e = Engine(Matrix("m", 8, 6, [](int i, int j) { return double(i * j); }));
    standin::graphics::RecordCalls(true);
    // The default: a wire frame.
    EXPECT_EQ(Layers(e), (std::vector<L>{L::Background, L::Frame, L::BackObjects, L::Horizons, L::Mesh,
                                         L::WallGridLevels}));
    // The background paints first: the pane in BACKRGB (0xB3 grey); the
    // wire-frame's lines follow.
    const std::vector<std::string> ops = Drawn();
    ASSERT_GT(ops.size(), 1u);
    EXPECT_NE(ops[0].find("FillRect"), std::string::npos);
    EXPECT_NE(ops[0].find("#B3B3B3"), std::string::npos) << ops[0];

    // Everything behind a filled surface, and contours on both sides.
    S().imageType = 1;
    S().drawBox = 1;
    S().contour = 3;
    S().shadow = 1;
    S().fillSurface = 1;
    e.ReadPanelSettings();
    EXPECT_EQ(Layers(e), (std::vector<L>{L::Background, L::BottomImage, L::Frame, L::FarWalls, L::Frame,
                                         L::BackObjects, L::BottomContours, L::BackFrameEdges, L::WallGridLevels,
                                         L::Shadow, L::Horizons, L::FilledSurface, L::TopContours}));

    // Lines of one family: bottom pass, then top pass.
    S().imageType = S().drawBox = S().contour = S().shadow = S().fillSurface = 0;
    S().plotXLines = 1;
    S().plotYLines = 0;
    e.ReadPanelSettings();
    EXPECT_EQ(Layers(e), (std::vector<L>{L::Background, L::Frame, L::BackObjects, L::Horizons, L::XLinesBottom,
                                         L::XLinesTop, L::WallGridLevels}));
    S().plotXLines = 0;
    S().plotYLines = 1;
    S().drawBottom = 0;
    e.ReadPanelSettings();
    EXPECT_EQ(Layers(e), (std::vector<L>{L::Background, L::Frame, L::BackObjects, L::Horizons, L::YLinesTop,
                                         L::WallGridLevels}));
    // The switches a pass saves come back after it.
    EXPECT_EQ(e.topOn, 1);
    EXPECT_EQ(e.bottomOn, 0);

    // A point type: markers after the back edges and wall levels, no
    // horizons; its drag preview draws markers only.
    S().plotTypeItem = 5;
    S().plotType = 0x10;
    EXPECT_EQ(Layers(e), (std::vector<L>{L::Background, L::Frame, L::BackObjects, L::BackFrameEdges,
                                         L::WallGridLevels, L::Markers}));
    EXPECT_EQ(Layers(e, dalvex::kRenderQuickPreview),
              (std::vector<L>{L::Background, L::Frame, L::BackObjects, L::BackFrameEdges, L::WallGridLevels,
                              L::PreviewMarkers}));
    EXPECT_EQ(S().markerSize, 4);

    // The point cloud in grey: only the cloud.
    S().plotTypeItem = 1;
    S().plotType = 1;
    S().pointCloudMode = 1;
    EXPECT_EQ(Layers(e), (std::vector<L>{L::PointCloud}));
    S().cloudColor = 2;
    EXPECT_EQ(Layers(e), (std::vector<L>{L::Background, L::Frame, L::BackObjects, L::Horizons, L::PointCloud}));
}

TEST_F(RenderPipeline, AnAllocationRefusedInsideTheRenderIsWhatDrawAnswers) {
    PlotEngine& e = Engine(Matrix("m", 8, 6, [](int i, int j) { return double(i + j); }));
    auto image = Target(e);
    // The window's palette is to be realised from another named table, whose
    // 100 colours cannot be read in.
    S().colorTableItem = 2;
    dalvex::ShowPanelPopupItem(dalvex::kControlColorTablePopup, 2, 0);
    window_->paletteChanged = 1;
    host().Memory().SetFailurePolicy([](const standin::AllocationRequest& r) {
        return r.kind == standin::AllocationRequest::NewPtr && r.size == 100 * 10;
    });
    image->BeginDrawing(&e.paneRect, 0, nullptr);
    EXPECT_EQ(e.Draw(dalvex::kRenderIntoTarget, image.get()), dalvex::kOutOfMemory);
    EXPECT_EQ(e.renderError, dalvex::kOutOfMemory);
    EXPECT_EQ(e.PassLayerCount(), 0);
    EXPECT_EQ(window_->paletteChanged, 1);
    // Once the memory is there the same drawing goes through.
    host().Memory().SetFailurePolicy(nullptr);
    EXPECT_EQ(e.Draw(dalvex::kRenderIntoTarget, image.get()), 0);
    EXPECT_EQ(window_->paletteChanged, 0);
    EXPECT_EQ(window_->lastColorTableItem, 2);
    image->RestorePort();
}

}  // namespace
}  // namespace dalvex_test

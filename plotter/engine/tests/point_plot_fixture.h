// A plot window drawing into its own port, with engines over scattered
// points given as three 1-D waves: the fixture of the scatter and triangle
// tests. Box, bottom image, contours and ticks are off, so that only the
// layer under test draws.
#pragma once

#include "engine_fixture.h"
#include "recorded_calls.h"

namespace dalvex_test {

class PointPlotTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GetPort(&saved_);
        SetPort(window_->Port());
        S().drawBox = 0;
        S().imageType = 0;
        S().contour = 0;
        S().drawTicks = 0;
    }
    void TearDown() override {
        standin::graphics::RecordCalls(false);
        PenNormal();
        SetPort(saved_);
        EngineTest::TearDown();
    }
    // An engine over the points, prepared with the triangulation mode (0
    // none, 1 triangulated, 2 from the triangle wave).
    dalvex::PlotEngine& PointEngine(const std::vector<double>& x, const std::vector<double>& y,
                                    const std::vector<double>& z, int32_t mode) {
        S().srcType = dalvex::kSourceThreeWaves;
        S().triangulationMode = mode;
        WaveHandle w[3] = {Wave("x", x), Wave("y", y), Wave("z", z)};
        for (int k = 0; k < 3; ++k) window_->sources[k].wave = w[k];
        Source(dalvex::kSourceThreeWaves, w[0], w[1], w[2]);
        engine_.reset(new dalvex::PlotEngine({0, 0, 300, 400}, window_->Port()));
        EXPECT_EQ(engine_->PrepareData(source_.get(), 0), 0);
        return *engine_;
    }

    GrafPtr saved_ = nullptr;
};

}  // namespace dalvex_test

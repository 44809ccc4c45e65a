// Contour paths drawn on the plane of the box: which paths are drawn, the
// colour each takes from its level, and the view left as it was.
#include "engine_fixture.h"

#include "contour_paths.h"

#include <standin/gfx.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::ContourPathStore;
using dalvex::PlotEngine;
using dalvex::RGB16;

class ContourDrawing : public EngineTest {
protected:
    PlotEngine& Prepared() {
        PlotEngine& e = Engine(Matrix("m", 3, 3, [](int i, int j) { return double(i + j); }));
        for (int32_t i = 0; i < dalvex::kColorArraySize; ++i)
            e.colorArray->colors[i] = {uint16_t(i << 8), 0x1100, 0x2200};
        SetPort(window_->Port());
        EXPECT_EQ(e.Layout(), 0);
        return e;
    }
    // One two-point path per key.
    void Store(PlotEngine& e, const std::vector<int32_t>& keys) {
        delete e.contourPaths;
        e.contourPaths = new ContourPathStore;
        ASSERT_EQ(e.contourPaths->Init(), 0);
        for (size_t k = 0; k < keys.size(); ++k) {
            ASSERT_EQ(e.contourPaths->BeginPath(keys[k]), 0);
            ASSERT_EQ(e.contourPaths->AddPoint(1, 1 + 0.5 * double(k)), 0);
            ASSERT_EQ(e.contourPaths->AddPoint(3, 1 + 0.5 * double(k)), 0);
        }
    }
    std::vector<std::string> LineColours() {
        std::vector<std::string> out;
        for (const std::string& call : standin::graphics::RecordedCalls()) {
            if (call.find("Line") == std::string::npos) continue;
            const size_t hash = call.find('#');
            if (hash != std::string::npos) out.push_back(call.substr(hash, 7));
        }
        return out;
    }
    static std::string Entry(int32_t i) {
        char text[8];
        std::snprintf(text, sizeof text, "#%02X1122", i);
        return text;
    }
};

TEST_F(ContourDrawing, EachPathTakesTheColourOfItsLevel) {
    PlotEngine& e = Prepared();
    // Levels -1, 0, 1, and one far above the Z range as a level wave may
    // give: it takes the top colour.
    static double levels[] = {-2.0, -1.0, 0.0, 1.0, 7.5};
    e.contourLevels = levels;
    S().numContourLevels = 4;
    e.contourLevelCount = 4;
    Store(e, {0, 1, 2, 3});
    standin::graphics::RecordCalls(true);
    standin::graphics::ClearRecordedCalls();
    EXPECT_EQ(e.DrawContourPaths(-1.0, RGB16{0xFF00, 0xFF00, 0xFF00}, 1), 0);
    standin::graphics::RecordCalls(false);
    e.contourLevels = nullptr;
    EXPECT_EQ(LineColours(), (std::vector<std::string>{Entry(0), Entry(49), Entry(99), Entry(99)}));
}

TEST_F(ContourDrawing, OneRingIsDrawnAndTheViewIsLeftAsItWas) {
    PlotEngine& e = Prepared();
    EXPECT_EQ(e.DrawContourPaths(-1.0, RGB16{0xFF00, 0, 0}, 0), -1) << "no store";
    Store(e, {});
    EXPECT_EQ(e.DrawContourPaths(-1.0, RGB16{0xFF00, 0, 0}, 0), -1) << "no path";
    // The single path of a store: one ring round a bump.
    ASSERT_EQ(e.contourPaths->BeginPath(0), 0);
    const double ring[][2] = {{2, 1.5}, {2.5, 2}, {2, 2.5}, {1.5, 2}, {2, 1.5}};
    for (const auto& p : ring) ASSERT_EQ(e.contourPaths->AddPoint(p[0], p[1]), 0);
    e.contourPaths->EndPath(1);
    e.phi = 120;  // beyond the first quarter turn
    e.UpdateViewTrig();
    const double before[] = {e.hx, e.hy, e.vx, e.vy, e.vz, e.hOffset, e.vOffset};
    standin::graphics::RecordCalls(true);
    standin::graphics::ClearRecordedCalls();
    EXPECT_EQ(e.DrawContourPaths(-1.0, RGB16{0xFF00, 0, 0}, 0), 0);
    standin::graphics::RecordCalls(false);
    EXPECT_EQ(LineColours(), std::vector<std::string>(4, "#FF0000"));
    const double after[] = {e.hx, e.hy, e.vx, e.vy, e.vz, e.hOffset, e.vOffset};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(before[i], after[i]) << i;
}

}  // namespace
}  // namespace dalvex_test

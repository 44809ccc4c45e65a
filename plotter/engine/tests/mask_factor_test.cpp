// The mask factor's range: the keyword takes only factors whose plot space
// fits 32 bits across the widest pane, and sizes that outgrow the engine's
// fields or the memory answer the out-of-memory code instead of drawing a
// wrong picture or none at all.
#include "engine_fixture.h"

#include "dalvex_errors.h"

#include <standin/host_drawing.h>
#include <standin/waves.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::PlotEngine;

class MaskFactor : public EngineTest {
protected:
    double Bump(int i, int j) const { return std::exp(-((i - 20) * (i - 20) + (j - 15) * (j - 15)) / 50.0); }
    // Pixels of the plot area that are neither the background nor the frame.
    int Plotted() {
        const HostRect r = window_->plotView->plotRect;
        auto surface = standin::PortSurface(window_->Port());
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const gfx::Rgb c = surface->ColorAt(x, y);
                n += !(c == gfx::Rgb{179, 179, 179}) && !(c == gfx::Rgb{0, 0, 0}) && !(c == gfx::Rgb{255, 255, 255});
            }
        return n;
    }
};

TEST_F(MaskFactor, TheKeywordTakesFactorsUpTo32768) {
    const struct {
        const char* value;
        int32_t want;
    } cases[] = {
        {"2", 2}, {"1", 2}, {"32768", 32768}, {"32769", 32768}, {"8000000", 32768}, {"-4", 32768}, {"6", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Run(std::string("ModifyVelmar maskFactor=") + c.value), 0);
        EXPECT_EQ(window_->maskFactor, c.want);
    }
}

// A factor the keyword refuses leaves the plot drawn at the factor it had.
TEST_F(MaskFactor, ARefusedFactorLeavesThePlotAsItWas) {
    std::vector<double> v;
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 40; ++i) v.push_back(Bump(i, j));
    standin::MakeWave("bump", v, standin::num_type::kFloat64, {40, 30, 0, 0});
    ASSERT_EQ(Run("ModifyVelmar srcWave=bump, update"), 0);
    const int before = Plotted();
    EXPECT_GT(before, 500);
    EXPECT_EQ(Run("ModifyVelmar maskFactor=1000000, update"), 0);
    EXPECT_EQ(window_->maskFactor, 4);
    EXPECT_EQ(Plotted(), before);
}

// The plot space of a factor times the plot's width must fit the engine's
// 32-bit fields, and the horizons one double per plot unit of the pane: a
// factor for which either fails answers -2 rather than wrapping round.
TEST_F(MaskFactor, SizesBeyond32BitsAnswerOutOfMemory) {
    // A pane 256 pixels wide: 2^21 + 1 plot units a pixel make horizons of
    // 2^32 + 2048 bytes, which a 32-bit count would take for 2048.
    PlotEngine& e = Engine(Matrix("m", 40, 30, [this](int i, int j) { return Bump(i, j); }), {0, 0, 300, 256});
    SetPort(window_->Port());
    // The drawing takes the window's factor, as every drawing does.
    window_->maskFactor = e.maskFactor = (1 << 21) + 1;
    ASSERT_EQ(e.Layout(), 0);
    EXPECT_EQ(e.EnsureHorizons(), -1);
    EXPECT_EQ(e.HorizonEntries(), 0);
    std::unique_ptr<dalvex::OffscreenImage> image(new dalvex::OffscreenImage);
    ASSERT_EQ(image->Allocate(window_->Port(), &e.paneRect, e.colorTable, 8), 0);
    image->BeginDrawing(&e.paneRect, 0, nullptr);
    EXPECT_EQ(e.Draw(dalvex::kRenderIntoTarget, image.get()), dalvex::kOutOfMemory);
    image->RestorePort();

    // 9 million plot units a pixel: the plot's 240 pixels times the factor
    // are past 32 bits; the layout keeps what it had.
    const int32_t width = e.scaledWidth;
    e.maskFactor = 9000000;
    EXPECT_EQ(e.Layout(), dalvex::kOutOfMemory);
    EXPECT_EQ(e.scaledWidth, width);

    // Horizons that the memory cannot hold: the drawing answers -2, and
    // once the memory is there the same factor draws.
    window_->maskFactor = e.maskFactor = 64;
    ASSERT_EQ(e.Layout(), 0);
    host().Memory().SetFailurePolicy([](const standin::AllocationRequest& r) {
        return r.kind == standin::AllocationRequest::NewPtr && r.size >= 64 * 256 * 8;
    });
    image->BeginDrawing(&e.paneRect, 0, nullptr);
    EXPECT_EQ(e.Draw(dalvex::kRenderIntoTarget, image.get()), dalvex::kOutOfMemory);
    image->RestorePort();
    ServeAllocations();
    image->BeginDrawing(&e.paneRect, 0, nullptr);
    EXPECT_EQ(e.Draw(dalvex::kRenderIntoTarget, image.get()), 0);
    image->RestorePort();
    EXPECT_EQ(e.HorizonEntries(), 64 * 256);
}

}  // namespace
}  // namespace dalvex_test

// The plot view's drawing objects: what the view answers before it has any,
// and the objects drawn with the plot, behind the surface or in front of it.
#include "dalvex_test_host.h"

#include "dalvex_errors.h"
#include "draw_objects.h"
#include "plot_view.h"

#include <standin/host_drawing.h>

namespace dalvex_test {
namespace {

class PlotViewObjects : public DalvexWindowHost {
protected:
    // The pixels of the plot area in that colour.
    int CountInPlot(const gfx::Rgb& colour) {
        const HostRect r = window_->plotView->plotRect;
        auto surface = standin::PortSurface(window_->Port());
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (surface->ColorAt(x, y) == colour) ++count;
        return count;
    }
};

TEST_F(PlotViewObjects, WithoutObjectsAKillIsDoneAndAnAttributeFindsNoObject) {
    EXPECT_EQ(Run("ModifyVelmar killLine, killOval(OVAL0)"), 0);
    EXPECT_EQ(Run("ModifyVelmar drawLineWidth=2"), dalvex::kErrorNoSuchObject);
    EXPECT_EQ(Run("ModifyVelmar killTriangle"), dalvex::kErrorNoSuchObject);
    EXPECT_EQ(window_->plotView->drawObjects, nullptr);
    // Once there is a list, "*" finds every object, even none.
    EXPECT_EQ(Run("ModifyVelmar drawLine={0,0,0,1,1,1}, killLine, drawLineWidth=2"), 0);
    EXPECT_NE(window_->plotView->drawObjects, nullptr);
}

TEST_F(PlotViewObjects, AListThatCannotBeHadEndsTheCommandWithOne) {
    FailPtrOfSize(int32_t(sizeof(dalvex::DrawObjectList)));
    EXPECT_EQ(Run("ModifyVelmar drawLine={0,0,0,1,1,1}"), 1);
    EXPECT_EQ(window_->plotView->drawObjects, nullptr);
    ServeAllocations();
    EXPECT_EQ(Run("ModifyVelmar drawLine={0,0,0,1,1,1}"), 0);
    EXPECT_NE(window_->plotView->drawObjects, nullptr);
}

// A thick red line across the top of a filled bump: in front of the surface
// it shows whole, behind it the surface hides part of it, and at order 0 it
// is not drawn at all.
TEST_F(PlotViewObjects, OrdersDrawTheObjectsBehindOrInFrontOfTheSurface) {
    ASSERT_EQ(Run("Make/N=(40,30) bump"), 0);
    ASSERT_EQ(Run("bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
    ASSERT_EQ(Run("ModifyVelmar plotType=3, srcWave=bump"), 0);
    ASSERT_EQ(Run("ModifyVelmar drawLine(L)={0,15,0.5,39,15,0.5}, drawLineRGB(L)={65535,0,0}, drawLineWidth(L)=3"), 0);
    const gfx::Rgb red{255, 0, 0};
    auto redAtOrder = [&](int order) {
        EXPECT_EQ(Run("ModifyVelmar drawLineOrder(L)=" + std::to_string(order)), 0);
        window_->plotView->Draw();
        return CountInPlot(red);
    };
    const int inFront = redAtOrder(2), behind = redAtOrder(1), undrawn = redAtOrder(0);
    EXPECT_GT(inFront, 3 * 30);
    EXPECT_GT(behind, 0);
    EXPECT_LT(behind, inFront);
    EXPECT_EQ(undrawn, 0);
}

}  // namespace
}  // namespace dalvex_test

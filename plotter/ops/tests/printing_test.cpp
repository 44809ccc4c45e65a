// The printed page's frame around the plot: drawn in black whatever colour
// the plot and its overlays drew with last.
#include "dalvex_test_host.h"

#include "plot_engine.h"
#include "plot_view.h"

#include <standin/gfx.h>

#include <algorithm>
#include <string>

namespace dalvex_test {
namespace {

class Printing : public DalvexWindowHost {
protected:
    void SetUp() override {
        DalvexWindowHost::SetUp();
        ASSERT_EQ(Run("Make/N=(40,30) bump; bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
        ASSERT_EQ(Run("ModifyVelmar srcWave=bump, update=1"), 0);
    }
    // The recorded frame calls of one PrintVelmar with the frame of the pane.
    std::vector<std::string> PrintedFrames() {
        dalvex::PlotView* view = window_->plotView;
        view->engine->SetPaneRectScaled(view->plotRect, 72, 72);
        const HostRect pane = view->engine->paneRect;
        view->engine->SetPaneRectScaledUniform(view->plotRect, 1);
        standin::graphics::RecordCalls(true);
        standin::graphics::ClearRecordedCalls();
        EXPECT_EQ(Run("PrintVelmar"), 0);
        standin::graphics::RecordCalls(false);
        const std::string framed = "FrameRect [" + std::to_string(pane.left) + "," + std::to_string(pane.top) + "," +
                                   std::to_string(pane.right) + "," + std::to_string(pane.bottom) + ") pen 1x1";
        std::vector<std::string> frames;
        for (const std::string& call : standin::graphics::RecordedCalls())
            if (call.find(framed) != std::string::npos) frames.push_back(call);
        return frames;
    }
};

TEST_F(Printing, TheFrameIsBlackWhateverThePlotDrewLast) {
    // Blue axes and tick labels, and a blue line object in front of the plot:
    // the overlays end in blue.
    ASSERT_EQ(Run("ModifyVelmar axesRGB=(0,0,65535), labelsRGB=(0,0,65535), drawTicks=1"), 0);
    ASSERT_EQ(Run("ModifyVelmar drawLine(front)={-1,-1,1,1,1,1}, drawLineRGB(FRONT)={0,0,65535}, drawLineOrder(FRONT)=2"),
              0);
    ASSERT_EQ(Run("ModifyVelmar update"), 0);
    const std::vector<std::string> frames = PrintedFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NE(frames[0].find(" #000000"), std::string::npos) << frames[0];
}

}  // namespace
}  // namespace dalvex_test

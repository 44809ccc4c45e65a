// The debug mode's first bit draws the plot straight into the window,
// without its offscreen picture; the plot's outputs (the 2-D wave, the
// picture and TIFF files, the clipboard's picture, the printed page) are
// drawn into pictures of their own and are the same in either mode.
#include "plot_outputs_host.h"

#include <string>

namespace dalvex_test {
namespace {

class DebugModeOutputs : public PlotOutputsHost {
protected:
    void SetUp() override {
        PlotOutputsHost::SetUp();
        // Pictures at screen size, which is all they need here.
        ASSERT_EQ(Run("ModifyVelmar srcWave=bump, plotType=3, palette=Rainbow, update=1, saveResolution=72"), 0);
    }
    void TearDown() override {
        Run("ModifyVelmar debugMode=0");
        PlotOutputsHost::TearDown();
    }
};

TEST_F(DebugModeOutputs, EveryOutputHoldsThePlotAsWithoutTheDebugMode) {
    const auto plain = Outputs("plain");
    ASSERT_EQ(Run("ModifyVelmar debugMode=1, update"), 0);
    const auto direct = Outputs("direct");
    ASSERT_EQ(direct.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(plain[i].first);
        EXPECT_FALSE(plain[i].second.empty());
        EXPECT_TRUE(direct[i].second == plain[i].second) << "the output lacks the plot the window shows";
    }
}

}  // namespace
}  // namespace dalvex_test

// Pictures a user gets from keywords, driven through the script runner and
// read from the window's plot area: what the colour range leaves out of a
// Smoother Fill, the point cloud of scattered points, the base image's
// infinite elements, the numbers on the axes after the limits go.
#include "script_host.h"
#include "sweep_pictures.h"

#include <string>

namespace dalvex_test {
namespace {

class DrawnByScript : public DalvexScriptHost {
protected:
    gfx::Surface Shown(const std::string& name) {
        Script("@idle\n");
        return PlotArea(Window(name));
    }
};

TEST_F(DrawnByScript, SmootherFillLeavesOutWhatTheColourRangeClips) {
    // One cell rising from 0 to 1; the colour range its middle fifth.
    Script("Make/O/N=(2,2)/D sq2 = p\nCreateVelmar/N=w\n"
           "ModifyVelmar srcWave=sq2, plotType=4, palette=Rainbow, xStep=1, yStep=1, theta=60, phi=20, "
           "fillFrame=0, colorScale=0, colorMinZ=0.4, colorMaxZ=0.6, colorClip=0\nModifyVelmar update\n");
    const size_t whole = InkedPixels(Shown("w"));
    ASSERT_GT(whole, 2000u);
    for (int clip : {1, 2}) {
        SCOPED_TRACE(clip);
        Script("ModifyVelmar colorClip=" + std::to_string(clip) + "\nModifyVelmar update\n");
        // The band between the limits and the lines in front; the heights
        // outside are holes.
        EXPECT_LT(InkedPixels(Shown("w")), whole / 2);
    }
    // A cell all inside the range is painted whole, seams and all.
    Script("ModifyVelmar colorMinZ=-1, colorMaxZ=2, colorClip=1\nModifyVelmar update\n");
    EXPECT_EQ(InkedPixels(Shown("w")), whole);
}

}  // namespace
}  // namespace dalvex_test

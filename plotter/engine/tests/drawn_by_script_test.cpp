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

TEST_F(DrawnByScript, APointCloudOfThreeWavesIsThatOfTheSamePointsAsRows) {
    // The same 200 points as three waves and as a matrix of X, Y, Z rows.
    Script("Make/O/N=200/D px = sqrt(p / 200) * cos(p * 2.399963), py = sqrt(p / 200) * sin(p * 2.399963)\n"
           "Make/O/N=200/D pz = exp(-2 * p / 200)\n"
           // Column q of the rows, each the same sum as its wave's.
           "Make/O/N=(200,3)/D rows = sqrt(p / 200) * cos(p * 2.399963) * (q - 1) * (q - 2) / 2 + "
           "sqrt(p / 200) * sin(p * 2.399963) * q * (2 - q) + exp(-2 * p / 200) * q * (q - 1) / 2\n");
    for (const char* colour : {"0", "2"}) {
        SCOPED_TRACE(colour);
        const std::string look = std::string(", plotType=5, theta=40, phi=30, pointCloud=1, cloudColor=") + colour;
        const std::string waves = std::string("waves") + colour, matrix = std::string("rows") + colour;
        Script("CreateVelmar/N=" + waves + "\nModifyVelmar srcWave=(px, py, pz)" + look + "\nModifyVelmar update\n");
        Script("CreateVelmar/N=" + matrix + "\nModifyVelmar srcWave=rows, srcType=2" + look +
               "\nModifyVelmar update\n");
        const gfx::Surface rows = Shown(matrix);
        ASSERT_GT(InkedPixels(rows), 200u);
        EXPECT_EQ(DifferingPixels(Shown(waves), rows), 0u);
    }
}

TEST_F(DrawnByScript, AnInfiniteElementOfAMixedBaseImageIsDrawnAsANaNIs) {
    Script("Make/O/N=(40,30)/D bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)\n");
    for (const char* reverse : {"0", "1"})
        for (const char* bad : {"Inf", "-Inf"}) {
            const std::string tag = std::string(bad == std::string("Inf") ? "p" : "m") + reverse;
            SCOPED_TRACE(tag);
            auto drawn = [&](const std::string& name, const std::string& value) {
                Script("Make/O/N=(8,6)/D nn = p * 10 + q\nnn[4][4] = " + value + "\nCreateVelmar/N=" + name +
                       "\nModifyVelmar srcWave=bump, plotXLines=0, plotYLines=0, theta=90, phi=0, "
                       "palette=Rainbow, imageType=1, secondaryMode=2, secondWave=nn, imageInterpolation=1, "
                       "reverseColorMap=" + reverse + "\nModifyVelmar update\n");
                return Shown(name);
            };
            const gfx::Surface nan = drawn("nan" + tag, "NaN");
            ASSERT_GT(InkedPixels(nan), 2000u);
            EXPECT_EQ(DifferingPixels(drawn("inf" + tag, bad), nan), 0u);
        }
}

}  // namespace
}  // namespace dalvex_test

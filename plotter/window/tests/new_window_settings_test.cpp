// A new window's settings, as a user meets them: the window closed last
// leaves its settings to the next one, run through the script runner
// against the plug-in attached from this program.
#include "script_host.h"

#include <string>

namespace dalvex_test {
namespace {

class NewWindowSettings : public DalvexScriptHost {};

// The next window takes the closed window's settings (its Z scale here), but
// not the image on the base plane, which showed a wave of the closed window:
// given three 1-D waves, whose first is no image, it draws them.
TEST_F(NewWindowSettings, ANewWindowTakesTheClosedWindowsSettingsButNotItsBaseImage) {
    Script("Make/N=(20,20) m = sin(p/3)*cos(q/4)\n"
           "Make/N=60 x = sqrt(p / 60) * cos(p * 2.399963), y = sqrt(p / 60) * sin(p * 2.399963)\n"
           "Make/N=60 z = cos(3 * x) * cos(2 * y)\n"
           "CreateVelmar/N=first\nModifyVelmar srcWave=m, imageType=1, zScale=2, update\n"
           "@expect-result 0\n@idle\nModifyVelmar quit\n@idle\n");
    Script("CreateVelmar/N=next\n@idle\n");
    dalvex::PlotWindow* w = Window("next");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->settings.zScale, 2) << "the closed window's settings were not taken";
    EXPECT_EQ(w->settings.imageType, 0);
    Script("ModifyVelmar srcWave=(x, y, z)\nModifyVelmar update\n@expect-result 0\n@idle\n");
    EXPECT_FALSE(w->plotView->areaErased) << "the plot was not drawn";
}

// The tick labels' font the closed window had is the next window's, whether
// the Font button or the tickLabelFont keyword gave it.
TEST_F(NewWindowSettings, ANewWindowTakesTheTickLabelFontAKeywordGave) {
    for (const char* font : {"Times", "Courier"}) {
        SCOPED_TRACE(font);
        Script("CreateVelmar/N=first\nModifyVelmar tickLabelFont=\"" + std::string(font) +
               "\"\n@idle\nModifyVelmar quit\n@idle\nCreateVelmar/N=next\n@idle\n");
        dalvex::PlotWindow* w = Window("next");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->settings.tickLabelFont, getfnum(font));
        Script("ModifyVelmar quit\n");
    }
}

}  // namespace
}  // namespace dalvex_test

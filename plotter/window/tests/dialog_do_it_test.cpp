// A settings dialog's "Do It" changes what the user changed and nothing
// else: the waves a window holds in another data folder than the current
// one, numbers at full precision, and stored values the dialog's fields
// could not take (a negative marker size); and a source the dialog refuses
// leaves the window its own. Each dialog is opened as a user opens it, by a
// click on its panel button, and answered through the script runner.
#include "script_host.h"

#include "dalvex_resource_ids.h"
#include "data_source.h"
#include "panel_link.h"
#include "text_edit_control.h"

#include <orvik/data_folders.h>
#include <orvik/waves.h>

#include <string>

namespace dalvex_test {
namespace {

using dalvex::Control;
using dalvex::PlotWindow;

class DialogDoIt : public DalvexScriptHost {
protected:
    void SetUp() override {
        DalvexScriptHost::SetUp();
        // The window's waves live in root:data; the current folder, root,
        // holds waves of the same kinds, some of the same names.
        Script("NewDataFolder root:data\n"
               "Make/N=(20,20)/D root:data:bump = exp(-((p-10)*(p-10) + (q-10)*(q-10)) / 20)\n"
               "Make/N=60/D root:data:px = sin(p / 5), root:data:py = cos(p / 7), root:data:pz = p / 60\n"
               "Make/N=(60,3)/D root:data:rows = sin(p / 5 + 2 * q) + q\n"
               "Make/N=(60,2)/D root:data:mw = 19 - 15 * q\n"
               "Make/N=(60,3)/D root:data:colors = 30000\n"
               "Make/N=(4,3)/D root:data:tri = p + q\n"
               "Make/N=3/D root:data:lv = {0.2, 0.5, 0.8}\n"
               "Make/N=(20,20)/D root:data:image = p * q\n"
               "Make/N=(5,5)/D mw = 1\n"
               "Make/N=(6,3)/D other3 = p\n"
               "Make/N=(20,20)/D flat = 0.5\n"
               "Make/N=7/D lv = p\n");
    }

    PlotWindow* W() { return Window("d"); }
    // The wave of that name in root:data.
    static WaveHandle DataWave(const char* name) {
        DataFolderHandle data = nullptr;
        if (FindFolderByPath(nullptr, "root:data", &data) != 0) return nullptr;
        return FindWaveInFolder(data, name);
    }
    // Shows the panel view that holds the control and clicks its middle.
    std::string ClickOn(int32_t id) {
        for (int32_t view = 1; view <= 6; ++view) {
            Script("ModifyVelmar setControlView=" + std::to_string(view) + "\n@idle\n");
            Control* c = W()->rootControl->FindById(id);
            if (c != nullptr && c->visible)
                return "@click d " + std::to_string((c->bounds.left + c->bounds.right) / 2) + " " +
                       std::to_string((c->bounds.top + c->bounds.bottom) / 2) + "\n";
        }
        ADD_FAILURE() << "no view shows control " << id;
        return "";
    }
    // The dialog of the panel button, answered with the actions.
    void Answer(int32_t button, int32_t dialog, const std::string& actions) {
        const std::string click = ClickOn(button);
        Script("@answer-dialog " + std::to_string(dialog) + " " + actions + "\n@press-at-button-poll 0\n" + click +
               "@idle\n");
    }
};

// The waves a window holds in another data folder stay its own through a
// "Do It" that changed another control, in each dialog with wave lists.
TEST_F(DialogDoIt, WavesHeldInAnotherFolderStayTheWindows) {
    // Scatter Settings: a marker size typed.
    Script("CreateVelmar/N=d\nModifyVelmar srcWave=(root:data:px, root:data:py, root:data:pz), plotType=6, "
           "markerWave=root:data:mw, pathRGBWave=root:data:colors\n");
    Answer(dalvex::kControlScatterButton, 1120, "type 4 \"5\" click 1");
    EXPECT_EQ(W()->settings.markerSize, 5);
    EXPECT_EQ(W()->sources[dalvex::kSlotMarker].wave, DataWave("mw"));
    EXPECT_EQ(W()->sources[dalvex::kSlotPathColor].wave, DataWave("colors"));
    // Contour Settings: the top contour shown.
    Script("ModifyVelmar quit\nCreateVelmar/N=d\nModifyVelmar srcWave=root:data:bump, contour=1, "
           "contourLevelWave=root:data:lv, useContourLevelWave=1\n");
    Answer(dalvex::kControlContourButton, 1122, "click 3 click 1");
    EXPECT_EQ(W()->settings.contour, 3);
    EXPECT_EQ(W()->sources[dalvex::kSlotContourLevels].wave, DataWave("lv"));
    // Triangle Prefs: Do It alone, with the triangles and colours of waves.
    Script("ModifyVelmar quit\nCreateVelmar/N=d\nModifyVelmar srcWave=root:data:rows, srcType=2, plotType=9, "
           "TWave=root:data:tri, CWave=root:data:colors, triangleColorMode=4\n");
    Answer(dalvex::kControlTriangleButton, 1123, "click 1");
    EXPECT_EQ(W()->sources[dalvex::kSlotTriangles].wave, DataWave("tri"));
    EXPECT_EQ(W()->sources[dalvex::kSlotColor].wave, DataWave("colors"));
    // Source Selection: Do It alone.
    Script("ModifyVelmar quit\nCreateVelmar/N=d\nModifyVelmar srcWave=root:data:bump\n");
    Answer(dalvex::kControlSourceButton, 1119, "click 1");
    EXPECT_EQ(W()->sources[dalvex::kSlotSource].wave, DataWave("bump"));
}

// Numbers the dialogs show with six digits keep every digit when the user
// changed another control, or nothing.
TEST_F(DialogDoIt, NumbersKeepEveryDigitThroughADoIt) {
    Script("CreateVelmar/N=d\nModifyVelmar srcWave=root:data:bump, highTripZ=1234564, lowTripZ=0.000123456789, "
           "frameBase=0.123456789, thetaIncrement=0.123456789, phiIncrement=-1234567.5\n");
    // Label Scaling: the Z axis chosen, nothing typed.
    Answer(dalvex::kControlLabelScalingButton, 1117, "click 5 click 1");
    EXPECT_EQ(double(W()->settings.highTripZ), 1234564.0);
    EXPECT_EQ(double(W()->settings.lowTripZ), 0.000123456789);
    // Select Axes: Show All.
    Answer(dalvex::kControlSelectAxesButton, 1116, "click 7 click 1");
    EXPECT_EQ(double(W()->settings.frameBase), 0.123456789);
    // Rotation: OK alone (the spin it starts ends at the first look at the
    // mouse).
    Answer(dalvex::kControlRotateButton, 1112, "click 1");
    EXPECT_EQ(double(W()->settings.thetaIncrement), 0.123456789);
    EXPECT_EQ(double(W()->settings.phiIncrement), -1234567.5);
}

// Scatter Settings keeps a marker size its field did not take: -1 (one-pixel
// dots) through a Do It that changed nothing, 500 through a size typed that
// is no number.
TEST_F(DialogDoIt, AMarkerSizeTheFieldDidNotTakeIsKept) {
    Script("CreateVelmar/N=d\nModifyVelmar srcWave=(root:data:px, root:data:py, root:data:pz), plotType=5, "
           "markerSize=-1\n");
    Answer(dalvex::kControlScatterButton, 1120, "click 1");
    EXPECT_EQ(W()->settings.markerSize, -1);
    Script("ModifyVelmar markerSize=500\n");
    Answer(dalvex::kControlScatterButton, 1120, "type 4 \"abc\" click 1");
    EXPECT_EQ(W()->settings.markerSize, 500);
    // A number typed is held to the field's range.
    Answer(dalvex::kControlScatterButton, 1120, "type 4 \"250\" click 1");
    EXPECT_EQ(W()->settings.markerSize, 100);
}

// A flat matrix chosen in Source Selection is refused as the source keyword
// refuses it: the dialog stays open (and is then cancelled), and the window
// keeps its source and its plot.
TEST_F(DialogDoIt, AFlatMatrixChosenInTheSourceDialogLeavesTheWindowsSource) {
    Script("CreateVelmar/N=d\nModifyVelmar srcWave=root:data:bump, update\n@idle\n");
    Answer(dalvex::kControlSourceButton, 1119, "choose 4 \"flat\" click 1");
    EXPECT_EQ(W()->sources[dalvex::kSlotSource].wave, DataWave("bump"));
    ASSERT_NE(W()->plotView, nullptr);
    EXPECT_NE(W()->plotView->engine, nullptr);
    Script("ModifyVelmar update\n@expect-result 0\nKillWaves root:data:bump\n@expect-result 733\n");
}

}  // namespace
}  // namespace dalvex_test

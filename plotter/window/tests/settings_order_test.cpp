// A window shows what its settings and data make, whatever order they came
// in: limits given and taken away again (by equal axes switched off,
// automatic scaling switched off, limits that cannot act on the source),
// and line families and mask factors given since the last drawing. The
// window, its panel's range fields and its exports match a fresh window
// given the same settings at once. Driven through the script runner.
#include "script_host.h"

#include "panel_link.h"
#include "sweep_pictures.h"
#include "text_edit_control.h"

#include <standin/testing/scratch_drive.h>

#include <memory>
#include <string>

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;

class SettingsOrder : public DalvexScriptHost {
protected:
    void SetUp() override {
        DalvexScriptHost::SetUp();
        drive_ = std::make_unique<standin::testing::ScratchDrive>('E');
        Script("NewPath out \"E:\"\n"
               "Make/N=(40,30)/D bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)\n"
               "Make/N=(12,12)/D small = exp(-((p-6)*(p-6) + (q-6)*(q-6)) / 8)\n"
               "Make/N=300/D px = 1.9 * p / 299, py = 0.5 + 0.4 * sin(p / 20), pz = 0.3 * cos(p / 30)\n");
    }
    void TearDown() override {
        DalvexScriptHost::TearDown();
        drive_.reset();
    }

    // The text a panel number field shows.
    std::string FieldText(const std::string& name, int32_t id) {
        PlotWindow* w = Window(name);
        auto* field = w == nullptr || w->rootControl == nullptr
                          ? nullptr
                          : dynamic_cast<dalvex::TextEditControl*>(w->rootControl->FindById(id));
        if (field == nullptr) return "<no field>";
        char text[256] = "";
        GetWindowTextA(reinterpret_cast<HWND>(field->editRecord), text, sizeof text);
        return text;
    }
    // The range fields: Z-Max, Z-Min, X-Min, X-Max, Y-Min, Y-Max.
    std::string Ranges(const std::string& name) {
        std::string out;
        for (int32_t id : {10, 11, 17, 18, 19, 20}) out += FieldText(name, id) + " ";
        return out;
    }
    // The pixels the two exported files of the scratch drive hold
    // differently.
    long Differing(const std::string& a, const std::string& b) {
        return FilesDiffering(drive_->Native(a), drive_->Native(b));
    }

    std::unique_ptr<standin::testing::ScratchDrive> drive_;
};

// Limits that no longer act leave nothing behind: equal axes switched off
// with automatic scaling off, and X limits given to a matrix of Z (they do
// not act on its values) show the data's own ranges in the panel and in the
// tick numbers, as a window given the final settings at once does.
TEST_F(SettingsOrder, LimitsThatNoLongerActLeaveNoNumbersBehind) {
    struct Case {
        const char* name;
        const char* scene;
        const char* first;  // drawn first
        const char* then;   // then given and drawn
        const char* fresh;  // what a fresh window is given instead of both
    };
    const Case cases[] = {
        {"surface, equal axes off", "srcWave=bump, drawTicks=1", "equalAxes=1", "equalAxes=0, autoScale=0",
         "autoScale=0"},
        {"points, equal axes off", "srcWave=(px, py, pz), plotType=5, marker=19, markerSize=2, drawTicks=1",
         "equalAxes=1", "equalAxes=0, autoScale=0", "autoScale=0"},
        {"surface, x limits", "srcWave=bump, drawTicks=1", "drawFrame=1", "autoScale=0, xmin=-20, xmax=30",
         "drawFrame=1, autoScale=0"},
        {"surface, y limits", "srcWave=bump, drawTicks=1", "drawFrame=1", "autoScale=0, ymin=-5, ymax=100",
         "drawFrame=1, autoScale=0"},
        {"surface, limits dropped", "srcWave=bump, drawTicks=1", "zMin=0.2, zMax=0.7", "zoom=0, autoScale=0",
         "autoScale=0"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string history = "h" + std::to_string(i), fresh = "f" + std::to_string(i);
        ++i;
        Script("CreateVelmar/N=" + history + "\nModifyVelmar " + c.scene + ", " + c.first +
               "\nModifyVelmar update\nModifyVelmar " + c.then + "\nModifyVelmar update\n");
        Script("CreateVelmar/N=" + fresh + "\nModifyVelmar " + c.scene + ", " + c.fresh + "\nModifyVelmar update\n");
        EXPECT_EQ(Ranges(history), Ranges(fresh));
        const gfx::Surface reached = PlotArea(Window(history)), made = PlotArea(Window(fresh));
        EXPECT_GT(InkedPixels(made), 1000u);
        EXPECT_EQ(DifferingPixels(reached, made), 0u);
    }
}

// Every export holds the picture the window would show at its next
// drawing: line families and a mask factor given since the last drawing
// (they mark nothing for a redraw) are in the PNG and TIFF files made right
// after them, as in a fresh window's, and the update after draws the same.
TEST_F(SettingsOrder, ExportsFollowSettingsGivenSinceTheLastDrawing) {
    struct Case {
        const char* name;
        const char* scene;
        const char* then;
    };
    const Case cases[] = {
        {"x lines off", "srcWave=small, theta=40, phi=20", "plotXLines=0"},
        {"y lines off", "srcWave=small, theta=40, phi=20", "plotYLines=0"},
        {"both off, then x on", "srcWave=small, plotXLines=0, plotYLines=0", "plotXLines=1"},
        {"mask factor", "srcWave=bump, theta=60, phi=300", "maskFactor=2"},
        // The swatches' colours: the plot's colour table holds them.
        {"background", "srcWave=small, backRGB={1000,40000,2000}", "backRGB={45875,45875,45875}"},
        {"grid", "srcWave=small, grids=1, gridRGB={1000,40000,2000}", "gridRGB={24576,24576,65535}"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string history = "e" + std::to_string(i), fresh = "g" + std::to_string(i);
        ++i;
        Script("CreateVelmar/N=" + history + "\nModifyVelmar " + c.scene + "\nModifyVelmar update\n@idle\n" +
               "ModifyVelmar " + c.then + "\n" +
               "ExportVelmar/P=out/O/Q destination=4, saveResolution=72, fileName=\"" + history + ".png\"\n" +
               "ExportVelmar/P=out/O/Q destination=3, fileName=\"" + history + ".tif\"\n");
        Script("CreateVelmar/N=" + fresh + "\nModifyVelmar " + c.scene + ", " + c.then + "\nModifyVelmar update\n" +
               "ExportVelmar/P=out/O/Q destination=4, saveResolution=72, fileName=\"" + fresh + ".png\"\n" +
               "ExportVelmar/P=out/O/Q destination=3, fileName=\"" + fresh + ".tif\"\n");
        EXPECT_EQ(Differing(history + ".png", fresh + ".png"), 0);
        EXPECT_EQ(Differing(history + ".tif", fresh + ".tif"), 0);
        Script("ModifyVelmar frontWindow=" + history + "\n@idle\nModifyVelmar update\n");
        EXPECT_EQ(DifferingPixels(PlotArea(Window(history)), PlotArea(Window(fresh))), 0u);
    }
}

}  // namespace
}  // namespace dalvex_test

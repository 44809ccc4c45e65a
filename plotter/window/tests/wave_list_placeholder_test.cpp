// The "_none_" entry of a dialog's wave list, which a list of no suitable
// wave shows alone, leaves the wave unset even when a wave of that very name
// exists (one the list does not offer, a text wave here): each dialog with a
// wave list, opened by its panel button through the script runner, with
// "_none_" chosen and "Do It" clicked.
#include "script_host.h"

#include "panel_link.h"
#include "plot_window.h"
#include "data_source.h"

#include <standin/gfx.h>
#include <standin/win32_user.h>

#include <sstream>
#include <string>

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;

class WaveListPlaceholder : public DalvexScriptHost {
protected:
    void SetUp() override {
        DalvexScriptHost::SetUp();
        // The plot's waves in a folder of their own: the current folder holds
        // only the text wave named like the placeholder, so that every
        // numeric list shows the placeholder alone.
        Script("NewDataFolder/O root:src\n"
               "Make/N=(20,20) root:src:m = sin(p/3) * cos(q/4)\n"
               "Make/N=(60,3) root:src:rows = (1 - (q != 0)) * cos(p) + (1 - (q != 1)) * sin(p) + (1 - (q != 2)) * p / 60\n"
               "Make/T/N=3 '_none_' = \"text\"\n");
    }
    std::string ClickOn(int32_t id) {
        dalvex::Control* c = Window("w")->rootControl->FindById(id);
        EXPECT_NE(c, nullptr);
        EXPECT_TRUE(c->visible) << "control " << id << " is not shown";
        return "@click w " + std::to_string((c->bounds.left + c->bounds.right) / 2) + " " +
               std::to_string((c->bounds.top + c->bounds.bottom) / 2) + "\n";
    }
};

struct PlaceholderCase {
    const char* list;
    const char* setup;     // the window's source, type and view
    int32_t button;        // the panel button that opens the dialog
    const char* answer;    // the dialog's steps: the list's "_none_" chosen, then Do It
    int32_t slot;          // the wave slot the list fills
};

TEST_F(WaveListPlaceholder, ChoosingNoneLeavesTheWaveUnsetWhateverWavesAreCalled) {
    const PlaceholderCase cases[] = {
        {"Contour Settings, level wave", "srcWave=root:src:m, showSettings, contour=2", dalvex::kControlContourButton,
         "1122 click 7 choose 9 \"_none_\" click 1", dalvex::kSlotContourLevels},
        {"Triangle Prefs, triangulation wave", "srcWave=root:src:rows, srcType=2, plotType=8, showSettings",
         dalvex::kControlTriangleButton, "1123 click 9 choose 6 \"_none_\" click 1", dalvex::kSlotTriangles},
        {"Triangle Prefs, colour wave", "srcWave=root:src:rows, srcType=2, plotType=8, showSettings",
         dalvex::kControlTriangleButton, "1123 click 12 choose 7 \"_none_\" click 1", dalvex::kSlotColor},
        {"bottom image, secondary wave", "srcWave=root:src:m, showSettings", dalvex::kControlImageSettingsButton,
         "1125 click 3 click 5 choose 6 \"_none_\" click 1", dalvex::kSlotSecond},
        {"Scatter Settings, marker wave", "srcWave=root:src:rows, srcType=2, plotType=5, showSettings",
         dalvex::kControlScatterButton, "1120 click 10 choose 11 \"_none_\" click 1", dalvex::kSlotMarker},
        {"Scatter Settings, path colour wave", "srcWave=root:src:rows, srcType=2, plotType=5, showSettings",
         dalvex::kControlScatterButton, "1120 click 16 choose 17 \"_none_\" click 1", dalvex::kSlotPathColor},
        {"Source Selection, marker wave", "srcWave=root:src:rows, srcType=2, plotType=5, showSettings",
         dalvex::kControlSourceButton, "1119 click 7 choose 8 \"_none_\" click 1", dalvex::kSlotMarker},
        {"Source Selection, path colour wave", "srcWave=root:src:rows, srcType=2, plotType=5, showSettings",
         dalvex::kControlSourceButton, "1119 click 9 choose 10 \"_none_\" click 1", dalvex::kSlotPathColor},
    };
    for (const PlaceholderCase& c : cases) {
        SCOPED_TRACE(c.list);
        Script(std::string("CreateVelmar/N=w\nModifyVelmar ") + c.setup + "\n@idle\n");
        PlotWindow* w = Window("w");
        ASSERT_NE(w, nullptr);
        standin::win32::ClearRecords();
        Script(std::string("@answer-dialog ") + c.answer + "\n" + ClickOn(c.button) + "@idle\n");
        const auto dialogs = standin::win32::Dialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_TRUE(dialogs[0].scripted);
        EXPECT_EQ(w->sources[c.slot].wave, nullptr) << "the text wave \"_none_\" was taken";
        EXPECT_EQ(Run("ModifyVelmar update"), 0);
        ASSERT_EQ(Run("ModifyVelmar quit"), 0);
    }
}

}  // namespace
}  // namespace dalvex_test

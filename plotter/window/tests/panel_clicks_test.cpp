// The panel worked as a user works it: scripts run through the script runner
// (clicks, popup and dialog answers, typing) against the plug-in attached
// from this program, and the panel's controls looked at from inside.
#include "dalvex_test_host.h"

#include "panel_link.h"
#include "plot_engine.h"
#include "popup_menu_control.h"
#include "text_edit_control.h"

#include <script.h>
#include <standin/gfx.h>
#include <standin/host_drawing.h>
#include <standin/win32_user.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::Control;
using dalvex::PlotWindow;

// Items of the Plot popup.
enum : int32_t { kFill = 3, kSmootherFill = 4, kScatter = 5, kPath = 6, kTriangleSurface = 8 };

class PanelClicks : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
    }
    void TearDown() override {
        standin::win32::SetKeyDown(VK_MENU, false);
        standin::win32::SetKeyDown(VK_SHIFT, false);
        while (standin::win32::PendingMouseSamples() > 0) Button();
        standin::graphics::Reset();
        dalvex::SetCurrentWindow(nullptr);
        DalvexHost::TearDown();
    }

    // Runs the lines as orvik-standin runs a script; what the runner printed.
    // A line that fails fails the test, with the runner's report.
    std::string Script(const std::string& text) {
        std::ostringstream out;
        standin::ScriptRunner runner({}, out);
        std::string failure;
        const bool ok = runner.RunTextCapturingFailure(text, "panel", &failure);
        EXPECT_TRUE(ok) << failure << "\n" << out.str();
        return out.str();
    }

    // A click at the middle of the control, as "@click NAME X Y".
    std::string ClickOn(const std::string& name, int32_t id) {
        PlotWindow* w = Window(name);
        Control* c = w != nullptr && w->rootControl != nullptr ? w->rootControl->FindById(id) : nullptr;
        EXPECT_NE(c, nullptr) << "control " << id;
        if (c == nullptr) return "";
        EXPECT_TRUE(c->visible) << "control " << id << " is not shown";
        return "@click " + name + " " + std::to_string((c->bounds.left + c->bounds.right) / 2) + " " +
               std::to_string((c->bounds.top + c->bounds.bottom) / 2) + "\n";
    }
    // The same with Alt held.
    std::string AltClickOn(const std::string& name, int32_t id) {
        return "@key-down VK_MENU\n" + ClickOn(name, id) + "@key-up VK_MENU\n";
    }

    // The text a panel field shows.
    std::string FieldText(const std::string& name, int32_t id) {
        PlotWindow* w = Window(name);
        auto* field = dynamic_cast<dalvex::TextEditControl*>(w->rootControl->FindById(id));
        EXPECT_NE(field, nullptr) << "field " << id;
        if (field == nullptr) return "";
        char text[256] = "";
        GetWindowTextA(reinterpret_cast<HWND>(field->editRecord), text, sizeof text);
        return text;
    }

    // The items the last popup offered enabled (1-based).
    std::set<int32_t> EnabledItemsOfLastPopup() {
        std::set<int32_t> items;
        const auto& shown = host().Toolbox().popups.shown;
        EXPECT_FALSE(shown.empty());
        if (shown.empty()) return items;
        for (size_t i = 0; i < shown.back().items.size(); ++i)
            if (shown.back().items[i].enabled) items.insert(int32_t(i) + 1);
        return items;
    }

    // The window's plot view as the screen shows it.
    std::vector<gfx::Rgb> PlotPicture(const std::string& name) {
        std::vector<gfx::Rgb> pixels;
        PlotWindow* w = Window(name);
        auto surface = standin::PortSurface(w->Port());
        EXPECT_NE(surface, nullptr);
        if (surface == nullptr) return pixels;
        const HostRect r = w->plotView->bounds;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.push_back(surface->ColorAt(x, y));
        return pixels;
    }
};

// ---- the Plot popup follows the source ---------------------------------------------------------

// Waves for every kind of source: a Z matrix, three waves and a matrix of
// X, Y, Z rows for a triangulated surface.
constexpr char kSources[] =
    "Make/N=(20,20) m = sin(p/3)*cos(q/4)\n"
    "Make/N=60 x, y, z\n"
    "x = sqrt(p / 60) * cos(p * 2.399963)\n"
    "y = sqrt(p / 60) * sin(p * 2.399963)\n"
    "z = cos(3 * x) * cos(2 * y)\n"
    "Make/N=(60,3) xyz = (1 - (q != 0)) * x[p] + (1 - (q != 1)) * y[p] + (1 - (q != 2)) * z[p]\n";

struct SourceCase {
    const char* how;
    // Sets the source of window v, whose panel shows its Display Settings.
    std::string lines;
    std::set<int32_t> enabled;
    int32_t choice;
};

TEST_F(PanelClicks, ThePlotPopupOffersThePlotTypesOfTheSourceAndItsChoiceChangesThePlot) {
    const std::set<int32_t> surfaces{1, 2, 3, 4}, waves{5, 6}, triangles{1, 5, 6, 7, 8, 9};
    Script(kSources);
    // The window starts from another kind of source, so that every case
    // changes what the popup offers.
    const SourceCase cases[] = {
        {"matrix by keyword", "ModifyVelmar srcWave=m\n", surfaces, kFill},
        {"waves by keyword", "ModifyVelmar srcWave=(x,y,z)\n", waves, kPath},
        {"triangles by keyword", "ModifyVelmar srcWave=xyz, srcType=2\n", triangles, kTriangleSurface},
        {"matrix by the Source dialog", "@answer-dialog 1119 choose 3 0 choose 4 \"m\" click 1\n", surfaces,
         kSmootherFill},
        {"waves by the Source dialog",
         "@answer-dialog 1119 choose 3 2 choose 4 \"x\" choose 5 \"y\" choose 6 \"z\" click 1\n", waves, kPath},
        {"triangles by the Source dialog", "@answer-dialog 1119 choose 3 1 choose 4 \"xyz\" click 1\n", triangles,
         kTriangleSurface},
        {"matrix by Alt-click of Source", "", surfaces, kFill},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.how);
        const bool matrix = c.enabled == surfaces;
        Script(std::string("CreateVelmar/N=v\nModifyVelmar update=1, showSettings, srcWave=") +
               (matrix ? "(x,y,z)" : "m") + "\n@idle\n");
        PlotWindow* w = Window("v");
        ASSERT_NE(w, nullptr);
        const std::string dialogLine = c.lines.rfind("@answer-dialog", 0) == 0 ? c.lines : "";
        if (c.lines.empty())
            Script(AltClickOn("v", dalvex::kControlSourceButton));
        else if (!dialogLine.empty())
            Script(dialogLine + ClickOn("v", dalvex::kControlSourceButton));
        else
            Script(c.lines);
        Script("@idle\n");

        // Nothing chosen: what the popup offers.
        Script("@answer-popup 0\n" + ClickOn("v", dalvex::kControlPlotTypePopup));
        EXPECT_EQ(EnabledItemsOfLastPopup(), c.enabled);

        const std::vector<gfx::Rgb> before = PlotPicture("v");
        const std::string out =
            Script("@answer-popup " + std::to_string(c.choice) + "\n" + ClickOn("v", dalvex::kControlPlotTypePopup) +
                   "@idle\n");
        EXPECT_EQ(out.find("nothing chosen"), std::string::npos) << out;
        EXPECT_EQ(w->settings.plotType, 1 << (c.choice - 1));
        EXPECT_TRUE(PlotPicture("v") != before) << "the picture stayed as it was";
        ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
    }
}

}  // namespace
}  // namespace dalvex_test

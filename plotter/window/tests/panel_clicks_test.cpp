// The panel worked as a user works it: scripts run through the script runner
// (clicks, popup and dialog answers, typing) against the plug-in attached
// from this program, and the panel's controls looked at from inside.
#include "script_host.h"

#include "buttons.h"
#include "dalvex_errors.h"

#include "panel_link.h"
#include "plot_engine.h"
#include "label_items.h"
#include "popup_menu_control.h"
#include "text_items.h"
#include "text_edit_control.h"

#include <standin/gfx.h>
#include <standin/host_drawing.h>
#include <standin/win32_user.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::Control;
using dalvex::PlotWindow;

// Items of the Plot popup.
enum : int32_t { kFill = 3, kSmootherFill = 4, kPath = 6, kTriangleSurface = 8 };

class PanelClicks : public DalvexScriptHost {
protected:
    void TearDown() override {
        standin::win32::SetKeyDown(VK_MENU, false);
        standin::win32::SetKeyDown(VK_SHIFT, false);
        DalvexScriptHost::TearDown();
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

    // Types the text into the field, in place of all it holds: a click at
    // its start, a Shift-click at its end, the text and Return.
    std::string TypeInto(const std::string& name, int32_t id, const std::string& text) {
        Control* c = Window(name)->rootControl->FindById(id);
        const int32_t y = (c->bounds.top + c->bounds.bottom) / 2;
        return "@click " + name + " " + std::to_string(c->bounds.left + 4) + " " + std::to_string(y) +
               "\n@key-down VK_SHIFT\n@click " + name + " " + std::to_string(c->bounds.right - 3) + " " +
               std::to_string(y) + "\n@key-up VK_SHIFT\n@type \"" + text + "\\n\"\n";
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

    // Whether the window shows the control as it draws itself now (a popup:
    // with its current item).
    bool ShowsItsCurrentItem(PlotWindow* w, int32_t id) {
        Control* c = w->rootControl->FindById(id);
        auto surface = standin::PortSurface(w->Port());
        if (c == nullptr || surface == nullptr) return false;
        auto pixels = [&] {
            std::vector<gfx::Rgb> out;
            for (int y = c->bounds.top; y < c->bounds.bottom; ++y)
                for (int x = c->bounds.left; x < c->bounds.right; ++x) out.push_back(surface->ColorAt(x, y));
            return out;
        };
        const std::vector<gfx::Rgb> shown = pixels();
        GrafPtr saved = nullptr;
        GetPort(&saved);
        SetPort(w->Port());
        c->Draw();
        SetPort(saved);
        return pixels() == shown;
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
    "SetScale/P x 5, 2, \"\", m\n"
    "SetScale/P y -3, 0.5, \"\", m\n"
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
        // Each case starts from the factory settings, not from the window
        // the case before closed.
        Script(std::string("CreateVelmar/N=v\nModifyVelmar factoryDefaults\n") +
               "ModifyVelmar update=1, showSettings, srcWave=" + (matrix ? "(x,y,z)" : "m") + "\n@idle\n");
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

// ---- the Plot popup when the source is gone ---------------------------------------------------

TEST_F(PanelClicks, WhenThePlotLosesItsSourceThePlotPopupOffersNoTypeUntilANewSourceComes) {
    Script("Make/N=(20,20) rw = sin(p/3)*cos(q/4)\n");
    const struct {
        const char* how;
        const char* lines;
    } cases[] = {
        // A matrix remade as a 1-D wave of its name stays the window's
        // source (see IdleSourceReload): the plot has not lost it.
        {"the clear keyword", "ModifyVelmar clear\n"},
        {"cleared, killed and made again", "ModifyVelmar clear\nKillWaves rw\nMake/N=(20,20) rw = p*q\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Script("Make/O/N=(20,20) rw = sin(p/3)*cos(q/4)\nCreateVelmar/N=v\nModifyVelmar factoryDefaults\n"
               "ModifyVelmar update=1, showSettings, srcWave=rw, plotType=3\n@idle\n");
        PlotWindow* w = Window("v");
        ASSERT_NE(w, nullptr);
        Script(std::string(c.lines) + "@idle\n");
        EXPECT_EQ(FieldText("v", dalvex::kControlInfoText), "Source not selected");
        const int16_t typeBefore = w->settings.plotType;
        const std::vector<gfx::Rgb> before = PlotPicture("v");

        // What the popup offers: nothing.
        Script("@answer-popup 0\n" + ClickOn("v", dalvex::kControlPlotTypePopup));
        EXPECT_EQ(EnabledItemsOfLastPopup(), std::set<int32_t>{});
        // A choice of every item, by its text and by its number, is refused
        // and changes neither the plot type nor the picture.
        for (const char* answer : {"\"Smoother Fill\"", "\"Point Cloud\"", "2", "5"}) {
            SCOPED_TRACE(answer);
            const std::string out = Script(std::string("@answer-popup ") + answer + "\n" +
                                           ClickOn("v", dalvex::kControlPlotTypePopup) + "@idle\n");
            EXPECT_NE(out.find("disabled, nothing chosen"), std::string::npos) << out;
            EXPECT_EQ(w->settings.plotType, typeBefore);
            EXPECT_TRUE(PlotPicture("v") == before) << "the picture changed";
        }
        auto* popup = dynamic_cast<dalvex::PopupMenuControl*>(w->rootControl->FindById(dalvex::kControlPlotTypePopup));
        ASSERT_NE(popup, nullptr);
        EXPECT_LT(popup->currentItem, 1) << "the popup still shows a type";
        EXPECT_TRUE(ShowsItsCurrentItem(w, dalvex::kControlPlotTypePopup)) << "the popup shows another item";

        // A new source brings its types back.
        Script("Make/O/N=(20,20) rw2 = p*q\nModifyVelmar srcWave=rw2\n@idle\n@answer-popup 0\n" +
               ClickOn("v", dalvex::kControlPlotTypePopup));
        EXPECT_EQ(EnabledItemsOfLastPopup(), (std::set<int32_t>{1, 2, 3, 4}));
        ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
        Script("KillWaves/Z rw2\n");
    }
}

// ---- every check box is enabled exactly when a click does something -----------------------

// Whether the control is drawn in normal text (dark pixels), else greyed
// (grey pixels and no dark one): 1, 0, or -1 when it shows neither.
int32_t DrawnEnabled(PlotWindow* w, int32_t id) {
    Control* c = w->rootControl->FindById(id);
    auto surface = standin::PortSurface(w->Port());
    if (c == nullptr || surface == nullptr) return -1;
    int dark = 0, grey = 0;
    for (int y = c->bounds.top; y < c->bounds.bottom; ++y)
        for (int x = c->bounds.left; x < c->bounds.right; ++x) {
            const gfx::Rgb p = surface->ColorAt(x, y);
            const int most = std::max({p.r, p.g, p.b});
            if (most < 64) ++dark;
            else if (most >= 100 && most <= 150) ++grey;
        }
    if (dark > 0) return 1;
    return grey > 0 ? 0 : -1;
}

TEST_F(PanelClicks, EveryCheckBoxOfEveryPlotTypeIsShownEnabledExactlyWhenAClickOnItTakesEffect) {
    Script(kSources);
    // The settings each box stands for.
    auto grids = [](PlotWindow* w) { return int32_t(w->settings.grids); };
    auto fillFrame = [](PlotWindow* w) { return int32_t(w->settings.fillFrame); };
    auto labels = [](PlotWindow* w) { return int32_t(w->settings.drawTicks); };
    auto live = [](PlotWindow* w) { return w->liveUpdate; };
    const struct {
        int32_t id;
        const char* title;
        std::function<int32_t(PlotWindow*)> setting;
    } boxes[] = {{dalvex::kControlShowGrids, "Show Grids", grids},
                 {dalvex::kControlShowFillFrame, "Show Fill Frame", fillFrame},
                 {dalvex::kControlTickLabels, "Show Labels", labels},
                 {dalvex::kControlAlwaysUpdate, "Always Update", live}};
    // Each plot type, chosen by the popup from a window that last showed
    // Fill (every box enabled), with the boxes expected enabled.
    const struct {
        int32_t item;
        const char* source;
        std::set<int32_t> enabled;
    } types[] = {
        {1, "m", {dalvex::kControlTickLabels, dalvex::kControlAlwaysUpdate}},
        {2, "m", {dalvex::kControlShowGrids, dalvex::kControlTickLabels, dalvex::kControlAlwaysUpdate}},
        {3, "m", {dalvex::kControlShowGrids, dalvex::kControlShowFillFrame, dalvex::kControlTickLabels,
                  dalvex::kControlAlwaysUpdate}},
        {4, "m", {dalvex::kControlShowGrids, dalvex::kControlShowFillFrame, dalvex::kControlTickLabels,
                  dalvex::kControlAlwaysUpdate}},
        {5, "(x,y,z)", {dalvex::kControlShowGrids, dalvex::kControlTickLabels, dalvex::kControlAlwaysUpdate}},
        {6, "(x,y,z)", {dalvex::kControlShowGrids, dalvex::kControlTickLabels, dalvex::kControlAlwaysUpdate}},
        {7, "xyz, srcType=2", {dalvex::kControlShowGrids, dalvex::kControlTickLabels, dalvex::kControlAlwaysUpdate}},
        {8, "xyz, srcType=2", {dalvex::kControlShowGrids, dalvex::kControlShowFillFrame, dalvex::kControlTickLabels,
                               dalvex::kControlAlwaysUpdate}},
        {9, "xyz, srcType=2", {dalvex::kControlShowGrids, dalvex::kControlShowFillFrame, dalvex::kControlTickLabels,
                               dalvex::kControlAlwaysUpdate}},
    };
    for (const auto& t : types) {
        for (const auto& box : boxes) {
            SCOPED_TRACE("plot type " + std::to_string(t.item) + ", " + box.title);
            Script("CreateVelmar/N=v\nModifyVelmar factoryDefaults\n"
                   "ModifyVelmar update=1, showSettings, srcWave=m, plotType=3\n@idle\n");
            PlotWindow* w = Window("v");
            ASSERT_NE(w, nullptr);
            Script(std::string("ModifyVelmar srcWave=") + t.source + "\n@idle\n@answer-popup " +
                   std::to_string(t.item) + "\n" + ClickOn("v", dalvex::kControlPlotTypePopup) + "@idle\n");
            ASSERT_EQ(w->settings.plotType, 1 << (t.item - 1));
            auto* check = dynamic_cast<dalvex::CheckBox*>(w->rootControl->FindById(box.id));
            ASSERT_NE(check, nullptr);
            const bool enabled = t.enabled.count(box.id) != 0;
            EXPECT_EQ(check->enabled != 0, enabled);
            EXPECT_EQ(DrawnEnabled(w, box.id), enabled ? 1 : 0) << "drawn otherwise than it acts";

            const int32_t value = check->value;
            const int32_t setting = box.setting(w);
            const std::vector<gfx::Rgb> picture = PlotPicture("v");
            Script(ClickOn("v", box.id) + "@idle\n");
            if (enabled) {
                EXPECT_NE(check->value, value) << "an enabled box ignored the click";
                EXPECT_NE(box.setting(w), setting);
            } else {
                EXPECT_EQ(check->value, value);
                EXPECT_EQ(box.setting(w), setting);
                EXPECT_TRUE(PlotPicture("v") == picture) << "a disabled box changed the plot";
                EXPECT_EQ(DrawnEnabled(w, box.id), 0);
            }
            ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
        }
    }
}

// ---- after the point cloud, each type of X, Y, Z rows draws as itself -----------------------

TEST_F(PanelClicks, EachTypeChosenAfterThePointCloudOfRowsIsDrawnAsWhenChosenAfterScatter) {
    Script(kSources);
    for (int32_t item : {5, 6, 7, 8}) {
        SCOPED_TRACE("plot type " + std::to_string(item));
        std::vector<gfx::Rgb> pictures[2];
        int32_t grids[2] = {};
        const int32_t before[2] = {5, 1};
        for (int k = 0; k < 2; ++k) {
            Script("CreateVelmar/N=v\nModifyVelmar factoryDefaults\n"
                   "ModifyVelmar update=1, showSettings, srcWave=xyz, srcType=2\n@idle\n");
            PlotWindow* w = Window("v");
            ASSERT_NE(w, nullptr);
            for (int32_t choice : {before[k], item})
                Script("@answer-popup " + std::to_string(choice) + "\n" +
                       ClickOn("v", dalvex::kControlPlotTypePopup) + "@idle\n");
            ASSERT_EQ(w->settings.plotType, 1 << (item - 1));
            pictures[k] = PlotPicture("v");
            grids[k] = DrawnEnabled(w, dalvex::kControlShowGrids);
            ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
        }
        EXPECT_TRUE(pictures[1] == pictures[0]) << "drawn otherwise after the point cloud";
        EXPECT_EQ(grids[1], grids[0]);
        EXPECT_EQ(grids[1], 1) << "Show Grids is greyed";
    }
}

// ---- the Plot popup shows the type drawn after the source is chosen again -----------------

TEST_F(PanelClicks, ThePlotPopupShowsTheTypeDrawnAfterTheSameSourceIsChosenAgain) {
    Script(kSources);
    const struct {
        const char* start;
        const char* again;
        int32_t item;
    } cases[] = {
        {"srcWave=xyz, srcType=2, plotType=1", "ModifyVelmar srcType=2\n", 1},
        {"srcWave=xyz, srcType=2, plotType=1", "@answer-dialog 1119 choose 3 1 choose 4 \"xyz\" click 1\n", 1},
        {"srcWave=xyz, srcType=2, plotType=8", "ModifyVelmar srcType=2\n", 8},
        {"srcWave=(x,y,z), plotType=6", "ModifyVelmar srcWave=(x,y,z)\n", 6},
        {"srcWave=m, plotType=4", "ModifyVelmar srcType=1\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + ", then " + c.again);
        Script(std::string("CreateVelmar/N=v\nModifyVelmar factoryDefaults\nModifyVelmar update=1, showSettings, ") +
               c.start + "\n@idle\n");
        PlotWindow* w = Window("v");
        ASSERT_NE(w, nullptr);
        const std::vector<gfx::Rgb> picture = PlotPicture("v");
        const bool dialog = std::string(c.again).rfind("@answer-dialog", 0) == 0;
        Script(c.again + (dialog ? ClickOn("v", dalvex::kControlSourceButton) : std::string()) + "@idle\n");
        EXPECT_EQ(w->settings.plotType, 1 << (c.item - 1));
        EXPECT_TRUE(PlotPicture("v") == picture) << "the plot changed its type";
        auto* popup = dynamic_cast<dalvex::PopupMenuControl*>(w->rootControl->FindById(dalvex::kControlPlotTypePopup));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->currentItem, c.item);
        EXPECT_TRUE(ShowsItsCurrentItem(w, dalvex::kControlPlotTypePopup)) << "the popup shows another item";
        ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
    }
}

// The Rotate button retitled while it is disabled (a clear while the plot
// turns in the background) shows its new title alone, as the window shows it
// when drawn anew, not the new title over the old one.
TEST_F(PanelClicks, TheRotateButtonRetitledWhileDisabledShowsItsNewTitleAlone) {
    Script(kSources);
    Script("CreateVelmar/N=v\nModifyVelmar factoryDefaults\nModifyVelmar update=1, showTools\n@idle\n");
    PlotWindow* w = Window("v");
    ASSERT_NE(w, nullptr);
    Control* rotate = w->rootControl->FindById(dalvex::kControlRotateButton);
    ASSERT_NE(rotate, nullptr);
    auto button = [&] {
        std::vector<gfx::Rgb> pixels;
        auto surface = standin::PortSurface(w->Port());
        for (int y = rotate->bounds.top; y < rotate->bounds.bottom; ++y)
            for (int x = rotate->bounds.left; x < rotate->bounds.right; ++x) pixels.push_back(surface->ColorAt(x, y));
        return pixels;
    };
    const struct {
        const char* how;
        std::string lines;
    } cases[] = {
        {"clear keyword", "ModifyVelmar clear\n@idle\n"},
        {"Clear button", "@answer-message-box ok\n" + ClickOn("v", dalvex::kControlClearButton) + "@idle\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Script("ModifyVelmar srcWave=m, idleEventRotation=1\n@idle\n");
        ASSERT_STREQ(rotate->title, "Stop");
        Script(c.lines);
        EXPECT_STREQ(rotate->title, "Rotate");
        const std::vector<gfx::Rgb> shown = button();
        InvalidateRect(w->Hwnd(), nullptr, TRUE);
        Script("@idle\n");
        EXPECT_TRUE(button() == shown) << "the button shows another face than the window drawn anew";
    }
}

// Rotate with Alt held spins a point cloud of X, Y, Z rows as a point cloud:
// afterwards the window shows the cloud at the angles the spin reached, as
// a window given those angles does, not an empty plot.
TEST_F(PanelClicks, AnAltSpinOfAPointCloudOfRowsKeepsTheCloud) {
    Script(kSources);
    const std::string cloud = "ModifyVelmar factoryDefaults\nModifyVelmar srcWave=xyz, srcType=2, update=1, plotType=1\n";
    Script("CreateVelmar/N=v\n" + cloud + "ModifyVelmar showTools\n@idle\n");
    PlotWindow* v = Window("v");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->settings.pointCloudMode, 1);
    Script("@press-at-button-poll 3\n" + AltClickOn("v", dalvex::kControlRotateButton) + "@idle\n");
    EXPECT_EQ(v->settings.pointCloudMode, 1);
    EXPECT_EQ(v->settings.plotType, 1);
    double theta = 0, phi = 0;
    ASSERT_NE(v->plotView->engine, nullptr);
    v->plotView->engine->GetViewAngles(&theta, &phi);
    EXPECT_NE(phi, 33.0) << "the plot did not spin";
    const std::vector<gfx::Rgb> spun = PlotPicture("v");
    Script("CreateVelmar/N=u\n" + cloud + "ModifyVelmar theta=" + std::to_string(theta) + ", phi=" +
           std::to_string(phi) + "\n@idle\n");
    EXPECT_TRUE(spun == PlotPicture("u")) << "the spun window shows another picture than the cloud";
}

// ---- a source type the source cannot take ------------------------------------------------

// A keyword that changes what a popup of the shown view stands for leaves
// the popup showing its new item: the window is not drawn again as a whole.
TEST_F(PanelClicks, APopupWhoseItemAKeywordChangesShowsTheNewItem) {
    Script(kSources);
    Script("CreateVelmar/N=v\nModifyVelmar factoryDefaults\nModifyVelmar update=1, srcWave=m, plotType=3\n@idle\n");
    PlotWindow* w = Window("v");
    ASSERT_NE(w, nullptr);
    const struct {
        const char* view;
        const char* keywords;
        int32_t popup;
        int32_t item;
    } cases[] = {
        {"showSettings", "drawBox=1, drawFrame=1", dalvex::kControlFramePopup, 4},
        {"showSettings", "drawFrame=0", dalvex::kControlFramePopup, 3},
        {"showSettings", "plotXLines=1", dalvex::kControlPlotTypePopup, 0},
        {"showColors", "palette=Rainbow", dalvex::kControlColorTablePopup, 2},
        {"showColors", "palette=terrain", dalvex::kControlColorTablePopup, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keywords);
        Script(std::string("ModifyVelmar ") + c.view + "\n@idle\nModifyVelmar " + c.keywords + "\n@idle\n");
        auto* popup = dynamic_cast<dalvex::PopupMenuControl*>(w->rootControl->FindById(c.popup));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->currentItem, c.item);
        EXPECT_TRUE(ShowsItsCurrentItem(w, c.popup)) << "the popup shows another item";
    }
}

TEST_F(PanelClicks, ASourceTypeTheSourceCannotTakeAnswersItsCodeAndLeavesThePlotAsItWas) {
    Script(kSources);
    Script("Make/N=(10,4) m4 = sin(p/2) + q\n");
    const struct {
        const char* how;
        const char* source;
        const char* keyword;
        int32_t code;
        const char* info;
    } cases[] = {
        {"X, Y, Z rows of a matrix of 4 columns", "m4", "srcType=2", 10017, "Z Matrix: m4"},
        {"a type no source has", "m4", "srcType=7", 10026, "Z Matrix: m4"},
        {"type 0", "m4", "srcType=0", 10026, "Z Matrix: m4"},
        {"three waves from a single matrix", "m4", "srcType=4", -2, "Z Matrix: m4"},
        {"a matrix of Z from three waves", "(x,y,z)", "srcType=1", 10017, "X, Y, Z Waves: x; y; z; "},
        {"the rows of three waves", "(x,y,z)", "srcType=2", 10017, "X, Y, Z Waves: x; y; z; "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + ": " + c.keyword);
        Script(std::string("CreateVelmar/N=v\nModifyVelmar factoryDefaults\nModifyVelmar update=1, srcWave=") +
               c.source + ", showTools\n@idle\n");
        PlotWindow* w = Window("v");
        ASSERT_NE(w, nullptr);
        const dalvex::PlotSettings before = w->settings;
        const std::vector<gfx::Rgb> picture = PlotPicture("v");
        EXPECT_EQ(Run(std::string("ModifyVelmar ") + c.keyword), c.code);
        Script("@idle\n");
        EXPECT_EQ(w->settings.srcType, before.srcType);
        EXPECT_EQ(w->settings.plotType, before.plotType);
        EXPECT_NE(w->sources[0].wave, nullptr);
        EXPECT_NE(w->plotView->engine, nullptr);
        EXPECT_EQ(FieldText("v", dalvex::kControlInfoText), c.info);
        EXPECT_TRUE(PlotPicture("v") == picture) << "the picture changed";
        auto* rotate = dynamic_cast<dalvex::BevelButton*>(w->rootControl->FindById(dalvex::kControlRotateButton));
        ASSERT_NE(rotate, nullptr);
        EXPECT_EQ(rotate->enabled, 1);
        // Without reporting, the same answers 0 and changes nothing either.
        EXPECT_EQ(Run(std::string("ModifyVelmar/Z ") + c.keyword), 0);
        Script("@idle\n");
        EXPECT_EQ(w->settings.srcType, before.srcType);
        EXPECT_TRUE(PlotPicture("v") == picture) << "the picture changed";
        ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
    }
    // A type the source can take is taken: the rows of a matrix of three
    // columns are scattered points.
    Script("CreateVelmar/N=v\nModifyVelmar factoryDefaults\nModifyVelmar update=1, srcWave=xyz\n@idle\n");
    PlotWindow* w = Window("v");
    ASSERT_NE(w, nullptr);
    const std::vector<gfx::Rgb> matrix = PlotPicture("v");
    EXPECT_EQ(Run("ModifyVelmar srcType=2"), 0);
    Script("@idle\n");
    EXPECT_EQ(w->settings.srcType, 2);
    EXPECT_EQ(w->settings.plotType, 16);
    EXPECT_EQ(FieldText("v", dalvex::kControlInfoText), "X, Y, Z Matrix: xyz");
    EXPECT_TRUE(PlotPicture("v") != matrix) << "the scattered points were not drawn";
    ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
}

TEST_F(PanelClicks, ASourceTypeGivenToAWindowWithoutSourceIsKeptAndTheWindowKeepsItsAnnotations) {
    Script(kSources);
    Script("CreateVelmar/N=v\nModifyVelmar factoryDefaults\nModifyVelmar addAnnotation(t1)=\"Hello\"\n@idle\n");
    PlotWindow* w = Window("v");
    ASSERT_NE(w, nullptr);
    // Neither the type nor an update finds a source to build a plot from.
    EXPECT_EQ(Run("ModifyVelmar srcType=2"), 0);
    EXPECT_EQ(Run("ModifyVelmar fullUpdate"), 0);
    EXPECT_EQ(Run("ModifyVelmar update"), 0);
    Script("@idle\nGetVelmar annotationList\n@expect-variable S_LabelNames \"t1;\"\n");
    EXPECT_EQ(w->settings.srcType, 2);
    // The next source is read as the type says.
    EXPECT_EQ(Run("ModifyVelmar srcWave=xyz, srcType=2"), 0);
    EXPECT_EQ(FieldText("v", dalvex::kControlInfoText), "X, Y, Z Matrix: xyz");
    ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
}

TEST_F(PanelClicks, ACollapsedWindowGivenTheFactorySettingsStaysCollapsedAndItsToggleExpandsIt) {
    Script(kSources);
    Script("CreateVelmar/N=v\nModifyVelmar srcWave=m\n@idle\n");
    PlotWindow* w = Window("v");
    ASSERT_NE(w, nullptr);
    const int32_t expanded = w->platformWindow->PortWidth();
    Script(ClickOn("v", dalvex::kControlExpandToggle) + "@idle\nModifyVelmar factoryDefaults\n@idle\n");
    const int32_t collapsed = w->platformWindow->PortWidth();
    EXPECT_LT(collapsed, expanded);
    EXPECT_EQ(w->settings.expandWindow, 0);
    // Collapsing again changes nothing; the toggle shows the panel.
    EXPECT_EQ(Run("ModifyVelmar expandWindow=0"), 0);
    EXPECT_EQ(w->platformWindow->PortWidth(), collapsed);
    Script("@idle\n" + ClickOn("v", dalvex::kControlExpandToggle) + "@idle\n");
    EXPECT_EQ(w->platformWindow->PortWidth(), expanded);
    EXPECT_EQ(w->settings.expandWindow, 1);
    ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
}

// ---- Alt-click of Source takes the first matrix it can plot ---------------------------------

TEST_F(PanelClicks, AltClickOfSourcePassesOverTextAndComplexMatricesToTheFirstItCanPlot) {
    const struct {
        const char* folder;  // named by the matrices it holds first
        const char* waves;
        const char* plotted;
    } cases[] = {
        {"text", "Make/T/N=(5,5) labels\nMake/N=(20,20) m = sin(p/3)*cos(q/4)\n", "Z Matrix: m"},
        {"complex", "Make/C/N=(20,20) c\nMake/N=(20,20) m = sin(p/3)*cos(q/4)\n", "Z Matrix: m"},
        {"neither", "Make/T/N=(5,5) labels\nMake/C/N=(20,20) c\n", "Z Matrix: ddd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        Script(std::string("NewDataFolder/O/S root:") + c.folder + "\n" + c.waves +
               "CreateVelmar/N=v\nModifyVelmar factoryDefaults\nModifyVelmar update=1\n@idle\n");
        PlotWindow* w = Window("v");
        ASSERT_NE(w, nullptr);
        Script(AltClickOn("v", dalvex::kControlSourceButton) + "@idle\n");
        EXPECT_NE(w->plotView->engine, nullptr) << "nothing was plotted";
        EXPECT_EQ(FieldText("v", dalvex::kControlInfoText), c.plotted);
        ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
        Script("SetDataFolder root:\n");
    }
}

TEST_F(PanelClicks, AltClickOfSourceAfterThreeWavesLeavesTheirWavesFree) {
    Script("Make/N=(20,20) m = sin(p/3)*cos(q/4)\nMake/N=30 x = p, y = p*p, z = sin(p)\n"
           "CreateVelmar/N=v\nModifyVelmar srcWave=(x, y, z), plotType=5, update=1\n@idle\n");
    Script(AltClickOn("v", dalvex::kControlSourceButton) + "@idle\n");
    EXPECT_EQ(FieldText("v", dalvex::kControlInfoText), "Z Matrix: m");
    // The matrix is the whole source: no wave of the three is held.
    Script("KillWaves x, y, z\nKillWaves m\n@expect-result 733\n");
}

// ---- an update that finds the source unreadable says so -----------------------------------

TEST_F(PanelClicks, AnUpdateThatFindsTheSourceWaveNoLongerPlottableAnswersItsCodeAndClearsThePlot) {
    const struct {
        const char* keyword;
        const char* change;
        int32_t code;
    } cases[] = {
        {"update", "", 0},
        {"fullUpdate", "", 0},
        {"update", "Make/O/N=400 rw", 10017},
        {"fullUpdate", "Make/O/N=400 rw", 10017},
        {"update", "Make/O/N=(20,20)/C rw", 10017},
        {"fullUpdate", "Make/O/N=(20,20)/C rw", 10017},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " after \"" + c.change + "\"");
        Script("Make/O/N=(20,20) rw = sin(p/3)*cos(q/4)\nCreateVelmar/N=v\nModifyVelmar factoryDefaults\n"
               "ModifyVelmar srcWave=rw, showSettings\n@idle\n");
        PlotWindow* w = Window("v");
        ASSERT_NE(w, nullptr);
        // The change and the keyword before the window's next idle turn.
        if (*c.change != '\0') {
            ASSERT_EQ(Run(c.change), 0);
        }
        EXPECT_EQ(Run(std::string("ModifyVelmar ") + c.keyword), c.code);
        Script("@idle\n");
        if (c.code == 0) {
            EXPECT_NE(w->plotView->engine, nullptr);
            EXPECT_EQ(FieldText("v", dalvex::kControlInfoText), "Z Matrix: rw");
        } else {
            // The plot is emptied; the window keeps its source, to draw it
            // once the wave makes a plot again, and offers its plot types.
            EXPECT_EQ(w->plotView->engine, nullptr);
            EXPECT_EQ(FieldText("v", dalvex::kControlInfoText), "Z Matrix: rw");
            Script("@answer-popup 0\n" + ClickOn("v", dalvex::kControlPlotTypePopup));
            EXPECT_EQ(EnabledItemsOfLastPopup(), (std::set<int32_t>{1, 2, 3, 4}));
        }
        ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
    }
}

// ---- the collapsed window ------------------------------------------------------------------

TEST_F(PanelClicks, ACollapsedWindowShowsSourceTheInfoFieldAndTheToggleWhichExpandsItAgain) {
    Script(kSources);
    Script("CreateVelmar/N=v\nModifyVelmar factoryDefaults\nModifyVelmar update=1, srcWave=m, showParams\n@idle\n");
    PlotWindow* w = Window("v");
    ASSERT_NE(w, nullptr);
    auto portRect = [&] { return w->platformWindow->PortRect(); };
    auto whole = [&] {
        std::vector<gfx::Rgb> pixels;
        auto surface = standin::PortSurface(w->Port());
        const HostRect r = portRect();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.push_back(surface->ColorAt(x, y));
        return pixels;
    };
    const HostRect expanded = portRect();
    const HostRect plot = w->plotView->bounds;
    const std::vector<gfx::Rgb> before = whole();
    const std::string info = FieldText("v", dalvex::kControlInfoText);

    // Collapsed by a click on the toggle (twice: the keyword's way too).
    for (const char* how : {"click", "keyword"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "click")
            Script(ClickOn("v", dalvex::kControlExpandToggle) + "@idle\n");
        else
            Script("ModifyVelmar expandWindow=0\n@idle\n");
        EXPECT_EQ(w->settings.expandWindow, 0);
        const HostRect collapsed = portRect();
        EXPECT_LT(collapsed.right - collapsed.left, expanded.right - expanded.left);
        EXPECT_EQ(collapsed.bottom - collapsed.top, expanded.bottom - expanded.top);
        EXPECT_EQ(w->plotView->bounds.right, plot.right) << "the plot changed its size";
        // Each control of the collapsed window lies whole inside it, right
        // of the plot, and none covers another.
        std::vector<HostRect> shown;
        for (int32_t id : {dalvex::kControlSourceButton, dalvex::kControlInfoText, dalvex::kControlExpandToggle}) {
            Control* c = w->rootControl->FindById(id);
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->visible) << "control " << id;
            EXPECT_GE(c->bounds.left, plot.right) << "control " << id;
            EXPECT_LE(c->bounds.right, collapsed.right) << "control " << id;
            for (const HostRect& other : shown)
                EXPECT_TRUE(c->bounds.left >= other.right || c->bounds.right <= other.left ||
                            c->bounds.top >= other.bottom || c->bounds.bottom <= other.top)
                    << "control " << id << " covers another";
            shown.push_back(c->bounds);
        }
        for (int32_t id = 3; id <= 68; ++id) {
            Control* c = w->rootControl->FindById(id);
            if (c == nullptr || id == dalvex::kControlInfoText || id == dalvex::kControlExpandToggle) continue;
            EXPECT_FALSE(c->visible) << "control " << id << " is shown";
        }
        EXPECT_EQ(FieldText("v", dalvex::kControlInfoText), info);
        // The info field's edit window lies inside the collapsed window too.
        auto* field = dynamic_cast<dalvex::TextEditControl*>(w->rootControl->FindById(dalvex::kControlInfoText));
        ASSERT_NE(field, nullptr);
        RECT edit{};
        GetWindowRect(reinterpret_cast<HWND>(field->editRecord), &edit);
        MapWindowPoints(nullptr, w->Hwnd(), reinterpret_cast<POINT*>(&edit), 2);
        EXPECT_LE(edit.right, collapsed.right);

        // Its toggle, clicked where it now is, expands the window again: the
        // window is drawn as before it was collapsed.
        Script(ClickOn("v", dalvex::kControlExpandToggle) + "@idle\n");
        EXPECT_EQ(w->settings.expandWindow, 1);
        const HostRect again = portRect();
        EXPECT_EQ(again.right - again.left, expanded.right - expanded.left);
        EXPECT_TRUE(whole() == before) << "the expanded window is drawn otherwise than before";
    }
    ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
}

// ---- every control that takes the panel's commands hears them ---------------------------

// The texts a field-text command carried last, slot by slo
std::vector<std::string> LastTexts(PlotWindow* w, int32_t code) {
    std::vector<std::string> texts;
    if (const dalvex::PanelRecordEntry* e = w->panelRecord.LastCommand(code))
        for (const auto& slot : e->texts.text) texts.push_back(slot);
    return texts;
}

struct Receiver {
    const char* what;
    // The view the panel shows, the source the window starts from and the
    // user's doing, through the runner.
    const char* view;
    const char* source;
    std::function<std::string()> doing;
    // What the controls that take the commands show afterwards.
    std::function<void(PlotWindow*)> check;
};

TEST_F(PanelClicks, EveryControlThatTakesPanelCommandsHearsThemWhenTheUserWorksThePanel) {
    Script(kSources);
    // Field-text commands and the fields that show their slots.
    const struct {
        int32_t code;
        std::vector<int32_t> fields;
    } fieldTexts[] = {{8199, {12, 13}}, {8204, {23, 21, 22}}, {8205, {33, 34}},
                      {8217, {17, 18}}, {8218, {19, 20}},     {8208, {11, 10}}};
    auto fieldsShow = [&](PlotWindow* w, int32_t code) {
        for (const auto& f : fieldTexts) {
            if (f.code != code) continue;
            const std::vector<std::string> texts = LastTexts(w, code);
            ASSERT_FALSE(texts.empty()) << "command " << code << " was not sent";
            for (size_t k = 0; k < f.fields.size(); ++k)
                EXPECT_EQ(FieldText("v", f.fields[k]), texts[k]) << "field " << f.fields[k] << ", command " << code;
        }
    };
    // The colour bar's left and right ends, as the screen shows them.
    auto barEnds = [&](PlotWindow* w) {
        auto surface = standin::PortSurface(w->Port());
        const HostRect r = w->rootControl->FindById(dalvex::kControlColorBar)->bounds;
        const int y = (r.top + r.bottom) / 2;
        return std::make_pair(surface->ColorAt(r.left + 3, y), surface->ColorAt(r.right - 4, y));
    };
    std::pair<gfx::Rgb, gfx::Rgb> barBefore;
    std::map<int32_t, std::string> textsBefore;
    std::vector<gfx::Rgb> pictureBefore;

    const Receiver receivers[] = {
        {"+180: the Theta and Phi fields (8199)", "showParams", "m",
         [&]() { return ClickOn("v", 28); },
         [&](PlotWindow* w) {
             EXPECT_EQ(FieldText("v", 12), "213.0");
             fieldsShow(w, 8199);
         }},
        {"+90: the Phi field (8199)", "showParams", "m", [&]() { return ClickOn("v", 35); },
         [&](PlotWindow*) { EXPECT_EQ(FieldText("v", 13), "123.0"); }},
        {"Alt-click of Source in a window without a source: the plot view and the Plot popup (8194), the "
         "scale, step, range and Z fields (8204, 8205, 8217, 8218, 8208)",
         "showParams", "",
         [&]() {
             for (int32_t id : {10, 11, 17, 18, 19, 20, 21, 22, 23, 33, 34}) textsBefore[id] = FieldText("v", id);
             return AltClickOn("v", dalvex::kControlSourceButton);
         },
         [&](PlotWindow* w) {
             ASSERT_NE(w->plotView->engine, nullptr);
             EXPECT_EQ(w->settings.srcType, 1);
             // The matrix's ranges along its scaled dimensions.
             EXPECT_EQ(FieldText("v", 17), "5");
             EXPECT_EQ(FieldText("v", 18), "43");
             EXPECT_EQ(FieldText("v", 19), "-3");
             EXPECT_EQ(FieldText("v", 20), "6.5");
             for (int32_t code : {8204, 8205, 8217, 8218, 8208}) fieldsShow(w, code);
             // Fields whose new text only the commands brought. (Z Scale
             // and the steps show what their keywords already put there.)
             for (int32_t id : {10, 11, 17, 18, 19, 20, 21, 23})
                 EXPECT_NE(FieldText("v", id), textsBefore[id]) << "field " << id << " kept its text";
             Script("ModifyVelmar showSettings\n@idle\n");
             Script("@answer-popup 0\n" + ClickOn("v", dalvex::kControlPlotTypePopup));
             EXPECT_EQ(EnabledItemsOfLastPopup(), (std::set<int32_t>{1, 2, 3, 4}));
         }},
        {"Home: the plot view (8212) and the angle fields", "showTools", "m",
         [&]() { return "ModifyVelmar theta=70, phi=80\n" + ClickOn("v", dalvex::kControlHomeButton); },
         [&](PlotWindow* w) {
             double theta = 0, phi = 0;
             w->plotView->engine->GetViewAngles(&theta, &phi);
             EXPECT_EQ(theta, 33);
             EXPECT_EQ(phi, 33);
             EXPECT_EQ(FieldText("v", 12), "33.0");
             EXPECT_EQ(FieldText("v", 13), "33.0");
         }},
        {"Clear: the plot view (8202)", "showTools", "m",
         [&]() { return "@answer-message-box ok\n" + ClickOn("v", dalvex::kControlClearButton); },
         [&](PlotWindow* w) { EXPECT_EQ(w->plotView->engine, nullptr); }},
        {"Update: the plot view (8196)", "showTools", "m",
         [&]() {
             Script("ModifyVelmar update=0\nModifyVelmar theta=80\n@idle\n");
             pictureBefore = PlotPicture("v");
             return ClickOn("v", dalvex::kControlUpdateButton) + "@idle\n";
         },
         [&](PlotWindow* w) {
             EXPECT_EQ(w->plotView->engine->redrawPending, 0);
             EXPECT_TRUE(PlotPicture("v") != pictureBefore) << "Update drew nothing";
         }},
        {"Alt-click of Rotate: the plot view (8203)", "showTools", "m",
         [&]() { return "@press-at-button-poll 5\n" + AltClickOn("v", dalvex::kControlRotateButton); },
         [&](PlotWindow* w) {
             double theta = 0, phi = 0;
             w->plotView->engine->GetViewAngles(&theta, &phi);
             EXPECT_EQ(phi, 43);
         }},
        {"Frame popup: the plot view (8201)", "showSettings", "m",
         [&]() {
             pictureBefore = PlotPicture("v");
             return "@answer-popup 2\n" + ClickOn("v", dalvex::kControlFramePopup) + "@idle\n";
         },
         [&](PlotWindow* w) {
             EXPECT_EQ(w->settings.drawFrame, 1);
             EXPECT_TRUE(PlotPicture("v") != pictureBefore) << "the frame was not drawn";
         }},
        {"Z-Max typed: the plot view (8224)", "showParams", "m",
         [&]() { return TypeInto("v", dalvex::kControlZMax, "0.25"); },
         [&](PlotWindow* w) { EXPECT_EQ(w->settings.zMax, 0.25); }},
        {"X-Labels typed: the plot view (8215)", "showLabels", "m",
         [&]() { return TypeInto("v", dalvex::kControlXLabels, "7"); },
         [&](PlotWindow* w) { EXPECT_EQ(w->settings.numXTicks, 7); }},
        {"Ctab popup: the plot view and the colour bar (8213)", "showColors", "m, plotType=3",
         [&]() {
             Script("@idle\n");
             barBefore = barEnds(Window("v"));
             pictureBefore = PlotPicture("v");
             return "@answer-popup \"Rainbow\"\n" + ClickOn("v", dalvex::kControlColorTablePopup) + "@idle\n";
         },
         [&](PlotWindow* w) {
             EXPECT_NE(barEnds(w), barBefore);
             EXPECT_TRUE(PlotPicture("v") != pictureBefore) << "the plot kept its colours";
         }},
        {"Reverse Ctab: the colour bar (8223)", "showColors", "m",
         [&]() {
             Script("@idle\n");
             barBefore = barEnds(Window("v"));
             return ClickOn("v", dalvex::kControlReverseColorTable) + "@idle\n";
         },
         [&](PlotWindow* w) {
             EXPECT_EQ(barEnds(w), std::make_pair(barBefore.second, barBefore.first));
         }},
    };
    for (const Receiver& r : receivers) {
        SCOPED_TRACE(r.what);
        // Each case starts from the factory settings, not from the window
        // the case before closed.
        Script(std::string("CreateVelmar/N=v\nModifyVelmar factoryDefaults\nModifyVelmar update=1, ") + r.view +
               (*r.source != '\0' ? std::string(", srcWave=") + r.source : std::string()) + "\n@idle\n");
        PlotWindow* w = Window("v");
        ASSERT_NE(w, nullptr);
        w->panelRecord.Clear();
        Script(r.doing());
        r.check(w);
        ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
    }
}

// ---- the fields take typing after every dialog of the panel ------------------------------

TEST_F(PanelClicks, AfterEveryDialogOfThePanelEndsItsNumberFieldsTakeTyping) {
    Script(kSources);
    const struct {
        const char* dialog;
        // The window's source, the view that shows the button, the button.
        const char* source;
        const char* view;
        int32_t button;
        // How the dialog is answered for "Do It" and for "Cancel".
        const char* doIt;
        const char* cancel;
    } dialogs[] = {
        {"Source Selection", "m", "showParams", dalvex::kControlSourceButton, "@answer-dialog 1119 click 1",
         "@answer-dialog 1119 click 2"},
        {"Export", "m", "showTools", dalvex::kControlExportButton, "@answer-dialog 1103 click 1",
         "@answer-dialog 1103 click 2"},
        {"Rotation", "m", "showTools", dalvex::kControlRotateButton,
         "@press-at-button-poll 2\n@answer-dialog 1112 click 1", "@press-at-button-poll 2\n@answer-dialog 1112 click 2"},
        {"Clear's question", "m", "showTools", dalvex::kControlClearButton, "@answer-message-box ok",
         "@answer-message-box cancel"},
        {"Scatter Settings", "(x,y,z)", "showSettings", dalvex::kControlScatterButton, "@answer-dialog 1120 click 1",
         "@answer-dialog 1120 click 2"},
        {"Contour Settings", "m", "showSettings", dalvex::kControlContourButton, "@answer-dialog 1122 click 1",
         "@answer-dialog 1122 click 2"},
        {"Triangle Prefs", "(x,y,z), plotType=8", "showSettings", dalvex::kControlTriangleButton,
         "@answer-dialog 1123 click 1", "@answer-dialog 1123 click 2"},
        {"Image Settings", "m", "showSettings", dalvex::kControlImageSettingsButton, "@answer-dialog 1125 click 1",
         "@answer-dialog 1125 click 2"},
        {"Selecting Axes", "m", "showAxes", dalvex::kControlSelectAxesButton, "@answer-dialog 1116 click 1",
         "@answer-dialog 1116 click 2"},
        {"Label Scaling", "m", "showAxes", dalvex::kControlLabelScalingButton, "@answer-dialog 1117 click 1",
         "@answer-dialog 1117 click 2"},
        {"Axes Labels", "m", "showAxes", dalvex::kControlAxesLabelsButton, "@answer-dialog 1124 click 1",
         "@answer-dialog 1124 click 2"},
        {"Annotation Editing", "m", "showLabels", dalvex::kControlAnnotationButton, "@answer-dialog 1113 click 1",
         "@answer-dialog 1113 click 2"},
        // The font dialog can only be cancelled from a script.
        {"the font dialog", "m", "showLabels", dalvex::kControlFontButton, "", ""},
    };
    int32_t angle = 40;
    for (const auto& d : dialogs) {
        for (const char* answer : {d.doIt, d.cancel}) {
            SCOPED_TRACE(std::string(d.dialog) + (answer == d.doIt ? ", Do It" : ", Cancel"));
            Script(std::string("CreateVelmar/N=v\nModifyVelmar factoryDefaults\nModifyVelmar update=1, srcWave=") +
                   d.source + ", " + d.view + "\n@idle\n");
            PlotWindow* w = Window("v");
            ASSERT_NE(w, nullptr);
            Script(std::string(answer) + "\n" + ClickOn("v", d.button) + "@idle\n");
            EXPECT_EQ(standin::win32::PendingAnswers(), 0u) << "the dialog did not come";
            Script("ModifyVelmar showParams\n@idle\n");
            // The Theta field, clicked and typed into.
            ++angle;
            Script(TypeInto("v", dalvex::kControlTheta, std::to_string(angle)));
            EXPECT_EQ(FieldText("v", dalvex::kControlTheta), std::to_string(angle));
            if (w->plotView->engine != nullptr) {
                double theta = 0, phi = 0;
                w->plotView->engine->GetViewAngles(&theta, &phi);
                EXPECT_EQ(theta, angle);
            }
            ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
            if (*d.doIt == '\0') break;
        }
    }
}

// ---- the angle fields follow a spin --------------------------------------------------------

TEST_F(PanelClicks, AfterASpinTheAngleFieldsShowTheAnglesAndLaterControlsKeepThem) {
    Script(kSources);
    const struct {
        const char* how;
        std::function<std::string()> spin;
    } spins[] = {
        {"Alt-click of Rotate", [&] { return AltClickOn("v", dalvex::kControlRotateButton); }},
        {"the Rotation dialog's OK",
         [&] { return "@answer-dialog 1112 click 1\n" + ClickOn("v", dalvex::kControlRotateButton); }},
        {"the Rotation dialog's Cancel",
         [&] { return "@answer-dialog 1112 click 2\n" + ClickOn("v", dalvex::kControlRotateButton); }},
        {"the rotateCloud keyword", [] { return std::string("ModifyVelmar rotateCloud\n"); }},
    };
    // Controls that apply the panel's fields to the plot afterwards.
    const struct {
        const char* what;
        const char* view;
        std::function<std::string()> doing;
    } laterControls[] = {
        {"the Frame popup's Edges", "showSettings",
         [&] { return "@answer-popup 2\n" + ClickOn("v", dalvex::kControlFramePopup); }},
        {"Update", "showTools", [&] { return ClickOn("v", dalvex::kControlUpdateButton); }},
        {"Return in the Z Scale field", "showParams", [&] { return TypeInto("v", dalvex::kControlZScale, "1"); }},
    };
    for (const auto& s : spins) {
        for (const auto& later : laterControls) {
            SCOPED_TRACE(std::string(s.how) + ", then " + later.what);
            Script("CreateVelmar/N=v\nModifyVelmar factoryDefaults\nModifyVelmar srcWave=m, showTools\n@idle\n");
            PlotWindow* w = Window("v");
            ASSERT_NE(w, nullptr);
            // Ten frames of 2 degrees each.
            Script("@press-at-button-poll 10\n" + s.spin() + "@idle\n");
            double theta = 0, phi = 0;
            w->plotView->engine->GetViewAngles(&theta, &phi);
            EXPECT_EQ(theta, 33);
            EXPECT_EQ(phi, 53);
            EXPECT_EQ(FieldText("v", dalvex::kControlTheta), "33.0");
            EXPECT_EQ(FieldText("v", dalvex::kControlPhi), "53.0");

            Script(std::string("ModifyVelmar ") + later.view + "\n@idle\n");
            Script(later.doing() + "@idle\n");
            w->plotView->engine->GetViewAngles(&theta, &phi);
            EXPECT_EQ(theta, 33);
            EXPECT_EQ(phi, 53);
            // The fields still hold the angles spun to: with one decimal as the
            // plot showed them, or plainly ("33") once a field's Return has
            // redrawn the number fields.
            EXPECT_EQ(std::stod(FieldText("v", dalvex::kControlTheta)), 33);
            EXPECT_EQ(std::stod(FieldText("v", dalvex::kControlPhi)), 53);
            Script("GetVelmar angleInfo\n@expect-variable V_Theta 33\n@expect-variable V_Phi 53\n");
            ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
        }
    }
}

// ---- a drag to a full turn keeps 360 degrees ---------------------------------------------

TEST_F(PanelClicks, ADragThatEndsAtAFullTurnKeeps360Degrees) {
    Script(kSources);
    const struct {
        const char* angles;
        int dh, dv;
        const char* theta;
        const char* phi;
    } cases[] = {
        // Half the horizontal move turns phi, the vertical move theta.
        {"theta=33, phi=350", 20, 0, "33", "360"},
        {"theta=350, phi=33", 0, 10, "360", "33"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angles);
        Script(std::string("CreateVelmar/N=v\nModifyVelmar factoryDefaults\nModifyVelmar update=1, srcWave=m, ") +
               c.angles + ", showSettings\n@idle\n");
        PlotWindow* w = Window("v");
        ASSERT_NE(w, nullptr);
        // The press in the middle of the plot, held while the window and the
        // plot take their first looks, the move in two steps (each seen
        // twice), and a rest before the release, so that nothing is thrown.
        const HostRect r = w->plotView->bounds;
        POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(w->Hwnd(), &at);
        std::string drag;
        auto sample = [&](int dh, int dv, const char* button, int times) {
            for (int i = 0; i < times; ++i)
                drag += "@mouse " + std::to_string(at.x + dh) + " " + std::to_string(at.y + dv) + button + "\n";
        };
        sample(0, 0, " down", 1);
        sample(0, 0, "", 3);
        sample(c.dh / 2, c.dv / 2, "", 2);
        sample(c.dh, c.dv, "", 8);
        sample(c.dh, c.dv, " up", 1);
        Script(drag + "@idle\n");
        const std::string expect = std::string("@expect-variable V_Theta ") + c.theta + "\n@expect-variable V_Phi " +
                                   c.phi + "\n";
        Script("GetVelmar angleInfo\n" + expect);
        EXPECT_EQ(FieldText("v", dalvex::kControlTheta), std::string(c.theta) + ".0");
        EXPECT_EQ(FieldText("v", dalvex::kControlPhi), std::string(c.phi) + ".0");
        // A control that reads the fields into the plot keeps the angles.
        Script("@answer-popup 2\n" + ClickOn("v", dalvex::kControlFramePopup) + "@idle\n");
        Script("GetVelmar angleInfo\n" + expect);
        // A full turn is drawn as no turn at all.
        const std::vector<gfx::Rgb> turned = PlotPicture("v");
        Script(std::string("ModifyVelmar theta=") + (c.dv != 0 ? "0" : c.theta) + ", phi=" + (c.dh != 0 ? "0" : c.phi) +
               "\n@idle\n");
        EXPECT_TRUE(PlotPicture("v") == turned) << "360 degrees are drawn otherwise than 0";
        ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
    }
}

// ---- an annotation's font set by keyword survives its dialog ------------------------------

// The annotation of that name in window c.
dalvex::Annotation* AnnotationNamed(PlotWindow* w, const char* name) {
    for (dalvex::TextItemNode* n = w->plotView->textItems->First(); n != nullptr; n = n->next)
        if (std::string(n->item->name) == name) return dynamic_cast<dalvex::Annotation*>(n->item);
    return nullptr;
}

TEST_F(PanelClicks, DoItInTheAnnotationDialogKeepsTheFontTheKeywordsGave) {
    Script(kSources);
    const struct {
        const char* keywords;
        int32_t size;
        const char* font;
    } cases[] = {
        {"annotationSize(t1)=12, annotationFont(t1)=\"Times\"", 12, "Times"},
        {"annotationFont(t1)=\"Courier\", annotationSize(t1)=10", 10, "Courier"},
        {"annotationSize(t1)=13", 13, "Geneva"},
        {"annotationSize(t1)=7, annotationFont(t1)=\"Arial\"", 7, "Arial"},
        {"annotationSize=14, annotationFont=\"Helvetica\"", 14, "Helvetica"},
        {"annotationSize(t1)=36", 36, "Geneva"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keywords);
        const std::string kept = "AnnotationSize(t1)=" + std::to_string(c.size) + ",AnnotationFont(t1)=\"" +
                                 c.font + "\"";
        // Each case in an experiment of its own: the macro the host keeps for
        // the last case's window would give this one another name.
        Script("@new-experiment\n" + std::string(kSources) +
               "@map-scratch-drive T\nCreateVelmar/N=c\nModifyVelmar srcWave=m, addAnnotation(t1)=\"A\\rB\", " +
               std::string(c.keywords) + "\n@idle\n");
        // Opened twice and closed with Do It, nothing changed: once in the
        // window the keywords made, once in the window the saved
        // experiment brings back.
        for (const char* window : {"made by keywords", "reopened"}) {
            SCOPED_TRACE(window);
            PlotWindow* w = Window("c");
            ASSERT_NE(w, nullptr);
            dalvex::Annotation* a = AnnotationNamed(w, "t1");
            ASSERT_NE(a, nullptr);
            const std::string at = std::to_string((a->rect.left + a->rect.right) / 2) + " " +
                                   std::to_string((a->rect.top + a->rect.bottom) / 2);
            Script("@answer-dialog 1113 click 1\n@click c " + at + "\n@click c " + at + "\n@idle\n");
            EXPECT_EQ(standin::win32::PendingAnswers(), 0u) << "the double click opened no dialog";
            a = AnnotationNamed(w, "t1");
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->size, c.size);
            EXPECT_EQ(a->font, getfnum(c.font));
            EXPECT_STREQ(a->Text(), "A\rB");
            const std::string macro = MacroOf(w);
            EXPECT_NE(macro.find(kept), std::string::npos) << macro;
            Script("@save-experiment T:\\kept.oxp\n@new-experiment\n@load-experiment T:\\kept.oxp\n@idle\n");
        }
        ASSERT_EQ(Run("ModifyVelmar/N=c quit"), 0);
    }
}

// ---- automatic update off: an edited field only marks the plot -------------------------------

// With Always Update off, a field edited (Theta, Z Scale, a step, a Z
// limit) only marks the plot out of date: the window's repaint after the
// field's Return, and a repaint of the whole window, show the plot exactly
// as it was, its tick numbers and frame included. Update then draws what a
// window updating automatically drew at the Return.
TEST_F(PanelClicks, WithAutomaticUpdateOffAnEditedFieldChangesThePictureOnlyAtUpdate) {
    Script("Make/N=(40,30) bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)\n");
    const std::string plot = "ModifyVelmar srcWave=bump, plotType=3, drawTicks=1, drawBox=1, drawFrame=1, showParams\n";
    Script("CreateVelmar/N=off\n" + plot + "ModifyVelmar update\n@idle\n");
    Script("CreateVelmar/N=on\n" + plot + "ModifyVelmar update=1\n@idle\n");
    PlotWindow* off = Window("off");
    ASSERT_NE(off, nullptr);
    ASSERT_EQ(off->liveUpdate, 0);
    ASSERT_TRUE(PlotPicture("off") == PlotPicture("on"));
    const struct {
        int32_t field;
        const char* typed;
    } edits[] = {
        {dalvex::kControlTheta, "80"},
        {dalvex::kControlZScale, "2"},
        {dalvex::kControlXStep, "5"},
        {dalvex::kControlZMax, "0.5"},
    };
    // Each window is clicked and typed into as the front window.
    auto front = [&](const std::string& name) { Script("ModifyVelmar frontWindow=" + name + "\n@idle\n"); };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.typed);
        front("off");
        const std::vector<gfx::Rgb> before = PlotPicture("off");
        Script(TypeInto("off", e.field, e.typed) + "@idle\n");
        ASSERT_EQ(FieldText("off", e.field), e.typed);
        EXPECT_TRUE(PlotPicture("off") == before) << "the window's repaint drew the edit";
        InvalidateRect(off->Hwnd(), nullptr, TRUE);
        Script("@idle\n");
        EXPECT_TRUE(PlotPicture("off") == before) << "a repaint of the whole window drew the edit";

        front("on");
        Script(TypeInto("on", e.field, e.typed) + "@idle\n");
        const std::vector<gfx::Rgb> updated = PlotPicture("on");
        EXPECT_FALSE(updated == before) << "the edit changes nothing to see";
        front("off");
        Script(ClickOn("off", dalvex::kControlUpdateButton) + "@idle\n");
        EXPECT_TRUE(PlotPicture("off") == updated) << "Update drew another picture than automatic update";
    }

    // A click into a plot out of date draws it before the plot turns with
    // the mouse; what the click left is then what the window shows while
    // the next edit waits for Update.
    constexpr int32_t kPlotView = 2;
    front("off");
    const std::vector<gfx::Rgb> before = PlotPicture("off");
    Script(TypeInto("off", dalvex::kControlTheta, "120") + "@idle\n");
    EXPECT_TRUE(PlotPicture("off") == before);
    Script(ClickOn("off", kPlotView) + "@idle\n");
    const std::vector<gfx::Rgb> clicked = PlotPicture("off");
    front("on");
    Script(TypeInto("on", dalvex::kControlTheta, "120") + "@idle\n");
    EXPECT_TRUE(clicked == PlotPicture("on")) << "the click drew another picture than automatic update";

    // A drag turns the plot 10 degrees further (a degree of theta a pixel
    // down), held still before the release so that nothing is thrown; the
    // plot turned to is what the window shows while the next edit waits.
    const HostRect r = off->plotView->bounds;
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(off->Hwnd(), &at);
    std::string drag;
    auto sample = [&](int dv, const char* button, int times) {
        for (int i = 0; i < times; ++i)
            drag += "@mouse " + std::to_string(at.x) + " " + std::to_string(at.y + dv) + button + "\n";
    };
    sample(0, " down", 1);
    sample(0, "", 3);
    sample(5, "", 2);
    sample(10, "", 8);
    sample(10, " up", 1);
    front("off");
    Script(drag + "@idle\n");
    Script(TypeInto("off", dalvex::kControlZScale, "1") + "@idle\n");
    InvalidateRect(off->Hwnd(), nullptr, TRUE);
    Script("@idle\n");
    const std::vector<gfx::Rgb> dragged = PlotPicture("off");
    EXPECT_FALSE(dragged == clicked) << "the drag turned nothing";
    front("on");
    Script(TypeInto("on", dalvex::kControlTheta, "130") + "@idle\n");
    EXPECT_TRUE(dragged == PlotPicture("on")) << "the repaint after the drag drew another picture than the drag's";
}

// The same for settings given by keyword with automatic update off: the
// window, repainted, shows the plot as it was; the next update draws them.
TEST_F(PanelClicks, WithAutomaticUpdateOffAKeywordChangesThePictureOnlyAtUpdate) {
    Script("Make/N=(40,30) bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)\n"
           "CreateVelmar/N=off\nModifyVelmar srcWave=bump, plotType=3, drawTicks=1, drawBox=1, drawFrame=1\n"
           "ModifyVelmar update\n@idle\n");
    PlotWindow* off = Window("off");
    ASSERT_NE(off, nullptr);
    for (const char* keyword : {"theta=80", "drawFrame=0", "zmax=0.5", "palette=Rainbow", "plotType=2"}) {
        SCOPED_TRACE(keyword);
        const std::vector<gfx::Rgb> before = PlotPicture("off");
        Script(std::string("ModifyVelmar ") + keyword + "\n@idle\n");
        InvalidateRect(off->Hwnd(), nullptr, TRUE);
        Script("@idle\n");
        EXPECT_TRUE(PlotPicture("off") == before) << "a repaint drew the change";
        Script("ModifyVelmar update\n@idle\n");
        EXPECT_FALSE(PlotPicture("off") == before) << "the update drew nothing new";
    }
}

// ---- numbers past 32 bits in the step and label-count fields ------------------------------------

// Typed into X-Step or Y-Step and Updated, a number past 32 bits is held to
// the largest step, which the plot then brings down to the largest that
// leaves two lines (39 for 40 columns): never the step its low 32 bits make
// (4294967301 was 5, 3e9 the finest grid). The label counts alike are held,
// and each field then shows what the plot took.
TEST_F(PanelClicks, ANumberPastThirtyTwoBitsInAStepOrCountFieldIsHeldNotCutToItsLowBits) {
    Script("Make/N=(40,30) bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)\n"
           "CreateVelmar/N=panel\nModifyVelmar srcWave=bump, update, showParams\n@idle\n");
    const struct {
        int32_t field;
        const char* typed;
        const char* shown;
    } steps[] = {
        {dalvex::kControlXStep, "4294967301", "39"},
        {dalvex::kControlXStep, "3e9", "39"},
        {dalvex::kControlYStep, "4294967297", "29"},
        {dalvex::kControlXStep, "5", "5"},
    };
    for (const auto& c : steps) {
        SCOPED_TRACE(c.typed);
        // The window paints the committed field before the press of Update,
        // which a window waiting to be painted would not take.
        Script(TypeInto("panel", c.field, c.typed) + "@idle\n" + ClickOn("panel", dalvex::kControlUpdateButton) +
               "@idle\n");
        EXPECT_EQ(FieldText("panel", c.field), c.shown);
    }
    PlotWindow* w = Window("panel");
    EXPECT_EQ(w->settings.xStep, 5);
    EXPECT_EQ(w->settings.yStep, 29);
    EXPECT_NE(MacroOf(w).find("xStep=5,  yStep=29"), std::string::npos) << MacroOf(w);

    Script("ModifyVelmar showLabels\n@idle\n" + TypeInto("panel", dalvex::kControlXLabels, "4294967301") + "@idle\n");
    EXPECT_EQ(w->settings.numXTicks, 2147483647);
    EXPECT_EQ(FieldText("panel", dalvex::kControlXLabels), "2.14748e+09");
    Script(TypeInto("panel", dalvex::kControlYLabels, "-3") + "@idle\n");
    EXPECT_EQ(w->settings.numYTicks, 0);
    EXPECT_EQ(FieldText("panel", dalvex::kControlYLabels), "0");
}

// ---- every route to an output answers the drawing's own code -------------------------------------

// A drawing that fails (flat limits, a triangle wave of another shape, a
// text image) fails every output alike, with the code that says why: the
// update, each export kind by the keyword, by the Export dialog and by the
// Alt-click of Export (whose failure the host shows in its alert "Dalvex"),
// the print by keyword and by the host's Print, and the host's Copy. A plot
// that draws gives every output. The export kinds are those the code
// offers, and every operation of the plug-in is an output's route below or
// named as none.
TEST_F(PanelClicks, EveryRouteToAnOutputAnswersTheCodeOfTheDrawingsFailure) {
    // Operations that give no output of the plot.
    const std::set<std::string> noOutput{"CreateVelmar", "GetVelmar"};
    const std::set<std::string> routed{"ModifyVelmar", "ExportVelmar", "PrintVelmar"};
    for (const auto& op : plugin_->operations)
        EXPECT_TRUE(noOutput.count(op.name) + routed.count(op.name) == 1)
            << op.name << ": add its output routes to this table, or name it as giving none";

    Script(std::string(kSources) + "@map-scratch-drive C\nMake/N=(5,2) tri2 = p\nMake/T/N=(20,20) txt = \"a\"\n");
    const struct {
        const char* what;
        const char* settings;
        int32_t code;
    } failures[] = {
        {"flat limits", "srcWave=m, zMin=0.5, zMax=0.5", dalvex::kErrorFlatData},
        {"a triangle wave not N x 3", "srcWave=(x,y,z), plotType=9, TWave=tri2", dalvex::kErrorUnsupportedWave},
        {"a text image", "srcWave=m, imageType=1, secondaryMode=2, secondWave=txt", dalvex::kErrorBadImageWave},
        {"a plot that draws", "srcWave=m", 0},
    };
    const char* const kExtensions[] = {"", ".emf", ".bmp", ".tif", ".png"};
    static_assert(std::size(kExtensions) == dalvex::kExportKindCount);
    // A command's code, checked by the runner.
    auto expect = [](int32_t code) {
        return code != 0 ? "@expect-result " + std::to_string(code) + "\n" : std::string();
    };
    int32_t n = 0;
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        Script(std::string("CreateVelmar/N=v\nModifyVelmar factoryDefaults\nModifyVelmar ") + f.settings +
               ", showTools, saveResolution=72\n@idle\n");
        Script("ModifyVelmar update\n" + expect(f.code));
        // The panel's routes answer with the host's alert: one for a
        // failure, none for an export made.
        auto panel = [&](const std::string& what, const std::string& lines) {
            SCOPED_TRACE(what);
            const size_t before = host().Alerts().size();
            Script(lines);
            if (f.code == 0) {
                EXPECT_EQ(host().Alerts().size(), before);
            } else {
                ASSERT_EQ(host().Alerts().size(), before + 1);
                EXPECT_EQ(host().Alerts().back().title, "Dalvex");
                EXPECT_EQ(host().Alerts().back().code, f.code);
            }
        };
        for (int32_t kind = 0; kind < dalvex::kExportKindCount; ++kind) {
            SCOPED_TRACE("export kind " + std::to_string(kind));
            const std::string stem = "C:f" + std::to_string(++n);
            const std::string ext = kExtensions[kind];
            const std::string name = kind == dalvex::kExportWave ? "w" + std::to_string(n) : stem + ext;
            // The keyword, then the Alt-click with the settings it left, then
            // the dialog.
            Script("ExportVelmar/O/Q destination=" + std::to_string(kind) + ", fileName=\"" + name + "\"\n" +
                   expect(f.code));
            panel("Alt-click of Export", AltClickOn("v", dalvex::kControlExportButton));
            const std::string dialogName = kind == dalvex::kExportWave ? "d" + std::to_string(n) : stem + "d" + ext;
            panel("the Export dialog", "@answer-dialog 1103 choose 3 " + std::to_string(kind) + " type 7 \"" +
                                           dialogName + "\" click 1\n" + ClickOn("v", dalvex::kControlExportButton));
            if (kind == dalvex::kExportWave) {
                EXPECT_EQ(host().CurrentFolder().FindWave("w" + std::to_string(n)) != nullptr, f.code == 0);
            }
        }
        Script("PrintVelmar\n" + expect(f.code));
        // The host's Print (with its print dialog confirmed) and Copy (the
        // plot given the focus first).
        host().Toolbox().printing.jobDialogAnswers.push_back(true);
        Script("@send dalvex 532 window:v 0\n@expect-result " + std::to_string(f.code) + "\n");
        const HostRect plot = Window("v")->plotView->plotRect;
        Script("@clipboard TEXT text \"kept\"\n@click v " + std::to_string(plot.left + 20) + " " +
               std::to_string(plot.top + 20) + "\n@send dalvex 522 window:v 0\n@expect-result " +
               std::to_string(f.code) + "\n@expect-clipboard " + (f.code == 0 ? "PICT" : "TEXT 4") + "\n");
        ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
    }
}

// The Export dialog exports as the command does and says why when it
// cannot: a wave name the host refuses and an unmapped drive give the
// command's codes in the host's alert, and a base name whose colour map's
// numbered name would lose its "_cmap" (cut to make room for the number,
// then numbered as the image) is refused as a name too long, with no wave
// written. Numbered names need room for the number: a base the command
// takes with its map may be one the dialog refuses.
TEST_F(PanelClicks, TheExportDialogAnswersWithTheCodeTheCommandGives) {
    Script(std::string(kSources) + "CreateVelmar/N=v\nModifyVelmar factoryDefaults\n"
                                   "ModifyVelmar srcWave=m, showTools, saveResolution=72\n@idle\n");
    const std::string base31 = "abcdefghijklmnopqrstuvwxyz12345";
    const std::string base26 = base31.substr(0, 26);
    const struct {
        int32_t kind;
        std::string name;
        int32_t command;  // ExportVelmar's code
        int32_t dialog;   // the Export dialog's alert (0: none, the export made)
    } cases[] = {
        {dalvex::kExportWave, "a;b", 2011, 2011},
        {dalvex::kExportPng, "Q:x.png", -120, -120},
        {dalvex::kExportWave, base31, 2011, 2011},
        {dalvex::kExportWave, base26, 0, 2011},
        {dalvex::kExportWave, "short", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script("ExportVelmar/O/Q destination=" + std::to_string(c.kind) + ", fileName=\"" + c.name + "\"\n" +
               (c.command != 0 ? "@expect-result " + std::to_string(c.command) + "\n" : std::string()));
        const size_t alerts = host().Alerts().size();
        const size_t waves = host().CurrentFolder().Waves().size();
        Script("@answer-dialog 1103 choose 3 " + std::to_string(c.kind) + " type 7 \"" + c.name + "\" click 1\n" +
               ClickOn("v", dalvex::kControlExportButton));
        if (c.dialog == 0) {
            EXPECT_EQ(host().Alerts().size(), alerts);
            EXPECT_EQ(host().CurrentFolder().Waves().size(), waves + 2);
            EXPECT_NE(host().CurrentFolder().FindWave(c.name + "_cmap0"), nullptr);
        } else {
            ASSERT_EQ(host().Alerts().size(), alerts + 1);
            EXPECT_EQ(host().Alerts().back().code, c.dialog);
            EXPECT_EQ(host().CurrentFolder().Waves().size(), waves);
        }
    }
}

// A dialog's number field is read whole: a number in exponent form is that
// number ("1e5" past the offsets' range stops at its end, where the first
// digit alone was taken before), and a text that only begins with a number
// is none, which keeps the setting.
TEST_F(PanelClicks, ADialogsNumberFieldReadsItsWholeTextOrKeepsTheSetting) {
    Script(std::string(kSources) + "CreateVelmar/N=v\nModifyVelmar factoryDefaults\n"
                                   "ModifyVelmar srcWave=(x,y,z), textMarkerVOffset=7, showSettings\n@idle\n");
    PlotWindow* w = Window("v");
    ASSERT_NE(w, nullptr);
    // Scatter Settings, its text markers checked.
    Script("@answer-dialog 1120 click 28 type 30 \"1e5\" type 31 \"12abc\" click 1\n" +
           ClickOn("v", dalvex::kControlScatterButton));
    EXPECT_EQ(w->settings.textMarkerHOffset, 32767);
    EXPECT_EQ(w->settings.textMarkerVOffset, 7);
    Script("@answer-dialog 1120 type 30 \" -2.5e1 \" click 1\n" + ClickOn("v", dalvex::kControlScatterButton));
    EXPECT_EQ(w->settings.textMarkerHOffset, -25);

    // The Rotation dialog's increments: "2.5 deg" is no number and keeps
    // theta's, phi's takes the exponent form. The spin OK starts ends at
    // the next press.
    Script("ModifyVelmar thetaIncrement=3, phiIncrement=4, showTools\n@idle\n");
    Script("@press-at-button-poll 2\n@answer-dialog 1112 type 3 \"2.5 deg\" type 4 \"1e1\" click 1\n" +
           ClickOn("v", dalvex::kControlRotateButton));
    EXPECT_EQ(w->settings.thetaIncrement, 3);
    EXPECT_EQ(w->settings.phiIncrement, 10);
}

}  // namespace
}  // namespace dalvex_test

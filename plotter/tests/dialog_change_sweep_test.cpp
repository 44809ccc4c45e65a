// The dialogs' "Do It" swept: every settings dialog among the plug-in's
// resources, opened as a user opens it (its panel button), closed with "Do
// It" after no change, after Cancel, and after a change to one of its
// controls (each edit field typed into, each check box and radio button
// clicked, each list set to another entry), over a window that holds what
// a dialog could lose: its waves in another data folder than the current
// one (which holds waves of the same kinds and names), numbers "%g" cannot
// hold, and stored values the controls cannot show (negative, out of their
// range, bits no control has). Without a change, or after Cancel, the
// window is as it was; after a change to one control, what changed is no
// more than what the same change changes in a window whose settings are
// the values the controls show.
// CI runs every dialog's "Do It" and Cancel and a turning share of the
// controls; ORVIK_WHOLE_SWEEP=1 runs every control.
#include "script_host.h"
#include "window_state.h"

#include "panel_link.h"

#include <sweep.h>

#include <standin/win32_user.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

namespace win32 = standin::win32;

constexpr const char* kWindow = "d";

// The plots the dialogs open over, each with its waves in root:data.
enum class Scene { Surface, Points, Triangles };

std::string SceneLines(Scene scene) {
    switch (scene) {
    case Scene::Surface:
        return "ModifyVelmar srcWave=root:data:bump, contourLevelWave=root:data:lv, secondWave=root:data:image, "
               "markerWave=root:data:mw";
    case Scene::Points:
        return "ModifyVelmar srcWave=(root:data:px, root:data:py, root:data:pz), plotType=6, "
               "markerWave=root:data:mw, pathRGBWave=root:data:colors, textMarkerWave=root:data:words";
    case Scene::Triangles:
        return "ModifyVelmar srcWave=root:data:rows, srcType=2, plotType=9, TWave=root:data:tri, "
               "CWave=root:data:colors";
    }
    return "";
}

// Settings a dialog's controls cannot show exactly: numbers of more digits
// than "%g" writes, and values past the controls' ranges or with bits no
// control has, each as its keyword takes it.
const char kUnusualSettings[] =
    "ModifyVelmar highTripX=1234564, lowTripX=0.000123456789, highTripY=98765.4321, lowTripY=0.0123456789, "
    "highTripZ=1234564, lowTripZ=0.000123456789, frameBase=0.123456789, thetaIncrement=0.123456789, "
    "phiIncrement=-1234567.5, markerSize=-1, imageType=3, secondaryMode=4, imageInterpolation=5, "
    "xLabelsPosition=2, yLabelsPosition=-3, axisLabels=248, axisLabelUnits=384, noTicksX=7, noTicksY=150, "
    "contour=4099, numContourLevels=12, markerColorType=41, triangleColorMode=3, dropLines=1029, "
    "dropLinesType=3, textMarkerHOffset=-7, scatterDepthCue=2, marker=44, frame=94463, ticks=100000\n";
// The same settings as the controls show them: numbers "%g" writes exactly,
// values in the controls' ranges, no bits beyond theirs. A change to a
// control works the same in both windows (the same boxes enabled, the same
// buttons on); what it changes in the first beyond what it changes here is
// what it should have left alone.
const char kShownSettings[] =
    "ModifyVelmar highTripX=1234560, lowTripX=0.000123457, highTripY=98765.4, lowTripY=0.0123457, "
    "highTripZ=1234560, lowTripZ=0.000123457, frameBase=0.123457, thetaIncrement=0.123457, "
    "phiIncrement=-1234570, markerSize=-1, imageType=1, secondaryMode=2, imageInterpolation=1, "
    "xLabelsPosition=1, yLabelsPosition=1, axisLabels=120, axisLabelUnits=0, noTicksX=7, noTicksY=150, "
    "contour=3, numContourLevels=12, markerColorType=1, triangleColorMode=3, dropLines=5, "
    "dropLinesType=1, textMarkerHOffset=-7, scatterDepthCue=1, marker=44, frame=28927, ticks=1696\n";

// The panel button that opens each settings dialog, and the plot it needs.
// A template of the resources that is neither here nor among the dialogs
// passed over fails the sweep: a dialog added later is swept, or named.
struct Opener {
    int32_t button;
    Scene scene;
};
const std::map<int32_t, Opener>& Openers() {
    static const std::map<int32_t, Opener> openers = {
        {1112, {dalvex::kControlRotateButton, Scene::Surface}},
        {1116, {dalvex::kControlSelectAxesButton, Scene::Surface}},
        {1117, {dalvex::kControlLabelScalingButton, Scene::Surface}},
        {1119, {dalvex::kControlSourceButton, Scene::Surface}},
        {1120, {dalvex::kControlScatterButton, Scene::Points}},
        {1122, {dalvex::kControlContourButton, Scene::Surface}},
        {1123, {dalvex::kControlTriangleButton, Scene::Triangles}},
        {1124, {dalvex::kControlAxesLabelsButton, Scene::Surface}},
        {1125, {dalvex::kControlImageSettingsButton, Scene::Surface}},
    };
    return openers;
}
// Templates that are no settings dialog a panel button opens: the panel,
// the alerts nothing shows, the export dialogs (whose default button
// exports), the annotation dialogs (opened on an annotation) and the drop
// lines' tweaks (opened from Scatter Settings, whose Cancel they outlive).
const std::set<int32_t> kPassedOver = {1100, 1103, 1104, 1106, 1111, 1113, 1114, 1121};

// One step a user takes in a dialog before "Do It", as the runner's
// @answer-dialog writes it; empty for none.
struct Change {
    std::string name;
    std::string action;
};

// A change for each control of the template a user works in place: edit
// fields typed into, check boxes and radio buttons clicked, lists set to
// their second entry. Buttons that open menus or other dialogs, and the
// default and cancel buttons, are not among them.
std::vector<Change> ChangesOf(const std::vector<win32::TemplateItem>& items) {
    std::vector<Change> changes;
    for (const win32::TemplateItem& item : items) {
        const std::string id = std::to_string(item.id);
        if (item.className == "Edit") {
            changes.push_back({"field " + id, "type " + id + " \"7\""});
        } else if (item.className == "ComboBox") {
            changes.push_back({"list " + id, "choose " + id + " 1"});
        } else if (item.className == "Button" && item.id != 1 && item.id != 2) {
            const DWORD kind = item.style & BS_TYPEMASK;
            const bool box = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
                             kind == BS_AUTORADIOBUTTON;
            if (box) changes.push_back({"button " + id, "click " + id});
        }
    }
    return changes;
}

class DialogChanges : public DalvexScriptHost {
protected:
    void SetUp() override {
        DalvexScriptHost::SetUp();
        Script("NewDataFolder root:data\n"
               "Make/N=(20,20)/D root:data:bump = exp(-((p-10)*(p-10) + (q-10)*(q-10)) / 20)\n"
               "Make/N=60/D root:data:px = sin(p / 5), root:data:py = cos(p / 7), root:data:pz = p / 60\n"
               "Make/N=(60,3)/D root:data:rows = sin(p / 5 + 2 * q) + q\n"
               "Make/N=(60,2)/D root:data:mw = 19 - 15 * q\n"
               "Make/N=(60,3)/D root:data:colors = 30000\n"
               "Make/N=(4,3)/D root:data:tri = p + q\n"
               "Make/N=3/D root:data:lv = {0.2, 0.5, 0.8}\n"
               "Make/N=(20,20)/D root:data:image = p * q\n"
               "Make/T/N=60 root:data:words = \"w\"\n"
               // The current folder's waves of the same kinds and names.
               "Make/N=(6,6)/D bump = p * q, mw = p, image = q\n"
               "Make/N=(6,3)/D colors = p, tri = q\n"
               "Make/N=7/D lv = p, px = p, py = q, pz = p\n"
               "Make/T/N=6 words = \"v\"\n");
    }

    // A new window of the scene (with the unusual settings or not) with the
    // dialog's panel button shown; the lines that click it.
    std::string Fresh(const Opener& opener, bool unusual) {
        Run("ModifyVelmar/Z quit");
        // The closed window's settings are no new window's defaults here.
        host().Preferences().clear();
        Script(std::string("CreateVelmar/N=") + kWindow + "\n" + SceneLines(opener.scene) + "\n" +
               (unusual ? kUnusualSettings : kShownSettings) + "ModifyVelmar update\n@idle\n");
        for (int32_t view = 1; view <= 6; ++view) {
            Script("ModifyVelmar setControlView=" + std::to_string(view) + "\n@idle\n");
            dalvex::Control* c = Window(kWindow)->rootControl->FindById(opener.button);
            if (c != nullptr && c->visible && c->clickable)
                return "@click " + std::string(kWindow) + " " + std::to_string((c->bounds.left + c->bounds.right) / 2) +
                       " " + std::to_string((c->bounds.top + c->bounds.bottom) / 2) + "\n";
        }
        ADD_FAILURE() << "no view shows button " << opener.button;
        return "";
    }

    // What the dialog, answered with the actions, changed in a fresh window.
    std::vector<std::string> Changed(int32_t templateId, const Opener& opener, bool unusual,
                                     const std::string& actions) {
        const std::string click = Fresh(opener, unusual);
        const WindowState before = StateOf(Window(kWindow));
        // A spin the Rotate button starts ends at its first look at the
        // mouse.
        Script("@answer-dialog " + std::to_string(templateId) + " " + actions +
               "\n@press-at-button-poll 0\n" + click + "@idle\n");
        EXPECT_EQ(win32::PendingAnswers(), 0u) << "the dialog did not open";
        win32::ClearAnswers();
        std::vector<std::string> changed = Differences(before, StateOf(Window(kWindow)));
        // The spin after the Rotation dialog turns the plot by its steps.
        if (templateId == 1112)
            changed.erase(std::remove_if(changed.begin(), changed.end(),
                                         [](const std::string& f) { return f == "theta" || f == "phi"; }),
                          changed.end());
        return changed;
    }
};

TEST_F(DialogChanges, DoItChangesWhatTheUserChangedAndNothingElse) {
    const auto templates = win32::DialogTemplates(plugin_->module);
    ASSERT_GE(templates.size(), 10u);
    size_t cases = 0, index = 0;
    for (const win32::TemplateRef& ref : templates) {
        if (ref.id == 0) continue;
        const int32_t id = ref.id;
        if (kPassedOver.count(id) != 0) continue;
        const auto found = Openers().find(id);
        EXPECT_NE(found, Openers().end()) << "dialog " << id << " has no opener: add its panel button";
        if (found == Openers().end()) continue;
        const Opener opener = found->second;
        auto items = win32::DialogTemplateItems(plugin_->module, ref);
        ASSERT_TRUE(items.has_value()) << id;
        SCOPED_TRACE("dialog " + std::to_string(id));
        {
            standin::sweep::Watchdog watchdog("dialog " + std::to_string(id) + " Do It", 600);
            EXPECT_EQ(Joined(Changed(id, opener, true, "click 1")), "nothing") << "Do It without a change";
            EXPECT_EQ(Joined(Changed(id, opener, true, "click 2")), "nothing") << "Cancel";
            cases += 2;
        }
        for (const Change& change : ChangesOf(*items)) {
            if (!standin::sweep::InSample(index++, 4, size_t(id))) continue;
            SCOPED_TRACE(change.name);
            standin::sweep::Watchdog watchdog("dialog " + std::to_string(id) + " " + change.name, 600);
            const std::vector<std::string> plain = Changed(id, opener, false, change.action + " click 1");
            std::vector<std::string> beyond;
            for (const std::string& part : Changed(id, opener, true, change.action + " click 1"))
                if (std::find(plain.begin(), plain.end(), part) == plain.end()) beyond.push_back(part);
            EXPECT_EQ(Joined(beyond), "nothing")
                << "changed beyond what the same change changes in a window of the settings shown (" << Joined(plain)
                << ")";
            ++cases;
        }
    }
    std::printf("[sweep] %zu dialog cases\n", cases);
}

// A number field given what is no number (a word, a number past the
// doubles, nothing) keeps the setting it showed: "Do It" changes nothing.
TEST_F(DialogChanges, AFieldGivenNoNumberKeepsItsSetting) {
    const char* const refused[] = {"x", "1e999", "", "nan", "5 5"};
    const auto templates = win32::DialogTemplates(plugin_->module);
    size_t cases = 0, index = 0;
    for (const win32::TemplateRef& ref : templates) {
        const auto found = Openers().find(ref.id);
        if (ref.id == 0 || found == Openers().end()) continue;
        auto items = win32::DialogTemplateItems(plugin_->module, ref);
        ASSERT_TRUE(items.has_value()) << ref.id;
        for (const win32::TemplateItem& item : *items) {
            if (item.className != "Edit") continue;
            for (const char* text : refused) {
                if (!standin::sweep::InSample(index++, 8, size_t(ref.id))) continue;
                const std::string action = "type " + std::to_string(item.id) + " \"" + text + "\" click 1";
                SCOPED_TRACE("dialog " + std::to_string(ref.id) + ": " + action);
                standin::sweep::Watchdog watchdog("dialog " + std::to_string(ref.id) + " " + action, 600);
                EXPECT_EQ(Joined(Changed(ref.id, found->second, true, action)), "nothing");
                ++cases;
            }
        }
    }
    std::printf("[sweep] %zu fields given no number\n", cases);
    EXPECT_GT(cases, 0u);
}

}  // namespace
}  // namespace dalvex_test

// The settings sweep: every control of every dialog and of the panel, set as
// a user sets it through the script runner, then the experiment saved,
// closed and opened again. The cases are generated from the plug-in's own
// tables: the dialog templates among its resources give each dialog's items
// and their kinds (check box, radio button, swatch, field, list), the panel
// template gives the panel's controls and their types. Each case checks
// - that the window holds no wave it let go of: the plot's data source
//   holds the window's waves or none, the info field says what the window
//   holds, and the waves the window does not hold can be killed, after which
//   an update, a full update and an export answer without "Not a wave.";
// - that the window the experiment brings back holds exactly what the
//   window held: every setting, every wave of every slot, every annotation,
//   the panel's number fields (what the next update reads), and draws the
//   same picture.
// A dialog is also answered with every wave list on "_none_" (a data folder
// without waves is current), and cancelled. CI runs a sample: each dialog
// with all its controls set at once, answered "_none_" and cancelled, and
// each panel view with all its controls set at once; ORVIK_WHOLE_SWEEP=1
// sets every control alone, with every value, under every plot.
#include "script_host.h"

#include "buttons.h"
#include "data_source.h"
#include "keyword_table.h"
#include "label_items.h"
#include "macro_text.h"
#include "panel_link.h"
#include "settings_keywords.h"
#include "text_edit_control.h"
#include "text_items.h"

#include <standin/gfx.h>
#include <standin/host_drawing.h>
#include <standin/host_toolbox.h>
#include <standin/win32_user.h>

#include <sweep.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

namespace sweep = standin::sweep;
using dalvex::Control;
using dalvex::PlotSettings;
using dalvex::PlotWindow;

// The settings compared, by name. Left out: the version word, the reserved
// fields, drawTop and drawBottom, which no control and no keyword sets, the
// copies of the window's own automatic update and panel view, which the
// window holds (compared there), and the title and name, compared as
// texts.
struct SettingsField {
    const char* name;
    size_t offset;
    size_t size;
};
#define FIELD(member) SettingsField{#member, offsetof(PlotSettings, member), sizeof(PlotSettings::member)}
const SettingsField kSettingsFields[] = {
    FIELD(theta), FIELD(phi), FIELD(zScale), FIELD(thetaIncrement), FIELD(phiIncrement), FIELD(mass),
    FIELD(rotationType), FIELD(drawBox), FIELD(drawSkirtLines), FIELD(drawSolidSkirt), FIELD(fillSurface),
    FIELD(smoothFill), FIELD(plotXLines), FIELD(plotYLines), FIELD(pointCloudMode), FIELD(xStep), FIELD(yStep),
    FIELD(colorTableItem), FIELD(vCenter), FIELD(numXTicks), FIELD(numYTicks), FIELD(numZTicks),
    FIELD(tickLabelFont), FIELD(tickLabelSize), FIELD(tickLabelFontStyle), FIELD(triangulationMode),
    FIELD(drawTicks), FIELD(timeInterval), FIELD(idleEventRotation), FIELD(mode), FIELD(fillFrame), FIELD(topRGB), FIELD(bottomRGB), FIELD(skirtLinesRGB),
    FIELD(skirtPaintRGB), FIELD(backRGB), FIELD(fillFrameRGB), FIELD(equalAxes), FIELD(autoScale),
    FIELD(titleSet), FIELD(closeQuietly), FIELD(waterFall), FIELD(imageType), FIELD(yLabelsPosition),
    FIELD(lightSource), FIELD(xCenter), FIELD(yCenter), FIELD(arrowSize), FIELD(textMarkerVOffset),
    FIELD(textMarkerHOffset), FIELD(textMarkerFont), FIELD(textMarkerFontSize), FIELD(textMarkerFontStyle),
    FIELD(textMarkerRGB), FIELD(colorScale), FIELD(colorClip), FIELD(printFrame), FIELD(imageInterpolation),
    FIELD(colorMinZ), FIELD(colorMaxZ), FIELD(BPP), FIELD(frameLineWidth), FIELD(secondaryMode),
    FIELD(forceColorWave), FIELD(cloudColor), FIELD(triangulationLevel), FIELD(triangleRGB),
    FIELD(triangleColorMode), FIELD(shadow), FIELD(plotType), FIELD(topContourRGB), FIELD(bottomContourRGB),
    FIELD(dropLinesOn), FIELD(contour), FIELD(numContourLevels), FIELD(useContourLevelWave), FIELD(srcType),
    FIELD(scatterDepthCue), FIELD(colorTolerance), FIELD(dropLines), FIELD(dropLinesRGB), FIELD(dropLinesType),
    FIELD(lineColor), FIELD(labelFormat), FIELD(axisLabels), FIELD(noTicksZ), FIELD(noTicksY), FIELD(noTicksX),
    FIELD(axisLabelUnits), FIELD(xLabelsPosition), FIELD(marker), FIELD(plotTypeItem), FIELD(markerSize),
    FIELD(markerRGB), FIELD(markerColorType), FIELD(limitMask), FIELD(zMax), FIELD(zMin), FIELD(xMax),
    FIELD(xMin), FIELD(yMax), FIELD(yMin), FIELD(lineWidth), FIELD(frame), FIELD(ticks), FIELD(ticksLength),
    FIELD(ticksStyle), FIELD(ticksMode), FIELD(frameBase), FIELD(frameFactor), FIELD(noTicksRegion),
    FIELD(highTripX), FIELD(lowTripX), FIELD(highTripY), FIELD(lowTripY), FIELD(highTripZ), FIELD(lowTripZ),
    FIELD(axesRGB), FIELD(labelsRGB), FIELD(grids), FIELD(gridRGB), FIELD(numGrids), FIELD(drawFrame),
    FIELD(reverseColorMap), FIELD(expandWindow),
};
#undef FIELD

// The waves every case may use: a matrix of Z values, three waves of a
// spiral, a matrix of their rows, further matrices, 1-D waves and a text
// wave for the dialogs' lists, and an empty folder.
constexpr const char* kSweepWaves =
    "Make/O/N=(16,12)/D bump = exp(-((p-8)*(p-8) + (q-6)*(q-6)) / 8)\n"
    "Make/O/N=(16,12)/D hill = 2 * exp(-((p-6)*(p-6) + (q-5)*(q-5)) / 10)\n"
    "Make/O/N=40 sx = sqrt(p / 40) * cos(p * 2.399963), sy = sqrt(p / 40) * sin(p * 2.399963)\n"
    "Make/O/N=40 sz = cos(3 * sx[p]) * cos(2 * sy[p])\n"
    "Make/O/N=(40,3) rows = (1 - (q != 0)) * sx[p] + (1 - (q != 1)) * sy[p] + (1 - (q != 2)) * sz[p]\n"
    "Make/O/N=(40,3) tints = 65535 * (1 - (q != 0)) * p / 40 + 30000 * (1 - (q != 2))\n"
    "Make/O/N=3 lv = {0.2, 0.5, 0.8}\n"
    "Make/O/T/N=40 labels = \"t\"\n"
    "NewDataFolder root:empty\n";
const char* const kSweepWaveNames[] = {"bump", "hill", "sx", "sy", "sz", "rows", "tints", "lv", "labels"};

// The plots a case starts from: the grid types' controls need a surface,
// the scatter and triangle controls their types.
struct PlotSetup {
    const char* name;
    const char* keywords;
};
// Each holds the waves besides its source that its dialogs can let go of.
const PlotSetup kSetups[] = {
    {"surface", "srcWave=bump, contour=3, contourLevelWave=lv, useContourLevelWave=1, secondWave=hill"},
    {"scatter", "srcWave=(sx,sy,sz), plotType=5, scatterDepthCue=1, markerWave=tints, pathRGBWave=tints, "
                "textMarkerWave=labels"},
    {"triangles", "srcWave=rows, srcType=2, plotType=8, CWave=tints"},
};

// Which panel button opens each dialog that sets something, and under which
// plot and panel view; a dialog that another dialog opens is reached
// through its item.
struct Opener {
    int32_t templateId;
    size_t setup;
    int32_t view;
    int32_t button;
    int32_t parentTemplate;  // opened by this dialog's item...
    int32_t parentItem;      // ...this one
};
const Opener kOpeners[] = {
    {1103, 0, 1, dalvex::kControlExportButton, 0, 0},
    {1112, 0, 1, dalvex::kControlRotateButton, 0, 0},
    {1113, 0, 5, dalvex::kControlAnnotationButton, 0, 0},
    {1116, 0, 4, dalvex::kControlSelectAxesButton, 0, 0},
    {1117, 0, 4, dalvex::kControlLabelScalingButton, 0, 0},
    {1119, 0, 1, dalvex::kControlSourceButton, 0, 0},
    {1120, 1, 3, dalvex::kControlScatterButton, 0, 0},
    {1121, 1, 3, dalvex::kControlScatterButton, 1120, 24},
    {1122, 0, 3, dalvex::kControlContourButton, 0, 0},
    {1123, 2, 3, dalvex::kControlTriangleButton, 0, 0},
    {1124, 0, 4, dalvex::kControlAxesLabelsButton, 0, 0},
    {1125, 0, 3, dalvex::kControlImageSettingsButton, 0, 0},
};
// Templates that set nothing: the clear warning and the help pages, which
// no operation shows, "Label Editing", which no label opens, and the
// export's name question, which sets the name the export dialog sets.
const int32_t kSettingNothing[] = {1100, 1104, 1106, 1111, 1114};

// What a dialog's push buttons open besides: the answer queued after the
// dialog's own.
struct Nested {
    int32_t templateId;
    int32_t item;
    const char* answer;
};
const Nested kNested[] = {
    {1113, 3, "@answer-font \"Times\" 14 bold italic\n"},
    {1120, 24, "@answer-dialog 1121 click 6 click 12 click 1\n"},
};

constexpr const char* kWindow = "sw";
// The colour menu's cell (a colour no factory setting has), the marker
// menu's, the popups' items.
constexpr int32_t kMenuCell = 23;

// The numbers typed into fields: one with more digits than a field shows,
// one the integer fields take.
const char* const kTyped[] = {"0.123456789", "7.5"};

// The values that differ from one window to the next as they must: none.
// A case's outcome: the failures it found, each a line.
using Findings = std::vector<std::string>;

class SettingsSweep : public DalvexScriptHost {
protected:
    void SetUp() override {
        DalvexScriptHost::SetUp();
        Script("@map-scratch-drive E\n");
    }
    void TearDown() override {
        standin::win32::SetKeyDown(VK_SHIFT, false);
        host().Toolbox().popups.answers.clear();
        standin::win32::ClearAnswers();
        DalvexScriptHost::TearDown();
    }

    // Runs the lines; false with the runner's report when one failed.
    bool Lines(const std::string& text, std::string* report) { return RunScriptLines(text, report); }

    PlotWindow* Sweep() { return Window(kWindow); }

    // A new experiment with the sweep's waves and a window on the setup's
    // plot, showing the view.
    bool Fresh(const PlotSetup& setup, int32_t view) {
        const std::string update = liveUpdate_ ? "1" : "0";
        std::string report;
        host().Toolbox().popups.answers.clear();
        standin::win32::ClearAnswers();
        const bool ok = Lines("@new-experiment\n", &report);
        host().Preferences().clear();
        EXPECT_TRUE(ok) << report;
        const bool made = Lines(std::string(kSweepWaves) + "CreateVelmar/N=" + kWindow + "\nModifyVelmar update=" + update + ", " +
                                    setup.keywords + ", setControlView=" + std::to_string(view) + "\n@idle\n",
                                &report);
        EXPECT_TRUE(made) << report;
        return made && Sweep() != nullptr;
    }

    // A click on the panel control, or nothing when the panel does not
    // show it or it is disabled (the Scatter button for a surface).
    std::string ClickOn(int32_t id) {
        Control* c = Sweep()->rootControl->FindById(id);
        if (c == nullptr || !c->visible) return "";
        if (auto* button = dynamic_cast<dalvex::BevelButton*>(c); button != nullptr && !button->enabled) return "";
        return "@click " + std::string(kWindow) + " " + std::to_string((c->bounds.left + c->bounds.right) / 2) + " " +
               std::to_string((c->bounds.top + c->bounds.bottom) / 2) + "\n";
    }
    std::string TypeInto(int32_t id, const std::string& text) {
        Control* c = Sweep()->rootControl->FindById(id);
        if (c == nullptr || !c->visible) return "";
        const int32_t y = (c->bounds.top + c->bounds.bottom) / 2;
        return "@click " + std::string(kWindow) + " " + std::to_string(c->bounds.left + 4) + " " + std::to_string(y) +
               "\n@key-down VK_SHIFT\n@click " + kWindow + " " + std::to_string(c->bounds.right - 3) + " " +
               std::to_string(y) + "\n@key-up VK_SHIFT\n@type \"" + text + "\\n\"\n";
    }

    // ---- what a window holds ----------------------------------------------------------------

    static std::string Hex(const void* bytes, size_t n) {
        std::string out;
        char two[3];
        for (size_t i = 0; i < n; ++i) {
            std::snprintf(two, sizeof two, "%02x", static_cast<const uint8_t*>(bytes)[i]);
            out += two;
        }
        return out;
    }
    static std::string Number(double v) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", v);
        return text;
    }
    static std::string PathOf(const dalvex::SourceSlot& slot) {
        if (slot.wave == nullptr) return "-";
        std::string path;
        if (dalvex::MacroText::FormatWavePath(slot.wave, slot.folder, &path) != 0) return "?";
        return path;
    }

    // Every thing the window holds that a control sets, one line each.
    std::map<std::string, std::string> Holdings(PlotWindow* w) {
        // The macro writer takes the plot's angles into the settings, as it
        // does when the experiment is saved.
        MacroOf(w);
        std::map<std::string, std::string> held;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&w->settings);
        // A plot turning at every idle has turned as often as idles came.
        const bool turning = w->settings.idleEventRotation != 0;
        for (const SettingsField& f : kSettingsFields) {
            if (turning && (std::strcmp(f.name, "theta") == 0 || std::strcmp(f.name, "phi") == 0)) continue;
            held[std::string("settings.") + f.name] = Hex(bytes + f.offset, f.size);
        }
        // The title the window shows (Factory Settings empties the title
        // field and leaves the title shown), and whether it was given.
        char title[300] = "";
        GetWindowTextA(w->Hwnd(), title, sizeof title);
        held["title"] = std::string(title) + (w->settings.titleSet ? " (given)" : "");
        held["name"] = std::string(w->settings.name, strnlen(w->settings.name, sizeof w->settings.name));
        held["automatic update"] = std::to_string(w->liveUpdate);
        held["panel view"] = std::to_string(w->currentView);
        for (int32_t slot = 0; slot < dalvex::kSourceSlotCount; ++slot)
            held["slot " + std::to_string(slot)] = PathOf(w->sources[slot]);
        held["maskFactor"] = std::to_string(w->maskFactor);
        held["expanded"] = std::to_string(w->settings.expandWindow) + " " +
                           std::to_string(w->platformWindow->PortWidth()) + "x" +
                           std::to_string(w->platformWindow->PortHeight());
        const HostRect plot = w->plotView->plotRect;
        int32_t n = 0;
        for (dalvex::TextItemNode* node = w->plotView->textItems->First(); node != nullptr; node = node->next) {
            auto* a = dynamic_cast<dalvex::Annotation*>(node->item);
            std::string line = std::to_string(node->item->kind) + " " + node->item->name + " at " +
                               std::to_string(int(node->item->posX) - plot.left) + "," +
                               std::to_string(int(node->item->posY) - plot.top);
            if (a != nullptr)
                line += " \"" + std::string(a->Text() != nullptr ? a->Text() : "") + "\" font " +
                        std::to_string(a->font) + " size " + std::to_string(a->size) + " style " +
                        std::to_string(a->style) + " flags " + std::to_string(a->flags) + " colours " +
                        Hex(&a->textColor, sizeof a->textColor) + " " + Hex(&a->backColor, sizeof a->backColor);
            held["item " + std::to_string(n++)] = line;
        }
        // The fields the next update reads into the plot.
        for (int32_t id : {dalvex::kControlTheta, dalvex::kControlPhi, dalvex::kControlZScale, dalvex::kControlXStep,
                           dalvex::kControlYStep, dalvex::kControlXLabels, dalvex::kControlYLabels,
                           dalvex::kControlZLabels}) {
            if (turning && (id == dalvex::kControlTheta || id == dalvex::kControlPhi)) continue;
            if (auto* field = dynamic_cast<dalvex::NumberEditControl*>(w->rootControl->FindById(id)))
                held["field " + std::to_string(id)] = Number(field->numberValue);
        }
        if (!turning) held["picture"] = PictureDigest(w);
        return held;
    }

    static std::string PictureDigest(PlotWindow* w) {
        auto surface = standin::PortSurface(w->Port());
        if (surface == nullptr) return "none";
        const HostRect r = w->plotView->plotRect;
        uint64_t hash = 1469598103934665603ull;
        for (int y = std::max(0, int(r.top)); y < std::min(int(r.bottom), surface->height()); ++y)
            for (int x = std::max(0, int(r.left)); x < std::min(int(r.right), surface->width()); ++x) {
                const gfx::Rgb c = surface->ColorAt(x, y);
                for (uint8_t b : {c.r, c.g, c.b}) hash = (hash ^ b) * 1099511628211ull;
            }
        return Hex(&hash, sizeof hash);
    }

    // The plot's data source and the info field agree with the window's
    // waves.
    void CheckAgreement(PlotWindow* w, Findings* found) {
        const dalvex::PlotView* view = w->plotView;
        if (view->dataSource != nullptr) {
            for (int32_t slot = 0; slot < dalvex::kSourceSlotCount; ++slot) {
                const WaveHandle held = view->dataSource->slots[slot].wave;
                if (held != nullptr && held != w->sources[slot].wave)
                    found->push_back("the plot still reads slot " + std::to_string(slot) +
                                     ", which the window let go of");
            }
        }
        if (w->sources[dalvex::kSlotSource].wave == nullptr && view->engine != nullptr)
            found->push_back("the plot is drawn from a source the window no longer has");
        auto* info = dynamic_cast<dalvex::TextEditControl*>(w->rootControl->FindById(dalvex::kControlInfoText));
        char text[300] = "";
        if (info != nullptr) GetWindowTextA(reinterpret_cast<HWND>(info->editRecord), text, sizeof text);
        if (text[0] != '\0' && w->BuildInfoText() != text)
            found->push_back("the info field reads \"" + std::string(text) + "\" for \"" + w->BuildInfoText() + "\"");
    }

    // The waves the window does not hold are killed; what the window still
    // does must not reach them.
    void KillFreeWaves(PlotWindow* w, Findings* found) {
        // The probing export's name is the probe's, not the window's.
        const dalvex::ExportSettings exportSettings = w->exportSettings;
        for (const char* name : kSweepWaveNames) host().Execute(std::string("KillWaves ") + name);
        const char* const commands[] = {"ModifyVelmar update", "ModifyVelmar fullUpdate",
                                        "ExportVelmar/O/Q destination=0, wave=root:empty:probe"};
        for (const char* command : commands) {
            const int32_t code = host().Execute(command).code;
            if (code == 2013) found->push_back(std::string(command) + " reached a wave the window let go of");
        }
        host().Execute("KillWaves root:empty:probe, root:empty:probe_cmap");
        w->exportSettings = exportSettings;
        Script("@idle\n");
    }

    // The window saved with its experiment, closed and brought back: what
    // it holds and draws must be what it held and drew.
    void CheckReopened(Findings* found) {
        std::string report;
        // A plot the settings make undrawable (a bottom image of waves that
        // are no image) answers its code at every update: the window that
        // comes back must answer the same.
        const int32_t drawn = host().Execute("ModifyVelmar update").code;
        if (!Lines("@idle\n@save-experiment E:\\sweep.oexp\n", &report)) {
            found->push_back("saving failed: " + report);
            return;
        }
        // After saving: the macro writer takes the plot's angles into the
        // settings, which is what the experiment keeps.
        std::map<std::string, std::string> before = Holdings(Sweep());
        before["update"] = std::to_string(drawn);
        Lines("@new-experiment\n", &report);
        host().Preferences().clear();
        if (!Lines("@load-experiment E:\\sweep.oexp\n@idle\n", &report)) {
            found->push_back("reopening failed: " + report);
            return;
        }
        PlotWindow* w = Sweep();
        if (w == nullptr) {
            found->push_back("the window did not come back");
            return;
        }
        // The keywords that name an annotation select it: a selection is the
        // window's state, not the plot's.
        w->plotView->textItems->DeselectAll();
        const int32_t drawnAgain = host().Execute("ModifyVelmar update").code;
        Lines("@idle\n", &report);
        std::map<std::string, std::string> after = Holdings(w);
        after["update"] = std::to_string(drawnAgain);
        for (const auto& [what, value] : before) {
            const auto again = after.find(what);
            const std::string now = again == after.end() ? "(none)" : again->second;
            if (now != value) found->push_back(what + " was " + value + ", came back " + now);
        }
        for (const auto& [what, value] : after)
            if (before.count(what) == 0) found->push_back(what + " came back, " + value + ", which was not there");
    }

    // One case: the lines set the control; then the checks.
    // `optional`: a control the plot may not offer (the whole sweep tries
    // every control under every plot); otherwise it must be there.
    void Case(const std::string& name, const PlotSetup& setup, int32_t view, const std::function<std::string()>& lines,
              int32_t expected = 0, bool optional = false) {
        ++cases_;
        sweep::Watchdog watchdog(name, 300);
        if (!Fresh(setup, view)) return;
        Findings found;
        std::string report;
        const std::string text = lines();
        // A control the plot does not offer has nothing to do.
        if (text.empty()) {
            EXPECT_TRUE(optional) << name << " (" << setup.name << "): the control is not offered";
            return;
        }
        standin::win32::ClearRecords();
        if (!Lines(text, &report)) found.push_back("the lines failed: " + report);
        if (expected != 0) {
            bool came = false;
            for (const standin::win32::DialogRecord& d : standin::win32::Dialogs())
                came = came || d.templateName == "#" + std::to_string(expected);
            // Under a plot that does not offer it (the scatter dialog's
            // Tweaks without depth cueing) a dialog opens nothing.
            if (!came && optional) {
                standin::win32::ClearAnswers();
                return;
            }
            if (!came) found.push_back("dialog " + std::to_string(expected) + " did not come");
        }
        standin::win32::ClearAnswers();
        host().Toolbox().popups.answers.clear();
        Script("SetDataFolder root:\n@idle\n");
        if (PlotWindow* w = Sweep()) {
            dalvex::SetCurrentWindow(w);
            CheckAgreement(w, &found);
            KillFreeWaves(w, &found);
            CheckAgreement(w, &found);
            w->plotView->textItems->DeselectAll();
            CheckReopened(&found);
        } else {
            found.push_back("the window is gone");
        }
        std::string all;
        for (const std::string& f : found) all += "\n  " + f;
        EXPECT_TRUE(found.empty()) << name << " (" << setup.name << ", view " << view << "):" << all
                                   << "\n  lines:\n" << text;
    }

    // ---- the dialogs' items ------------------------------------------------------------------

    struct Action {
        standin::win32::DialogAction step;  // on the dialog's item
        std::string before;                 // lines queued before the answer (a popup's)
        std::string after;                  // answers queued after it (a nested dialog's)
        std::string what;
    };

    // The actions a user can take on each item of the template, by its kind.
    std::vector<Action> ItemActions(int32_t templateId, const standin::win32::TemplateItem& item, size_t value) {
        std::vector<Action> out;
        if (item.id == 1 || item.id == 2) return out;
        const std::string id = std::to_string(item.id);
        const std::string label = "item " + id + (item.text.empty() ? "" : " \"" + item.text + "\"");
        if (item.className == "Button") {
            const DWORD kind = item.style & 0xF;
            if (kind == BS_GROUPBOX) return out;
            Action a{standin::win32::DialogAction::Click(item.id), "", "", label};
            if (kind == BS_OWNERDRAW) a.before = "@answer-popup " + std::to_string(kMenuCell + int32_t(value)) + "\n";
            for (const Nested& n : kNested)
                if (n.templateId == templateId && n.item == item.id) a.after = n.answer;
            out.push_back(a);
        } else if (item.className == "Edit") {
            const std::string typed = value < std::size(kTyped) ? kTyped[value] : kTyped[0];
            out.push_back({standin::win32::DialogAction::Type(item.id, typed), "", "", label + " = " + typed});
        } else if (item.className == "ComboBox") {
            out.push_back({standin::win32::DialogAction::ChooseByMouse(item.id, int(1 + value)), "", "",
                           label + " entry " + std::to_string(1 + value)});
        }
        return out;
    }

    std::vector<standin::win32::TemplateItem> ItemsOf(int32_t templateId) {
        auto items = standin::win32::DialogTemplateItems(plugin_->module, templateId);
        EXPECT_TRUE(items.has_value()) << "dialog " << templateId;
        return items ? *items : std::vector<standin::win32::TemplateItem>{};
    }

    // A step a user can take only on an item that is shown and enabled
    // (choosing "Export As: TIFF" disables "Prompt for target name"): one
    // on any other item is passed over, as the user passes it over.
    static standin::win32::DialogAction IfUsable(const standin::win32::DialogAction& step) {
        return standin::win32::DialogAction::Call([step](HWND dialog) {
            HWND item = GetDlgItem(dialog, step.control);
            if (item != nullptr && IsWindowVisible(item) && IsWindowEnabled(item))
                standin::win32::PerformDialogAction(dialog, step);
        });
    }

    // Queues the dialog's answer (these actions, then the ending button)
    // and answers the lines that open the dialog.
    std::string Opening(const Opener& o, const std::vector<Action>& actions, int32_t ending) {
        std::string before, after;
        std::vector<standin::win32::DialogAction> steps;
        for (const Action& a : actions) {
            before += a.before;
            after += a.after;
            steps.push_back(IfUsable(a.step));
        }
        steps.push_back(standin::win32::DialogAction::Click(ending));
        // The parent's item opens this one; the parent is confirmed.
        if (o.parentTemplate != 0)
            standin::win32::AnswerDialog(o.parentTemplate, {standin::win32::DialogAction::Click(o.parentItem),
                                                            standin::win32::DialogAction::Click(IDOK)});
        standin::win32::AnswerDialog(o.templateId, steps);
        // The Rotation dialog's OK starts a spin, which a press ends. A
        // button the plot does not offer opens nothing: no case.
        const std::string click = ClickOn(o.button);
        if (click.empty()) {
            standin::win32::ClearAnswers();
            return "";
        }
        return before + after + "@press-at-button-poll 2\n" + click + "@idle\n";
    }

    size_t cases_ = 0;
    // Whether the windows of the cases draw after every change.
    bool liveUpdate_ = true;
};

// Every dialog template is swept or said to set nothing.
TEST_F(SettingsSweep, EveryDialogTemplateHasAnOpener) {
    std::set<int32_t> known;
    for (const Opener& o : kOpeners) known.insert(o.templateId);
    for (int32_t t : kSettingNothing) known.insert(t);
    size_t dialogs = 0;
    for (const standin::win32::TemplateRef& t : standin::win32::DialogTemplates(plugin_->module)) {
        ++dialogs;
        EXPECT_EQ(known.count(t.id), 1u) << "dialog " << t.id << ": add its opener to the sweep";
    }
    EXPECT_GE(dialogs, std::size(kOpeners));
}

TEST_F(SettingsSweep, EveryDialogControlComesBackAsSetAndLeavesNoWaveBehind) {
    for (const Opener& o : kOpeners) {
        const std::vector<standin::win32::TemplateItem> items = ItemsOf(o.templateId);
        const PlotSetup& setup = kSetups[o.setup];
        const std::string dialog = "dialog " + std::to_string(o.templateId);
        // All its controls at once; all its lists on "_none_"; cancelled.
        std::vector<Action> all;
        for (const auto& item : items)
            for (const Action& a : ItemActions(o.templateId, item, 0)) all.push_back(a);
        Case(dialog + ", every control, Do It", setup, o.view, [&] { return Opening(o, all, 1); }, o.templateId);
        const bool lists = std::any_of(items.begin(), items.end(), [](const standin::win32::TemplateItem& item) {
            return item.className == "ComboBox";
        });
        // A dialog whose lists name waves is answered with each list on
        // "_none_", and cancelled; CI cancels the others in the whole sweep.
        if (lists || sweep::WholeSweep())
            Case(dialog + ", every control, Cancel", setup, o.view, [&] { return Opening(o, all, 2); },
                 o.templateId);
        if (lists)
            Case(dialog + ", in a folder without waves, Do It", setup, o.view,
                 [&] { return "SetDataFolder root:empty\n" + Opening(o, {}, 1); }, o.templateId);
        if (!sweep::WholeSweep()) continue;
        for (const auto& item : items)
            for (size_t value = 0; value < std::size(kTyped); ++value)
                for (const Action& a : ItemActions(o.templateId, item, value))
                    for (size_t s = 0; s < std::size(kSetups); ++s)
                        Case(dialog + ", " + a.what, kSetups[s], o.view, [&] { return Opening(o, {a}, 1); },
                             o.templateId, s != o.setup);
    }
    std::printf("[sweep] %zu dialog cases%s\n", cases_, sweep::WholeSweep() ? " (whole sweep)" : "");
}

// ---- the settings keywords -------------------------------------------------------------------

// Settings the recreation macro does not write, as the page says, and the
// page's sentence.
const char* const kNotKept[][2] = {
    {"QD", "Not written, and so not kept: the quick-draw flag `QD`,"},
    {"ADDTICKLABEL", "nor the tick marks `addTickLabel` puts"},
};

// The plug-in's page with its white space made single blanks, so that a
// sentence broken over lines is found whole.
std::string PageWords() {
    std::ifstream in(std::string(ORVIK_SOURCE_DIR) + "/plotter/README.md");
    std::string text, word;
    while (in >> word) text += (text.empty() ? "" : " ") + word;
    return text;
}

// Every settings keyword of the keyword table, given a value that changes
// the window, then the experiment saved and opened again. CI gives them all
// in a few windows, several keywords to a window; the whole sweep each alone.
TEST_F(SettingsSweep, EverySettingsKeywordComesBackAsGiven) {
    std::vector<int32_t> keywords;
    for (int32_t index = 0; index < dalvex::kKeywordCount; ++index) {
        if (!dalvex::IsSettingsKeyword(index)) continue;
        bool kept = true;
        for (const auto& n : kNotKept) kept = kept && std::strcmp(n[0], dalvex::kKeywordNames[index]) != 0;
        if (kept) keywords.push_back(index);
    }
    ASSERT_GE(keywords.size(), 100u);
    const std::string page = PageWords();
    for (const auto& n : kNotKept) EXPECT_NE(page.find(n[1]), std::string::npos) << n[0] << ": " << n[1];
    // Values of each form a keyword takes; the first that changes the
    // window's settings is given (128: the one frame bit the factory frame
    // lacks, for addFrameSegment).
    const char* const candidates[] = {"2", "1", "0", "3", "0.5", "7", "-1", "{1000,2000,3000}", "\"Times\"",
                                      "Rainbow", "128"};
    std::set<std::string> unchanged;
    const std::set<int32_t> limits = {dalvex::kKwXmin, dalvex::kKwXmax, dalvex::kKwYmin, dalvex::kKwYmax,
                                      dalvex::kKwZmin, dalvex::kKwZmax, dalvex::kKwZoom};
    auto give = [&](int32_t index) {
        const std::string keyword = dalvex::kKeywordNames[index];
        for (const char* value : candidates) {
            PlotWindow* w = Sweep();
            const PlotSettings before = w->settings;
            const int32_t mask = w->maskFactor;
            const std::string command = "ModifyVelmar " + keyword + "=" + value;
            if (host().Execute(command).code != 0) continue;
            // A limit that meets the other end makes the data flat: the
            // window keeps its source without a plot, and its macro leaves
            // the source out (as the page says of a source that makes no
            // plot). Another value is given.
            if (limits.count(index) != 0 && host().Execute("ModifyVelmar update").code != 0) continue;
            if (std::memcmp(&before, &w->settings, sizeof before) != 0 || mask != w->maskFactor)
                return "# " + command + "\n";
        }
        unchanged.insert(keyword);
        return "# " + keyword + ": no value changes the window\n";
    };
    const size_t perCase = sweep::WholeSweep() ? 1 : 24;
    // Each keyword is drawn once, by the case's update.
    liveUpdate_ = false;
    for (size_t first = 0; first < keywords.size(); first += perCase) {
        const size_t last = std::min(keywords.size(), first + perCase);
        Case("settings keywords " + std::string(dalvex::kKeywordNames[keywords[first]]) + " to " +
                 dalvex::kKeywordNames[keywords[last - 1]],
             kSetups[0], 1, [&] {
                 std::string given;
                 for (size_t k = first; k < last; ++k) given += give(keywords[k]);
                 return given + "@idle\n";
             });
    }
    std::string none;
    for (const std::string& k : unchanged) none += " " + k;
    std::printf("[sweep] %zu settings keywords%s; none of the values changes the window for:%s\n", keywords.size(),
                sweep::WholeSweep() ? " (whole sweep)" : "", none.c_str());
}

// ---- the panel's controls --------------------------------------------------------------------

// The control type of a panel item, from the bracketed code of its caption
// ("[CKIL14cM1T17s09b010]Z-Max:" is type 17, a number field), and whether
// it takes keys.
struct PanelItem {
    int32_t id;
    int32_t type;
    bool keys;
    std::string text;
};

std::vector<PanelItem> PanelItems(const std::vector<standin::win32::TemplateItem>& items) {
    std::vector<PanelItem> out;
    for (const auto& item : items) {
        const std::string& caption = item.text;
        if (caption.empty() || caption[0] != '[') continue;
        const size_t close = caption.find(']');
        const std::string code = caption.substr(1, close == std::string::npos ? 0 : close - 1);
        const size_t t = code.find('T');
        if (t == std::string::npos || t + 2 >= code.size()) continue;
        // Letters before the type code are flags; K: the control takes keys.
        const std::string flags = code.substr(0, t);
        out.push_back({item.id, std::stoi(code.substr(t + 1, 2)), flags.find('K') != std::string::npos,
                       close == std::string::npos ? "" : caption.substr(close + 1)});
    }
    return out;
}

// Control types of the toolkit.
enum : int32_t { kBevelButton = 2, kPopup = 4, kCheckBox = 11, kNumberField = 17, kSwatch = 20, kIconToggle = 23 };

TEST_F(SettingsSweep, EveryPanelControlComesBackAsSet) {
    const std::vector<PanelItem> panel = PanelItems(ItemsOf(1100));
    ASSERT_GE(panel.size(), 60u);
    // The lines that use one control, or none for a control that shows.
    auto use = [&](const PanelItem& item, size_t value) -> std::string {
        const std::string click = ClickOn(item.id);
        if (click.empty()) return "";
        switch (item.type) {
        case kCheckBox:
        case kIconToggle: return click;
        case kPopup: return "@answer-popup " + std::to_string(3 + value) + "\n" + click;
        case kSwatch: return "@answer-popup " + std::to_string(kMenuCell + value) + "\n" + click;
        case kNumberField:
            return item.keys ? TypeInto(item.id, value < std::size(kTyped) ? kTyped[value] : kTyped[0]) : "";
        case kBevelButton:
            // A dialog a button opens is cancelled (its answers are the
            // dialogs' sweep); a spin ends at a press.
            return "@press-at-button-poll 2\n" + click;
        default: return "";
        }
    };
    for (int32_t view = 1; view <= 6; ++view) {
        // Every control the view shows, at once.
        Case("panel view " + std::to_string(view) + ", every control", kSetups[0], view, [&] {
            std::string lines;
            for (const PanelItem& item : panel)
                if (item.id != dalvex::kControlViewPopup && item.id != dalvex::kControlClearButton &&
                    item.id != dalvex::kControlFactoryButton && item.id != dalvex::kControlExpandToggle)
                    lines += use(item, 0);
            return lines;
        });
        if (!sweep::WholeSweep()) continue;
        for (size_t s = 0; s < std::size(kSetups); ++s) {
            // The controls this view shows under this plot.
            if (!Fresh(kSetups[s], view)) continue;
            std::vector<PanelItem> shown;
            for (const PanelItem& item : panel)
                if (!use(item, 0).empty()) shown.push_back(item);
            for (const PanelItem& item : shown)
                for (size_t value = 0; value < 2; ++value)
                    Case("panel control " + std::to_string(item.id) + " \"" + item.text + "\" value " +
                             std::to_string(value),
                         kSetups[s], view, [&] { return use(item, value); });
        }
    }
    std::printf("[sweep] %zu panel cases%s\n", cases_, sweep::WholeSweep() ? " (whole sweep)" : "");
}

}  // namespace
}  // namespace dalvex_test

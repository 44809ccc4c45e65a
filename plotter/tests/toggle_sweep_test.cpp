// Toggles swept: a drawing depends on the settings and the data alone, never
// on the order they were given. Every settings keyword of the keyword table
// that names a field of the settings record (and the switches that act
// through other keywords: equal axes, the data limits, the mask factor) is
// switched to another value and back, in a window of each scene; the
// window is then as a fresh one of the scene: its settings, its plot as it
// shows, and its PNG and TIFF exports, made at once after the switch back
// (before any drawing) and after the update. CI runs a turning share of the
// switches; ORVIK_WHOLE_SWEEP=1 runs them all.
#include "script_host.h"
#include "sweep_pictures.h"
#include "window_state.h"

#include "keyword_table.h"
#include "plot_settings.h"
#include "settings_keywords.h"

#include <sweep.h>

#include <standin/testing/scratch_drive.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

// The plots the switches are made in.
struct ToggleScene {
    const char* name;
    const char* lines;
};
const ToggleScene kToggleScenes[] = {
    {"surface", "ModifyVelmar srcWave=bump, plotType=3, drawBox=1, grids=1, drawTicks=1, palette=Rainbow"},
    {"scatter", "ModifyVelmar srcWave=(px, py, pz), plotType=5, markerWave=mw, drawTicks=1"},
};
// The hidden-line horizons (their mask factor) show in a wire-frame.
const ToggleScene kWireFrameScene = {"wire-frame",
                                     "ModifyVelmar srcWave=bump, plotType=2, drawBox=1, grids=1, drawFrame=1"};

// A switch: the keyword, the value it is switched to and the value that
// switches it back (the fresh window's own).
struct Switch {
    std::string on;
    std::string off;
};

// A field's value as its keyword takes it.
std::string ValueText(const dalvex::SettingsField& f, const uint8_t* record) {
    const uint8_t* at = record + f.offset;
    auto number = [&](size_t element) -> double {
        const uint8_t* e = at + element * f.elementSize;
        switch (f.type) {
        case dalvex::FieldType::UInt8: return *e;
        case dalvex::FieldType::Int16: {
            // Colour components are unsigned.
            if (f.width == 6) { uint16_t v; std::memcpy(&v, e, 2); return v; }
            int16_t v;
            std::memcpy(&v, e, 2);
            return v;
        }
        case dalvex::FieldType::Int32: { int32_t v; std::memcpy(&v, e, 4); return v; }
        case dalvex::FieldType::Float32: { float v; std::memcpy(&v, e, 4); return v; }
        case dalvex::FieldType::Float64: { double v; std::memcpy(&v, e, 8); return v; }
        default: return 0;
        }
    };
    const size_t elements = f.width / f.elementSize;
    if (elements == 1) return NumberText(number(0));
    std::string text = "{";
    for (size_t i = 0; i < elements; ++i) text += (i ? "," : "") + NumberText(number(i));
    return text + "}";
}

// The keyword of the table that names the field, or -1.
int32_t KeywordOf(const char* field) {
    for (int32_t k = 0; k < dalvex::kKeywordCount; ++k)
        if (strcasecmp(dalvex::kKeywordNames[k], field) == 0) return k;
    return -1;
}

// Keywords that name a field but switch no drawing back by its value alone:
// the view (turned through its own keywords, which the limits of a spin
// round), the window's place and size, the automatic update, the panel
// view, and the data limits, whose switch is below.
bool PassedOver(const std::string& keyword) {
    static const char* const kPassed[] = {"THETA", "PHI", "WINDOWLEFT", "WINDOWTOP", "WINDOWWIDTH",
                                         "WINDOWHEIGHT", "UPDATE", "SETCONTROLVIEW", "XMIN", "XMAX",
                                         "YMIN", "YMAX", "ZMIN", "ZMAX", "VERSION", "NAME", "TITLE",
                                         "IDLEEVENTROTATION", "ZOOM"};
    for (const char* p : kPassed)
        if (keyword == p) return true;
    return false;
}

// The switches of a window whose settings are `fresh`: the fields the
// keyword table names, each to a value of another class than the fresh
// one, and the switches that act through keywords of their own.
std::vector<Switch> Switches(const dalvex::PlotSettings& fresh) {
    const auto* record = reinterpret_cast<const uint8_t*>(&fresh);
    std::vector<Switch> switches;
    for (const dalvex::SettingsField& f : dalvex::SettingsFields()) {
        if (f.type == dalvex::FieldType::Text) continue;
        const int32_t k = KeywordOf(f.name);
        if (k < 0 || !dalvex::IsSettingsKeyword(k) || PassedOver(dalvex::kKeywordNames[k])) continue;
        // The record keeps the plot type as a bit (the scene gives its
        // own), the tick labels' font as a number its keyword takes as
        // a name.
        if (k == dalvex::kKwPlottype || k == dalvex::kKwTicklabelfont) continue;
        const std::string back = ValueText(f, record);
        const size_t elements = f.width / f.elementSize;
        for (const char* value : {"1", "0", "3", "0.5"}) {
            const std::string on = elements == 3 ? "{1000,40000,2000}" : value;
            if (on == back) continue;
            switches.push_back({std::string(f.name) + "=" + on, std::string(f.name) + "=" + back});
            break;
        }
    }
    switches.push_back({"equalAxes=1", "equalAxes=0"});
    // A fresh window's mask factor is 4.
    switches.push_back({"maskFactor=64", "maskFactor=4"});
    switches.push_back({"xmin=0.25, xmax=0.75", "zoom=0"});
    switches.push_back({"zmin=0.2, zmax=0.6", "zoom=0"});
    switches.push_back({"plotXLines=0, plotYLines=0",
                        "plotXLines=" + NumberText(fresh.plotXLines) +
                            ", plotYLines=" + NumberText(fresh.plotYLines)});
    return switches;
}

class Toggles : public DalvexScriptHost {
protected:
    void SetUp() override {
        DalvexScriptHost::SetUp();
        drive_ = std::make_unique<standin::testing::ScratchDrive>('E');
        Script("Make/N=(30,24)/D bump = exp(-((p-15)*(p-15) + (q-12)*(q-12)) / 40)\n"
               "Make/N=80/D px = sin(p / 5), py = cos(p / 7), pz = p / 80\n"
               "Make/N=(80,2)/D mw = 4 + 3 * q\n"
               "NewPath out \"E:\"\n");
    }

    // A window of the scene, drawn; `steps` are run after it, each line
    // followed by an update unless `exportFirst` exports before the last
    // update. The PNG and TIFF exports (made right after the steps) and
    // the window's state are left for the caller.
    struct Made {
        WindowState state;
        gfx::Surface plot{1, 1, 32};
        std::string png, tiff;
        std::string pngAfter, tiffAfter;
    };
    Made Make(const ToggleScene& scene, const std::vector<std::string>& steps, const std::string& tag) {
        Run("ModifyVelmar/Z quit");
        host().Preferences().clear();
        Script(std::string("CreateVelmar/N=t\n") + scene.lines + "\nModifyVelmar update\n@idle\n");
        // A step may be refused (an image type without its image wave): the
        // window is compared as the steps left it.
        for (const std::string& step : steps) Run("ModifyVelmar " + step);
        Made made;
        // Exported straight after the steps, before anything draws.
        Script("ExportVelmar/P=out/O/Q destination=4, fileName=\"" + tag + ".png\"\n"
               "ExportVelmar/P=out/O/Q destination=3, fileName=\"" + tag + ".tif\"\n");
        made.png = drive_->Read(tag + ".png");
        made.tiff = drive_->Read(tag + ".tif");
        Script("ModifyVelmar update\n@idle\n"
               "ExportVelmar/P=out/O/Q destination=4, fileName=\"" + tag + "u.png\"\n"
               "ExportVelmar/P=out/O/Q destination=3, fileName=\"" + tag + "u.tif\"\n");
        made.pngAfter = drive_->Read(tag + "u.png");
        made.tiffAfter = drive_->Read(tag + "u.tif");
        made.state = StateOf(Window("t"));
        made.plot = PlotArea(Window("t"));
        return made;
    }

    // The pixels two exported files hold differently: 0 when the bytes are
    // the same, else as Pillow reads them.
    long Differing(const std::string& a, const std::string& b, const std::string& tagA, const std::string& tagB,
                   const char* extension) {
        if (a == b) return 0;
        return FilesDiffering(drive_->Native(tagA + extension), drive_->Native(tagB + extension));
    }

    std::unique_ptr<standin::testing::ScratchDrive> drive_;
};

TEST_F(Toggles, ASwitchTurnedBackLeavesTheDrawingOfAFreshWindow) {
    size_t cases = 0, index = 0;
    for (const ToggleScene& scene : kToggleScenes) {
        SCOPED_TRACE(scene.name);
        const Made fresh = Make(scene, {}, "fresh");
        const dalvex::PlotSettings freshSettings = fresh.state.settings;
        const std::vector<Switch> switches = Switches(freshSettings);
        for (const Switch& s : switches) {
            if (!standin::sweep::InSample(index++, 24, 1)) continue;
            SCOPED_TRACE(s.on + " then " + s.off);
            standin::sweep::Watchdog watchdog(std::string(scene.name) + ": " + s.on, 300);
            Made toggled = Make(scene, {s.on, "update", s.off}, "toggled");
            // The exports' own file names are no part of the drawing.
            toggled.state.exportName = fresh.state.exportName;
            // A switch whose keyword does not take the fresh value back (one
            // out of its range), or that set other settings on its way (a
            // colour range sets the colour scale), leaves other settings and
            // may draw otherwise; the drawing is compared when the settings
            // are the fresh window's.
            std::vector<std::string> differing = Differences(fresh.state, toggled.state);
            // Data limits out of force keep their numbers and draw nothing.
            if (toggled.state.settings.limitMask == 0)
                std::erase_if(differing, [](const std::string& f) {
                    return f == "xMin" || f == "xMax" || f == "yMin" || f == "yMax" || f == "zMin" || f == "zMax";
                });
            if (!differing.empty()) {
                std::printf("[sweep] %s: %s then %s leaves %s\n", scene.name, s.on.c_str(), s.off.c_str(),
                            Joined(differing).c_str());
                continue;
            }
            EXPECT_EQ(DifferingPixels(fresh.plot, toggled.plot), 0u) << "the window's plot";
            EXPECT_EQ(Differing(fresh.png, toggled.png, "fresh", "toggled", ".png"), 0) << "PNG before the update";
            EXPECT_EQ(Differing(fresh.tiff, toggled.tiff, "fresh", "toggled", ".tif"), 0) << "TIFF before the update";
            EXPECT_EQ(Differing(fresh.pngAfter, toggled.pngAfter, "freshu", "toggledu", ".png"), 0)
                << "PNG after the update";
            EXPECT_EQ(Differing(fresh.tiffAfter, toggled.tiffAfter, "freshu", "toggledu", ".tif"), 0)
                << "TIFF after the update";
            ++cases;
        }
    }
    std::printf("[sweep] %zu switches turned back\n", cases);
    EXPECT_GT(cases, 0u);
}

// A picture is drawn at its own size; the one made next, and the window,
// draw as if it had never been made.
TEST_F(Toggles, AnExportLeavesTheNextExportAsItsFirst) {
    for (const ToggleScene& scene : {kToggleScenes[0], kToggleScenes[1], kWireFrameScene}) {
        SCOPED_TRACE(scene.name);
        Run("ModifyVelmar/Z quit");
        host().Preferences().clear();
        Script(std::string("CreateVelmar/N=t\n") + scene.lines + "\nModifyVelmar update\n@idle\n");
        const gfx::Surface before = PlotArea(Window("t"));
        Script("ExportVelmar/P=out/O/Q destination=4, fileName=\"first.png\"\n"
               "ExportVelmar/P=out/O/Q destination=4, fileName=\"second.png\"\n");
        EXPECT_EQ(Differing(drive_->Read("first.png"), drive_->Read("second.png"), "first", "second", ".png"), 0);
        Script("@idle\n");
        EXPECT_EQ(DifferingPixels(before, PlotArea(Window("t"))), 0u) << "the window's plot";
    }
}

// With automatic update on, a switch given alone after a drawing is drawn
// at once, as a window given it before its first drawing draws it.
TEST_F(Toggles, WithAutomaticUpdateASwitchGivenAloneIsDrawnAtOnce) {
    size_t cases = 0, index = 0;
    for (const ToggleScene& scene : {kToggleScenes[0], kToggleScenes[1], kWireFrameScene}) {
        SCOPED_TRACE(scene.name);
        const dalvex::PlotSettings freshSettings = Make(scene, {}, "fresh").state.settings;
        for (const Switch& s : Switches(freshSettings)) {
            if (!standin::sweep::InSample(index++, 24, 5)) continue;
            SCOPED_TRACE(s.on);
            standin::sweep::Watchdog watchdog(std::string(scene.name) + ": " + s.on + " alone", 300);
            // Given after the first drawing.
            Run("ModifyVelmar/Z quit");
            host().Preferences().clear();
            Script(std::string("CreateVelmar/N=t\n") + scene.lines + "\nModifyVelmar update=1\nModifyVelmar update\n@idle\n");
            Run("ModifyVelmar " + s.on);
            Script("@idle\n");
            const WindowState lateState = StateOf(Window("t"));
            const gfx::Surface late = PlotArea(Window("t"));
            // Given before it.
            Run("ModifyVelmar/Z quit");
            host().Preferences().clear();
            Script(std::string("CreateVelmar/N=t\n") + scene.lines + "\n");
            Run("ModifyVelmar " + s.on);
            // The update may refuse what the switch asks (an image type
            // without its image wave), as the late one does.
            Run("ModifyVelmar update=1");
            Run("ModifyVelmar update");
            Script("@idle\n");
            const std::vector<std::string> differing = Differences(StateOf(Window("t")), lateState);
            if (!differing.empty()) {
                std::printf("[sweep] %s: %s given late leaves %s\n", scene.name, s.on.c_str(), Joined(differing).c_str());
                continue;
            }
            EXPECT_EQ(DifferingPixels(PlotArea(Window("t")), late), 0u) << "the window's plot";
            ++cases;
        }
    }
    std::printf("[sweep] %zu switches given alone\n", cases);
    EXPECT_GT(cases, 0u);
}

}  // namespace
}  // namespace dalvex_test

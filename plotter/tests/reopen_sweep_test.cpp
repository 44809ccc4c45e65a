// Windows brought back swept: a window of every plot type of the panel's
// plot-type list, with its source and without one, holding what a user
// gives a window besides (waves in another data folder than the current
// one, settings off their defaults, a title, a drawing object, an
// annotation and a pasted picture), comes back as it was along each route a
// user takes: the experiment saved and opened again; the window closed with
// its macro kept, the plug-in unloaded and loaded again, and the macro run;
// the same, then the experiment saved and opened. What comes back is
// compared with a copy taken before: every field of its settings, its waves
// by their paths, its name and title, its annotations, pictures and
// objects, and its plot as the window shows it, pixel by pixel. CI runs a
// turning share of the cases; ORVIK_WHOLE_SWEEP=1 runs them all.
#include "script_host.h"
#include "sweep_pictures.h"
#include "window_state.h"

#include "panel_link.h"
#include "plot_engine.h"
#include "popup_menu_control.h"

#include <orvik/data_folders.h>
#include <orvik/waves.h>

#include <sweep.h>

#include <cstdio>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

constexpr const char* kBackWindow = "back";

// A wave as a user names it: its data folder's path and its name.
std::string PathOf(WaveHandle wave) {
    if (wave == nullptr) return "none";
    DataFolderHandle folder = nullptr;
    char path[400] = "", name[64] = "";
    GetFolderOfWave(wave, &folder);
    GetFolderPathText(folder, 1, path);
    GetWaveName(wave, name);
    return std::string(path) + name;
}

// What a user meets again of a window, held by value.
struct SeenAgain {
    WindowState state;
    std::vector<std::string> waves;
    std::string name;
    gfx::Surface plot{1, 1, 32};
};

SeenAgain SeenOf(dalvex::PlotWindow* w) {
    SeenAgain seen;
    if (w == nullptr) return seen;
    seen.state = StateOf(w);
    // The angles the plot is drawn at (the record takes them from the plot
    // when it is written).
    if (w->plotView != nullptr && w->plotView->engine != nullptr)
        w->plotView->engine->GetViewAngles(&seen.state.settings.theta, &seen.state.settings.phi);
    for (const dalvex::SourceSlot& slot : seen.state.sources) seen.waves.push_back(PathOf(slot.wave));
    // The handles are this session's; the paths are what comes back.
    for (dalvex::SourceSlot& slot : seen.state.sources) slot = {};
    seen.name = w->settings.name;
    seen.plot = PlotArea(w);
    return seen;
}

std::vector<std::string> Differences(const SeenAgain& a, const SeenAgain& b) {
    std::vector<std::string> out = dalvex_test::Differences(a.state, b.state);
    for (size_t i = 0; i < a.waves.size() && i < b.waves.size(); ++i)
        if (a.waves[i] != b.waves[i]) out.push_back("wave " + a.waves[i] + " came back as " + b.waves[i]);
    if (a.name != b.name) out.push_back("name " + a.name + " came back as " + b.name);
    if (const size_t n = DifferingPixels(a.plot, b.plot))
        out.push_back("plot (" + std::to_string(n) + " pixels)");
    return out;
}

// The routes a window takes away and back.
enum class Away { SavedAndOpened, KeptUnloadedAndRebuilt, KeptUnloadedSavedAndOpened };
const char* NameOf(Away r) {
    switch (r) {
    case Away::SavedAndOpened: return "saved and opened";
    case Away::KeptUnloadedAndRebuilt: return "kept, plug-in unloaded and loaded, macro run";
    case Away::KeptUnloadedSavedAndOpened: return "kept, plug-in unloaded and loaded, saved and opened";
    }
    return "";
}

class Reopen : public DalvexScriptHost {
protected:
    void SetUp() override {
        DalvexScriptHost::SetUp();
        Script("@map-scratch-drive Q\n");
    }

    // A new experiment with the waves a window takes, in root:data, and
    // waves of the same names in the current folder.
    void Waves() {
        Script("@new-experiment\nNewDataFolder root:data\n"
               "Make/N=(20,20)/D root:data:bump = exp(-((p-10)*(p-10) + (q-10)*(q-10)) / 20)\n"
               "Make/N=60/D root:data:px = sin(p / 5), root:data:py = cos(p / 7), root:data:pz = p / 60\n"
               "Make/N=(60,2)/D root:data:mw = 4 + 3 * q\n"
               "Make/N=(6,3)/D root:data:tri = sin(p + 2 * q)\n"
               "Make/N=(20,20)/D bump = p * q\nMake/N=60/D px = p, py = p, pz = p\n"
               // A PNG from Pillow, Image.new('RGB', (4, 4), (255, 0, 0)).
               "Make/N=73/B/U red = {137,80,78,71,13,10,26,10,0,0,0,13,73,72,68,82,0,0,0,4,0,0,0,4,8,2,0,0,0,38,"
               "147,9,41,0,0,0,16,73,68,65,84,120,156,99,252,207,128,0,76,12,68,113,0,51,209,1,7,58,132,62,184,0,"
               "0,0,0,73,69,78,68,174,66,96,130}\n");
    }

    // The lines that give the window of a plot type its source.
    static std::string SourceOf(int32_t type) {
        if (type <= 4) return "srcWave=root:data:bump";
        if (type == 9) return "srcWave=(root:data:px, root:data:py, root:data:pz), TWave=root:data:tri";
        return "srcWave=(root:data:px, root:data:py, root:data:pz), markerWave=root:data:mw";
    }

    void Make(int32_t type, bool source) {
        Waves();
        // The windows closed before are no new window's defaults here.
        host().Preferences().clear();
        Script(std::string("CreateVelmar/N=") + kBackWindow + "/T=\"a title\"\n" +
               (source ? "ModifyVelmar " + SourceOf(type) + "\n" : std::string()) + "ModifyVelmar plotType=" +
               std::to_string(type) +
               ", theta=37.5, phi=21.25, palette=Rainbow, zScale=0.875, drawTicks=1, numXTicks=4, "
               "topRGB=(1000,30000,50000), frameBase=0.123456789, highTripZ=1234564, drawSkirtLines=1, "
               "drawSolidSkirt=1, shadow=1, frameLineWidth=3\n"
               "ModifyVelmar drawLine(L)={0.1,0.2,0,0.8,0.7,1}, addAnnotation(A)=\"note\", "
               "moveAnnotation(A)={20,30}, addPicture(P)=red, moveAnnotation(P)={60,40}\n"
               "ModifyVelmar update=1\n@idle 2\n");
    }

    // The window taken away along the route and brought back.
    void TakeBack(Away route) {
        if (route != Away::SavedAndOpened) {
            Script(std::string("@answer-close keep\n@close-box ") + kBackWindow + "\n@idle\n");
            host().Unload(*plugin_);
            Start();
        }
        if (route == Away::KeptUnloadedAndRebuilt) {
            // As the host's list of window macros runs the one chosen: its
            // text defines the procedure, which is then called.
            const auto& kept = host().Windows().recreationMacros;
            ASSERT_NO_THROW(kept.at(kBackWindow)) << "no macro kept under the window's name";
            ASSERT_EQ(host().Execute(kept.at(kBackWindow)).code, 0);
            Script(std::string(kBackWindow) + "()\n@idle 2\n");
        }
        else
            Script("@save-experiment Q:\\back.oexp\n@new-experiment\n@load-experiment Q:\\back.oexp\n@idle 2\n");
    }
};

// The items of the panel's plot-type list.
int32_t PlotTypeCount(dalvex::PlotWindow* w) {
    auto* popup = dynamic_cast<dalvex::PopupMenuControl*>(w->rootControl->FindById(dalvex::kControlPlotTypePopup));
    return popup != nullptr && popup->menu != nullptr ? CountMItems(popup->menu) : 0;
}

TEST_F(Reopen, AWindowComesBackAsItWasAlongEveryRoute) {
    Script("CreateVelmar/N=list\n");
    const int32_t types = PlotTypeCount(Window("list"));
    ASSERT_GE(types, 9);
    size_t cases = 0, index = 0;
    for (int32_t type = 1; type <= types; ++type)
        for (bool source : {true, false})
            for (Away route : {Away::SavedAndOpened, Away::KeptUnloadedAndRebuilt,
                                Away::KeptUnloadedSavedAndOpened}) {
                if (!standin::sweep::InSample(index++, 9, size_t(type))) continue;
                const std::string name = "plot type " + std::to_string(type) + (source ? " with" : " without") +
                                         " its source, " + NameOf(route);
                SCOPED_TRACE(name);
                standin::sweep::Watchdog watchdog(name, 600);
                Make(type, source);
                const SeenAgain before = SeenOf(Window(kBackWindow));
                TakeBack(route);
                dalvex::PlotWindow* back = Window(kBackWindow);
                ASSERT_NE(back, nullptr) << "the window did not come back";
                EXPECT_EQ(Joined(Differences(before, SeenOf(back))), "nothing");
                ++cases;
            }
    std::printf("[sweep] %zu windows brought back\n", cases);
}

}  // namespace
}  // namespace dalvex_test

// A saved experiment opened again without one of the waves its plot window
// drew: the window comes back with everything else it held, and the load
// says which wave is missing.
#include "script_host.h"

#include "text_items.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

class ReopenedWindow : public DalvexScriptHost {
protected:
    void SetUp() override {
        DalvexScriptHost::SetUp();
        char pattern[] = "/tmp/dalvex_missing_wave_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        DalvexScriptHost::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // The experiment file the host wrote, with the record of the wave NAME
    // of the root folder and the lines that belong to it left out, as a
    // file that lost it would read.
    void DropWaveRecord(const std::string& file, const std::string& name) {
        std::ifstream in(dir_ + "/" + file, std::ios::binary);
        std::vector<std::string> kept;
        std::string line;
        bool inRecord = false;
        const std::string record = "wave \"root:\" \"" + name + "\"";
        int dropped = 0;
        while (std::getline(in, line)) {
            const bool belongs = line.rfind("scale", 0) == 0 || line.rfind("fullscale", 0) == 0 ||
                                 line.rfind("units", 0) == 0 || line.rfind("note", 0) == 0 ||
                                 line.rfind("data", 0) == 0 || line.rfind("text", 0) == 0;
            if (line.rfind(record, 0) == 0) {
                inRecord = true;
                ++dropped;
                continue;
            }
            if (inRecord && belongs) continue;
            inRecord = false;
            kept.push_back(line);
        }
        in.close();
        ASSERT_EQ(dropped, 1) << "no record of the wave " << name;
        std::ofstream out(dir_ + "/" + file, std::ios::binary | std::ios::trunc);
        for (const std::string& l : kept) out << l << "\n";
    }

    std::string dir_;
};

// Each wave the window draws missing in turn: the source matrix, the three
// waves of a scattered source (one of them), and the marker wave.
TEST_F(ReopenedWindow, TheWindowKeepsItsSettingsObjectsAndAnnotationsAndTheLoadNamesTheWave) {
    const struct {
        const char* source;
        const char* missing;
    } cases[] = {
        {"srcWave=bump", "bump"},
        {"srcWave=(px,py,pz)", "py"},
        {"srcWave=bump, markerWave=px", "px"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        // A new experiment each time: the host keeps no macro of the window
        // the last case closed, whose name the next window would not get.
        Script("@new-experiment\n@map-drive T " + dir_ +
               "\nMake/O/N=(20,20)/D bump = p+q\nMake/O/N=30/D px = p, py = sin(p), pz = cos(p)\n"
               "CreateVelmar/N=ms/T=\"kept title\"\nModifyVelmar " +
               std::string(c.source) +
               ", palette=Rainbow, drawTicks=1, zScale=2, addAnnotation(A)=\"note\", drawLine(L)={0,0,0,1,1,1}\n"
               "ModifyVelmar update=1\n@idle\n@save-experiment T:\\ms.oxp\n");
        DropWaveRecord("ms.oxp", c.missing);
        const uint64_t mark = host().HistoryMark();
        const std::string out = Script("@new-experiment\n@load-experiment T:\\ms.oxp\n@idle\n");
        const std::string history = host().HistorySince(mark);
        EXPECT_NE(history.find(std::string("Missing wave: root:") + c.missing), std::string::npos) << history;
        EXPECT_NE(out.find("alert \"ms\": error 715"), std::string::npos) << out;
        dalvex::PlotWindow* w = Window("ms");
        ASSERT_NE(w, nullptr) << out;
        EXPECT_EQ(TitleOf(w), "kept title");
        EXPECT_EQ(w->settings.drawTicks, 1);
        EXPECT_EQ(w->settings.zScale, 2);
        EXPECT_EQ(w->liveUpdate, 1);
        const std::string macro = MacroOf(w);
        for (const char* kept : {"palette=Rainbow", "drawLine(L)={0,0,0,1,1,1}", "AddAnnotation(A)=\"note\""})
            EXPECT_NE(macro.find(kept), std::string::npos) << kept << "\n" << macro;
        // The waves that came back are drawn again.
        if (std::string(c.missing) == "px") {
            EXPECT_NE(macro.find("srcWave=root:bump"), std::string::npos) << macro;
        }
        ASSERT_TRUE(RunScriptLines("ModifyVelmar/N=ms quit\n"));
    }
}

// factoryDefaults empties the title field and leaves the title shown: the
// window comes back from its experiment with that title.
TEST_F(ReopenedWindow, AWindowResetToTheFactorySettingsComesBackWithTheTitleItShows) {
    Script("@map-drive T " + dir_ +
           "\nMake/N=(20,20)/D bump = p+q\nCreateVelmar/N=fd/T=\"My title\"\n"
           "ModifyVelmar srcWave=bump, factoryDefaults\n@idle\n");
    dalvex::PlotWindow* w = Window("fd");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(TitleOf(w), "My title");
    Script("@save-experiment T:\\fd.oxp\n@new-experiment\n@load-experiment T:\\fd.oxp\n@idle\n");
    w = Window("fd");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TitleOf(w), "My title");
}

// A window that draws no source (it has none, or its matrix is flat) keeps
// the plot type it was given through saving and opening: given its source
// again, it draws that type, as a window given both at once does.
TEST_F(ReopenedWindow, AWindowWithoutADrawableSourceComesBackWithItsPlotType) {
    const struct {
        const char* name;
        const char* before;  // what the window holds when it is saved
        int32_t type;
    } cases[] = {
        {"none", "plotType=3, palette=Rainbow", 3},
        {"flat", "srcWave=level, plotType=4, palette=Rainbow", 4},
        {"point cloud", "plotType=1, cloudColor=2", 1},
    };
    Script("@map-drive T " + dir_ + "\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script("@new-experiment\nMake/O/N=(20,20)/D bump = exp(-((p-10)*(p-10) + (q-10)*(q-10)) / 20), level = p * q\n"
               "CreateVelmar/N=t\nModifyVelmar " + std::string(c.before) + "\n"
               "Make/O/N=(20,20)/D level = 0.5\n@idle\n@save-experiment T:\\types.oxp\n"
               "@new-experiment\n@load-experiment T:\\types.oxp\n@idle\n");
        dalvex::PlotWindow* w = Window("t");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->settings.plotType, 1 << (c.type - 1));
        Script("ModifyVelmar srcWave=bump, update\nCreateVelmar/N=fresh\nModifyVelmar srcWave=bump, " +
               std::string(c.before).substr(std::string(c.before).find("plotType")) + ", update\n@idle\n");
        EXPECT_EQ(Window("t")->settings.plotType, Window("fresh")->settings.plotType);
        ASSERT_TRUE(RunScriptLines("ModifyVelmar/N=fresh quit\nModifyVelmar quit\n"));
    }
}

// The view angles given to a window without a plot are the plot's once a
// source comes, and the window saved before that comes back with them.
TEST_F(ReopenedWindow, AWindowWithoutAPlotKeepsTheViewItWasGiven) {
    Script("@map-drive T " + dir_ + "\nMake/O/N=(20,20)/D bump = p+q\nCreateVelmar/N=va\n"
           "ModifyVelmar theta=50.5, phi=20\n@idle\n@save-experiment T:\\va.oxp\n"
           "ModifyVelmar srcWave=bump, update\nGetVelmar angleInfo\n@expect-variable V_Theta 50\n"
           "@expect-variable V_Phi 20\n"
           "@new-experiment\n@load-experiment T:\\va.oxp\n@idle\nMake/O/N=(20,20)/D bump = p+q\n"
           "ModifyVelmar srcWave=bump, update\nGetVelmar angleInfo\n@expect-variable V_Theta 50\n"
           "@expect-variable V_Phi 20\n");
}

// Annotations the keywords made and changed are not selected, and the window
// opened again from its macro, whose lines name each annotation, shows them
// as the window did: unselected.
TEST_F(ReopenedWindow, AReopenedWindowShowsItsAnnotationsAsTheWindowDid) {
    Script("@map-drive T " + dir_ +
           "\nMake/O/N=(20,20)/D bump = p+q\nCreateVelmar/N=an\nModifyVelmar srcWave=bump, "
           "addAnnotation(A)=\"note\", addAnnotation(B)=\"other\", annotationSize(A)=12, moveAnnotation(B)={40,60}, "
           "update\n@idle\n");
    auto selected = [&] {
        int32_t n = 0;
        dalvex::PlotWindow* w = Window("an");
        for (dalvex::TextItemNode* p = w->plotView->textItems->First(); p != nullptr; p = p->next)
            n += p->item->IsSelected() ? 1 : 0;
        return n;
    };
    ASSERT_NE(Window("an"), nullptr);
    EXPECT_EQ(selected(), 0);
    const std::string before = MacroOf(Window("an"));
    Script("@save-experiment T:\\an.oxp\n@new-experiment\n@load-experiment T:\\an.oxp\n@idle\n");
    ASSERT_NE(Window("an"), nullptr);
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(MacroOf(Window("an")), before);
}

}  // namespace
}  // namespace dalvex_test

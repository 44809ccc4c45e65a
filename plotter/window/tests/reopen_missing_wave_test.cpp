// A saved experiment opened again without one of the waves its plot window
// drew: the window comes back with everything else it held, and the load
// says which wave is missing.
#include "script_host.h"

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
        Script("@map-drive T " + dir_ +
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

}  // namespace
}  // namespace dalvex_test

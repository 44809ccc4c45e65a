// The graphs Kedra and Tavrin build on request draw the waves their load
// made and no other: not a wave of the user's that bears the name of a
// trace the load did not make (a trace the file lacks, a wave the load
// would not overwrite), nor the waves of an earlier load.
#include "route_runs.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace graph_waves {
namespace {

using namespace loader_routes;

struct Case {
    const char* label;
    const char* plugin;
    std::vector<Placed> files;
    std::string before;  // lines run first
    std::string load;    // the load that builds the graph
};

const std::string kPulse = "loaders/pulse/tests/fixtures/eerT/data/";
const std::string kChart = "loaders/chart/tests/fixtures/eerTLE/";

std::vector<Case> Cases() {
    const std::vector<Placed> pulse = {
        {kPulse + "exp1.dat", "exp1.dat"}, {kPulse + "exp1.pgf", "exp1.pgf"}, {kPulse + "exp1.pul", "exp1.pul"}};
    const std::vector<Placed> chart = {{kChart + "run1.tree", "run1.tree"}, {kChart + "run1.grp", "run1.grp"}};
    return {
        {"Tavrin/P, a wave of a trace's name there", "tavrin", chart, "Make/N=3 XC_Vcmd = 9",
         "Tavrin/P \"T:run1.tree\""},
        {"Tavrin/P after an earlier load", "tavrin", chart, "Tavrin \"T:run1.tree\"", "Tavrin/P \"T:run1.tree\""},
        {"Kedra/P, a wave of a trace the sweep lacks", "kedra", pulse, "Make/N=3 Pulse_1_1_3_leak = 9",
         "Kedra/A=1/B=1/L/S/P \"T:exp1.dat\""},
        {"Kedra/P, a wave of a trace there without /O", "kedra", pulse, "Make/N=3 Pulse_1_1_1_leak = 9",
         "Kedra/A=1/B=1/L/S/P \"T:exp1.dat\""},
        {"Kedra/P after an earlier load", "kedra", pulse, "Kedra/A=1/B=1/L/S \"T:exp1.dat\"",
         "Kedra/A=1/B=1/L/S/P \"T:exp1.dat\""},
    };
}

TEST(GraphWaves, AGraphDrawsOnlyTheWavesItsLoadMade) {
    static const std::regex append(R"(^AppendToGraph(?:/\S+)? (\S+)(?: vs (\S+))?)");
    for (const Case& c : Cases()) {
        RouteDrive drive(c.plugin, "graph_waves");
        for (const Placed& p : c.files) drive.Place(p);
        std::string failure;
        ASSERT_TRUE(drive.Run(c.before, &failure)) << c.label << "\n" << failure;
        const std::map<std::string, Look> before = LookAtObjects(drive.host());
        const size_t commands = drive.host().WindowCommands().size();
        drive.Continue(c.load, &failure);
        const std::map<std::string, Look> after = LookAtObjects(drive.host());
        const std::vector<std::string>& recorded = drive.host().WindowCommands();
        size_t appended = 0;
        for (size_t i = commands; i < recorded.size(); ++i) {
            std::smatch m;
            if (!std::regex_search(recorded[i], m, append)) continue;
            for (size_t g = 1; g <= 2; ++g) {
                if (!m[g].matched) continue;
                ++appended;
                const std::string wave = UpperName(m[g].str());
                auto now = after.find(wave);
                auto was = before.find(wave);
                const bool made = now != after.end() && (was == before.end() || was->second.content != now->second.content);
                EXPECT_TRUE(made) << c.label << ": the graph draws " << m[g].str() << ", which the load did not make ("
                                  << recorded[i] << ")";
            }
        }
        (void)appended;
    }
}

}  // namespace
}  // namespace graph_waves

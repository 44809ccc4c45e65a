// Refusals swept: every keyword of the plug-in's keyword table, in each of
// the three operations that read it, given values it may refuse (NaN, an infinity, a text where a number or a name is due,
// a name that is no wave, a list left open, a name no object has) in a
// window that holds something of every kind (waves in every slot, in
// another data folder than the current one, settings off their defaults,
// drawing objects and annotations; a name or wave with a bracket run on to
// it; a value where a kill takes none). A command that answers a code other
// than 0 leaves the window exactly as it was: its settings, its waves, its
// objects and annotations, as a copy taken before shows them. CI runs a
// turning share of the cases (one in forty); ORVIK_WHOLE_SWEEP=1 runs every keyword
// with every value.
#include "script_host.h"
#include "window_state.h"

#include "keyword_table.h"

#include <sweep.h>

#include <cstdio>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

constexpr const char* kRefusalWindow = "r";

// Values a keyword may refuse, as a command writes them.
const char* const kRefusedValues[] = {
    "NaN", "Inf", "\"text\"", "nowave", "(1, 2", "{1, 2", "nowave(", "root:nofolder:w", "-1e400",
};

class Refusals : public DalvexScriptHost {
protected:
    void SetUp() override {
        DalvexScriptHost::SetUp();
        Script("NewDataFolder root:data\n"
               "Make/N=(20,20)/D root:data:bump = exp(-((p-10)*(p-10) + (q-10)*(q-10)) / 20)\n"
               "Make/N=(20,2)/D root:data:mw = 19 - 15 * q\n"
               "Make/N=(20,3)/D root:data:colors = 30000\n"
               "Make/N=3/D root:data:lv = {0.2, 0.5, 0.8}\n"
               "Make/N=(20,20)/D root:data:image = p * q\n"
               "Make/T/N=20 root:data:words = \"w\"\n"
               "Make/N=(6,6)/D bump = p * q\n");
    }

    void Fresh() {
        Run("ModifyVelmar/Z quit");
        host().Preferences().clear();
        Script(std::string("CreateVelmar/N=") + kRefusalWindow +
               "\nModifyVelmar srcWave=root:data:bump, markerWave=root:data:mw, pathRGBWave=root:data:colors, "
               "contourLevelWave=root:data:lv, secondWave=root:data:image, textMarkerWave=root:data:words, "
               "CWave=root:data:colors\n"
               "ModifyVelmar zMin=0.1, zMax=0.9, highTripZ=1234564, markerSize=-1, palette=Rainbow, "
               "drawLine(L)={0,0,0,10,10,1}, addAnnotation(A)=\"note\", update\n@idle\n");
    }
};

// The operations that read the keyword table, and what each may change in
// a command it refuses: ExportVelmar clears the export's folder and file
// name before it reads its keywords, so that an export names its own.
struct Route {
    const char* operation;
    bool clearsExportName;
};
constexpr Route kRoutes[] = {{"ModifyVelmar", false}, {"GetVelmar", false}, {"ExportVelmar", true}};

TEST_F(Refusals, ARefusedKeywordLeavesTheWindowAsItWas) {
    size_t refused = 0, index = 0;
    for (const Route& route : kRoutes)
        for (int32_t k = 0; k < dalvex::kKeywordCount; ++k) {
            const std::string keyword = dalvex::kKeywordNames[k];
            // The entry no command can name.
            if (keyword.find('-') != std::string::npos) continue;
            for (const char* value : kRefusedValues) {
                if (!standin::sweep::InSample(index++, 40, size_t(k))) continue;
                const std::string command = std::string(route.operation) + " " + keyword + "=" + value;
                SCOPED_TRACE(command);
                standin::sweep::Watchdog watchdog(command, 300);
                Fresh();
                WindowState before = StateOf(Window(kRefusalWindow));
                const int32_t code = Run(command);
                if (code == 0) continue;
                ++refused;
                const WindowState after = StateOf(Window(kRefusalWindow));
                if (route.clearsExportName) before.exportName = after.exportName;
                EXPECT_EQ(Joined(Differences(before, after)), "nothing") << "answered " << code;
            }
        }
    std::printf("[sweep] %zu refusals\n", refused);
    EXPECT_GT(refused, 20u);
}

}  // namespace
}  // namespace dalvex_test

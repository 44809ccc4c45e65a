// A load that is refused or fails, run after an earlier load of the same
// loader succeeded: the variables it reports in all say "nothing loaded" of
// the file it was asked for (so that none is left from the earlier load to
// be read as this one's), and every other object is as it was.
//
// The sweep takes each loader operation (and Sonel's saver, which reports
// in the same way) with the variables it reports in (the loaders' own lists
// of them), and refuses its load in every way a whole load is refused: each of those variables held by each other kind of
// object the host keeps by name (the load answers 730 and makes nothing),
// and the file named being no file of its kind. ORVIK_WHOLE_SWEEP=1 runs
// every variable with every kind; the default a turning sample in which
// every variable and every kind still meet.
#include "route_runs.h"

#include <sweep.h>

#include <column_waves.h>
#include <marvo_state.h>
#include <sonel_rules.h>
#include <sweep_loading.h>
#include <loaders/load_names.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace refused_loads {
namespace {

using namespace loader_routes;
namespace sweep = standin::sweep;

// An output variable and the kind of variable the loader keeps it as.
struct Output {
    std::string name;
    bool numeric;
};

struct LoaderAction {
    const char* plugin;
    const char* label;
    std::vector<std::string> files;  // fixtures, copied into folders a and b of drive T under their names
    // The command; {dir} is the folder's Windows path ("T:\\a\\") inside a
    // string literal.
    std::string command;
    std::vector<Output> outputs;
    // The value each output holds after the command (of folder `dir`, "a"
    // or "b") loaded nothing: its text, or a number as "%g" prints it; an
    // output left out of the map stays as the earlier load left it (the
    // variables that name what was loaded last and have no value for
    // nothing).
    std::function<std::map<std::string, std::string>(const std::string& dir, const std::string& command)> nothing;
    // The file that is made no file of its kind.
    std::string junk;
    // Lines each run begins with (a wave to save).
    std::string setup = "";
    // Commands of folder b the loader refuses once it has its file (a sheet
    // the workbook lacks, a range past its rows), like `command`.
    std::vector<std::string> refusals = {};
};

std::string Leaf(const std::string& source) { return fs::path(source).filename().string(); }

std::vector<LoaderAction> Actions() {
    const std::string pulse = "loaders/pulse/tests/fixtures/eerT/data/";
    const std::string chart = "loaders/chart/tests/fixtures/eerTLE/";
    std::vector<Output> sonel;
    for (const char* name : sonel::kSonelOutputVariables) sonel.push_back({name, std::string(name) == "V_flag"});
    std::vector<Output> loadVariables;
    for (const char* name : kLoadVariableNames)
        if (std::string(name) != "S_path") loadVariables.push_back({name, std::string(name) == "V_flag"});
    std::vector<Output> tabrinOutputs;
    for (const char* name : tabrin::kTabrinOutputVariables) tabrinOutputs.push_back({name, std::string(name) == "V_flag"});
    std::vector<Output> marvoOutputs;
    for (const char* name : marvo::kMarvoOutputVariables)
        marvoOutputs.push_back({name, std::string(name).ends_with("_Flag")});
    auto loadNothing = [](const std::string& file) {
        return [file](const std::string&, const std::string&) {
            return std::map<std::string, std::string>{{"S_fileName", file}, {"S_waveNames", ""}, {"V_flag", "0"}};
        };
    };
    return {
        {"sonel", "Sonel", {"examples/data/sonel/tone.wav"}, "Sonel/Q \"{dir}tone.wav\"", sonel,
         [](const std::string& dir, const std::string&) {
             return std::map<std::string, std::string>{{"S_path", "T:\\" + dir + "\\"}, {"S_fileName", "tone.wav"},
                                                       {"S_waveNames", ""}, {"V_flag", "0"}, {"S_info", ""}};
         },
         "tone.wav"},
        // The saver reports in the same way: a save refused, appending to a
        // file that is no sound file or for a variable another kind of
        // object holds, leaves no variable telling of an earlier save.
        {"sonel", "Sonelsave", {"examples/data/sonel/tone.wav"}, "Sonelsave/A src \"{dir}tone.wav\"",
         {{"S_path", false}, {"S_filename", false}, {"V_flag", true}},
         [](const std::string& dir, const std::string&) {
             return std::map<std::string, std::string>{
                 {"S_path", "T:\\" + dir + "\\"}, {"S_filename", "tone.wav"}, {"V_flag", "0"}};
         },
         "tone.wav", "Make/N=16/W src = p * 100\nSetScale/P x 0, 0.000125, \"s\", src\n"},
        {"rastin", "ReadTiff", {"examples/data/rastin/ramp.tif"}, "ReadTiff/Q \"{dir}ramp.tif\"", loadVariables,
         loadNothing("ramp.tif"), "ramp.tif"},
        {"rastin", "ReadSunRaster", {"examples/data/rastin/ramp.ras"}, "ReadSunRaster/Q \"{dir}ramp.ras\"",
         loadVariables, loadNothing("ramp.ras"), "ramp.ras"},
        {"tabrin", "Tabrin", {"examples/data/tabrin_demo.xls"}, "Tabrin/Q/O/W=1 \"{dir}tabrin_demo.xls\"",
         tabrinOutputs,
         [](const std::string& dir, const std::string& command) {
             // The sheet asked for with /S="name", else none.
             const size_t sheet = command.find("/S=\"");
             const std::string asked =
                 sheet == std::string::npos ? "" : command.substr(sheet + 4, command.find('"', sheet + 4) - sheet - 4);
             return std::map<std::string, std::string>{{"S_path", "T:" + dir + ":"},
                                                       {"S_fileName", "tabrin_demo.xls"},
                                                       {"S_waveNames", ""},
                                                       {"V_flag", "0"},
                                                       {"S_worksheetName", asked}};
         },
         "tabrin_demo.xls", "",
         {"Tabrin/Q/O/W=1/S=\"nosheet\" \"{dir}tabrin_demo.xls\"",
          "Tabrin/Q/O/W=1/R=(A10000,B10001) \"{dir}tabrin_demo.xls\""}},
        {"marvo", "Marvo", {"examples/data/marvo/m5-kinds.mat"}, "Marvo/Q/O \"{dir}m5-kinds.mat\"", marvoOutputs,
         [](const std::string&, const std::string&) {
             return std::map<std::string, std::string>{{"V1_Flag", "0"}, {"V2_Flag", "0"},     {"V3_Flag", "0"},
                                                       {"V4_Flag", "0"}, {"S_waveNames", ""}, {"S_Filename", "m5-kinds.mat"}};
         },
         "m5-kinds.mat"},
        {"kedra", "Kedra", {pulse + "exp1.dat", pulse + "exp1.pgf", pulse + "exp1.pul"},
         "Kedra/O/A=1/B=1/L/S \"{dir}exp1.dat\"",
         {{kPulseTimeVariable, true}, {kLastWaveVariable, false}},
         [](const std::string&, const std::string&) { return std::map<std::string, std::string>{}; }, "exp1.pul"},
        {"tavrin", "Tavrin", {chart + "run1.tree", chart + "run1.grp"}, "Tavrin/O \"{dir}run1.tree\"",
         {{"vmkXChartTime", true}},
         [](const std::string&, const std::string&) { return std::map<std::string, std::string>{}; }, "run1.tree"},
    };
}

// The other kinds of object the host keeps by name, for a variable of the
// kind given.
struct HeldBy {
    const char* label;
    const char* make;  // {n}: the name
    const char* kind;  // as a look names it
};

std::vector<HeldBy> OtherKinds(bool numeric) {
    std::vector<HeldBy> kinds = {{"numeric wave", "Make/N=3 {n} = 7", "wave"},
                                 {"text wave", "Make/T/N=2 {n}", "wave"},
                                 {"data folder", "NewDataFolder {n}", "data folder"}};
    if (numeric) kinds.push_back({"string variable", "String {n} = \"kept\"", "string variable"});
    else kinds.push_back({"numeric variable", "Variable {n} = 7", "numeric variable"});
    return kinds;
}

std::string Expected(const Output& out, const std::string& value) {
    if (!out.numeric) return "[" + value + "]";
    return value;
}

class ActionSweep {
public:
    explicit ActionSweep(const LoaderAction& a) : a_(a), drive_(a.plugin, "refused_loads") {
        for (const char* dir : {"a", "b"})
            for (const std::string& source : a.files) drive_.Place({source, std::string(dir) + "/" + Leaf(source)});
    }

    std::string Command(const std::string& dir, const std::string& command = "") const {
        return loaders_test::Replace(command.empty() ? a_.command : command, "{dir}", "T:\\\\" + dir + "\\\\");
    }

    // The earlier load, then `setup`, then the refused load of folder b (by
    // `refused`, else the action's command): what must hold of it.
    void Refuse(const std::string& label, const std::string& setup, const std::string& heldName,
                const std::string& refused = "") {
        sweep::Watchdog watchdog(label);
        std::string failure;
        ASSERT_TRUE(drive_.Run(a_.setup + Command("a") + "\n@expect-result 0\n" + setup, &failure))
            << label << "\n" << failure;
        const std::map<std::string, Look> before = LookAtObjects(drive_.host());
        drive_.Continue(Command("b", refused), &failure);
        const int32_t result = drive_.LastResult();
        const std::map<std::string, Look> after = LookAtObjects(drive_.host());
        ++runs_;
        EXPECT_NE(result, 0) << label << ": the load was not refused\n" << failure;

        const std::map<std::string, std::string> nothing = a_.nothing("b", refused);
        for (const auto& [key, look] : before) {
            const bool held = !heldName.empty() && UpperName(heldName) == key;
            const Output* output = nullptr;
            for (const Output& o : a_.outputs)
                if (UpperName(o.name) == key) output = &o;
            auto now = after.find(key);
            if (now == after.end()) {
                ADD_FAILURE() << label << ": the " << look.kind << " " << key << " is gone";
                continue;
            }
            if (output != nullptr && !held && nothing.count(output->name) != 0) continue;  // checked below
            EXPECT_EQ(now->second.kind, look.kind) << label << ": " << key << " changed kind";
            EXPECT_EQ(now->second.content, look.content)
                << label << ": the " << look.kind << " " << key << " changed, though nothing was loaded";
        }
        for (const auto& [key, look] : after)
            EXPECT_EQ(before.count(key), 1u) << label << ": the " << look.kind << " " << key << " was made";
        for (const Output& o : a_.outputs) {
            if (!heldName.empty() && UpperName(o.name) == UpperName(heldName)) continue;
            auto value = nothing.find(o.name);
            if (value == nothing.end()) continue;
            auto now = after.find(UpperName(o.name));
            if (now == after.end()) {
                ADD_FAILURE() << label << ": " << o.name << " is not there to say nothing was loaded";
                continue;
            }
            EXPECT_EQ(now->second.content, Expected(o, value->second))
                << label << ": " << o.name << " does not say nothing was loaded of the file asked for";
        }
    }

    void Run(size_t& index) {
        for (const Output& out : a_.outputs) {
            for (const HeldBy& kind : OtherKinds(out.numeric)) {
                if (!sweep::InSample(index++, 3, 1)) continue;
                const std::string label =
                    std::string(a_.label) + " with " + out.name + " held by a " + kind.label;
                const std::string setup = "KillVariables/Z " + out.name + "\n" +
                                          loaders_test::Replace(kind.make, "{n}", out.name);
                Refuse(label, setup, out.name);
            }
        }
        for (const std::string& refused : a_.refusals)
            Refuse(std::string(a_.label) + " refused as " + refused, "", "", refused);
        // The file named is no file of its kind.
        const fs::path junk = drive_.T() / "b" / a_.junk;
        loaders_test::WriteAll(junk.string(), std::vector<uint8_t>(64, uint8_t('j')));
        Refuse(std::string(a_.label) + " of a file of another kind", "", "");
        fs::copy_file(fs::path(ORVIK_SOURCE_DIR) / SourceOf(a_.junk), junk, fs::copy_options::overwrite_existing);
    }

    size_t runs() const { return runs_; }

private:
    std::string SourceOf(const std::string& leaf) const {
        for (const std::string& s : a_.files)
            if (Leaf(s) == leaf) return s;
        return {};
    }

    const LoaderAction& a_;
    RouteDrive drive_;
    size_t runs_ = 0;
};

void SweepPlugin(const std::string& plugin) {
    const auto started = std::chrono::steady_clock::now();
    size_t index = 0, runs = 0;
    for (const LoaderAction& a : Actions()) {
        if (a.plugin != plugin) continue;
        ActionSweep s(a);
        s.Run(index);
        runs += s.runs();
    }
    ASSERT_GT(runs, 0u) << plugin;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[ refused ] %s: %zu refused loads in %.1f s\n", plugin.c_str(), runs, seconds);
}

TEST(RefusedLoads, Sonel) { SweepPlugin("sonel"); }
TEST(RefusedLoads, Rastin) { SweepPlugin("rastin"); }
TEST(RefusedLoads, Tabrin) { SweepPlugin("tabrin"); }
TEST(RefusedLoads, Marvo) { SweepPlugin("marvo"); }
TEST(RefusedLoads, Kedra) { SweepPlugin("kedra"); }
TEST(RefusedLoads, Tavrin) { SweepPlugin("tavrin"); }

// Every operation of every loader plug-in has an action.
TEST(RefusedLoads, EveryLoadOperationHasAnAction) {
    for (const std::string plugin : {"sonel", "rastin", "tabrin", "marvo", "kedra", "tavrin"}) {
        const std::vector<orvik::OperationEntry> operations = PluginOperations(plugin);
        ASSERT_FALSE(operations.empty()) << plugin;
        for (const orvik::OperationEntry& op : operations) {
            bool found = false;
            for (const LoaderAction& a : Actions()) found = found || UpperName(a.label) == UpperName(op.name);
            EXPECT_TRUE(found) << plugin << ": " << op.name << " has no action";
        }
    }
}

// A load refused because another kind of object holds one of its output
// variables, after a load that succeeded: the others say that nothing was
// loaded of the file asked for, none is left naming the earlier file.
TEST(RefusedLoads, AHeldOutputLeavesTheOthersSayingNothingWasLoaded) {
    EXPECT_TRUE(ScriptHolds("sonel",
                            {{"examples/data/sonel/tone.wav", "d/tone.wav"},
                             {"examples/data/sonel/tone.wav", "f/1tone.wav"}},
                          "Sonel \"T:\\\\d\\\\tone.wav\"\n"
                          "KillVariables S_waveNames\n"
                          "Make/N=2 S_waveNames\n"
                          "Sonel \"T:\\\\f\\\\1tone.wav\"\n"
                          "@expect-result 730\n"
                          "@expect-variable V_flag 0\n"
                          "@expect-variable S_fileName 1tone.wav\n"
                          "@expect-variable S_path \"T:\\\\f\\\\\"\n"
                          "@expect-variable S_info \"\"\n"
                          "@expect-wave S_waveNames 0 0"));
}

// A range that holds only the names row loads nothing: no wave holds a
// value the sheet does not hold.
TEST(RefusedLoads, ARangeOfTheNamesRowAloneMakesNoWave) {
    EXPECT_TRUE(ScriptHolds("tabrin", {{"loaders/spreadsheet/tests/fixtures/names_row.xls", "names_row.xls"}},
                            "Tabrin/W=1/R=(A1,A1)/K=1 \"T:names_row.xls\"\n"
                            "@expect-variable V_flag 0\n"
                            "@expect-variable S_waveNames \"\"\n"
                            "@expect-nothing-shown\n"
                            "Print exists(\"C_x\")\n"
                            "@expect-history \"0\""));
}

}  // namespace
}  // namespace refused_loads

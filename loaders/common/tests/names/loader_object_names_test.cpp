// Every loader given files whose objects wish names the host takes for one:
// names that agree in their first 31 characters, that differ only in letter
// case, that the host (or the loader) makes legal alike, and the names of the
// variables the load reports in; each load without and with its overwrite
// flag, and with it once more over the first load. Two objects of one file
// never share a wave, and what a load reports is there: the names it lists
// are waves of their own (letter case ignored), as many as it counts; its output variables hold its reports, and the
// variables it made of the file are as many as it counts. The output
// variables are the ones a plain load of each loader sets, so a loader that
// comes to report in another variable is swept with that name too; every
// load operation of every loader plug-in must have its cases here.
#include <file_bytes.h>
#include <script_text.h>

#include <script.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace object_names {
namespace {

namespace fs = std::filesystem;

using loaders_test::Replace;

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// How a loader tells what it loaded.
enum class Report {
    LoadVariables,  // S_waveNames ("name;" each, or one name alone) and V_flag
    Marvo,          // S_waveNames and V2_Flag; V3_Flag and V4_Flag count its variables
    History,        // a line per wave ("Wave NAME loaded from", "Raw Data NAME loaded", ...)
};

struct Case {
    std::string command;  // {O} the overwrite flag or nothing
    std::vector<int32_t> results = {0};  // what the command may answer
    bool sameNamesAgain = true;  // a second load with overwrite gives the same names
};

struct Loader {
    const char* plugin;
    std::vector<const char*> operations;  // the plug-in's operations its cases run
    Report report;
    const char* overwrite;  // the flag that overwrites ("" when nothing is overwritten)
    std::vector<std::pair<std::string, std::string>> files;  // fixture (from the source folder), its name on C
    std::string probe;  // a plain load of a file of waves alone: the variables it sets are the reports
    std::vector<Case> cases;
    // A load whose first object wishes the name {name}; with `namedFile` a
    // copy of that fixture is called {name} followed by its extension.
    std::string named;
    std::string namedFile = "";
};

const std::string kLong(28, 'L');  // a base whose wave names pass 31 characters

std::vector<Loader> Loaders() {
    const std::string image = "loaders/image/tests/fixtures/";
    const std::string matrix = "loaders/matrix/tests/fixtures/";
    const std::string sheet = "loaders/spreadsheet/tests/fixtures/";
    const std::string pulse = "loaders/pulse/tests/fixtures/eerT/data/";
    const std::string chart = "loaders/chart/tests/fixtures/";
    return {
        {.plugin = "sonel",
         .operations = {"Sonel"},
         .report = Report::LoadVariables,
         .overwrite = "/O",
         .files = {{"examples/data/sonel/tone.wav", "tone.wav"}},
         .probe = "Sonel \"C:tone.wav\"",
         .cases = {{"Sonel{O} \"C:tone.wav\""}},
         .named = "Sonel{O} \"C:{name}.wav\"",
         .namedFile = "examples/data/sonel/tone.wav"},
        // Rastin never overwrites; names of 31 characters are cut when
        // numbered (images, colour maps).
        {.plugin = "rastin",
         .operations = {"ReadTiff", "ReadSunRaster"},
         .report = Report::LoadVariables,
         .overwrite = "",
         .files = {{image + "multi4-none-B.tif", std::string(31, 'p') + ".tif"},
                   {image + "palette-none-L.tif", std::string(31, 'q') + ".tif"},
                   {"examples/data/rastin/ramp.ras", std::string(31, 'r') + ".ras"}},
         .probe = "ReadTiff \"C:" + std::string(31, 'p') + ".tif\"",
         .cases = {{"ReadTiff{O} \"C:" + std::string(31, 'p') + ".tif\""},
                   {"ReadTiff{O} \"C:" + std::string(31, 'q') + ".tif\""},
                   {"ReadSunRaster{O} \"C:" + std::string(31, 'r') + ".ras\""}},
         .named = "ReadTiff{O} \"C:{name}.tif\"",
         .namedFile = image + "palette-none-L.tif"},
        {.plugin = "tabrin",
         .operations = {"Tabrin"},
         .report = Report::LoadVariables,
         .overwrite = "/O",
         .files = {{sheet + "names_row.xls", "names_row.xls"}, {"examples/data/tabrin_demo.xls", "demo.xls"}},
         .probe = "Tabrin \"C:demo.xls\"",
         .cases = {{"Tabrin{O}/W=1 \"C:names_row.xls\""},
                   // The script's variable y makes the host give column y
                   // the name of column y0; a second load finds y0 a wave.
                   {"Variable y = 1\nTabrin{O}/W=1 \"C:names_row.xls\"", {0}, false},
                   {"Tabrin{O}/A=x \"C:names_row.xls\""}},
         .named = "Tabrin{O}/A={name} \"C:demo.xls\""},
        {.plugin = "marvo",
         .operations = {"Marvo"},
         .report = Report::Marvo,
         .overwrite = "/O",
         .files = {{matrix + "m5-names.mat", "m5-names.mat"},
                   {matrix + "m4-names.mat", "m4-names.mat"},
                   {matrix + "m5-long-names.mat", "m5-long-names.mat"},
                   {matrix + "m5-kinds.mat", "m5-kinds.mat"},
                   {matrix + "m5-cube.mat", "m5-cube.mat"}},
         .probe = "Marvo \"C:m5-cube.mat\"",
         .cases = {{"Marvo{O} \"C:m5-long-names.mat\""},
                   {"Marvo{O} \"C:m5-names.mat\""},
                   {"Marvo{O}/M=2/S=3 \"C:m5-names.mat\""},
                   {"Marvo{O}/R \"C:m5-names.mat\""},
                   {"Marvo{O}/D=0 \"C:m4-names.mat\""},
                   {"Marvo{O}/D=0/M=3/S=3 \"C:m4-names.mat\""},
                   {"Marvo{O}/N=w \"C:m5-kinds.mat\""},
                   {"Marvo{O}/M=2/A=w \"C:m5-kinds.mat\""}},
         .named = "Marvo{O}/M=2/A={name} \"C:m5-cube.mat\""},
        // Kedra names every wave after its sweep, whose numbers tell the
        // sweeps apart; a base too long for them is refused with 2011.
        {.plugin = "kedra",
         .operations = {"Kedra"},
         .report = Report::History,
         .overwrite = "/O",
         .files = {{pulse + "exp1.dat", "exp1.dat"}, {pulse + "exp1.pgf", "exp1.pgf"}, {pulse + "exp1.pul", "exp1.pul"}},
         .probe = "Kedra/A=1/B=1 \"C:exp1.dat\"",
         .cases = {{"Kedra{O}/A=1/B=1/L/S/I \"C:exp1.dat\""},
                   {"Kedra{O}/A=1/B=1/N=" + kLong + " \"C:exp1.dat\"", {2011}}},
         .named = "Kedra{O}/A=1/B=1/N={name} \"C:exp1.dat\""},
        {.plugin = "tavrin",
         .operations = {"Tavrin"},
         .report = Report::History,
         .overwrite = "/O",
         .files = {{chart + "eerTLE/run1.tree", "run1.tree"}, {chart + "eerTLE/run1.grp", "run1.grp"},
                   {chart + "Cases/run1.tree", "cases.tree"}, {chart + "Cases/run1.grp", "cases.grp"},
                   {chart + "Twins/run1.tree", "twins.tree"}, {chart + "Twins/run1.grp", "twins.grp"}},
         .probe = "Tavrin \"C:run1.tree\"",
         .cases = {{"Tavrin{O} \"C:cases.tree\""},
                   {"Tavrin{O} \"C:twins.tree\""},
                   {"Tavrin{O}/A/B=" + kLong + " \"C:run1.tree\"", {2011}}},
         .named = "Tavrin{O}/B={name} \"C:run1.tree\""},
    };
}

// What one load left in its folder and said.
struct Outcome {
    int32_t result = 0;
    std::vector<std::string> waves;                // the folder's, in the order made
    std::map<std::string, const standin::Variable*> variables;  // by upper-case name
    std::vector<std::string> history;
    std::string failure;
};

class Drive {
public:
    explicit Drive(const Loader& loader) {
        standin::TheHost().Reset();
        const fs::path c = fs::path(scratch_.path()) / "c";
        fs::create_directories(c);
        for (const auto& [source, name] : loader.files)
            fs::copy_file(fs::path(ORVIK_SOURCE_DIR) / source, c / name);
        std::string failure;
        EXPECT_TRUE(runner_.RunTextCapturingFailure("@map-drive C " + c.string() + "\n@load " + loader.plugin + "\n",
                                                    "setup", &failure))
            << failure;
    }
    ~Drive() {
        standin::TheHost().Reset();
        standin::win32::UnmapDrives();
    }

    // A copy of a fixture on C under another name.
    void Copy(const std::string& source, const std::string& name) {
        fs::copy_file(fs::path(ORVIK_SOURCE_DIR) / source, fs::path(scratch_.path()) / "c" / name,
                      fs::copy_options::overwrite_existing);
    }

    // Runs the text in the data folder of the name (made when missing).
    Outcome Run(const std::string& folder, const std::string& text) {
        standin::Host& h = runner_.host();
        h.ClearHistory();
        runner_.lastResult = 0;
        Outcome o;
        runner_.RunTextCapturingFailure("SetDataFolder root:\nNewDataFolder/O/S " + folder + "\n" + text + "\n", folder,
                                        &o.failure);
        o.result = runner_.lastResult;
        for (const auto& wave : h.CurrentFolder().Waves()) o.waves.push_back(wave->Name());
        for (const auto& variable : h.CurrentFolder().Variables()) o.variables[Upper(variable->name)] = variable.get();
        o.history = h.HistoryLines();
        return o;
    }

private:
    loaders_test::ScratchFolder scratch_{"object_names"};
    std::ostringstream out_;
    standin::ScriptRunner runner_{{ORVIK_PLUGIN_DIR}, out_};
};

const standin::Variable* Find(const Outcome& o, const std::string& name) {
    auto it = o.variables.find(Upper(name));
    return it == o.variables.end() ? nullptr : it->second;
}

// The names of the waves the load says it made, as it lists them.
std::vector<std::string> ReportedWaves(const Loader& loader, const Outcome& o) {
    std::vector<std::string> names;
    if (loader.report != Report::History) {
        const standin::Variable* list = Find(o, "S_waveNames");
        if (list == nullptr) return names;
        std::istringstream text(list->text);
        for (std::string name; std::getline(text, name, ';');)
            if (!name.empty()) names.push_back(name);
        return names;
    }
    for (const std::string& line : o.history) {
        for (const char* start : {"Wave ", "Raw Data ", "Leak Data ", "Second Trace ", "Stimulus Template "}) {
            if (line.rfind(start, 0) != 0 || line.find(" loaded") == std::string::npos) continue;
            std::string rest = line.substr(std::string(start).size());
            names.push_back(rest.substr(0, rest.find(' ')));
        }
    }
    return names;
}

// The count the load gives of its waves; -1 when it gives none.
int64_t ReportedCount(const Loader& loader, const Outcome& o) {
    const char* counter = loader.report == Report::Marvo ? "V2_Flag" : "V_flag";
    if (loader.report != Report::History) {
        const standin::Variable* v = Find(o, counter);
        return v != nullptr && v->IsNumeric() ? int64_t(v->real) : -2;
    }
    const std::string total = "Total Number of Waves loaded: ";
    for (const std::string& line : o.history)
        if (line.rfind(total, 0) == 0) return std::stoll(line.substr(total.size()));
    return -1;
}

// The output variables a plain load sets, with their kinds.
std::map<std::string, bool> OutputVariables(Drive& drive, const Loader& loader) {
    const Outcome o = drive.Run("probe", loader.probe);
    EXPECT_EQ(o.result, 0) << loader.probe << "\n" << o.failure;
    std::map<std::string, bool> outputs;
    for (const auto& [name, variable] : o.variables) outputs[variable->name] = variable->IsNumeric();
    EXPECT_FALSE(outputs.empty()) << loader.probe;
    return outputs;
}

// Checks a load's outcome against what it reports; gives the names it lists.
std::vector<std::string> CheckOutcome(const Loader& loader, const Case& c, const std::string& label, const Outcome& o,
                                      const std::map<std::string, bool>& outputs) {
    EXPECT_NE(std::find(c.results.begin(), c.results.end(), o.result), c.results.end())
        << label << ": answered " << o.result << "\n" << o.failure;
    const std::vector<std::string> listed = ReportedWaves(loader, o);
    std::set<std::string> apart;
    for (const std::string& name : listed) {
        EXPECT_TRUE(apart.insert(Upper(name)).second) << label << ": " << name << " is listed for two objects";
        EXPECT_NE(std::find(o.waves.begin(), o.waves.end(), name), o.waves.end()) << label << ": " << name
                                                                                  << " is listed but is no wave";
    }
    if (o.result == 0) {
        EXPECT_FALSE(listed.empty()) << label << ": nothing loaded";
    }
    const int64_t count = ReportedCount(loader, o);
    if (count != -1) {
        EXPECT_EQ(count, int64_t(listed.size())) << label << ": the count is not the waves listed";
    }
    // No object of the file takes an output variable's name, and those the
    // load set hold its reports.
    for (const auto& [name, numeric] : outputs) {
        EXPECT_EQ(apart.count(Upper(name)), 0u) << label << ": a wave took the output variable's name " << name;
        const standin::Variable* v = Find(o, name);
        EXPECT_TRUE(v == nullptr || v->IsNumeric() == numeric) << label << ": the output variable " << name
                                                               << " is not the load's report";
    }
    if (loader.report == Report::Marvo) {
        int64_t numbers = 0, texts = 0;
        for (const auto& [key, v] : o.variables)
            if (outputs.count(v->name) == 0) ++(v->IsNumeric() ? numbers : texts);
        const standin::Variable* v3 = Find(o, "V3_Flag");
        const standin::Variable* v4 = Find(o, "V4_Flag");
        EXPECT_TRUE(v3 != nullptr && int64_t(v3->real) == numbers) << label << ": V3_Flag is not the variables made";
        EXPECT_TRUE(v4 != nullptr && int64_t(v4->real) == texts) << label << ": V4_Flag is not the strings made";
    }
    return listed;
}

void CheckLoader(const std::string& plugin) {
    const std::vector<Loader> loaders = Loaders();
    auto found = std::find_if(loaders.begin(), loaders.end(), [&](const Loader& l) { return l.plugin == plugin; });
    ASSERT_NE(found, loaders.end()) << plugin;
    const Loader& loader = *found;
    Drive drive(loader);
    const std::map<std::string, bool> outputs = OutputVariables(drive, loader);
    std::vector<Case> cases = loader.cases;
    // An object wishing each output variable's name.
    for (const auto& [name, numeric] : outputs) {
        if (!loader.namedFile.empty())
            drive.Copy(loader.namedFile, name + fs::path(loader.namedFile).extension().string());
        cases.push_back({Replace(loader.named, "{name}", name)});
    }
    std::vector<std::string> flags = {""};
    if (loader.overwrite[0] != '\0') flags.push_back(loader.overwrite);
    int folder = 0;
    for (const Case& c : cases) {
        for (const std::string& flag : flags) {
            const std::string command = Replace(c.command, "{O}", flag);
            const std::string where = "case" + std::to_string(folder++);
            const Outcome first = drive.Run(where, command);
            const std::vector<std::string> listed = CheckOutcome(loader, c, command, first, outputs);
            if (flag.empty()) continue;
            const Outcome again = drive.Run(where, command);
            const std::vector<std::string> relisted = CheckOutcome(loader, c, command + " (again)", again, outputs);
            if (c.sameNamesAgain) {
                EXPECT_EQ(relisted, listed) << command << ": loaded again, other names";
            }
        }
    }
}

TEST(LoaderObjectNames, Sonel) { CheckLoader("sonel"); }
TEST(LoaderObjectNames, Rastin) { CheckLoader("rastin"); }
TEST(LoaderObjectNames, Tabrin) { CheckLoader("tabrin"); }
TEST(LoaderObjectNames, Marvo) { CheckLoader("marvo"); }
TEST(LoaderObjectNames, Kedra) { CheckLoader("kedra"); }
TEST(LoaderObjectNames, Tavrin) { CheckLoader("tavrin"); }

// Every operation of every loader plug-in that loads is swept.
TEST(LoaderObjectNames, EveryLoadOperationIsSwept) {
    // Sonelsave writes a file and makes nothing.
    const std::set<std::string> makeNothing = {"SONELSAVE"};
    std::set<std::string> plugins, swept;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(ORVIK_SOURCE_DIR) + "/loaders"))
        if (entry.path().extension() == ".rc") plugins.insert(entry.path().stem().string());
    ASSERT_GE(plugins.size(), 6u);
    for (const Loader& loader : Loaders())
        for (const char* op : loader.operations) swept.insert(Upper(op));
    for (const std::string& plugin : plugins) {
        standin::TheHost().Reset();
        std::ostringstream out;
        standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
        std::string failure;
        ASSERT_TRUE(runner.RunTextCapturingFailure("@load " + plugin + "\n", "load", &failure)) << failure;
        standin::Plugin* loaded = runner.host().Find(plugin);
        ASSERT_NE(loaded, nullptr) << plugin;
        for (const orvik::OperationEntry& op : loaded->operations)
            EXPECT_TRUE(swept.count(Upper(op.name)) == 1 || makeNothing.count(Upper(op.name)) == 1)
                << plugin << ": operation " << op.name << " has no names cases";
    }
    standin::TheHost().Reset();
}

}  // namespace
}  // namespace object_names

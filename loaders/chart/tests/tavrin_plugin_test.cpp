// The Tavrin plug-in as the host sees it: its resources, and its operation
// run from command text on the chart fixtures through a mapped drive, leaving
// waves, variables, notes, history lines and the graph's commands in the host.
#include <file_bytes.h>
#include <host_dump.h>
#include <plugin_test.h>

#include "date_tool.h"

#include <gtest/gtest.h>

#include <orvik/resource_formats.h>
#include <standin/host.h>
#include <standin/win32.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using loaders_test::DumpAll;
using loaders_test::ReadAll;
using loaders_test::WriteAll;
using tavrin_test::DateText;

const char* const kTreeVariants[] = {"TreeBE", "TreeLE", "eerTBE", "eerTLE"};

std::string FixtureDir() { return std::string(ORVIK_SOURCE_DIR) + "/loaders/chart/tests/fixtures/"; }

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class TavrinPlugin : public loaders_test::PluginTest {
protected:
    TavrinPlugin() : PluginTest("tavrin") {}

    // Loads the plug-in and runs the command with drive C mapped to the
    // directory, as "C:fx:run1.tree" names fixture run1 in its folder fx.
    standin::CommandOutcome Run(const std::string& directory, const std::string& command) {
        return RunOnDrive('C', directory, command);
    }

    std::vector<std::string> Matching(const std::string& start) {
        std::vector<std::string> out;
        for (const std::string& c : host().WindowCommands())
            if (c.rfind(start, 0) == 0) out.push_back(c);
        return out;
    }
};

TEST_F(TavrinPlugin, ListsTheOperationTavrinAndStartsOnAnyHost) { ExpectOneLoadOperation("Tavrin"); }

TEST_F(TavrinPlugin, TreeAndSampleByteOrdersLeaveIdenticalWavesVariablesHistoryAndCommands) {
    std::string dumps[4];
    for (int i = 0; i < 4; ++i) {
        host().Reset();
        // Every unlocked block moves at every request, so that a data
        // address kept across a request would be caught.
        host().Memory().SetScrambleMode(true);
        standin::CommandOutcome outcome =
            Run(std::string(ORVIK_SOURCE_DIR) + "/loaders/chart/tests", "Tavrin/P/H/L \"C:fixtures:" +
                                                                            std::string(kTreeVariants[i]) +
                                                                            ":run1.tree\"");
        EXPECT_EQ(outcome.code, 0) << kTreeVariants[i];
        dumps[i] = DumpAll(host());
        EXPECT_EQ(host().Find("tavrin")->ModeFlags(), 0);
    }
    for (int i = 1; i < 4; ++i) EXPECT_EQ(dumps[0], dumps[i]) << kTreeVariants[i];
    EXPECT_NE(dumps[0].find("wave XC_Imem1 type 2 points 8"), std::string::npos);
    EXPECT_NE(dumps[0].find("variable vmkAutoZero03 = 0x1p-1"), std::string::npos);
    EXPECT_NE(dumps[0].find("note {AUTOZERO:0.5;}"), std::string::npos);
    EXPECT_NE(dumps[0].find("history Total Number of Waves loaded: 6"), std::string::npos);
    // Vm (on no axis) and the nameless trace have their samples read and
    // make no wave, so none is deleted.
    EXPECT_EQ(dumps[0].find("wave XC_Vm "), std::string::npos);
    EXPECT_EQ(Requests(44), 0);
}

TEST_F(TavrinPlugin, TheGraphOfGroupOneMatchesItsReviewedCommandList) {
    // The list was checked line by line against the graph builder's rules:
    // axes l2, l5 and l9 of weights 1, 2 and 1 from the top, the styles and
    // colours of the traces, the converted axis ranges and the legend.
    Run(FixtureDir() + "TreeLE", "Tavrin/P/H/L/C \"C:run1.tree\"");
    EXPECT_EQ(host().WindowCommands(), ReadLines(FixtureDir() + "run1_group1_graph.txt"));
}

TEST_F(TavrinPlugin, TheHeaderDateAndTheNotesTimeFollowTheDateTool) {
    Run(FixtureDir() + "eerTBE", "Tavrin/P/H \"C:run1.tree\"");
    standin::Variable* time = host().CurrentFolder().FindVariable("vmkXChartTime");
    ASSERT_NE(time, nullptr);
    const long long seconds = (long long)time->real;
    const std::string header = DateText(seconds, "%a, %B %d, %Y %H:%M");
    const std::string asc = DateText(seconds, "%a %b %e %H:%M:%S %Y");
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(Matching("AppendText/N=text0"), std::vector<std::string>{"AppendText/N=text0 \"" + header + "\""});
    standin::Wave* t = host().CurrentFolder().FindWave("XC_t");
    ASSERT_NE(t, nullptr);
    char seconds3[64];
    std::snprintf(seconds3, sizeof seconds3, "%.3f", time->real);
    EXPECT_EQ(t->Note(), "SEC_TIME:" + std::string(seconds3) + ";ASC_TIME:" + asc + ";");
}

TEST_F(TavrinPlugin, RootTextFromTheFileCannotEndTheHeaderStringAndRunCommands) {
    loaders_test::ScratchFolder scratch("tavrin_inject");
    const std::string base = scratch.path();
    // A title longer than a host string holds (255 characters with the
    // "\JC" before it) is cut to fit, before it is escaped: a quote or
    // backslash at the cut stays whole.
    const std::string longTitle = std::string(251, 'a') + "\" ; KillWaves XC_t ; \"" + std::string(300, 'b');
    const std::string texts[] = {"x\" ; KillWaves/A ; \"", "x\" ; KillWaves XC_t ; \"", "a\\\" ; KillWaves XC_t ; Print \"b",
                                 longTitle, std::string(251, 'c') + "\\d"};
    for (const std::string& text : texts) {
        host().Reset();
        std::vector<uint8_t> tree = ReadAll(FixtureDir() + "eerTLE/run1.tree");
        std::copy(text.begin(), text.end(), tree.begin() + 54);
        tree[54 + text.size()] = 0;
        const std::string dir = base;
        std::filesystem::create_directories(dir);
        WriteAll(dir + "/run1.tree", tree);
        WriteAll(dir + "/run1.grp", ReadAll(FixtureDir() + "eerTLE/run1.grp"));
        standin::CommandOutcome outcome = Run(dir, "Tavrin/P/H \"C:run1.tree\"");
        EXPECT_EQ(outcome.code, 0) << text;
        // The waves are all there, and the header is one recorded command.
        EXPECT_NE(host().CurrentFolder().FindWave("XC_t"), nullptr) << text;
        EXPECT_EQ(host().CurrentFolder().Waves().size(), 6u) << text;
        std::vector<std::string> boxes = Matching("TextBox/C/N=text0");
        ASSERT_EQ(boxes.size(), 1u) << text;
        EXPECT_EQ(host().WindowCommands()[3], boxes[0]);
        EXPECT_EQ(host().WindowCommands()[4].rfind("AppendText/N=text0 \"", 0), 0u) << text;
        // Reading the recorded string back gives the file's text.
        const std::string prefix = "TextBox/C/N=text0/J/A=MT/X=0/Y=-10 \"\\JC";
        ASSERT_EQ(boxes[0].rfind(prefix, 0), 0u);
        std::string body = boxes[0].substr(prefix.size());
        ASSERT_FALSE(body.empty());
        ASSERT_EQ(body.back(), '"');
        body.pop_back();
        std::string unescaped;
        for (size_t i = 0; i < body.size(); ++i) {
            if (body[i] == '\\' && i + 1 < body.size()) ++i;
            unescaped += body[i];
        }
        EXPECT_EQ(unescaped, text.substr(0, 252));
        std::vector<std::string> lines = host().HistoryLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "b"), 0) << text;
    }
}

TEST_F(TavrinPlugin, FlagErrorsAndMissingFilesAnswerTheHostWithTheirErrors) {
    struct Case {
        const char* command;
        std::vector<std::string> history;
        int32_t code;  // 0: any error
    };
    const Case cases[] = {
        {"Tavrin/G \"C:run1.tree\"", {}, 11},
        {"Tavrin/B=2 \"C:run1.tree\"", {}, -1},
        {"Tavrin/G=NaN \"C:run1.tree\"", {}, 716},  // no group (cut to 0 it would be group 1)
        {"Tavrin \"C:run1.tree\" more", {}, 0},
        {"Tavrin \"C:none.tree\"", {"Cannot read X-Chart Tree"}, -43},
    };
    for (const Case& c : cases) {
        host().Reset();
        standin::CommandOutcome outcome = Run(FixtureDir() + "TreeLE", c.command);
        if (c.code != 0)
            EXPECT_EQ(outcome.code, c.code) << c.command;
        else
            EXPECT_NE(outcome.code, 0) << c.command;
        EXPECT_EQ(host().HistoryLines(), c.history) << c.command;
        EXPECT_TRUE(host().CurrentFolder().Waves().empty()) << c.command;
    }
}

TEST_F(TavrinPlugin, QuietLoadsPrintNothingAndHostsBefore200GetRequest9) {
    host().SetVersion(1, 9, 9);
    Run(FixtureDir() + "TreeBE", "Tavrin/Q/P/G=2/B=cell3/S=a \"C:run1.tree\"");
    EXPECT_TRUE(host().HistoryLines().empty());
    EXPECT_NE(host().CurrentFolder().FindWave("cell3_Vmem_a"), nullptr);
    EXPECT_GT(Requests(9), 0);
    EXPECT_EQ(Requests(70), 0);
    EXPECT_EQ(Matching("AppendToGraph"), std::vector<std::string>{"AppendToGraph/L=l1 cell3_Vmem_a vs cell3_t_a"});
}

TEST_F(TavrinPlugin, TruncatedCopiesOfEachFileNeverReadPastTheirEnd) {
    loaders_test::ScratchFolder scratch("tavrin_truncated");
    const std::string dir = scratch.path();
    const char* const extensions[] = {"tree", "grp"};
    for (const char* damaged : extensions) {
        const std::vector<uint8_t> bytes = ReadAll(FixtureDir() + "TreeBE/run1." + damaged);
        ASSERT_FALSE(bytes.empty());
        for (size_t at : {size_t(0), size_t(17), size_t(1755), bytes.size() / 3, bytes.size() - 5}) {
            const size_t cut = std::min(at, bytes.size());
            for (const char* ext : extensions) WriteAll(dir + "/run1." + ext, ReadAll(FixtureDir() + "TreeBE/run1." + ext));
            WriteAll(dir + "/run1." + damaged, {bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)});
            for (const char* group : {"1", "3"}) {
                host().Reset();
                host().Memory().SetScrambleMode(true);
                standin::CommandOutcome outcome =
                    Run(dir, std::string("Tavrin/P/H/L/A/G=") + group + " \"C:run1.tree\"");
                // What a cut file held is loaded, and the command says it ended early.
                EXPECT_TRUE(outcome.code == 0 || outcome.code == 610)
                    << damaged << " cut at " << cut << ": " << outcome.code;
                // Whatever was loaded holds samples of the file or NaN.
                for (const auto& wave : host().CurrentFolder().Waves())
                    for (double v : wave->Values()) EXPECT_TRUE(std::isnan(v) || (v >= 100 && v < 400)) << v;
            }
        }
    }
}


// Group 1 of run1: each kept trace's wave, its trace number and its name in
// the file (the nameless trace 7 is always dropped).
struct GroupOneTrace {
    const char* wave;
    int index;
    const char* trace;
};
const GroupOneTrace kGroupOne[] = {{"XC_t", 0, "t"},       {"XC_Imem1", 1, "I-mem 1"},
                                   {"XC_Vm", 2, "Vm"},     {"XC_Vcmd", 3, "V-cmd"},
                                   {"XC_Gs", 4, "Gs"},     {"XC_Iu", 5, "Iu"},
                                   {"XC_ABCDEFGHIJKL", 6, "ABCDEFGHIJKL"}};

// What the file holds for a trace of group 1: 100 + 10 i + k / 2, and the
// "no data" sample 3 of trace 1.
bool HoldsTheFilesSamples(const GroupOneTrace& t, const std::vector<double>& values) {
    if (values.size() != 8) return false;
    for (size_t k = 0; k < values.size(); ++k) {
        if (t.index == 1 && k == 3) {
            if (!std::isnan(values[k])) return false;
        } else if (values[k] != 100 + 10 * t.index + 0.5 * double(k)) {
            return false;
        }
    }
    return true;
}

bool HoldsOnly(const std::vector<double>& values, double v) {
    return !values.empty() && std::all_of(values.begin(), values.end(), [v](double x) { return x == v; });
}

TEST_F(TavrinPlugin, ASampleFileCutShortLeavesEveryWaveWithItsOldDataOrTheFilesAndSaysWhich) {
    loaders_test::ScratchFolder scratch("tavrin_cut_overwrite");
    const std::string dir = scratch.path();
    const std::vector<uint8_t> grp = ReadAll(FixtureDir() + "TreeBE/run1.grp");
    WriteAll(dir + "/run1.tree", ReadAll(FixtureDir() + "TreeBE/run1.tree"));
    // Each trace of group 1 is a flag byte and 8 float32 samples (33 bytes):
    // cuts before any trace, inside the first, on a trace's end, inside
    // trace 3 (V-cmd, at 100), and inside the last kept trace.
    for (size_t cut : {size_t(0), size_t(1), size_t(20), size_t(33), size_t(34), size_t(100), size_t(132),
                       size_t(215)}) {
        host().Reset();
        WriteAll(dir + "/run1.grp", grp);
        ASSERT_EQ(Run(dir, "Tavrin/A \"C:run1.tree\"").code, 0);
        // The earlier data, told apart from the file's.
        for (const GroupOneTrace& t : kGroupOne) host().Execute(std::string(t.wave) + " = -1");
        host().ClearHistory();
        WriteAll(dir + "/run1.grp", {grp.begin(), grp.begin() + std::ptrdiff_t(cut)});
        EXPECT_EQ(Run(dir, "Tavrin/A/O \"C:run1.tree\"").code, 610) << "cut at " << cut;
        const std::vector<std::string> lines = host().HistoryLines();
        int fromFile = 0;
        for (const GroupOneTrace& t : kGroupOne) {
            standin::Wave* w = host().CurrentFolder().FindWave(t.wave);
            ASSERT_NE(w, nullptr) << t.wave << " cut at " << cut;
            const std::vector<double> values = w->Values();
            const bool loaded = HoldsTheFilesSamples(t, values);
            EXPECT_TRUE(loaded || HoldsOnly(values, -1)) << t.wave << " cut at " << cut;
            // A trace is named loaded exactly when its wave holds the file's samples.
            const std::string line = std::string("Wave ") + t.wave + " loaded from \"" + t.trace + "\"";
            const bool said = std::any_of(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(line, 0) == 0; });
            EXPECT_EQ(said, loaded) << t.wave << " cut at " << cut;
            fromFile += loaded ? 1 : 0;
        }
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "Total Number of Waves loaded: " + std::to_string(fromFile)),
                  lines.end())
            << "cut at " << cut;
        if (cut == 100) {
            // Trace 3 (V-cmd) is the one cut short: its wave and its
            // autozero variable keep what the earlier load left.
            EXPECT_NE(std::find(lines.begin(), lines.end(), "X-Chart Data ends before the samples of trace 3"),
                      lines.end());
            EXPECT_EQ(fromFile, 3);
            EXPECT_EQ(host().CurrentFolder().FindWave("XC_Vcmd")->Note(), "AUTOZERO:0.5;");
        }
    }
}

TEST_F(TavrinPlugin, AnExistingWaveWithoutOverwriteEndsTheTracesAndAnswersTheHostsError) {
    ASSERT_EQ(Run(FixtureDir() + "TreeBE", "Tavrin \"C:run1.tree\"").code, 0);
    host().Execute("XC_Imem1 = -1");
    host().ClearHistory();
    // The first trace's wave is there: nothing more is made, the total and
    // the time note follow, and the command answers "name in use".
    const standin::CommandOutcome again = Run(FixtureDir() + "TreeBE", "Tavrin/P \"C:run1.tree\"");
    EXPECT_EQ(again.code, 730);
    const std::vector<std::string> lines = host().HistoryLines();
    EXPECT_EQ(lines, (std::vector<std::string>{"New Variable vmkXChartTime = 1e+09",
                                               "Unable to create wave XC_t (Number of Points 8)",
                                               "Total Number of Waves loaded: 0"}));
    EXPECT_TRUE(HoldsOnly(host().CurrentFolder().FindWave("XC_Imem1")->Values(), -1));
    // The load made no wave: no graph draws the earlier load's.
    EXPECT_TRUE(Matching("AppendToGraph").empty());
}

// Group 1 of the little-endian tree eerTLE/run1.tree: its record at 1024
// (points per trace at 2100), its 17 trace records of 88 bytes from 2162,
// each followed by its child count.
constexpr size_t kGroup1PointsPerTrace = 2100;
constexpr size_t kGroup1FirstTrace = 2162;

// Loads group 1 with /A from a copy of eerTLE whose tree has its bytes at
// `at` replaced; the waves' values by name.
class DamagedTree : public TavrinPlugin {
protected:
    standin::CommandOutcome LoadWith(size_t at, const std::vector<uint8_t>& bytes) {
        namespace fs = std::filesystem;
        for (const char* name : {"run1.tree", "run1.grp"})
            fs::copy_file(FixtureDir() + "eerTLE/" + name, scratch_ / name, fs::copy_options::overwrite_existing);
        std::vector<uint8_t> tree = ReadAll(scratch_ / "run1.tree");
        std::copy(bytes.begin(), bytes.end(), tree.begin() + std::ptrdiff_t(at));
        WriteAll(scratch_ / "run1.tree", tree);
        host().NewExperiment();
        host().ClearHistory();
        return Run(scratch_.path(), "Tavrin/A \"C:run1.tree\"");
    }
    std::vector<double> Values(const std::string& wave) {
        standin::Wave* w = host().CurrentFolder().FindWave(wave);
        return w ? w->Values() : std::vector<double>{};
    }
    bool HasLine(const std::string& line) {
        const std::vector<std::string> lines = host().HistoryLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    loaders_test::ScratchFolder scratch_{"tavrin_damaged"};
};

TEST_F(DamagedTree, ATraceMarkedInactiveWhoseSamplesAreThereLeavesTheTracesAfterItTheirOwn) {
    // Vm (trace 2) is marked inactive; the sample file holds its flag and
    // samples all the same. V-cmd, after it, reads its own.
    EXPECT_EQ(LoadWith(kGroup1FirstTrace + 2 * 92, {0xFF}).code, 0);
    EXPECT_EQ(host().CurrentFolder().FindWave("XC_Vm"), nullptr);
    EXPECT_EQ(Values("XC_Vcmd"), (std::vector<double>{130, 130.5, 131, 131.5, 132, 132.5, 133, 133.5}));
    EXPECT_EQ(Values("XC_ABCDEFGHIJKL"), (std::vector<double>{160, 160.5, 161, 161.5, 162, 162.5, 163, 163.5}));
}

TEST_F(DamagedTree, APointCountThatDoesNotDescribeTheSampleFileIsNamedAndAnswers603) {
    // No points a trace: the 17 flag bytes alone would be the group's
    // samples, where the file holds 8 points a trace.
    EXPECT_EQ(LoadWith(kGroup1PointsPerTrace, {0, 0, 0, 0}).code, 603);
    EXPECT_TRUE(HasLine("X-Chart Data does not hold the samples of group 1 as its traces count them"));
    // Twice as many: the traces take the next group's samples.
    EXPECT_EQ(LoadWith(kGroup1PointsPerTrace, {16, 0, 0, 0}).code, 603);
    EXPECT_TRUE(HasLine("X-Chart Data does not hold the samples of group 1 as its traces count them"));
}

TEST_F(DamagedTree, RecordSizesTooShortForTheFieldsReadAreRefused) {
    // A group record of 1000 bytes would have its time read from its first
    // trace; a trace record of 40 its axis from the next.
    EXPECT_EQ(LoadWith(12, {0xE8, 0x03, 0, 0}).code, 603);
    EXPECT_EQ(host().HistoryLines(), std::vector<std::string>{"Cannot read X-Chart Tree"});
    host().ClearHistory();
    EXPECT_EQ(LoadWith(16, {40, 0, 0, 0}).code, 603);
    EXPECT_EQ(host().HistoryLines(), std::vector<std::string>{"Cannot read X-Chart Tree"});
}

TEST_F(TavrinPlugin, TraceRecordsOfAnyAcceptedSizeAreEachReadAtTheirOwnPlace) {
    // Wide/ and Narrow/: TreeBE's recording with trace records of 100 and of
    // 84 bytes; each group loads as TreeBE's, the last one (whose last
    // record ends just before the file's last child count) among them.
    for (const char* group : {"", "/G=2", "/G=3"}) {
        const std::string command = std::string("Tavrin/P/H/L") + group + " \"C:run1.tree\"";
        host().Reset();
        ASSERT_EQ(Run(FixtureDir() + "TreeBE", command).code, 0) << command;
        const std::string expected = DumpAll(host());
        for (const char* sized : {"Wide", "Narrow"}) {
            host().Reset();
            EXPECT_EQ(Run(FixtureDir() + sized, command).code, 0) << sized << " " << command;
            EXPECT_EQ(DumpAll(host()), expected) << sized << " " << command;
        }
    }
}

}  // namespace

namespace {

TEST_F(TavrinPlugin, ATraceThatIsNotKeptLeavesTheUsersWaveOfItsNameAlone) {
    // Vm lies on axis 0 and is not kept without /A. The user's XC_Vm, with
    // and without /O, keeps its data, and the load of the other traces is
    // not stopped by it.
    for (const char* flags : {"", "/O"}) {
        host().Reset();
        host().Execute("Make/N=3/D XC_Vm = 7");
        const standin::CommandOutcome outcome = Run(FixtureDir() + "TreeBE", std::string("Tavrin") + flags + " \"C:run1.tree\"");
        EXPECT_EQ(outcome.code, 0) << flags;
        ASSERT_NE(host().CurrentFolder().FindWave("XC_Vm"), nullptr) << flags;
        EXPECT_EQ(host().CurrentFolder().FindWave("XC_Vm")->Values(), (std::vector<double>{7, 7, 7})) << flags;
        EXPECT_NE(host().CurrentFolder().FindWave("XC_ABCDEFGHIJKL"), nullptr) << flags;
    }
}

TEST_F(TavrinPlugin, TheTimeNoteGoesOnlyToAWaveThisLoadMade) {
    // The first trace, t, marked inactive: its samples are stepped over and
    // the user's XC_t keeps its note.
    loaders_test::ScratchFolder scratch("tavrin_time_note");
    const std::string dir = scratch.path();
    std::vector<uint8_t> tree = ReadAll(FixtureDir() + "eerTLE/run1.tree");
    tree[kGroup1FirstTrace] = 0;
    WriteAll(dir + "/run1.tree", tree);
    WriteAll(dir + "/run1.grp", ReadAll(FixtureDir() + "eerTLE/run1.grp"));
    host().Execute("Make/N=2 XC_t = 1");
    host().CurrentFolder().FindWave("XC_t")->SetNote("mine");
    ASSERT_EQ(Run(dir, "Tavrin \"C:run1.tree\"").code, 0);
    EXPECT_EQ(host().CurrentFolder().FindWave("XC_t")->Note(), "mine");
    EXPECT_EQ(host().CurrentFolder().FindWave("XC_t")->Values(), (std::vector<double>{1, 1}));
}

TEST_F(TavrinPlugin, ATimeOrAutozeroVariableHeldByAnotherObjectIsNamedAndAnswered) {
    for (const char* name : {"vmkXChartTime", "vmkAutoZero03"}) {
        host().Reset();
        host().Execute(std::string("String ") + name + " = \"taken\"");
        const standin::CommandOutcome outcome = Run(FixtureDir() + "TreeBE", "Tavrin \"C:run1.tree\"");
        EXPECT_NE(outcome.code, 0) << name;
        const std::vector<std::string> lines = host().HistoryLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            std::string(name) + " not set: no numeric variable of that name could be made"),
                  lines.end())
            << name;
        // Nothing loads: the command could not report in it.
        EXPECT_EQ(outcome.code, 730) << name;
        EXPECT_TRUE(host().CurrentFolder().Waves().empty()) << name;
        EXPECT_EQ(host().CurrentFolder().FindVariable(name)->text, "taken") << name;
    }
}

TEST_F(TavrinPlugin, AWaveNameLongerThanTheHostTakesEndsTheLoadWithItsCodeOnThePage) {
    // With a base of 20 characters the traces up to Iu fit in 31, the trace
    // ABCDEFGHIJKL does not: the load ends there, the waves before it stay,
    // and the command answers the host's code, which the page lists.
    const std::string base = "abcdefghijabcdefghij";
    EXPECT_EQ(Run(FixtureDir(), "Tavrin/B=" + base + " \"C:TreeBE:run1.tree\"").code, 2011);
    const std::vector<std::string> lines = host().HistoryLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Unable to create wave " + base + "_ABCDEFGHIJKL (Number of Points 8)"),
              lines.end());
    EXPECT_NE(host().CurrentFolder().FindWave(base + "_Iu"), nullptr);
    const std::vector<uint8_t> page = ReadAll(std::string(ORVIK_SOURCE_DIR) + "/loaders/chart/README.md");
    EXPECT_NE(std::string(page.begin(), page.end()).find("\n| 2011 |"), std::string::npos);
}

}  // namespace

namespace {

// Twins/: traces "I-mem" and "I mem" (one wave name, both on axis 1, weights
// 1 and 3) and "Imem1" on axis 2.
TEST_F(TavrinPlugin, TwoTracesOfOneWaveNameBothLoadTheLaterUnderTheNextFreeNumber) {
    for (const char* flags : {"", "/O"}) {
        host().Reset();
        const std::string command = std::string("Tavrin") + flags + " \"C:run1.tree\"";
        ASSERT_EQ(Run(FixtureDir() + "Twins", command).code, 0) << flags;
        // A second load with /O overwrites the same waves.
        if (std::string(flags) == "/O") {
            ASSERT_EQ(Run(FixtureDir() + "Twins", command).code, 0);
        }
        const std::vector<std::string> lines = host().HistoryLines();
        for (const char* line : {"Wave XC_Imem loaded from \"I-mem\"", "Wave XC_Imem2 loaded from \"I mem\"",
                                 "Wave XC_Imem1 loaded from \"Imem1\"", "Total Number of Waves loaded: 4"})
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << flags << line;
        auto values = [&](const char* name) {
            standin::Wave* w = host().CurrentFolder().FindWave(name);
            return w ? w->Values() : std::vector<double>{};
        };
        EXPECT_EQ(values("XC_Imem2"), (std::vector<double>{120, 120.5, 121, 121.5, 122, 122.5, 123, 123.5}));
        EXPECT_EQ(values("XC_Imem1"), (std::vector<double>{130, 130.5, 131, 131.5, 132, 132.5, 133, 133.5}));
        EXPECT_EQ(values("XC_Imem")[0], 110) << flags;
        EXPECT_EQ(host().CurrentFolder().Waves().size(), 4u) << flags;
    }
}

TEST_F(TavrinPlugin, TracesSharingAnAxisTakeTheAxisSpanItsFirstTraceWasCountedWith) {
    ASSERT_EQ(Run(FixtureDir() + "Twins", "Tavrin/P \"C:run1.tree\"").code, 0);
    // Two axes of counted weights 1 and 1: h = 97.5, axis 1 from 100 to
    // 51.25, axis 2 from 48.75 to 0, whatever weight the second trace on
    // axis 1 carries.
    EXPECT_EQ(Matching("AppendToGraph"),
              (std::vector<std::string>{"AppendToGraph/L=l1 XC_Imem vs XC_t", "AppendToGraph/L=l1 XC_Imem2 vs XC_t",
                                        "AppendToGraph/L=l2 XC_Imem1 vs XC_t"}));
    EXPECT_EQ(Matching("ModifyGraph axisEnab"),
              (std::vector<std::string>{"ModifyGraph axisEnab(l1)={0.5125,1.0000},freePos(l1)=0",
                                        "ModifyGraph axisEnab(l1)={0.5125,1.0000},freePos(l1)=0",
                                        "ModifyGraph axisEnab(l2)={0.0000,0.4875},freePos(l2)=0"}));
}

// Weights/: axes 1 to 4 of weights 2, -1, 1 and 0. A weight below 1 counts
// as 0: h = 100 - 3 x 2.5 = 92.5 over a weight sum of 3, so axis 1 spans
// 100 to 38.33, axis 2 none at 35.83, axis 3 33.33 to 2.5 and axis 4 none
// at the bottom; no span leaves the graph or runs into another.
TEST_F(TavrinPlugin, AnAxisWeightBelowOneCountsAsNone) {
    ASSERT_EQ(Run(FixtureDir() + "Weights", "Tavrin/P \"C:run1.tree\"").code, 0);
    EXPECT_EQ(Matching("ModifyGraph axisEnab"),
              (std::vector<std::string>{"ModifyGraph axisEnab(l1)={0.3833,1.0000},freePos(l1)=0",
                                        "ModifyGraph axisEnab(l2)={0.3583,0.3583},freePos(l2)=0",
                                        "ModifyGraph axisEnab(l3)={0.0250,0.3333},freePos(l3)=0",
                                        "ModifyGraph axisEnab(l4)={0.0000,0.0000},freePos(l4)=0"}));
}

}  // namespace

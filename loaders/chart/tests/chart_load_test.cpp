// Tavrin: chart files into waves, and the chart graph's commands.
#include "chart_files.h"
#include "chart_graph.h"
#include "chart_operation.h"

#include "date_tool.h"

#include <fake_command_reader.h>
#include <fake_loader_host.h>
#include <file_bytes.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>

namespace {

using loaders_test::ReadAll;
using loaders_test::WriteAll;

// The path of a variant's tree file. Its sample file lies beside it under the same name, with
// "grp" in place of "tree".
std::string Run1(const std::string& variant) {
    return std::string(ORVIK_SOURCE_DIR) + "/loaders/chart/tests/fixtures/" + variant + "/run1.tree";
}

// Puts the path in quotes after the flags, so a test passes through the same flag and argument
// parsing as a typed command. The result is the operation's own error code.
int32_t RunTavrin(FakeLoaderHost& host, const std::string& flags, const std::string& path) {
    FakeCommandReader reader(flags + " \"" + path + "\"");
    return RunChartLoad(reader, host);
}

// The files a test writes go to a folder of this program's own.
const loaders_test::ScratchFolder& Scratch() {
    // Made at the first call and shared by all tests of the process, so each test gives its copies
    // a name of their own.
    static const loaders_test::ScratchFolder folder("tavrin");
    return folder;
}

// A copy of a variant under its own name, to damage.
std::string Copy(const std::string& variant, const std::string& name) {
    std::string base = Scratch() / name;
    WriteAll(base + ".tree", ReadAll(Run1(variant)));
    std::string grp = Run1(variant);
    // Swaps the last four characters, "tree", for "grp" and leaves the dot, so the loader finds
    // the sample file beside the copied tree.
    grp.replace(grp.size() - 4, 4, "grp");
    WriteAll(base + ".grp", ReadAll(grp));
    return base + ".tree";
}

// Four encodings of one recording: the tests expect the same waves from each.
const char* const kVariants[] = {"TreeBE", "TreeLE", "eerTBE", "eerTLE"};

TEST(ChartFlags, ReadIntoTheOptions) {
    // Rows with an error compare the error alone, so their group of 0 is only a filler. /G=3.9 is
    // cut to 3, and /G=0 becomes group 1.
    struct Case {
        const char* command;
        int32_t error;
        int32_t group;
        const char* base;
        const char* suffix;
    } cases[] = {
        {"", 0, 1, "", ""},        {"/G=0", 0, 1, "", ""},      {"/G=3.9", 0, 3, "", ""},
        {"/B=cell3/S=a", 0, 1, "cell3", "a"}, {"/B cell3 /S a", 0, 1, "cell3", "a"},
        {"/G", 11, 0, "", ""},     {"/X", 9, 0, "", ""},        {"/B=3", -1, 0, "", ""},
    };
    for (const Case& c : cases) {
        FakeCommandReader reader(c.command);
        ChartOptions o;
        EXPECT_EQ(ParseChartFlags(reader, o), c.error) << c.command;
        // What a failed parse leaves in the options is not part of the contract tested here.
        if (c.error) continue;
        EXPECT_EQ(o.group, c.group) << c.command;
        EXPECT_STREQ(o.baseName, c.base);
        EXPECT_STREQ(o.suffix, c.suffix);
    }
    // Flags without a value can follow one another directly, each setting its own option.
    FakeCommandReader all("/A/Q/P/O/H/L/C");
    ChartOptions o;
    ASSERT_EQ(ParseChartFlags(all, o), 0);
    EXPECT_TRUE(o.allTraces && o.quiet && o.plot && o.overwrite && o.header && o.legend && o.graphControl);
}

TEST(ChartNames, TheTraceNameKeepsItsLettersAndDigits) {
    ChartOptions o;
    // An empty base name stands for "XC", and the hyphen and the space are dropped: "I-mem 1"
    // gives "Imem1".
    EXPECT_EQ(MakeChartWaveName(o, "I-mem 1"), "XC_Imem1");
    std::strcpy(o.baseName, "cell3");
    std::strcpy(o.suffix, "a");
    EXPECT_EQ(MakeChartWaveName(o, "I-mem 1"), "cell3_Imem1_a");
    // A trace without letters or digits still gives a name, the base and its underscore.
    EXPECT_EQ(MakeChartWaveName(ChartOptions{}, ""), "XC_");
}

TEST(ChartUnits, TheFirstCharacterMayBeAnSIPrefix) {
    // Only the first character is tested as a prefix, so "min" reads as milli and "in", while "V"
    // and "s" keep a factor of 1. The micro sign is a literal of its own because "\xb5A" would
    // take the A as a further hex digit.
    struct Case {
        const char* unit;
        double factor;
        const char* rest;
    } cases[] = {{"mV", 1e-3, "V"}, {"min", 1e-3, "in"}, {"\xb5" "A", 1e-6, "A"}, {"uA", 1e-6, "A"},
                 {"GOhm", 1e9, "Ohm"}, {"pF", 1e-12, "F"}, {"V", 1, "V"}, {"", 1, ""}, {"s", 1, "s"}};
    for (const Case& c : cases) {
        const char* rest = nullptr;
        // The factors are compared exactly, so they must be the same doubles as the literals in
        // the table.
        EXPECT_EQ(UnitPrefixFactor(c.unit, &rest), c.factor) << c.unit;
        EXPECT_STREQ(rest, c.rest);
    }
}

class ChartVariants : public ::testing::TestWithParam<const char*> {
protected:
    FakeLoaderHost host;
};

TEST_P(ChartVariants, GroupOneLoadsItsTracesWithUnitsNaNAndAutozero) {
    ASSERT_EQ(RunTavrin(host, "", Run1(GetParam())), 0);
    // "Vm" on axis 0 and the nameless trace are deleted after their samples.
    EXPECT_EQ(host.waveOrder, (std::vector<std::string>{"XC_t", "XC_Imem1", "XC_Vcmd", "XC_Gs", "XC_Iu",
                                                        "XC_ABCDEFGHIJKL"}));
    // Maps each wave to its trace number in the file. Trace 2, "Vm", is left out because it made
    // no lasting wave, so the numbers after it run one ahead of the wave order.
    const int traceOf[] = {0, 1, 3, 4, 5, 6};
    for (size_t n = 0; n < host.waveOrder.size(); ++n) {
        const FakeWave& w = host.Wave(host.waveOrder[n]);
        ASSERT_EQ(w.points, 8);
        for (int k = 0; k < 8; ++k) {
            // The fixture's samples are 100 + 10 x trace + k / 2: sample 3 of trace 3 is 100 + 30
            // + 1.5 = 131.5. Sample 3 of trace 1 is the exception and must be NaN, which no
            // equality test could confirm.
            float v = w.F32(size_t(k));
            if (traceOf[n] == 1 && k == 3) EXPECT_TRUE(std::isnan(v));
            else EXPECT_EQ(v, float(100 + traceOf[n] * 10 + k * 0.5)) << host.waveOrder[n] << k;
        }
    }
    EXPECT_EQ(host.Wave("XC_Vcmd").dataUnits, "V");
    EXPECT_EQ(host.Wave("XC_Iu").dataUnits, "A");
    EXPECT_EQ(host.Wave("XC_ABCDEFGHIJKL").dataUnits, "in");
    EXPECT_EQ(host.Wave("XC_Vcmd").Note(), "AUTOZERO:0.5;");
    // The variable's last two digits are the trace number, 3 for "V-cmd".
    EXPECT_EQ(host.numbers.at("vmkAutoZero03"), 0.5);
    EXPECT_TRUE(host.HasLine("Wave XC_Vcmd loaded from \"V-cmd\", AutoZero: 0.5\r"));
    EXPECT_TRUE(host.HasLine("Wave XC_Imem1 loaded from \"I-mem 1\"\r"));
    EXPECT_TRUE(host.HasLine("Total Number of Waves loaded: 6\r"));
    // The variable keeps the fraction of a second that the history line rounds away to 1e+09; the
    // note keeps three decimals.
    EXPECT_EQ(host.numbers.at("vmkXChartTime"), 1000000000.25);
    EXPECT_TRUE(host.HasLine("New Variable vmkXChartTime = 1e+09\r"));
    // 1990-01-01 plus 1e9 s: the text `date -u -d @1631152000 '+%a %b %e %H:%M:%S %Y'` gives.
    EXPECT_EQ(host.Wave("XC_t").Note(), "SEC_TIME:1000000000.250;ASC_TIME:Thu Sep  9 01:46:40 2021;");
}

TEST_P(ChartVariants, AllTracesKeepsTheOnesOnNoAxis) {
    RunTavrin(host, "/A/Q", Run1(GetParam()));
    EXPECT_TRUE(host.FindWave("XC_Vm"));
    // Trace 2, sample 2: 100 + 20 + 1 = 121. /A keeps the trace although it lies on no axis, and
    // /Q leaves the history empty.
    EXPECT_EQ(host.Wave("XC_Vm").F32(2), float(100 + 20 + 1.0));
    EXPECT_TRUE(host.history.empty());
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ChartVariants, ::testing::ValuesIn(kVariants));

// The first variant's dump is the reference for the other three. The flags turn on the graph,
// header, legend and graph control, so a byte-order slip in a field used only for drawing shows up
// too.
TEST(ChartTwins, GiveIdenticalWavesNotesVariablesHistoryAndCommands) {
    std::string first;
    for (const char* variant : kVariants) {
        FakeLoaderHost host;
        RunTavrin(host, "/P/H/L/C", Run1(variant));
        if (first.empty()) first = host.Dump();
        else EXPECT_EQ(host.Dump(), first) << variant;
    }
}

TEST(ChartOffsets, GroupThreeFollowsTwoGroupsOfSeventeenTraces) {
    // The header is a global that an earlier load may have filled, so it is cleared before its
    // three record sizes are set by hand.
    gChartHeader = ChartHeader{};
    gChartHeader.SetI32(8, 1000);
    gChartHeader.SetI32(12, 1134);
    gChartHeader.SetI32(16, 88);
    // The root record of 1000 bytes ends, after 20 header bytes and a 4-byte child count, at 1024.
    // Each group takes 1134 + 4 bytes and 17 traces of 88 + 4, in all 2702, so group 3 begins at
    // 1024 + 2 x 2702 = 6428.
    EXPECT_EQ(ChartGroupOffsets(3).group, 6428);
    // The first trace follows the group's record and child count: 6428 + 1134 + 4 = 7566.
    EXPECT_EQ(ChartGroupOffsets(3).firstTrace, 7566);
    FakeLoaderHost host;
    RunTavrin(host, "/G=3", Run1("TreeBE"));
    EXPECT_EQ(host.numbers.at("vmkXChartTime"), 3000.0);
    // Group 3's samples count from 300, and "Leak" is its trace 5: sample 1 is 300 + 50 + 0.5 =
    // 350.5.
    EXPECT_EQ(host.Wave("XC_Leak").F32(1), float(300 + 50 + 0.5));
}

TEST(ChartHistory, EachMissingPieceHasItsLine) {
    // A file that is not there answers the host's file-not-found; a group
    // beyond the end of the tree, its end of file.
    FakeLoaderHost none;
    EXPECT_EQ(RunTavrin(none, "", Scratch() / "no_such_run.tree"), -43);
    EXPECT_EQ(none.history, std::vector<std::string>{"Cannot read X-Chart Tree\r"});
    std::string tree = Copy("eerTLE", "nogrp");
    std::string grp = tree.substr(0, tree.size() - 4) + "grp";
    // Removed from a copy, so the fixture itself stays whole for the other tests.
    std::remove(grp.c_str());
    FakeLoaderHost nodata;
    EXPECT_EQ(RunTavrin(nodata, "", tree), -43);
    EXPECT_TRUE(nodata.HasLine("Cannot read X-Chart Data\r"));
    FakeLoaderHost nogroup;
    EXPECT_EQ(RunTavrin(nogroup, "/G=4", Run1("eerTLE")), 610);
    EXPECT_EQ(nogroup.history, std::vector<std::string>{"Cannot read X-Chart Group\r"});
    // The time comes from the group record, so a group that cannot be read must leave no time
    // variable behind.
    EXPECT_EQ(nogroup.numbers.count("vmkXChartTime"), 0u);
}

TEST(ChartHistory, AWaveThatCannotBeMadeEndsTheTracesButTheNoteAndTotalFollow) {
    FakeLoaderHost host;
    // The host refuses the third wave kept. "XC_t" and "XC_Imem1" are made before it, hence the
    // total of 2, and "XC_Gs" after it is not attempted.
    host.refuse.insert("XC_Vcmd");
    // The command answers the host's error for the wave it could not make.
    EXPECT_EQ(RunTavrin(host, "", Run1("TreeLE")), FakeLoaderHost::kNoMemory);
    EXPECT_TRUE(host.HasLine("Unable to create wave XC_Vcmd (Number of Points 8)\r"));
    EXPECT_FALSE(host.FindWave("XC_Gs"));
    EXPECT_TRUE(host.HasLine("Total Number of Waves loaded: 2\r"));
    EXPECT_NE(host.Wave("XC_t").Note().find("SEC_TIME:"), std::string::npos);
}

TEST(ChartDamage, AShortSampleFileMakesNoWaveForTheTraceItCutsAndEndsTheTraces) {
    std::string tree = Copy("TreeLE", "shortgrp");
    std::string grp = tree.substr(0, tree.size() - 4) + "grp";
    std::vector<uint8_t> bytes = ReadAll(grp);
    // A trace is one flag byte and 8 floats of 4 bytes, so trace 0 fills 33 bytes and the cut at
    // 46 falls inside trace 1.
    bytes.resize(1 + 32 + 1 + 12);  // trace 1 has 3 of its 8 samples
    WriteAll(grp, bytes);
    FakeLoaderHost host;
    // The trace read whole stays; the one cut short is not made, and the
    // command answers the end of file.
    EXPECT_EQ(RunTavrin(host, "", tree), 610);
    // The last sample of trace 0, 100 + 7 x 0.5, shows that this trace was read to its end.
    EXPECT_EQ(host.Wave("XC_t").F32(7), 103.5f);
    EXPECT_FALSE(host.FindWave("XC_Imem1"));
    EXPECT_FALSE(host.HasLine("Wave XC_Imem1 loaded from \"I-mem 1\"\r"));
    EXPECT_TRUE(host.HasLine("X-Chart Data ends before the samples of trace 1\r"));
    EXPECT_TRUE(host.HasLine("Total Number of Waves loaded: 1\r"));
    EXPECT_FALSE(host.FindWave("XC_Vcmd"));
}

TEST(ChartDamage, TruncatedAndCorruptedFilesNeverReadOutOfBounds) {
    // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
    std::mt19937 random(22);
    for (const char* variant : {"TreeBE", "eerTLE"}) {
        std::string tree = Copy(variant, std::string("damage_") + variant);
        std::string grp = tree.substr(0, tree.size() - 4) + "grp";
        for (const std::string& file : {tree, grp}) {
            const std::vector<uint8_t> good = ReadAll(file);
            // No result is compared: a round passes when the load returns. An access outside the
            // data would show as a crash, or as a report when a memory checker is in use.
            for (int round = 0; round < 60; ++round) {
                std::vector<uint8_t> bytes = good;
                // Even rounds cut the file to a length from 0 to one byte short of whole; odd
                // rounds overwrite up to 8 bytes at random places and keep the length. Both need a
                // file that is not empty, as its size is the divisor.
                if (round % 2 == 0) bytes.resize(random() % bytes.size());
                else
                    for (int k = 0; k < 8; ++k) bytes[random() % bytes.size()] = uint8_t(random());
                WriteAll(file, bytes);
                FakeLoaderHost host;
                RunTavrin(host, "/P/H/L/A", tree);
            }
            // The whole file goes back before the next one is damaged, so the sample file's rounds
            // run against an intact tree.
            WriteAll(file, good);
        }
    }
}

// The recorded commands that begin with the prefix, in the order they were issued. The search is
// anchored at position 0, so a prefix found later in a command does not count.
std::vector<std::string> Matching(const FakeLoaderHost& host, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& c : host.commands)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

TEST(ChartGraph, AxesStackByNumberAndWeight) {
    FakeLoaderHost host;
    RunTavrin(host, "/P", Run1("eerTBE"));
    // Axes 2, 5 and 9 of weights 1, 2 and 1; axis 2 holds two traces.
    EXPECT_EQ(Matching(host, "ModifyGraph axisEnab"),
              (std::vector<std::string>{"ModifyGraph axisEnab(l2)={0.7625,1.0000},freePos(l2)=0",
                                        "ModifyGraph axisEnab(l2)={0.7625,1.0000},freePos(l2)=0",
                                        "ModifyGraph axisEnab(l5)={0.2625,0.7375},freePos(l5)=0",
                                        "ModifyGraph axisEnab(l5)={0.2625,0.7375},freePos(l5)=0",
                                        "ModifyGraph axisEnab(l9)={0.0000,0.2375},freePos(l9)=0"}));
    EXPECT_EQ(Matching(host, "AppendToGraph")[0], "AppendToGraph/L=l2 XC_Imem1 vs XC_t");
    EXPECT_EQ(Matching(host, "ModifyGraph rgb(XC_Imem1)"),
              std::vector<std::string>{"ModifyGraph rgb(XC_Imem1)=(0,0,0)"});
    EXPECT_EQ(Matching(host, "ModifyGraph mode(XC_Imem1)"),
              std::vector<std::string>{"ModifyGraph mode(XC_Imem1)=0,marker(XC_Imem1)=0"});
    // Each trace on the axis sets its range in turn, so the range of the second one is what
    // remains.
    EXPECT_EQ(Matching(host, "SetAxis l2"),
              (std::vector<std::string>{"SetAxis l2 -1e-10,1e-10", "SetAxis l2 -0.08,0.04"}));
    EXPECT_EQ(host.commands.front(), "Display/W=(10,40,436,600)");
    EXPECT_EQ(host.commands.back(), "ModifyGraph gaps=0");
}

TEST(ChartGraph, OneAxisSpansTheGraph) {
    FakeLoaderHost host;
    RunTavrin(host, "/P/G=2/C", Run1("TreeLE"));
    // The complete list in order, so an extra, missing or moved command fails. A single axis has
    // no gap and takes the whole height. Without /H and /L there is no text box, and /C adds its
    // command at the very end.
    std::vector<std::string> expected = {
        "Display/W=(10,40,436,600)",
        "ModifyGraph margin(left)=90,gaps=0",
        "AppendToGraph/L=l1 XC_Vmem vs XC_t",
        "ModifyGraph axisEnab(l1)={0.0000,1.0000},freePos(l1)=0",
        "ModifyGraph mode(XC_Vmem)=3,marker(XC_Vmem)=7",
        "ModifyGraph rgb(XC_Vmem)=(1,39321,1)",
        "SetAxis l1 -0.08,0.04",
        "Label l1 \"[\\U]\"",
        "ModifyGraph lblPos(l1)=60,lblLatPos=0",
        "ModifyGraph grid(l1)=1,nticks(l1)=6",
        "ModifyGraph gaps=0",
        "VMKGraphControl ()",
    };
    EXPECT_EQ(host.commands, expected);
}

TEST(ChartGraph, HeaderLegendAxesAbove16AndNoWeights) {
    FakeLoaderHost host;
    RunTavrin(host, "/P/H/L/G=3", Run1("TreeBE"));
    EXPECT_EQ(Matching(host, "TextBox/C/N=text0"),
              std::vector<std::string>{"TextBox/C/N=text0/J/A=MT/X=0/Y=-10 \"\\JCexp12\""});
    // 3000 s after 1 January 1990 (UTC in the tests).
    EXPECT_EQ(Matching(host, "AppendText/N=text0"),
              std::vector<std::string>{"AppendText/N=text0 \"Mon, January 01, 1990 00:50\""});
    // Two axes of equal share: one gap of 2.5 leaves 97.5, so each gets 48.75, the upper one from
    // 51.25 to 100.
    EXPECT_EQ(Matching(host, "ModifyGraph axisEnab"),
              (std::vector<std::string>{"ModifyGraph axisEnab(l16)={0.5125,1.0000},freePos(l16)=0",
                                        "ModifyGraph axisEnab(l17)={0.0000,0.4875},freePos(l17)=0"}));
    // The trace is named I"x: the quote is dropped from the wave name but stays, escaped, in the
    // legend text. The backslash before "s" is doubled because the command holds it inside a
    // quoted string.
    EXPECT_EQ(Matching(host, "AppendText/N=text1"),
              (std::vector<std::string>{"AppendText/N=text1 \"\\\\s(XC_Ix) I\\\"x\"",
                                        "AppendText/N=text1 \"\\\\s(XC_Leak) Leak\""}));
}

TEST(ChartGraph, RootTextCannotEndTheStringAndRunCommands) {
    std::string tree = Copy("eerTLE", "inject");
    std::vector<uint8_t> bytes = ReadAll(tree);
    const std::string text = "x\" ; KillWaves/A ; \"\\y\n.xch";
    // The root text starts at byte 54 of the tree. The zero written after it ends the text there;
    // otherwise the rest of a longer old text would follow it.
    std::copy(text.begin(), text.end(), bytes.begin() + 54);
    bytes[54 + text.size()] = 0;
    WriteAll(tree, bytes);
    FakeLoaderHost host;
    RunTavrin(host, "/P/H", tree);
    // The ".xch" ending is removed, quotes and backslashes get a backslash before them, and the
    // line break becomes the two characters \n, so the title stays inside one quoted string.
    EXPECT_EQ(Matching(host, "TextBox/C/N=text0"),
              std::vector<std::string>{"TextBox/C/N=text0/J/A=MT/X=0/Y=-10 \"\\JCx\\\" ; KillWaves/A ; \\\"\\\\y\\n\""});
    // Other control characters are left out. The literal is split so that the b is not read as
    // part of the hex escape.
    EXPECT_EQ(EscapeHostString(std::string("a\x01" "b\x7f")), "ab");
}

TEST(ChartGraph, ADeletedTraceIsNotDrawn) {
    FakeLoaderHost host;
    RunTavrin(host, "", Run1("TreeLE"));
    host.DeleteWave("XC_Gs");
    // Drops whatever was recorded so far, leaving only the commands of the graph made next.
    host.commands.clear();
    ChartOptions options;
    // The graph takes no list of traces: it draws those the last load left behind, so a load must
    // come first. A wave deleted in between has to be noticed here.
    MakeChartGraph(host, options);
    for (const std::string& c : host.commands) EXPECT_EQ(c.find("XC_Gs"), std::string::npos) << c;
    // Group 1 keeps five traces besides the time wave, and one of them is gone.
    EXPECT_EQ(Matching(host, "AppendToGraph").size(), 4u);
}

}  // namespace

namespace {

using tavrin_test::DateText;

TEST(ChartTime, TheAscTimeTextMatchesTheDateTool) {
    for (const char* variant : {"TreeLE"}) {
        for (int group : {1, 2, 3}) {
            FakeLoaderHost host;
            RunTavrin(host, "/Q/G=" + std::to_string(group), Run1(variant));
            const double t = host.numbers.at("vmkXChartTime");
            const std::string note = host.Wave("XC_t").Note();
            // The cast drops the fraction of a second, which the date text does not show either:
            // 1000000000.25 is asked for as 1000000000.
            const std::string expected = DateText((long long)t, "%a %b %e %H:%M:%S %Y");
            // An empty text means the date tool could not be run; stopping here tells that apart
            // from a wrong date.
            ASSERT_FALSE(expected.empty());
            EXPECT_NE(note.find("ASC_TIME:" + expected + ";"), std::string::npos) << note;
        }
    }
}

}  // namespace

namespace {

// Group times past both ends of a 32-bit time_t, far in the future, and
// none a date can be made of: the date tool's text, or no date at all.
TEST(ChartTime, TimesOfAnyValueAreTheDatesTheyAre) {
    for (int group : {1, 2, 3, 4, 5}) {
        FakeLoaderHost host;
        RunTavrin(host, "/Q/G=" + std::to_string(group), Run1("Times"));
        const double t = host.numbers.at("vmkXChartTime");
        const std::string note = host.Wave("XC_t").Note();
        std::string expected;
        // Infinite, NaN and very large times expect an empty date, so the note must read
        // ";ASC_TIME:;". The test comes before the cast because converting such a double to an
        // integer is undefined.
        if (std::isfinite(t) && std::fabs(t) < 1e12) {
            expected = tavrin_test::DateText((long long)t, "%a %b %e %H:%M:%S %Y");
            ASSERT_FALSE(expected.empty());
        }
        // The semicolons on both sides pin the whole field: extra text before or after the date
        // fails as well.
        EXPECT_NE(note.find(";ASC_TIME:" + expected + ";"), std::string::npos) << "group " << group << ": " << note;
    }
}

}  // namespace

namespace {

// A zone with daylight saving, for the length of one test.
class ZoneForTest {
public:
    explicit ZoneForTest(const char* zone) {
        const char* old = std::getenv("TZ");
        // The text is copied before setenv runs, since changing the variable can invalidate the
        // pointer getenv returned.
        if (old != nullptr) old_ = old, hadOld_ = true;
        setenv("TZ", zone, 1);
        // The C library takes up the new zone here. The zone belongs to the whole process, so
        // nothing else may depend on local time while this object lives.
        tzset();
    }
    // Also runs when a failed assertion leaves the test early, so later tests get their own zone
    // back.
    ~ZoneForTest() {
        if (hadOld_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    // Kept apart from the text because an empty TZ and an unset one select different zones.
    bool hadOld_ = false;
};

// Dates past the end of a 32-bit time_t keep the zone's daylight saving,
// and its changes in spring and autumn fall on the zone's own hours. The
// texts are python3's zoneinfo (tzdata of the build machine): the instant
// Europe/Berlin's midnight of 1 January 1990 plus the group time, shown in
// that zone with "%a %b %e %H:%M:%S %Y".
TEST(ChartTime, DaylightSavingHoldsPastTheEndOfA32BitClock) {
    // Checked first because the C library falls back to UTC without an error when a zone is
    // unknown, which would make each text below wrong.
    if (std::ifstream("/usr/share/zoneinfo/Europe/Berlin").fail()) GTEST_SKIP() << "no zone Europe/Berlin here";
    ZoneForTest zone("Europe/Berlin");
    // The close pairs are one second apart around a change of clock: in March 2080 01:59:59 is
    // followed by 03:00:00, and in October 02:59:59 by 02:00:00. The year 2400 is a leap year, and
    // 29 February must appear in it.
    const struct {
        long long groupTime;
        const char* text;
    } cases[] = {
        {1277989200, "Mon Jul  1 14:00:00 2030"},      {1593608400, "Sun Jul  1 14:00:00 2040"},
        {2847923999, "Sun Mar 31 01:59:59 2080"},      {2847924000, "Sun Mar 31 03:00:00 2080"},
        {2866067999, "Sun Oct 27 02:59:59 2080"},      {2866068000, "Sun Oct 27 02:00:00 2080"},
        {3490844400, "Sun Aug 15 08:00:00 2100"},      {12943458000, "Tue Feb 29 13:00:00 2400"},
        {12951493200, "Thu Jun  1 14:00:00 2400"},     {252755254800, "Thu Jul  1 02:00:00 9999"},
    };
    for (const auto& c : cases) {
        // Group 1's time, a little-endian double 1092 bytes into its record.
        std::string tree = Copy("Times", "zone");
        std::vector<uint8_t> bytes = ReadAll(tree);
        // Put together byte by byte from the little-endian field at byte 8, whatever the byte
        // order of the machine running the test.
        const uint32_t rootSize = uint32_t(bytes[8]) | uint32_t(bytes[9]) << 8 | uint32_t(bytes[10]) << 16 |
                                  uint32_t(bytes[11]) << 24;
        // Exact, as these counts lie far below 2^53.
        const double t = double(c.groupTime);
        // Group 1 begins after the 20 header bytes, the root record and its 4-byte child count.
        // With a root of 1000 bytes the time would lie at 1024 + 1092 = 2116.
        std::memcpy(bytes.data() + 20 + rootSize + 4 + 1092, &t, sizeof t);
        WriteAll(tree, bytes);
        FakeLoaderHost host;
        ASSERT_EQ(RunTavrin(host, "/Q", tree), 0);
        const std::string note = host.Wave("XC_t").Note();
        EXPECT_NE(note.find(std::string(";ASC_TIME:") + c.text + ";"), std::string::npos)
            << c.groupTime << ": " << note;
    }
}

}  // namespace

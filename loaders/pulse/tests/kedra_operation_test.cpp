// The operation Kedra: flags, the range rule, the graph commands, the
// history and the variables.
#include "pulse_test_support.h"

#include <gtest/gtest.h>

#include <standin/win32.h>

namespace kedra_test {
namespace {

// The parser runs alone here, with no host. Bit 0x001 is set in each row that succeeds, and the
// eight letter flags add the other bits up to 0x1FF, while the range flags leave the word alone. A
// level counts only under the levels above it: /B=2 without /A gives series 0, and /B=-1 gives
// series 0 and takes /C=4 down with it. /R=0 still means a count of 1.
TEST(KedraFlags, ReadIntoTheOptions) {
    struct Case {
        const char* command;
        int32_t error;
        uint16_t flags;
        int32_t group, series, sweep, count;
        const char* base;
        double phase;
    } cases[] = {
        {"", 0, 0x001, 0, 0, 0, 1, "Pulse", 0},
        {"/L/S/G/F/I/T/O/P", 0, 0x1FF, 0, 0, 0, 1, "Pulse", 0},
        {"/A=2/R=3", 0, 0x001, 2, 0, 0, 3, "Pulse", 0},
        {"/B=2", 0, 0x001, 0, 0, 0, 1, "Pulse", 0},
        {"/A=1/C=4", 0, 0x001, 1, 0, 0, 1, "Pulse", 0},
        {"/A=1/B=-1/C=4", 0, 0x001, 1, 0, 0, 1, "Pulse", 0},
        {"/A=1/B=1/C=0/R=0", 0, 0x001, 1, 1, 0, 1, "Pulse", 0},
        {"/H=12.7", 0, 0x001, 0, 0, 0, 1, "Pulse", 12},
        {"/H=-12.7", 0, 0x001, 0, 0, 0, 1, "Pulse", -12},
        {"/N=cell", 0, 0x001, 0, 0, 0, 1, "cell", 0},
        {"/N", 0, 0x001, 0, 0, 0, 1, "Pulse", 0},
        {"/A", 11, 0, 0, 0, 0, 0, nullptr, 0},
        {"/R 3", 11, 0, 0, 0, 0, 0, nullptr, 0},
        {"/X", 9, 0, 0, 0, 0, 0, nullptr, 0},
        {"/N=3", -1, 0, 0, 0, 0, 0, nullptr, 0},
        {"/A=", 702, 0, 0, 0, 0, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        FakeCommandReader reader(c.command);
        KedraOptions o;
        // The phase is a global, not part of the options. Starting each row at 99 shows that a
        // parse without /H sets it back to 0 instead of keeping the last command's value.
        gPhaseOffset = 99;
        int32_t error = ParseKedraFlags(reader, o);
        EXPECT_EQ(error, c.error) << c.command;
        // A failing row checks its code alone; its remaining columns are placeholders, among them
        // a null base name.
        if (error != 0) continue;
        EXPECT_EQ(o.flags, c.flags) << c.command;
        EXPECT_EQ(o.group, c.group) << c.command;
        EXPECT_EQ(o.series, c.series) << c.command;
        EXPECT_EQ(o.sweep, c.sweep) << c.command;
        EXPECT_EQ(o.count, c.count) << c.command;
        EXPECT_STREQ(o.baseName, c.base) << c.command;
        // The phase is cut toward zero: 12.7 gives 12, and -12.7 gives -12, not -13.
        EXPECT_EQ(gPhaseOffset, c.phase) << c.command;
    }
}

// Tells main traces from the rest by counting underscores: Pulse_1_1_1 has three, Pulse_1_1_1_stim
// four. This holds only while the base name has no underscore itself.
std::vector<std::string> MainWaves(const FakeLoaderHost& host) {
    std::vector<std::string> names;
    for (const std::string& name : host.waveOrder)
        if (std::count(name.begin(), name.end(), '_') == 3) names.push_back(name);
    return names;
}

// /R counts at the deepest level given: groups 2 to 4 for /A=2/R=3, series 2 and 3 for
// /A=1/B=2/R=2, sweeps 5 to 7 for /C=5/R=3. A count beyond the last sweep stops there, and /C
// without /B is ignored.
TEST(KedraRange, SelectsGroupsSeriesAndSweeps) {
    struct Case {
        const char* flags;
        std::vector<std::string> waves;
    } cases[] = {
        {"/A=2/R=3", {"Pulse_2_1_1", "Pulse_2_1_2", "Pulse_3_1_1", "Pulse_3_2_1", "Pulse_4_1_1"}},
        {"/A=1/B=2/R=2", {"Pulse_1_2_1", "Pulse_1_3_1"}},
        {"/A=1/B=1/C=5/R=3", {"Pulse_1_1_5", "Pulse_1_1_6", "Pulse_1_1_7"}},
        {"/A=1/B=1/C=6/R=5", {"Pulse_1_1_6", "Pulse_1_1_7"}},
        {"/A=3/C=4", {"Pulse_3_1_1", "Pulse_3_2_1"}},
        {"/A=9", {}},
    };
    for (const Case& c : cases) {
        FakeLoaderHost host;
        // The result is 0 even for /A=9, which matches no group; the time variable is still
        // reported.
        EXPECT_EQ(RunKedra(host, std::string(c.flags) + " " + Quoted(Experiment("eerT"))), 0);
        EXPECT_EQ(MainWaves(host), c.waves) << c.flags;
        EXPECT_TRUE(host.HasLine("New Variable vmkPulseTime = 1000\r")) << c.flags;
        EXPECT_EQ(host.sequencesOpen, 0);
    }
}

TEST(KedraRange, NoFlagsLoadEverySweepOfADriveMappedPath) {
    standin::win32::MapDrive('X', FixtureDir() + "Tree");
    FakeLoaderHost all, seriesOnly;
    RunKedra(all, "\"x:data:exp1.dat\"");
    RunKedra(seriesOnly, "/B=2 \"x:data:exp1.dat\"");
    std::vector<std::string> names = MainWaves(all);
    // An assertion that ends the test, because the lines below index into the list.
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names[0], "Pulse_1_1_1");
    EXPECT_EQ(names[1], "Pulse_1_1_2");
    EXPECT_EQ(names.back(), "Pulse_4_1_1");
    // /B without /A selects nothing narrower, so both commands load the same 16 sweeps in the same
    // order.
    EXPECT_EQ(MainWaves(seriesOnly), names);
    EXPECT_EQ(all.busy, 16);
    standin::win32::UnmapDrives();
}

// Three ways to load nothing, told apart by the history: no file name gives only the error line,
// an unreadable tree only the timing line, and a bad flag no line at all.
TEST(KedraHistory, AMissingFileNameAndAnUnreadableTree) {
    FakeLoaderHost host;
    RunKedra(host, "/A=1");
    EXPECT_EQ(host.history, std::vector<std::string>{"Error, no filename specified\r"});
    FakeLoaderHost missing;
    // The clock step is in milliseconds: 1250 comes out as 1.25 seconds.
    missing.clockStep = 1250;
    RunKedra(missing, Quoted(FixtureDir() + "nowhere/exp1.dat"));
    EXPECT_EQ(missing.history, std::vector<std::string>{"Loading took 1.25 seconds.\r"});
    FakeLoaderHost flagError;
    RunKedra(flagError, "/Q " + Quoted(Experiment("eerT")));
    EXPECT_TRUE(flagError.history.empty());
}

TEST(KedraHistory, APathOfMoreThan255CharactersLoadsNothing) {
    // 255 characters in colon form, one more once the drive's "\\" is in.
    standin::win32::MapDrive('X', FixtureDir() + "Tree");
    // 2 characters of drive, 249 of name and 4 of extension make 255.
    const std::string path = "x:" + std::string(249, 'a') + ".dat";
    ASSERT_EQ(path.size(), 255u);
    FakeLoaderHost host;
    RunKedra(host, Quoted(path));
    EXPECT_TRUE(host.waves.empty());
    EXPECT_EQ(host.history, std::vector<std::string>{"Loading took 0.00 seconds.\r"});
    standin::win32::UnmapDrives();
}

// Five axes with gaps of 0.02 leave (1 - 4 * 0.02) / 5 = 0.184 for each, so they start 0.204 apart
// and l5 begins at 0.816. The leak's slot, l4, keeps its space from 0.612 to 0.796.
TEST(KedraGraph, FiveAxesPerSweepForLockInAndLeak) {
    FakeLoaderHost host;
    RunKedra(host, "/P/G/L/A=1/B=3/C=1 " + Quoted(Experiment("eerT")));
    // Sweep (1, 3, 1) has no leak trace: its axis stays empty.
    std::vector<std::string> expected = {
        "Display;ModifyGraph margin(left)=60",
        "AppendToGraph/L=l1 Pulse_1_3_1_Gm",
        "ModifyGraph axisEnab(l1)={0.0000,0.1840},freePos(l1)=0,lblPos(l1)=60",
        "AppendToGraph/L=l2 Pulse_1_3_1_Gs",
        "ModifyGraph axisEnab(l2)={0.2040,0.3880},freePos(l2)=0,lblPos(l2)=60",
        "AppendToGraph/L=l3 Pulse_1_3_1_Cm",
        "ModifyGraph axisEnab(l3)={0.4080,0.5920},freePos(l3)=0,lblPos(l3)=60",
        "AppendToGraph/L=l5 Pulse_1_3_1",
        "ModifyGraph axisEnab(l5)={0.8160,1.0000},freePos(l5)=0,lblPos(l5)=60",
    };
    EXPECT_EQ(host.commands, expected);
}

// Two axes get (1 - 0.02) / 2 = 0.49 each. The second sweep joins l1 and l2 without setting them
// up again, but its template needs its own mode command, since the mode belongs to a trace and not
// to an axis.
TEST(KedraGraph, OnlyTheFirstSweepLaysOutTheAxesAndTheTemplateIsDrawnInMode6) {
    FakeLoaderHost host;
    RunKedra(host, "/P/I/A=1/B=1/C=1/R=2 " + Quoted(Experiment("eerT")));
    std::vector<std::string> expected = {
        "Display;ModifyGraph margin(left)=60",
        "AppendToGraph/L=l1 Pulse_1_1_1_stim",
        "ModifyGraph axisEnab(l1)={0.0000,0.4900},freePos(l1)=0,lblPos(l1)=60",
        "ModifyGraph mode(Pulse_1_1_1_stim)=6",
        "AppendToGraph/L=l2 Pulse_1_1_1",
        "ModifyGraph axisEnab(l2)={0.5100,1.0000},freePos(l2)=0,lblPos(l2)=60",
        "AppendToGraph/L=l1 Pulse_1_1_2_stim",
        "ModifyGraph mode(Pulse_1_1_2_stim)=6",
        "AppendToGraph/L=l2 Pulse_1_1_2",
    };
    // The whole list is compared in order, so a repeated axis command for the second sweep would
    // fail here.
    EXPECT_EQ(host.commands, expected);
}

}  // namespace
}  // namespace kedra_test

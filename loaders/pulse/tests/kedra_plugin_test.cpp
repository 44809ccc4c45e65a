// The Kedra plug-in as the host sees it: its resources, and its operation run
// from command text, reading the fixture experiment through a mapped drive
// and leaving waves, variables, history lines and graph commands in the host.
#include <file_bytes.h>
#include <host_dump.h>
#include <plugin_test.h>

#include <gtest/gtest.h>

#include <orvik/resource_formats.h>
#include <standin/host.h>
#include <standin/win32.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using loaders_test::DumpAll;
using loaders_test::ReadAll;
using loaders_test::WriteAll;

std::string FixtureDir(const std::string& magic) {
    return std::string(ORVIK_SOURCE_DIR) + "/loaders/pulse/tests/fixtures/" + magic;
}

class KedraPlugin : public loaders_test::PluginTest {
protected:
    KedraPlugin() : PluginTest("kedra") {}

    // Loads the plug-in and runs one command on the experiment of that byte
    // order, its folder mapped as drive X.
    standin::CommandOutcome Run(const std::string& magic, const std::string& command) {
        return RunOnDrive('X', FixtureDir(magic), command);
    }

    standin::Wave* Wave(const std::string& name) { return host().CurrentFolder().FindWave(name); }
    bool HasLine(const std::string& line) {
        std::vector<std::string> lines = host().HistoryLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(KedraPlugin, ListsTheOperationKedraAndStartsOnAnyHost) { ExpectOneLoadOperation("Kedra"); }

TEST_F(KedraPlugin, AColonPathOnAMappedDriveLoadsEverySweepOfEveryGroup) {
    standin::CommandOutcome outcome = Run("eerT", "Kedra \"x:data:exp1.dat\"");
    EXPECT_EQ(outcome.code, 0);
    const char* const sweeps[] = {"Pulse_1_1_1", "Pulse_1_1_7", "Pulse_1_2_1", "Pulse_1_3_1",
                                  "Pulse_1_5_1", "Pulse_2_1_2", "Pulse_3_2_1", "Pulse_4_1_1"};
    for (const char* name : sweeps) EXPECT_NE(Wave(name), nullptr) << name;
    EXPECT_EQ(host().CurrentFolder().Waves().size(), 16u);
    // An int16 sample of 1000 at scale 1e-12 is 1 nA; the full scale spans
    // the int16 range.
    standin::Wave* first = Wave("Pulse_1_1_1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->NumType(), 2);
    EXPECT_EQ(first->PointCount(), 20);
    EXPECT_FLOAT_EQ(float(first->Real(0)), 1e-9f);
    EXPECT_DOUBLE_EQ(first->FullScaleTop(), -3.2767e-8);
    EXPECT_DOUBLE_EQ(first->FullScaleBottom(), 3.2768e-8);
    EXPECT_DOUBLE_EQ(first->Delta(0), 1e-4);
    EXPECT_EQ(first->Units(0), "s");
    EXPECT_EQ(first->Units(-1), "A");
    EXPECT_TRUE(HasLine("Raw Data Pulse_1_1_1 loaded,    20 samples"));
    EXPECT_TRUE(HasLine("New Variable vmkPulseTime = 1000"));
    std::vector<std::string> lines = host().HistoryLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Loading took 0.00 seconds.");
    standin::Variable* time = host().CurrentFolder().FindVariable("vmkPulseTime");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->real, 1000);
    standin::Variable* last = host().CurrentFolder().FindVariable("vmkLastPulseWave");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text, "Pulse_4_1_1");
    EXPECT_EQ(host().Find("kedra")->ModeFlags(), 0);
}

TEST_F(KedraPlugin, ByteOrderTwinsLeaveIdenticalWavesVariablesHistoryAndCommands) {
    // Every unlocked block moves at every request, so that a data address
    // kept across a request would be caught.
    std::string dumps[2];
    const char* const magics[] = {"Tree", "eerT"};
    for (int i = 0; i < 2; ++i) {
        host().Reset();
        host().Memory().SetScrambleMode(true);
        standin::CommandOutcome outcome = Run(magics[i], "Kedra/P/G/I/L/S/F \"x:data:exp1.dat\"");
        // Series 5's sine cycle is shorter than a sample: its lock-in is
        // not calculated, and the load says so.
        EXPECT_EQ(outcome.code, 603);
        EXPECT_TRUE(HasLine("LockIn Pulse_1_5_1 not calculated: the stimulus cycle is shorter than one sample"));
        dumps[i] = DumpAll(host());
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_NE(dumps[0].find("wave Pulse_1_3_1_Cm type 4 points 70"), std::string::npos);
    EXPECT_NE(dumps[0].find("wave Pulse_1_1_1_2nd"), std::string::npos);
    EXPECT_NE(dumps[0].find("wave Pulse_1_4_1_F3"), std::string::npos);
    EXPECT_NE(dumps[0].find("note {FILENAME:x:\\data\\exp1.dat;}"), std::string::npos);
    EXPECT_NE(dumps[0].find("command Display\n"), std::string::npos);
}

TEST_F(KedraPlugin, LockInLeakGraphStacksFiveAxesOfTheFirstSweep) {
    Run("Tree", "Kedra/P/G/L/A=1/B=3/C=1 \"x:data:exp1.dat\"");
    // The host runs "Display;ModifyGraph margin(left)=60" as two statements.
    const std::vector<std::string> expected = {
        "Display",
        "ModifyGraph margin(left)=60",
        "AppendToGraph/L=l1 Pulse_1_3_1_Gm",
        "ModifyGraph axisEnab(l1)={0.0000,0.1840},freePos(l1)=0,lblPos(l1)=60",
        "AppendToGraph/L=l2 Pulse_1_3_1_Gs",
        "ModifyGraph axisEnab(l2)={0.2040,0.3880},freePos(l2)=0,lblPos(l2)=60",
        "AppendToGraph/L=l3 Pulse_1_3_1_Cm",
        "ModifyGraph axisEnab(l3)={0.4080,0.5920},freePos(l3)=0,lblPos(l3)=60",
        "AppendToGraph/L=l5 Pulse_1_3_1",
        "ModifyGraph axisEnab(l5)={0.8160,1.0000},freePos(l5)=0,lblPos(l5)=60",
    };
    EXPECT_EQ(host().WindowCommands(), expected);
    standin::Wave* cm = Wave("Pulse_1_3_1_Cm");
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->NumType(), 4);
    EXPECT_EQ(cm->Units(-1), "F");
    EXPECT_EQ(Wave("Pulse_1_3_1_Gs")->Units(-1), "S");
    EXPECT_DOUBLE_EQ(cm->Delta(0), 0.001);
    EXPECT_TRUE(HasLine("LockIn Pulse_1_3_1_Cm, Pulse_1_3_1_Gs, Pulse_1_3_1_Gm calculated,    70 points"));
}

TEST_F(KedraPlugin, HostsBefore200GetTheGraphThroughRequest9AndLaterOnesThrough70) {
    struct Case {
        uint16_t major, minor, third;
        int used, unused;
    };
    const Case cases[] = {{1, 9, 9, 9, 70}, {2, 0, 0, 70, 9}, {3, 1, 3, 70, 9}};
    for (const Case& c : cases) {
        host().Reset();
        host().SetVersion(c.major, c.minor, c.third);
        Run("eerT", "Kedra/P/A=1/B=1/C=1 \"x:data:exp1.dat\"");
        EXPECT_EQ(Requests(c.used), 3) << c.major << c.minor << c.third;
        EXPECT_EQ(Requests(c.unused), 0) << c.major << c.minor << c.third;
        EXPECT_EQ(host().WindowCommands().front(), "Display");
        EXPECT_NE(Wave("Pulse_1_1_1"), nullptr);
    }
}

TEST_F(KedraPlugin, FlagErrorsPrintNothingAndReachTheHost) {
    struct Case {
        const char* command;
        int32_t code;
    } cases[] = {
        {"Kedra/A \"x:data:exp1.dat\"", 11},      // a number flag without "="
        {"Kedra/N=1x \"x:data:exp1.dat\"", -1},   // a base name that is not a name
        // NaN is no group, series, sweep, count or phase (cut to 0, /A
        // would load every group)
        {"Kedra/A=NaN \"x:data:exp1.dat\"", 716},
        {"Kedra/A=1/B=NaN \"x:data:exp1.dat\"", 716},
        {"Kedra/A=1/B=1/C=1/R=NaN \"x:data:exp1.dat\"", 716},
        {"Kedra/H=NaN \"x:data:exp1.dat\"", 716},
    };
    for (const Case& c : cases) {
        host().Reset();
        standin::CommandOutcome outcome = Run("eerT", c.command);
        EXPECT_EQ(outcome.code, c.code) << c.command;
        EXPECT_TRUE(host().HistoryLines().empty()) << c.command;
        EXPECT_TRUE(host().CurrentFolder().Waves().empty()) << c.command;
    }
    // Text after the file name is the end-of-command check's error.
    host().Reset();
    standin::CommandOutcome extra = Run("eerT", "Kedra \"x:data:exp1.dat\" extra");
    EXPECT_NE(extra.code, 0);
    EXPECT_TRUE(host().HistoryLines().empty());
    EXPECT_TRUE(host().CurrentFolder().Waves().empty());
    host().Reset();
    EXPECT_NE(Run("eerT", "Kedra").code, 0);
    EXPECT_EQ(host().HistoryLines(), std::vector<std::string>{"Error, no filename specified"});
}

TEST_F(KedraPlugin, AMissingExperimentIsTheHostsFileNotFoundAfterTheTiming) {
    standin::CommandOutcome outcome = Run("eerT", "Kedra \"x:data:nothing.dat\"");
    EXPECT_EQ(outcome.code, -43);
    EXPECT_EQ(host().ErrorText(host().Find("kedra"), outcome.code), "File not found.");
    EXPECT_EQ(host().HistoryLines(), std::vector<std::string>{"Loading took 0.00 seconds."});
    EXPECT_TRUE(host().CurrentFolder().Waves().empty());
    // Trees without the data file: each sweep says so, and the command gives
    // the file's error.
    loaders_test::ScratchFolder scratch("kedra_nodata");
    std::filesystem::create_directories(scratch / "data");
    for (const char* ext : {"pgf", "pul"})
        std::filesystem::copy_file(FixtureDir("eerT") + "/data/exp1." + ext, scratch / "data/exp1." + ext);
    host().Reset();
    outcome = RunOnDrive('X', scratch.path(), "Kedra/A=1/B=1/C=1 \"x:data:exp1.dat\"");
    EXPECT_EQ(outcome.code, -43);
    EXPECT_TRUE(HasLine("Cannot open the data file x:\\data\\exp1.dat"));
    EXPECT_TRUE(host().CurrentFolder().Waves().empty());
}

TEST_F(KedraPlugin, TheTimingLineCountsTheHostsVirtualClock) {
    Load();
    standin::win32::MapDrive('X', FixtureDir("eerT"));
    // A history line of each sweep advances the clock by 250 ms.
    host().SetHistoryListener([](const std::string&) { standin::win32::AdvanceClock(250); });
    host().Execute("Kedra/A=1/B=1/C=1/R=2 \"x:data:exp1.dat\"");
    host().SetHistoryListener(nullptr);
    // Two sweep lines and the variable's line fall inside the timing.
    std::vector<std::string> lines = host().HistoryLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Loading took 0.75 seconds.");
}

TEST_F(KedraPlugin, ASegmentNoWaveCouldHoldEndsTheTemplateBeforeIt) {
    namespace fs = std::filesystem;
    // Byte 504 of exp1.pgf is the duration of stimulation 1's first segment
    // (100 ms at 0 V, then 200 ms at -0.08 V); sweep 1_2_1 plays it.
    constexpr size_t kFirstDuration = 504;
    const double durations[] = {INFINITY, -INFINITY, NAN, 1e17, -1e17, 1e300, 3e5};
    for (const char* magic : {"Tree", "eerT"}) {
        for (double duration : durations) {
            SCOPED_TRACE(std::string(magic) + " " + std::to_string(duration));
            loaders_test::ScratchFolder scratch("kedra_duration");
            ASSERT_FALSE(scratch.path().empty());
            fs::create_directories(scratch / "data");
            for (const char* ext : {"pgf", "pul", "dat"})
                fs::copy_file(FixtureDir(magic) + "/data/exp1." + ext, scratch / "data/exp1." + ext);
            std::vector<uint8_t> pgf = ReadAll(scratch / "data/exp1.pgf");
            ASSERT_GT(pgf.size(), kFirstDuration + 8);
            uint8_t bytes[8];
            std::memcpy(bytes, &duration, 8);
            if (std::string(magic) == "Tree") std::reverse(bytes, bytes + 8);
            std::memcpy(pgf.data() + kFirstDuration, bytes, 8);
            WriteAll(scratch / "data/exp1.pgf", pgf);
            host().Reset();
            RunOnDrive('X', scratch.path(), "Kedra/I/A=1/B=2/C=1 \"x:data:exp1.dat\"");
            standin::Wave* stim = Wave("Pulse_1_2_1_stim");
            ASSERT_NE(stim, nullptr);
            ASSERT_EQ(stim->PointCount(), 3000);
            // Neither the first segment nor the one after it is drawn: the
            // second would start beyond any wave.
            const std::vector<double> values = stim->Values();
            EXPECT_EQ(std::count(values.begin(), values.end(), 0.0), 3000);
            EXPECT_TRUE(HasLine("Stimulus Template Pulse_1_2_1_stim loaded"));
        }
    }
}

// Series 3's sweep: 10 ms at -0.08 V, a 50 ms sine of amplitude 0.01 and a
// cycle of 1 ms, 10 ms at -0.08 V, sampled every 10 us (7000 points). In
// double precision 0.01 / 1e-5 is 999.99999..., just short of the 1000
// points the segment lasts.
TEST_F(KedraPlugin, EverySegmentOfTheTemplateHoldsItsLevelUpToItsLastPoint) {
    constexpr double kLevel = -0.08, kAmplitude = 0.01;
    auto sine = [&](int q, int cycle) { return float(kLevel + kAmplitude * std::sin(6.2831853 * (q % cycle) / cycle)); };
    for (const char* magic : {"Tree", "eerT"}) {
        SCOPED_TRACE(magic);
        host().Reset();
        ASSERT_EQ(Run(magic, "Kedra/I/A=1/B=3 \"x:data:exp1.dat\"").code, 0);
        standin::Wave* stim = Wave("Pulse_1_3_1_stim");
        ASSERT_NE(stim, nullptr);
        ASSERT_EQ(stim->PointCount(), 7000);
        // The first and last two points of each segment.
        struct Point {
            int index;
            float value;
        } points[] = {{0, float(kLevel)},           {1, float(kLevel)},
                      {998, float(kLevel)},         {999, float(kLevel)},
                      {1000, sine(0, 100)},         {1001, sine(1, 100)},
                      {5998, sine(4998, 100)},      {5999, sine(4999, 100)},
                      {6000, float(kLevel)},        {6001, float(kLevel)},
                      {6998, float(kLevel)},        {6999, float(kLevel)}};
        for (const Point& p : points) EXPECT_EQ(float(stim->Real(p.index)), p.value) << "point " << p.index;
        // The segments' durations add up to the template: no point is left
        // at the value the wave was made with.
        const std::vector<double> values = stim->Values();
        EXPECT_EQ(std::count(values.begin(), values.end(), 0.0), 0);
    }
}

// Fields of stimulation 3 (series 3's sweep) in exp1.pgf.
constexpr size_t kStim3CycleDuration = 1394;  // the record's f64 at 244
constexpr size_t kStim3FirstDuration = 1564;  // its first segment's duration

// Copies the experiment of that byte order into the scratch folder's data
// folder with the f64 at the offset of its stimulus tree changed from the
// value the fixture holds there to the new one.
void CopyWithStimulusField(const std::string& magic, const loaders_test::ScratchFolder& scratch, size_t offset,
                           double old, double value) {
    namespace fs = std::filesystem;
    ASSERT_FALSE(scratch.path().empty());
    fs::create_directories(scratch / "data");
    for (const char* ext : {"pgf", "pul", "dat"})
        fs::copy_file(FixtureDir(magic) + "/data/exp1." + ext, scratch / ("data/exp1." + std::string(ext)));
    std::vector<uint8_t> pgf = ReadAll(scratch / "data/exp1.pgf");
    ASSERT_GE(pgf.size(), offset + 8);
    uint8_t bytes[8];
    std::memcpy(bytes, pgf.data() + offset, 8);
    if (magic == "Tree") std::reverse(bytes, bytes + 8);
    double stored = 0;
    std::memcpy(&stored, bytes, 8);
    ASSERT_EQ(stored, old) << "the fixture no longer holds this field at byte " << offset;
    std::memcpy(bytes, &value, 8);
    if (magic == "Tree") std::reverse(bytes, bytes + 8);
    std::memcpy(pgf.data() + offset, bytes, 8);
    WriteAll(scratch / "data/exp1.pgf", pgf);
}

// The same sweep with a sine cycle of 0.3 ms: 0.0003 / 1e-5 is
// 29.999999999999996 in double precision, a cycle of 30 points.
TEST_F(KedraPlugin, ACycleOfAWholeNumberOfSamplesRepeatsAfterThatManyPoints) {
    for (const char* magic : {"Tree", "eerT"}) {
        SCOPED_TRACE(magic);
        loaders_test::ScratchFolder scratch("kedra_cycle");
        CopyWithStimulusField(magic, scratch, kStim3CycleDuration, 0.001, 0.0003);
        host().Reset();
        ASSERT_EQ(RunOnDrive('X', scratch.path(), "Kedra/I/G/A=1/B=3 \"x:data:exp1.dat\"").code, 0);
        standin::Wave* stim = Wave("Pulse_1_3_1_stim");
        ASSERT_NE(stim, nullptr);
        for (int q = 0; q < 60; ++q)
            EXPECT_EQ(float(stim->Real(1000 + q)), float(-0.08 + 0.01 * std::sin(6.2831853 * (q % 30) / 30)))
                << "point " << 1000 + q;
        // One analysis point per cycle of the sweep's 7000 samples.
        standin::Wave* cm = Wave("Pulse_1_3_1_Cm");
        ASSERT_NE(cm, nullptr);
        EXPECT_EQ(cm->PointCount(), 7000 / 30);
    }
}

// A first segment of 0.01001 s (1000.9999999999999 samples in double
// precision) and one of the next double up (1001.0000000000001 samples)
// both last 1001 samples: the template and the analysis come out the same.
TEST_F(KedraPlugin, DurationsWithinRoundingOfOneWholeNumberOfSamplesGiveTheSameTemplateAndAnalysis) {
    const double below = 0.01001, above = std::nextafter(0.01001, 1.0);
    ASSERT_LT(below / 1e-5, 1001.0);
    ASSERT_GT(above / 1e-5, 1001.0);
    std::map<std::string, std::vector<double>> first;
    for (double duration : {below, above}) {
        loaders_test::ScratchFolder scratch("kedra_duration");
        CopyWithStimulusField("eerT", scratch, kStim3FirstDuration, 0.01, duration);
        host().Reset();
        ASSERT_EQ(RunOnDrive('X', scratch.path(), "Kedra/I/G/A=1/B=3 \"x:data:exp1.dat\"").code, 0);
        for (const char* name : {"Pulse_1_3_1_stim", "Pulse_1_3_1_Cm", "Pulse_1_3_1_Gs", "Pulse_1_3_1_Gm"}) {
            standin::Wave* wave = Wave(name);
            ASSERT_NE(wave, nullptr) << name;
            if (duration == below) {
                first[name] = wave->Values();
                continue;
            }
            const std::vector<double> values = wave->Values();
            ASSERT_EQ(values.size(), first[name].size()) << name;
            for (size_t i = 0; i < values.size(); ++i)
                ASSERT_TRUE(values[i] == first[name][i] || (std::isnan(values[i]) && std::isnan(first[name][i])))
                    << name << " point " << i << ": " << values[i] << " and " << first[name][i];
        }
    }
}

TEST_F(KedraPlugin, TruncatedCopiesOfEachFileLoadWhatTheyHoldAndNothingMore) {
    namespace fs = std::filesystem;
    const std::string command = "Kedra/G/I/L/S/F/T \"x:data:exp1.dat\"";
    // The waves of the whole experiment, to compare what a damaged copy gives.
    Run("Tree", command);
    std::map<std::string, std::vector<double>> whole;
    for (const auto& wave : host().CurrentFolder().Waves()) whole[wave->Name()] = wave->Values();
    loaders_test::ScratchFolder scratch("kedra_truncated");
    const std::string dir = scratch.path();
    fs::create_directories(dir + "/data");
    const char* const extensions[] = {"pgf", "pul", "dat"};
    for (const char* damaged : extensions) {
        const std::vector<uint8_t> bytes = ReadAll(FixtureDir("Tree") + "/data/exp1." + damaged);
        ASSERT_FALSE(bytes.empty());
        for (size_t cut : {size_t(0), size_t(7), size_t(19), bytes.size() / 5, bytes.size() / 2,
                           bytes.size() - 3}) {
            for (const char* ext : extensions)
                fs::copy_file(FixtureDir("Tree") + "/data/exp1." + ext, dir + "/data/exp1." + ext,
                              fs::copy_options::overwrite_existing);
            WriteAll(dir + "/data/exp1." + damaged, {bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)});
            host().Reset();
            Load();
            standin::win32::MapDrive('X', dir);
            standin::CommandOutcome outcome = host().Execute(command);
            std::vector<std::string> lines = host().HistoryLines();
            // Every cut leaves a file that ends before what it promises,
            // unless series 5's lock-in, whose sine cycle is shorter than a
            // sample, was not calculated before a trace ran past the end.
            size_t firstPastEnd = 0, lockIn = lines.size();
            while (firstPastEnd < lines.size() &&
                   lines[firstPastEnd].find("run past the end") == std::string::npos &&
                   lines[firstPastEnd].find("ends before") == std::string::npos)
                ++firstPastEnd;
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].rfind("LockIn Pulse_1_5_1 not calculated", 0) == 0) lockIn = std::min(lockIn, i);
            EXPECT_EQ(outcome.code, lockIn < firstPastEnd ? 603 : 610) << damaged << " cut at " << cut;
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), "Loading took 0.00 seconds.") << damaged << " cut at " << cut;
            if (std::string(damaged) != "dat") {
                // A damaged tree loads nothing and is named.
                EXPECT_EQ(lines, (std::vector<std::string>{std::string("x:\\data\\exp1.") + damaged +
                                                               " ends before the records it counts",
                                                           "Loading took 0.00 seconds."}))
                    << damaged << " cut at " << cut;
                continue;
            }
            EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) {
                                       return l.find("its samples run past the end of the data file") !=
                                              std::string::npos;
                                   }),
                      lines.end())
                << "cut at " << cut;
            // A short data file gives the traces it holds whole, and no
            // trace of bytes it does not hold.
            EXPECT_LT(host().CurrentFolder().Waves().size(), whole.size()) << "cut at " << cut;
            for (const auto& wave : host().CurrentFolder().Waves()) {
                auto it = whole.find(wave->Name());
                ASSERT_NE(it, whole.end()) << wave->Name();
                const std::vector<double> values = wave->Values();
                ASSERT_EQ(values.size(), it->second.size()) << wave->Name();
                for (size_t i = 0; i < values.size(); ++i)
                    EXPECT_TRUE(values[i] == it->second[i] || (std::isnan(values[i]) && std::isnan(it->second[i])))
                        << wave->Name() << "[" << i << "] cut at " << cut;
            }
        }
    }
}


// The history line that names a wave of a sweep as loaded.
bool SaysLoaded(const std::vector<std::string>& lines, const std::string& wave) {
    for (const std::string& l : lines) {
        if (l.rfind("Raw Data " + wave + " loaded,", 0) == 0 || l == "Leak Data " + wave + " loaded" ||
            l == "Second Trace " + wave + " loaded" || l == "Stimulus Template " + wave + " loaded")
            return true;
        if (l.rfind("Fura ", 0) == 0 && l.find(" loaded") != std::string::npos) {
            // "Fura A_F1, A_F2, A_F3 loaded, ..." or "Fura A_F1 loaded".
            const std::string names = l.substr(5, l.find(" loaded") - 5);
            size_t at = 0;
            while (at <= names.size()) {
                size_t end = names.find(", ", at);
                if (names.substr(at, end == std::string::npos ? std::string::npos : end - at) == wave) return true;
                if (end == std::string::npos) break;
                at = end + 2;
            }
        }
    }
    return false;
}

TEST_F(KedraPlugin, ADataFileCutShortLeavesEveryWaveWithItsOldDataOrTheFilesAndSaysWhich) {
    namespace fs = std::filesystem;
    const std::string command = "Kedra/L/S/F/A=1 \"x:data:exp1.dat\"";
    // The waves of group 1 as the whole data file gives them.
    Run("Tree", command);
    std::map<std::string, std::vector<double>> whole;
    for (const auto& wave : host().CurrentFolder().Waves()) whole[wave->Name()] = wave->Values();
    ASSERT_EQ(whole.count("Pulse_1_4_1_F3"), 1u);
    loaders_test::ScratchFolder scratch("kedra_cut_overwrite");
    const std::string dir = scratch.path();
    fs::create_directories(dir + "/data");
    for (const char* ext : {"pgf", "pul"})
        fs::copy_file(FixtureDir("Tree") + "/data/exp1." + ext, dir + "/data/exp1." + ext);
    const std::vector<uint8_t> data = ReadAll(FixtureDir("Tree") + "/data/exp1.dat");
    // Inside sweep 1's main, leak and second traces; inside sweep (1, 4, 1)'s
    // main trace (from 20520) and each of its three Fura traces of 20 bytes
    // (from 20540); after them, inside the last sweep of the group (1, 5, 1).
    for (size_t cut : {size_t(30), size_t(60), size_t(100), size_t(20530), size_t(20550), size_t(20570),
                       size_t(20590), size_t(20600), size_t(20610)}) {
        host().Reset();
        WriteAll(dir + "/data/exp1.dat", data);
        Load();
        standin::win32::MapDrive('X', dir);
        ASSERT_EQ(host().Execute(command).code, 0);
        // The earlier data, told apart from the file's.
        for (const auto& w : whole) host().Execute(w.first + " = -1");
        host().ClearHistory();
        WriteAll(dir + "/data/exp1.dat", {data.begin(), data.begin() + std::ptrdiff_t(cut)});
        EXPECT_EQ(host().Execute("Kedra/L/S/F/O/A=1 \"x:data:exp1.dat\"").code, 610) << "cut at " << cut;
        const std::vector<std::string> lines = host().HistoryLines();
        for (const auto& w : whole) {
            standin::Wave* wave = Wave(w.first);
            ASSERT_NE(wave, nullptr) << w.first << " cut at " << cut;
            const std::vector<double> values = wave->Values();
            const bool fromFile = values == w.second;
            const bool old = std::all_of(values.begin(), values.end(), [](double v) { return v == -1; });
            EXPECT_TRUE(fromFile || old) << w.first << " cut at " << cut;
            EXPECT_EQ(SaysLoaded(lines, w.first), fromFile) << w.first << " cut at " << cut;
        }
    }
}

TEST_F(KedraPlugin, ASweepWhoseWavesExistWithoutOverwriteIsNamedAndAnswersTheHostsError) {
    const std::string command = "Kedra/L/S/A=1/B=1/C=1/R=2 \"x:data:exp1.dat\"";
    ASSERT_EQ(Run("Tree", command).code, 0);
    host().Execute("Pulse_1_1_2 = -1");
    host().Execute("KillWaves Pulse_1_1_1_2nd");
    host().ClearHistory();
    // Each wave that is there stays as it is and is named; the one that is
    // not is made; the command answers "name in use".
    EXPECT_EQ(Run("Tree", command).code, 730);
    EXPECT_TRUE(HasLine("Pulse_1_1_1 not loaded: a wave of that name exists (/O overwrites it)"));
    EXPECT_TRUE(HasLine("Pulse_1_1_1_leak not loaded: a wave of that name exists (/O overwrites it)"));
    EXPECT_TRUE(HasLine("Second Trace Pulse_1_1_1_2nd loaded"));
    EXPECT_TRUE(HasLine("Pulse_1_1_2 not loaded: a wave of that name exists (/O overwrites it)"));
    EXPECT_TRUE(HasLine("Loading took 0.00 seconds."));
    const std::vector<double> kept = Wave("Pulse_1_1_2")->Values();
    EXPECT_TRUE(std::all_of(kept.begin(), kept.end(), [](double v) { return v == -1; }));
    // With /O the same command loads them all.
    host().ClearHistory();
    EXPECT_EQ(Run("Tree", "Kedra/O/L/S/A=1/B=1/C=1/R=2 \"x:data:exp1.dat\"").code, 0);
    EXPECT_TRUE(HasLine("Raw Data Pulse_1_1_2 loaded,    20 samples"));
}

TEST_F(KedraPlugin, AVariableWhoseNameAnotherObjectHoldsIsNamedAndAnswersTheHostsError) {
    // Another kind of object holds the name of one of Kedra's variables: it
    // stays as it is, a line names the variable, nothing is loaded or set,
    // and the command answers "name in use".
    struct Case {
        const char* setUp;
        const char* line;
        const char* kept;  // the variable or wave that holds the name
    } cases[] = {
        {"Variable vmkLastPulseWave = 5", "vmkLastPulseWave not set: no string variable of that name could be made",
         "vmkLastPulseWave"},
        {"Make/N=2 vmkLastPulseWave = 5", "vmkLastPulseWave not set: no string variable of that name could be made",
         "vmkLastPulseWave"},
        {"String vmkPulseTime = \"abc\"", "vmkPulseTime not set: no numeric variable of that name could be made",
         "vmkPulseTime"},
        {"Make/N=2 vmkPulseTime = 5", "vmkPulseTime not set: no numeric variable of that name could be made",
         "vmkPulseTime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setUp);
        host().Reset();
        Load();
        ASSERT_EQ(host().Execute(c.setUp).code, 0);
        standin::win32::MapDrive('X', FixtureDir("eerT"));
        host().ClearHistory();
        EXPECT_EQ(host().Execute("Kedra/A=1/B=1/C=2 \"x:data:exp1.dat\"").code, 730);
        EXPECT_TRUE(HasLine(c.line));
        EXPECT_EQ(Wave("Pulse_1_1_2"), nullptr);
        EXPECT_FALSE(HasLine("New Variable vmkPulseTime = 1000"));
        EXPECT_EQ(host().HistoryLines().back(), "Loading took 0.00 seconds.");
        standin::Variable* variable = host().CurrentFolder().FindVariable(c.kept);
        standin::Wave* wave = Wave(c.kept);
        if (variable != nullptr) {
            EXPECT_TRUE(variable->IsNumeric() ? variable->real == 5 : variable->text == "abc");
        } else {
            ASSERT_NE(wave, nullptr);
            EXPECT_EQ(wave->Values(), (std::vector<double>{5, 5}));
        }
        // Nothing else is set either.
        for (const char* other : {"vmkPulseTime", "vmkLastPulseWave"}) {
            if (std::string(other) != c.kept) {
                EXPECT_EQ(host().CurrentFolder().FindVariable(other), nullptr);
            }
        }
    }
}

// Records Kedra cannot use, each a byte or two of the little-endian
// experiment changed: the part of the load they spoil is named in a line,
// nothing of it is made, the rest of the range loads, and the command
// answers 603 ("Error reading the file.").
struct UnusableRecord {
    const char* file;       // exp1.pul or exp1.pgf
    size_t at;              // the field's first byte
    std::vector<uint8_t> bytes;
    const char* command;
    const char* line;                  // the line that names what was not loaded
    std::vector<const char*> absent;   // not made
    std::vector<const char*> present;  // made all the same
    int32_t result = 603;
};

std::vector<uint8_t> LittleEndianDouble(double v) {
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &v, 8);
    return bytes;
}

TEST_F(KedraPlugin, ARecordKedraCannotUseIsNamedAndAnswers603AndTheRestLoads) {
    namespace fs = std::filesystem;
    const std::vector<UnusableRecord> cases = {
        // Sweep (1, 1, 2): format byte 7.
        {"exp1.pul", 1538, {7}, "Kedra/A=1 \"x:data:exp1.dat\"",
         "Pulse_1_1_2 not loaded: its sample format 7 is unknown", {"Pulse_1_1_2"},
         {"Pulse_1_1_1", "Pulse_1_1_3", "Pulse_1_1_7", "Pulse_1_2_1", "Pulse_1_5_1"}},
        // Sweep (1, 1, 2): a point count of -1.
        {"exp1.pul", 1400, {0xFF, 0xFF, 0xFF, 0xFF}, "Kedra/A=1 \"x:data:exp1.dat\"",
         "Pulse_1_1_2 not loaded: it counts -1 points", {"Pulse_1_1_2"}, {"Pulse_1_1_3", "Pulse_1_5_1"}},
        // Sweep (1, 1, 2): stimulation 99 of 9.
        {"exp1.pul", 1372, {99, 0, 0, 0}, "Kedra/A=1 \"x:data:exp1.dat\"",
         "Pulse_1_1_2 not loaded: its stimulation 99 is not in the stimulus tree", {"Pulse_1_1_2"},
         {"Pulse_1_1_3", "Pulse_1_5_1"}},
        // Series (1, 3): amplifier range 7 (the table holds 0 to 3).
        {"exp1.pul", 3591, {7}, "Kedra/G/I/A=1/B=3 \"x:data:exp1.dat\"",
         "LockIn Pulse_1_3_1 not calculated: amplifier range 7 is unknown",
         {"Pulse_1_3_1_Cm", "Pulse_1_3_1_Gs", "Pulse_1_3_1_Gm"}, {"Pulse_1_3_1", "Pulse_1_3_1_stim"}},
        // Stimulation 3: -1 skipped cycles.
        {"exp1.pgf", 1474, {0xFF, 0xFF, 0xFF, 0xFF}, "Kedra/G/A=1/B=3 \"x:data:exp1.dat\"",
         "LockIn Pulse_1_3_1 not calculated: the stimulation skips -1 cycles",
         {"Pulse_1_3_1_Cm", "Pulse_1_3_1_Gs", "Pulse_1_3_1_Gm"}, {"Pulse_1_3_1"}},
        // Stimulation 4: -1 Fura points a trace.
        {"exp1.pgf", 2128, {0xFF, 0xFF}, "Kedra/F/A=1/B=4 \"x:data:exp1.dat\"",
         "Fura Pulse_1_4_1_F1, Pulse_1_4_1_F2, Pulse_1_4_1_F3 not loaded: the stimulation counts -1 points a trace",
         {"Pulse_1_4_1_F1", "Pulse_1_4_1_F2", "Pulse_1_4_1_F3"}, {"Pulse_1_4_1"}},
        // Stimulation 4: 32767 Fura points a trace, more than the data file
        // holds: the first runs past its end, the others are named too.
        {"exp1.pgf", 2128, {0xFF, 0x7F}, "Kedra/F/A=1/B=4 \"x:data:exp1.dat\"",
         "Pulse_1_4_1_F2, Pulse_1_4_1_F3 not loaded: the Fura traces stop at Pulse_1_4_1_F1",
         {"Pulse_1_4_1_F1", "Pulse_1_4_1_F2", "Pulse_1_4_1_F3"}, {"Pulse_1_4_1"}, 610},
        // Stimulation 3's sine segment (its second, at 1638) of 2 ms: two
        // cycles of 1 ms, fewer than the 2 it skips and one more.
        {"exp1.pgf", 1648, LittleEndianDouble(0.002), "Kedra/G/A=1/B=3 \"x:data:exp1.dat\"",
         "LockIn Pulse_1_3_1 not calculated: a sine or square segment holds fewer than 3 cycles",
         {"Pulse_1_3_1_Cm", "Pulse_1_3_1_Gs", "Pulse_1_3_1_Gm"}, {"Pulse_1_3_1"}},
        // Stimulation 3: a delay divisor of 0, which the sampling-delay
        // term divides by.
        {"exp1.pgf", 1370, {0, 0}, "Kedra/G/A=1/B=3 \"x:data:exp1.dat\"",
         "LockIn Pulse_1_3_1 not calculated: the stimulation's delay divisor is 0",
         {"Pulse_1_3_1_Cm", "Pulse_1_3_1_Gs", "Pulse_1_3_1_Gm"}, {"Pulse_1_3_1"}},
        // Stimulation 3: a sine amplitude that is not a number spoils every
        // cycle's value.
        {"exp1.pgf", 1402, LittleEndianDouble(NAN), "Kedra/G/A=1/B=3 \"x:data:exp1.dat\"",
         "LockIn Pulse_1_3_1 not calculated: no analysed cycle gave a number",
         {"Pulse_1_3_1_Cm", "Pulse_1_3_1_Gs", "Pulse_1_3_1_Gm"}, {"Pulse_1_3_1"}},
        // Sweep (1, 3, 1) played under stimulation 9: six sweeps in reverse
        // order, so its protocol sweep 1 maps to sweep 6, beyond itself, and
        // no segment is analysed.
        {"exp1.pul", 3848, {9, 0, 0, 0}, "Kedra/G/A=1/B=3 \"x:data:exp1.dat\"",
         "LockIn Pulse_1_3_1 not calculated: no sine or square segment was analysed",
         {"Pulse_1_3_1_Cm", "Pulse_1_3_1_Gs", "Pulse_1_3_1_Gm"}, {"Pulse_1_3_1"}},
        // The recording root counts one group of four: the tree holds more
        // than its counts give, and nothing is loaded.
        {"exp1.pul", 524, {1, 0, 0, 0}, "Kedra \"x:data:exp1.dat\"",
         "x:\\data\\exp1.pul holds more than the records it counts", {"Pulse_1_1_1"}, {}},
    };
    loaders_test::ScratchFolder scratch("kedra_unusable");
    fs::create_directories(scratch.path() + "/data");
    for (const UnusableRecord& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " byte " + std::to_string(c.at));
        for (const char* ext : {"pgf", "pul", "dat"})
            fs::copy_file(FixtureDir("eerT") + "/data/exp1." + ext, scratch.path() + "/data/exp1." + ext,
                          fs::copy_options::overwrite_existing);
        std::vector<uint8_t> bytes = ReadAll(scratch.path() + "/data/" + c.file);
        ASSERT_LE(c.at + c.bytes.size(), bytes.size());
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + std::ptrdiff_t(c.at));
        WriteAll(scratch.path() + "/data/" + c.file, bytes);
        host().Reset();
        EXPECT_EQ(RunOnDrive('X', scratch.path(), c.command).code, c.result);
        EXPECT_TRUE(HasLine(c.line)) << c.line;
        for (const std::string& line : host().HistoryLines()) {
            EXPECT_EQ(line.find("calculated,"), std::string::npos) << line;
            EXPECT_NE(line, "LockIn Result:") << c.line;
        }
        for (const char* wave : c.absent) EXPECT_EQ(Wave(wave), nullptr) << wave;
        for (const char* wave : c.present) EXPECT_NE(Wave(wave), nullptr) << wave;
    }
}

TEST_F(KedraPlugin, LockInWavesThatExistWithoutOverwriteStayAndAreNamed) {
    ASSERT_EQ(Run("Tree", "Kedra/G/A=1/B=3 \"x:data:exp1.dat\"").code, 0);
    host().Execute("Pulse_1_3_1_Gs = -1");
    // The main trace loads again; the analysis's waves are there.
    host().Execute("KillWaves Pulse_1_3_1");
    host().ClearHistory();
    EXPECT_EQ(Run("Tree", "Kedra/G/A=1/B=3 \"x:data:exp1.dat\"").code, 730);
    EXPECT_TRUE(HasLine("Pulse_1_3_1_Cm not loaded: a wave of that name exists (/O overwrites it)"));
    // Neither the line nor the summary of an analysis whose waves are not made.
    for (const std::string& line : host().HistoryLines())
        EXPECT_EQ(line.find("calculated,"), std::string::npos) << line;
    EXPECT_FALSE(HasLine("LockIn Result:"));
    const std::vector<double> kept = Wave("Pulse_1_3_1_Gs")->Values();
    EXPECT_TRUE(std::all_of(kept.begin(), kept.end(), [](double v) { return v == -1; }));
    host().ClearHistory();
    EXPECT_EQ(Run("Tree", "Kedra/O/G/A=1/B=3 \"x:data:exp1.dat\"").code, 0);
    EXPECT_TRUE(HasLine("LockIn Pulse_1_3_1_Cm, Pulse_1_3_1_Gs, Pulse_1_3_1_Gm calculated,    70 points"));
    EXPECT_TRUE(HasLine("LockIn Result:"));
    // With /O, a name another kind of object holds: that wave is not made,
    // and the analysis makes none of its waves and prints no summary.
    host().Execute("KillWaves Pulse_1_3_1_Gm");
    ASSERT_EQ(host().Execute("Variable Pulse_1_3_1_Gm = 1").code, 0);
    host().ClearHistory();
    EXPECT_EQ(Run("Tree", "Kedra/O/G/A=1/B=3 \"x:data:exp1.dat\"").code, 730);
    EXPECT_TRUE(HasLine("Pulse_1_3_1_Gm not loaded: the wave could not be made"));
    EXPECT_FALSE(HasLine("LockIn Result:"));
    for (const std::string& line : host().HistoryLines())
        EXPECT_EQ(line.find("calculated,"), std::string::npos) << line;
}

TEST_F(KedraPlugin, AWaveNameLongerThanTheHostTakesIsNamedAndItsCodeIsOnThePage) {
    // 22 characters of base: the main traces' names fit in 31, the leak
    // trace's does not. That trace is named, the range goes on, and the
    // command answers the host's code, which the page lists.
    const std::string base = "abcdefghijabcdefghijab";
    EXPECT_EQ(Run("Tree", "Kedra/L/A=1/B=1/C=1/R=2/N=" + base + " \"x:data:exp1.dat\"").code, 2011);
    EXPECT_TRUE(HasLine(base + "_1_1_1_leak not loaded: the wave could not be made"));
    EXPECT_TRUE(HasLine("Raw Data " + base + "_1_1_2 loaded,    20 samples"));
    const std::vector<uint8_t> page = ReadAll(std::string(ORVIK_SOURCE_DIR) + "/loaders/pulse/README.md");
    EXPECT_NE(std::string(page.begin(), page.end()).find("\n| 2011 |"), std::string::npos);
}

}  // namespace

namespace {

// Rewind/data/exp2: sweep 1's template has a segment that takes the time
// back over what was drawn; sweep 2's stimulation counts a million points
// its data file does not hold.
TEST_F(KedraPlugin, TemplatesAreDrawnOncePerPointAndNeverLongerThanTheDataFileHolds) {
    const standin::CommandOutcome outcome = Run("Rewind", "Kedra/I/A=1/B=1/C=1/R=2 \"x:data:exp2.dat\"");
    EXPECT_EQ(outcome.code, 610);
    // The later segment draws over the earlier one where they overlap.
    ASSERT_NE(Wave("Pulse_1_1_1_stim"), nullptr);
    EXPECT_EQ(Wave("Pulse_1_1_1_stim")->Values(), (std::vector<double>{1, 1, 1, 1, 3, 3, 3, 3, 1, 1}));
    EXPECT_EQ(Wave("Pulse_1_1_2_stim"), nullptr);
    EXPECT_TRUE(HasLine("Pulse_1_1_2_stim not loaded: the sweep's 1000000 points run past the end of the data file"));
}

}  // namespace

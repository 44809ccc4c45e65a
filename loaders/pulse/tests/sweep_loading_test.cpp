// Sweeps into waves: sample formats and byte orders, the traces a sweep
// holds, notes, units and history, and damaged files.
#include "pulse_test_support.h"
#include "sweep_loading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace kedra_test {
namespace {

// Runs whole load commands against a host in memory and checks the waves, variables and history
// lines they leave there. Expected samples come from SampleValue, the formula the fixture files
// were built with, times the factor and scale of the sweep. The parameterised tests repeat each
// check for both fixture folders, and a twin test then compares complete dumps of the two. The
// damage tests work on scratch copies, since they shorten, alter or delete the files. The last
// test calls the leak addition directly.
class SweepLoading : public ::testing::TestWithParam<const char*> {
protected:
    std::string Data() const { return Experiment(GetParam()); }
    FakeLoaderHost host;
};

TEST_P(SweepLoading, FlagWordsChooseTheSampleFormatAndByteOrder) {
    // Sweep 1 int16 big-endian, 2 int32 (0x0009, format 1), 3 float32
    // little-endian (0x0019), 4 int16 although its format byte says int32.
    RunKedra(host, "/A=1/B=1/C=1/R=4 " + Quoted(Data()));
    // The factor is what the stored number was multiplied by in that sweep. Sample 0 is 1000 by
    // the formula, so it loads as 1e-9 in sweep 1, 1e-6 in sweep 2 and 5e-10 in sweep 3. Reading
    // sweep 4 as int32 would join neighbouring samples and miss its factor of 1.
    struct Case {
        int w;
        double factor;
    } cases[] = {{1, 1}, {2, 1000}, {3, 0.5}, {4, 1}};
    for (const Case& c : cases) {
        std::string name = "Pulse_1_1_" + std::to_string(c.w);
        const FakeWave& wave = host.Wave(name);
        ASSERT_EQ(wave.points, 20) << name;
        for (int i = 0; i < 20; ++i)
            ASSERT_FLOAT_EQ(wave.F32(size_t(i)), float(SampleValue(1, 1, c.w, 0, i) * c.factor * 1e-12))
                << name << " " << i;
    }
}

TEST_P(SweepLoading, AnInt16OfAThousandAtScale1e12GivesOneNanoampere) {
    RunKedra(host, "/A=1/B=1/C=1 " + Quoted(Data()));
    const FakeWave& wave = host.Wave("Pulse_1_1_1");
    // The first sample is 1000 and the scale 1e-12, which gives 1e-9. The full scale below is
    // -32767 and 32768 times the same scale.
    EXPECT_FLOAT_EQ(wave.F32(0), 1e-9f);
    ASSERT_TRUE(wave.fullScale.has_value());
    EXPECT_DOUBLE_EQ(wave.fullScale->first, -3.2767e-8);
    EXPECT_DOUBLE_EQ(wave.fullScale->second, 3.2768e-8);
    EXPECT_DOUBLE_EQ(wave.delta, 1e-4);
    EXPECT_EQ(wave.offset, 0);
    EXPECT_EQ(wave.xUnits, "s");
    EXPECT_EQ(wave.dataUnits, "A");
    EXPECT_EQ(host.strings.at("vmkLastPulseWave"), "Pulse_1_1_1");
    EXPECT_TRUE(host.HasLine("Raw Data Pulse_1_1_1 loaded,    20 samples\r"));
}

TEST_P(SweepLoading, LeakAndSecondTracesFollowTheMainTrace) {
    RunKedra(host, "/L/S/A=1/B=1/C=1/R=2 " + Quoted(Data()));
    // Sweep 1 has both: the second trace is 2b on; sweep 2 only a second
    // trace, b on.
    const FakeWave& leak = host.Wave("Pulse_1_1_1_leak");
    const FakeWave& second = host.Wave("Pulse_1_1_1_2nd");
    const FakeWave& second2 = host.Wave("Pulse_1_1_2_2nd");
    // In sweep 1 a trace is 20 int16 samples, 40 bytes, so the leak starts 40 bytes after the main
    // trace and the second trace 80 bytes after it. Sweep 2 stores int32, so its second trace also
    // lies 80 bytes on, with no leak trace between them.
    for (int i = 0; i < 20; ++i) {
        ASSERT_FLOAT_EQ(leak.F32(size_t(i)), float(SampleValue(1, 1, 1, 1, i) * 1e-12));
        ASSERT_FLOAT_EQ(second.F32(size_t(i)), float(SampleValue(1, 1, 1, 2, i) * 1e-3));
        ASSERT_FLOAT_EQ(second2.F32(size_t(i)), float(SampleValue(1, 1, 2, 2, i) * 1000 * 1e-3));
    }
    // Asking for leak data the sweep does not hold makes no wave.
    EXPECT_FALSE(host.FindWave("Pulse_1_1_2_leak"));
    EXPECT_EQ(leak.dataUnits, "A");
    EXPECT_EQ(second.dataUnits, "V");
    EXPECT_EQ(second.Note(), "FILENAME:" + Data() + ";");
    EXPECT_TRUE(host.HasLine("Leak Data Pulse_1_1_1_leak loaded\r"));
    EXPECT_TRUE(host.HasLine("Second Trace Pulse_1_1_1_2nd loaded\r"));
}

TEST_P(SweepLoading, RecordingTimeGivesTheOffsetFromTheStart) {
    RunKedra(host, "/T/A=1/B=1/C=1 " + Quoted(Data()));
    // Without /T the same sweep has offset 0. The variable holds the absolute time, 1000, and the
    // wave only the 12.5 s since the start.
    EXPECT_DOUBLE_EQ(host.Wave("Pulse_1_1_1").offset, 12.5);
    EXPECT_DOUBLE_EQ(host.numbers.at("vmkPulseTime"), 1000.0);
}

TEST_P(SweepLoading, FuraTracesAndTheTemplateOfTheSweep) {
    RunKedra(host, "/F/I/A=1/B=4/C=1 " + Quoted(Data()));
    for (int f = 1; f <= 3; ++f) {
        const FakeWave& w = host.Wave("Pulse_1_4_1_F" + std::to_string(f));
        ASSERT_EQ(w.points, 5);
        // The formula differs by one between the three traces, so a swapped pair would show: point
        // 3 is 2.5 in F1, 3.5 in F2 and 4.5 in F3. Their spacing of 0.5 and offset of 0.25 are
        // their own and not those of the sweep.
        for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(w.F32(size_t(i)), float(i * 0.5 + f));
        EXPECT_DOUBLE_EQ(w.delta, 0.5);
        EXPECT_DOUBLE_EQ(w.offset, 0.25);
        EXPECT_EQ(w.dataUnits, "V");
    }
    EXPECT_TRUE(host.HasLine("Fura Pulse_1_4_1_F1, Pulse_1_4_1_F2, Pulse_1_4_1_F3 loaded, "
                             "KEff = 1.50, RMin = 0.25, RMax = 8.00\r"));
    const FakeWave& stim = host.Wave("Pulse_1_4_1_stim");
    EXPECT_EQ(stim.points, 10);
    EXPECT_EQ(stim.dataUnits, "V");
    EXPECT_TRUE(host.HasLine("Stimulus Template Pulse_1_4_1_stim loaded\r"));
}

TEST_P(SweepLoading, ATemplateOfACurrentClampSeriesIsInAmperes) {
    RunKedra(host, "/I/A=1/B=2/C=1 " + Quoted(Data()));
    // In current clamp the stimulus is a current, so its template is in amperes where the one of
    // series 4 is in volts.
    EXPECT_EQ(host.Wave("Pulse_1_2_1_stim").dataUnits, "A");
    EXPECT_EQ(host.Wave("Pulse_1_2_1_stim").points, 3000);
}

TEST_P(SweepLoading, AUnitFieldGivesAtMostTwoCharacters) {
    RunKedra(host, "/S/A=1/B=1/C=1 " + Quoted(Data()));
    EXPECT_EQ(host.Wave("Pulse_1_1_1").dataUnits, "A");
    // Stimulation 1's second unit "mV" fills both bytes; the holding step
    // after it is not part of the unit.
    const StimulationEntry* stim = nullptr;
    LoadTrees(GetParam());
    stim = FindStimulation(1);
    // Room for the two unit characters and the terminating zero. The field itself has no
    // terminator when both bytes are used, so copying up to a zero would run on into the next
    // field.
    char unit[3];
    stim->SecondUnit(unit);
    EXPECT_STREQ(unit, "mV");
    FreeStimTree();
    FreeSweepTree();
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, SweepLoading, ::testing::ValuesIn(kMagics));

TEST(SweepLoadingTwins, GiveIdenticalWavesNotesVariablesAndHistory) {
    const std::string command = "/P/G/I/L/S/F ";
    FakeLoaderHost big, little;
    RunKedra(big, command + Quoted(Experiment("Tree")));
    RunKedra(little, command + Quoted(Experiment("eerT")));
    // Two runs that loaded nothing would also give equal dumps; this count rules that out.
    EXPECT_GT(big.waves.size(), 20u);
    // The data path differs in its folder only.
    std::string a = big.Dump(), b = little.Dump();
    // Both names have six characters with their slashes, and the replacement does not contain the
    // text searched for, so the loop ends.
    for (size_t at; (at = a.find("/Tree/")) != std::string::npos;) a.replace(at, 6, "/eerT/");
    EXPECT_EQ(a, b);
}

// A copy of the experiment in a folder of the test's own; the path of its
// data file.
std::string TempCopy(const loaders_test::ScratchFolder& scratch, const std::string& magic) {
    // The three files keep one base name, because the command is given the data file's path and
    // the tree files are found beside it.
    for (const char* ext : {"pgf", "pul", "dat"})
        WriteAll(scratch / (std::string("exp1.") + ext), ReadAll(Experiment(magic, ext)));
    return scratch / "exp1.dat";
}

TEST(SweepLoadingDamage, ATraceRunningPastTheEndOfTheDataFileIsNotLoaded) {
    loaders_test::ScratchFolder scratch("kedra");
    std::string data = TempCopy(scratch, "eerT");
    std::vector<uint8_t> bytes = ReadAll(data);
    // Sweep 1 needs bytes 0 to 39, so it is cut in the middle, and sweep 2 starts beyond the end.
    // Each is reported under its own name and the recording time is still set.
    bytes.resize(30);  // sweep 1's main trace is 40 bytes
    WriteAll(data, bytes);
    FakeLoaderHost host;
    RunKedra(host, "/A=1/B=1/C=1/R=2 " + Quoted(data));
    EXPECT_FALSE(host.FindWave("Pulse_1_1_1"));
    EXPECT_FALSE(host.FindWave("Pulse_1_1_2"));
    EXPECT_TRUE(host.HasLine("Pulse_1_1_1 not loaded: its samples run past the end of the data file\r"));
    EXPECT_TRUE(host.HasLine("Pulse_1_1_2 not loaded: its samples run past the end of the data file\r"));
    EXPECT_TRUE(host.HasLine("New Variable vmkPulseTime = 1000\r"));
}

TEST(SweepLoadingDamage, AMissingDataFileIsReportedAndTheRangeGoesOn) {
    loaders_test::ScratchFolder scratch("kedra");
    std::string data = TempCopy(scratch, "eerT");
    std::remove(data.c_str());
    FakeLoaderHost host;
    // The command answers the host's file-not-found.
    EXPECT_EQ(RunKedra(host, "/A=1/B=1/C=1/R=2 " + Quoted(data)), -43);
    EXPECT_TRUE(host.waves.empty());
    // Two equal lines, one per sweep of /R=2: the first failure does not stop the range, yet the
    // command still answers with the error.
    EXPECT_EQ(std::count(host.history.begin(), host.history.end(),
                         "Cannot open the data file " + data + "\r"),
              2);
}

TEST(SweepLoadingDamage, TruncatedAndCorruptedTreesNeverReadOutOfBounds) {
    // The fixed seed makes the draws the same in each run, so a failing round can be repeated.
    std::mt19937 random(21);
    for (const char* magic : kMagics) {
        loaders_test::ScratchFolder scratch("kedra");
        std::string data = TempCopy(scratch, magic);
        std::string base = data.substr(0, data.size() - 3);
        for (const char* ext : {"pgf", "pul", "dat"}) {
            const std::vector<uint8_t> good = ReadAll(Experiment(magic, ext));
            for (int round = 0; round < 40; ++round) {
                std::vector<uint8_t> bytes = good;
                // Even rounds cut the file to a random length, at least one byte shorter and
                // possibly empty. Odd rounds keep the length and overwrite up to six bytes, which
                // reaches counts and offsets inside records.
                if (round % 2 == 0) bytes.resize(random() % bytes.size());
                else
                    for (int k = 0; k < 6; ++k) bytes[random() % bytes.size()] = uint8_t(random());
                WriteAll(base + ext, bytes);
                FakeLoaderHost host;
                RunKedra(host, "/G/I/L/S/F/P " + Quoted(data));
                // The load may succeed or fail, but it has to return and to have reported
                // something. A stray read itself shows only as a crash or under a memory checker.
                EXPECT_FALSE(host.history.empty());
            }
            // Restores the file before the next one is damaged, so each round has a single bad
            // file.
            WriteAll(base + ext, good);
        }
    }
}

TEST(SweepLoadingDamage, ATruncatedTreeLoadsNothingAndIsNamedAsEndingEarly) {
    loaders_test::ScratchFolder scratch("kedra");
    std::string data = TempCopy(scratch, "Tree");
    std::vector<uint8_t> pul = ReadAll(Experiment("Tree", "pul"));
    // Ten missing bytes at the end are enough to refuse the whole tree. A short data file costs
    // only the sweeps that run past its end, but here no sweep is tried, and the history holds
    // exactly these two lines.
    pul.resize(pul.size() - 10);
    const std::string tree = data.substr(0, data.size() - 3) + "pul";
    WriteAll(tree, pul);
    FakeLoaderHost host;
    EXPECT_EQ(RunKedra(host, Quoted(data)), 610);
    EXPECT_TRUE(host.waves.empty());
    EXPECT_EQ(host.history, (std::vector<std::string>{tree + " ends before the records it counts\r",
                                                      "Loading took 0.00 seconds.\r"}));
}

TEST(LeakSamples, AddElementByElementInTheirFormat) {
    int16_t a16[3] = {1, -2, 32767}, b16[3] = {10, 20, 1};
    // The sums go into the first buffer, and the count is in elements, not bytes. The third pair,
    // 32767 + 1, wraps to -32768 and is not held at the maximum.
    AddLeakSamples(reinterpret_cast<uint8_t*>(a16), reinterpret_cast<uint8_t*>(b16), 3, kSampleInt16);
    EXPECT_EQ(a16[0], 11);
    EXPECT_EQ(a16[1], 18);
    EXPECT_EQ(a16[2], -32768);
    int32_t a32[2] = {100000, 5}, b32[2] = {1, -10};
    AddLeakSamples(reinterpret_cast<uint8_t*>(a32), reinterpret_cast<uint8_t*>(b32), 2, kSampleInt32);
    EXPECT_EQ(a32[0], 100001);
    EXPECT_EQ(a32[1], -5);
    // These values and their sums are exact in binary, so the floats can be compared with plain
    // equality.
    float af[2] = {0.5f, 1.0f}, bf[2] = {0.25f, -2.0f};
    AddLeakSamples(reinterpret_cast<uint8_t*>(af), reinterpret_cast<uint8_t*>(bf), 2, kSampleFloat32);
    EXPECT_EQ(af[0], 0.75f);
    EXPECT_EQ(af[1], -1.0f);
}

}  // namespace
}  // namespace kedra_test

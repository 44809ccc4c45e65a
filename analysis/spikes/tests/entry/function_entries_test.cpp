// The seven function entries of the loaded plug-in on the host's waves: the
// parameter block, flag bits, companion waves, final lengths, marks and
// error codes.
#include "trenel_host_fixture.h"

#include "../train_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace trenel {
namespace {

using trenel_test::N;
using trenel_test::SameSeries;

// The double NaN is for parameters and double data; N fills the float series. NaN equals nothing,
// itself included, so series that hold it are compared with SameSeries rather than EXPECT_EQ.
const double NaN = std::nan("");
constexpr int32_t kFloat32 = 2, kFloat64 = 4, kInt16 = 16, kInt32 = 32, kInt8 = 8;

class TrenelFunction : public trenel_test::TrenelHost {};

// ---- InstFreq ------------------------------------------------------------------

TEST_F(TrenelFunction, InstFreqWritesFrequenciesInHertzAndAnswersTheirCount) {
    // Three events have two intervals, 0.1 and 0.2 s, hence 10 and 5 Hz. The result starts at 99,
    // so the 2 read back must have been written by the call.
    InstFreqParams p{0, 0, Train("train", {0.0f, 0.1f, 0.3f}), 99};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(p.result, 2);
    EXPECT_TRUE(SameSeries(Floats("train_f"), {10, 5}));
    EXPECT_EQ(Wave("train_f").Units(-1), "Hz");
    EXPECT_EQ(Marks("train_f"), 1);
}

TEST_F(TrenelFunction, InstFreqByCycleGivesALoneEventOneOverThePeriod) {
    // Flag 1 works cycle by cycle with a period of 0.5 s. The first cycle has one interval, 1 /
    // 0.1 = 10; the second has a lone event and gets 1 / 0.5 = 2. Each is closed by a NaN, and the
    // result of 4 counts those separators too.
    InstFreqParams p{1, 0.5, Train("train", {0.0f, 0.1f, N, 0.5f, N}), 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(p.result, 4);
    EXPECT_TRUE(SameSeries(Floats("train_f"), {10, N, 2, N}));
}

TEST_F(TrenelFunction, InstFreqOnAnOlderHostKeepsTwoPointsForOneEvent) {
    LoadOnHost(2, 5, 0);
    // The lone event gets 1 / 0.5 = 2 from the period, and a NaN fills the second point. Both
    // points count in the result.
    InstFreqParams p{0, 0.5, Train("train", {0.3f}), 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(p.result, 2);
    EXPECT_TRUE(SameSeries(Floats("train_f"), {2, N}));
}

TEST_F(TrenelFunction, InstFreqRefusesMissingAndDoubleTrainsUnlessQuiet) {
    Handle doubles = Make("d", kFloat64, {0.0, 0.1});
    // Flag 2 is the quiet bit of this function. It turns code 2 for a missing train and 17 for a
    // double train into 0, but the result is set to 0 either way, so a quiet caller still sees
    // that nothing was written.
    struct Case {
        Handle train;
        double flags;
        int32_t code;
    } cases[] = {{nullptr, 0, 2}, {nullptr, 2, 0}, {doubles, 0, 17}, {doubles, 2, 0}};
    for (const Case& c : cases) {
        InstFreqParams p{c.flags, 0, c.train, 99};
        EXPECT_EQ(Call(p), c.code) << c.flags;
        EXPECT_EQ(p.result, 0);
    }
    EXPECT_FALSE(Exists("d_f"));
}

// The quiet bit covers a train that cannot be used, not a host that fails: with flag 2 set, a
// refused creation and a refused resize both still answer -108.
TEST_F(TrenelFunction, InstFreqReportsHostFailuresEvenWhenQuiet) {
    RefuseCreate({"train_f"});
    InstFreqParams p{2, 0, Train("train", {0.0f, 0.1f}), 0};
    EXPECT_EQ(Call(p), -108);

    // Creation must work again here, or the call would stop before it reached the resize that the
    // second half is about.
    RefuseCreate({});
    RefuseResize([](const std::string&, int32_t) { return true; });
    InstFreqParams q{2, 0, Train("train", {0.0f, 0.1f}), 0};
    EXPECT_EQ(Call(q), -108);
    // The output keeps its first size and is not marked.
    EXPECT_EQ(Floats("train_f").size(), 6u);
    EXPECT_EQ(Marks("train_f"), 0);
}

// ---- WindowDiscr ------------------------------------------------------------------

Handle Signal(const std::string& name, int32_t type, const std::vector<double>& x) {
    // Dimension 0 carries the x units and -1 the units of the data. They differ so that a test can
    // tell which of the two an output took over.
    standin::Wave& w = standin::MakeWave(name, x, type);
    w.SetUnits(0, "s");
    w.SetUnits(-1, "V");
    return w.Block();
}

// With a level of 0.5 the signal rises through it halfway between samples 1 and 2 and between
// samples 5 and 6, at x = 1.5 and 5.5. The fall at 3.5 is not an event in mode 1.
const std::vector<double> kSteps = {0, 0, 1, 1, 0, 0, 1};

TEST_F(TrenelFunction, WindowDiscrWritesTimesAndValuesWithTheSignalsUnits) {
    // The fields run flags, mode, the two range ends, level 2, level 1, signal, result. Flag 1
    // asks for the times and flag 2 for the values; two range ends of 0 take in the whole signal.
    // Both float outputs end with a NaN after the two events, which the result does not count.
    WindowDiscrParams p{3, 1, 0, 0, 0, 0.5, Signal("sig", kFloat32, kSteps), 99};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(p.result, 2);
    EXPECT_TRUE(SameSeries(Floats("sig_t"), {1.5f, 5.5f, N}));
    EXPECT_TRUE(SameSeries(Floats("sig_p"), {0.5f, 0.5f, N}));
    EXPECT_EQ(Wave("sig_t").Units(-1), "s");
    EXPECT_EQ(Wave("sig_p").Units(-1), "V");
    EXPECT_EQ(Marks("sig_t"), 1);
    EXPECT_EQ(Marks("sig_p"), 1);
    EXPECT_FALSE(Exists("sig_f"));
}

TEST_F(TrenelFunction, WindowDiscrAddsTheFrequenciesOfItsEventTimes) {
    // Flag 4 adds the frequencies: events at 1.5 and 5.5 are 4 apart, so the one frequency is 1 /
    // 4 = 0.25, followed by a NaN.
    WindowDiscrParams p{7, 1, 0, 0, 0, 0.5, Signal("sig", kFloat32, kSteps), 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_TRUE(SameSeries(Floats("sig_f"), {0.25f, N}));
    EXPECT_EQ(Wave("sig_f").Units(-1), "Hz");
    EXPECT_EQ(Marks("sig_f"), 1);
}

TEST_F(TrenelFunction, WindowDiscrWithFlag4AloneOnlyCounts) {
    // Without the times of flag 1 there is nothing to take frequencies from, so the call answers
    // the count of 2 and leaves it at that.
    WindowDiscrParams p{4, 1, 0, 0, 0, 0.5, Signal("sig", kFloat32, kSteps), 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(p.result, 2);
    EXPECT_TRUE(WaveRequests(42).empty());
}

TEST_F(TrenelFunction, WindowDiscrKeepsAnIntegerSignalsTypeForItsValues) {
    // At a level of 1 the crossing falls on the samples that reach it, 2 and 6. An int16 wave
    // cannot hold a NaN, so the values have no closing separator, and the times end at two points
    // as well to stay the same length.
    WindowDiscrParams p{3, 1, 0, 0, 0, 1, Signal("sig", kInt16, kSteps), 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(Wave("sig_p").NumType(), kInt16);
    EXPECT_EQ(Values("sig_p"), (std::vector<double>{1, 1}));
    EXPECT_TRUE(SameSeries(Floats("sig_t"), {2, 6}));
}

// Sample 2i is 0 and sample 2i + 1 is 1, so event i crosses 0.5 at x = 2i + 0.5. The signal gives
// exactly count events.
std::vector<double> Pulses(int count) {
    std::vector<double> x;
    for (int i = 0; i < count; ++i) x.insert(x.end(), {0, 1});
    return x;
}

TEST_F(TrenelFunction, WindowDiscrGrowsItsOutputsByTheStepAndEndsWithExactlyWhatItWrote) {
    // 150 events do not fit the first 100 points, so both outputs grow to 200 together and are cut
    // at the end to 151, the events and one NaN. The last event, number 149 from 0, lies at 2 *
    // 149 + 0.5 = 298.5.
    WindowDiscrParams p{3, 1, 0, 0, 0, 0.5, Signal("sig", kFloat32, Pulses(150)), 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(p.result, 150);
    const std::vector<float> t = Floats("sig_t");
    ASSERT_EQ(t.size(), 151u);
    EXPECT_EQ(t[149], 298.5f);
    EXPECT_EQ(Floats("sig_p").size(), 151u);
    EXPECT_EQ(WaveRequests(43),
              (std::vector<std::string>{"sig_t 200", "sig_p 200", "sig_t 151", "sig_p 151"}));
}

TEST_F(TrenelFunction, WindowDiscrStopsAtAFailedGrowthAndKeepsWhatItWrote) {
    // Only the growth to 200 points is refused. The 100 events already written stay, the last at 2
    // * 99 + 0.5 = 198.5, with no point left for a closing NaN. The call answers 0, so the result
    // of 100 is the caller's only sign of where it stopped.
    RefuseResize([](const std::string&, int32_t points) { return points == 200; });
    WindowDiscrParams p{1, 1, 0, 0, 0, 0.5, Signal("sig", kFloat32, Pulses(150)), 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(p.result, 100);
    const std::vector<float> t = Floats("sig_t");
    ASSERT_EQ(t.size(), 100u);
    EXPECT_EQ(t[99], 198.5f);
}

TEST_F(TrenelFunction, WindowDiscrOrdersTheRangeInItsParameterBlock) {
    // The whole signal rises through 0.5 at 0.5, 2.5, 4.5 and 6.5; the range from 2 to 5 keeps the
    // middle two.
    WindowDiscrParams p{3, 1, 5, 2, 0, 0.5, Signal("sig", kFloat32, {0, 1, 0, 1, 0, 1, 0, 1}), 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(p.a, 2);
    EXPECT_EQ(p.b, 5);
    EXPECT_TRUE(SameSeries(Floats("sig_t"), {2.5f, 4.5f, N}));
}

TEST_F(TrenelFunction, WindowDiscrOnAnOlderHostKeepsTwoPoints) {
    LoadOnHost(2, 5, 0);
    // A flat signal has no events, yet each output keeps two points. Both are NaN, so no leftover
    // value can be taken for an event.
    WindowDiscrParams p{3, 1, 0, 0, 0, 0.5, Signal("sig", kFloat32, {0, 0, 0}), 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(p.result, 0);
    EXPECT_TRUE(SameSeries(Floats("sig_t"), {N, N}));
    EXPECT_TRUE(SameSeries(Floats("sig_p"), {N, N}));
}

// The quiet bit here is 16. It also hides an output that cannot be made, which the quiet bit of
// InstFreq does not.
TEST_F(TrenelFunction, WindowDiscrQuietBitSilencesItsFailuresButNotTheLastResize) {
    Handle doubles = Signal("d", kFloat64, kSteps);
    struct Case {
        const char* behaviour;
        Handle signal;
        double flags;
        int32_t code;
    } cases[] = {
        {"missing signal", nullptr, 3, 2},
        {"missing signal, quiet", nullptr, 3 + 16, 0},
        {"64-bit signal", doubles, 3, 17},
        {"64-bit signal, quiet", doubles, 3 + 16, 0},
    };
    for (const Case& c : cases) {
        WindowDiscrParams p{c.flags, 1, 0, 0, 0, 0.5, c.signal, 0};
        EXPECT_EQ(Call(p), c.code) << c.behaviour;
    }

    // The same refused creation is tried loud and quiet, so the flag alone accounts for -108
    // against 0.
    Handle sig = Signal("sig", kFloat32, kSteps);
    RefuseCreate({"sig_t"});
    WindowDiscrParams loud{3, 1, 0, 0, 0, 0.5, sig, 0};
    EXPECT_EQ(Call(loud), -108);
    WindowDiscrParams quiet{3 + 16, 1, 0, 0, 0, 0.5, sig, 0};
    EXPECT_EQ(Call(quiet), 0);

    RefuseCreate({});
    // Only the frequencies refuse to be resized. This comes after the outputs have been made, and
    // the quiet bit no longer covers it.
    RefuseResize([](const std::string& name, int32_t) { return name == "sig_f"; });
    WindowDiscrParams last{7 + 16, 1, 0, 0, 0, 0.5, sig, 0};
    EXPECT_EQ(Call(last), -108);
}

// A level, range end or mode that is NaN is refused before any output is
// made (0 with the quiet bit); an upper level the level discriminator does
// not use may be NaN.
TEST_F(TrenelFunction, WindowDiscrRefusesANumberThatIsNaN) {
    // Members stand in the order of the parameter block, with the second range end and the second
    // level before the first.
    struct Case {
        const char* behaviour;
        double flags, mode, b, a, level2, level1;
        int32_t code;
    } cases[] = {
        {"mode", 3, NaN, 0, 0, 0, 0.5, 10005},
        {"level 1", 3, 1, 0, 0, 0, NaN, 10005},
        {"level 1 of an integer signal", 3, 1, 0, 0, 0, NaN, 10005},
        {"level 2 of the window discriminator", 3, 2, 0, 0, NaN, 0.5, 10005},
        {"range end a", 3, 1, 5, NaN, 0, 0.5, 10005},
        {"range end b", 3, 1, NaN, 0, 0, 0.5, 10005},
        {"range end b, quiet", 3 + 16, 1, NaN, 0, 0, 0.5, 0},
    };
    for (const Case& c : cases) {
        // The wording of the case picks the signal's type: a text that contains "integer" runs on
        // an int16 signal. Rewording a case can change what it tests.
        const bool integer = std::string(c.behaviour).find("integer") != std::string::npos;
        WindowDiscrParams p{c.flags, c.mode, c.b, c.a, c.level2, c.level1,
                            Signal("sig", integer ? kInt16 : kFloat32, kSteps), 99};
        EXPECT_EQ(Call(p), c.code) << c.behaviour;
        EXPECT_EQ(p.result, 0) << c.behaviour;
        EXPECT_FALSE(Exists("sig_t")) << c.behaviour;
        EXPECT_FALSE(Exists("sig_p")) << c.behaviour;
    }
    // Mode 1 compares with level 1 only, so a NaN in level 2 does no harm and both events are
    // found. In mode 2 the same NaN is refused, as the table above has it.
    WindowDiscrParams unused{3, 1, 0, 0, NaN, 0.5, Signal("sig", kFloat32, kSteps), 0};
    EXPECT_EQ(Call(unused), 0);
    EXPECT_EQ(unused.result, 2);
}

// An output that cannot be made costs no existing output its data: the
// outputs that are not there yet are made first and taken back on failure.
TEST_F(TrenelFunction, WindowDiscrChangesNoOutputWhenAnotherCannotBeMade) {
    struct Case {
        const char* behaviour;
        std::vector<std::string> existing;
        std::string refused;
        double flags;
    } cases[] = {
        {"values refused, times there", {"sig_t"}, "sig_p", 3},
        {"times refused, values there", {"sig_p"}, "sig_t", 3},
        {"frequencies refused, times and values there", {"sig_t", "sig_p"}, "sig_f", 7},
        {"frequencies refused, times there, values new", {"sig_t"}, "sig_f", 7},
    };
    Handle sig = Signal("sig", kFloat32, kSteps);
    for (const Case& c : cases) {
        // Outputs left by the case before are removed, so that just the ones listed in existing
        // are there when the call starts.
        for (const char* name : {"sig_t", "sig_p", "sig_f"})
            if (Exists(name)) standin::TheHost().CurrentFolder().KillWave(Wave(name));
        for (const std::string& name : c.existing) Make(name, kFloat32, {7, 8, 9});
        RefuseCreate({c.refused});
        // The log is cleared after the outputs are set up, so that the marks counted below come
        // from the call alone.
        ClearLog();
        WindowDiscrParams p{c.flags, 1, 0, 0, 0, 0.5, sig, 0};
        EXPECT_EQ(Call(p), kRefusal) << c.behaviour;
        for (const char* name : {"sig_t", "sig_p", "sig_f"}) {
            const bool was = std::find(c.existing.begin(), c.existing.end(), name) != c.existing.end();
            // This has to be an ASSERT: the values and marks below can only be read from a wave
            // that is there.
            ASSERT_EQ(Exists(name), was) << c.behaviour << ": " << name;
            if (was) {
                EXPECT_EQ(Values(name), (std::vector<double>{7, 8, 9})) << c.behaviour << ": " << name;
                EXPECT_EQ(Marks(name), 0) << c.behaviour << ": " << name;
            }
        }
        RefuseCreate({});
    }
}

// ---- EventFreq and MakeCycleWave ---------------------------------------------------

const std::vector<float> kWorkedTrain = {1.0f, 1.1f, 1.15f, 1.5f, N, 2.0f, N, N};

TEST_F(TrenelFunction, EventFreqFillsItsThreeOutputsPerCycle) {
    // The train has cycles of four, one and no events. With mode 0 and a count of 2, the closest
    // pair of the first cycle, 1.1 and 1.15, gives 1 / 0.05 = 20 Hz, and its start is the latency.
    // The lone event has no pair: frequency 0, latency its own time of 2.0. The empty cycle has 0
    // events, frequency 0 and a NaN latency. The tolerance allows for the float rounding of the
    // times.
    EventFreqParams p{7, 0, 2, Train("train", kWorkedTrain), 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(p.result, 3);
    EXPECT_TRUE(SameSeries(Floats("train_Spk"), {4, 1, 0}));
    EXPECT_TRUE(SameSeries(Floats("train_Lat"), {1.1f, 2.0f, N}));
    EXPECT_TRUE(SameSeries(Floats("train_Frq"), {20, 0, 0}, 1e-4));
    EXPECT_EQ(Wave("train_Frq").Units(-1), "Hz");
    EXPECT_EQ(Wave("train_Lat").Units(-1), "s");
    EXPECT_EQ(Wave("train_Spk").Units(-1), "");
    for (const char* name : {"train_Spk", "train_Lat", "train_Frq"}) EXPECT_EQ(Marks(name), 1);
}

// A window of no length, or of one that is not a number, holds no time to
// measure a rate over: its frequencies are 0, not the count over 0; the
// counts and latencies are those of any window.
TEST_F(TrenelFunction, EventFreqInAWindowOfNoLengthGivesNoFrequency) {
    for (double w : {0.0, -0.2}) {
        // In mode 1 the number is a window length, and the latency is the first event of the
        // cycle: 1.0, where a count of 2 gave 1.1.
        EventFreqParams p{7, 1, w, Train("train", kWorkedTrain), 0};
        EXPECT_EQ(Call(p), 0);
        EXPECT_EQ(p.result, 3);
        EXPECT_TRUE(SameSeries(Floats("train_Frq"), {0, 0, 0})) << w;
        EXPECT_TRUE(SameSeries(Floats("train_Spk"), {4, 1, 0})) << w;
        EXPECT_TRUE(SameSeries(Floats("train_Lat"), {1.0f, 2.0f, N})) << w;
    }
}

// A window or a count that is NaN measures no rate: every frequency is NaN,
// in either mode; the counts and latencies stand.
TEST_F(TrenelFunction, EventFreqWithAnXThatIsNaNGivesNaNFrequencies) {
    for (double mode : {0.0, 1.0}) {
        // With a NaN count mode 0 finds no closest group of events, so its latency falls back to
        // the first event, as in mode 1.
        EventFreqParams p{7, mode, NaN, Train("train", kWorkedTrain), 0};
        EXPECT_EQ(Call(p), 0);
        EXPECT_EQ(p.result, 3);
        EXPECT_TRUE(SameSeries(Floats("train_Frq"), {N, N, N})) << mode;
        EXPECT_TRUE(SameSeries(Floats("train_Spk"), {4, 1, 0})) << mode;
        EXPECT_TRUE(SameSeries(Floats("train_Lat"), {1.0f, 2.0f, N})) << mode;
    }
}

TEST_F(TrenelFunction, EventFreqMakesOnlyTheOutputsItsBitsAsk) {
    // Flag 2 asks for the latencies alone; 1 stands for the frequencies and 4 for the counts.
    EventFreqParams p{2, 1, 0.2, Train("train", kWorkedTrain), 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_TRUE(SameSeries(Floats("train_Lat"), {1.0f, 2.0f, N}));
    EXPECT_FALSE(Exists("train_Frq"));
    EXPECT_FALSE(Exists("train_Spk"));
}

TEST_F(TrenelFunction, EventFreqWithOneCycleWritesOnlyItsOnePoint) {
    // Two events 0.5 s apart give 1 / 0.5 = 2 Hz and a count of 2. The outputs hold one point per
    // cycle, with no separator and no padding.
    EventFreqParams p{7, 0, 2, Train("train", {1.0f, 1.5f, N}), 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_TRUE(SameSeries(Floats("train_Frq"), {2}));
    EXPECT_TRUE(SameSeries(Floats("train_Spk"), {2}));
}

// An output that cannot be made, or work arrays that cannot be had, fail the
// call (0 with the quiet bit) with every output as it was.
TEST_F(TrenelFunction, EventFreqChangesNoOutputWhenItCannotMakeOneOrHaveItsArrays) {
    struct Case {
        const char* behaviour;
        std::string refused;  // a name the host refuses to make
        bool noArrays;
        double flags;
        int32_t code;
    } cases[] = {
        {"latencies refused", "train_Lat", false, 7, kRefusal},
        {"latencies refused, quiet", "train_Lat", false, 7 + 8, 0},
        {"frequencies refused", "train_Frq", false, 7, kRefusal},
        {"no work arrays", "", true, 7, 1},
        {"no work arrays, quiet", "", true, 7 + 8, 0},
    };
    for (const Case& c : cases) {
        Handle train = Train("train", kWorkedTrain);
        for (const char* name : {"train_Frq", "train_Lat", "train_Spk"})
            if (Exists(name)) standin::TheHost().CurrentFolder().KillWave(Wave(name));
        // One output is there beforehand with values no call would compute, so any write to it
        // shows.
        Make("train_Spk", kFloat32, {7, 8, 9});
        RefuseCreate({c.refused});
        // Only NewPtr fails. Handles can still be had, so the outputs could be made and it is the
        // work arrays that stop the call, with code 1.
        if (c.noArrays)
            standin::TheHost().Memory().SetFailurePolicy(
                [](const standin::AllocationRequest& r) { return r.kind == standin::AllocationRequest::NewPtr; });
        ClearLog();
        EventFreqParams p{c.flags, 0, 2, train, 99};
        EXPECT_EQ(Call(p), c.code) << c.behaviour;
        // The policy is lifted before the checks, so that nothing they allocate is refused as
        // well.
        standin::TheHost().Memory().SetFailurePolicy(nullptr);
        RefuseCreate({});
        EXPECT_EQ(p.result, 0) << c.behaviour;
        EXPECT_EQ(Values("train_Spk"), (std::vector<double>{7, 8, 9})) << c.behaviour;
        EXPECT_EQ(Marks("train_Spk"), 0) << c.behaviour;
        EXPECT_FALSE(Exists("train_Frq")) << c.behaviour;
        EXPECT_FALSE(Exists("train_Lat")) << c.behaviour;
    }
}

TEST_F(TrenelFunction, EventFreqQuietBitCoversAMissingTrain) {
    // The quiet bit is 8 in this function, not the 2 of InstFreq or the 16 of WindowDiscr.
    EventFreqParams quiet{8, 0, 2, nullptr, 0}, loud{0, 0, 2, nullptr, 0};
    EXPECT_EQ(Call(quiet), 0);
    EXPECT_EQ(Call(loud), 2);
    EventFreqParams doubles{0, 0, 2, Make("d", kFloat64, {1, 2}), 0};
    EXPECT_EQ(Call(doubles), 17);
}

TEST_F(TrenelFunction, MakeCycleWaveGivesEachEventItsCycleTime) {
    // Cycle i gets the time 10 + 5 * i, so the events of the two cycles read 10 and 15. The
    // separators stay at their places, which keeps the output point for point in step with the
    // train. The result counts cycles, not events.
    MakeCycleWaveParams p{5, 10, Train("train", {0.1f, 0.2f, N, 0.3f, N}), 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(p.result, 2);
    EXPECT_TRUE(SameSeries(Floats("train_c"), {10, 10, N, 15, N}));
    EXPECT_EQ(Marks("train_c"), 1);

    MakeCycleWaveParams missing{5, 10, nullptr, 0};
    EXPECT_EQ(Call(missing), 2);
    MakeCycleWaveParams doubles{5, 10, Make("d", kFloat64, {1}), 0};
    EXPECT_EQ(Call(doubles), 17);
}

// ---- DeleteCycles ------------------------------------------------------------------

TEST_F(TrenelFunction, DeleteCyclesKeepsTheCompanionWavesInStep) {
    Handle train = Train("x", {0.1f, 0.2f, N, 0.3f, N, 0.4f, N});
    Train("x_c", {10, 10, N, 15, N, 20, N});
    // The frequencies of "x_t" lose their cycle and keep their values.
    Train("x_t_f", {10, 20, N, 30, N, 40, N});
    Train("x_Lat", {1, 2, 3});
    Train("x_Frq", {4, 5, 6});
    Make("x_p", kInt16, {1, 2, 0, 3, 0, 4, 0});
    // The last cycle comes before the first in the block; both are 1, counted from 0, so the cycle
    // with the event at 0.3 goes and two are left. In "x_c" the cycle after it moves back one
    // step, from 20 to 15. "x_Lat" and "x_Frq" hold one value per cycle and lose their point 1.
    // The int16 "x_p" is neither changed nor marked.
    DeleteCyclesParams p{1, 1, 1, train, 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(p.result, 2);
    EXPECT_TRUE(SameSeries(Floats("x"), {0.1f, 0.2f, N, 0.4f, N}));
    EXPECT_TRUE(SameSeries(Floats("x_c"), {10, 10, N, 15, N}));
    EXPECT_TRUE(SameSeries(Floats("x_t_f"), {10, 20, N, 40, N}));
    EXPECT_TRUE(SameSeries(Floats("x_Lat"), {1, 3}));
    EXPECT_TRUE(SameSeries(Floats("x_Frq"), {4, 6}));
    EXPECT_EQ(Values("x_p"), (std::vector<double>{1, 2, 0, 3, 0, 4, 0}));
    for (const char* name : {"x", "x_c", "x_t_f", "x_Lat", "x_Frq"}) EXPECT_EQ(Marks(name), 1) << name;
    EXPECT_EQ(Marks("x_p"), 0);
}

// A cycle number that is not a number names no cycle: nothing is deleted,
// rather than the first cycles.
TEST_F(TrenelFunction, DeleteCyclesWithACycleNumberThatIsNoNumberDeletesNothing) {
    // The pairs are first and last cycle. The train is made afresh for each, so a deletion in one
    // run could not pass unseen into the next.
    for (const auto& run : {std::pair{NaN, NaN}, std::pair{NaN, 1.0}, std::pair{0.0, NaN}}) {
        Handle train = Train("x", {0.1f, 0.2f, N, 0.3f, N, 0.4f, N});
        Train("x_Lat", {1, 2, 3});
        ClearLog();
        DeleteCyclesParams p{1, run.second, run.first, train, 99};
        EXPECT_EQ(Call(p), 0);
        // The result is still the number of cycles left, here all three, and not 0 as for a train
        // that is refused.
        EXPECT_EQ(p.result, 3);
        EXPECT_TRUE(SameSeries(Floats("x"), {0.1f, 0.2f, N, 0.3f, N, 0.4f, N}));
        EXPECT_TRUE(SameSeries(Floats("x_Lat"), {1, 2, 3}));
        EXPECT_EQ(Marks("x"), 0);
        EXPECT_EQ(Marks("x_Lat"), 0);
    }
}

TEST_F(TrenelFunction, DeleteCyclesWithoutBit0LeavesTheCompanionsAlone) {
    Handle train = Train("x", {0.1f, N, 0.2f, N});
    Train("x_Lat", {1, 2});
    // Cycle 0 goes from the train alone. "x_Lat" keeps two points for the one cycle that is left.
    DeleteCyclesParams p{0, 0, 0, train, 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(p.result, 1);
    EXPECT_TRUE(SameSeries(Floats("x_Lat"), {1, 2}));
}

TEST_F(TrenelFunction, DeleteCyclesWorksOnTheWavePassedWhereverItLives) {
    standin::TheHost().Execute("NewDataFolder root:data");
    // The train is known by its handle. Looking it up again by its bare name would find the "t" of
    // the current folder and delete from that.
    Handle train = Make("root:data:t", kFloat32, {0.1, NaN, 0.2, NaN});
    Train("t", {5, N, 6, N});  // a wave of the same name in the current folder
    DeleteCyclesParams p{0, 0, 0, train, 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_TRUE(SameSeries(Floats("root:data:t"), {0.2f, N}));
    EXPECT_TRUE(SameSeries(Floats("t"), {5, N, 6, N}));
}

TEST_F(TrenelFunction, DeleteCyclesRefusesOnlyAWrongType) {
    Handle doubles = Make("d", kFloat64, {1, NaN});
    // A missing train answers 0 even without the quiet bit, unlike in the other functions: there
    // is nothing to delete. Only the double train gives 17, which flag 2 silences.
    struct Case {
        Handle train;
        double flags;
        int32_t code;
    } cases[] = {{nullptr, 0, 0}, {nullptr, 2, 0}, {doubles, 0, 17}, {doubles, 2, 0}};
    for (const Case& c : cases) {
        DeleteCyclesParams p{c.flags, 0, 0, c.train, 99};
        EXPECT_EQ(Call(p), c.code);
        EXPECT_EQ(p.result, 0);
    }
}

// ---- RectIntegrate -------------------------------------------------------------------

TEST_F(TrenelFunction, RectIntegrateAnswersTheIntegral) {
    Handle y = Train("y", {0, 1, 2});
    // Two ends of 0 take the whole signal. The trapezoids are 0.5 and 1.5, together 2.
    RectIntegrateParams whole{0, 0, 0, 0, y, 99};
    EXPECT_EQ(Call(whole), 0);
    EXPECT_EQ(whole.result, 2);
    Wave("y").SetScaling(0, 0.5, 0);
    // With points 0.5 apart, the range from 0 to 0.5 covers just the first interval: 0.5 * (0 + 1)
    // / 2 = 0.25.
    RectIntegrateParams part{0, 0, 0.5, 0, y, 0};
    EXPECT_EQ(Call(part), 0);
    EXPECT_EQ(part.result, 0.25);
    RectIntegrateParams integers{0, 0, 0, 0, Make("i", kInt16, {0, 1, 2}), 0};
    EXPECT_EQ(Call(integers), 0);
    EXPECT_EQ(integers.result, 2);
    // An end that is NaN gives a NaN integral, for either type.
    for (Handle signal : {y, Make("j", kInt16, {0, 1, 2})}) {
        for (auto [x1, x2] : {std::pair{NaN, 1.0}, std::pair{0.0, NaN}, std::pair{NaN, NaN}}) {
            RectIntegrateParams p{0, 0, x2, x1, signal, 0};
            EXPECT_EQ(Call(p), 0);
            EXPECT_TRUE(std::isnan(p.result)) << x1 << " " << x2;
        }
    }
}

// A signal it cannot integrate gives no integral: 0 would read as a signal
// on its base line.
TEST_F(TrenelFunction, RectIntegrateReportsAMissingOrUnusableSignalOnlyWhenNotQuiet) {
    // The quiet bit is 1 here. Loud or quiet, the result of 99 must become 0.
    RectIntegrateParams loud{0, 0, 0, 0, nullptr, 99}, quiet{1, 0, 0, 0, nullptr, 99};
    EXPECT_EQ(Call(loud), 2);
    EXPECT_EQ(Call(quiet), 0);
    EXPECT_EQ(quiet.result, 0);
    // Float and int16 signals are integrated, as the test above shows; these three types are
    // refused with 17.
    for (int32_t type : {kFloat64, kInt32, kInt8}) {
        RectIntegrateParams doubles{0, 0, 0, 0, Make("d", type, {0, 1, 2}), 99};
        EXPECT_EQ(Call(doubles), 17) << type;
        EXPECT_EQ(doubles.result, 0) << type;
        RectIntegrateParams quietDoubles{1, 0, 0, 0, Make("d", type, {0, 1, 2}), 99};
        EXPECT_EQ(Call(quietDoubles), 0) << type;
        EXPECT_EQ(quietDoubles.result, 0) << type;
    }
}

// ---- CrossCorrTimes --------------------------------------------------------------------

TEST_F(TrenelFunction, CrossCorrTimesWithOneTrainCorrelatesItWithItself) {
    Handle train = Train("train", {1, 2, 3});
    Wave("train").SetUnits(0, "s");
    Handle histogram = Train("hist", {7, 7, 7, 7, 7});
    // The fields run flags, bin, window, histogram, second train, first train, result. A window of
    // 0.2 in bins of 0.1 makes two bins from -0.1, so the histogram shrinks from five points to
    // two. Each event meets itself at difference 0, in bin 1; the others are at least 1 s away.
    // The result is the sum of the counts, 3.
    CrossCorrTimesParams p{0, 0.1, 0.2, histogram, nullptr, train, 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(p.result, 3);
    EXPECT_EQ(Floats("hist"), (std::vector<float>{0, 3}));
    EXPECT_DOUBLE_EQ(Wave("hist").Delta(0), 0.1);
    EXPECT_DOUBLE_EQ(Wave("hist").Offset(0), -0.1);
    EXPECT_EQ(Wave("hist").Units(0), "s");
    EXPECT_GE(Marks("hist"), 1);
}

TEST_F(TrenelFunction, CrossCorrTimesNeverWritesPastItsHistogram) {
    Handle a = Train("a", {1.0f}), b = Train("b", {1.02f, 1.12f});
    Handle histogram = Train("hist", {});
    // In doubles 0.3 / 0.1 falls just short of 3, so the histogram has two bins. The difference
    // 0.02 lands in bin 1, while 0.12 would need a third bin and is left out of both the histogram
    // and the result.
    CrossCorrTimesParams p{0, 0.1, 0.3, histogram, b, a, 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(Floats("hist"), (std::vector<float>{0, 1}));
}

TEST_F(TrenelFunction, CrossCorrTimesCorrelatesDoubleTrains) {
    Handle a = Make("a", kFloat64, {1.0}), b = Make("b", kFloat64, {0.95, 1.0, 1.04, 1.2});
    // Differences are second train minus first: -0.05 goes to bin 0, 0 and 0.04 to bin 1, and 0.2
    // lies outside the window.
    CrossCorrTimesParams p{0, 0.1, 0.2, Train("hist", {}), b, a, 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_EQ(Floats("hist"), (std::vector<float>{1, 2}));
}

TEST_F(TrenelFunction, CrossCorrTimesWithItsHistogramAlsoATrainCountsTheTrainItWasGiven) {
    // Two cycles of events 6 to 13 ms apart, correlated with themselves in
    // a 40 ms window of 5 ms bins.
    const std::vector<float> times = {0.100f, 0.107f, 0.118f, 0.131f, N, 0.200f, 0.206f, 0.217f, 0.229f, N};
    for (bool secondGiven : {true, false}) {
        SCOPED_TRACE(secondGiven ? "both trains given" : "the second train missing");
        // The first run, with a histogram of its own, gives the counts that the run onto the train
        // itself must match.
        Handle separate = Train("tr", times), histogram = Train("hist", {});
        CrossCorrTimesParams p{0, 0.005, 0.04, histogram, secondGiven ? separate : nullptr, separate, 0};
        ASSERT_EQ(Call(p), 0);
        const std::vector<float> counts = Floats("hist");
        ASSERT_EQ(counts.size(), 8u);
        // Bin 4 of 8 starts at difference 0. The closest events are 6 ms apart, more than the 5 ms
        // bin, so it holds only the 8 events paired with themselves.
        EXPECT_EQ(counts[4], 8) << "every event with itself";

        // The train is made anew because the pass before left its histogram in "tr". Writing the
        // counts over the train while still reading it would spoil them, so the call has to work
        // from a copy.
        Handle tr = Train("tr", times);
        ClearLog();
        CrossCorrTimesParams q{0, 0.005, 0.04, tr, secondGiven ? tr : nullptr, tr, 0};
        ASSERT_EQ(Call(q), 0);
        EXPECT_EQ(q.result, p.result);
        EXPECT_EQ(Floats("tr"), counts);
        EXPECT_DOUBLE_EQ(Wave("tr").Delta(0), 0.005);
        EXPECT_DOUBLE_EQ(Wave("tr").Offset(0), -0.02);
        EXPECT_GE(Marks("tr"), 1);
    }
    // Without a block for the copy the call changes nothing.
    Handle tr = Train("tr", times);
    standin::TheHost().Memory().SetFailurePolicy(
        [](const standin::AllocationRequest& r) { return r.kind == standin::AllocationRequest::NewPtr; });
    // The copy must be had before the train is resized or rescaled: on failure the call answers 1
    // with times and scaling untouched.
    CrossCorrTimesParams q{0, 0.005, 0.04, tr, tr, tr, 0};
    EXPECT_EQ(Call(q), 1);
    standin::TheHost().Memory().SetFailurePolicy(nullptr);
    EXPECT_TRUE(SameSeries(Floats("tr"), times));
    EXPECT_EQ(Wave("tr").Delta(0), 1);
}

TEST_F(TrenelFunction, CrossCorrTimesRefusals) {
    Handle f = Train("f", {1}), d = Make("d", kFloat64, {1}), i = Make("i", kInt16, {1});
    Handle histogram = Train("hist", {7, 7, 7});
    // Code 2 stands for a missing wave, 10003 for trains of different or unusable types, and 10004
    // for a bin or window that is not positive.
    struct Case {
        const char* behaviour;
        Handle first, second, histogram;
        double window, bin;
        int32_t code;
    } cases[] = {
        {"no histogram", f, f, nullptr, 0.2, 0.1, 2},
        {"no train", nullptr, nullptr, histogram, 0.2, 0.1, 2},
        {"a float and a double train", f, d, histogram, 0.2, 0.1, 10003},
        {"two integer trains", i, i, histogram, 0.2, 0.1, 10003},
        {"a bin of 0", f, f, histogram, 0.2, 0, 10004},
        {"a negative window", f, f, histogram, -0.2, 0.1, 10004},
    };
    for (const Case& c : cases) {
        CrossCorrTimesParams p{0, c.bin, c.window, c.histogram, c.second, c.first, 99};
        EXPECT_EQ(Call(p), c.code) << c.behaviour;
        EXPECT_EQ(p.result, 0) << c.behaviour;
    }
}

TEST_F(TrenelFunction, CrossCorrTimesRefusesABadBinBeforeChangingTheHistogram) {
    Handle histogram = Train("hist", {7, 7, 7});
    CrossCorrTimesParams p{0, 0, 0.2, histogram, nullptr, Train("f", {1}), 0};
    EXPECT_EQ(Call(p), 10004);
    // Three points of 7 and a delta of 1 show that neither the size nor the scaling was set before
    // the bin was checked.
    EXPECT_EQ(Floats("hist"), (std::vector<float>{7, 7, 7}));
    EXPECT_EQ(Wave("hist").Delta(0), 1);
}

// Trains that give no histogram leave it as it was: its size, scaling and
// values.
TEST_F(TrenelFunction, CrossCorrTimesLeavesTheHistogramWithoutTrainsItCanCorrelate) {
    // One histogram serves all the cases, since none of them may change it; a change made by one
    // would show in the next as well.
    Handle histogram = Train("hist", {7, 7, 7});
    Handle f = Train("f", {1}), d = Make("d", kFloat64, {1});
    struct Case {
        Handle first, second;
        int32_t code;
    } cases[] = {{nullptr, nullptr, 2}, {f, d, 10003}, {d, f, 10003}};
    for (const Case& c : cases) {
        CrossCorrTimesParams p{0, 0.1, 0.2, histogram, c.second, c.first, 0};
        EXPECT_EQ(Call(p), c.code);
        EXPECT_EQ(Floats("hist"), (std::vector<float>{7, 7, 7}));
        EXPECT_EQ(Wave("hist").Delta(0), 1);
        EXPECT_EQ(Wave("hist").Offset(0), 0);
        EXPECT_EQ(Marks("hist"), 0);
    }
}

// ---- the oldest wave header ---------------------------------------------------------

TEST_F(TrenelFunction, WavesOfTheOldestHeaderAreReadAndWrittenInPlace) {
    // Version 0 keeps a one-dimensional wave's data 110 bytes into its block.
    standin::TheHost().Waves().newHeaderVersion = 0;
    Handle train = Train("old", {0.0f, 0.1f, N, 0.5f, N});
    // Guards the test itself: were the train made with another header, everything below would pass
    // without touching the old layout.
    ASSERT_EQ(Wave("old").HeaderVersion(), 0);
    InstFreqParams p{1, 0.5, train, 0};
    EXPECT_EQ(Call(p), 0);
    EXPECT_TRUE(SameSeries(Floats("old_f"), {10, N, 2, N}));
    MakeCycleWaveParams c{5, 10, train, 0};
    EXPECT_EQ(Call(c), 0);
    EXPECT_TRUE(SameSeries(Floats("old_c"), {10, 10, N, 15, N}));
    // Flag 4 asks for the counts only: two events in the first cycle and one in the second.
    EventFreqParams rates{4, 0, 2, train, 0};
    EXPECT_EQ(Call(rates), 0);
    EXPECT_TRUE(SameSeries(Floats("old_Spk"), {2, 1}));
    Handle histogram = Train("hist", {});
    CrossCorrTimesParams correlation{0, 0.1, 0.2, histogram, nullptr, train, 0};
    EXPECT_EQ(Call(correlation), 0);
    EXPECT_EQ(Floats("hist"), (std::vector<float>{0, 3}));
    RectIntegrateParams integral{0, 0, 0, 0, Make("ramp", kInt16, {0, 1, 2}), 0};
    EXPECT_EQ(Call(integral), 0);
    EXPECT_EQ(integral.result, 2);
    // An int16 signal at level 1 and a float signal at 0.5 give the values they give with the
    // usual header, so both data paths find the old data offset.
    WindowDiscrParams discr{3, 1, 0, 0, 0, 1, Make("steps", kInt16, kSteps), 0};
    EXPECT_EQ(Call(discr), 0);
    EXPECT_EQ(Values("steps_p"), (std::vector<double>{1, 1}));
    WindowDiscrParams floatDiscr{7, 1, 0, 0, 0, 0.5, Make("fsteps", kFloat32, kSteps), 0};
    EXPECT_EQ(Call(floatDiscr), 0);
    EXPECT_TRUE(SameSeries(Floats("fsteps_t"), {1.5f, 5.5f, N}));
    EXPECT_TRUE(SameSeries(Floats("fsteps_p"), {0.5f, 0.5f, N}));
    EXPECT_TRUE(SameSeries(Floats("fsteps_f"), {0.25f, N}));
    // This runs last because it changes the train that the calls above read. Cycle 0 goes, and in
    // "old_c" the remaining cycle moves back from 15 to 10.
    DeleteCyclesParams deletion{1, 0, 0, train, 0};
    EXPECT_EQ(Call(deletion), 0);
    EXPECT_TRUE(SameSeries(Floats("old"), {0.5f, N}));
    EXPECT_TRUE(SameSeries(Floats("old_c"), {10, N}));
}

// ---- a million events -------------------------------------------------------------

// 1000 cycles of 1000 events, 1/1024 s apart in one ascending time line (every
// time is exact in single precision), each cycle closed by a separator.
constexpr int32_t kCycles = 1000, kEventsPerCycle = 1000, kEvents = kCycles * kEventsPerCycle;
// A power of two only shifts the exponent, and the largest event number, 999999, fits the 24 bits
// of a float's mantissa, so no time is rounded.
constexpr double kSpacing = 1.0 / 1024;

std::vector<float> MillionEventTrain() {
    std::vector<float> t;
    // Each cycle adds one separator to its 1000 events: 1,001,000 points in all.
    t.reserve(size_t(kEvents + kCycles));
    for (int32_t c = 0; c < kCycles; ++c) {
        for (int32_t i = 0; i < kEventsPerCycle; ++i) t.push_back(float((c * kEventsPerCycle + i) * kSpacing));
        t.push_back(N);
    }
    return t;
}

TEST_F(TrenelFunction, AMillionEventTrainRunsThroughEveryFunction) {
    // Counts and indices run far past 16 bits; the blocks stay where they are
    // so that the test does not copy megabytes at every request.
    standin::TheHost().Memory().SetScrambleMode(false);
    Handle train = Train("long", MillionEventTrain());

    InstFreqParams freq{1, 0, train, 0};
    EXPECT_EQ(Call(freq), 0);
    EXPECT_EQ(freq.result, kEvents);  // 999 frequencies and a NaN per cycle
    // The last point is the NaN that closes the last cycle, so the last frequency is the one
    // before it: 1 / (1 / 1024) = 1024.
    EXPECT_EQ(FloatAt("long_f", size_t(kEvents - 2)), 1024.0f);

    EventFreqParams rates{7, 0, 2, train, 0};
    EXPECT_EQ(Call(rates), 0);
    EXPECT_EQ(rates.result, kCycles);
    EXPECT_EQ(Floats("long_Spk").back(), float(kEventsPerCycle));
    EXPECT_EQ(Floats("long_Frq").back(), 1024.0f);
    // All intervals are equal, so the first pair of the cycle counts as the closest and the
    // latency is the cycle's first event: 999 * 1000 / 1024 s.
    EXPECT_EQ(Floats("long_Lat").back(), float((kCycles - 1) * kEventsPerCycle * kSpacing));

    MakeCycleWaveParams cycleTimes{1, 0, train, 0};
    EXPECT_EQ(Call(cycleTimes), 0);
    EXPECT_EQ(cycleTimes.result, kCycles);
    // The index is that of the last event, just before the final separator. Cycle times start at 0
    // in steps of 1, so it reads 999.
    EXPECT_EQ(FloatAt("long_c", size_t(kEvents + kCycles - 2)), float(kCycles - 1));

    // Within each cycle the trapezoids of neighbours: the mean of each pair.
    RectIntegrateParams integral{0, 0, 0, 0, train, 0};
    EXPECT_EQ(Call(integral), 0);
    // Event i of cycle c is at (1000c + i) / 1024, and its trapezoid with the next event has the
    // mean (1000c + i + 0.5) / 1024 at a width of 1. The first term below sums 1000c over the 999
    // pairs of each cycle, the second sums i + 0.5 over the pairs of one cycle, times 1000 cycles.
    // Pairs that touch a separator add nothing.
    const double pairsPerCycle = kEventsPerCycle - 1;
    const double expected =
        kSpacing * (pairsPerCycle * kEventsPerCycle * (kCycles * (kCycles - 1) / 2.0) +
                    kCycles * (pairsPerCycle * (pairsPerCycle - 1) / 2.0 + pairsPerCycle * 0.5));
    EXPECT_NEAR(integral.result, expected, expected * 1e-9);

    // Each event pairs with itself (bin 1) and with the one before it (bin 0).
    Handle histogram = Train("hist", {});
    CrossCorrTimesParams correlation{0, kSpacing, 2 * kSpacing, histogram, train, train, 0};
    EXPECT_EQ(Call(correlation), 0);
    // The time line runs on across the cycles, so only the very first event has none before it:
    // 1,000,000 + 999,999 pairs. The following event lies right on the upper end of the window and
    // is not counted.
    EXPECT_EQ(correlation.result, 2.0 * kEvents - 1);
    EXPECT_EQ(Floats("hist"), (std::vector<float>{float(kEvents - 1), float(kEvents)}));

    // Half the cycles go, from the train and its companions; the later cycle
    // times move back by the deleted cycles' share.
    DeleteCyclesParams deletion{1, kCycles / 2 - 1, 0, train, 0};
    EXPECT_EQ(Call(deletion), 0);
    EXPECT_EQ(deletion.result, kCycles / 2);
    EXPECT_EQ(size_t(Wave("long").PointCount()), size_t(kEvents + kCycles) / 2);
    EXPECT_EQ(FloatAt("long", 0), float(kCycles / 2 * kEventsPerCycle * kSpacing));
    EXPECT_EQ(FloatAt("long_c", 0), 0.0f);
    EXPECT_EQ(Floats("long_Spk").size(), size_t(kCycles / 2));

    // The discriminator counts a million crossings in two million samples
    // (its outputs' growth by the step is the computation's own test: the
    // host's resize converts point by point, which is slow under emulation).
    std::vector<float> pulses(size_t(2 * kEvents));
    // Each odd sample is a pulse, and each rises through 0.5 once: 1,000,000 events. Flags of 0
    // ask for no output, only the count.
    for (size_t i = 1; i < pulses.size(); i += 2) pulses[i] = 1;
    WindowDiscrParams discr{0, 1, 0, 0, 0, 0.5, Train("pulses", pulses), 0};
    EXPECT_EQ(Call(discr), 0);
    EXPECT_EQ(discr.result, kEvents);
}

// ---- dispatch --------------------------------------------------------------------------

TEST_F(TrenelFunction, DispatchRunsTheFunctionOfEachIndexAndRefusesOthers) {
    // 65536 and 65536 plus a valid index would become valid if the index were cut to 16 bits. The
    // null block shows that an index is refused before any parameter is read.
    for (int32_t index : {7, -1, 65536, 65536 + kRectIntegrateIndex})
        EXPECT_EQ(Call(index, nullptr), 2003) << index;
    RectIntegrateParams p{0, 0, 0, 0, Train("y", {0, 1, 2}), 0};
    EXPECT_EQ(Call(kRectIntegrateIndex, &p), 0);
    EXPECT_EQ(p.result, 2);
    // A missing train is no error for DeleteCycles, so the result going from 99 to 0 is what shows
    // that it ran.
    DeleteCyclesParams d{0, 0, 0, nullptr, 99};
    EXPECT_EQ(Call(kDeleteCyclesIndex, &d), 0);
    EXPECT_EQ(d.result, 0);
}

}  // namespace
}  // namespace trenel

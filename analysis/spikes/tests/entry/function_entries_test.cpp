// The seven function entries over a table of waves: the parameter block,
// flag bits, companion waves, final lengths, marks and error codes.
#include "fake_waves.h"

#include "../train_test_support.h"
#include "trenel_functions.h"

#include <orvik/host_record.h>
#include <standin/host.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace trenel {
namespace {

using trenel_test::FakeWave;
using trenel_test::FakeWaves;
using trenel_test::N;
using trenel_test::SameSeries;

const double NaN = std::nan("");
constexpr int32_t kFloat32 = 2, kFloat64 = 4, kInt16 = 16;

class TrenelFunction : public ::testing::Test {
protected:
    void SetUp() override {
        standin::TheHost().Reset();
        Waves().Reset();
        // Every routine that asks the host moves every unlocked block.
        Waves().scramble = true;
        HostVersion = 313;
    }
    void TearDown() override {
        Waves().Reset();
        standin::TheHost().Memory().SetFailurePolicy(nullptr);
        standin::TheHost().Reset();
    }
    static FakeWaves& Waves() { return FakeWaves::Instance(); }
    static FakeWave& Wave(const std::string& name) {
        FakeWave* w = Waves().ByName(name);
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
    static std::vector<double> Doubles(const std::vector<float>& v) { return {v.begin(), v.end()}; }
    static Handle Train(const std::string& name, const std::vector<float>& values) {
        return Waves().Make(name, kFloat32, Doubles(values));
    }
};

// ---- InstFreq ------------------------------------------------------------------

TEST_F(TrenelFunction, InstFreqWritesFrequenciesInHertzAndAnswersTheirCount) {
    InstFreqParams p{0, 0, Train("train", {0.0f, 0.1f, 0.3f}), 99};
    EXPECT_EQ(InstFreq(&p), 0);
    EXPECT_EQ(p.result, 2);
    EXPECT_TRUE(SameSeries(Waves().Floats("train_f"), {10, 5}));
    EXPECT_EQ(Wave("train_f").dataUnits, "Hz");
    EXPECT_EQ(Wave("train_f").modifications, 1);
}

TEST_F(TrenelFunction, InstFreqByCycleGivesALoneEventOneOverThePeriod) {
    InstFreqParams p{1, 0.5, Train("train", {0.0f, 0.1f, N, 0.5f, N}), 0};
    EXPECT_EQ(InstFreq(&p), 0);
    EXPECT_EQ(p.result, 4);
    EXPECT_TRUE(SameSeries(Waves().Floats("train_f"), {10, N, 2, N}));
}

TEST_F(TrenelFunction, InstFreqOnAnOlderHostKeepsTwoPointsForOneEvent) {
    HostVersion = 250;
    InstFreqParams p{0, 0.5, Train("train", {0.3f}), 0};
    EXPECT_EQ(InstFreq(&p), 0);
    EXPECT_EQ(p.result, 2);
    EXPECT_TRUE(SameSeries(Waves().Floats("train_f"), {2, N}));
}

TEST_F(TrenelFunction, InstFreqRefusesMissingAndDoubleTrainsUnlessQuiet) {
    Handle doubles = Waves().Make("d", kFloat64, {0.0, 0.1});
    struct Case {
        Handle train;
        double flags;
        int32_t code;
    } cases[] = {{nullptr, 0, 2}, {nullptr, 2, 0}, {doubles, 0, 17}, {doubles, 2, 0}};
    for (const Case& c : cases) {
        InstFreqParams p{c.flags, 0, c.train, 99};
        EXPECT_EQ(InstFreq(&p), c.code) << c.flags;
        EXPECT_EQ(p.result, 0);
    }
    EXPECT_FALSE(Waves().Exists("d_f"));
}

TEST_F(TrenelFunction, InstFreqReportsHostFailuresEvenWhenQuiet) {
    Waves().refuseCreate = {"train_f"};
    InstFreqParams p{2, 0, Train("train", {0.0f, 0.1f}), 0};
    EXPECT_EQ(InstFreq(&p), -108);

    Waves().refuseCreate.clear();
    Waves().refuseResize = [](const std::string&, int32_t) { return true; };
    InstFreqParams q{2, 0, Train("train", {0.0f, 0.1f}), 0};
    EXPECT_EQ(InstFreq(&q), -108);
    // The output keeps its first size and is not marked.
    EXPECT_EQ(Waves().Floats("train_f").size(), 6u);
    EXPECT_EQ(Wave("train_f").modifications, 0);
}

// ---- WindowDiscr ------------------------------------------------------------------

Handle Signal(const std::string& name, int32_t type, const std::vector<double>& x) {
    Handle h = FakeWaves::Instance().Make(name, type, x);
    FakeWave* w = FakeWaves::Instance().ByHandle(h);
    w->xUnits = "s";
    w->dataUnits = "V";
    return h;
}

const std::vector<double> kSteps = {0, 0, 1, 1, 0, 0, 1};

TEST_F(TrenelFunction, WindowDiscrWritesTimesAndValuesWithTheSignalsUnits) {
    WindowDiscrParams p{3, 1, 0, 0, 0, 0.5, Signal("sig", kFloat32, kSteps), 99};
    EXPECT_EQ(WindowDiscr(&p), 0);
    EXPECT_EQ(p.result, 2);
    EXPECT_TRUE(SameSeries(Waves().Floats("sig_t"), {1.5f, 5.5f, N}));
    EXPECT_TRUE(SameSeries(Waves().Floats("sig_p"), {0.5f, 0.5f, N}));
    EXPECT_EQ(Wave("sig_t").dataUnits, "s");
    EXPECT_EQ(Wave("sig_p").dataUnits, "V");
    EXPECT_EQ(Wave("sig_t").modifications, 1);
    EXPECT_EQ(Wave("sig_p").modifications, 1);
    EXPECT_FALSE(Waves().Exists("sig_f"));
}

TEST_F(TrenelFunction, WindowDiscrAddsTheFrequenciesOfItsEventTimes) {
    WindowDiscrParams p{7, 1, 0, 0, 0, 0.5, Signal("sig", kFloat32, kSteps), 0};
    EXPECT_EQ(WindowDiscr(&p), 0);
    EXPECT_TRUE(SameSeries(Waves().Floats("sig_f"), {0.25f, N}));
    EXPECT_EQ(Wave("sig_f").dataUnits, "Hz");
    EXPECT_EQ(Wave("sig_f").modifications, 1);
}

TEST_F(TrenelFunction, WindowDiscrWithFlag4AloneOnlyCounts) {
    WindowDiscrParams p{4, 1, 0, 0, 0, 0.5, Signal("sig", kFloat32, kSteps), 0};
    EXPECT_EQ(WindowDiscr(&p), 0);
    EXPECT_EQ(p.result, 2);
    for (const std::string& call : Waves().calls) EXPECT_EQ(call.rfind("create", 0), std::string::npos) << call;
}

TEST_F(TrenelFunction, WindowDiscrKeepsAnIntegerSignalsTypeForItsValues) {
    WindowDiscrParams p{3, 1, 0, 0, 0, 1, Signal("sig", kInt16, kSteps), 0};
    EXPECT_EQ(WindowDiscr(&p), 0);
    EXPECT_EQ(Wave("sig_p").numType, kInt16);
    EXPECT_EQ(Waves().Values("sig_p"), (std::vector<double>{1, 1}));
    EXPECT_TRUE(SameSeries(Waves().Floats("sig_t"), {2, 6}));
}

std::vector<double> Pulses(int count) {
    std::vector<double> x;
    for (int i = 0; i < count; ++i) x.insert(x.end(), {0, 1});
    return x;
}

TEST_F(TrenelFunction, WindowDiscrGrowsItsOutputsByTheStepAndEndsWithExactlyWhatItWrote) {
    WindowDiscrParams p{3, 1, 0, 0, 0, 0.5, Signal("sig", kFloat32, Pulses(150)), 0};
    EXPECT_EQ(WindowDiscr(&p), 0);
    EXPECT_EQ(p.result, 150);
    const std::vector<float> t = Waves().Floats("sig_t");
    ASSERT_EQ(t.size(), 151u);
    EXPECT_EQ(t[149], 298.5f);
    EXPECT_EQ(Waves().Floats("sig_p").size(), 151u);
    std::vector<std::string> resizes;
    for (const std::string& call : Waves().calls)
        if (call.rfind("resize", 0) == 0) resizes.push_back(call);
    EXPECT_EQ(resizes, (std::vector<std::string>{"resize sig_t 200", "resize sig_p 200", "resize sig_t 151",
                                                 "resize sig_p 151"}));
}

TEST_F(TrenelFunction, WindowDiscrStopsAtAFailedGrowthAndKeepsWhatItWrote) {
    Waves().refuseResize = [](const std::string&, int32_t points) { return points == 200; };
    WindowDiscrParams p{1, 1, 0, 0, 0, 0.5, Signal("sig", kFloat32, Pulses(150)), 0};
    EXPECT_EQ(WindowDiscr(&p), 0);
    EXPECT_EQ(p.result, 100);
    const std::vector<float> t = Waves().Floats("sig_t");
    ASSERT_EQ(t.size(), 100u);
    EXPECT_EQ(t[99], 198.5f);
}

TEST_F(TrenelFunction, WindowDiscrOrdersTheRangeInItsParameterBlock) {
    WindowDiscrParams p{3, 1, 5, 2, 0, 0.5, Signal("sig", kFloat32, {0, 1, 0, 1, 0, 1, 0, 1}), 0};
    EXPECT_EQ(WindowDiscr(&p), 0);
    EXPECT_EQ(p.a, 2);
    EXPECT_EQ(p.b, 5);
    EXPECT_TRUE(SameSeries(Waves().Floats("sig_t"), {2.5f, 4.5f, N}));
}

TEST_F(TrenelFunction, WindowDiscrOnAnOlderHostKeepsTwoPoints) {
    HostVersion = 250;
    WindowDiscrParams p{3, 1, 0, 0, 0, 0.5, Signal("sig", kFloat32, {0, 0, 0}), 0};
    EXPECT_EQ(WindowDiscr(&p), 0);
    EXPECT_EQ(p.result, 0);
    EXPECT_TRUE(SameSeries(Waves().Floats("sig_t"), {N, N}));
    EXPECT_TRUE(SameSeries(Waves().Floats("sig_p"), {N, N}));
}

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
        EXPECT_EQ(WindowDiscr(&p), c.code) << c.behaviour;
    }

    Handle sig = Signal("sig", kFloat32, kSteps);
    Waves().refuseCreate = {"sig_t"};
    WindowDiscrParams loud{3, 1, 0, 0, 0, 0.5, sig, 0};
    EXPECT_EQ(WindowDiscr(&loud), -108);
    WindowDiscrParams quiet{3 + 16, 1, 0, 0, 0, 0.5, sig, 0};
    EXPECT_EQ(WindowDiscr(&quiet), 0);

    Waves().refuseCreate.clear();
    Waves().refuseResize = [](const std::string& name, int32_t) { return name == "sig_f"; };
    WindowDiscrParams last{7 + 16, 1, 0, 0, 0, 0.5, sig, 0};
    EXPECT_EQ(WindowDiscr(&last), -108);
}

// ---- EventFreq and MakeCycleWave ---------------------------------------------------

const std::vector<float> kWorkedTrain = {1.0f, 1.1f, 1.15f, 1.5f, N, 2.0f, N, N};

TEST_F(TrenelFunction, EventFreqFillsItsThreeOutputsPerCycle) {
    EventFreqParams p{7, 0, 2, Train("train", kWorkedTrain), 0};
    EXPECT_EQ(EventFreq(&p), 0);
    EXPECT_EQ(p.result, 3);
    EXPECT_TRUE(SameSeries(Waves().Floats("train_Spk"), {4, 1, 0}));
    EXPECT_TRUE(SameSeries(Waves().Floats("train_Lat"), {1.1f, 2.0f, N}));
    EXPECT_TRUE(SameSeries(Waves().Floats("train_Frq"), {20, 0, 0}, 1e-4));
    EXPECT_EQ(Wave("train_Frq").dataUnits, "Hz");
    EXPECT_EQ(Wave("train_Lat").dataUnits, "s");
    EXPECT_EQ(Wave("train_Spk").dataUnits, "");
    for (const char* name : {"train_Spk", "train_Lat", "train_Frq"}) EXPECT_EQ(Wave(name).modifications, 1);
}

TEST_F(TrenelFunction, EventFreqMakesOnlyTheOutputsItsBitsAsk) {
    EventFreqParams p{2, 1, 0.2, Train("train", kWorkedTrain), 0};
    EXPECT_EQ(EventFreq(&p), 0);
    EXPECT_TRUE(SameSeries(Waves().Floats("train_Lat"), {1.0f, 2.0f, N}));
    EXPECT_FALSE(Waves().Exists("train_Frq"));
    EXPECT_FALSE(Waves().Exists("train_Spk"));
}

TEST_F(TrenelFunction, EventFreqWithOneCycleWritesOnlyItsOnePoint) {
    EventFreqParams p{7, 0, 2, Train("train", {1.0f, 1.5f, N}), 0};
    EXPECT_EQ(EventFreq(&p), 0);
    EXPECT_TRUE(SameSeries(Waves().Floats("train_Frq"), {2}));
    EXPECT_TRUE(SameSeries(Waves().Floats("train_Spk"), {2}));
}

TEST_F(TrenelFunction, EventFreqGoesOnWithoutAnOutputItCouldNotMake) {
    Waves().refuseCreate = {"train_Lat"};
    EventFreqParams p{7, 0, 2, Train("train", kWorkedTrain), 0};
    EXPECT_EQ(EventFreq(&p), 0);
    EXPECT_EQ(p.result, 3);
    EXPECT_FALSE(Waves().Exists("train_Lat"));
    EXPECT_TRUE(SameSeries(Waves().Floats("train_Spk"), {4, 1, 0}));
}

TEST_F(TrenelFunction, EventFreqWithoutItsWorkArraysStillAnswersTheCycleCount) {
    Train("train", kWorkedTrain);
    standin::TheHost().Memory().SetFailurePolicy(
        [](const standin::AllocationRequest& r) { return r.kind == standin::AllocationRequest::NewPtr; });
    EventFreqParams p{4, 0, 2, Waves().ByName("train")->block, 0};
    EXPECT_EQ(EventFreq(&p), 0);
    EXPECT_EQ(p.result, 3);
    EXPECT_EQ(Waves().Floats("train_Spk"), (std::vector<float>{0, 0, 0}));
}

TEST_F(TrenelFunction, EventFreqQuietBitCoversAMissingTrain) {
    EventFreqParams quiet{8, 0, 2, nullptr, 0}, loud{0, 0, 2, nullptr, 0};
    EXPECT_EQ(EventFreq(&quiet), 0);
    EXPECT_EQ(EventFreq(&loud), 2);
    EventFreqParams doubles{0, 0, 2, Waves().Make("d", kFloat64, {1, 2}), 0};
    EXPECT_EQ(EventFreq(&doubles), 17);
}

TEST_F(TrenelFunction, MakeCycleWaveGivesEachEventItsCycleTime) {
    MakeCycleWaveParams p{5, 10, Train("train", {0.1f, 0.2f, N, 0.3f, N}), 0};
    EXPECT_EQ(MakeCycleWave(&p), 0);
    EXPECT_EQ(p.result, 2);
    EXPECT_TRUE(SameSeries(Waves().Floats("train_c"), {10, 10, N, 15, N}));
    EXPECT_EQ(Wave("train_c").modifications, 1);

    MakeCycleWaveParams missing{5, 10, nullptr, 0};
    EXPECT_EQ(MakeCycleWave(&missing), 2);
    MakeCycleWaveParams doubles{5, 10, Waves().Make("d", kFloat64, {1}), 0};
    EXPECT_EQ(MakeCycleWave(&doubles), 17);
}

// ---- DeleteCycles ------------------------------------------------------------------

TEST_F(TrenelFunction, DeleteCyclesKeepsTheCompanionWavesInStep) {
    Handle train = Train("x", {0.1f, 0.2f, N, 0.3f, N, 0.4f, N});
    Train("x_c", {10, 10, N, 15, N, 20, N});
    Train("x_Lat", {1, 2, 3});
    Train("x_Frq", {4, 5, 6});
    Waves().Make("x_p", kInt16, {1, 2, 0, 3, 0, 4, 0});
    DeleteCyclesParams p{1, 1, 1, train, 0};
    EXPECT_EQ(DeleteCycles(&p), 0);
    EXPECT_EQ(p.result, 2);
    EXPECT_TRUE(SameSeries(Waves().Floats("x"), {0.1f, 0.2f, N, 0.4f, N}));
    EXPECT_TRUE(SameSeries(Waves().Floats("x_c"), {10, 10, N, 15, N}));
    EXPECT_TRUE(SameSeries(Waves().Floats("x_Lat"), {1, 3}));
    EXPECT_TRUE(SameSeries(Waves().Floats("x_Frq"), {4, 6}));
    EXPECT_EQ(Waves().Values("x_p"), (std::vector<double>{1, 2, 0, 3, 0, 4, 0}));
    for (const char* name : {"x", "x_c", "x_Lat", "x_Frq"}) EXPECT_EQ(Wave(name).modifications, 1) << name;
    EXPECT_EQ(Wave("x_p").modifications, 0);
}

TEST_F(TrenelFunction, DeleteCyclesWithoutBit0LeavesTheCompanionsAlone) {
    Handle train = Train("x", {0.1f, N, 0.2f, N});
    Train("x_Lat", {1, 2});
    DeleteCyclesParams p{0, 0, 0, train, 0};
    EXPECT_EQ(DeleteCycles(&p), 0);
    EXPECT_EQ(p.result, 1);
    EXPECT_TRUE(SameSeries(Waves().Floats("x_Lat"), {1, 2}));
}

TEST_F(TrenelFunction, DeleteCyclesWorksOnTheWavePassedWhereverItLives) {
    Handle train = Waves().Make("t", kFloat32, {0.1, NaN, 0.2, NaN}, "data");
    Train("t", {5, NaN, 6, NaN});  // a wave of the same name in the current folder
    DeleteCyclesParams p{0, 0, 0, train, 0};
    EXPECT_EQ(DeleteCycles(&p), 0);
    EXPECT_TRUE(SameSeries(Waves().Floats("t", "data"), {0.2f, N}));
    EXPECT_TRUE(SameSeries(Waves().Floats("t"), {5, N, 6, N}));
}

TEST_F(TrenelFunction, DeleteCyclesRefusesOnlyAWrongType) {
    Handle doubles = Waves().Make("d", kFloat64, {1, NaN});
    struct Case {
        Handle train;
        double flags;
        int32_t code;
    } cases[] = {{nullptr, 0, 0}, {nullptr, 2, 0}, {doubles, 0, 17}, {doubles, 2, 0}};
    for (const Case& c : cases) {
        DeleteCyclesParams p{c.flags, 0, 0, c.train, 99};
        EXPECT_EQ(DeleteCycles(&p), c.code);
        EXPECT_EQ(p.result, 0);
    }
}

// ---- RectIntegrate -------------------------------------------------------------------

TEST_F(TrenelFunction, RectIntegrateAnswersTheIntegral) {
    Handle y = Train("y", {0, 1, 2});
    RectIntegrateParams whole{0, 0, 0, 0, y, 99};
    EXPECT_EQ(RectIntegrate(&whole), 0);
    EXPECT_EQ(whole.result, 2);
    Wave("y").xDelta = 0.5;
    RectIntegrateParams part{0, 0, 0.5, 0, y, 0};
    EXPECT_EQ(RectIntegrate(&part), 0);
    EXPECT_EQ(part.result, 0.25);
    RectIntegrateParams integers{0, 0, 0, 0, Waves().Make("i", kInt16, {0, 1, 2}), 0};
    EXPECT_EQ(RectIntegrate(&integers), 0);
    EXPECT_EQ(integers.result, 2);
}

TEST_F(TrenelFunction, RectIntegrateReportsAMissingSignalOnlyWhenNotQuiet) {
    RectIntegrateParams loud{0, 0, 0, 0, nullptr, 99}, quiet{1, 0, 0, 0, nullptr, 99};
    EXPECT_EQ(RectIntegrate(&loud), 2);
    EXPECT_EQ(RectIntegrate(&quiet), 0);
    EXPECT_EQ(quiet.result, 0);
    RectIntegrateParams doubles{0, 0, 0, 0, Waves().Make("d", kFloat64, {0, 1, 2}), 99};
    EXPECT_EQ(RectIntegrate(&doubles), 0);
    EXPECT_EQ(doubles.result, 0);
}

// ---- CrossCorrTimes --------------------------------------------------------------------

TEST_F(TrenelFunction, CrossCorrTimesWithOneTrainCorrelatesItWithItself) {
    Handle train = Train("train", {1, 2, 3});
    Wave("train").xUnits = "s";
    Handle histogram = Train("hist", {7, 7, 7, 7, 7});
    CrossCorrTimesParams p{0, 0.1, 0.2, histogram, nullptr, train, 0};
    EXPECT_EQ(CrossCorrTimes(&p), 0);
    EXPECT_EQ(p.result, 3);
    EXPECT_EQ(Waves().Floats("hist"), (std::vector<float>{0, 3}));
    EXPECT_DOUBLE_EQ(Wave("hist").xDelta, 0.1);
    EXPECT_DOUBLE_EQ(Wave("hist").xOffset, -0.1);
    EXPECT_EQ(Wave("hist").xUnits, "s");
    EXPECT_GE(Wave("hist").modifications, 1);
}

TEST_F(TrenelFunction, CrossCorrTimesNeverWritesPastItsHistogram) {
    Handle a = Train("a", {1.0f}), b = Train("b", {1.02f, 1.12f});
    Handle histogram = Train("hist", {});
    CrossCorrTimesParams p{0, 0.1, 0.3, histogram, b, a, 0};
    EXPECT_EQ(CrossCorrTimes(&p), 0);
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(Waves().Floats("hist"), (std::vector<float>{0, 1}));
}

TEST_F(TrenelFunction, CrossCorrTimesCorrelatesDoubleTrains) {
    Handle a = Waves().Make("a", kFloat64, {1.0}), b = Waves().Make("b", kFloat64, {0.95, 1.0, 1.04, 1.2});
    CrossCorrTimesParams p{0, 0.1, 0.2, Train("hist", {}), b, a, 0};
    EXPECT_EQ(CrossCorrTimes(&p), 0);
    EXPECT_EQ(Waves().Floats("hist"), (std::vector<float>{1, 2}));
}

TEST_F(TrenelFunction, CrossCorrTimesRefusals) {
    Handle f = Train("f", {1}), d = Waves().Make("d", kFloat64, {1}), i = Waves().Make("i", kInt16, {1});
    Handle histogram = Train("hist", {7, 7, 7});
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
        EXPECT_EQ(CrossCorrTimes(&p), c.code) << c.behaviour;
        EXPECT_EQ(p.result, 0) << c.behaviour;
    }
}

TEST_F(TrenelFunction, CrossCorrTimesRefusesABadBinBeforeChangingTheHistogram) {
    Handle histogram = Train("hist", {7, 7, 7});
    CrossCorrTimesParams p{0, 0, 0.2, histogram, nullptr, Train("f", {1}), 0};
    EXPECT_EQ(CrossCorrTimes(&p), 10004);
    EXPECT_EQ(Waves().Floats("hist"), (std::vector<float>{7, 7, 7}));
    EXPECT_EQ(Wave("hist").xDelta, 1);
}

TEST_F(TrenelFunction, CrossCorrTimesShapesTheHistogramBeforeFindingNoTrain) {
    Handle histogram = Train("hist", {7, 7, 7});
    CrossCorrTimesParams p{0, 0.1, 0.2, histogram, nullptr, nullptr, 0};
    EXPECT_EQ(CrossCorrTimes(&p), 2);
    EXPECT_EQ(Waves().Floats("hist").size(), 2u);
    EXPECT_DOUBLE_EQ(Wave("hist").xOffset, -0.1);
}

// ---- dispatch --------------------------------------------------------------------------

TEST_F(TrenelFunction, DispatchRunsTheFunctionOfEachIndexAndRefusesOthers) {
    for (int32_t index : {7, -1, 65536, 65536 + kRectIntegrateIndex})
        EXPECT_EQ(DispatchFunction(index, nullptr), 2003) << index;
    RectIntegrateParams p{0, 0, 0, 0, Train("y", {0, 1, 2}), 0};
    EXPECT_EQ(DispatchFunction(kRectIntegrateIndex, &p), 0);
    EXPECT_EQ(p.result, 2);
    DeleteCyclesParams d{0, 0, 0, nullptr, 99};
    EXPECT_EQ(DispatchFunction(kDeleteCyclesIndex, &d), 0);
    EXPECT_EQ(d.result, 0);
}

}  // namespace
}  // namespace trenel

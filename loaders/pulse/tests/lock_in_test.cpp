// The lock-in analysis: its NaN layout, the recovered admittance, the
// amplifier and filter corrections, and damaged fields.
#include "lock_in.h"
#include "pulse_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kedra_test {
namespace {

// Drives the lock-in analysis with computed traces and, in two tests, through the whole load
// command. The fixture loads the stimulus and sweep trees into shared state, so FindStimulation
// works between SetUp and TearDown and not outside them. Analyse points the sweep at a
// stimulation, runs LockInAnalysis and leaves one Cm, Gs and Gm value per stimulus cycle for the
// test to inspect. NaN marks a cycle without a result, while the host's history holds the printed
// summary. The correction tests call AmplifierPhaseGain and the filter functions directly and
// compare them with values worked out independently.
constexpr double kDegreesPerRadian = 57.29578;

class LockIn : public ::testing::Test {
protected:
    void SetUp() override {
        LoadTrees("eerT");
        sweep.SetI32(8, 8);   // stimulation 8
        sweep.SetI32(12, 1);  // protocol sweep 1
    }
    void TearDown() override {
        FreeStimTree();
        FreeSweepTree();
    }
    // Analyses the trace with stimulation n: the outputs, the answer and the history.
    int32_t Analyse(int32_t n, const std::vector<float>& trace, size_t cycles) {
        // The outputs start at -1, which is not NaN, so a NaN found afterwards was written by the
        // analysis and is not a slot it left alone. The final argument is the phase offset in
        // degrees, 0 here.
        sweep.SetI32(8, n);
        cm.assign(cycles, -1);
        gs.assign(cycles, -1);
        gm.assign(cycles, -1);
        return LockInAnalysis(host, *FindStimulation(n), series, sweep, trace, cm, gs, gm, 0);
    }
    void SetSeriesByte(size_t offset, uint8_t v) { series.bytes[offset] = v; }

    FakeLoaderHost host;
    SeriesRecord series;
    SweepRecord sweep;
    std::vector<double> cm, gs, gm;
};

// 50000 samples over 500 cycles are 100 points per cycle. The first two cycles must be NaN, and
// the remaining 498 must hold numbers even though the trace is flat.
TEST_F(LockIn, AHalfSecondSineOfHundredPointCyclesSkipsTwoThenAnalyses498) {
    std::vector<float> trace(50000, 0.5f);
    ASSERT_EQ(Analyse(8, trace, 500), 0);
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(std::isnan(cm[i])) << i;
    for (size_t i = 2; i < 500; ++i) ASSERT_FALSE(std::isnan(gm[i])) << i;
}

TEST_F(LockIn, ConstantSineConstantLeavesNaNOutsideTheAnalysedCycles) {
    FakeLoaderHost run;
    RunKedra(run, "/G/A=1/B=3/C=1 " + Quoted(Experiment("Tree")));
    const FakeWave& w = run.Wave("Pulse_1_3_1_Cm");
    ASSERT_EQ(w.points, 70);
    for (int i = 0; i < 70; ++i) {
        // The upper bound is exclusive: cycles 12 to 59 are analysed, 48 of 70. The waves keep a
        // point for each unanalysed cycle too, so with a delta of 0.001 s the point index still
        // gives the time.
        bool analysed = i >= 12 && i < 60;
        EXPECT_EQ(std::isnan(w.F64(size_t(i))), !analysed) << i;
    }
    EXPECT_EQ(w.dataUnits, "F");
    EXPECT_EQ(run.Wave("Pulse_1_3_1_Gs").dataUnits, "S");
    EXPECT_DOUBLE_EQ(w.delta, 0.001);
    EXPECT_TRUE(run.HasLine("LockIn Pulse_1_3_1_Cm, Pulse_1_3_1_Gs, Pulse_1_3_1_Gm calculated,    70 points\r"));
    EXPECT_TRUE(run.HasLine("LockIn Result:\r"));
}

TEST_F(LockIn, ASineAndCosineAtTheCorrectedPhaseAndGainGiveBackTheirAmplitudes) {
    PhaseGain pg;
    ASSERT_EQ(AmplifierPhaseGain(*FindStimulation(8), series, pg), 0);
    const double a = 2e-9, b = 3e-9;
    // The trace is built by applying the corrections forwards: the phase is turned from degrees to
    // radians and added to the reference, and the gain scales the amplitude. The analysis has to
    // undo both to find a and b again.
    const double Q = 0.01 * pg.gain, phi = pg.phase * 0.017453292519943;
    std::vector<float> trace(50000);
    for (size_t i = 0; i < trace.size(); ++i) {
        double theta = phi + double(i % 100) * 6.2831853 / 100;
        trace[i] = float(Q * (a * std::sin(theta) + b * std::cos(theta)));
    }
    ASSERT_EQ(Analyse(8, trace, 500), 0);
    ASSERT_GE(host.history.size(), 2u);
    double A = 0, B = 0;
    // The second history line carries the amplitudes in nS, so 2e-9 and 3e-9 must print as 2 and
    // 3. The size check before it keeps this index inside the vector.
    ASSERT_EQ(std::sscanf(host.history[1].c_str(), "A = %lf nS;  B = %lf nS;", &A, &B), 2)
        << host.history[1];
    EXPECT_NEAR(A, 2.0, 1e-4);
    EXPECT_NEAR(B, 3.0, 1e-4);
    // Every cycle sees the same admittance; b is 0 over whole cycles.
    const double w = 6.2831853 / 0.001;
    // With a = 2e-9 and b = 3e-9, Gs is 2e-9 + 9e-18 / 2e-9 = 6.5e-9 S. The capacitance below
    // reduces to Gs * a / (w * b), about 6.9e-13 F. The tolerances are relative because such small
    // numbers would pass any ordinary absolute one.
    const double Gs = a + b * b / a;
    EXPECT_NEAR(gs[100], Gs, Gs * 1e-4);
    EXPECT_NEAR(cm[100], Gs * Gs * a / (w * Gs * b), 1e-4 * Gs * Gs * a / (w * Gs * b));
}

TEST_F(LockIn, WithoutAFilterCornerTheFilterPhaseIsOneDegreeAndItsGainOne) {
    const StimulationEntry& stim = *FindStimulation(8);
    PhaseGain pg;
    ASSERT_EQ(AmplifierPhaseGain(stim, series, pg), 0);
    const double T = 0.001, f = 1 / T, w = 6.2831853 / T, PrM = 100;
    // At f = 1000 the terms are 360 - 1 - stage phase - 1.8 - 360 - 2, so about -4.8 degrees less
    // the stage phase remains. The result is compared to 1e-9, so the rounded constants here must
    // keep the same digits as the ones in the analysis.
    double expectedPhase = 360 - 1.0 - AmplifierStagePhase(10000, 8.2e-11, 1e-10, 1e-6, f) -
                           180 * 1 / PrM - 3.14159265 * 114.59156 - 0.002 * f;
    // X is about 0.0125664 / 100 = 0.000126, so sin(X) / X is almost 1. The 1.0 in the product
    // below is the gain of the absent filter.
    double X = std::atan(2e-6 * w) / PrM;
    double expectedGain = AmplifierStageGain(10000, 8.2e-11, 1e-10, 1e-6, f) * 1.0 *
                          FirstOrderGain(2e-6, w) * std::sin(X) / X;
    EXPECT_NEAR(pg.phase, expectedPhase, 1e-9);
    EXPECT_NEAR(pg.gain, expectedGain, 1e-12);
}

TEST_F(LockIn, ButterworthGainAgreesWithScipysFourPoleButterworth) {
    std::ifstream in(FixtureDir() + "butterworth_gain.txt");
    double x, reference;
    int lines = 0;
    while (in >> x >> reference) {
        EXPECT_NEAR(ButterworthGain(x), reference, 1e-3 * reference) << x;
        ++lines;
    }
    // A fixture that cannot be opened gives no lines and the loop checks nothing; this count turns
    // that into a failure.
    EXPECT_GT(lines, 30);
    // Each pole pair contributes atan(k * x / (1 - x * x)). At x = 0.5 that is k * 0.5 / 0.75 = k
    // / 1.5, and the two angles add up to about 78 degrees.
    EXPECT_NEAR(ButterworthPhase(0.5), (std::atan(1.848 / 1.5) + std::atan(0.765 / 1.5)) * kDegreesPerRadian, 1e-9);
    EXPECT_DOUBLE_EQ(BesselGain(0), 1.0);
    EXPECT_DOUBLE_EQ(FirstOrderGain(0, 5), 1.0);
}

TEST_F(LockIn, AGcompOfZeroOrNaNCountsAs1e15) {
    SetSeriesByte(238, 1);  // the compensation admittance is added back
    sweep.SetF64(64, 1e-12);
    std::vector<float> trace(50000);
    for (size_t i = 0; i < trace.size(); ++i) trace[i] = float(std::sin(double(i) / 7) * 1e-10);
    // Returns a copy of the bytes of gs, because the next run overwrites the vector. NaN never
    // equals NaN, so comparing the doubles themselves would fail on the skipped cycles.
    auto run = [&](double gcomp) {
        sweep.SetF64(72, gcomp);
        Analyse(8, trace, 500);
        // Compared bit for bit: the skipped cycles are NaN.
        return std::string(reinterpret_cast<const char*>(gs.data()), gs.size() * sizeof(double));
    };
    std::string floor = run(1e-15);
    EXPECT_EQ(run(0), floor);
    EXPECT_EQ(run(std::nan("")), floor);
    // Shows that the field reaches the result at all; without this the two equalities above would
    // also hold if it were ignored.
    EXPECT_NE(run(1e-9), floor);
}

TEST_F(LockIn, AFilterCornerOrCompensationFractionThatIsNoNumberLeavesEveryCycleWithoutAValue) {
    // Their integer parts are used: NaN has none, and is not taken as 0.
    SetSeriesByte(238, 1);
    SetSeriesByte(212, 1);
    std::vector<float> trace(50000);
    for (size_t i = 0; i < trace.size(); ++i) trace[i] = float(std::sin(double(i) / 7) * 1e-10);
    for (size_t offset : {size_t(282), size_t(218)}) {
        SeriesRecord saved = series;
        const float none = std::nanf("");
        int32_t bits;
        std::memcpy(&bits, &none, 4);
        // The float's bit pattern goes in through the integer setter, so the four bytes in the
        // record are exactly those of the NaN.
        series.SetI32(offset, bits);
        Analyse(8, trace, 500);
        for (size_t i = 2; i < 500; ++i) {
            ASSERT_TRUE(std::isnan(gs[i]) && std::isnan(gm[i]) && std::isnan(cm[i])) << offset << " cycle " << i;
        }
        // Running again with the saved record shows that the NaN field alone emptied the cycles,
        // and it gives the next offset a clean start.
        series = saved;
        Analyse(8, trace, 500);
        EXPECT_FALSE(std::isnan(gs[100])) << offset;
    }
}

TEST_F(LockIn, AProtocolSweepMappedBeyondTheSweepAnalysesNothing) {
    std::vector<float> trace(50000, 1.0f);
    ASSERT_EQ(Analyse(9, trace, 500), kNoSegmentAnalysed);
    // Even a failed analysis has to overwrite the -1 in each slot, so that no stale number passes
    // for a capacitance.
    for (double v : cm) ASSERT_TRUE(std::isnan(v));
    // No summary: the sweep's load says why (LockInFailureText).
    EXPECT_TRUE(host.history.empty());
    EXPECT_EQ(LockInFailureText(kNoSegmentAnalysed, *FindStimulation(9), series),
              "no sine or square segment was analysed");
}

TEST_F(LockIn, AnAmplifierRangeWithoutConstantsAnalysesNothing) {
    SetSeriesByte(205, 4);
    std::vector<float> trace(50000, 1.0f);
    EXPECT_EQ(Analyse(8, trace, 500), kUnknownAmplifierRange);
    for (double v : gs) ASSERT_TRUE(std::isnan(v));
    // No summary: the sweep's load says why (LockInFailureText).
    EXPECT_TRUE(host.history.empty());
    EXPECT_EQ(LockInFailureText(kUnknownAmplifierRange, *FindStimulation(8), series), "amplifier range 4 is unknown");
}

TEST_F(LockIn, CyclesBeyondTheRecordedTraceAreNaN) {
    // A short recording is no error: the answer stays 0, cycles 2 to 9 have values and the rest of
    // the 500 are NaN.
    std::vector<float> trace(1000, 1.0f);  // ten cycles recorded of 500
    ASSERT_EQ(Analyse(8, trace, 500), 0);
    for (size_t i = 2; i < 10; ++i) EXPECT_FALSE(std::isnan(cm[i])) << i;
    for (size_t i = 10; i < 500; ++i) ASSERT_TRUE(std::isnan(cm[i])) << i;
}

TEST_F(LockIn, ASegmentShorterThanItsSkippedCyclesEndsTheAnalysis) {
    StimulationEntry stim = *FindStimulation(8);
    (void)stim;
    std::vector<float> trace(50000, 1.0f);
    // 500 cycles skipped of 500: the segment is too short.
    FreeStimTree();
    LoadTrees("eerT");
    // The write goes into the loaded tree itself, because Analyse looks the stimulation up again
    // and would not see a changed copy. TearDown frees that tree, so the edit does not reach the
    // next test.
    const_cast<StimulationEntry*>(FindStimulation(8))->SetI32(324, 500);
    EXPECT_EQ(Analyse(8, trace, 500), kSegmentTooShort);
    EXPECT_TRUE(host.history.empty());
}

TEST_F(LockIn, MoreThanThreeSubRecordsCountAsThree) {
    StimulationEntry stim = *FindStimulation(8);
    auto phase = [&](int16_t count) {
        // The count is stored low byte first, so 100 becomes 0x64, 0x00. A copy of the entry is
        // enough here, as AmplifierPhaseGain takes the entry as an argument.
        stim.bytes[204] = uint8_t(count);
        stim.bytes[205] = uint8_t(count >> 8);
        PhaseGain pg;
        EXPECT_EQ(AmplifierPhaseGain(stim, series, pg), 0);
        return pg.phase;
    };
    EXPECT_EQ(phase(100), phase(3));
    // The third sub-record must change the phase, or the equality above would prove nothing about
    // the limit.
    EXPECT_NE(phase(2), phase(3));
}

TEST_F(LockIn, ACycleShorterThanASampleMakesNoLockInWaves) {
    FakeLoaderHost run;
    RunKedra(run, "/G/A=1/B=5/C=1 " + Quoted(Experiment("Tree")));
    // The recorded trace is still loaded; the lock-in waves alone are left out, and the history
    // gives the reason.
    EXPECT_TRUE(run.FindWave("Pulse_1_5_1"));
    EXPECT_FALSE(run.FindWave("Pulse_1_5_1_Cm"));
    EXPECT_TRUE(run.HasLine("LockIn Pulse_1_5_1 not calculated: the stimulus cycle is shorter than one sample\r"));
}

TEST_F(LockIn, APhaseOffsetOfTenDegreesTurnsTheReference) {
    std::vector<float> trace(50000);
    for (size_t i = 0; i < trace.size(); ++i) trace[i] = float(std::sin(double(i % 100) * 6.2831853 / 100) * 1e-10);
    sweep.SetI32(8, 8);
    std::vector<double> c0(500), g0(500), m0(500), c1(500), g1(500), m1(500);
    const StimulationEntry& stim = *FindStimulation(8);
    LockInAnalysis(host, stim, series, sweep, trace, c0, g0, m0, 0);
    std::string line0 = host.history[1];
    // Cleared so that index 1 is again the summary line, this time of the second run.
    host.history.clear();
    LockInAnalysis(host, stim, series, sweep, trace, c1, g1, m1, 10);
    std::string line1 = host.history[1];
    double psi0 = 0, psi1 = 0;
    ASSERT_EQ(std::sscanf(line0.c_str() + line0.find("Phase = "), "Phase = %lf", &psi0), 1);
    ASSERT_EQ(std::sscanf(line1.c_str() + line1.find("Phase = "), "Phase = %lf", &psi1), 1);
    // Adding 720 before fmod keeps the difference positive across the wrap: phases of 5 and 355
    // give -350 + 720 = 370, which reduces to 10.
    double turn = std::fmod(psi0 - psi1 + 720, 360);
    EXPECT_NEAR(turn, 10, 1e-3);
}

}  // namespace
}  // namespace kedra_test

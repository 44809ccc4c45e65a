// Waveform generation: the interleaved codes loaded for the listed output
// channels, held within each channel's counts, the update clock, the
// single pass, the pause, resume and release of the generator, its check,
// and starts that are refused.
#include "acqor_fixture.h"

#include "board_description.h"
#include "scan_state.h"
#include "waveform_generation.h"
#include "waveform_state.h"

#include <cmath>
#include <limits>

namespace acqor_test {
namespace {

constexpr double kWaveformNaN = std::numeric_limits<double>::quiet_NaN();

class WaveformGeneration : public AcqorTest {
protected:
    void SetUp() override {
        AcqorTest::SetUp();
        win32::SetClock(0);
        StartAndIdle();
        ResetBoardIn(1, 204);
        // Two bipolar 12-bit outputs of +-10 V: 204.8 counts per volt, -2048 to 2047.
        ASSERT_EQ(Number(Fn::fAcqor_SetOutputChans, {1, 2, 12, 0, 0, 0}), 0);
        ASSERT_EQ(Number(Fn::fAcqor_OutputConfig, {1, 0, 0, 10}), 0);
        ASSERT_EQ(Number(Fn::fAcqor_OutputConfig, {1, 1, 0, 10}), 0);
        nidaq::ClearLog();
    }
    standin::Wave& Wave(const std::string& name, const std::vector<double>& values, double delta = 1e-3) {
        standin::Wave& w = standin::MakeWave(name, values);
        w.SetScaling(0, delta, 0);
        return w;
    }
    FunctionResult Start(const std::string& list, double flags = 0) {
        return Call(Fn::fAcqor_WaveformGen, {FunctionArg::Num(1), FunctionArg::Str(list), FunctionArg::Num(flags)});
    }
    double Variable(const std::string& name) {
        standin::Variable* v = PackageVariable(name);
        return v != nullptr ? v->real : -99;
    }
    std::vector<std::string> Lines() { return nidaq::LogLines(); }
    bool Logged(const std::string& line) {
        for (const std::string& l : Lines())
            if (l == line) return true;
        return false;
    }
    bool Idle() const { return acqor::Waveform.running == 0 && acqor::Waveform.outputBuffer == nullptr; }
    bool TableEmpty() const {
        for (const acqor::ScanWaveEntry& e : acqor::Waveform.WaveformWaveTable)
            if (e.wave != nullptr) return false;
        return true;
    }
};

TEST_F(WaveformGeneration, ChannelsAreListedInOrderWithTheirCodesInterleavedAndHeldInRange) {
    Wave("a", {0, 1, -1, 200});
    Wave("b", {-200, 0.5, 2, 3});
    const FunctionResult r = Start("b, 1; a, 0");
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.number, 0);
    EXPECT_EQ(AcqorError(), 0);
    EXPECT_EQ(nidaq::LoadedWaveformChannels(1), (std::vector<int16_t>{0, 1}));
    // Channel 0 at even indexes; 200 V gives the top code, -200 V the lowest.
    EXPECT_EQ(nidaq::LoadedWaveformCodes(1), (std::vector<int16_t>{0, -2048, 204, 102, -204, 409, 2047, 614}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"WFM_ClockRate(1, 1, 0, -3, 20000, 0) -> 0",
                                                 "WFM_Load(1, 2, 8, 0, 0) -> 0",
                                                 "Waveform_Group_Control(1, 1, 1) -> 0"}));
    EXPECT_EQ(Variable("Acqor_WF_Interval"), 1e-3);
    EXPECT_EQ(acqor::Waveform.running, 1);

    // The code offset is added before the range is applied.
    ASSERT_EQ(Number(Fn::fAcqor_WFReset, {1}), 0);
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(TableEmpty());
    ASSERT_EQ(Number(Fn::fAcqor_SetOutputChans, {1, 2, 12, 5, 0, 0}), 0);
    EXPECT_EQ(Start("a, 0").number, 0);
    EXPECT_EQ(nidaq::LoadedWaveformCodes(1), (std::vector<int16_t>{5, 209, -199, 2047}));
}

TEST(WaveformCode, IsClampedBeforeItBecomesA16BitCode) {
    acqor::OutputChannelSettings bipolar16;
    bipolar16.countsPerVolt = 32768 / 10.0;
    bipolar16.minimumCount = -32768;
    bipolar16.maximumCount = 32767;
    acqor::OutputChannelSettings unipolar16;
    unipolar16.countsPerVolt = 65536 / 10.0;
    unipolar16.minimumCount = 0;
    unipolar16.maximumCount = 65535;
    unipolar16.codeOffset = 3;
    const struct {
        const acqor::OutputChannelSettings* channel;
        double volts;
        uint16_t code;  // the 16 bits written
    } cases[] = {
        {&bipolar16, 0, 0},           {&bipolar16, 1e6, 32767},       {&bipolar16, -1e6, 0x8000},
        {&bipolar16, 20.0, 32767},    {&bipolar16, -0.0002, 0},       {&bipolar16, -5, uint16_t(-16384)},
        {&bipolar16, 1e300, 32767},   {&bipolar16, -INFINITY, 0x8000},
        {&unipolar16, 0, 3},          {&unipolar16, 9.9, 64883},      {&unipolar16, 20, 65535},
        {&unipolar16, 1e9, 65535},    {&unipolar16, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uint16_t(acqor::WaveformCode(c.volts, *c.channel)), c.code) << c.volts;
}

TEST_F(WaveformGeneration, ASecondStartIsRefusedUnlessASinglePassHasEnded) {
    Wave("a", {1, 2, 3, 4});
    ASSERT_EQ(Start("a, 0").number, 0);
    const std::vector<int16_t> loaded = nidaq::LoadedWaveformCodes(1);
    Wave("n", {1, kWaveformNaN, 3, 4});
    nidaq::ClearLog();
    // While it runs, even a start with bad input changes nothing.
    for (const char* list : {"a, 1", "n, 0", "a; 0"}) {
        const FunctionResult r = Start(list);
        EXPECT_EQ(r.number, 1) << list;
        EXPECT_EQ(AcqorError(), 10001) << list;
        EXPECT_EQ(acqor::Waveform.running, 1) << list;
        EXPECT_EQ(nidaq::LoadedWaveformCodes(1), loaded) << list;
    }
    EXPECT_TRUE(Lines().empty());
    // Nor does a start on another slot: a new experiment still stops the
    // generator where it runs.
    EXPECT_EQ(Call(Fn::fAcqor_WaveformGen, {FunctionArg::Num(2), FunctionArg::Str("a, 0"), FunctionArg::Num(0)})
                  .number,
              1);
    EXPECT_EQ(AcqorError(), 10055);
    Send(MessageNewExperiment);
    EXPECT_EQ(Lines().front(), "Waveform_Group_Control(1, 1, 0) -> 0");
    EXPECT_TRUE(Idle());
    AcqorTest::Idle();
    ResetBoardIn(1, 204);

    // A single pass of 4 points at 1 ms is over after 4 ms.
    ASSERT_EQ(Start("a, 0", 0x20).number, 0);
    EXPECT_TRUE(Logged("WFM_Load(1, 1, 4, 1, 0) -> 0"));
    win32::AdvanceClock(3);
    EXPECT_EQ(Start("a, 0").number, 1);
    EXPECT_EQ(AcqorError(), 10001);
    win32::AdvanceClock(1);
    nidaq::ClearLog();
    EXPECT_EQ(Start("a, 0").number, 0);
    EXPECT_EQ(AcqorError(), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"WFM_Check(1, 0) -> 0", "Waveform_Group_Control(1, 1, 0) -> 0",
                                                 "WFM_ClockRate(1, 1, 0, -3, 20000, 0) -> 0",
                                                 "WFM_Load(1, 1, 4, 0, 0) -> 0",
                                                 "Waveform_Group_Control(1, 1, 1) -> 0"}));
}

TEST_F(WaveformGeneration, RefusedStartsLeaveNothingSetUp) {
    Wave("a", {1, 2, 3, 4});
    Wave("n", {1, 2, kWaveformNaN, 4});
    Wave("fast", {1, 2}, 1e-6);
    const struct {
        std::string list;
        int32_t error;
    } cases[] = {
        {"n, 0", 10011},                      // no number to write
        {"a, 0; n, 1", 10011},
        {"a, 2", 10003},                      // two outputs only
        {"nowave, 0", 10013},
        {"fast, 0", 10004},                   // below the update limit
        {"", 10021},
        {std::string(401, 'a'), 10012},
    };
    ASSERT_EQ(Number(Fn::fAcqor_SetUpdateLimit, {1e-5}), 0);
    for (const auto& c : cases) {
        nidaq::ClearLog();
        const FunctionResult r = Start(c.list);
        EXPECT_EQ(r.error, 0) << c.list;
        EXPECT_EQ(r.number, 1) << c.list;
        EXPECT_EQ(AcqorError(), c.error) << c.list;
        EXPECT_TRUE(Idle()) << c.list;
        EXPECT_TRUE(TableEmpty()) << c.list;
        EXPECT_TRUE(nidaq::LoadedWaveformCodes(1).empty()) << c.list;
        for (const std::string& line : Lines()) EXPECT_EQ(line.find("WFM_Load"), std::string::npos) << c.list;
    }

    // Another slot, and no outputs at all.
    EXPECT_EQ(Call(Fn::fAcqor_WaveformGen, {FunctionArg::Num(2), FunctionArg::Str("a, 0"), FunctionArg::Num(0)})
                  .number,
              1);
    EXPECT_EQ(AcqorError(), 10055);
    ASSERT_EQ(Number(Fn::fAcqor_SetOutputChans, {1, 0, 12, 0, 0, 0}), 0);
    EXPECT_EQ(Start("a, 0").number, 1);
    EXPECT_EQ(AcqorError(), 10008);
}

TEST_F(WaveformGeneration, DriverFailuresAreRecordedAndReleaseTheGenerator) {
    Wave("a", {1, 2, 3, 4});
    for (int ordinal : {138, 124}) {
        nidaq::InjectStatus(ordinal, -10003);
        const FunctionResult r = Start("a, 0");
        nidaq::InjectStatus(ordinal, 0);
        EXPECT_EQ(r.number, 1) << ordinal;
        EXPECT_EQ(AcqorError(), -10003) << ordinal;
        EXPECT_TRUE(Idle()) << ordinal;
        EXPECT_TRUE(TableEmpty()) << ordinal;
    }
    // The group loaded and the start refused, and the clear too: the board
    // may play from the buffer, which stays until a clear the driver takes;
    // the next start clears first.
    nidaq::InjectStatus(126, -10003);
    EXPECT_EQ(Start("a, 0").number, 1);
    EXPECT_EQ(AcqorError(), -10003);
    EXPECT_FALSE(Idle());
    EXPECT_TRUE(TableEmpty());
    ASSERT_EQ(nidaq::HeldBuffers().size(), 1u);
    EXPECT_EQ(Start("a, 0").number, 1);  // the clear is refused again
    EXPECT_EQ(AcqorError(), -10003);
    nidaq::InjectStatus(126, 0);
    nidaq::ClearLog();
    EXPECT_EQ(Start("a, 0").number, 0);
    EXPECT_EQ(Lines().front(), "Waveform_Group_Control(1, 1, 0) -> 0");
    ASSERT_EQ(nidaq::HeldBuffers().size(), 1u);
    EXPECT_EQ(nidaq::HeldBuffers()[0].data, *acqor::Waveform.outputBuffer);
}

TEST_F(WaveformGeneration, AnExternalClockComputesNoTimebase) {
    Wave("a", {1, 2}, 1e-9);  // far too fast for the board's own clock
    EXPECT_EQ(Start("a, 1", 2).number, 0);
    EXPECT_EQ(Variable("Acqor_WF_Interval"), 0);
    EXPECT_EQ(Lines().front(), "WFM_ClockRate(1, 1, 0, 0, 0, 0) -> 0");
}

TEST_F(WaveformGeneration, AScanRunningOnAnotherTimebaseConflicts) {
    // Event counters: the board is not an E-series board; a possible
    // counter conflict is set.
    ASSERT_EQ(Number(Fn::fAcqor_SetCounters, {1, 0, 1, 0}), 0);
    Wave("a", {1, 2}, 0.1);  // the board's clock would count 10 us
    acqor::Scan.Scanning = 1;
    acqor::Scan.ScanTimebase = 3;
    // A scan on another board binds nothing here.
    acqor::Scan.Device = 2;
    EXPECT_EQ(Start("a, 0").number, 0);
    ASSERT_EQ(Number(Fn::fAcqor_WFReset, {1}), 0);
    acqor::Scan.Device = 1;
    EXPECT_EQ(Start("a, 0").number, 1);
    EXPECT_EQ(AcqorError(), 10027);
    EXPECT_TRUE(Idle());
    acqor::Scan.ScanTimebase = 2;
    EXPECT_EQ(Start("a, 0").number, 0);
    EXPECT_EQ(Lines().back(), "Waveform_Group_Control(1, 1, 1) -> 0");
    ASSERT_EQ(Number(Fn::fAcqor_WFReset, {1}), 0);
    // Without the conflict setting the scan's timebase does not matter.
    ASSERT_EQ(Number(Fn::fAcqor_SetCounters, {1, 0, 0, 0}), 0);
    acqor::Scan.ScanTimebase = 3;
    EXPECT_EQ(Start("a, 0").number, 0);
    acqor::Scan.Scanning = 0;
}

TEST_F(WaveformGeneration, StopRestartResetAndTheCheck) {
    // Nothing running.
    for (Fn f : {Fn::fAcqor_WFStop, Fn::fAcqor_WFRestart}) {
        EXPECT_EQ(Number(f, {1}), 1);
        EXPECT_EQ(AcqorError(), 10050);
    }
    EXPECT_EQ(Number(Fn::fAcqor_WFReset, {1}), 0);  // nothing loaded is nothing to clear
    EXPECT_EQ(Number(Fn::fAcqor_WF_Check, {1, 0}), 1);
    EXPECT_EQ(AcqorError(), -10600);
    EXPECT_EQ(Variable("Acqor_WFStatus"), 0);

    Wave("a", {1, 2, 3, 4});
    ASSERT_EQ(Start("a, 0").number, 0);
    win32::AdvanceClock(10);
    EXPECT_EQ(Number(Fn::fAcqor_WF_Check, {1, 0}), 0);
    EXPECT_EQ(Variable("Acqor_WFPointsDone"), 10);
    EXPECT_EQ(Variable("Acqor_WFItersDone"), 2);
    EXPECT_EQ(Variable("Acqor_WFStatus"), 0);

    // A pause keeps the generator set up; time paused does not count.
    nidaq::ClearLog();
    EXPECT_EQ(Number(Fn::fAcqor_WFStop, {1}), 0);
    win32::AdvanceClock(100);
    EXPECT_EQ(Number(Fn::fAcqor_WFRestart, {1}), 0);
    win32::AdvanceClock(2);
    EXPECT_EQ(Number(Fn::fAcqor_WF_Check, {1, 0}), 0);
    EXPECT_EQ(Variable("Acqor_WFPointsDone"), 12);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Waveform_Group_Control(1, 1, 2) -> 0",
                                                 "Waveform_Group_Control(1, 1, 4) -> 0", "WFM_Check(1, 0) -> 0"}));
    nidaq::InjectStatus(126, -10401);
    EXPECT_EQ(Number(Fn::fAcqor_WFStop, {1}), 1);
    EXPECT_EQ(AcqorError(), -10401);
    EXPECT_EQ(Number(Fn::fAcqor_WFReset, {1}), 1);
    EXPECT_EQ(AcqorError(), -10401);
    // The board plays on from the buffer: the generator stays as it was,
    // running on its channels, and a start gives 10001.
    EXPECT_EQ(acqor::Waveform.running, 1);
    EXPECT_EQ(acqor::Waveform.channelCount, 1);
    EXPECT_NE(acqor::Waveform.outputBuffer, nullptr);
    EXPECT_EQ(Start("a, 0").number, 1);
    EXPECT_EQ(AcqorError(), 10001);
    nidaq::ClearInjectedStatuses();
    EXPECT_EQ(Number(Fn::fAcqor_WFReset, {1}), 0);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Number(Fn::fAcqor_WFStop, {2}), 1);
    EXPECT_EQ(AcqorError(), 10055);
}

TEST_F(WaveformGeneration, DemoModeGeneratesWithoutTheDriver) {
    ASSERT_EQ(Call(Fn::fAcqor_SetDemoMode, {1}).error, 0);
    Wave("a", {1, 2, 3, 4});
    nidaq::ClearLog();
    EXPECT_EQ(Start("a, 0").number, 0);
    EXPECT_EQ(acqor::Waveform.running, 1);
    EXPECT_EQ(Number(Fn::fAcqor_WFStop, {1}), 0);
    EXPECT_EQ(Number(Fn::fAcqor_WF_Check, {1, 0}), 0);
    EXPECT_EQ(Start("a, 0").number, 1);
    EXPECT_EQ(AcqorError(), 10001);
    EXPECT_EQ(Number(Fn::fAcqor_WFReset, {1}), 0);
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace acqor_test

// Single readings and writes: the input and output configuration and the
// counts they give, one reading or write of a channel, the triggered
// reading and the update limit.
#include "acqor_fixture.h"

#include "board_description.h"
#include "scan_state.h"
#include "waveform_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace acqor_test {
namespace {

// Calls the plug-in's functions with script-like arguments and compares the answer, the code left
// in Acqor_ERROR and the calls the simulated driver logged. A refused configuration, write or
// arming answers 1 and a refused reading answers NaN, so the reason has to be read from
// Acqor_ERROR afterwards. Configuration comes before use: the resolution and the range give the
// counts that later writes and readings work with. The plug-in's state is global (Board, Scan,
// Waveform), and several tests read or set it directly. The order of the calls within a test
// therefore matters.
constexpr double kPointNaN = std::numeric_limits<double>::quiet_NaN();

class SinglePoint : public AcqorTest {
protected:
    // The log is cleared last, because many tests compare the whole log with the calls they
    // expect. A line left from the start or the board reset would make them fail.
    void SetUp() override {
        AcqorTest::SetUp();
        StartAndIdle();
        ResetBoardIn(1, 204);
        nidaq::ClearLog();
    }
    // (slot, channels, bits, gain per channel, interval scanning)
    void SetInputBits(int bits) { ASSERT_EQ(Number(Fn::fAcqor_SetInputChans, {1, 8, double(bits), 1, 0}), 0); }
    // A failed ASSERT in a helper leaves the helper but not the test that called it, so the test
    // goes on with the old resolution and reports further failures.
    void SetOutputBits(int bits) { ASSERT_EQ(Number(Fn::fAcqor_SetOutputChans, {1, 2, double(bits), 0, 0, 0}), 0); }
    // Looks for one complete line, status included, for tests where other calls stand in the log
    // as well.
    bool Logged(const std::string& line) {
        const std::vector<std::string> lines = nidaq::LogLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // A missing variable gives nullopt, which equals none of the numbers the tests compare with.
    // The expectation then fails instead of reading through a null pointer.
    std::optional<double> Status() {
        standin::Variable* v = PackageVariable("Acqor_STATUS");
        if (v == nullptr) return std::nullopt;
        return v->real;
    }
};

// The factor is the span over 2 to the power of the bits: 20 V at 12 bits is 20/4096 V a count. A
// bipolar span is split around zero, so 10 V runs from -5 to 5, while a unipolar one runs from 0
// to the span. Modes 1 and 2 both count as single-ended on the board, but the last argument of the
// driver call is 1 for mode 1 alone.
TEST_F(SinglePoint, InputConfigurationSetsTheRangeTheFactorAndTellsTheDriver) {
    struct Case {
        double unipolar, mode, span;
        int bits;
        double low, high, factor;
        int32_t singleEnded;
        const char* driverCall;
    };
    const Case cases[] = {
        {0, 0, 20, 12, -10, 10, 20.0 / 4096, 0, "Configure_Inputs(1, -1, 0, 20, 0, 0) -> 0"},
        {1, 1, 10, 16, 0, 10, 10.0 / 65536, 1, "Configure_Inputs(1, -1, 1, 10, 1, 1) -> 0"},
        {0, 2, 10, 16, -5, 5, 10.0 / 65536, 1, "Configure_Inputs(1, -1, 2, 10, 0, 0) -> 0"},
        // Any non-zero unipolar flag is passed on as polarity 1.
        {3, 0, 5, 8, 0, 5, 5.0 / 256, 0, "Configure_Inputs(1, -1, 0, 5, 1, 0) -> 0"},
    };
    for (const Case& c : cases) {
        // The resolution has to be set before the span, as the factor checked below depends on
        // both. Clearing the log after it leaves the configuration as the one call to compare.
        SetInputBits(c.bits);
        nidaq::ClearLog();
        const FunctionResult r = Call(Fn::fAcqor_InputConfig, {1, c.unipolar, c.mode, c.span});
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(r.number, 0) << c.driverCall;
        EXPECT_EQ(Number(Fn::fAcqor_InputLowV, {1}), c.low) << c.driverCall;
        EXPECT_EQ(Number(Fn::fAcqor_InputHighV, {1}), c.high) << c.driverCall;
        EXPECT_DOUBLE_EQ(Number(Fn::fAcqor_InputConversionFactor, {1}), c.factor) << c.driverCall;
        EXPECT_EQ(acqor::Board.AI_SingleEnded, c.singleEnded) << c.driverCall;
        // The board keeps the flag as it was given: 3 stays 3 here, although the driver is told 1.
        EXPECT_EQ(acqor::Board.AI_Unipolar, int32_t(c.unipolar)) << c.driverCall;
        EXPECT_EQ(nidaq::LogLines(), std::vector<std::string>{c.driverCall});
    }
}

// The span reaches the driver as a 16-bit integer of volts: a span that is
// no number, below 1 V or beyond 32767 V would make every reading 0 or wrap
// round to another span. It is refused with 10003 before the driver is
// asked, and the inputs keep their range.
TEST_F(SinglePoint, AnInputSpanNoBoardHasIsRefusedAndTheRangeStays) {
    // The accepted 20 V are the state that must survive the refusals: -10 to 10 V, and 20/65536 V
    // a count at the 16 bits in force when no test sets others.
    ASSERT_EQ(Number(Fn::fAcqor_InputConfig, {1, 0, 0, 20}), 0);
    nidaq::ClearLog();
    // 0.9 and 32768 lie just outside the two limits. Cut to 16 bits, 0.9 would become 0, 32768
    // would become -32768 and 70000 would become 4464. NaN fails every ordered comparison, so a
    // check written as "too small or too large" would let it through.
    for (double span : {kPointNaN, 0.0, 0.9, -20.0, 32768.0, 70000.0, 1e30, -std::numeric_limits<double>::infinity()}) {
        for (double unipolar : {0.0, 1.0}) {
            SCOPED_TRACE(std::to_string(span) + (unipolar != 0 ? " unipolar" : " bipolar"));
            // Mode 1 and the unipolar flag differ from the state set above, so a refused call that
            // stored its mode or polarity before checking the span would show in the board fields
            // below.
            EXPECT_EQ(Number(Fn::fAcqor_InputConfig, {1, unipolar, 1, span}), 1);
            EXPECT_EQ(AcqorError(), 10003);
            EXPECT_EQ(Number(Fn::fAcqor_InputLowV, {1}), -10);
            EXPECT_EQ(Number(Fn::fAcqor_InputHighV, {1}), 10);
            EXPECT_EQ(Number(Fn::fAcqor_InputConversionFactor, {1}), 20.0 / 65536);
            EXPECT_EQ(acqor::Board.AI_Unipolar, 0);
            EXPECT_EQ(acqor::Board.AI_SingleEnded, 0);
        }
    }
    EXPECT_TRUE(nidaq::LogLines().empty());
    // The widest span the driver takes, and the narrowest.
    EXPECT_EQ(Number(Fn::fAcqor_InputConfig, {1, 1, 0, 32767.5}), 0);
    // 32767.5 is accepted because its integer part still fits. The range then follows that integer
    // part, the same 32767 the driver was given.
    EXPECT_EQ(Number(Fn::fAcqor_InputHighV, {1}), 32767);
    EXPECT_EQ(Number(Fn::fAcqor_InputConfig, {1, 0, 0, 1}), 0);
    // A bipolar span of 1 V gives 0.5 and not 0, so the halving must not be done in integers.
    EXPECT_EQ(Number(Fn::fAcqor_InputHighV, {1}), 0.5);
    EXPECT_EQ(nidaq::LogLines(), (std::vector<std::string>{"Configure_Inputs(1, -1, 0, 32767, 1, 0) -> 0",
                                                            "Configure_Inputs(1, -1, 0, 1, 0, 0) -> 0"}));
}

TEST_F(SinglePoint, AFailedInputConfigurationKeepsTheRange) {
    ASSERT_EQ(Number(Fn::fAcqor_InputConfig, {1, 0, 0, 20}), 0);
    // Makes the driver routine with ordinal 158, which the input configuration calls, answer
    // -10403. A status of 0 further down takes the failure back.
    nidaq::InjectStatus(158, -10403);
    // The range may be stored only once the driver has accepted it. Otherwise the readings would
    // be scaled for a range the board does not have.
    EXPECT_EQ(Number(Fn::fAcqor_InputConfig, {1, 1, 0, 10}), 1);
    EXPECT_EQ(AcqorError(), -10403);
    EXPECT_EQ(Number(Fn::fAcqor_InputHighV, {1}), 10);
    EXPECT_EQ(Number(Fn::fAcqor_InputLowV, {1}), -10);
    // Another slot changes nothing and asks the driver nothing.
    nidaq::InjectStatus(158, 0);
    nidaq::ClearLog();
    // Slot 2 is not the slot set up for the tests, hence 10055. The arguments are otherwise good,
    // so nothing but the slot can be the reason.
    EXPECT_EQ(Number(Fn::fAcqor_InputConfig, {2, 1, 0, 10}), 1);
    EXPECT_EQ(AcqorError(), 10055);
    EXPECT_EQ(Number(Fn::fAcqor_InputHighV, {1}), 10);
    EXPECT_TRUE(nidaq::LogLines().empty());
}

// Counts per volt are 4096 over the full range at 12 bits: 4096/20 = 204.8 for +-10 V and 4096/5 =
// 819.2 for 0 to 5 V. The product is cut toward zero, so -1 V gives -204.8 and writes -204, and 1
// V at 1638.4 writes 1638. Bit 0 of the code selects unipolar and reaches the driver as the third
// argument, bit 1 as the fourth.
TEST_F(SinglePoint, OutputConfigurationGivesTheCountsAndWritesAreLimitedToThem) {
    SetOutputBits(12);
    struct Case {
        double channel, code, referenceVolts;
        double countsPerVolt;
        int32_t minimum, maximum;
        const char* configureCall;
        double volts;
        int written;
    };
    const Case cases[] = {
        {0, 0, 10, 204.8, -2048, 2047, "Configure_Output(1, 0, 0, 0, 10, 0) -> 0", 20, 2047},
        // Far beyond the range the output goes to the nearer end, never
        // around to the other.
        {0, 0, 10, 204.8, -2048, 2047, "Configure_Output(1, 0, 0, 0, 10, 0) -> 0", 200, 2047},
        {0, 0, 10, 204.8, -2048, 2047, "Configure_Output(1, 0, 0, 0, 10, 0) -> 0", -200, -2048},
        {0, 2, 10, 204.8, -2048, 2047, "Configure_Output(1, 0, 0, 1, 10, 0) -> 0", 1, 204},
        {0, 0, 10, 204.8, -2048, 2047, "Configure_Output(1, 0, 0, 0, 10, 0) -> 0", -1, -204},
        {1, 1, 5, 819.2, 0, 4095, "Configure_Output(1, 1, 1, 0, 5, 0) -> 0", -1, 0},
        {1, 3, 5, 819.2, 0, 4095, "Configure_Output(1, 1, 1, 1, 5, 0) -> 0", 2.5, 2048},
        {1, 1, 5, 819.2, 0, 4095, "Configure_Output(1, 1, 1, 0, 5, 0) -> 0", 1e30, 4095},
        // The counts use the volts as given, the reference keeps their
        // integer part.
        {1, 1, 2.5, 1638.4, 0, 4095, "Configure_Output(1, 1, 1, 0, 2.5, 0) -> 0", 1, 1638},
    };
    for (const Case& c : cases) {
        nidaq::ClearLog();
        EXPECT_EQ(Number(Fn::fAcqor_OutputConfig, {1, c.channel, c.code, c.referenceVolts}), 0) << c.configureCall;
        const acqor::OutputChannelSettings& out = acqor::Board.outputChannels[int(c.channel)];
        EXPECT_DOUBLE_EQ(out.countsPerVolt, c.countsPerVolt) << c.configureCall;
        EXPECT_EQ(out.minimumCount, c.minimum) << c.configureCall;
        EXPECT_EQ(out.maximumCount, c.maximum) << c.configureCall;
        EXPECT_EQ(out.referenceVolts, int32_t(c.referenceVolts)) << c.configureCall;
        EXPECT_EQ(out.codeOffset, 0);
        EXPECT_EQ(Number(Fn::fAcqor_WriteChan, {1, c.channel, c.volts}), 0) << c.volts;
        EXPECT_EQ(AcqorError(), 0);
        const std::string written =
            "Write_Channel(1, " + std::to_string(int(c.channel)) + ", " + std::to_string(c.written) + ") -> 0";
        // Two calls and no more: the limiting happens before the driver is asked, so an excessive
        // voltage still costs a single write with a count in range.
        EXPECT_EQ(nidaq::LogLines(), (std::vector<std::string>{c.configureCall, written})) << c.volts;
    }
}

// The boards' output converters have 1 to 16 bits, which a 16-bit count
// holds. Another resolution is refused with 10003 and the channels keep
// counting at the resolution they had: half of a 0-10 V or +-10 V range and
// the full range write the counts of that resolution.
TEST_F(SinglePoint, AnOutputResolutionBeyondSixteenBitsIsRefusedAndTheCountsStayRight) {
    // The rows depend on their order. A refused resolution leaves the previous one in force, so
    // the rows from 31 bits to 1e30 expect the counts of the 16-bit rows before them. Moving a
    // 12-bit or 1-bit row among them would change what they must write.
    struct Case {
        double bits;
        double polarity;
        int half, full;  // the counts written for 5 V and for 10 V
    };
    // A unipolar 16-bit converter takes counts above 32767 as their 16 bits.
    const Case cases[] = {
        {12, 0, 1024, 2047},  {12, 1, 2048, 4095},   {16, 0, 16384, 32767}, {16, 1, -32768, -1},
        {31, 0, 16384, 32767}, {31, 1, -32768, -1},  {32, 0, 16384, 32767}, {32, 1, -32768, -1},
        {33, 0, 16384, 32767}, {33, 1, -32768, -1},  {0, 0, 16384, 32767},  {-1, 1, -32768, -1},
        {kPointNaN, 0, 16384, 32767}, {1e30, 1, -32768, -1}, {1, 0, 0, 0},       {1, 1, 1, 1},
    };
    // At 16 bits unipolar, 5 V is 5 x 6553.6 = 32768, which as a signed 16-bit number is -32768,
    // and 10 V is limited to 65535, which is -1. At 1 bit bipolar the counts are -1 and 0, so 5 V
    // and 10 V both write 0. Unipolar they are 0 and 1, so both write 1.
    for (const Case& c : cases) {
        SCOPED_TRACE("bits " + std::to_string(c.bits) + " polarity " + std::to_string(int(c.polarity)));
        // Read before the attempt, since a refused resolution has to leave exactly this value.
        const double before = Number(Fn::fAcqor_AnalogOutputRes, {1});
        // Both comparisons are false for NaN, so it counts as refused without a case of its own.
        const bool taken = c.bits >= 1 && c.bits <= 16;
        EXPECT_EQ(Number(Fn::fAcqor_SetOutputChans, {1, 2, c.bits, 0, 0, 0}), taken ? 0 : 1);
        EXPECT_EQ(AcqorError(), taken ? 0 : 10003);
        EXPECT_EQ(Number(Fn::fAcqor_AnalogOutputRes, {1}), taken ? c.bits : before);
        // Configured after the resolution, because the counts per volt and the limits are worked
        // out here. With a refused resolution this shows which one the channel really counts with.
        ASSERT_EQ(Number(Fn::fAcqor_OutputConfig, {1, 0, c.polarity, 10}), 0);
        nidaq::ClearLog();
        EXPECT_EQ(Number(Fn::fAcqor_WriteChan, {1, 0, 5}), 0);
        EXPECT_EQ(Number(Fn::fAcqor_WriteChan, {1, 0, 10}), 0);
        EXPECT_EQ(nidaq::LogLines(), (std::vector<std::string>{
                                         "Write_Channel(1, 0, " + std::to_string(c.half) + ") -> 0",
                                         "Write_Channel(1, 0, " + std::to_string(c.full) + ") -> 0",
                                     }));
    }
}

TEST_F(SinglePoint, RefusedOutputCallsChangeNothingAndWriteNothing) {
    ASSERT_EQ(Number(Fn::fAcqor_OutputConfig, {1, 0, 0, 10}), 0);
    // A copy and not a reference: a reference would follow the board, and the comparison after the
    // calls would hold a value against itself.
    const acqor::OutputChannelSettings before = acqor::Board.outputChannels[0];
    nidaq::ClearLog();
    struct Case {
        Fn function;
        std::vector<double> args;
        double error;
    };
    const Case cases[] = {
        {Fn::fAcqor_OutputConfig, {1, 0, 0, 0}, 10003},
        {Fn::fAcqor_OutputConfig, {1, 0, 1, -5}, 10003},
        {Fn::fAcqor_OutputConfig, {1, 0, 1, kPointNaN}, 10003},
        {Fn::fAcqor_OutputConfig, {1, 2, 0, 10}, 10003},
        {Fn::fAcqor_OutputConfig, {1, -1, 0, 10}, 10003},
        {Fn::fAcqor_OutputConfig, {3, 0, 1, 10}, 10055},
        {Fn::fAcqor_WriteChan, {1, 0, kPointNaN}, 10003},
        {Fn::fAcqor_WriteChan, {1, 2, 1}, 10003},
        {Fn::fAcqor_WriteChan, {3, 0, 1}, 10055},
    };
    // Channels -1 and 2 lie on either side of the two that exist. Slot 3 is combined with a good
    // channel and voltage, so that 10055 can come from the slot alone.
    for (const Case& c : cases) {
        std::vector<FunctionArg> args;
        for (double a : c.args) args.push_back(FunctionArg::Num(a));
        const FunctionResult r = Call(c.function, args);
        const std::string name = acqor::kFunctionTable[acqor::Index(c.function)].name;
        // A refusal is no error of the function call itself, which would stop a script. The
        // function answers 1 and leaves the reason in Acqor_ERROR.
        EXPECT_EQ(r.error, 0) << name;
        EXPECT_EQ(r.number, 1) << name << " " << c.args[1] << " " << c.args[2];
        EXPECT_EQ(AcqorError(), c.error) << name << " " << c.args[1] << " " << c.args[2];
    }
    const acqor::OutputChannelSettings& after = acqor::Board.outputChannels[0];
    EXPECT_EQ(after.countsPerVolt, before.countsPerVolt);
    EXPECT_EQ(after.unipolar, before.unipolar);
    EXPECT_EQ(after.maximumCount, before.maximumCount);
    EXPECT_EQ(after.referenceVolts, before.referenceVolts);
    EXPECT_TRUE(nidaq::LogLines().empty());

    // Sets the generator's flag directly, without starting a waveform. It has to be cleared again
    // before the last case, which would otherwise get 10001 and never reach the driver's status.
    acqor::Waveform.running = 1;
    EXPECT_EQ(Number(Fn::fAcqor_WriteChan, {1, 0, 1}), 1);
    EXPECT_EQ(AcqorError(), 10001);
    acqor::Waveform.running = 0;
    EXPECT_TRUE(nidaq::LogLines().empty());

    // Here the driver itself refuses the write, and its negative status arrives in Acqor_ERROR
    // unchanged, apart from the plug-in's own positive codes.
    nidaq::InjectStatus(30, -10403);
    EXPECT_EQ(Number(Fn::fAcqor_WriteChan, {1, 0, 1}), 1);
    EXPECT_EQ(AcqorError(), -10403);
}

TEST_F(SinglePoint, AReadingIsTheDriversScalingOfItsCode) {
    // Two codes for two readings, taken in turn: 6553 at gain 1 is about 2 V, and -3277 at gain 2
    // is about -0.5 V.
    nidaq::SetChannelCodes(1, 3, {6553, -3277});
    // code x 20 V / 65536 / gain on the simulated driver
    EXPECT_DOUBLE_EQ(Number(Fn::fAcqor_ReadChan, {1, 3, 1}), 6553 * 20.0 / 65536);
    EXPECT_DOUBLE_EQ(Number(Fn::fAcqor_ReadChan, {1, 3, 2}), -3277 * 20.0 / 65536 / 2);
    EXPECT_EQ(AcqorError(), 0);
    // The gain goes to both driver calls, to the one that reads the code and the one that turns it
    // into volts. Different gains would give a wrong voltage without any error.
    EXPECT_TRUE(Logged("Read_Channel(1, 3, 2) -> 0"));
    EXPECT_TRUE(Logged("Reading_To_Volts(1, 3, 2, 1, 0, -3277) -> 0"));

    // A reading needs two routines, and a failure of either gives NaN and that routine's status.
    // Each injection is taken back so that the next round fails for its own reason.
    for (int ordinal : {16, 157}) {
        nidaq::InjectStatus(ordinal, -10403);
        EXPECT_TRUE(std::isnan(Number(Fn::fAcqor_ReadChan, {1, 3, 1}))) << ordinal;
        EXPECT_EQ(AcqorError(), -10403) << ordinal;
        nidaq::InjectStatus(ordinal, 0);
    }
    EXPECT_TRUE(std::isnan(Number(Fn::fAcqor_ReadChan, {4, 3, 1})));
    EXPECT_EQ(AcqorError(), 10055);
}

TEST_F(SinglePoint, ATriggeredReadingIsArmedCheckedAndStaysBusyUntilTheStop) {
    // Nothing armed yet.
    EXPECT_TRUE(std::isnan(Number(Fn::fAcqor_ReadCheck, {1})));
    EXPECT_EQ(AcqorError(), 10051);
    EXPECT_EQ(Status(), -1);

    nidaq::SetChannelCodes(1, 5, {3277});
    // The conversion is reported unfinished for two checks and is there at the third, which is why
    // the loop below runs twice.
    nidaq::SetConversionChecks(1, 2);
    EXPECT_EQ(Number(Fn::fAcqor_ReadTrig, {1, 5, 2}), 0);
    EXPECT_EQ(nidaq::LogLines(),
              (std::vector<std::string>{"Arm_Conversion(1, 5, 2) -> 0", "Clear_Conversions(1) -> 0"}));
    // NaN alone does not tell waiting from failure. While waiting, Acqor_ERROR is 0 and
    // Acqor_STATUS is 0; a failed check leaves -1 in Acqor_STATUS.
    for (int check = 0; check < 2; ++check) {
        EXPECT_TRUE(std::isnan(Number(Fn::fAcqor_ReadCheck, {1})));
        EXPECT_EQ(AcqorError(), 0);
        EXPECT_EQ(Status(), 0);
    }
    // The check is given the slot alone, so the gain of 2 must be remembered from the arming.
    EXPECT_DOUBLE_EQ(Number(Fn::fAcqor_ReadCheck, {1}), 3277 * 20.0 / 65536 / 2);
    EXPECT_EQ(Status(), 1);

    // The state stays busy after the reading.
    EXPECT_EQ(Number(Fn::fAcqor_ReadTrig, {1, 5, 1}), 1);
    // A script has to call fAcqor_ResetScan before it can arm again, even though the reading has
    // been fetched.
    EXPECT_EQ(AcqorError(), 10020);
    // Another slot leaves Acqor_STATUS alone.
    EXPECT_TRUE(std::isnan(Number(Fn::fAcqor_ReadCheck, {2})));
    EXPECT_EQ(AcqorError(), 10055);
    EXPECT_EQ(Status(), 1);

    // fAcqor_ResetScan ends it: nothing runs on the board, which is no error.
    EXPECT_EQ(Number(Fn::fAcqor_ResetScan, {2}), 1);
    EXPECT_EQ(AcqorError(), 10055);
    // A stop for another slot must not release the board: Scanning is still 1.
    EXPECT_EQ(acqor::Scan.Scanning, 1);
    EXPECT_EQ(Number(Fn::fAcqor_ResetScan, {1}), 0);
    EXPECT_EQ(AcqorError(), 0);
    // Arming works again after the stop. It also gives the failing stop below a busy state to end.
    EXPECT_EQ(Number(Fn::fAcqor_ReadTrig, {1, 5, 1}), 0);
    EXPECT_EQ(AcqorError(), 0);
    nidaq::InjectStatus(74, -10403);
    EXPECT_EQ(Number(Fn::fAcqor_ResetScan, {1}), 1);
    EXPECT_EQ(AcqorError(), -10403);
    // The busy state ends even when the driver refuses the stop; otherwise one failure would block
    // the board for further readings.
    EXPECT_EQ(acqor::Scan.Scanning, 0);
}

TEST_F(SinglePoint, ADriverFailureOfTheTriggeredReadingIsRecorded) {
    // A failed arming must leave Scanning at 0, or the next fAcqor_ReadTrig would be refused with
    // 10020.
    nidaq::InjectStatus(18, -10403);
    EXPECT_EQ(Number(Fn::fAcqor_ReadTrig, {1, 0, 1}), 1);
    EXPECT_EQ(AcqorError(), -10403);
    EXPECT_EQ(acqor::Scan.Scanning, 0);
    nidaq::InjectStatus(18, 0);

    ASSERT_EQ(Number(Fn::fAcqor_ReadTrig, {1, 0, 1}), 0);
    nidaq::InjectStatus(19, -10403);
    EXPECT_TRUE(std::isnan(Number(Fn::fAcqor_ReadCheck, {1})));
    EXPECT_EQ(AcqorError(), -10403);
    EXPECT_EQ(Status(), -1);
    nidaq::InjectStatus(19, 0);

    // The same conversion is checked again without a new arming, so the failed check before did
    // not end it. This time the code is fetched and the scaling fails: Acqor_STATUS is 1 because
    // the conversion is done, though the answer is NaN.
    nidaq::InjectStatus(157, -10403);
    EXPECT_TRUE(std::isnan(Number(Fn::fAcqor_ReadCheck, {1})));
    EXPECT_EQ(AcqorError(), -10403);
    EXPECT_EQ(Status(), 1);
}

// The demo signal written out here once more, from its definition, to check
// the plug-in's samples against.
int16_t DemoCode(int channel, double t, int bits, bool unipolar) {
    // The channel sets the pitch: 0 gives 1, 1 gives 1.5 and 3 gives 2.5, so neighbouring channels
    // differ at the same time.
    const double k = channel / 2.0 + 1;
    double x = (std::sin(k * 79 * t) + std::sin(k * 113 * t) * std::sin(k * 13 * t)) * 1023;
    if (unipolar) x += 2048;
    // The signal is cut to a whole 12-bit code first and scaled after, so 16-bit codes are
    // multiples of 16. A unipolar code may pass 32767: 4000 x 16 = 64000 becomes -1536 as int16_t,
    // and the caller's uint16_t cast gives 64000 back. The step through int32_t is needed, since
    // converting a double straight to a type it does not fit is undefined.
    return int16_t(int32_t(int16_t(int32_t(x)) * std::pow(2.0, bits - 12)));
}

TEST_F(SinglePoint, InDemoModeReadingsFollowTheDemoSignalWithoutTheDriver) {
    ASSERT_EQ(Number(Fn::fAcqor_SetDemoMode, {1}), 0);
    ASSERT_EQ(Number(Fn::fAcqor_BoardReset, {1}), 0);
    nidaq::ClearLog();
    // Each reading takes the signal at the demo time, then the time moves
    // on by 1 ms; a reading is code / 2049 volts.
    for (int i = 0; i < 4; ++i) {
        // Channels 1, 3, 5 and 7 are read at 0, 1, 2 and 3 ms, so the time moves with the readings
        // and is shared by the channels. At 0 ms every sine is 0, and the first reading therefore
        // expects 0 V.
        const int channel = 2 * i + 1;
        EXPECT_DOUBLE_EQ(Number(Fn::fAcqor_ReadChan, {1, double(channel), 1}),
                         DemoCode(channel, 0.001 * i, 16, false) / 2049.0)
            << i;
    }
    EXPECT_EQ(Number(Fn::fAcqor_ReadTrig, {1, 3, 4}), 0);
    // Four readings have moved the time to 4 ms. The expected value is channel 0's signal times
    // 0.00241 over the gain of 4, a different scale from the plain reading's.
    EXPECT_DOUBLE_EQ(Number(Fn::fAcqor_ReadCheck, {1}), DemoCode(0, 0.004, 16, false) * 0.00241 / 4);
    EXPECT_EQ(Status(), 1);
    EXPECT_EQ(Number(Fn::fAcqor_InputConfig, {1, 1, 0, 10}), 0);
    EXPECT_EQ(Number(Fn::fAcqor_OutputConfig, {1, 0, 0, 10}), 0);
    EXPECT_EQ(Number(Fn::fAcqor_WriteChan, {1, 0, 1}), 0);
    // Configurations and the write answered 0 above, yet none of them may reach the driver in demo
    // mode.
    EXPECT_TRUE(nidaq::LogLines().empty());
    // Unipolar now: the signal is lifted by 2048 codes of 12 bits, and the
    // 16-bit code is read unsigned.
    EXPECT_DOUBLE_EQ(Number(Fn::fAcqor_ReadChan, {1, 0, 1}), uint16_t(DemoCode(0, 0.005, 16, true)) / 2049.0);
}

// Each call answers the limit it replaces, so a value set shows one call later: the first 0 is
// seen as 0.0001 by the second call. The first answer of 0 requires that no limit has been set
// before this test.
TEST_F(SinglePoint, TheUpdateLimitAnswersThePreviousOneAndZeroMeansTheDefault) {
    EXPECT_EQ(Number(Fn::fAcqor_SetUpdateLimit, {0}), 0);
    EXPECT_EQ(Number(Fn::fAcqor_SetUpdateLimit, {0.002}), 0.0001);
    EXPECT_EQ(Number(Fn::fAcqor_SetUpdateLimit, {0}), 0.002);
    EXPECT_EQ(Number(Fn::fAcqor_SetUpdateLimit, {0}), 0.0001);
    EXPECT_EQ(AcqorError(), 0);
}

}  // namespace
}  // namespace acqor_test

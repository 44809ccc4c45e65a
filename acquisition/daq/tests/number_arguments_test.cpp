// Numbers that have no place where the functions put them: no number, an
// infinity, a number beyond the 16 or 32 bits of the driver's parameter or
// the board description's field, a gain no amplifier has. Each is refused
// with 10003 (a gain in a scan text with 10019) before the driver is asked
// or anything is stored; the numbers at the ends of each width still reach
// the driver whole.
#include "scan_test_fixture.h"

#include "board_reset.h"
#include "single_point.h"

#include <standin/fifos.h>

#include <cmath>
#include <limits>

namespace acqor_test {
namespace {

constexpr double kArgumentNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// How each parameter is taken:
//   c  the slot, compared with the configured one (10055)
//   s  a 16-bit value: -32768 to 65535 arrive whole
//   S  a 16-bit value that the function also holds to a range of its own
//   l  a 32-bit value: -2147483648 to 4294967295 arrive whole
//   w  a switch: any number but 0 is on
//   g  a gain: -1 for 0.5, or 1 to 32767
//   -  not converted (a voltage, or a value not used)
//   x  a check of the function's own, with its own error
struct DriverCase {
    Fn function;
    std::vector<double> args;
    const char* kinds;
    double failedResult;  // NaN: a reading
};

const DriverCase kDriverCases[] = {
    {Fn::fAcqor_InputConfig, {1, 0, 0, 20}, "csSS", 1},
    {Fn::fAcqor_OutputConfig, {1, 0, 0, 10}, "cSS-", 1},
    {Fn::fAcqor_ReadChan, {1, 3, 1}, "csg", kArgumentNaN},
    {Fn::fAcqor_WriteChan, {1, 0, 5}, "cS-", 1},
    {Fn::fAcqor_ReadTrig, {1, 3, 1}, "csg", 1},
    {Fn::fAcqor_DIG_Line_Config, {1, 0, 3, 1}, "ssss", 1},
    {Fn::fAcqor_DIG_In_Line, {1, 0, 2}, "sss", kArgumentNaN},
    {Fn::fAcqor_DIG_Out_Line, {1, 0, 2, 0.5}, "sssw", 1},
    {Fn::fAcqor_DIG_Port_Config, {1, 2, 0.5, 99}, "ssw-", 1},
    {Fn::fAcqor_DIG_In_Port, {1, 1}, "ss", kArgumentNaN},
    {Fn::fAcqor_DIG_Out_Port, {1, 1, 0x1A5}, "sss", 1},
    {Fn::fAcqor_DIG_Grp_Config, {1, 1, 2, 0, 1}, "sssss", 1},
    {Fn::fAcqor_DIG_Grp_Mode, {1, 1, 0, 1, 0, 1, 5}, "sssssss", 1},
    {Fn::fAcqor_DIG_Grp_Status, {1, 1}, "ss", kArgumentNaN},
    {Fn::fAcqor_DIG_In_Group, {1, 1}, "ss", kArgumentNaN},
    {Fn::fAcqor_DIG_Out_Group, {1, 1, 70000}, "ssl", 1},
    {Fn::fAcqor_CTR_Config, {1, 2, 1, 0, 1, 0}, "csssss", 1},
    {Fn::fAcqor_CTR_EvCount, {1, 2, 3, 1}, "csss", 1},
    {Fn::fAcqor_CTR_EvRead, {1, 2}, "cs", kArgumentNaN},
    {Fn::fAcqor_CTR_FOUT_Config, {1, 1, 1, 3, 4}, "cSsss", 1},
    {Fn::fAcqor_CTR_Period, {1, 2, 4}, "sss", 1},
    {Fn::fAcqor_CTR_Pulse, {1, 2, 1, 40000, 5}, "csssss", 1},
    {Fn::fAcqor_CTR_Reset, {1, 2, 1}, "css", 1},
    {Fn::fAcqor_CTR_Restart, {1, 2}, "cs", 1},
    {Fn::fAcqor_CTR_Square, {1, 2, 1, 10, 20}, "csssss", 1},
    {Fn::fAcqor_CTR_State, {1, 2}, "cs", kArgumentNaN},
    {Fn::fAcqor_CTR_Stop, {1, 2}, "cs", 1},
    {Fn::fAcqor_ICTR_Setup, {1, 0, 2, 100, 0}, "sssxs", 1},
    {Fn::fAcqor_ICTR_Read, {1, 0}, "ss", kArgumentNaN},
    {Fn::fAcqor_ICTR_Reset, {1, 0, 0.25}, "ssw", 1},
    {Fn::fAcqor_GPCTR_Change_Parameter, {1, 13300, 17200, 70000}, "csll", 1},
    {Fn::fAcqor_GPCTR_Control, {1, 13400, 15450}, "css", 1},
    {Fn::fAcqor_GPCTR_Set_Application, {1, 13300, 33100}, "sss", 1},
    {Fn::fAcqor_GPCTR_Watch, {1, 13400, 11200}, "css", kArgumentNaN},
    {Fn::fAcqor_Select_Signal, {1, 20100, 28100, 18100}, "clll", 1},
    {Fn::fAcqor_Calibrate_1200, {1, 2, 1, 3, 4, 5, 6, 7, 2.5, 4.75}, "csssssss--", 1},
    {Fn::fAcqor_Calibrate_E_Series, {1, 32700, 37000, 5.0}, "cll-", 1},
    {Fn::fAcqor_MIO_Config, {1, 1, 0}, "css", 1},
    {Fn::fAcqor_Get_DAQ_Device_Info, {1, 14000}, "cl", kArgumentNaN},
    {Fn::fAcqor_Set_DAQ_Device_Info, {1, 14000, 19600}, "cll", 1},
    {Fn::fAcqor_WF_Check, {1, 0}, "cs", 1},
};

// The numbers each kind refuses, and those at the ends of its width.
std::vector<double> Refused(char kind) {
    switch (kind) {
    case 's':
    case 'S': return {kArgumentNaN, kInf, -kInf, 65536, -32769, 1e10, -1e10};
    case 'l': return {kArgumentNaN, kInf, -kInf, 4294967296.0, -2147483649.0, 1e300};
    case 'w': return {kArgumentNaN};
    case 'g': return {kArgumentNaN, kInf, -kInf, 0, 0.5, -0.5, -2, 32768, 65537, 1e10};
    case 'c': return {kArgumentNaN, 65537, 1 + 4294967296.0, -kInf};
    default: return {};
    }
}
std::vector<double> Whole(char kind) {
    switch (kind) {
    case 's': return {-32768, 65535, 65535.9};
    case 'l': return {-2147483648.0, 4294967295.0};
    case 'w': return {kInf, -1e300};
    case 'g': return {-1, -1.5, 1, 32767, 32767.5};
    default: return {};
    }
}

class NumberArguments : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        ASSERT_EQ(Number(Fn::fAcqor_SetCounters, {1, 0, 0, 0}), 0);  // event counters
    }
    std::string Name(Fn f) { return acqor::kFunctionTable[acqor::Index(f)].name; }
    // What the queries tell of the board, and the code offsets of its
    // output channels.
    std::vector<double> Described() {
        std::vector<double> values;
        for (int32_t index = acqor::Index(Fn::fAcqor_NumAnalogInputChans);
             index <= acqor::Index(Fn::fAcqor_InputConversionFactor); ++index) {
            if (index == acqor::Index(Fn::fAcqor_BoardName)) continue;
            values.push_back(Number(Fn(index), {1}));
        }
        for (const acqor::OutputChannelSettings& out : acqor::Board.outputChannels) values.push_back(out.codeOffset);
        values.push_back(acqor::Board.intervalCounters);
        values.push_back(acqor::Board.generalPurposeCounters);
        values.push_back(acqor::Board.ESeries);
        values.push_back(acqor::Board.possibleCounterConflict);
        return values;
    }
    // The call with a result of -7 on the way in; the single reading it may
    // arm is released again.
    FunctionResult CallOnce(Fn f, const std::vector<double>& args) {
        nidaq::ClearLog();
        FunctionResult r;
        r.error = CallKeeping(f, args, -7, &r.number);
        r.text = std::to_string(int(AcqorError().value_or(-1)));
        acqor::StopAcquisition(0);
        return r;
    }
    void ExpectRefused(const FunctionResult& r, double failedResult, int32_t error, const std::string& what) {
        EXPECT_EQ(r.error, 0) << what;
        if (std::isnan(failedResult)) EXPECT_TRUE(std::isnan(r.number)) << what << " gave " << r.number;
        else EXPECT_EQ(r.number, failedResult) << what;
        EXPECT_EQ(r.text, std::to_string(error)) << what;
        EXPECT_EQ(nidaq::LogLines(), std::vector<std::string>{}) << what;
    }
};

TEST_F(NumberArguments, ANumberTheDriverCannotTakeIsRefusedBeforeItIsCalled) {
    for (bool demo : {false, true}) {
        ASSERT_EQ(Number(Fn::fAcqor_SetDemoMode, {demo ? 1.0 : 0.0}), 0);
        for (const DriverCase& c : kDriverCases) {
            for (size_t i = 0; i < c.args.size(); ++i) {
                const char kind = c.kinds[i];
                for (double value : Refused(kind)) {
                    std::vector<double> args = c.args;
                    args[i] = value;
                    const std::string what = Name(c.function) + " parameter " + std::to_string(i) + " = " +
                                             std::to_string(value) + (demo ? " in demo mode" : "");
                    ExpectRefused(CallOnce(c.function, args), c.failedResult, kind == 'c' ? 10055 : 10003, what);
                }
                if (demo) continue;
                for (double value : Whole(kind)) {
                    std::vector<double> args = c.args;
                    args[i] = value;
                    const std::string what =
                        Name(c.function) + " parameter " + std::to_string(i) + " = " + std::to_string(value);
                    const FunctionResult r = CallOnce(c.function, args);
                    EXPECT_NE(r.text, "10003") << what;
                    EXPECT_FALSE(nidaq::LogLines().empty()) << what;
                }
            }
        }
    }
}

// The bits of a number at the end of its width reach the driver as they
// are: 65535 in a 16-bit parameter, 4294967295 in a 32-bit one.
TEST_F(NumberArguments, NumbersAtTheEndsOfTheirWidthReachTheDriverWhole) {
    struct Case {
        Fn function;
        std::vector<double> args;
        const char* call;
    };
    const Case cases[] = {
        {Fn::fAcqor_CTR_Pulse, {1, 2, 1, 65535, 65535.5}, "CTR_Pulse(1, 2, 1, 65535, 65535) -> 0"},
        {Fn::fAcqor_DIG_Out_Port, {1, 0, 65535}, "DIG_Out_Prt(1, 0, 255) -> 0"},
        {Fn::fAcqor_DIG_Out_Group, {1, 1, 4294967295.0}, "DIG_Out_Grp(1, 1, -1) -> 0"},
        {Fn::fAcqor_DIG_Out_Group, {1, 1, -2147483648.0}, "DIG_Out_Grp(1, 1, -2147483648) -> 0"},
        {Fn::fAcqor_Select_Signal, {1, 4294967295.0, -1, 2147483648.0},
         "Select_Signal(1, 4294967295, 4294967295, 2147483648) -> 0"},
        {Fn::fAcqor_GPCTR_Control, {1, 65535, -32768}, "Counter_Control(1, 65535, 32768) -> 0"},
    };
    for (const Case& c : cases) {
        const FunctionResult r = CallOnce(c.function, c.args);
        EXPECT_EQ(r.text, "0") << c.call;
        EXPECT_EQ(nidaq::LogLines(), std::vector<std::string>{c.call});
    }
}

// The functions without a driver call of their own: the board description's
// Set functions, demo mode and the update limit.
TEST_F(NumberArguments, ANumberTheBoardDescriptionCannotHoldIsRefusedAndNothingChanges) {
    struct Case {
        Fn function;
        std::vector<double> args;
        const char* kinds;
    };
    const Case cases[] = {
        {Fn::fAcqor_SetInputChans, {1, 16, 12, 0, 0}, "cxxss"},
        {Fn::fAcqor_SetInputTrigger, {1, 1, 0, 0, 0, 1}, "csssss"},
        {Fn::fAcqor_SetOutputChans, {1, 4, 16, 3, 0, 0}, "cxxs--"},
        {Fn::fAcqor_SetCounters, {1, 2, 1, 0}, "cxs-"},
    };
    const std::vector<double> before = Described();
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.args.size(); ++i) {
            for (double value : Refused(c.kinds[i])) {
                std::vector<double> args = c.args;
                args[i] = value;
                const std::string what =
                    Name(c.function) + " parameter " + std::to_string(i) + " = " + std::to_string(value);
                ExpectRefused(CallOnce(c.function, args), 1, c.kinds[i] == 'c' ? 10055 : 10003, what);
                EXPECT_EQ(Described(), before) << what;
            }
        }
    }
    // No number is no counter type; any whole number but 0 and 2 is taken
    // as 1.
    ExpectRefused(CallOnce(Fn::fAcqor_SetCounters, {1, kArgumentNaN, 0, 0}), 1, 10003, "counter type NaN");
    EXPECT_EQ(CallOnce(Fn::fAcqor_SetCounters, {1, 1e10, 0, 0}).text, "0");
    EXPECT_EQ(acqor::Board.intervalCounters, 1);
}

TEST_F(NumberArguments, DemoModeAndTheUpdateLimitKeepTheirValueForNoNumber) {
    struct Case {
        double on;
        double result, error;
        bool demo;
    };
    const Case demo[] = {
        {1, 0, 0, true},       {kArgumentNaN, 1, 10003, true}, {0.7, 0, 0, false}, {kArgumentNaN, 1, 10003, false},
        {-1, 0, 0, true},      {0, 0, 0, false},       {1e10, 0, 0, true}, {-kInf, 0, 0, true},
        {-0.5, 0, 0, false},
    };
    for (const Case& c : demo) {
        const FunctionResult r = Call(Fn::fAcqor_SetDemoMode, {c.on});
        EXPECT_EQ(r.error, 0) << c.on;
        EXPECT_EQ(r.number, c.result) << c.on;
        EXPECT_EQ(AcqorError(), c.error) << c.on;
        EXPECT_EQ(acqor::DemoMode != 0, c.demo) << c.on;
    }

    // (limit, the previous limit it answers, the limit in force after it)
    ASSERT_EQ(Number(Fn::fAcqor_SetUpdateLimit, {0.01}), 0);
    struct Limit {
        double limit, answer, after, error;
    };
    const Limit limits[] = {
        {kArgumentNaN, kArgumentNaN, 0.01, 10003}, {0.02, 0.01, 0.02, 0},  {0, 0.02, 0.0001, 0},
        {-1, 0.0001, -1, 0},       {kArgumentNaN, kArgumentNaN, -1, 10003}, {kInf, -1, kInf, 0},
    };
    for (const Limit& l : limits) {
        const double answer = Number(Fn::fAcqor_SetUpdateLimit, {l.limit});
        if (std::isnan(l.answer)) EXPECT_TRUE(std::isnan(answer)) << l.limit;
        else EXPECT_EQ(answer, l.answer) << l.limit;
        EXPECT_EQ(AcqorError(), l.error) << l.limit;
        EXPECT_EQ(acqor::UpdateLimit, l.after) << l.limit;
    }
}

// A gain of 0 would make every value of the scan infinite; a gain past 16
// bits would reach the driver as its low bits while the volts were divided
// by the whole number.
TEST_F(NumberArguments, AScanAtAGainNoAmplifierHasIsRefusedAndLeavesTheWaves) {
    standin::Wave& w0 = Wave("w0", 10);
    standin::Wave& w1 = Wave("w1", 10);
    standin::MakeFifo("two", 4000, {num_type::kFloat64, num_type::kFloat64});
    auto scan = [&](Fn f, double gain, double flags) {
        std::vector<FunctionArg> args{FunctionArg::Num(1), FunctionArg::Num(gain)};
        if (f == Fn::fAcqor_ScanOnce) args.push_back(FunctionArg::Num(3));
        args.push_back(FunctionArg::Str(f == Fn::fAcqor_ScanFIFO ? "two; 0, 1" : "w0,0;w1,1"));
        if (f == Fn::fAcqor_ScanFIFO) args.push_back(FunctionArg::Num(5));
        args.push_back(FunctionArg::Num(flags));
        if (f != Fn::fAcqor_ScanWaves && f != Fn::fAcqor_ScanOnce) {
            if (f != Fn::fAcqor_ScanFIFO) args.push_back(FunctionArg::Str(""));
            args.push_back(FunctionArg::Str(""));
            args.push_back(FunctionArg::Str(""));
        }
        nidaq::ClearLog();
        return Call(f, args);
    };
    const Fn functions[] = {Fn::fAcqor_ScanWaves, Fn::fAcqor_ScanAsyncStart, Fn::fAcqor_ScanWavesRepeat,
                            Fn::fAcqor_ScanOnce, Fn::fAcqor_ScanFIFO};
    for (bool oneGain : {false, true}) {
        if (oneGain) UseBoardWithOneGain();
        for (Fn f : functions) {
            for (double gain : Refused('g')) {
                for (int p = 0; p < 10; ++p) w0.SetPoint(p, -7), w1.SetPoint(p, -7);
                const std::string what = Name(f) + " gain " + std::to_string(gain) + (oneGain ? " one gain" : "");
                const FunctionResult r = scan(f, gain, 0);
                EXPECT_EQ(r.error, 0) << what;
                EXPECT_EQ(r.number, 1) << what;
                EXPECT_EQ(AcqorError(), 10003) << what;
                EXPECT_EQ(acqor::Scan.Scanning, 0) << what;
                EXPECT_EQ(nidaq::LogLines(), std::vector<std::string>{}) << what;
                EXPECT_EQ(Held("w0"), 0) << what;
                for (int p = 0; p < 10; ++p) EXPECT_EQ(w0.Real(p), -7) << what << " point " << p;
            }
            // Flags that are no number, or beyond 32 bits, choose no options.
            for (double flags : {kArgumentNaN, kInf, 4294967296.0, -2147483649.0}) {
                const std::string what = Name(f) + " flags " + std::to_string(flags);
                const FunctionResult r = scan(f, 1, flags);
                EXPECT_EQ(r.number, 1) << what;
                EXPECT_EQ(AcqorError(), 10003) << what;
                EXPECT_EQ(acqor::Scan.Scanning, 0) << what;
                EXPECT_EQ(nidaq::LogLines(), std::vector<std::string>{}) << what;
            }
            for (double gain : Whole('g')) {
                const std::string what = Name(f) + " gain " + std::to_string(gain);
                const FunctionResult r = scan(f, gain, 0);
                EXPECT_EQ(r.number, 0) << what;
                EXPECT_EQ(AcqorError(), 0) << what;
                acqor::StopAcquisition(1);
            }
        }
    }
    // The generator's flags likewise.
    ASSERT_EQ(Number(Fn::fAcqor_OutputConfig, {1, 0, 0, 10}), 0);
    for (double flags : {kArgumentNaN, 4294967296.0}) {
        nidaq::ClearLog();
        const FunctionResult r = Call(Fn::fAcqor_WaveformGen,
                                      {FunctionArg::Num(1), FunctionArg::Str("w0,0"), FunctionArg::Num(flags)});
        EXPECT_EQ(r.number, 1) << flags;
        EXPECT_EQ(AcqorError(), 10003) << flags;
        EXPECT_EQ(nidaq::LogLines(), std::vector<std::string>{}) << flags;
    }
}

// The values a scan at the largest gain and at 0.5 writes: the codes
// divided by the gain the driver was given.
TEST_F(NumberArguments, TheVoltsOfAScanAreDividedByTheGainTheDriverWasGiven) {
    UseBoardWithOneGain();
    Wave("w0", 4);
    Wave("w1", 4);
    struct Case {
        double gain;
        int16_t driverGain;
        double divisor;
    };
    for (const Case& c : {Case{-1, -1, 0.5}, Case{32767, 32767, 32767}, Case{2.9, 2, 2}}) {
        nidaq::ClearLog();
        ASSERT_EQ(Call(Fn::fAcqor_ScanWaves, {FunctionArg::Num(1), FunctionArg::Num(c.gain), FunctionArg::Str("w0,0;w1,1"),
                                              FunctionArg::Num(0)})
                      .number,
                  0);
        ASSERT_FALSE(nidaq::Log().empty());
        bool found = false;
        for (const std::string& line : nidaq::LogLines())
            if (line.rfind("Lab_ISCAN_Start(1, 2, " + std::to_string(c.driverGain) + ",", 0) == 0) found = true;
        EXPECT_TRUE(found) << c.gain;
        EXPECT_DOUBLE_EQ(standin::LookUpWave("w1")->Real(3), 103 * kFactor / c.divisor) << c.gain;
    }
}

}  // namespace
}  // namespace acqor_test

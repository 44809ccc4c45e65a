// The thin functions that hand their numbers to one driver routine each:
// digital lines, ports and groups, event, general-purpose and interval
// counters, signal routing, calibration, MIO settings and device
// information; their failures, demo answers, counter buffers and the
// parameter constants.
#include "acqor_fixture.h"

#include "board_description.h"
#include "counter_buffers.h"
#include "counters.h"
#include "param_constants.h"

#include <cmath>
#include <limits>
#include <set>
#include <string_view>

namespace acqor_test {
namespace {

// Serves both as an argument no function can convert to a count and as the table mark for a failed
// reading. NaN compares unequal to itself, so expected NaNs are tested with std::isnan and never
// with EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class DriverFunctions : public AcqorTest {
protected:
    void SetUp() override {
        AcqorTest::SetUp();
        StartAndIdle();
        ResetBoardIn(1, 204);
        // Comes last so that nothing logged while starting and resetting the board counts in a
        // test's Lines().
        nidaq::ClearLog();
    }
    // fAcqor_SetCounters kinds: 0 event, 1 interval, 2 general-purpose.
    void SetCounterKind(int kind) { ASSERT_EQ(Number(Fn::fAcqor_SetCounters, {1, double(kind), 0, 0}), 0); }
    // An ASSERT inside a helper only leaves the helper, so after a failure here the calling test
    // still runs on, outside demo mode.
    void EnterDemoMode() { ASSERT_EQ(Call(Fn::fAcqor_SetDemoMode, {1}).error, 0); }
    std::vector<std::string> Lines() { return nidaq::LogLines(); }
    // The answer and the result of a call whose result starts as -7.
    FunctionResult CallKeepingResult(Fn f, const std::vector<double>& args) {
        // The starting value -7 is none of the expected results 0, 1 or NaN, so a function that
        // forgets to store its result shows up as -7.
        FunctionResult r;
        r.error = CallKeeping(f, args, -7, &r.number);
        return r;
    }
    // Gives -1 when the package variable does not exist, so a missing variable fails a comparison
    // with 0 as well as one with 1.
    double OverflowFlag() {
        standin::Variable* v = PackageVariable("Acqor_MIOEvCntOverFlow");
        return v != nullptr ? v->real : -1;
    }
};

// Each function's arguments, the one driver call they make and the result.
TEST_F(DriverFunctions, EachFunctionMakesItsOneDriverCall) {
    // One row: the arguments as the user passes them, the exact log line with the numbers as the
    // driver received them, and the result handed back.
    struct Case {
        Fn function;
        std::vector<double> args;
        const char* call;
        double result;
    };
    nidaq::SetBoard(2, 204);  // the digital functions address any board
    // The rows share the driver's state, so their order matters. Port 1 of board 2 is written with
    // 0x1A5, which is 421, and masked to 421 - 256 = 165; the next row reads that 0xA5 back. In
    // the same way the group reads the 70000 written before it, the interval counter reads 65535
    // after its setup and 0 after its reset, and device information 14000 reads the 19600 just
    // set.
    const Case cases[] = {
        {Fn::fAcqor_DIG_Line_Config, {1, 0, 3, 1}, "DIG_Line_Config(1, 0, 3, 1) -> 0", 0},
        // Any state but 0 writes 1.
        {Fn::fAcqor_DIG_Out_Line, {1, 0, 2, 0.5}, "DIG_Out_Line(1, 0, 2, 1) -> 0", 0},
        {Fn::fAcqor_DIG_In_Line, {1, 0, 2}, "DIG_In_Line(1, 0, 2) -> 0", 1},
        // No handshaking; any direction but 0 is output; the fourth value is
        // not used.
        {Fn::fAcqor_DIG_Port_Config, {1, 2, 0.5, 99}, "DIG_Prt_Config(1, 2, 0, 1) -> 0", 0},
        {Fn::fAcqor_DIG_Out_Port, {2, 1, 0x1A5}, "DIG_Out_Prt(2, 1, 165) -> 0", 0},
        {Fn::fAcqor_DIG_In_Port, {2, 1}, "DIG_In_Prt(2, 1) -> 0", 0xA5},
        {Fn::fAcqor_DIG_Grp_Config, {1, 1, 2, 0, 1}, "DIG_Grp_Config(1, 1, 2, 0, 1) -> 0", 0},
        {Fn::fAcqor_DIG_Grp_Mode, {1, 1, 0, 1, 0, 1, 5}, "DIG_Grp_Mode(1, 1, 0, 1, 0, 1, 5) -> 0", 0},
        {Fn::fAcqor_DIG_Grp_Status, {1, 1}, "DIG_Grp_Status(1, 1) -> 0", 1},
        {Fn::fAcqor_DIG_Out_Group, {1, 1, 70000}, "DIG_Out_Grp(1, 1, 70000) -> 0", 0},
        {Fn::fAcqor_DIG_In_Group, {1, 1}, "DIG_In_Grp(1, 1) -> 0", 70000},
        {Fn::fAcqor_CTR_Config, {1, 2, 1, 0, 1, 0}, "CTR_Config(1, 2, 1, 0, 1, 0) -> 0", 0},
        {Fn::fAcqor_CTR_EvCount, {1, 2, 3, 1}, "CTR_EvCount(1, 2, 3, 1) -> 0", 0},
        {Fn::fAcqor_CTR_FOUT_Config, {1, 1, 1, 3, 4}, "CTR_FOUT_Config(1, 1, 1, 3, 4) -> 0", 0},
        // Mode 0 turns the output off with timebase and division 1.
        {Fn::fAcqor_CTR_FOUT_Config, {1, 1, 0, 3, 4}, "CTR_FOUT_Config(1, 1, 0, 1, 1) -> 0", 0},
        {Fn::fAcqor_CTR_Period, {1, 2, 4}, "CTR_Period(1, 2, 4) -> 0", 0},
        {Fn::fAcqor_CTR_Pulse, {1, 2, 1, 40000, 5}, "CTR_Pulse(1, 2, 1, 40000, 5) -> 0", 0},
        {Fn::fAcqor_CTR_Reset, {1, 2, 1}, "CTR_Reset(1, 2, 1) -> 0", 0},
        {Fn::fAcqor_CTR_Restart, {1, 2}, "CTR_Restart(1, 2) -> 0", 0},
        {Fn::fAcqor_CTR_Square, {1, 2, 1, 10, 20}, "CTR_Square(1, 2, 1, 10, 20) -> 0", 0},
        {Fn::fAcqor_CTR_State, {1, 2}, "CTR_State(1, 2) -> 0", 1},
        {Fn::fAcqor_CTR_Stop, {1, 2}, "CTR_Stop(1, 2) -> 0", 0},
        {Fn::fAcqor_ICTR_Setup, {1, 0, 2, 65535, 0}, "ICTR_Setup(1, 0, 2, 65535, 0) -> 0", 0},
        {Fn::fAcqor_ICTR_Read, {1, 0}, "ICTR_Read(1, 0) -> 0", 65535},
        {Fn::fAcqor_ICTR_Reset, {1, 0, 0.25}, "ICTR_Reset(1, 0, 1) -> 0", 0},
        {Fn::fAcqor_ICTR_Read, {1, 0}, "ICTR_Read(1, 0) -> 0", 0},
        // Constants above 32767 reach the driver whole.
        {Fn::fAcqor_GPCTR_Set_Application, {1, 13300, 33100}, "GPCTR_Set_Application(1, 13300, 33100) -> 0", 0},
        {Fn::fAcqor_GPCTR_Change_Parameter, {1, 13300, 17200, 70000},
         "GPCTR_Change_Parameter(1, 13300, 17200, 70000) -> 0", 0},
        {Fn::fAcqor_GPCTR_Control, {1, 13400, 15450}, "Counter_Control(1, 13400, 15450) -> 0", 0},
        {Fn::fAcqor_GPCTR_Watch, {1, 13400, 11200}, "GPCTR_Watch(1, 13400, 11200) -> 0", 26200},
        {Fn::fAcqor_Select_Signal, {1, 20100, 28100, 18100}, "Select_Signal(1, 20100, 28100, 18100) -> 0", 0},
        // The ninth and tenth values are voltages.
        {Fn::fAcqor_Calibrate_1200, {1, 2, 1, 3, 4, 5, 6, 7, 2.5, 4.75},
         "Calibrate_1200(1, 2, 1, 3, 4, 5, 6, 7, 2.5, 4.75) -> 0", 0},
        {Fn::fAcqor_Calibrate_E_Series, {1, 32700, 37000, 5.0}, "Calibrate_E_Series(1, 32700, 37000, 5) -> 0", 0},
        {Fn::fAcqor_MIO_Config, {1, 1, 0}, "MIO_Config(1, 1, 0) -> 0", 0},
        {Fn::fAcqor_Set_DAQ_Device_Info, {1, 14000, 19600}, "Set_DAQ_Device_Info(1, 14000, 19600) -> 0", 0},
        {Fn::fAcqor_Get_DAQ_Device_Info, {1, 14000}, "Get_DAQ_Device_Info(1, 14000) -> 0", 19600},
        {Fn::fAcqor_Get_DAQ_Device_Info, {1, 15300}, "Get_DAQ_Device_Info(1, 15300) -> 0", 204},
    };
    for (const Case& c : cases) {
        const std::string name = acqor::kFunctionTable[acqor::Index(c.function)].name;
        // Clearing for each row lets the comparison below demand exactly one line: a second driver
        // call fails the row just as a wrong argument does.
        nidaq::ClearLog();
        double result = -7;
        // The returned 0 says only that the call raised no error. The result is checked separately
        // and must have replaced the -7.
        EXPECT_EQ(CallKeeping(c.function, c.args, -7, &result), 0) << name;
        EXPECT_EQ(result, c.result) << name;
        EXPECT_EQ(Lines(), std::vector<std::string>{c.call}) << name;
        EXPECT_EQ(AcqorError(), 0) << name;
    }
}

// A driver failure reaches Acqor_ERROR with the failed result; only the
// functions of newer drivers answer 10067 for a driver without the routine.
TEST_F(DriverFunctions, DriverFailuresGiveTheFailedResultAndOnlyNewerFunctionsAnswer10067) {
    // The ordinal selects the driver routine whose status is forced. The newer flag marks
    // functions that answer 10067 as the call's own error when the driver lacks their routine.
    struct Case {
        Fn function;
        std::vector<double> args;
        int ordinal;
        double failedResult;  // NaN: a reading that failed
        bool newer;
    };
    // Kind 2 keeps the CTR_ rows alive, since most of them refuse kind 1 with 10063. The buffer is
    // for the retrieving row, which without one would stop at 10070 and never show the forced
    // status. Both steps must be done before any status is forced.
    SetCounterKind(2);
    ASSERT_EQ(Number(Fn::fAcqor_GPCTR_Config_Buffer, {1, 13300, 0, 10}), 0);
    const Case cases[] = {
        {Fn::fAcqor_DIG_Line_Config, {1, 0, 3, 1}, 35, 1, false},
        {Fn::fAcqor_DIG_In_Line, {1, 0, 2}, 33, kNaN, false},
        {Fn::fAcqor_DIG_Out_Line, {1, 0, 2, 1}, 36, 1, false},
        {Fn::fAcqor_DIG_Port_Config, {1, 0, 1, 0}, 38, 1, false},
        {Fn::fAcqor_DIG_Out_Port, {1, 0, 3}, 37, 1, false},
        {Fn::fAcqor_DIG_Grp_Config, {1, 1, 2, 0, 1}, 40, 1, false},
        {Fn::fAcqor_DIG_Grp_Mode, {1, 1, 0, 1, 0, 1, 5}, 41, 1, false},
        {Fn::fAcqor_DIG_Grp_Status, {1, 1}, 42, kNaN, false},
        {Fn::fAcqor_DIG_In_Group, {1, 1}, 43, kNaN, false},
        {Fn::fAcqor_DIG_Out_Group, {1, 1, 5}, 44, 1, false},
        {Fn::fAcqor_CTR_Config, {1, 2, 1, 0, 1, 0}, 87, 1, false},
        {Fn::fAcqor_CTR_EvCount, {1, 2, 3, 1}, 88, 1, false},
        {Fn::fAcqor_CTR_FOUT_Config, {1, 1, 1, 3, 4}, 90, 1, false},
        {Fn::fAcqor_CTR_Period, {1, 2, 4}, 91, 1, false},
        {Fn::fAcqor_CTR_Pulse, {1, 2, 1, 4, 5}, 93, 1, false},
        {Fn::fAcqor_CTR_Reset, {1, 2, 1}, 94, 1, false},
        {Fn::fAcqor_CTR_Restart, {1, 2}, 95, 1, false},
        {Fn::fAcqor_CTR_Square, {1, 2, 1, 10, 20}, 96, 1, false},
        {Fn::fAcqor_CTR_State, {1, 2}, 97, kNaN, false},
        {Fn::fAcqor_CTR_Stop, {1, 2}, 99, 1, false},
        {Fn::fAcqor_ICTR_Setup, {1, 0, 2, 100, 0}, 100, 1, false},
        {Fn::fAcqor_ICTR_Read, {1, 0}, 101, kNaN, false},
        {Fn::fAcqor_ICTR_Reset, {1, 0, 0}, 102, 1, false},
        {Fn::fAcqor_GPCTR_Change_Parameter, {1, 13300, 17200, 1}, 183, 1, true},
        {Fn::fAcqor_GPCTR_Control, {1, 13300, 11100}, 185, 1, true},
        {Fn::fAcqor_GPCTR_Set_Application, {1, 13300, 33100}, 186, 1, true},
        {Fn::fAcqor_GPCTR_Watch, {1, 13300, 11200}, 187, kNaN, true},
        {Fn::fAcqor_GPCTR_Retrieve_Data, {}, 187, 1, true},
        {Fn::fAcqor_Select_Signal, {1, 20100, 28100, 18100}, 191, 1, true},
        {Fn::fAcqor_Calibrate_1200, {1, 2, 1, 3, 4, 5, 6, 7, 2.5, 4.75}, 217, 1, true},
        {Fn::fAcqor_MIO_Config, {1, 1, 0}, 156, 1, true},
        {Fn::fAcqor_Get_DAQ_Device_Info, {1, 15300}, 203, kNaN, true},
        {Fn::fAcqor_Set_DAQ_Device_Info, {1, 14000, 19600}, 202, 1, true},
    };
    standin::Wave& wave = standin::MakeWave("counts", standin::num_type::kFloat64, {10});
    // The first two statuses mean a driver without the routine, -10003 is an ordinary failure, and
    // 7 shows that a positive status counts as a failure too.
    for (int16_t status : {int16_t(-10240), int16_t(-10241), int16_t(-10003), int16_t(7)}) {
        for (const Case& c : cases) {
            const std::string name = acqor::kFunctionTable[acqor::Index(c.function)].name;
            // Ordinal 187 appears in two rows, because retrieving data begins with a GPCTR_Watch
            // call and so fails through that routine.
            nidaq::InjectStatus(c.ordinal, status);
            FunctionResult r;
            // This function takes a wave handle, which a vector of doubles cannot carry, so its
            // row has no arguments and they are built here.
            if (c.function == Fn::fAcqor_GPCTR_Retrieve_Data)
                r = Call(c.function, {FunctionArg::Num(1), FunctionArg::Num(13300), FunctionArg::WaveArg(wave.Block())});
            else
                r = CallKeepingResult(c.function, c.args);
            // Status 0 is success, so the next row meets a working driver again and each failure
            // belongs to one row only.
            nidaq::InjectStatus(c.ordinal, 0);
            const bool tooOld = status == -10240 || status == -10241;
            // For example, GPCTR_Control with -10240 returns 10067, while DIG_Out_Line with the
            // same status returns 0. In both cases Acqor_ERROR holds -10240 itself, as checked
            // below.
            EXPECT_EQ(r.error, c.newer && tooOld ? 10067 : 0) << name << " " << status;
            if (std::isnan(c.failedResult)) EXPECT_TRUE(std::isnan(r.number)) << name << " " << status;
            else EXPECT_EQ(r.number, c.failedResult) << name << " " << status;
            EXPECT_EQ(AcqorError(), status) << name << " " << status;
        }
    }
}

// These functions differ from the table of failures above: a caller cannot tell their failure from
// the result alone and has to look at Acqor_ERROR.
TEST_F(DriverFunctions, ReadingsThatKeepWhatTheDriverGaveAfterAFailure) {
    // A port's pattern and an event count are results also after a failure.
    nidaq::SetEventCounts(1, 2, {70000});
    // The driver's count of 70000 exceeds 16 bits, so the result is 70000 - 65536 = 4464 and the
    // overflow flag is set. The next reading, 12, clears the flag again.
    EXPECT_EQ(Number(Fn::fAcqor_CTR_EvRead, {1, 2}), 70000 - 65536);
    EXPECT_EQ(OverflowFlag(), 1);
    nidaq::SetEventCounts(1, 2, {12});
    EXPECT_EQ(Number(Fn::fAcqor_CTR_EvRead, {1, 2}), 12);
    EXPECT_EQ(OverflowFlag(), 0);
    nidaq::InjectStatus(89, -10003);
    // The failed reading gives a plain 0, where CTR_State gives NaN in the same situation.
    EXPECT_EQ(Number(Fn::fAcqor_CTR_EvRead, {1, 2}), 0);
    EXPECT_EQ(AcqorError(), -10003);
    nidaq::InjectStatus(34, -10401);
    EXPECT_EQ(Number(Fn::fAcqor_DIG_In_Port, {1, 0}), 0);
    EXPECT_EQ(AcqorError(), -10401);

    // The E-series calibration's failed result is the status itself.
    nidaq::InjectStatus(219, -10003);
    // Here the result is -10003 where the other setting functions would give 1, and the call
    // itself still reports no error.
    const FunctionResult r = Call(Fn::fAcqor_Calibrate_E_Series, {1, 1, 1, 5});
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.number, -10003);
    EXPECT_EQ(AcqorError(), -10003);

    // An old driver lacks the routines of newer drivers only.
    nidaq::ClearInjectedStatuses();
    // From here every newer routine answers -10240 while the older ones go on working, which is
    // why DIG_Out_Line below still succeeds.
    nidaq::SetOldDriver(-10240);
    EXPECT_EQ(Call(Fn::fAcqor_Calibrate_1200, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}).error, 10067);
    EXPECT_EQ(Call(Fn::fAcqor_DIG_Out_Line, {1, 0, 0, 1}).number, 0);
    EXPECT_EQ(AcqorError(), 0);
    // The call's own error is not looked at here; the point is that Acqor_ERROR keeps the driver's
    // status and is not replaced by 10067.
    Call(Fn::fAcqor_MIO_Config, {1, 0, 0});
    EXPECT_EQ(AcqorError(), -10240);
}

// Board 2 exists in the driver but was not reset in the package. Functions that check the slot
// stop with 10055 before any driver call; the others pass the number on and succeed. Adding or
// dropping a check in one of them changes its row here.
TEST_F(DriverFunctions, SlotChecksWhereTheFunctionsMakeThem) {
    nidaq::SetBoard(2, 204);
    struct Case {
        Fn function;
        std::vector<double> args;
        bool checked;
    };
    const Case cases[] = {
        {Fn::fAcqor_DIG_Out_Line, {2, 0, 0, 1}, false},   {Fn::fAcqor_ICTR_Read, {2, 0}, false},
        {Fn::fAcqor_CTR_Period, {2, 0, 1}, false},        {Fn::fAcqor_GPCTR_Set_Application, {2, 13300, 1}, false},
        {Fn::fAcqor_CTR_Stop, {2, 0}, true},              {Fn::fAcqor_GPCTR_Control, {2, 13300, 1}, true},
        {Fn::fAcqor_MIO_Config, {2, 0, 0}, true},         {Fn::fAcqor_Get_DAQ_Device_Info, {2, 15300}, true},
        {Fn::fAcqor_GPCTR_Counting_Finished, {2, 13300}, true},
    };
    for (const Case& c : cases) {
        const std::string name = acqor::kFunctionTable[acqor::Index(c.function)].name;
        nidaq::ClearLog();
        CallKeepingResult(c.function, c.args);
        if (c.checked) {
            EXPECT_EQ(AcqorError(), 10055) << name;
            EXPECT_TRUE(Lines().empty()) << name;
        } else {
            EXPECT_EQ(AcqorError(), 0) << name;
            // Exactly one line proves that the unchecked function really reached the driver and
            // did not merely skip its work without an error.
            EXPECT_EQ(Lines().size(), 1u) << name;
        }
    }
}

// The demo answers come from state shared between functions, so the expected values depend on the
// order of the calls. Inserting or moving a reading shifts those after it.
TEST_F(DriverFunctions, DemoAnswersWithoutTheDriver) {
    EnterDemoMode();
    nidaq::ClearLog();
    // The low byte of the value written, 0xA5, becomes the next port reading, and each reading
    // then moves it up by one. Port and group share the sequence: the group takes 0xA7 and the
    // port goes on with 0xA8.
    EXPECT_EQ(Number(Fn::fAcqor_DIG_Out_Port, {1, 0, 0x1A5}), 0);
    EXPECT_EQ(Number(Fn::fAcqor_DIG_In_Port, {1, 0}), 0xA5);
    EXPECT_EQ(Number(Fn::fAcqor_DIG_In_Port, {1, 0}), 0xA6);
    EXPECT_EQ(Number(Fn::fAcqor_DIG_In_Group, {1, 0}), 0xA7);
    EXPECT_EQ(Number(Fn::fAcqor_DIG_In_Port, {1, 0}), 0xA8);
    // The three line readings 1, 0, 1 equal the lowest bits of 0xA9, 0xAA and 0xAB, the values
    // that follow the last port reading.
    EXPECT_EQ(Number(Fn::fAcqor_DIG_In_Line, {1, 0, 0}), 1);
    EXPECT_EQ(Number(Fn::fAcqor_DIG_In_Line, {1, 0, 0}), 0);
    EXPECT_EQ(Number(Fn::fAcqor_DIG_In_Line, {1, 0, 0}), 1);
    EXPECT_EQ(Number(Fn::fAcqor_DIG_Grp_Status, {1, 0}), 1);
    EXPECT_EQ(Number(Fn::fAcqor_ICTR_Read, {1, 3}), 13335);
    EXPECT_EQ(Number(Fn::fAcqor_ICTR_Setup, {1, 0, 0, 5, 0}), 0);
    EXPECT_EQ(Number(Fn::fAcqor_Get_DAQ_Device_Info, {1, 15300}), 26400);
    EXPECT_EQ(Number(Fn::fAcqor_Calibrate_E_Series, {1, 1, 1, 5}), 0);

    // The event count: readings count up, the state is its lowest bit, a reset
    // starts it again, and past 65535 it restarts with the overflow flag.
    EXPECT_EQ(Number(Fn::fAcqor_CTR_EvRead, {1, 0}), 0);
    EXPECT_EQ(Number(Fn::fAcqor_CTR_EvRead, {1, 0}), 1);
    EXPECT_EQ(OverflowFlag(), 0);
    EXPECT_EQ(Number(Fn::fAcqor_CTR_State, {1, 0}), 0);  // count 2
    EXPECT_EQ(Number(Fn::fAcqor_CTR_State, {1, 0}), 1);  // count 3
    EXPECT_EQ(Number(Fn::fAcqor_CTR_Reset, {1, 0, 0}), 0);
    EXPECT_EQ(Number(Fn::fAcqor_CTR_EvRead, {1, 0}), 0);
    // Set directly to get to the 16-bit limit without 65536 readings. The reading of 65535 is
    // still in range; the next one gives 0 with the flag set, and the one after gives 1 and clears
    // it, so the flag describes the latest reading only.
    acqor::DemoEventCount = 65535;
    EXPECT_EQ(Number(Fn::fAcqor_CTR_EvRead, {1, 0}), 65535);
    EXPECT_EQ(OverflowFlag(), 0);
    EXPECT_EQ(Number(Fn::fAcqor_CTR_EvRead, {1, 0}), 0);
    EXPECT_EQ(OverflowFlag(), 1);
    EXPECT_EQ(Number(Fn::fAcqor_CTR_EvRead, {1, 0}), 1);
    EXPECT_EQ(OverflowFlag(), 0);

    // The counter buffer is made in demo mode too, and watched as full.
    EXPECT_EQ(Number(Fn::fAcqor_GPCTR_Config_Buffer, {1, 13300, 0, 50}), 0);
    // Both questions answer with the 50 points of the buffer just made, whereas counter 13400,
    // which has none, answers 0.
    EXPECT_EQ(Number(Fn::fAcqor_GPCTR_Watch, {1, 13300, 11500}), 50);
    EXPECT_EQ(Number(Fn::fAcqor_GPCTR_Watch, {1, 13300, 13200}), 50);
    EXPECT_EQ(Number(Fn::fAcqor_GPCTR_Watch, {1, 13400, 11500}), 0);
    EXPECT_EQ(Number(Fn::fAcqor_GPCTR_Watch, {1, 13300, 11200}), 26200);
    EXPECT_EQ(Number(Fn::fAcqor_GPCTR_Watch, {1, 13300, 15800}), 39100);
    EXPECT_EQ(Number(Fn::fAcqor_GPCTR_Watch, {1, 13300, 27250}), 24050);
    // The wave has room enough, so only its number type can be the reason for the refusal. Demo
    // mode does not skip this check.
    standin::Wave& wave = standin::MakeWave("demo", standin::num_type::kUInt32, {60});
    EXPECT_EQ(Call(Fn::fAcqor_GPCTR_Retrieve_Data,
                   {FunctionArg::Num(1), FunctionArg::Num(13300), FunctionArg::WaveArg(wave.Block())})
                  .number,
              1);  // an unsigned 32-bit wave is none of the three types
    EXPECT_EQ(AcqorError(), 10069);
    standin::Wave& doubles = standin::MakeWave("demoD", standin::num_type::kFloat64, {60});
    EXPECT_EQ(Call(Fn::fAcqor_GPCTR_Retrieve_Data,
                   {FunctionArg::Num(1), FunctionArg::Num(13300), FunctionArg::WaveArg(doubles.Block())})
                  .number,
              0);
    // More than 40 different values among 50 show that the demo data vary, without tying the test
    // to exact numbers. Point 50 is the first beyond the buffer and must stay 0.
    std::set<double> distinct;
    for (int i = 0; i < 50; ++i) distinct.insert(doubles.Real(i));
    EXPECT_GT(distinct.size(), 40u);
    EXPECT_EQ(doubles.Real(50), 0);

    // The log was cleared right after demo mode began, so this covers every call of the test,
    // buffer configuration and calibration included.
    EXPECT_TRUE(Lines().empty());
}

// Kind 1 makes the event counter functions stop with 10063 before the driver is called. CTR_Period
// is the exception and goes through, as the end of the first part shows.
TEST_F(DriverFunctions, EventCounterFunctionsRefuseIntervalCounterBoards) {
    SetCounterKind(1);
    nidaq::ClearLog();
    const std::vector<std::pair<Fn, std::vector<double>>> calls = {
        {Fn::fAcqor_CTR_Config, {1, 0, 0, 0, 0, 0}}, {Fn::fAcqor_CTR_EvCount, {1, 0, 0, 0}},
        {Fn::fAcqor_CTR_EvRead, {1, 0}},             {Fn::fAcqor_CTR_FOUT_Config, {1, 1, 0, 0, 0}},
        {Fn::fAcqor_CTR_Pulse, {1, 0, 0, 0, 0}},     {Fn::fAcqor_CTR_Reset, {1, 0, 0}},
        {Fn::fAcqor_CTR_Restart, {1, 0}},            {Fn::fAcqor_CTR_Square, {1, 0, 0, 0, 0}},
        {Fn::fAcqor_CTR_State, {1, 0}},              {Fn::fAcqor_CTR_Stop, {1, 0}},
    };
    for (const auto& [function, args] : calls) {
        const std::string name = acqor::kFunctionTable[acqor::Index(function)].name;
        double result = -7;
        // The refusal is not an error of the call itself: it returns 0, and only Acqor_ERROR and
        // the result tell of it.
        EXPECT_EQ(CallKeeping(function, args, -7, &result), 0) << name;
        EXPECT_EQ(AcqorError(), 10063) << name;
        // Only these two return a measured value, so their failed result is NaN; the others answer
        // 1.
        const bool reading = function == Fn::fAcqor_CTR_EvRead || function == Fn::fAcqor_CTR_State;
        if (reading) EXPECT_TRUE(std::isnan(result)) << name;
        else EXPECT_EQ(result, 1) << name;
    }
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Number(Fn::fAcqor_CTR_Period, {1, 0, 1}), 0);
    EXPECT_EQ(Lines(), std::vector<std::string>{"CTR_Period(1, 0, 1) -> 0"});

    // Only port 1 has a frequency output, on any board.
    SetCounterKind(0);
    nidaq::ClearLog();
    // The second argument is the port. The rows above used port 1, so their 10063 came from the
    // counter kind; here the kind is allowed and port 2 alone gives 10064.
    EXPECT_EQ(Number(Fn::fAcqor_CTR_FOUT_Config, {1, 2, 1, 1, 2}), 1);
    EXPECT_EQ(AcqorError(), 10064);
    EXPECT_TRUE(Lines().empty());
}

// The check has to see the whole number, before it is narrowed to 16 bits. Narrowed first, -1
// would become 65535, 65536 would become 0 and 1e12 would become 4096, all of them acceptable
// counts. The value 1.9 is refused as well, so it is not rounded up to 2.
TEST_F(DriverFunctions, IntervalCounterCountsOfOneOrOutside16BitsAreRefused) {
    const struct {
        double count;
        bool accepted;
    } cases[] = {{0, true}, {2, true}, {65535, true}, {1, false}, {-1, false}, {65536, false}, {kNaN, false},
                 {1.9, false}, {1e12, false}};
    for (const auto& c : cases) {
        nidaq::ClearLog();
        const double result = Number(Fn::fAcqor_ICTR_Setup, {1, 0, 2, c.count, 0});
        EXPECT_EQ(result, c.accepted ? 0 : 1) << c.count;
        EXPECT_EQ(AcqorError(), c.accepted ? 0 : 10048) << c.count;
        EXPECT_EQ(Lines().size(), c.accepted ? 1u : 0u) << c.count;
    }
}

// Adds general-purpose counters, kind 2, to the setup. No counter has a buffer at the start; a
// test makes one with fAcqor_GPCTR_Config_Buffer before data can be retrieved.
class CounterBuffers : public DriverFunctions {
protected:
    void SetUp() override {
        DriverFunctions::SetUp();
        SetCounterKind(2);
    }
    // The handle may be nullptr, which stands for a call without a wave.
    FunctionResult Retrieve(double counter, Handle wave) {
        return Call(Fn::fAcqor_GPCTR_Retrieve_Data,
                    {FunctionArg::Num(1), FunctionArg::Num(counter), FunctionArg::WaveArg(wave)});
    }
};

TEST_F(CounterBuffers, RetrievedValuesAreTheDriversBoundedByTheWaveAndTheBuffer) {
    // The buffer must be there and the counter armed, in this order, before the first retrieval;
    // arming is what makes it ask the driver a second question.
    ASSERT_EQ(Number(Fn::fAcqor_GPCTR_Config_Buffer, {1, 13400, 0, 500}), 0);
    ASSERT_EQ(Number(Fn::fAcqor_GPCTR_Control, {1, 13400, 11100}), 0);  // ND_ARM
    standin::Wave& wave = standin::MakeWave("w", standin::num_type::kFloat64, {100});
    nidaq::ClearLog();
    // The function asks for 11200 first and, as the counter is armed, for 11500 next. The wave of
    // 100 points then limits the copy, although the buffer holds 500.
    EXPECT_EQ(Retrieve(13400, wave.Block()).number, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"GPCTR_Watch(1, 13400, 11200) -> 0",
                                                 "GPCTR_Watch(1, 13400, 11500) -> 0"}));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(wave.Real(i), nidaq::CounterSequenceValue(uint32_t(i))) << i;

    // 32-bit integer and single-precision waves take them too; a longer wave
    // gets the buffer's points and keeps the rest.
    standin::Wave& ints = standin::MakeWave("i", standin::num_type::kInt32, {600});
    EXPECT_EQ(Retrieve(13400, ints.Block()).number, 0);
    EXPECT_EQ(ints.Real(499), nidaq::CounterSequenceValue(499));
    EXPECT_EQ(ints.Real(500), 0);
    standin::Wave& floats = standin::MakeWave("f", standin::num_type::kFloat32, {3});
    EXPECT_EQ(Retrieve(13400, floats.Block()).number, 0);
    EXPECT_EQ(floats.Real(2), nidaq::CounterSequenceValue(2));

    // Not armed: the whole buffer as it is.
    ASSERT_EQ(Number(Fn::fAcqor_GPCTR_Control, {1, 13400, 15450}), 0);  // ND_DISARM
    nidaq::ClearLog();
    // Only the first question is logged now, since a disarmed counter needs no number of points
    // from the driver.
    EXPECT_EQ(Retrieve(13400, wave.Block()).number, 0);
    EXPECT_EQ(Lines(), std::vector<std::string>{"GPCTR_Watch(1, 13400, 11200) -> 0"});
}

TEST_F(CounterBuffers, WrongCountersWavesAndMissingBuffersAreRefused) {
    standin::Wave& doubles = standin::MakeWave("d", standin::num_type::kFloat64, {10});
    // The two refusals differ: 13301 is no counter at all and gives 10068, while 13300 is a valid
    // one that has no buffer yet and gives 10070.
    EXPECT_EQ(Retrieve(13301, doubles.Block()).number, 1);
    EXPECT_EQ(AcqorError(), 10068);
    EXPECT_EQ(Retrieve(13300, doubles.Block()).number, 1);
    EXPECT_EQ(AcqorError(), 10070);
    EXPECT_EQ(Number(Fn::fAcqor_GPCTR_Config_Buffer, {1, 13301, 0, 10}), 1);
    EXPECT_EQ(AcqorError(), 10068);
    EXPECT_EQ(Number(Fn::fAcqor_GPCTR_Counting_Finished, {1, 13299}), 1);
    EXPECT_EQ(AcqorError(), 10068);

    // With a buffer made and the counter armed, the refusals that follow can come only from the
    // wave.
    ASSERT_EQ(Number(Fn::fAcqor_GPCTR_Config_Buffer, {1, 13300, 0, 10}), 0);
    ASSERT_EQ(Number(Fn::fAcqor_GPCTR_Control, {1, 13300, 11100}), 0);
    const struct {
        int32_t type;
        int32_t error;
    } refused[] = {{standin::num_type::kInt16, 10069}, {standin::num_type::kInt8, 10069},
                   {standin::num_type::kUInt16, 10069}, {standin::num_type::kFloat64 | 1, 10016},
                   {standin::num_type::kUInt32, 10069}};
    for (const auto& c : refused) {
        standin::Wave& w = standin::MakeWave("r" + std::to_string(c.type), c.type, {10});
        // A refused wave must not be written to nor marked as changed, so both its stamp and its
        // values are compared.
        const int32_t stamp = w.ModificationStamp();
        EXPECT_EQ(Retrieve(13300, w.Block()).number, 1) << c.type;
        EXPECT_EQ(AcqorError(), c.error) << c.type;
        EXPECT_EQ(w.ModificationStamp(), stamp) << c.type;
        for (int i = 0; i < 10; ++i) EXPECT_EQ(w.Real(i), 0) << c.type;
    }
    // Only the failed result is required for a missing wave; which code Acqor_ERROR gets is left
    // open.
    EXPECT_EQ(Retrieve(13300, nullptr).number, 1);

    // Counting finished: the counter is reset and the buffer is gone.
    nidaq::ClearLog();
    double result = -7;
    // The starting value -7 must survive success, whereas a refused counter such as 13299 above
    // does store 1.
    EXPECT_EQ(CallKeeping(Fn::fAcqor_GPCTR_Counting_Finished, {1, 13300}, -7, &result), 0);
    EXPECT_EQ(result, -7);  // a successful finish leaves the result
    EXPECT_EQ(Lines(), std::vector<std::string>{"Counter_Control(1, 13300, 31200) -> 0"});
    // The counter itself is still valid, so 10070 here means that its buffer is gone.
    EXPECT_EQ(Retrieve(13300, doubles.Block()).number, 1);
    EXPECT_EQ(AcqorError(), 10070);
}

TEST_F(CounterBuffers, BufferSizesAreCheckedAndAFailedConfigurationKeepsTheBufferTheDriverHolds) {
    standin::MemoryManager& memory = TheHost().Memory();
    // Serves as the baseline for all block counts below: one buffer means one block more, and at
    // the end the count must be back here.
    const size_t pointers = memory.LivePtrCount();
    ASSERT_EQ(Number(Fn::fAcqor_GPCTR_Config_Buffer, {1, 13300, 0, 20}), 0);
    EXPECT_EQ(memory.LivePtrCount(), pointers + 1);
    EXPECT_EQ(acqor::CounterBufferOf(1, 0).points, 20);
    uint32_t* const first = acqor::CounterBufferOf(1, 0).data;

    // Counts below 1, or beyond what a block's signed 32-bit size holds, are
    // refused as numbers the function cannot take, and keep the buffer
    // there is.
    for (double points : {0.0, -5.0, kNaN, 536870912.0, 1073741823.0, 1073741824.0, 4e9}) {
        nidaq::ClearLog();
        // A point takes 4 bytes and a block's size must stay within 2147483647. 536870912 points
        // need 2147483648 bytes, one too many. In 32 bits, 1073741823 points would come out as -4
        // bytes and 1073741824 points as 0, so the count has to be checked before it is
        // multiplied.
        EXPECT_EQ(Number(Fn::fAcqor_GPCTR_Config_Buffer, {1, 13300, 0, points}), 1) << points;
        EXPECT_EQ(AcqorError(), 10003) << points;
        EXPECT_TRUE(Lines().empty()) << points;
        EXPECT_EQ(acqor::CounterBufferOf(1, 0).data, first);
        EXPECT_EQ(acqor::CounterBufferOf(1, 0).points, 20);
    }

    // The same size keeps the block; another size makes a new one.
    ASSERT_EQ(Number(Fn::fAcqor_GPCTR_Config_Buffer, {1, 13300, 0, 20}), 0);
    EXPECT_EQ(acqor::CounterBufferOf(1, 0).data, first);
    // The count of blocks stays at one above the baseline, so the block of 20 was freed when the
    // one of 30 took its place.
    ASSERT_EQ(Number(Fn::fAcqor_GPCTR_Config_Buffer, {1, 13300, 0, 30}), 0);
    EXPECT_EQ(memory.LivePtrCount(), pointers + 1);
    EXPECT_EQ(acqor::CounterBufferOf(1, 0).points, 30);
    uint32_t* const held = acqor::CounterBufferOf(1, 0).data;

    // The driver refuses a buffer of 40: it still holds the one of 30, which
    // stays the counter's; the refused one is freed.
    nidaq::InjectStatus(184, -10003);
    EXPECT_EQ(Number(Fn::fAcqor_GPCTR_Config_Buffer, {1, 13300, 0, 40}), 1);
    EXPECT_EQ(acqor::CounterBufferOf(1, 0).data, held);
    EXPECT_EQ(acqor::CounterBufferOf(1, 0).points, 30);
    EXPECT_EQ(memory.LivePtrCount(), pointers + 1);
    // The package's record and the driver must name the same block. Were the block of 30 freed
    // here, the driver would be left with a pointer to memory that is no longer the counter's.
    ASSERT_EQ(nidaq::HeldBuffers().size(), 1u);
    EXPECT_EQ(nidaq::HeldBuffers()[0].data, held);

    // A new experiment frees both buffers and resets both counters.
    nidaq::ClearInjectedStatuses();
    ASSERT_EQ(Number(Fn::fAcqor_GPCTR_Config_Buffer, {1, 13300, 0, 5}), 0);
    ASSERT_EQ(Number(Fn::fAcqor_GPCTR_Config_Buffer, {1, 13400, 0, 5}), 0);
    nidaq::ClearLog();
    // Both counters are reset in the driver, 13300 before 13400, and the block count returns to
    // the baseline, so neither buffer outlives the experiment.
    Send(MessageNewExperiment);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Counter_Control(1, 13300, 31200) -> 0",
                                                 "Counter_Control(1, 13400, 31200) -> 0"}));
    EXPECT_EQ(memory.LivePtrCount(), pointers);
    Idle();
    // The board and counter kind are set up again so that the refusal below tells of the missing
    // buffer and not of a board that was never reset.
    ResetBoardIn(1, 204);
    SetCounterKind(2);
    standin::Wave& doubles = standin::MakeWave("d", standin::num_type::kFloat64, {10});
    EXPECT_EQ(Retrieve(13300, doubles.Block()).number, 1);
    EXPECT_EQ(AcqorError(), 10070);
}

// ---- parameter constants ---------------------------------------------------------

TEST(ParamConstantTable, HasUniqueNonZeroValuesAndNoNameBeginsAnEarlierOne) {
    const acqor::ParamConstant* table = acqor::ParamConstantTable;
    ASSERT_EQ(acqor::kParamConstantCount, 216);
    std::set<int32_t> values;
    for (int i = 0; i < acqor::kParamConstantCount; ++i) {
        EXPECT_NE(table[i].value, 0) << table[i].name;
        // The insertion fails for a value already seen. Two names with one value would leave the
        // search by value with an ambiguous answer.
        EXPECT_TRUE(values.insert(table[i].value).second) << table[i].name;
        const std::string_view name = table[i].name;
        EXPECT_EQ(name.substr(0, 3), "ND_");
        // A shorter name has to stand before the longer ones that start with it: ND_COUNT ahead of
        // ND_COUNTER_0 passes, the reverse order fails. New entries must be placed accordingly.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(std::string_view(table[j].name).substr(0, name.size()), name)
                << name << " begins " << table[j].name;
    }
    // The entry just after the 216 counted ones is the end mark, so the array holds one element
    // more than kParamConstantCount.
    EXPECT_EQ(std::string_view(table[216].name), "Unknown Constant");
    EXPECT_EQ(table[216].value, -1);
}

// Uses the plain fixture, without a board reset, because looking up constants must work before any
// board is set up.
TEST_F(AcqorTest, ParamConstantsByNameAndByValueBeforeABoardReset) {
    StartAndIdle();
    Call(Fn::fAcqor_CurrentSlot);
    standin::MemoryManager& memory = TheHost().Memory();
    const size_t handles = memory.LiveHandleCount();
    const struct {
        const char* text;
        double value;
        double error;
    } names[] = {
        {"nd_counter_1", 13400, 0}, {"ND_COUNTER_0", 13300, 0}, {"ND_PFI", 28100, 0}, {"", 11020, 0},
        {"ND_COUNT", 13200, 0},     {"Nd_Yes", 39100, 0},       {"ND_CJ_TEMP", -32768, 0},
        {"ND_CURRENT_OUTPUT", 40200, 0}, {"ND_USER_EEPROM_AREA", 37000, 0},
        {"ND_COUNTER_2", -1, 10066}, {"ND_YES_", -1, 10066}, {"counter", -1, 10066},
    };
    for (const auto& n : names) {
        // Upper and lower case are treated alike, but extra characters are not accepted: ND_YES_
        // is refused although Nd_Yes is found. An unknown name gives -1 with 10066. The values
        // 40200 and -32768 show that results are not squeezed into 16 bits, where 40200 would turn
        // into -25336.
        const FunctionResult r = Call(Fn::fAcqor_Param_Constant, {FunctionArg::Str(n.text)});
        EXPECT_EQ(r.error, 0) << n.text;
        EXPECT_EQ(r.number, n.value) << n.text;
        EXPECT_EQ(AcqorError(), n.error) << n.text;
    }
    EXPECT_EQ(memory.LiveHandleCount(), handles);  // the texts are the function's

    const struct {
        double value;
        const char* name;
    } values[] = {{13300, "ND_COUNTER_0"}, {0, "Unknown Constant"}, {-1, "Unknown Constant"},
                  {13300.7, "ND_COUNTER_0"}, {-32768, "ND_CJ_TEMP"}, {40200, "ND_CURRENT_OUTPUT"},
                  {kNaN, "Unknown Constant"}, {1e300, "Unknown Constant"}};
    for (const auto& v : values) {
        // An unknown value is answered with a text and no error, unlike an unknown name. Fractions
        // are dropped, so 13300.7 finds the entry of 13300, and numbers that fit no integer, such
        // as NaN and 1e300, count as unknown.
        EXPECT_EQ(Text(Fn::fAcqor_Param_ConstantName, {v.value}), v.name) << v.value;
        EXPECT_EQ(AcqorError(), 0) << v.value;
    }
}

}  // namespace
}  // namespace acqor_test

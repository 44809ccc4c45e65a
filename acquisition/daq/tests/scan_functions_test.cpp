// The scan functions through the dispatcher, on boards of the simulated
// driver and in demo mode: scans that wait for their end, background scans
// carried on by idle messages, repeated fills, single scans, and what bad
// input and driver failures leave behind.
#include "scan_test_fixture.h"

#include "board_description.h"
#include "demo_samples.h"
#include "scan_state.h"

#include <standin/fifos.h>
#include <standin/waves.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace acqor_test {
namespace {

TEST_F(ScanTest, AScanThatWaitsFillsTheWavesInScanOrderOnEachKindOfBoard) {
    struct Case {
        const char* board;
        bool oneGain;
        double w0Offset, w1Offset;  // x offsets: the sample's time within the scan
    };
    for (const Case& c : {Case{"per-channel gains", false, 0, -1}, Case{"one gain", true, 0.5e-3, 0}}) {
        SCOPED_TRACE(c.board);
        acqor::StopAcquisition(1);
        ResetBoardIn(1);
        ASSERT_EQ(Number(Fn::fAcqor_InputConfig, {1, 0, 0, 20}), 0);
        if (c.oneGain) UseBoardWithOneGain();
        standin::Wave& w0 = Wave("w0", 500);
        standin::Wave& w1 = Wave("w1", 500, num_type::kFloat32);
        TheHost().ClearRequestLog();
        nidaq::ClearLog();
        const FunctionResult r = Scan(Fn::fAcqor_ScanWaves, "w0,0;w1,1");
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(r.number, 0);
        EXPECT_EQ(AcqorError(), 0);
        ExpectGenerated(w0, 0, 500);
        ExpectGenerated(w1, 1, 500);
        EXPECT_DOUBLE_EQ(w0.Delta(0), 1e-3);
        EXPECT_DOUBLE_EQ(w1.Delta(0), 1e-3);
        EXPECT_DOUBLE_EQ(w0.Offset(0), c.w0Offset);
        if (c.w1Offset >= 0) EXPECT_DOUBLE_EQ(w1.Offset(0), c.w1Offset);
        else EXPECT_GT(w1.Offset(0), 0);
        // Half a second of scanning and no flags: the user is asked at each
        // check all the same, and the scan runs to its end.
        EXPECT_EQ(CountRequests(48), 5);
        // The stop, as every acquisition ends.
        for (const char* call : {"Clear_Acquisition(1) -> 0", "Clear_Conversions(1) -> 0", "DAQ_DB_Config(1, 0) -> 0",
                                 "DAQ_StopTrigger_Config(1, 0, 1000) -> 0"})
            EXPECT_TRUE(Logged(call)) << call;
        EXPECT_EQ(Held("w0"), 0);
        EXPECT_EQ(acqor::Scan.Scanning, 0);
    }
}

TEST_F(ScanTest, AOneChannelScanTakesItsEntrysGainOnBoardsWithGainsPerChannel) {
    // The function's gain is 1; the entry's gain 2 halves the volts where
    // the board takes gains per channel, and is not used where it does not.
    struct Case {
        const char* board;
        bool oneGain;
        double factor;
    };
    for (const Case& c : {Case{"per-channel gains", false, kFactor / 2}, Case{"one gain", true, kFactor}}) {
        SCOPED_TRACE(c.board);
        ResetBoardIn(1);
        ASSERT_EQ(Number(Fn::fAcqor_InputConfig, {1, 0, 0, 20}), 0);
        if (c.oneGain) UseBoardWithOneGain();
        standin::Wave& w = Wave("w", 300);
        nidaq::ClearLog();
        EXPECT_EQ(Scan(Fn::fAcqor_ScanWaves, "w,3,2").number, 0);
        EXPECT_EQ(AcqorError(), 0);
        ExpectGenerated(w, 3, 300, c.factor);
        EXPECT_TRUE(Logged("DAQ_Check(1) -> 0"));
    }
}

TEST_F(ScanTest, ALongScanOrOneWithFlagsPollsForAbortAndKeepsWhatArrivedBeforeIt) {
    standin::Wave& w0 = Wave("w0", 2000);
    standin::Wave& w1 = Wave("w1", 2000);
    // The first poll says go on, the second stop: two checks of 100 ms.
    TheHost().AbortAnswers() = {0, 1};
    EXPECT_EQ(Scan(Fn::fAcqor_ScanWaves, "w0,0;w1,1").number, 0);
    EXPECT_EQ(CountRequests(48), 2);
    ExpectGenerated(w0, 0, 200);
    ExpectGenerated(w1, 1, 200);
    EXPECT_TRUE(Logged("Clear_Acquisition(1) -> 0"));

    // Short, but started by a trigger: polled all the same.
    Wave("w0", 10);
    Wave("w1", 10);
    TheHost().ClearRequestLog();
    EXPECT_EQ(Scan(Fn::fAcqor_ScanWaves, "w0,0;w1,1", 1).number, 0);
    EXPECT_GE(CountRequests(48), 1);
}

// A scan started by an outside trigger that never comes waits until the
// user stops it, however long that takes: the driver's and the host's logs
// stay at their bounds meanwhile, and the stop at the 100000th poll ends it
// with the waves zeroed (nothing arrived) and the board cleared.
TEST_F(ScanTest, AScanWhoseTriggerNeverComesWaitsInFlatMemoryUntilTheUserStopsIt) {
    nidaq::SetClockStepPerCheck(0);
    standin::Wave& w0 = Wave("w0", 200);
    standin::Wave& w1 = Wave("w1", 200);
    for (int32_t p = 0; p < 200; ++p) w0.SetPoint(p, 7), w1.SetPoint(p, 7);
    constexpr uint64_t kPolls = 100000;
    TheHost().StopAtAbortPoll(kPolls);
    TheHost().ClearRequestLog();
    nidaq::ClearLog();
    const FunctionResult r = Scan(Fn::fAcqor_ScanWaves, "w0,0;w1,1", -1);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.number, 0);
    EXPECT_EQ(AcqorError(), 0);
    ExpectGenerated(w0, 0, 0);
    ExpectGenerated(w1, 1, 0);
    // Four calls start the scan (an outside trigger and conversion clock),
    // one check a poll, four stop it.
    EXPECT_EQ(nidaq::LogDropped() + nidaq::Log().size(), 4 + kPolls + 4);
    EXPECT_LE(nidaq::Log().size(), standin::kCallLogLimit);
    EXPECT_LE(TheHost().RequestLog().size(), standin::kRequestLogLimit);
    // Only the last poll found the stop.
    std::vector<int32_t> answers;
    for (const standin::RequestLogEntry& e : TheHost().RequestLog())
        if (e.code == 48) answers.push_back(e.result);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back(), 1);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), 0), std::ptrdiff_t(answers.size()) - 1);
    EXPECT_EQ(nidaq::LogLines().back(), "DAQ_StopTrigger_Config(1, 0, 1000) -> 0");
    EXPECT_TRUE(Logged("Clear_Acquisition(1) -> 0"));
    EXPECT_EQ(Held("w0"), 0);
    EXPECT_EQ(acqor::Scan.Scanning, 0);
}

// However short the scan, a board that never reports it done is no trap:
// each check asks the host whether the user wants it stopped, and the
// stop ends it as it ends a long scan.
TEST_F(ScanTest, AShortScanTheBoardNeverFinishesEndsWhenTheUserStopsIt) {
    nidaq::SetClockStepPerCheck(0);  // no time passes: the scan never ends
    for (double flags : {0, 1}) {
        SCOPED_TRACE(flags);
        standin::Wave& w0 = Wave("w0", 10);
        standin::Wave& w1 = Wave("w1", 10);
        TheHost().AbortAnswers() = {0, 0, 1};
        TheHost().ClearRequestLog();
        nidaq::ClearLog();
        EXPECT_EQ(Scan(Fn::fAcqor_ScanWaves, "w0,0;w1,1", flags).number, 0);
        EXPECT_EQ(CountRequests(48), 3);
        EXPECT_EQ(AcqorError(), 0);
        ExpectGenerated(w0, 0, 0);
        ExpectGenerated(w1, 1, 0);
        EXPECT_TRUE(Logged("Clear_Acquisition(1) -> 0"));
        EXPECT_EQ(Held("w0"), 0);
    }

    // The single scan's wait too, on either kind of board: the stop leaves
    // the waves unwritten and the board cleared.
    for (bool oneGain : {false, true}) {
        SCOPED_TRACE(oneGain ? "one gain" : "per-channel gains");
        if (oneGain) UseBoardWithOneGain();
        standin::Wave& w0 = Wave("w0", 10);
        for (int32_t p = 0; p < 10; ++p) w0.SetPoint(p, -7);
        TheHost().AbortAnswers() = {0, 1};
        TheHost().ClearRequestLog();
        nidaq::ClearLog();
        EXPECT_EQ(Call(Fn::fAcqor_ScanOnce, {FunctionArg::Num(1), FunctionArg::Num(1), FunctionArg::Num(0),
                                             FunctionArg::Str("w0,0"), FunctionArg::Num(2)})
                      .number,
                  0);
        EXPECT_EQ(CountRequests(48), 2);
        EXPECT_EQ(AcqorError(), 0);
        EXPECT_EQ(w0.Values(), std::vector<double>(10, -7));
        EXPECT_TRUE(Logged("Clear_Acquisition(1) -> 0"));
    }
}

TEST_F(ScanTest, InDemoModeEveryScanEndsAtTheFirstCheckWithoutTheDriver) {
    acqor::StopAcquisition(1);
    ASSERT_EQ(Number(Fn::fAcqor_SetDemoMode, {1}), 0);
    ResetBoardIn(1);
    ASSERT_EQ(Number(Fn::fAcqor_InputConfig, {1, 0, 0, 20}), 0);
    standin::Wave& w0 = Wave("w0", 50);
    Wave("w1", 50);
    nidaq::ClearLog();
    acqor::DemoTime = 0;
    EXPECT_EQ(Scan(Fn::fAcqor_ScanWaves, "w0,0;w1,1").number, 0);
    EXPECT_EQ(AcqorError(), 0);
    // Position 0 of the demo's scans is channel 0's signal, which is 0 at time 0.
    EXPECT_EQ(w0.Real(0), 0);
    EXPECT_NE(w0.Real(10), 0);

    ASSERT_EQ(Background(Fn::fAcqor_ScanAsyncStart, "w0,0;w1,1").number, 0);
    Idle();
    EXPECT_EQ(acqor::Scan.Scanning, 0);
    EXPECT_EQ(NSamples(), 50);
    EXPECT_TRUE(nidaq::Log().empty()) << nidaq::LogLines().front();
    // The double-buffered start switches double buffering off first, even
    // here; nothing else reaches the driver.
    ASSERT_EQ(Background(Fn::fAcqor_ScanWavesRepeat, "w0,0;w1,1").number, 0);
    Idle();
    EXPECT_EQ(acqor::Scan.TotalSamplesTransferred, 100u);
    EXPECT_EQ(Number(Fn::fAcqor_StopFillRepeat, {1}), 0);
    EXPECT_EQ(nidaq::LogLines(), std::vector<std::string>{"DAQ_DB_Config(1, 0) -> 0"});
}

TEST_F(ScanTest, ABackgroundScanFillsTheWavesAtIdleTimeAndRunsItsCommandOnceAfterTheStop) {
    nidaq::SetClockStepPerCheck(0);
    standin::Wave& w0 = Wave("w0", 500);
    standin::Wave& w1 = Wave("w1", 500);
    standin::MakeWave("done", num_type::kFloat64, {1});
    const FunctionResult r =
        Background(Fn::fAcqor_ScanAsyncStart, "w0,0;w1,1", 0, "done[0] = done[0] + 1; Print fAcqor_ResetScan(1)");
    ASSERT_EQ(r.number, 0);
    EXPECT_EQ(Held("w0"), 1);
    EXPECT_EQ(Send(MessageObjectInUse, {int32_t(uintptr_t(w0.Block())), 0}), 0);

    win32::AdvanceClock(100);
    Idle();
    const double first = NSamples();
    EXPECT_GE(first, 99);
    EXPECT_LE(first, 101);
    ExpectGenerated(w0, 0, int32_t(first));
    win32::AdvanceClock(150);
    Idle();
    EXPECT_GT(NSamples(), first + 149);
    ExpectGenerated(w1, 1, int32_t(NSamples()));
    EXPECT_EQ(Held("w1"), 1);
    EXPECT_EQ(standin::LookUpWave("done")->Real(0), 0);

    win32::AdvanceClock(1000);
    Idle();
    EXPECT_EQ(NSamples(), 500);
    ExpectGenerated(w0, 0, 500);
    ExpectGenerated(w1, 1, 500);
    EXPECT_EQ(Held("w0"), 0);
    EXPECT_EQ(acqor::Scan.Scanning, 0);
    Idle();
    Idle();
    // Once, after the stop: the reset it runs finds nothing to stop.
    EXPECT_EQ(standin::LookUpWave("done")->Real(0), 1);
    EXPECT_EQ(AcqorError(), 0);
}

TEST_F(ScanTest, ManualCheckingTransfersOnlyWhenTheCheckFindsTheScanDone) {
    nidaq::SetClockStepPerCheck(0);
    standin::Wave& w0 = Wave("w0", 100);
    Wave("w1", 100);
    for (Fn check : {Fn::fAcqor_ScanWavesCheck, Fn::fAcqor_ScanCheckandGet}) {
        SCOPED_TRACE(acqor::kFunctionTable[acqor::Index(check)].name);
        w0.SetPoint(0, -1);
        ASSERT_EQ(Background(Fn::fAcqor_ScanAsyncStart, "w0,0;w1,1", 4).number, 0);
        win32::AdvanceClock(50);
        EXPECT_EQ(Number(check, {1}), 0);
        Idle();
        EXPECT_EQ(w0.Real(0), -1);  // nothing transferred while running
        win32::AdvanceClock(100);
        EXPECT_EQ(Number(check, {1}), 1);
        ExpectGenerated(w0, 0, 100);
        EXPECT_EQ(NSamples(), 100);
        EXPECT_EQ(Held("w0"), 0);
        // Nothing runs any more.
        EXPECT_EQ(Number(check, {1}), -1);
        EXPECT_EQ(AcqorError(), 10051);
    }
    // A check is no substitute for a scan with manual checking.
    ASSERT_EQ(Background(Fn::fAcqor_ScanAsyncStart, "w0,0;w1,1", 0).number, 0);
    EXPECT_EQ(Number(Fn::fAcqor_ScanWavesCheck, {1}), -1);
    EXPECT_EQ(AcqorError(), 10051);
    EXPECT_EQ(Number(Fn::fAcqor_ScanWavesCheck, {2}), -1);
    EXPECT_EQ(AcqorError(), 10055);
    EXPECT_EQ(Number(Fn::fAcqor_ScanCheckandGet, {2}), 1);
    EXPECT_EQ(AcqorError(), 10055);
}

TEST_F(ScanTest, ACommandThatStartsAnotherScanLeavesItRunning) {
    nidaq::SetClockStepPerCheck(0);
    Wave("w0", 10);
    Wave("w1", 10);
    const std::string again = "fAcqor_ScanAsyncStart(1, 1, \"w0,0;w1,1\", 0, \"\", \"\", \"\")";
    ASSERT_EQ(Background(Fn::fAcqor_ScanAsyncStart, "w0,0;w1,1", 0, again).number, 0);
    win32::AdvanceClock(100);
    Idle();
    EXPECT_EQ(acqor::Scan.Scanning, 1);
    EXPECT_EQ(acqor::Scan.AsyncMode, 1);
    EXPECT_EQ(Held("w0"), 1);
    win32::AdvanceClock(100);
    Idle();
    EXPECT_EQ(acqor::Scan.Scanning, 0);

    // The repeated fill's error command, after the stop of the failed fill.
    const std::string repeat = "fAcqor_ScanWavesRepeat(1, 1, \"w0,0;w1,1\", 0, \"\", \"\", \"\")";
    ASSERT_EQ(Background(Fn::fAcqor_ScanWavesRepeat, "w0,0;w1,1", 0, "", repeat).number, 0);
    nidaq::InjectStatus(66, -10001);
    Idle();
    nidaq::InjectStatus(66, 0);
    EXPECT_EQ(AcqorError(), 0);  // the restart cleared it
    EXPECT_EQ(acqor::Scan.Scanning, 1);
    EXPECT_EQ(acqor::Scan.RepeatMode, 1);
    win32::AdvanceClock(100);
    Idle();
    EXPECT_EQ(acqor::Scan.TotalSamplesTransferred, 20u);
}

TEST_F(ScanTest, ARepeatedFillKeepsSeveralFillsInTheDriverAndTransfersEachOne) {
    nidaq::SetClockStepPerCheck(0);
    UseBoardWithOneGain();
    struct Case {
        int32_t points;
        const char* bufferCount;
    };
    for (const Case& c : {Case{1000, "16000"}, Case{10000, "80000"}}) {
        Wave("w0", c.points);
        Wave("w1", c.points);
        nidaq::ClearLog();
        ASSERT_EQ(Background(Fn::fAcqor_ScanWavesRepeat, "w0,0;w1,1").number, 0);
        bool found = false;
        for (const std::string& line : nidaq::LogLines())
            found |= line.rfind(std::string("Lab_ISCAN_Start(1, 2, 1, buffer, ") + c.bufferCount + ",", 0) == 0;
        EXPECT_TRUE(found) << c.points;
        EXPECT_EQ(Number(Fn::fAcqor_StopFillRepeat, {1}), 0);
    }

    standin::Wave& w0 = Wave("w0", 10);
    standin::Wave& w1 = Wave("w1", 10);
    standin::MakeWave("fills", num_type::kFloat64, {1});
    ASSERT_EQ(Background(Fn::fAcqor_ScanWavesRepeat, "w0,0;w1,1", 0, "fills[0] = fills[0] + 1").number, 0);
    Idle();  // no data yet
    EXPECT_EQ(standin::LookUpWave("fills")->Real(0), 0);
    win32::AdvanceClock(15);
    Idle();
    ExpectGenerated(w0, 0, 10);
    ExpectGenerated(w1, 1, 10);
    Idle();
    win32::AdvanceClock(10);
    Idle();
    EXPECT_EQ(w0.Real(0), 10 * kFactor);  // the second fill: scans 10 to 19
    EXPECT_EQ(standin::LookUpWave("fills")->Real(0), 2);
    EXPECT_EQ(acqor::Scan.TotalSamplesTransferred, 40u);
    EXPECT_EQ(Number(Fn::fAcqor_StopFillRepeat, {1}), 0);
    EXPECT_EQ(Held("w0"), 0);
    EXPECT_EQ(Number(Fn::fAcqor_StopFillRepeat, {1}), 1);
    EXPECT_EQ(AcqorError(), 10051);
}

// A fill that has run for hours has brought in more than 2^31 samples: the
// count goes on past it, wrapping at 2^32, and the fills go on.
TEST_F(ScanTest, ARepeatedFillCountsOnPastTwoToThe31Samples) {
    nidaq::SetClockStepPerCheck(0);
    Wave("w0", 10);
    Wave("w1", 10);
    standin::MakeWave("fills", num_type::kFloat64, {1});
    ASSERT_EQ(Background(Fn::fAcqor_ScanWavesRepeat, "w0,0;w1,1", 0, "fills[0] = fills[0] + 1").number, 0);
    acqor::Scan.TotalSamplesTransferred = 0x7FFFFFF0u;
    for (uint32_t fill = 1; fill <= 2; ++fill) {
        win32::AdvanceClock(15);
        Idle();
        EXPECT_EQ(acqor::Scan.TotalSamplesTransferred, 0x7FFFFFF0u + 20u * fill);
        EXPECT_EQ(standin::LookUpWave("fills")->Real(0), fill);
    }
    EXPECT_EQ(AcqorError(), 0);
    EXPECT_EQ(Number(Fn::fAcqor_StopFillRepeat, {1}), 0);
}

// A board of device type 263 scans 3 channels as 4 positions, 5 as 8 and
// 9 as 16: the driver's buffer and each fill hold whole scans of that list,
// and each wave gets its own channel.
TEST_F(ScanTest, ARepeatedFillOnABoardThatRoundsItsScanListFillsEachWaveFromItsChannel) {
    nidaq::SetClockStepPerCheck(0);
    nidaq::SetBoard(1, 263);
    nidaq::SetDeviceInfo(1, 11060, 16);
    ASSERT_EQ(Call(Fn::fAcqor_BoardReset, {1}).error, 0);
    struct Case {
        int channels, positions;
    };
    for (double gainPerChannel : {1.0, 0.0}) {
        ASSERT_EQ(Number(Fn::fAcqor_SetInputChans, {1, 16, 16, gainPerChannel, 1}), 0);
        ASSERT_EQ(Number(Fn::fAcqor_InputConfig, {1, 0, 0, 20}), 0);
        for (const Case& c : {Case{3, 4}, Case{5, 8}, Case{9, 16}}) {
            SCOPED_TRACE(std::to_string(c.channels) + (gainPerChannel != 0 ? " gains per channel" : " one gain"));
            std::string text;
            std::vector<standin::Wave*> waves;
            for (int ch = 0; ch < c.channels; ++ch) {
                const std::string name = "w" + std::to_string(ch);
                waves.push_back(&Wave(name.c_str(), 10));
                text += (ch ? ";" : "") + name + "," + std::to_string(ch);
            }
            nidaq::ClearLog();
            ASSERT_EQ(Background(Fn::fAcqor_ScanWavesRepeat, text).number, 0);
            ASSERT_EQ(AcqorError(), 0);
            // 4000 / 10 points x the positions fills of 10 scans.
            const std::string count = std::to_string(c.positions * 10 * (400 * c.positions)) + ",";
            bool started = false;
            for (const std::string& line : nidaq::LogLines())
                started |= line.find("Start(1, ") != std::string::npos && line.find(", " + count) != std::string::npos;
            EXPECT_TRUE(started);
            win32::AdvanceClock(15);
            Idle();
            for (int ch = 0; ch < c.channels; ++ch) ExpectGenerated(*waves[size_t(ch)], ch, 10);
            bool monitored = false;
            for (const std::string& line : nidaq::LogLines())
                monitored |= line.rfind("DAQ_Monitor(1, -1, 1, " + std::to_string(c.positions * 10) + ")", 0) == 0;
            EXPECT_TRUE(monitored);
            EXPECT_EQ(Number(Fn::fAcqor_StopFillRepeat, {1}), 0);
        }
    }
}

TEST_F(ScanTest, ADriverFailureInTheBackgroundIsRecordedAndRunsTheErrorCommand) {
    nidaq::SetClockStepPerCheck(0);
    UseBoardWithOneGain();
    Wave("w0", 100);
    Wave("w1", 100);
    for (bool withCommand : {false, true}) {
        SCOPED_TRACE(withCommand);
        standin::MakeWave("errors", num_type::kFloat64, {1});
        ASSERT_EQ(Background(Fn::fAcqor_ScanAsyncStart, "w0,0;w1,1", 0, "", withCommand ? "errors[0] = errors[0] + 1" : "")
                      .number,
                  0);
        nidaq::InjectStatus(170, -10003);
        Idle();
        nidaq::InjectStatus(170, 0);
        EXPECT_EQ(AcqorError(), -10003);  // a driver failure publishes its status
        EXPECT_EQ(standin::LookUpWave("errors")->Real(0), withCommand ? 1 : 0);
        EXPECT_EQ(acqor::Scan.Scanning, 0);
        // The waves stay held until the next stop.
        EXPECT_EQ(Held("w0"), 1);
        EXPECT_EQ(Number(Fn::fAcqor_ResetScan, {1}), 0);
        EXPECT_EQ(Held("w0"), 0);
    }

    // A repeated fill is stopped before its error command runs.
    ASSERT_EQ(Background(Fn::fAcqor_ScanWavesRepeat, "w0,0;w1,1", 0, "", "errors[0] = errors[0] + 1").number, 0);
    nidaq::InjectStatus(66, -10003);
    nidaq::ClearLog();
    Idle();
    nidaq::InjectStatus(66, 0);
    EXPECT_EQ(AcqorError(), -10003);  // a driver failure publishes its status
    EXPECT_EQ(standin::LookUpWave("errors")->Real(0), 2);
    EXPECT_TRUE(Logged("DAQ_DB_Config(1, 0) -> 0"));
    EXPECT_EQ(Held("w0"), 0);
    EXPECT_EQ(acqor::Scan.RepeatMode, 0);
}

// A background scan whose driver failed keeps its buffer until the next
// stop; a scan started after it ends that acquisition first, so no block
// is lost, whichever function starts it and however the failure was seen.
TEST_F(ScanTest, AScanStartedAfterABackgroundDriverFailureLosesNoBlock) {
    UseBoardWithOneGain();
    Wave("w0", 100);
    Wave("w1", 100);
    standin::MakeFifo("f", 4000, {num_type::kInt16, num_type::kFloat64}, 1e-3);
    standin::MemoryManager& memory = TheHost().Memory();
    auto failInTheBackground = [&](bool fromIdle) {
        nidaq::SetClockStepPerCheck(0);
        ASSERT_EQ(Background(Fn::fAcqor_ScanAsyncStart, "w0,0;w1,1", fromIdle ? 0 : 4).number, 0);
        nidaq::InjectStatus(170, -10003);
        if (fromIdle) Idle();
        else EXPECT_EQ(Number(Fn::fAcqor_ScanCheckandGet, {1}), -1);
        nidaq::InjectStatus(170, 0);
        ASSERT_EQ(AcqorError(), -10003);
        ASSERT_EQ(acqor::Scan.Scanning, 0);
        ASSERT_NE(acqor::Scan.AcquisitionBuffer, nullptr);
        nidaq::SetClockStepPerCheck(100);
    };
    // Once through, so that everything the functions make for good exists.
    failInTheBackground(true);
    EXPECT_EQ(Number(Fn::fAcqor_ResetScan, {1}), 0);
    const size_t handles = memory.LiveHandleCount();
    const struct {
        const char* name;
        std::function<double()> start;
    } starts[] = {
        {"fAcqor_ScanAsyncStart", [&] { return Background(Fn::fAcqor_ScanAsyncStart, "w0,0;w1,1").number; }},
        {"fAcqor_ScanWaves", [&] { return Scan(Fn::fAcqor_ScanWaves, "w0,0;w1,1").number; }},
        {"fAcqor_ScanWavesRepeat", [&] { return Background(Fn::fAcqor_ScanWavesRepeat, "w0,0;w1,1").number; }},
        {"fAcqor_ScanOnce", [&] {
             return Call(Fn::fAcqor_ScanOnce, {FunctionArg::Num(1), FunctionArg::Num(1), FunctionArg::Num(0),
                                               FunctionArg::Str("w0,0;w1,1"), FunctionArg::Num(0)})
                 .number;
         }},
        {"fAcqor_ScanFIFO", [&] {
             return Call(Fn::fAcqor_ScanFIFO, {FunctionArg::Num(1), FunctionArg::Num(1), FunctionArg::Str("f; 0, 1"),
                                               FunctionArg::Num(10), FunctionArg::Num(0), FunctionArg::Str(""),
                                               FunctionArg::Str("")})
                 .number;
         }},
    };
    for (bool fromIdle : {true, false}) {
        for (const auto& start : starts) {
            SCOPED_TRACE(std::string(start.name) + (fromIdle ? " after a failure at idle time" : " after a failed check"));
            failInTheBackground(fromIdle);
            EXPECT_EQ(start.start(), 0);
            EXPECT_EQ(AcqorError(), 0);
            EXPECT_EQ(Number(Fn::fAcqor_ResetScan, {1}), 0);
            EXPECT_EQ(memory.LiveHandleCount(), handles);
        }
    }
}

TEST_F(ScanTest, BadInputGetsItsCodeAndLeavesARunningScanAsItWas) {
    nidaq::SetClockStepPerCheck(0);
    Wave("w0", 100);
    Wave("w1", 100);
    standin::MakeWave("ints", num_type::kInt32, {100});
    Wave("slow", 100).SetScaling(0, 700, 0);
    struct Case {
        const char* text;
        double slot;
        int32_t idleCode;  // with nothing running
    };
    const Case cases[] = {
        {"w0,0; :PRETRIGGER=5", 1, 10010},
        {"ints,0", 1, 10014},
        {"slow,0;w1,1", 1, 10005},
        {"w0,0;nowave,1", 1, 10013},
        {"w0,0", 2, 10055},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        nidaq::ClearLog();
        for (Fn f : {Fn::fAcqor_ScanWaves, Fn::fAcqor_ScanOnce}) {
            if (f == Fn::fAcqor_ScanOnce && c.idleCode == 10005) continue;  // a single scan has its own clock
            const FunctionResult r =
                f == Fn::fAcqor_ScanOnce
                    ? Call(f, {FunctionArg::Num(c.slot), FunctionArg::Num(1), FunctionArg::Num(0),
                               FunctionArg::Str(c.text), FunctionArg::Num(0)})
                    : Scan(f, c.text, 0, c.slot);
            EXPECT_EQ(r.number, 1);
            EXPECT_EQ(AcqorError(), c.idleCode);
        }
        for (Fn f : {Fn::fAcqor_ScanAsyncStart, Fn::fAcqor_ScanWavesRepeat}) {
            EXPECT_EQ(Call(f, {FunctionArg::Num(c.slot), FunctionArg::Num(1), FunctionArg::Str(c.text),
                               FunctionArg::Num(0), FunctionArg::Str("x"), FunctionArg::Str(""),
                               FunctionArg::Str("")})
                          .number,
                      1);
            EXPECT_EQ(AcqorError(), c.idleCode);
        }
        for (const std::string& line : nidaq::LogLines())
            EXPECT_EQ(line.find("Start"), std::string::npos) << line;
        acqor::StopAcquisition(1);
    }

    // While a scan runs every set-up is refused before it touches anything.
    standin::Wave& w0 = Wave("w0", 100);
    ASSERT_EQ(Background(Fn::fAcqor_ScanAsyncStart, "w0,0;w1,1", 0, "").number, 0);
    win32::AdvanceClock(40);
    Idle();
    for (const Case& c : cases) {
        EXPECT_EQ(Scan(Fn::fAcqor_ScanWaves, c.text, 0, c.slot).number, 1);
        EXPECT_EQ(AcqorError(), 10020);
        EXPECT_EQ(Background(Fn::fAcqor_ScanWavesRepeat, c.text).number, 1);
        EXPECT_EQ(AcqorError(), 10020);
    }
    EXPECT_EQ(Held("w0"), 1);
    EXPECT_EQ(Held("w1"), 1);
    win32::AdvanceClock(100);
    Idle();
    ExpectGenerated(w0, 0, 100);
    EXPECT_EQ(acqor::Scan.Scanning, 0);
}

// A point index beyond 32 bits is clamped as any other: to the last point
// or to the first. An index that is no number writes no point: 10003
// before anything is scanned, and the waves are not held.
TEST_F(ScanTest, OneScanClampsAnyPointIndexAndRefusesNoNumber) {
    standin::Wave& w0 = Wave("w0", 10);
    standin::Wave& w1 = Wave("w1", 10);
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double index;
        int32_t point;  // -1: refused
    };
    for (const Case& c : {Case{1e10, 9}, Case{infinity, 9}, Case{-1e10, 0}, Case{-infinity, 0},
                          Case{std::nan(""), -1}}) {
        SCOPED_TRACE(c.index);
        for (int32_t p = 0; p < 10; ++p) {
            w0.SetPoint(p, -7);
            w1.SetPoint(p, -7);
        }
        nidaq::ClearLog();
        const FunctionResult r = Call(Fn::fAcqor_ScanOnce, {FunctionArg::Num(1), FunctionArg::Num(1),
                                                            FunctionArg::Num(c.index), FunctionArg::Str("w0,0;w1,1"),
                                                            FunctionArg::Num(0)});
        EXPECT_EQ(r.number, c.point < 0 ? 1 : 0);
        EXPECT_EQ(AcqorError(), c.point < 0 ? 10003 : 0);
        for (int32_t p = 0; p < 10; ++p) {
            EXPECT_EQ(w0.Real(p), p == c.point ? 0.0 : -7.0) << p;
            EXPECT_FLOAT_EQ(float(w1.Real(p)), p == c.point ? float(100 * kFactor) : -7.0f) << p;
        }
        if (c.point < 0) {
            EXPECT_TRUE(nidaq::LogLines().empty());
        }
        EXPECT_EQ(Held("w0"), 0);
        EXPECT_EQ(Held("w1"), 0);
        EXPECT_EQ(acqor::Scan.Scanning, 0);
    }
}

// The pretrigger's scans reach the driver as a count of samples, the
// positions times the scans: a negative count, or one beyond 32 bits, is
// refused with 10003 before the board is started.
TEST_F(ScanTest, APretriggerTheDriverCannotCountIsRefused) {
    Wave("w0", 100);
    Wave("w1", 100);
    Wave("w2", 100);
    struct Case {
        const char* option;
        const char* stopTrigger;  // null: refused
    };
    // Three positions: 1431655765 scans are the most 32 bits count.
    const Case cases[] = {
        {"PRETRIGGER=-5", nullptr},
        {"PRETRIGGER=1431655766", nullptr},
        {"PRETRIGGER=2147483648", nullptr},  // read as the largest 32-bit number
        {"PRETRIGGER=5", "DAQ_StopTrigger_Config(1, 1, 15) -> 0"},
        {"PRETRIGGER=1431655765", "DAQ_StopTrigger_Config(1, 1, 4294967295) -> 0"},
    };
    for (const Case& c : cases) {
        for (Fn f : {Fn::fAcqor_ScanWaves, Fn::fAcqor_ScanAsyncStart}) {
            SCOPED_TRACE(std::string(c.option) + " " + acqor::kFunctionTable[acqor::Index(f)].name);
            nidaq::ClearLog();
            const std::string text = std::string("w0,0;w1,1;w2,2:") + c.option;
            const FunctionResult r = f == Fn::fAcqor_ScanWaves ? Scan(f, text) : Background(f, text);
            EXPECT_EQ(r.number, c.stopTrigger == nullptr ? 1 : 0);
            EXPECT_EQ(AcqorError(), c.stopTrigger == nullptr ? 10003 : 0);
            if (c.stopTrigger == nullptr) {
                for (const std::string& line : nidaq::LogLines()) EXPECT_EQ(line.find("Start"), std::string::npos);
                EXPECT_EQ(Held("w0"), 1);  // as after any failed set-up, until the next stop
            } else {
                EXPECT_TRUE(Logged(c.stopTrigger));
            }
            EXPECT_EQ(Number(Fn::fAcqor_ResetScan, {1}), 0);
            EXPECT_EQ(Held("w0"), 0);
        }
    }
}

TEST_F(ScanTest, OneScanWritesOnePointOfEachWaveClampedToItsLength) {
    // The index clamped at a wave stays clamped for the waves after it in
    // scan order: on a board scanning every channel highest first, w1 comes
    // before w0.
    struct Case {
        const char* board;
        bool oneGain;
        int32_t w1Point;
    };
    for (const Case& c : {Case{"per-channel gains", false, 9}, Case{"one gain", true, 50}}) {
        SCOPED_TRACE(c.board);
        ResetBoardIn(1);
        ASSERT_EQ(Number(Fn::fAcqor_InputConfig, {1, 0, 0, 20}), 0);
        if (c.oneGain) UseBoardWithOneGain();
        standin::Wave& w0 = Wave("w0", 10);
        standin::Wave& w1 = Wave("w1", 100, num_type::kFloat32);
        // w0's channel reads 0: a mark shows which of its points is written.
        for (int32_t p = 0; p < 10; ++p) w0.SetPoint(p, -7);
        nidaq::ClearLog();
        const FunctionResult r = Call(Fn::fAcqor_ScanOnce, {FunctionArg::Num(1), FunctionArg::Num(1),
                                                            FunctionArg::Num(50), FunctionArg::Str("w0,0;w1,1"),
                                                            FunctionArg::Num(0)});
        EXPECT_EQ(r.number, 0);
        EXPECT_EQ(AcqorError(), 0);
        // Scan 0: channel c reads 100 c.
        EXPECT_EQ(w0.Real(9), 0);
        const std::vector<double> w0Values = w0.Values();
        EXPECT_EQ(std::count(w0Values.begin(), w0Values.end(), -7.0), 9);
        EXPECT_FLOAT_EQ(w1.Real(c.w1Point), float(100 * kFactor));
        const std::vector<double> w1Values = w1.Values();
        EXPECT_EQ(std::count(w1Values.begin(), w1Values.end(), 0.0), 99);
        EXPECT_EQ(Held("w0"), 0);
        EXPECT_EQ(Held("w1"), 0);
        EXPECT_FALSE(Logged("Clear_Acquisition(1) -> 0"));
    }
    // A list of 40 positions on a board of 48 inputs: the scan's block holds
    // it all (two samples per position).
    ResetBoardIn(1);
    nidaq::SetDeviceInfo(1, 11060, 48);
    ASSERT_EQ(Number(Fn::fAcqor_SetInputChans, {1, 48, 16, 1, 1}), 0);
    ASSERT_EQ(Number(Fn::fAcqor_InputConfig, {1, 0, 0, 20}), 0);
    standin::Wave& w = Wave("w", 5);
    std::string list;
    for (int i = 0; i < 40; ++i) list += "w," + std::to_string(i) + ";";
    EXPECT_EQ(Call(Fn::fAcqor_ScanOnce, {FunctionArg::Num(1), FunctionArg::Num(1), FunctionArg::Num(2),
                                         FunctionArg::Str(list), FunctionArg::Num(0)})
                  .number,
              0);
    EXPECT_TRUE(Logged("SCAN_IntStart(1, buffer, 80, -3, 20000, 0, 0) -> 0"));
    EXPECT_FLOAT_EQ(w.Real(2), 3900 * kFactor);  // channel 39 wrote last
    UseBoardWithOneGain();

    // A failed wait stops the board before the scan's block is released.
    nidaq::InjectStatus(170, -10003);
    EXPECT_EQ(Call(Fn::fAcqor_ScanOnce, {FunctionArg::Num(1), FunctionArg::Num(1), FunctionArg::Num(0),
                                         FunctionArg::Str("w0,0;w1,1"), FunctionArg::Num(0)})
                  .number,
              1);
    nidaq::InjectStatus(170, 0);
    EXPECT_EQ(AcqorError(), -10003);  // a driver failure publishes its status
    EXPECT_TRUE(Logged("Clear_Acquisition(1) -> 0"));
}

}  // namespace
}  // namespace acqor_test

namespace acqor_test {
namespace {

TEST_F(ScanTest, TheTextsGivenToTheScanFunctionsAreReleasedWhateverTheOutcome) {
    Wave("w0", 10);
    Wave("w1", 10);
    Call(Fn::fAcqor_CurrentSlot);
    standin::MemoryManager& memory = TheHost().Memory();
    const size_t handles = memory.LiveHandleCount();
    const std::string texts[] = {"w0,0;w1,1", "w0,0;nowave,1", std::string(401, 'w')};
    for (const std::string& text : texts) {
        for (Fn f : {Fn::fAcqor_ScanAsyncStart, Fn::fAcqor_ScanWavesRepeat}) {
            Background(f, text, 0, "Print 1", "Print 2");
            Background(f, text, 0, "Print 1", "Print 2");  // refused while the first runs
            EXPECT_EQ(Number(Fn::fAcqor_ResetScan, {1}), 0);
            EXPECT_EQ(memory.LiveHandleCount(), handles) << text.substr(0, 20);
        }
        Scan(Fn::fAcqor_ScanWaves, text);
        Call(Fn::fAcqor_ScanOnce, {FunctionArg::Num(1), FunctionArg::Num(1), FunctionArg::Num(0),
                                   FunctionArg::Str(text), FunctionArg::Num(0)});
        EXPECT_EQ(Number(Fn::fAcqor_ResetScan, {1}), 0);
        EXPECT_EQ(memory.LiveHandleCount(), handles) << text.substr(0, 20);
    }
}

}  // namespace
}  // namespace acqor_test

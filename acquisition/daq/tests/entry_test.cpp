// The plug-in's start-up and its answers to the host's messages: the
// board-reset gate of its operation, the test reading, held waves, and what
// a new experiment and the clean-up stop.
#include "acqor_fixture.h"

#include "board_description.h"
#include "counter_buffers.h"
#include "function_dispatch.h"
#include "scan_state.h"
#include "waveform_state.h"

#include <standin/waves.h>

namespace acqor_test {
namespace {

// Drives the plug-in from the host's side with messages, commands and function calls, then
// compares its answers, the history lines and the driver log with exact values. Cases that need a
// board first start the plug-in, send an idle message and reset a board, because until then the
// operation answers 10047. The later cases write the shared Waveform, Scan and Board state
// directly instead of starting real activities, and then check what a new experiment or the
// clean-up message stops, frees and remembers. Logs are cleared after the preparation, so a
// compared log holds just the calls under test.
TEST_F(AcqorTest, StartsWithoutAVersionGateStayingLoadedForIdleTime) {
    for (uint16_t major : {1, 2, 3}) {
        TheHost().Reset();
        TheHost().SetVersion(major, 0, 0);
        standin::Plugin& p = Start();
        EXPECT_EQ(p.startupResult, 0) << major;
        EXPECT_EQ(p.ModeFlags(), 3) << major;
    }
}

TEST_F(AcqorTest, NothingButItsFunctionsIsCalledDirectly) {
    Start();
    // The indexes include negative and too large ones; 65536 would become index 0 if it were cut
    // to 16 bits. The answer 0 means that no address is given, so the host has to go through the
    // call message.
    for (int32_t index : {0, 6, 87, 88, -1, 65536}) EXPECT_EQ(Send(MessageFunctionAddress, {index}), 0) << index;
    for (int16_t message : {5, 6, 7, 8, 9, 11, 0x200, 533}) EXPECT_EQ(Send(message), 0) << message;
}

TEST_F(AcqorTest, BeforeABoardResetTheOperationAndTheBoardFunctionsAnswer10047) {
    StartAndIdle();
    EXPECT_EQ(Call(Fn::fAcqor_ReadChan, {1, 0, 1}).error, 10047);
    EXPECT_EQ(AcqorError(), 10047);
    EXPECT_EQ(AcqorErrorString(), "Please execute fAcqor_BoardReset() before doing anything else");
    // fAcqor_CurrentSlot needs no board reset, and its success clears the 10047 that the refused
    // call left, so the 10047 checked next can come only from the operation message.
    Call(Fn::fAcqor_CurrentSlot);
    EXPECT_EQ(AcqorError(), 0);
    EXPECT_EQ(Send(MessageRunOperation, {0, 0}), 10047);
    EXPECT_EQ(AcqorError(), 10047);
    EXPECT_TRUE(TheHost().HistoryLines().empty());

    ResetBoardIn(1);
    // With a board reset the message gets past the gate: the answer is now 2003, no longer 10047.
    EXPECT_EQ(Send(MessageRunOperation, {0, 1}), 2003);
    // An index outside the function table answers -1 here, while the address message answers 0 for
    // the same two indexes.
    EXPECT_EQ(Send(MessageCallFunction, {88, 0}), -1);
    EXPECT_EQ(Send(MessageCallFunction, {-1, 0}), -1);
}

TEST_F(AcqorTest, TheTestOperationReadsChannel0WithGainCode10) {
    StartAndIdle();
    ResetBoardIn(2);
    // The two codes are handed out one per reading, so the first command reads 1234 and the second
    // -77.
    nidaq::SetChannelCodes(2, 0, {1234, -77});
    nidaq::ClearLog();
    struct Case {
        const char* command;
        const char* line;
    } cases[] = {
        {"Acqor_Test 2", "err= 0; reading= 1234"},
        {"Acqor_Test 2.9", "err= 0; reading= -77"},
        {"Acqor_Test 4", "err= -10401; reading= 0"},
    };
    // The slot's fraction is dropped: 2.9 reads slot 2, as the driver log below shows. A driver
    // failure is part of the printed line and not the command's result, so slot 4 prints -10401
    // while the command still returns 0.
    for (const Case& c : cases) {
        TheHost().ClearHistory();
        EXPECT_EQ(TheHost().Execute(c.command).code, 0) << c.command;
        EXPECT_EQ(TheHost().HistoryLines(), std::vector<std::string>{c.line}) << c.command;
    }
    EXPECT_EQ(nidaq::LogLines(), (std::vector<std::string>{"Read_Channel(2, 0, 10) -> 0", "Read_Channel(2, 0, 10) -> 0",
                                                           "Read_Channel(4, 0, 10) -> -10401"}));
    // In demo mode the reading is made up and the driver is left alone.
    Call(Fn::fAcqor_SetDemoMode, {1});
    // Cleared after the switch to demo mode, so that the empty log below speaks for the reading
    // alone. Slot 9 is a valid 16-bit number and therefore passes the slot check.
    nidaq::ClearLog();
    TheHost().ClearHistory();
    EXPECT_EQ(TheHost().Execute("Acqor_Test 9").code, 0);
    EXPECT_EQ(TheHost().HistoryLines(), std::vector<std::string>{"err= 0; reading= 500"});
    EXPECT_TRUE(nidaq::Log().empty());
}

// A slot that is no 16-bit number would read another board (65538 is slot
// 2) or none: the command fails with 10003 and reads nothing.
TEST_F(AcqorTest, TheTestOperationRefusesASlotThatIsNoSixteenBitNumber) {
    StartAndIdle();
    ResetBoardIn(2);
    // Both modes are tried because demo mode makes no driver call: there a wrong slot would show
    // up only as a made-up reading in the history.
    for (bool demo : {false, true}) {
        Call(Fn::fAcqor_SetDemoMode, {demo ? 1.0 : 0.0});
        for (const char* command : {"Acqor_Test 65538", "Acqor_Test NaN", "Acqor_Test -Inf", "Acqor_Test 1e10"}) {
            nidaq::ClearLog();
            TheHost().ClearHistory();
            EXPECT_EQ(TheHost().Execute(command).code, 10003) << command;
            EXPECT_EQ(TheHost().HistoryLines(), std::vector<std::string>{}) << command;
            EXPECT_TRUE(nidaq::Log().empty()) << command;
        }
    }
}

TEST_F(AcqorTest, AWaveInTheScanTableIsInUseAndCannotBeKilled) {
    StartAndIdle();
    auto made = TheHost().RootFolder().MakeWave("held", 4, {10, 0, 0, 0}, false);
    ASSERT_TRUE(made.ok());
    auto other = TheHost().RootFolder().MakeWave("free", 4, {10, 0, 0, 0}, false);
    ASSERT_TRUE(other.ok());
    Handle held = made.value()->Block();
    // The test puts nothing in the entries before 63, so a search that gave up at the first empty
    // entry would miss this wave.
    acqor::Scan.ScanWaveTable[63].wave = held;
    // The message carries the handle as a 32-bit item, so the plug-in has to compare it in that
    // width.
    const int32_t item = int32_t(uintptr_t(held));
    EXPECT_EQ(Send(MessageObjectInUse, {item, 1}), 1);
    // Of the second values 0, 1 and 2, only 1 is answered with "in use" for the very same handle.
    EXPECT_EQ(Send(MessageObjectInUse, {item, 0}), 0);
    EXPECT_EQ(Send(MessageObjectInUse, {item, 2}), 0);
    EXPECT_EQ(Send(MessageObjectInUse, {int32_t(uintptr_t(other.value()->Block())), 1}), 0);
    EXPECT_EQ(Send(MessageObjectInUse, {0, 1}), 0);  // empty entries never match
    // The same answer seen from the user's side: the host refuses to kill the held wave with 733,
    // and the wave can be killed as soon as the table entry is cleared below.
    EXPECT_EQ(TheHost().Execute("KillWaves held").code, 733);
    EXPECT_EQ(TheHost().Execute("KillWaves free").code, 0);
    acqor::Scan.ScanWaveTable[63].wave = nullptr;
    EXPECT_EQ(TheHost().Execute("KillWaves held").code, 0);
}

// A board in slot 3 reset through the plug-in, then a waveform generator
// and a scan marked as running, as their functions leave them.
class RunningBoard : public AcqorTest {
protected:
    // The flags are set by hand without any driver set-up, which is why the driver answers the
    // first two stop calls in kStopLog with errors. The log is cleared last so that the reset's
    // own calls do not count.
    void SetUp() override {
        AcqorTest::SetUp();
        StartAndIdle();
        ResetBoardIn(3);
        acqor::Waveform.running = 1;
        acqor::Waveform.slot = 3;
        acqor::Scan.Scanning = 1;
        acqor::Scan.AsyncMode = 1;
        acqor::Scan.Device = 3;
        nidaq::ClearLog();
    }
};

// The order is part of the expectation: the waveform generator first, then the scan, then the
// counters. The errors -10600 and -10608 must not cut the sequence short; the calls after them are
// still made.
const std::vector<std::string> kStopLog = {
    "Waveform_Group_Control(3, 1, 0) -> -10600", "Clear_Acquisition(3) -> -10608",        "Clear_Conversions(3) -> 0",
    "DAQ_DB_Config(3, 0) -> 0",             "DAQ_StopTrigger_Config(3, 0, 1000) -> 0",
    "Counter_Control(3, 13300, 31200) -> 0", "Counter_Control(3, 13400, 31200) -> 0",
};

TEST_F(RunningBoard, ANewExperimentStopsEverythingAndForgetsTheReset) {
    EXPECT_EQ(TheHost().NewExperiment(), 0);
    EXPECT_EQ(nidaq::LogLines(), kStopLog);
    EXPECT_EQ(acqor::Waveform.running, 0);
    EXPECT_EQ(acqor::Scan.Scanning, 0);
    EXPECT_EQ(acqor::Scan.AsyncMode, 0);
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 0);
    // The gate is closed again: a board function answers 10047 although the description of slot 3
    // is still in memory.
    EXPECT_EQ(Call(Fn::fAcqor_NumAnalogInputChans, {3}).error, 10047);
    // The description itself stays; the next idle replays "Current".
    EXPECT_EQ(acqor::Board.SlotNumber, 3);
    StoreConfigurations({ConfigurationRecordBytes("Current", "fAcqor_BoardReset(3)")});
    Idle();
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 3);
}

TEST_F(RunningBoard, TheCleanUpStopsEverythingButKeepsTheReset) {
    EXPECT_EQ(Send(MessageCleanup), 0);
    EXPECT_EQ(nidaq::LogLines(), kStopLog);
    EXPECT_EQ(acqor::Scan.Scanning, 0);
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 3);
    // The same stored record that a new experiment replays. Here the reset was kept, so the idle
    // message must run no command at all.
    StoreConfigurations({ConfigurationRecordBytes("Current", "fAcqor_BoardReset(3)")});
    Idle();
    EXPECT_TRUE(CommandsRun().empty());
}

TEST_F(RunningBoard, WhatIsNotRunningIsNotStoppedAndDemoModeLeavesTheDriverAlone) {
    acqor::Waveform.running = 0;
    acqor::Scan.Scanning = 0;
    // The counters have no running flag in this set-up. With a nonzero count the stop could still
    // send their two Counter_Control calls, and the log would not be empty.
    acqor::Board.generalPurposeCounters = 0;
    TheHost().NewExperiment();
    EXPECT_TRUE(nidaq::Log().empty());

    // A generator and a scan that began in demo mode: they end without the
    // driver, as each activity ends in the mode it began in.
    ResetBoardIn(3);
    Call(Fn::fAcqor_SetDemoMode, {1});
    acqor::Waveform.running = 1;
    // The generator and the scan each carry their own demo mark besides the global mode. Both
    // marks are set here, as if the activities had been started in demo mode.
    acqor::Waveform.demo = true;
    acqor::Scan.Scanning = 1;
    acqor::Scan.Codes.Demo = true;
    nidaq::ClearLog();
    TheHost().NewExperiment();
    EXPECT_TRUE(nidaq::Log().empty());
    EXPECT_EQ(acqor::Waveform.running, 0);
    EXPECT_EQ(acqor::Scan.Scanning, 0);
}

TEST_F(RunningBoard, StoppingReleasesTheBuffersAndTheHeldWaves) {
    standin::MemoryManager& memory = TheHost().Memory();
    // Counted before the allocations below, so an equal count at the end means that each handle
    // made here was disposed of, the locked one included.
    const size_t handles = memory.LiveHandleCount();
    acqor::Scan.AcquisitionBuffer = NewHandle(64);
    HLock(acqor::Scan.AcquisitionBuffer);
    acqor::Scan.CompletionCommand = NewHandle(8);
    acqor::Scan.DriverBuffer = NewPtr(64);
    // The address of a static structure serves as the wave. The plug-in does not own held waves,
    // so stopping has to clear the entry and must not dispose of what it points to.
    acqor::Scan.ScanWaveTable[5].wave = reinterpret_cast<Handle>(&acqor::Scan);
    acqor::Waveform.outputBuffer = NewHandle(32);
    acqor::Waveform.channelList[0] = 1;
    acqor::Waveform.WaveformWaveTable[1].wave = reinterpret_cast<Handle>(&acqor::Waveform);
    // 40 bytes hold 10 points of 4 bytes each, matching the count set next. Buffer and count have
    // to go together, or a later reader would trust 10 points with no memory behind them.
    acqor::CounterBufferOf(3, 1).data = reinterpret_cast<uint32_t*>(NewPtr(40));
    acqor::CounterBufferOf(3, 1).points = 10;
    TheHost().NewExperiment();
    EXPECT_EQ(memory.LiveHandleCount(), handles);
    EXPECT_EQ(memory.LivePtrCount(), 0u);
    EXPECT_EQ(acqor::Scan.ScanWaveTable[5].wave, nullptr);
    EXPECT_EQ(acqor::Waveform.WaveformWaveTable[1].wave, nullptr);
    // A released channel entry reads -1 and not 0.
    EXPECT_EQ(acqor::Waveform.channelList[0], -1);
    EXPECT_EQ(acqor::CounterBufferOf(3, 1).points, 0);
}

TEST_F(AcqorTest, ASecondStartUpIsAFreshPlugin) {
    StartAndIdle();
    ResetBoardIn(1);
    Call(Fn::fAcqor_SetDemoMode, {1});
    Call(Fn::fAcqor_Mode, {2});
    // Started again on the same record without any clean-up, so the start-up itself has to put
    // back the mode and the board state that the calls above changed.
    acqor::AcqorStartUp(plugin().record);
    EXPECT_EQ(acqor::AcqorMode, 0);
    EXPECT_EQ(acqor::Board.boardReset, 0);
    EXPECT_EQ(acqor::Board.SlotNumber, 0);
    EXPECT_EQ(plugin().ModeFlags(), 3);
    nidaq::SetBoard(1, 59);
    // The name is given although no board has been reset since the second start-up.
    EXPECT_EQ(Text(Fn::fAcqor_BoardName, {1}), "VXI-MIO-64E-1");
}

}  // namespace
}  // namespace acqor_test

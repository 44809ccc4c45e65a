// The simulated driver as the plug-in and the scripts rely on it: boards in
// slots, the version, readings from each channel's codes, injected statuses
// and the log of every call on the virtual clock.
#include <nidaq_driver.h>
#include <standin/nidaq.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace nidaq = standin::nidaq;

class SimulatedDriver : public ::testing::Test {
protected:
    void SetUp() override {
        nidaq::Reset();
        standin::win32::SetClock(0);
    }
};

TEST_F(SimulatedDriver, BoardsAnswerWithTheirTypeAndEmptySlotsWithUnknownDevice) {
    nidaq::SetBoard(1, 59);
    nidaq::SetBoard(16, 204);
    struct Case {
        int16_t slot;
        int16_t status;
        int16_t type;  // written by Init_Board on success
    } cases[] = {{1, 0, 59}, {16, 0, 204}, {2, -10401, -7}, {0, -10401, -7}, {17, -10401, -7}, {-1, -10401, -7}};
    for (const Case& c : cases) {
        int16_t type = -7;
        EXPECT_EQ(Init_Board(c.slot, &type), c.status) << c.slot;
        EXPECT_EQ(type, c.type) << c.slot;
        uint32_t info = 77;
        EXPECT_EQ(Get_DAQ_Device_Info(c.slot, nidaq::kDeviceTypeCodeItem, &info), c.status) << c.slot;
        EXPECT_EQ(info, c.status == 0 ? uint32_t(c.type) : 77u) << c.slot;
    }
    nidaq::RemoveBoard(16);
    int16_t type = 0;
    EXPECT_EQ(Init_Board(16, &type), -10401);
}

TEST_F(SimulatedDriver, DeviceInformationItemsAreTheBoardsOwn) {
    nidaq::SetBoard(3, -1);
    nidaq::SetDeviceInfo(3, 15280, 123456);
    uint32_t value = 0;
    EXPECT_EQ(Get_DAQ_Device_Info(3, 15300, &value), 0);
    EXPECT_EQ(value, 0xFFFFFFFFu);  // a negative type reads back as its 32 bits
    EXPECT_EQ(Get_DAQ_Device_Info(3, 15280, &value), 0);
    EXPECT_EQ(value, 123456u);
    value = 5;
    EXPECT_EQ(Get_DAQ_Device_Info(3, 15260, &value), nidaq::kInvalidValueError);
    EXPECT_EQ(value, 5u);
}

TEST_F(SimulatedDriver, TheVersionIsASetting) {
    uint32_t version = 0;
    EXPECT_EQ(Get_Driver_Version(&version), 0);
    EXPECT_EQ(version, nidaq::kDefaultDriverVersion);
    nidaq::SetDriverVersion(0x0001050F);
    EXPECT_EQ(Get_Driver_Version(&version), 0);
    EXPECT_EQ(version, 0x0001050Fu);
}

TEST_F(SimulatedDriver, ReadingsCycleThroughEachChannelsCodes) {
    nidaq::SetBoard(1, 25);
    nidaq::SetChannelCodes(1, 0, {100, -200, 300});
    nidaq::SetChannelCodes(1, 2, {7});
    std::vector<int16_t> channel0, channel1, channel2;
    for (int i = 0; i < 4; ++i) {
        int16_t r = -1;
        ASSERT_EQ(Read_Channel(1, 0, 10, &r), 0);
        channel0.push_back(r);
        ASSERT_EQ(Read_Channel(1, 1, 10, &r), 0);
        channel1.push_back(r);
        ASSERT_EQ(Read_Channel(1, 2, 1, &r), 0);
        channel2.push_back(r);
    }
    EXPECT_EQ(channel0, (std::vector<int16_t>{100, -200, 300, 100}));
    EXPECT_EQ(channel1, (std::vector<int16_t>{0, 0, 0, 0}));
    EXPECT_EQ(channel2, (std::vector<int16_t>{7, 7, 7, 7}));
    int16_t r = 9;
    EXPECT_EQ(Read_Channel(2, 0, 10, &r), -10401);
    EXPECT_EQ(r, 9);
}

// A board has the analog inputs its ND_AI_CHANNEL_COUNT item gives, 8
// unless set otherwise: a routine given an input the board does not have
// answers badChanError and writes nothing, as the driver of a real board
// does.
TEST_F(SimulatedDriver, AnalogInputsTheBoardDoesNotHaveAreRefused) {
    constexpr int16_t kBadChannel = -10007;
    nidaq::SetBoard(1, 204);
    nidaq::SetBoard(2, 204);
    nidaq::SetDeviceInfo(2, nidaq::kAnalogInputCountItem, 16);
    nidaq::SetChannelCodes(2, 12, {1234});
    std::vector<int16_t> buffer(4, -1);
    struct Case {
        const char* call;
        std::function<int16_t(int16_t slot, int16_t channel)> make;
    };
    const Case routines[] = {
        {"Read_Channel",
         [](int16_t slot, int16_t channel) {
             int16_t reading = -9;
             const int16_t status = Read_Channel(slot, channel, 1, &reading);
             EXPECT_EQ(reading == -9, status != 0);
             return status;
         }},
        {"Arm_Conversion", [](int16_t slot, int16_t channel) { return Arm_Conversion(slot, channel, 1); }},
        {"Reading_To_Volts",
         [](int16_t slot, int16_t channel) {
             double volts = -9;
             const int16_t status = Reading_To_Volts(slot, channel, 1, 1, 0, 100, &volts);
             EXPECT_EQ(volts == -9, status != 0);
             return status;
         }},
        {"Configure_Inputs", [](int16_t slot, int16_t channel) { return Configure_Inputs(slot, channel, 0, 20, 0, 0); }},
        {"DAQ_Start",
         [&](int16_t slot, int16_t channel) {
             const int16_t status = DAQ_Start(slot, channel, 1, buffer.data(), 4, 4, 1);
             Clear_Acquisition(slot);
             return status;
         }},
        {"SCAN_Setup",
         [](int16_t slot, int16_t channel) {
             const int16_t channels[] = {0, channel}, gains[] = {1, 1};
             return SCAN_Setup(slot, 2, channels, gains);
         }},
    };
    const struct {
        int16_t slot, channel, status;
    } cases[] = {{1, 0, 0},  {1, 7, 0},          {1, 8, kBadChannel}, {1, 42, kBadChannel}, {1, -2, kBadChannel},
                 {2, 15, 0}, {2, 16, kBadChannel}};
    for (const Case& r : routines) {
        for (const auto& c : cases) {
            EXPECT_EQ(r.make(c.slot, c.channel), c.status) << r.call << " slot " << c.slot << " channel " << c.channel;
        }
    }
    // A scan of every input from the highest down: no more inputs than the
    // board has.
    for (const auto& c : {std::array<int16_t, 3>{1, 8, 0}, {1, 9, kBadChannel}, {2, 16, 0}, {2, 17, kBadChannel}}) {
        EXPECT_EQ(Lab_ISCAN_Start(c[0], c[1], 1, buffer.data(), 4, 4, 1, 0), c[2]) << c[0] << " " << c[1];
        Clear_Acquisition(c[0]);
    }
    // -1 stands for every input where an input is configured.
    EXPECT_EQ(Configure_Inputs(1, -1, 0, 20, 0, 0), 0);
    int16_t reading = 0;
    EXPECT_EQ(Read_Channel(2, 12, 1, &reading), 0);
    EXPECT_EQ(reading, 1234);
    // The check comes after the slot's: an empty slot is still unknown.
    EXPECT_EQ(Read_Channel(3, 42, 1, &reading), -10401);
    // Setting the board anew gives it its 8 inputs again.
    nidaq::SetBoard(2, 204);
    uint32_t inputs = 0;
    EXPECT_EQ(Get_DAQ_Device_Info(2, nidaq::kAnalogInputCountItem, &inputs), 0);
    EXPECT_EQ(inputs, 8u);
    EXPECT_EQ(Read_Channel(2, 12, 1, &reading), kBadChannel);
}

TEST_F(SimulatedDriver, ReadingsScaleByTheConfiguredSpanPolarityAndGain) {
    nidaq::SetBoard(1, 25);
    struct Case {
        int16_t span, polarity, gain;
        double adjustment, offset;
        int16_t code;
        double volts;
    };
    const Case cases[] = {
        {20, 0, 1, 1, 0, 16384, 5},      {20, 0, 2, 1, 0, -16384, -2.5}, {20, 0, -1, 1, 0, 1000, 1000 * 40.0 / 65536},
        {20, 0, 0, 1, 0, 3277, 3277 * 20.0 / 65536}, {10, 1, 1, 1, 0, -1, 65535 * 10.0 / 65536},
        {10, 0, 1, 1, 0, -1, -10.0 / 65536},          {20, 0, 1, 2, 0.5, 16384, 10.5},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Configure_Inputs(1, -1, 0, c.span, c.polarity, 0), 0);
        double volts = 0;
        ASSERT_EQ(Reading_To_Volts(1, 0, c.gain, c.adjustment, c.offset, c.code, &volts), 0);
        EXPECT_DOUBLE_EQ(volts, c.volts) << c.span << " " << c.polarity << " " << c.gain << " " << c.code;
    }
    double volts = 7;
    EXPECT_EQ(Reading_To_Volts(2, 0, 1, 1, 0, 5, &volts), -10401);
    EXPECT_EQ(volts, 7);
}

TEST_F(SimulatedDriver, ATriggeredConversionIsDoneAfterTheScriptedChecks) {
    nidaq::SetBoard(1, 25);
    nidaq::SetChannelCodes(1, 3, {11, 12});
    int16_t done = 5, reading = 5;
    EXPECT_EQ(Check_Conversion(1, &done, &reading), nidaq::kNoSetupError);
    EXPECT_EQ(done, 5);
    nidaq::SetConversionChecks(1, 2);
    ASSERT_EQ(Arm_Conversion(1, 3, 1), 0);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(Check_Conversion(1, &done, &reading), 0);
        seen.push_back(done == 0 ? -1 : reading);
    }
    EXPECT_EQ(seen, (std::vector<int>{-1, -1, 11, 12}));
    // Arming again waits the scripted checks again.
    ASSERT_EQ(Arm_Conversion(1, 3, 1), 0);
    ASSERT_EQ(Check_Conversion(1, &done, &reading), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Arm_Conversion(4, 3, 1), -10401);
}

TEST_F(SimulatedDriver, AScanFillsTheBufferAsTheClockPassesAndStopsWhenFull) {
    nidaq::SetBoard(1, 25);
    std::vector<int16_t> buffer(8, -1);
    int16_t stopped = 9;
    uint32_t retrieved = 9;
    int16_t order[64] = {};
    EXPECT_EQ(Lab_ISCAN_Check(1, &stopped, &retrieved, order), nidaq::kNoTransferInProgressError);
    // 2 channels, samples 1 ms apart (timebase 4, count 1): a scan every 2 ms.
    ASSERT_EQ(Lab_ISCAN_Start(1, 2, 1, buffer.data(), 8, 4, 1, 0), 0);
    standin::win32::AdvanceClock(3);
    ASSERT_EQ(Lab_ISCAN_Check(1, &stopped, &retrieved, order), 0);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(retrieved, 2u);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 0);
    EXPECT_EQ(buffer, (std::vector<int16_t>{100, 0, -1, -1, -1, -1, -1, -1}));
    standin::win32::AdvanceClock(100);
    ASSERT_EQ(Lab_ISCAN_Check(1, &stopped, &retrieved, order), 0);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(retrieved, 8u);
    EXPECT_EQ(buffer, (std::vector<int16_t>{100, 0, 101, 1, 102, 2, 103, 3}));
    EXPECT_EQ(Clear_Acquisition(1), 0);
    EXPECT_EQ(Clear_Acquisition(1), nidaq::kNoTransferInProgressError);
}

TEST_F(SimulatedDriver, ScanListsGeneratorsAndTheClockStepPerCheck) {
    nidaq::SetBoard(1, 25);
    nidaq::SetGenerator(1, 10, -2, 5);
    nidaq::SetClockStepPerCheck(1);
    const int16_t channels[] = {3, 1}, gains[] = {1, 2};
    std::vector<int16_t> buffer(6, -1);
    int16_t stopped = 0;
    uint32_t retrieved = 0;
    EXPECT_EQ(SCAN_IntStart(1, buffer.data(), 6, 2, 10, 2, 100), -10600);  // no scan list yet
    ASSERT_EQ(Scan_Mode_Config(1, 0), 0);
    ASSERT_EQ(SCAN_Setup(1, 2, channels, gains), 0);
    // A scan every 1 ms (timebase 2, 100 counts); each check moves 1 ms on.
    ASSERT_EQ(SCAN_IntStart(1, buffer.data(), 6, 2, 10, 2, 100), 0);
    std::vector<uint32_t> seen;
    do {
        ASSERT_EQ(DAQ_Check(1, &stopped, &retrieved), 0);
        seen.push_back(retrieved);
    } while (stopped == 0 && seen.size() < 10);
    EXPECT_EQ(seen, (std::vector<uint32_t>{2, 4, 6}));
    EXPECT_EQ(buffer, (std::vector<int16_t>{35, 15, 33, 13, 31, 11}));
    EXPECT_EQ(standin::win32::ClockMilliseconds(), 3u);

    // One channel, double-buffered: the buffer is written round and round.
    ASSERT_EQ(DAQ_DB_Config(1, 1), 0);
    nidaq::SetGenerator(1, 0, 1, 0);
    std::vector<int16_t> ring(4, -1);
    ASSERT_EQ(DAQ_Start(1, 0, 1, ring.data(), 4, 4, 1), 0);
    standin::win32::AdvanceClock(5);  // 5 samples, and 1 more by the check's step
    ASSERT_EQ(DAQ_Check(1, &stopped, &retrieved), 0);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(ring, (std::vector<int16_t>{4, 5, 2, 3}));
    EXPECT_EQ(nidaq::LogLines()[nidaq::LogLines().size() - 2], "DAQ_Start(1, 0, 1, buffer, 4, 4, 1) -> 0 [double-buffered]");
}

// The board's double buffering and stop trigger hold until they are set
// again, and every start that begins an acquisition shows in its log entry
// those it runs under; the stop trigger, which never comes, changes nothing
// else.
TEST_F(SimulatedDriver, AStartsLogEntryShowsTheDoubleBufferingAndStopTriggerItRunsUnder) {
    nidaq::SetBoard(1, 25);
    std::vector<int16_t> buffer(8, 0);
    struct Case {
        std::function<void()> set;
        const char* modes;  // after the status
    } cases[] = {
        {[] {}, ""},
        {[] { DAQ_StopTrigger_Config(1, 1, 20); }, " [stop trigger 20]"},
        {[] { DAQ_DB_Config(1, 1); }, " [double-buffered, stop trigger 20]"},
        {[] { DAQ_StopTrigger_Config(1, 0, 1000); }, " [double-buffered]"},
        // A refused setting leaves the one there was.
        {[] {
             nidaq::InjectStatus(74, -10459);
             DAQ_DB_Config(1, 0);
             nidaq::InjectStatus(74, 0);
         },
         " [double-buffered]"},
        {[] { DAQ_DB_Config(1, 0); }, ""},
    };
    for (const Case& c : cases) {
        c.set();
        ASSERT_EQ(Lab_ISCAN_Start(1, 2, 1, buffer.data(), 8, 4, 1, 0), 0);
        EXPECT_EQ(nidaq::LogLines().back(), std::string("Lab_ISCAN_Start(1, 2, 1, buffer, 8, 4, 1, 0) -> 0") + c.modes);
        int16_t stopped = 0;
        uint32_t retrieved = 0;
        standin::win32::AdvanceClock(8);  // 4 scans of 2 ms: the buffer is full
        ASSERT_EQ(DAQ_Check(1, &stopped, &retrieved), 0);
        EXPECT_EQ(stopped, std::string(c.modes).find("double") == std::string::npos ? 1 : 0) << c.modes;
        Clear_Acquisition(1);
    }
    // A start that begins nothing shows none.
    DAQ_StopTrigger_Config(1, 1, 20);
    EXPECT_EQ(Lab_ISCAN_Start(1, 9, 1, buffer.data(), 8, 4, 1, 0), -10007);
    EXPECT_EQ(nidaq::LogLines().back(), "Lab_ISCAN_Start(1, 9, 1, buffer, 8, 4, 1, 0) -> -10007");
}

TEST_F(SimulatedDriver, TheMonitorHandsOutBlocksInOrderWaitsForDataAndReportsALap) {
    nidaq::SetBoard(1, 25);
    nidaq::SetGenerator(1, 0, 1, 0);
    std::vector<int16_t> ring(8, -1), block(4, -1);
    uint32_t newest = 99;
    int16_t stopped = 9;
    EXPECT_EQ(DAQ_Monitor(1, -1, 1, 4, block.data(), &newest, &stopped), nidaq::kNoTransferInProgressError);
    ASSERT_EQ(DAQ_DB_Config(1, 1), 0);
    ASSERT_EQ(DAQ_Start(1, 0, 1, ring.data(), 8, 4, 1), 0);  // a sample every 1 ms
    standin::win32::AdvanceClock(3);
    EXPECT_EQ(DAQ_Monitor(1, -1, 1, 4, block.data(), &newest, &stopped), nidaq::kDataNotAvailableError);
    EXPECT_EQ(block, (std::vector<int16_t>(4, -1)));
    standin::win32::AdvanceClock(3);
    ASSERT_EQ(DAQ_Monitor(1, -1, 1, 4, block.data(), &newest, &stopped), 0);
    EXPECT_EQ(block, (std::vector<int16_t>{0, 1, 2, 3}));
    EXPECT_EQ(newest, 3u);
    EXPECT_EQ(stopped, 0);
    // The newest whole block, without moving the sequential reads on.
    ASSERT_EQ(DAQ_Monitor(1, -1, 0, 4, block.data(), &newest, &stopped), 0);
    EXPECT_EQ(block, (std::vector<int16_t>{0, 1, 2, 3}));
    // 20 samples later the reads are a lap behind: they skip ahead.
    standin::win32::AdvanceClock(20);
    EXPECT_EQ(DAQ_Monitor(1, -1, 1, 4, block.data(), &newest, &stopped), nidaq::kOverWriteError);
    EXPECT_EQ(block, (std::vector<int16_t>{20, 21, 22, 23}));
    EXPECT_EQ(newest, 7u);
    EXPECT_EQ(DAQ_Monitor(1, -1, 1, 4, block.data(), &newest, &stopped), nidaq::kDataNotAvailableError);
    standin::win32::AdvanceClock(2);
    ASSERT_EQ(DAQ_Monitor(1, -1, 1, 4, block.data(), &newest, &stopped), 0);
    EXPECT_EQ(block, (std::vector<int16_t>{24, 25, 26, 27}));
    EXPECT_EQ(newest, 3u);
}

TEST_F(SimulatedDriver, AnInjectedStatusReplacesTheWorkOfItsOrdinalOnly) {
    nidaq::SetBoard(1, 25);
    nidaq::InjectStatus(2, -10240);
    nidaq::InjectStatus(8, 10800);
    int16_t type = -7;
    uint32_t version = 0;
    EXPECT_EQ(Init_Board(1, &type), -10240);
    EXPECT_EQ(type, -7);
    EXPECT_EQ(Init_Board(4, &type), -10240);  // the injected status comes first
    EXPECT_EQ(Get_Driver_Version(&version), 10800);
    EXPECT_EQ(version, 0u);
    uint32_t info = 0;
    EXPECT_EQ(Get_DAQ_Device_Info(1, 15300, &info), 0);
    EXPECT_EQ(info, 25u);
    nidaq::InjectStatus(2, 0);
    EXPECT_EQ(Init_Board(1, &type), 0);
    EXPECT_EQ(type, 25);
    nidaq::ClearInjectedStatuses();
    EXPECT_EQ(Get_Driver_Version(&version), 0);
}

TEST_F(SimulatedDriver, EveryCallIsLoggedWithItsArgumentsStatusAndTime) {
    nidaq::SetBoard(2, 25);
    int16_t type, reading;
    uint32_t value;
    Init_Board(2, &type);
    standin::win32::AdvanceClock(250);
    Read_Channel(5, 0, 10, &reading);
    Get_Driver_Version(&value);
    Get_DAQ_Device_Info(2, 15300, &value);
    Clear_Acquisition(2);
    Clear_Conversions(2);
    DAQ_DB_Config(2, 0);
    DAQ_StopTrigger_Config(2, 0, 1000);
    Waveform_Group_Control(2, 1, 0);
    Counter_Control(2, 13300, 31200);
    EXPECT_EQ(nidaq::LogLines(), (std::vector<std::string>{
                                     "Init_Board(2) -> 0",
                                     "Read_Channel(5, 0, 10) -> -10401",
                                     "Get_Driver_Version() -> 0",
                                     "Get_DAQ_Device_Info(2, 15300) -> 0",
                                     "Clear_Acquisition(2) -> -10608",
                                     "Clear_Conversions(2) -> 0",
                                     "DAQ_DB_Config(2, 0) -> 0",
                                     "DAQ_StopTrigger_Config(2, 0, 1000) -> 0",
                                     "Waveform_Group_Control(2, 1, 0) -> -10600",  // nothing loaded
                                     "Counter_Control(2, 13300, 31200) -> 0",
                                 }));
    const std::vector<nidaq::CallRecord>& log = nidaq::Log();
    std::vector<int> ordinals;
    for (const nidaq::CallRecord& r : log) ordinals.push_back(r.ordinal);
    EXPECT_EQ(ordinals, (std::vector<int>{2, 16, 8, 203, 69, 15, 74, 160, 126, 185}));
    EXPECT_EQ(log[0].milliseconds, 0u);
    EXPECT_EQ(log[1].milliseconds, 250u);
    nidaq::ClearLog();
    EXPECT_TRUE(nidaq::Log().empty());
}

// A scan that waits for an outside clock that never ticks is checked for as
// long as the plug-in waits: the log keeps the latest calls and counts the
// others, so that the wait runs in flat memory.
TEST_F(SimulatedDriver, AWaitWithoutEndKeepsTheLogAtItsBound) {
    nidaq::SetBoard(1, 204);
    std::vector<int16_t> buffer(400, -1);
    const int16_t channels[] = {0, 1}, gains[] = {1, 1};
    ASSERT_EQ(SCAN_Setup(1, 2, channels, gains), 0);
    ASSERT_EQ(SCAN_IntStart(1, buffer.data(), 400, 0, 0, 0, 0), 0);
    constexpr uint64_t kChecks = 1000000;
    size_t largest = 0;
    int16_t stopped = 1;
    uint32_t retrieved = 9;
    for (uint64_t i = 0; i < kChecks; ++i) {
        DAQ_Check(1, &stopped, &retrieved);
        largest = std::max(largest, nidaq::Log().size());
    }
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(retrieved, 0u);
    EXPECT_LE(largest, standin::kCallLogLimit);
    // The set-up and the checks, of which the latest are kept.
    EXPECT_EQ(nidaq::LogDropped() + nidaq::Log().size(), kChecks + 2);
    EXPECT_GE(nidaq::Log().size(), standin::kCallLogLimit / 2);
    EXPECT_EQ(nidaq::Log().back().Text(), "DAQ_Check(1) -> 0");
    EXPECT_EQ(nidaq::Log().front().Text(), "DAQ_Check(1) -> 0");
    // The status of the call that finds the log full reaches its record.
    while (nidaq::Log().size() < standin::kCallLogLimit) DAQ_Check(1, &stopped, &retrieved);
    nidaq::InjectStatus(65, -10003);
    DAQ_Check(1, &stopped, &retrieved);
    EXPECT_EQ(nidaq::Log().back().Text(), "DAQ_Check(1) -> -10003");
    nidaq::ClearLog();
    EXPECT_EQ(nidaq::LogDropped(), 0u);
}

TEST_F(SimulatedDriver, ResetForgetsBoardsVersionStatusesAndLog) {
    nidaq::SetBoard(1, 25);
    nidaq::SetDriverVersion(1);
    nidaq::InjectStatus(16, -1);
    int16_t type;
    Init_Board(1, &type);
    nidaq::Reset();
    EXPECT_FALSE(nidaq::HasBoard(1));
    EXPECT_TRUE(nidaq::Log().empty());
    uint32_t version = 0;
    EXPECT_EQ(Get_Driver_Version(&version), 0);
    EXPECT_EQ(version, nidaq::kDefaultDriverVersion);
    nidaq::SetBoard(1, 25);
    int16_t reading = -1;
    EXPECT_EQ(Read_Channel(1, 0, 10, &reading), 0);
    EXPECT_EQ(reading, 0);
}

// What a caller may not free yet: an acquisition's buffer until the
// acquisition is cleared or has filled it, a counter's until ND_RESET, a
// waveform load's until the group is cleared; an injected failure holds
// nothing new and lets nothing go.
TEST_F(SimulatedDriver, HeldBuffersAreThoseTheDriverMayStillTouch) {
    nidaq::SetBoard(1, 25);
    auto held = [] {
        std::vector<std::string> what;
        for (const nidaq::HeldBuffer& b : nidaq::HeldBuffers())
            what.push_back(std::to_string(b.slot) + " " + b.what + " " + std::to_string(b.bytes));
        return what;
    };
    EXPECT_TRUE(held().empty());
    std::vector<int16_t> samples(8);
    ASSERT_EQ(Lab_ISCAN_Start(1, 2, 1, samples.data(), 8, 4, 1, 0), 0);
    EXPECT_EQ(held(), (std::vector<std::string>{"1 acquisition 16"}));
    int16_t stopped = 0, order[64] = {};
    uint32_t retrieved = 0;
    standin::win32::AdvanceClock(100);
    ASSERT_EQ(Lab_ISCAN_Check(1, &stopped, &retrieved, order), 0);
    ASSERT_EQ(stopped, 1);
    EXPECT_TRUE(held().empty());  // full: the driver writes no more

    std::vector<uint32_t> counts(6);
    ASSERT_EQ(GPCTR_Config_Buffer(1, 13300, 0, 6, counts.data()), 0);
    std::vector<uint32_t> other(9);
    nidaq::InjectStatus(184, -10609);
    EXPECT_EQ(GPCTR_Config_Buffer(1, 13300, 0, 9, other.data()), -10609);
    nidaq::InjectStatus(184, 0);
    ASSERT_EQ(held(), (std::vector<std::string>{"1 counter 13300 24"}));
    EXPECT_EQ(nidaq::HeldBuffers()[0].data, counts.data());
    ASSERT_EQ(Counter_Control(1, 13300, 31200), 0);  // ND_RESET
    EXPECT_TRUE(held().empty());

    const int16_t channels[] = {0};
    const int16_t codes[] = {1, 2, 3};
    ASSERT_EQ(WFM_Load(1, 1, channels, codes, 3, 0, 0), 0);
    EXPECT_EQ(held(), (std::vector<std::string>{"1 waveform 6"}));
    ASSERT_EQ(Waveform_Group_Control(1, 1, 0), 0);
    EXPECT_TRUE(held().empty());
}

// Per board, what it runs: board 1 a double-buffered scan and an armed
// conversion, board 2 a waveform group and a counter's buffer; the clear of
// the acquisition ends the conversion too, and a refused clear ends
// nothing.
TEST_F(SimulatedDriver, ActivitiesTellPerBoardWhatRunsWithWhichChannelsAndBuffer) {
    nidaq::SetBoard(1, 204);
    nidaq::SetBoard(2, 204);
    nidaq::SetBoard(4, 204);
    std::vector<int16_t> samples(12);
    ASSERT_EQ(DAQ_DB_Config(1, 1), 0);
    ASSERT_EQ(Lab_ISCAN_Start(1, 3, 1, samples.data(), 12, 4, 1, 0), 0);
    ASSERT_EQ(Arm_Conversion(1, 5, 1), 0);
    const int16_t channels[] = {0, 1};
    const int16_t codes[] = {1, 2, 3, 4};
    ASSERT_EQ(WFM_Load(2, 2, channels, codes, 4, 0, 0), 0);
    ASSERT_EQ(Waveform_Group_Control(2, 1, 1), 0);
    std::vector<uint32_t> counts(6);
    ASSERT_EQ(GPCTR_Config_Buffer(2, 13400, 0, 6, counts.data()), 0);

    std::vector<nidaq::BoardActivity> all = nidaq::Activities();
    ASSERT_EQ(all.size(), 3u);
    const nidaq::BoardActivity& one = all[0];
    EXPECT_EQ(one.slot, 1);
    EXPECT_TRUE(one.acquiring && one.acquisitionDoubleBuffered && one.doubleBuffering && !one.stopTrigger);
    EXPECT_EQ(one.scanOrder, (std::vector<int16_t>{2, 1, 0}));
    EXPECT_EQ(one.acquisitionBuffer, samples.data());
    EXPECT_EQ(one.acquisitionSamples, 12u);
    EXPECT_TRUE(one.conversionArmed);
    EXPECT_EQ(one.conversionChannel, 5);
    EXPECT_FALSE(one.waveformLoaded);
    EXPECT_TRUE(one.counterBuffers.empty());
    const nidaq::BoardActivity& two = all[1];
    EXPECT_FALSE(two.acquiring || two.conversionArmed);
    EXPECT_TRUE(two.waveformLoaded && two.waveformPlaying);
    EXPECT_EQ(two.waveformChannels, (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(two.waveformSource, static_cast<const void*>(codes));
    ASSERT_EQ(two.counterBuffers.size(), 1u);
    EXPECT_EQ(two.counterBuffers[0].counter, 13400u);
    EXPECT_EQ(two.counterBuffers[0].buffer, counts.data());
    EXPECT_EQ(all[2].slot, 4);

    nidaq::InjectStatus(69, -10459);
    EXPECT_EQ(Clear_Acquisition(1), -10459);
    nidaq::InjectStatus(69, 0);
    EXPECT_TRUE(nidaq::Activities()[0].acquiring && nidaq::Activities()[0].conversionArmed);
    EXPECT_EQ(Clear_Acquisition(1), 0);
    EXPECT_FALSE(nidaq::Activities()[0].acquiring || nidaq::Activities()[0].conversionArmed);
    // A conversion alone is cleared as the board's acquisition.
    ASSERT_EQ(Arm_Conversion(1, 0, 1), 0);
    EXPECT_EQ(Clear_Acquisition(1), 0);
    EXPECT_EQ(Clear_Acquisition(1), -10608);
    ASSERT_EQ(Waveform_Group_Control(2, 1, 2), 0);  // paused
    EXPECT_TRUE(nidaq::Activities()[1].waveformLoaded && !nidaq::Activities()[1].waveformPlaying);
}

// Every routine logs under its own entry of the table, which the sweeps of
// the acquisition plug-in walk.
TEST_F(SimulatedDriver, TheRoutineTableNamesEachOrdinalOnce) {
    std::vector<int> ordinals;
    for (const nidaq::Routine& r : nidaq::Routines()) ordinals.push_back(r.ordinal);
    std::vector<int> sorted = ordinals;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(ordinals, sorted);
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    nidaq::SetBoard(1, 25);
    int16_t reading = 0;
    ASSERT_EQ(Read_Channel(1, 0, 1, &reading), 0);
    ASSERT_EQ(nidaq::Log().size(), 1u);
    EXPECT_EQ(nidaq::Log()[0].ordinal, 16);
    EXPECT_EQ(nidaq::Log()[0].routine, "Read_Channel");
}

}  // namespace

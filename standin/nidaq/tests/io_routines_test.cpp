// The simulated driver's digital latches, event counts, general-purpose
// counters with the caller's buffer, interval counters and the routines an
// old driver lacks.
#include <nidaq_driver.h>
#include <standin/nidaq.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace nidaq = standin::nidaq;

// Exercises the simulated driver's digital, event-count, general-purpose counter and interval
// counter routines against one board in slot 1, then the statuses that replace a routine's work.
// The driver keeps its state between calls, so most tests write or script something through one
// routine and read it back through another. That state also outlives a test, which is why it is
// reset on both sides of each one. Output variables start at values the driver would not return,
// so a missing write shows.
class SimulatedIo : public ::testing::Test {
protected:
    void SetUp() override {
        nidaq::Reset();
        standin::win32::SetClock(0);
        // Comes after the reset, which empties the slots; without a board here the routines would
        // answer with the unknown-device status.
        nidaq::SetBoard(1, 204);
    }
    void TearDown() override { nidaq::Reset(); }
};

TEST_F(SimulatedIo, PortsLinesAndGroupsReadBackWhatWasWritten) {
    int16_t pattern = -1;
    ASSERT_EQ(DIG_In_Prt(1, 0, &pattern), 0);
    EXPECT_EQ(pattern, 0);
    ASSERT_EQ(DIG_Out_Prt(1, 0, 0xA5), 0);
    ASSERT_EQ(DIG_Out_Line(1, 0, 1, 1), 0);
    ASSERT_EQ(DIG_Out_Line(1, 0, 0, 0), 0);
    ASSERT_EQ(DIG_In_Prt(1, 0, &pattern), 0);
    EXPECT_EQ(pattern, 0xA6);
    int16_t state = -1;
    for (int16_t line : {0, 1, 2, 5, 7}) {
        ASSERT_EQ(DIG_In_Line(1, 0, line, &state), 0);
        EXPECT_EQ(state, (0xA6 >> line) & 1) << line;
    }
    // Ports are separate; lines outside a port are invalid.
    ASSERT_EQ(DIG_In_Prt(1, 1, &pattern), 0);
    EXPECT_EQ(pattern, 0);
    state = -1;
    // A refused read leaves the caller's variable alone, so state keeps its -1.
    EXPECT_EQ(DIG_In_Line(1, 0, 16, &state), nidaq::kInvalidValueError);
    EXPECT_EQ(state, -1);

    uint32_t group = 7;
    // The top bit is set, so the value goes in as a negative int32_t and must come back as the
    // same 32 bits unsigned.
    ASSERT_EQ(DIG_Out_Grp(1, 2, int32_t(0x89ABCDEF)), 0);
    ASSERT_EQ(DIG_In_Grp(1, 2, &group), 0);
    EXPECT_EQ(group, 0x89ABCDEFu);
    // A board put in the slot again starts with cleared latches.
    nidaq::SetBoard(1, 204);
    ASSERT_EQ(DIG_In_Grp(1, 2, &group), 0);
    EXPECT_EQ(group, 0u);
    EXPECT_EQ(DIG_In_Prt(3, 0, &pattern), nidaq::kUnknownDeviceError);
}

TEST_F(SimulatedIo, EventCountsAreReadInTurnAndOverflowAbove16Bits) {
    nidaq::SetEventCounts(1, 2, {5, 70000, 9});
    const struct {
        uint16_t count;
        int16_t overflow;
    } expected[] = {{5, 0}, {70000 - 65536, 1}, {9, 0}, {9, 0}};
    for (const auto& e : expected) {
        int16_t overflow = -1;
        uint16_t count = 1;
        ASSERT_EQ(CTR_EvRead(1, 2, &overflow, &count), 0);
        EXPECT_EQ(count, e.count);
        EXPECT_EQ(overflow, e.overflow);
    }
    int16_t overflow = -1;
    uint16_t count = 1;
    ASSERT_EQ(CTR_EvRead(1, 0, &overflow, &count), 0);  // no counts scripted
    EXPECT_EQ(count, 0);
}

TEST_F(SimulatedIo, AnArmedCounterFillsItsBufferAndAResetForgetsIt) {
    std::vector<uint32_t> buffer(8, 0);
    // Only 6 of the 8 elements are handed over, so buffer[6] can show a write past the configured
    // count.
    ASSERT_EQ(GPCTR_Config_Buffer(1, 13300, 0, 6, buffer.data()), 0);
    uint32_t value = 0;
    ASSERT_EQ(GPCTR_Watch(1, 13300, 11200, &value), 0);
    EXPECT_EQ(value, 26200u);  // ND_NO
    ASSERT_EQ(Counter_Control(1, 13300, 11100), 0);  // ND_ARM
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(buffer[k], nidaq::CounterSequenceValue(k)) << k;
    EXPECT_EQ(buffer[6], 0u);
    // Neighbouring values must differ, or the comparison above could not tell a sequence from a
    // constant fill.
    EXPECT_NE(nidaq::CounterSequenceValue(0), nidaq::CounterSequenceValue(1));
    ASSERT_EQ(GPCTR_Watch(1, 13300, 11200, &value), 0);
    EXPECT_EQ(value, 39100u);  // ND_YES
    // Item 11500 gives how many values arming wrote: 6 here, and 0 once the reset has dropped the
    // buffer.
    ASSERT_EQ(GPCTR_Watch(1, 13300, 11500, &value), 0);
    EXPECT_EQ(value, 6u);
    EXPECT_EQ(GPCTR_Watch(1, 13300, 99, &value), nidaq::kInvalidValueError);

    // After the reset arming writes nothing into the old buffer.
    ASSERT_EQ(Counter_Control(1, 13300, 31200), 0);  // ND_RESET
    // Zeroed after the reset and before arming again, so that a write through the old pointer
    // would show as a nonzero element.
    std::fill(buffer.begin(), buffer.end(), 0u);
    ASSERT_EQ(Counter_Control(1, 13300, 11100), 0);
    for (uint32_t v : buffer) EXPECT_EQ(v, 0u);
    ASSERT_EQ(GPCTR_Watch(1, 13300, 11500, &value), 0);
    EXPECT_EQ(value, 0u);
}

TEST_F(SimulatedIo, IntervalCountersKeepTheirCountUntilReset) {
    uint32_t count = 7;
    ASSERT_EQ(ICTR_Read(1, 0, &count), 0);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(ICTR_Setup(1, 0, 2, 40000, 0), 0);
    // The clock has not moved since the setup, so the counter reads its full starting count.
    ASSERT_EQ(ICTR_Read(1, 0, &count), 0);
    EXPECT_EQ(count, 40000u);
    ASSERT_EQ(ICTR_Read(1, 1, &count), 0);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(ICTR_Reset(1, 0, 1), 0);
    ASSERT_EQ(ICTR_Read(1, 0, &count), 0);
    EXPECT_EQ(count, 0u);
}

TEST_F(SimulatedIo, AnOldDriverLacksOnlyTheNewerRoutines) {
    nidaq::SetOldDriver(-10240);
    uint32_t value = 0;
    std::vector<uint32_t> buffer(2);
    EXPECT_EQ(MIO_Config(1, 0, 0), -10240);
    EXPECT_EQ(GPCTR_Change_Parameter(1, 13300, 1, 1), -10240);
    EXPECT_EQ(GPCTR_Config_Buffer(1, 13300, 0, 2, buffer.data()), -10240);
    EXPECT_EQ(Counter_Control(1, 13300, 11100), -10240);
    EXPECT_EQ(GPCTR_Set_Application(1, 13300, 1), -10240);
    EXPECT_EQ(GPCTR_Watch(1, 13300, 11200, &value), -10240);
    EXPECT_EQ(Select_Signal(1, 1, 1, 1), -10240);
    EXPECT_EQ(Set_DAQ_Device_Info(1, 1, 1), -10240);
    EXPECT_EQ(Get_DAQ_Device_Info(1, 15300, &value), -10240);
    EXPECT_EQ(Calibrate_1200(1, 0, 0, 0, 0, 0, 0, 0, 0, 0), -10240);
    EXPECT_EQ(Calibrate_E_Series(1, 0, 0, 0), -10240);
    // These routines are not among the newer ones and keep working while the old-driver status is
    // set.
    EXPECT_EQ(DIG_Out_Line(1, 0, 0, 1), 0);
    EXPECT_EQ(CTR_Stop(1, 0), 0);
    EXPECT_EQ(ICTR_Reset(1, 0, 0), 0);
    nidaq::SetOldDriver(0);
    ASSERT_EQ(Set_DAQ_Device_Info(1, 14000, 19600), 0);
    ASSERT_EQ(Get_DAQ_Device_Info(1, 14000, &value), 0);
    EXPECT_EQ(value, 19600u);
    // Injected statuses come first, also on an old driver.
    nidaq::SetOldDriver(-10241);
    // 156 is the ordinal MIO_Config answers to; its injected -10003 wins over the old driver's
    // -10241.
    nidaq::InjectStatus(156, -10003);
    EXPECT_EQ(MIO_Config(1, 0, 0), -10003);
}

}  // namespace

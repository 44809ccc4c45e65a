// The GPIB operation and the text read and write operations over the
// simulated driver: the board and device probes, housekeeping keywords,
// /Q, test mode's loop-back, and the engine's items through Busmo's
// channel routines.
#include "busmo_test_host.h"

#include <gpib_driver.h>

namespace busmo_test {
namespace {

// Drives the GPIB operation and the text read and write operations through command lines over a
// simulated driver and instrument. The set-up starts Busmo and opens a descriptor for address 5
// but selects nothing, so a test that talks to the instrument calls Select first, while others
// rely on having no board or device. Effects are checked in the command's result, V_Flag, Busmo's
// state, the instrument and the list of driver calls. In test mode writes land in the input buffer
// and reads take them from there.
class Gpib : public BusmoHost {
protected:
    void SetUp() override {
        BusmoHost::SetUp();
        ASSERT_EQ(Start(), 0);
        sg::AddInstrument(5);
        ASSERT_EQ(Run("Variable ud = 0, v = 0, w = 0; String s"), 0);
        ASSERT_EQ(Run("NI488 IBDEV 0, 5, 0, 11, 1, 0, ud"), 0);
        // Calls hands over the driver calls made since it was last asked, so this drops those of
        // the set-up and a test sees only its own.
        Calls();
    }
    // Board 0 and the instrument's descriptor chosen.
    void Select() { ASSERT_EQ(Run("GPIB BOARD 0 DEVICE ud"), 0); }
};

TEST_F(Gpib, ProbesKeepTheValueButFailForADescriptorThatDoesNotExist) {
    ASSERT_EQ(Run("Variable V_Flag = 77"), 0);
    // The 5 is a driver descriptor, not the instrument's bus address, so it does not exist
    // although an instrument sits at address 5. Even with /Q this error is returned, and V_Flag
    // keeps its 77.
    EXPECT_EQ(Run("GPIB/Q BOARD 0 DEVICE 5"), busmo::kDeviceDoesNotExist);
    EXPECT_EQ(Number("V_Flag"), 77);
    EXPECT_EQ(busmo::State().board, 0);
    EXPECT_EQ(busmo::State().device, 5);
    EXPECT_EQ(Run("GPIB BOARD 3"), busmo::kBoardDoesNotExist);
    EXPECT_EQ(busmo::State().board, 3);
    // Each probe is an ibwait with an empty mask, which returns the status without waiting. 0x0100
    // is a completed call and 0x8100 has the error bit added. The value is stored even when its
    // probe fails, which is why board 3 and device 5 remain above.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ibwait(0, 0) -> 0x0100", "ibwait(5, 0) -> 0x8100 error 0",
                                                 "ibwait(3, 0) -> 0x8100 error 0"}));
    Select();
    EXPECT_EQ(busmo::State().device, Number("ud"));
}

TEST_F(Gpib, TheIdentityQueryIsWrittenAndItsReplyReadIntoAString) {
    Select();
    ASSERT_EQ(Run("GPIBWrite \"*IDN?\""), 0);
    EXPECT_EQ(Number("V_Flag"), 1);
    ASSERT_EQ(sg::FindInstrument(5)->received.size(), 1u);
    // Without /T the write ends the item with a carriage return. The reply ends in a line feed
    // instead, so the read has to name it.
    EXPECT_EQ(sg::FindInstrument(5)->received[0].bytes, "*IDN?\r");
    ASSERT_EQ(Run("GPIBRead/T=\"\\n\" s"), 0);
    EXPECT_EQ(Text("s"), "SIM,MODEL1,0,1.0");
    EXPECT_EQ(Number("V_Flag"), 1);
}

TEST_F(Gpib, AReplyEndedByEoiAloneGetsTheFirstTerminatorSoItsLastItemEnds) {
    Select();
    sg::QueueOutput(5, "3.25\r-7");
    // The carriage return ends the first item. Nothing follows -7 but the END signal, so the added
    // terminator is what completes w.
    ASSERT_EQ(Run("GPIBRead v, w"), 0);
    EXPECT_EQ(Number("v"), 3.25);
    EXPECT_EQ(Number("w"), -7);
    // Longer than one 31-byte read: the terminator comes only with the END.
    sg::QueueOutput(5, std::string(40, '1'));
    ASSERT_EQ(Run("GPIBRead/T=\";\" s"), 0);
    // The 40 characters take two reads, 31 and then 9. A terminator added after the first would
    // cut the text at 31.
    EXPECT_EQ(Text("s"), std::string(40, '1'));
    EXPECT_EQ(busmo::State().buffered, 0);
    // A reply that has its terminator gets no other.
    sg::QueueOutput(5, "9\r");
    ASSERT_EQ(Run("GPIBRead v"), 0);
    EXPECT_EQ(Number("v"), 9);
    // A second terminator would stay behind in the buffer and be taken as an empty item by the
    // next read.
    EXPECT_EQ(busmo::State().buffered, 0);
}

TEST_F(Gpib, ReadsThatTimeOutAre134AndQuietOnesSucceed) {
    Select();
    EXPECT_EQ(Run("GPIBRead v"), busmo::kReadTimedOut);
    EXPECT_EQ(Number("V_Flag"), 0);
    EXPECT_EQ(Run("GPIBRead/Q v"), 0);
    // Other driver errors name the driver's error.
    sg::InjectFault("ibrd", gpib::kStatusErr, gpib::kEadr);
    // The code is 10001 plus the driver's error number, here 3. It is the time-out bit in the
    // status, absent here, that selects the time-out codes instead.
    EXPECT_EQ(Run("GPIBRead v"), 10004);
    sg::InjectFault("ibwrt", gpib::kStatusErr | gpib::kStatusTimo, gpib::kEabo);
    EXPECT_EQ(Run("GPIBWrite 1"), busmo::kWriteTimedOut);
    EXPECT_EQ(Run("GPIBWrite/Q 1, 2"), 0);
    // Error 31 has no name in the driver's list, so it maps to the one code for unknown errors.
    sg::InjectFault("ibwrt", gpib::kStatusErr, 31);
    EXPECT_EQ(Run("GPIBWrite 1"), busmo::kUnknownDriverError);
}

TEST_F(Gpib, TestModeLoopsWritesBackToReadsWithoutADevice) {
    ASSERT_EQ(Run("GPIB TESTMODE=1"), 0);
    EXPECT_EQ(busmo::State().bufferCapacity, busmo::kTestModeBufferSize);
    // Drops the probes and other calls made so far, so the empty list below shows that the
    // loop-back never reaches the driver.
    Calls();
    ASSERT_EQ(Run("GPIBWrite \"hello\", 2.5"), 0);
    ASSERT_EQ(Run("GPIBRead s, v"), 0);
    EXPECT_EQ(Text("s"), "hello");
    EXPECT_EQ(Number("v"), 2.5);
    EXPECT_TRUE(Calls().empty());
    ASSERT_EQ(Run("Make/N=3 src = {1, 2, 3}; Make/N=3 dst; GPIBWriteWave src; GPIBReadWave dst"), 0);
    EXPECT_EQ(host().CurrentFolder().FindWave("dst")->Values(), (std::vector<double>{1, 2, 3}));
    // Nothing buffered: the engine waits out its deadline.
    EXPECT_EQ(Run("GPIBRead v"), busmo::kReadTimedOut);
    // A failed driver call before does not spoil the loop-back.
    EXPECT_EQ(Run("NI488 IBCLR 99"), 10001);
    ASSERT_EQ(Run("GPIBWrite 4; GPIBRead v"), 0);
    EXPECT_EQ(Number("v"), 4);
    // The same mode again keeps the buffer; 0 shrinks it and needs a device.
    ASSERT_EQ(Run("GPIBWrite 5"), 0);
    ASSERT_EQ(Run("GPIB TESTMODE=1"), 0);
    // The "5" and its terminator are 2 characters, still there because setting the mode already in
    // force does not empty the buffer.
    EXPECT_EQ(busmo::State().buffered, 2);
    ASSERT_EQ(Run("GPIB TESTMODE=0"), 0);
    EXPECT_EQ(busmo::State().bufferCapacity, busmo::kInputBufferSize);
    EXPECT_EQ(busmo::State().buffered, 0);
    EXPECT_EQ(Run("GPIBRead v"), busmo::kNoDevice);
    EXPECT_EQ(Run("GPIB TESTMODE 1"), busmo::kExpectedEquals);
}

TEST_F(Gpib, LoopBackBeyondTheBufferFailsWith1) {
    ASSERT_EQ(Run("GPIB TESTMODE=1"), 0);
    // The text of 4000 numbers is more than the test-mode buffer holds. How much is stored before
    // the failure is left open, but the count must not pass the capacity.
    ASSERT_EQ(Run("Make/N=4000 big = 12345678"), 0);
    EXPECT_EQ(Run("GPIBWriteWave big"), busmo::kOutOfMemory);
    EXPECT_LE(busmo::State().buffered, busmo::kTestModeBufferSize);
}

TEST_F(Gpib, HousekeepingNeedsItsBoardOrDevice) {
    ASSERT_EQ(Run("GPIB TESTMODE=1"), 0);
    ASSERT_EQ(Run("GPIBWrite \"abc\""), 0);
    EXPECT_EQ(Run("GPIB KILLIO"), busmo::kNoBoard);
    // KILLIO empties the buffer before it finds that no board is chosen, so the looped-back text
    // is gone although the command failed.
    EXPECT_EQ(busmo::State().buffered, 0);
    EXPECT_EQ(Run("GPIB INTERFACECLEAR"), busmo::kNoBoard);
    ASSERT_EQ(Run("GPIB TESTMODE=0"), 0);
    EXPECT_EQ(Run("GPIB DEVICECLEAR"), busmo::kNoDevice);
    EXPECT_EQ(Run("GPIB GOTOLOCAL"), busmo::kNoDevice);
    EXPECT_EQ(Run("GPIB READSERIALPOLL v"), busmo::kNoDevice);
    EXPECT_EQ(Run("GPIBWrite 1"), busmo::kNoDevice);
    // No device is chosen here either, so the variable must be checked before the device.
    EXPECT_EQ(Run("GPIB READSERIALPOLL nosuch"), busmo::kNotNumericVariable);
    Select();
    sg::QueueOutput(5, "x");
    sg::RequestService(5, true);
    Calls();
    // The keywords run from left to right, one driver call each. The poll has to come before
    // DEVICECLEAR, which discards the queued reply that the poll's answer reports.
    ASSERT_EQ(Run("GPIB INTERFACECLEAR READSERIALPOLL v GOTOLOCAL DEVICECLEAR"), 0);
    // 0x50 is 0x40 for the service request plus 0x10 for a message available, the queued "x".
    EXPECT_EQ(Number("v"), 0x50);
    EXPECT_FALSE(sg::FindInstrument(5)->remote);
    EXPECT_EQ(sg::FindInstrument(5)->clears, 1);
    EXPECT_TRUE(sg::FindInstrument(5)->output.empty());
    EXPECT_EQ(Calls().size(), 4u);
    // A failing poll stores 0.
    ASSERT_EQ(Run("v = 9"), 0);
    sg::InjectFault("ibrsp", gpib::kStatusErr, gpib::kEsac);
    EXPECT_EQ(Run("GPIB READSERIALPOLL v"), 10006);
    EXPECT_EQ(Number("v"), 0);
}

TEST_F(Gpib, QuietTurnsTimeOutsIntoSuccessWithTheResultInVFlag) {
    Select();
    // One injection serves both commands below, because a fault stays in force until another
    // replaces it. For the GPIB operation V_Flag holds the result code, not a count of items.
    sg::InjectFault("ibclr", gpib::kStatusErr | gpib::kStatusTimo, gpib::kEabo);
    EXPECT_EQ(Run("GPIB DEVICECLEAR"), busmo::kWriteTimedOut);
    EXPECT_EQ(Run("GPIB/Q DEVICECLEAR"), 0);
    EXPECT_EQ(Number("V_Flag"), busmo::kWriteTimedOut);
    sg::InjectFault("ibclr", gpib::kStatusErr, gpib::kEnol);
    // /Q hides only time-outs. Error 2 is returned as 10001 + 2 = 10003 and is also stored in
    // V_Flag.
    EXPECT_EQ(Run("GPIB/Q DEVICECLEAR"), 10003);
    EXPECT_EQ(Number("V_Flag"), 10003);
    EXPECT_EQ(Run("GPIB/Q CLEARBUFFER"), 0);
    EXPECT_EQ(Number("V_Flag"), 0);
    EXPECT_EQ(Run("GPIB/Q NOSUCH"), 83);
    EXPECT_EQ(Run("GPIB/X CLEARBUFFER"), busmo::kBadFlag);
}

TEST_F(Gpib, QuitMustEndTheCommand) {
    // CLEARBUFFER is a valid keyword, so only its place after QUIT is wrong. The mode flags must
    // still be 1 afterwards, which means the error is found before QUIT takes effect.
    EXPECT_EQ(Run("GPIB QUIT CLEARBUFFER"), busmo::kMustEndCommand);
    EXPECT_EQ(plugin().ModeFlags(), 1);
    EXPECT_EQ(Run("GPIB QUIT"), 0);
    EXPECT_EQ(plugin().ModeFlags(), 0);
}

TEST_F(Gpib, ShowBufferPrintsTheCountAndAtMost80Characters) {
    ASSERT_EQ(Run("GPIB TESTMODE=1"), 0);
    host().ClearHistory();
    ASSERT_EQ(Run("GPIB SHOWBUFFER"), 0);
    EXPECT_EQ(host().HistoryText(), "GPIB input buffer contains 0 characters\r");
    // An empty terminator is refused with code 9 and must leave nothing in the buffer, or the
    // count of 100 below would be too high.
    ASSERT_EQ(Run("GPIBWrite/T=\"\" \"" + std::string(100, 'x') + "\""), 9);
    ASSERT_EQ(Run("GPIBWrite \"" + std::string(99, 'x') + "\""), 0);
    host().ClearHistory();
    ASSERT_EQ(Run("GPIB SHOWBUFFER"), 0);
    // The 99 characters and their terminator give the count of 100. Only the first 80 are printed,
    // followed by a carriage return that ends the line; an empty buffer prints no second line.
    EXPECT_EQ(host().HistoryText(), "GPIB input buffer contains 100 characters\r" + std::string(80, 'x') + "\r");
}

}  // namespace
}  // namespace busmo_test

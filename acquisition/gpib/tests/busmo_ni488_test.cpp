// NI488 over the simulated driver: arguments read before any call, the
// status words in V_ibsta, V_iberr and V_ibcnt, results into variables and
// waves, and the driver's failures as the error list's codes unless /Q.
#include "busmo_test_host.h"

#include "ni488_operation.h"

#include <gpib_driver.h>

namespace busmo_test {
namespace {

class Ni488 : public BusmoHost {
protected:
    void SetUp() override {
        BusmoHost::SetUp();
        ASSERT_EQ(Start(), 0);
        sg::AddInstrument(5);
        ASSERT_EQ(Run("Variable ud = 0, v = 0; String s = \"before\""), 0);
        ASSERT_EQ(Run("NI488 IBDEV 0, 5, 0, 13, 1, 0, ud"), 0);
        Calls();
    }
    standin::Wave* W(const std::string& name) { return host().CurrentFolder().FindWave(name); }
};

TEST_F(Ni488, AFailedCallLeavesItsStatusWordsAndIsAnErrorOnlyWithoutQ) {
    EXPECT_EQ(Run("NI488/Q IBCLR 99"), 0);
    EXPECT_EQ(int(Number("V_ibsta")) & gpib::kStatusErr, gpib::kStatusErr);
    EXPECT_EQ(Number("V_iberr"), gpib::kEdvr);
    EXPECT_EQ(Run("NI488 IBCLR 99"), 10001);
    EXPECT_EQ(host().ErrorText(&plugin(), 10001), "NI-488: Board or device name not recognized (EDVR).");
    // A time-out without ERR is 10007.
    sg::InjectFault("ibwait", gpib::kStatusTimo | gpib::kStatusCmpl, 0);
    EXPECT_EQ(Run("NI488 IBWAIT ud, 0x4000"), busmo::kTimedOutCode);
    // The first failing keyword ends the operation.
    EXPECT_EQ(Run("NI488 IBCLR 99 IBTRG ud"), 10001);
    EXPECT_EQ(sg::FindInstrument(5)->triggers, 0);
    EXPECT_EQ(Run("NI488/Q IBCLR 99 IBTRG ud"), 0);
    EXPECT_EQ(sg::FindInstrument(5)->triggers, 1);
    EXPECT_EQ(Number("V_ibsta"), gpib::kStatusCmpl);
}

TEST_F(Ni488, DriverErrorNumbersMapToTheListOrToTheUnknownError) {
    const struct {
        int iberr;
        int32_t code;
    } cases[] = {{0, 10001}, {8, 10009}, {9, 10046}, {10, 10011}, {12, 10013}, {13, 10046}, {14, 10015},
                 {16, 10017}, {17, 10046}, {20, 10021}, {21, 10022}, {22, 10046}, {31, 10046}, {-1, 10046}};
    for (const auto& c : cases) {
        EXPECT_EQ(busmo::Ni488ErrorToCode(c.iberr), c.code) << c.iberr;
        sg::InjectFault("ibtrg", gpib::kStatusErr, c.iberr);
        EXPECT_EQ(Run("NI488 IBTRG ud"), c.code) << c.iberr;
        EXPECT_EQ(Number("V_iberr"), c.iberr);
    }
}

TEST_F(Ni488, AnAddressListEndsAtMinusOneAndTheDriverGetsTheEndMark) {
    sg::AddInstrument(1);
    sg::AddInstrument(2);
    ASSERT_EQ(Run("Make/N=4 list = {1, 2, -1, 5}; NI488 DEVCLEARLIST 0, list"), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"DevClearList(0, {1, 2, -1}) -> 0x0100"});
    EXPECT_EQ(sg::FindInstrument(1)->clears, 1);
    EXPECT_EQ(sg::FindInstrument(5)->clears, 0);
    // 99 addresses fit; 100 without an end mark do not.
    ASSERT_EQ(Run("Make/N=99 long99 = 1; Make/N=100 long100 = 1; Make/N=100 ended = 1; ended[99] = -1"), 0);
    EXPECT_EQ(Run("NI488 DEVCLEARLIST 0, long99"), 0);
    EXPECT_EQ(Run("NI488 DEVCLEARLIST 0, ended"), 0);
    Calls();
    EXPECT_EQ(Run("NI488 DEVCLEARLIST 0, long100"), busmo::kAddressListTooLong);
    EXPECT_TRUE(Calls().empty());
    // The 16 bits of an address reach the driver whole, read with or without
    // sign: 65535 is the end mark, as -1 is.
    ASSERT_EQ(Run("Make/N=3 ends = {2, 65535, 5}"), 0);
    EXPECT_EQ(Run("NI488 DEVCLEARLIST 0, ends"), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"DevClearList(0, {2, -1}) -> 0x0100"});
    EXPECT_EQ(Run("NI488 DEVCLEAR 0, 2.7"), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"DevClear(0, 2) -> 0x0100"});
}

TEST_F(Ni488, BadArgumentsEndTheOperationBeforeAnyCallAndLeaveTheVariables) {
    ASSERT_EQ(Run("NI488 IBTRG ud"), 0);
    const double ibsta = Number("V_ibsta");
    Calls();
    ASSERT_EQ(Run("Make/T texts; Make/C/N=3 cx; Make/N=3 real3; Variable/C cv"), 0);
    // Addresses that are no 16-bit value: their low bits would address
    // another device (65541 is device 5), and no number would be device 0.
    ASSERT_EQ(Run("Make/N=2 nan2 = {5, NaN}; Make/N=2 wide2 = {1, 65541}; Make/N=2 inf2 = {-Inf, 5}"), 0);
    const struct {
        const char* command;
        int32_t code;
    } cases[] = {
        {"NI488 IBNOTHING 1", 83},
        {"NI488/X IBCLR ud", 9},
        {"NI488 IBRD ud, s, -1", busmo::kBadByteCount},
        {"NI488 IBWRT ud, \"x\", -5", busmo::kBadByteCount},
        {"NI488 IBCMD 0, \"x\", -1", busmo::kBadByteCount},
        {"NI488 RECEIVE 0, 5, real3, -1, 0", busmo::kBadByteCount},
        {"NI488 SEND 0, 5, real3, -1, 1", busmo::kBadByteCount},
        {"NI488 IBRD ud, nosuch, 10", busmo::kNotStringVariable},
        // A numeric or complex variable or a wave cannot take the text read.
        {"NI488 IBRD ud, v, 10", busmo::kNotStringVariable},
        {"NI488 IBRD ud, cv, 10", busmo::kNotStringVariable},
        {"NI488 IBRD ud, real3, 10", busmo::kNotStringVariable},
        {"NI488 IBRD ud, texts, 10", busmo::kNotStringVariable},
        {"NI488 IBRSP ud, real3", busmo::kNotNumericVariable},
        {"NI488 IBRSP ud, nosuch", busmo::kNotNumericVariable},
        {"NI488 IBRSP ud, s", busmo::kNotNumericVariable},
        {"NI488 DEVCLEARLIST 0, texts", busmo::kExpectedAddressWave},
        {"NI488 DEVCLEARLIST 0, cx", busmo::kExpectedAddressWave},
        {"NI488 DEVCLEARLIST 0, nosuch", busmo::kExpectedAddressWave},
        {"NI488 DEVCLEARLIST 0, nan2", busmo::kExpectedAddressWave},
        {"NI488 DEVCLEARLIST 0, wide2", busmo::kExpectedAddressWave},
        {"NI488 DEVCLEARLIST 0, inf2", busmo::kExpectedAddressWave},
        {"NI488 DEVCLEAR 0, 65541", busmo::kInvalidArgumentCode},
        {"NI488 TRIGGER 0, -32769", busmo::kInvalidArgumentCode},
        {"NI488 PASSCONTROL 0, 2147483647", busmo::kInvalidArgumentCode},
        {"NI488 ALLSPOLL 0, real3, texts", busmo::kExpectedResultsWave},
        {"NI488 RECEIVE 0, 5, texts, 4, 0", busmo::kTextWave},
        {"NI488 RECEIVE 0, 5, nosuch, 4, 0", busmo::kNoWave},
        {"NI488 SEND 0, 5, real3, 13, 1", busmo::kNotEnoughPoints},
        {"NI488 FINDLSTN 0, real3, real3, 0", busmo::kBadFindLstnLimit},
        {"NI488 FINDLSTN 0, real3, real3, 101", busmo::kBadFindLstnLimit},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.command), c.code) << c.command;
        EXPECT_TRUE(Calls().empty()) << c.command;
        EXPECT_EQ(Number("V_ibsta"), ibsta) << c.command;
        EXPECT_EQ(Text("s"), "before") << c.command;
    }
    // A count too large to allocate for.
    host().Memory().SetFailurePolicy(
        [](const standin::AllocationRequest& r) { return r.kind == standin::AllocationRequest::NewPtr; });
    EXPECT_EQ(Run("NI488 IBRD ud, s, 100000"), busmo::kOutOfMemory);
    EXPECT_EQ(Run("NI488 RECEIVE 0, 5, real3, 100000, 0"), busmo::kOutOfMemory);
    host().Memory().SetFailurePolicy(nullptr);
    // The largest count leaves no room for the text's terminating zero.
    EXPECT_EQ(Run("NI488 IBRD ud, s, 2147483647"), busmo::kOutOfMemory);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Text("s"), "before");
}

TEST_F(Ni488, ReadingIntoAStringStopsAtTheFirstZeroByteAndNeverPassesTheBuffer) {
    std::string reply(1000, 'a');
    reply[600] = '\0';
    sg::QueueOutput(5, reply);
    ASSERT_EQ(Run("NI488 IBRD ud, s, 1000"), 0);
    EXPECT_EQ(Text("s"), std::string(600, 'a'));
    EXPECT_EQ(Number("V_ibcnt"), 1000);
    EXPECT_EQ(int(Number("V_ibsta")) & gpib::kStatusEnd, gpib::kStatusEnd);
    // A short read into the 256-byte buffer: only the bytes read.
    sg::QueueOutput(5, "abc");
    ASSERT_EQ(Run("NI488 IBRD ud, s, 10"), 0);
    EXPECT_EQ(Text("s"), "abc");
    // The identity query through IBWRT and IBRD.
    ASSERT_EQ(Run("NI488 IBWRT ud, \"*IDN?\\n\", 6 IBRD ud, s, 100"), 0);
    EXPECT_EQ(Text("s"), "SIM,MODEL1,0,1.0\n");
    // A count beyond the text buffer sends the text only.
    ASSERT_EQ(Run("NI488 IBWRT ud, \"*TRG\", 1000"), 0);
    EXPECT_EQ(sg::FindInstrument(5)->received.back().bytes, "*TRG");
}

// A read into an object that cannot take the text leaves the reply with the
// device: the next read into a string gets it.
TEST_F(Ni488, AReadIntoAnObjectOfAnotherKindLeavesTheReplyForTheNextRead) {
    sg::QueueOutput(5, "HELLO");
    ASSERT_EQ(Run("Variable num = 7"), 0);
    EXPECT_EQ(Run("NI488 IBRD ud, num, 10"), busmo::kNotStringVariable);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Number("num"), 7);
    ASSERT_EQ(Run("NI488 IBRD ud, s, 10"), 0);
    EXPECT_EQ(Text("s"), "HELLO");
    EXPECT_EQ(Number("V_ibcnt"), 5);
}

TEST_F(Ni488, AReceivedMessageGrowsAShortWaveAndKeepsItsBytes) {
    sg::QueueOutput(5, std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10));
    ASSERT_EQ(Run("Make/W/N=2 w16; NI488 RECEIVE 0, 5, w16, 10, 0x100"), 0);
    standin::Wave* w = W("w16");
    ASSERT_EQ(w->PointCount(), 5);
    EXPECT_EQ(std::string(w->Data(), 10), std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10));
    // A complex wave needs whole points for the bytes: 10 bytes are 3 floats,
    // 2 complex points.
    sg::QueueOutput(5, std::string(10, '\x11'));
    ASSERT_EQ(Run("Make/C/N=1 c32; NI488 RECEIVE 0, 5, c32, 10, 0x100"), 0);
    EXPECT_EQ(W("c32")->PointCount(), 2);
    EXPECT_EQ(std::string(W("c32")->Data(), 10), std::string(10, '\x11'));
    // A longer wave keeps its size; a failed receive changes nothing.
    ASSERT_EQ(Run("Make/B/N=20 b8 = 7"), 0);
    sg::QueueOutput(5, "xy");
    ASSERT_EQ(Run("NI488 RECEIVE 0, 5, b8, 20, 0x100"), 0);
    EXPECT_EQ(W("b8")->PointCount(), 20);
    EXPECT_EQ(std::string(W("b8")->Data(), 3), "xy\x07");
    EXPECT_EQ(Run("NI488 RECEIVE 0, 5, b8, 20, 0x100"), 10007);
    EXPECT_EQ(std::string(W("b8")->Data(), 3), "xy\x07");
}

TEST_F(Ni488, SendingTakesTheWavesBytesUnchanged) {
    ASSERT_EQ(Run("Make/B/U/N=6 bytes = {42, 73, 68, 78, 63, 10}; NI488 SEND 0, 5, bytes, 6, 0"), 0);
    EXPECT_EQ(sg::FindInstrument(5)->received.back().bytes, "*IDN?\n");
    ASSERT_EQ(Run("NI488 RECEIVE 0, 5, bytes, 6, 0x100"), 0);
    EXPECT_EQ(std::string(W("bytes")->Data(), 6), "SIM,MO");
    // Fewer bytes than the wave holds are fine; more are not.
    EXPECT_EQ(Run("NI488 SENDLIST 0, {5}, bytes, 4, 2"), busmo::kExpectedAddressWave);
    ASSERT_EQ(Run("Make/N=1 five = 5; NI488 SENDLIST 0, five, bytes, 4, 2"), 0);
    EXPECT_EQ(sg::FindInstrument(5)->received.back().bytes, "SIM,");
    EXPECT_EQ(Run("NI488 SENDLIST 0, five, bytes, 7, 2"), busmo::kNotEnoughPoints);
}

TEST_F(Ni488, ResultsGoToVariablesAndWavesAndOutValuesStartAtZero) {
    sg::AddInstrument(7);
    sg::RequestService(7, true);
    ASSERT_EQ(Run("Make/N=3 addrs = {5, 7, 9}; Make/N=1 res"), 0);
    ASSERT_EQ(Run("NI488 FINDLSTN 0, addrs, res, 10"), 0);
    EXPECT_EQ(W("res")->Values(), (std::vector<double>{5, 7}));
    ASSERT_EQ(Run("Make/N=2 two = {5, 7}; NI488 ALLSPOLL 0, two, res"), 0);
    EXPECT_EQ(W("res")->Values(), (std::vector<double>{0, 0x40}));
    ASSERT_EQ(Run("NI488 READSTATUSBYTE 0, 7, v"), 0);
    EXPECT_EQ(Number("v"), 0);
    sg::QueueOutput(7, "x");
    ASSERT_EQ(Run("NI488 READSTATUSBYTE 0, 7, v"), 0);
    EXPECT_EQ(Number("v"), 0x10);
    ASSERT_EQ(Run("NI488 IBLN 0, 7, 0, v"), 0);
    EXPECT_EQ(Number("v"), 1);
    ASSERT_EQ(Run("NI488 IBLN 0, 8, 0, v"), 0);
    EXPECT_EQ(Number("v"), 0);
    ASSERT_EQ(Run("NI488 IBTMO ud, 11 IBASK ud, 3, v"), 0);
    EXPECT_EQ(Number("v"), 11);
    ASSERT_EQ(Run("NI488 IBFIND \"GPIB0\", v"), 0);
    EXPECT_EQ(Number("v"), 0);
    // A failing poll stores 0, not what was in the variable or the byte.
    ASSERT_EQ(Run("v = 55"), 0);
    sg::InjectFault("ibrsp", gpib::kStatusErr, gpib::kEabo);
    EXPECT_EQ(Run("NI488 IBRSP ud, v"), 10007);
    EXPECT_EQ(Number("v"), 0);
    ASSERT_EQ(Run("v = 55"), 0);
    sg::InjectFault("ReadStatusByte", gpib::kStatusErr, gpib::kEnol);
    EXPECT_EQ(Run("NI488/Q READSTATUSBYTE 0, 7, v"), 0);
    EXPECT_EQ(Number("v"), 0);
    // The self test gives one result per address.
    sg::FindInstrument(7)->selfTestResult = 3;
    ASSERT_EQ(Run("Make/N=0 tests; NI488 TESTSYS 0, two, tests"), 0);
    EXPECT_EQ(W("tests")->Values(), (std::vector<double>{0, 3}));
}

TEST_F(Ni488, LockOutCallsNothingAndRepeatsTheLastStatusWords) {
    sg::InjectFault("ibtrg", gpib::kStatusErr | gpib::kStatusCmpl, gpib::kEnol);
    EXPECT_EQ(Run("NI488/Q IBTRG ud"), 0);
    ASSERT_EQ(Run("V_ibsta = 0; V_iberr = 0; V_ibcnt = 9"), 0);
    Calls();
    EXPECT_EQ(Run("NI488 IBLLO 12345"), 10003);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Number("V_ibsta"), gpib::kStatusErr | gpib::kStatusCmpl);
    EXPECT_EQ(Number("V_iberr"), gpib::kEnol);
    EXPECT_EQ(Number("V_ibcnt"), 0);
}

TEST_F(Ni488, AMissingLibraryOrRoutineIsEdvrWithNothingCalled) {
    sg::RemoveRoutine("ibtrg");
    EXPECT_EQ(Run("NI488 IBTRG ud"), 10001);
    EXPECT_EQ(Number("V_iberr"), 0);
    EXPECT_EQ(int(Number("V_ibsta")) & gpib::kStatusErr, gpib::kStatusErr);
    EXPECT_EQ(Run("NI488 IBCLR ud"), 0);
}

TEST_F(BusmoHost, ALibraryThatIsNotThereIsEdvrWithNothingCalled) {
    sg::RemoveLibrary();
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(Run("Variable ud = 7, V_iberr = 5"), 0);
    EXPECT_EQ(Run("NI488 IBCLR 1"), 10001);
    EXPECT_EQ(Number("V_iberr"), 0);
    EXPECT_EQ(Run("NI488 IBDEV 0, 5, 0, 13, 1, 0, ud"), 10001);
    EXPECT_EQ(Number("ud"), -1);
    EXPECT_TRUE(sg::Log().empty());
}

}  // namespace
}  // namespace busmo_test

namespace busmo_test {
namespace {

// With every unlocked block moved at every request, a data address kept
// across a request would read or write freed memory.
TEST_F(Ni488, WavesSurviveBlocksMovingAtEveryRequest) {
    sg::AddInstrument(1);
    ASSERT_EQ(Run("Make/N=2 list = {5, 1}; Make/N=1 res; Make/W/N=1 w16; Make/B/U/N=4 out = {65, 66, 67, 10}"), 0);
    host().Memory().SetScrambleMode(true);
    sg::QueueOutput(5, "abcdef");
    EXPECT_EQ(Run("NI488 RECEIVE 0, 5, w16, 6, 0x100"), 0);
    EXPECT_EQ(Run("NI488 FINDLSTN 0, list, res, 5"), 0);
    EXPECT_EQ(Run("NI488 SEND 0, 1, out, 4, 0"), 0);
    host().Memory().SetScrambleMode(false);
    EXPECT_EQ(std::string(W("w16")->Data(), 6), "abcdef");
    EXPECT_EQ(W("res")->Values(), (std::vector<double>{5, 1}));
    EXPECT_EQ(sg::FindInstrument(1)->received.back().bytes, "ABC\n");
}

}  // namespace
}  // namespace busmo_test

namespace busmo_test {
namespace {

// A driver that reports more than it moved never makes Busmo pass the
// buffer, array or block the count describes.
TEST_F(Ni488, AnOverstatedDriverCountStaysInsideWhatItDescribes) {
    sg::QueueOutput(5, "abc");
    sg::ReportCount("ibrd", 5000);
    ASSERT_EQ(Run("NI488 IBRD ud, s, 10"), 0);
    EXPECT_EQ(Text("s").substr(0, 3), "abc");
    EXPECT_LE(Text("s").size(), 10u);
    sg::AddInstrument(1);
    sg::ReportCount("FindLstn", 500);
    ASSERT_EQ(Run("Make/N=2 list = {1, 5}; Make/N=1 res; NI488 FINDLSTN 0, list, res, 10"), 0);
    EXPECT_EQ(W("res")->PointCount(), 100);
    sg::QueueOutput(5, "xyz");
    sg::ReportCount("Receive", 5000);
    ASSERT_EQ(Run("Make/B/N=1 b; NI488 RECEIVE 0, 5, b, 8, 0x100"), 0);
    EXPECT_EQ(W("b")->PointCount(), 8);
    EXPECT_EQ(std::string(W("b")->Data(), 3), "xyz");
    // The engine's reads fill at most the input buffer.
    ASSERT_EQ(Run("GPIB BOARD 0 DEVICE ud"), 0);
    sg::QueueOutput(5, "7\r");
    ASSERT_EQ(Run("GPIBRead v"), 0);
    EXPECT_EQ(Number("v"), 7);
    EXPECT_LE(busmo::State().buffered, busmo::kInputBufferSize);
}

}  // namespace
}  // namespace busmo_test

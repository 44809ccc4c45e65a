// Writes that wait: a peer's XOFF holding a write until its deadline,
// Ctrl+Break ending one, one write in flight per port, and the status word.
#include "srx_test_host.h"

namespace srx_test {
namespace {

using standin::win32::MapScriptedSerialPort;
using standin::win32::ScriptedSerialPort;
using standin::win32::StallSerialWrites;
using standin::win32::TakeSerialOutput;

// Shared start for the write tests. Because the check on Start() is an ASSERT, a host that fails
// to start ends the test before its body runs.
class SrxWrites : public SrxHost {
protected:
    void SetUp() override {
        SrxHost::SetUp();
        ASSERT_EQ(Start(), 0);
    }
    // A failed open is recorded but does not stop the test, so the caller may go on with a null
    // port.
    srx::SerialPort* Open(const char* name) {
        srx::SerialPort* port = nullptr;
        EXPECT_EQ(srx::OpenPortByName(name, &port), 0);
        return port;
    }
    // Taking the output also empties it: a later call returns only what was sent since. The
    // placeholder keeps an unmapped port distinct from one that sent nothing.
    std::string Sent(const char* port) { return TakeSerialOutput(port).value_or("<not scripted>"); }
};

TEST_F(SrxWrites, APeersXoffHoldsAWriteUntilItsDeadlineWhichPurgesEverything) {
    auto peer = Peer("COM1", /*packetMode=*/true);
    srx::SerialPort* port = srx::FindPortByName("COM1");
    // Set before the open, which carries it to the device; IXON is what makes the line obey the
    // peer's XOFF.
    port->outputHandshake = srx::kHandshakeXonXoff;
    ASSERT_EQ(Open("COM1"), port);
    EXPECT_TRUE(peer->Settings().c_iflag & IXON);

    // 0x13 is XOFF. Waiting for the stop status ensures that output is really held before the
    // write begins.
    peer->SendControl("\x13");
    ASSERT_TRUE(peer->WaitForStatus(TIOCPKT_STOP));
    // Something of everything the purge discards.
    peer->Send("in");
    ASSERT_EQ(srx::ReturnChars(port, "back", 4), 0);
    ASSERT_EQ(srx::ReadPortInput(port), 2);
    port->errorWords[0] = 0x40;
    port->errorWords[1] = 0x8;
    // Drops earlier statuses, so the flush awaited below can only come from the timed-out write.
    peer->ForgetStatuses();

    const uint32_t start = TickCount();
    int32_t count = 5;
    // The last argument is an absolute tick count, not a duration.
    EXPECT_EQ(srx::WriteWithTimeout(port, "hello", &count, start + 60), srx::kWriteTimeout);
    EXPECT_GT(TickCount(), start + 60);
    EXPECT_EQ(port->readCount, 0);
    EXPECT_EQ(port->unreadCount, 0);
    EXPECT_EQ(port->errorWords[0], 0);
    EXPECT_EQ(port->errorWords[1], 0);
    EXPECT_EQ(port->writeRequest.hEvent, nullptr);
    EXPECT_TRUE(peer->WaitForStatus(TIOCPKT_FLUSHWRITE));
    EXPECT_EQ(peer->QueuedAtPort(), 0);

    // Once the peer lets it go, the line carries writes again.
    peer->SendControl("\x11");
    // Without this wait, the 60 ticks below could run out while the line is still held.
    ASSERT_TRUE(peer->WaitForStatus(TIOCPKT_START));
    count = 3;
    EXPECT_EQ(srx::WriteWithTimeout(port, "abc", &count, TickCount() + 60), 0);
    EXPECT_EQ(peer->Receive(3), "abc");
}

TEST_F(SrxWrites, CtrlBreakEndsAStuckWriteButNotWithAltHeld) {
    MapScriptedSerialPort("COM2");
    srx::SerialPort* port = Open("COM2");
    // Takes no byte and never lets go, so with a deadline of 0, which sets no limit, only
    // Ctrl+Break can end the first write.
    StallSerialWrites("COM2", 0, -1);
    standin::win32::SetKeyDown(VK_CANCEL, true);
    int32_t count = 1;
    EXPECT_EQ(srx::WriteWithTimeout(port, "x", &count, 0), srx::kUserAbort);
    // 15 is all four purge flags (1 + 2 + 4 + 8): abort and clear, for both sending and receiving.
    EXPECT_EQ(ScriptedSerialPort("COM2")->purges.back(), DWORD(15));

    // Ctrl+Break stays down while Alt is added. This write needs a real deadline, since nothing
    // else would end it.
    standin::win32::SetKeyDown(VK_MENU, true);
    EXPECT_EQ(srx::WriteWithTimeout(port, "x", &count, TickCount() + 30), srx::kWriteTimeout);
    standin::win32::SetKeyDown(VK_MENU, false);
    standin::win32::SetKeyDown(VK_CANCEL, false);
    EXPECT_EQ(Sent("COM2"), "");
}

TEST_F(SrxWrites, ANewWriteWaitsForTheOneInFlightSoNeitherIsLost) {
    MapScriptedSerialPort("COM2");
    srx::SerialPort* port = Open("COM2");
    // The line takes 3 bytes of the block, then nothing for 40 looks.
    StallSerialWrites("COM2", 3, 40);
    EXPECT_EQ(srx::WritePortChars(port, "block", 5), 0);
    int32_t done = 1;
    EXPECT_EQ(srx::CheckWriteDone(port, &done), 0);
    EXPECT_EQ(done, 0);
    int32_t count = 1;
    // "blo" has gone and "ck" is still pending, so "k" must wait its turn.
    EXPECT_EQ(srx::WriteWithTimeout(port, "k", &count, 0), 0);
    EXPECT_EQ(Sent("COM2"), "blockk");
    // Directly too: the second block goes after the first.
    StallSerialWrites("COM2", 0, 10);
    EXPECT_EQ(srx::WritePortChars(port, "one", 3), 0);
    EXPECT_EQ(srx::WritePortChars(port, "two", 3), 0);
    // The second write may still be in flight when its call returns, so poll until done before
    // taking the output.
    do EXPECT_EQ(srx::CheckWriteDone(port, &done), 0);
    while (!done);
    EXPECT_EQ(Sent("COM2"), "onetwo");
    EXPECT_TRUE(standin::win32::SerialProblems().empty());
}

TEST_F(SrxWrites, TheStatusWordGathersLineErrorsAndTheModemLines) {
    MapScriptedSerialPort("COM2");
    srx::SerialPort* port = Open("COM2");
    struct Case {
        DWORD errors;
        DWORD modem;
        int32_t bits;
        int32_t cts;
    };
    // The expected bits are not the raw Windows flags: frame plus break is 0x18 there but 0x48
    // here. DSR alone leaves cts at 0, and the last row shows that errors already reported do not
    // linger.
    const Case cases[] = {
        {CE_FRAME | CE_BREAK, MS_CTS_ON | MS_DSR_ON, 0x48, 1},
        {CE_RXOVER | CE_RXPARITY | CE_OVERRUN, MS_DSR_ON, 0x31, 0},
        {CE_DNS | CE_IOE | CE_MODE | CE_OOP | CE_PTO | CE_TXFULL, MS_CTS_ON, 0x3F00, 1},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        standin::win32::RaiseSerialErrors("COM2", c.errors);
        standin::win32::SetSerialModemStatus("COM2", c.modem);
        // Starting at -1 proves that the call fills in every output, zeros included.
        int32_t bits = -1, in = -1, out = -1, writing = -1, cts = -1, spare = -1;
        ASSERT_EQ(srx::GetPortStatus(port, &bits, &in, &out, &writing, &cts, &spare), 0);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(cts, c.cts);
        EXPECT_EQ(in | out | writing | spare, 0);
    }
    // A write still on its way shows; the look that sees it finished ends it.
    StallSerialWrites("COM2", 0, 3);
    ASSERT_EQ(srx::WritePortChars(port, "w", 1), 0);
    int32_t bits, in, out, writing = 0, cts, spare;
    srx::GetPortStatus(port, &bits, &in, &out, &writing, &cts, &spare);
    EXPECT_EQ(writing, 1);
    // The loop is bounded by the stall of three looks, so a write that never finishes fails the
    // test instead of hanging it.
    for (int look = 0; look < 3 && writing; ++look) srx::GetPortStatus(port, &bits, &in, &out, &writing, &cts, &spare);
    EXPECT_EQ(writing, 0);
    EXPECT_EQ(port->writeRequest.hEvent, nullptr);
    EXPECT_EQ(Sent("COM2"), "w");
}

}  // namespace
}  // namespace srx_test

// Binary and hexadecimal items over a pseudo-terminal peer. The bytes the
// peer sends are made by outside tools (printf, xxd -r -p), and what SRX
// sends is read back through xxd -p, so that byte order and formats are
// checked against readers that do not share this code.
#include "srx_test_host.h"

#include "binary_items.h"
#include "text_items.h"

#include <cstdio>
#include <cstring>

namespace srx_test {
namespace {

// The standard output of a shell command.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[256];
        size_t n = 0;
        while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
        pclose(pipe);
    }
    return out;
}

// Bytes from hexadecimal digits, through xxd.
std::string FromHex(const std::string& digits) { return Shell("echo " + digits + " | xxd -r -p"); }

class SrxBinaryItems : public SrxHost {
protected:
    void SetUp() override {
        SrxHost::SetUp();
        ASSERT_EQ(Start(), 0);
    }
    std::vector<double> Values(const std::string& wave) {
        standin::Wave* w = host().CurrentFolder().FindWave(wave);
        return w != nullptr ? w->Values() : std::vector<double>{};
    }
    // The operations port on a peer, opened before the peer sends anything.
    std::unique_ptr<standin::testing::PtyPeer> OperationsPeer(const std::string& port = "COM1") {
        auto peer = Peer(port);
        srx::SetOperationsPort(srx::FindPortByName(port.c_str()));
        srx::SerialPort* opened = nullptr;
        EXPECT_EQ(srx::GetOperationsPort(&opened, true, false), 0);
        return peer;
    }
    // What the peer received, as xxd -p shows it.
    std::string ReceivedHex(standin::testing::PtyPeer& peer, size_t count) {
        const std::string bytes = peer.Receive(count);
        const std::string path = links_ + "/received.bin";
        std::ofstream(path, std::ios::binary) << bytes;
        std::string hex = Shell("xxd -p " + path + " | tr -d '\\n'");
        return hex;
    }
};

TEST_F(SrxBinaryItems, NumbersTravelHighByteFirstUnlessLowByteFirstIsAsked) {
    auto peer = OperationsPeer();
    ASSERT_EQ(Run("Variable v = 0, w = 0, u = 0"), 0);
    peer->Send(Shell("printf '\\022\\064\\022\\064'"));
    ASSERT_EQ(Run("SRXReadBinary/W v"), 0);
    EXPECT_EQ(Number("v"), 4660);
    EXPECT_EQ(Number("V_SRX"), 1);
    ASSERT_EQ(Run("SRXReadBinary/W/B w"), 0);
    EXPECT_EQ(Number("w"), 13330);

    // Signed by default, unsigned with /F=2; several items in one command.
    peer->Send(FromHex("fffe" "fffe" "ff"));
    ASSERT_EQ(Run("SRXReadBinary/W v, w; SRXReadBinary u"), 0);
    EXPECT_EQ(Number("v"), -2);
    EXPECT_EQ(Number("w"), -2);
    EXPECT_EQ(Number("u"), -1);
    peer->Send(FromHex("fffe" "00010000"));
    ASSERT_EQ(Run("SRXReadBinary/W/F=2 v; SRXReadBinary/L u"), 0);
    EXPECT_EQ(Number("v"), 65534);
    EXPECT_EQ(Number("u"), 65536);

    // Writing: the same orders, and floats of either width.
    ASSERT_EQ(Run("SRXWriteBinary/W 4660, -2"), 0);
    EXPECT_EQ(ReceivedHex(*peer, 4), "1234fffe");
    EXPECT_EQ(Number("V_SRX"), 2);
    ASSERT_EQ(Run("SRXWriteBinary/W/B 4660"), 0);
    EXPECT_EQ(ReceivedHex(*peer, 2), "3412");
    ASSERT_EQ(Run("SRXWriteBinary/F=3/L=64 1.5; SRXWriteBinary/F=3/L 1.5; SRXWriteBinary 300"), 0);
    EXPECT_EQ(ReceivedHex(*peer, 13), "3ff8000000000000" "3fc00000" "2c");
}

TEST_F(SrxBinaryItems, AFloatIsScaledAfterItIsRead) {
    auto peer = OperationsPeer();
    ASSERT_EQ(Run("Variable v = 0"), 0);
    // 2.5 as a big-endian double.
    peer->Send(FromHex("4004000000000000"));
    ASSERT_EQ(Run("SRXReadBinary/F=3/L=64/Y={1, 2} v"), 0);
    EXPECT_EQ(Number("v"), 7);
}

TEST_F(SrxBinaryItems, StringsEndAtTheirLengthOrAtATerminatorWhichIsConsumed) {
    auto peer = OperationsPeer();
    ASSERT_EQ(Run("String s, t"), 0);
    peer->Send(Shell("printf 'hello\\rrest!abcdefghijkl'"));
    ASSERT_EQ(Run("SRXReadBinary/S=10/T=\"\\r\" s"), 0);
    EXPECT_EQ(Text("s"), "hello");
    ASSERT_EQ(Run("SRXReadBinary/S=4 t"), 0);
    EXPECT_EQ(Text("t"), "rest");
    // An inverted set: letters go on, anything else ends the item.
    ASSERT_EQ(Run("SRXReadBinary/S=10/T=\"^abcdefghijklmnopqrstuvwxyz\" s"), 0);
    EXPECT_EQ(Text("s"), "");
    // Without a terminator the whole length is read, whatever it holds.
    ASSERT_EQ(Run("SRXReadBinary/S=10 s"), 0);
    EXPECT_EQ(Text("s"), "abcdefghij");
    EXPECT_EQ(peer->Drain(), "");

    // Strings are written whole; a comma may come before each.
    ASSERT_EQ(Run("SRXWriteBinary/S \"ab\", \"c\" + \"d\""), 0);
    EXPECT_EQ(peer->Receive(4), "abcd");
    EXPECT_EQ(Number("V_SRX"), 2);
}

TEST_F(SrxBinaryItems, WavesMoveAsOneBlockConvertedToAndFromTheirOwnType) {
    auto peer = OperationsPeer();
    ASSERT_EQ(Run("Make/W/N=3 counts = {1, -2, 300}; Make/D/N=2 reals; Make/B/N=2 small; Make/C/N=1 z"), 0);
    ASSERT_EQ(Run("SRXWriteBinaryWave/W counts; SRXWriteBinaryWave/W/B counts"), 0);
    EXPECT_EQ(ReceivedHex(*peer, 12), "0001fffe012c" "0100feff2c01");
    EXPECT_EQ(Number("V_SRX"), 1);
    // Sent as it is: 16-bit little-endian values with /B.
    ASSERT_EQ(Run("SRXWriteBinaryWave/W/B/O=1 counts, counts"), 0);
    EXPECT_EQ(ReceivedHex(*peer, 12), "0100feff2c01" "0100feff2c01");
    EXPECT_EQ(Number("V_SRX"), 2);
    // /S only keeps the bytes as they are.
    ASSERT_EQ(Run("SRXWriteBinaryWave/W/S counts"), 0);
    EXPECT_EQ(ReceivedHex(*peer, 6), "0100feff2c01");

    // Big-endian floats widened into a double wave and scaled.
    peer->Send(FromHex("3fc00000" "c0200000"));
    ASSERT_EQ(Run("SRXReadBinaryWave/F=3/L=32/Y={0.5, 10} reals"), 0);
    EXPECT_EQ(Values("reals"), (std::vector<double>{20, -20}));
    // 16-bit items narrowed into an 8-bit wave keep their low bytes.
    peer->Send(FromHex("0102" "ff80"));
    ASSERT_EQ(Run("SRXReadBinaryWave/W small"), 0);
    EXPECT_EQ(Values("small"), (std::vector<double>{2, -128}));
    // A complex point is two values.
    peer->Send(FromHex("0003" "fffd"));
    ASSERT_EQ(Run("SRXReadBinaryWave/W z"), 0);
    standin::Wave* zw = host().CurrentFolder().FindWave("z");
    ASSERT_NE(zw, nullptr);
    EXPECT_EQ(zw->Real(0), 3);
    EXPECT_EQ(zw->Imaginary(0), -3);
    EXPECT_EQ(Number("V_SRX"), 1);
}

TEST_F(SrxBinaryItems, EmptyWavesMoveNothingAndComplexWavesAreNotScaled) {
    auto peer = OperationsPeer();
    ASSERT_EQ(Run("Make/N=0 none; Make/C/W/N=1 zi"), 0);
    const char* commands[] = {"SRXWriteBinaryWave/O=1 none", "SRXReadBinaryWave/O=1 none",
                              "SRXWriteHexWave/O=1 none", "SRXReadHexWave/O=1 none"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        EXPECT_EQ(Run(command), 0);
    }
    EXPECT_EQ(peer->Drain(), "");
    // Scaling takes real numbers only: a complex wave keeps its values.
    peer->Send(FromHex("0004" "0005"));
    ASSERT_EQ(Run("SRXReadBinaryWave/W/Y={1, 10} zi"), 0);
    standin::Wave* zw = host().CurrentFolder().FindWave("zi");
    ASSERT_NE(zw, nullptr);
    EXPECT_EQ(zw->Real(0), 4);
    EXPECT_EQ(zw->Imaginary(0), 5);
}

TEST_F(SrxBinaryItems, APortBusyWithTheTerminalsTransferKeepsItsRoleAndSendsNothing) {
    auto peer = Peer("COM1");
    UseTerminalPort("COM1");
    srx::SerialPort* com1 = srx::FindPortByName("COM1");
    srx::SetOperationsPort(com1);
    com1->transferState = srx::kTransferSendingText;
    ASSERT_EQ(Run("Variable v"), 0);
    for (const char* command : {"SRXWriteBinary 1", "SRXWriteHex 1", "SRXReadBinary/O=1 v"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(Run(command), srx::kOperationInProgress);
        EXPECT_EQ(srx::TerminalPort(), com1);
    }
    EXPECT_EQ(peer->Drain(), "");
    com1->transferState = srx::kTransferNone;
    // Otherwise the operation takes the port from the terminal.
    ASSERT_EQ(Run("SRXWriteHex 255"), 0);
    EXPECT_EQ(peer->Receive(2), "ff");
    EXPECT_EQ(srx::TerminalPort(), nullptr);
}

TEST_F(SrxBinaryItems, HexadecimalTextInFixedWidths) {
    auto peer = OperationsPeer();
    ASSERT_EQ(Run("SRXWriteHex/W -1; SRXWriteHex 300; SRXWriteHex -2; SRXWriteHex/L -2; SRXWriteHex/W 10"), 0);
    EXPECT_EQ(peer->Receive(20), "ffff" "12" "fe" "fffffffe" "000a");
    ASSERT_EQ(Run("Make/B/U/N=2 u8 = {5, 200}; Make/B/N=2 s8; Make/W/N=2 s16; Make/C/N=1 z; Variable v"), 0);
    ASSERT_EQ(Run("SRXWriteHexWave u8; SRXWriteHexWave/W z"), 0);
    EXPECT_EQ(peer->Receive(12), "05c8" "00000000");

    peer->Send("FFff" "FF7f" "8000ABcd" "0010fff0" "7fffFFFF" "ffffffff" "zz");
    ASSERT_EQ(Run("SRXReadHexWave u8; SRXReadHexWave s8"), 0);
    EXPECT_EQ(Values("u8"), (std::vector<double>{255, 255}));
    EXPECT_EQ(Values("s8"), (std::vector<double>{-1, 127}));
    ASSERT_EQ(Run("SRXReadHexWave/W s16; SRXReadHexWave/W z"), 0);
    EXPECT_EQ(Values("s16"), (std::vector<double>{-32768, -21555}));
    standin::Wave* zw = host().CurrentFolder().FindWave("z");
    ASSERT_NE(zw, nullptr);
    EXPECT_EQ(zw->Real(0), 16);
    EXPECT_EQ(zw->Imaginary(0), -16);
    ASSERT_EQ(Run("SRXReadHex/L v"), 0);
    EXPECT_EQ(Number("v"), 2147483647);
    ASSERT_EQ(Run("SRXReadHex/L v"), 0);
    EXPECT_EQ(Number("v"), -1);
    // Characters that are no digits are taken as they come: "zz" counts as
    // two digits of 35, 35 * 16 + 35 = 595, whose low byte is 83.
    ASSERT_EQ(Run("SRXReadHex v"), 0);
    EXPECT_EQ(Number("v"), 83);
}

TEST_F(SrxBinaryItems, TimeOutsLeaveTheItemsDoneAndQuietMakesThemASuccess) {
    auto peer = OperationsPeer();
    ASSERT_EQ(Run("Variable a = 0, b = 0, c = 0"), 0);
    peer->Send(FromHex("0102"));
    EXPECT_EQ(Run("SRXReadBinary/O=1 a, b, c"), srx::kReadTimeout);
    EXPECT_EQ(Number("a"), 1);
    EXPECT_EQ(Number("b"), 2);
    EXPECT_EQ(Number("c"), 0);
    EXPECT_EQ(Number("V_SRX"), 2);
    peer->Send(FromHex("05"));
    EXPECT_EQ(Run("SRXReadBinary/O=0.5/Q a, b"), 0);
    EXPECT_EQ(Number("a"), 5);
    EXPECT_EQ(Number("V_SRX"), 1);
    ASSERT_EQ(Run("Variable v"), 0);
    EXPECT_EQ(Run("SRXReadHex/O=0.2 v"), srx::kReadTimeout);
}

// /O must give a time: NaN, an infinite or a negative number of seconds is
// a flag error (9, as for /O in the text operations) before the port is
// touched; a positive time shorter than a tick is one tick, never "no
// deadline"; one longer than the tick counter can count is held to its
// last tick, so that the deadline never wraps round to one already passed.
// Ctrl+Break is held down throughout: an operation left waiting ends with
// -1 rather than hanging.
TEST_F(SrxBinaryItems, TimeOutsThatAreNoTimesAreRefusedAndHugeOnesNeverWrap) {
    auto peer = OperationsPeer();
    ASSERT_EQ(Run("Variable v = 0; Make/N=2 wave0"), 0);
    standin::win32::SetKeyDown(VK_CANCEL, true);
    const char* operations[] = {
        "SRXReadBinary/O=%s v",     "SRXWriteBinary/O=%s 1",    "SRXReadBinaryWave/O=%s wave0",
        "SRXWriteBinaryWave/O=%s wave0", "SRXReadHex/O=%s v",   "SRXWriteHex/O=%s 1",
        "SRXReadHexWave/O=%s wave0", "SRXWriteHexWave/O=%s wave0", "SRXRead/O=%s v",
        "SRXWrite/O=%s 1",
    };
    for (const char* operation : operations) {
        for (const char* seconds : {"NaN", "Inf", "-Inf", "-5", "-0.01", "-1e300"}) {
            char command[80];
            std::snprintf(command, sizeof command, operation, seconds);
            SCOPED_TRACE(command);
            ASSERT_EQ(Run("Variable v = 0, V_SRX = -1"), 0);
            EXPECT_EQ(Run(command), 9);
            EXPECT_EQ(Number("v"), 0);
            // The binary and text operations count no item; the hexadecimal
            // ones leave V_SRX alone.
            EXPECT_EQ(Number("V_SRX"), std::strstr(operation, "Hex") != nullptr ? -1 : 0);
        }
    }
    // Nothing went out before the byte written now.
    ASSERT_EQ(Run("SRXWriteBinary 65"), 0);
    EXPECT_EQ(ReceivedHex(*peer, 1), "41");

    // Nothing arrives: a tiny time-out passes, a huge one waits for the
    // user even where the counter is far on.
    const struct {
        uint32_t clockMs;
        const char* command;
        int32_t code;
    } waits[] = {
        {0, "SRXReadBinary/O=0.001 v", srx::kReadTimeout},
        {0, "SRXReadHex/O=0.001 v", srx::kReadTimeout},
        {0, "SRXReadBinary/O=0.001/Q v", 0},
        {4200000000u, "SRXReadBinary/O=7e7 v", srx::kUserAbort},  // 4.2e9 ticks from tick 2.52e8
        {4200000000u, "SRXReadHex/O=7e7 v", srx::kUserAbort},
        {4200000000u, "SRXReadBinary/O=1e300 v", srx::kUserAbort},
        {4200000000u, "SRXReadBinary/O=1e300/Q v", srx::kUserAbort},
    };
    for (const auto& w : waits) {
        SCOPED_TRACE(w.command);
        standin::win32::SetClock(w.clockMs);
        // A wait without a time-out, which Ctrl+Break ends, first: the keys
        // and the deadline are looked at once in 6 ticks, so the next look
        // comes after a one-tick time-out has passed.
        ASSERT_EQ(Run("SRXReadBinary v"), srx::kUserAbort);
        EXPECT_EQ(Run(w.command), w.code);
    }
    standin::win32::SetKeyDown(VK_CANCEL, false);
}

TEST_F(SrxBinaryItems, AWriteTimeOutWithQuietReturnsSuccessCountingTheWavesSent) {
    standin::win32::MapScriptedSerialPort("COM2");
    srx::SetOperationsPort(srx::FindPortByName("COM2"));
    srx::SerialPort* port = nullptr;
    ASSERT_EQ(srx::GetOperationsPort(&port, true, false), 0);
    ASSERT_EQ(Run("Make/B/N=4 first = {1, 2, 3, 4}, second = {5, 6, 7, 8}"), 0);
    // The line takes the first wave, then nothing.
    ASSERT_TRUE(standin::win32::StallSerialWrites("COM2", 4, -1));
    EXPECT_EQ(Run("SRXWriteBinaryWave/Q/O=1 first, second, first"), 0);
    EXPECT_EQ(Number("V_SRX"), 1);
    EXPECT_EQ(*standin::win32::TakeSerialOutput("COM2"), FromHex("01020304"));
    EXPECT_EQ(Run("SRXWriteBinaryWave/O=1 first"), srx::kWriteTimeout);
    EXPECT_EQ(Number("V_SRX"), 0);
}

TEST_F(SrxBinaryItems, BadFlagsAndItemsGiveTheirCodesAndMoveNothing) {
    auto peer = OperationsPeer();
    ASSERT_EQ(Run("Variable v = 0; String s; Make/N=2 wave0; Make/T/N=2 words"), 0);
    struct Case {
        const char* command;
        int32_t code;
    };
    const std::vector<Case> cases{
        {"SRXReadBinary/F=4 v", srx::kBadDataFormat},
        {"SRXReadBinary/F=0 v", srx::kBadDataFormat},
        {"SRXReadBinary/L=0 v", srx::kBadByteCount},
        {"SRXReadBinary/L=-8 v", srx::kBadByteCount},
        {"SRXReadBinary/S=0 s", srx::kBadByteCount},
        {"SRXReadBinary/X v", 9},
        {"SRXWriteBinary/T=\"\\r\" 1", 9},         // terminators are for reads
        {"SRXWriteBinaryWave/Y={0,1} wave0", 9},  // scaling is for reads
        {"SRXReadBinary/F v", 11},
        {"SRXReadBinary/O v", 11},
        {"SRXReadBinary/S s", 11},
        {"SRXReadBinary/T v", 11},
        {"SRXReadBinary/Y v", 11},
        {"SRXReadBinary/Y=(1, 2) v", 150},
        {"SRXReadBinary s", 94},
        {"SRXReadBinary nothere", 94},
        {"SRXReadBinary/S=2 v", 95},
        {"SRXReadBinaryWave words", 374},
        {"SRXReadBinaryWave nothere", 2},
        {"SRXWriteBinary/W/F=3 1", srx::kBadItemSize},
        {"SRXWriteBinaryWave/L=64 wave0", srx::kBadItemSize},
        {"SRXWriteBinaryWave/L=24 wave0", srx::kBadItemSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Run(c.command), c.code);
        EXPECT_EQ(Number("V_SRX"), 0);
    }
    EXPECT_EQ(Number("v"), 0);
    EXPECT_EQ(Run("SRXReadHex/F v"), 9);
    EXPECT_EQ(Run("SRXReadHex s"), 94);
    EXPECT_EQ(Run("SRXReadHexWave words"), 374);
    EXPECT_EQ(Run("SRXWriteHexWave"), 2);
    EXPECT_EQ(peer->Drain(), "");

    // A 2-byte float cannot be converted: found when the first item arrives.
    peer->Send(FromHex("1234"));
    EXPECT_EQ(Run("SRXReadBinary/W/F=3 v"), srx::kBadItemSize);
    EXPECT_EQ(Number("v"), 0);
    EXPECT_EQ(Number("V_SRX"), 0);
}

}  // namespace
}  // namespace srx_test

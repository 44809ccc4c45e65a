// COM ports of the Windows layer: names and mapping, opening and locking,
// the device control block on a pseudo-terminal, reads that finish at once,
// writes stalled by a peer's XOFF and purged, scripted ports with their
// errors, modem lines and exact stalls, events and the comm clock step.
#include "scratch_directory.h"

#include <standin/testing/pty_peer.h>
#include <standin/win32.h>
#include <standin/win32_serial.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using namespace standin::win32;
using standin::testing::PtyPeer;

// The layer keeps its ports, handles and log outside the fixture, so it is reset on both sides of
// a test. TearDown runs before scratch_ is destroyed, so the reset comes before the directory is
// removed.
class SerialPorts : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        // Writing the empty file is what creates the directory c, which then stands for drive C.
        // Paths such as C:\x.bin therefore land inside the scratch directory.
        scratch_.Write("c/.keep", "");
        MapDrive('C', scratch_ / "c");
    }
    void TearDown() override { ResetAll(); }

    // Opens for reading and writing, unshared and overlapped. The disposition is a parameter only
    // so that a test can show the other ones being refused.
    static HANDLE Open(const char* name, DWORD disposition = OPEN_EXISTING) {
        return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, FILE_FLAG_OVERLAPPED,
                           nullptr);
    }
    // The block starts zeroed and a failed call is recorded as a test failure, but the caller
    // still gets the zeroed block back.
    static DCB State(HANDLE port) {
        DCB dcb{};
        EXPECT_TRUE(GetCommState(port, &dcb));
        return dcb;
    }

    ScratchDirectory scratch_;
};

TEST_F(SerialPorts, PortNamesAreComNumbersInEitherSpellingAndAnyCase) {
    struct Case {
        const char* name;
        const char* port;  // empty: not a port name
    };
    // Accepted numbers run from 1 to 255 without a leading zero, so COM255 passes while COM0,
    // COM01 and COM256 do not. A drive path or an extension also stops the name from being a port.
    const Case cases[] = {
        {"COM1", "COM1"},        {"com1", "COM1"},         {"\\\\.\\COM3", "COM3"}, {"\\\\.\\cOm12", "COM12"},
        {"COM255", "COM255"},    {"COM0", ""},             {"COM01", ""},           {"COM256", ""},
        {"COMX", ""},            {"LPT1", ""},             {"C:\\COM1", ""},        {"COM1.txt", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SerialPortName(c.name).value_or(""), c.port) << c.name;
}

TEST_F(SerialPorts, AnUnmappedPortIsNotFoundAndNeverBecomesAFile) {
    // Cleared first, so that the code checked below must come from the failed open.
    SetLastError(0);
    EXPECT_EQ(Open("COM3"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // A port is opened, never created: other dispositions are refused.
    EXPECT_EQ(Open("COM1", CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    // COM1 is not mapped here either, yet the error is not ERROR_FILE_NOT_FOUND: the disposition
    // is judged before the mapping matters.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Open("\\\\.\\COM1", OPEN_ALWAYS), INVALID_HANDLE_VALUE);
    // Had a port name fallen through to the file code, it could have left a file of that name on
    // the mapped drive.
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "c/COM1"));
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "c/COM3"));

    // Files still refuse overlapped I/O.
    HANDLE file = CreateFileA("C:\\x.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    OVERLAPPED ov{};
    DWORD n = 0;
    // The handle is good and the write would work without the OVERLAPPED; its presence alone
    // causes the refusal. GetOverlappedResult then rejects the handle itself, because it is a file
    // and not a port.
    EXPECT_FALSE(WriteFile(file, "x", 1, &n, &ov));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetOverlappedResult(file, &ov, &n, FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    CloseHandle(file);
}

TEST_F(SerialPorts, AMappedTerminalOpensOnceAndALockHeldElsewhereRefusesIt) {
    PtyPeer peer(scratch_ / "COM1");
    MapSerialPort("COM1", peer.link());
    HANDLE port = Open("\\\\.\\COM1");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SerialOpenCount("COM1"), 1);
    // One opener at a time, in this program too.
    EXPECT_EQ(Open("com1"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(CloseHandle(port));

    // The lock belongs to the returned descriptor, so closing it below is what frees the port for
    // the next open.
    int other = peer.LockAsAnotherProgram();
    EXPECT_EQ(Open("COM1"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    close(other);
    port = Open("COM1");
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
    // Two opens were refused since the count stood at 1, and neither was counted: only successful
    // opens are.
    EXPECT_EQ(SerialOpenCount("COM1"), 2);

    // A reset closes the port and lets go of its lock.
    ResetAll();
    MapSerialPort("COM1", peer.link());
    EXPECT_NE(Open("COM1"), INVALID_HANDLE_VALUE);
}

TEST_F(SerialPorts, TheEnvironmentNamesTheDeviceOfAPortWithoutMapping) {
    PtyPeer peer(scratch_ / "COM4");
    // The variable has to be set only while the port is opened. It is removed straight afterwards
    // because the environment belongs to the whole process and would reach later tests.
    setenv("ORVIK_SERIAL_COM4", peer.link().c_str(), 1);
    HANDLE port = Open("COM4");
    unsetenv("ORVIK_SERIAL_COM4");
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
    // A mapping to something that is not a terminal finds no port.
    scratch_.Write("plain", "x");
    MapSerialPort("COM5", scratch_ / "plain");
    EXPECT_EQ(Open("COM5"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(SerialPorts, TheDeviceControlBlockBecomesTheTerminalsSettings) {
    PtyPeer peer(scratch_ / "COM1");
    MapSerialPort("COM1", peer.link());
    HANDLE port = Open("COM1");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    // Starting from the port's current block keeps the fields this test does not set at values the
    // port already accepts.
    DCB dcb = State(port);
    // A pseudo-terminal keeps 8 data bits and no parity whatever it is
    // asked (the scripted port carries those); the rest reaches the line.
    dcb.BaudRate = 19200;
    dcb.StopBits = TWOSTOPBITS;
    dcb.fOutX = 1;
    dcb.fInX = 1;
    dcb.fOutxCtsFlow = 1;
    dcb.XonChar = 17;
    dcb.XoffChar = 19;
    ASSERT_TRUE(SetCommState(port, &dcb));
    // Read from the peer's side of the terminal, so these checks show what reached the device and
    // not what the layer remembers.
    termios t = peer.Settings();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & PARENB, tcflag_t(0));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE(t.c_iflag & IXON);
    EXPECT_TRUE(t.c_iflag & IXOFF);
    EXPECT_EQ(t.c_cc[VSTART], 17);
    EXPECT_EQ(t.c_cc[VSTOP], 19);
    // Line editing and echo must be off, or input would be held back until a newline and sent back
    // to the peer.
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
    DCB back = State(port);
    // The comparison covers the whole structure, so GetCommState must give back every field as it
    // was set, including those the terminal cannot carry.
    EXPECT_EQ(std::memcmp(&back, &dcb, sizeof dcb), 0);

    // Settings no line can have, a rate the terminal has no code for and a
    // handle that is no port fail and change nothing.
    struct Bad {
        const char* what;
        // Each entry spoils one field of a good block, so a refusal can only be due to that field.
        // Lambdas without captures convert to this plain function pointer.
        void (*spoil)(DCB&);
        DWORD error;
    };
    const Bad bad[] = {
        {"9 data bits", [](DCB& d) { d.ByteSize = 9; }, ERROR_INVALID_PARAMETER},
        {"parity 5", [](DCB& d) { d.Parity = 5; }, ERROR_INVALID_PARAMETER},
        {"1.5 stop bits of 8 data bits", [](DCB& d) { d.StopBits = ONE5STOPBITS; }, ERROR_INVALID_PARAMETER},
        {"XON equal to XOFF", [](DCB& d) { d.XoffChar = d.XonChar; }, ERROR_INVALID_PARAMETER},
        {"rate 0", [](DCB& d) { d.BaudRate = 0; }, ERROR_INVALID_PARAMETER},
        {"rate 12345", [](DCB& d) { d.BaudRate = 12345; }, ERROR_INVALID_PARAMETER},
    };
    for (const Bad& b : bad) {
        // A fresh copy each time keeps one bad value from carrying over into the next case.
        DCB spoilt = dcb;
        b.spoil(spoilt);
        EXPECT_FALSE(SetCommState(port, &spoilt)) << b.what;
        EXPECT_EQ(GetLastError(), b.error) << b.what;
        // Both sides are checked after a refusal: the block the layer reports and the speed the
        // terminal has. A setting applied halfway would show up in one of them.
        back = State(port);
        EXPECT_EQ(std::memcmp(&back, &dcb, sizeof dcb), 0) << b.what;
        termios now = peer.Settings();
        EXPECT_EQ(cfgetospeed(&now), speed_t(B19200)) << b.what;
    }
    EXPECT_FALSE(SetCommState(reinterpret_cast<HANDLE>(0x1234), &dcb));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(SerialPorts, ReadsTakeWhatHasArrivedAndFinishAtOnce) {
    PtyPeer peer(scratch_ / "COM1");
    MapSerialPort("COM1", peer.link());
    HANDLE port = Open("COM1");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    char buffer[16] = {};
    DWORD n = 99;
    // An empty line is a success with zero bytes, not a pending request. The count starts at 99 so
    // that the zero must have been written by the call.
    EXPECT_TRUE(ReadFile(port, buffer, sizeof buffer, &n, &ov));
    EXPECT_EQ(n, 0u);

    peer.Send("abc\r\n");
    // Room for 4 takes "abc\r" and leaves "\n" for the last read. The carriage return and the
    // newline both arrive unchanged, so no terminal translation is at work.
    EXPECT_TRUE(ReadFile(port, buffer, 4, &n, &ov));
    EXPECT_EQ(std::string(buffer, n), "abc\r");
    // The event was created unsignalled, so the read itself must have set it even though it
    // finished at once.
    EXPECT_EQ(EventSignalled(ov.hEvent), std::optional<bool>(true));
    // Asking to wait does not block here, because the request is already complete; the call only
    // repeats its 4 bytes.
    EXPECT_TRUE(GetOverlappedResult(port, &ov, &n, TRUE));
    EXPECT_EQ(n, 4u);
    EXPECT_TRUE(ReadFile(port, buffer, sizeof buffer, &n, &ov));
    EXPECT_EQ(std::string(buffer, n), "\n");
}

TEST_F(SerialPorts, APeersXoffStallsAWriteUntilXonAndThePurgeReachesThePeer) {
    // Packet mode lets the peer see flow control and flushes as status bits, which the waits below
    // depend on.
    PtyPeer peer(scratch_ / "COM1", /*packetMode=*/true);
    MapSerialPort("COM1", peer.link());
    HANDLE port = Open("COM1");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    DCB dcb = State(port);
    dcb.fOutX = 1;
    dcb.XonChar = 17;
    dcb.XoffChar = 19;
    ASSERT_TRUE(SetCommState(port, &dcb));

    peer.SendControl("\x13");
    // The stop must have taken effect before the write starts. Otherwise the bytes could slip out
    // and the write would finish at once. Octet 0x13 is 19, the XoffChar set above, and 0x11
    // further down is 17, the XonChar.
    ASSERT_TRUE(peer.WaitForStatus(TIOCPKT_STOP));
    OVERLAPPED ov{};
    // Created signalled on purpose: the event reads false after the write only if WriteFile reset
    // it.
    ov.hEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    DWORD n = 0;
    EXPECT_FALSE(WriteFile(port, "hello", 5, &n, &ov));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    EXPECT_EQ(EventSignalled(ov.hEvent), std::optional<bool>(false));
    // Looking at a pending request without waiting moves the clock one step, 1 ms by default.
    // GetOverlappedResult makes it before + 1 and ClearCommError before + 2, so a program that
    // polls sees time pass.
    const uint32_t before = ClockMilliseconds();
    EXPECT_FALSE(GetOverlappedResult(port, &ov, &n, FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_INCOMPLETE));
    EXPECT_EQ(ClockMilliseconds(), before + 1);
    DWORD errors = 0;
    COMSTAT status{};
    EXPECT_TRUE(ClearCommError(port, &errors, &status));
    // All five bytes are still queued, so none got past the XOFF.
    EXPECT_EQ(status.cbOutQue, 5u);
    EXPECT_EQ(ClockMilliseconds(), before + 2);

    // The same OVERLAPPED cannot carry a second write while the first runs.
    EXPECT_FALSE(WriteFile(port, "x", 1, &n, &ov));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    peer.SendControl("\x11");
    // The look that follows does not wait, so the line must be known to run again before it is
    // made.
    ASSERT_TRUE(peer.WaitForStatus(TIOCPKT_START));
    EXPECT_TRUE(GetOverlappedResult(port, &ov, &n, FALSE));
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(EventSignalled(ov.hEvent), std::optional<bool>(true));
    EXPECT_EQ(peer.Receive(5), "hello");

    // Stalled again, the write is abandoned: the request ends aborted and
    // the peer sees the output flushed.
    peer.ForgetStatuses();
    peer.SendControl("\x13");
    ASSERT_TRUE(peer.WaitForStatus(TIOCPKT_STOP));
    EXPECT_FALSE(WriteFile(port, "lost", 4, &n, &ov));
    EXPECT_TRUE(PurgeComm(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR));
    // The aborted write is still reported through its own OVERLAPPED, so the caller learns of the
    // purge where it would have learned of completion.
    EXPECT_FALSE(GetOverlappedResult(port, &ov, &n, FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_OPERATION_ABORTED));
    EXPECT_TRUE(peer.WaitForStatus(TIOCPKT_FLUSHWRITE));
    // The four purge flags fill the bits 0x01 to 0x08, so 0x10 is the first value outside them.
    EXPECT_FALSE(PurgeComm(port, 0x10));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(SerialPorts, AScriptedPortKeepsEverySettingAndReportsItsLineErrorsOnce) {
    MapScriptedSerialPort("COM2");
    HANDLE port = Open("COM2");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open("COM2"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    DCB dcb = State(port);
    EXPECT_EQ(dcb.BaudRate, 9600u);
    // The pseudo-terminal port refuses this rate. A scripted port has no device behind it and
    // stores the rate, 7 data bits and odd parity as given.
    dcb.BaudRate = 12345;
    dcb.ByteSize = 7;
    dcb.Parity = ODDPARITY;
    ASSERT_TRUE(SetCommState(port, &dcb));
    EXPECT_EQ(ScriptedSerialPort("COM2")->dcb.ByteSize, 7);
    EXPECT_EQ(ScriptedSerialPort("COM2")->dcb.Parity, ODDPARITY);
    EXPECT_EQ(ScriptedSerialPort("COM2")->dcb.BaudRate, 12345u);

    DWORD modem = 0;
    EXPECT_TRUE(GetCommModemStatus(port, &modem));
    EXPECT_EQ(modem, DWORD(MS_CTS_ON | MS_DSR_ON));
    // The new status replaces the old one: the CTS and DSR bits the port started with are gone
    // afterwards.
    SetSerialModemStatus("COM2", MS_RING_ON);
    EXPECT_TRUE(GetCommModemStatus(port, &modem));
    EXPECT_EQ(modem, DWORD(MS_RING_ON));

    RaiseSerialErrors("COM2", CE_FRAME | CE_BREAK);
    DWORD errors = 0;
    COMSTAT status{};
    EXPECT_TRUE(ClearCommError(port, &errors, &status));
    EXPECT_EQ(errors, DWORD(CE_FRAME | CE_BREAK));
    // Reading the errors clears them, so a second call reports none. The status pointer may be
    // null.
    EXPECT_TRUE(ClearCommError(port, &errors, nullptr));
    EXPECT_EQ(errors, 0u);

    // The receive queue holds what SetupComm sized it for; the rest is lost
    // with CE_RXOVER.
    ASSERT_TRUE(SetupComm(port, 4, 16));
    COMMPROP properties{};
    EXPECT_TRUE(GetCommProperties(port, &properties));
    EXPECT_EQ(properties.dwCurrentRxQueue, 4u);
    EXPECT_EQ(properties.dwCurrentTxQueue, 16u);
    // Six bytes meet a queue of 4, so 4 stay and 2 are dropped. The overrun is raised by the
    // feeding and reported at the next ClearCommError.
    FeedSerialInput("COM2", "abcdef");
    EXPECT_TRUE(ClearCommError(port, &errors, &status));
    EXPECT_EQ(errors, DWORD(CE_RXOVER));
    EXPECT_EQ(status.cbInQue, 4u);
    EXPECT_FALSE(SetupComm(port, 0, 16));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    EXPECT_TRUE(PurgeComm(port, PURGE_RXCLEAR));
    EXPECT_EQ(ScriptedSerialPort("COM2")->pendingInput, "");
    // The list holds the flags of each purge in order, so this also shows that no other purge was
    // made on the port.
    EXPECT_EQ(ScriptedSerialPort("COM2")->purges, std::vector<DWORD>{PURGE_RXCLEAR});

    COMMTIMEOUTS timeouts{0xFFFFFFFF, 0, 0, 0, 0};
    EXPECT_TRUE(SetCommTimeouts(port, &timeouts));
    EXPECT_EQ(ScriptedSerialPort("COM2")->timeouts.ReadIntervalTimeout, 0xFFFFFFFFu);
    CloseHandle(port);
    // The scripted port outlives its handle, so its record can still be read after the close and
    // only its open flag changes.
    EXPECT_FALSE(ScriptedSerialPort("COM2")->open);
}

TEST_F(SerialPorts, AScriptedStallTakesExactlyItsLooksAndEachLookMovesTheClock) {
    MapScriptedSerialPort("COM2");
    HANDLE port = Open("COM2");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    SetCommStep(5);
    // Lets 3 bytes through and then holds the rest for 2 looks. The write of "abcdef" therefore
    // delivers "abc" at once and stays pending for "def".
    StallSerialWrites("COM2", 3, 2);
    OVERLAPPED ov{};
    DWORD n = 0;
    EXPECT_FALSE(WriteFile(port, "abcdef", 6, &n, &ov));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    // Taking the output also empties it, so each later call returns only what was sent since. It
    // is not a look and moves neither the stall nor the clock.
    EXPECT_EQ(TakeSerialOutput("COM2"), std::optional<std::string>("abc"));
    const uint32_t start = ClockMilliseconds();
    EXPECT_FALSE(GetOverlappedResult(port, &ov, &n, FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_INCOMPLETE));
    DWORD errors = 0;
    // ClearCommError counts as a look just as GetOverlappedResult does, so this one uses up the
    // second and last look of the stall.
    EXPECT_TRUE(ClearCommError(port, &errors, nullptr));
    EXPECT_EQ(TakeSerialOutput("COM2"), std::optional<std::string>(""));
    EXPECT_TRUE(GetOverlappedResult(port, &ov, &n, FALSE));
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(TakeSerialOutput("COM2"), std::optional<std::string>("def"));
    // Three looks were made, two that found the write stalled and one that finished it, at 5 ms
    // each: 3 x 5 = 15.
    EXPECT_EQ(ClockMilliseconds(), start + 15);

    // A second write waits behind one still pending; a waiting look lets a
    // counted stall pass without moving the clock.
    StallSerialWrites("COM2", 0, 10);
    OVERLAPPED second{};
    EXPECT_FALSE(WriteFile(port, "12", 2, &n, &ov));
    EXPECT_FALSE(WriteFile(port, "34", 2, &n, &second));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    const uint32_t waited = ClockMilliseconds();
    EXPECT_TRUE(GetOverlappedResult(port, &second, &n, TRUE));
    EXPECT_EQ(ClockMilliseconds(), waited);
    // Writes leave in the order they were made: waiting for the second has to complete the first
    // as well, so "12" comes out before "34".
    EXPECT_EQ(TakeSerialOutput("COM2"), std::optional<std::string>("1234"));
    EXPECT_TRUE(GetOverlappedResult(port, &ov, &n, TRUE));

    // A stall until released cannot be waited for: the look says the
    // request is still running, with a note.
    StallSerialWrites("COM2", 0, -1);
    EXPECT_FALSE(WriteFile(port, "z", 1, &n, &ov));
    EXPECT_FALSE(GetOverlappedResult(port, &ov, &n, TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_INCOMPLETE));
    // Exactly one note: the counted stalls above, including the one waited out, left none.
    ASSERT_EQ(SerialProblems().size(), 1u);
    EXPECT_NE(SerialProblems()[0].find("COM2"), std::string::npos);
    // The release alone does not report completion; the look after it does.
    ReleaseSerialWrites("COM2");
    EXPECT_TRUE(GetOverlappedResult(port, &ov, &n, FALSE));
    EXPECT_EQ(TakeSerialOutput("COM2"), std::optional<std::string>("z"));
}

TEST_F(SerialPorts, EventsAreSetResetAndClosedAsKernelObjects) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(EventSignalled(event), std::optional<bool>(false));
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(EventSignalled(event), std::optional<bool>(true));
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(EventSignalled(event), std::optional<bool>(false));
    EXPECT_TRUE(CloseHandle(event));
    // Closing ends the handle for good, so setting and closing it again both fail. EventSignalled
    // answers nullopt, which keeps a handle that is no event apart from an event that is merely
    // unsignalled.
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_EQ(EventSignalled(event), std::nullopt);
}

}  // namespace

namespace {

// This test uses no fixture, so it makes its own resets at the start and the end. The faults are
// injected by routine name, and the calls made on the port are then compared with the log, line by
// line.
TEST(SerialFailures, AnInjectedFailureDoesNothingButFailAndEveryCallIsLogged) {
    ResetAll();
    MapScriptedSerialPort("COM1");
    ASSERT_TRUE(FeedSerialInput("COM1", "abc"));
    // A name the layer does not know is refused, so a misspelt routine cannot pass as a fault that
    // never fires.
    EXPECT_FALSE(InjectSerialFault("NoSuchRoutine", 31));

    // A failing open opens nothing; the next opens the port.
    ASSERT_TRUE(InjectSerialFault("CreateFileA", ERROR_ACCESS_DENIED, 1));
    auto open = [] {
        return CreateFileA("COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                           nullptr);
    };
    EXPECT_EQ(open(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(SerialOpenCount("COM1"), 0);
    HANDLE port = open();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);

    // A failing read takes nothing from the line and leaves the OVERLAPPED
    // alone; a failing setting changes nothing.
    ASSERT_TRUE(InjectSerialFault("ReadFile", ERROR_GEN_FAILURE));
    ASSERT_TRUE(InjectSerialFault("SetCommState", ERROR_INVALID_HANDLE));
    OVERLAPPED request{};
    // A marker value: finding 77 again after the failed read shows the request was never started
    // on this OVERLAPPED. The byte count, by contrast, is set to 0 even on failure.
    request.Internal = 77;
    char buffer[8] = {};
    DWORD got = 9;
    EXPECT_FALSE(ReadFile(port, buffer, sizeof buffer, &got, &request));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_GEN_FAILURE));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(request.Internal, 77u);
    DCB dcb{};
    ASSERT_TRUE(GetCommState(port, &dcb));
    const DWORD rate = dcb.BaudRate;
    dcb.BaudRate = 300;
    EXPECT_FALSE(SetCommState(port, &dcb));
    // Compared with the rate read before the change, since the local block already holds 300.
    EXPECT_EQ(ScriptedSerialPort("COM1")->dcb.BaudRate, rate);
    EXPECT_EQ(ScriptedSerialPort("COM1")->pendingInput, "abc");

    // A failing close leaves the handle open.
    ASSERT_TRUE(InjectSerialFault("CloseHandle", ERROR_GEN_FAILURE, 1));
    EXPECT_FALSE(CloseHandle(port));
    EXPECT_TRUE(ScriptedSerialPort("COM1")->open);
    // Ends the remaining faults, so the read below can show that the failed one left "abc" in
    // place.
    ClearSerialFaults();
    EXPECT_TRUE(ReadFile(port, buffer, sizeof buffer, &got, &request));
    EXPECT_EQ(std::string(buffer, got), "abc");
    EXPECT_TRUE(CloseHandle(port));

    // One line per call on the port, failures included, in call order; the test's own feeding and
    // injecting do not appear. The settings line shows the values asked for, hence 300 baud
    // although the call failed. Error 5 is ERROR_ACCESS_DENIED, 31 is ERROR_GEN_FAILURE and 6 is
    // ERROR_INVALID_HANDLE.
    const std::vector<std::string> expected = {
        "CreateFileA(COM1) -> error 5",
        "CreateFileA(COM1) -> 0",
        "ReadFile(COM1, 8) -> error 31",
        "GetCommState(COM1) -> 0",
        "SetCommState(COM1, 300 baud, " + std::to_string(unsigned(dcb.ByteSize)) + " data bits, parity " +
            std::to_string(unsigned(dcb.Parity)) + " (check " + std::to_string(unsigned(dcb.fParity)) +
            "), stop bits " + std::to_string(unsigned(dcb.StopBits)) + ", out -, in -, xon " +
            std::to_string(unsigned(dcb.XonLim)) + " xoff " + std::to_string(unsigned(dcb.XoffLim)) + ") -> error 6",
        "CloseHandle(COM1) -> error 31",
        "ReadFile(COM1, 8) -> 3 bytes",
        "CloseHandle(COM1) -> 0",
    };
    EXPECT_EQ(SerialLog(), expected);
    ResetAll();
    EXPECT_TRUE(SerialLog().empty());
}

}  // namespace

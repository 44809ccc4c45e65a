// SRX's port objects: opening and closing the device with SRX's codes for
// what goes wrong, the settings as the device holds them, the receive queue,
// and the unread buffer that gives characters back to the item engine.
#include "srx_test_host.h"

#include <cstdio>
#include <set>
#include <sstream>

namespace srx_test {
namespace {

using standin::win32::MapScriptedSerialPort;
using standin::win32::ScriptedSerialPort;
using standin::win32::SerialOpenCount;

// Calls SRX's port functions directly and compares three things: the code returned, the fields of
// the port object and the state of the device. Tests that need a lock or a reader outside SRX use
// a peer's device; those that need the control block, timeouts or queue size use a scripted port,
// which has to be mapped before the port is opened. SetUp starts SRX, so the ports are already in
// its list when a test looks them up by name.
class SrxPorts : public SrxHost {
protected:
    void SetUp() override {
        SrxHost::SetUp();
        ASSERT_EQ(Start(), 0);
    }
    srx::SerialPort* Port(const char* name) { return srx::FindPortByName(name); }
};

std::string Stty(const std::string& device) {
    // Error output is merged into the text, so a failing expectation that prints the settings also
    // shows why stty failed. If the pipe cannot be opened the result is empty.
    std::string command = "stty -F " + device + " -a 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// The settings as separate words: a flag may begin a line of stty's output.
std::multiset<std::string> Words(const std::string& text) {
    // Whole words matter because stty marks a flag that is off with a minus: a plain search for
    // "cstopb" would also succeed on "-cstopb".
    std::multiset<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.insert(w);
    return words;
}

TEST_F(SrxPorts, APortWithoutADeviceOrHeldElsewhereCannotBeOpenedAndKeepsNoBuffers) {
    EXPECT_EQ(srx::OpenPortByName("COM3", nullptr), srx::kPortCannotBeOpened);
    srx::SerialPort* com3 = Port("COM3");
    EXPECT_FALSE(com3->open);
    EXPECT_EQ(com3->device, nullptr);
    EXPECT_EQ(com3->unreadBuffer, nullptr);
    // Only the first 26 characters, the sentence with its trailing space, are compared; whatever
    // text follows is left open.
    EXPECT_EQ(host().ErrorText(&plugin(), srx::kPortCannotBeOpened).substr(0, 26), "The port can't be opened. ");
    // Trying the port made no file of that name on the current drive.
    EXPECT_FALSE(drive().Exists("COM3"));

    auto peer = Peer("COM2");
    // The lock lasts as long as this descriptor. Once it is closed below, the same call that
    // answered kPortInUse succeeds.
    int other = peer->LockAsAnotherProgram();
    EXPECT_EQ(srx::OpenPortByName("COM2", nullptr), srx::kPortInUse);
    EXPECT_FALSE(Port("COM2")->open);
    close(other);
    EXPECT_EQ(srx::OpenPortByName("COM2", nullptr), 0);
    // The function answers kUnknownPortName for COM9, whereas the SRXOpenPort command answers
    // kExpectedPortName for the same name.
    EXPECT_EQ(srx::OpenPortByName("COM9", nullptr), srx::kUnknownPortName);
}

TEST_F(SrxPorts, ANameInAnyCaseOpensThePortOnceWithTheDefaultSettingsOnItsDevice) {
    auto peer = Peer("COM1");
    srx::SerialPort* found = nullptr;
    ASSERT_EQ(srx::OpenPortByName("com1", &found), 0);
    ASSERT_EQ(found, Port("COM1"));
    EXPECT_TRUE(found->open);
    // Opening an open port succeeds without touching the device again, so the open count stays 1.
    // The second argument may be null when the caller does not need the port.
    ASSERT_EQ(srx::OpenPortByName("COM1", nullptr), 0);
    EXPECT_EQ(SerialOpenCount("COM1"), 1);
    EXPECT_FALSE(drive().Exists("COM1"));

    // 9600 baud, 8 data bits, two stop bits, no parity or handshake, as a
    // reader of the device sees it.
    std::string settings = Stty(peer->device());
    EXPECT_NE(settings.find("speed 9600 baud"), std::string::npos) << settings;
    EXPECT_NE(Words(settings).count("cstopb"), 0u) << settings;
    EXPECT_NE(Words(settings).count("cs8"), 0u) << settings;
    EXPECT_NE(Words(settings).count("-parenb"), 0u) << settings;
    EXPECT_NE(Words(settings).count("-ixon"), 0u) << settings;
    EXPECT_NE(Words(settings).count("-crtscts"), 0u) << settings;

    // One close is enough after two successful opens: opens are not counted per caller.
    EXPECT_EQ(srx::ClosePortByName("COM1"), 0);
    EXPECT_FALSE(found->open);
    EXPECT_EQ(found->device, nullptr);
    EXPECT_EQ(found->unreadBuffer, nullptr);
    EXPECT_EQ(found->readBuffer, nullptr);
    // Closing a port that is already closed is no error; only an unknown name is.
    EXPECT_EQ(srx::ClosePortByName("COM1"), 0);
    EXPECT_EQ(srx::ClosePortByName("LPT1"), srx::kUnknownPortName);
}

TEST_F(SrxPorts, TheSettingsBecomeTheDeviceControlBlock) {
    struct Case {
        // These go into the port as they are: baud is an index, and the others are small codes, so
        // dataBits 0 means 7 bits and stopBits 0 means one stop bit.
        uint16_t baud, parity, stopBits, dataBits, in, out;
        int32_t buffer;
        DWORD rate;
        BYTE parityCode, stopCode, byteSize;
        DWORD dtr;
        bool cts, outX, inX;
    };
    // In the second row index 9 gives 115200 baud, input handshake 1 turns DTR into a handshake
    // line and output handshake 2 sets fOutX. The third row swaps the handshakes, which shows that
    // input and output are translated separately.
    const Case cases[] = {
        {5, 0, 1, 1, 0, 0, 4096, 9600, NOPARITY, TWOSTOPBITS, 8, DTR_CONTROL_ENABLE, false, false, false},
        {9, 1, 0, 0, 1, 2, 1000, 115200, ODDPARITY, ONESTOPBIT, 7, DTR_CONTROL_HANDSHAKE, false, true, false},
        {0, 2, 1, 1, 2, 1, 64, 300, EVENPARITY, TWOSTOPBITS, 8, DTR_CONTROL_ENABLE, true, false, true},
        // An index the table does not have counts as 9600 baud.
        {42, 0, 0, 1, 0, 0, 4096, 9600, NOPARITY, ONESTOPBIT, 8, DTR_CONTROL_ENABLE, false, false, false},
    };
    MapScriptedSerialPort("COM2");
    srx::SerialPort* port = Port("COM2");
    // The port is opened once and stays open, so each case below tests new settings applied to a
    // device in use, on top of those of the case before.
    ASSERT_EQ(srx::OpenPortByName("COM2", nullptr), 0);
    for (const Case& c : cases) {
        port->baudIndex = c.baud;
        port->parity = c.parity;
        port->stopBits = c.stopBits;
        port->dataBits = c.dataBits;
        port->inputHandshake = c.in;
        port->outputHandshake = c.out;
        port->inputBufferSize = c.buffer;
        ASSERT_EQ(srx::ApplyPortSettings(port), 0);
        // Taken again after every ApplyPortSettings, since this is a copy of the control block.
        const DCB dcb = ScriptedSerialPort("COM2")->dcb;
        SCOPED_TRACE("baud index " + std::to_string(c.baud));
        EXPECT_EQ(dcb.BaudRate, c.rate);
        EXPECT_EQ(dcb.fBinary, 1u);
        EXPECT_EQ(dcb.fParity, c.parity != 0 ? 1u : 0u);
        EXPECT_EQ(dcb.Parity, c.parityCode);
        EXPECT_EQ(dcb.StopBits, c.stopCode);
        EXPECT_EQ(dcb.ByteSize, c.byteSize);
        EXPECT_EQ(dcb.fDtrControl, c.dtr);
        // RTS stays enabled whatever the handshake; only DTR is used to hold back input.
        EXPECT_EQ(dcb.fRtsControl, DWORD(RTS_CONTROL_ENABLE));
        EXPECT_EQ(dcb.fOutxCtsFlow, c.cts ? 1u : 0u);
        EXPECT_EQ(dcb.fOutX, c.outX ? 1u : 0u);
        EXPECT_EQ(dcb.fInX, c.inX ? 1u : 0u);
        EXPECT_EQ(dcb.fTXContinueOnXoff, 1u);
        // The flags are joined with OR, so a single one that is set fails the check.
        EXPECT_EQ(dcb.fOutxDsrFlow | dcb.fDsrSensitivity | dcb.fErrorChar | dcb.fNull | dcb.fAbortOnError, 0u);
        // Both limits follow the buffer size by whole-number division: 1000 gives 500 and 200, and
        // 64 gives 32 and 12.
        EXPECT_EQ(dcb.XonLim, c.buffer / 2);
        EXPECT_EQ(dcb.XoffLim, c.buffer / 5);
        EXPECT_EQ(dcb.XonChar, 17);
        EXPECT_EQ(dcb.XoffChar, 19);
        EXPECT_EQ(ScriptedSerialPort("COM2")->receiveQueue, DWORD(c.buffer));
    }
    // Reads return at once with what has arrived.
    EXPECT_EQ(ScriptedSerialPort("COM2")->timeouts.ReadIntervalTimeout, 0xFFFFFFFFu);
    EXPECT_EQ(ScriptedSerialPort("COM2")->timeouts.ReadTotalTimeoutConstant, 0u);
}

TEST_F(SrxPorts, AnInputBufferBelow32BytesIsStoredAs32) {
    srx::SerialPort* port = Port("COM2");
    // The port is still closed, so the size is only stored, and the device receives it on opening.
    // Raising 10 to 32 is not reported as an error.
    EXPECT_EQ(srx::SetInputBufferSize(port, 10), 0);
    EXPECT_EQ(port->inputBufferSize, 32);
    MapScriptedSerialPort("COM2");
    ASSERT_EQ(srx::OpenPortByName("COM2", nullptr), 0);
    EXPECT_EQ(ScriptedSerialPort("COM2")->receiveQueue, 32u);
    // On an open port the new size reaches the device's queue at once.
    EXPECT_EQ(srx::SetInputBufferSize(port, 5000), 0);
    EXPECT_EQ(port->inputBufferSize, 5000);
    EXPECT_EQ(ScriptedSerialPort("COM2")->receiveQueue, 5000u);
}

TEST_F(SrxPorts, CharactersGivenBackGrowTheUnreadBufferAndComeBackFirstInTheirOrder) {
    MapScriptedSerialPort("COM2");
    srx::SerialPort* port = Port("COM2");
    ASSERT_EQ(srx::OpenPortByName("COM2", nullptr), 0);
    standin::win32::FeedSerialInput("COM2", "tail");
    std::string given(600, '\0');
    // The repeating alphabet makes a lost or reordered piece visible when the text is compared.
    for (size_t i = 0; i < given.size(); ++i) given[i] = char('a' + i % 26);
    EXPECT_EQ(srx::ReturnChars(port, given.data(), 600), 0);
    // 728 is the 600 characters plus 128, so the buffer has to keep room beyond what it holds. The
    // recorded capacity and the real size of the handle are both checked, as they must agree on
    // that room.
    EXPECT_GE(port->unreadCapacity, 728);
    EXPECT_GE(GetHandleSize(port->unreadBuffer), 728);
    EXPECT_EQ(port->unreadCount, 600);
    // The 600 characters given back and the 4 of "tail" still waiting on the device are counted
    // together.
    EXPECT_EQ(srx::CharsAvailable(port), 604);
    std::string back(604, '\0');
    // The count goes in as the number wanted and comes back as the number read.
    int32_t count = 604;
    EXPECT_EQ(srx::ReadChars(port, back.data(), &count), 0);
    EXPECT_EQ(count, 604);
    EXPECT_EQ(back, given + "tail");
    EXPECT_EQ(port->unreadCount, 0);

    // Asking for more than there is takes what there is and says so.
    count = 10;
    EXPECT_EQ(srx::ReadChars(port, back.data(), &count), 0);
    EXPECT_EQ(count, 0);
    // This is the whole history, so the earlier read of exactly 604 characters left no line; only
    // the short read did.
    EXPECT_EQ(host().HistoryLines(), std::vector<std::string>{"BUG: SRX ReadChars"});
}

TEST_F(SrxPorts, TheListRefusesDuplicatesAndForeignPortsWithBugLines) {
    // The copy has COM1's name but is a different object from the one in the list. That makes it a
    // duplicate for AddSRXPort and a foreign port for DisposeSRXPort.
    srx::SerialPort copy = *Port("COM1");
    // Both refusals answer 0, so only the unchanged count and the history lines show that nothing
    // was added or removed.
    EXPECT_EQ(srx::AddSRXPort(&copy), 0);
    EXPECT_EQ(srx::CountPorts(), 4);
    EXPECT_EQ(srx::DisposeSRXPort(&copy), 0);
    EXPECT_FALSE(srx::SRXPortIsOpen(nullptr));
    EXPECT_EQ(host().HistoryLines(),
              (std::vector<std::string>{"BUG: AddSRXPort", "BUG: DisposeSRXPort", "BUG: SRXPortIsOpen"}));
    // Indexes start at 0, so 2 is the third port, and 4 is the first index past the end of four
    // ports.
    EXPECT_EQ(srx::PortAtIndex(2), Port("COM3"));
    EXPECT_EQ(srx::PortAtIndex(4), nullptr);
    EXPECT_EQ(srx::PortAtIndex(-1), nullptr);
}

}  // namespace
}  // namespace srx_test

// The SRX operation's keywords: what each stores on the port, when the
// device takes the settings, the operations port chosen by number, and bad
// values that end the command.
#include "srx_test_host.h"

#include <orvik/command_line.h>
#include <standin/win32_serial.h>

namespace srx_test {
namespace {

// Sends SRX command lines to a started plugin and checks each effect in up to three places: the
// code the command returns, the port's record, and the settings the device received. SetUp starts
// the plugin and then maps COM1 and COM2 as scripted ports, whose DCB and list of purges can be
// read back. Steps within a test share one session, so a later command builds on the ports opened
// and selected before it. The last test reads the speed with stty from the device of a peer on
// COM2 instead.
class SrxKeywords : public SrxHost {
protected:
    void SetUp() override {
        SrxHost::SetUp();
        ASSERT_EQ(Start(), 0);
        for (const char* p : {"COM1", "COM2"}) standin::win32::MapScriptedSerialPort(p);
    }
    srx::SerialPort* Port(const char* name) { return srx::FindPortByName(name); }
    DCB Dcb(const char* port) { return standin::win32::ScriptedSerialPort(port)->dcb; }
};

TEST_F(SrxKeywords, PortNumbersSelectTheOperationsPort) {
    struct Case {
        const char* command;
        int32_t code;
        const char* selected;
    };
    // The order matters: PORT=0 follows PORT=2 so that COM1 is a real change of selection, and the
    // two refused numbers after it must leave COM1 selected.
    const std::vector<Case> cases{
        {"SRX PORT=1", 0, "COM1"}, {"SRX PORT=2", 0, "COM2"}, {"SRX PORT=0", 0, "COM1"},
        {"SRX PORT=3", srx::kBadPortNumber, "COM1"}, {"SRX PORT=-1", srx::kBadPortNumber, "COM1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Run(c.command), c.code);
        EXPECT_EQ(srx::OperationsPort(), Port(c.selected));
    }
    EXPECT_EQ(host().ErrorText(&plugin(), srx::kBadPortNumber), "Port is 0 for modem, 1 for printer");
}

TEST_F(SrxKeywords, AClosedPortKeepsTheValuesAndAnOpenOneTakesThem) {
    ASSERT_EQ(Run("SRX PORT=1 BAUD=19200 DATABITS=7 STOPBITS=1 PARITY=1 IN=1 OUT=2 TERMINALEOL=2"), 0);
    srx::SerialPort* com1 = Port("COM1");
    EXPECT_FALSE(com1->open);
    // The record holds codes, not always the numbers typed: 19200 is kept as 6, 7 data bits as 0
    // and 1 stop bit as 0, while parity, handshakes and the terminal end of line keep the typed
    // number.
    EXPECT_EQ(com1->baudIndex, 6);
    EXPECT_EQ(com1->dataBits, 0);
    EXPECT_EQ(com1->stopBits, 0);
    EXPECT_EQ(com1->parity, 1);
    EXPECT_EQ(com1->inputHandshake, 1);
    EXPECT_EQ(com1->outputHandshake, 2);
    EXPECT_EQ(com1->terminalEol, 2);
    EXPECT_EQ(standin::win32::SerialOpenCount("COM1"), 0);

    // /P reaches an open port whatever the operations port is.
    ASSERT_EQ(Run("SRXOpenPort Printer"), 0);
    // Counted after opening, so that a purge made by the opening is not taken for one made by the
    // settings. The next command changes two settings and must add exactly one purge.
    const size_t purges = standin::win32::ScriptedSerialPort("COM2")->purges.size();
    ASSERT_EQ(Run("SRX/P=Printer BAUD=38400 PARITY=2"), 0);
    EXPECT_EQ(Dcb("COM2").BaudRate, 38400u);
    EXPECT_EQ(Dcb("COM2").Parity, EVENPARITY);
    EXPECT_EQ(standin::win32::ScriptedSerialPort("COM2")->purges.size(), purges + 1);
    EXPECT_EQ(srx::OperationsPort(), com1);

    // Echo alone is kept without touching the device.
    ASSERT_EQ(Run("SRX/P=COM2 ECHO=0"), 0);
    EXPECT_EQ(Port("COM2")->echo, 0);
    EXPECT_EQ(standin::win32::ScriptedSerialPort("COM2")->purges.size(), purges + 1);
}

TEST_F(SrxKeywords, SettingsChangedBeforePortMoveToTheOldPortFirst) {
    ASSERT_EQ(Run("SRXOpenPort COM1; SRXOperationsPort COM1"), 0);
    // COM1 is open, so its 4800 is read from the device. COM2 is not opened in this test, so its
    // 1200 is looked for in the record, as index 2.
    ASSERT_EQ(Run("SRX BAUD=4800 PORT=2 BAUD=1200"), 0);
    EXPECT_EQ(Dcb("COM1").BaudRate, 4800u);
    EXPECT_EQ(Port("COM2")->baudIndex, 2);
    EXPECT_EQ(srx::OperationsPort(), Port("COM2"));
}

TEST_F(SrxKeywords, BadValuesEndTheCommandWithTheirCodes) {
    ASSERT_EQ(Run("SRX PORT=1"), 0);
    struct Case {
        const char* command;
        int32_t code;
    };
    const std::vector<Case> cases{
        {"SRX BAUD=1234", srx::kInvalidBaudRate}, {"SRX DATABITS=6", srx::kBadDataBits},
        {"SRX STOPBITS=3", srx::kBadStopBits},    {"SRX PARITY=3", srx::kBadParity},
        {"SRX IN=3", srx::kBadHandshake},          {"SRX OUT=-1", srx::kBadHandshake},
        {"SRX ECHO=2", srx::kBadEcho},             {"SRX BUFFER=31", srx::kBadBufferSize},
        {"SRX BUFFER=65537", srx::kBadBufferSize}, {"SRX TERMINALEOL=3", srx::kBadTerminalEol},
        {"SRX/P=LPT1 ECHO=0", srx::kExpectedPortName},
        {"SRX BAUD", 11},
        {"SRX NOSUCH=1", kParseNotAKeyword},
    };
    // A copy, since a pointer would compare the record with itself. It is taken once, before the
    // loop, so a value changed by one case also fails the cases after it.
    srx::SerialPort before = *Port("COM1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Run(c.command), c.code);
        const srx::SerialPort* now = Port("COM1");
        EXPECT_EQ(now->baudIndex, before.baudIndex);
        EXPECT_EQ(now->dataBits, before.dataBits);
        EXPECT_EQ(now->stopBits, before.stopBits);
        EXPECT_EQ(now->parity, before.parity);
        EXPECT_EQ(now->echo, before.echo);
        EXPECT_EQ(now->inputBufferSize, before.inputBufferSize);
        EXPECT_EQ(now->terminalEol, before.terminalEol);
    }
    // The session still takes a command after all the refusals, and a buffer size between the
    // refused 31 and 65537 is stored.
    EXPECT_EQ(Run("SRX BUFFER=10000 LINE=0 KILLIO ABORT"), 0);
    EXPECT_EQ(Port("COM1")->inputBufferSize, 10000);
}

// What `stty -F` reads of the terminal's speed.
std::string SttySpeed(const std::string& device) {
    std::string command = "stty -F " + device + " speed 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return "<no stty>";
    char line[128] = {};
    // Errors are joined to the output, so when stty fails its message comes back in place of the
    // speed and shows in the failed comparison.
    const bool read = fgets(line, sizeof line, out) != nullptr;
    pclose(out);
    std::string speed = read ? line : "";
    while (!speed.empty() && (speed.back() == '\n' || speed.back() == '\r')) speed.pop_back();
    return speed;
}

TEST_F(SrxKeywords, APrinterAliasReachesThePseudoTerminalAsSttySeesIt) {
    auto printer = Peer("COM2");
    ASSERT_EQ(Run("SRXOpenPort Printer"), 0);
    // Read before any BAUD is given, so the 19200 below can only come from the command.
    EXPECT_EQ(SttySpeed(printer->device()), "9600");
    ASSERT_EQ(Run("SRX/P=Printer BAUD=19200"), 0);
    EXPECT_EQ(SttySpeed(printer->device()), "19200");
}

}  // namespace
}  // namespace srx_test

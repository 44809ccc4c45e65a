// Opening and closing ports by name, the two roles read into S_SRX and set,
// and the port list, run as commands.
#include "srx_test_host.h"

namespace srx_test {
namespace {

// Runs SRX's commands through the test host and checks both the answer code and what each command
// left behind. SetUp starts SRX, so its ports exist before a test body runs; Text then reads the
// host's variables and Port the port objects the commands act on. The second fixture also maps
// COM1 to a scripted port and gives it the operations role, because SRXGetStatus names no port and
// is refused without that role.
class SrxPortOperations : public SrxHost {
protected:
    void SetUp() override {
        SrxHost::SetUp();
        ASSERT_EQ(Start(), 0);
    }
    std::string Text(const std::string& name) {
        const standin::Variable* v = host().CurrentFolder().FindVariable(name);
        return v != nullptr ? v->text : "<none>";
    }
    srx::SerialPort* Port(const char* name) { return srx::FindPortByName(name); }
};

TEST_F(SrxPortOperations, PortsOpenAndCloseByNameOrAlias) {
    auto com2 = Peer("COM2");
    ASSERT_EQ(Run("SRXOpenPort Printer"), 0);
    EXPECT_TRUE(Port("COM2")->open);
    ASSERT_EQ(Run("SRXClosePort com2"), 0);
    EXPECT_FALSE(Port("COM2")->open);
    struct Case {
        const char* command;
        int32_t code;
    };
    // The first four lack a usable port name. COM3 is a known name, so that command gets as far as
    // the device and fails there.
    const std::vector<Case> cases{
        {"SRXOpenPort None", srx::kExpectedPortName},
        {"SRXOpenPort COM9", srx::kExpectedPortName},
        {"SRXOpenPort", srx::kExpectedPortName},
        {"SRXClosePort None", srx::kExpectedPortName},
        {"SRXOpenPort COM3", srx::kPortCannotBeOpened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Run(c.command), c.code);
        for (srx::SerialPort* p = srx::FirstPort(); p != nullptr; p = p->next) EXPECT_FALSE(p->open) << p->name;
    }
}

TEST_F(SrxPortOperations, RolesAreReadIntoSsrxBeforeTheyAreSet) {
    ASSERT_EQ(Run("SRXTerminalPort"), 0);
    EXPECT_EQ(Text("S_SRX"), "None");
    ASSERT_EQ(Run("SRXOperationsPort Modem"), 0);
    EXPECT_EQ(srx::OperationsPort(), Port("COM1"));
    // The role is only named: the port stays closed.
    EXPECT_FALSE(Port("COM1")->open);
    // Both commands write S_SRX, so only the second answer remains: "None", the terminal role as
    // it was before COM4 took it.
    ASSERT_EQ(Run("SRXOperationsPort; SRXTerminalPort COM4"), 0);
    EXPECT_EQ(Text("S_SRX"), "None");
    EXPECT_EQ(srx::TerminalPort(), Port("COM4"));
    ASSERT_EQ(Run("SRXTerminalPort None"), 0);
    EXPECT_EQ(Text("S_SRX"), "COM4");
    EXPECT_EQ(srx::TerminalPort(), nullptr);
    EXPECT_EQ(Run("SRXOperationsPort LPT1"), srx::kExpectedPortNameOrNone);
    EXPECT_EQ(srx::OperationsPort(), Port("COM1"));
    // S_SRX held "COM4" two commands earlier, so the refused SRXOperationsPort LPT1 still read its
    // role into it before failing.
    EXPECT_EQ(Text("S_SRX"), "COM1");
}

TEST_F(SrxPortOperations, ThePortListEndsEveryNameWithASemicolon) {
    ASSERT_EQ(Run("SRXGetPortList"), 0);
    EXPECT_EQ(Text("S_SRX"), "COM1;COM2;COM3;COM4;");
}

}  // namespace
}  // namespace srx_test

namespace srx_test {
namespace {

class SrxStatus : public SrxHost {
protected:
    void SetUp() override {
        SrxHost::SetUp();
        ASSERT_EQ(Start(), 0);
        standin::win32::MapScriptedSerialPort("COM1");
        srx::SetOperationsPort(srx::FindPortByName("COM1"));
    }
    // Checks that the command succeeded and returns V_SRX. The -999 for a missing variable matches
    // no status expected here.
    double Status(const std::string& arguments) {
        EXPECT_EQ(host().Execute("SRXGetStatus " + arguments).code, 0) << arguments;
        const standin::Variable* v = host().CurrentFolder().FindVariable("V_SRX");
        return v != nullptr ? v->real : -999;
    }
};

TEST_F(SrxStatus, CodesReadTheLineAndTheErrorWordsWhichClearOnRequest) {
    standin::win32::FeedSerialInput("COM1", "abc");
    EXPECT_EQ(Status("0, 0, 0"), 3);
    srx::SerialPort* port = srx::FindPortByName("COM1");
    // Channel 1's word is set by hand to show later that clearing through channel 0 empties both
    // words.
    port->errorWords[1] = 0x4;
    // A parity error and an overrun on the line join channel 0's word.
    standin::win32::RaiseSerialErrors("COM1", CE_RXPARITY | CE_OVERRUN);
    // The answer uses SRX's own bits: Windows' CE_RXPARITY | CE_OVERRUN is 0x6, while the status
    // is 0x30. A last argument of 0 leaves the word standing.
    EXPECT_EQ(Status("0, 1, 0"), 0x30);
    EXPECT_EQ(port->errorWords[0], 0x30);
    // With a last argument of 1 the value is answered first and cleared afterwards.
    EXPECT_EQ(Status("0, 1, 1"), 0x30);
    EXPECT_EQ(port->errorWords[0], 0);
    EXPECT_EQ(port->errorWords[1], 0);
    standin::win32::SetSerialModemStatus("COM1", MS_CTS_ON);
    EXPECT_EQ(Status("1, 5, 0"), 1);
    standin::win32::SetSerialModemStatus("COM1", 0);
    EXPECT_EQ(Status("1, 5, 0"), 0);
    EXPECT_EQ(Status("0, 4, 0"), 0);
    for (const char* zero : {"0, 2, 0", "0, 3, 0", "0, 6, 0"}) EXPECT_EQ(Status(zero), 0);
}

TEST_F(SrxStatus, ABadChannelOrCodeIsRefused) {
    struct Case {
        const char* arguments;
        int32_t code;
    };
    // Each case has one argument just outside its range: channels are 0 and 1, codes 0 to 6.
    const std::vector<Case> cases{{"2, 0, 0", srx::kBadChannel},
                                  {"-1, 0, 0", srx::kBadChannel},
                                  {"0, 7, 0", srx::kBadStatusCode},
                                  {"0, -1, 0", srx::kBadStatusCode}};
    // Status is not used here because it expects every command to succeed.
    for (const Case& c : cases) EXPECT_EQ(host().Execute(std::string("SRXGetStatus ") + c.arguments).code, c.code);
    srx::SetOperationsPort(nullptr);
    EXPECT_EQ(host().Execute("SRXGetStatus 0, 0, 0").code, srx::kNoOperationsPort);
}

}  // namespace
}  // namespace srx_test

// The text operations over a pseudo-terminal peer: the host's engine moves
// the items through SRX's routines on the operations port; V_SRX counts the
// items done, whatever the result.
#include "srx_test_host.h"

#include "text_items.h"

namespace srx_test {
namespace {

class SrxTextItems : public SrxHost {
protected:
    void SetUp() override {
        SrxHost::SetUp();
        ASSERT_EQ(Start(), 0);
    }
    // The operations port on a peer, closed until the first operation.
    std::unique_ptr<standin::testing::PtyPeer> OperationsPeer(const std::string& port = "COM1") {
        auto peer = Peer(port);
        srx::SetOperationsPort(srx::FindPortByName(port.c_str()));
        return peer;
    }
};

TEST_F(SrxTextItems, WritingSendsEachItemInTheEnginesFormatEndedByCr) {
    auto peer = OperationsPeer();
    ASSERT_EQ(Run("SRXWrite 1.5, \"hi\", 2/3, 1e20"), 0);
    EXPECT_EQ(peer->Receive(24), "1.5\rhi\r0.666667\r1e+20\r");
    EXPECT_EQ(Number("V_SRX"), 4);
    // The port was opened for the operation and stays open.
    EXPECT_TRUE(srx::FindPortByName("COM1")->open);
    ASSERT_EQ(Run("SRXWrite/T=\"\\n\" 7"), 0);
    EXPECT_EQ(peer->Receive(2), "7\n");
    ASSERT_EQ(Run("SRXWrite/T=\"\\n\" \"a\""), 0);
    EXPECT_EQ(peer->Receive(2), "a\n");
}

TEST_F(SrxTextItems, ReadingFillsVariablesAndLeavesWhatFollowsForTheNextRead) {
    auto peer = OperationsPeer();
    ASSERT_EQ(Run("Variable v = 0, w = 0; String s"), 0);
    // Opened before the peer sends, so nothing is lost to the opening.
    srx::SerialPort* port = nullptr;
    ASSERT_EQ(srx::GetOperationsPort(&port, true, false), 0);
    peer->Send("3.25\rname\r-7\rrest\r");
    ASSERT_EQ(Run("SRXRead v, s"), 0);
    EXPECT_EQ(Number("v"), 3.25);
    EXPECT_EQ(Text("s"), "name");
    EXPECT_EQ(Number("V_SRX"), 2);
    ASSERT_EQ(Run("SRXRead w"), 0);
    EXPECT_EQ(Number("w"), -7);
    ASSERT_EQ(Run("SRXRead s"), 0);
    EXPECT_EQ(Text("s"), "rest");
}

TEST_F(SrxTextItems, AReadTimeOutLeavesVsrxAtTheItemsDoneAndQuietMakesItASuccess) {
    auto peer = OperationsPeer();
    ASSERT_EQ(Run("Variable a = 0, b = 0, c = 0"), 0);
    srx::SerialPort* port = nullptr;
    ASSERT_EQ(srx::GetOperationsPort(&port, true, false), 0);
    peer->Send("1\r2\r");
    EXPECT_EQ(Run("SRXRead a, b, c"), srx::kReadTimeout);
    EXPECT_EQ(Number("a"), 1);
    EXPECT_EQ(Number("b"), 2);
    EXPECT_EQ(Number("c"), 0);
    EXPECT_EQ(Number("V_SRX"), 2);
    peer->Send("5\r");
    EXPECT_EQ(Run("SRXRead/Q a, b"), 0);
    EXPECT_EQ(Number("a"), 5);
    EXPECT_EQ(Number("V_SRX"), 1);
}

TEST_F(SrxTextItems, WavesAreWrittenAndReadPointByPoint) {
    auto peer = OperationsPeer();
    ASSERT_EQ(Run("Make/N=3 out = {1, 2.5, -4}; Make/N=2 in"), 0);
    ASSERT_EQ(Run("SRXWriteWave out"), 0);
    EXPECT_EQ(peer->Receive(9), "1\r2.5\r-4\r");
    EXPECT_EQ(Number("V_SRX"), 1);
    peer->Send("8\r9.5\r");
    ASSERT_EQ(Run("SRXReadWave in"), 0);
    standin::Wave* in = host().CurrentFolder().FindWave("in");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->Real(0), 8);
    EXPECT_EQ(in->Real(1), 9.5);
}

TEST_F(SrxTextItems, OperationsGateOnTheOperationsPortAndTheTerminalsTransfer) {
    // No operations port: 10035 and no V_SRX.
    EXPECT_EQ(Run("SRXWrite 1"), srx::kNoOperationsPort);
    EXPECT_EQ(host().CurrentFolder().FindVariable("V_SRX"), nullptr);

    // A port that cannot be opened: its code, and the role stays.
    srx::SetOperationsPort(srx::FindPortByName("COM3"));
    EXPECT_EQ(Run("SRXWrite 1"), srx::kPortCannotBeOpened);

    // The terminal sending a file on the same port: 10014, nothing sent.
    auto peer = Peer("COM1");
    UseTerminalPort("COM1");
    srx::SetOperationsPort(srx::FindPortByName("COM1"));
    srx::FindPortByName("COM1")->transferState = srx::kTransferSendingFile;
    EXPECT_EQ(Run("SRXWrite 1"), srx::kOperationInProgress);
    EXPECT_EQ(peer->Drain(), "");
    EXPECT_EQ(srx::TerminalPort(), srx::FindPortByName("COM1"));
    srx::FindPortByName("COM1")->transferState = srx::kTransferNone;

    // Otherwise the operation takes the port out of the terminal role.
    ASSERT_EQ(Run("SRXWrite 1"), 0);
    EXPECT_EQ(peer->Receive(2), "1\r");
    EXPECT_EQ(srx::TerminalPort(), nullptr);
    EXPECT_EQ(Window()->status, "Terminal port: Off line.  Operations port: COM1.");
}

TEST_F(SrxTextItems, BadItemsEndTheOperationWithTheHostsCode) {
    auto peer = OperationsPeer();
    ASSERT_EQ(Run("Make/N=2 wave0"), 0);
    struct Case {
        const char* command;
        int32_t code;
    };
    const std::vector<Case> cases{
        {"SRXRead nothere", 735},
        {"SRXRead wave0", 735},
        {"SRXReadWave nothere", 715},
        {"SRXWrite/X 1", 9},
        {"SRXWrite/T=\"\" 1", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Run(c.command), c.code);
        EXPECT_EQ(Number("V_SRX"), 0);
    }
    EXPECT_EQ(peer->Drain(), "");
}

}  // namespace
}  // namespace srx_test

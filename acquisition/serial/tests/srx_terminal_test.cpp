// The terminal: incoming characters with their line ends folded, typed keys
// sent by the port's echo and end-of-line settings, and the three transfers
// a slice per idle message.
#include "srx_test_host.h"

namespace srx_test {
namespace {

using standin::win32::FileAnswer;
using standin::win32::MapScriptedSerialPort;
using standin::win32::ScriptedSerialPort;
using standin::win32::StallSerialWrites;
using standin::win32::TakeSerialOutput;

// Drives SRX's terminal from both ends, with bytes from a scripted port or a pseudo-terminal peer
// and keys typed at the focus, and compares the window text, the bytes sent and the transfer
// state. SetUp starts SRX; a port must be mapped before a test chooses it, because choosing opens
// it at once. Incoming bytes and transfers move on when Idle sends an idle message, so the number
// of Idle calls is part of what is tested, while typed keys go out without one.
class SrxTerminal : public SrxHost {
protected:
    void SetUp() override {
        SrxHost::SetUp();
        ASSERT_EQ(Start(), 0);
    }
    // The terminal window shown (so that the user can type into it) with
    // the focus.
    HWND ShowTerminal() {
        // The window is hidden after start-up, so the menu item has to show it before it takes the
        // focus. This uses EXPECT because gtest's ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_TRUE(Choose(SRX_MENU, SRX_ITEM_OPEN_WINDOW));
        HWND w = Window()->window;
        SetFocus(w);
        return w;
    }
    void Type(const std::string& keys) { EXPECT_TRUE(standin::win32::TypeAtCaret(keys)); }
    // Takes the output away, so each call gives only what was sent since the last one. The marker
    // text keeps a port without a script apart from one that sent nothing.
    std::string Sent(const char* port) { return TakeSerialOutput(port).value_or("<not scripted>"); }
    srx::SerialPort* Terminal() { return srx::TerminalPort(); }

    // `cmp` says whether two files hold the same bytes.
    static bool SameBytes(const std::string& a, const std::string& b) {
        // cmp answers 0 only for identical files, so a missing file also counts as different.
        return std::system(("cmp -s '" + a + "' '" + b + "'").c_str()) == 0;
    }
    std::string WriteLocal(const std::string& name, const std::string& bytes) {
        std::string path = links_ + "/" + name;
        // The stream is a temporary and closes at the end of this statement, so the bytes are in
        // the file before a caller hands the path to cmp.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(SrxTerminal, LineEndsFoldToCrAlsoWhenCrAndLfArriveInSeparateIdles) {
    MapScriptedSerialPort("COM2");
    UseTerminalPort("COM2");
    struct Case {
        std::vector<std::string> arrivals;  // one per idle message
        std::string shown;
    };
    // An LF right after a CR is dropped and any other LF becomes a CR. "\r\r\n\n" thus gives
    // three: the first CR, the second with its LF, and the last LF. In "x\n\r" the order is
    // reversed, so the two don't pair and both show.
    const Case cases[] = {
        {{"A\r\nB\n"}, "A\rB\r"},
        {{"A\r", "\nB\n"}, "A\rB\r"},
        {{"A\r", "\n", "B", "\n"}, "A\rB\r"},
        {{"\r\r\n\n"}, "\r\r\r"},
        {{"x\n\r"}, "x\r\r"},
    };
    for (const Case& c : cases) {
        Window()->text.clear();
        Window()->selectionStart = Window()->selectionEnd = 0;
        // The port's last character carries over from one idle to the next, which is how a split
        // CR and LF still pair. It is cleared so that a CR left by one case can't swallow an LF in
        // the next.
        Terminal()->lastReceived = 0;
        for (const std::string& bytes : c.arrivals) {
            standin::win32::FeedSerialInput("COM2", bytes);
            Idle();
        }
        EXPECT_EQ(WindowText(), c.shown) << testing::PrintToString(c.arrivals);
    }
    EXPECT_TRUE(srx::State().textModified);
    // Each insertion is followed by request 515.
    EXPECT_GE(std::count_if(host().RequestLog().begin(), host().RequestLog().end(),
                            [](const auto& e) { return e.code == 515; }),
              5);
}

TEST_F(SrxTerminal, AtMost256CharactersArrivePerIdleAndAPeersHelloLineShows) {
    auto peer = Peer("COM1");
    UseTerminalPort("COM1");
    peer->Send(std::string(300, 'z'));
    Idle();
    EXPECT_EQ(WindowText().size(), 256u);
    Idle();
    // The first idle took 256 of the 300 characters, and the other 44 waited for this one.
    EXPECT_EQ(WindowText().size(), 300u);
    Window()->text.clear();
    // The selection still points behind the 300 characters just cleared, and arriving text goes in
    // at the selection, so it has to go back to 0 with the text.
    Window()->selectionStart = Window()->selectionEnd = 0;
    peer->Send("hello\r\n");
    Idle(2);
    EXPECT_EQ(WindowText(), "hello\r");
}

TEST_F(SrxTerminal, TextArrivingOverASelectionGoesInAtItsStartAndTheSelectionStays) {
    MapScriptedSerialPort("COM2");
    UseTerminalPort("COM2");
    Window()->text = "one two";
    // Selects "two", positions 4 to 7. The arriving four characters go in before it and don't
    // replace it, and the selection ends up empty behind them, at 4 + 4 = 8.
    Window()->selectionStart = 4;
    Window()->selectionEnd = 7;
    standin::win32::FeedSerialInput("COM2", "new ");
    Idle();
    EXPECT_EQ(WindowText(), "one new two");
    EXPECT_EQ(Window()->selectionStart, 8);
    EXPECT_EQ(Window()->selectionEnd, 8);
}

TEST_F(SrxTerminal, TypedKeysFollowTheEchoAndEndOfLineSettings) {
    MapScriptedSerialPort("COM2");
    UseTerminalPort("COM2");
    ShowTerminal();
    struct Case {
        uint16_t echo;
        uint16_t eol;
        std::string typed;
        std::string sent;
        std::string shown;
    };
    // The end-of-line setting changes only what goes out on the line: the window shows CR for
    // Enter in each case with echo. With echo 0 the keys are sent but the window stays empty.
    const Case cases[] = {
        {1, srx::kEolCr, "ab\n", "ab\r", "ab\r"},
        {1, srx::kEolLf, "x\n", "x\n", "x\r"},
        {1, srx::kEolCrLf, "\n", "\r\n", "\r"},
        {0, srx::kEolCrLf, "q\n", "q\r\n", ""},
        {0, srx::kEolCr, "silent", "silent", ""},
    };
    for (const Case& c : cases) {
        Window()->text.clear();
        Window()->selectionStart = Window()->selectionEnd = 0;
        srx::State().textModified = false;
        Terminal()->echo = c.echo;
        Terminal()->terminalEol = c.eol;
        Type(c.typed);
        SCOPED_TRACE(testing::PrintToString(c.typed));
        EXPECT_EQ(Sent("COM2"), c.sent);
        EXPECT_EQ(WindowText(), c.shown);
        // Sent keys count as a change to the text only when the echo puts them in the window.
        EXPECT_EQ(srx::State().textModified, c.echo == 1);
    }
}

TEST_F(SrxTerminal, WithoutATerminalPortTypingEditsTheWindowAndMarksItModified) {
    ShowTerminal();
    srx::State().textModified = false;
    Type("note\n");
    EXPECT_EQ(WindowText(), "note\r");
    EXPECT_TRUE(srx::State().textModified);
    // Backspace edits too; nothing is sent anywhere.
    Type("\b\b");
    // The two backspaces take away the CR and the "e" of "note\r".
    EXPECT_EQ(WindowText(), "not");
}

TEST_F(SrxTerminal, AKeyOnAPortThatCannotBeOpenedIsSwallowedAndSaysWhy) {
    UseTerminalPort("COM3");  // not mapped: the choice fails and is shown
    EXPECT_EQ(srx::TerminalPort(), nullptr);
    // Gives COM3 the terminal role directly, without the opening that a menu choice makes, so that
    // the key typed below is what tries to open it.
    srx::SetTerminalPort(srx::FindPortByName("COM3"));
    ShowTerminal();
    // The failed menu choice has already shown a box, and the list of boxes keeps growing, so the
    // count is taken just before the key.
    const size_t boxes = standin::win32::MessageBoxes().size();
    Type("k");
    EXPECT_EQ(WindowText(), "");
    // One box for the key, with the reason the port could not be opened.
    const auto shown = standin::win32::MessageBoxes();
    ASSERT_EQ(shown.size(), boxes + 1);
    EXPECT_EQ(shown.back().caption, "SRX Error");
    EXPECT_NE(shown.back().text.find("The port can't be opened."), std::string::npos) << shown.back().text;
}

TEST_F(SrxTerminal, AFileGoesOutInBlocksOf256256And88AndThePeerGetsItWhole) {
    auto peer = Peer("COM1");
    UseTerminalPort("COM1");
    const std::string file = ReadFile(Fixture("send600.txt"));
    ASSERT_EQ(file.size(), 600u);
    drive().Write("send600.txt", file);
    // The answer must be waiting before the item is chosen, because the dialog opens while the
    // choice is being handled.
    standin::win32::AnswerOpenFile(FileAnswer::Choose("C:\\send600.txt"));
    ASSERT_TRUE(Choose(SRX_MENU, SRX_ITEM_SEND_FILE));
    EXPECT_EQ(Terminal()->transferState, srx::kTransferSendingFile);
    std::string received;
    for (size_t block : {256u, 256u, 88u}) {
        Idle();
        std::string got = peer->Receive(block);
        EXPECT_EQ(got.size(), block);
        received += got;
        // Holds after the 88-byte block too: sending the last bytes doesn't end the transfer. The
        // next idle finds nothing left and ends it.
        EXPECT_EQ(Terminal()->transferState, srx::kTransferSendingFile);
    }
    Idle();
    EXPECT_EQ(Terminal()->transferState, srx::kTransferNone);
    // Nothing may follow the 600 bytes, which the sized Receive calls above would not notice.
    EXPECT_EQ(peer->Drain(), "");
    EXPECT_TRUE(SameBytes(WriteLocal("peer.txt", received), Fixture("send600.txt")));
    EXPECT_EQ(WindowText(), "");
}

TEST_F(SrxTerminal, AReceivedFileHoldsExactlyWhatThePeerSent) {
    auto peer = Peer("COM1");
    UseTerminalPort("COM1");
    standin::win32::AnswerSaveFile(FileAnswer::Choose("C:\\in\\got.txt"));
    // The folder must exist before the choice, since the chosen file lies in it.
    drive().MakeDirectory("in");
    ASSERT_TRUE(Choose(SRX_MENU, SRX_ITEM_RECEIVE_FILE));
    ASSERT_EQ(Terminal()->transferState, srx::kTransferReceivingFile);
    const std::string sent = ReadFile(Fixture("received768.bin"));
    peer->Send(sent);
    Idle(4);
    // The user stops it with the same item, whose text says so.
    host().PrepareMenus();
    EXPECT_EQ(Menu(SRX_MENU)->Item(SRX_ITEM_RECEIVE_FILE)->text, "Stop Receiving File");
    ASSERT_TRUE(Choose(SRX_MENU, SRX_ITEM_RECEIVE_FILE));
    EXPECT_EQ(Terminal()->transferState, srx::kTransferNone);
    // Compared only after the transfer was stopped. Native gives the real path behind the scratch
    // drive, which cmp needs.
    EXPECT_TRUE(SameBytes(drive().Native("in/got.txt"), Fixture("received768.bin")));
    // While a file is being received, the bytes go to it and not into the window.
    EXPECT_EQ(WindowText(), "");
}

TEST_F(SrxTerminal, SendingTextTakesTheSelectionOrElseTheWholeText) {
    MapScriptedSerialPort("COM2");
    UseTerminalPort("COM2");
    Window()->text = std::string(300, 't') + "END";
    // An empty selection means the whole text, 303 characters here. They go out as 256 and then
    // 47, the 44 remaining "t" and "END".
    Window()->selectionStart = Window()->selectionEnd = 0;
    ASSERT_TRUE(Choose(SRX_MENU, SRX_ITEM_SEND_TEXT));
    EXPECT_EQ(Terminal()->transferState, srx::kTransferSendingText);
    Idle();
    EXPECT_EQ(Sent("COM2").size(), 256u);
    Idle();
    EXPECT_EQ(Sent("COM2"), std::string(44, 't') + "END");
    Idle();
    EXPECT_EQ(Terminal()->transferState, srx::kTransferNone);
    // Ending by itself purges nothing.
    EXPECT_TRUE(ScriptedSerialPort("COM2")->purges.empty());

    Window()->selectionStart = 300;
    Window()->selectionEnd = 303;
    ASSERT_TRUE(Choose(SRX_MENU, SRX_ITEM_SEND_TEXT));
    // One idle sends the three characters and the next ends the transfer, so the following choice
    // starts a new one.
    Idle(2);
    EXPECT_EQ(Sent("COM2"), "END");
    // Text gone from under a running transfer ends it: nothing stale goes.
    Window()->selectionStart = Window()->selectionEnd = 0;
    ASSERT_TRUE(Choose(SRX_MENU, SRX_ITEM_SEND_TEXT));
    // The transfer began with 303 characters and has sent none yet; now only one is left in the
    // window, and not even that one may go out.
    Window()->text = "x";
    Idle();
    EXPECT_EQ(Terminal()->transferState, srx::kTransferNone);
    EXPECT_EQ(Sent("COM2"), "");
}

TEST_F(SrxTerminal, AKeyTypedDuringAFileSendReachesThePeerAfterTheBlockInFlight) {
    MapScriptedSerialPort("COM2");
    UseTerminalPort("COM2");
    ShowTerminal();
    const std::string file = ReadFile(Fixture("send600.txt"));
    drive().Write("send600.txt", file);
    standin::win32::AnswerOpenFile(FileAnswer::Choose("C:\\send600.txt"));
    ASSERT_TRUE(Choose(SRX_MENU, SRX_ITEM_SEND_FILE));
    // The menu choice and the file dialog must leave the focus on the terminal, or the key typed
    // below would not reach it.
    ASSERT_EQ(GetFocus(), Window()->window);
    // The line takes 100 bytes of the first block, then stalls a while.
    StallSerialWrites("COM2", 100, 25);
    Idle();
    EXPECT_EQ(Sent("COM2"), file.substr(0, 100));
    Type("K");
    // The key has to wait for the block in flight: the 156 bytes left of its 256 go first, then
    // the "K". Sent any earlier, it would land inside the file's block.
    EXPECT_EQ(Sent("COM2"), file.substr(100, 156) + "K");
    // The stalled write must not be reported to the user as an error.
    EXPECT_TRUE(standin::win32::MessageBoxes().empty());
    // The transfer goes on where it was.
    Idle(3);
    // The remaining 344 bytes, blocks of 256 and 88, follow from position 256, with nothing
    // repeated or skipped because of the key.
    EXPECT_EQ(Sent("COM2"), file.substr(256));
    Idle();
    EXPECT_EQ(Terminal()->transferState, srx::kTransferNone);
}

TEST_F(SrxTerminal, AFileThatCannotBeOpenedIsReportedAndStartsNothing) {
    MapScriptedSerialPort("COM2");
    UseTerminalPort("COM2");
    standin::win32::AnswerOpenFile(FileAnswer::Choose("C:\\missing.txt"));
    // Choose answers true although no transfer starts, because it tells only that the item could
    // be chosen. The outcome shows in the state and the message box.
    ASSERT_TRUE(Choose(SRX_MENU, SRX_ITEM_SEND_FILE));
    EXPECT_EQ(Terminal()->transferState, srx::kTransferNone);
    EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"SRX Error: Error opening file"});
    // A cancelled dialog starts nothing and shows nothing.
    standin::win32::AnswerOpenFile(FileAnswer::Cancel());
    ASSERT_TRUE(Choose(SRX_MENU, SRX_ITEM_SEND_FILE));
    EXPECT_EQ(Terminal()->transferState, srx::kTransferNone);
    // Still the one box from the missing file, so the cancelled dialog added none.
    EXPECT_EQ(MessageBoxTexts().size(), 1u);
}

}  // namespace
}  // namespace srx_test

// The terminal role moving between ports while transfers run, as a user
// does it through the SRX menu: each case is a script run through the host
// stand-in's script runner with the built plug-in, on two scripted ports.
// What holds: each port's transfer keeps its own file and place, waits
// while another port is the terminal port, and goes on where it stopped
// when its port is the terminal port again; stopping one port's transfer
// leaves the other's alone; every file is closed, also when SRX is unloaded
// while a port that is no longer the terminal port still has its transfer.
#include "script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The files the cases send: 600 letters and 300 digits, so that each
// port's bytes tell which file and which part of it they came from.
std::string Letters() {
    std::string text;
    for (int i = 0; i < 600; ++i) text += char('A' + i % 26);
    return text;
}

std::string Digits() {
    std::string text;
    for (int i = 0; i < 300; ++i) text += char('0' + i % 10);
    return text;
}

std::string Expect(const char* port, const std::string& bytes) {
    return std::string("@serial-expect ") + port + " \"" + bytes + "\"\n";
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Case {
    const char* name;
    // Menu choices, idle messages and what each port sent, after COM1 and
    // COM2 are mapped, drive E holds letters.txt and digits.txt, SRX is
    // loaded and its window open.
    std::string steps;
    // What E:\recv.txt holds after the run; not looked at when empty.
    std::string received;
};

// A role given to another port: the SRX menu is then looked at (message
// 11), so that its transfer items name what the new terminal port does.
const std::string kTerminal1 = "@menu SRX \"Terminal Port\" COM1\n@menus\n";
const std::string kTerminal2 = "@menu SRX \"Terminal Port\" COM2\n@menus\n";
const std::string kSendLetters = "@answer-open-file \"E:\\\\letters.txt\"\n@menu SRX \"Send File...\"\n";
const std::string kSendDigits = "@answer-open-file \"E:\\\\digits.txt\"\n@menu SRX \"Send File...\"\n";
const std::string kReceive = "@answer-save-file \"E:\\\\recv.txt\"\n@menu SRX \"Receive File...\"\n";

std::vector<Case> Cases() {
    const std::string a = Letters(), b = Digits();
    return {
        {"a send waits while another port is the terminal port and then ends its own file",
         kTerminal1 + kSendLetters + "@idle\n" + Expect("COM1", a.substr(0, 256)) + kTerminal2 + "@idle 2\n" +
             Expect("COM1", "") + Expect("COM2", "") + kTerminal1 + "@idle 3\n" +
             Expect("COM1", a.substr(256)) +
             // The send has ended: the item starts one again.
             "@menus\n@answer-open-file cancel\n@menu SRX \"Send File...\"\n",
         ""},
        {"two sends on two ports each send their own file",
         kTerminal1 + kSendLetters + "@idle\n" + kTerminal2 + kSendDigits + "@idle\n" +
             Expect("COM2", b.substr(0, 256)) + kTerminal1 + "@idle 3\n" + Expect("COM1", a) + kTerminal2 +
             "@idle 2\n" + Expect("COM2", b.substr(256)) + Expect("COM1", ""),
         ""},
        {"stopping one port's send leaves the other port's send going",
         kTerminal1 + kSendLetters + "@idle\n" + kTerminal2 + kSendDigits + kTerminal1 +
             "@menu SRX \"Stop Sending File\"\n" + kTerminal2 + "@idle 3\n" + Expect("COM2", b) +
             Expect("COM1", a.substr(0, 256)),
         ""},
        {"a receive keeps its file while another port sends",
         kTerminal1 + kReceive + "@serial-feed COM1 \"r1\\n\"\n@idle\n" + kTerminal2 + kSendDigits +
             "@serial-feed COM1 \"r2\\n\"\n@idle 3\n" + Expect("COM2", b) + kTerminal1 +
             "@idle\n@menu SRX \"Stop Receiving File\"\n",
         "r1\nr2\n"},
        {"unloading SRX closes the file of a port that is no longer the terminal port",
         kTerminal1 + kReceive + "@serial-feed COM1 \"abc\"\n@idle\n" + kTerminal2 + "@idle\n@unload srx\n", "abc"},
    };
}

TEST(SrxTerminalRoles, EachPortsTransferKeepsItsFileWhenTheTerminalRoleMoves) {
    char pattern[] = "/tmp/srx_roles_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path drive = pattern;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        fs::remove(drive / "recv.txt");
        std::ofstream(drive / "letters.txt", std::ios::binary) << Letters();
        std::ofstream(drive / "digits.txt", std::ios::binary) << Digits();
        standin::Host& host = standin::TheHost();
        host.Reset();
        std::ostringstream out;
        standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
        const std::string script = "@serial-map COM1 scripted\n@serial-map COM2 scripted\n@map-drive E " +
                                   drive.string() + "\n@load srx\n@menu SRX \"Open SRX Window\"\n" + c.steps;
        std::string failure;
        EXPECT_TRUE(runner.RunTextCapturingFailure(script, "terminal roles", &failure)) << failure << out.str();
        if (!c.received.empty()) {
            EXPECT_EQ(ReadFile(drive / "recv.txt"), c.received);
        }
        host.Reset();
    }
    fs::remove_all(drive);
}

// The transfer items are named by what they do at the moment the user
// opens the menu: "Stop Receiving File" while a receive runs, "Stop Sending
// File" while a send runs. A script chooses them by those names right after
// the transfer started, without looking at the menus first.
TEST(SrxMenu, TransferItemsAreChosenByTheNamesTheyHaveWhileTheTransferRuns) {
    char pattern[] = "/tmp/srx_menu_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path drive = pattern;
    std::ofstream(drive / "letters.txt", std::ios::binary) << Letters();
    standin::Host& host = standin::TheHost();
    host.Reset();
    std::ostringstream out;
    standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
    const std::string script = "@serial-map COM1 scripted\n@map-drive E " + drive.string() +
                               "\n@load srx\n@menu SRX \"Terminal Port\" COM1\n" + kReceive +
                               "@serial-feed COM1 \"abc\"\n@idle\n@menu SRX \"Stop Receiving File\"\n" + kSendLetters +
                               "@idle\n@menu SRX \"Stop Sending File\"\n@idle\n" + Expect("COM1", Letters().substr(0, 256)) +
                               "@answer-save-file cancel\n@menu SRX \"Receive File...\"\n";
    std::string failure;
    EXPECT_TRUE(runner.RunTextCapturingFailure(script, "transfer items", &failure)) << failure << out.str();
    EXPECT_EQ(ReadFile(drive / "recv.txt"), "abc");
    host.Reset();
    fs::remove_all(drive);
}

}  // namespace

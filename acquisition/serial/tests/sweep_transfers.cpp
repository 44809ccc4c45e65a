// A terminal transfer interrupted at any byte loses nothing without saying
// so. Each transfer the terminal runs (sending a file, sending the window's
// text, receiving into a file) is held up at a byte of its way (the line
// stops taking bytes after that many, or the peer stops sending after that
// many and one block of them is taken), then
// interrupted by each thing a user or the port can do meanwhile: every SRX
// operation on that port (closing it, purging it, writing, its status),
// "Close this port" in the settings dialog, the terminal role moved away
// and back, a key typed and ended with Ctrl+Break, an explicit stop, and
// each routine of the Windows layer's serial side failing once and from
// then on. The line then takes everything again. What holds at the end:
// what arrived (at the peer, or in the received file) is the start of what
// was sent, all of it unless the transfer was stopped by the user, and
// when it is not all of it an alert told of it.
//
// CI runs a sample; ORVIK_WHOLE_SWEEP=1 runs every case.
#include "script.h"
#include "sweep.h"

#include <standin/win32_serial.h>
#include <standin/win32_user.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace w32 = standin::win32;

// 600 bytes whose every place tells which byte it is: a gap or a repeat
// shows.
std::string Source() {
    std::string text;
    for (int i = 0; i < 600; ++i) text += char('A' + (i * 7 + i / 26) % 26);
    return text;
}

std::string Quoted(const std::string& bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

enum class Transfer { SendFile, SendText, Receive };
const Transfer kTransfers[] = {Transfer::SendFile, Transfer::SendText, Transfer::Receive};

const char* TransferName(Transfer t) {
    switch (t) {
    case Transfer::SendFile: return "sending a file";
    case Transfer::SendText: return "sending the window's text";
    case Transfer::Receive: return "receiving a file";
    }
    return "?";
}

// An interruption: script lines run while the transfer is held up, one at
// a time (a line that fails, as a refused operation does, is part of it),
// and whether it is the user's own stop of the transfer.
struct Interruption {
    std::string name;
    std::vector<std::string> lines;
    bool stops = false;
};

std::vector<Interruption> Interruptions() {
    std::vector<Interruption> all = {
        {"SRXClosePort", {"SRXClosePort COM1"}},
        {"\"Close this port\" in the settings dialog",
         {"@answer-dialog 1100 choose 4 \"COM1\" click 8 click 1", "@answer-message-box ok",
          "@menu SRX \"SRX Settings...\""}},
        {"SRX/P=COM1 KILLIO", {"SRX/P=COM1 KILLIO"}},
        {"SRX KILLIO", {"SRX KILLIO"}},
        {"SRXWrite", {"SRXWrite \"x\""}},
        {"SRXGetStatus", {"SRXGetStatus 0, 4, 0"}},
        {"SRXOpenPort", {"SRXOpenPort COM1"}},
        {"the terminal role moved away and back",
         {"@menu SRX \"Terminal Port\" COM2", "@idle 2", "@menu SRX \"Terminal Port\" COM1"}},
        {"a key typed and ended with Ctrl+Break", {"@key-down VK_CANCEL", "@type \"k\"", "@key-up VK_CANCEL"}},
        {"a key typed while the line takes nothing, ended with Ctrl+Break",
         {"@serial-stall COM1 0 -1", "@key-down VK_CANCEL", "@type \"k\"", "@key-up VK_CANCEL",
          "@serial-stall COM1 release"}},
        {"SRX ABORT", {"SRX/P=COM1 ABORT"}, true},
    };
    for (const std::string& routine : w32::SerialRoutines()) {
        all.push_back({routine + " failing once", {"@serial-fault " + routine + " 31 1", "@idle 2", "@serial-fault none"}});
        all.push_back({routine + " failing from then on",
                       {"@serial-fault " + routine + " 31", "@idle 2", "SRXGetStatus 0, 4, 0", "@serial-fault none"}});
    }
    return all;
}

struct Case {
    Transfer transfer;
    size_t at;  // bytes taken (sent, or fed) before the hold-up
    size_t interruption;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What is wrong with the case, "" when nothing.
std::string RunCase(const Case& c, const Interruption& interruption, const fs::path& drive) {
    const std::string source = Source();
    fs::remove(drive / "recv.txt");
    std::ofstream(drive / "source.txt", std::ios::binary) << source;
    standin::Host& host = standin::TheHost();
    host.Reset();
    std::ostringstream out;
    standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
    std::string arrived;
    auto take = [&] {
        if (std::optional<std::string> bytes = w32::TakeSerialOutput("COM1")) arrived += *bytes;
    };
    auto line = [&](const std::string& text) {
        std::string failure;
        runner.RunTextCapturingFailure(text + "\n", "transfer sweep", &failure);
        take();
    };
    for (const std::string& l :
         {std::string("@serial-map COM1 scripted"), std::string("@serial-map COM2 scripted"),
          "@map-drive E " + drive.string(), std::string("@load srx"), std::string("@menu SRX \"Open SRX Window\"")})
        line(l);
    if (c.transfer == Transfer::SendText) {
        line("@answer-open-file \"E:\\\\source.txt\"");
        line("@menu SRX \"Insert File...\"");
    }
    line("@menu SRX \"Terminal Port\" COM1");
    line("SRXOperationsPort COM1");
    // Typed keys are not shown: the window's text stays what is sent.
    line("SRX/P=COM1 ECHO=0");
    const size_t before = w32::MessageBoxes().size();
    const size_t alertsBefore = host.Alerts().size();
    std::string fed;
    switch (c.transfer) {
    case Transfer::SendFile:
        line("@serial-stall COM1 " + std::to_string(c.at) + " -1");
        line("@answer-open-file \"E:\\\\source.txt\"");
        line("@menu SRX \"Send File...\"");
        break;
    case Transfer::SendText:
        line("@serial-stall COM1 " + std::to_string(c.at) + " -1");
        line("@menu SRX \"Send SRX Text\"");
        break;
    case Transfer::Receive:
        line("@answer-save-file \"E:\\\\recv.txt\"");
        line("@menu SRX \"Receive File...\"");
        fed = source.substr(0, c.at);
        if (!fed.empty()) line("@serial-feed COM1 " + Quoted(fed));
        break;
    }
    // A send reaches its hold-up; a receive takes one block of what came,
    // the rest still waiting on the line.
    line(c.transfer == Transfer::Receive ? "@idle" : "@idle 4");
    for (const std::string& l : interruption.lines) line(l);
    if (c.transfer == Transfer::Receive) {
        if (fed.size() < source.size()) line("@serial-feed COM1 " + Quoted(source.substr(fed.size())));
        fed = source;
    } else {
        line("@serial-stall COM1 release");
    }
    line("@idle 10");
    if (c.transfer == Transfer::Receive) line("@menu SRX \"Stop Receiving File\"");
    line("@unload srx");
    // Bytes of a typed key are the user's, not the transfer's.
    std::string got = c.transfer == Transfer::Receive ? ReadFile(drive / "recv.txt") : arrived;
    if (c.transfer != Transfer::Receive) got.erase(std::remove(got.begin(), got.end(), 'k'), got.end());
    const std::string& sent = c.transfer == Transfer::Receive ? fed : source;
    bool alerted = false;
    const std::vector<w32::MessageBoxRecord> boxes = w32::MessageBoxes();
    for (size_t i = before; i < boxes.size(); ++i) alerted = alerted || boxes[i].caption == "SRX Error";
    // The host's own alert for a code of its (a Windows failure).
    for (size_t i = alertsBefore; i < host.Alerts().size(); ++i)
        alerted = alerted || host.Alerts()[i].title == "SRX Error";
    host.Reset();
    if (got.size() > sent.size() || sent.compare(0, got.size(), got) != 0) {
        size_t first = 0;
        while (first < got.size() && first < sent.size() && got[first] == sent[first]) ++first;
        return "what arrived (" + std::to_string(got.size()) + " bytes) differs from what was sent at byte " +
               std::to_string(first) + (alerted ? ", with an alert" : ", without an alert");
    }
    if (got.size() < sent.size() && !interruption.stops && !alerted)
        return "only " + std::to_string(got.size()) + " of " + std::to_string(sent.size()) +
               " bytes arrived, and nothing said so";
    return {};
}

TEST(SrxTransfers, AnInterruptedTransferLosesNothingWithoutSayingSo) {
    char pattern[] = "/tmp/srx_transfers_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path drive = pattern;
    const auto started = std::chrono::steady_clock::now();
    const bool whole = standin::sweep::WholeSweep();
    const std::vector<Interruption> interruptions = Interruptions();
    std::vector<std::string> problems;
    size_t index = 0, run = 0;
    for (Transfer t : kTransfers)
        for (size_t at : {size_t(0), size_t(1), size_t(100), size_t(255), size_t(256), size_t(300), size_t(599)})
            for (size_t i = 0; i < interruptions.size(); ++i) {
                if (!whole && !standin::sweep::InSample(index++, 17, i)) continue;
                const Case c{t, at, i};
                const std::string name = std::string(TransferName(t)) + ", held up after " + std::to_string(at) +
                                         " bytes, " + interruptions[i].name;
                standin::sweep::Watchdog watchdog("transfer sweep, " + name, 300);
                ++run;
                if (const std::string wrong = RunCase(c, interruptions[i], drive); !wrong.empty() &&
                    problems.size() < 60)
                    problems.push_back(name + ": " + wrong);
            }
    fs::remove_all(drive);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("transfer sweep: %zu cases (%s) in %.1f s\n", run, whole ? "whole sweep" : "CI sample", seconds);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems (at most 60 shown):" << [&] {
        std::string all;
        for (const std::string& p : problems) all += "\n  " + p;
        return all;
    }();
}

}  // namespace

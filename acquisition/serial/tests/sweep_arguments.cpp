// Every read and write operation of SRX's operation list, each with an
// argument too many, with a target of the wrong kind, and (the reads) with
// a time-out in the middle of an item. What holds:
// - a command refused for its arguments answers the page's code for them
//   and asks the port nothing: no routine of the serial layer is called, so
//   nothing is read or sent;
// - a read that times out in the middle of an item gives back every byte it
//   took and leaves its variable or wave as it was: once the rest of the
//   item has come, the next read gives the whole item.
// The rows are made for each operation from its name (a read or a write; of
// text items, binary items or hexadecimal text; of items or of waves), so
// that an operation added to the list is swept as soon as it is there, and
// one whose name fits no row fails the test.
#include "srx_keywords.h"

#include "driver_failures.h"
#include "sweep.h"
#include "swept_drivers.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace sw = standin::sweep;

constexpr int32_t kReadTimeout = 134;

// What a row of the table gives one kind of operation.
struct Row {
    // The operation's flags and its one good argument (a wave of two points
    // for the wave operations).
    std::string good;
    // Arguments of the wrong kind, each with the code it answers.
    std::vector<std::pair<std::string, int32_t>> wrongKinds;
    // Reads: the item's first bytes and the rest (as a script writes them),
    // and what the argument holds once all came. The read of the first
    // bytes alone has /Q where the operation takes it, so that its time-out
    // is a success; else it fails with the read time-out, 134.
    std::string quiet;
    std::string first;
    std::string rest;
    std::string expected;
};

// A read's target before the read of the first bytes, and the check that
// the read that failed left it so.
const std::map<std::string, std::pair<std::string, std::string>>& Targets() {
    static const std::map<std::string, std::pair<std::string, std::string>> targets = {
        {"Read", {"v = -7", "@expect-variable v -7"}},
        {"ReadWave", {"w = -7", "@expect-wave w -7 -7"}},
        {"ReadBinary", {"s = \"stale\"", "@expect-variable s stale"}},
        {"ReadBinaryWave", {"w = -7", "@expect-wave w -7 -7"}},
        {"ReadHex", {"v = -7", "@expect-variable v -7"}},
        {"ReadHexWave", {"w = -7", "@expect-wave w -7 -7"}},
    };
    return targets;
}

// Text items go through the host's engine; binary and hexadecimal items each
// time out after a second (without /O they wait for Ctrl+Break).
const std::map<std::string, Row>& Rows() {
    static const std::map<std::string, Row> rows = {
        {"Read", {" v", {{" w", 735}, {" tw", 735}}, "/Q", "12", "34\\r", "@expect-variable v 1234"}},
        {"ReadWave", {" w", {{" v", 715}, {" s", 715}}, "/Q", "1\\r2", "3\\r", "@expect-wave w 1 23"}},
        {"ReadBinary",
         {"/O=1/S=8/T=\",\" s",
          {{"/O=1 s", 94}, {"/O=1/S=2 v", 95}, {"/O=1 w", 94}},
          "/Q",
          "AB",
          "CD,",
          "@expect-variable s ABCD"}},
        {"ReadBinaryWave", {"/O=1 w", {{"/O=1 tw", 374}, {"/O=1 v", 2}}, "/Q", "A", "B", "@expect-wave w 65 66"}},
        {"ReadHex", {"/O=1/W v", {{"/O=1 s", 94}, {"/O=1 w", 94}}, "", "00", "ff", "@expect-variable v 255"}},
        {"ReadHexWave", {"/O=1 w", {{"/O=1 tw", 374}, {"/O=1 v", 2}}, "", "0a0", "b", "@expect-wave w 10 11"}},
        {"Write", {" 1.5", {{" w", 702}, {" tw", 702}}, "", "", "", ""}},
        {"WriteWave", {" w", {{" v", 715}, {" s", 715}}, "", "", "", ""}},
        {"WriteBinary", {"/O=1 65", {{"/O=1 \"A\"", 702}, {"/O=1/S 5", 24}, {"/O=1 w", 702}}, "", "", "", ""}},
        {"WriteBinaryWave", {"/O=1 w", {{"/O=1 tw", 374}, {"/O=1 v", 2}}, "", "", "", ""}},
        {"WriteHex", {"/O=1 65", {{"/O=1 \"A\"", 702}, {"/O=1 w", 702}}, "", "", "", ""}},
        {"WriteHexWave", {"/O=1 w", {{"/O=1 tw", 374}, {"/O=1 v", 2}}, "", "", "", ""}},
    };
    return rows;
}

sw::SweptScript Scene() {
    sw::SweptScript script;
    script.name = "srx arguments";
    script.pluginDirectories = {ORVIK_PLUGIN_DIR};
    script.lines = {
        "@serial-map COM1 scripted",
        "@load srx",
        "Variable v",
        "String s",
        "Make/O/N=2 w",
        "Make/O/T/N=2 tw",
        "SRX PORT=1",
        "SRXOpenPort COM1",
        // Bytes a refused read must leave where they are.
        "@serial-feed COM1 \"9,9\\r\"",
    };
    return script;
}

// The operations of SRX's list, as the host loads them.
std::vector<std::string> Operations(sw::DriverFailureSweep& runs) {
    std::unique_ptr<standin::ScriptRunner> runner = runs.Start(0);
    std::vector<std::string> names;
    const std::string directory = runner->PluginDirectoryFor("srx");
    for (const auto& operation : standin::TheHost().Load("srx", directory).operations)
        names.push_back(operation.name);
    runner.reset();
    standin::TheHost().Reset();
    return names;
}

std::string Calls(const sw::LineOutcome& outcome) {
    std::string text;
    for (const std::string& call : outcome.calls) text += "\n    " + call;
    return text;
}

TEST(SrxArguments, RefusedCommandsAskNothingAndFailedReadsGiveBackWhatTheyTook) {
    sw::DriverFailureSweep runs(sw::SerialDriver(), Scene());
    const std::vector<std::string> operations = Operations(runs);
    ASSERT_FALSE(operations.empty());
    std::unique_ptr<standin::ScriptRunner> runner = runs.Start(runs.script().lines.size());
    size_t swept = 0;
    for (const std::string& operation : operations) {
        const bool reads = operation.find("Read") != std::string::npos;
        if (!reads && operation.find("Write") == std::string::npos) continue;
        const auto row = Rows().find(operation.substr(3));
        if (row == Rows().end()) {
            ADD_FAILURE() << operation << " reads or writes, and no row of the table sweeps it";
            continue;
        }
        ++swept;
        std::vector<std::pair<std::string, int32_t>> refused = {{row->second.good + " junk", -1}};
        for (const auto& [arguments, code] : row->second.wrongKinds) refused.push_back({arguments, code});
        for (const auto& [arguments, code] : refused) {
            const std::string command = operation + arguments;
            sw::Watchdog watchdog(command, 60);
            const sw::LineOutcome outcome = runs.RunText(*runner, command);
            if (code < 0) EXPECT_NE(outcome.result, 0) << command << " took an argument too many";
            else EXPECT_EQ(outcome.result, code) << command;
            EXPECT_TRUE(outcome.calls.empty()) << command << " was refused and asked the port:" << Calls(outcome);
        }
        if (!reads) continue;
        // The item's first bytes come, the read times out, the rest comes.
        const Row& r = row->second;
        const std::string flags = r.good.substr(0, r.good.find(' '));
        const std::string argument = r.good.substr(r.good.find(' '));
        const auto& [set, unchanged] = Targets().at(operation.substr(3));
        const std::vector<std::string> lines = {
            set,
            "@serial-feed COM1 \"" + r.first + "\"",
            operation + r.quiet + flags + argument,
            unchanged,
            "@serial-feed COM1 \"" + r.rest + "\"",
            operation + flags + argument,
            r.expected,
        };
        // The bytes the refused commands left are all there, and are read
        // first.
        for (const std::string line : {"SRXReadBinary/O=1/S=8/T=\"\\r\" s", "@expect-variable s 9,9"}) {
            const sw::LineOutcome outcome = runs.RunText(*runner, line);
            EXPECT_EQ(outcome.result, 0) << line << " before " << operation;
            EXPECT_EQ(outcome.failure, "") << line << " before " << operation;
        }
        for (const std::string& line : lines) {
            sw::Watchdog watchdog(line, 60);
            const sw::LineOutcome outcome = runs.RunText(*runner, line);
            const bool timesOut = &line == &lines[2] && r.quiet.empty();
            EXPECT_EQ(outcome.result, timesOut ? kReadTimeout : 0) << line << " in the time-out of " << operation;
            EXPECT_EQ(outcome.failure, "") << line << " in the time-out of " << operation;
        }
        runs.RunText(*runner, "@serial-feed COM1 \"9,9\\r\"");
    }
    EXPECT_GE(swept, Rows().size()) << "an operation of the table is no longer in SRX's list";
    runner.reset();
    standin::TheHost().Reset();
}

// The SRX operation's keywords with two ports open, COM1 the operations
// port and COM2. What holds for every keyword:
// - it acts in the order written: a KILLIO before it has purged the port
//   when it is refused for an argument too many of any kind (a number, a
//   string, a name, a comma and a number, a second value), and it then
//   does nothing itself: no other routine of the serial layer is called;
// - it acts on the port the command names: with /P=COM2, or after PORT=2
//   has made COM2 the operations port (what PORT stored, the keywords
//   after it read), the serial layer hears of COM2 only.
TEST(SrxArguments, KeywordsActInOrderOnThePortTheyName) {
    sw::SweptScript scene = Scene();
    scene.lines.insert(scene.lines.begin() + 1, "@serial-map COM2 scripted");
    scene.lines.push_back("SRXOpenPort COM2");
    sw::DriverFailureSweep runs(sw::SerialDriver(), scene);
    std::unique_ptr<standin::ScriptRunner> runner = runs.Start(runs.script().lines.size());
    const std::map<std::string, std::string> values = {
        {"BAUD", "=19200"}, {"DATABITS", "=7"}, {"STOPBITS", "=1"},   {"PARITY", "=1"},
        {"IN", "=1"},       {"OUT", "=1"},      {"ECHO", "=0"},       {"PORT", "=2"},
        {"BUFFER", "=1024"}, {"LINE", "=1"},    {"TERMINALEOL", "=1"},
    };
    auto calls = [](const sw::LineOutcome& outcome) {
        std::string text;
        for (const std::string& call : outcome.calls) text += call + "\n";
        return text;
    };
    auto good = [&](const std::string& line) {
        const sw::LineOutcome outcome = runs.RunText(*runner, line);
        EXPECT_EQ(outcome.result, 0) << line;
        EXPECT_EQ(outcome.failure, "") << line;
    };
    size_t swept = 0;
    for (const char* const* keyword = srx::SrxKeywords(); (*keyword)[0] != '\0'; ++keyword, ++swept) {
        const auto value = values.find(*keyword);
        const std::string written = std::string(*keyword) + (value != values.end() ? value->second : "");
        SCOPED_TRACE(written);
        for (const std::string extra : {" 7", " \"x\"", " junk", ", 7", "=7"}) {
            if (extra == "=7" && value == values.end()) continue;
            const std::string command = "SRX KILLIO " + written + extra;
            sw::Watchdog watchdog(command, 60);
            const sw::LineOutcome outcome = runs.RunText(*runner, command);
            EXPECT_NE(outcome.result, 0) << command << " took an argument too many";
            EXPECT_EQ(calls(outcome), "PurgeComm(COM1, 0xF) -> 0\n") << command;
        }
        for (const std::string& command : {"SRX/P=COM2 KILLIO " + written, "SRX PORT=2 " + written + " KILLIO"}) {
            sw::Watchdog watchdog(command, 60);
            const sw::LineOutcome outcome = runs.RunText(*runner, command);
            EXPECT_EQ(outcome.result, 0) << command;
            const std::string text = calls(outcome);
            EXPECT_NE(text.find("(COM2"), std::string::npos) << command << " named no COM2:\n" << text;
            EXPECT_EQ(text.find("COM1"), std::string::npos) << command << " acted on COM1:\n" << text;
            good("SRX PORT=1");
        }
    }
    EXPECT_EQ(swept, values.size() + 2);
    // The bytes waiting on COM1's line went with the first purge.
    for (const std::string line : {"@serial-feed COM1 \"9,9\\r\"", "SRXReadBinary/O=1/S=8/T=\"\\r\" s",
                                   "@expect-variable s 9,9"})
        good(line);
    runner.reset();
    standin::TheHost().Reset();
}

}  // namespace

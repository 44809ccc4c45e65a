// Every read and write operation of SRX's operation list, each with an
// argument too many, with a target of the wrong kind, and (the reads) with
// a time-out in the middle of an item. What holds:
// - a command refused for its arguments answers the page's code for them
//   and asks the port nothing: no routine of the serial layer is called, so
//   nothing is read or sent;
// - a read that times out in the middle of an item gives back every byte it
//   took: once the rest of the item has come, the next read gives the whole
//   item.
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
        const std::vector<std::string> lines = {
            "@serial-feed COM1 \"" + r.first + "\"",
            operation + r.quiet + flags + argument,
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
            const bool timesOut = &line == &lines[1] && r.quiet.empty();
            EXPECT_EQ(outcome.result, timesOut ? kReadTimeout : 0) << line << " in the time-out of " << operation;
            EXPECT_EQ(outcome.failure, "") << line << " in the time-out of " << operation;
        }
        runs.RunText(*runner, "@serial-feed COM1 \"9,9\\r\"");
    }
    EXPECT_GE(swept, Rows().size()) << "an operation of the table is no longer in SRX's list";
    runner.reset();
    standin::TheHost().Reset();
}

// The SRX operation's keywords, each as the last of a command with a word
// too many after it, and each that takes a value given one of the wrong
// kind after a KILLIO: the command is refused before any keyword acts, so
// no routine of the serial layer is called (no purge, no settings).
TEST(SrxArguments, RefusedSettingsChangeNothing) {
    sw::DriverFailureSweep runs(sw::SerialDriver(), Scene());
    std::unique_ptr<standin::ScriptRunner> runner = runs.Start(runs.script().lines.size());
    const std::map<std::string, std::string> values = {
        {"BAUD", "=19200"}, {"DATABITS", "=7"}, {"STOPBITS", "=1"},   {"PARITY", "=1"},
        {"IN", "=1"},       {"OUT", "=1"},      {"ECHO", "=0"},       {"PORT", "=1"},
        {"BUFFER", "=1024"}, {"LINE", "=1"},    {"TERMINALEOL", "=1"},
    };
    for (const char* const* keyword = srx::SrxKeywords(); (*keyword)[0] != '\0'; ++keyword) {
        const auto value = values.find(*keyword);
        std::vector<std::string> commands = {std::string("SRX KILLIO ") + *keyword +
                                             (value != values.end() ? value->second : "") + " junk"};
        if (value != values.end()) commands.push_back(std::string("SRX KILLIO ") + *keyword + "=\"x\"");
        for (const std::string& command : commands) {
            sw::Watchdog watchdog(command, 60);
            const sw::LineOutcome outcome = runs.RunText(*runner, command);
            EXPECT_NE(outcome.result, 0) << command;
            EXPECT_TRUE(outcome.calls.empty()) << command << " was refused and asked the port:" << Calls(outcome);
        }
    }
    // The bytes waiting on the line were not purged.
    for (const std::string line : {"SRXReadBinary/O=1/S=8/T=\"\\r\" s", "@expect-variable s 9,9"})
        EXPECT_EQ(runs.RunText(*runner, line).failure, "") << line;
    runner.reset();
    standin::TheHost().Reset();
}

}  // namespace

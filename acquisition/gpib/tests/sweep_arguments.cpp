// Every read and write operation of Busmo's operation list, every keyword
// of NI488's table and every keyword of GPIB's, each with an argument too
// many and with arguments of the wrong kind; the reads also with a time-out
// in the middle of an item. What holds:
// - a command refused for its arguments answers the page's code for them
//   and calls no routine of the driver, so that a reply waiting at the
//   device stays there for the next read and nothing is sent;
// - a read that fails in the middle of an item gives back every character
//   it took: once the rest of the item has come, the next read gives the
//   whole item.
// The rows come from the tables the code holds: the operations by their
// names (a read or a write; of text or binary items; of items or of waves),
// NI488's keywords by the letters of their arguments, GPIB's keywords by
// name. An operation whose name fits no row fails the test.
#include "gpib_operation.h"
#include "ni488_operation.h"

#include "driver_failures.h"
#include "sweep.h"
#include "swept_drivers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

namespace sw = standin::sweep;

constexpr int32_t kReadTimeout = 134;
// A read in test mode that needs more than the loop-back buffer holds.
constexpr int32_t kNotBuffered = 10033;

struct Row {
    // The operation's flags and its one good argument (a wave of two points
    // for the wave operations).
    std::string good;
    // Arguments of the wrong kind, each with the code it answers.
    std::vector<std::pair<std::string, int32_t>> wrongKinds;
    // Reads, in test mode: the item's first bytes and the rest (as a script
    // writes them into a string), what the read of the first bytes alone
    // answers with /Q, and what the argument holds once all came.
    std::string first;
    std::string rest;
    int32_t firstCode = 0;
    std::string expected;
};

const std::map<std::string, Row>& Rows() {
    static const std::map<std::string, Row> rows = {
        {"Read", {" v", {{" w", 735}, {" tw", 735}}, "12", "34\\r", 0, "@expect-variable v 1234"}},
        {"ReadWave", {" w", {{" v", 715}, {" s", 715}}, "1\\r2", "3\\r", 0, "@expect-wave w 1 23"}},
        {"ReadBinary",
         {"/S=8/T=\",\" s",
          {{" s", 94}, {"/S=2 v", 95}, {" w", 94}},
          "AB",
          "CD,",
          kNotBuffered,
          "@expect-variable s ABCD"}},
        {"ReadBinaryWave", {" w", {{" tw", 374}, {" v", 2}}, "A", "B", kNotBuffered, "@expect-wave w 65 66"}},
        {"Write", {" 1.5", {{" w", 702}, {" tw", 702}}, "", "", 0, ""}},
        {"WriteWave", {" w", {{" v", 715}, {" s", 715}}, "", "", 0, ""}},
        {"WriteBinary", {" 65", {{" \"A\"", 702}, {"/S 5", 24}, {" w", 702}}, "", "", 0, ""}},
        {"WriteBinaryWave", {" w", {{" tw", 374}, {" v", 2}}, "", "", 0, ""}},
    };
    return rows;
}

// An NI488 argument of each letter: a good one, and one of the wrong kind
// with the code it answers.
struct Argument {
    const char* good;
    const char* wrong;
    int32_t code;
};
const std::map<char, Argument>& Ni488Arguments() {
    static const std::map<char, Argument> arguments = {
        {'n', {"1", "\"x\"", 702}},  {'c', {"4", "\"x\"", 702}},    {'a', {"5", "\"x\"", 702}},
        {'t', {"\"x\"", "5", 24}},   {'v', {"nv", "sv", 94}},       {'s', {"sv", "nv", 95}},
        {'o', {"nv", "sv", 94}},     {'l', {"addrs", "tw", 10041}}, {'r', {"results", "tw", 10042}},
        {'d', {"data", "tw", 374}},
    };
    return arguments;
}

// GPIB's keywords that take an argument, as a command writes it.
const std::map<std::string, std::string>& GpibArguments() {
    static const std::map<std::string, std::string> arguments = {
        {"BOARD", " 0"}, {"DEVICE", " ud"}, {"READSERIALPOLL", " nv"}, {"TESTMODE", "=0"}};
    return arguments;
}

sw::SweptScript Scene() {
    sw::SweptScript script;
    script.name = "busmo arguments";
    script.pluginDirectories = {ORVIK_PLUGIN_DIR};
    script.lines = {
        "@gpib-device 5",
        "@load busmo",
        "Variable ud, v, nv",
        "String s, sv",
        "Make/O/N=2 w",
        "Make/O/T/N=2 tw",
        "Make/O/N=2 addrs = {5, -1}",
        "Make/O/N=100 results",
        "Make/O/B/N=8 data",
        "NI488 IBDEV 0, 5, 0, 13, 1, 0, ud",
        "GPIB BOARD 0 DEVICE ud",
        // A reply no refused command may take.
        "@gpib-output 5 \"HELLO\\n\"",
    };
    return script;
}

std::string Calls(const sw::LineOutcome& outcome) {
    std::string text;
    for (const std::string& call : outcome.calls) text += "\n    " + call;
    return text;
}

class BusmoArguments : public ::testing::Test {
protected:
    void SetUp() override {
        // Busmo's operations as the host loads them, then the scene.
        runner_ = runs_.Start(0);
        const std::string directory = runner_->PluginDirectoryFor("busmo");
        for (const auto& operation : standin::TheHost().Load("busmo", directory).operations)
            operations_.push_back(operation.name);
        runner_.reset();
        standin::TheHost().Reset();
        runner_ = runs_.Start(runs_.script().lines.size());
    }
    void TearDown() override {
        // The reply waiting since the scene is still there, whole.
        for (const std::string line : {"GPIBRead/T=\"\\n\" s", "@expect-variable s HELLO"}) Expect(line, 0);
        runner_.reset();
        standin::TheHost().Reset();
    }

    // A command refused for its arguments: its code (any but 0 for -1), and
    // no call of the driver.
    void Refused(const std::string& command, int32_t code) {
        sw::Watchdog watchdog(command, 60);
        const sw::LineOutcome outcome = runs_.RunText(*runner_, command);
        if (code < 0) EXPECT_NE(outcome.result, 0) << command << " took an argument too many";
        else EXPECT_EQ(outcome.result, code) << command;
        EXPECT_TRUE(outcome.calls.empty()) << command << " was refused and called the driver:" << Calls(outcome);
    }

    void Expect(const std::string& line, int32_t code, const std::string& context = "") {
        sw::Watchdog watchdog(line, 60);
        const sw::LineOutcome outcome = runs_.RunText(*runner_, line);
        EXPECT_EQ(outcome.result, code) << line << context;
        EXPECT_EQ(outcome.failure, "") << line << context;
    }

    sw::DriverFailureSweep runs_{sw::GpibDriver(), Scene()};
    std::unique_ptr<standin::ScriptRunner> runner_;
    std::vector<std::string> operations_;
};

TEST_F(BusmoArguments, ReadAndWriteOperationsRefusedAskNothingAndFailedReadsGiveBackWhatTheyTook) {
    ASSERT_FALSE(operations_.empty());
    size_t swept = 0;
    for (const std::string& operation : operations_) {
        const bool reads = operation.find("Read") != std::string::npos;
        if (!reads && operation.find("Write") == std::string::npos) continue;
        const auto row = Rows().find(operation.substr(4));
        if (row == Rows().end()) {
            ADD_FAILURE() << operation << " reads or writes, and no row of the table sweeps it";
            continue;
        }
        ++swept;
        const Row& r = row->second;
        Refused(operation + r.good + " junk", -1);
        for (const auto& [arguments, code] : r.wrongKinds) Refused(operation + arguments, code);
        if (!reads) continue;
        // In test mode the item's first bytes come, the read fails for want
        // of the rest, the rest comes.
        const std::string flags = r.good.substr(0, r.good.find(' '));
        const std::string argument = r.good.substr(r.good.find(' '));
        const std::string context = " in the time-out of " + operation;
        Expect("GPIB TESTMODE=1", 0, context);
        Expect("GPIBWriteBinary/S \"" + r.first + "\"", 0, context);
        Expect(operation + "/Q" + flags + argument, r.firstCode, context);
        Expect("GPIBWriteBinary/S \"" + r.rest + "\"", 0, context);
        Expect(operation + flags + argument, 0, context);
        Expect(r.expected, 0, context);
        Expect("GPIB TESTMODE=0", 0, context);
    }
    EXPECT_GE(swept, Rows().size()) << "an operation of the table is no longer in Busmo's list";
}

TEST_F(BusmoArguments, Ni488KeywordsRefusedCallNoRoutine) {
    const char* const* keywords = busmo::Ni488Keywords();
    const char* const* letters = busmo::Ni488KeywordArguments();
    for (size_t k = 0; keywords[k][0] != '\0'; ++k) {
        std::vector<std::string> good;
        for (const char* letter = letters[k]; *letter != '\0'; ++letter) {
            const auto argument = Ni488Arguments().find(*letter);
            ASSERT_NE(argument, Ni488Arguments().end()) << keywords[k] << " has an argument of no known kind";
            good.push_back(argument->second.good);
        }
        auto command = [&](size_t wrong) {
            std::string text = std::string("NI488 ") + keywords[k];
            for (size_t i = 0; i < good.size(); ++i)
                text += std::string(i == 0 ? " " : ", ") +
                        (i == wrong ? Ni488Arguments().at(letters[k][i]).wrong : good[i]);
            return text;
        };
        Refused(command(good.size()) + " junk", -1);
        for (size_t i = 0; i < good.size(); ++i) Refused(command(i), Ni488Arguments().at(letters[k][i]).code);
    }
}

TEST_F(BusmoArguments, GpibKeywordsRefusedDoNothing) {
    // Characters in the loop-back buffer that no refused keyword may clear.
    for (const std::string line : {"GPIB TESTMODE=1", "GPIBWriteBinary/S \"AB\"", "@clear-history"}) Expect(line, 0);
    for (const char* const* keyword = busmo::GpibKeywords(); (*keyword)[0] != '\0'; ++keyword) {
        const auto argument = GpibArguments().find(*keyword);
        const std::string command =
            std::string("GPIB ") + *keyword + (argument != GpibArguments().end() ? argument->second : "");
        Refused(command + " junk", -1);
        if (std::string(*keyword) == "READSERIALPOLL") Refused("GPIB READSERIALPOLL sv", 94);
    }
    // Nothing was shown, cleared, switched or unloaded.
    for (const std::string line : {"@expect-mode busmo 1", "GPIB SHOWBUFFER",
                                   "@expect-history \"GPIB input buffer contains 2 characters\"", "GPIB TESTMODE=0"})
        Expect(line, 0);
}

}  // namespace

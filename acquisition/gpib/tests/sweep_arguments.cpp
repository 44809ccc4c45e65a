// Every read and write operation of Busmo's operation list, every keyword
// of NI488's table and every keyword of GPIB's, each with an argument too
// many and with arguments of the wrong kind; the reads also with a time-out
// in the middle of an item. What holds:
// - a command refused for its arguments answers the page's code for them
//   and calls no routine of the driver, so that a reply waiting at the
//   device stays there for the next read and nothing is sent;
// - a read that fails in the middle of an item gives back every character
//   it took and leaves its variable or wave as it was: once the rest of the
//   item has come, the next read gives the whole item.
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

#include <cstring>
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

// A read's target before the read of the first bytes, and the check that
// the read that failed left it so.
const std::map<std::string, std::pair<std::string, std::string>>& Targets() {
    static const std::map<std::string, std::pair<std::string, std::string>> targets = {
        {"Read", {"v = -7", "@expect-variable v -7"}},
        {"ReadWave", {"w = -7", "@expect-wave w -7 -7"}},
        {"ReadBinary", {"s = \"stale\"", "@expect-variable s stale"}},
        {"ReadBinaryWave", {"w = -7", "@expect-wave w -7 -7"}},
    };
    return targets;
}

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
        const auto& [set, unchanged] = Targets().at(operation.substr(4));
        Expect(set, 0, context);
        Expect(operation + "/Q" + flags + argument, r.firstCode, context);
        Expect(unchanged, 0, context + ": the read that failed changed its target");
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

namespace {

// The keywords of both tables with two devices on the bus, 5 and 6, each
// with a descriptor of its own. What holds for every keyword:
// - it acts in the order written: a keyword before it in the command has
//   acted when it is refused for an argument too many of any kind (a
//   number, a string, a name, a comma and a number), and it then calls
//   nothing itself;
// - it acts on the device the command names: given device 6's descriptor,
//   address or list, its calls name device 6 and never device 5;
// - what it stores is what the keyword after it reads: a descriptor, a
//   poll byte, a text, a results wave or received data, read by the next
//   keyword of the same command in place of the value it held before.
// The rows come from the tables' keywords and the letters of their
// arguments; GPIB's keywords with the device's leftover characters in the
// input buffer, which no keyword naming the other device may take.

// Texts no keyword stores: what a target held before the command.
constexpr const char* kStale = "-7";

sw::SweptScript TwoDevices() {
    sw::SweptScript script;
    script.name = "busmo two devices";
    script.pluginDirectories = {ORVIK_PLUGIN_DIR};
    script.lines = {
        "@gpib-device 5",
        "@gpib-device 6",
        "@load busmo",
        "Variable ud5, ud6, nv, v",
        "String sv, s",
        "Make/O/N=2 addrs5 = {5, -1}",
        "Make/O/N=2 addrs6 = {6, -1}",
        "Make/O/N=2 results",
        "Make/O/B/N=8 data",
        // Descriptors that no count or option of a row equals.
        "NI488 IBDEV 0, 9, 0, 13, 1, 0, v IBDEV 0, 9, 0, 13, 1, 0, v IBDEV 0, 9, 0, 13, 1, 0, v",
        "NI488 IBDEV 0, 5, 0, 13, 1, 0, ud5 IBDEV 0, 6, 0, 13, 1, 0, ud6",
        "GPIB BOARD 0 DEVICE ud5",
    };
    return script;
}

// NI488's arguments of each letter for device 5 or device 6; the first 'n'
// of a keyword whose routine takes a descriptor is the device's.
std::vector<std::string> Ni488Args(const std::string& keyword, const char* letters, int device) {
    const std::string d = std::to_string(device);
    const bool descriptorFirst = keyword.rfind("IB", 0) == 0 && keyword != "IBDEV" && keyword != "IBFIND";
    std::vector<std::string> args;
    size_t numbers = 0;
    for (const char* l = letters; *l != '\0'; ++l) {
        switch (*l) {
        case 'n': {
            // IBDEV: board, the device's address, no secondary address, a
            // time-out of 10 s, EOI with the last byte, no end character.
            static const char* const kDev[] = {"0", "", "0", "13", "1", "0"};
            const size_t n = numbers++;
            if (keyword == "IBDEV") args.push_back(n == 1 ? d : kDev[n]);
            else if (n == 0) args.push_back(descriptorFirst ? "ud" + d : "0");
            else if (keyword == "FINDLSTN") args.push_back("2");
            else args.push_back("3");
            break;
        }
        case 'c': args.push_back("4"); break;
        case 'a': args.push_back(d); break;
        case 't': args.push_back(keyword == "IBFIND" ? "\"DEV" + d + "\"" : "\"*TRG\""); break;
        case 'v':
        case 'o': args.push_back("nv"); break;
        case 's': args.push_back("sv"); break;
        case 'l': args.push_back("addrs" + d); break;
        case 'r': args.push_back("results"); break;
        default: args.push_back("data"); break;
        }
    }
    return args;
}

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (size_t i = 0; i < args.size(); ++i) text += (i == 0 ? " " : ", ") + args[i];
    return text;
}

// How the calls of a command name a device: by its descriptor as the first
// argument, its address, or the first address of a list.
std::string DeviceToken(const std::string& keyword, const char* letters, int device, const std::string& ud) {
    const std::string d = std::to_string(device);
    if (keyword == "IBFIND") return "\"DEV" + d + "\"";
    if (keyword == "IBDEV") return "(0, " + d + ",";
    if (keyword.rfind("IB", 0) == 0 && letters[0] == 'n') return "(" + ud;
    if (std::strchr(letters, 'a') != nullptr) return ", " + d;
    if (std::strchr(letters, 'l') != nullptr) return "{" + d;
    return "";
}

// The text a command's calls make, one call a line.
std::string CallText(const sw::LineOutcome& outcome) {
    std::string text;
    for (const std::string& call : outcome.calls) text += call + "\n";
    return text;
}

// The extra arguments of every kind a keyword is refused for.
const std::vector<std::string>& Extras() {
    static const std::vector<std::string> extras = {" 7", " \"x\"", " junk", ", 7"};
    return extras;
}

class BusmoKeywords : public ::testing::Test {
protected:
    void SetUp() override {
        runner_ = runs_.Start(runs_.script().lines.size());
        ud5_ = Value("ud5");
        ud6_ = Value("ud6");
        ASSERT_NE(ud5_, ud6_);
    }
    void TearDown() override {
        runner_.reset();
        standin::TheHost().Reset();
    }

    sw::LineOutcome Run(const std::string& line) {
        sw::Watchdog watchdog(line, 60);
        return runs_.RunText(*runner_, line);
    }
    void Good(const std::string& line) {
        const sw::LineOutcome outcome = Run(line);
        EXPECT_EQ(outcome.result, 0) << line;
        EXPECT_EQ(outcome.failure, "") << line;
    }
    // A variable's value as Print writes it.
    std::string Value(const std::string& expression) {
        runs_.RunText(*runner_, "@clear-history");
        runs_.RunText(*runner_, "Print " + expression);
        const auto& lines = standin::TheHost().HistoryLines();
        return lines.empty() ? "" : lines.back();
    }

    sw::DriverFailureSweep runs_{sw::GpibDriver(), TwoDevices()};
    std::unique_ptr<standin::ScriptRunner> runner_;
    std::string ud5_, ud6_;
};

TEST_F(BusmoKeywords, Ni488KeywordsActInOrderOnTheDeviceTheyName) {
    const char* const* keywords = busmo::Ni488Keywords();
    const char* const* letters = busmo::Ni488KeywordArguments();
    // The keyword that acts before each refused one, and its call.
    const std::string before = "IBTMO ud6, 13 ";
    const std::string beforeCall = "ibtmo(" + ud6_ + ", 13)";
    size_t named = 0, chained = 0;
    for (size_t k = 0; keywords[k][0] != '\0'; ++k) {
        const std::string keyword = keywords[k];
        SCOPED_TRACE(keyword);
        const std::string for5 = keyword + Joined(Ni488Args(keyword, letters[k], 5));
        const std::string for6 = keyword + Joined(Ni488Args(keyword, letters[k], 6));
        // Refused for what follows it: the keyword before it acted, it
        // called nothing.
        for (const std::string& extra : Extras()) {
            const std::string command = "NI488/Q " + before + for5 + extra;
            const sw::LineOutcome outcome = Run(command);
            EXPECT_NE(outcome.result, 0) << command << " took an argument too many";
            ASSERT_EQ(outcome.calls.size(), 1u) << command << ":\n" << CallText(outcome);
            EXPECT_EQ(outcome.calls[0].rfind(beforeCall, 0), 0u) << command << ":\n" << CallText(outcome);
        }
        // On the device it names.
        // IBLLO calls nothing: it names no device to the driver.
        const std::string token6 = keyword == "IBLLO" ? "" : DeviceToken(keyword, letters[k], 6, ud6_);
        if (!token6.empty()) {
            ++named;
            Good("@gpib-output 5 \"HELLO\\n\"");
            const sw::LineOutcome outcome = Run("NI488/Q " + for6);
            const std::string calls = CallText(outcome);
            EXPECT_NE(calls.find(token6), std::string::npos) << for6 << " named no device 6:\n" << calls;
            EXPECT_EQ(calls.find(DeviceToken(keyword, letters[k], 5, ud5_)), std::string::npos)
                << for6 << " named device 5:\n" << calls;
            Good("GPIB DEVICE ud5 CLEARBUFFER");
            Good("NI488/Q IBCLR ud5");
        }
        // What it stores, the next keyword reads. The target holds a value
        // no keyword stores first; the device has a reply for a read.
        const char* l = letters[k];
        std::string reads, stale = kStale;
        if (std::strpbrk(l, "vo") != nullptr) reads = "nv";
        else if (std::strchr(l, 's') != nullptr) reads = "strlen(sv)", stale = "6";
        else if (std::strchr(l, 'r') != nullptr) reads = "results[0]";
        else if (keyword == "RECEIVE") reads = "data[0]";
        if (reads.empty()) continue;
        ++chained;
        for (const std::string line : {"nv = -7", "sv = \"stale7\"", "results = -7", "data = -7",
                                       "@gpib-output 5 \"HELLO\\n\""})
            Good(line);
        const std::string command = "NI488/Q " + for5 + " IBTMO " + reads + ", 3";
        const sw::LineOutcome outcome = Run(command);
        const std::string calls = CallText(outcome);
        const std::string stored = Value(reads);
        EXPECT_NE(stored, stale) << command << " stored nothing";
        EXPECT_NE(calls.find("ibtmo(" + stored + ", 3)"), std::string::npos)
            << command << ": IBTMO did not read what was stored (" << stored << "):\n" << calls;
        Good("GPIB DEVICE ud5 CLEARBUFFER");
        Good("NI488/Q IBCLR ud5");
    }
    EXPECT_GE(named, 40u);
    EXPECT_GE(chained, 17u);
}

TEST_F(BusmoKeywords, GpibKeywordsActInOrderOnTheDeviceTheyName) {
    const std::map<std::string, std::string> arguments = {
        {"BOARD", " 0"}, {"DEVICE", " ud5"}, {"READSERIALPOLL", " nv"}, {"TESTMODE", "=0"}};
    const std::string clear5 = "ibclr(" + ud5_ + ")";
    for (const char* const* k = busmo::GpibKeywords(); (*k)[0] != '\0'; ++k) {
        const std::string keyword = *k;
        SCOPED_TRACE(keyword);
        const auto argument = arguments.find(keyword);
        const std::string written = keyword + (argument != arguments.end() ? argument->second : "");
        // Refused for what follows it: the device clear before it acted.
        for (const std::string& extra : Extras()) {
            const std::string command = "GPIB DEVICECLEAR " + written + extra;
            const sw::LineOutcome outcome = Run(command);
            EXPECT_NE(outcome.result, 0) << command << " took an argument too many";
            ASSERT_EQ(outcome.calls.size(), 1u) << command << ":\n" << CallText(outcome);
            EXPECT_EQ(outcome.calls[0].rfind(clear5, 0), 0u) << command << ":\n" << CallText(outcome);
        }
        // Device 5's leftover characters stay with it while device 6 is
        // chosen: no keyword after DEVICE ud6 reads or shows them, and they
        // are there once device 5 is chosen again (an interface clear ends
        // every device's transfer and drops them).
        if (keyword == "QUIT") continue;
        for (const std::string line :
             {"sv = \"\"", "@gpib-output 5 \"1,AB\\n\"", "GPIBRead/T=\",\" v", "@clear-history"})
            Good(line);
        const std::string on6 = "GPIB DEVICE ud6 " + (keyword == "DEVICE"     ? std::string("DEVICE ud6")
                                                      : keyword == "TESTMODE" ? std::string("TESTMODE=1")
                                                                              : written);
        const sw::LineOutcome outcome = Run(on6);
        const std::string calls = CallText(outcome);
        EXPECT_EQ(calls.find("(" + ud5_ + ")"), std::string::npos) << on6 << " named device 5:\n" << calls;
        EXPECT_EQ(calls.find("(" + ud5_ + ","), std::string::npos) << on6 << " named device 5:\n" << calls;
        for (const std::string& line : standin::TheHost().HistoryLines())
            EXPECT_EQ(line.find("AB"), std::string::npos) << on6 << " showed device 5's characters: " << line;
        Good("GPIB TESTMODE=0 BOARD 0 DEVICE ud5");
        const sw::LineOutcome read = Run("GPIBReadBinary/S=2 sv");
        EXPECT_EQ(read.result, keyword == "KILLIO" ? 134 : 0) << on6;
        EXPECT_EQ(Value("sv"), keyword == "KILLIO" ? "" : "AB") << on6;
        Good("GPIB CLEARBUFFER");
        Good("NI488/Q IBCLR ud5");
    }
    // What READSERIALPOLL stores, the keyword after it reads.
    for (const std::string reader : {"BOARD nv", "DEVICE nv", "TESTMODE=nv"}) {
        Good("nv = -7");
        const std::string command = "GPIB READSERIALPOLL nv " + reader;
        const sw::LineOutcome outcome = Run(command);
        const std::string calls = CallText(outcome);
        EXPECT_EQ(Value("nv"), "0") << command;
        EXPECT_EQ(calls.find("(-7"), std::string::npos) << command << " read the value before the poll:\n" << calls;
        // Test mode stayed off: a write goes to the device.
        Good("GPIB BOARD 0 DEVICE ud5");
        EXPECT_NE(CallText(Run("GPIBWrite \"x\"")).find("ibwrt("), std::string::npos) << command;
        Good("NI488/Q IBCLR ud5");
    }
}

}  // namespace

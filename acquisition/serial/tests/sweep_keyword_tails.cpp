// Text after a keyword of the SRX operation is an error, whatever it is.
// Every keyword of SRX's keyword table, written with its value as the page
// gives it, is followed by each kind of text that is no further keyword (a
// number, a string, a name that is no keyword, a stray symbol, a value
// where none is taken), then by BAUD=300. What holds: the command fails,
// and the BAUD=300 written after the text is not stored.
#include "srx_keywords.h"

#include "script.h"
#include "sweep.h"

#include <standin/win32_serial.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace w32 = standin::win32;

// Each keyword's value as a script writes it ("" for none).
const std::map<std::string, std::string>& Values() {
    static const std::map<std::string, std::string> values = {
        {"ABORT", ""},    {"KILLIO", ""},     {"BAUD", "=9600"},  {"DATABITS", "=8"},      {"STOPBITS", "=1"},
        {"PARITY", "=0"}, {"IN", "=0"},       {"OUT", "=0"},      {"ECHO", "=1"},         {"PORT", "=1"},
        {"BUFFER", "=1024"}, {"LINE", "=1"},  {"TERMINALEOL", "=0"},
    };
    return values;
}

const std::vector<std::string> kTails = {" 5", ", 5", " \"x\"", ", \"x\"", " nokeyword", " =3", " {1, 2}", " )", " ]"};

// The command's result, and the baud rate COM1's device was given last.
std::pair<int32_t, DWORD> RunCommand(const std::string& command) {
    standin::Host& host = standin::TheHost();
    host.Reset();
    std::ostringstream out;
    standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
    std::string failure;
    runner.RunTextCapturingFailure("@serial-map COM1 scripted\n@load srx\nSRXOperationsPort COM1\nSRXOpenPort COM1\n",
                                   "keyword tails", &failure);
    runner.lastResult = 0;
    runner.RunTextCapturingFailure(command + "\n", "keyword tails", &failure);
    const int32_t result = runner.lastResult;
    const std::optional<w32::ScriptedSerialState> port = w32::ScriptedSerialPort("COM1");
    const DWORD baud = port ? port->dcb.BaudRate : 0;
    host.Reset();
    return {result, baud};
}

TEST(SrxKeywordTails, TextAfterAnyKeywordIsAnErrorAndNothingAfterItIsStored) {
    const bool whole = standin::sweep::WholeSweep();
    std::vector<std::string> problems;
    size_t index = 0, cases = 0;
    for (const char* const* keyword = srx::SrxKeywords(); (*keyword)[0] != '\0'; ++keyword) {
        const auto value = Values().find(*keyword);
        if (value == Values().end()) {
            ADD_FAILURE() << *keyword << " has no value written for it";
            continue;
        }
        const std::string written = std::string(*keyword) + value->second;
        for (const std::string& tail : kTails) {
            if (!whole && !standin::sweep::InSample(index++, 4, 0)) continue;
            ++cases;
            const auto [result, baud] = RunCommand("SRX " + written + tail + " BAUD=300");
            const std::string name = "\"SRX " + written + tail + " BAUD=300\"";
            if (result == 0) problems.push_back(name + " succeeded");
            if (baud == 300) problems.push_back(name + ": the BAUD=300 after the text was applied");
        }
    }
    std::printf("keyword tails: %zu cases (%s)\n", cases, whole ? "whole sweep" : "CI sample");
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

}  // namespace

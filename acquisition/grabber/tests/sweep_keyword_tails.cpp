// Text after a keyword is an error, whatever it is. Every keyword of the
// Fotrel and Grabber keyword table, written with its value as the page
// gives it, is followed by each kind of text that is no further keyword (a
// number, a string, a name that is no keyword, a stray symbol, a value
// where none is taken), then by GRABFRAME. What holds: the command fails
// (under /Z its code goes to Grabber_Error and the command succeeds), and
// the GRABFRAME written after the text never runs.
//
// A value of the wrong kind is refused for itself. Every keyword that takes
// a value is given, in its place, a name no object has, a string
// expression with such a name in it, a number and a string. What holds: the
// command fails with a code that names the value, never 1 (Orvik's "Out of
// memory"), and the GRABFRAME after it never runs.
#include "frame_grabber.h"

#include <standin/openlayers.h>

#include "script.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ol = standin::openlayers;

// Each keyword's value as a script writes it ("" for none).
const std::map<std::string, std::string>& Values() {
    static const std::map<std::string, std::string> values = {
        {"INIT", ""}, {"SETFRAME", "={40, 30}"}, {"STARTPREVIEW", ""}, {"ENDPREVIEW", ""}, {"STARTRECORD", ""},
        {"ENDRECORD", ""}, {"QUIT", ""}, {"MOVEWINDOW", "={10, 20}"}, {"PREFS", ""}, {"MAXRECORDTIME", "=100"},
        {"FILE", "=\"x.dat\""}, {"BRINGTOFRONT", ""}, {"SENDBEHIND", ""}, {"GRABFRAME", ""},
        {"GRABCONTINUOUS", ""}, {"GRABEND", ""}, {"SETGRAYLUT", "=lut"}, {"SETREDLUT", "=short"},
        {"SETGREENLUT", "=short"}, {"SETBLUELUT", "=short"}, {"SETCONTRAST", "=1"}, {"SETHUE", "=2"},
        {"SETSATURATION", "=3"}, {"SETBRIGHTNESS", "=4"}, {"SETBLACKLEVEL", "=10"}, {"SETWHITELEVEL", "=200"},
        {"SETSHARPNESS", "=5"}, {"SETBPP", "=8"}, {"SETINPUTCHANNEL", "=1"}, {"SETSYNCCHANNEL", "=2"},
        {"INTERESTRECT", "={0, 4, 60, 40}"}, {"WINDOWINFO", ""}, {"TEST", ""}, {"GETCONTRAST", ""},
        {"GETHUE", ""}, {"GETSATURATION", ""}, {"GETBRIGHTNESS", ""}, {"GETBLACKLEVEL", ""},
        {"GETWHITELEVEL", ""}, {"GETSHARPNESS", ""}, {"SAVEPLANE", "=1"}, {"SETFILTER", "=2"},
        {"SETTIMEOUT", "=10"}, {"SETINPUTTYPE", "=1"},
    };
    return values;
}

// Text that is no keyword, after one.
const std::vector<std::string> kTails = {" 5", ", 5", " \"x\"", ", \"x\"", " nokeyword", " =3", " {1, 2}", " )", " ]"};

struct Outcome {
    int32_t result = 0;
    double grabberError = 0;
    size_t acquires = 0;
};

Outcome RunCommand(const std::string& command) {
    standin::Host& host = standin::TheHost();
    host.Reset();
    std::ostringstream out;
    standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
    std::string failure;
    runner.RunTextCapturingFailure(
        "@ol-devices 1\n@load fotrel\nMake/O/N=256 lut = p\nMake/O/N=10 short\nGrabber INIT\n@ol-clear-log\n",
        "keyword tails", &failure);
    Outcome o;
    runner.lastResult = 0;
    runner.RunTextCapturingFailure(command + "\n", "keyword tails", &failure);
    o.result = runner.lastResult;
    standin::Variable* v = host.RootFolder().FindVariable("Grabber_Error");
    o.grabberError = v != nullptr ? v->real : 0;
    for (const ol::CallRecord& c : ol::Log())
        if (c.routine == "OLFG32_Acquire") ++o.acquires;
    host.Reset();
    return o;
}

TEST(FotrelKeywordTails, TextAfterAnyKeywordIsAnErrorAndNothingAfterItRuns) {
    const bool whole = standin::sweep::WholeSweep();
    std::vector<std::string> problems;
    size_t index = 0, cases = 0;
    for (const char* const* keyword = fotrel::GrabberKeywords(); (*keyword)[0] != '\0'; ++keyword) {
        const auto value = Values().find(*keyword);
        if (value == Values().end()) {
            ADD_FAILURE() << *keyword << " has no value written for it";
            continue;
        }
        const std::string written = std::string(*keyword) + value->second;
        // What the keyword alone does: its own grabs.
        const size_t own = RunCommand("Grabber/Z " + written).acquires;
        for (const std::string& tail : kTails) {
            if (!whole && !standin::sweep::InSample(index++, 4, 0)) continue;
            ++cases;
            const Outcome plain = RunCommand("Grabber " + written + tail + ", GRABFRAME");
            const Outcome quiet = RunCommand("Grabber/Z " + written + tail + ", GRABFRAME");
            const std::string name = "\"" + written + tail + "\"";
            if (plain.result == 0) problems.push_back(name + " succeeded");
            if (quiet.result != 0 || quiet.grabberError == 0)
                problems.push_back(name + " under /Z answered " + std::to_string(quiet.result) +
                                   " with Grabber_Error " + std::to_string(quiet.grabberError));
            if (plain.acquires > own || quiet.acquires > own)
                problems.push_back(name + ": the GRABFRAME after the text ran");
        }
    }
    std::printf("keyword tails: %zu cases (%s)\n", cases, whole ? "whole sweep" : "CI sample");
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

// Values of other kinds than the one a keyword takes, by the kind of the
// value the page writes for it: a list in braces, a string, a wave (the
// scene's lut and short), or a number.
std::vector<std::string> WrongValues(const std::string& value) {
    const std::string name = "=nosuchname", number = "=5", string = "=\"x\"", badString = "=\"x\"+nosuchname";
    if (value.rfind("={", 0) == 0) return {name, number, string, badString};
    if (value.rfind("=\"", 0) == 0) return {name, number, badString};
    if (value == "=lut" || value == "=short") return {name, number, string, badString};
    return {name, string, badString};
}

TEST(FotrelKeywordValues, AValueOfTheWrongKindIsRefusedForItself) {
    const bool whole = standin::sweep::WholeSweep();
    std::vector<std::string> problems;
    size_t index = 0, cases = 0;
    for (const char* const* keyword = fotrel::GrabberKeywords(); (*keyword)[0] != '\0'; ++keyword) {
        const auto value = Values().find(*keyword);
        if (value == Values().end() || value->second.empty()) continue;
        const size_t own = RunCommand("Grabber/Z " + std::string(*keyword) + value->second).acquires;
        for (const std::string& given : WrongValues(value->second)) {
            if (!whole && !standin::sweep::InSample(index++, 2, 0)) continue;
            ++cases;
            const std::string written = std::string(*keyword) + given;
            const Outcome plain = RunCommand("Grabber " + written + ", GRABFRAME");
            const std::string name = "\"" + written + "\"";
            if (plain.result == 0) problems.push_back(name + " succeeded");
            if (plain.result == 1) problems.push_back(name + " answered 1, a want of memory");
            if (plain.acquires > own) problems.push_back(name + ": the GRABFRAME after it ran");
        }
    }
    std::printf("keyword values: %zu cases (%s)\n", cases, whole ? "whole sweep" : "CI sample");
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

}  // namespace

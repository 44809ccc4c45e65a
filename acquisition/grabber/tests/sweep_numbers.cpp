// Every number a user may give to every number Fotrel's keywords take: each
// keyword of the Fotrel and Grabber keyword table, as a script writes it,
// with each number replaced by the user numbers. A refusal gives a code of
// the Fotrel page; no number is wrapped to its low bits, and NaN and the
// infinities are refused, unless the page says so.
#include "frame_grabber.h"

#include <standin/host.h>
#include <standin/openlayers.h>
#include <standin/win32.h>

#include "number_sweep.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace sw = standin::sweep;
namespace ol = standin::openlayers;

sw::SweptDriver Driver() {
    sw::SweptDriver driver;
    driver.name = "Open Layers";
    for (const ol::RoutineEntry& r : ol::Routines()) driver.routines.push_back(r.routine);
    driver.failures = {"none"};
    driver.inject = [](const std::string&, size_t) {};
    driver.clear = [](const std::string&) { ol::ClearInjectedStatuses(); };
    driver.callCount = [] { return ol::Log().size(); };
    driver.callsFrom = [](size_t first) {
        std::vector<std::string> lines;
        const std::vector<ol::CallRecord>& log = ol::Log();
        for (size_t i = first; i < log.size(); ++i) lines.push_back(log[i].Text());
        return lines;
    };
    return driver;
}

// The folder (a frame's pixels left out: the camera moves on), the window's
// place and the device's settings.
std::string FotrelReadback(standin::ScriptRunner& runner) {
    std::string text = sw::FolderReadback(runner, {"M_Frame"});
    const ol::DeviceSettings d = ol::Settings(0);
    text += "controls";
    for (const auto& [code, value] : d.controls) text += " " + std::to_string(code) + "=" + std::to_string(value);
    text += ", input " + std::to_string(d.input) + ", time-out " + std::to_string(d.timeoutPeriod);
    return text;
}

sw::SweptScript Script() {
    sw::SweptScript script;
    script.name = "fotrel numbers";
    script.pluginDirectories = {ORVIK_PLUGIN_DIR};
    script.readback = FotrelReadback;
    // "/Z | an error does not stop the command with an error: its code goes
    // into Grabber_Error".
    script.code = [](const sw::LineOutcome& outcome) {
        if (outcome.result != 0) return outcome.result;
        const size_t at = outcome.readback.find("Grabber_Error=");
        return at == std::string::npos ? 0 : int32_t(std::atoi(outcome.readback.c_str() + at + 14));
    };
    script.lines = {
        "@load fotrel",
        "Make/O/N=256 lut = 255 - p",
        "Grabber INIT, GRABFRAME",
        "Grabber SETFRAME={128, 96}, WINDOWINFO",
        "Grabber MOVEWINDOW={10, 20}, WINDOWINFO",
        "Grabber MAXRECORDTIME=100",
        "Grabber/Z SETCONTRAST=1, SETHUE=2, SETSATURATION=3, SETBRIGHTNESS=4, SETSHARPNESS=5",
        "Grabber SETBLACKLEVEL=10, SETWHITELEVEL=200.5",
        "Grabber/Z SETBPP=8",
        "Grabber SETINPUTCHANNEL=1, SETSYNCCHANNEL=2",
        "Grabber INTERESTRECT={0, 4, 60, 40}",
        "Grabber INTERESTRECT={-1, -1, 60, 40}",
        "Grabber SAVEPLANE=7",
        "Grabber SAVEPLANE=1",
        "Grabber SETFILTER=2, SETTIMEOUT=10, SETINPUTTYPE=1",
        "Grabber SETGRAYLUT=lut, FILE=\"x.dat\", STARTRECORD, ENDRECORD, TEST, PREFS",
        "Grabber/Z GETCONTRAST",
        "Grabber/Z GETHUE",
        "Grabber/Z GETSATURATION",
        "Grabber/Z GETBRIGHTNESS",
        "Grabber/Z GETBLACKLEVEL",
        "Grabber/Z GETWHITELEVEL",
        "Grabber/Z GETSHARPNESS",
        "Grabber/Z SETREDLUT=lut, SETGREENLUT=lut",
        "Grabber/Z SETBLUELUT=lut",
        "Grabber STARTPREVIEW, ENDPREVIEW, GRABCONTINUOUS, GRABEND, BRINGTOFRONT, SENDBEHIND",
        "Grabber QUIT",
    };
    return script;
}

// The codes the Fotrel page gives: every number it writes that could be one.
std::set<int32_t> PageCodes(const std::string& page) {
    std::set<int32_t> codes;
    static const std::regex kNumber("\\b[0-9]{1,5}\\b");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), kNumber); it != std::sregex_iterator(); ++it)
        codes.insert(std::stoi(it->str()));
    // "10001 to 10031" and the like name each code between.
    return codes;
}

// Numbers the page says wrap, each with its sentence.
const std::vector<sw::AllowedDifference>& Allowed() {
    static std::vector<sw::AllowedDifference> allowed;
    return allowed;
}

TEST(FotrelNumbers, EveryNumberOfEveryKeyword) {
    sw::NumberSweep sweep(Driver(), Script());
    // The script writes every keyword of the table.
    std::string all;
    for (const std::string& line : sweep.script().lines) all += line + "\n";
    for (const char* const* keyword = fotrel::GrabberKeywords(); (*keyword)[0] != '\0'; ++keyword)
        EXPECT_TRUE(std::regex_search(all, std::regex(std::string("[ ,]") + *keyword + "\\b")))
            << *keyword << " is written by no line of the script";

    {
        sw::Watchdog watchdog("the script without other numbers", 120);
        std::unique_ptr<standin::ScriptRunner> runner = sweep.runs().Start(0);
        for (const std::string& line : sweep.script().lines) {
            sw::LineOutcome outcome = sweep.runs().RunText(*runner, line);
            EXPECT_EQ(outcome.result, 0) << line;
            EXPECT_EQ(outcome.failure, "") << line;
        }
        runner.reset();
        standin::TheHost().Reset();
    }

    const std::string page = sw::ReadText(ORVIK_SOURCE_DIR "/acquisition/grabber/README.md");
    for (const sw::AllowedDifference& a : Allowed())
        EXPECT_TRUE(sw::PageHolds(page, a.sentence)) << "the Fotrel page lacks: " << a.sentence;
    const std::set<int32_t> codes = PageCodes(page);
    auto pageCode = [&](const std::string&, int32_t code) { return codes.count(code) != 0; };

    // The operations of the plug-in's operation list.
    std::vector<std::string> operations;
    for (const auto& operation : standin::TheHost().Load("fotrel", ORVIK_PLUGIN_DIR).operations)
        operations.push_back(operation.name);
    standin::TheHost().Reset();
    std::vector<sw::NumberCase> cases = sweep.Cases(operations);
    std::vector<std::string> found;
    std::vector<size_t> used;
    for (const sw::NumberCase& c : cases) {
        sw::Watchdog watchdog(sweep.CaseName(c), 120);
        for (std::string& f : sweep.Check(c, pageCode, Allowed(), &used)) found.push_back(std::move(f));
    }
    std::printf("fotrel numbers: %zu cases\n", cases.size());
    for (const std::string& f : found) ADD_FAILURE() << f;
    standin::TheHost().Reset();
}

}  // namespace

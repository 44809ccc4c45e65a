// Every routine of the Open Layers libraries failing under every Fotrel
// keyword: a script that opens the board four times (one for each kind of
// passthrough a board may offer) and runs the keywords, each at least twice
// with other values, run with each routine of the libraries' table that a
// command calls failing with each of the libraries' statuses (and one they
// never give), during that command and from it on.
#include <standin/host.h>
#include <standin/openlayers.h>

#include "driver_failures.h"
#include "swept_drivers.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace sw = standin::sweep;
namespace ol = standin::openlayers;

// The libraries' own failures, 0x10000001 to 0x1000000A, and one they never
// give.
std::vector<OlStatus> Statuses() {
    std::vector<OlStatus> statuses;
    for (OlStatus s = 0x10000001; s <= 0x1000000A; ++s) statuses.push_back(s);
    statuses.push_back(0x10000100);
    return statuses;
}

// The lines of the script that open the board: those whose run without
// failures asks for the device count.
std::set<std::string> OpeningLines(sw::DriverFailureSweep& sweep) {
    std::set<std::string> lines;
    const std::vector<sw::LineOutcome>& clean = sweep.Clean();
    for (size_t i = 0; i < clean.size(); ++i)
        for (const std::string& call : clean[i].calls)
            if (sw::RoutineOfCall(call) == "OlImgGetDeviceCount") lines.insert(sweep.script().lines[i]);
    return lines;
}

// The page's codes: "Errors of the board are printed in the history ...;
// they never fail the command", except opening failures ("10013 Failed to
// initialize the board", "10015 Failed to open device", "10016 Failed to
// read device capabilities") and a passthrough that cannot be scaled when
// STARTPREVIEW asks for it ("the command ends with -1, as if cancelled").
std::optional<int32_t> PageCode(const std::set<std::string>& openingLines, const std::string& line,
                                const std::string& routine) {
    if (openingLines.count(line) != 0) {
        if (routine == "OlImgGetDeviceCount" || routine == "OlImgGetDeviceInfo") return 10013;
        if (routine == "OlImgOpenDevice") return 10015;
        if (routine == "OlImgSetTimeoutPeriod") return 10016;
    }
    if (routine == "OLFG32_PassthroughScaling" && line.find("STARTPREVIEW") != std::string::npos) return -1;
    return 0;
}

// Differences the page allows, each with its sentence.
const std::vector<sw::AllowedDifference>& FailureSweepAllowed() {
    static const std::string kOpening =
        "When opening fails, the command fails with the opening's error, and later commands do not try again "
        "until the grabber has been closed";
    static const std::string kAnswersAtOpening =
        "The board's answers at opening decide what the grabber does until it is closed";
    static const std::string kNotLookedAt =
        "Some keywords do not look at the board's answer: a board that refuses them prints nothing and the "
        "command goes on.";
    static const std::string kNoTable =
        "`SETGRAYLUT` loads nothing when the board does not say, or cannot say, that it has an input table.";
    static const std::string kNotStarted =
        "Live video that the board will not start prints the board's text (without \"DT board error: \") and "
        "stays off: it is not left asked for, so no later camera setting or grab starts it (a new "
        "`STARTPREVIEW` asks again).";
    static const std::string kNotScaled =
        "when the board will not start it, or it cannot be scaled to the window, the board's text is printed "
        "and the live video stays off.";
    static const std::string kNotStopped =
        "Live video that the board will not stop prints \"DT board error: \" and the board's text and goes on "
        "running";
    static const std::string kClosedAtQuit =
        "The board is closed again when `QUIT` was given or the window was closed (at Orvik's next idle time, or "
        "at once by the next command when it comes before an idle time)";
    static std::vector<sw::AllowedDifference> allowed;
    if (!allowed.empty()) return allowed;
    auto allow = [&](const std::string& line, std::initializer_list<const char*> routines,
                     std::initializer_list<const char*> rules, const std::string& sentence) {
        for (const char* routine : routines)
            for (const char* rule : rules) allowed.push_back({line, routine, rule, sentence});
    };
    allow("Grabber INIT", {"OlImgGetDeviceCount", "OlImgGetDeviceInfo", "OlImgOpenDevice", "OlImgSetTimeoutPeriod"},
          {"retry", "after"}, kOpening);
    allow("Grabber INIT",
          {"OlImgQueryDeviceCaps", "OLFG32_QueryGrabber", "OLFG32_QueryDevice", "OLFG32_AllocateFrame",
           "OLFG32_FrameInfo", "OLFG32_Setting700"},
          {"retry", "after"}, kAnswersAtOpening);
    allow("SETBLACKLEVEL", {"OLFG32_CameraControl"}, {"retry", "after"}, kNotLookedAt);
    allow("SETINPUTCHANNEL", {"OLFG32_SelectInput"}, {"retry", "after"}, kNotLookedAt);
    allow("SETGRAYLUT", {"OLFG32_QueryDevice"}, {"retry", "after"}, kNoTable);
    // Live video paused for a setting or a grab and started again.
    for (const char* line : {"SETBLACKLEVEL=30", "Grabber GRABFRAME", "GRABFRAME, ENDPREVIEW", "SETGRAYLUT=lut, QUIT"}) {
        allow(line,
              {"OLFG32_StartPassthrough", "OLFG32_StartPassthroughFrame", "OLFG32_Passthrough",
               "OLFG32_PassthroughFrame"},
              {"retry", "after"}, kNotStarted);
        allow(line, {"OLFG32_PassthroughScaling"}, {"retry", "after"}, kNotScaled);
    }
    allow("STARTPREVIEW, ENDPREVIEW", {"OLFG32_StopPassthrough"}, {"retry", "after"}, kNotStopped);
    // QUIT after a keyword the board refused still closes the grabber.
    allow("QUIT", {"*"}, {"idle"}, kClosedAtQuit);
    return allowed;
}

// The folder, the history the line printed and the device as the libraries
// hold it.
std::string FotrelFailureReadback(standin::ScriptRunner& runner) {
    // A frame's pixels are the camera's picture of the moment: a grab made
    // again takes a later one.
    std::string text = sw::FolderReadback(runner, {"M_Frame"});
    text += "printed [";
    for (const std::string& line : runner.host().HistoryLines()) text += standin::Printable(line) + ";";
    text += "] ";
    runner.host().ClearHistory();
    const ol::DeviceSettings d = ol::Settings(0);
    if (!d.open) return text + "device closed";
    return text + "device open, " + sw::DeviceText(d) + ", table " + std::to_string(d.inputTable.size()) +
           (d.inputTable.empty() ? "" : "/" + std::to_string(d.inputTable[0])) + ", passthroughs " +
           std::to_string(d.runningPassthroughs) + ", frames " + std::to_string(d.frames);
}

sw::SweptScript FailureScript() {
    sw::SweptScript script;
    script.name = "fotrel";
    script.pluginDirectories = {ORVIK_PLUGIN_DIR};
    script.readback = FotrelFailureReadback;
    script.settle = [](standin::ScriptRunner& runner) { runner.host().ClearHistory(); };
    // "Errors of the board are printed in the history": a line that printed
    // the board's text answered a failure.
    script.answeredFailure = [](const std::string&, const sw::LineOutcome& outcome) {
        for (const char* said : {"SimOL status", "DT board error: ", " failed (status = "})
            if (outcome.readback.find(said) != std::string::npos) return true;
        return false;
    };
    script.lines = {
        "@ol-frame 64 48 8",
        "@ol-query 100 8 1",
        "@ol-query 509 272 1",
        // A board whose passthrough runs in the background into the window.
        "@ol-query 509 257 5",
        "@load fotrel",
        "Make/O/N=256 lut = 255 - p",
        "Make/O/N=256 lut2 = p",
        "Grabber INIT",
        "Grabber GRABFRAME, WINDOWINFO",
        "Grabber GRABFRAME GRABFRAME",
        "Grabber SETFRAME={128, 96}",
        "Grabber SETFRAME={64, 48}, MOVEWINDOW={10, 20}",
        "Grabber MOVEWINDOW={30, 40}",
        "Grabber SETBLACKLEVEL=10, SETWHITELEVEL=200",
        "Grabber SETBLACKLEVEL=20.7",
        "Grabber INTERESTRECT={0, 0, 64, 48}",
        "Grabber INTERESTRECT={2, 4, 60, 40}",
        "Grabber SETFILTER=2 SETTIMEOUT=10 SETINPUTTYPE=1",
        "Grabber SETFILTER=0 SETTIMEOUT=5 SETINPUTTYPE=0",
        "Grabber SETINPUTCHANNEL=1",
        "Grabber SETINPUTCHANNEL=0, SETSYNCCHANNEL=1",
        "Grabber SETGRAYLUT=lut",
        "Grabber SETGRAYLUT=lut2",
        "Grabber/Z SETREDLUT=lut",
        "Grabber SAVEPLANE=7",
        "Grabber SAVEPLANE=1, GRABFRAME",
        "Grabber STARTPREVIEW",
        "Grabber SETBLACKLEVEL=30",
        "Grabber GRABFRAME",
        "Grabber ENDPREVIEW",
        "Grabber STARTPREVIEW, ENDPREVIEW",
        "Grabber GRABCONTINUOUS",
        "@idle 2",
        "Grabber GRABEND",
        "Grabber MAXRECORDTIME=100, MAXRECORDTIME=0",
        "Grabber STARTRECORD, ENDRECORD",
        "Grabber/Z SETBPP=8",
        "Grabber BRINGTOFRONT SENDBEHIND TEST",
        // A time-out the board refuses: the board's text is fetched.
        "Grabber/Z SETTIMEOUT=-1",
        "Grabber STARTPREVIEW STARTPREVIEW",
        "Grabber ENDPREVIEW",
        "@send fotrel 515",
        "Grabber QUIT",
        "@idle",
        // A board whose passthrough returns when it ends, and that draws
        // frames itself.
        "@ol-query 509 257 2",
        "@ol-query 100 521 1",
        "Grabber INIT",
        "Grabber GRABFRAME",
        "Grabber STARTPREVIEW",
        "@send fotrel 515",
        "Grabber ENDPREVIEW, GRABFRAME",
        "Grabber QUIT",
        "@idle",
        // Background passthrough of the device's frame.
        "@ol-query 509 257 4",
        "@ol-query 100 521 0",
        "Grabber INIT",
        "Grabber STARTPREVIEW",
        "Grabber GRABFRAME, ENDPREVIEW",
        "Grabber QUIT",
        "@idle",
        // A passthrough of the frame that returns when it ends.
        "@ol-query 509 257 8",
        "Grabber INIT",
        "Grabber STARTPREVIEW, GRABFRAME",
        "Grabber SETGRAYLUT=lut, QUIT",
        "@idle",
    };
    return script;
}

// The libraries number frames and passthroughs on from one another: a
// passthrough started again has the next number, so a line's calls are
// compared with those numbers left out.
// A number of the libraries' own, 0x00A0nnnn or 0x00F0nnnn (upper-case hex
// digits), at `at` of `text`. A plain scan: the sweep reads every call of
// every case through this, and a regular expression made that the bulk of
// its time.
bool IdAt(const std::string& text, size_t at) {
    constexpr size_t kLength = 10;
    if (text.size() - at < kLength || text.compare(at, 4, "0x00") != 0) return false;
    if ((text[at + 4] != 'A' && text[at + 4] != 'F') || text[at + 5] != '0') return false;
    for (size_t k = at + 6; k < at + kLength; ++k)
        if (!((text[k] >= '0' && text[k] <= '9') || (text[k] >= 'A' && text[k] <= 'F'))) return false;
    return true;
}

std::string WithoutIds(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size();) {
        if (IdAt(line, i)) {
            out += "(id)";
            i += 10;
        } else {
            out += line[i++];
        }
    }
    return out;
}

sw::SweptDriver Driver() {
    sw::SweptDriver driver = sw::OpenLayersDriver(Statuses());
    driver.callsFrom = [calls = driver.callsFrom](size_t first) {
        std::vector<std::string> lines = calls(first);
        for (std::string& line : lines) line = WithoutIds(line);
        return lines;
    };
    return driver;
}

// The scan leaves out what the pattern 0x00[AF]0[0-9A-F]{4} matches.
TEST(FotrelDriverFailures, LibraryNumbersAreLeftOutOfTheCalls) {
    const std::regex ids("0x00[AF]0[0-9A-F]{4}");
    const char* const kLines[] = {
        "OlDaStart(0x00A00001) -> 0",
        "f(0x00F0ABCD, 0x00A0FFFF)",
        "0x00F00000",
        "0x00B00001 0x00A0abcd 0x00A1000 0x00A0001 0x00F0",
        "0x00A00001F0x00A00002",
        "x0x00A0000",
        "0x0x00A00009",
        "",
    };
    for (const char* line : kLines) EXPECT_EQ(WithoutIds(line), std::regex_replace(line, ids, "(id)")) << line;
}

TEST(FotrelDriverFailures, EveryRoutineFailingUnderEveryKeyword) {
    sw::DriverFailureSweep sweep(Driver(), FailureScript());
    const sw::PluginPage page{"Fotrel", sw::ReadText(ORVIK_SOURCE_DIR "/acquisition/grabber/README.md"), FailureSweepAllowed()};
    // The opening lines come of the run without failures, which the sweep
    // makes before its first case.
    std::optional<std::set<std::string>> openingLines;
    auto pageCode = [&](const std::string& line, const std::string& routine, size_t) {
        if (!openingLines) openingLines = OpeningLines(sweep);
        return PageCode(*openingLines, line, routine);
    };
    for (const std::string& f : sw::SweepEveryFailure(sweep, page, pageCode)) ADD_FAILURE() << f;
}

}  // namespace

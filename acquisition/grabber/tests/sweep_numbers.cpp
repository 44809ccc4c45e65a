// Every number a user may give to every number Fotrel's keywords take: each
// keyword of the Fotrel and Grabber keyword table, as a script writes it,
// with each number replaced by the user numbers. A refusal gives a code of
// the Fotrel page; no number is wrapped to its low bits, and NaN and the
// infinities are refused, unless the page says so.
#include "frame_grabber.h"

#include <standin/openlayers.h>

#include "number_sweep.h"
#include "swept_drivers.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace sw = standin::sweep;
namespace ol = standin::openlayers;

// The folder (a frame's pixels left out: the camera moves on), the window's
// place and the device's settings.
std::string FotrelReadback(standin::ScriptRunner& runner) {
    return sw::FolderReadback(runner, {"M_Frame"}) + sw::DeviceText(ol::Settings(0));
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

// Numbers the page says wrap, each with its sentence.
const std::vector<sw::AllowedDifference>& Allowed() {
    static std::vector<sw::AllowedDifference> allowed;
    return allowed;
}

TEST(FotrelNumbers, EveryNumberOfEveryKeyword) {
    sw::NumberSweep sweep(sw::OpenLayersDriver(), Script());
    // The script writes every keyword of the table.
    const std::string all = sweep.script().Text();
    for (const char* const* keyword = fotrel::GrabberKeywords(); (*keyword)[0] != '\0'; ++keyword)
        EXPECT_TRUE(std::regex_search(all, std::regex(std::string("[ ,]") + *keyword + "\\b")))
            << *keyword << " is written by no line of the script";

    const sw::PluginPage page{"Fotrel", sw::ReadText(ORVIK_SOURCE_DIR "/acquisition/grabber/README.md"), Allowed()};
    for (const std::string& f : sw::SweepEveryNumber(sweep, "fotrel", page, sw::CodesOnPage(page.text)))
        ADD_FAILURE() << f;
}

}  // namespace

// Every number a user may give to every number SRX's operations take: each
// keyword of the SRX operation's table, each number-valued flag of the binary
// and hexadecimal operations' flag letters and each item, as a script writes
// them, with each number replaced by the user numbers. A refusal gives a code
// of the SRX page; no number is wrapped to its low bits, and NaN and the
// infinities are refused, unless the page says so.
#include "binary_items.h"
#include "srx_keywords.h"

#include <standin/win32_serial.h>

#include "number_sweep.h"
#include "swept_drivers.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace sw = standin::sweep;
namespace w32 = standin::win32;

// The folder, what was sent since the last line, and each scripted port's
// settings as its device holds them.
std::string SrxReadback(standin::ScriptRunner& runner) {
    std::string text = sw::FolderReadback(runner);
    for (const char* name : {"COM1", "COM2"}) {
        std::optional<w32::ScriptedSerialState> port = w32::ScriptedSerialPort(name);
        if (!port) continue;
        text += sw::PortText(name, *port) + " sent \"" + standin::Printable(w32::TakeSerialOutput(name).value_or("")) +
                "\" ";
    }
    return text;
}

sw::SweptScript Script() {
    sw::SweptScript script;
    script.name = "srx numbers";
    script.pluginDirectories = {ORVIK_PLUGIN_DIR};
    script.readback = SrxReadback;
    script.lines = {
        "@serial-map COM1 scripted",
        "@serial-map COM2 scripted",
        "@load srx",
        "Variable v, v2",
        "String s",
        "Make/O/W/N=2 words",
        "Make/O/N=2 points = {1.5, -2}",
        "SRX PORT=1 BAUD=19200 DATABITS=8 STOPBITS=2 PARITY=0 IN=0 OUT=0 ECHO=1 BUFFER=1024 TERMINALEOL=0",
        "SRXOpenPort COM1",
        "SRX BAUD=9600 DATABITS=7 STOPBITS=1 PARITY=2 IN=1 OUT=2 ECHO=0 BUFFER=2048 TERMINALEOL=2 LINE=0",
        "SRX/P=COM2 BAUD=38400 PARITY=1",
        "SRXWrite \"V\", 1.5",
        "@serial-feed COM1 \"4V12AB\"",
        "SRXReadBinary/L=16/F=2/O=1/Y={1, 2} v, v2",
        "SRXReadBinary/S=2/T=\"B\"/O=1 s",
        "SRXWriteBinary/L=32/F=1/O=1 300, -1",
        "SRXWriteBinary/W/F=2/B 65535",
        "SRXWriteBinary/L/F=3 1.5",
        "@serial-feed COM1 \"abcd\"",
        "SRXReadBinaryWave/L=16/F=1/O=1/Y={0, 1} words",
        "SRXWriteBinaryWave/L=32/F=2/O=1 words",
        "SRXWriteBinaryWave/L=64/F=3/O=1 points",
        "SRXWriteHex/W/O=1 300",
        "SRXWriteHex/L 255",
        "@serial-feed COM1 \"00ff\"",
        "SRXReadHex/W/O=1 v",
        "SRXWriteHexWave/W/O=1 words",
        "@serial-feed COM1 \"0a0b0c0d\"",
        "SRXReadHexWave/W/O=1 words",
        "SRXGetStatus 0, 1, 1",
        "SRXGetStatus 1, 5, 0",
        "SRX PORT=2",
    };
    return script;
}

// Numbers the page says wrap, each with its sentence.
const std::vector<sw::AllowedDifference>& Allowed() {
    static const std::string kItems =
        "An integer item written (/F=1 or 2) takes a number from -2147483648 to 4294967295, truncated, and sends "
        "its low 8, 16 or 32 bits, so that 255 and -1 both send one byte FF and 300 sends 2C";
    static const std::string kScaled =
        "in an integer wave a value too wide for its type keeps its low bits, as any number stored into such a wave";
    static const std::string kHex =
        "is sent as its low bits, in two's complement, so that 65535 and -1 both send \"ffff\" with /W, "
        "4294967295 and -1 both \"ffffffff\" with /L";
    static std::vector<sw::AllowedDifference> allowed;
    if (!allowed.empty()) return allowed;
    allowed.push_back({"SRXWriteBinary", "*", "wrapped", kItems});
    allowed.push_back({"/Y={", "*", "wrapped", kScaled});
    allowed.push_back({"SRXWriteHex", "*", "wrapped", kHex});
    // Each names the number where it stands.
    for (const std::string number : {"NaN", "Inf", "-Inf"}) {
        allowed.push_back({"SRXWrite \"V\", " + number, "*", "taken", "so NaN and the infinities as nan, inf and -inf"});
        for (const std::string& at : {"/Y={" + number + ",", ", " + number + "}"})
            allowed.push_back({at, "*", "taken", "any numbers, NaN and the infinities too"});
        allowed.push_back({"/F=3 " + number, "*", "taken",
                           "A float item (/F=3) sends any number, NaN and the infinities as IEEE writes them."});
    }
    return allowed;
}

TEST(SrxNumbers, EveryNumberOfEveryOperation) {
    sw::NumberSweep sweep(sw::SerialDriver(), Script());
    // The script writes every keyword of both tables and every number-valued
    // flag letter of each binary operation.
    const std::string all = sweep.script().Text();
    for (const char* const* keyword = srx::SrxKeywords(); (*keyword)[0] != '\0'; ++keyword)
        if (std::string("ABORT KILLIO").find(*keyword) == std::string::npos) {
            EXPECT_TRUE(std::regex_search(all, std::regex(std::string(" ") + *keyword + "=[0-9]")))
                << *keyword << "= is written by no line of the script";
        }
    for (const std::string& f : sw::UnwrittenBinaryFlags(all, "SRX", srx::BinaryFlagLetters)) ADD_FAILURE() << f;
    for (const char* operation : {"SRXWriteHex/", "SRXReadHex/", "SRXWriteHexWave/", "SRXReadHexWave/"})
        for (const char* letter = srx::kHexFlagLetters; *letter != '\0'; ++letter)
            if (*letter == 'O') {
                EXPECT_TRUE(std::regex_search(all, std::regex(std::string(operation) + "[A-Z/]*O=[0-9]")))
                    << operation << " /O= is written by no line";
            }

    const sw::PluginPage page{"SRX", sw::ReadText(ORVIK_SOURCE_DIR "/acquisition/serial/README.md"), Allowed()};
    // Every code of SRX's own list, 10001 to 10043, counts as one the page gives.
    std::set<int32_t> codes = sw::CodesOnPage(page.text);
    for (int32_t code = 10001; code <= 10043; ++code) codes.insert(code);
    for (const std::string& f : sw::SweepEveryNumber(sweep, "srx", page, codes)) ADD_FAILURE() << f;
}

}  // namespace

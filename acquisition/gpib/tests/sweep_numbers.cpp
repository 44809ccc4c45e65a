// Every number a user may give to every number Busmo's operations take:
// each keyword of NI488's and GPIB's keyword tables and each number-valued
// flag of the binary operations' flag letters, as a script writes them, with
// each number replaced by the user numbers. A refusal gives a code of the
// Busmo page; no number is wrapped to its low bits unless the page says so.
#include "gpib_items.h"

#include "gpib_operation.h"
#include "ni488_operation.h"

#include "number_sweep.h"
#include "swept_drivers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace sw = standin::sweep;

// Every keyword of both tables, each number written as a number: the
// descriptors the IBDEV lines hand out are 1 and 2.
sw::SweptScript Script(const std::string& folder) {
    sw::SweptScript script;
    script.name = "busmo numbers";
    script.pluginDirectories = {ORVIK_PLUGIN_DIR};
    script.readback = [](standin::ScriptRunner& runner) { return sw::FolderReadback(runner); };
    // The lines run in order and build on each other: the IBDEV lines open the descriptors written
    // later as 1 and 2, and CLEARBUFFER comes before the wave read. Descriptors stand as literals
    // because a variable such as ud would leave no number to replace. The first six bytes of data
    // spell MEAS? and a line feed, the query device 5 answers, which is why the sends count 6.
    // RECEIVE fills words, so data still holds the query for the sends after it.
    script.lines = {
        "@map-drive C " + folder,
        "@gpib-device 5 \"MEAS?\" \"1.5,2.5\\n\" \"BIN?\" \"4V12\" \"WAV?\" \"ABCDEFGH\"",
        "@gpib-device 7",
        "@load busmo",
        "Variable ud, ud2, v, v2, stb, a, b",
        "String s",
        "Make/O/N=4 addrs = {5, 7, -1, 0}",
        "Make/O/N=3 res",
        "Make/O/B/U/N=8 data = {0x4D, 0x45, 0x41, 0x53, 0x3F, 0x0A, 0x3F, 0x3F}",
        "Make/O/W/N=4 words",
        "NI488 IBDEV 0, 5, 0, 13, 1, 0, ud",
        "NI488 IBDEV 0, 7, 0, 11, 0, 0x140A, ud2",
        "NI488 IBFIND \"DEV5\", v",
        "NI488 IBCAC 0, 1",
        "NI488 IBDMA 1, 0",
        "NI488 IBEOS 2, 0x140A",
        "NI488 IBEOT 1, 1",
        "NI488 IBGTS 0, 0",
        "NI488 IBIST 0, 1",
        "NI488 IBONL 2, 1",
        "NI488 IBPAD 2, 7",
        "NI488 IBPPC 0, 0",
        "NI488 IBRSC 0, 1",
        "NI488 IBRSV 0, 0",
        "NI488 IBSAD 2, 0",
        "NI488 IBSRE 0, 1",
        "NI488 IBTMO 1, 12",
        "NI488 IBWAIT 1, 0",
        "NI488 IBCLR 1",
        "NI488 IBLOC 1",
        "NI488 IBSIC 0",
        "NI488 IBTRG 1",
        "NI488 IBCMD 0, \"?\", 1",
        "NI488 IBWRT 1, \"MEAS?\\n\", 6",
        "NI488 IBRD 1, s, 64",
        "NI488 IBWRT 1, \"MEAS?\\n\", 6 IBRDF 1, \"C:out.txt\"",
        "NI488 IBWRTF 1, \"C:in.txt\"",
        "NI488 IBRPP 0, v",
        "NI488 IBRSP 1, v",
        "NI488 IBLN 0, 5, 0, v",
        "NI488 IBBNA 1, \"GPIB0\"",
        "NI488 IBCONFIG 1, 3, 12",
        "NI488 IBLINES 0, v",
        "NI488 IBLLO 1",
        "NI488 IBASK 1, 3, v",
        "NI488 ALLSPOLL 0, addrs, res",
        "NI488 DEVCLEAR 0, 5",
        "NI488 DEVCLEARLIST 0, addrs",
        "NI488 ENABLELOCAL 0, addrs",
        "NI488 ENABLEREMOTE 0, addrs",
        "NI488 FINDLSTN 0, addrs, res, 5",
        "@gpib-service 7 on",
        "NI488 FINDRQS 0, addrs, v",
        "NI488 PPOLLCONFIG 0, 5, 1, 1",
        "NI488 PPOLL 0, v",
        "NI488 PPOLLUNCONFIG 0, addrs",
        "NI488 SEND 0, 5, data, 6, 2",
        "NI488 RECEIVE 0, 5, words, 8, 0x0A",
        "NI488 SENDLIST 0, addrs, data, 6, 2",
        "NI488 SENDCMDS 0, data, 2",
        "NI488 SENDSETUP 0, addrs",
        "NI488 SENDDATABYTES 0, data, 6, 1",
        "NI488 SEND 0, 5, data, 6, 2",
        "NI488 RECEIVESETUP 0, 5",
        "NI488 RCVRESPMSG 0, words, 8, 0x0A",
        "NI488 READSTATUSBYTE 0, 5, v",
        "NI488 RESETSYS 0, addrs",
        "NI488 SENDIFC 0",
        "NI488 SENDLLO 0",
        "NI488 SETRWLS 0, addrs",
        "NI488 TESTSRQ 0, v",
        "NI488 TESTSYS 0, addrs, res",
        "NI488 TRIGGER 0, 5",
        "NI488 TRIGGERLIST 0, addrs",
        "NI488/Q WAITSRQ 0, v",
        "NI488 IBPCT 2",
        "NI488 PASSCONTROL 0, 5",
        "GPIB BOARD 0 DEVICE 1",
        "GPIB SHOWBUFFER CLEARBUFFER INTERFACECLEAR KILLIO DEVICECLEAR GOTOLOCAL",
        "GPIB/Q READSERIALPOLL stb",
        "GPIBWrite \"MEAS?\", 1.5",
        "GPIBRead/T=\",\\n\" a, b",
        "GPIBWrite \"BIN?\"",
        "GPIBReadBinary/L=16/F=2/O=1/Y={1, 2} v, v2",
        "GPIBWrite \"BIN?\"",
        "GPIBReadBinary/S=2/T=\"V\" s",
        "GPIBWriteBinary/L=32/F=1/O=1 300, -1",
        "GPIBWriteBinary/W/F=2 65535",
        "GPIBWriteBinary/L/F=3 1.5",
        // Eight bytes for the wave's four points, and none left before them.
        "GPIB CLEARBUFFER",
        "GPIBWrite \"WAV?\"",
        "GPIBReadBinaryWave/L=16/F=1/O=1/Y={0, 1} words",
        "GPIBWriteBinaryWave/L=32/F=2/O=1 words",
        "GPIB TESTMODE=1",
        "GPIBWriteBinary/W 300",
        "GPIBReadBinary/W v",
        "GPIB TESTMODE=0 QUIT",
    };
    return script;
}

// Numbers the page says wrap, each with its sentence.
const std::vector<sw::AllowedDifference>& Allowed() {
    // The four numbers listed with this sentence are two pairs with equal low 16 bits: 32768 and
    // -32768 are both 0x8000, 65535 and -1 both 0xFFFF.
    static const std::string kAddress = "-32768 and 32768 are one address";
    // The range runs from the lowest signed to the highest unsigned 32-bit integer. 300 is 0x012C,
    // hence the single byte 2C.
    static const std::string kItems =
        "An integer item written (/F=1 or 2) takes a number from -2147483648 to 4294967295, truncated, and sends "
        "its low 8, 16 or 32 bits, so that 255 and -1 both send one byte FF and 300 sends 2C";
    static const std::string kScaled =
        "in an integer wave a value too wide for its type keeps its low bits, as any number stored into such a wave";
    // Static, so the reference handed out stays valid after the return.
    static std::vector<sw::AllowedDifference> allowed;
    // The list is filled on the first call only; without this test a second call would append
    // every entry again.
    if (!allowed.empty()) return allowed;
    // The blank that ends each keyword tells it from longer ones: "SEND " is not part of "SENDLIST
    // 0", nor "TRIGGER " of "TRIGGERLIST 0".
    for (const char* keyword : {"PPOLLCONFIG ", "RECEIVE ", "SEND ", "DEVCLEAR ", "TRIGGER ", "READSTATUSBYTE ",
                                "PASSCONTROL ", "RECEIVESETUP "})
        for (const char* number : {"32768", "-32768", "65535", "-1"}) allowed.push_back({keyword, number, "wrapped", kAddress});
    allowed.push_back({"GPIBWriteBinary", "*", "wrapped", kItems});
    // Each names the number where it stands.
    for (const std::string number : {"NaN", "Inf", "-Inf"}) {
        allowed.push_back({"GPIBWrite \"MEAS?\", " + number, "*", "taken",
                           "so NaN and the infinities as nan, inf and -inf"});
        allowed.push_back({"/O=" + number, "*", "taken", "accepted, any number (NaN and the infinities too)"});
        // /Y takes two numbers, so each place gets its own entry: "/Y={NaN," for the offset and ",
        // NaN}" for the multiplier. With /Y={1, 2} a raw 10 becomes (10 + 1) × 2 = 22.
        for (const std::string& at : {"/Y={" + number + ",", ", " + number + "}"})
            allowed.push_back({at, "*", "taken", "values become (raw + offset) × multiplier"});
        allowed.push_back({"/F=3 " + number, "*", "taken",
                           "A float item (/F=3) sends any number, NaN and the infinities as IEEE writes them."});
    }
    // words is a signed 16-bit wave, so a scaled value of 40000 would be kept as 40000 - 65536 =
    // -25536.
    allowed.push_back({"/Y={", "*", "wrapped", kScaled});
    return allowed;
}

TEST(BusmoNumbers, EveryNumberOfEveryOperation) {
    // The process number in the name keeps test processes running at the same time out of each
    // other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("busmo-numbers-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        // IBWRTF sends this file as C:in.txt, so it must be there before the sweep starts. The
        // inner block closes the stream, which puts the text on disk.
        std::ofstream in(folder / "in.txt");
        in << "MEAS?\n";
    }
    // No failure list is passed here, unlike in the driver failure sweep: what varies is the
    // numbers in the script.
    sw::NumberSweep sweep(sw::GpibDriver(), Script(folder.string()));
    // The script writes every keyword of both tables and every number-valued
    // flag letter of each binary operation.
    const std::string all = sweep.script().Text();
    // Each table ends with an empty string, which stops the inner loop. The blank put before the
    // keyword lets it match only where a word starts. EXPECT goes on after a miss, so one run
    // names every keyword not found.
    for (const char* const* keywords : {busmo::Ni488Keywords(), busmo::GpibKeywords()})
        for (size_t k = 0; keywords[k][0] != '\0'; ++k)
            EXPECT_NE(all.find(std::string(" ") + keywords[k]), std::string::npos)
                << keywords[k] << " is written by no line of the script";
    for (const std::string& f : sw::UnwrittenBinaryFlags(all, "GPIB", busmo::BinaryFlagLetters)) ADD_FAILURE() << f;

    const sw::PluginPage page{"Busmo", sw::ReadText(ORVIK_SOURCE_DIR "/acquisition/gpib/README.md"), Allowed()};
    // "10001 to 10031" and the like name each code between.
    std::set<int32_t> codes = sw::CodesOnPage(page.text);
    // The page's text shows only the ends of such a range, so the codes between are added here:
    // 10001 plus the error numbers 0 to 30. Codes already in the set are not doubled.
    for (int32_t code = 10001; code <= 10031; ++code) codes.insert(code);
    for (const std::string& f : sw::SweepEveryNumber(sweep, "busmo", page, codes)) ADD_FAILURE() << f;
    // Reached even when the sweep reports failures, since ADD_FAILURE and EXPECT do not leave the
    // test.
    std::filesystem::remove_all(folder);
}

}  // namespace

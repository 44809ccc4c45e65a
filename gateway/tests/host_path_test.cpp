/*
 * Checks how the host program's path is taken from a seeded registry and how it is then quoted for
 * launching. The reading is tested through the Windows layer that GatewayTest resets; the quoting
 * is plain string work and needs no fixture.
 */
#include "gateway_test_support.h"
#include "host_path.h"

namespace {

using namespace orvikcgi;
using gateway_test::GatewayTest;

constexpr const char* kKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orvik.exe";

class HostPath : public GatewayTest {};

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A missing key is no problem to report: read is false and both texts stay empty. In the other
// failing cases problem holds the log line.
struct RegistryCase {
    const char* name;
    bool seed;
    DWORD type;
    std::vector<uint8_t> data;
    bool read;
    std::string path;     // when read
    std::string problem;  // when not read
};

TEST_F(HostPath, TheAppPathsEntryGivesThePathOrAReasonForTheLog) {
    // Built by count because adding the literal "\0" would append nothing. The terminator is part
    // of the stored data, so each case decides whether it is there.
    const std::string z(1, '\0');
    // The long path takes 3 + 300 + 1 = 304 bytes, more than 260. Quotes around a whole path are
    // removed, but one inside is refused, as it would end the quoted command line early.
    const RegistryCase cases[] = {
        {"no key", false, 0, {}, false, "", ""},
        {"a path", true, REG_SZ, Bytes("C:\\Program Files\\Orvik\\Orvik.exe" + z), true,
         "C:\\Program Files\\Orvik\\Orvik.exe", ""},
        {"a quoted path", true, REG_SZ, Bytes("\"C:\\Orvik 3\\Orvik.exe\"" + z), true, "C:\\Orvik 3\\Orvik.exe", ""},
        {"a string without its zero", true, REG_SZ, Bytes("D:\\O.exe"), true, "D:\\O.exe", ""},
        {"a number", true, REG_DWORD, {7, 0, 0, 0}, false, "",
         "The App Paths entry of Orvik.exe is not a string (type 4)"},
        {"an expandable string", true, REG_EXPAND_SZ, Bytes("%ProgramFiles%\\O.exe" + z), false, "",
         "The App Paths entry of Orvik.exe is not a string (type 2)"},
        {"a path longer than 260", true, REG_SZ, Bytes("C:\\" + std::string(300, 'p') + z), false, "",
         "Can't read the App Paths entry of Orvik.exe: More data is available."},
        {"an empty string", true, REG_SZ, Bytes(z), false, "",
         "The App Paths entry of Orvik.exe holds no usable path"},
        {"a quote inside", true, REG_SZ, Bytes("C:\\a\" b.exe" + z), false, "",
         "The App Paths entry of Orvik.exe holds no usable path"},
    };
    for (const RegistryCase& c : cases) {
        // The previous case's value would otherwise still be there, and a case that seeds nothing
        // would read it.
        standin::win32::ClearRegistry();
        if (c.seed) standin::win32::SeedRegistryValue(HKEY_LOCAL_MACHINE, kKey, "", c.type, c.data);
        std::string path, problem;
        EXPECT_EQ(ReadHostPathFromRegistry(path, problem), c.read) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
    }
    EXPECT_TRUE(standin::win32::MessageBoxes().empty());
}

TEST(HostCommand, ThePathGoesToWinExecInQuotes) {
    EXPECT_EQ(HostCommandLine("C:\\Program Files\\Orvik\\Orvik.exe"), "\"C:\\Program Files\\Orvik\\Orvik.exe\"");
    EXPECT_EQ(HostCommandLine(kHostProgramName), "\"Orvik.exe\"");
}

}  // namespace

// The start-up of a Windows program, as the C runtime runs it before
// WinMain: standard output in text mode, the program's module with the
// resources linked into it, and WinMain called with the command line after
// the program's name.
#include <standin/win32.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

// The program's resource image, when it has one.
extern "C" const uint8_t orvik_resources_begin[] __attribute__((weak));
extern "C" const uint8_t orvik_resources_end[] __attribute__((weak));

namespace {

// Programs live beside the host program; the name is the executable's.
constexpr const char* kProgramDirectory = "C:\\Program Files\\Orvik\\";
// The show value of a program whose starter gave none.
constexpr int kShowDefault = 10;

// ORVIK_DRIVES maps drive letters to directories ("C=/srv/c;D=/data"), so
// that the Windows paths a program meets name files of this machine.
void MapDrivesFromEnvironment() {
    const char* drives = std::getenv("ORVIK_DRIVES");
    if (drives == nullptr) return;
    std::string all = drives;
    size_t at = 0;
    while (at <= all.size()) {
        size_t end = all.find(';', at);
        if (end == std::string::npos) end = all.size();
        std::string entry = all.substr(at, end - at);
        if (entry.size() > 2 && entry[1] == '=') standin::win32::MapDrive(entry[0], entry.substr(2));
        at = end + 1;
    }
}

std::string ProgramName(const char* argument0) {
    std::string name = argument0 != nullptr ? argument0 : "program";
    size_t slash = name.rfind('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    return name + ".exe";
}

// The command line after the program's name (a word, quoted or not) and the
// blanks that follow it.
LPSTR ArgumentsOf(LPSTR line) {
    bool quoted = false;
    while (*line != '\0' && (quoted || (*line != ' ' && *line != '\t'))) {
        if (*line == '"') quoted = !quoted;
        ++line;
    }
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

}  // namespace

int main(int, char** argv) {
    using namespace standin::win32;
    InstallTextModeStandardOutput();
    std::span<const uint8_t> resources;
    if (orvik_resources_begin != nullptr && orvik_resources_end != nullptr)
        resources = {orvik_resources_begin, size_t(orvik_resources_end - orvik_resources_begin)};
    HMODULE module = RegisterModule(kProgramDirectory + ProgramName(argv[0]), resources);
    MapDrivesFromEnvironment();
    // Its top-level windows are found from the user's other programs, and
    // theirs from it, as on one Windows desktop.
    JoinDesktop();
    // WinExec starts real programs only when asked to: a program run by a
    // test must not start whatever its registry names.
    if (const char* start = std::getenv("ORVIK_START_PROGRAMS"); start != nullptr && std::string(start) == "1")
        SetWinExecStartsPrograms(true);
    int result = WinMain(reinterpret_cast<HINSTANCE>(module), nullptr, ArgumentsOf(GetCommandLineA()),
                         kShowDefault);
    std::fflush(stdout);
    RestoreStandardStreams();
    return result;
}

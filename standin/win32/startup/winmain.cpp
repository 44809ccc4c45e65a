// The start-up of a Windows program, as the C runtime runs it before
// WinMain: standard output in text mode, the program's module with the
// resources linked into it, and WinMain called with the command line after
// the program's name.
#include <standin/win32.h>
#include <windows.h>

#include <cstdio>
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
    int result = WinMain(reinterpret_cast<HINSTANCE>(module), nullptr, ArgumentsOf(GetCommandLineA()),
                         kShowDefault);
    std::fflush(stdout);
    RestoreStandardStreams();
    return result;
}

// The drive map: Windows paths lead to directories of this machine.
#include "state.h"
#include "system_services.h"

#include <standin/win32.h>

#include <cctype>

namespace standin::win32 {

void MapDrive(char letter, const std::string& directory) {
    std::string dir = directory;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty()) dir = ".";
    TheState().drives[char(std::toupper(uint8_t(letter)))] = dir;
}

void UnmapDrives() { TheState().drives.clear(); }

std::string NativePath(const std::string& windowsPath) {
    if (windowsPath.size() < 2 || windowsPath[1] != ':' || !std::isalpha(uint8_t(windowsPath[0])))
        return {};
    auto& drives = TheState().drives;
    auto it = drives.find(char(std::toupper(uint8_t(windowsPath[0]))));
    if (it == drives.end()) return {};
    std::string rest = windowsPath.substr(2);
    if (!rest.empty() && rest[0] != '\\' && rest[0] != '/') return {};
    // Names compare without case, as on Windows (the exact spelling first).
    if (rest.empty()) return it->second;
    return MatchComponentsWithoutCase(it->second, rest);
}

}  // namespace standin::win32

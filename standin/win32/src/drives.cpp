// The drive map: Windows paths lead to directories of this machine.
#include "state.h"
#include "system_services.h"

#include <standin/win32.h>

#include <cctype>
#include <filesystem>

namespace standin::win32 {

void MapDrive(char letter, const std::string& directory) {
    // Kept absolute, so that a file a drive names stays the same file
    // whatever directory the process works in, and every machine path the
    // map gives starts with '/'.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(directory.empty() ? "." : directory, error);
    std::string dir = error ? directory : absolute.lexically_normal().string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty()) dir = ".";
    TheState().drives[char(std::toupper(uint8_t(letter)))] = dir;
}

void UnmapDrives() { TheState().drives.clear(); }

std::string MappedDirectory(char letter) {
    auto& drives = TheState().drives;
    auto it = drives.find(char(std::toupper(uint8_t(letter))));
    return it == drives.end() ? std::string() : it->second;
}

std::string NativePath(const std::string& windowsPath) {
    ResolvedPath resolved;
    if (ResolvePath(windowsPath.c_str(), resolved) != 0) return {};
    // A folder named with its separator keeps it ("X:\" included).
    const char last = windowsPath.back();
    if ((last == '\\' || last == '/') && resolved.native.back() != '/') resolved.native += '/';
    return resolved.native;
}

}  // namespace standin::win32

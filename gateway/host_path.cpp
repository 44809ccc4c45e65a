/*
 * Finds the host program through its App Paths entry in the registry and turns the path into a
 * command line. The value is checked for its type, cut at its first zero and freed of surrounding
 * quotes before it is accepted; the path is set only on success.
 */
#include "host_path.h"

#include "gateway_limits.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace orvikcgi {

namespace {

constexpr const char* kAppPathsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orvik.exe";

std::string SystemErrorText(LONG code) {
    char text[256] = "";
    // Inserts are ignored because no arguments are passed for them. On failure the length is 0,
    // and the text becomes, say, "error 5".
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  DWORD(code), 0, text, sizeof text, nullptr);
    std::string result(text, length);
    while (!result.empty() && (result.back() == '\r' || result.back() == '\n')) result.pop_back();
    if (result.empty()) result = "error " + std::to_string(code);
    return result;
}

// The path as App Paths holds it, which may be in double quotes. A path
// never holds a quote itself, nor is it empty.
bool CleanPath(std::string& path) {
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    return !path.empty() && path.find('"') == std::string::npos;
}

}  // namespace

bool ReadHostPathFromRegistry(std::string& path, std::string& problem) {
    HKEY key = nullptr;
    // A missing key is no problem to report: the problem text stays untouched, unlike in the
    // failures below.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    char buffer[kHostPathBufferSize] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof buffer;
    LONG result = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        problem = "Can't read the App Paths entry of " + std::string(kHostProgramName) + ": " +
                  SystemErrorText(result);
        return false;
    }
    if (type != REG_SZ) {
        problem = "The App Paths entry of " + std::string(kHostProgramName) + " is not a string (type " +
                  std::to_string(type) + ")";
        return false;
    }
    // A string stored without its terminator ends at the value's size.
    std::string value(buffer, std::min<size_t>(size, sizeof buffer - 1));
    // Without a zero, find answers npos and the whole value is kept.
    value.resize(std::min(value.size(), value.find('\0')));
    if (!CleanPath(value)) {
        problem = "The App Paths entry of " + std::string(kHostProgramName) + " holds no usable path";
        return false;
    }
    path = value;
    return true;
}

// The quotes keep a path with spaces together as one program name.
std::string HostCommandLine(const std::string& path) { return "\"" + path + "\""; }

}  // namespace orvikcgi

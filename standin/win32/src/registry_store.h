// The registry's keys and values in memory, and their text file format.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace standin::win32 {

struct RegistryValue {
    std::string name;  // "" is the key's default value
    DWORD type = 0;
    std::vector<uint8_t> data;
};

struct RegistryKey {
    std::string path;  // "HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvik", as first written
    std::vector<RegistryValue> values;  // in the order they were first set
};

// Keys by their path in upper case: names compare without case.
using RegistryKeys = std::map<std::string, RegistryKey>;

// The names of the three roots, in the order of their predefined handles.
constexpr const char* kRegistryRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                              "HKEY_LOCAL_MACHINE"};

std::string FoldCase(std::string_view text);

// Adds a key and every key above it; answers the key.
RegistryKey& EnsureKey(RegistryKeys& keys, const std::string& path);

// The file format; on failure `error` is "LINE: reason" and `keys` holds
// nothing of the text.
bool ParseRegistryText(std::string_view text, RegistryKeys& keys, std::string& error);
std::string FormatRegistryText(const RegistryKeys& keys);

}  // namespace standin::win32

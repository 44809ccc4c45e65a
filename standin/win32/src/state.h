// Process-wide state of the headless Windows layer.
#pragma once

#include "res_image.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace standin::win32 {

struct Module {
    std::string path;
    std::vector<ResEntry> resources;
    std::vector<uint8_t> versionInfo;  // overrides the RT_VERSION resource
};

struct State {
    std::vector<std::unique_ptr<Module>> modules;
    bool failVersion[4] = {};
    uint32_t clockMs = 0;
    DWORD lastError = 0;
    std::map<char, std::string> drives;  // upper-case letter -> directory
};

State& TheState();
Module* FindModule(HMODULE module);
Module* FindModuleByPath(const char* path);
// Forgets every library registered for LoadLibraryA.
void ResetLibraries();

}  // namespace standin::win32

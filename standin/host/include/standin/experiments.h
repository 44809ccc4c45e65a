// What the host keeps of the current experiment beyond its objects: each
// plug-in's settings block (handed over on message 7, given back on message
// 8) and the file the experiment was last saved to or loaded from. The file
// format is written down in standin/host/README.md.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace standin {

// The texts of plug-ins' text windows stored with the experiment (request
// 548), by plug-in name (lower case), then by record name.
using TextWindowRecords = std::map<std::string, std::map<std::string, std::string>>;

struct ExperimentState {
    // By plug-in name (lower case). Blocks of plug-ins that are not loaded
    // stay and are saved again with the experiment.
    std::map<std::string, std::vector<uint8_t>> settings;
    TextWindowRecords textWindows;
    std::string path;  // Windows path; empty for an experiment never saved
};

// The first line of an experiment file.
constexpr const char* kExperimentSignature = "Orvik experiment 1";
// The host's answer for a file that is not an experiment or is damaged.
constexpr int32_t kHostBadExperimentFile = 741;
// The reference plug-ins get in item 2 of messages 5 and 6.
constexpr int32_t kExperimentReference = 1;

}  // namespace standin

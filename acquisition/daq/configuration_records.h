// The stored board configurations: records of replayable command text kept
// back to back in the plug-in's preferences block.
//
// A record, by byte offset: 0 its length as decimal text with a zero (8
// bytes), 8 the version text (5), 13 the name (32), 45 the board identity
// "BoardID=%.7d" (17), 62 the command lines separated by "\r" and a zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace acqor {

constexpr size_t kRecordLengthField = 8;
constexpr size_t kRecordVersionOffset = 8;
constexpr size_t kRecordVersionSize = 5;
constexpr size_t kRecordNameOffset = 13;
constexpr size_t kRecordNameSize = 32;
constexpr size_t kRecordIdentityOffset = 45;
constexpr size_t kRecordIdentitySize = 17;
constexpr size_t kRecordCommandsOffset = 62;
constexpr size_t kRecordMinimumLength = 63;  // an empty command text

struct ConfigurationRecord {
    size_t offset = 0;  // in the block
    size_t length = 0;
    std::string version;
    std::string name;
    std::string boardIdentity;
    std::string commands;
};

// The records in order. The walk takes a record only when its length reads
// as a decimal number from 63 to the bytes left in the block; anything else
// (the end of the block, a length of 0, a damaged record) ends it.
std::vector<ConfigurationRecord> ReadConfigurationRecords(std::span<const uint8_t> block);

// The first record named exactly `name`, else the first named so in another
// letter case (a save over a name replaces it in any case, keeping the case
// it was saved in); null when none.
const ConfigurationRecord* FindConfigurationRecord(const std::vector<ConfigurationRecord>& records, const char* name);

}  // namespace acqor

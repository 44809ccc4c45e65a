// The stored configurations in the plug-in's preferences block: records are
// found, replaced, added and deleted only through the checked walk of
// configuration_records.h, so a damaged block never leads a change astray.
#pragma once

#include "configuration_records.h"

#include <orvik_host.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace acqor {

constexpr char kConfigurationVersion[] = "1.20";
constexpr size_t kVersionLength = 4;
constexpr size_t kNameLength = 31;
constexpr size_t kIdentityLength = 16;
// The record length is written as at most seven digits.
constexpr size_t kRecordLengthLimit = 9999999;

// The bytes of one record: version, name and identity cut to their fields;
// empty when the commands do not fit a record.
std::vector<uint8_t> EncodeConfigurationRecord(const std::string& version, const std::string& name,
                                               const std::string& identity, const std::string& commands);
// "BoardID=%.7d", cut to its field.
std::string BoardIdentityText(int32_t boardIdentity);
// Whether a text reads as such an identity: "BoardID=", then a whole
// number (a minus sign and digits) and nothing more.
bool IsBoardIdentityText(const std::string& text);

// The records a block holds (none for a null block).
std::vector<ConfigurationRecord> ConfigurationRecordsOf(Handle block);

// Removes the first record whose name equals `name` ignoring ASCII case;
// the block's new size. Bytes after the last record the walk reaches are
// dropped with it.
int32_t DeleteConfigurationRecord(const char* name, Handle block);
// Removes a record of the same name, then appends `record` (one whole
// record); makes a block when there is none. The block, or null when it
// cannot grow or the record is not whole (the block then as it was).
Handle AddConfigurationRecord(Handle block, std::span<const uint8_t> record);
// A record of the commands under the name, with the board identity, added
// to the stored configurations and saved through the host; -1 when it could
// not be stored, else 0.
int32_t MakeConfigurationRecord(const char* name, const char* commands, int32_t boardIdentity);
// A name the dialog stores a configuration under: 1 to 31 characters, no
// ';' (the lists of names are ';'-separated; MakeConfigurationRecord
// refuses a name with one, and cuts a longer one).
bool NamesAConfiguration(const std::string& name);
int32_t CountConfigurations(Handle block);
// The names in order, each followed by ";".
void ListConfigurationNames(Handle block, std::string* text);

}  // namespace acqor

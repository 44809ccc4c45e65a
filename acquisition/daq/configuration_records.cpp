/*
 * Decodes a block of back-to-back records into structures whose strings are copies, and looks
 * records up by name. The walk steps from record to record by the length each one states, and
 * checks that length before it touches a field.
 */
#include "configuration_records.h"

#include <orvik/text_utilities.h>

#include <algorithm>

namespace acqor {

namespace {

// A zero-terminated text inside a field; without a zero, the whole field.
std::string FieldText(std::span<const uint8_t> record, size_t offset, size_t size) {
    std::span<const uint8_t> field = record.subspan(offset, size);
    auto end = std::find(field.begin(), field.end(), uint8_t(0));
    return std::string(field.begin(), end);
}

// The record length at the start of `rest`: decimal digits ended by a zero
// inside the 8-byte field; 0 when it is not such a number.
size_t ReadLength(std::span<const uint8_t> rest) {
    // At most seven digits can come before the zero, so the value cannot overflow; "63" and a zero
    // reads as 63, while eight digits without a zero give 0.
    size_t value = 0, digits = 0;
    const size_t field = std::min(rest.size(), kRecordLengthField);
    for (size_t i = 0; i < field; ++i) {
        const uint8_t c = rest[i];
        if (c == 0) return digits > 0 ? value : 0;
        if (c < '0' || c > '9') return 0;
        value = value * 10 + size_t(c - '0');
        ++digits;
    }
    return 0;
}

}  // namespace

std::vector<ConfigurationRecord> ReadConfigurationRecords(std::span<const uint8_t> block) {
    std::vector<ConfigurationRecord> records;
    size_t offset = 0;
    while (offset < block.size()) {
        std::span<const uint8_t> rest = block.subspan(offset);
        const size_t length = ReadLength(rest);
        // The minimum of 63 keeps every fixed field inside the record and makes each pass move
        // forward.
        if (length < kRecordMinimumLength || length > rest.size()) break;
        std::span<const uint8_t> bytes = rest.first(length);
        ConfigurationRecord record;
        record.offset = offset;
        record.length = length;
        record.version = FieldText(bytes, kRecordVersionOffset, kRecordVersionSize);
        record.name = FieldText(bytes, kRecordNameOffset, kRecordNameSize);
        record.boardIdentity = FieldText(bytes, kRecordIdentityOffset, kRecordIdentitySize);
        record.commands = FieldText(bytes, kRecordCommandsOffset, length - kRecordCommandsOffset);
        records.push_back(std::move(record));
        offset += length;
    }
    return records;
}

const ConfigurationRecord* FindConfigurationRecord(const std::vector<ConfigurationRecord>& records, const char* name) {
    for (const ConfigurationRecord& record : records)
        if (record.name == name) return &record;
    // This second pass waits until all names were compared exactly, so a later "Test" wins over an
    // earlier "TEST". The pointer returned lives only as long as the caller's vector.
    for (const ConfigurationRecord& record : records)
        if (CompareNoCase(record.name.c_str(), name) == 0) return &record;
    return nullptr;
}

}  // namespace acqor

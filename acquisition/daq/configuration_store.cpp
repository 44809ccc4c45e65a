/*
 * Builds single records and edits the preferences block that holds them. A change never patches
 * the block in place: the records are copied out, one is dropped or appended, and the whole block
 * is written again. Storing a configuration runs through all of it, from encoding over replacing a
 * record of the same name to saving through the host.
 */
#include "configuration_store.h"

#include <orvik/preferences.h>
#include <orvik/text_utilities.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace acqor {

namespace {

// Writes no ending zero: that comes from the zero-filled buffer, so maxLength has to stay one
// below the field's size.
void PutField(std::vector<uint8_t>& bytes, size_t offset, const std::string& text, size_t maxLength) {
    const size_t n = std::min(text.size(), maxLength);
    std::memcpy(bytes.data() + offset, text.data(), n);
}

// The span points into the handle's own memory and must not be used after a resize, which may move
// the block.
std::span<const uint8_t> BlockBytes(Handle block) {
    if (block == nullptr || *block == nullptr) return {};
    return {reinterpret_cast<const uint8_t*>(*block), size_t(GetHandleSize(block))};
}

// The block made of these records only; false when it cannot be resized.
bool Rewrite(Handle block, const std::vector<std::vector<uint8_t>>& records) {
    size_t size = 0;
    for (const auto& r : records) size += r.size();
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
    // The new content is complete in a separate buffer by now, so resizing may move or cut the
    // block without harming it. No records at all give size 0 and nothing to copy.
    SetHandleSize(block, Size(size));
    if (MemError() != 0 || size_t(GetHandleSize(block)) != size) return false;
    if (size > 0) std::memcpy(*block, bytes.data(), size);
    return true;
}

// Entry i here belongs to entry i of ConfigurationRecordsOf for the same block, since both take
// the same walk; the deletions by index below rely on that.
std::vector<std::vector<uint8_t>> RecordBytes(Handle block) {
    std::vector<std::vector<uint8_t>> out;
    std::span<const uint8_t> bytes = BlockBytes(block);
    for (const ConfigurationRecord& r : ReadConfigurationRecords(bytes)) {
        std::span<const uint8_t> one = bytes.subspan(r.offset, r.length);
        out.emplace_back(one.begin(), one.end());
    }
    return out;
}

bool SameName(const std::string& a, const std::string& b) { return CompareNoCase(a.c_str(), b.c_str()) == 0; }

}  // namespace

std::vector<uint8_t> EncodeConfigurationRecord(const std::string& version, const std::string& name,
                                               const std::string& identity, const std::string& commands) {
    // The minimum already counts the commands' ending zero: ten bytes of commands make a record of
    // 73 bytes, whose length field reads "73". The limit keeps the length within seven digits, so
    // that its zero still fits the field.
    const size_t length = kRecordMinimumLength + commands.size();
    if (length > kRecordLengthLimit) return {};
    std::vector<uint8_t> bytes(length, 0);
    char lengthText[kRecordLengthField];
    std::snprintf(lengthText, sizeof lengthText, "%d", int(length));
    PutField(bytes, 0, lengthText, kRecordLengthField - 1);
    PutField(bytes, kRecordVersionOffset, version, kVersionLength);
    PutField(bytes, kRecordNameOffset, name, kNameLength);
    PutField(bytes, kRecordIdentityOffset, identity, kIdentityLength);
    // A zero inside the commands would end them early: they are cut there.
    PutField(bytes, kRecordCommandsOffset, commands.c_str(), commands.size());
    return bytes;
}

std::string BoardIdentityText(int32_t boardIdentity) {
    char text[32];
    // The precision pads the digits and does not count the sign: 42 gives "BoardID=0000042" and
    // -42 gives "BoardID=-0000042", which just fills the 16 characters.
    std::snprintf(text, sizeof text, "BoardID=%.7d", int(boardIdentity));
    return std::string(text).substr(0, kIdentityLength);
}

bool IsBoardIdentityText(const std::string& text) {
    constexpr char kPrefix[] = "BoardID=";
    if (text.compare(0, std::strlen(kPrefix), kPrefix) != 0) return false;
    size_t at = std::strlen(kPrefix);
    if (at < text.size() && text[at] == '-') ++at;
    // Without this check "BoardID=" or "BoardID=-" would pass, because all_of is true for an empty
    // range.
    if (at == text.size()) return false;
    return std::all_of(text.begin() + std::ptrdiff_t(at), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<ConfigurationRecord> ConfigurationRecordsOf(Handle block) {
    return ReadConfigurationRecords(BlockBytes(block));
}

int32_t DeleteConfigurationRecord(const char* name, Handle block) {
    if (block == nullptr) return 0;
    std::vector<std::vector<uint8_t>> records = RecordBytes(block);
    const std::vector<ConfigurationRecord> parsed = ConfigurationRecordsOf(block);
    for (size_t i = 0; i < parsed.size(); ++i) {
        // Only the first match goes, and an exact spelling gets no preference over another letter
        // case. When no name matches, the records are written back as they were.
        if (SameName(parsed[i].name, name)) {
            records.erase(records.begin() + ptrdiff_t(i));
            break;
        }
    }
    Rewrite(block, records);
    return int32_t(GetHandleSize(block));
}

Handle AddConfigurationRecord(Handle block, std::span<const uint8_t> record) {
    // The new bytes must pass the same walk that will read them later, as one record filling them
    // completely. The empty result of a failed encoding is refused here too.
    const std::vector<ConfigurationRecord> incoming = ReadConfigurationRecords(record);
    if (incoming.size() != 1 || incoming[0].length != record.size()) return nullptr;
    std::vector<std::vector<uint8_t>> records;
    if (block != nullptr) {
        records = RecordBytes(block);
        const std::vector<ConfigurationRecord> parsed = ConfigurationRecordsOf(block);
        for (size_t i = 0; i < parsed.size(); ++i) {
            // The incoming name is compared as stored, already cut to its field, so two long names
            // with the same first 31 characters replace each other. The replacement moves to the
            // end: adding "b" to A, B, C gives A, C, b.
            if (SameName(parsed[i].name, incoming[0].name)) {
                records.erase(records.begin() + ptrdiff_t(i));
                break;
            }
        }
    }
    records.emplace_back(record.begin(), record.end());
    const bool made = block == nullptr;
    if (made) {
        block = NewHandle(0);
        if (block == nullptr) return nullptr;
    }
    // The old bytes are kept until the new ones fit.
    const std::span<const uint8_t> old = BlockBytes(block);
    const std::vector<uint8_t> before(old.begin(), old.end());
    if (!Rewrite(block, records)) {
        // A block made here is released, while one passed in stays the caller's and gets back its
        // former size and bytes if that size can be had.
        if (made) {
            DisposeHandle(block);
        } else {
            SetHandleSize(block, Size(before.size()));
            if (!before.empty() && size_t(GetHandleSize(block)) == before.size())
                std::memcpy(*block, before.data(), before.size());
        }
        return nullptr;
    }
    return block;
}

bool NamesAConfiguration(const std::string& name) {
    return !name.empty() && name.size() <= kNameLength && name.find(';') == std::string::npos;
}

int32_t MakeConfigurationRecord(const char* name, const char* commands, int32_t boardIdentity) {
    if (std::strchr(name, ';') != nullptr) return -1;
    const std::vector<uint8_t> record =
        EncodeConfigurationRecord(kConfigurationVersion, name, BoardIdentityText(boardIdentity), commands);
    if (record.empty()) return -1;
    Handle preferences = nullptr;
    GetPreferences(&preferences);
    Handle block = AddConfigurationRecord(preferences, record);
    // A failed addition leaves the old block in this function's hands, so it is disposed of here.
    // After a success the result is that same handle, or a new one if there was none, and the
    // single disposal below is enough.
    if (block == nullptr) {
        if (preferences != nullptr) DisposeHandle(preferences);
        return -1;
    }
    const int32_t saved = SavePreferences(block);
    DisposeHandle(block);
    return saved == 0 ? 0 : -1;
}

int32_t CountConfigurations(Handle block) { return int32_t(ConfigurationRecordsOf(block).size()); }

void ListConfigurationNames(Handle block, std::string* text) {
    // Earlier content of the text is replaced, and a block without records leaves it empty.
    // Records "A" and "B" give "A;B;".
    text->clear();
    for (const ConfigurationRecord& r : ConfigurationRecordsOf(block)) *text += r.name + ";";
}

}  // namespace acqor

/*
 * Turns the gateway's values into the little-endian bytes the host expects, and the host's reply
 * bytes back into values. The builders write at fixed offsets into memory of known size; the
 * readers check the payload's size first and answer kErrBadReplyData rather than a half-read
 * reply. Nothing is shared between calls. A CommandReply copies its texts, but its data stays a
 * view, so the payload must outlive it.
 */
#include "dde_blocks.h"

#include <orvik/byte_reader.h>

#include <algorithm>
#include <cstring>

namespace orvikcgi {

namespace {

using orvik::ByteReader;
using orvik::Err;

// Strictly less than the field size, so that an item name's terminating zero fits as well: 29
// characters at most.
static_assert(std::all_of(std::begin(kBlockTypeTable), std::end(kBlockTypeTable), [](const BlockType& t) {
    return std::char_traits<char>::length(t.itemName) < kItemNameFieldSize;
}));

// The fields follow one another: three i32 fill 0 to 11, the name 12 to 43, the text 44 to 299,
// the two data numbers 300 to 307, and the history starts at 308.
constexpr size_t kCommandReplyErrorNameOffset = 12;
constexpr size_t kCommandReplyErrorNameSize = 32;
constexpr size_t kCommandReplyErrorTextOffset = 44;
constexpr size_t kCommandReplyErrorTextSize = 256;
constexpr size_t kCommandReplyDataOffsetField = 300;
constexpr size_t kPutWaveReplyErrorOffset = 32;
constexpr size_t kPutWaveReplyMinimumSize = 36;

void PutU16(uint8_t* out, uint16_t value) {
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
}

// Lowest byte first, whatever the processor's own order: 172 (0xAC) becomes AC 00 00 00.
void PutU32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(value >> (8 * i));
}

// A zero-terminated text in a fixed field; a field without a zero gives its
// whole width.
std::string FieldText(std::span<const uint8_t> field) {
    auto zero = std::find(field.begin(), field.end(), uint8_t(0));
    return std::string(field.begin(), zero);
}

}  // namespace

bool DdeBlockHeader::read(std::span<const uint8_t> block, DdeBlockHeader& out) {
    ByteReader reader(block);
    return reader.U16(out.flags) && reader.U16(out.format) && reader.U32(out.length);
}

// The caller provides at least 8 writable bytes; nothing here checks it.
void DdeBlockHeader::write(uint8_t* out) const {
    PutU16(out, flags);
    PutU16(out + 2, format);
    PutU32(out + 4, length);
}

const char* BlockTypeToItemName(uint32_t code) {
    for (const BlockType& type : kBlockTypeTable)
        if (type.code == code) return type.itemName;
    return nullptr;
}

// 0 can stand for "unknown" because no code in the table is 0.
uint32_t ItemNameToBlockType(const char* name) {
    if (name == nullptr) return 0;
    for (const BlockType& type : kBlockTypeTable)
        if (std::strcmp(type.itemName, name) == 0) return type.code;
    return 0;
}

std::vector<uint8_t> BuildPutObjPayload(const std::string& name, const std::string& text) {
    // Zero-filled, so that the name's terminator and the fields not set below are already 0. A
    // text of 5 bytes gives 177 bytes, with 172 and 5 as the first two numbers.
    std::vector<uint8_t> payload(kPutObjHeaderSize + text.size(), 0);
    PutU32(&payload[0], uint32_t(kPutObjHeaderSize));
    PutU32(&payload[4], uint32_t(text.size()));
    // A name of 40 characters is cut to 31, which leaves the field's last byte 0.
    size_t nameLength = std::min(name.size(), kPutObjNameFieldSize - 1);
    std::memcpy(&payload[kPutObjNameOffset], name.data(), nameLength);
    PutU32(&payload[kPutObjKindOffset], kPutObjStringVariable);
    if (!text.empty()) std::memcpy(&payload[kPutObjHeaderSize], text.data(), text.size());
    return payload;
}

orvik::Result<CommandReply> CommandReply::read(std::span<const uint8_t> payload) {
    // With 310 bytes present, the fixed fields and the subspan at 308 below all lie inside the
    // payload.
    if (payload.size() < kCommandReplyMinimumSize) return Err(kErrBadReplyData);
    CommandReply reply;
    ByteReader reader(payload);
    int32_t dataOffset = 0, dataLength = 0;
    if (!reader.I32(reply.version) || !reader.I32(reply.historyLines) || !reader.I32(reply.error))
        return Err(kErrBadReplyData);
    reply.errorName = FieldText(payload.subspan(kCommandReplyErrorNameOffset, kCommandReplyErrorNameSize));
    reply.errorText = FieldText(payload.subspan(kCommandReplyErrorTextOffset, kCommandReplyErrorTextSize));
    if (!reader.Seek(kCommandReplyDataOffsetField) || !reader.I32(dataOffset) || !reader.I32(dataLength))
        return Err(kErrBadReplyData);

    // The history runs from 308 to its zero, which must be inside the payload.
    std::span<const uint8_t> rest = payload.subspan(kCommandReplyHistoryOffset);
    auto zero = std::find(rest.begin(), rest.end(), uint8_t(0));
    if (zero == rest.end()) return Err(kErrBadReplyData);
    reply.history.assign(rest.begin(), zero);

    // The data section counts from 308; both numbers come from the host and
    // are checked against the payload before anything is read there.
    if (dataOffset < 0 || dataLength < 0) return Err(kErrBadReplyData);
    ByteReader whole(payload), section(payload);
    size_t start = kCommandReplyHistoryOffset + size_t(dataOffset);
    // With a payload of 400 bytes and an offset of 60 the section starts at 368: a length of 32
    // just fits, 33 is an error.
    if (!whole.Sub(start, size_t(dataLength), section) || !section.View(size_t(dataLength), reply.data))
        return Err(kErrBadReplyData);
    return reply;
}

orvik::Result<int32_t> ReadPutWaveReplyError(std::span<const uint8_t> payload) {
    if (payload.size() < kPutWaveReplyMinimumSize) return Err(kErrBadReplyData);
    ByteReader reader(payload);
    int32_t error = 0;
    if (!reader.Seek(kPutWaveReplyErrorOffset) || !reader.I32(error)) return Err(kErrBadReplyData);
    return error;
}

}  // namespace orvikcgi

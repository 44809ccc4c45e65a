// The typed blocks of the conversation with the host on "VERIriroz": the
// header of every poked or fetched block, the block types with their item
// names, the PutObj payload that stores a string variable, and the replies
// the host prepares (Command reply, PutWave reply). All little-endian.
#pragma once

#include <orvik/result.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvikcgi {

// ---- the block header ------------------------------------------------------------

// flags (u16), clipboard format (u16), payload length (u32), then the payload.
constexpr size_t kDdeBlockHeaderSize = 8;
// A poked block: the release bit (the host frees the block once it has
// acknowledged it) and the reserved top bit.
constexpr uint16_t kPokeFlags = 0xA000;
// The clipboard format of every block and request of the conversation.
constexpr uint16_t kDdeBlockFormat = 512;

struct DdeBlockHeader {
    uint16_t flags = 0;
    uint16_t format = 0;
    uint32_t length = 0;

    // From the first 8 bytes of a block; false when fewer are there.
    static bool read(std::span<const uint8_t> block, DdeBlockHeader& out);
    void write(uint8_t* out) const;
};

// ---- block types ------------------------------------------------------------------

constexpr uint32_t FourCharCode(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 |
           uint32_t(uint8_t(d));
}

constexpr uint32_t kBlockCommands = FourCharCode('C', 'M', 'D', 'S');
constexpr uint32_t kBlockPutWave = FourCharCode('P', 'W', 'A', 'V');
constexpr uint32_t kBlockGetWave = FourCharCode('G', 'W', 'A', 'V');
constexpr uint32_t kBlockPutObj = FourCharCode('P', 'O', 'B', 'J');
constexpr uint32_t kBlockGetObj = FourCharCode('G', 'O', 'B', 'J');
constexpr uint32_t kBlockEcho = FourCharCode('E', 'C', 'H', 'O');
constexpr uint32_t kBlockCommandReply = FourCharCode('c', 'm', 'd', 'r');
constexpr uint32_t kBlockPutWaveReply = FourCharCode('p', 'w', 'a', 'v');
constexpr uint32_t kBlockEchoReply = FourCharCode('e', 'c', 'h', 'o');

// Item names travel as the DDE item atom; they fit a 30-byte field.
constexpr size_t kItemNameFieldSize = 30;

struct BlockType {
    const char* itemName;
    uint32_t code;
};

inline constexpr BlockType kBlockTypeTable[] = {
    {"Commands", kBlockCommands},
    {"PutWave", kBlockPutWave},
    {"GetWave", kBlockGetWave},
    {"PutObj", kBlockPutObj},
    {"GetObj", kBlockGetObj},
    {"Echo", kBlockEcho},
    {"Command reply", kBlockCommandReply},
    {"PutWave reply", kBlockPutWaveReply},
    {"Echo reply", kBlockEchoReply},
};

// The item name of a block type; null for an unknown code.
const char* BlockTypeToItemName(uint32_t code);
// The block type of an item name (exact, case-sensitive); 0 when unknown.
uint32_t ItemNameToBlockType(const char* name);

// ---- PutObj ------------------------------------------------------------------------

constexpr size_t kPutObjHeaderSize = 172;
constexpr size_t kPutObjNameOffset = 8;
constexpr size_t kPutObjNameFieldSize = 32;  // 31 characters and a zero
constexpr size_t kPutObjKindOffset = 44;
// The object kind of a string variable.
constexpr uint32_t kPutObjStringVariable = 5;

// The payload that stores `text` in the host's string variable `name` (cut
// to 31 characters).
std::vector<uint8_t> BuildPutObjPayload(const std::string& name, const std::string& text);

// ---- the host's replies --------------------------------------------------------------

// Errors of a reply that is not what the gateway asked for.
constexpr int32_t kErrWrongReplyType = 4;  // errBadBtype
constexpr int32_t kErrBadReplyData = 8;    // errBadData

// The Command reply: the host's answer to a Commands block.
constexpr size_t kCommandReplyHistoryOffset = 308;
constexpr size_t kCommandReplyMinimumSize = 310;

struct CommandReply {
    int32_t version = 0;
    int32_t historyLines = 0;
    int32_t error = 0;
    std::string errorName;
    std::string errorText;
    std::string history;
    // What the commands wrote to file reference 0, inside the payload.
    std::span<const uint8_t> data;

    // kErrBadReplyData for a payload shorter than 310 bytes, a history text
    // without its terminating zero, or a data section (at 308 + offset) that
    // does not lie inside the payload.
    static orvik::Result<CommandReply> read(std::span<const uint8_t> payload);
};

// The host's error code in a PutWave reply (the i32 at offset 32), or
// kErrBadReplyData for a payload of 35 bytes or fewer.
orvik::Result<int32_t> ReadPutWaveReplyError(std::span<const uint8_t> payload);

}  // namespace orvikcgi

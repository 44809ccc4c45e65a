/*
 * Checks the bytes of the blocks that pass between gateway and host, without a window or a
 * conversation. Blocks the gateway sends are built and compared at fixed offsets. Replies are made
 * by the scripted host's payload helpers, then read back whole or after being cut short or given
 * false offsets. A damaged reply must come back as kErrBadReplyData and must not be read past its
 * end.
 */
#include "dde_blocks.h"
#include "scripted_host.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace orvikcgi;
using gateway_test::CommandReplyFields;
using gateway_test::CommandReplyPayload;
using gateway_test::DoubleBytes;

// Copies the bytes, so the offset need not be aligned, and reads them in the machine's own order.
// The caller makes sure that four bytes exist at the offset, as nothing is checked here.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

// Case carries meaning: "ECHO" is the Echo item and "echo" its reply, so a comparison that ignored
// case would mix them up. An unknown name gives 0 and an unknown code gives null.
TEST(BlockTypes, ItemNamesAndCodesGoBothWaysExactly) {
    struct Row {
        const char* name;
        const char code[5];
    };
    const Row rows[] = {{"Commands", "CMDS"},      {"PutWave", "PWAV"},       {"GetWave", "GWAV"},
                        {"PutObj", "POBJ"},        {"GetObj", "GOBJ"},        {"Echo", "ECHO"},
                        {"Command reply", "cmdr"}, {"PutWave reply", "pwav"}, {"Echo reply", "echo"}};
    for (const Row& r : rows) {
        uint32_t code = FourCharCode(r.code[0], r.code[1], r.code[2], r.code[3]);
        EXPECT_EQ(ItemNameToBlockType(r.name), code) << r.name;
        EXPECT_STREQ(BlockTypeToItemName(code), r.name);
    }
    EXPECT_EQ(ItemNameToBlockType("commands"), 0u) << "names compare with case";
    EXPECT_EQ(ItemNameToBlockType("PPCResults"), 0u);
    EXPECT_EQ(BlockTypeToItemName(FourCharCode('X', 'X', 'X', 'X')), nullptr);
    // The first letter is the highest byte: 'C' is 0x43, 'M' 0x4D, 'D' 0x44 and 'S' 0x53.
    EXPECT_EQ(kBlockCommands, 0x434D4453u);
}

TEST(PutObjBlock, HoldsTheNameCutTo31TheKindAndTheText) {
    std::string name(40, 'N');
    std::vector<uint8_t> payload = BuildPutObjPayload(name, "abc");
    // The fixed part takes 172 bytes and the text follows without a terminating zero, so "abc"
    // makes 175.
    ASSERT_EQ(payload.size(), 175u);
    EXPECT_EQ(U32At(payload, 0), 172u);
    EXPECT_EQ(U32At(payload, 4), 3u);
    // The string is read up to its zero, which the cut name has at byte 39, after its 31
    // characters from byte 8.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&payload[8])), std::string(31, 'N'));
    EXPECT_EQ(payload[8 + 31], 0);
    EXPECT_EQ(U32At(payload, 44), 5u);
    for (size_t i = 48; i < 172; ++i) ASSERT_EQ(payload[i], 0) << "byte " << i;
    EXPECT_EQ(std::string(payload.begin() + 172, payload.end()), "abc");
}

// Version, line count and error have different values, so two fields read from each other's place
// would show.
TEST(CommandReplyBlock, ReadsItsFieldsHistoryAndDataSection) {
    CommandReplyFields fields;
    fields.version = 2;
    fields.historyLines = 3;
    fields.error = 17;
    fields.errorName = "errSome";
    fields.errorText = "Something went wrong";
    fields.history = "line 1\rline 2\rline 3\r";
    fields.data = DoubleBytes(6.0);
    std::vector<uint8_t> payload = CommandReplyPayload(fields);
    orvik::Result<CommandReply> reply = CommandReply::read(payload);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->version, 2);
    EXPECT_EQ(reply->historyLines, 3);
    EXPECT_EQ(reply->error, 17);
    EXPECT_EQ(reply->errorName, "errSome");
    EXPECT_EQ(reply->errorText, "Something went wrong");
    EXPECT_EQ(reply->history, fields.history);
    EXPECT_EQ(std::vector<uint8_t>(reply->data.begin(), reply->data.end()), fields.data);
}

struct BadReplyCase {
    const char* name;
    CommandReplyFields fields;
    size_t cutTo;  // 0: the whole payload
};

TEST(CommandReplyBlock, OffsetsLengthsAndHistoryOutsideThePayloadGive8) {
    // An offset or length given here goes into the payload even when it is false; nullopt leaves
    // the field to the payload helper.
    auto withData = [](std::optional<int32_t> offset, std::optional<int32_t> length) {
        CommandReplyFields f;
        f.history = "h";
        f.data = {1, 2, 3, 4, 5, 6, 7, 8};
        f.dataOffset = offset;
        f.dataLength = length;
        return f;
    };
    // In the last row the two values add up to 0xFFFFFFE0, which is -32 as a signed 32-bit number.
    // A check that only compared this sum with the payload's size would let it through.
    const BadReplyCase cases[] = {
        {"shorter than 310 bytes", withData(std::nullopt, std::nullopt), 309},
        {"data offset past the end", withData(100, 8), 0},
        {"data offset negative", withData(-2, 8), 0},
        {"data length past the end", withData(std::nullopt, 9), 0},
        {"data length negative", withData(std::nullopt, -1), 0},
        {"data offset and length overflowing together", withData(0x7FFFFFF0, 0x7FFFFFF0), 0},
    };
    for (const BadReplyCase& c : cases) {
        std::vector<uint8_t> payload = CommandReplyPayload(c.fields);
        if (c.cutTo) payload.resize(c.cutTo);
        orvik::Result<CommandReply> reply = CommandReply::read(payload);
        EXPECT_FALSE(reply) << c.name;
        EXPECT_EQ(reply.error(), kErrBadReplyData) << c.name;
    }
}

TEST(CommandReplyBlock, AHistoryWithoutItsZeroGives8) {
    std::vector<uint8_t> payload = CommandReplyPayload({});
    payload.resize(308);
    // The payload now has 328 bytes, more than the 310 a reply needs, so a check of the minimum
    // length alone would not refuse it.
    payload.insert(payload.end(), 20, 'h');  // no terminating zero
    EXPECT_EQ(CommandReply::read(payload).error(), kErrBadReplyData);
}

TEST(CommandReplyBlock, EveryTruncationIsAnErrorOrAFieldInsideThePayload) {
    CommandReplyFields fields;
    fields.history = "some history\r";
    fields.data = DoubleBytes(1.5);
    std::vector<uint8_t> whole = CommandReplyPayload(fields);
    for (size_t size = 0; size <= whole.size(); ++size) {
        // A block of exactly this size, so that a read past it is caught.
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(size));
        orvik::Result<CommandReply> reply = CommandReply::read(cut);
        // The data section stands last, so losing even one byte makes its length reach past the
        // end: only the full size may succeed.
        EXPECT_EQ(bool(reply), size == whole.size()) << "size " << size;
    }
}

// The error is a signed number of four bytes at offset 32, so 36 bytes are the least that will do
// and 35 are refused. Further bytes are allowed, as the 40-byte reply shows.
TEST(PutWaveReplyBlock, TheHostsErrorIsAtOffset32WhenThePayloadIsLongEnough) {
    EXPECT_EQ(*ReadPutWaveReplyError(gateway_test::PutWaveReplyPayload(0, 36)), 0);
    EXPECT_EQ(*ReadPutWaveReplyError(gateway_test::PutWaveReplyPayload(-55, 40)), -55);
    EXPECT_EQ(ReadPutWaveReplyError(gateway_test::PutWaveReplyPayload(0, 35)).error(), kErrBadReplyData);
    EXPECT_EQ(ReadPutWaveReplyError({}).error(), kErrBadReplyData);
}

TEST(BlockHeader, IsWrittenAndReadLittleEndian) {
    uint8_t bytes[8];
    DdeBlockHeader{kPokeFlags, kDdeBlockFormat, 0x01020304}.write(bytes);
    // Flags 0xA000 become 00 A0, format 512 (0x0200) becomes 00 02, and the length follows in four
    // bytes, lowest first.
    const uint8_t expected[8] = {0x00, 0xA0, 0x00, 0x02, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
    DdeBlockHeader header;
    ASSERT_TRUE(DdeBlockHeader::read(bytes, header));
    EXPECT_EQ(header.length, 0x01020304u);
    EXPECT_FALSE(DdeBlockHeader::read(std::span<const uint8_t>(bytes, 7), header));
}

}  // namespace

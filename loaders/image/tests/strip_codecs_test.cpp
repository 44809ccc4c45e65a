// The strip decompressors on hand-made streams.
#include "lzw_decoder.h"
#include "rastin_errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <standin/host.h>

#include <algorithm>
#include <map>

namespace rastin::test {
namespace {

// Packs codes most significant bit first with the writer's widths: 9 bits,
// growing one code early as TIFF writers do.
std::vector<uint8_t> PackCodes(const std::vector<uint16_t>& codes) {
    std::vector<uint8_t> out;
    uint32_t buffer = 0, bits = 0, width = 9, counter = kLzwFirstFree;
    for (uint16_t code : codes) {
        buffer = buffer << width | code;
        bits += width;
        while (bits >= 8) {
            out.push_back(uint8_t(buffer >> (bits - 8)));
            bits -= 8;
        }
        if (code == kLzwClear) {
            width = 9;
            counter = kLzwFirstFree;
        } else if (code != kLzwEndOfInformation) {
            ++counter;
            if (counter == 512) width = 10;
            if (counter == 1024) width = 11;
            if (counter == 2048) width = 12;
        }
    }
    if (bits) out.push_back(uint8_t(buffer << (8 - bits)));
    return out;
}

// An LZW writer for byte strings (the textbook encoder with the table of
// TIFF: Clear first and when 4094 codes are in use).
std::vector<uint16_t> EncodeLzw(const std::vector<uint8_t>& data) {
    std::vector<uint16_t> codes{kLzwClear};
    std::map<std::vector<uint8_t>, uint16_t> table;
    uint32_t next = kLzwFirstFree;
    std::vector<uint8_t> w;
    auto codeOf = [&](const std::vector<uint8_t>& s) -> uint16_t {
        return s.size() == 1 ? s[0] : table.at(s);
    };
    for (uint8_t c : data) {
        std::vector<uint8_t> wc = w;
        wc.push_back(c);
        if (wc.size() == 1 || table.count(wc)) {
            w = wc;
            continue;
        }
        codes.push_back(codeOf(w));
        table[wc] = uint16_t(next++);
        if (next == 4094) {
            codes.push_back(kLzwClear);
            table.clear();
            next = kLzwFirstFree;
        }
        w = {c};
    }
    if (!w.empty()) codes.push_back(codeOf(w));
    codes.push_back(kLzwEndOfInformation);
    return codes;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& packed, size_t capacity) {
    std::vector<uint16_t> codes;
    EXPECT_EQ(UnpackLzwCodes(packed, codes), 0);
    std::vector<uint8_t> out(capacity);
    int64_t n = DecodeLzwCodes(codes, out);
    EXPECT_GE(n, 0);
    out.resize(size_t(n < 0 ? 0 : n));
    return out;
}

TEST(StripCodecs, LzwRoundTripsThroughEveryCodeWidth) {
    // Pseudo-random bytes over a small alphabet: the table fills, the width
    // grows to 12 bits and a Clear starts it again.
    std::vector<uint8_t> data;
    uint32_t x = 12345;
    for (int i = 0; i < 60000; ++i) {
        x = x * 1103515245 + 12345;
        data.push_back(uint8_t((x >> 16) % 7 * 30));
    }
    std::vector<uint16_t> codes = EncodeLzw(data);
    ASSERT_GT(std::count(codes.begin(), codes.end(), kLzwClear), 2);
    EXPECT_EQ(Decode(PackCodes(codes), data.size() + 128), data);
}

TEST(StripCodecs, LzwCodesGrowTo10BitsAfterThe254thCodeFollowingAClear) {
    // 300 distinct codes: literal bytes, so each adds a table entry.
    std::vector<uint16_t> codes{kLzwClear};
    std::vector<uint8_t> expected;
    for (int i = 0; i < 300; ++i) {
        codes.push_back(uint16_t(i % 256));
        expected.push_back(uint8_t(i % 256));
    }
    codes.push_back(kLzwEndOfInformation);
    std::vector<uint8_t> packed = PackCodes(codes);
    std::vector<uint16_t> unpacked;
    ASSERT_EQ(UnpackLzwCodes(packed, unpacked), 0);
    EXPECT_EQ(unpacked, codes);
    EXPECT_EQ(Decode(packed, 1000), expected);
}

TEST(StripCodecs, LzwCodeEqualToTheNextFreeCodeRepeatsThePreviousString) {
    // "aaaa": a, then 258 (= "aa", not yet in the table), then a.
    std::vector<uint16_t> codes{kLzwClear, 'a', 258, 'a', kLzwEndOfInformation};
    EXPECT_EQ(Decode(PackCodes(codes), 64), (std::vector<uint8_t>{'a', 'a', 'a', 'a'}));
}

TEST(StripCodecs, LzwStreamFaultsAreRefused) {
    std::vector<uint16_t> codes;
    // Bytes that end before EndOfInformation.
    EXPECT_EQ(UnpackLzwCodes(PackCodes({kLzwClear, 'a', 'b'}), codes), kLzwCodesRanOut);
    // 4096 codes without a Clear: the table overflows.
    std::vector<uint16_t> full{kLzwClear};
    for (int i = 0; i < 3900; ++i) full.push_back(uint16_t(i % 256));
    EXPECT_EQ(UnpackLzwCodes(PackCodes(full), codes), kLzwTableOverflow);
    // No Clear first, and a code beyond the table.
    std::vector<uint8_t> out(64);
    std::vector<uint16_t> noClear{'a', kLzwEndOfInformation};
    EXPECT_LT(DecodeLzwCodes(noClear, out), 0);
    std::vector<uint16_t> beyond{kLzwClear, 'a', 300, kLzwEndOfInformation};
    EXPECT_LT(DecodeLzwCodes(beyond, out), 0);
}

TEST(StripCodecs, LzwNeverWritesPastItsOutput) {
    std::vector<uint8_t> data(5000, 9);
    std::vector<uint8_t> packed = PackCodes(EncodeLzw(data));
    std::vector<uint16_t> codes;
    ASSERT_EQ(UnpackLzwCodes(packed, codes), 0);
    std::vector<uint8_t> out(1000);
    int64_t n = DecodeLzwCodes(codes, out);
    EXPECT_LE(n, 1000);
    EXPECT_GT(n, 900);
}

TEST(StripCodecs, PackBitsRunsLiteralsAndNoOps) {
    struct Case {
        std::vector<uint8_t> in;
        uint64_t expected;
        std::vector<uint8_t> out;
    };
    const Case cases[] = {
        {{0xFE, 0xAA}, 3, {0xAA, 0xAA, 0xAA}},
        {{0x80, 0x01, 0x01, 0x02}, 2, {0x01, 0x02}},
        {{0x02, 1, 2, 3, 0xFF, 7}, 5, {1, 2, 3, 7, 7}},
        // Writing stops at the expected size, even inside a run.
        {{0xF9, 0x55}, 4, {0x55, 0x55, 0x55, 0x55}},
        // Bytes that end early leave the rest cleared.
        {{0x05, 1, 2}, 4, {1, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.in;
        MemoryImageFile file(bytes);
        TiffDecoder decoder(file);
        HostBlock block = HostBlock::Allocate(bytes.size() + 1);
        std::copy(bytes.begin(), bytes.end(), block.data());
        DecodedStrip strip;
        ASSERT_EQ(decoder.DecodePackBits(c.expected, block, uint32_t(bytes.size()), strip), 0);
        EXPECT_EQ(std::vector<uint8_t>(strip.block.data(), strip.block.data() + strip.size), c.out);
    }
}

TEST(StripCodecs, AnImageLargerThanItsFileCouldGiveIsRefusedBeforeItsBlockIsHad) {
    // 8000 x 8000 grey pixels claimed by a file of a few dozen bytes.
    struct Case {
        uint16_t compression;
        std::vector<uint8_t> strip;
    } cases[] = {
        {1, {1, 2, 3, 4}},
        {5, PackCodes({kLzwClear, 7, kLzwFirstFree, kLzwEndOfInformation})},
        {32773, {0x81, 0x05, 0x81, 0x05}},
    };
    int32_t largest = 0;
    standin::TheHost().Memory().SetFailurePolicy([&](const standin::AllocationRequest& r) {
        largest = std::max(largest, r.size);
        return r.size > (1 << 20);
    });
    for (const Case& c : cases) {
        TiffLayout layout;
        layout.pixelData = c.strip;
        auto dir = GreyDirectory(8000, 8000, 8, 4);
        dir[3].values = {c.compression};
        dir[8].values = {uint32_t(c.strip.size())};
        layout.directories = {dir};
        largest = 0;
        TiffLoad load = LoadTiff(BuildTiff(layout));
        EXPECT_EQ(load.error, kEndOfFileError) << c.compression;
        EXPECT_TRUE(load.images.empty()) << c.compression;
        EXPECT_LE(largest, 1 << 20) << c.compression;
    }
    standin::TheHost().Memory().SetFailurePolicy(nullptr);
}

}  // namespace
}  // namespace rastin::test

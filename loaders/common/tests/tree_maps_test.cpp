// The byte-order maps: a big-endian record swapped by its map equals the
// same record written little-endian, field for field, and fields outside the
// maps are left as stored.
#include <loaders/tree_maps.h>

#include "file_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the byte-order maps against two fixtures that hold the same ten blocks back to back, one
// in each byte order. The seven Pulse records come first and are walked through a table with a
// running offset; the chart header, group and trace follow at fixed sums of sizes. The chart
// routines share a flag that the header routine sets from the magic, so the order of those calls
// is part of what is tested. The last test needs no fixture and uses numbered bytes.
std::vector<uint8_t> ReadFixture(const std::string& name) {
    return loaders_test::ReadAll(std::string(ORVIK_SOURCE_DIR) + "/loaders/common/tests/fixtures/" + name);
}

// The size is both the number of bytes compared and the step to the next record, so a wrong size
// or table order would misplace each later slice.
struct RecordCase {
    const char* name;
    size_t size;
    void (*swap)(uint8_t*);
};

// In the order the fixture holds them.
const RecordCase kPulseRecords[] = {
    {"stimulus root", kStimulusRootKept, SwapStimulusRoot},
    {"stimulation", kStimulationKept, SwapStimulationRecord},
    {"segment", kSegmentKept, SwapSegmentRecord},
    {"recording root", kRecordingRootKept, SwapRecordingRoot},
    {"group", kGroupKept, SwapGroupRecord},
    {"series", kSeriesKept, SwapSeriesRecord},
    {"sweep", kSweepKept, SwapSweepRecord},
};

TEST(ByteOrderMaps, EveryPulseRecordSwapsToItsLittleEndianTwin) {
    const std::vector<uint8_t> big = ReadFixture("records_Tree.bin");
    const std::vector<uint8_t> little = ReadFixture("records_eerT.bin");
    ASSERT_EQ(big.size(), little.size());
    // The total is 4806 bytes. Stopping here on a mismatch keeps the slices below from running
    // past the end of either vector.
    ASSERT_EQ(big.size(), 66u + 400 + 66 + 490 + 154 + 442 + 206 + 1756 + 1138 + 88);
    size_t at = 0;
    for (const RecordCase& c : kPulseRecords) {
        std::vector<uint8_t> b(big.begin() + long(at), big.begin() + long(at + c.size));
        std::vector<uint8_t> l(little.begin() + long(at), little.begin() + long(at + c.size));
        // Without this, a record whose twins were equal would pass even if its swap did nothing.
        EXPECT_NE(b, l) << c.name;
        c.swap(b.data());
        for (size_t i = 0; i < c.size; ++i) ASSERT_EQ(b[i], l[i]) << c.name << " byte " << i;
        at += c.size;
    }
}

TEST(ByteOrderMaps, ChartRecordsSwapOnlyAfterABigEndianHeader) {
    const std::vector<uint8_t> big = ReadFixture("records_Tree.bin");
    const std::vector<uint8_t> little = ReadFixture("records_eerT.bin");
    // Comes to 1824, the seven Pulse records together. The chart header starts there, the group at
    // 3580 and the trace at 4718.
    const size_t header = 66 + 400 + 66 + 490 + 154 + 442 + 206;
    auto slice = [](const std::vector<uint8_t>& v, size_t at, size_t n) {
        return std::vector<uint8_t>(v.begin() + long(at), v.begin() + long(at + n));
    };
    // Little-endian: nothing changes and every routine answers false.
    std::vector<uint8_t> lh = slice(little, header, kChartHeaderBlock);
    std::vector<uint8_t> lg = slice(little, header + kChartHeaderBlock, kChartGroupBlock);
    std::vector<uint8_t> lt = slice(little, header + kChartHeaderBlock + kChartGroupBlock, kChartTraceRecord);
    // Copies taken before the calls, to show that a false answer also means untouched bytes.
    std::vector<uint8_t> lh0 = lh, lg0 = lg, lt0 = lt;
    EXPECT_FALSE(SwapChartHeader(lh.data()));
    EXPECT_FALSE(ChartTreeSwapped());
    EXPECT_FALSE(SwapChartGroup(lg.data()));
    EXPECT_FALSE(SwapChartTrace(lt.data()));
    EXPECT_EQ(lh, lh0);
    EXPECT_EQ(lg, lg0);
    EXPECT_EQ(lt, lt0);
    // Big-endian: each block becomes its twin, except the magic itself.
    std::vector<uint8_t> bh = slice(big, header, kChartHeaderBlock);
    std::vector<uint8_t> bg = slice(big, header + kChartHeaderBlock, kChartGroupBlock);
    std::vector<uint8_t> bt = slice(big, header + kChartHeaderBlock + kChartGroupBlock, kChartTraceRecord);
    // This call must come before the group and trace calls: they carry no magic of their own here
    // and go by the flag it leaves.
    EXPECT_TRUE(SwapChartHeader(bh.data()));
    EXPECT_TRUE(ChartTreeSwapped());
    EXPECT_TRUE(SwapChartGroup(bg.data()));
    EXPECT_TRUE(SwapChartTrace(bt.data()));
    // The first four bytes are left out because the magic stays as stored and so still differs
    // between the twins.
    EXPECT_TRUE(std::equal(bh.begin() + 4, bh.end(), lh.begin() + 4));
    EXPECT_EQ(bg, lg);
    EXPECT_EQ(bt, lt);
    // A header of any other magic clears the flag again.
    EXPECT_FALSE(SwapChartHeader(lh.data()));
    // The group routine has to follow the latest header, so the same block that was swapped above
    // is now refused.
    EXPECT_FALSE(SwapChartGroup(bg.data()));
}

// Each byte holds its offset plus one, so a value tells where it came from. The checks show a
// 2-byte field at 0, an 8-byte field at 2, where 3 to 10 come out reversed, and a 2-byte field at
// 26.
TEST(ByteOrderMaps, TheSubRecordRoutinesSwapTheirOwnFieldsOnly) {
    uint8_t sub[28] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                       21, 22, 23, 24, 25, 26, 27, 28};
    SwapStimulationSubRecord(sub);
    EXPECT_EQ(sub[0], 2);
    EXPECT_EQ(sub[1], 1);
    EXPECT_EQ(sub[2], 10);
    EXPECT_EQ(sub[9], 3);
    EXPECT_EQ(sub[26], 28);
    EXPECT_EQ(sub[27], 27);
}

}  // namespace

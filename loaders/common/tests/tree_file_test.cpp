// The tree container: byte reversal, the magic, the bounded record read and
// the two passes, on fixtures written in both byte orders.
#include <loaders/tree_file.h>
#include <loaders/tree_maps.h>

#include "file_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using loaders_test::ReadAll;

// Drives the tree container reader over fixtures that hold one stimulus tree in both byte orders,
// and over damaged copies of them. Walk is the shared path: it opens a file, reads the root and
// its child count, counts the records below, then reads them again, keeping each record in
// little-endian order. The tests compare those results between the byte-order twins, or patch, cut
// or scramble a fixture's bytes, write them through WriteTemp and walk the new file. A few tests
// call the swap, magic and bounded-read routines directly instead.
std::string Fixture(const std::string& name) {
    return std::string(ORVIK_SOURCE_DIR) + "/loaders/common/tests/fixtures/" + name;
}

// The files a test writes go to a folder of this program's own.
const loaders_test::ScratchFolder& Scratch() {
    static const loaders_test::ScratchFolder folder("tree_file_test");
    return folder;
}

// The loops below pass the same name round after round, so a returned path stands for the bytes of
// the latest call only.
std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = Scratch() / name;
    loaders_test::WriteAll(path, bytes);
    return path;
}

// These are both the first four bytes of a file and the suffix of its fixture's name. "Tree" marks
// the twin whose records have to be swapped here.
const char* const kMagics[] = {"Tree", "eerT"};

// The stimulus tree of the fixture, read the way the Pulse loader reads it:
// root, then the two passes with the stimulation and segment records kept.
struct WalkResult {
    // Stays false on each early return in Walk, so a test that sees it false must not expect the
    // vectors to be complete.
    bool ok = false;
    std::vector<int64_t> counts;
    std::vector<int> levels;
    std::vector<int32_t> children;
    std::vector<std::vector<uint8_t>> records;
};

// The steps follow the file's layout: the root's child count lies right behind the root record,
// and both passes need that count. The root itself is read to get past it and is not put in the
// result.
WalkResult Walk(const std::string& path) {
    WalkResult r;
    TreeFile tree;
    if (!tree.Open(path.c_str(), 3)) return r;
    uint8_t root[kStimulusRootKept];
    int32_t count = 0;
    if (!tree.ReadRecord(0, root, kStimulusRootKept) || !tree.ReadChildCount(count, 1)) return r;
    if (!CountTreeRecords(tree, count, r.counts)) return r;
    const int32_t kept[3] = {kStimulusRootKept, kStimulationKept, kSegmentKept};
    r.ok = ReadTreeRecords(tree, count, kept, [&](const TreeVisit& v) {
        // The swap works in place, so it is done on a copy and the visitor's own bytes stay as
        // they were read.
        std::vector<uint8_t> bytes(v.kept, v.kept + kept[v.level]);
        if (tree.Swapped()) {
            // The root was read before the passes, so the visits are for level 1 or 2 and the else
            // branch means a segment.
            if (v.level == 1) SwapStimulationRecord(bytes.data());
            else SwapSegmentRecord(bytes.data());
        }
        r.levels.push_back(v.level);
        r.children.push_back(v.children);
        r.records.push_back(bytes);
        return true;
    });
    return r;
}

// Copies the bytes because offsets such as 2 and 10 are not aligned for a double. The record must
// already be in little-endian order.
double F64At(const std::vector<uint8_t>& b, size_t offset) {
    double v;
    std::memcpy(&v, b.data() + offset, 8);
    return v;
}

// Each swap works on what the one before left: 1 2 3 4 becomes 2 1 3 4, then 4 3 1 2, and Swap8
// reverses that together with 5 6 7 8. The bytes beyond each width must not move.
TEST(TreeBytes, SwapRoutinesReverseTheirWidthInPlaceAndIgnoreNull) {
    uint8_t b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Swap2(b);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 8), (std::vector<uint8_t>{2, 1, 3, 4, 5, 6, 7, 8}));
    Swap4(b);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 8), (std::vector<uint8_t>{4, 3, 1, 2, 5, 6, 7, 8}));
    Swap8(b);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 8), (std::vector<uint8_t>{8, 7, 6, 5, 2, 1, 3, 4}));
    Swap2(nullptr);
    Swap4(nullptr);
    Swap8(nullptr);
}

TEST(TreeMagic, OnlyTreeMarksASwappedFileAndThePositionIsKept) {
    struct Case {
        const char* magic;
        bool swapped;
    } cases[] = {{"Tree", true}, {"eerT", false}, {"TREE", false}, {"XXXX", false}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(c.magic, c.magic + 4);
        bytes.resize(32, 0);
        std::string path = WriteTemp(std::string("magic_") + c.magic, bytes);
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // An odd position away from the start shows that the check goes back to where the caller
        // was, not merely to the start.
        std::fseek(f, 13, SEEK_SET);
        EXPECT_EQ(IsSwappedTree(f), c.swapped) << c.magic;
        EXPECT_EQ(std::ftell(f), 13);
        std::fclose(f);
    }
}

TEST(TreeRecords, An80ByteSegmentKeeps66BytesAndTheNextIsFound84BytesOn) {
    for (const char* magic : kMagics) {
        std::string path = Fixture(std::string("segments80_") + magic + ".pgf");
        TreeFile tree;
        ASSERT_TRUE(tree.Open(path.c_str(), 3));
        EXPECT_EQ(tree.LevelSize(2), 80);
        // Header 20, root 66 + 4, stimulation 400 + 4: the first segment.
        const int64_t first = 20 + 66 + 4 + 400 + 4;
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::fseek(f, long(first), SEEK_SET);
        uint8_t buffer[100];
        // The fill value shows any write past the kept bytes: indexes 66 to 99 must still hold it
        // after an 80-byte record is read.
        std::memset(buffer, 0xEE, sizeof buffer);
        EXPECT_EQ(ReadBoundedRecord(buffer, 80, f, kSegmentKept), 1) << magic;
        EXPECT_EQ(std::ftell(f), first + 80);
        EXPECT_EQ(buffer[0], 0);  // class 0
        for (int i = kSegmentKept; i < 100; ++i) ASSERT_EQ(buffer[i], 0xEE) << i;
        // Steps over the segment's own child count. The first segment starts at 494 and ends at
        // 574, so the second starts at 578.
        std::fseek(f, 4, SEEK_CUR);
        EXPECT_EQ(ReadBoundedRecord(buffer, 80, f, kSegmentKept), 1);
        EXPECT_EQ(buffer[0], 1) << "the second segment is a ramp, 84 bytes on";
        std::fclose(f);
    }
}

TEST(TreeRecords, ByteOrderTwinsWalkToIdenticalRecords) {
    WalkResult big = Walk(Fixture("segments80_Tree.pgf"));
    WalkResult little = Walk(Fixture("segments80_eerT.pgf"));
    ASSERT_TRUE(big.ok);
    ASSERT_TRUE(little.ok);
    EXPECT_EQ(big.counts, (std::vector<int64_t>{3, 3}));
    // Read with the child counts below, this is depth-first order: a stimulation with two
    // segments, one with none, and one with a single segment.
    EXPECT_EQ(big.levels, (std::vector<int>{1, 2, 2, 1, 1, 2}));
    EXPECT_EQ(big.children, (std::vector<int32_t>{2, 0, 0, 0, 1, 0}));
    EXPECT_EQ(big.counts, little.counts);
    EXPECT_EQ(big.levels, little.levels);
    EXPECT_EQ(big.records, little.records);
    // The segment ramp: class 1, level -0.08, 0.2 s.
    EXPECT_EQ(big.records[2][0], 1);
    EXPECT_EQ(F64At(big.records[2], 2), -0.08);
    EXPECT_EQ(F64At(big.records[2], 10), 0.2);
    // Index 3 is the second stimulation, as the first one and its two segments come before it.
    EXPECT_EQ(F64At(big.records[3], 28), 2e-4);
}

TEST(TreeRecords, TheLevelCountIsNotConsulted) {
    for (int32_t levelCount : {0, -5, 1000000}) {
        std::vector<uint8_t> bytes = ReadAll(Fixture("segments80_eerT.pgf"));
        // The level count follows the four magic bytes. The copy writes it in the host's
        // little-endian order, which is why this fixture is used.
        std::memcpy(bytes.data() + 4, &levelCount, 4);
        WalkResult r = Walk(WriteTemp("levels", bytes));
        EXPECT_TRUE(r.ok) << levelCount;
        EXPECT_EQ(r.counts, (std::vector<int64_t>{3, 3}));
    }
}

// Offsets in the little-endian fixture: the sizes, and the child counts.
constexpr size_t kSegmentSizeOffset = 16;
// Comes to 86: the 20 header bytes, then the 66-byte root.
constexpr size_t kRootCountOffset = 20 + 66;
// Comes to 490, four bytes before the first segment at 494.
constexpr size_t kFirstStimulationCount = kRootCountOffset + 4 + 400;

// Each case overwrites one 32-bit field of a fresh copy. For example, 1000 children of 84 bytes
// each would need 84000 bytes, far more than the fixture has. The row with -3 asks only that the
// read succeeds, not which records come back.
TEST(TreeRecords, FieldsThatCannotHoldFailTheWholeRead) {
    const std::vector<uint8_t> good = ReadAll(Fixture("segments80_eerT.pgf"));
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
        bool ok;
    } cases[] = {
        {"a negative level size", kSegmentSizeOffset, -80, false},
        {"children that cannot fit", kFirstStimulationCount, 1000, false},
        {"a root count beyond the file", kRootCountOffset, 0x7FFFFFFF, false},
        {"a negative child count is no children", kFirstStimulationCount, -3, true},
        {"a level size beyond the file", kSegmentSizeOffset, 0x7FFFFFF0, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + c.offset, &c.value, 4);
        WalkResult r = Walk(WriteTemp("fields", bytes));
        EXPECT_EQ(r.ok, c.ok) << c.what;
    }
}

// The fixture has no spare bytes at its end: 20 + 70 for the header and root, three stimulations
// of 404 and three segments of 84 make 1554. Losing even the last byte cuts the final segment's
// child count, so the walk must fail.
TEST(TreeRecords, ATreeEndingInsideARecordFailsAtEveryLength) {
    for (const char* magic : kMagics) {
        const std::vector<uint8_t> good = ReadAll(Fixture(std::string("segments80_") + magic + ".pgf"));
        for (size_t length = 0; length < good.size(); ++length) {
            std::vector<uint8_t> cut(good.begin(), good.begin() + long(length));
            EXPECT_FALSE(Walk(WriteTemp("cut", cut)).ok) << magic << " " << length;
        }
        EXPECT_TRUE(Walk(WriteTemp("whole", good)).ok);
    }
}

TEST(TreeRecords, CorruptedTreesNeverReadOutOfBounds) {
    // A fixed seed gives the same damaged files on each run, so a failing round can be repeated.
    std::mt19937 random(20);
    const std::vector<uint8_t> good = ReadAll(Fixture("segments80_Tree.pgf"));
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes = good;
        for (int k = 0; k < 4; ++k) bytes[random() % bytes.size()] = uint8_t(random());
        Walk(WriteTemp("corrupt", bytes));  // any answer; the sanitizers watch
    }
}

TEST(TreeFileOpen, AnEmptyPathOrAMissingFileIsNotATree) {
    TreeFile tree;
    EXPECT_FALSE(tree.Open("", 3));
    EXPECT_FALSE(tree.Open(nullptr, 3));
    EXPECT_FALSE(tree.Open((Scratch() / "no_such_tree.pgf").c_str(), 3));
}

}  // namespace

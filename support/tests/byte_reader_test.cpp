/*
 * Checks that a byte reader turns raw bytes into numbers in either byte order, and that a read,
 * skip or sub-range beyond the data fails without moving the reader. A second, separate part
 * checks that a result holds either a value with error code 0 or a non-zero code.
 */
#include <orvik/byte_reader.h>
#include <orvik/result.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using orvik::ByteOrder;
using orvik::ByteReader;

TEST(ByteReaderTest, NumbersInBothByteOrders) {
    const std::vector<uint8_t> bytes{0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE};
    ByteReader le(bytes, ByteOrder::Little), be(bytes, ByteOrder::Big);
    uint32_t a, b;
    int16_t c, d;
    ASSERT_TRUE(le.U32(a) && be.U32(b));
    EXPECT_EQ(a, 0x04030201u);
    EXPECT_EQ(b, 0x01020304u);
    ASSERT_TRUE(le.I16(c) && be.I16(d));
    // The last two bytes are FF FE: 0xFEFF is -257 with the low byte first, 0xFFFE is -2 with the
    // high byte first.
    EXPECT_EQ(c, -257);
    EXPECT_EQ(d, -2);
    EXPECT_TRUE(le.AtEnd());
}

TEST(ByteReaderTest, AShortReadFailsAndLeavesThePositionAlone) {
    const std::vector<uint8_t> bytes{0, 0, 0xF0, 0x3F, 1, 2, 3};
    ByteReader r(bytes);
    uint64_t big;
    EXPECT_FALSE(r.U64(big));
    EXPECT_EQ(r.Position(), 0u);
    EXPECT_TRUE(r.Skip(7));
    EXPECT_FALSE(r.Skip(1));
    ByteReader sub(bytes);
    // Offset 5 plus length 3 is 8, one more than the 7 bytes there are. Offsets count from the
    // start of the data: r already stands at the end, yet offset 4 works.
    EXPECT_FALSE(r.Sub(5, 3, sub));
    ASSERT_TRUE(r.Sub(4, 3, sub));
    uint8_t x;
    ASSERT_TRUE(sub.U8(x));
    EXPECT_EQ(x, 1);

    const std::vector<uint8_t> one{0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    double v;
    ByteReader d(one);
    ASSERT_TRUE(d.F64(v));
    EXPECT_EQ(v, 1.0);
}

orvik::Result<int> Half(int v) {
    if (v % 2) return orvik::Err(10001);
    return v / 2;
}

TEST(ResultTest, HoldsAValueOrACode) {
    auto good = Half(8);
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, 4);
    EXPECT_EQ(good.error(), 0);
    auto bad = Half(3);
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.error(), 10001);
}

}  // namespace

// Numeric conversion: the rules at the range limits, the order that makes
// in-place conversion safe, type descriptions, byte reversal and scaling.
#include <orvik/numeric_conversion.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// A value of one NumType, held as its bytes.
struct Typed {
    // Says how the bytes are to be read and how many of them count.
    int32_t type;
    // Large enough for the widest element, a float64. A shorter value sits at the front and the
    // rest stays zero.
    std::array<uint8_t, 8> bytes{};
};

// Copies the value's own bytes behind the given type code. Nothing checks that the code matches T,
// so tests use the helpers below, which pair the two correctly.
template <class T>
Typed Of(int32_t type, T value) {
    Typed t{type, {}};
    // A wider T would make the copy run past the 8 bytes.
    static_assert(sizeof(T) <= 8);
    std::memcpy(t.bytes.data(), &value, sizeof(T));
    return t;
}
Typed F64(double v) { return Of(kNumTypeFloat64, v); }
Typed F32(float v) { return Of(kNumTypeFloat32, v); }
Typed I32(int32_t v) { return Of(kNumTypeInt32, v); }
Typed I16(int16_t v) { return Of(kNumTypeInt16, v); }
Typed I8(int8_t v) { return Of(kNumTypeInt8, v); }
Typed U32(uint32_t v) { return Of(kNumTypeUInt32, v); }
Typed U16(uint16_t v) { return Of(kNumTypeUInt16, v); }
Typed U8(uint8_t v) { return Of(kNumTypeUInt8, v); }

// Asks the library for the element size instead of keeping a second table here. The sizes
// themselves are checked by NumTypesDescribeAndComposeBothWays.
int32_t SizeOf(int32_t type) {
    int32_t size = 0, format = 0, complex = 0;
    EXPECT_EQ(DescribeNumType(type, &size, &format, &complex), 0);
    return size;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const float kFloatInf = std::numeric_limits<float>::infinity();
const float kFloatMax = std::numeric_limits<float>::max();
// The largest float plus half its spacing: round to nearest goes to infinity
// from here on.
const double kFloatOverflow = 0x1.ffffffp127;

// One element to convert and the exact bytes expected from it. The two types must differ, since
// equal types answer -1 and the test expects 0.
struct ConversionCase {
    Typed from;
    Typed to;
    // Shown when a case fails; says where the expected value comes from.
    const char* rule;
};

// Every expected value below follows from the rules by hand.
const ConversionCase kConversionCases[] = {
    // Float to integer: truncation toward zero through 64 bits, low bits kept.
    {F64(300.7), I8(44), "300 mod 256"},
    {F64(200.7), I8(-56), "200 is 0xC8"},
    {F64(-1.5), U16(65535), "-1 in 16 bits"},
    {F64(4.9), U32(4), "truncation"},
    {F64(-4.9), I32(-4), "toward zero"},
    {F32(-0.9f), I8(0), "toward zero"},
    {F64(70000.0), I16(4464), "70000 - 65536"},
    {F64(4294967295.9), U32(4294967295u), "fits 32 bits"},
    {F64(4294967296.5), U32(0), "2^32 keeps no low bits"},
    {F64(4294967296.5), I32(0), "2^32 keeps no low bits"},
    {F64(0x1p63 - 1024), I32(-1024), "largest double below 2^63"},
    {F64(-0x1p63), I32(0), "-2^63 fits and has zero low bits"},
    {F64(0x1p63), I32(0), "2^63 does not fit in 64 bits"},
    {F64(1e300), I16(0), "far beyond 64 bits"},
    {F64(-1e19), U8(0), "below -2^63"},
    {F64(kNaN), I32(0), "NaN"},
    {F64(kNaN), U8(0), "NaN"},
    {F64(kInf), U16(0), "infinity"},
    {F32(-kFloatInf), I16(0), "minus infinity"},
    {F32(kFloatMax), U32(0), "3.4e38 has zero low bits"},
    // Float64 to float32.
    {F64(0.1), F32(0.1f), "rounded to nearest"},
    {F64(1e39), F32(kFloatInf), "beyond the float range"},
    {F64(-1e39), F32(-kFloatInf), "beyond the float range"},
    {F64(kFloatOverflow), F32(kFloatInf), "half a step above the largest float"},
    {F64(std::nextafter(kFloatOverflow, 0.0)), F32(kFloatMax), "just below it"},
    {F64(kNaN), F32(std::numeric_limits<float>::quiet_NaN()), "NaN stays NaN"},
    // To floats from integers and float32.
    {F32(1.5f), F64(1.5), "exact"},
    {U32(4294967295u), F64(4294967295.0), "unsigned zero-extended"},
    {I32(-2147483647 - 1), F64(-2147483648.0), "exact"},
    {I32(16777217), F32(16777216.0f), "rounded to nearest even"},
    {U32(4294967295u), F32(4294967296.0f), "rounded to nearest"},
    {I16(-32768), F32(-32768.0f), "exact"},
    {U8(255), F32(255.0f), "exact"},
    // Integer to a wider integer: extension by the source's signedness.
    {I8(-1), U16(65535), "sign-extended"},
    {I8(-1), U32(4294967295u), "sign-extended"},
    {U8(255), I16(255), "zero-extended"},
    {U16(65535), I32(65535), "zero-extended"},
    {I16(-300), I32(-300), "sign-extended"},
    // Integer to a narrower integer: the low bits.
    {I32(70000), I16(4464), "low 16 bits"},
    {I32(-1), U8(255), "low 8 bits"},
    {U32(0x12345678), U16(0x5678), "low 16 bits"},
    {I16(-2), U8(254), "low 8 bits"},
    {U16(300), I8(44), "low 8 bits"},
    // Same size, other signedness: the bits.
    {I32(-5), U32(4294967291u), "bits copied"},
    {U16(65535), I16(-1), "bits copied"},
    {I8(-128), U8(128), "bits copied"},
};

// Converts one element per case and compares bytes rather than values. For example, 2^63 - 1024 is
// 0x7FFFFFFFFFFFFC00 as a 64-bit integer; its low 32 bits, 0xFFFFFC00, read as -1024.
TEST(NumericConversionTest, ElementRulesAtTheRangeLimits) {
    for (const ConversionCase& c : kConversionCases) {
        SCOPED_TRACE(testing::Message() << c.from.type << " -> " << c.to.type << ": " << c.rule);
        std::array<uint8_t, 8> out{};
        // The marker makes a stray write visible: converting to int16 must leave the last six
        // bytes at 0xEE.
        out.fill(0xEE);
        ASSERT_EQ(ConvertNumbersByType(c.from.bytes.data(), out.data(), 1, c.from.type, c.to.type), 0);
        int32_t size = SizeOf(c.to.type);
        // NaN has many bit patterns, so a NaN result is only required to be some NaN. The other
        // results have to match bit for bit.
        if (c.to.type == kNumTypeFloat32 && std::isnan(*reinterpret_cast<const float*>(c.to.bytes.data()))) {
            float f;
            std::memcpy(&f, out.data(), 4);
            EXPECT_TRUE(std::isnan(f));
        } else {
            EXPECT_EQ(std::memcmp(out.data(), c.to.bytes.data(), size_t(size)), 0);
        }
        // Nothing is written past the element.
        for (size_t i = size_t(size); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
    }
}

// The truncation the converters share is the one plug-ins use for their own
// float-to-integer steps: toward zero, and NaN or a value beyond 64 bits gives
// -2^63, whose low bits are all 0.
TEST(NumericConversionTest, TheSharedTruncationKeepsTheConvertersRule) {
    constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
    const struct {
        double in;
        // The truncated value before it is narrowed.
        int64_t wide;
        // The low 32 bits of wide: 4294967303 is 2^32 + 7 and gives 7.
        int32_t low;
    } cases[] = {
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {-0.5, 0, 0},
        {4294967296.0 + 7.5, 4294967303LL, 7},
        {-0x1p63, kLowest, 0},
        {0x1p63, kLowest, 0},
        {std::numeric_limits<double>::quiet_NaN(), kLowest, 0},
        {-std::numeric_limits<double>::infinity(), kLowest, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TruncateToInt64(c.in), c.wide);
        EXPECT_EQ(TruncateToInt32(c.in), c.low);
        // The same value as a conversion to int32 through the library.
        int32_t converted = 0x5A5A5A5A;
        // Ties the shared function to the converter, so a change to one that leaves the other
        // behind fails here. The marker in converted shows that a result of 0 was really written.
        ASSERT_EQ(ConvertNumbersByType(&c.in, &converted, 1, kNumTypeFloat64, kNumTypeInt32), 0);
        EXPECT_EQ(converted, c.low);
    }
}

// Where a number past 32 bits must not turn into a small one (a size, an
// edge, a point), the truncation is held at the range's ends instead.
TEST(NumericConversionTest, TheHeldTruncationStopsAtTheEndsOfThe32BitRange) {
    // Here 4294967298, which is 2^32 + 2, gives the upper limit, where keeping the low bits would
    // give 2. 2147483647.9 is truncated first and still fits. NaN lies nearer to neither end and
    // gives 0.
    const struct {
        double in;
        int32_t held;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {2147483647.9, 2147483647},
        {4294967298.0, 2147483647},
        {-2147483648.5, -2147483647 - 1},
        {-1e300, -2147483647 - 1},
        {std::numeric_limits<double>::infinity(), 2147483647},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TruncateHeldToInt32(c.in), c.held) << c.in;
}

// The eight real types, without text or the complex bit, which the converters refuse. Both pair
// tests walk this list twice, so a type added here is tested against all the others.
const int32_t kRealTypes[] = {kNumTypeFloat64, kNumTypeFloat32, kNumTypeInt32, kNumTypeInt16,
                              kNumTypeInt8,    kNumTypeUInt32,  kNumTypeUInt16, kNumTypeUInt8};

// Small whole numbers are exact in every type: every pair must carry them
// over unchanged, which shows each pair reaches the converter of its own two
// types.
TEST(NumericConversionTest, EveryPairOfTypesCarriesSmallValuesOver) {
    // 127 is the largest int8, so no value here wraps in any type.
    const int values[] = {0, 1, 5, 100, 127};
    // Writes v in the given type without using the library, which keeps the expected bytes
    // independent of the code under test. Signed and unsigned types of one size share a case
    // because these values are not negative and so have the same bits in both. Types not named are
    // stored as one byte.
    auto store = [](int32_t type, int v, uint8_t* at) {
        switch (type) {
        case kNumTypeFloat64: { double x = v; std::memcpy(at, &x, 8); break; }
        case kNumTypeFloat32: { float x = float(v); std::memcpy(at, &x, 4); break; }
        case kNumTypeInt32: case kNumTypeUInt32: { int32_t x = v; std::memcpy(at, &x, 4); break; }
        case kNumTypeInt16: case kNumTypeUInt16: { int16_t x = int16_t(v); std::memcpy(at, &x, 2); break; }
        default: { int8_t x = int8_t(v); std::memcpy(at, &x, 1); break; }
        }
    };
    for (int32_t from : kRealTypes) {
        for (int32_t to : kRealTypes) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            // Room for five 8-byte elements. out and want start with the same marker, so comparing
            // them whole also checks the unused end: five int16 values fill 10 bytes and the other
            // 30 must stay 0xEE.
            std::vector<uint8_t> in(5 * 8), out(5 * 8, 0xEE), want(5 * 8, 0xEE);
            for (size_t i = 0; i < 5; ++i) {
                store(from, values[i], in.data() + i * size_t(SizeOf(from)));
                store(to, values[i], want.data() + i * size_t(SizeOf(to)));
            }
            int32_t result = ConvertNumbersByType(in.data(), out.data(), 5, from, to);
            // Equal types are copied and answer -1, so the comparison below holds for them too.
            EXPECT_EQ(result, from == to ? -1 : 0);
            EXPECT_EQ(out, want);
        }
    }
}

TEST(NumericConversionTest, Int16ConvertedInPlaceToFloat64IsRightAtEveryIndex) {
    constexpr int kCount = 1000;
    std::vector<double> buffer(kCount);  // room for the result
    // The source is packed into the first 2000 of the buffer's 8000 bytes, so input and output
    // start at the same address.
    int16_t* in = reinterpret_cast<int16_t*>(buffer.data());
    // Kept apart because the conversion overwrites its own input.
    std::vector<int16_t> original(kCount);
    // Spreads the values over the whole int16 range. From i = 979 the sum passes 32767 and the
    // cast wraps: 32825 is stored as -32711.
    for (int i = 0; i < kCount; ++i) original[size_t(i)] = int16_t(i * 67 - 32768);
    std::memcpy(in, original.data(), kCount * sizeof(int16_t));

    // Widening in place has to run from the last element to the first. Writing element 0 first
    // would fill bytes 0 to 7 and destroy the int16 values 1 to 3 before they were read. From the
    // end, element i is written at byte 8i, past all sources still waiting below 2i.
    ASSERT_EQ(ConvertNumbers(buffer.data(), buffer.data(), kCount, 2, kNumFormatSigned, 8, kNumFormatFloat), 0);
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(buffer[size_t(i)], double(original[size_t(i)])) << i;
}

TEST(NumericConversionTest, EveryPairConvertsInPlace) {
    // Values that every type holds; in place the buffer is sized for the
    // larger element and the result must equal a conversion between two
    // separate buffers.
    for (int32_t from : kRealTypes) {
        for (int32_t to : kRealTypes) {
            if (from == to) continue;
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            constexpr int kCount = 64;
            std::vector<uint8_t> source(kCount * 8);
            for (int i = 0; i < kCount; ++i) {
                // Odd indexes stay positive and even ones turn negative, so sign extension is
                // tested too. The size never passes 63, which fits int8.
                double v = i % 2 ? i : -i;
                // Unsigned types cannot hold the negative values, so they take the plain index.
                if (from & kNumTypeUnsignedBit) v = i;
                // Builds the source with the library itself; for float64 that is a plain copy,
                // hence the -1.
                ASSERT_EQ(ConvertNumbersByType(&v, source.data() + i * SizeOf(from), 1, kNumTypeFloat64, from),
                          from == kNumTypeFloat64 ? -1 : 0);
            }
            std::vector<uint8_t> separate(kCount * 8, 0);
            // The reference result, made where input and output cannot overlap.
            ASSERT_EQ(ConvertNumbersByType(source.data(), separate.data(), kCount, from, to), 0);
            std::vector<uint8_t> inPlace = source;
            // Covers both directions. Narrowing needs the opposite order to widening, first to
            // last, or the small results would overwrite larger elements not yet read.
            ASSERT_EQ(ConvertNumbersByType(inPlace.data(), inPlace.data(), kCount, from, to), 0);
            // Compares just the converted elements. After narrowing, the bytes behind them may
            // still hold old source data.
            EXPECT_EQ(std::memcmp(inPlace.data(), separate.data(), size_t(kCount * SizeOf(to))), 0);
        }
    }
}

// -1 is no failure: float samples into a float32 wave are simply copied.
TEST(NumericConversionTest, EqualTypesAreCopiedAndAnswerMinusOne) {
    const float samples[] = {0.5f, -1.25f, 3e38f};
    float copy[3] = {};
    EXPECT_EQ(ConvertNumbers(samples, copy, 3, 4, kNumFormatFloat, 4, kNumFormatFloat), -1);
    EXPECT_EQ(std::memcmp(copy, samples, sizeof samples), 0);
    float same[3] = {1, 2, 3};
    // Source and destination may be the same buffer; the data stays as it was.
    EXPECT_EQ(ConvertNumbers(same, same, 3, 4, kNumFormatFloat, 4, kNumFormatFloat), -1);
    EXPECT_EQ(same[2], 3.0f);
    EXPECT_EQ(ConvertNumbersByType(samples, copy, 3, kNumTypeFloat32, kNumTypeFloat32), -1);
    // The per-source routines copy their own type too.
    int16_t a[2] = {7, -7}, b[2] = {};
    // The per-source routines take the destination's format before its size, the reverse of
    // ConvertNumbers.
    EXPECT_EQ(ConvertFromInt16(a, b, 2, kNumFormatSigned, 2), -1);
    EXPECT_EQ(b[1], -7);
}

TEST(NumericConversionTest, InvalidDescriptionsGive1AndWriteNothing) {
    struct Case {
        // Sizes and formats that name no type: 8-byte integers, floats of 1, 2 or 16 bytes, a size
        // of 3 or 0, and the formats 0 and 4.
        int32_t size, format;
    } invalid[] = {{8, 1}, {8, 2}, {2, 3}, {1, 3}, {3, 1}, {16, 3}, {4, 0}, {4, 4}, {0, 1}};
    double in[2] = {1, 2};
    for (const Case& c : invalid) {
        uint8_t out[16];
        std::memset(out, 0xEE, sizeof out);
        // The bad description is tried as the destination and then as the source; either must be
        // refused before a byte is written.
        EXPECT_EQ(ConvertNumbers(in, out, 2, 8, kNumFormatFloat, c.size, c.format), 1);
        EXPECT_EQ(ConvertNumbers(in, out, 2, c.size, c.format, 8, kNumFormatFloat), 1);
        for (uint8_t b : out) EXPECT_EQ(b, 0xEE);
    }
    double out[2] = {};
    // The by-type form refuses the complex bit on either side, the text type, and 6, which
    // combines the codes of both float types.
    EXPECT_EQ(ConvertNumbersByType(in, out, 2, kNumTypeFloat64 | 1, kNumTypeFloat64), 1);
    EXPECT_EQ(ConvertNumbersByType(in, out, 2, kNumTypeFloat64, kNumTypeInt16 | 1), 1);
    EXPECT_EQ(ConvertNumbersByType(in, out, 2, kNumTypeText, kNumTypeFloat64), 1);
    EXPECT_EQ(ConvertNumbersByType(in, out, 2, kNumTypeFloat64, 6), 1);
    EXPECT_EQ(out[0], 0.0);

    // A per-source routine with an undefined destination does nothing.
    uint8_t untouched[8];
    std::memset(untouched, 0xEE, sizeof untouched);
    // The answer is 0 although nothing was written, where ConvertNumbers gives 1. A caller of the
    // per-source routines cannot detect a bad destination from the result.
    EXPECT_EQ(ConvertFromFloat64(in, untouched, 1, kNumFormatFloat, 2), 0);
    for (uint8_t b : untouched) EXPECT_EQ(b, 0xEE);
}

// Each type is described, composed back from its size and format, and described again with the
// complex bit set.
TEST(NumericConversionTest, NumTypesDescribeAndComposeBothWays) {
    struct Case {
        int32_t type, size, format;
    } table[] = {{2, 4, 3}, {4, 8, 3}, {8, 1, 1}, {16, 2, 1}, {32, 4, 1}, {72, 1, 2}, {80, 2, 2}, {96, 4, 2}};
    for (const Case& c : table) {
        int32_t size = -1, format = -1, complex = -1, type = -1;
        EXPECT_EQ(DescribeNumType(c.type, &size, &format, &complex), 0);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(complex, 0);
        EXPECT_EQ(ComposeNumType(c.size, c.format, &type), 0);
        EXPECT_EQ(type, c.type);
        // The complex bit changes nothing but the complex flag.
        EXPECT_EQ(DescribeNumType(c.type | 1, &size, &format, &complex), 0);
        EXPECT_EQ(complex, 1);
    }
    int32_t size = -1, format = -1, complex = -1, type = -1;
    // 5 is float64 with the complex bit. The size is 8, that of one real or imaginary part, not 16
    // for the pair.
    EXPECT_EQ(DescribeNumType(5, &size, &format, &complex), 0);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(format, 3);
    EXPECT_EQ(complex, 1);

    size = format = complex = -1;
    // Text is reported through its own error code, but the complex flag is still filled in, as the
    // 0 here and the 1 below show.
    EXPECT_EQ(DescribeNumType(0, &size, &format, &complex), kErrTextNumType);
    EXPECT_EQ(complex, 0);
    EXPECT_EQ(DescribeNumType(1, &size, &format, &complex), kErrTextNumType);
    EXPECT_EQ(complex, 1);
    // 6 sets both float bits, 64 is the unsigned bit without a size, and 0x42 would be an unsigned
    // float32.
    for (int32_t bad : {6, 64, 0x4000, 0x42, -1}) {
        // Reset for each code, so the checks below prove that a refused type leaves size and
        // format unwritten.
        size = format = -1;
        EXPECT_EQ(DescribeNumType(bad, &size, &format, &complex), kErrInvalidNumType) << bad;
        EXPECT_EQ(size, -1);
        EXPECT_EQ(format, -1);
    }
    EXPECT_EQ(ComposeNumType(2, 3, &type), kErrInvalidNumType);
    EXPECT_EQ(ComposeNumType(8, 1, &type), kErrInvalidNumType);
    // Still the starting value: a failed composition stores no type.
    EXPECT_EQ(type, -1);
}

TEST(NumericConversionTest, ReversingItemBytes) {
    uint8_t four[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The item size comes first, then the number of items; each group of four is reversed on its
    // own.
    ReverseItemBytes(four, 4, 2);
    EXPECT_EQ(std::vector<uint8_t>(four, four + 8), (std::vector<uint8_t>{4, 3, 2, 1, 8, 7, 6, 5}));
    uint8_t one[] = {1, 2, 3};
    ReverseItemBytes(one, 1, 3);
    EXPECT_EQ(std::vector<uint8_t>(one, one + 3), (std::vector<uint8_t>{1, 2, 3}));
    uint8_t eight[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // One item of 8 bytes: the ninth lies beyond the count and keeps its place.
    ReverseItemBytes(eight, 8, 1);
    EXPECT_EQ(std::vector<uint8_t>(eight, eight + 9), (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1, 9}));
    uint8_t two[] = {1, 2, 3, 4, 5, 6};
    ReverseItemBytes(two, 2, 2);
    EXPECT_EQ(std::vector<uint8_t>(two, two + 6), (std::vector<uint8_t>{2, 1, 4, 3, 5, 6}));
}

TEST(NumericConversionTest, ScalingWorksInDoublesAndStoresByTheConversionRules) {
    double offset = 0.5, times = 2;
    int16_t i16[] = {100, -100};
    // The offset is added before multiplying: (100 + 0.5) x 2 = 201. Working in int16 would lose
    // the half and give 200.
    ScaleNumbers(kNumTypeInt16, i16, &offset, &times, 2);
    EXPECT_EQ(i16[0], 201);
    EXPECT_EQ(i16[1], -199);  // (-100 + 0.5) x 2

    offset = 0, times = 3;
    int8_t i8[] = {100};
    ScaleNumbers(kNumTypeInt8, i8, &offset, &times, 1);
    EXPECT_EQ(i8[0], 44);  // 300 wraps

    offset = -20, times = 1;
    uint8_t u8[] = {10};
    ScaleNumbers(kNumTypeUInt8, u8, &offset, &times, 1);
    EXPECT_EQ(u8[0], 246);  // -10 wraps

    offset = 0, times = 10;
    float f32[] = {3e38f, 1.5f};
    // 3e39 is beyond the float range and is stored as infinity, unlike the integer types, which
    // wrap.
    ScaleNumbers(kNumTypeFloat32, f32, &offset, &times, 2);
    EXPECT_EQ(f32[0], kFloatInf);
    EXPECT_EQ(f32[1], 15.0f);

    offset = 0, times = kNaN;
    uint32_t u32[] = {7};
    ScaleNumbers(kNumTypeUInt32, u32, &offset, &times, 1);
    EXPECT_EQ(u32[0], 0u);  // NaN stores 0

    offset = 1, times = 0.5;
    double f64[] = {2, -3};
    // (2 + 1) x 0.5 = 1.5 and (-3 + 1) x 0.5 = -1.
    ScaleNumbers(kNumTypeFloat64, f64, &offset, &times, 2);
    EXPECT_EQ(f64[0], 1.5);
    EXPECT_EQ(f64[1], -1.0);
}

TEST(NumericConversionTest, ScalingLeavesDataAloneForIdentityComplexAndText) {
    // (-0 + 0) x 1 would be +0: a touched element would lose its sign.
    double negativeZero[] = {-0.0};
    double offset = 0, times = 1;
    ScaleNumbers(kNumTypeFloat64, negativeZero, &offset, &times, 1);
    EXPECT_TRUE(std::signbit(negativeZero[0]));

    offset = 1, times = 2;
    double complexData[] = {1, 2};
    // If complex data were scaled, the values would become 4 and 6.
    ScaleNumbers(kNumTypeFloat64 | 1, complexData, &offset, &times, 2);
    EXPECT_EQ(complexData[0], 1.0);
    EXPECT_EQ(complexData[1], 2.0);
    char text[] = "abc";
    // Text is left alone as well, even though the offset and factor are not the identity here.
    ScaleNumbers(kNumTypeText, text, &offset, &times, 3);
    EXPECT_STREQ(text, "abc");
}

}  // namespace

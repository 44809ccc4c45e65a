// Level-4 headers, precisions and VAX floating point.
#include "mat4_format.h"

#include "marvo_numbers.h"

#include <iterator>

namespace marvo {
namespace {

// The row index is the header's precision digit, so rows must keep their places. Digits 6 to 9
// have no row, and a header with one of them is rejected.
constexpr Mat4Precision kPrecisions[] = {
    {8, kKindFloat, kNumTypeFloat64},   // 0
    {4, kKindFloat, kNumTypeFloat32},   // 1
    {4, kKindSigned, kNumTypeInt32},    // 2
    {2, kKindSigned, kNumTypeInt16},    // 3
    {2, kKindUnsigned, kNumTypeUInt16}, // 4
    {1, kKindUnsigned, kNumTypeUInt8},  // 5
};
// Holds the machine digit to 3 at most: 3999 / 1000 is 3, while 4000 fails Valid().
constexpr int32_t kMaxType = 3999;

}  // namespace

Mat4Header Mat4Header::Read(const uint8_t (&bytes)[kMat4HeaderSize], orvik::ByteOrder order) {
    orvik::ByteReader reader(bytes, order);
    Mat4Header h;
    reader.I32(h.type);
    reader.I32(h.rows);
    reader.I32(h.columns);
    reader.I32(h.imaginary);
    reader.I32(h.nameLength);
    // Type 3051 splits into machine 3, order 0, precision 5 and kind 1. A negative type leaves the
    // digits at 0, which look valid, so Valid() tests the type itself as well.
    if (h.type >= 0) {
        h.machine = h.type / 1000;
        h.order = h.type / 100 % 10;
        h.precision = h.type / 10 % 10;
        h.kind = h.type % 10;
    }
    return h;
}

// Doubles as the byte-order test. A name length of 1 to 18 read in the wrong order is at least
// 16777216, so the length check alone turns the header down and makes ReadMat4Matrix try the other
// order.
bool Mat4Header::Valid() const {
    return type >= 0 && type <= kMaxType && order <= 1 &&
           Mat4PrecisionToType(precision) != nullptr && kind <= 1 && rows >= 0 && columns >= 0 &&
           (imaginary == 0 || imaginary == 1) && nameLength >= 1 &&
           nameLength <= kMat4MaxNameLength;
}

const Mat4Precision* Mat4PrecisionToType(int32_t precision) {
    if (precision < 0 || precision >= int32_t(std::size(kPrecisions))) return nullptr;
    return &kPrecisions[precision];
}

void ConvertVaxFloats(void* data, int32_t count) {
    uint8_t* b = static_cast<uint8_t*>(data);
    for (int32_t i = 0; i < count; ++i, b += 4) {
        // Zero has to stay zero: lowering its exponent by 2 would wrap to 254 and give a huge
        // number.
        if ((b[0] | b[1] | b[2] | b[3]) == 0) continue;
        // The sign and exponent are in the last bytes, as in a little-endian float. Bytes 3 and 2
        // of 0x40 and 0x80 give 129, lowered to 127 and stored as 0x3F and 0x80, which is 1.0.
        uint32_t e = uint32_t((b[3] & 0x7F) << 1) | uint32_t(b[2] >> 7);
        e = (e - 2) & 0xFF;
        b[3] = uint8_t((b[3] & 0x80) | (e >> 1));
        b[2] = uint8_t((b[2] & 0x7F) | ((e & 1) << 7));
    }
}

void ConvertVaxDoubles(void* data, int32_t count) {
    uint8_t* b = static_cast<uint8_t*>(data);
    for (int32_t i = 0; i < count; ++i, b += 8) {
        if ((b[0] | b[1] | b[2] | b[3] | b[4] | b[5] | b[6] | b[7]) == 0) continue;
        // The exponent has 11 bits here. Bytes 7 and 6 of 0x40 and 0x10 give 1025, lowered to 1023
        // and stored as 0x3F and 0xF0, which is 1.0.
        uint32_t e = uint32_t((b[7] & 0x7F) << 4) | uint32_t(b[6] >> 4);
        e -= 2;
        b[7] = uint8_t((b[7] & 0x80) | ((e >> 4) & 0x7F));
        b[6] = uint8_t((b[6] & 0x0F) | ((e & 0x0F) << 4));
    }
}

}  // namespace marvo

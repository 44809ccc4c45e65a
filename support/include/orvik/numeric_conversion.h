// Numeric conversion between the host's number types: describing and
// composing NumType codes, converting whole arrays between the eight element
// types, reversing byte order and scaling in place.
//
// An element type is a size in bytes and a format: 1 signed integer (sizes 1,
// 2, 4), 2 unsigned integer (1, 2, 4), 3 IEEE float (4, 8).
//
// Conversion rules, the same in every converter:
// - float64 to float32 rounds to nearest; beyond the float range gives an
//   infinity; NaN stays NaN. Every integer to float64 and float32 to float64 is
//   exact; 32-bit integers to float32 round to nearest.
// - Float to any integer truncates toward zero to a signed 64-bit integer and
//   keeps its low 8, 16 or 32 bits, whatever the destination's signedness
//   (300.7 to int8 gives 44, -1.5 to uint16 gives 65535). NaN and values whose
//   truncation does not fit in 64 bits become -2^63, whose low bits are 0.
// - Integer to a narrower integer keeps the low bits; to a wider one a signed
//   source is sign-extended and an unsigned one zero-extended; to the same size
//   the bits are copied.
//
// A conversion to a larger element runs from the last element to the first,
// every other one from the first to the last, so source and destination may be
// the same buffer (sized for the larger of the two).
#pragma once

#include <cstdint>
#include <limits>

// NumType codes of the host.
enum : int32_t {
    kNumTypeText = 0,
    kNumTypeComplexBit = 1,
    kNumTypeFloat32 = 2,
    kNumTypeFloat64 = 4,
    kNumTypeInt8 = 8,
    kNumTypeInt16 = 16,
    kNumTypeInt32 = 32,
    kNumTypeUnsignedBit = 0x40,
    kNumTypeUInt8 = 72,
    kNumTypeUInt16 = 80,
    kNumTypeUInt32 = 96,
};

// Truncation toward zero into 64 bits: the one float-to-integer step behind
// every converter, element write and scaling, and the plug-ins' own
// truncations. NaN and values whose truncation falls outside the signed
// 64-bit range give -2^63 (the value the processor's own conversion
// produces), whose low 8, 16 and 32 bits are 0; the range is tested before
// the cast so that the cast itself is always defined.
inline int64_t TruncateToInt64(double x) {
    constexpr double kLow = -0x1p63;  // the smallest value that fits
    constexpr double kEnd = 0x1p63;   // the first value that does not
    if (x >= kLow && x < kEnd) return static_cast<int64_t>(x);
    return std::numeric_limits<int64_t>::min();
}

// The low 32 bits of that truncation: values wrap, NaN gives 0.
inline int32_t TruncateToInt32(double x) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(TruncateToInt64(x))));
}

// Truncation toward zero into 32 bits held at the ends of that range rather
// than wrapped round it: 1e10 gives 2147483647, not 1410065408; NaN gives 0.
inline int32_t TruncateHeldToInt32(double x) {
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

// Element formats.
enum : int32_t {
    kNumFormatSigned = 1,
    kNumFormatUnsigned = 2,
    kNumFormatFloat = 3,
};

// Error codes produced here without asking the host.
constexpr int32_t kErrInvalidNumType = 17;  // a type code not in the table
constexpr int32_t kErrTextNumType = 374;    // text where a number type is needed

// Sets *complex to the type's lowest bit, then describes the rest: 374 for
// text, 17 for a code not in the table (size and format untouched), else 0.
int32_t DescribeNumType(int32_t type, int32_t* size, int32_t* format, int32_t* complex);
// The real NumType of a size and format; 17 (type untouched) for a pair
// without one.
int32_t ComposeNumType(int32_t size, int32_t format, int32_t* type);

// Converts count elements. Returns 1 for an invalid description (a size not 1,
// 2, 4 or 8, a format not 1 to 3, an integer of 8 bytes, a float of 1 or 2
// bytes), 0 after a conversion, and -1 when both descriptions are equal: the
// data are then copied when the buffers differ (nothing is done when they are
// the same), so the destination holds the values just as after a conversion.
// Only 1 is a failure: a caller that tests "!= 0" must let -1 through.
int32_t ConvertNumbers(const void* source, void* destination, int32_t count, int32_t sourceSize,
                       int32_t sourceFormat, int32_t destinationSize, int32_t destinationFormat);
// ConvertNumbers by NumType codes; 1 when either code is not a real numeric
// type (text, complex or unknown). -1 for equal types, as above.
int32_t ConvertNumbersByType(const void* source, void* destination, int32_t count,
                             int32_t sourceType, int32_t destinationType);

// Per-source dispatch: the element converter for the destination; for the
// source's own type a copy and -1; an undefined destination does nothing and
// gives 0.
int32_t ConvertFromFloat64(const void* source, void* destination, int32_t count,
                           int32_t destinationFormat, int32_t destinationSize);
int32_t ConvertFromFloat32(const void* source, void* destination, int32_t count,
                           int32_t destinationFormat, int32_t destinationSize);
int32_t ConvertFromInt32(const void* source, void* destination, int32_t count,
                         int32_t destinationFormat, int32_t destinationSize);
int32_t ConvertFromInt16(const void* source, void* destination, int32_t count,
                         int32_t destinationFormat, int32_t destinationSize);
int32_t ConvertFromInt8(const void* source, void* destination, int32_t count,
                        int32_t destinationFormat, int32_t destinationSize);
int32_t ConvertFromUInt32(const void* source, void* destination, int32_t count,
                          int32_t destinationFormat, int32_t destinationSize);
int32_t ConvertFromUInt16(const void* source, void* destination, int32_t count,
                          int32_t destinationFormat, int32_t destinationSize);
int32_t ConvertFromUInt8(const void* source, void* destination, int32_t count,
                         int32_t destinationFormat, int32_t destinationSize);

// The element converters: (source, destination, count).
void ConvertFloat64ToFloat32(const void* source, void* destination, int32_t count);
void ConvertFloat64ToInt32(const void* source, void* destination, int32_t count);
void ConvertFloat64ToInt16(const void* source, void* destination, int32_t count);
void ConvertFloat64ToInt8(const void* source, void* destination, int32_t count);
void ConvertFloat64ToUInt32(const void* source, void* destination, int32_t count);
void ConvertFloat64ToUInt16(const void* source, void* destination, int32_t count);
void ConvertFloat64ToUInt8(const void* source, void* destination, int32_t count);

void ConvertFloat32ToFloat64(const void* source, void* destination, int32_t count);
void ConvertFloat32ToInt32(const void* source, void* destination, int32_t count);
void ConvertFloat32ToInt16(const void* source, void* destination, int32_t count);
void ConvertFloat32ToInt8(const void* source, void* destination, int32_t count);
void ConvertFloat32ToUInt32(const void* source, void* destination, int32_t count);
void ConvertFloat32ToUInt16(const void* source, void* destination, int32_t count);
void ConvertFloat32ToUInt8(const void* source, void* destination, int32_t count);

void ConvertInt32ToFloat64(const void* source, void* destination, int32_t count);
void ConvertInt32ToFloat32(const void* source, void* destination, int32_t count);
void ConvertInt32ToInt16(const void* source, void* destination, int32_t count);
void ConvertInt32ToInt8(const void* source, void* destination, int32_t count);
void ConvertInt32ToUInt32(const void* source, void* destination, int32_t count);
void ConvertInt32ToUInt16(const void* source, void* destination, int32_t count);
void ConvertInt32ToUInt8(const void* source, void* destination, int32_t count);

void ConvertInt16ToFloat64(const void* source, void* destination, int32_t count);
void ConvertInt16ToFloat32(const void* source, void* destination, int32_t count);
void ConvertInt16ToInt32(const void* source, void* destination, int32_t count);
void ConvertInt16ToInt8(const void* source, void* destination, int32_t count);
void ConvertInt16ToUInt32(const void* source, void* destination, int32_t count);
void ConvertInt16ToUInt16(const void* source, void* destination, int32_t count);
void ConvertInt16ToUInt8(const void* source, void* destination, int32_t count);

void ConvertInt8ToFloat64(const void* source, void* destination, int32_t count);
void ConvertInt8ToFloat32(const void* source, void* destination, int32_t count);
void ConvertInt8ToInt32(const void* source, void* destination, int32_t count);
void ConvertInt8ToInt16(const void* source, void* destination, int32_t count);
void ConvertInt8ToUInt32(const void* source, void* destination, int32_t count);
void ConvertInt8ToUInt16(const void* source, void* destination, int32_t count);
void ConvertInt8ToUInt8(const void* source, void* destination, int32_t count);

void ConvertUInt32ToFloat64(const void* source, void* destination, int32_t count);
void ConvertUInt32ToFloat32(const void* source, void* destination, int32_t count);
void ConvertUInt32ToInt32(const void* source, void* destination, int32_t count);
void ConvertUInt32ToInt16(const void* source, void* destination, int32_t count);
void ConvertUInt32ToInt8(const void* source, void* destination, int32_t count);
void ConvertUInt32ToUInt16(const void* source, void* destination, int32_t count);
void ConvertUInt32ToUInt8(const void* source, void* destination, int32_t count);

void ConvertUInt16ToFloat64(const void* source, void* destination, int32_t count);
void ConvertUInt16ToFloat32(const void* source, void* destination, int32_t count);
void ConvertUInt16ToInt32(const void* source, void* destination, int32_t count);
void ConvertUInt16ToInt16(const void* source, void* destination, int32_t count);
void ConvertUInt16ToInt8(const void* source, void* destination, int32_t count);
void ConvertUInt16ToUInt32(const void* source, void* destination, int32_t count);
void ConvertUInt16ToUInt8(const void* source, void* destination, int32_t count);

void ConvertUInt8ToFloat64(const void* source, void* destination, int32_t count);
void ConvertUInt8ToFloat32(const void* source, void* destination, int32_t count);
void ConvertUInt8ToInt32(const void* source, void* destination, int32_t count);
void ConvertUInt8ToInt16(const void* source, void* destination, int32_t count);
void ConvertUInt8ToInt8(const void* source, void* destination, int32_t count);
void ConvertUInt8ToUInt32(const void* source, void* destination, int32_t count);
void ConvertUInt8ToUInt16(const void* source, void* destination, int32_t count);

// Reverses the byte order of each item in place (item size 1 changes nothing).
void ReverseItemBytes(void* data, int32_t itemSize, int32_t count);

// In place, each element x becomes (x + offset) x multiplier, computed in
// 64-bit floating point and stored by the conversion rules above (integers
// wrap). Nothing is done when the offset is 0 and the multiplier 1, nor for
// complex, text or unknown types.
void ScaleNumbers(int32_t numType, void* data, const double* offset, const double* multiplier,
                  int32_t count);
void ScaleFloat64s(void* data, const double* offset, const double* multiplier, int32_t count);
void ScaleFloat32s(void* data, const double* offset, const double* multiplier, int32_t count);
void ScaleInt32s(void* data, const double* offset, const double* multiplier, int32_t count);
void ScaleInt16s(void* data, const double* offset, const double* multiplier, int32_t count);
void ScaleInt8s(void* data, const double* offset, const double* multiplier, int32_t count);
void ScaleUInt32s(void* data, const double* offset, const double* multiplier, int32_t count);
void ScaleUInt16s(void* data, const double* offset, const double* multiplier, int32_t count);
void ScaleUInt8s(void* data, const double* offset, const double* multiplier, int32_t count);

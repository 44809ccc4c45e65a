// Number types: their descriptions, the conversion matrix, byte reversal and
// scaling in place.
#include <orvik/numeric_conversion.h>

#include "numeric_elements.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace numeric_elements;

// Ties a type code without the complex bit to the bytes of one number and its format. The same
// rows serve both directions: DescribeNumType searches by code, ComposeNumType by size and format.
struct NumTypeDescription {
    int32_t type;
    int32_t size;
    int32_t format;
};

// Each pair of size and format occurs once, so ComposeNumType has a single answer. A second row
// with the same pair would never be found from that side.
constexpr NumTypeDescription kNumTypes[] = {
    {kNumTypeFloat32, 4, kNumFormatFloat},    {kNumTypeFloat64, 8, kNumFormatFloat},
    {kNumTypeInt8, 1, kNumFormatSigned},      {kNumTypeInt16, 2, kNumFormatSigned},
    {kNumTypeInt32, 4, kNumFormatSigned},     {kNumTypeUInt8, 1, kNumFormatUnsigned},
    {kNumTypeUInt16, 2, kNumFormatUnsigned},  {kNumTypeUInt32, 4, kNumFormatUnsigned},
};

// The element types in the order of the conversion matrix.
enum Element { EFloat64, EFloat32, EInt32, EInt16, EInt8, EUInt32, EUInt16, EUInt8, kElementCount };

struct ElementDescription {
    int32_t size;
    int32_t format;
};

// The rows must stay in the order of Element: the index found here is used directly as row or
// column of kConverters, so a row moved alone would pick the converter of another type.
constexpr ElementDescription kElements[kElementCount] = {
    {8, kNumFormatFloat},  {4, kNumFormatFloat},    {4, kNumFormatSigned},
    {2, kNumFormatSigned}, {1, kNumFormatSigned},   {4, kNumFormatUnsigned},
    {2, kNumFormatUnsigned}, {1, kNumFormatUnsigned},
};

// -1 for a description that names no element type.
int ElementOf(int32_t size, int32_t format) {
    // Size and format must both match, for example 2 bytes and signed give index 3, EInt16, while
    // 2 bytes and float match no row.
    for (int e = 0; e < kElementCount; ++e)
        if (kElements[e].size == size && kElements[e].format == format) return e;
    return -1;
}

using Converter = void (*)(const void*, void*, int32_t);

// Row: source; column: destination. The diagonal is the plain copy.
constexpr Converter kConverters[kElementCount][kElementCount] = {
    {nullptr, ConvertFloat64ToFloat32, ConvertFloat64ToInt32, ConvertFloat64ToInt16,
     ConvertFloat64ToInt8, ConvertFloat64ToUInt32, ConvertFloat64ToUInt16, ConvertFloat64ToUInt8},
    {ConvertFloat32ToFloat64, nullptr, ConvertFloat32ToInt32, ConvertFloat32ToInt16,
     ConvertFloat32ToInt8, ConvertFloat32ToUInt32, ConvertFloat32ToUInt16, ConvertFloat32ToUInt8},
    {ConvertInt32ToFloat64, ConvertInt32ToFloat32, nullptr, ConvertInt32ToInt16, ConvertInt32ToInt8,
     ConvertInt32ToUInt32, ConvertInt32ToUInt16, ConvertInt32ToUInt8},
    {ConvertInt16ToFloat64, ConvertInt16ToFloat32, ConvertInt16ToInt32, nullptr, ConvertInt16ToInt8,
     ConvertInt16ToUInt32, ConvertInt16ToUInt16, ConvertInt16ToUInt8},
    {ConvertInt8ToFloat64, ConvertInt8ToFloat32, ConvertInt8ToInt32, ConvertInt8ToInt16, nullptr,
     ConvertInt8ToUInt32, ConvertInt8ToUInt16, ConvertInt8ToUInt8},
    {ConvertUInt32ToFloat64, ConvertUInt32ToFloat32, ConvertUInt32ToInt32, ConvertUInt32ToInt16,
     ConvertUInt32ToInt8, nullptr, ConvertUInt32ToUInt16, ConvertUInt32ToUInt8},
    {ConvertUInt16ToFloat64, ConvertUInt16ToFloat32, ConvertUInt16ToInt32, ConvertUInt16ToInt16,
     ConvertUInt16ToInt8, ConvertUInt16ToUInt32, nullptr, ConvertUInt16ToUInt8},
    {ConvertUInt8ToFloat64, ConvertUInt8ToFloat32, ConvertUInt8ToInt32, ConvertUInt8ToInt16,
     ConvertUInt8ToInt8, ConvertUInt8ToUInt32, ConvertUInt8ToUInt16, nullptr},
};

// Equal types: a copy when the buffers differ; -1 either way.
int32_t CopySameType(const void* source, void* destination, int32_t count, int32_t size) {
    // The count is tested before it is widened to size_t, where a negative one would become a huge
    // length. memmove allows the two buffers to overlap in part.
    if (source != destination && count > 0) std::memmove(destination, source, size_t(count) * size_t(size));
    return -1;
}

// The step shared by ConvertNumbers and the ConvertFrom... functions. The source is already an
// Element; only the destination has to be looked up. The result is -1 when both types are equal
// and 0 after a conversion.
int32_t ConvertFrom(Element source, const void* from, void* to, int32_t count,
                    int32_t destinationFormat, int32_t destinationSize) {
    int destination = ElementOf(destinationSize, destinationFormat);
    if (destination < 0) return 0;
    // Equal types must leave here: the diagonal of kConverters holds null pointers, and the call
    // below would go through one.
    if (destination == source) return CopySameType(from, to, count, destinationSize);
    kConverters[source][destination](from, to, count);
    return 0;
}

// Computes (value + offset) * multiplier for each element in place, the offset first: 10 with
// offset 2 and multiplier 3 becomes 36, not 32.
template <class T>
void ScaleArray(void* data, const double* offset, const double* multiplier, int32_t count) {
    auto* bytes = static_cast<unsigned char*>(data);
    // Both factors are read once before the loop, so they stay the same for all elements even if
    // they lie inside the data being scaled.
    const double add = *offset;
    const double times = *multiplier;
    for (int32_t i = 0; i < count; ++i) {
        T value;
        std::memcpy(&value, bytes + size_t(i) * sizeof(T), sizeof(T));
        // The arithmetic is done in double and brought back by the rule of the converters.
        // Integers lose their fraction and keep the low bits, without saturation: an Int16 of
        // 20000 times 2 gives 40000, stored as -25536. A Float32 result beyond its range becomes
        // an infinity.
        T scaled = ConvertElement<T>((double(value) + add) * times);
        std::memcpy(bytes + size_t(i) * sizeof(T), &scaled, sizeof(T));
    }
}

}  // namespace

// Splits a type code into its parts. The complex output receives the bit itself, not 1, and is
// written even when an error is returned; size and format are set only on success. The size is
// that of one real number, so complex Float64 data gives 8, not 16.
int32_t DescribeNumType(int32_t type, int32_t* size, int32_t* format, int32_t* complex) {
    *complex = type & kNumTypeComplexBit;
    int32_t real = type & ~kNumTypeComplexBit;
    // Text has no row in the table and would end as an invalid type; testing it first gives it an
    // error code of its own.
    if (real == kNumTypeText) return kErrTextNumType;
    for (const NumTypeDescription& d : kNumTypes) {
        if (d.type == real) {
            *size = d.size;
            *format = d.format;
            return 0;
        }
    }
    return kErrInvalidNumType;
}

// The reverse of DescribeNumType for real types. Size and format cannot express complex data, so
// the code comes back without that bit. On an error the output is left untouched.
int32_t ComposeNumType(int32_t size, int32_t format, int32_t* type) {
    for (const NumTypeDescription& d : kNumTypes) {
        if (d.size == size && d.format == format) {
            *type = d.type;
            return 0;
        }
    }
    return kErrInvalidNumType;
}

// Returns 1 when either description names no element type, -1 when both types are equal and the
// data was at most copied, and 0 after a conversion. Callers must therefore not take every nonzero
// result as a failure.
int32_t ConvertNumbers(const void* source, void* destination, int32_t count, int32_t sourceSize,
                       int32_t sourceFormat, int32_t destinationSize, int32_t destinationFormat) {
    int from = ElementOf(sourceSize, sourceFormat);
    int to = ElementOf(destinationSize, destinationFormat);
    // Both sides are checked before anything is written. ConvertFrom answers 0 for an unknown
    // destination, so the 1 has to come from here.
    if (from < 0 || to < 0) return 1;
    // ConvertFrom takes the format before the size, the reverse of this function's own order. Both
    // are int32_t, so the compiler would not notice a swap.
    return ConvertFrom(Element(from), source, destination, count, destinationFormat, destinationSize);
}

// The same conversion with type codes in place of sizes and formats. Text, unknown and complex
// codes on either side give 1 with nothing written; otherwise the results are those of
// ConvertNumbers.
int32_t ConvertNumbersByType(const void* source, void* destination, int32_t count,
                             int32_t sourceType, int32_t destinationType) {
    int32_t sourceSize, sourceFormat, sourceComplex;
    int32_t destinationSize, destinationFormat, destinationComplex;
    // The order of the tests matters: a failed description leaves its size and format unset, and
    // the early return keeps them from being read.
    if (DescribeNumType(sourceType, &sourceSize, &sourceFormat, &sourceComplex) != 0 ||
        DescribeNumType(destinationType, &destinationSize, &destinationFormat, &destinationComplex) != 0 ||
        sourceComplex != 0 || destinationComplex != 0)
        return 1;
    return ConvertNumbers(source, destination, count, sourceSize, sourceFormat, destinationSize,
                          destinationFormat);
}

// This and the seven functions after it fix the source type and leave the rest to ConvertFrom.
// Here a Float64 destination is the equal case, which copies and returns -1.
int32_t ConvertFromFloat64(const void* source, void* destination, int32_t count,
                           int32_t destinationFormat, int32_t destinationSize) {
    return ConvertFrom(EFloat64, source, destination, count, destinationFormat, destinationSize);
}
int32_t ConvertFromFloat32(const void* source, void* destination, int32_t count,
                           int32_t destinationFormat, int32_t destinationSize) {
    return ConvertFrom(EFloat32, source, destination, count, destinationFormat, destinationSize);
}
int32_t ConvertFromInt32(const void* source, void* destination, int32_t count,
                         int32_t destinationFormat, int32_t destinationSize) {
    return ConvertFrom(EInt32, source, destination, count, destinationFormat, destinationSize);
}
int32_t ConvertFromInt16(const void* source, void* destination, int32_t count,
                         int32_t destinationFormat, int32_t destinationSize) {
    return ConvertFrom(EInt16, source, destination, count, destinationFormat, destinationSize);
}
int32_t ConvertFromInt8(const void* source, void* destination, int32_t count,
                        int32_t destinationFormat, int32_t destinationSize) {
    return ConvertFrom(EInt8, source, destination, count, destinationFormat, destinationSize);
}
int32_t ConvertFromUInt32(const void* source, void* destination, int32_t count,
                          int32_t destinationFormat, int32_t destinationSize) {
    return ConvertFrom(EUInt32, source, destination, count, destinationFormat, destinationSize);
}
int32_t ConvertFromUInt16(const void* source, void* destination, int32_t count,
                          int32_t destinationFormat, int32_t destinationSize) {
    return ConvertFrom(EUInt16, source, destination, count, destinationFormat, destinationSize);
}
int32_t ConvertFromUInt8(const void* source, void* destination, int32_t count,
                         int32_t destinationFormat, int32_t destinationSize) {
    return ConvertFrom(EUInt8, source, destination, count, destinationFormat, destinationSize);
}

// Turns the bytes of each item around in place: 01 02 03 04 becomes 04 03 02 01. For complex data
// the item must be one component, with the count doubled; reversing a whole pair would also
// exchange its two parts.
void ReverseItemBytes(void* data, int32_t itemSize, int32_t count) {
    // One-byte items have no order to change, and a size of zero or less gives no item to work on.
    if (itemSize <= 1) return;
    auto* bytes = static_cast<unsigned char*>(data);
    for (int32_t i = 0; i < count; ++i) {
        // Both factors are widened before the product: with 64-bit sizes, 300 million items of 8
        // bytes reach offset 2400000000, beyond an int32_t.
        unsigned char* item = bytes + size_t(i) * size_t(itemSize);
        std::reverse(item, item + itemSize);
    }
}

// The eight scalers share one signature, so that ScaleNumbers can hold them in a table and choose
// by type code.
void ScaleFloat64s(void* data, const double* offset, const double* multiplier, int32_t count) {
    ScaleArray<Float64>(data, offset, multiplier, count);
}
void ScaleFloat32s(void* data, const double* offset, const double* multiplier, int32_t count) {
    ScaleArray<Float32>(data, offset, multiplier, count);
}
void ScaleInt32s(void* data, const double* offset, const double* multiplier, int32_t count) {
    ScaleArray<Int32>(data, offset, multiplier, count);
}
void ScaleInt16s(void* data, const double* offset, const double* multiplier, int32_t count) {
    ScaleArray<Int16>(data, offset, multiplier, count);
}
void ScaleInt8s(void* data, const double* offset, const double* multiplier, int32_t count) {
    ScaleArray<Int8>(data, offset, multiplier, count);
}
void ScaleUInt32s(void* data, const double* offset, const double* multiplier, int32_t count) {
    ScaleArray<UInt32>(data, offset, multiplier, count);
}
void ScaleUInt16s(void* data, const double* offset, const double* multiplier, int32_t count) {
    ScaleArray<UInt16>(data, offset, multiplier, count);
}
void ScaleUInt8s(void* data, const double* offset, const double* multiplier, int32_t count) {
    ScaleArray<UInt8>(data, offset, multiplier, count);
}

// Scales by a type code known only at run time. The whole code is compared, so a complex bit keeps
// it from matching any row.
void ScaleNumbers(int32_t numType, void* data, const double* offset, const double* multiplier,
                  int32_t count) {
    // Offset 0 with multiplier 1 changes no value, so the pass over the data is saved. Both
    // pointers are read before the type is looked at and must be valid even for a type that is
    // then left alone.
    if (*offset == 0 && *multiplier == 1) return;
    using Scaler = void (*)(void*, const double*, const double*, int32_t);
    struct TypeScaler {
        int32_t type;
        Scaler scale;
    };
    // Rows are found by their code, not by position, so their order is free, unlike that of
    // kElements.
    static constexpr TypeScaler kScalers[] = {
        {kNumTypeFloat64, ScaleFloat64s}, {kNumTypeFloat32, ScaleFloat32s},
        {kNumTypeInt32, ScaleInt32s},     {kNumTypeInt16, ScaleInt16s},
        {kNumTypeInt8, ScaleInt8s},       {kNumTypeUInt32, ScaleUInt32s},
        {kNumTypeUInt16, ScaleUInt16s},   {kNumTypeUInt8, ScaleUInt8s},
    };
    // Complex and text data, and unknown codes, are left as they are.
    for (const TypeScaler& s : kScalers)
        if (s.type == numType) return s.scale(data, offset, multiplier, count);
}

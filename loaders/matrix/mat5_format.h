// The level-5 MAT-file as the MAT-file libraries read it for Marvo: a
// 128-byte header, then data elements, each a tag (its data type and byte
// count) and its data. A matrix element holds sub-elements: the array flags
// (the class in their low byte), the dimensions, the name, the real part and
// an imaginary part; a compressed element holds one matrix element deflated.
// Numbers are in the order the header's mark gives ("IM": little-endian).
#pragma once

#include <loaders/record_fields.h>

#include <cstdint>

namespace marvo {

constexpr uint32_t kMat5HeaderSize = 128;
constexpr uint32_t kMat5TagSize = 8;

// Data types of the elements.
enum : uint32_t {
    kMiInt8 = 1,
    kMiInt32 = 5,
    kMiUInt32 = 6,
    kMiMatrix = 14,
    kMiCompressed = 15,
};

// The fields a load acts on, each from the start of its record: the file
// header, an element's tag (the long form: a small element keeps the type
// and the count in the two 16-bit halves of its first word), the class of
// the array flags' data, and each dimension.
namespace mat5_fields {
inline constexpr RecordField kVersion{"version", 124, FieldType::U16, FieldRole::Code, 0x0200};
inline constexpr RecordField kByteOrderMark{"byte-order mark", 126, FieldType::U16, FieldRole::Code};
inline constexpr RecordField kHeader[] = {kVersion, kByteOrderMark};
inline constexpr RecordField kDataType{"data type", 0, FieldType::U32, FieldRole::Code, 20};
inline constexpr RecordField kByteCount{"byte count", 4, FieldType::U32, FieldRole::Count};
inline constexpr RecordField kTag[] = {kDataType, kByteCount};
inline constexpr RecordField kSmallDataType{"data type", 0, FieldType::U16, FieldRole::Code, 20};
inline constexpr RecordField kSmallByteCount{"byte count", 2, FieldType::U16, FieldRole::Count};
inline constexpr RecordField kArrayClass{"array class", 0, FieldType::U8, FieldRole::Code, 20};
inline constexpr RecordField kDimension{"dimension", 0, FieldType::I32, FieldRole::Count};
}  // namespace mat5_fields

}  // namespace marvo

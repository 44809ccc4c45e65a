// The level-4 MAT-file: a sequence of matrices, each a 20-byte header, the
// name and the data, with no file header. The header's five 32-bit fields
// are in the writer's byte order, which a reader finds by trial.
#pragma once

#include <loaders/record_fields.h>
#include <orvik/byte_reader.h>

#include <cstdint>

namespace marvo {

constexpr int32_t kMat4HeaderSize = 20;
// Names are 1 to 18 bytes with their terminator.
constexpr int32_t kMat4MaxNameLength = 18;

// Machine-format digit M.
enum : int32_t {
    kMat4VaxD = 2,  // VAX D-float: not loadable
    kMat4VaxG = 3,  // VAX G-float: converted to IEEE
};
// Kind digit T.
constexpr int32_t kMat4Text = 1;

// The header's five fields, each 32 bits in the writer's order.
namespace mat4_fields {
// An unknown machine-format digit (4000: the Cray format).
inline constexpr RecordField kType{"type", 0, FieldType::I32, FieldRole::Code, 4000};
inline constexpr RecordField kRows{"rows", 4, FieldType::I32, FieldRole::Count};
inline constexpr RecordField kColumns{"columns", 8, FieldType::I32, FieldRole::Count};
inline constexpr RecordField kImaginary{"imaginary flag", 12, FieldType::I32, FieldRole::Code, 2};
inline constexpr RecordField kNameLength{"name length", 16, FieldType::I32, FieldRole::Count};
inline constexpr RecordField kHeader[] = {kType, kRows, kColumns, kImaginary, kNameLength};
static_assert(kNameLength.offset + 4 == kMat4HeaderSize);
}  // namespace mat4_fields

struct Mat4Header {
    int32_t type = 0;        // decimal digits M O P T
    int32_t rows = 0;        // mrows
    int32_t columns = 0;     // ncols
    int32_t imaginary = 0;   // imagf: 1 when an imaginary part follows
    int32_t nameLength = 0;  // namlen, terminator included
    int32_t machine = 0, order = 0, precision = 0, kind = 0;

    static Mat4Header Read(const uint8_t (&bytes)[kMat4HeaderSize], orvik::ByteOrder order);
    // The digits and fields a level-4 matrix can have.
    bool Valid() const;
};

// One precision digit P.
struct Mat4Precision {
    int32_t size;     // bytes per element
    int32_t kind;     // 1 signed, 2 unsigned, 3 float
    int32_t numType;
};
// The precision of a digit; null for one outside the table.
const Mat4Precision* Mat4PrecisionToType(int32_t precision);

// VAX G-float to IEEE in place, after byte-order handling: the exponent of
// each element that is not all zero bits is lowered by 2.
void ConvertVaxFloats(void* data, int32_t count);
void ConvertVaxDoubles(void* data, int32_t count);

}  // namespace marvo

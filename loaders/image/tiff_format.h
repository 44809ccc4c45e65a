// The TIFF file's numbers: header, tags, field types and the values of the
// fields the reader acts on.
#pragma once

#include <loaders/record_fields.h>

#include <cstdint>

namespace rastin::tiff {

constexpr uint16_t kVersion = 42;
constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kEntrySize = 12;

enum Tag : uint16_t {
    NewSubfileType = 254,
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    PhotometricInterpretation = 262,
    Threshholding = 263,
    CellWidth = 264,
    CellLength = 265,
    FillOrder = 266,
    StripOffsets = 273,
    Orientation = 274,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    StripByteCounts = 279,
    MinSampleValue = 280,
    MaxSampleValue = 281,
    XResolution = 282,
    YResolution = 283,
    PlanarConfiguration = 284,
    GrayResponseUnit = 290,
    GrayResponseCurve = 291,
    ResolutionUnit = 296,
    PageNumber = 297,
    Predictor = 317,
    ColorMap = 320,
};

enum FieldType : uint16_t {
    Byte = 1,
    Ascii = 2,
    Short = 3,
    Long = 4,
    Rational = 5,
    // Read as 16-bit values, as the files this reader has always taken write it.
    Type6 = 6,
    // Four bytes taken as they stand.
    Type32768 = 32768,
};

// Size of one value of a field type, and the unit its bytes are swapped in
// for a big-endian file (1: not swapped).
struct FieldTypeInfo {
    uint16_t type;
    uint8_t size;
    uint8_t swapUnit;
};

constexpr FieldTypeInfo kFieldTypes[] = {
    {Byte, 1, 1},  {Ascii, 1, 1}, {Short, 2, 2},     {Long, 4, 4},
    {Rational, 8, 4}, {Type6, 2, 2}, {Type32768, 4, 1},
};

// The field type's entry; null for a type outside the table.
inline const FieldTypeInfo* FindFieldType(uint16_t type) {
    for (const FieldTypeInfo& info : kFieldTypes)
        if (info.type == type) return &info;
    return nullptr;
}

// The failure of a lookup of a field type outside the table.
constexpr int32_t kUnlistedFieldType = -1;

enum CompressionScheme : uint16_t {
    NoCompression = 1,
    CcittHuffman = 2,
    Lzw = 5,
    PackBits = 32773,
};

// The fields of a TIFF file a load acts on: the header's (from the
// byte-order mark), an image file directory's entry count and the link to
// the next directory (after the entries), each entry's own fields, and what
// the value of each tag the reader takes decides.
namespace fields {
inline constexpr RecordField kVersion{"version", 2, ::FieldType::U16, FieldRole::Code, 43};
inline constexpr RecordField kFirstDirectory{"first directory", 4, ::FieldType::U32, FieldRole::Reference};
inline constexpr RecordField kHeader[] = {kVersion, kFirstDirectory};
inline constexpr RecordField kEntryCount{"entry count", 0, ::FieldType::U16, FieldRole::Count};
inline constexpr RecordField kNextDirectory{"next directory", 0, ::FieldType::U32, FieldRole::Reference};
inline constexpr RecordField kTag{"tag", 0, ::FieldType::U16, FieldRole::Code, 0x7FFF};
inline constexpr RecordField kType{"field type", 2, ::FieldType::U16, FieldRole::Code, 13};
inline constexpr RecordField kValueCount{"value count", 4, ::FieldType::U32, FieldRole::Count};
inline constexpr RecordField kEntry[] = {kTag, kType, kValueCount};
// The value field, at 8 in the entry: the values themselves when they fit
// in its four bytes (a SHORT in the first two), else where they are.
constexpr uint32_t kValueOffset = 8;
}  // namespace fields

struct TagValueRole {
    uint16_t tag;
    FieldRole role;
};
// What the value of each tag the reader takes decides: a size or count, a
// kind, or (for arrays of offsets) where the data lies.
inline constexpr TagValueRole kTagValueRoles[] = {
    {ImageWidth, FieldRole::Count},        {ImageLength, FieldRole::Count},
    {BitsPerSample, FieldRole::Code},      {Compression, FieldRole::Code},
    {PhotometricInterpretation, FieldRole::Code}, {Threshholding, FieldRole::Code},
    {CellWidth, FieldRole::Count},         {CellLength, FieldRole::Count},
    {FillOrder, FieldRole::Code},          {StripOffsets, FieldRole::Reference},
    {Orientation, FieldRole::Code},        {SamplesPerPixel, FieldRole::Count},
    {RowsPerStrip, FieldRole::Count},      {StripByteCounts, FieldRole::Count},
    {MinSampleValue, FieldRole::Count},    {MaxSampleValue, FieldRole::Count},
    {XResolution, FieldRole::Count},       {YResolution, FieldRole::Count},
    {PlanarConfiguration, FieldRole::Code}, {GrayResponseUnit, FieldRole::Code},
    {ResolutionUnit, FieldRole::Code},     {PageNumber, FieldRole::Count},
    {Predictor, FieldRole::Code},          {ColorMap, FieldRole::Reference},
};

// Whether the reader takes the tag's values.
constexpr bool TakesTag(uint16_t tag) {
    for (const TagValueRole& t : kTagValueRoles)
        if (t.tag == tag) return true;
    return false;
}

constexpr uint16_t kPlanarContiguous = 1;
constexpr uint16_t kPhotometricSeparated = 5;  // CMYK inks
constexpr uint16_t kPredictorHorizontal = 2;

}  // namespace rastin::tiff

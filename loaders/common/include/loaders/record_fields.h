// The fields of the loaders' records, and typed reads of a tree record's
// kept bytes. After the byte-order step every mapped field of a tree record
// is little-endian, so the fields are read as such at their offsets, never
// through a cast of the buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// How a field is stored.
enum class FieldType : uint8_t { U8, I8, U16, I16, I32, U32, F32, F64 };

constexpr size_t FieldWidth(FieldType type) {
    switch (type) {
    case FieldType::U8:
    case FieldType::I8: return 1;
    case FieldType::U16:
    case FieldType::I16: return 2;
    case FieldType::I32:
    case FieldType::U32:
    case FieldType::F32: return 4;
    case FieldType::F64: return 8;
    }
    return 0;
}

// What a field's value decides, and so what a damaged value of it can do to
// a load: how many of something there are (points, records, bytes, or a
// duration that counts samples), which kind of something it is (a format, a
// class, a mode, a switch), or which other record or place of the file it
// names.
enum class FieldRole : uint8_t { Count, Code, Reference };

// A field of a record that a reader acts on. Each reader keeps a table of
// the fields it reads beside its record type and reads them through it, so
// that the record sweeps of the tests reach every field it reads, also one
// added later.
struct RecordField {
    const char* name;
    uint32_t offset;  // from the record's first byte
    FieldType type;
    FieldRole role;
    // For a code or a reference: a value no file holds there (an unknown
    // format, a record the file lacks) besides the extremes of the type; 0
    // when the extremes are enough.
    int64_t unknown = 0;
};

// The bytes a table's fields cover together.
template <size_t N>
constexpr size_t FieldsWidth(const RecordField (&fields)[N]) {
    size_t bytes = 0;
    for (const RecordField& field : fields) bytes += FieldWidth(field.type);
    return bytes;
}

template <size_t N>
struct KeptRecord {
    std::array<uint8_t, N> bytes{};

    uint8_t U8(const RecordField& f) const { return U8(f.offset); }
    int8_t I8(const RecordField& f) const { return I8(f.offset); }
    uint16_t U16(const RecordField& f) const { return U16(f.offset); }
    int16_t I16(const RecordField& f) const { return I16(f.offset); }
    int32_t I32(const RecordField& f) const { return I32(f.offset); }
    float F32(const RecordField& f) const { return F32(f.offset); }
    double F64(const RecordField& f) const { return F64(f.offset); }

    uint8_t U8(size_t offset) const { return bytes[offset]; }
    int8_t I8(size_t offset) const { return int8_t(bytes[offset]); }
    uint16_t U16(size_t offset) const { return uint16_t(Little(offset, 2)); }
    int16_t I16(size_t offset) const { return int16_t(Little(offset, 2)); }
    int32_t I32(size_t offset) const { return int32_t(uint32_t(Little(offset, 4))); }
    float F32(size_t offset) const {
        uint32_t bits = uint32_t(Little(offset, 4));
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    double F64(size_t offset) const {
        uint64_t bits = Little(offset, 8);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    // Fixed-width text: at most `width` bytes, ended early by a zero.
    template <size_t W>
    void Text(size_t offset, char (&out)[W]) const {
        static_assert(W > 0);
        size_t n = 0;
        while (n + 1 < W && offset + n < N && bytes[offset + n] != 0) {
            out[n] = char(bytes[offset + n]);
            ++n;
        }
        out[n] = '\0';
    }

    void SetI32(size_t offset, int32_t v) {
        for (size_t i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(uint32_t(v) >> (8 * i));
    }
    void SetF64(size_t offset, double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (size_t i = 0; i < 8; ++i) bytes[offset + i] = uint8_t(bits >> (8 * i));
    }

private:
    uint64_t Little(size_t offset, size_t width) const {
        uint64_t v = 0;
        for (size_t i = 0; i < width; ++i) v |= uint64_t(bytes[offset + i]) << (8 * i);
        return v;
    }
};

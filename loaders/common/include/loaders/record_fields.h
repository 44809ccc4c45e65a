// Typed fields of a kept record. After the byte-order step every mapped field
// of a tree record is little-endian, so the fields are read as such at their
// offsets, never through a cast of the buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

template <size_t N>
struct KeptRecord {
    std::array<uint8_t, N> bytes{};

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

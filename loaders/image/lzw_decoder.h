// The LZW code stream of TIFF strips: codes of 9 to 12 bits, most
// significant bit first, with the string table's early change of width.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace rastin {

constexpr uint16_t kLzwClear = 256;
constexpr uint16_t kLzwEndOfInformation = 257;
constexpr uint16_t kLzwFirstFree = 258;
constexpr uint32_t kLzwTableSize = 4096;

// Unpacking failures: the table ran full without a Clear, the bytes ended
// before EndOfInformation.
constexpr int32_t kLzwTableOverflow = -44;
constexpr int32_t kLzwCodesRanOut = -33;

struct LzwTableEntry {
    uint8_t suffix = 0;
    uint16_t length = 0;        // strings reach 4095 bytes: wider than a byte
    uint16_t prefix = 0xFFFF;   // none
};

// Splits the strip's bytes into codes, up to and including EndOfInformation:
// 0, or one of the failures above.
int32_t UnpackLzwCodes(std::span<const uint8_t> bytes, std::vector<uint16_t>& codes);

// Decodes the codes into out (never past its end); the number of bytes
// written, or -1 when the stream is not decodable (no Clear first, or a code
// beyond the table).
int64_t DecodeLzwCodes(std::span<const uint16_t> codes, std::span<uint8_t> out);

}  // namespace rastin

#include "lzw_decoder.h"

#include "rastin_errors.h"
#include "tiff_decoder.h"

namespace rastin {

int32_t UnpackLzwCodes(std::span<const uint8_t> bytes, std::vector<uint16_t>& codes) {
    codes.clear();
    // A code takes at least 9 bits: the list never needs more room.
    codes.reserve(bytes.size() * 8 / 9 + 1);
    // The bytes are read as 16-bit words, first byte high; an odd count is
    // rounded up with a zero byte.
    size_t padded = (bytes.size() + 1) & ~size_t(1);
    size_t next = 0;
    uint32_t buffer = 0;
    uint32_t bits = 0;
    uint32_t width = 9;
    uint32_t counter = kLzwFirstFree;
    for (;;) {
        while (bits < width) {
            if (next >= padded) return kLzwCodesRanOut;
            uint8_t byte = next < bytes.size() ? bytes[next] : 0;
            ++next;
            buffer = buffer << 8 | byte;
            bits += 8;
        }
        bits -= width;
        uint32_t code = (buffer >> bits) & ((1u << width) - 1);
        codes.push_back(uint16_t(code));
        if (code == kLzwEndOfInformation) return 0;
        if (code == kLzwClear) {
            width = 9;
            counter = kLzwFirstFree;
            continue;
        }
        ++counter;
        // The counter runs one code ahead of the table, so the width grows
        // one code early, as TIFF writers do.
        if (counter == 512) width = 10;
        else if (counter == 1024) width = 11;
        else if (counter == 2048) width = 12;
        else if (counter >= kLzwTableSize && width == 12) return kLzwTableOverflow;
    }
}

int64_t DecodeLzwCodes(std::span<const uint16_t> codes, std::span<uint8_t> out) {
    std::vector<LzwTableEntry> table(kLzwTableSize);
    for (uint32_t i = 0; i < 256; ++i) table[i] = {uint8_t(i), 1, 0xFFFF};
    if (codes.empty() || codes[0] != kLzwClear) return -1;

    size_t written = 0;
    uint32_t nextFree = kLzwFirstFree;
    uint32_t previous = 0;
    uint8_t firstChar = 0;
    const size_t capacity = out.size();

    // Writes the string of code backwards from its end along the prefix
    // chain; false when it does not fit.
    auto writeString = [&](uint32_t code) -> bool {
        uint32_t length = table[code].length;
        if (length == 0) length = 1;
        if (length > capacity - written) return false;
        size_t end = written + length;
        uint32_t c = code;
        for (size_t p = end; p > written; --p) {
            if (c >= kLzwTableSize) break;
            out[p - 1] = table[c].suffix;
            c = table[c].prefix;
        }
        firstChar = out[written];
        written = end;
        return true;
    };

    for (size_t i = 0; i < codes.size(); ++i) {
        uint32_t code = codes[i];
        if (code == kLzwEndOfInformation) break;
        if (code == kLzwClear) {
            nextFree = kLzwFirstFree;
            while (i + 1 < codes.size() && codes[i + 1] == kLzwClear) ++i;
            if (i + 1 >= codes.size() || codes[i + 1] == kLzwEndOfInformation) break;
            code = codes[++i];
            if (written >= capacity) break;
            out[written++] = uint8_t(code);
            previous = code;
            firstChar = uint8_t(code);
            continue;
        }
        if (code < nextFree) {
            if (!writeString(code)) break;
        } else if (code == nextFree) {
            // The string being defined: the previous one and its first byte.
            if (!writeString(previous)) break;
            if (written >= capacity) break;
            out[written++] = firstChar;
        } else {
            return -1;
        }
        LzwTableEntry& entry = table[nextFree];
        entry.suffix = firstChar;
        uint32_t previousLength = previous < kLzwTableSize ? table[previous].length : 0;
        entry.length = uint16_t(previousLength + 1);
        entry.prefix = uint16_t(previous);
        ++nextFree;
        previous = code;
        if (nextFree >= kLzwTableSize) break;
    }
    return int64_t(written);
}

int32_t TiffDecoder::DecodeLzwStrip(const HostBlock& bytes, uint32_t byteCount, DecodedStrip& out) {
    const TiffDirectoryFields& f = fields_;
    // Rows padded to 32 bits, plus some slack, for the rows this strip holds.
    uint64_t rowBits = uint64_t(f.bitsPerSample) * f.samplesPerPixel * f.imageWidth;
    uint64_t rows = EffectiveRowsPerStrip();
    uint64_t capacity = (rowBits + 31) / 32 * 4 * rows + 128;
    std::vector<uint16_t> codes;
    if (UnpackLzwCodes(std::span(bytes.data(), byteCount), codes) != 0) return 0;
    HostBlock block = HostBlock::Allocate(capacity);
    if (!block) return kOutOfMemory;
    int64_t written = DecodeLzwCodes(codes, block.bytes());
    if (written < 0) return 0;
    out.block = std::move(block);
    out.size = uint32_t(written);
    out.given = out.size;
    return 0;
}

}  // namespace rastin

// Reading pictures in the forms the host writes them: PNG files (inflated
// by the plug-in's own inflater), BMP files and enhanced metafiles of one
// bitmap. Every count and offset a file gives is checked against the bytes
// there are before it is used.
#include "picture_files.h"

#include "inflate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace dalvex {

// The readers' pieces, under a name of their own (the plug-in is compiled
// in unity batches, where every file's unnamed namespace is one).
namespace picture_reading {

// Bytes are joined by shifts, so the result depends on neither the machine's byte order nor the
// pointer's alignment. The caller must have checked that the bytes are there.
uint32_t Big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Little32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Little16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Takes 64-bit sides so that a 32-bit width from a file cannot turn negative on the way in. The
// sides are compared before they are multiplied, which keeps the product small.
bool SizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kLargestPictureSide && height <= kLargestPictureSide &&
           width * height <= kLargestPicturePixels;
}

// Sets the size and a zeroed pixel for every position, row by row from the top. A refused size
// leaves the image untouched.
bool Begin(PictureImage* image, int32_t width, int32_t height) {
    if (!SizeAllowed(width, height)) return false;
    image->width = width;
    image->height = height;
    image->pixels.assign(size_t(width) * size_t(height), 0);
    return true;
}

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// A colour of the given opacity laid over white.
uint32_t OverWhite(uint32_t r, uint32_t g, uint32_t b, uint32_t alpha) {
    // The 127 rounds to the nearest value: black at alpha 128 gives (0 + 255 * 127 + 127) / 255 =
    // 127. Alpha 255 returns the colour unchanged and alpha 0 gives 255.
    auto mix = [alpha](uint32_t c) { return (c * alpha + 255 * (255 - alpha) + 127) / 255; };
    return Rgb(mix(r), mix(g), mix(b));
}

// ---- PNG ----------------------------------------------------------------------------------

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The IHDR fields that decide how rows are laid out. Valid must have passed before RowBytes or the
// pixel readers are used, as they rely on a known colour type and depth.
struct PngHeader {
    uint32_t width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    int Channels() const {
        switch (colorType) {
        case 0: return 1;
        case 2: return 3;
        case 3: return 1;
        case 4: return 2;
        case 6: return 4;
        // Zero channels marks an unknown colour type, which Valid refuses.
        default: return 0;
        }
    }
    bool Valid() const {
        // Grey takes every depth, palette indices stop at 8 bits, and the types with several
        // channels allow only 8 or 16.
        const bool depthFits = colorType == 0   ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                               : colorType == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                                                : (depth == 8 || depth == 16);
        return Channels() != 0 && depthFits && interlace <= 1 && SizeAllowed(width, height);
    }
    // Bytes of a row of w pixels, its filter byte not counted.
    size_t RowBytes(uint32_t w) const { return (size_t(w) * size_t(Channels() * depth) + 7) / 8; }
};

// The seven passes of an interlaced image: first column and row, steps.
constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Predicts a byte from its left (a), upper (b) and upper-left (c) neighbours by taking the one
// nearest to a + b - c. With 10, 20 and 15 the estimate is 15, so c is returned. Ties must go to
// a, then b, as the encoder resolves them the same way; another order would corrupt the rest of
// the image.
uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The rows of one pass unfiltered in place (each after its filter byte).
bool Unfilter(uint8_t* data, size_t rowBytes, uint32_t rows, size_t pixelBytes) {
    // There is no row above the first one of a pass, and neighbours outside the image count as 0.
    const uint8_t* previous = nullptr;
    for (uint32_t y = 0; y < rows; ++y) {
        const uint8_t filter = data[0];
        uint8_t* row = data + 1;
        for (size_t i = 0; i < rowBytes; ++i) {
            // The left neighbour is the same byte of the previous pixel, already restored because
            // the row is worked from left to right.
            const int a = i >= pixelBytes ? row[i - pixelBytes] : 0;
            const int b = previous != nullptr ? previous[i] : 0;
            const int c = previous != nullptr && i >= pixelBytes ? previous[i - pixelBytes] : 0;
            switch (filter) {
            case 0: break;
            case 1: row[i] = uint8_t(row[i] + a); break;
            case 2: row[i] = uint8_t(row[i] + b); break;
            // The sum is formed as int, so it keeps its ninth bit before halving; only the final
            // result wraps to 8 bits.
            case 3: row[i] = uint8_t(row[i] + (a + b) / 2); break;
            case 4: row[i] = uint8_t(row[i] + Paeth(a, b, c)); break;
            default: return false;
            }
        }
        // The next row predicts from this one's restored bytes, so rows must be handled from top
        // to bottom.
        previous = row;
        data += rowBytes + 1;
    }
    return true;
}

// What PLTE and tRNS say about colour. The palette holds packed RGB, and paletteAlpha may be
// shorter than it. The key holds unscaled samples, of which a grey image uses only the first.
struct PngColours {
    std::vector<uint32_t> palette;
    std::vector<uint8_t> paletteAlpha;
    bool keyed = false;  // tRNS of a grey or RGB image: one colour is transparent
    uint32_t key[3] = {};
};

// Sample n of a row, of the header's depth (16 bits: the high byte's
// value is kept whole as a 16-bit number).
uint32_t Sample(const uint8_t* row, size_t n, int depth) {
    switch (depth) {
    case 16: return uint32_t(row[2 * n]) << 8 | row[2 * n + 1];
    case 8: return row[n];
    default: {
        // Samples below 8 bits are packed from the high bit down: sample 5 at depth 2 starts at
        // bit 10, so byte 1 is shifted right by 8 - 2 - 2 = 4 and masked with 3.
        const size_t bit = n * size_t(depth);
        return (row[bit / 8] >> (8 - depth - int(bit % 8))) & ((1u << depth) - 1);
    }
    }
}

// A sample scaled to 8 bits.
uint32_t To8(uint32_t v, int depth) {
    if (depth == 16) return v >> 8;
    if (depth == 8) return v;
    // The largest sample must become 255, so the value is scaled instead of shifted: 2 at depth 2
    // gives 2 * 255 / 3 = 170.
    return v * 255 / ((1u << depth) - 1);
}

// Turns pixel x of an unfiltered row into an opaque colour over white. It fails only for a palette
// index past the palette's end.
bool PngPixel(const PngHeader& h, const PngColours& c, const uint8_t* row, uint32_t x, uint32_t* out) {
    const int n = h.Channels();
    uint32_t s[4] = {};
    for (int k = 0; k < n; ++k) s[k] = Sample(row, size_t(x) * size_t(n) + size_t(k), h.depth);
    switch (h.colorType) {
    case 3: {
        if (s[0] >= c.palette.size()) return false;
        const uint32_t rgb = c.palette[s[0]];
        // tRNS may list fewer entries than the palette has; the remaining ones are opaque.
        const uint32_t alpha = s[0] < c.paletteAlpha.size() ? c.paletteAlpha[s[0]] : 255;
        *out = OverWhite(rgb >> 16, rgb >> 8 & 0xFF, rgb & 0xFF, alpha);
        return true;
    }
    case 0:
    case 4: {
        const uint32_t g = To8(s[0], h.depth);
        // The key is compared with the raw sample, before To8: two 16-bit greys that differ only
        // in their low byte would otherwise both become transparent.
        const uint32_t alpha = h.colorType == 4 ? To8(s[1], h.depth) : (c.keyed && s[0] == c.key[0] ? 0 : 255);
        *out = OverWhite(g, g, g, alpha);
        return true;
    }
    default: {
        const bool transparent = h.colorType == 2 && c.keyed && s[0] == c.key[0] && s[1] == c.key[1] && s[2] == c.key[2];
        const uint32_t alpha = h.colorType == 6 ? To8(s[3], h.depth) : (transparent ? 0 : 255);
        *out = OverWhite(To8(s[0], h.depth), To8(s[1], h.depth), To8(s[2], h.depth), alpha);
        return true;
    }
    }
}

// Walks the chunks up to IEND, gathering header, colours and compressed data, then inflates,
// unfilters and places the pixels. The caller has already matched the signature, so at least its 8
// bytes are there.
bool ReadPng(const uint8_t* bytes, size_t size, PictureImage* image) {
    size_t at = sizeof kPngSignature;
    PngHeader header;
    PngColours colours;
    std::vector<uint8_t> compressed;
    bool haveHeader = false, ended = false;
    while (!ended) {
        // A chunk is its data plus 12 bytes of length, type and checksum. Since at never passes
        // size, the subtraction cannot wrap, and a file that ends without IEND stops here.
        if (size - at < 12) return false;
        const uint32_t length = Big32(bytes + at);
        const uint8_t* type = bytes + at + 4;
        const uint8_t* data = bytes + at + 8;
        // Compared by subtraction, because adding 12 to a length near the 32-bit limit could wrap
        // where size_t is 32 bits.
        if (length > size - at - 12) return false;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length != 13 || haveHeader) return false;
            header.width = Big32(data);
            header.height = Big32(data + 4);
            header.depth = data[8];
            header.colorType = data[9];
            header.interlace = data[12];
            if (data[10] != 0 || data[11] != 0 || !header.Valid()) return false;
            haveHeader = true;
        } else if (!haveHeader) {
            // IHDR must come first: the tRNS branch below depends on its colour type.
            return false;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (length % 3 != 0 || length / 3 > 256) return false;
            for (uint32_t i = 0; i < length; i += 3) colours.palette.push_back(Rgb(data[i], data[i + 1], data[i + 2]));
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            if (header.colorType == 3) {
                // One alpha byte for each palette entry, in order; anything past the 256 possible
                // indices is dropped.
                colours.paletteAlpha.assign(data, data + std::min<uint32_t>(length, 256));
            } else if (header.colorType == 0 && length >= 2) {
                colours.keyed = true;
                colours.key[0] = uint32_t(data[0]) << 8 | data[1];
            } else if (header.colorType == 2 && length >= 6) {
                colours.keyed = true;
                for (int k = 0; k < 3; ++k) colours.key[k] = uint32_t(data[2 * k]) << 8 | data[2 * k + 1];
            }
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The compressed stream may be cut anywhere between IDAT chunks, so the pieces are
            // joined before inflating.
            compressed.insert(compressed.end(), data, data + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if ((type[0] & 0x20) == 0) {
            // A clear 0x20 bit is an upper-case first letter, which marks a chunk as critical.
            // Lower-case ones, such as tEXt, are stepped over.
            return false;  // a critical chunk this reader does not know
        }
        at += size_t(length) + 12;
    }
    if (header.colorType == 3 && colours.palette.empty()) return false;

    // The filtered rows of every pass, each with its filter byte.
    struct Pass {
        // A reduced image: its first column and row in the full picture, the steps between its
        // pixels there, and its own size.
        uint32_t x0, y0, dx, dy, width, height;
    };
    std::vector<Pass> passes;
    for (int p = 0; p < (header.interlace ? 7 : 1); ++p) {
        const uint32_t x0 = header.interlace ? uint32_t(kPasses[p][0]) : 0, y0 = header.interlace ? uint32_t(kPasses[p][1]) : 0;
        const uint32_t dx = header.interlace ? uint32_t(kPasses[p][2]) : 1, dy = header.interlace ? uint32_t(kPasses[p][3]) : 1;
        // Rounded up so that a partly filled step still counts. At x0 = 4 and dx = 8, a width of 5
        // gives one column and a width of 4 gives none.
        const uint32_t w = header.width > x0 ? (header.width - x0 + dx - 1) / dx : 0;
        const uint32_t h = header.height > y0 ? (header.height - y0 + dy - 1) / dy : 0;
        // An empty pass has no bytes in the stream, not even filter bytes, so it must not take
        // part in the sum or the walk below.
        if (w > 0 && h > 0) passes.push_back({x0, y0, dx, dy, w, h});
    }
    size_t needed = 0;
    // Each row adds its filter byte: 8 by 8 RGB pixels of 8 bits need (24 + 1) * 8 = 200 bytes.
    for (const Pass& p : passes) needed += (header.RowBytes(p.width) + 1) * p.height;
    std::vector<uint8_t> raw;
    // The loops below step through raw by computed offsets alone, so its size has to match
    // exactly.
    if (!Inflate(compressed, needed, raw) || raw.size() != needed) return false;
    if (!Begin(image, int32_t(header.width), int32_t(header.height))) return false;
    // Filters work on bytes, so for pixels smaller than a byte the left neighbour is simply the
    // byte before.
    const size_t pixelBytes = std::max<size_t>(1, size_t(header.Channels() * header.depth) / 8);
    uint8_t* data = raw.data();
    for (const Pass& p : passes) {
        const size_t rowBytes = header.RowBytes(p.width);
        if (!Unfilter(data, rowBytes, p.height, pixelBytes)) return false;
        for (uint32_t y = 0; y < p.height; ++y) {
            const uint8_t* row = data + y * (rowBytes + 1) + 1;
            for (uint32_t x = 0; x < p.width; ++x) {
                uint32_t pixel = 0;
                if (!PngPixel(header, colours, row, x, &pixel)) return false;
                // Spreads the pass over the full picture: in the second pass (x0 = 4, dx = 8), x =
                // 1 lands in column 12. Without interlacing the offsets are 0 and the steps 1.
                image->pixels[size_t(p.y0 + y * p.dy) * header.width + p.x0 + x * p.dx] = pixel;
            }
        }
        // Passes lie one after another in raw, each with its own row length.
        data += (rowBytes + 1) * p.height;
    }
    return true;
}

// ---- device-independent bitmaps (BMP files, metafile records) ---------------------------------

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// The bits a mask selects, scaled to 8 bits.
uint32_t Masked(uint32_t value, uint32_t mask) {
    // An empty mask would never end the shift loop below.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const uint32_t field = mask >> shift;
    // For mask 0x03E0 the shift is 5 and the field 31, so 0x0200 gives 16 * 255 / 31 = 131. The
    // product is 64-bit because a mask may cover up to 32 bits.
    return uint32_t(uint64_t((value >> shift) & field) * 255 / field);
}

// A bitmap from its header (with the colours after it) and its pixels.
bool ReadDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize, PictureImage* image) {
    if (infoSize < 40) return false;
    const uint32_t headerSize = Little32(info);
    if (headerSize < 40 || headerSize > infoSize) return false;
    const int32_t width = int32_t(Little32(info + 4));
    const int32_t rawHeight = int32_t(Little32(info + 8));
    const uint16_t bitCount = Little16(info + 14);
    const uint32_t compression = Little32(info + 16);
    const uint32_t colorsUsed = Little32(info + 32);
    const bool topDown = rawHeight < 0;
    // Negated in 64 bits, since the smallest 32-bit height has no positive 32-bit counterpart.
    const int64_t height = topDown ? -int64_t(rawHeight) : rawHeight;
    if (Little16(info + 12) != 1 || !SizeAllowed(width, height)) return false;
    // Without masks in the file, 16-bit pixels hold five bits for each colour and 32-bit pixels
    // eight.
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bitCount == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    size_t colourTable = headerSize;
    if (compression == kBiBitfields) {
        if (bitCount != 16 && bitCount != 32) return false;
        // The masks follow a 40-byte header; a larger header holds them.
        if (40 + 12 > infoSize) return false;
        for (int k = 0; k < 3; ++k) masks[k] = Little32(info + 40 + 4 * k);
        // Here the masks stand between header and colours; in a larger header they are already
        // part of headerSize.
        if (headerSize == 40) colourTable += 12;
    } else if (compression != kBiRgb) {
        return false;
    }
    std::vector<uint32_t> palette;
    if (bitCount <= 8) {
        if (bitCount != 1 && bitCount != 4 && bitCount != 8) return false;
        // Zero means a full table, such as 16 entries for 4 bits.
        const uint32_t entries = colorsUsed != 0 ? colorsUsed : 1u << bitCount;
        // The entry count is limited first, which keeps the byte count that follows small.
        if (entries > 256 || colourTable + size_t(entries) * 4 > infoSize) return false;
        for (uint32_t i = 0; i < entries; ++i) {
            const uint8_t* e = info + colourTable + 4 * i;
            // Entries are stored as blue, green, red and an unused byte.
            palette.push_back(Rgb(e[2], e[1], e[0]));
        }
    } else if (bitCount != 16 && bitCount != 24 && bitCount != 32) {
        return false;
    }
    // Rows are padded to four bytes: three 24-bit pixels are 72 bits, and (72 + 31) / 32 * 4 gives
    // 12 bytes.
    const size_t rowBytes = (size_t(width) * bitCount + 31) / 32 * 4;
    if (rowBytes * size_t(height) > bitsSize) return false;
    if (!Begin(image, width, int32_t(height))) return false;
    for (int64_t y = 0; y < height; ++y) {
        // A positive height means the bottom row is stored first: with height 3, output row 0
        // reads stored row 2.
        const uint8_t* row = bits + rowBytes * size_t(topDown ? y : height - 1 - y);
        uint32_t* out = image->pixels.data() + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            switch (bitCount) {
            case 24: out[x] = Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
            case 32:
            case 16: {
                const uint32_t v = bitCount == 32 ? Little32(row + 4 * x) : Little16(row + 2 * x);
                out[x] = Rgb(Masked(v, masks[0]), Masked(v, masks[1]), Masked(v, masks[2]));
                break;
            }
            default: {
                const uint32_t index = Sample(row, size_t(x), bitCount);
                // The table may be shorter than the depth allows: with 10 entries, a 4-bit index
                // of 12 has no colour and the bitmap is refused.
                if (index >= palette.size()) return false;
                out[x] = palette[index];
                break;
            }
            }
        }
    }
    return true;
}

bool ReadBmp(const uint8_t* bytes, size_t size, PictureImage* image) {
    constexpr size_t kFileHeader = 14;
    if (size < kFileHeader + 40) return false;
    const uint32_t bitsAt = Little32(bytes + 10);
    if (bitsAt < kFileHeader + 40 || bitsAt > size) return false;
    // All bytes between the file header and the pixels count as info, so ReadDib can check masks
    // and colour table against where the pixels begin.
    return ReadDib(bytes + kFileHeader, bitsAt - kFileHeader, bytes + bitsAt, size - bitsAt, image);
}

// ---- enhanced metafiles -------------------------------------------------------------------

constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrEof = 14;
constexpr uint32_t kEmrSetDiBitsToDevice = 80;
constexpr uint32_t kEmrStretchDiBits = 81;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"

bool IsMetafile(const uint8_t* bytes, size_t size) {
    // The size is tested first, so the signature at byte 40 is read only when it is there.
    return size >= 88 && Little32(bytes) == kEmrHeader && Little32(bytes + 40) == kEmfSignature;
}

// The picture is the bitmap of the first record that draws one.
bool ReadMetafile(const uint8_t* bytes, size_t size, PictureImage* image) {
    size_t at = 0;
    while (size - at >= 8) {
        const uint32_t type = Little32(bytes + at);
        const uint32_t length = Little32(bytes + at + 4);
        // A length of at least 8 guarantees that the walk moves on, and the last test keeps the
        // record within the file.
        if (length < 8 || length % 4 != 0 || length > size - at) return false;
        // The end record was reached before a bitmap was drawn, so there is no picture to give.
        if (type == kEmrEof) return false;
        // Both record types keep the offsets and sizes of header and pixels in the same four
        // fields, at bytes 48 to 63. Shorter records are passed over.
        if ((type == kEmrStretchDiBits || type == kEmrSetDiBitsToDevice) && length >= 72) {
            const uint8_t* record = bytes + at;
            const uint32_t infoAt = Little32(record + 48), infoSize = Little32(record + 52);
            const uint32_t bitsAt = Little32(record + 56), bitsSize = Little32(record + 60);
            // Each offset is checked before it is subtracted. Adding instead could wrap:
            // 0xFFFFFFF0 + 0x20 is 16 in 32 bits and would seem to fit.
            if (infoAt > length || infoSize > length - infoAt || bitsAt > length || bitsSize > length - bitsAt)
                return false;
            // The offsets count from the start of the record, not of the file. The search ends
            // here even when the bitmap cannot be read.
            return ReadDib(record + infoAt, infoSize, record + bitsAt, bitsSize, image);
        }
        at += length;
    }
    return false;
}

}  // namespace picture_reading

// Chooses the reader by the leading bytes, not by a file name. A file that matches one form but
// fails in its reader is not tried as another.
bool ReadPictureFile(const uint8_t* bytes, size_t size, PictureImage* image) {
    namespace r = picture_reading;
    *image = PictureImage{};
    if (bytes == nullptr) return false;
    bool read = false;
    if (size >= sizeof r::kPngSignature && std::memcmp(bytes, r::kPngSignature, sizeof r::kPngSignature) == 0)
        read = r::ReadPng(bytes, size, image);
    else if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        read = r::ReadBmp(bytes, size, image);
    else if (r::IsMetafile(bytes, size))
        read = r::ReadMetafile(bytes, size, image);
    // A reader may fail halfway through the pixels, after Begin has set the size; clearing the
    // image keeps a partial picture from the caller.
    if (!read) *image = PictureImage{};
    return read;
}

}  // namespace dalvex

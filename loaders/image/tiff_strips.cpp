// Strips of the current directory: fetching, decompressing and assembling
// them into the pixel buffer.
#include "rastin_errors.h"
#include "tiff_decoder.h"
#include "tiff_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace rastin {

using namespace tiff;

PixelLayout PixelLayoutOf(uint16_t bitsPerSample, uint16_t samplesPerPixel) {
    if (samplesPerPixel == 1) {
        switch (bitsPerSample) {
        case 1: return PixelLayout::Bilevel;
        case 8: return PixelLayout::Grey8;
        case 16: return PixelLayout::Grey16;
        default: return PixelLayout::None;
        }
    }
    if (bitsPerSample == 8 && (samplesPerPixel == 3 || samplesPerPixel == 4)) return PixelLayout::Rgb;
    return PixelLayout::None;
}

uint32_t PixelBytes(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::Bilevel:
    case PixelLayout::Grey8: return 1;
    case PixelLayout::Grey16: return 2;
    case PixelLayout::Rgb: return 3;
    case PixelLayout::None: break;
    }
    return 0;
}

uint32_t TiffDecoder::EffectiveRowsPerStrip(size_t strips) const {
    // A single strip without a row count holds the whole image; no strip
    // holds more rows than the image.
    uint32_t rows = fields_.rowsPerStrip;
    if (strips == 1 && rows < 1) rows = fields_.imageLength;
    return std::min(rows, fields_.imageLength);
}

uint64_t TiffDecoder::RowsInStrip(uint32_t index, size_t strips) const {
    uint64_t rps = EffectiveRowsPerStrip(strips);
    uint64_t start = uint64_t(index) * rps;
    if (start >= fields_.imageLength) return 0;
    uint64_t remaining = fields_.imageLength - start;
    if (index + 1 == strips) return remaining;
    return std::min(rps, remaining);
}

int32_t TiffDecoder::ReadStrip(uint32_t index, DecodedStrip& strip) {
    const TiffDirectoryFields& f = fields_;
    strip = DecodedStrip{};
    if (index >= f.stripOffsets.size()) return 0;
    uint64_t bytesPerPixel = (uint64_t(f.bitsPerSample) * f.samplesPerPixel + 7) / 8;
    uint64_t expected = uint64_t(f.imageWidth) * bytesPerPixel * RowsInStrip(index);

    uint64_t byteCount;
    if (f.hasStripByteCounts && (f.compression != NoCompression || f.stripOffsets.size() > 1)) {
        if (index >= f.stripByteCounts.size()) return kMissingHeaderData;
        byteCount = f.stripByteCounts[index];
    } else if (f.stripOffsets.size() == 1) {
        uint64_t rowBytes = (uint64_t(f.imageWidth) * f.samplesPerPixel * f.bitsPerSample + 7) / 8;
        byteCount = uint64_t(f.imageLength) * rowBytes;
    } else {
        return 0;
    }
    uint32_t offset = f.stripOffsets[index];
    // A strip that runs past the end of the file fails as its read would.
    if (byteCount > fileLength_ || offset > fileLength_ - byteCount) return kEndOfFileError;

    HostBlock bytes = HostBlock::Allocate(byteCount + 1);
    if (!bytes) return kOutOfMemory;
    if (int32_t error = ReadAt(offset, uint32_t(byteCount), bytes.data())) return error;

    if (f.compression == NoCompression) {
        strip.block = std::move(bytes);
        strip.size = uint32_t(byteCount);
        strip.given = strip.size;
    } else {
        if (f.planarConfiguration != kPlanarContiguous) return kCompressionTypeError;
        int32_t error = 0;
        switch (f.compression) {
        case Lzw: error = DecodeLzwStrip(bytes, uint32_t(byteCount), strip); break;
        case PackBits: error = DecodePackBits(expected, bytes, uint32_t(byteCount), strip); break;
        default:
            // CCITT and every other scheme: the reader cannot decode them,
            // and their bytes are no pixels.
            return kCompressionTypeError;
        }
        if (error != 0) return error;
        if (!strip) return 0;
    }
    if (f.bitsPerSample == 16 && BigEndian()) {
        uint8_t* p = strip.block.data();
        for (uint32_t i = 0; i + 1 < strip.size; i += 2) std::swap(p[i], p[i + 1]);
    }
    return 0;
}

int32_t TiffDecoder::DecodePackBits(uint64_t expectedSize, const HostBlock& bytes,
                                    uint32_t byteCount, DecodedStrip& out) {
    HostBlock block = HostBlock::Allocate(expectedSize);
    if (!block) return kOutOfMemory;
    const uint8_t* in = bytes.data();
    uint8_t* dst = block.data();
    uint64_t written = 0;
    uint32_t pos = 0;
    while (written < expectedSize && pos < byteCount) {
        int8_t n = int8_t(in[pos++]);
        if (n >= 0) {
            // n + 1 literal bytes.
            for (int k = 0; k <= n && pos < byteCount && written < expectedSize; ++k)
                dst[written++] = in[pos++];
        } else if (n != -128) {
            if (pos >= byteCount) break;
            uint8_t value = in[pos++];
            for (int k = 0; k < 1 - n && written < expectedSize; ++k) dst[written++] = value;
        }
    }
    out.block = std::move(block);
    out.size = uint32_t(expectedSize);
    out.given = uint32_t(written);
    return 0;
}

namespace {

// Undoes horizontal differencing across one row of 8-bit samples, stride
// samples apart.
void UndoPredictor8(uint8_t* row, uint32_t length, uint32_t stride) {
    for (uint32_t k = stride; k < length; ++k) row[k] = uint8_t(row[k] + row[k - stride]);
}

void UndoPredictor16(uint8_t* row, uint32_t length) {
    uint16_t previous;
    if (length < 2) return;
    std::memcpy(&previous, row, 2);
    for (uint32_t k = 2; k + 1 < length; k += 2) {
        uint16_t v;
        std::memcpy(&v, row + k, 2);
        v = uint16_t(v + previous);
        std::memcpy(row + k, &v, 2);
        previous = v;
    }
}

// The most bytes `stored` bytes of a strip can decode to: PackBits repeats
// one byte 128 times for two; the k-th LZW code after a Clear stands for k
// bytes at most, and no code for more than its table holds.
uint64_t MostDecodedBytes(uint16_t compression, uint64_t stored) {
    switch (compression) {
    case PackBits: return (stored / 2 + 1) * 128;
    case Lzw: {
        uint64_t codes = stored * 8 / 9 + 1;
        return std::min(codes * (codes + 1) / 2, codes * 4096);
    }
    default: return stored;
    }
}

uint8_t InkToLight(int ink, int black) {
    int v = 255 - ink - black;
    return uint8_t(v < 0 ? 0 : v);
}

}  // namespace

int32_t TiffDecoder::DecodeImagePixels(HostBlock& pixels) {
    const TiffDirectoryFields& f = fields_;
    pixels.Release();
    uint32_t depth = uint32_t(f.bitsPerSample) * f.samplesPerPixel;
    if (depth == 2 || depth == 4 || depth < 1) return kUnsupportedPixelDepth;
    PixelLayout layout = PixelLayoutOf(f.bitsPerSample, f.samplesPerPixel);
    if (layout == PixelLayout::None) {
        // No buffer for a layout without a wave; the caller refuses it.
        return f.stripOffsets.empty() ? kMissingHeaderData : 0;
    }
    if (f.stripOffsets.empty()) return kMissingHeaderData;
    if (f.hasStripByteCounts && f.stripByteCounts.size() < f.stripOffsets.size())
        return kMissingHeaderData;
    if (f.compression != NoCompression && f.compression != Lzw && f.compression != PackBits)
        return kCompressionTypeError;

    uint32_t samples = f.samplesPerPixel;
    uint64_t rowBytes = layout == PixelLayout::Bilevel
                            ? (uint64_t(f.imageWidth) + 7) / 8
                            : uint64_t(f.imageWidth) * ((depth + 7) / 8);
    // Pixels beyond one host block never fit; an image larger than the
    // whole file could give, at the best its compression can do, is refused
    // before its block is had: the file ends before the image does.
    uint64_t size = uint64_t(f.imageWidth) * f.imageLength * PixelBytes(layout);
    if (size > uint64_t(INT32_MAX)) return kOutOfMemory;
    if (uint64_t(f.imageLength) * rowBytes > MostDecodedBytes(f.compression, fileLength_))
        return kEndOfFileError;
    pixels = HostBlock::Allocate(size);
    if (!pixels) return kOutOfMemory;

    if (layout == PixelLayout::Rgb && f.planarConfiguration != kPlanarContiguous)
        return DecodePlanarPixels(pixels);

    uint64_t outRowBytes = uint64_t(f.imageWidth) * PixelBytes(layout);
    bool predictor = f.predictor == kPredictorHorizontal;
    bool cmyk = f.photometric == kPhotometricSeparated && samples == 4;
    uint64_t rps = EffectiveRowsPerStrip();
    uint64_t whole = 0;  // rows the strips hold whole

    for (uint32_t i = 0; i < f.stripOffsets.size(); ++i) {
        uint64_t rows = RowsInStrip(i);
        if (rows == 0) continue;
        DecodedStrip strip;
        if (int32_t error = ReadStrip(i, strip)) return error;
        if (!strip) break;
        for (uint64_t r = 0; r < rows; ++r) {
            uint64_t at = r * rowBytes;
            if (at >= strip.size) break;
            uint32_t n = uint32_t(std::min<uint64_t>(rowBytes, strip.size - at));
            if (n == rowBytes && at + rowBytes <= strip.given) ++whole;
            uint8_t* src = strip.block.data() + at;
            uint8_t* dst = pixels.data() + (uint64_t(i) * rps + r) * outRowBytes;
            switch (layout) {
            case PixelLayout::Bilevel:
                for (uint32_t x = 0; x < f.imageWidth && (x >> 3) < n; ++x)
                    dst[x] = (src[x >> 3] >> (7 - (x & 7)) & 1) ? 255 : 0;
                break;
            case PixelLayout::Grey8:
                if (predictor) UndoPredictor8(src, n, 1);
                std::memcpy(dst, src, n);
                break;
            case PixelLayout::Grey16:
                if (predictor) UndoPredictor16(src, n);
                std::memcpy(dst, src, n & ~1u);
                break;
            case PixelLayout::Rgb:
                // The predictor's differences are differences of the stored
                // samples, inks included: they become samples again before
                // the inks are turned into light.
                if (predictor) UndoPredictor8(src, n, samples);
                for (uint32_t x = 0; (x + 1) * samples <= n; ++x) {
                    const uint8_t* p = src + x * samples;
                    uint8_t* q = dst + 3 * x;
                    if (cmyk) {
                        q[0] = InkToLight(p[0], p[3]);
                        q[1] = InkToLight(p[1], p[3]);
                        q[2] = InkToLight(p[2], p[3]);
                    } else {
                        q[0] = p[0];
                        q[1] = p[1];
                        q[2] = p[2];
                    }
                }
                break;
            case PixelLayout::None:
                break;
            }
        }
    }
    NoteRowsLeftOut(whole);
    return 0;
}

void TiffDecoder::NoteRowsLeftOut(uint64_t whole) const {
    // Rows that no strip the directory lists holds, or that a strip holds
    // only in part, stay 0 in the wave: the history says how many there are.
    if (whole >= fields_.imageLength) return;
    char line[160];
    std::snprintf(line, sizeof line, "The image's strips hold %llu of its %lu rows: the other rows are 0.\r",
                  static_cast<unsigned long long>(whole), static_cast<unsigned long>(fields_.imageLength));
    output_.Print(line);
}

int32_t TiffDecoder::DecodePlanarPixels(HostBlock& pixels) {
    // Each sample has a plane of its own: the strips of the first sample's
    // plane come first, then those of the second, and so on, every plane
    // cut into strips as a one-sample image would be. Compressed planes are
    // refused by ReadStrip.
    const TiffDirectoryFields& f = fields_;
    const uint32_t planes = f.samplesPerPixel;
    if (f.stripOffsets.size() % planes != 0) return kMissingHeaderData;
    const size_t stripsPerPlane = f.stripOffsets.size() / planes;
    const bool cmyk = f.photometric == kPhotometricSeparated && planes == 4;
    // A fourth sample that is no black ink has no place in the wave.
    const uint32_t used = cmyk ? 4 : 3;
    const bool predictor = f.predictor == kPredictorHorizontal;
    const uint64_t rps = EffectiveRowsPerStrip(stripsPerPlane);
    const uint32_t width = f.imageWidth;
    uint64_t whole = 0;  // rows the first plane's strips hold whole

    for (uint32_t plane = 0; plane < used; ++plane) {
        for (uint32_t j = 0; j < stripsPerPlane; ++j) {
            uint64_t rows = RowsInStrip(j, stripsPerPlane);
            if (rows == 0) continue;
            DecodedStrip strip;
            if (int32_t error = ReadStrip(uint32_t(plane * stripsPerPlane + j), strip)) return error;
            if (!strip) {
                NoteRowsLeftOut(whole);
                return 0;
            }
            for (uint64_t r = 0; r < rows; ++r) {
                uint64_t at = r * width;
                if (at >= strip.size) break;
                uint32_t n = uint32_t(std::min<uint64_t>(width, strip.size - at));
                if (n == width && at + width <= strip.given && plane == 0) ++whole;
                uint8_t* src = strip.block.data() + at;
                uint8_t* dst = pixels.data() + (uint64_t(j) * rps + r) * width * 3;
                if (predictor) UndoPredictor8(src, n, 1);
                for (uint32_t x = 0; x < n; ++x) {
                    uint8_t* q = dst + 3 * x;
                    if (!cmyk) {
                        q[plane] = src[x];
                    } else if (plane < 3) {
                        // An ink without black yet; the black plane, which
                        // comes last, takes its share off every colour.
                        q[plane] = InkToLight(src[x], 0);
                    } else {
                        for (int c = 0; c < 3; ++c) q[c] = InkToLight(255 - q[c], src[x]);
                    }
                }
            }
        }
    }
    NoteRowsLeftOut(whole);
    return 0;
}

}  // namespace rastin

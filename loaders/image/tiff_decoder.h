// The TIFF decoder: header search, the chain of image file directories and
// their fields, and (tiff_strips.cpp, lzw_decoder.cpp) the strips and the
// pixels of the current directory.
#pragma once

#include "host_block.h"
#include "image_file.h"
#include "reader_output.h"

#include <orvik/byte_reader.h>

#include <cstdint>
#include <set>
#include <span>
#include <vector>

namespace rastin {

struct ColorMapEntry {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
};

constexpr uint32_t kMaxColorMapEntries = 256;

struct TiffDirectoryEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    uint32_t value = 0;  // the value field as one LONG in the file's order
};

// The fields of one directory. Sizes and counts are unsigned: a SHORT width
// of 40000 is 40000 pixels.
struct TiffDirectoryFields {
    uint32_t imageLength = 0;
    uint32_t imageWidth = 0;
    int16_t cellWidth = 0;
    int16_t cellLength = 0;
    int16_t fillOrder = 1;
    uint16_t minSampleValue = 0;
    uint16_t maxSampleValue = 0;
    uint16_t orientation = 0;
    uint16_t resolutionUnit = 2;
    float xResolution = 0;
    float yResolution = 0;
    uint32_t rowsPerStrip = 0;
    std::vector<uint32_t> stripOffsets;
    bool hasStripByteCounts = false;
    std::vector<uint32_t> stripByteCounts;
    uint16_t photometric = 0;
    uint16_t compression = 1;
    uint16_t samplesPerPixel = 1;
    // 8 when the tag is missing: the files this reader meets leave it out
    // for 8-bit grey images.
    uint16_t bitsPerSample = 8;
    uint16_t grayResponseUnit = 2;
    uint16_t planarConfiguration = 1;
    int16_t threshholding = 1;
    uint16_t pageNumber = 0;
    uint16_t predictor = 1;
    std::vector<ColorMapEntry> colorMap;
};

// Image information flag: the directory carries a colour map.
constexpr int32_t kHasColorMap = 4;

// How the pixel buffer holds an image: one byte per pixel for bilevel
// (expanded to 0 and 255) and 8-bit images, a 16-bit sample in host order
// for 16-bit images, red, green and blue bytes for colour images (RGB, RGB
// with a fourth sample, CMYK). Other sample layouts have no buffer.
enum class PixelLayout { Bilevel, Grey8, Grey16, Rgb, None };

PixelLayout PixelLayoutOf(uint16_t bitsPerSample, uint16_t samplesPerPixel);
uint32_t PixelBytes(PixelLayout layout);

// One strip's bytes after decompression.
struct DecodedStrip {
    HostBlock block;
    uint32_t size = 0;
    // The bytes the strip's data gave: a PackBits strip that ends early is
    // cleared up to `size`, and its rows past `given` are no pixels of the
    // file.
    uint32_t given = 0;
    explicit operator bool() const { return bool(block); }
};

class TiffDecoder : public ImageFileSource {
public:
    explicit TiffDecoder(ImageFile& file, ReaderOutput output = {});

    // Reads the file's length and its header; the first directory's offset
    // becomes the next directory.
    int32_t Open();
    void ResetDirectoryFields();
    // Reads the directory at the next-directory offset and moves that offset
    // along the chain; a chain that comes back to a directory already read
    // ends there.
    int32_t ReadImageDirectory();
    void GetImageInfo(uint32_t& width, uint32_t& height, uint16_t& bitsPerSample,
                      uint16_t& samplesPerPixel, int32_t& flags) const;

    // The pixels of the current directory (see tiff_strips.cpp). On an error
    // the buffer made so far stays in pixels.
    int32_t DecodeImagePixels(HostBlock& pixels);
    // Strip index fetched and decompressed; no strip (and 0) when the strip
    // cannot be had, an error code when reading or memory fails.
    int32_t ReadStrip(uint32_t index, DecodedStrip& strip);

    uint32_t NextDirectory() const { return nextDirectory_; }
    std::span<const ColorMapEntry> ColorMap() const { return fields_.colorMap; }
    const TiffDirectoryFields& Fields() const { return fields_; }
    bool BigEndian() const { return order_ == orvik::ByteOrder::Big; }
    uint32_t BaseOffset() const { return baseOffset_; }

    // The decompressors: each takes the strip's file bytes (byteCount of
    // them; the block holds one more) and makes a new block.
    int32_t DecodeLzwStrip(const HostBlock& bytes, uint32_t byteCount, DecodedStrip& out);
    int32_t DecodePackBits(uint64_t expectedSize, const HostBlock& bytes, uint32_t byteCount,
                           DecodedStrip& out);

private:
    int32_t OpenTiff();
    int32_t ReadDirectoryEntry(uint32_t entryOffset, TiffDirectoryEntry& entry);
    int32_t HandleTiffTag(uint32_t entryOffset, const TiffDirectoryEntry& entry);
    // Reads count values of a field type at offset, in host order, each
    // widened to 32 bits (a RATIONAL gives two values).
    int32_t ReadSwapped(uint32_t offset, uint32_t count, uint16_t type,
                        std::vector<uint32_t>& values);
    void StoreColorMap(const std::vector<uint32_t>& values);

    // Pixel assembly helpers. The rows of strip index of a run of strips
    // that covers the image once (all strips, or one plane's).
    void NoteRowsLeftOut(uint64_t wholeRows) const;
    uint32_t EffectiveRowsPerStrip(size_t strips) const;
    uint64_t RowsInStrip(uint32_t index, size_t strips) const;
    uint32_t EffectiveRowsPerStrip() const { return EffectiveRowsPerStrip(fields_.stripOffsets.size()); }
    uint64_t RowsInStrip(uint32_t index) const { return RowsInStrip(index, fields_.stripOffsets.size()); }
    // The pixels of a colour image whose samples lie in planes of their own.
    int32_t DecodePlanarPixels(HostBlock& pixels);

    ReaderOutput output_;
    orvik::ByteOrder order_ = orvik::ByteOrder::Little;
    uint32_t baseOffset_ = 0;
    uint16_t version_ = 0;
    uint32_t fileLength_ = 0;
    uint32_t nextDirectory_ = 0;
    std::set<uint32_t> directoriesRead_;
    TiffDirectoryFields fields_;
};

}  // namespace rastin

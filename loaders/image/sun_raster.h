// Sun raster files: the 32-byte header in either byte order, the RGB colour
// map, and rows plain or byte-encoded at 1, 8, 24 or 32 bits per pixel.
//
// The plug-in's load reads a file in this order, making each wave before
// its data is read into it:
//
//     SunRasterReader reader(file, output);
//     if (int32_t error = reader.ReadHeader()) return error;
//     if (reader.ColorMapEntries() > 0)   // wave base + "_CMap" of ColorMapShape()
//         if (int32_t error = reader.ReadColorMap(mapWaveData)) return error;
//     // the image wave, named base, of ImageShape()
//     return reader.ReadImage(imageWaveData);
#pragma once

#include "image_file.h"
#include "reader_output.h"
#include "wave_shape.h"

#include <loaders/record_fields.h>

#include <cstdint>
#include <span>

namespace rastin {

struct SunRasterHeader {
    static constexpr uint32_t kSize = 32;
    static constexpr uint32_t kMagic = 0x59a66a95;

    uint32_t magic = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t length = 0;
    uint32_t type = 0;
    uint32_t maptype = 0;
    uint32_t maplength = 0;
};

// The header's fields a load acts on, as offsets from the file's first
// byte (every field 32 bits, in the file's byte order).
namespace sun_fields {
inline constexpr RecordField kMagic{"magic", 0, FieldType::U32, FieldRole::Code};
inline constexpr RecordField kWidth{"width", 4, FieldType::U32, FieldRole::Count};
inline constexpr RecordField kHeight{"height", 8, FieldType::U32, FieldRole::Count};
inline constexpr RecordField kDepth{"depth", 12, FieldType::U32, FieldRole::Code, 12};
inline constexpr RecordField kLength{"image length", 16, FieldType::U32, FieldRole::Count};
inline constexpr RecordField kType{"type", 20, FieldType::U32, FieldRole::Code, 5};
inline constexpr RecordField kMapType{"colour-map type", 24, FieldType::U32, FieldRole::Code, 3};
inline constexpr RecordField kMapLength{"colour-map length", 28, FieldType::U32, FieldRole::Count};
inline constexpr RecordField kHeader[] = {kMagic, kWidth, kHeight, kDepth, kLength, kType, kMapType, kMapLength};
static_assert(kMapLength.offset + 4 == SunRasterHeader::kSize);
}  // namespace sun_fields

enum SunRasterType : uint32_t {
    kSunOld = 0,
    kSunStandard = 1,
    kSunByteEncoded = 2,
    kSunRgbFormat = 3,  // pixels red first instead of blue first
};

enum SunMapType : uint32_t {
    kSunNoMap = 0,
    kSunEqualRgb = 1,
    kSunRawMap = 2,
};

// Reverses the bytes of a 32-bit value in place.
void SwapBytes32(uint32_t& value);
// The first width bits of a row, most significant first, each inverted: a
// clear bit gives 1, a set bit 0.
void UnpackSunBits(int8_t* destination, const uint8_t* row, uint32_t width);

class SunRasterReader : public ImageFileSource {
public:
    explicit SunRasterReader(ImageFile& file, ReaderOutput output = {});

    int32_t ReadHeader();
    const SunRasterHeader& Header() const { return header_; }
    bool BigEndian() const { return bigEndian_; }
    // After the header: -39 when the file is too short for the rows it
    // announces even at the best the byte encoding does, else 0. A load
    // asks this before it has a block for the image.
    int32_t CheckRowsFitFile();
    // Bytes of one row: width x depth bits rounded up to 16 bits.
    uint32_t RowLength() const { return rowLength_; }

    // Entries of the colour-map wave; 0 when the file gets none.
    uint32_t ColorMapEntries() const;
    WaveShape ColorMapShape() const;
    // n reds, greens and blues in three columns, each the map byte x 256.
    int32_t ReadColorMap(std::span<uint16_t> waveData);

    WaveShape ImageShape() const;
    // Reads the rows into the image's data → 0, or the read error of a
    // plain row or of an encoded row that ends with the file (-39 at its
    // end); the rows read before it stay stored.
    int32_t ReadImage(std::span<int8_t> waveData);

    // One byte-encoded row of length bytes: the number of bytes produced
    // (fewer when the file ends). A run may go on into the next row.
    uint32_t DecodeSunRleRow(uint8_t* row, uint32_t length, bool firstRow);
    // The next byte of the file from the mark, or -1 at its end or on a
    // read failure.
    int ReadSunByte();

private:
    int32_t NextByte(uint8_t& byte);
    void StartBytesAt(uint32_t offset);
    void StoreRow(const uint8_t* row, uint32_t y, std::span<int8_t> waveData) const;

    ReaderOutput output_;
    SunRasterHeader header_;
    bool bigEndian_ = true;
    uint32_t rowLength_ = 0;

    // Bytes read ahead from the mark, for the byte-at-a-time reads.
    uint8_t buffer_[4096];
    uint32_t bufferUsed_ = 0;
    uint32_t bufferFill_ = 0;
    uint32_t bufferFileOffset_ = 0;
    int32_t pendingError_ = 0;

    // The run of the byte encoding, carried from row to row.
    uint32_t repeatCount_ = 0;
    uint8_t repeatValue_ = 0;
};

}  // namespace rastin

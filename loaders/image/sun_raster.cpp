#include "sun_raster.h"

#include "host_block.h"
#include "rastin_errors.h"

#include <orvik/byte_reader.h>

#include <cstdio>
#include <cstring>

namespace rastin {

namespace {

constexpr uint8_t kRunMarker = 0x80;

}  // namespace

void SwapBytes32(uint32_t& value) {
    value = (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

void UnpackSunBits(int8_t* destination, const uint8_t* row, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x)
        destination[x] = (row[x >> 3] >> (7 - (x & 7)) & 1) ? 0 : 1;
}

SunRasterReader::SunRasterReader(ImageFile& file, ReaderOutput output)
    : ImageFileSource(file), output_(std::move(output)) {}

int32_t SunRasterReader::ReadHeader() {
    uint8_t raw[SunRasterHeader::kSize];
    if (int32_t error = ReadAt(0, SunRasterHeader::kSize, raw)) return error;
    // The published order is big-endian; a file written little-endian on its
    // own machine is read too.
    orvik::ByteReader reader(raw, orvik::ByteOrder::Little);
    uint32_t magic = 0;
    reader.U32(magic);
    if (magic == SunRasterHeader::kMagic) {
        bigEndian_ = false;
    } else {
        SwapBytes32(magic);
        if (magic != SunRasterHeader::kMagic) return kNotSunRaster;
        bigEndian_ = true;
        reader.SetOrder(orvik::ByteOrder::Big);
    }
    SunRasterHeader& h = header_;
    h.magic = magic;
    reader.U32(h.width);
    reader.U32(h.height);
    reader.U32(h.depth);
    reader.U32(h.length);
    reader.U32(h.type);
    reader.U32(h.maptype);
    reader.U32(h.maplength);

    char line[96];
    if (h.depth != 1 && h.depth != 8 && h.depth != 24 && h.depth != 32) {
        std::snprintf(line, sizeof line, "Sun rasterfile image has depth %d\r", int(h.depth));
        output_.Print(line);
        output_.Print("Depths supported are 1, 8, 24, and 32\r");
        return kUnsupportedSunFormat;
    }
    if (h.type > kSunRgbFormat) {
        std::snprintf(line, sizeof line, "Sun rasterfile of unsupported type %d\n", int(h.type));
        output_.Print(line);
        return kUnsupportedSunFormat;
    }
    if (h.maptype > kSunRawMap) {
        std::snprintf(line, sizeof line, "Sun rasterfile colormap of unsupported type %d\n",
                      int(h.maptype));
        output_.Print(line);
        return kUnsupportedSunFormat;
    }
    // An RGB map of 1 or 2 bytes holds no colour; loading the image without
    // it would drop what the file says the pixels mean.
    if (h.maptype == kSunEqualRgb && h.maplength > 0 && h.maplength < 3) {
        std::snprintf(line, sizeof line, "Sun rasterfile colormap of %u bytes, shorter than one entry\r",
                      unsigned(h.maplength));
        output_.Print(line);
        return kUnsupportedSunFormat;
    }
    // An image without a row or a pixel in its rows has no wave to go into:
    // the host cannot make a dimension of size 0.
    if (h.width == 0 || h.height == 0) return kUnsupportedSunFormat;
    // Rows and the wave must be countable in the host's 32-bit sizes.
    uint64_t rowLength = (uint64_t(h.width) * h.depth + 15) / 16 * 2;
    uint64_t planes = h.depth >= 24 ? 3 : 1;
    if (rowLength > uint64_t(INT32_MAX) || uint64_t(h.width) * h.height * planes > uint64_t(INT32_MAX))
        return kUnsupportedSunFormat;
    rowLength_ = uint32_t(rowLength);
    // A colour map longer than the file cannot be read: the wave made for it
    // would be for nothing.
    int32_t fileLength = 0;
    if (int32_t error = file_.GetEOF(fileLength)) return error;
    if (h.maptype != kSunNoMap && h.maplength > uint32_t(fileLength) - SunRasterHeader::kSize)
        return kEndOfFileError;
    return 0;
}

int32_t SunRasterReader::CheckRowsFitFile() {
    const SunRasterHeader& h = header_;
    int32_t fileLength = 0;
    if (int32_t error = file_.GetEOF(fileLength)) return error;
    uint64_t rowBytes = uint64_t(uint32_t(fileLength)) - SunRasterHeader::kSize;
    if (h.maptype != kSunNoMap) rowBytes -= h.maplength;
    // Plain rows are stored whole; three bytes of the byte encoding give 256
    // at most.
    uint64_t most = h.type == kSunByteEncoded ? (rowBytes / 3 + 1) * 256 : rowBytes;
    return uint64_t(rowLength_) * h.height > most ? kEndOfFileError : 0;
}

uint32_t SunRasterReader::ColorMapEntries() const {
    if (header_.maptype != kSunEqualRgb) return 0;
    return header_.maplength / 3;
}

WaveShape SunRasterReader::ColorMapShape() const {
    WaveShape shape;
    shape.dims[0] = int32_t(ColorMapEntries());
    shape.dims[1] = 3;
    shape.numType = kUnsignedWordType;
    return shape;
}

WaveShape SunRasterReader::ImageShape() const {
    WaveShape shape;
    shape.dims[0] = int32_t(header_.width);
    shape.dims[1] = int32_t(header_.height);
    if (header_.depth >= 24) shape.dims[2] = 3;
    shape.numType = kSignedByteType;
    return shape;
}

void SunRasterReader::StartBytesAt(uint32_t offset) {
    bufferUsed_ = bufferFill_ = 0;
    bufferFileOffset_ = offset;
    pendingError_ = 0;
}

int32_t SunRasterReader::NextByte(uint8_t& byte) {
    if (bufferUsed_ == bufferFill_) {
        if (pendingError_) return pendingError_;
        if (int32_t error = file_.SetFPos(int32_t(bufferFileOffset_))) return pendingError_ = error;
        int32_t count = int32_t(sizeof buffer_);
        int32_t error = file_.FSRead(count, buffer_);
        bufferUsed_ = 0;
        bufferFill_ = count > 0 ? uint32_t(count) : 0;
        bufferFileOffset_ += bufferFill_;
        // A short read keeps its bytes; its error waits until they are used.
        if (error != 0) pendingError_ = error;
        if (bufferFill_ == 0) return pendingError_ ? pendingError_ : kEndOfFileError;
    }
    byte = buffer_[bufferUsed_++];
    return 0;
}

int SunRasterReader::ReadSunByte() {
    uint8_t byte;
    return NextByte(byte) == 0 ? int(byte) : -1;
}

int32_t SunRasterReader::ReadColorMap(std::span<uint16_t> waveData) {
    uint32_t n = ColorMapEntries();
    if (waveData.size() < size_t(n) * 3) return kUnsupportedSunFormat;
    StartBytesAt(SunRasterHeader::kSize);
    for (uint32_t column = 0; column < 3; ++column) {
        for (uint32_t i = 0; i < n; ++i) {
            uint8_t byte;
            if (int32_t error = NextByte(byte)) return error;
            waveData[column * n + i] = uint16_t(byte * 256);
        }
    }
    return 0;
}

uint32_t SunRasterReader::DecodeSunRleRow(uint8_t* row, uint32_t length, bool firstRow) {
    if (firstRow) repeatCount_ = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (repeatCount_ > 0) {
            row[i] = repeatValue_;
            --repeatCount_;
            continue;
        }
        int b = ReadSunByte();
        if (b < 0) return i;
        if (b != kRunMarker) {
            row[i] = uint8_t(b);
            continue;
        }
        int n = ReadSunByte();
        if (n < 0) return i;
        if (n == 0) {
            row[i] = kRunMarker;
            continue;
        }
        int v = ReadSunByte();
        if (v < 0) return i;
        // n + 1 copies in all: this one and n more.
        row[i] = uint8_t(v);
        repeatValue_ = uint8_t(v);
        repeatCount_ = uint32_t(n);
    }
    return length;
}

void SunRasterReader::StoreRow(const uint8_t* row, uint32_t y, std::span<int8_t> waveData) const {
    const SunRasterHeader& h = header_;
    size_t w = h.width;
    size_t plane = w * h.height;
    int8_t* out = waveData.data() + size_t(y) * w;
    switch (h.depth) {
    case 1:
        UnpackSunBits(out, row, h.width);
        break;
    case 8:
        std::memcpy(out, row, w);
        break;
    default: {
        // Blue, green, red in the file unless the file says red first; a
        // 32-bit pixel starts with a byte that is not a colour.
        size_t step = h.depth / 8;
        size_t skip = h.depth == 32 ? 1 : 0;
        bool redFirst = h.type == kSunRgbFormat;
        for (size_t x = 0; x < w; ++x) {
            const uint8_t* p = row + x * step + skip;
            out[x + (redFirst ? 0 : 2) * plane] = int8_t(p[0]);
            out[x + plane] = int8_t(p[1]);
            out[x + (redFirst ? 2 : 0) * plane] = int8_t(p[2]);
        }
        break;
    }
    }
}

int32_t SunRasterReader::ReadImage(std::span<int8_t> waveData) {
    const SunRasterHeader& h = header_;
    if (waveData.size() < ImageShape().Points()) return kUnsupportedSunFormat;
    if (ImageShape().Points() == 0) return 0;
    // The rows follow the colour map, whatever its type; without a map type
    // a map length means nothing.
    uint32_t start = SunRasterHeader::kSize;
    if (h.maptype != kSunNoMap) {
        if (h.maplength > uint32_t(INT32_MAX) - start) return kEndOfFileError;
        start += h.maplength;
    }
    HostBlock row = HostBlock::Allocate(rowLength_);
    if (!row) return kRowBufferFailed;
    StartBytesAt(start);
    if (h.type != kSunByteEncoded)
        if (int32_t error = file_.SetFPos(int32_t(start))) return error;
    for (uint32_t y = 0; y < h.height; ++y) {
        if (y % 32 == 0) output_.Busy();
        if (h.type == kSunByteEncoded) {
            // Encoded rows that end with the file are a file cut short, as
            // plain ones are: the rows not there are no part of the image.
            if (DecodeSunRleRow(row.data(), rowLength_, y == 0) < rowLength_)
                return pendingError_ != 0 ? pendingError_ : kEndOfFileError;
        } else if (int32_t error = ReadNext(rowLength_, row.data())) {
            return error;
        }
        StoreRow(row.data(), y, waveData);
    }
    return 0;
}

}  // namespace rastin

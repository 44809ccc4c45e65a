// Fixtures, reference images and a small TIFF writer for the reader tests.
#pragma once

#include "image_file.h"
#include "tiff_images.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rastin::test {

// Gives the reader tests their inputs and a common form for comparing results. ReadFixture loads a
// file's bytes; LoadTiff runs them through TiffImageWalk and turns each image into plain integers,
// while ReadPnm and WaveOrder bring a reference picture into the same order, so a test can compare
// two vectors. For files no tool writes, a TiffLayout describes the directories and BuildTiff
// serialises them with TiffWriter, writing offsets as zeros first and patching them once the
// positions are known.
inline std::string FixturePath(const std::string& name) {
    return std::string(ORVIK_SOURCE_DIR) + "/loaders/image/tests/fixtures/" + name;
}

// A file that cannot be opened gives an empty vector, not an error, so callers should check for
// one.
inline std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A binary PNM image (P4, P5, P6): samples in order, 16-bit ones as values.
struct Pnm {
    // The digit of the magic number as a character, such as '5'. The other fields can be trusted
    // once ok is true; on short data the samples may be partly filled.
    char kind = 0;
    uint32_t width = 0, height = 0, maxValue = 1;
    std::vector<uint32_t> samples;  // P4: 1 for a set (black) bit
    bool ok = false;
};

inline Pnm ReadPnm(const std::vector<uint8_t>& bytes) {
    Pnm pnm;
    size_t pos = 0;
    // Skips white space and # comments, then takes characters up to the next white space. It
    // leaves pos on that white-space byte and returns an empty string at the end of the data.
    auto token = [&]() -> std::string {
        while (pos < bytes.size()) {
            if (bytes[pos] == '#') {
                while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
            } else if (isspace(bytes[pos])) {
                ++pos;
            } else {
                break;
            }
        }
        std::string t;
        while (pos < bytes.size() && !isspace(bytes[pos])) t += char(bytes[pos++]);
        return t;
    };
    std::string magic = token();
    if (magic.size() != 2 || magic[0] != 'P') return pnm;
    pnm.kind = magic[1];
    pnm.width = uint32_t(std::stoul(token()));
    pnm.height = uint32_t(std::stoul(token()));
    if (pnm.kind != '4') pnm.maxValue = uint32_t(std::stoul(token()));
    // Exactly one byte is skipped, because the first sample may itself have the value of a space
    // or line feed.
    ++pos;  // the one white-space byte before the data
    if (pnm.kind == '4') {
        // P4 rows are padded to whole bytes: 10 pixels take 2.
        size_t rowBytes = (pnm.width + 7) / 8;
        for (uint32_t y = 0; y < pnm.height; ++y)
            for (uint32_t x = 0; x < pnm.width; ++x) {
                size_t at = pos + y * rowBytes + x / 8;
                if (at >= bytes.size()) return pnm;
                // The leftmost pixel is the highest bit: x = 0 shifts by 7, x = 9 takes bit 6 of
                // the row's second byte.
                pnm.samples.push_back(bytes[at] >> (7 - x % 8) & 1);
            }
    } else {
        size_t channels = pnm.kind == '6' ? 3 : 1;
        size_t n = size_t(pnm.width) * pnm.height * channels;
        // PNM stores samples in two bytes, high byte first, once the maximum exceeds 255.
        size_t sampleBytes = pnm.maxValue > 255 ? 2 : 1;
        // The whole size is checked up front, so the loop can index without a check of its own.
        if (pos + n * sampleBytes > bytes.size()) return pnm;
        for (size_t i = 0; i < n; ++i)
            pnm.samples.push_back(sampleBytes == 2 ? uint32_t(bytes[pos + 2 * i]) << 8 | bytes[pos + 2 * i + 1]
                                                   : bytes[pos + i]);
    }
    pnm.ok = true;
    return pnm;
}

// What the host would get for one image: the wave's shape, its data as
// values, and the colour map.
struct DecodedImage {
    int32_t index = 0;
    std::string waveName;
    WaveShape shape;
    std::vector<int32_t> values;  // in the wave's storage order
    std::vector<ColorMapEntry> colorMap;
};

struct TiffLoad {
    int32_t error = 0;
    std::vector<DecodedImage> images;
    std::vector<std::string> lines;
};

// Opens the walk and takes images until it reports the end or an error. Images decoded before an
// error stay in the result, as do the lines printed so far.
inline TiffLoad LoadTiff(std::span<const uint8_t> bytes, const ImageSelection& selection = {},
                         const std::string& base = "pic") {
    TiffLoad load;
    MemoryImageFile file(bytes);
    ReaderOutput output;
    output.print = [&](const char* text) { load.lines.emplace_back(text); };
    TiffImageWalk walk(file, selection, base, output);
    load.error = walk.Open();
    while (load.error == 0) {
        TiffImage image;
        bool done = false;
        load.error = walk.Next(image, done);
        // At the end of the chain Next sets done and there is no image to use, so the loop must
        // leave before touching it.
        if (load.error != 0 || done) break;
        DecodedImage d;
        d.index = image.index;
        d.waveName = image.waveName;
        d.shape = image.shape;
        // FillImageWave writes into a buffer the caller has sized from the shape: points times
        // bytes per element.
        std::vector<uint8_t> data(size_t(image.shape.Points()) * image.shape.ElementBytes());
        FillImageWave(image, data);
        for (size_t i = 0; i < image.shape.Points(); ++i) {
            if (image.shape.ElementBytes() == 2)
                d.values.push_back(int32_t(data[2 * i] | data[2 * i + 1] << 8));
            else
                d.values.push_back(data[i]);
        }
        d.colorMap = image.colorMap;
        load.images.push_back(std::move(d));
    }
    return load;
}

// Reference samples in the wave's order (colour samples planar).
inline std::vector<int32_t> WaveOrder(const Pnm& pnm) {
    std::vector<int32_t> out;
    // Interleaved samples become planes: r0 g0 b0 r1 g1 b1 turns into r0 r1 g0 g1 b0 b1. Other
    // kinds keep their order.
    if (pnm.kind == '6') {
        size_t plane = size_t(pnm.width) * pnm.height;
        for (size_t c = 0; c < 3; ++c)
            for (size_t k = 0; k < plane; ++k) out.push_back(int32_t(pnm.samples[3 * k + c]));
    } else {
        for (uint32_t v : pnm.samples) out.push_back(int32_t(v));
    }
    return out;
}

// ---- a TIFF writer for the cases no tool writes ----

struct TiffEntryLayout {
    uint16_t tag;
    uint16_t type;
    std::vector<uint32_t> values;  // one per value (RATIONAL: pairs)
    uint32_t countOverride = 0;    // a count other than the values'
};

struct TiffLayout {
    bool bigEndian = false;
    uint32_t prefix = 0;            // bytes of other data before the header
    uint16_t version = 42;
    std::vector<std::vector<TiffEntryLayout>> directories;
    std::vector<uint8_t> pixelData; // placed right after the header
    // Next-directory offset of the last directory: 0, or an index into the
    // directories (for a chain that loops back).
    int loopTo = -1;
};

// Appends integers in one byte order, fixed at construction. Wider values are built from narrower
// ones, so 0x11223344 comes out as 11 22 33 44 or as 44 33 22 11.
class TiffWriter {
public:
    explicit TiffWriter(bool bigEndian) : big_(bigEndian) {}
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) {
        if (big_) { U8(uint8_t(v >> 8)); U8(uint8_t(v)); }
        else { U8(uint8_t(v)); U8(uint8_t(v >> 8)); }
    }
    void U32(uint32_t v) {
        if (big_) { U16(uint16_t(v >> 16)); U16(uint16_t(v)); }
        else { U16(uint16_t(v)); U16(uint16_t(v >> 16)); }
    }
    // Overwrites bytes already written, and like Put32 needs the whole field to lie inside the
    // buffer. A second writer with the same order produces the bytes.
    void Put16(size_t at, uint16_t v) {
        TiffWriter w(big_); w.U16(v);
        for (size_t i = 0; i < 2; ++i) bytes[at + i] = w.bytes[i];
    }
    void Put32(size_t at, uint32_t v) {
        TiffWriter w(big_); w.U32(v);
        for (size_t i = 0; i < 4; ++i) bytes[at + i] = w.bytes[i];
    }
    // Writes one number by its TIFF type. BuildTiff passes type 5 as type 4, since a RATIONAL is
    // two 32-bit numbers.
    void Value(uint16_t type, uint32_t v) {
        switch (type) {
        case 1: case 2: U8(uint8_t(v)); break;
        case 3: case 6: U16(uint16_t(v)); break;
        default: U32(v); break;
        }
    }
    // Public because its size is the offset of the next byte, which BuildTiff records for
    // patching.
    std::vector<uint8_t> bytes;

private:
    bool big_;
};

inline uint32_t TypeSize(uint16_t type) {
    switch (type) {
    case 1: case 2: return 1;
    case 3: case 6: return 2;
    case 5: return 8;
    case 11: return 4;
    case 12: return 8;
    default: return 4;
    }
}

// The order is prefix, header, pixel data, then each directory followed by the values too long for
// its entries. Offsets count from the start of the buffer, prefix included.
inline std::vector<uint8_t> BuildTiff(const TiffLayout& layout) {
    TiffWriter w(layout.bigEndian);
    // Neighbouring filler bytes differ, so neither II nor MM occurs inside the prefix.
    for (uint32_t i = 0; i < layout.prefix; ++i) w.U8(uint8_t(0x20 + i % 50));
    w.U8(layout.bigEndian ? 'M' : 'I');
    w.U8(layout.bigEndian ? 'M' : 'I');
    w.U16(layout.version);
    size_t firstOffsetAt = w.bytes.size();
    w.U32(0);
    // Without a prefix the pixels start at offset 8, straight after the header.
    for (uint8_t b : layout.pixelData) w.U8(b);
    std::vector<size_t> dirOffsets, nextFields;
    for (const auto& dir : layout.directories) {
        // TIFF wants directories on even offsets; so do the long values padded further down.
        if (w.bytes.size() % 2) w.U8(0);
        dirOffsets.push_back(w.bytes.size());
        w.U16(uint16_t(dir.size()));
        std::vector<size_t> valueFields;
        for (const TiffEntryLayout& e : dir) {
            uint32_t perValue = e.type == 5 ? 2 : 1;
            // Type 5 uses two numbers per value, so four numbers count as 2. A nonzero
            // countOverride lets an entry claim a count its values do not have.
            uint32_t count = e.countOverride ? e.countOverride : uint32_t(e.values.size() / perValue);
            w.U16(e.tag);
            w.U16(e.type);
            w.U32(count);
            valueFields.push_back(w.bytes.size());
            w.U32(0);
        }
        nextFields.push_back(w.bytes.size());
        // Zero ends the chain, so the last directory keeps it unless loopTo patches it.
        w.U32(0);
        for (size_t k = 0; k < dir.size(); ++k) {
            const TiffEntryLayout& e = dir[k];
            uint32_t size = uint32_t(e.values.size()) * (e.type == 5 ? 4 : TypeSize(e.type));
            TiffWriter data(layout.bigEndian);
            for (uint32_t v : e.values) data.Value(e.type == 5 ? 4 : e.type, v);
            // Up to four bytes sit in the entry itself, at the front of the field: a big-endian
            // 16-bit 8 is 00 08 00 00. Three 16-bit values take 6 bytes and go outside, leaving an
            // offset here.
            if (size <= 4) {
                for (size_t i = 0; i < data.bytes.size(); ++i) w.bytes[valueFields[k] + i] = data.bytes[i];
            } else {
                if (w.bytes.size() % 2) w.U8(0);
                // The offset is taken after the padding and before the data, so it points at the
                // first value byte.
                w.Put32(valueFields[k], uint32_t(w.bytes.size()));
                for (uint8_t b : data.bytes) w.U8(b);
            }
        }
    }
    if (!dirOffsets.empty()) w.Put32(firstOffsetAt, uint32_t(dirOffsets[0]));
    for (size_t d = 0; d + 1 < dirOffsets.size(); ++d) w.Put32(nextFields[d], uint32_t(dirOffsets[d + 1]));
    // loopTo must be a valid index into the directories; 0 makes the last one point back to the
    // first.
    if (layout.loopTo >= 0 && !dirOffsets.empty())
        w.Put32(nextFields.back(), uint32_t(dirOffsets[size_t(layout.loopTo)]));
    return w.bytes;
}

// An uncompressed 8-bit grey image of width x height at the pixels' offset
// (the header's end plus the prefix).
inline std::vector<TiffEntryLayout> GreyDirectory(uint32_t width, uint32_t height, uint32_t pixelOffset,
                                                uint16_t sizeType = 3) {
    // Entries stand in ascending tag order, as TIFF requires. One strip holds the whole image: its
    // rows are the height and its byte count is width x height, one byte per pixel.
    return {
        {256, sizeType, {width}},
        {257, sizeType, {height}},
        {258, 3, {8}},
        {259, 3, {1}},
        {262, 3, {1}},
        {273, 4, {pixelOffset}},
        {277, 3, {1}},
        {278, 3, {height}},
        {279, 4, {width * height}},
    };
}

}  // namespace rastin::test

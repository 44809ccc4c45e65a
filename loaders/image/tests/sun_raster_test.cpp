// Sun raster files from netpbm and ImageMagick, checked against rasttopnm,
// and hand-made files for what no tool writes.
#include "rastin_errors.h"
#include "sun_raster.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <standin/host.h>

namespace rastin::test {
namespace {

// Feeds Sun raster bytes held in memory to SunRasterReader and checks the pixels, colour maps,
// error codes and printed lines that come out. LoadSun makes the reader's calls in order (header,
// colour map if it has entries, image), stops at the first error and hands back a SunLoad.
// Fixtures then go through ExpectLikeRasttopnm, which uses Colours to compare pixels with a PNM
// reference, while SunFile builds small files whose expected bytes stand in the tests. The last
// two tests call the reader directly, and the final one makes a host allocation fail and must undo
// that.
struct SunLoad {
    int32_t error = 0;
    SunRasterHeader header;
    WaveShape imageShape;
    std::vector<int8_t> image;
    std::vector<uint16_t> colorMap;
    std::vector<std::string> lines;
    int busy = 0;
};

// An error from the header or the colour map returns early, so the later fields keep their
// defaults. An error from ReadImage still returns the image buffer, which the short-data tests
// inspect.
SunLoad LoadSun(std::span<const uint8_t> bytes) {
    SunLoad load;
    MemoryImageFile file(bytes);
    ReaderOutput output;
    output.print = [&](const char* text) { load.lines.emplace_back(text); };
    output.busy = [&] { ++load.busy; };
    SunRasterReader reader(file, output);
    if ((load.error = reader.ReadHeader())) return load;
    load.header = reader.Header();
    // In a Sun file the colour map lies between the header and the pixels, so it is read before
    // the image.
    if (reader.ColorMapEntries() > 0) {
        load.colorMap.resize(size_t(reader.ColorMapShape().Points()));
        if ((load.error = reader.ReadColorMap(load.colorMap))) return load;
    }
    load.imageShape = reader.ImageShape();
    // resize fills the buffer with zeros, so rows the reader never reaches show up as 0 in the
    // result.
    load.image.resize(size_t(load.imageShape.Points()));
    load.error = reader.ReadImage(load.image);
    return load;
}

// The colour rasttopnm shows for pixel k: the image's value through the
// colour map, or the layers themselves.
std::vector<uint32_t> Colours(const SunLoad& load, size_t k) {
    // Widening the width first makes the product 64-bit where size_t is; two 32-bit factors would
    // otherwise wrap.
    size_t plane = size_t(load.header.width) * load.header.height;
    if (load.imageShape.dims[2] == 3)
        return {uint8_t(load.image[k]), uint8_t(load.image[plane + k]), uint8_t(load.image[2 * plane + k])};
    // The wave holds signed bytes. The cast turns -56 back into index 200, which would otherwise
    // address memory before the map.
    uint8_t index = uint8_t(load.image[k]);
    // The map is stored as n reds, n greens, then n blues, so the three parts of a colour lie n
    // apart. The index must be below n; nothing here checks it.
    size_t n = load.colorMap.size() / 3;
    if (n == 0) return {index};
    // Map entries are bytes times 256, so the division gives back the 0 to 255 range of the PNM
    // samples.
    return {uint32_t(load.colorMap[index] / 256), uint32_t(load.colorMap[n + index] / 256),
            uint32_t(load.colorMap[2 * n + index] / 256)};
}

// A failed ASSERT leaves this helper but not the test that called it, so a loop over fixtures goes
// on with the next one.
void ExpectLikeRasttopnm(const std::string& fixture, const std::string& ref) {
    SCOPED_TRACE(fixture);
    SunLoad load = LoadSun(ReadFixture(fixture));
    ASSERT_EQ(load.error, 0);
    EXPECT_EQ(load.imageShape.numType, kSignedByteType);
    Pnm pnm = ReadPnm(ReadFixture(ref));
    ASSERT_TRUE(pnm.ok);
    // Both sizes must agree before the loop, because it counts pixels by the reference and indexes
    // the loaded image with them.
    ASSERT_EQ(load.header.width, pnm.width);
    ASSERT_EQ(load.header.height, pnm.height);
    size_t pixels = size_t(pnm.width) * pnm.height;
    size_t channels = pnm.kind == '6' ? 3 : 1;
    size_t mismatches = 0;
    for (size_t k = 0; k < pixels; ++k) {
        // Reference samples are interleaved: with three channels, pixel 2 takes samples 6, 7 and
        // 8.
        std::vector<uint32_t> expected(pnm.samples.begin() + long(k * channels),
                                       pnm.samples.begin() + long((k + 1) * channels));
        std::vector<uint32_t> got;
        if (load.header.depth == 1) {
            // Bits are inverted: a set (black) bit gives 0.
            got = {uint32_t(load.image[k])};
            expected = {1 - expected[0]};
        } else if (channels == 1) {
            // A grey map: the map's grey for the index.
            std::vector<uint32_t> c = Colours(load, k);
            // With a grey map the three parts are equal, so the first will do. Without a map
            // Colours returns the index alone, which is then the grey itself.
            got = {c[0]};
        } else {
            got = Colours(load, k);
        }
        // Comparing vectors also compares their lengths, so one value against three counts as a
        // mismatch. Counting gives a single failure per file instead of one per pixel.
        if (got != expected) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(SunRaster, NetpbmAndImageMagickFilesAgreeWithRasttopnm) {
    for (const char* stem : {"sun-bilevel-std", "sun-bilevel-rle", "sun-grey-std", "sun-grey-rle",
                             "sun-palette-std", "sun-palette-rle", "sun-rgb24-std", "sun-rgb24-rgbtype",
                             "sun-rgb32-rgbtype"})
        ExpectLikeRasttopnm(std::string(stem) + ".ras", std::string(stem) + ".ref.pnm");
    // No tool writes 24-bit rows byte-encoded: the netpbm file re-encoded.
    ExpectLikeRasttopnm("sun-rgb24-rle.ras", "sun-rgb24-std.ref.pnm");
}

TEST(SunRaster, EightBitImageWithColourMapGivesSignedIndicesAndAMapOfBytesTimes256) {
    SunLoad load = LoadSun(ReadFixture("sun-palette-std.ras"));
    ASSERT_EQ(load.error, 0);
    EXPECT_EQ(load.header.maptype, kSunEqualRgb);
    // maplength counts bytes, three for each colour, so a third of it is the number of colours.
    size_t n = load.header.maplength / 3;
    EXPECT_EQ(load.colorMap.size(), 3 * n);
    for (uint16_t v : load.colorMap) EXPECT_EQ(v % 256, 0);
    bool sawNegative = false;
    for (int8_t v : load.image) sawNegative |= v < 0;
    // Fifty colours: indices stay below 128 here, so none is negative.
    EXPECT_FALSE(sawNegative);
    EXPECT_EQ(load.busy, 1);  // 23 rows: the cursor turns at row 0
}

TEST(SunRaster, LittleEndianTwinsLoadIdentically) {
    for (const char* stem : {"sun-palette-rle", "sun-bilevel-std", "sun-rgb24-std"}) {
        SunLoad big = LoadSun(ReadFixture(std::string(stem) + ".ras"));
        SunLoad little = LoadSun(ReadFixture(std::string(stem) + "-le.ras"));
        // Both loads must succeed first: two failed ones would have equal, empty images and pass
        // the comparison.
        ASSERT_EQ(big.error, 0) << stem;
        ASSERT_EQ(little.error, 0) << stem;
        EXPECT_EQ(big.image, little.image) << stem;
        EXPECT_EQ(big.colorMap, little.colorMap) << stem;
    }
}

TEST(SunRaster, RefusedHeadersGiveTheirCodesAndLines) {
    SunLoad depth4 = LoadSun(ReadFixture("sun-depth4.ras"));
    EXPECT_EQ(depth4.error, kUnsupportedSunFormat);
    // Lines are compared whole, with their carriage returns. A wrong magic number, below, is
    // refused without a line.
    EXPECT_EQ(depth4.lines, (std::vector<std::string>{"Sun rasterfile image has depth 4\r",
                                                      "Depths supported are 1, 8, 24, and 32\r"}));
    SunLoad magic = LoadSun(ReadFixture("sun-bad-magic.ras"));
    EXPECT_EQ(magic.error, kNotSunRaster);
    EXPECT_TRUE(magic.lines.empty());
}

// A big-endian file from its header fields and the bytes after them.
std::vector<uint8_t> SunFile(std::vector<uint32_t> fields, const std::vector<uint8_t>& rest) {
    // TiffWriter serves here just as a big-endian byte writer; nothing of TIFF's structure is
    // added.
    TiffWriter w(true);
    // The fields come in the order of the Sun header: magic, width, height, depth, data length,
    // type, map type, map length.
    for (uint32_t f : fields) w.U32(f);
    for (uint8_t b : rest) w.U8(b);
    return w.bytes;
}

constexpr uint32_t kMagic = SunRasterHeader::kMagic;

TEST(SunRaster, TypeAndMapTypeOutOfRangeAreRefusedWithLineFeedLines) {
    // Each file has one field out of range, type 4 here and map type 3 below. The error code is
    // the same for both, so the printed line tells them apart.
    SunLoad type = LoadSun(SunFile({kMagic, 2, 1, 8, 0, 4, 0, 0}, {1, 2}));
    EXPECT_EQ(type.error, kUnsupportedSunFormat);
    EXPECT_EQ(type.lines, std::vector<std::string>{"Sun rasterfile of unsupported type 4\n"});
    SunLoad map = LoadSun(SunFile({kMagic, 2, 1, 8, 0, 1, 3, 0}, {1, 2}));
    EXPECT_EQ(map.error, kUnsupportedSunFormat);
    EXPECT_EQ(map.lines, std::vector<std::string>{"Sun rasterfile colormap of unsupported type 3\n"});
}

// The marker 0x80 is followed by a count and a value, standing for count + 1 copies; a count of 0
// stands for a plain 0x80 with no value byte. The widths are even, so no row needs a padding byte.
TEST(SunRaster, ByteEncodedRowsFollowTheirRuns) {
    struct Case {
        const char* what;
        uint32_t width, height;
        std::vector<uint8_t> data;
        std::vector<int8_t> image;
    };
    // 0xC7 is 199, so the run gives 200 zeros, which is 50 x 4 pixels.
    std::vector<int8_t> zeros(200, 0);
    const Case cases[] = {
        {"a run of three", 4, 1, {0x80, 0x02, 0x07, 0x09}, {7, 7, 7, 9}},
        {"an escaped marker", 2, 1, {0x80, 0x00, 0x05}, {-128, 5}},
        {"0xFF is plain", 2, 1, {0xFF, 0x01}, {-1, 1}},
        {"200 zeros across rows", 50, 4, {0x80, 0xC7, 0x00}, zeros},
        {"a run over a row's end", 2, 2, {0x80, 0x02, 0x04, 0x05}, {4, 4, 4, 5}},
    };
    for (const Case& c : cases) {
        SunLoad load = LoadSun(SunFile({kMagic, c.width, c.height, 8, 0, 2, 0, 0}, c.data));
        ASSERT_EQ(load.error, 0) << c.what;
        EXPECT_EQ(load.image, c.image) << c.what;
    }
}

TEST(SunRaster, ShortByteEncodedDataIsTheEndOfTheFileAfterTheRowsRead) {
    // Two rows announced, one row's bytes given; then a run cut after its
    // marker, and one cut after its count.
    const struct {
        std::vector<uint8_t> data;
        std::vector<int8_t> image;
    } cases[] = {{{3, 4}, {3, 4, 0, 0}}, {{3, 4, 0x80}, {3, 4, 0, 0}}, {{3, 4, 0x80, 5}, {3, 4, 0, 0}}};
    for (const auto& c : cases) {
        SunLoad load = LoadSun(SunFile({kMagic, 2, 2, 8, 0, 2, 0, 0}, c.data));
        EXPECT_EQ(load.error, kEndOfFileError) << c.data.size();
        // The second row stays at LoadSun's zeros. The size printed on failure (2, 3 or 4) names
        // the case.
        EXPECT_EQ(load.image, c.image) << c.data.size();
    }
}

TEST(SunRaster, ShortPlainDataIsAReadErrorAfterTheRowsRead) {
    // The second row has one byte of its two. That 5 does not reach the image: the incomplete row
    // stays zero.
    SunLoad load = LoadSun(SunFile({kMagic, 2, 2, 8, 0, 1, 0, 0}, {3, 4, 5}));
    EXPECT_EQ(load.error, kEndOfFileError);
    EXPECT_EQ(load.image, (std::vector<int8_t>{3, 4, 0, 0}));
}

TEST(SunRaster, RawColourMapIsSkipped) {
    // The filler shows whether the map was skipped: read as pixels, 0xEE would give -18.
    std::vector<uint8_t> rest(768, 0xEE);
    rest.push_back(200);
    rest.push_back(17);
    SunLoad load = LoadSun(SunFile({kMagic, 2, 1, 8, 0, 1, 2, 768}, rest));
    ASSERT_EQ(load.error, 0);
    EXPECT_TRUE(load.colorMap.empty());
    // 200 is -56 in the signed wave.
    EXPECT_EQ(load.image, (std::vector<int8_t>{-56, 17}));
}

TEST(SunRaster, OneBitRowsOfTenPixelsTakeTwoBytesAndInvert) {
    SunLoad load = LoadSun(SunFile({kMagic, 10, 1, 1, 0, 1, 0, 0}, {0xA5, 0xC0}));
    ASSERT_EQ(load.error, 0);
    // 0xA5 is 10100101 and inverts to 0,1,0,1,1,0,1,0. The top two bits of 0xC0 give 0,0, and its
    // other six are padding.
    EXPECT_EQ(load.image, (std::vector<int8_t>{0, 1, 0, 1, 1, 0, 1, 0, 0, 0}));
}

TEST(SunRaster, ThirtyTwoBitPixelsDropTheirFirstByte) {
    // Standard type: blue, green, red after the dropped byte.
    SunLoad load = LoadSun(SunFile({kMagic, 1, 1, 32, 0, 1, 0, 0}, {9, 1, 2, 3}));
    ASSERT_EQ(load.error, 0);
    EXPECT_EQ(load.imageShape.dims[2], 3);
    // With one pixel each plane holds one value, so the list reads red 3, green 2, blue 1.
    EXPECT_EQ(load.image, (std::vector<int8_t>{3, 2, 1}));
}

TEST(SunRaster, SizesBeyondTheHostsCountsAreRefused) {
    // Four bytes for each of 0x40000000 pixels make a row of 2^32 bytes, which is 0 in 32 bits.
    // The 0x10000 x 0x10000 image below wraps in the same way in its pixel count.
    SunLoad wide = LoadSun(SunFile({kMagic, 0x40000000, 1, 32, 0, 1, 0, 0}, {}));
    EXPECT_EQ(wide.error, kUnsupportedSunFormat);
    SunLoad big = LoadSun(SunFile({kMagic, 0x10000, 0x10000, 8, 0, 1, 0, 0}, {}));
    EXPECT_EQ(big.error, kUnsupportedSunFormat);
}

// Three encoded bytes give at most 256 pixels, so 8000 x 8000 cannot come from one run, while 256
// x 1 just fits and must be accepted.
TEST(SunRaster, RowsTheFileCannotHoldAreFoundBeforeTheImageIsRead) {
    struct Case {
        const char* what;
        uint32_t width, height, type;
        std::vector<uint8_t> data;
        int32_t expected;
    } cases[] = {
        {"plain rows missing", 8000, 8000, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, kEndOfFileError},
        {"encoded rows missing", 8000, 8000, 2, {0x80, 0xFF, 0x07}, kEndOfFileError},
        {"plain rows all there", 4, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, 0},
        {"one run for every byte", 256, 1, 2, {0x80, 0xFF, 0x07}, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = SunFile({kMagic, c.width, c.height, 8, 0, c.type, 0, 0}, c.data);
        MemoryImageFile file(bytes);
        SunRasterReader reader(file);
        ASSERT_EQ(reader.ReadHeader(), 0) << c.what;
        EXPECT_EQ(reader.CheckRowsFitFile(), c.expected) << c.what;
    }
}

TEST(SunRaster, RowBufferThatCannotBeHadGivesTheHostsOutOfMemory) {
    std::vector<uint8_t> bytes = ReadFixture("sun-grey-std.ras");
    MemoryImageFile file(bytes);
    SunRasterReader reader(file);
    ASSERT_EQ(reader.ReadHeader(), 0);
    // The buffer is made before the failure is armed, so the failure is left for ReadImage to
    // meet.
    std::vector<int8_t> image(size_t(reader.ImageShape().Points()));
    standin::TheHost().Memory().FailAllocations(0, 1);
    int32_t error = reader.ReadImage(image);
    // Disarmed before the check, since the host is shared and later tests would meet a failure
    // still pending.
    standin::TheHost().Memory().FailAllocations(0, 0);
    EXPECT_EQ(error, kRowBufferFailed);
}

}  // namespace
}  // namespace rastin::test

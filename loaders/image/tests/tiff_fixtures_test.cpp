// TIFF files written by libtiff's tools and ImageMagick, checked against
// the pixels Pillow reads from them.
#include "rastin_errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <standin/host.h>

#include <fstream>
#include <sstream>

namespace rastin::test {
namespace {

// Loads TIFF fixtures through LoadTiff and compares name, shape and samples with reference files,
// mostly by way of ExpectLike. Variants spells out the file names for an image stored with
// different compressions, byte orders and strip layouts, which must decode alike. Where a test
// depends on how a fixture is stored, it first opens the file with TiffDecoder and checks the
// fields, so that a fixture of the wrong kind cannot pass unnoticed. Further tests cover image
// selection, refused formats and, last, host allocations that are made to fail.
std::vector<std::string> Variants(const std::string& image) {
    std::vector<std::string> names;
    // Four compressions, two byte orders and two strip layouts give 16 names, such as
    // grey8-lzw2-B-r5.tif.
    for (const char* c : {"none", "lzw", "lzw2", "packbits"})
        for (const char* o : {"L", "B"})
            for (const char* r : {"", "-r5"}) names.push_back(image + "-" + c + "-" + o + r + ".tif");
    return names;
}

struct Expected {
    std::string refFile;
    WaveShape shape;
};

// layers is the expected third dimension: 0 for a two-dimensional wave, 3 for colour planes. The
// fixture must hold exactly one image.
void ExpectLike(const std::string& fixture, const std::string& ref, int32_t numType, int32_t layers) {
    SCOPED_TRACE(fixture);
    std::vector<uint8_t> bytes = ReadFixture(fixture);
    // ReadFixture returns an empty vector for a file it cannot open, so a missing fixture is
    // reported here and not as a decoding error.
    ASSERT_FALSE(bytes.empty());
    TiffLoad load = LoadTiff(bytes);
    ASSERT_EQ(load.error, 0);
    ASSERT_EQ(load.images.size(), 1u);
    Pnm pnm = ReadPnm(ReadFixture(ref));
    ASSERT_TRUE(pnm.ok);
    const DecodedImage& image = load.images[0];
    // A lone image takes the base name as it is; in files of several images a number follows it.
    EXPECT_EQ(image.waveName, "pic");
    EXPECT_EQ(image.shape.dims[0], int32_t(pnm.width));
    EXPECT_EQ(image.shape.dims[1], int32_t(pnm.height));
    EXPECT_EQ(image.shape.dims[2], layers);
    EXPECT_EQ(image.shape.numType, numType);
    // One comparison covers the length, the order and the value of the samples, since WaveOrder
    // puts the reference into planes as the wave has them.
    EXPECT_EQ(image.values, WaveOrder(pnm));
}

TEST(TiffFixtures, EveryTiffcpVariantOfTheGreyImageGivesPillowsPixels) {
    for (const std::string& f : Variants("grey8")) ExpectLike(f, "grey8.ref.pgm", kUnsignedByteType, 0);
}

TEST(TiffFixtures, EveryTiffcpVariantOfTheRgbImageGivesPillowsPixelsInThreeLayers) {
    for (const std::string& f : Variants("rgb")) ExpectLike(f, "rgb.ref.ppm", kUnsignedByteType, 3);
}

TEST(TiffFixtures, EveryTiffcpVariantOfThe16BitImageGivesPillowsSamples) {
    // Both sides have joined their byte pairs into integers by now, so the byte order of the TIFF
    // and that of the PGM drop out.
    for (const std::string& f : Variants("grey16")) ExpectLike(f, "grey16.ref.pgm", kUnsignedWordType, 0);
}

TEST(TiffFixtures, BothByteOrdersGiveIdenticalData) {
    for (const char* image : {"grey8", "rgb", "grey16"})
        for (const char* c : {"none", "lzw", "lzw2", "packbits"}) {
            std::string stem = std::string(image) + "-" + c + "-";
            TiffLoad little = LoadTiff(ReadFixture(stem + "L-r5.tif"));
            TiffLoad big = LoadTiff(ReadFixture(stem + "B-r5.tif"));
            // Each load must have its one image before images[0] is used below.
            ASSERT_EQ(little.images.size(), 1u) << stem;
            ASSERT_EQ(big.images.size(), 1u) << stem;
            EXPECT_EQ(little.images[0].values, big.images[0].values) << stem;
            EXPECT_EQ(little.images[0].shape.numType, big.images[0].shape.numType) << stem;
        }
}

TEST(TiffFixtures, BilevelImageIsExpandedTo0And255WithItsNotice) {
    for (const char* f : {"bilevel-none-L.tif", "bilevel-packbits-B-r5.tif", "bilevel-lzw-L.tif"}) {
        ExpectLike(f, "bilevel.ref.pgm", kUnsignedByteType, 0);
        // Loaded a second time because ExpectLike does not hand back the printed lines.
        TiffLoad load = LoadTiff(ReadFixture(f));
        EXPECT_EQ(load.lines, std::vector<std::string>{"Binary image converted into /B/U wave\r"});
    }
}

TEST(TiffFixtures, CmykInksBecomeRedGreenBlueLessTheInkAndTheBlack) {
    // Pillow's inks, turned into light as the reader does: 255 - ink - black,
    // at least 0.
    Pnm inks = ReadPnm(ReadFixture("cmyk.ref.pgm"));
    ASSERT_TRUE(inks.ok);
    // The reference is a grey file with the four inks of each pixel side by side, so it has four
    // samples for each pixel.
    size_t plane = inks.samples.size() / 4;
    std::vector<int32_t> expected(3 * plane);
    for (size_t k = 0; k < plane; ++k)
        for (size_t c = 0; c < 3; ++c) {
            // Sample 3 is the black. Ink 100 with black 50 leaves 105; ink 200 with black 100
            // gives -45, which becomes 0.
            int v = 255 - int(inks.samples[4 * k + c]) - int(inks.samples[4 * k + 3]);
            expected[c * plane + k] = v < 0 ? 0 : v;
        }
    // Plain, predictor and planar storage of the same inks must all lead to the one expected
    // vector.
    for (const char* f : {"cmyk-none-L.tif", "cmyk-lzw2-B-r5.tif", "cmyk-planar-none-L-r5.tif"}) {
        TiffLoad load = LoadTiff(ReadFixture(f));
        ASSERT_EQ(load.error, 0) << f;
        ASSERT_EQ(load.images.size(), 1u) << f;
        EXPECT_EQ(load.images[0].shape.dims[2], 3) << f;
        EXPECT_EQ(load.images[0].values, expected) << f;
    }
}

TEST(TiffFixtures, CmykWithThePredictorGivesPillowsRgbConversion) {
    // Pixels of colour inks or of black alone, where Pillow's conversion and
    // the reader's agree: the horizontal differences are undone on the inks
    // before they become light, in one plane or in four.
    struct Case {
        const char* file;
        uint16_t predictor;
        uint16_t planar;
    } cases[] = {{"cmykpure-lzw2-B-r5.tif", 2, 1}, {"cmykpure-planar-none-L-r5.tif", 1, 2}};
    Pnm ref = ReadPnm(ReadFixture("cmykpure.ref.ppm"));
    ASSERT_TRUE(ref.ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> bytes = ReadFixture(c.file);
        MemoryImageFile file(bytes);
        TiffDecoder decoder(file);
        // The decoder is opened and a directory read before Fields is asked for anything.
        ASSERT_EQ(decoder.Open(), 0);
        ASSERT_EQ(decoder.ReadImageDirectory(), 0);
        // Photometric 5 is TIFF's value for separated inks. With four samples per pixel it shows
        // that the file really holds CMYK and was not converted when written.
        EXPECT_EQ(decoder.Fields().photometric, 5);
        EXPECT_EQ(decoder.Fields().samplesPerPixel, 4);
        EXPECT_EQ(decoder.Fields().predictor, c.predictor);
        EXPECT_EQ(decoder.Fields().planarConfiguration, c.planar);
        ExpectLike(c.file, "cmykpure.ref.ppm", kUnsignedByteType, 3);
    }
}

TEST(TiffFixtures, SamplesInPlanesOfTheirOwnFillTheLayersOrAreRefusedWhenCompressed) {
    struct Case {
        const char* file;
        int32_t error;
    } cases[] = {
        {"rgb-planar-none-L.tif", 0},      // one strip per plane
        {"rgb-planar-none-B-r5.tif", 0},   // five strips per plane, big-endian
        {"planar-lzw-L.tif", kCompressionTypeError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> bytes = ReadFixture(c.file);
        MemoryImageFile file(bytes);
        TiffDecoder decoder(file);
        ASSERT_EQ(decoder.Open(), 0);
        // The directory reads without error even for the compressed file; its refusal comes when
        // the image is loaded.
        ASSERT_EQ(decoder.ReadImageDirectory(), 0);
        EXPECT_EQ(decoder.Fields().planarConfiguration, 2);
        // The strips of the three planes follow one another in a single list, so their number must
        // divide by 3: one per plane makes 3, five per plane make 15.
        EXPECT_EQ(decoder.Fields().stripOffsets.size() % 3, 0u);
        if (c.error == 0) {
            ExpectLike(c.file, "rgb.ref.ppm", kUnsignedByteType, 3);
        } else {
            TiffLoad load = LoadTiff(bytes);
            EXPECT_EQ(load.error, c.error);
            EXPECT_TRUE(load.images.empty());
        }
    }
}

TEST(TiffFixtures, PlanesThatDoNotShareTheStripsEvenlyAreBadHeaderData) {
    // Seven strips for three planes: no plane boundary to trust.
    std::vector<uint8_t> pixels(3 * 4 * 7, 0x55);
    TiffLayout layout;
    std::vector<uint32_t> offsets, counts;
    for (uint32_t i = 0; i < 7; ++i) {
        // Pixel data starts after the 8-byte header and each strip has 12 bytes, so the offsets
        // run 8, 20, 32 up to 80, filling the 84 bytes exactly.
        offsets.push_back(8 + 12 * i);
        counts.push_back(12);
    }
    layout.pixelData = pixels;
    // Tag 284 with value 2 asks for separate planes. Seven rows in strips of three need 3 strips
    // per plane, 9 in total, but 7 are listed.
    layout.directories = {{
        {256, 3, {4}},  {257, 3, {7}},     {258, 3, {8, 8, 8}}, {259, 3, {1}},
        {262, 3, {2}},  {273, 4, offsets}, {277, 3, {3}},       {278, 3, {3}},
        {279, 4, counts}, {284, 3, {2}},
    }};
    TiffLoad load = LoadTiff(BuildTiff(layout));
    // The strips themselves lie inside the file, so the error comes from their number, not from
    // missing data.
    EXPECT_EQ(load.error, kMissingHeaderData);
    EXPECT_TRUE(load.images.empty());
}

std::vector<uint32_t> ReferenceColorMap() {
    std::ifstream in(FixturePath("palette.ref.cmap"));
    std::vector<uint32_t> values;
    // Reads numbers separated by white space until one fails to parse. A missing file gives an
    // empty vector, which the caller's check for 768 values catches.
    for (uint32_t v; in >> v;) values.push_back(v);
    return values;
}

TEST(TiffFixtures, PaletteImageGivesIndicesAndA256EntryColourMap) {
    std::vector<uint32_t> ref = ReferenceColorMap();
    // 256 entries of three colours.
    ASSERT_EQ(ref.size(), 768u);
    for (const char* f : {"palette-none-L.tif", "palette-lzw-B-r5.tif"}) {
        SCOPED_TRACE(f);
        ExpectLike(f, "palette.ref.pgm", kUnsignedByteType, 0);
        TiffLoad load = LoadTiff(ReadFixture(f));
        ASSERT_EQ(load.images.size(), 1u);
        const auto& map = load.images[0].colorMap;
        ASSERT_EQ(map.size(), 256u);
        WaveShape shape = ColorMapShape(map.size());
        EXPECT_EQ(shape.dims[0], 256);
        EXPECT_EQ(shape.dims[1], 3);
        EXPECT_EQ(shape.numType, kUnsignedWordType);
        std::vector<uint16_t> wave(768);
        FillColorMapWave(map, wave);
        // The reference must list its numbers in the wave's storage order, since the two are
        // compared position by position.
        EXPECT_EQ(std::vector<uint32_t>(wave.begin(), wave.end()), ref);
        EXPECT_EQ(ColorMapWaveName(load.images[0].waveName), "picCMap");
    }
}

TEST(TiffFixtures, FourImageFileGivesItsImagesInChainOrder) {
    for (const char* f : {"multi4-lzw-L.tif", "multi4-none-B.tif"}) {
        SCOPED_TRACE(f);
        TiffLoad load = LoadTiff(ReadFixture(f));
        ASSERT_EQ(load.error, 0);
        ASSERT_EQ(load.images.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            // With several images the number after the base name is the place in the chain,
            // counted from 0.
            EXPECT_EQ(load.images[i].waveName, "pic" + std::to_string(i));
            Pnm ref = ReadPnm(ReadFixture("multi4-" + std::to_string(i) + ".ref.pgm"));
            EXPECT_EQ(load.images[i].values, WaveOrder(ref)) << i;
        }
    }
}

// The selection lists the image number, the first, the last and the mode, with -1 for a keyword
// not given. A last image alone starts from image 0, while a first image alone selects nothing.
TEST(TiffFixtures, SelectionKeywordsPickImagesOfTheFourImageFile) {
    struct Case {
        const char* what;
        ImageSelection selection;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"IMAGENUM=1", {1, -1, -1, kOneImage}, {"pic1"}},
        {"FIRSTIMAGE=1 LASTIMAGE=2", {-1, 1, 2, kImageRange}, {"pic1", "pic2"}},
        {"LASTIMAGE=1", {-1, -1, 1, kImageRange}, {"pic0", "pic1"}},
        {"FIRSTIMAGE=1 alone", {-1, 1, -1, kImageRange}, {}},
        {"IMAGENUM=5", {5, -1, -1, kOneImage}, {}},
        {"every image", {}, {"pic0", "pic1", "pic2", "pic3"}},
    };
    std::vector<uint8_t> bytes = ReadFixture("multi4-lzw-L.tif");
    for (const Case& c : cases) {
        TiffLoad load = LoadTiff(bytes, c.selection);
        // A selection that matches nothing, such as image 5 of four, is no error: the load
        // succeeds with an empty list.
        EXPECT_EQ(load.error, 0) << c.what;
        std::vector<std::string> names;
        // Names keep the image's place in the file, so a range starting at 1 begins with pic1, not
        // pic0.
        for (const auto& image : load.images) names.push_back(image.waveName);
        EXPECT_EQ(names, c.names) << c.what;
    }
    // The chosen image is the second ramp, not the first.
    TiffLoad one = LoadTiff(bytes, {1, -1, -1, kOneImage});
    // Names alone would not show which pixels were decoded, so the samples are compared as well.
    ASSERT_EQ(one.images.size(), 1u);
    EXPECT_EQ(one.images[0].values, WaveOrder(ReadPnm(ReadFixture("multi4-1.ref.pgm"))));
}

TEST(TiffFixtures, LzwImageOfTwelveRowsInStripsOfFiveFillsEveryRow) {
    std::vector<uint8_t> bytes = ReadFixture("rows12-lzw2-L-r5.tif");
    MemoryImageFile file(bytes);
    TiffDecoder decoder(file);
    ASSERT_EQ(decoder.Open(), 0);
    ASSERT_EQ(decoder.ReadImageDirectory(), 0);
    // Twelve rows in strips of five make strips of 5, 5 and 2 rows. The short last strip is the
    // case under test.
    EXPECT_EQ(decoder.Fields().stripOffsets.size(), 3u);
    EXPECT_EQ(decoder.Fields().rowsPerStrip, 5u);
    // Predictor 2 stores each sample as the difference from its left neighbour, so a row decoded
    // wrongly would show in its remaining pixels.
    EXPECT_EQ(decoder.Fields().predictor, 2);
    ExpectLike("rows12-lzw2-L-r5.tif", "rows12.ref.pgm", kUnsignedByteType, 0);
}

TEST(TiffFixtures, TwelveBitImageHasNoWaveAndPrintsBadTiffFileType) {
    TiffLoad load = LoadTiff(ReadFixture("grey12.tif"));
    EXPECT_EQ(load.error, kNoWaveLayout);
    EXPECT_TRUE(load.images.empty());
    // This line has no line end, unlike the notice for bilevel images, and is compared exactly.
    EXPECT_EQ(load.lines, std::vector<std::string>{"Bad Tiff file type."});
}

TEST(TiffFixtures, FourBitImageGivesUnsupportedPixelDepth) {
    TiffLoad load = LoadTiff(ReadFixture("grey4.tif"));
    // Four bits are refused with a different code from the twelve-bit image's kNoWaveLayout, so
    // the two cases must stay apart.
    EXPECT_EQ(load.error, kUnsupportedPixelDepth);
    EXPECT_TRUE(load.images.empty());
}

TEST(TiffFixtures, MissingTagsTakeTheirDefaults) {
    // No Compression: uncompressed. No BitsPerSample: 8 bits. A single strip
    // without RowsPerStrip: the whole image.
    for (const char* f : {"grey8-no-compression-tag.tif", "grey8-no-bitspersample-tag.tif",
                          "grey8-no-rowsperstrip-tag.tif"})
        ExpectLike(f, "grey8.ref.pgm", kUnsignedByteType, 0);
}

TEST(TiffFixtures, AFailedAllocationIsAnErrorNotAMissingLayout) {
    std::vector<uint8_t> bytes = ReadFixture("grey8-lzw-L-r5.tif");
    auto& memory = standin::TheHost().Memory();
    // Each round lets skip allocations through and fails the next one, moving the failure one step
    // further into the load. The loop tries eight places at most.
    for (int skip = 0; skip < 8; ++skip) {
        memory.FailAllocations(skip, 1);
        TiffLoad load = LoadTiff(bytes);
        // Reset before the checks, so that neither the next round nor a later test inherits the
        // failure.
        memory.FailAllocations(0, 0);
        if (load.error == 0) break;  // past every allocation of the load
        EXPECT_EQ(load.error, kOutOfMemory) << skip;
        // An empty list shows that the failure was not taken for an unknown layout, which would
        // print the line about a bad file type.
        EXPECT_TRUE(load.lines.empty()) << skip;
    }
}

}  // namespace
}  // namespace rastin::test

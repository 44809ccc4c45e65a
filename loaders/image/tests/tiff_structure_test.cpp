// TIFF headers, directories and fields in files no tool writes: written
// here from tables of fields, in both byte orders.
#include "rastin_errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace rastin::test {
namespace {

// Describes small TIFF files as tables of tags, types and values, turns them into bytes with
// BuildTiff and checks what the reader makes of them. Most cases run a whole load through LoadTiff
// and compare the error code, the pixels and the printed lines. Where a decoder field or callback
// is the point, the test drives TiffDecoder itself, and there Open must come before
// ReadImageDirectory because it sets the next-directory offset. Each test builds its own layout,
// so the tests share no state.
std::vector<uint8_t> Ramp(uint32_t n) {
    std::vector<uint8_t> v(n);
    // The step of 7 is odd, so the bytes run through all 256 values before they repeat; a shifted
    // or swapped read shows up as wrong pixels.
    for (uint32_t i = 0; i < n; ++i) v[i] = uint8_t(i * 7 + 3);
    return v;
}

// A 6 x 4 grey image after the header (and a prefix).
TiffLayout GreyLayout(bool big, uint32_t prefix = 0) {
    TiffLayout layout;
    layout.bigEndian = big;
    layout.prefix = prefix;
    layout.pixelData = Ramp(24);
    // Strip offsets count from the start of the file, not from the byte-order mark, so the prefix
    // is added: with a prefix of 128 the pixels are at 136.
    layout.directories.push_back(GreyDirectory(6, 4, prefix + 8));
    return layout;
}

std::vector<int32_t> RampValues(uint32_t n) {
    std::vector<int32_t> v;
    for (uint8_t b : Ramp(n)) v.push_back(b);
    return v;
}

TEST(TiffStructure, HeaderAfterOtherDataIsFoundAndItsOffsetsAreAbsolute) {
    for (bool big : {false, true}) {
        std::vector<uint8_t> bytes = BuildTiff(GreyLayout(big, 128));
        MemoryImageFile file(bytes);
        TiffDecoder decoder(file);
        ASSERT_EQ(decoder.Open(), 0);
        EXPECT_EQ(decoder.BaseOffset(), 128u);
        TiffLoad load = LoadTiff(bytes);
        ASSERT_EQ(load.error, 0) << big;
        ASSERT_EQ(load.images.size(), 1u);
        EXPECT_EQ(load.images[0].values, RampValues(24));
    }
}

TEST(TiffStructure, HeaderFaultsGiveTheirCodes) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t error;
    };
    std::vector<uint8_t> odd = BuildTiff(GreyLayout(false, 0));
    // The search compares bytes in pairs from even offsets. It sees 'x' with 'I', then 'I' with
    // 42, and so passes over the mark.
    odd.insert(odd.begin(), 'x');  // the mark now sits at offset 1
    TiffLayout v43 = GreyLayout(true);
    v43.version = 43;
    // Six bytes hold the mark and the version, but the offset at 4 needs bytes up to 8.
    // ReadSwapped refuses it, and OpenTiff reports that as a bad format, not as a reading error.
    std::vector<uint8_t> noOffset = {'I', 'I', 42, 0, 8, 0};
    // Of five bytes the search looks at four and finds the mark at offset 2. The version would
    // take bytes 4 and 5, and only byte 4 exists.
    std::vector<uint8_t> noVersion = {'x', 'y', 'M', 'M', 0};
    const Case cases[] = {
        {"mark at an odd offset", odd, kFileReadingError},
        {"no mark at all", std::vector<uint8_t>(300, 'A'), kFileReadingError},
        {"empty file", {}, kFileReadingError},
        {"version 43", BuildTiff(v43), kBadTiffFormat},
        {"version cut off", noVersion, kFileReadingError},
        {"first directory offset cut off", noOffset, kBadTiffFormat},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadTiff(c.bytes).error, c.error) << c.what;
}

TEST(TiffStructure, FirstDirectoryOffsetOfZeroHoldsNoImage) {
    // Eight bytes are just enough for the header. A next-directory offset of zero means the end of
    // the chain, so this is an empty file and not a faulty one.
    std::vector<uint8_t> bytes = {'I', 'I', 42, 0, 0, 0, 0, 0};
    TiffLoad load = LoadTiff(bytes);
    EXPECT_EQ(load.error, 0);
    EXPECT_TRUE(load.images.empty());
}

// ReadImageDirectory notes a directory's offset before it looks at the link that follows, so even
// a directory that points to itself is read once and the chain then ends.
TEST(TiffStructure, ChainThatPointsBackEndsInsteadOfLoopingForEver) {
    struct Case {
        int directories;
        int loopTo;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {1, 0, {"pic"}},
        {3, 1, {"pic0", "pic1", "pic2"}},
        {3, 0, {"pic0", "pic1", "pic2"}},
    };
    for (const Case& c : cases) {
        TiffLayout layout = GreyLayout(false);
        for (int d = 1; d < c.directories; ++d) layout.directories.push_back(GreyDirectory(6, 4, 8));
        layout.loopTo = c.loopTo;
        TiffLoad load = LoadTiff(BuildTiff(layout));
        EXPECT_EQ(load.error, 0);
        std::vector<std::string> names;
        for (const auto& image : load.images) names.push_back(image.waveName);
        EXPECT_EQ(names, c.names) << c.directories << " " << c.loopTo;
    }
}

TEST(TiffStructure, DirectoryWithoutEntriesGivesBadNumberOfEntries) {
    TiffLayout layout = GreyLayout(false);
    // The entry count becomes 0, which ReadImageDirectory refuses before it looks at any entry or
    // at the link.
    layout.directories[0].clear();
    EXPECT_EQ(LoadTiff(BuildTiff(layout)).error, kBadNumberOfEntries);
}

TEST(TiffStructure, FloatEntryIsSkippedWithANoticeInIntelOrderAndEndsAMotorolaFile) {
    for (bool big : {false, true}) {
        TiffLayout layout = GreyLayout(big);
        // Type 11 is not in kFieldTypes. HandleTiffTag looks up the type before it asks whether
        // the tag is wanted, so the notice comes even for a tag the reader would pass over.
        layout.directories[0].insert(layout.directories[0].begin() + 4, {300, 11, {0x3F800000}});
        TiffLoad load = LoadTiff(BuildTiff(layout));
        if (big) {
            EXPECT_EQ(load.error, kUnsupportedTiffEntry);
            // In a big-endian file ReadDirectoryEntry already fails on the type, and the directory
            // ends before the code that prints the notice is reached.
            EXPECT_TRUE(load.lines.empty());
        } else {
            EXPECT_EQ(load.error, 0);
            ASSERT_EQ(load.images.size(), 1u);
            EXPECT_EQ(load.images[0].values, RampValues(24));
            EXPECT_EQ(load.lines, std::vector<std::string>{
                                      "Unsupported TIFF entry (tag=300\ttype=11\tlength=1\tval=1065353216)\r"});
        }
    }
}

TEST(TiffStructure, ShortAndLongFieldsGiveTheSameValuesInBothOrders) {
    for (bool big : {false, true}) {
        TiffLayout layout;
        layout.bigEndian = big;
        layout.pixelData = Ramp(640 * 2);
        // The two SHORT offsets, 8 and 648, fill the four bytes of the value field and must be
        // swapped one by one, not as a single LONG. Bits per sample and compression are left to
        // their defaults, 8 and 1.
        layout.directories.push_back({
            {256, 3, {640}},
            {257, 3, {2}},
            {273, 3, {8, 8 + 640}},  // SHORT strip offsets
            {278, 3, {1}},
            {279, 3, {640, 640}},
        });
        TiffLoad load = LoadTiff(BuildTiff(layout));
        ASSERT_EQ(load.error, 0) << big;
        ASSERT_EQ(load.images.size(), 1u);
        EXPECT_EQ(load.images[0].shape.dims[0], 640);
        EXPECT_EQ(load.images[0].shape.dims[1], 2);
        EXPECT_EQ(load.images[0].values, RampValues(640 * 2));
    }
}

TEST(TiffStructure, ShortSizesAbove32767AreUnsigned) {
    // 40000 x 1 with SHORT width, rows per strip and byte count.
    TiffLayout layout;
    layout.pixelData = Ramp(40000);
    layout.directories.push_back({
        {256, 3, {40000}},
        {257, 3, {1}},
        {273, 4, {8}},
        {278, 3, {1}},
        {279, 3, {40000}},
    });
    std::vector<uint8_t> bytes = BuildTiff(layout);
    MemoryImageFile file(bytes);
    TiffDecoder decoder(file);
    ASSERT_EQ(decoder.Open(), 0);
    ASSERT_EQ(decoder.ReadImageDirectory(), 0);
    // Taken as a signed 16-bit number, 40000 would be -25536, and widened to 32 bits 4294941760.
    EXPECT_EQ(decoder.Fields().imageWidth, 40000u);
    EXPECT_EQ(decoder.Fields().stripByteCounts, std::vector<uint32_t>{40000});
    TiffLoad load = LoadTiff(bytes);
    ASSERT_EQ(load.error, 0);
    EXPECT_EQ(load.images[0].values, RampValues(40000));
}

TEST(TiffStructure, ColourMapKeepsTheFirst256OfEachThird) {
    struct Case {
        uint32_t count;
        size_t entries;
    };
    for (Case c : {Case{3 * 256, 256}, Case{3 * 1024, 256}, Case{3 * 16, 16}}) {
        TiffLayout layout = GreyLayout(false);
        std::vector<uint32_t> map(c.count);
        // Each value is its own index, so a stored colour tells which place in the map it came
        // from.
        for (uint32_t i = 0; i < c.count; ++i) map[i] = i;
        layout.directories[0].push_back({320, 3, map});
        TiffLoad load = LoadTiff(BuildTiff(layout));
        ASSERT_EQ(load.error, 0);
        const auto& cmap = load.images[0].colorMap;
        ASSERT_EQ(cmap.size(), c.entries);
        // The thirds are those of the map in the file, not of the entries kept: with 3072 values
        // the first green is value 1024, not 256.
        uint32_t third = c.count / 3;
        for (size_t i = 0; i < cmap.size(); ++i) {
            EXPECT_EQ(cmap[i].red, i);
            EXPECT_EQ(cmap[i].green, third + i);
            EXPECT_EQ(cmap[i].blue, 2 * third + i);
        }
    }
}

TEST(TiffStructure, ImageFaultsGiveTheirCodes) {
    struct Case {
        const char* what;
        std::function<void(TiffLayout&)> edit;
        int32_t error;
    };
    // Replaces entries already in the directory and does nothing when the tag is absent; a new tag
    // has to be pushed.
    auto setTag = [](TiffLayout& s, uint16_t tag, TiffEntryLayout entry) {
        for (auto& e : s.directories[0])
            if (e.tag == tag) e = entry;
    };
    auto removeTag = [](TiffLayout& s, uint16_t tag) {
        auto& d = s.directories[0];
        d.erase(std::remove_if(d.begin(), d.end(), [&](auto& e) { return e.tag == tag; }), d.end());
    };
    const Case cases[] = {
        {"no strips", [&](TiffLayout& s) { removeTag(s, 273); }, kMissingHeaderData},
        {"fewer byte counts than strips",
         [&](TiffLayout& s) {
             // Two strips of two rows, 6 x 2 = 12 bytes each, start at 8 and 20, but only one byte
             // count is given.
             setTag(s, 273, {273, 4, {8, 20}});
             setTag(s, 278, {278, 3, {2}});
             setTag(s, 279, {279, 4, {12}});
         },
         kMissingHeaderData},
        {"CCITT compression", [&](TiffLayout& s) { setTag(s, 259, {259, 3, {2}}); }, kCompressionTypeError},
        {"deflate compression", [&](TiffLayout& s) { setTag(s, 259, {259, 3, {8}}); }, kCompressionTypeError},
        {"compressed planes", [&](TiffLayout& s) {
             setTag(s, 259, {259, 3, {32773}});
             s.directories[0].push_back({284, 3, {2}});
         }, kCompressionTypeError},
        {"2 bits", [&](TiffLayout& s) { setTag(s, 258, {258, 3, {2}}); }, kUnsupportedPixelDepth},
        {"0 samples", [&](TiffLayout& s) { setTag(s, 277, {277, 3, {0}}); }, kUnsupportedPixelDepth},
        {"strip past the end", [&](TiffLayout& s) {
             setTag(s, 273, {273, 4, {8}});
             setTag(s, 278, {278, 3, {2}});
             // The stable sort below leaves this entry behind any earlier one with the same tag.
             // HandleTiffTag stores entries in file order, so the last one, LZW, is the one that
             // counts.
             s.directories[0].push_back({259, 3, {5}});
             setTag(s, 279, {279, 4, {5000}});
         }, kEndOfFileError},
        {"image beyond a block", [&](TiffLayout& s) {
             // 70000 x 70000 is 4900000000 pixels, more than 32 bits hold; cut to 32 bits it would
             // pass for 605032704.
             setTag(s, 256, {256, 4, {70000}});
             setTag(s, 257, {257, 4, {70000}});
         }, kOutOfMemory},
        {"entry data beyond the file", [&](TiffLayout& s) {
             // Ten bytes do not fit in the value field, so it holds an offset, here 100000. The
             // bounds check comes before the check for wanted tags, so bad data is refused even
             // under a tag whose values are not used.
             s.directories[0].push_back({270, 2, std::vector<uint32_t>(10, 'a'), 100000});
         }, kEndOfFileError},
        {"32-bit grey samples", [&](TiffLayout& s) { setTag(s, 258, {258, 3, {32}}); }, kNoWaveLayout},
    };
    for (const Case& c : cases) {
        TiffLayout layout = GreyLayout(false);
        c.edit(layout);
        // Entries in ascending order, as the format has them.
        std::stable_sort(layout.directories[0].begin(), layout.directories[0].end(),
                         [](auto& a, auto& b) { return a.tag < b.tag; });
        TiffLoad load = LoadTiff(BuildTiff(layout));
        EXPECT_EQ(load.error, c.error) << c.what;
        EXPECT_TRUE(load.images.empty()) << c.what;
    }
}

TEST(TiffStructure, CmykPixelsTakeTheirInkAndBlackFromTheLight) {
    TiffLayout layout;
    // Each pixel is three inks and then black. The expected light is 255 less ink less black, and
    // not below 0: the third pixel gives 255 - 200 - 100, held at 0, then 145 and 95.
    layout.pixelData = {0, 255, 255, 0, 0, 0, 0, 100, 200, 10, 60, 100};
    layout.directories.push_back({
        {256, 3, {3}},
        {257, 3, {1}},
        {258, 3, {8, 8, 8, 8}},
        {262, 3, {5}},
        {273, 4, {8}},
        {277, 3, {4}},
        {279, 4, {12}},
    });
    TiffLoad load = LoadTiff(BuildTiff(layout));
    ASSERT_EQ(load.error, 0);
    // Planes red, green, blue of the three pixels.
    EXPECT_EQ(load.images[0].values, (std::vector<int32_t>{255, 155, 0, 0, 155, 145, 0, 155, 95}));
}

TEST(TiffStructure, GrayResponseCurveBeeps) {
    TiffLayout layout = GreyLayout(false);
    // This tag is not in kTagValueRoles, so HandleTiffTag has to beep before it drops unwanted
    // tags. The beep is for the entry, not for each of its four values.
    layout.directories[0].push_back({291, 3, {1, 2, 3, 4}});
    std::vector<uint8_t> bytes = BuildTiff(layout);
    MemoryImageFile file(bytes);
    int beeps = 0;
    ReaderOutput output;
    output.beep = [&] { ++beeps; };
    TiffDecoder decoder(file, output);
    ASSERT_EQ(decoder.Open(), 0);
    ASSERT_EQ(decoder.ReadImageDirectory(), 0);
    EXPECT_EQ(beeps, 1);
}

TEST(TiffStructure, SecondDirectoryKeepsTheSizeOfTheFirstAndResetsTheRest) {
    TiffLayout layout = GreyLayout(false);
    layout.directories[0].push_back({317, 3, {2}});
    // No width or length here: both must come from the directory before.
    layout.directories.push_back({{273, 4, {8}}, {279, 4, {24}}});
    std::vector<uint8_t> bytes = BuildTiff(layout);
    MemoryImageFile file(bytes);
    TiffDecoder decoder(file);
    ASSERT_EQ(decoder.Open(), 0);
    ASSERT_EQ(decoder.ReadImageDirectory(), 0);
    EXPECT_EQ(decoder.Fields().predictor, 2);
    // ReadImageDirectory does not clear the fields itself. Without this call the predictor of 2
    // would stay in force for the second directory, which has no such tag.
    decoder.ResetDirectoryFields();
    ASSERT_EQ(decoder.ReadImageDirectory(), 0);
    EXPECT_EQ(decoder.Fields().imageWidth, 6u);
    EXPECT_EQ(decoder.Fields().imageLength, 4u);
    EXPECT_EQ(decoder.Fields().predictor, 1);
    EXPECT_EQ(decoder.Fields().bitsPerSample, 8);
    EXPECT_EQ(decoder.NextDirectory(), 0u);
}

}  // namespace
}  // namespace rastin::test

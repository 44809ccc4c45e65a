// The two operations and the menu items end to end: command text run by the
// host stand-in, the plug-in reading the fixtures through the host's file
// routines, and the waves, variables, history lines and display commands it
// leaves, checked against the outside readers' pixels.
#include "rastin_command.h"
#include "rastin_errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace rastin::test {
namespace {

using standin::win32::FileAnswer;

// Each test gets a reset host with the plug-in freshly loaded, and drives it through command text.
// Run gives back the result code alone; waves, variables and history are then looked up in the
// host, as a user would find them.
class RastinOperation : public ::testing::Test {
protected:
    void SetUp() override {
        standin::TheHost().Reset();
        // Drive C holds the fixtures, drive D a scratch directory.
        standin::win32::MapDrive('C', FixturePath(""));
        // A folder of this test's own: two runs on one machine never meet.
        std::string pattern = (std::filesystem::temp_directory_path() / "rastin_XXXXXX").string();
        // mkdtemp writes the name it chose over the X's in place, so it needs the string's own
        // buffer, and scratch_ can be taken from pattern only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        standin::win32::MapDrive('D', scratch_.string());
        // The plug-in is loaded after both drives are mapped. The fixture keeps a pointer to what
        // Load returns and does not free it.
        plugin_ = &standin::TheHost().Load("rastin", ORVIK_PLUGIN_DIR);
        ASSERT_EQ(plugin_->startupResult, 0);
    }
    void TearDown() override {
        // The host is reset before the scratch directory goes, so the files behind drive D are
        // still there while it shuts down.
        standin::TheHost().Reset();
        std::filesystem::remove_all(scratch_);
    }

    int32_t Run(const std::string& command) { return standin::TheHost().Execute(command).code; }
    // The name is put in single quotes because waves named after their files carry hyphens, as in
    // rows12-lzw2-L-r5.
    standin::Wave* WaveNamed(const std::string& name) { return standin::LookUpWave("'" + name + "'"); }
    std::string Text(const std::string& name) {
        standin::Variable* v = standin::TheHost().CurrentFolder().FindVariable(name);
        // A variable that does not exist reads as a text of its own, so it cannot be taken for one
        // that is empty.
        return v == nullptr ? "<none>" : v->text;
    }
    double Number(const std::string& name) {
        standin::Variable* v = standin::TheHost().CurrentFolder().FindVariable(name);
        // No test expects -12345, so a missing V_flag fails the comparison instead of passing for
        // a count of 0.
        return v == nullptr ? -12345 : v->real;
    }
    std::vector<std::string> WaveNames() {
        std::vector<std::string> names;
        // The names come in the folder's own order, and tests compare the whole list, so an extra
        // wave fails them as a missing one does.
        for (const auto& w : standin::TheHost().CurrentFolder().Waves()) names.push_back(w->Name());
        return names;
    }
    static std::vector<int32_t> Ints(const standin::Wave& wave) {
        std::vector<int32_t> out;
        // The cast drops a fraction, which is harmless for the integer pixel types these loads
        // make.
        for (double v : wave.Values()) out.push_back(int32_t(v));
        return out;
    }
    void CopyToScratch(const std::string& fixture, const std::string& name) {
        // copy_file without options refuses a target that already exists, so a test must use each
        // scratch name once. WriteScratch is the one to use for a name written repeatedly.
        std::filesystem::copy_file(FixturePath(fixture), scratch_ / name);
    }
    void WriteScratch(const std::string& name, const std::vector<uint8_t>& bytes) {
        // Mode wb empties an existing file first, so loops can write the same name again and a
        // shorter case keeps no tail of a longer one.
        FILE* out = std::fopen((scratch_ / name).c_str(), "wb");
        // A failed ASSERT here leaves this helper but not the test that called it.
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }

    standin::Plugin* plugin_ = nullptr;
    std::filesystem::path scratch_;
};

TEST_F(RastinOperation, EveryVariantOfTheGreyRgbAnd16BitImagesGivesTheOutsideReadersPixels) {
    struct Case {
        const char* reference;
        const char* prefix;
        int32_t numType;
        int32_t layers;
    } cases[] = {{"grey8.ref.pgm", "grey8", 72, 0}, {"rgb.ref.ppm", "rgb", 72, 3}, {"grey16.ref.pgm", "grey16", 80, 0}};
    // Three images, four compressions, two byte orders and two strip layouts make 48 loads.
    for (const Case& c : cases) {
        // The expected values are worked out once per image, because compression, byte order and
        // strips must not change a pixel. WaveOrder brings the reference's samples into the order
        // in which a wave holds them.
        std::vector<int32_t> expected = WaveOrder(ReadPnm(ReadFixture(c.reference)));
        for (const char* compression : {"none", "lzw", "lzw2", "packbits"})
            for (const char* order : {"L", "B"})
                for (const char* strips : {"", "-r5"}) {
                    std::string file = std::string(c.prefix) + "-" + compression + "-" + order + strips;
                    SCOPED_TRACE(file);
                    ASSERT_EQ(Run("ReadTiff/Q/N=img \"C:" + file + ".tif\""), 0);
                    standin::Wave* w = WaveNamed("img");
                    ASSERT_NE(w, nullptr);
                    EXPECT_EQ(w->NumType(), c.numType);
                    EXPECT_EQ(w->Sizes()[0], 37);
                    EXPECT_EQ(w->Sizes()[1], 23);
                    // A grey image is a wave of two dimensions, whose third size reads 0 and not
                    // 1.
                    EXPECT_EQ(w->Sizes()[2], c.layers);
                    EXPECT_EQ(Ints(*w), expected);
                    // Without this a later variant that made no wave could be compared with the
                    // pixels of the one before it.
                    ASSERT_EQ(Run("KillWaves img"), 0);
                }
    }
}

TEST_F(RastinOperation, PlanarImagesLoadIntoTheirLayersOrAreRefusedWithoutAWave) {
    struct Case {
        const char* file;
        int32_t code;
        const char* reference;
    } cases[] = {
        {"rgb-planar-none-L.tif", 0, "rgb.ref.ppm"},
        {"rgb-planar-none-B-r5.tif", 0, "rgb.ref.ppm"},
        {"cmykpure-planar-none-L-r5.tif", 0, "cmykpure.ref.ppm"},
        {"cmykpure-lzw2-B-r5.tif", 0, "cmykpure.ref.ppm"},
        {"planar-lzw-L.tif", kCompressionTypeError, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A case without a reference is one that must be refused, here the planar file with LZW
        // compression.
        ASSERT_EQ(Run(std::string("ReadTiff/Q/N=img \"C:") + c.file + "\""), c.code);
        standin::Wave* w = WaveNamed("img");
        if (c.reference == nullptr) {
            EXPECT_EQ(w, nullptr);
            // The whole folder is looked at, so a refused load cannot leave a wave under some
            // other name either.
            EXPECT_TRUE(WaveNames().empty());
            continue;
        }
        ASSERT_NE(w, nullptr);
        // The CMYK files are held to three layers as well: their pixels are compared with an RGB
        // reference.
        EXPECT_EQ(w->Sizes()[2], 3);
        EXPECT_EQ(Ints(*w), WaveOrder(ReadPnm(ReadFixture(c.reference))));
        EXPECT_EQ(Number("V_flag"), 1);
        ASSERT_EQ(Run("KillWaves img"), 0);
    }
}

TEST_F(RastinOperation, AFileOfOneImageSetsTheOutputVariablesAndPrintsTheLoadLine) {
    // Neither /N nor /Q is given, so the wave takes the file's name without .tif and the load line
    // is printed.
    ASSERT_EQ(Run("ReadTiff \"C:rows12-lzw2-L-r5.tif\""), 0);
    standin::Wave* w = WaveNamed("rows12-lzw2-L-r5");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Sizes()[1], 12);  // every row of the three strips
    EXPECT_EQ(Ints(*w), WaveOrder(ReadPnm(ReadFixture("rows12.ref.pgm"))));
    EXPECT_EQ(Text("S_fileName"), "rows12-lzw2-L-r5.tif");
    EXPECT_EQ(Text("S_waveNames"), "rows12-lzw2-L-r5;");
    EXPECT_EQ(Number("V_flag"), 1);
    // The list is compared whole: a TIFF load prints its load line and no line of waves created,
    // which a Sun raster load does add.
    EXPECT_EQ(standin::TheHost().HistoryLines(),
              std::vector<std::string>{"TIFF load from:  \"C:rows12-lzw2-L-r5.tif\""});
}

// Images are counted from 0. LASTIMAGE alone starts at the first image, no keyword takes all four,
// and a number past the end, such as 5, is a success that makes no wave.
TEST_F(RastinOperation, KeywordsChooseTheImagesOfAMultiImageFile) {
    struct Case {
        const char* keywords;
        std::vector<std::string> waves;
    } cases[] = {
        {"IMAGENUM=1", {"pic1"}},
        {"FIRSTIMAGE=1 LASTIMAGE=2", {"pic1", "pic2"}},
        {"LASTIMAGE=1", {"pic0", "pic1"}},
        {"", {"pic0", "pic1", "pic2", "pic3"}},
        {"IMAGENUM=5", {}},
    };
    for (const Case& c : cases) {
        // This goes through Execute with its code ignored, and with /Z, since a case leaves just
        // some of the four waves, or none, to the next one.
        standin::TheHost().Execute("KillWaves/Z pic0, pic1, pic2, pic3");
        ASSERT_EQ(Run(std::string("ReadTiff/Q/N=pic ") + c.keywords + " \"C:multi4-none-B.tif\""), 0) << c.keywords;
        EXPECT_EQ(WaveNames(), c.waves) << c.keywords;
        // V_flag counts the waves made, so it is 0 after IMAGENUM=5 although the command
        // succeeded.
        EXPECT_EQ(Number("V_flag"), double(c.waves.size())) << c.keywords;
        for (const std::string& name : c.waves) {
            // What follows the three letters of pic is the image's number: pic2 is compared with
            // multi4-2.ref.pgm.
            std::string reference = "multi4-" + name.substr(3) + ".ref.pgm";
            EXPECT_EQ(Ints(*WaveNamed(name)), WaveOrder(ReadPnm(ReadFixture(reference)))) << name;
        }
    }
}

TEST_F(RastinOperation, KeywordsWithoutEqualsOrUnknownNamesEndTheOperation) {
    // A missing equals sign gives 3 whether the keyword is known or not; an unknown name that has
    // its equals sign gives 83.
    EXPECT_EQ(Run("ReadTiff IMAGENUM \"C:multi4-none-B.tif\""), 3);
    EXPECT_EQ(Run("ReadTiff BOGUS \"C:multi4-none-B.tif\""), 3);
    EXPECT_EQ(Run("ReadTiff BOGUS=1 \"C:multi4-none-B.tif\""), 83);
    EXPECT_TRUE(WaveNames().empty());
}

TEST_F(RastinOperation, KeywordNumbersThatAreNoWholeNumberAreRefused) {
    // Each value would turn into some image number if it were simply converted: 1.5 would become
    // 1, and -0.5 would become 0, the first image. 2147483648 is one more than a signed 32-bit
    // number holds.
    for (const char* keywords : {"IMAGENUM=1.5", "FIRSTIMAGE=NaN", "LASTIMAGE=2147483648", "IMAGENUM=-0.5"})
        EXPECT_EQ(Run(std::string("ReadTiff/Q/N=pic ") + keywords + " \"C:multi4-none-B.tif\""), 716) << keywords;
    EXPECT_TRUE(WaveNames().empty());
}

TEST_F(RastinOperation, APaletteImageGivesItsImageAndAColourMapWave) {
    // A palette load makes two waves, the 8-bit indices under the base name and a 16-bit map of
    // 256 rows by 3 columns under the name with CMap added.
    ASSERT_EQ(Run("ReadTiff/Q/N=pal \"C:palette-none-L.tif\""), 0);
    standin::Wave* image = WaveNamed("pal");
    standin::Wave* map = WaveNamed("palCMap");
    ASSERT_NE(image, nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(image->NumType(), 72);
    EXPECT_EQ(map->NumType(), 80);
    EXPECT_EQ(map->Sizes()[0], 256);
    EXPECT_EQ(map->Sizes()[1], 3);
    EXPECT_EQ(Ints(*image), WaveOrder(ReadPnm(ReadFixture("palette.ref.pgm"))));
    EXPECT_EQ(Text("S_waveNames"), "pal;palCMap;");
    // The map is counted with the image, in V_flag and in S_waveNames alike.
    EXPECT_EQ(Number("V_flag"), 2);
}

TEST_F(RastinOperation, AColourMapWhoseNameHoldsAWaveGoesToAFreeNameAndTheWaveStays) {
    // Pillow's palette image: entry k of its map is (k, 255 - k, 2 k mod 256)
    // in 16 bits.
    std::filesystem::copy_file(std::string(ORVIK_SOURCE_DIR) + "/examples/data/rastin/palette.tif",
                               scratch_ / "pal.tif");
    // This wave takes the name the map would get. The load must neither overwrite it nor fail
    // because of it.
    ASSERT_EQ(Run("Make/N=3/D qCMap = {1,2,3}"), 0);
    ASSERT_EQ(Run("ReadTiff/N=q \"D:pal.tif\""), 0);
    standin::Wave* mine = WaveNamed("qCMap");
    ASSERT_NE(mine, nullptr);
    // The type is checked with the values, since a map written over the wave would have changed
    // both.
    EXPECT_EQ(mine->NumType(), 4);
    EXPECT_EQ(mine->Values(), (std::vector<double>{1, 2, 3}));

    const std::string list = Text("S_waveNames");
    ASSERT_EQ(list.rfind("q;", 0), 0u) << list;
    // The map's name is what stands between the first semicolon and the last. In a list such as
    // q;qCMap0; of 9 characters, 6 are taken from position 2, which gives qCMap0.
    const std::string mapName = list.substr(2, list.size() - 3);
    ASSERT_EQ(list.back(), ';');
    EXPECT_NE(mapName, "qCMap");
    standin::Wave* map = WaveNamed(mapName);
    ASSERT_NE(map, nullptr) << list;
    EXPECT_EQ(map->NumType(), 80);
    ASSERT_EQ(map->Sizes()[0], 256);
    EXPECT_EQ(map->Sizes()[1], 3);
    // The map's columns lie one after the other, 256 points each, so green starts at 256 and blue
    // at 512. For entry 200 the three values are 200, 55 and 144, each times 256; the blue one
    // shows the wrap, as 400 mod 256 is 144.
    for (int k : {0, 1, 200, 255}) {
        EXPECT_EQ(map->Real(k), k * 256) << k;
        EXPECT_EQ(map->Real(256 + k), (255 - k) * 256) << k;
        EXPECT_EQ(map->Real(512 + k), (2 * k % 256) * 256) << k;
    }
    EXPECT_EQ(Number("V_flag"), 2);
}

TEST_F(RastinOperation, DisplayFlagShowsThePaletteImageWithItsColourMap) {
    // With /G the image is shown first and its map is applied second, because ModifyImage works on
    // an image already displayed.
    ASSERT_EQ(Run("ReadTiff/Q/G/N=pal \"C:palette-lzw-B-r5.tif\""), 0);
    EXPECT_EQ(standin::TheHost().WindowCommands(),
              (std::vector<std::string>{"NewImage pal", "ModifyImage pal cindex=palCMap"}));
}

TEST_F(RastinOperation, EveryHostTheStartUpAcceptsLoadsBothKinds) {
    // The oldest host the start-up takes (3.0.0, version 300) has what the
    // loads ask of it: folders, free wave names and images' number types.
    standin::TheHost().Reset();
    // The version has to be set before Load, as the start-up is what accepts or refuses the host.
    standin::TheHost().SetVersion(3, 0, 0);
    standin::win32::MapDrive('C', FixturePath(""));
    ASSERT_EQ(standin::TheHost().Load("rastin", ORVIK_PLUGIN_DIR).startupResult, 0);
    EXPECT_EQ(Run("ReadTiff/Q/N=pal \"C:palette-lzw-B-r5.tif\""), 0);
    EXPECT_EQ(Run("ReadSunRaster/Q/N=sun \"C:sun-palette-std.ras\""), 0);
    // This is the count of the second load, the Sun raster one. The palette TIFF before it would
    // have left 2.
    EXPECT_EQ(Number("V_flag"), 1);
    EXPECT_NE(WaveNamed("pal"), nullptr);
    EXPECT_NE(WaveNamed("sun"), nullptr);
}

TEST_F(RastinOperation, DisplayFlagAppliesOnlyAColourMapThisLoadMadeForTheImageShown) {
    // Grey images have no colour map: none is named, not even an empty one.
    ASSERT_EQ(Run("ReadTiff/Q/G/N=sized \"C:multi4-none-B.tif\""), 0);
    // All four images are loaded, but the last one alone is displayed: sized3.
    EXPECT_EQ(standin::TheHost().WindowCommands(), (std::vector<std::string>{"NewImage sized3"}));
    // Nor the map an earlier file's load made.
    ASSERT_EQ(Run("ReadTiff/Q/G/N=pal \"C:palette-lzw-B-r5.tif\""), 0);
    ASSERT_EQ(Run("ReadTiff/Q/G/N=grey \"C:multi4-none-B.tif\""), 0);
    // The window commands pile up over the three loads, so the earlier ones stand in front. The
    // last load must add NewImage grey3 and nothing that names palCMap.
    EXPECT_EQ(standin::TheHost().WindowCommands(),
              (std::vector<std::string>{"NewImage sized3", "NewImage pal", "ModifyImage pal cindex=palCMap",
                                        "NewImage grey3"}));
}

TEST_F(RastinOperation, ADisplayCommandTheHostRefusesIsTheOperationsResult) {
    constexpr int32_t kRefused = 718;
    standin::TheHost().SetRequestAnswer(70, kRefused);
    // The refusal has to come back as the command's own code, unchanged.
    EXPECT_EQ(Run("ReadTiff/Q/G/N=pal \"C:palette-lzw-B-r5.tif\""), kRefused);
    standin::TheHost().SetRequestAnswer(70, 0);
    // The load itself stands.
    EXPECT_NE(WaveNamed("pal"), nullptr);
    // Image and map are both still counted: the display comes after the load and its failure takes
    // nothing back.
    EXPECT_EQ(Number("V_flag"), 2);
}

TEST_F(RastinOperation, DepthsWithoutAWaveLayoutAreToldOrRefused) {
    // Twelve bits: two lines and success without a wave.
    ASSERT_EQ(Run("ReadTiff/Q \"C:grey12.tif\""), 0);
    // The first message has no line end of its own, so the second runs on from it in the history.
    // Both appear although /Q was given.
    EXPECT_EQ(standin::TheHost().HistoryText(), "Bad Tiff file type.TIFF Reading Error -2.\r");
    EXPECT_TRUE(WaveNames().empty());
    EXPECT_EQ(Number("V_flag"), 0);
    // Four bits: the decoder refuses the depth.
    EXPECT_EQ(Run("ReadTiff/Q \"C:grey4.tif\""), kUnsupportedPixelDepth);
}

TEST_F(RastinOperation, APixelBufferThatCannotBeHadIsAnErrorNotAReadingErrorLine) {
    // The 37 x 23 x 3 bytes of the RGB image's pixels.
    standin::TheHost().Memory().SetFailurePolicy([](const standin::AllocationRequest& r) {
        // The limit is 37 x 23 x 3 = 2553 bytes. Smaller pointers and other kinds of allocation
        // still succeed, so the load gets as far as its pixel buffer.
        return r.kind == standin::AllocationRequest::NewPtr && r.size >= 37 * 23 * 3;
    });
    int32_t result = Run("ReadTiff/Q \"C:rgb-none-L.tif\"");
    // The policy is taken off before the checks, so that they and the tear-down run with memory as
    // usual.
    standin::TheHost().Memory().SetFailurePolicy(nullptr);
    EXPECT_EQ(result, kOutOfMemory);
    // The failure is told by the code alone. A reading error line here would mean it had been
    // handled like the 12-bit image, which ends in success.
    EXPECT_EQ(standin::TheHost().HistoryText(), "");
    EXPECT_EQ(Number("V_flag"), 0);
    EXPECT_TRUE(WaveNames().empty());
}

TEST_F(RastinOperation, ABilevelImageHoldsOnlyZeroAnd255) {
    ASSERT_EQ(Run("ReadTiff/Q/N=b \"C:bilevel-packbits-B-r5.tif\""), 0);
    // The conversion line is printed in spite of /Q, and it is all the history holds.
    EXPECT_EQ(standin::TheHost().HistoryText(), "Binary image converted into /B/U wave\r");
    std::vector<int32_t> values = Ints(*WaveNamed("b"));
    // all_of is also true for an empty list; the comparison with the reference below rules that
    // case out.
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](int32_t v) { return v == 0 || v == 255; }));
    EXPECT_EQ(values, WaveOrder(ReadPnm(ReadFixture("bilevel.ref.pgm"))));
}

TEST_F(RastinOperation, SunRasterFilesLoadAsSignedBytesAgreeingWithRasttopnm) {
    for (const char* name : {"sun-grey-std", "sun-grey-rle"}) {
        ASSERT_EQ(Run(std::string("ReadSunRaster \"C:") + name + ".ras\""), 0) << name;
        standin::Wave* w = WaveNamed(name);
        ASSERT_NE(w, nullptr) << name;
        // Sun raster bytes go into a signed type, unlike the 72 of the 8-bit TIFF images.
        EXPECT_EQ(w->NumType(), 8);
        std::vector<int32_t> expected;
        // The reference holds 0 to 255 and the wave the same bits as signed bytes, so the expected
        // values are converted: 200 becomes -56.
        for (int32_t v : WaveOrder(ReadPnm(ReadFixture(std::string(name) + ".ref.pnm")))) expected.push_back(int8_t(v));
        EXPECT_EQ(Ints(*w), expected) << name;
        EXPECT_EQ(Text("S_waveNames"), std::string(name) + ";");
        EXPECT_EQ(Number("V_flag"), 1);
    }
    // The history runs over both files, each with its load line and its line of waves. The first
    // file's two lines are checked, hence at least two.
    auto lines = standin::TheHost().HistoryLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "SUN Raster load from:  \"C:sun-grey-std.ras\"");
    EXPECT_EQ(lines[1], "Waves created: sun-grey-std;");
}

TEST_F(RastinOperation, ASunRasterPaletteImageGetsItsColourMapAndBothByteOrdersAgree) {
    // The two files are to differ in byte order alone, so images and maps loaded from them must be
    // equal point for point.
    ASSERT_EQ(Run("ReadSunRaster/Q/N=be \"C:sun-palette-rle.ras\""), 0);
    ASSERT_EQ(Run("ReadSunRaster/Q/N=le \"C:sun-palette-rle-le.ras\""), 0);
    ASSERT_NE(WaveNamed("be_CMap"), nullptr);
    EXPECT_EQ(WaveNamed("be")->Values(), WaveNamed("le")->Values());
    EXPECT_EQ(WaveNamed("be_CMap")->Values(), WaveNamed("le_CMap")->Values());
    // Each pixel's index into the map gives rasttopnm's colour.
    Pnm rgb = ReadPnm(ReadFixture("sun-palette-rle.ref.pnm"));
    standin::Wave& image = *WaveNamed("be");
    standin::Wave& map = *WaveNamed("be_CMap");
    const int32_t entries = map.Sizes()[0];
    for (int32_t k = 0; k < image.PointCount(); ++k) {
        // The wave holds the index as a signed byte. Going back through uint8_t turns -56 into 200
        // again; without it the upper half of the map would be looked up at negative positions.
        int32_t index = uint8_t(int8_t(image.Real(k)));
        ASSERT_LT(index, entries);
        // The reference keeps the three colours of a pixel together, at 3k + c, while the map
        // keeps a column for each colour. With 256 entries, the green of index 5 is at 1 x 256 + 5
        // = 261. The factor 256 is the one ReadColorMap applies to each map byte.
        for (int32_t c = 0; c < 3; ++c)
            ASSERT_EQ(map.Real(c * entries + index), rgb.samples[size_t(3 * k + c)] * 256.0) << k;
    }
    // The variable holds the names of the last load. For a Sun raster file it lists the image and
    // leaves out the map, though the map wave exists.
    EXPECT_EQ(Text("S_waveNames"), "le;");
}

TEST_F(RastinOperation, RefusedSunRasterFilesGiveTheirCodes) {
    EXPECT_EQ(Run("ReadSunRaster/Q \"C:sun-depth4.ras\""), kUnsupportedSunFormat);
    EXPECT_EQ(Run("ReadSunRaster/Q \"C:sun-bad-magic.ras\""), kNotSunRaster);
    EXPECT_TRUE(WaveNames().empty());
    EXPECT_EQ(Number("V_flag"), 0);
    // The file name is set for a refused load too, here from the last of the two commands.
    EXPECT_EQ(Text("S_fileName"), "sun-bad-magic.ras");
}

// A colour map shorter than one entry (1 or 2 bytes) holds no colour: the
// file is refused with the reason, as ImageMagick refuses it, rather than
// loaded without its map. A map of one whole entry still loads. The copies
// keep the fixture's rows and cut its map to the length, in either byte order.
TEST_F(RastinOperation, ASunRasterColourMapShorterThanOneEntryIsRefusedWithItsReason) {
    for (const char* fixture : {"sun-palette-std.ras", "sun-palette-rle-le.ras"}) {
        for (uint32_t length : {1u, 2u, 3u}) {
            const std::vector<uint8_t> bytes = ReadFixture(fixture);
            // The header's first number is 0x59a66a95, so a file whose first byte is 0x95 has its
            // low byte first.
            const bool little = bytes.at(0) == 0x95;
            auto u32 = [&](size_t p) {
                uint32_t v = 0;
                for (int k = 0; k < 4; ++k) v |= uint32_t(bytes.at(p + size_t(k))) << (8 * (little ? k : 3 - k));
                return v;
            };
            const uint32_t mapLength = u32(28);
            // The copy is made of the 32 header bytes, the first bytes of the map and then
            // everything after the old map, so the rows are complete.
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 32 + length);
            cut.insert(cut.end(), bytes.begin() + 32 + mapLength, bytes.end());
            // The length field at byte 28 must match the shortened map, since the reader looks for
            // the rows at 32 plus that length. It is written in the byte order of the file.
            for (int k = 0; k < 4; ++k) cut.at(28 + size_t(k)) = uint8_t(length >> (8 * (little ? k : 3 - k)));
            WriteScratch("short-map.ras", cut);
            // Cleared for each length, so the comparison below sees the lines of this load alone.
            standin::TheHost().ClearHistory();
            const std::string what = std::string(fixture) + " map of " + std::to_string(length);
            if (length < 3) {
                EXPECT_EQ(Run("ReadSunRaster/Q/N=m \"D:short-map.ras\""), kUnsupportedSunFormat) << what;
                EXPECT_TRUE(WaveNames().empty()) << what;
                EXPECT_EQ(Number("V_flag"), 0) << what;
                // The reason is printed in spite of /Q, with the length found in the file.
                EXPECT_EQ(standin::TheHost().HistoryLines(),
                          std::vector<std::string>{"Sun rasterfile colormap of " + std::to_string(length) +
                                                   " bytes, shorter than one entry"})
                    << what;
            } else {
                ASSERT_EQ(Run("ReadSunRaster/Q/N=m \"D:short-map.ras\""), 0) << what;
                ASSERT_NE(WaveNamed("m_CMap"), nullptr) << what;
                EXPECT_EQ(WaveNamed("m_CMap")->Sizes()[0], 1) << what;
                // With one entry each column is one point long, so the map's three bytes become
                // the wave's three values in file order.
                EXPECT_EQ(WaveNamed("m_CMap")->Values(),
                          (std::vector<double>{bytes.at(32) * 256.0, bytes.at(33) * 256.0, bytes.at(34) * 256.0}))
                    << what;
                // The next fixture begins again with a length that must leave the folder empty, so
                // these two waves have to go.
                Run("KillWaves m, m_CMap");
            }
        }
    }
}

// The fixture's bytes with one field of its first TIFF directory (ImageWidth
// 256, ImageLength 257) made a LONG of the value, in the file's byte order.
std::vector<uint8_t> WithTiffField(std::vector<uint8_t> bytes, uint16_t tag, uint32_t value) {
    // The byte order is taken from the file's first letter, M for high byte first; the three
    // helpers below all follow it.
    const bool big = bytes.at(0) == 'M';
    auto u16 = [&](size_t p) { return big ? bytes.at(p) << 8 | bytes.at(p + 1) : bytes.at(p + 1) << 8 | bytes.at(p); };
    auto u32 = [&](size_t p) { return big ? uint32_t(u16(p)) << 16 | u16(p + 2) : uint32_t(u16(p + 2)) << 16 | u16(p); };
    auto put = [&](size_t p, uint32_t v, int size) {
        for (int k = 0; k < size; ++k) bytes.at(p + size_t(k)) = uint8_t(v >> (8 * (big ? size - 1 - k : k)));
    };
    // The file keeps the position of its first directory at byte 4.
    const size_t ifd = u32(4);
    for (size_t i = 0, n = size_t(u16(ifd)); i < n; ++i) {
        // The directory opens with a 2-byte count and has 12 bytes per entry, so the third entry
        // (i = 2) starts 26 bytes in.
        const size_t entry = ifd + 2 + 12 * i;
        if (u16(entry) != tag) continue;
        // Type and count are rewritten along with the value. A width stored as a 16-bit number
        // could not take 2^30, while one LONG fills the entry's 4 value bytes exactly and needs no
        // other place in the file.
        put(entry + 2, 4, 2);  // LONG
        put(entry + 4, 1, 4);  // one value
        put(entry + 8, value, 4);
        return bytes;
    }
    // This marks the test as failed but does not stop it; the caller goes on with the bytes
    // unchanged.
    ADD_FAILURE() << "no field " << tag << " in the first directory";
    return bytes;
}

TEST_F(RastinOperation, AnImageWithAWidthOrHeightOfZeroIsRefusedWithoutAWave) {
    auto expectRefused = [&](const std::string& command, int32_t code, const std::string& what) {
        EXPECT_EQ(Run(command), code) << what;
        EXPECT_TRUE(WaveNames().empty()) << what;
        EXPECT_EQ(Number("V_flag"), 0) << what;
        // A refusal must also close the file, which the code and the missing wave would not show.
        EXPECT_TRUE(standin::TheHost().Files().OpenFiles().empty()) << what;
        // Does something only when a check above has failed: it removes the wave made in error, so
        // that the cases after it are not reported as well.
        for (const std::string& name : WaveNames()) Run("KillWaves '" + name + "'");
    };
    int sunFiles = 0, tiffFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FixturePath(""))) {
        const std::string fixture = entry.path().filename().string();
        // These two files are refused already as they stand, so a zero size in them would prove
        // nothing.
        if (fixture.ends_with(".ras") && fixture != "sun-bad-magic.ras" && fixture != "sun-depth4.ras") {
            ++sunFiles;
            // The header's width (bytes 4-7), height (8-11) or both; a 0
            // reads the same in either byte order.
            for (auto [first, last] : {std::pair{4, 8}, std::pair{8, 12}, std::pair{4, 12}}) {
                std::vector<uint8_t> bytes = ReadFixture(fixture);
                for (int k = first; k < last; ++k) bytes.at(size_t(k)) = 0;
                WriteScratch("zero.ras", bytes);
                expectRefused("ReadSunRaster/Q/N=z \"D:zero.ras\"", kUnsupportedSunFormat,
                              fixture + " bytes " + std::to_string(first) + "-" + std::to_string(last - 1));
            }
        } else if (fixture.ends_with(".tif")) {
            ++tiffFiles;
            for (uint16_t tag : {uint16_t(256), uint16_t(257)}) {
                // The size is set through the directory entry, whose place differs from file to
                // file, where the Sun header has it at fixed bytes.
                WriteScratch("zero.tif", WithTiffField(ReadFixture(fixture), tag, 0));
                expectRefused("ReadTiff/Q/N=z \"D:zero.tif\"", kMissingHeaderData,
                              fixture + " field " + std::to_string(tag));
            }
        }
    }
    // Without a lower limit a missing or empty fixture directory would pass, as the loop would
    // have nothing to check.
    EXPECT_GT(sunFiles, 10);
    EXPECT_GT(tiffFiles, 60);
}

TEST_F(RastinOperation, ImagesBeyondMemoryAndEmptyDirectoriesGiveTheirCodesWithoutAWave) {
    auto sunOfSize = [](uint32_t width, uint32_t height) {
        std::vector<uint8_t> bytes = ReadFixture("sun-grey-std.ras");
        for (int k = 0; k < 4; ++k) {
            // The sizes are written high byte first, so the fixture used must be one in that
            // order. 60000 is 0xEA60 and becomes the bytes 00 00 EA 60.
            bytes.at(size_t(4 + k)) = uint8_t(width >> (24 - 8 * k));
            bytes.at(size_t(8 + k)) = uint8_t(height >> (24 - 8 * k));
        }
        return bytes;
    };
    std::vector<uint8_t> emptyDirectory = ReadFixture("grey8-none-L.tif");
    // The file has its low byte first, so the directory's position is put together from byte 4
    // upwards. Clearing the two bytes found there makes its count of entries 0.
    const size_t ifd = size_t(emptyDirectory[4] | emptyDirectory[5] << 8 | emptyDirectory[6] << 16 | emptyDirectory[7] << 24);
    emptyDirectory.at(ifd) = emptyDirectory.at(ifd + 1) = 0;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool tiff;
        int32_t code;
    } cases[] = {
        // Pixels beyond what a host block holds (2^31 - 1 bytes).
        {"60000 x 60000 grey", WithTiffField(WithTiffField(ReadFixture("grey8-none-L.tif"), 256, 60000), 257, 60000),
         true, kOutOfMemory},
        {"RGB of height 2^30", WithTiffField(ReadFixture("rgb-none-L.tif"), 257, 1u << 30), true, kOutOfMemory},
        {"a directory of no entries", emptyDirectory, true, kBadNumberOfEntries},
        // A Sun raster image beyond the host's 32-bit counts is no format
        // this reader takes.
        {"Sun raster 60000 x 60000", sunOfSize(60000, 60000), false, kUnsupportedSunFormat},
    };
    for (const Case& c : cases) {
        // The extension must suit the operation, because it decides the file type and a wrong one
        // is refused before the header is read.
        const std::string name = c.tiff ? "big.tif" : "big.ras";
        WriteScratch(name, c.bytes);
        // For the Sun raster case a row of 60000 bytes is still allowed, but 60000 x 60000 =
        // 3600000000 points are more than 2147483647, so ReadHeader refuses it.
        EXPECT_EQ(Run(std::string(c.tiff ? "ReadTiff" : "ReadSunRaster") + "/Q/N=b \"D:" + name + "\""), c.code) << c.what;
        EXPECT_TRUE(WaveNames().empty()) << c.what;
        EXPECT_EQ(Number("V_flag"), 0) << c.what;
    }
}

TEST_F(RastinOperation, AFileOfAnotherHostTypeIsRefusedBeforeItIsOpened) {
    // The content is a good TIFF image, so the refusal can come from the extension alone.
    CopyToScratch("grey8-none-L.tif", "picture.pct");
    EXPECT_EQ(Run("ReadTiff/Q \"D:picture.pct\""), kImproperFileType);
    EXPECT_TRUE(standin::TheHost().Files().OpenFiles().empty());
}

TEST_F(RastinOperation, WithoutAUsablePathTheOpenDialogChoosesTheFile) {
    // No file name, and a plain name without /P that the current folder
    // (C:\) does not hold: both ask.
    standin::win32::AnswerOpenFile(FileAnswer::Cancel());
    // A cancelled dialog ends a command with -1 and prints nothing; from the menu the same cancel
    // gives 0.
    EXPECT_EQ(Run("ReadTiff"), -1);
    EXPECT_TRUE(standin::TheHost().HistoryLines().empty());
    standin::win32::AnswerOpenFile(FileAnswer::Choose("C:\\grey8-none-B.tif"));
    EXPECT_EQ(Run("ReadTiff \"nowhere.tif\""), 0);
    // One dialog for each of the two commands. The calls below that need none are checked by this
    // count staying at 2.
    ASSERT_EQ(standin::TheHost().Files().dialogCalls.size(), 2u);
    const standin::HostFileDialogCall& call = standin::TheHost().Files().dialogCalls[1];
    EXPECT_EQ(call.prompt, "Looking for a TIFF file");
    EXPECT_EQ(call.types, (std::vector<OSType>{FourCharCode("TIFF"), FourCharCode("????")}));
    EXPECT_NE(WaveNamed("grey8-none-B"), nullptr);

    // A plain name the current folder holds is that file, as in every
    // loader, and so needs no dialog.
    ASSERT_EQ(Run("ReadTiff/A=here \"rgb-none-L.tif\""), 0);
    EXPECT_EQ(standin::TheHost().Files().dialogCalls.size(), 2u);
    EXPECT_NE(WaveNamed("here"), nullptr);

    // A symbolic path completes a plain name without a dialog.
    ASSERT_EQ(Run("NewPath img, \"D:\\\\\""), 0);
    // The file exists on drive D alone, so finding it without a dialog shows that the path was
    // used.
    CopyToScratch("grey8-none-L.tif", "only-in-d.tif");
    ASSERT_EQ(Run("ReadTiff/P=img/A=p \"only-in-d.tif\""), 0);
    EXPECT_EQ(standin::TheHost().Files().dialogCalls.size(), 2u);
    EXPECT_NE(WaveNamed("p"), nullptr);
}

TEST_F(RastinOperation, OnlyAThreeLetterExtensionIsCutFromTheWaveName) {
    // A name without such an extension names the wave "wave"; a file without
    // any extension has no type the host knows and is refused.
    CopyToScratch("grey8-none-L.tif", "pic.tiff");
    CopyToScratch("grey8-none-L.tif", "noext");
    CopyToScratch("sun-grey-std.ras", "photo.ras");
    ASSERT_EQ(Run("ReadTiff/Q \"D:pic.tiff\""), 0);
    // The extension tiff has four letters and is not cut, yet the file still counts as a TIFF
    // file.
    EXPECT_NE(WaveNamed("wave"), nullptr);
    // A command would name this wave "wave" as well, but the file type is checked first.
    EXPECT_EQ(Run("ReadTiff/Q \"D:noext\""), kImproperFileType);
    ASSERT_EQ(Run("ReadSunRaster/Q \"D:photo.ras\""), 0);
    EXPECT_NE(WaveNamed("photo"), nullptr);
}

TEST_F(RastinOperation, TheSecondMenuItemReadsASunRasterFileFromTheDialog) {
    standin::win32::AnswerOpenFile(FileAnswer::Choose("C:\\sun-rgb24-std.ras"));
    standin::MenuChoice choice = standin::TheHost().ChooseMenuItem(50, 4);
    // The outcome says whether the choice reached the plug-in, the result what the plug-in
    // answered; a result of 0 would mean little without the first.
    ASSERT_EQ(choice.outcome, standin::MenuChoice::Sent);
    EXPECT_EQ(choice.result, 0);
    ASSERT_EQ(standin::TheHost().Files().dialogCalls.size(), 1u);
    EXPECT_EQ(standin::TheHost().Files().dialogCalls[0].types, (std::vector<OSType>{FourCharCode("SUNn"), FourCharCode("????")}));
    standin::Wave* w = WaveNamed("sun-rgb24-std");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Sizes()[2], 3);
    std::vector<int32_t> expected;
    // Converted to signed bytes as for the grey files, and in three layers with red first, as the
    // reference has them.
    for (int32_t v : WaveOrder(ReadPnm(ReadFixture("sun-rgb24-std.ref.pnm")))) expected.push_back(int8_t(v));
    EXPECT_EQ(Ints(*w), expected);
    EXPECT_EQ(plugin_->ModeFlags(), 0);

    // The first item reads TIFF; a cancelled dialog is no error.
    standin::win32::AnswerOpenFile(FileAnswer::Cancel());
    EXPECT_EQ(standin::TheHost().ChooseMenuItem(50, 3).result, 0);
    EXPECT_EQ(standin::TheHost().Files().dialogCalls[1].types, (std::vector<OSType>{FourCharCode("TIFF"), FourCharCode("????")}));
}

TEST_F(RastinOperation, DamagedCopiesOfTheFixturesGiveACodeOrAWaveThroughTheHost) {
    // Cut at points through the header, directories and strips, and with
    // bytes overwritten; every load ends with a code or waves, and the file
    // is closed again.
    for (const char* fixture : {"palette-lzw-B-r5.tif", "rgb-packbits-L.tif", "sun-palette-rle.ras"}) {
        std::vector<uint8_t> bytes = ReadFixture(fixture);
        const bool sun = std::string(fixture).ends_with(".ras");
        for (int cut = 0; cut < 16; ++cut) {
            // The lengths run from 0, an empty file, to 15 sixteenths, so no copy is complete.
            size_t length = bytes.size() * size_t(cut) / 16;
            std::string name = std::string("cut") + std::to_string(cut) + (sun ? ".ras" : ".tif");
            std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + ptrdiff_t(length));
            // One byte in 97 is changed, from byte 7 on. The mask runs from 0x5A to 0x69 and is
            // not 0 for any cut, so each of these bytes really changes, and in the same way on
            // each run.
            for (size_t k = 7; k < damaged.size(); k += 97) damaged[k] ^= uint8_t(0x5A + cut);
            FILE* out = std::fopen((scratch_ / name).c_str(), "wb");
            ASSERT_NE(out, nullptr);
            if (!damaged.empty()) std::fwrite(damaged.data(), 1, damaged.size(), out);
            std::fclose(out);
            // The code is not looked at, since a damaged file may fail or still load. Waves named
            // d from earlier rounds are left in place for the next load to meet.
            Run(std::string(sun ? "ReadSunRaster" : "ReadTiff") + "/Q/N=d \"D:" + name + "\"");
            EXPECT_TRUE(standin::TheHost().Files().OpenFiles().empty()) << fixture << " " << cut;
        }
    }
}

}  // namespace
}  // namespace rastin::test

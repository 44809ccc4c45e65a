// The operations' own decisions: keywords, base names, file types, history
// lines, display commands and the list of wave names.
#include "rastin_command.h"

#include <gtest/gtest.h>

#include <standin/host.h>

#include <cstring>

namespace rastin::test {
namespace {

// Each keyword stores its number and sets the mode, so the last one given decides. FIRSTIMAGE=1
// then IMAGENUM=3 ends in kOneImage with the 1 still stored, and a number not given stays at -1.
TEST(RastinCommand, LastKeywordDecidesTheSelectionMode) {
    struct Case {
        std::vector<std::pair<int, int32_t>> keywords;
        ImageSelection expected;
    };
    const Case cases[] = {
        {{}, {-1, -1, -1, kEveryImage}},
        {{{kImageNumKeyword, 1}}, {1, -1, -1, kOneImage}},
        {{{kFirstImageKeyword, 1}, {kLastImageKeyword, 2}}, {-1, 1, 2, kImageRange}},
        {{{kFirstImageKeyword, 1}, {kImageNumKeyword, 3}}, {3, 1, -1, kOneImage}},
        {{{kImageNumKeyword, 3}, {kLastImageKeyword, 0}}, {3, -1, 0, kImageRange}},
    };
    for (const Case& c : cases) {
        ImageSelection s;
        // The pairs are applied in the order written, on a selection that starts fresh for each
        // case.
        for (auto [k, v] : c.keywords) ApplyImageKeyword(s, k, v);
        EXPECT_EQ(s.imageNumber, c.expected.imageNumber);
        EXPECT_EQ(s.firstImage, c.expected.firstImage);
        EXPECT_EQ(s.lastImage, c.expected.lastImage);
        EXPECT_EQ(s.mode, c.expected.mode);
    }
    EXPECT_STREQ(kImageKeywords[0], "IMAGENUM");
    EXPECT_STREQ(kImageKeywords[2], "LASTIMAGE");
    // The empty string after LASTIMAGE is part of what is checked at index 3.
    EXPECT_STREQ(kImageKeywords[3], "");
}

TEST(RastinCommand, BaseNameDropsAThreeLetterExtension) {
    struct Case {
        const char* file;
        const char* command;
        const char* menu;
    };
    const Case cases[] = {
        {"pic.tif", "pic", "pic"},
        {"photo.ras", "photo", "photo"},
        {"noext", "wave", "noext"},
        {"a.tif", "a", "a"},
        {".tif", "wave", ".tif"},
        {"scan.tiff", "wave", "scan.tiff"},
    };
    for (const Case& c : cases) {
        // True asks for the name a command gives and false for the menu's. They differ where no
        // three-letter extension can be cut: noext becomes wave in a command but stays noext from
        // the menu.
        EXPECT_EQ(BaseNameFromFileName(c.file, true), c.command) << c.file;
        EXPECT_EQ(BaseNameFromFileName(c.file, false), c.menu) << c.file;
    }
}

TEST(RastinCommand, FileTypesTextTiffAndSunAreAccepted) {
    EXPECT_TRUE(IsImageFileType(FourCharCode("TEXT")));
    EXPECT_TRUE(IsImageFileType(FourCharCode("TIFF")));
    EXPECT_TRUE(IsImageFileType(FourCharCode("SUNn")));
    EXPECT_FALSE(IsImageFileType(FourCharCode("PICT")));
    // The number is written out here, so this check does not lean on FourCharCode as the others
    // do.
    EXPECT_EQ(DialogFileType(ImageKind::Tiff), 0x54494646u);
    EXPECT_EQ(DialogFileType(ImageKind::SunRaster), FourCharCode("SUNn"));
}

TEST(RastinCommand, HistoryLines) {
    EXPECT_EQ(LoadLineText(ImageKind::Tiff, "pic.tif"), "TIFF load from:  \"pic.tif\"\r");
    EXPECT_EQ(LoadLineText(ImageKind::SunRaster, "photo.ras"), "SUN Raster load from:  \"photo.ras\"\r");
    EXPECT_EQ(WavesCreatedLine(SunWaveList("photo")), "Waves created: photo;\r");
}

TEST(RastinCommand, DisplayCommandsShowTheImageAndItsColourMap) {
    EXPECT_EQ(DisplayCommands("pic", "picCMap"),
              (std::vector<std::string>{"NewImage pic", "ModifyImage pic cindex=picCMap"}));
    // An empty map name must leave out the ModifyImage command altogether.
    EXPECT_EQ(DisplayCommands("pic", ""), std::vector<std::string>{"NewImage pic"});
}

TEST(RastinCommand, WaveNamesAreAppendedWithSemicolonsAndAZeroTerminator) {
    standin::TheHost().Reset();
    Handle list = NewHandle(0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(AppendImageWaveName("pic", list), 0);
    ASSERT_EQ(AppendImageWaveName("picCMap", list), 0);
    // The handle's size counts the terminator: 4 bytes for pic; and 8 for picCMap; make 12, plus
    // the zero is 13.
    EXPECT_EQ(GetHandleSize(list), Size(std::strlen("pic;picCMap;") + 1));
    EXPECT_STREQ(*list, "pic;picCMap;");
    // An append that gets no memory must answer memFullErr and leave the names already in the list
    // as they were.
    standin::TheHost().Memory().FailAllocations(0, 1);
    EXPECT_EQ(AppendImageWaveName("more", list), memFullErr);
    EXPECT_STREQ(*list, "pic;picCMap;");
    DisposeHandle(list);
}

}  // namespace
}  // namespace rastin::test

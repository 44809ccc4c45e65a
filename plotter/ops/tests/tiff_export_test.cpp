// TIFF export: the file layout of the writer read back byte by byte and by
// outside readers (libtiff's tiffdump and tiffinfo, Pillow), and the rules of
// ExportVelmar to a TIFF file: dialog, replace, quiet, errors.
#include "dalvex_test_host.h"

#include "offscreen_image.h"
#include "plot_view.h"
#include "tiff_writer.h"

#include <standin/testing/scratch_drive.h>
#include <standin/win32.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using standin::testing::ScratchDrive;
using standin::win32::FileAnswer;

// Reads numbers back from a TIFF file held in a string and checks them against the layout the
// writer is meant to keep, then lets tiffdump, tiffinfo and Pillow judge the same file. The first
// test drives the writer directly with made-up images whose pixels come from PixelOf. The later
// ones run ExportVelmar commands in a plot window and look at the file, the history, the alerts
// and the number of dialogs. Both fixtures work on a scratch drive C that is made anew for each
// test.
uint32_t U16(const std::string& f, size_t at) { return uint8_t(f[at]) | uint8_t(f[at + 1]) << 8; }
// Low half first: the bytes 40 D5 01 00 give 0xD540 | 1 << 16 = 120128. Neither reader checks its
// range, so the tests assert the file's size before they read.
uint32_t U32(const std::string& f, size_t at) { return U16(f, at) | U16(f, at + 2) << 16; }

// Pillow's view of a file: "mode width height", then the palette's entry 5
// and the pixel bytes written to `raw`.
std::string PillowReads(const std::string& path, const std::string& raw) {
    // Error output is joined in, so a file Pillow refuses shows its reason in the failed
    // comparison.
    return CommandOutput("/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                   "im.load(); print(im.mode, im.size[0], im.size[1], im.getpalette()[15:18]); "
                   "open(sys.argv[2], 'wb').write(im.tobytes())\" '" +
                   path + "' '" + raw + "' 2>&1");
}

// Wraps at 256: row 299, column 399 gives 3290, stored as 218. Neighbours differ by 3 across and 7
// down, so an image shifted by one pixel does not match.
constexpr uint8_t PixelOf(int r, int c) { return uint8_t(r * 7 + c * 3); }

class TiffFiles : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
        drive_ = std::make_unique<ScratchDrive>('C');
    }
    void TearDown() override {
        // The drive goes before the host, the reverse of the order in SetUp.
        drive_.reset();
        DalvexHost::TearDown();
    }
    std::unique_ptr<ScratchDrive> drive_;
};

TEST_F(TiffFiles, TheLayoutIsTheFixedOneAndOutsideReadersAgree) {
    const struct {
        int32_t w, h, b;
        bool bottomUp;
        // The expected rows match 8000 / b rounded to a whole number: 8000 / 104 = 76.9 gives 77.
        // The width 101 would give 79, so the row bytes count here, not the width.
        int32_t rows, strips;
        int32_t size;  // 0: not checked
    } cases[] = {
        {400, 300, 400, true, 20, 15, 121874},
        {100, 50, 100, false, 80, 1, 0},
        {402, 300, 404, true, 20, 15, 0},
        {101, 51, 104, true, 77, 1, 0},  // the directory at an odd offset
    };
    std::array<dalvex::RGB16, 256> palette{};
    // Red has a low byte of 0x34 so that the colour map check can tell whether low bytes are
    // dropped.
    for (int i = 0; i < 256; ++i) palette[i] = {uint16_t(i << 8 | 0x34), uint16_t((255 - i) << 8), 0x1200};
    palette[5] = {0xFFFF, 0x8080, 0};  // (255, 128, 0)
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << " rows of " << c.b);
        // Where b is larger than w, a padding byte that reached the file would shift the pixels
        // after it.
        std::vector<uint8_t> image(size_t(c.b) * c.h, 0xEE);  // row padding 0xEE
        for (int r = 0; r < c.h; ++r)
            for (int col = 0; col < c.w; ++col)
                image[size_t(c.bottomUp ? c.h - 1 - r : r) * c.b + col] = PixelOf(r, col);
        // Points at the picture's top row in either storage order. For 400 x 300 bottom up that is
        // 299 * 400 = 119600 bytes in, and the negative step then walks back towards the start of
        // the buffer.
        const uint8_t* top = image.data() + (c.bottomUp ? size_t(c.h - 1) * c.b : 0);
        const int32_t step = c.bottomUp ? -c.b : c.b;

        ASSERT_EQ(create("C:t.tif", 0, 0, 0), 0);
        int16_t ref = 0;
        ASSERT_EQ(fsopen("C:t.tif", 0, &ref), 0);
        dalvex::TiffWriter writer(ref, nullptr);
        // HostRect takes top, left, bottom, right, so the height comes before the width.
        writer.SetImageSize(HostRect{0, 0, int16_t(c.h), int16_t(c.w)});
        ASSERT_EQ(writer.WriteImage(ref, top, step, c.b, palette.data(), 256), 0);
        // Closed before the file is read back from the drive.
        FSClose(ref);

        const std::string f = drive_->Read("t.tif");
        ASSERT_GT(f.size(), 8u);
        EXPECT_EQ(f.substr(0, 2), "II");
        EXPECT_EQ(U16(f, 2), 42u);
        const uint32_t I = U32(f, 4);
        // The directory follows the pixels, which start at byte 64 and carry no padding: 64 + 400
        // * 300 = 120064.
        EXPECT_EQ(I, uint32_t(64 + c.w * c.h));
        EXPECT_EQ(writer.rowsPerStrip, c.rows);
        EXPECT_EQ(writer.stripCount, c.strips);
        // For 400 x 300: 120064 up to the directory, 154 for the directory block, 2 * 4 * 15 = 120
        // for the strip arrays and 1536 for the colour map make 121874.
        if (c.size != 0) {
            EXPECT_EQ(f.size(), size_t(c.size));
        }
        // The colour map is 3 * 256 values of 2 bytes, 1536 in all. The check keeps the reads
        // below inside the string.
        ASSERT_GE(f.size(), I + 154 + 1536);
        EXPECT_EQ(U16(f, I), 12u);
        const uint32_t tags[12] = {254, 256, 257, 258, 259, 262, 273, 277, 278, 279, 317, 320};
        const uint32_t types[12] = {3, 4, 4, 3, 3, 3, 4, 3, 4, 4, 3, 3};
        // An entry takes 12 bytes: tag at 0, type at 2, count at 4, value or offset at 8. The 2
        // byte entry count comes before the first.
        for (int e = 0; e < 12; ++e) {
            EXPECT_EQ(U16(f, I + 2 + 12 * e), tags[e]) << e;
            EXPECT_EQ(U16(f, I + 4 + 12 * e), types[e]) << e;
        }
        // 2 + 12 * 12 = 146 is where the offset of a next directory stands; zero ends the chain.
        EXPECT_EQ(U32(f, I + 146), 0u);
        // Entries 6, 9 and 11 are the tags 273, 279 and 320 in the list above.
        const uint32_t offsets = U32(f, I + 2 + 12 * 6 + 8), counts = U32(f, I + 2 + 12 * 9 + 8);
        const uint32_t map = U32(f, I + 2 + 12 * 11 + 8);
        // With several strips the entries point to arrays behind the directory. A single strip's
        // offset and count fit in the entries themselves, so the colour map moves up to I + 154.
        if (c.strips > 1) {
            EXPECT_EQ(offsets, I + 154);
            EXPECT_EQ(counts, I + 154 + 4 * c.strips);
            EXPECT_EQ(map, I + 154 + 8 * c.strips);
            for (int s = 0; s < c.strips; ++s) {
                // Strips are packed by width, not by row bytes: at 402 wide, strip 1 starts at 64
                // + 20 * 402 = 8104.
                EXPECT_EQ(U32(f, offsets + 4 * s), uint32_t(64 + s * c.rows * c.w));
                EXPECT_EQ(U32(f, counts + 4 * s), uint32_t(std::min(c.rows, c.h - s * c.rows) * c.w));
            }
        } else {
            EXPECT_EQ(offsets, 64u);
            EXPECT_EQ(counts, uint32_t(c.w * c.h));
            EXPECT_EQ(map, I + 154);
        }
        // The map holds all the reds, then all the greens, then all the blues. Only high bytes are
        // kept: 0xFFFF becomes 0xFF00 = 65280, and 0x8080 becomes 0x8000 = 32768.
        EXPECT_EQ(U16(f, map + 2 * 5), 65280u);
        EXPECT_EQ(U16(f, map + 2 * (256 + 5)), 32768u);
        EXPECT_EQ(U16(f, map + 2 * (512 + 5)), 0u);
        EXPECT_EQ(U16(f, map + 2 * 7), 0x0700u);

        // The outside readers.
        const std::string path = drive_->Native("t.tif");
        const std::string dump = CommandOutput("tiffdump '" + path + "' 2>&1");
        size_t at = 0;
        for (const char* tag : {"SubFileType (254) SHORT (3) 1", "ImageWidth (256) LONG (4) 1",
                                "ImageLength (257) LONG (4) 1", "BitsPerSample (258) SHORT (3) 1<8>",
                                "Compression (259) SHORT (3) 1<1>", "Photometric (262) SHORT (3) 1<3>",
                                "StripOffsets (273) LONG (4)", "SamplesPerPixel (277) SHORT (3) 1<1>",
                                "RowsPerStrip (278) LONG (4) 1", "StripByteCounts (279) LONG (4)",
                                "Predictor (317) SHORT (3) 1<1>", "Colormap (320) SHORT (3) 768"}) {
            // Each search starts at the last tag found, which checks the order as well. A missing
            // tag leaves the start where it was, so the later ones are still looked for.
            const size_t found = dump.find(tag, at);
            EXPECT_NE(found, std::string::npos) << tag << "\n" << dump;
            if (found != std::string::npos) at = found;
        }
        // The exit status is echoed into the text, where the next line can look for it.
        const std::string info = CommandOutput("tiffinfo -D '" + path + "' 2>&1; echo status $?");
        EXPECT_NE(info.find("status 0"), std::string::npos) << info;
        // Matches both "Error" and "error".
        EXPECT_EQ(info.find("rror"), std::string::npos) << info;
        const std::string raw = drive_->Native("t.raw");
        const std::string pil = PillowReads(path, raw);
        EXPECT_EQ(pil, "P " + std::to_string(c.w) + " " + std::to_string(c.h) + " [255, 128, 0]\n");
        const std::string pixels = drive_->Read("t.raw");
        ASSERT_EQ(pixels.size(), size_t(c.w) * c.h);
        int wrong = 0;
        // Counts mismatches, so a bad image gives one failure and not thousands.
        for (int r = 0; r < c.h; ++r)
            for (int col = 0; col < c.w; ++col) wrong += uint8_t(pixels[size_t(r) * c.w + col]) != PixelOf(r, col);
        EXPECT_EQ(wrong, 0);
        // The next case creates the same name, and create refuses a file that exists.
        ASSERT_EQ(fsdelete("C:t.tif", 0), 0);
    }
}

// ---- ExportVelmar to TIFF files ---------------------------------------------------------------

class TiffExport : public TiffFiles {
protected:
    // The folder must exist before NewPath names it, and the wave and window before ModifyVelmar
    // joins them. The history is cleared last so that tests can compare its whole text.
    void SetUp() override {
        TiffFiles::SetUp();
        drive_->MakeDirectory("out");
        // C++ halves the four backslashes, and the command's own string escape halves them again,
        // leaving one.
        ASSERT_EQ(Run("NewPath out, \"C:\\\\out\""), 0);
        ASSERT_EQ(Run("Make/N=(40,30) bump; bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
        ASSERT_EQ(Run("CreateVelmar"), 0);
        ASSERT_EQ(Run("ModifyVelmar srcWave=bump"), 0);
        window_ = dalvex::CurrentWindow();
        ASSERT_NE(window_, nullptr);
        host().ClearHistory();
    }
    // Counts since the host started, so the expected number only grows within a test.
    size_t Dialogs() { return host().Files().dialogCalls.size(); }

    dalvex::PlotWindow* window_ = nullptr;
};

TEST_F(TiffExport, AFileWithAPathHoldsTheOffscreenImage) {
    ASSERT_EQ(Run("ExportVelmar/P=out destination=3, fileName=\"bump.tif\""), 0);
    EXPECT_EQ(Dialogs(), 0u);
    ASSERT_TRUE(drive_->Exists("out/bump.tif"));
    EXPECT_EQ(host().HistoryText(), "Surface plot saved as TIFF File:\"bump.tif\"\r");
    const FInfo info = host().Files().InfoFor("C:\\out\\bump.tif");
    EXPECT_EQ(info.fdType, OSType(0x54494646));     // 'TIFF'
    EXPECT_EQ(info.fdCreator, OSType(0x3842494D));  // '8BIM'

    // The same picture rendered offscreen, its rows from the top down.
    dalvex::OffscreenImage* image = nullptr;
    HostRect rect{};
    window_->plotView->RenderOffscreen(&image, &rect);
    ASSERT_NE(image, nullptr);
    const uint8_t* top = reinterpret_cast<const uint8_t*>(image->GetPixelBase());
    const int32_t step = image->RowBytes();
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    const std::string raw = drive_->Native("bump.raw");
    const std::string pil = PillowReads(drive_->Native("out/bump.tif"), raw);
    // The palette depends on the plot, so it is cut off. If Pillow failed, there is no bracket to
    // cut at and its whole message is compared.
    EXPECT_EQ(pil.substr(0, pil.find(" [")), "P " + std::to_string(w) + " " + std::to_string(h));
    const std::string pixels = drive_->Read("bump.raw");
    ASSERT_EQ(pixels.size(), size_t(w) * h);
    int wrong = 0;
    std::set<uint8_t> colours;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // The image's rows may be longer than the picture is wide, so it is stepped by its row
            // bytes, while the raw file is packed.
            wrong += uint8_t(pixels[size_t(r) * w + c]) != top[ptrdiff_t(r) * step + c];
            colours.insert(uint8_t(pixels[size_t(r) * w + c]));
        }
    EXPECT_EQ(wrong, 0);
    // The surface is in it: more than the background colour.
    EXPECT_GE(colours.size(), 2u);
    // RenderOffscreen hands the image over, and the caller deletes it.
    delete image;
}

TEST_F(TiffExport, ReplaceQuietAndTheDialogFollowTheFlags) {
    ASSERT_EQ(Run("ExportVelmar/P=out destination=3, fileName=\"a.tif\""), 0);
    const size_t alerts = host().Alerts().size();
    host().ClearHistory();
    // Without /O the existing file is create's error: no history line.
    EXPECT_EQ(Run("ExportVelmar/P=out destination=3, fileName=\"a.tif\""), -48);
    EXPECT_EQ(host().HistoryText(), "");
    ASSERT_EQ(host().Alerts().size(), alerts + 1);
    EXPECT_EQ(host().Alerts().back().code, -48);
    EXPECT_EQ(host().Alerts().back().title, "Dalvex");
    // /O deletes it first; /Q prints nothing.
    EXPECT_EQ(Run("ExportVelmar/O/Q/P=out destination=3, fileName=\"a.tif\""), 0);
    EXPECT_EQ(host().HistoryText(), "");

    // A plain name without /P asks; a cancelled dialog writes nothing.
    standin::win32::AnswerSaveFile(FileAnswer::Cancel());
    const size_t alertsBeforeCancel = host().Alerts().size();
    EXPECT_EQ(Run("ExportVelmar destination=3, fileName=\"b.tif\""), -1);
    // A cancel returns -1 without an alert, while the failed create above raised one.
    EXPECT_EQ(host().Alerts().size(), alertsBeforeCancel);
    EXPECT_EQ(Dialogs(), 1u);
    EXPECT_FALSE(drive_->Exists("b.tif"));
    EXPECT_FALSE(drive_->Exists("out/b.tif"));
    EXPECT_EQ(host().HistoryText(), "");
    // The dialog's choice is the file written and named in the history.
    standin::win32::AnswerSaveFile(FileAnswer::Choose("C:\\out\\chosen.tif"));
    // The fileName in the command does not decide the result here: the choice made in the dialog
    // does.
    EXPECT_EQ(Run("ExportVelmar destination=3, fileName=\"b.tif\""), 0);
    EXPECT_EQ(Dialogs(), 2u);
    EXPECT_TRUE(drive_->Exists("out/chosen.tif"));
    EXPECT_EQ(host().HistoryText(), "Surface plot saved as TIFF File:\"chosen.tif\"\r");

    // A complete colon path is written as it is, unless /I asks anyway.
    EXPECT_EQ(Run("ExportVelmar destination=3, fileName=\"C:c.tif\""), 0);
    EXPECT_EQ(Dialogs(), 2u);
    EXPECT_TRUE(drive_->Exists("c.tif"));
    standin::win32::AnswerSaveFile(FileAnswer::Cancel());
    // With /O the existing c.tif is no obstacle, so the -1 comes from the cancelled dialog.
    EXPECT_EQ(Run("ExportVelmar/I/O destination=3, fileName=\"C:c.tif\""), -1);
    EXPECT_EQ(Dialogs(), 3u);
}

TEST_F(TiffExport, AMissingFolderOrDriveWritesNothingAndKeepsTheWindow) {
    const dalvex::PlotSettings before = window_->settings;
    // One path has a missing folder on a drive that exists, the other a drive that was not set up.
    for (const char* name : {"C:nofolder:x.tif", "Q:x.tif"}) {
        SCOPED_TRACE(name);
        host().ClearHistory();
        const size_t alerts = host().Alerts().size();
        const int32_t code = Run(std::string("ExportVelmar destination=3, fileName=\"") + name + "\"");
        EXPECT_NE(code, 0);
        ASSERT_EQ(host().Alerts().size(), alerts + 1);
        // The exact code is left open, but the alert must show the one the command returned.
        EXPECT_EQ(host().Alerts().back().code, code);
        EXPECT_EQ(host().HistoryText(), "");
        // The export must not create the missing folder either.
        EXPECT_FALSE(drive_->Exists("nofolder"));
        EXPECT_FALSE(drive_->Exists("x.tif"));
    }
    EXPECT_EQ(std::memcmp(&before, &window_->settings, sizeof before), 0);
    EXPECT_NE(window_->plotView->engine, nullptr);
}

}  // namespace
}  // namespace dalvex_test

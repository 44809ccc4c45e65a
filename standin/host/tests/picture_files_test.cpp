// Pictures leaving the host: WritePICT of a picture that replays another one
// scaled gives a PNG that Pillow reads, a BMP of the same pixels and an
// enhanced metafile holding them, and CopyGraphics puts the same bytes on
// the clipboard; the print manager prints a page that is
// kept as PNG, takes its dialogs' answers from the script and reports a
// scripted error through PrError.
#include "script.h"

#include <standin/host.h>
#include <standin/host_drawing.h>
#include <standin/win32.h>

#include <orvik_host.h>

#include <gtest/gtest.h>

#include <standin/testing/scratch_drive.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using standin::TheHost;
using standin::testing::ScratchDrive;

// Runs a shell command and returns what it printed, with the error output mixed in so that a
// failed check can show the reason. status is -1 when the pipe could not be opened, otherwise what
// pclose gives, which is 0 only when the command ended with exit code 0.
std::string RunPictureReader(const std::string& command, int& status) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return {};
    }
    std::string output;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    status = pclose(pipe);
    return output;
}

// The channels have 16 bits: 0xFFFF here is read back as 255 from the written images.
const RGBColor kPictureRed{0xFFFF, 0, 0};
const RGBColor kBlue{0, 0, 0xFFFF};

// Each test gets a host after a reset and a scratch drive P:. The host's file calls name files as
// P:\name, while outside programs need the path that drive_->Native gives for the same file.
class PictureFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        drive_ = std::make_unique<ScratchDrive>('P');
    }
    void TearDown() override {
        // The host is reset while the drive is still there, the reverse of the order in SetUp.
        TheHost().Reset();
        drive_.reset();
    }

    // A 20 x 10 picture: red on its left half, a blue square at the right.
    static PicHandle Drawing() {
        // The sides come as top, left, bottom, right, so this is 10 high and 20 wide. The drawing
        // calls up to QZClosePicture are recorded in the picture, whichever port was current
        // before.
        HostRect frame{0, 0, 10, 20};
        PicHandle p = QZOpenPicture(&frame, 1, 72, 0, nullptr);
        RGBForeColor(&kPictureRed);
        HostRect left{0, 0, 10, 10};
        PaintRect(&left);
        RGBForeColor(&kBlue);
        // Covers x 14 to 17 and y 2 to 5, as right and bottom lie just outside. Drawn twice as
        // large it covers x 28 to 35 and y 4 to 11, which the pixel checks of the tests rely on.
        HostRect square{2, 14, 6, 18};
        PaintRect(&square);
        QZClosePicture();
        return p;
    }
    // A picture of the kind that replays the drawing twice as large.
    static PicHandle Replayed(PicHandle drawing, int32_t kind) {
        HostRect frame{0, 0, 20, 40};
        // The kind settles the form in which WritePICT stores the picture: 7 gives PNG, 6 gives
        // BMP and 2 an enhanced metafile.
        PicHandle p = QZOpenPicture(&frame, kind, 144, 0, nullptr);
        // Drawing into a frame of twice the width and height is what scales the 20 x 10 picture to
        // 40 x 20.
        QZDrawPicture(drawing, &frame);
        QZClosePicture();
        return p;
    }
    // Creates and opens the file on P:, writes the picture and closes it before returning, so that
    // other programs can read the whole file by the native path returned. The checks are EXPECT
    // and not ASSERT, because ASSERT can't be used in a function that returns a value; a failure
    // is therefore recorded and the remaining steps still run.
    std::string Write(const char* name, PicHandle picture) {
        std::string path = std::string("P:\\") + name;
        int16_t file = 0;
        EXPECT_EQ(create(path.c_str(), 0, MakeResType("aaaa"), MakeResType("aaaa")), 0);
        EXPECT_EQ(fsopen(path.c_str(), 0, &file), 0);
        EXPECT_EQ(WritePICT(file, picture), 0);
        EXPECT_EQ(FSClose(file), 0);
        return drive_->Native(name);
    }

    std::unique_ptr<ScratchDrive> drive_;
};

TEST_F(PictureFilesTest, AReplayedPictureIsWrittenAsPngBmpAndMetafileOfTheSamePixels) {
    PicHandle drawing = Drawing();
    std::string png = Write("plot.png", Replayed(drawing, 7));
    std::string bmp = Write("plot.bmp", Replayed(drawing, 6));
    std::string emf = Write("plot.emf", Replayed(drawing, 2));

    int status = 0;
    // pngcheck looks at the file's structure on its own, apart from Pillow, which may read a file
    // that a stricter reader would refuse.
    RunPictureReader("pngcheck -q " + png, status);
    EXPECT_EQ(status, 0);
    std::string script = drive_->Native("check.py");
    // The stream is a temporary, closed at the end of the statement, so the script is complete
    // before Python starts. For the metafile the script steps over the header by the size stored
    // in it and takes the bitmap out of the next record by hand. The rows are stored from the
    // bottom up, in blue, green, red order and padded to 4 bytes: 40 pixels make rows of 120
    // bytes.
    std::ofstream(script) << R"(import struct, sys
from PIL import Image
opened = Image.open(sys.argv[1])
png = opened.convert('RGB')
bmp = Image.open(sys.argv[2])
print(opened.format, png.size, bmp.format, bmp.size)
print(*[png.getpixel(p) for p in [(0, 0), (19, 19), (20, 0), (30, 6), (35, 11), (36, 12)]])
print('same' if list(png.getdata()) == list(bmp.convert('RGB').getdata()) else 'different')
emf = Image.open(sys.argv[3])
print(emf.format, emf.info['wmf_bbox'])
data = open(sys.argv[3], 'rb').read()
size = struct.unpack_from('<I', data, 4)[0]
kind, length = struct.unpack_from('<II', data, size)
off_bits, = struct.unpack_from('<I', data, size + 56)
w, h, planes, bits = struct.unpack_from('<iiHH', data, size + 84)
row = (w * 3 + 3) & ~3
pixels = [data[size + off_bits + (h - 1 - y) * row + 3 * x: size + off_bits + (h - 1 - y) * row + 3 * x + 3][::-1]
          for y in range(h) for x in range(w)]
print(kind, w, h, bits, 'same' if [tuple(p) for p in pixels] == list(png.getdata()) else 'different')
)";
    std::string seen = RunPictureReader("/usr/bin/python3 " + script + " " + png + " " + bmp + " " + emf, status);
    ASSERT_EQ(status, 0) << seen;
    // The points lie at the edges of the scaled shapes: (19, 19) is the last red pixel and (20, 0)
    // the first white one beside it; (35, 11) is the blue square's last corner and (36, 12) is
    // just outside. Pillow calls enhanced metafiles WMF too, and the bounds 0, 0, 39, 19 include
    // their last pixel, so they mean 40 x 20.
    EXPECT_EQ(seen,
              "PNG (40, 20) BMP (40, 20)\n"
              "(255, 0, 0) (255, 0, 0) (255, 255, 255) (0, 0, 255) (0, 0, 255) (255, 255, 255)\n"
              "same\n"
              "WMF (0, 0, 39, 19)\n"
              "81 40 20 24 same\n");
}

// A picture with the window's palette is written in the palette's colours:
// an indexed image whose blue is the palette's nearest.
TEST_F(PictureFilesTest, APictureWithAPaletteIsWrittenAsAnIndexedImageInItsColours) {
    // LOGPALETTE has room for one entry, so three more are added for the four used. The alignment
    // is needed because the bytes are used as a LOGPALETTE below.
    alignas(LOGPALETTE) uint8_t block[sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY)] = {};
    auto* logical = reinterpret_cast<LOGPALETTE*>(block);
    logical->palVersion = 0x300;
    logical->palNumEntries = 4;
    // The blue is 200 and not 255 on purpose: the drawing paints with full blue, so reading (0, 0,
    // 200) back proves that the colours came from this palette.
    const PALETTEENTRY entries[4] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {255, 0, 0, 0}, {0, 0, 200, 0}};
    std::memcpy(logical->palPalEntry, entries, sizeof entries);
    HPALETTE palette = CreatePalette(logical);
    ASSERT_NE(palette, nullptr);
    PicHandle drawing = Drawing();
    // Does the same as Replayed, but passes the palette when the picture is opened.
    auto replayed = [&](int32_t kind) {
        HostRect frame{0, 0, 20, 40};
        PicHandle p = QZOpenPicture(&frame, kind, 144, 0, palette);
        QZDrawPicture(drawing, &frame);
        QZClosePicture();
        return p;
    };
    std::string png = Write("indexed.png", replayed(7));
    std::string bmp = Write("indexed.bmp", replayed(6));
    int status = 0;
    RunPictureReader("pngcheck -q " + png, status);
    EXPECT_EQ(status, 0);
    std::string script = drive_->Native("indexed.py");
    std::ofstream(script) << R"(import sys
from PIL import Image
png, bmp = Image.open(sys.argv[1]), Image.open(sys.argv[2])
print(png.mode, bmp.mode, png.size)
rgb = png.convert('RGB')
print(*[rgb.getpixel(p) for p in [(0, 0), (20, 0), (30, 6)]])
print('same' if list(rgb.getdata()) == list(bmp.convert('RGB').getdata()) else 'different')
)";
    std::string seen = RunPictureReader("/usr/bin/python3 " + script + " " + png + " " + bmp, status);
    ASSERT_EQ(status, 0) << seen;
    // Mode P is Pillow's name for an image of palette indexes; a true-colour file would show RGB
    // here even if its pixels had the right colours.
    EXPECT_EQ(seen,
              "P P (40, 20)\n"
              "(255, 0, 0) (255, 255, 255) (0, 0, 200)\n"
              "same\n");
    // The palette belongs to the test, which deletes it only after both files are written.
    DeleteObject(palette);
}

TEST_F(PictureFilesTest, OnlyTheHostsPicturesAndOpenFilesAreWritten) {
    PicHandle picture = Replayed(Drawing(), 7);
    // No file has been opened yet in this test, so 7 is no valid file number, and the good picture
    // does not help.
    EXPECT_EQ(WritePICT(7, picture), rfNumErr);
    int16_t file = 0;
    ASSERT_EQ(create("P:\\x.png", 0, 0, 0), 0);
    ASSERT_EQ(fsopen("P:\\x.png", 0, &file), 0);
    Handle notAPicture = NewHandle(10);
    // A live handle is not enough: the host must know it as one of its pictures.
    EXPECT_EQ(WritePICT(file, reinterpret_cast<PicHandle>(notAPicture)), paramErr);
    QZKillPicture(picture);
    // The same handle was a good picture until QZKillPicture; afterwards it is refused like any
    // other block.
    EXPECT_EQ(WritePICT(file, picture), paramErr);
    int32_t length = -1;
    EXPECT_EQ(GetEOF(file, &length), 0);
    // The refused writes left the file empty. length starts at -1, so the 0 must come from GetEOF.
    EXPECT_EQ(length, 0);
    FSClose(file);
    DisposeHandle(notAPicture);
}

// CopyGraphics leaves the picture on the clipboard as 'PICT' in the form
// WritePICT gives its kind, and nothing else; a handle that is not one of
// the host's pictures leaves the clipboard as it was.
TEST_F(PictureFilesTest, CopyGraphicsPutsThePictureOnTheClipboardInItsFilesForm) {
    PicHandle drawing = Drawing();
    for (int32_t kind : {7, 6, 2}) {
        SCOPED_TRACE(kind);
        PicHandle picture = Replayed(drawing, kind);
        // The name has no extension, so the form of the file can only come from the picture's
        // kind.
        const std::string name = "copied" + std::to_string(kind);
        std::ifstream written(Write(name.c_str(), picture), std::ios::binary);
        // The bytes WritePICT gives for this picture are the measure for the clipboard's, so the
        // test needs no knowledge of the three formats.
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(file.empty());
        // Text is put on the clipboard first, so that noTypeErr for text further down shows that
        // CopyGraphics replaced the contents and did not add to them.
        ASSERT_EQ(SetScrapData(4, kScrapTypeText, "text"), 0);
        EXPECT_EQ(CopyGraphics(picture), 0);
        EXPECT_EQ(TheHost().Scrap().type, kScrapTypePicture);
        EXPECT_EQ(TheHost().Scrap().data, file);
        EXPECT_EQ(GetScrapData(nullptr, kScrapTypeText, nullptr), noTypeErr);
        Handle back = NewHandle(0);
        // The answer is the number of bytes, which must equal the file's size.
        EXPECT_EQ(GetScrapData(back, kScrapTypePicture, nullptr), int32_t(file.size()));
        DisposeHandle(back);
        // The picture stays the caller's.
        EXPECT_NE(standin::FindPicture(picture), nullptr);
        QZKillPicture(picture);
    }
    int status = 0;
    const std::string png = drive_->Native("scrap.png");
    {
        PicHandle picture = Replayed(drawing, 7);
        ASSERT_EQ(CopyGraphics(picture), 0);
        // Writes the clipboard's bytes as they are. The temporary stream is closed at the end of
        // the statement, before Python opens the file.
        std::ofstream(png, std::ios::binary)
            .write(reinterpret_cast<const char*>(TheHost().Scrap().data.data()), std::streamsize(TheHost().Scrap().data.size()));
        QZKillPicture(picture);
    }
    EXPECT_EQ(RunPictureReader("/usr/bin/python3 -c \"import sys; from PIL import Image; i = Image.open(sys.argv[1]); "
                         "print(i.format, i.size, i.convert('RGB').getpixel((30, 6)))\" " + png,
                         status),
              "PNG (40, 20) (0, 0, 255)\n");

    // New contents, so that a refused copy which cleared or replaced the clipboard would be
    // noticed.
    ASSERT_EQ(SetScrapData(4, kScrapTypeText, "keep"), 0);
    Handle notAPicture = NewHandle(10);
    EXPECT_EQ(CopyGraphics(reinterpret_cast<PicHandle>(notAPicture)), paramErr);
    EXPECT_EQ(CopyGraphics(nullptr), paramErr);
    EXPECT_EQ(TheHost().Scrap().type, kScrapTypeText);
    EXPECT_EQ(std::string(TheHost().Scrap().data.begin(), TheHost().Scrap().data.end()), "keep");
    DisposeHandle(notAPicture);
}

// Adds access to the print manager, whose state the tests script beforehand (answers, failures,
// resolution) and inspect afterwards (jobs, counts).
class PrintManagerTest : public PictureFilesTest {
protected:
    standin::PrintManager& Printing() { return TheHost().Toolbox().printing; }
};

// The steps a plot window's print job takes: a default record, the print
// dialog, the document, one page, drawing into the printing port.
TEST_F(PrintManagerTest, APrintedPageIsKeptAsPngInThePageFolder) {
    Printing().pageDirectory = drive_->Native("");
    // Must be queued before the dialog is called: a dialog that finds no answer counts as
    // cancelled and returns 0.
    Printing().jobDialogAnswers.push_back(true);
    THPrint record = NewHandle(kPrintRecordSize);
    PrOpen();
    ASSERT_EQ(PrError(), 0);
    PrintDefault(record);
    // A record fresh from PrintDefault needs no change, which PrValidate reports as 0.
    EXPECT_EQ(PrValidate(record), 0);
    ASSERT_EQ(PrJobDialog(record), 1);
    int16_t h = 0, v = 0;
    GetPrintingResolution(record, &h, &v);
    EXPECT_EQ(h, 72);
    EXPECT_EQ(v, 72);

    GrafPtr before = nullptr;
    // Kept to check at the end that printing gives the caller's port back, although the test
    // itself never sets it back after SetPort(port).
    GetPort(&before);
    TPPrPort port = PrOpenDoc(record, nullptr, nullptr);
    ASSERT_NE(port, nullptr);
    // A page of 8.5 by 11 inches at 72 dots per inch.
    EXPECT_EQ(port->portRect.right, 612);
    EXPECT_EQ(port->portRect.bottom, 792);
    PrOpenPage(port, nullptr);
    ASSERT_EQ(PrError(), 0);
    // The drawing calls paint into the current port, so the printing port has to be made current
    // for the box to land on the page.
    SetPort(port);
    RGBForeColor(&kPictureRed);
    // One inch from the top and the left, one inch high and two wide: x 72 to 215 and y 72 to 143.
    // So (215, 143) is the last red pixel and (216, 100) is white again.
    HostRect box{72, 72, 144, 216};
    PaintRect(&box);
    PrClosePage(port);
    PrCloseDoc(port);
    PrClose();
    ASSERT_EQ(PrError(), 0);
    GrafPtr after = nullptr;
    GetPort(&after);
    EXPECT_EQ(after, before);

    ASSERT_EQ(Printing().jobs.size(), 1u);
    const standin::PrintJobRecord& job = Printing().jobs[0];
    EXPECT_TRUE(job.closed);
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.pages[0].width, 612);
    EXPECT_EQ(job.pages[0].height, 792);
    // The first page of the first job; the path kept in the job record must name this very file.
    std::string png = drive_->Native("print-1-1.png");
    EXPECT_EQ(job.pages[0].path, png);
    int status = 0;
    RunPictureReader("pngcheck -q " + png, status);
    EXPECT_EQ(status, 0);
    std::string seen = RunPictureReader("/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + png +
                                      "').convert('RGB'); print(im.size, im.getpixel((100, 100)), "
                                      "im.getpixel((215, 143)), im.getpixel((216, 100)), im.getpixel((10, 10)))\"",
                                  status);
    EXPECT_EQ(seen, "(612, 792) (255, 0, 0) (255, 0, 0) (255, 255, 255) (255, 255, 255)\n");
    DisposeHandle(record);
}

// Under the script runner the pages go into its snapshot folder.
TEST_F(PrintManagerTest, TheScriptRunnersPagesGoWhereItsSnapshotsGo) {
    std::ostringstream out;
    standin::ScriptRunner runner({}, out);
    // Set before the script runs. The test gives the print manager no page folder itself, so the
    // page can get here only by way of the runner.
    runner.snapshotDirectory = drive_->Native("shots");
    std::filesystem::create_directory(runner.snapshotDirectory);
    ASSERT_TRUE(runner.RunText("@say \"printing\"\n", "s"));
    THPrint record = NewHandle(kPrintRecordSize);
    PrOpen();
    PrintDefault(record);
    // Opened without a job dialog before it: the dialog is the caller's step, not a condition for
    // the document.
    TPPrPort port = PrOpenDoc(record, nullptr, nullptr);
    ASSERT_NE(port, nullptr);
    PrOpenPage(port, nullptr);
    // Nothing was drawn, and yet the blank page must leave a file.
    PrClosePage(port);
    PrCloseDoc(port);
    PrClose();
    EXPECT_EQ(PrError(), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(drive_->Native("shots/print-1-1.png")));
    DisposeHandle(record);
}

TEST_F(PrintManagerTest, ScriptedErrorsReachPrErrorAndUnansweredDialogsCancel) {
    THPrint record = NewHandle(kPrintRecordSize);
    // Failures are queued under the name of the call that is to report them, and each entry is
    // used up by one call.
    Printing().failures["PrOpen"].push_back(iPrAbort);
    PrOpen();
    EXPECT_EQ(PrError(), iPrAbort);
    // The failure was for one call only.
    PrOpen();
    EXPECT_EQ(PrError(), 0);

    // No answer: the dialogs are cancelled; a scripted cancel too.
    PrintDefault(record);
    EXPECT_EQ(PrStlDialog(record), 0);
    EXPECT_EQ(PrJobDialog(record), 0);
    // The answers are taken in the order queued: the next three calls return 0, 1 and 1.
    Printing().styleDialogAnswers.push_back(false);
    Printing().styleDialogAnswers.push_back(true);
    Printing().styleDialogAnswers.push_back(true);
    EXPECT_EQ(PrStlDialog(record), 0);
    // Page setup twice edits the same record.
    EXPECT_EQ(PrStlDialog(record), 1);
    EXPECT_EQ(PrStlDialog(record), 1);
    // Cancelled dialogs count as well: one without an answer, one with a scripted cancel and two
    // accepted.
    EXPECT_EQ(Printing().styleDialogs, 4);

    Printing().failures["PrOpenDoc"].push_back(iPrAbort);
    EXPECT_EQ(PrOpenDoc(record, nullptr, nullptr), nullptr);
    EXPECT_EQ(PrError(), iPrAbort);
    // A document that failed to open leaves no job behind.
    EXPECT_TRUE(Printing().jobs.empty());

    // A record the host does not know is made valid; a block that is no
    // record is refused.
    Printing().resolutionH = Printing().resolutionV = 300;
    EXPECT_EQ(PrValidate(record), 1);
    EXPECT_EQ(PrValidate(record), 0);
    int16_t h = 0, v = 0;
    GetPrintingResolution(record, &h, &v);
    EXPECT_EQ(h, 300);
    // Only 20 bytes, not a block of kPrintRecordSize.
    Handle small = NewHandle(20);
    PrintDefault(small);
    EXPECT_EQ(PrError(), paramErr);
    EXPECT_EQ(PrOpenDoc(small, nullptr, nullptr), nullptr);
    PrClosePage(nullptr);
    EXPECT_EQ(PrError(), paramErr);
    // PrOpen was called twice, once with a failure; two closes must leave the count at exactly 0
    // and not below it.
    PrClose();
    PrClose();
    EXPECT_EQ(Printing().openCount, 0);
    DisposeHandle(small);
    DisposeHandle(record);
}

}  // namespace

// The plot leaving its window: 2-D waves of the image and its colour map,
// picture files read back by pngcheck and Pillow, the save dialog, and the
// clipboard's cut, copy and paste.
#include "dalvex_test_host.h"
#include "experiment_block_builder.h"

#include "dalvex_errors.h"
#include "label_items.h"
#include "offscreen_image.h"
#include "plot_view.h"
#include "screen_resolution.h"
#include "text_items.h"

#include <standin/host_services.h>
#include <standin/host_toolbox.h>
#include <standin/testing/scratch_drive.h>
#include <standin/waves.h>
#include <standin/win32_gdi.h>
#include <standin/win32_user.h>

#include <png.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::PlotView;
using standin::testing::ScratchDrive;
using standin::win32::FileAnswer;

class PlotExport : public DalvexWindowHost {
protected:
    void SetUp() override {
        DalvexWindowHost::SetUp();
        drive_ = std::make_unique<ScratchDrive>('C');
        drive_->MakeDirectory("out");
        ASSERT_EQ(Run("NewPath out, \"C:\\\\out\""), 0);
        ASSERT_EQ(Run("Make/N=(40,30) bump; bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
        ASSERT_EQ(Run("ModifyVelmar srcWave=bump"), 0);
        view_ = window_->plotView;
        ASSERT_NE(view_->engine, nullptr);
        host().ClearHistory();
    }
    void TearDown() override {
        drive_.reset();
        DalvexWindowHost::TearDown();
    }
    standin::Wave* WaveNamed(const std::string& name) { return host().CurrentFolder().FindWave(name); }
    size_t Dialogs() { return host().Files().dialogCalls.size(); }
    // Pillow's "mode width height" of a picture file, or its complaint.
    std::string PillowReads(const std::string& relative) {
        return CommandOutput("/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                             "im.load(); print(im.format, im.size[0], im.size[1])\" '" +
                             drive_->Native(relative) + "' 2>&1");
    }
    // The plot's size as MakePicture scales it: one more than plotRect's.
    int32_t PlotWidth() const { return view_->plotRect.right - view_->plotRect.left + 1; }
    int32_t PlotHeight() const { return view_->plotRect.bottom - view_->plotRect.top + 1; }

    std::unique_ptr<ScratchDrive> drive_;
    PlotView* view_ = nullptr;
};

// ---- 2-D waves -------------------------------------------------------------------------------

TEST_F(PlotExport, AWaveExportHoldsTheImageAndTheColourMap) {
    ASSERT_EQ(Run("ExportVelmar destination=0, fileName=\"abc\""), 0);
    EXPECT_EQ(host().HistoryText(), "Surface plot saved as 2-D wave: abc\rColorMap saved as 2-D wave: abc_cmap\r");

    dalvex::OffscreenImage* image = nullptr;
    HostRect rect{};
    view_->RenderOffscreen(&image, &rect);
    ASSERT_NE(image, nullptr);
    const uint8_t* top = reinterpret_cast<const uint8_t*>(image->GetPixelBase());
    const int32_t step = image->RowBytes();
    int32_t w = 0, h = 0;
    image->GetSize(&w, &h);

    standin::Wave* abc = WaveNamed("abc");
    ASSERT_NE(abc, nullptr);
    EXPECT_EQ(abc->NumType(), 72);
    EXPECT_EQ(abc->Sizes(), (standin::WaveSizes{w, h, 0, 0}));
    EXPECT_EQ(w, rect.right - rect.left);
    const std::vector<double> pixels = abc->Values();
    ASSERT_EQ(pixels.size(), size_t(w) * h);
    int wrong = 0, background = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            wrong += pixels[size_t(y) * w + x] != top[ptrdiff_t(y) * step + x];
            background += pixels[size_t(y) * w + x] == pixels[0];
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_LT(background, w * h);  // the surface is in it
    delete image;

    standin::Wave* map = WaveNamed("abc_cmap");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->NumType(), 80);
    EXPECT_EQ(map->Sizes(), (standin::WaveSizes{256, 3, 0, 0}));
    PALETTEENTRY entries[256]{};
    ASSERT_NE(window_->palette, nullptr);
    const UINT n = GetPaletteEntries(window_->palette, 0, 256, entries);
    ASSERT_GT(n, 2u);
    const std::vector<double> colours = map->Values();
    for (UINT i = 0; i < n; ++i) {
        EXPECT_EQ(colours[i], entries[i].peRed << 8) << i;
        EXPECT_EQ(colours[256 + i], entries[i].peGreen << 8) << i;
        EXPECT_EQ(colours[512 + i], entries[i].peBlue << 8) << i;
    }

    // Again without /O: the wave's name is taken, nothing is written.
    abc->SetPoint(0, 7);
    map->SetPoint(0, 7);
    host().ClearHistory();
    EXPECT_EQ(Run("ExportVelmar destination=0, fileName=\"abc\""), dalvex::kErrorWaveExists);
    EXPECT_EQ(abc->Real(0), 7);
    EXPECT_EQ(map->Real(0), 7);
    EXPECT_EQ(host().HistoryText(), "");
    // /O replaces both, quietly with /Q; skipCMap leaves the map alone.
    EXPECT_EQ(Run("ExportVelmar/O/Q destination=0, fileName=\"abc\", skipCMap"), 0);
    EXPECT_EQ(abc->Real(0), pixels[0]);
    EXPECT_EQ(map->Real(0), 7);
    EXPECT_EQ(host().HistoryText(), "");
}

TEST_F(PlotExport, NumberedNamesAreTheHostsUniqueOnesOrTheBaseAndZero) {
    dalvex::ExportSettings& s = window_->exportSettings;
    s.kind = dalvex::kExportWave;
    s.saveColorMap = 1;
    std::strcpy(s.fileName, "abc");
    const struct {
        int32_t flags;
        const char* image;
        const char* map;
    } cases[] = {
        {dalvex::kExportNumbered, "abc0", "abc_cmap0"},
        {dalvex::kExportNumbered, "abc1", "abc_cmap1"},
        {dalvex::kExportNumbered | dalvex::kExportOverwrite, "abc0", "abc_cmap0"},
        {dalvex::kExportOverwrite, "abc", "abc_cmap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        s.flags = c.flags | dalvex::kExportQuiet;
        if (standin::Wave* old = WaveNamed(c.image)) old->SetPoint(0, 7);
        EXPECT_EQ(window_->Export(), 0);
        ASSERT_NE(WaveNamed(c.image), nullptr);
        ASSERT_NE(WaveNamed(c.map), nullptr);
        EXPECT_NE(WaveNamed(c.image)->Real(0), 7);
    }
    EXPECT_EQ(WaveNamed("abc2"), nullptr);
}

// A name the image takes but its colour map cannot (31 characters and
// "_cmap", or the numbered "0" after 31), or a map name already taken: the
// export refuses before it writes either wave, and says nothing is saved.
TEST_F(PlotExport, AnExportWhoseMapNameIsRefusedWritesNoWaveAtAll) {
    const std::string longName = "abcdefghijklmnopqrstuvwxyz12345";
    ASSERT_EQ(Run("Make/N=3 taken_cmap"), 0);
    const struct {
        std::string command;
        int32_t code;
        std::string image;
    } cases[] = {
        {"ExportVelmar destination=0, wave=" + longName, 2011, longName},
        {"ExportVelmar/O destination=0, wave=" + longName, 2011, longName},
        {"ExportVelmar destination=0, wave=taken", dalvex::kErrorWaveExists, "taken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        host().ClearHistory();
        EXPECT_EQ(Run(c.command), c.code);
        EXPECT_EQ(WaveNamed(c.image), nullptr);
        EXPECT_EQ(host().HistoryText().find("saved"), std::string::npos) << host().HistoryText();
    }
    // Without its map the long name is a name the export takes.
    EXPECT_EQ(Run("ExportVelmar/Q destination=0, wave=" + longName + ", skipCMap"), 0);
    EXPECT_NE(WaveNamed(longName), nullptr);
}

TEST_F(PlotExport, NothingIsExportedWhileBlockedForAnUnknownKindOrACancelledName) {
    dalvex::ExportSettings& s = window_->exportSettings;
    std::strcpy(s.fileName, "abc");
    s.kind = dalvex::kExportWave;
    s.blocked = 1;
    EXPECT_EQ(window_->Export(), 0);
    s.blocked = 0;
    s.kind = 5;
    EXPECT_EQ(window_->Export(), 0);
    // An empty name, /I or the prompt flag ask for the name; the dialog
    // answers Cancel for now.
    s.kind = dalvex::kExportWave;
    s.fileName[0] = 0;
    EXPECT_EQ(window_->Export(), 0);
    std::strcpy(s.fileName, "abc");
    s.promptForName = 1;
    EXPECT_EQ(window_->Export(), 0);
    EXPECT_EQ(WaveNamed("abc"), nullptr);
    EXPECT_EQ(WaveNamed(""), nullptr);
    EXPECT_EQ(host().HistoryText(), "");
}

// ---- picture files ---------------------------------------------------------------------------

TEST_F(PlotExport, PictureFilesOfEachKindAreWrittenWhereThePathSays) {
    const struct {
        int32_t kind;
        const char* name;
        const char* format;
    } cases[] = {{1, "p.emf", nullptr}, {2, "p.bmp", "BMP"}, {4, "p.png", "PNG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host().ClearHistory();
        ASSERT_EQ(Run("ExportVelmar/P=out destination=" + std::to_string(c.kind) + ", saveResolution=72, fileName=\"" +
                      c.name + "\""),
                  0);
        EXPECT_EQ(Dialogs(), 0u);
        EXPECT_EQ(host().HistoryText(), std::string("Surface plot saved as: \"") + c.name + "\"\r");
        const std::string bytes = drive_->Read(std::string("out/") + c.name);
        ASSERT_GT(bytes.size(), 64u);
        const FInfo info = host().Files().InfoFor(std::string("C:\\out\\") + c.name);
        EXPECT_EQ(info.fdType, MakeResType("aaaa"));
        EXPECT_EQ(info.fdCreator, MakeResType("aaaa"));
        if (c.format != nullptr) {
            EXPECT_EQ(PillowReads(std::string("out/") + c.name), std::string(c.format) + " " +
                                                                    std::to_string(PlotWidth()) + " " +
                                                                    std::to_string(PlotHeight()) + "\n");
        } else {
            // An enhanced metafile: its header record, " EMF" at byte 40.
            EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\0\0\0", 4));
            EXPECT_EQ(bytes.substr(40, 4), " EMF");
        }
    }
    const std::string check = CommandOutput("pngcheck '" + drive_->Native("out/p.png") + "' 2>&1; echo status $?");
    EXPECT_NE(check.find("OK"), std::string::npos) << check;
    EXPECT_NE(check.find("status 0"), std::string::npos) << check;
    // The window keeps its plot and the folder reference is spent.
    EXPECT_NE(view_->engine, nullptr);
    EXPECT_EQ(window_->exportSettings.pathRef, 0);
}

TEST_F(PlotExport, TheResolutionFactorScalesThePicturesFrame) {
    for (int32_t factor : {1, 4}) {
        SCOPED_TRACE(factor);
        ASSERT_EQ(Run("ExportVelmar/P=out/Q destination=4, saveResolution=" + std::to_string(72 * factor) +
                      ", fileName=\"f.png\""),
                  0);
        EXPECT_EQ(window_->exportSettings.resolution, factor);
        EXPECT_EQ(PillowReads("out/f.png"),
                  "PNG " + std::to_string(factor * PlotWidth()) + " " + std::to_string(factor * PlotHeight()) + "\n");
    }
    EXPECT_EQ(host().HistoryText(), "");
    // The engine's pane is back at the plot's size.
    const HostRect pane = view_->engine->paneRect;
    view_->engine->SetPaneRectScaledUniform(view_->plotRect, 1);
    EXPECT_TRUE(QZEqualRect(&pane, &view_->engine->paneRect));
}

TEST_F(PlotExport, TheSaveDialogAsksUnlessAFullPathIsGivenAndAlwaysWithI) {
    // A full path is written without a dialog.
    ASSERT_EQ(Run("ExportVelmar/Q destination=4, fileName=\"C:full.png\""), 0);
    EXPECT_EQ(Dialogs(), 0u);
    EXPECT_TRUE(drive_->Exists("full.png"));
    // /I asks anyway; Cancel writes nothing and answers -1.
    standin::win32::AnswerSaveFile(FileAnswer::Cancel());
    EXPECT_EQ(Run("ExportVelmar/I destination=4, fileName=\"C:other.png\""), -1);
    EXPECT_EQ(Dialogs(), 1u);
    EXPECT_FALSE(drive_->Exists("other.png"));
    EXPECT_EQ(host().Files().dialogCalls.back().types, std::vector<OSType>{MakeResType(".PNG")});
    EXPECT_EQ(host().Files().dialogCalls.back().proposedName, "C:other.png");

    // The dialog may answer a path of 255 characters: that file is written,
    // and the file name keeps its first 31 characters. Both the picture and
    // the TIFF export take the whole path.
    const std::string folder = "C:\\out\\";
    const std::string stem(255 - folder.size() - 4, 'n');
    for (const char* extension : {".png", ".tif"}) {
        SCOPED_TRACE(extension);
        const std::string name = stem + extension;
        ASSERT_EQ(folder.size() + name.size(), 255u);
        standin::win32::AnswerSaveFile(FileAnswer::Choose(folder + name));
        host().ClearHistory();
        const int32_t kind = extension == std::string(".png") ? 4 : 3;
        ASSERT_EQ(Run("ExportVelmar destination=" + std::to_string(kind) + ", fileName=\"short\""), 0);
        EXPECT_TRUE(drive_->Exists("out/" + name));
        EXPECT_EQ(std::string(window_->exportSettings.fileName), name.substr(0, 31));
        EXPECT_NE(host().HistoryText().find(name), std::string::npos);
    }
    EXPECT_EQ(PillowReads("out/" + stem + ".png").substr(0, 4), "PNG ");
}

// A file name of 32 characters or more is refused (10030) rather than cut
// to 31, which wrote the file under another name, its extension lost: no
// file, no history line. 31 characters are taken whole.
TEST_F(PlotExport, AFileNameLongerThanThirtyOneCharactersIsRefusedAndNothingWritten) {
    for (const char* extension : {".tif", ".png"}) {
        SCOPED_TRACE(extension);
        const std::string kind = extension == std::string(".png") ? "4" : "3";
        const std::string name = std::string(32 - 4, 'a') + extension;
        EXPECT_EQ(Run("ExportVelmar/P=out destination=" + kind + ", fileName=\"" + name + "\""), 10030);
        EXPECT_FALSE(drive_->Exists("out/" + name));
        EXPECT_FALSE(drive_->Exists("out/" + name.substr(0, 31)));
        EXPECT_EQ(host().HistoryText(), "");
        const std::string fits = std::string(31 - 4, 'b') + extension;
        EXPECT_EQ(Run("ExportVelmar/P=out destination=" + kind + ", fileName=\"" + fits + "\""), 0);
        EXPECT_TRUE(drive_->Exists("out/" + fits));
        host().ClearHistory();
    }
    EXPECT_EQ(Dialogs(), 0u);
}

TEST_F(PlotExport, AnUnwritablePathGivesTheHostsErrorWritesNothingAndKeepsTheWindow) {
    const dalvex::PlotSettings before = window_->settings;
    for (const char* name : {"C:nofolder:x.png", "Q:x.png"}) {
        SCOPED_TRACE(name);
        const int32_t code = Run(std::string("ExportVelmar destination=4, fileName=\"") + name + "\"");
        EXPECT_NE(code, 0);
        EXPECT_NE(code, -1);
        EXPECT_EQ(Dialogs(), 0u);
        EXPECT_EQ(host().HistoryText(), "");
        EXPECT_FALSE(drive_->Exists("nofolder"));
        EXPECT_FALSE(drive_->Exists("x.png"));
    }
    EXPECT_EQ(std::memcmp(&before, &window_->settings, sizeof before), 0);
    EXPECT_NE(view_->engine, nullptr);
    EXPECT_EQ(dalvex::CurrentWindow(), window_);
}

// A window asked for as large as the keywords take is held to the largest
// that can be drawn, 8192 pixels a side: it has pixels, and its export
// works (a window past them would have none, and its export would fail for
// want of an offscreen image). Given an ordinary size again it is that size.
TEST_F(PlotExport, AWindowAskedLargerThanCanBeDrawnIsHeldToTheLargestThatCanAndExports) {
    // The plot rectangle as reported, its corners in their right order.
    const auto expectPlotRectangle = [this] {
        ASSERT_EQ(Run("ModifyVelmar plotInfo"), 0);
        EXPECT_GT(NumberVariable("V_right"), NumberVariable("V_left"));
        EXPECT_GT(NumberVariable("V_bottom"), NumberVariable("V_top"));
    };
    ASSERT_EQ(Run("ModifyVelmar windowWidth=32767, windowHeight=32767"), 0);
    standin::win32::PumpMessages();
    RECT client{};
    GetClientRect(window_->Hwnd(), &client);
    EXPECT_EQ(client.right, 8192);
    EXPECT_EQ(client.bottom, 8192);
    EXPECT_TRUE(standin::win32::WindowSurface(window_->Hwnd())->made());
    expectPlotRectangle();
    EXPECT_EQ(Run("ExportVelmar/P=out/Q destination=3, fileName=\"big.tif\""), 0);
    EXPECT_TRUE(drive_->Exists("out/big.tif"));

    ASSERT_EQ(Run("ModifyVelmar windowWidth=600, windowHeight=400"), 0);
    standin::win32::PumpMessages();
    GetClientRect(window_->Hwnd(), &client);
    EXPECT_EQ(client.right, 600);
    EXPECT_EQ(client.bottom, 400);
    EXPECT_TRUE(standin::win32::WindowSurface(window_->Hwnd())->made());
    expectPlotRectangle();
    ASSERT_EQ(Run("ExportVelmar/P=out/Q destination=3, fileName=\"small.tif\""), 0);
    EXPECT_EQ(PillowReads("out/small.tif").substr(0, 5), "TIFF ");
}

TEST_F(PlotExport, APointCloudMakesNoPicture) {
    window_->settings.pointCloudMode = 1;
    PicHandle picture = nullptr;
    EXPECT_EQ(view_->MakePicture(1, dalvex::kExportPng, &picture), dalvex::kOutOfMemory);
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(Run("ExportVelmar/P=out destination=4, fileName=\"cloud.png\""), dalvex::kOutOfMemory);
    EXPECT_FALSE(drive_->Exists("out/cloud.png"));
    SetScrapData(4, kScrapTypeText, "keep");
    EXPECT_EQ(view_->CopyPicture(), 0);
    EXPECT_EQ(host().Scrap().type, kScrapTypeText);
}

// The most pixels of the colour (red, green, blue) in one column of a PNG
// image: a horizontal line's width, an arrow head's height; -1 when the
// image cannot be read.
int32_t TallestColumnOf(const std::string& pngBytes, uint32_t rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, pngBytes.data(), pngBytes.size())) return -1;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
    // Counted row by row, in the order the pixels lie in memory: a printed
    // page is millions of them.
    std::vector<int32_t> columns(image.width, 0);
    const uint8_t* p = pixels.data();
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x, p += 3)
            columns[x] += (uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) == rgb;
    return columns.empty() ? 0 : *std::max_element(columns.begin(), columns.end());
}

// Drawing objects in front of the surface come out at the output's scale in
// picture files and on the printed page, as those behind it do: a pen of
// 1.5 is trunc(1.5 x factor) pixels wide, and an arrow head keeps its
// pixels, as large as the head of an arrow behind the surface.
TEST_F(PlotExport, DrawingObjectsInFrontAreDrawnAtTheOutputsScale) {
    ASSERT_EQ(Run("Make/N=(20,20)/D flat = p*1e-3"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=flat, theta=90, phi=0, topRGB={0,0,0}, bottomRGB={0,0,0}"), 0);
    ASSERT_EQ(Run("ModifyVelmar drawLine(PEN)={2,15,0,17,15,0}, drawLineWidth(PEN)=1.5, "
                  "drawLineRGB(PEN)={65535,0,0}"),
              0);
    ASSERT_EQ(Run("ModifyVelmar drawLine(FRONT)={2,10,0,17,10,0}, drawLineRGB(FRONT)={0,65535,0}, "
                  "drawLineArrow(FRONT)=2, arrowSpecs(FRONT)={8,3}"),
              0);
    ASSERT_EQ(Run("ModifyVelmar drawLine(BEHIND)={2,5,0,17,5,0}, drawLineRGB(BEHIND)={0,0,65535}, "
                  "drawLineArrow(BEHIND)=2, arrowSpecs(BEHIND)={8,3}, drawLineOrder(BEHIND)=1, update"),
              0);
    constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
    auto expectScaled = [&](const std::string& png, double factor) {
        EXPECT_EQ(TallestColumnOf(png, kRed), int32_t(1.5 * factor));
        const int32_t behind = TallestColumnOf(png, kBlue);
        EXPECT_GT(behind, int32_t(factor));
        // The two heads lie at different places: a pixel of rounding apart
        // at most.
        EXPECT_NEAR(TallestColumnOf(png, kGreen), behind, 1);
    };
    for (int32_t dpi : {144, 288}) {
        SCOPED_TRACE(dpi);
        ASSERT_EQ(Run("ExportVelmar/P=out/Q destination=4, saveResolution=" + std::to_string(dpi) +
                      ", fileName=\"front.png\""),
                  0);
        expectScaled(drive_->Read("out/front.png"), dpi / 72.0);
    }
    standin::PrintManager& printer = host().Toolbox().printing;
    printer.resolutionH = 300;
    printer.resolutionV = 300;
    ASSERT_EQ(Run("PrintVelmar"), 0);
    ASSERT_EQ(printer.jobs.size(), 1u);
    ASSERT_EQ(printer.jobs[0].pages.size(), 1u);
    const std::vector<uint8_t>& page = printer.jobs[0].pages[0].png;
    SCOPED_TRACE("printed at 300 dots per inch");
    expectScaled(std::string(page.begin(), page.end()), 300.0 / dalvex::PhysicalScreenDpi());
}

// ---- the clipboard ---------------------------------------------------------------------------

class PlotClipboard : public PlotExport {
protected:
    void SetUp() override {
        PlotExport::SetUp();
        view_->Draw();
        view_->focused = 1;
    }
    int32_t Message(int32_t code) {
        int32_t items[2] = {0, 0};
        return window_->HandleWindowMessage(code, items);
    }
    // The button pressed with the mouse at a point of the window's port.
    void PressAt(int16_t h, int16_t v) {
        SetPort(window_->Port());
        Point p{v, h};
        LocalToGlobal(&p);
        standin::win32::QueueMouseSamples({{p.h - 40, p.v - 30, false, false}, {p.h, p.v, true, false}});
    }
    dalvex::Annotation* Note(const char* text, bool selected) {
        auto* note = new dalvex::Annotation;
        note->SetText(text);
        note->SetPosition(view_->plotRect.left + 10, view_->plotRect.top + 10, &view_->bounds);
        EXPECT_EQ(view_->textItems->Append(note), 0);
        if (selected) note->Select();
        return note;
    }
    std::vector<dalvex::TextItem*> Items() {
        std::vector<dalvex::TextItem*> items;
        for (dalvex::TextItemNode* n = view_->textItems->First(); n != nullptr; n = n->next) items.push_back(n->item);
        return items;
    }
};

TEST_F(PlotClipboard, CutDeletesTheSelectionWithoutCopyingAndCopyPutsThePlotAsAPicture) {
    Note("gone", true);
    dalvex::Annotation* kept = Note("kept", false);
    SetScrapData(4, kScrapTypeText, "text");
    EXPECT_EQ(Message(523), 0);
    EXPECT_EQ(Items(), std::vector<dalvex::TextItem*>{kept});
    EXPECT_EQ(host().Scrap().type, kScrapTypeText);
    EXPECT_EQ(std::string(host().Scrap().data.begin(), host().Scrap().data.end()), "text");

    // Copy: the plot's picture, which the host's CopyGraphics leaves as
    // 'PICT', the only type the clipboard then holds: for the export's kind
    // 0 an enhanced metafile of the picture at the export's resolution.
    const int32_t f = window_->exportSettings.resolution;
    EXPECT_EQ(Message(522), 0);
    EXPECT_EQ(host().Scrap().type, kScrapTypePicture);
    const std::string metafile(host().Scrap().data.begin(), host().Scrap().data.end());
    ASSERT_GT(metafile.size(), 88u);
    EXPECT_EQ(metafile.substr(40, 4), " EMF");
    int32_t bounds[4] = {};
    std::memcpy(bounds, metafile.data() + 8, sizeof bounds);
    EXPECT_EQ(bounds[2] + 1, f * PlotWidth());
    EXPECT_EQ(bounds[3] + 1, f * PlotHeight());
    EXPECT_EQ(GetScrapData(nullptr, kScrapTypeText, nullptr), noTypeErr);
    EXPECT_EQ(Items(), std::vector<dalvex::TextItem*>{kept});

    // The PNG kind gives a PNG file, which Pillow reads.
    window_->exportSettings.kind = dalvex::kExportPng;
    EXPECT_EQ(Message(522), 0);
    EXPECT_EQ(host().Scrap().type, kScrapTypePicture);
    drive_->Write("copied.png", std::string(host().Scrap().data.begin(), host().Scrap().data.end()));
    EXPECT_EQ(PillowReads("copied.png"),
              "PNG " + std::to_string(f * PlotWidth()) + " " + std::to_string(f * PlotHeight()) + "\n");
}

// The host's Copy command reaches the plug-in as window message 522 for
// the window: after a click has given the plot the focus, each Copy puts a
// new picture on the clipboard, the second as the first, and so does one
// after the window was deactivated and activated again and one after idle.
TEST_F(PlotClipboard, EveryCopyTheHostSendsPutsThePictureOnTheClipboard) {
    view_->focused = 0;
    UpdateWindow(window_->Hwnd());
    const int x = view_->plotRect.left + 30, y = view_->plotRect.top + 30;
    POINT screen = {x, y};
    ClientToScreen(window_->Hwnd(), &screen);
    standin::win32::QueueMouseSamples({{int(screen.x), int(screen.y), true, false},
                                       {int(screen.x), int(screen.y), false, false}});
    SendMessageA(window_->Hwnd(), WM_LBUTTONDOWN, 1, MAKELPARAM(x, y));
    SendMessageA(window_->Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    ASSERT_EQ(view_->focused, 1);

    const int32_t hwnd = ItemOf(window_->Hwnd());
    // What the host sends before each Copy (message 0: nothing).
    const struct {
        const char* what;
        int16_t message;
        std::vector<int32_t> items;
    } before[] = {
        {"first copy", 0, {}},
        {"second copy", 0, {}},
        {"deactivated", 514, {hwnd, 0}},
        {"activated again", 514, {hwnd, 1}},
        {"idle", MessageIdle, {}},
    };
    std::vector<uint8_t> picture;
    for (const auto& b : before) {
        SCOPED_TRACE(b.what);
        if (b.message != 0) Send(b.message, b.items);
        SetScrapData(4, kScrapTypeText, "text");
        EXPECT_EQ(Send(522, {hwnd, 0}), 0);
        EXPECT_EQ(host().Scrap().type, kScrapTypePicture);
        if (picture.empty()) picture = host().Scrap().data;
        EXPECT_EQ(host().Scrap().data, picture);
    }
}

TEST_F(PlotClipboard, PastedTextAndPicturesBecomeItemsAtThePress) {
    const int16_t h = int16_t(view_->plotRect.left + 50), v = int16_t(view_->plotRect.top + 60);
    const std::string text = "pasted\ttext";
    SetScrapData(int32_t(text.size()), kScrapTypeText, text.data());
    PressAt(h, v);
    EXPECT_EQ(Message(524), 0);
    ASSERT_EQ(Items().size(), 1u);
    auto* note = dynamic_cast<dalvex::Annotation*>(Items()[0]);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(std::string(note->Text()), text);
    EXPECT_EQ(note->font, gGenevaFontNumber);
    EXPECT_EQ(note->size, 12);
    EXPECT_EQ(note->posX, h);
    EXPECT_EQ(note->posY, v);
    EXPECT_EQ(note->rect.left, h);
    EXPECT_EQ(note->rect.top, v);

    // A picture: the item keeps its own copy of the clipboard's.
    EXPECT_EQ(Message(522), 0);
    const std::vector<uint8_t> copied = host().Scrap().data;
    PressAt(int16_t(h + 20), v);
    EXPECT_EQ(Message(524), 0);
    ASSERT_EQ(Items().size(), 2u);
    auto* picture = dynamic_cast<dalvex::PictureItem*>(Items()[1]);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->picture, nullptr);
    int32_t kept = 0;
    const uint8_t* bytes = picture->FileBytes(&kept);
    ASSERT_EQ(size_t(kept), copied.size());
    EXPECT_EQ(std::memcmp(bytes, copied.data(), copied.size()), 0);
    EXPECT_EQ(picture->posX, h + 20);
    // Its frame is the copied picture's: the plot at the export's factor.
    const int32_t f = window_->exportSettings.resolution;
    EXPECT_EQ(picture->rect.right - picture->rect.left, f * PlotWidth());
    EXPECT_EQ(picture->rect.bottom - picture->rect.top, f * PlotHeight());

    // A press outside the plot pastes nothing.
    PressAt(int16_t(view_->bounds.right + 5), v);
    EXPECT_EQ(Message(524), 0);
    EXPECT_EQ(Items().size(), 2u);
}

// The plug-in's own items ('vlPD', written field by field by the builder)
// come first: the first annotation at the press, the second at its offset.
TEST_F(PlotClipboard, ThePlugInsOwnItemsArriveAtThePress) {
    const Bytes block = BuildClipboardBlock({ClipItem{2, 10, 10, "one"}, ClipItem{2, 30, 10, "two"}});
    SetScrapData(int32_t(block.size()), MakeResType("vlPD"), block.data());
    const int16_t h = int16_t(view_->plotRect.left + 40), v = int16_t(view_->plotRect.top + 50);
    PressAt(h, v);
    EXPECT_EQ(Message(524), 0);
    ASSERT_EQ(Items().size(), 2u);
    auto* one = dynamic_cast<dalvex::Annotation*>(Items()[0]);
    auto* two = dynamic_cast<dalvex::Annotation*>(Items()[1]);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_STREQ(one->Text(), "one");
    EXPECT_STREQ(two->Text(), "two");
    EXPECT_EQ(two->rect.left - one->rect.left, 20);
    EXPECT_EQ(two->rect.top, one->rect.top);
}

}  // namespace
}  // namespace dalvex_test

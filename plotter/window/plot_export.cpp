// The plot leaving its window: as 2-D waves of colour indices and of the
// colour map, as picture files the host writes, through the clipboard and on
// paper; and the pictures of the plot these share.
#include "plot_view.h"

#include "dalvex_errors.h"
#include "dialog_openers.h"
#include "label_items.h"
#include "plot_window.h"
#include "print_job.h"
#include "screen_resolution.h"
#include "shared_routines.h"
#include "text_items.h"
#include "tiff_writer.h"

#include <orvik/data_folders.h>
#include <orvik/file_paths.h>
#include <orvik/history.h>
#include <orvik/object_names.h>
#include <orvik/text_utilities.h>
#include <orvik/waves.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace dalvex {

namespace {

// Number types of the exported waves: unsigned 8- and 16-bit integers.
constexpr int32_t kNumTypeUnsigned8 = 72;
constexpr int32_t kNumTypeUnsigned16 = 80;
constexpr int32_t kPaletteEntries = 256;
constexpr int32_t kColorMapColumns = 3;
// Room for an exported wave's name: a 31-character base with "_cmap" or
// "0" after it still fits; the host refuses what is too long for a name.
constexpr size_t kWaveNameRoom = 40;

// The host's picture kinds.
constexpr int32_t kPictureMetafile = 2;
constexpr int32_t kPictureBitmap = 6;
constexpr int32_t kPicturePng = 7;
// Picture files have this creator and file type.
constexpr OSType kPictureFileCode = MakeResType("aaaa");
// The plug-in's own clipboard type: text items as the view's items hold them.
constexpr ResType kScrapTypeItems = MakeResType("vlPD");

constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kPasteFontSize = 12;

enum PasteKind : int32_t { kPastePicture = 1, kPasteText = 2 };

// Restores the data folder that was current when it was made.
class CurrentFolderKeeper {
public:
    CurrentFolderKeeper() { QueryCurrentFolder(&folder_); }
    ~CurrentFolderKeeper() { MakeFolderCurrent(folder_); }
    CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
    CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

private:
    DataFolderHandle folder_ = nullptr;
};

// A new wave of that name and shape in the current data folder (replacing
// one of the name) and the address of its data; thrown codes on failure.
WaveHandle MakeExportWave(const char* name, int32_t columns, int32_t rows, int32_t numType, uint8_t** data) {
    WaveHandle wave = nullptr;
    const int32_t sizes[4] = {columns, rows, 0, 0};
    if (int32_t code = CreateWaveWithDimensions(&wave, name, nullptr, sizes, numType, 1)) throw code;
    int32_t offset = 0;
    if (int32_t code = GetWaveDataOffset(wave, 0, &offset)) throw code;
    *data = reinterpret_cast<uint8_t*>(*wave) + offset;
    return wave;
}

void ReportExport(const char* format, const char* name) {
    PlotWindow* window = CurrentWindow();
    if (window != nullptr && (window->exportSettings.flags & kExportQuiet)) return;
    std::string line = format;
    line.replace(line.find("%s"), 2, name);
    HistoryPrint(line.c_str());
}

int32_t HostPictureKind(int32_t kind) {
    if (kind == kExportBitmap) return kPictureBitmap;
    if (kind == kExportPng) return kPicturePng;
    return kPictureMetafile;
}

// A recorded picture, killed when it goes.
class KeptPicture {
public:
    KeptPicture() = default;
    ~KeptPicture() { Kill(); }
    KeptPicture(const KeptPicture&) = delete;
    KeptPicture& operator=(const KeptPicture&) = delete;
    void Take(PicHandle picture) {
        Kill();
        picture_ = picture;
    }
    void Kill() {
        if (picture_ != nullptr) QZKillPicture(picture_);
        picture_ = nullptr;
    }
    PicHandle get() const { return picture_; }

private:
    PicHandle picture_ = nullptr;
};

}  // namespace

// ---- the dispatch ----------------------------------------------------------------------------

int32_t PlotWindow::Export() { return plotView != nullptr ? plotView->Export(exportSettings) : 0; }

int32_t PlotView::Export(ExportSettings& settings) {
    if (settings.blocked) return 0;
    if (engine == nullptr) return UnreadableSourceCode();
    FollowWindowWaves();
    switch (settings.kind) {
    case kExportWave: {
        CurrentFolderKeeper keeper;
        if (settings.waveFolder != nullptr) MakeFolderCurrent(settings.waveFolder);
        if (settings.promptForName || settings.fileName[0] == 0 || (settings.flags & kExportAlwaysAsk))
            if (OpenExportSettingsDialog(settings.fileName) != 0) return 0;
        // Every name the export will make is checked before anything is
        // written: a map whose name is refused must not leave the image
        // behind without it.
        if (int32_t code = CheckExportWaveNames(settings.fileName, settings.saveColorMap != 0)) return code;
        int32_t result = ExportAsWave(settings.fileName);
        if (settings.saveColorMap && result == 0) result = ExportColorMapWave(settings.fileName);
        return result;
    }
    case kExportMetafile:
    case kExportBitmap:
    case kExportPng: {
        const int32_t result = ExportPicture(settings.fileName, settings.kind);
        settings.pathRef = 0;
        return result;
    }
    case kExportTiff: {
        const int32_t result = ExportTiff(settings.fileName);
        settings.pathRef = 0;
        return result;
    }
    default: return 0;
    }
}

// ---- 2-D waves -------------------------------------------------------------------------------

int32_t ResolveExportWaveName(const char* base, char* out, int32_t* suffix) {
    PlotWindow* window = CurrentWindow();
    const int32_t flags = window != nullptr ? window->exportSettings.flags : 0;
    const bool numbered = (flags & kExportNumbered) != 0;
    const bool overwrite = (flags & kExportOverwrite) != 0;
    if (numbered && !overwrite) return MakeUniqueName(kNameSpaceWaves, base, out, suffix);
    if (numbered) {
        std::snprintf(out, kWaveNameRoom, "%s0", base);
        return 0;
    }
    if (!overwrite && FindWave(base) != nullptr) return kErrorWaveExists;
    std::snprintf(out, kWaveNameRoom, "%s", base);
    return 0;
}

namespace {

// 0 when the host takes the name as it is for a wave (a liberal name of at
// most 31 characters), else the host's code for an illegal name.
int32_t CheckLegalWaveName(const char* name) {
    if (std::strlen(name) > size_t(kMaxObjectNameLength)) return kIllegalName;
    char cleaned[kObjectNameBufferSize] = "";
    std::memcpy(cleaned, name, std::strlen(name) + 1);
    if (CleanupNameByHost(1, cleaned, kMaxObjectNameLength) != 0) return kIllegalName;
    return std::strcmp(cleaned, name) == 0 ? 0 : kIllegalName;
}

// A numbered name holds the whole base and its number: a base the host
// would cut to make room for the number (the colour map's "_cmap" lost, the
// map then numbered as the image) is refused as a name too long.
//
// A name another kind of object of the folder holds (a variable, a string,
// a data folder) is the host's 730 here, before any wave is made, not after
// the image was written: /O replaces a wave of the name and nothing else.
int32_t CheckResolvedName(const char* base) {
    char name[kWaveNameRoom] = "";
    int32_t counter = 0;
    if (int32_t code = ResolveExportWaveName(base, name, &counter)) return code;
    if (std::strncmp(name, base, std::strlen(base)) != 0) return kIllegalName;
    if (int32_t code = CheckLegalWaveName(name)) return code;
    int32_t kind = 0;
    if (LookUpFolderObject(nullptr, name, &kind, 0) == 0 && kind != kObjectWave) return kNameInUse;
    return 0;
}

}  // namespace

int32_t CheckExportWaveNames(const char* base, bool withColorMap) {
    if (int32_t code = CheckResolvedName(base)) return code;
    if (!withColorMap) return 0;
    char mapBase[kWaveNameRoom] = "";
    std::snprintf(mapBase, sizeof mapBase, "%s%s", base, kColorMapSuffix);
    return CheckResolvedName(mapBase);
}

int32_t PlotView::ExportAsWave(const char* base) {
    GrafPtr remembered = nullptr;
    GetPort(&remembered);
    OffscreenImage* rendered = nullptr;
    try {
        HostRect rect{};
        RenderOffscreen(&rendered, &rect);
        const uint8_t* top = reinterpret_cast<const uint8_t*>(rendered->GetPixelBase());
        if (top == nullptr) throw int32_t(kOutOfMemory);
        const int32_t rowBytes = rendered->RowBytes();
        int32_t width = 0, height = 0;
        rendered->GetSize(&width, &height);

        char name[kWaveNameRoom] = "";
        int32_t counter = 0;
        if (int32_t code = ResolveExportWaveName(base, name, &counter)) throw code;
        uint8_t* data = nullptr;
        WaveHandle wave = MakeExportWave(name, width, height, kNumTypeUnsigned8, &data);
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(data + ptrdiff_t(y) * width, top + ptrdiff_t(y) * rowBytes, size_t(width));
        MarkWaveModified(wave);
        ReportExport("Surface plot saved as 2-D wave: %s\r", name);
        delete rendered;
        SetPort(remembered);
        return 0;
    } catch (int32_t code) {
        delete rendered;
        SetPort(remembered);
        return code;
    }
}

int32_t PlotView::ExportColorMapWave(const char* base) {
    try {
        char mapBase[kWaveNameRoom] = "";
        std::snprintf(mapBase, sizeof mapBase, "%s%s", base, kColorMapSuffix);
        char name[kWaveNameRoom] = "";
        int32_t counter = 0;
        if (int32_t code = ResolveExportWaveName(mapBase, name, &counter)) throw code;
        uint8_t* data = nullptr;
        WaveHandle wave = MakeExportWave(name, kPaletteEntries, kColorMapColumns, kNumTypeUnsigned16, &data);
        PlotWindow* window = CurrentWindow();
        if (window != nullptr && window->palette != nullptr) {
            PALETTEENTRY entries[kPaletteEntries]{};
            const UINT n = GetPaletteEntries(window->palette, 0, kPaletteEntries, entries);
            for (UINT i = 0; i < n && i < UINT(kPaletteEntries); ++i) {
                const uint16_t rgb[kColorMapColumns] = {uint16_t(entries[i].peRed << 8),
                                                        uint16_t(entries[i].peGreen << 8),
                                                        uint16_t(entries[i].peBlue << 8)};
                for (int32_t c = 0; c < kColorMapColumns; ++c)
                    std::memcpy(data + 2 * (size_t(c) * kPaletteEntries + i), &rgb[c], sizeof rgb[c]);
            }
        }
        MarkWaveModified(wave);
        ReportExport("ColorMap saved as 2-D wave: %s\r", name);
        return 0;
    } catch (int32_t code) {
        return code;
    }
}

// ---- pictures --------------------------------------------------------------------------------

PicHandle PlotView::RecordOverlays(int32_t resolution, OverlayLayer layer) {
    PlotWindow* window = CurrentWindow();
    PicHandle picture = QZOpenPicture(&plotRect, kPictureMetafile, resolution, 0,
                                      window != nullptr ? window->palette : nullptr);
    if (picture == nullptr) return nullptr;
    if (layer == OverlayLayer::Labels) {
        if (engine != nullptr) {
            engine->SetPaneRectScaledUniform(plotRect, 1);
            engine->Layout();
            engine->DrawOverlays(0, PlotEngine::FrontObjects::Left);
        }
    } else {
        DrawingForOutput output;
        DrawOverlays();
    }
    QZClosePicture();
    return picture;
}

int32_t PlotView::MakePicture(int32_t factor, int32_t kind, PicHandle* out) {
    *out = nullptr;
    FollowWindowWaves();
    PlotWindow* window = CurrentWindow();
    if (engine == nullptr || (window != nullptr && window->settings.pointCloudMode)) return kOutOfMemory;
    const int32_t pictureKind = HostPictureKind(kind);
    const int32_t resolution = factor * PhysicalScreenDpi();
    // The picture's frame is a 16-bit rectangle: a plot that, scaled, would
    // reach past it has no picture, rather than one of a wrapped size.
    const int64_t right = plotRect.left + int64_t(factor) * (plotRect.right - plotRect.left + 1);
    const int64_t bottom = plotRect.top + int64_t(factor) * (plotRect.bottom - plotRect.top + 1);
    if (right > INT16_MAX || bottom > INT16_MAX) return kOutOfMemory;
    if (pictureKind == kPictureMetafile) engine->Draw(kRenderIntoPort, nullptr);

    // The overlays are drawn as the window draws them, enlarged to the
    // picture's size, with the drawing objects in front between the labels
    // and the annotations drawn at the picture's scale, as the objects
    // behind the surface are.
    const bool overlays = ShowsOverlays();
    KeptPicture labels, annotations;
    if (overlays) {
        labels.Take(RecordOverlays(resolution, OverlayLayer::Labels));
        annotations.Take(RecordOverlays(resolution, OverlayLayer::Annotations));
    }
    engine->SetPaneRectScaledUniform(plotRect, factor);
    // The plot is drawn as the window draws it, at the picture's size: at
    // the window's depth, then into the picture. A drawing that fails gives
    // no picture, and its code says why.
    OffscreenImage* plot = nullptr;
    int32_t failure = 0;
    try {
        plot = RenderPlotImage();
    } catch (int32_t code) {
        failure = code != 0 ? code : kOutOfMemory;
    }
    HostRect frame = plotRect;
    frame.bottom = int16_t(bottom);
    frame.right = int16_t(right);
    PicHandle picture = plot != nullptr ? QZOpenPicture(&frame, pictureKind, resolution, 0,
                                                        window != nullptr ? window->palette : nullptr)
                                        : nullptr;
    if (plot != nullptr && picture == nullptr) failure = kOutOfMemory;
    if (picture != nullptr) {
        const RGBColor black{0, 0, 0};
        const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
        RGBForeColor(&black);
        RGBBackColor(&white);
        GrafPtr recording = nullptr;
        GetPort(&recording);
        HostRect pane = engine->paneRect;
        plot->CopyToPort(recording, &pane);
        // The labels scale with the frame.
        SetOutlinePreferred(1);
        if (labels.get() != nullptr) QZDrawPicture(labels.get(), &frame);
        SetOutlinePreferred(0);
        if (overlays) engine->DrawFrontObjectsInPane();
        SetOutlinePreferred(1);
        if (annotations.get() != nullptr) QZDrawPicture(annotations.get(), &frame);
        SetOutlinePreferred(0);
        QZClosePicture();
    }
    delete plot;
    engine->SetPaneRectScaledUniform(plotRect, 1);
    engine->Layout();
    // The front edges over a wire-frame are cut where the last drawing's
    // horizons hide them: that drawing was the picture's, at its size. The
    // plot is drawn again, unseen, at the window's size, so that the
    // window's overlays and the next picture meet the window's horizons.
    if (factor != 1 && pictureKind != kPictureMetafile) {
        try {
            delete RenderPlotImage();
        } catch (int32_t) {
        }
    }
    if (pictureKind == kPictureMetafile) {
        // The window shows the plot again; the picture is made whatever that
        // drawing meets.
        try {
            Draw();
        } catch (int32_t) {
        }
    }
    *out = picture;
    return failure;
}

int32_t PlotView::ExportPicture(const char* fileName, int32_t kind) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return kErrorNotInitialized;
    ExportSettings& settings = window->exportSettings;
    PicHandle picture = nullptr;
    int16_t ref = 0;
    bool open = false;
    try {
        AdvanceBusyCursor();
        const int32_t made = MakePicture(settings.resolution, kind, &picture);
        SetNormalCursor();
        if (made != 0) throw made;
        char path[kExportPathSize] = "";
        if (int32_t code = ChooseExportFile(settings, fileName, path, &settings.pathRef, kind)) throw code;
        // A file of that name is always replaced; one that cannot be
        // deleted answers why, not that it exists.
        if (const int32_t code = fsdelete(path, settings.pathRef); code != 0 && code != fnfErr) throw code;
        if (int32_t code = create(path, settings.pathRef, kPictureFileCode, kPictureFileCode)) throw code;
        if (int32_t code = fsopen(path, settings.pathRef, &ref)) throw code;
        open = true;
        if (int32_t code = WritePICT(ref, picture)) throw code;
        open = false;
        if (int32_t code = FSClose(ref)) throw code;
        QZKillPicture(picture);
        picture = nullptr;
        ReportExport("Surface plot saved as: \"%s\"\r", path);
        return 0;
    } catch (int32_t code) {
        if (open) FSClose(ref);
        if (picture != nullptr) QZKillPicture(picture);
        return code;
    }
}

// ---- printing --------------------------------------------------------------------------------

int32_t PlotView::Print(int32_t direct) {
    FollowWindowWaves();
    PlotWindow* window = CurrentWindow();
    GrafPtr remembered = nullptr;
    GetPort(&remembered);
    PrintJob* job = nullptr;
    KeptPicture labels, annotations;
    OffscreenImage* plot = nullptr;
    int32_t failure = 0;
    try {
        job = new PrintJob;
        if (job == nullptr) throw int32_t(kOutOfMemory);
        // The page shows what the window shows: the plot drawn as the window
        // draws it, whether or not the window has drawn it since its last
        // change. A source the window keeps that makes no plot prints no
        // page, and says why.
        if (const int32_t code = UnreadableSourceCode()) throw code;
        if (engine != nullptr) {
            // The overlays at 72 dots per inch, enlarged to the page; the
            // drawing objects in front between them at the page's scale.
            const bool overlays = ShowsOverlays();
            if (overlays) {
                labels.Take(RecordOverlays(kPointsPerInch, OverlayLayer::Labels));
                annotations.Take(RecordOverlays(kPointsPerInch, OverlayLayer::Annotations));
                if (labels.get() == nullptr || annotations.get() == nullptr) throw int32_t(kOutOfMemory);
            }
            if (int32_t code = job->Open(direct, window != nullptr ? window->printCopies : 1)) {
                // A cancelled print dialog prints nothing and is no failure.
                throw code == kPrintDialogCancelled ? 0 : code;
            }
            int16_t h = 0, v = 0;
            job->GetResolution(&h, &v);
            printResolutionH = h;
            printResolutionV = v;
            engine->SetPaneRectScaled(plotRect, h, v);
            try {
                plot = RenderPlotImage();
            } catch (int32_t) {
                job->Close();
                throw;
            }
            if (!job->BeginPage()) {
                job->Close();
                throw int32_t(job->Error());
            }
            GrafPtr page = nullptr;
            GetPort(&page);
            HostRect pane = engine->paneRect;
            ClipRect(&pane);
            plot->CopyToPort(page, &pane);
            if (overlays) {
                QZDrawPicture(labels.get(), &pane);
                engine->DrawFrontObjectsInPane();
                QZDrawPicture(annotations.get(), &pane);
            }
            // A frame one point wide, in whole dots: at least one on a
            // printer of fewer than 72 dots per inch.
            PenSize(DevicePen(1, double(h) / kPointsPerInch), DevicePen(1, double(v) / kPointsPerInch));
            if (window != nullptr && window->settings.printFrame) {
                // The frame is black, not whatever the plot drew last.
                const RGB16 black{0, 0, 0};
                gSetForegroundColor(&black);
                QZFrameRect(&pane);
            }
            job->EndPage();
            PenNormal();
            job->Close();
            engine->SetPaneRectScaledUniform(plotRect, 1);
        }
    } catch (int32_t code) {
        // Nothing was printed: the code says why.
        failure = code;
        if (engine != nullptr) engine->SetPaneRectScaledUniform(plotRect, 1);
    }
    delete plot;
    labels.Kill();
    annotations.Kill();
    delete job;
    SetPort(remembered);
    printResult = failure;
    try {
        Draw();
    } catch (int32_t code) {
        if (printResult == 0) printResult = code;
    }
    return printResult;
}

// ---- the clipboard ---------------------------------------------------------------------------

int32_t PlotView::EditCommand(int32_t code) {
    switch (code) {
    case EventCut: DeleteSelectedItems(); break;
    case EventCopy:
        // A plot that cannot be drawn copies nothing, and the host's Copy
        // answers why.
        if (const int32_t code = CopyPicture()) throw code;
        break;
    case EventPaste:
        PushClip();
        ClipRect(&plotRect);
        Paste();
        PopClip();
        break;
    default: break;
    }
    return 0;
}

int32_t PlotView::DeleteSelectedItems() {
    return textItems != nullptr ? textItems->DeleteSelection() : kErrorNoSuchObject;
}

int32_t PlotView::CopyPicture() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return kErrorNotInitialized;
    // Without a plot, and for the point cloud, there is no picture to copy;
    // a source the window keeps that makes no plot answers why.
    if (engine == nullptr) return UnreadableSourceCode();
    if (window->settings.pointCloudMode) return 0;
    AdvanceBusyCursor();
    PicHandle picture = nullptr;
    int32_t result = MakePicture(window->exportSettings.resolution, window->exportSettings.kind, &picture);
    if (result == 0) {
        // The host puts the picture on the clipboard in its own form; the
        // picture stays ours.
        result = CopyGraphics(picture);
        QZKillPicture(picture);
    }
    SetNormalCursor();
    return result;
}

int32_t PlotView::Paste() {
    // The pasted items go where the mouse is when the button goes down.
    while (!Button()) {
    }
    Point where{};
    GetMouse(&where);
    if (!QZPtInRect(where, &bounds)) {
        SetNormalCursor();
        return 0;
    }
    Handle data = NewHandle(0);
    if (data == nullptr) {
        SetNormalCursor();
        return kOutOfMemory;
    }
    int32_t result = 0;
    int32_t offset = 0;
    if (GetScrapData(data, kScrapTypeItems, &offset) > 0) {
        if (textItems != nullptr) result = textItems->Paste(data, where, bounds);
    } else if (GetScrapData(data, kScrapTypePicture, &offset) > 0) {
        HLock(data);
        result = PasteItem(data, kPastePicture, where.h, where.v);
        HUnlock(data);
        DrawOverlays();
    } else if (GetScrapData(data, kScrapTypeText, &offset) > 0) {
        const Size length = GetHandleSize(data);
        SetHandleSize(data, length + 1);
        if (MemError() == 0) {
            (*data)[length] = 0;
            HLock(data);
            result = PasteItem(data, kPasteText, where.h, where.v);
            HUnlock(data);
            DrawOverlays();
        } else {
            result = kOutOfMemory;
        }
    }
    DisposeHandle(data);
    SetNormalCursor();
    return result;
}

int32_t PlotView::PasteItem(Handle data, int32_t kind, int32_t h, int32_t v) {
    TextItem* item = nullptr;
    try {
        if (kind == kPastePicture) {
            auto* picture = new (std::nothrow) PictureItem;
            if (picture == nullptr) throw int32_t(kOutOfMemory);
            item = picture;
            // The clipboard holds the picture as the host's Copy wrote it (a
            // PNG, BMP or metafile file's bytes): the item draws its own
            // picture of them; the clipboard's data is the caller's. A
            // picture the plug-in cannot read pastes nothing.
            const int32_t read = picture->TakePictureFile(reinterpret_cast<const uint8_t*>(*data),
                                                         int32_t(GetHandleSize(data)));
            if (read == -1) throw int32_t(0);
            if (read != 0) throw int32_t(kOutOfMemory);
        } else if (kind == kPasteText) {
            auto* note = new (std::nothrow) Annotation;
            if (note == nullptr) throw int32_t(kOutOfMemory);
            item = note;
            if (int32_t code = note->SetText(*data)) throw code;
            note->SetFont(gGenevaFontNumber, kPasteFontSize, 0, nullptr, nullptr);
        } else {
            return 0;
        }
        if (textItems == nullptr) throw int32_t(kOutOfMemory);
        // Named as the Annotation button names its items, so that the
        // recreation macro and the keywords can reach it.
        char name[kTextItemNameSize];
        textItems->MakeUniqueName(name);
        item->SetName(name);
        item->SetPosition(h, v, &bounds);
        if (textItems->Append(item) != 0) throw int32_t(kOutOfMemory);
        return 0;
    } catch (int32_t code) {
        delete item;
        return code;
    }
}

}  // namespace dalvex

// The plot view: its source, its engine, drawing, repainting and offscreen
// rendering of the plot.
#include "plot_view.h"

#include "buttons.h"
#include "dalvex_errors.h"
#include "panel_link.h"
#include "data_source.h"
#include "plot_color_table.h"
#include "plot_window.h"
#include "shared_routines.h"
#include "text_items.h"

#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>

#include <windows.h>

#include <cmath>
#include <new>

namespace dalvex {

namespace {

constexpr int32_t kImageDepth = 8;
constexpr int32_t kShownPictureDepth = 32;

// The panel's buttons that need an engine to act on.
HostRect Inset(const HostRect& r, int16_t d) {
    return {int16_t(r.top + d), int16_t(r.left + d), int16_t(r.bottom - d), int16_t(r.right - d)};
}

// What a source assignment refuses before the waves are read: a wave the
// type needs that is missing (-2), or a complex one (10017).
int32_t RefuseSourceWaves(int32_t type, WaveHandle wave1, WaveHandle wave2, WaveHandle wave3) {
    const WaveHandle waves[] = {wave1, wave2, wave3};
    const int32_t needed = type == kSourceThreeWaves ? 3 : 1;
    for (int32_t i = 0; i < needed; ++i) {
        if (waves[i] == nullptr) return kOutOfMemory;
        if (GetWaveNumType(waves[i]) & kNumTypeComplexBit) return kErrorBadSourceWave;
    }
    return 0;
}

// While an output's picture is drawn: the debug mode's drawing straight into
// the window (its first bit) is the window's own, and an output is drawn
// into its picture whatever that mode.
class OutputDrawingGuard {
public:
    OutputDrawingGuard() : saved_(gDebugMode) { gDebugMode &= ~1; }
    ~OutputDrawingGuard() { gDebugMode = saved_; }
    OutputDrawingGuard(const OutputDrawingGuard&) = delete;
    OutputDrawingGuard& operator=(const OutputDrawingGuard&) = delete;

private:
    int32_t saved_;
};

}  // namespace

PlotView::PlotView() {
    visible = 1;
    colorTable = NewColorTable256();
    if (colorTable == nullptr) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    if (ColorTable grays = LoadNamedColorTable("Grays")) {
        FillPlotColorTable(colorTable, grays);
        DisposeCTable(grays);
    }
}

PlotView::~PlotView() {
    delete image;
    delete shownPicture;
    delete dataSource;
    delete engine;
    delete textItems;
    delete drawObjects;
    if (colorTable != nullptr) DisposeCTable(colorTable);
}

int32_t PlotView::AfterConfigure() {
    // Cut, copy and paste reach the view while it has the focus.
    acceptsEditCommands = 1;
    ComputeRects();
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return kOutOfMemory;
    windowPort = window->Port();
    if (textItems == nullptr) {
        textItems = new (std::nothrow) TextItemList;
        if (textItems == nullptr) return kOutOfMemory;
    }
    textItems->StorePlotRect(bounds);
    return 0;
}

void PlotView::DrawOverlays() {
    if (textItems == nullptr) return;
    PushClip();
    ClipRect(&plotRect);
    const RGB16 black{0, 0, 0};
    gSetForegroundColor(&black);
    textItems->DrawAll();
    PopClip();
}

void PlotView::ComputeRects() {
    plotRect = Inset(bounds, 1);
    innerRect = Inset(bounds, -2);
}

void PlotView::SetPortToView() { SetPort(windowPort); }

void PlotView::ReleaseImage() {
    if (PlotWindow* window = CurrentWindow()) {
        window->sourceChanged = 0;
        window->RealizePalette(colorTable);
    }
    delete image;
    image = nullptr;
}

int32_t PlotView::ImageDepth() const {
    PlotWindow* window = CurrentWindow();
    return window != nullptr && !window->settings.pointCloudMode ? window->settings.BPP : kImageDepth;
}

bool PlotView::ShowsOverlays() const {
    PlotWindow* window = CurrentWindow();
    return window == nullptr || !window->settings.pointCloudMode || !IsGreyCloud(window->settings.cloudColor);
}

void PlotView::MakeImage() {
    SetPortToView();
    OffscreenImage* made = new OffscreenImage;
    if (made == nullptr) return;
    if (made->Allocate(windowPort, &plotRect, colorTable, ImageDepth()) != 0) {
        delete made;
        return;
    }
    image = made;
}

void PlotView::FrameView() {
    // A one-pixel black frame, whatever pen the plot's last drawing object
    // left: a wider one would cover the plot's edge.
    PenNormal();
    const RGB16 black{0, 0, 0};
    gSetForegroundColor(&black);
    QZFrameRect(&bounds);
    if (focused) DrawFocusFrame();
}

void PlotView::RenderPointCloud() {
    if (image != nullptr && engine != nullptr) engine->RenderPixelImage(image);
}

void PlotView::KeepShownPicture(bool imageOnly) {
    if (image == nullptr) {
        DropShownPicture();
        return;
    }
    if (shownPicture != nullptr && !QZEqualRect(&shownPicture->imageRect, &plotRect)) DropShownPicture();
    if (shownPicture == nullptr) {
        // Deep enough to hold every colour the window shows, whatever the
        // plot's table and depth become before the picture is shown again.
        auto* made = new OffscreenImage;
        if (made == nullptr) return;
        if (made->Allocate(windowPort, &plotRect, nullptr, kShownPictureDepth) != 0) {
            delete made;
            SetPortToView();
            return;
        }
        shownPicture = made;
    }
    image->CopyToPort(shownPicture->record.port, &plotRect);
    if (!imageOnly) {
        PenNormal();
        engine->DrawOverlays(0);
    }
    shownWithItems = !imageOnly;
    SetPortToView();
}

void PlotView::DropShownPicture() {
    delete shownPicture;
    shownPicture = nullptr;
}

bool PlotView::ShowKeptPicture() {
    if (engine == nullptr || !engine->redrawPending || shownPicture == nullptr || areaErased) return false;
    if (!QZEqualRect(&shownPicture->imageRect, &plotRect)) return false;
    shownPicture->CopyToPort(windowPort, &plotRect);
    const RGB16 black{0, 0, 0};
    gSetForegroundColor(&black);
    if (shownWithItems) DrawOverlays();
    FrameView();
    return true;
}

void PlotView::Draw() {
    PlotWindow* window = CurrentWindow();
    if (window != nullptr && window->loading) return;
    FollowWindowWaves();
    // A plot type the source cannot give shows only the empty, framed area.
    if (window != nullptr && window->SourceUnsuitable() != 0) {
        SetPortToView();
        EraseRect(&plotRect);
        FrameView();
        areaErased = true;
        DropShownPicture();
        return;
    }
    const bool cloud = window != nullptr && window->settings.pointCloudMode != 0;
    // An image of the wrong depth is made again: 8 bits for the point cloud,
    // else the window's bits per pixel.
    if (image != nullptr && window != nullptr) {
        if (image->Depth() != ImageDepth()) {
            delete image;
            image = nullptr;
        }
    }
    if (window != nullptr && window->sourceChanged) ReleaseImage();
    SetPortToView();
    // The grey or plain point cloud is drawn by the engine into its own
    // image, without axes or overlays.
    const bool fastCloud = cloud && IsGreyCloud(window->settings.cloudColor);
    // Debugging draws straight into the window, without an image.
    const bool direct = (gDebugMode & 1) != 0;
    bool clipPushed = false;
    try {
        if (engine != nullptr) {
            PushClip();
            clipPushed = true;
            ClipRect(&plotRect);
            if (direct) {
                EraseRect(&plotRect);
            } else {
                if (image == nullptr) MakeImage();
                if (image == nullptr) throw int32_t(kOutOfMemory);
            }
            if (fastCloud) {
                if (int32_t result = engine->Draw(kRenderIntoTarget, nullptr)) throw result;
                RenderPointCloud();
                if (direct) DropShownPicture();
                else KeepShownPicture(true);
            } else {
                if (!direct) image->BeginDrawing(&plotRect, 0, nullptr);
                const int32_t result = engine->Draw(direct ? kRenderIntoPort : kRenderIntoTarget, image);
                if (result != 0) throw result;
                if (!direct) {
                    image->RestorePort();
                    SetPortToView();
                    image->CopyToPort(windowPort, &plotRect);
                }
                engine->DrawOverlays(0);
                if (direct) DropShownPicture();
                else KeepShownPicture(false);
            }
            engine->redrawPending = 0;
            PopClip();
            clipPushed = false;
        } else {
            EraseRect(&plotRect);
            DropShownPicture();
        }
        if (!fastCloud) DrawOverlays();
    } catch (int32_t code) {
        if (image != nullptr) image->RestorePort();
        SetPortToView();
        EraseRect(&plotRect);
        if (clipPushed) PopClip();
        FrameView();
        areaErased = true;
        DropShownPicture();
        if (code != 0) throw;
        return;
    }
    areaErased = false;
    FrameView();
}

void PlotView::Layout(int32_t dx, int32_t dy) {
    SetPortToView();
    EraseRect(&bounds);
    BasicControl::Layout(dx, dy);
    if (engine != nullptr) engine->SetPaneRect(bounds);
    ComputeRects();
    // The next drawing makes an image of the new size; what was shown no
    // longer fits the view.
    delete image;
    image = nullptr;
    DropShownPicture();
    if (textItems != nullptr) textItems->SetPlotRect(bounds);
}

void PlotView::RedrawIfVisible() {
    if (!visible) return;
    SetPortToView();
    PlotWindow* window = CurrentWindow();
    if (window != nullptr && window->sourceChanged) ReleaseImage();
    // Out of date: the plot as it was last shown, until something draws it.
    if (ShowKeptPicture()) return;
    if (image == nullptr) {
        Draw();
        return;
    }
    if (areaErased) {
        EraseRect(&plotRect);
        FrameView();
        return;
    }
    const bool cloud = window != nullptr && window->settings.pointCloudMode != 0;
    const bool fastCloud = cloud && IsGreyCloud(window->settings.cloudColor);
    if (cloud && engine != nullptr) engine->ApplyPalette();
    image->CopyToPort(windowPort, &plotRect);
    if (engine != nullptr && !fastCloud) engine->DrawOverlays(0);
    const RGB16 black{0, 0, 0};
    gSetForegroundColor(&black);
    if (!fastCloud) DrawOverlays();
    FrameView();
}

int32_t PlotView::ApplyPanelSettings() {
    FollowWindowWaves();
    if (engine != nullptr) engine->ReadPanelSettings();
    PlotWindow* window = CurrentWindow();
    const int32_t result = window != nullptr ? window->RealizePalette(colorTable) : 0;
    delete image;
    image = nullptr;
    return result;
}

void PlotView::RedrawOrMark() {
    PlotWindow* window = CurrentWindow();
    if (window != nullptr && window->liveUpdate) Draw();
    else if (engine != nullptr) engine->redrawPending = 1;
}

// ---- the source ------------------------------------------------------------------------------

int32_t PlotView::SetSource(WaveHandle wave1, WaveHandle wave2, WaveHandle wave3, int32_t reuse) {
    PlotWindow* window = CurrentWindow();
    try {
        if (window == nullptr) throw int32_t(kErrorNotInitialized);
        const PlotSettings& settings = window->settings;
        if (reuse != 1) {
            delete dataSource;
            dataSource = new DataSource;
            if (dataSource == nullptr) throw int32_t(kOutOfMemory);
            if (int32_t refused = RefuseSourceWaves(settings.srcType, wave1, wave2, wave3)) throw refused;
            auto store = [this](int32_t slot, WaveHandle wave) {
                dataSource->slots[slot].wave = wave;
                dataSource->slots[slot].numType = GetWaveNumType(wave);
            };
            store(kSlotSource, wave1);
            if (settings.srcType == kSourceThreeWaves) {
                store(kSlotSourceY, wave2);
                store(kSlotSourceZ, wave3);
            }
        }
        if (dataSource == nullptr) throw int32_t(kOutOfMemory);
        AdvanceBusyCursor();
        if (int32_t result = dataSource->SetSource(settings.srcType, wave1, wave2, wave3)) throw result;
        if (int32_t result = dataSource->AttachAuxiliaryWaves()) throw result;
        if (!(window->quickDraw && settings.srcType == kSourceMatrixZ)) {
            if (reuse == 0) {
                delete engine;
                engine = nullptr;
                engine = new PlotEngine(plotRect, windowPort);
                if (engine == nullptr) throw int32_t(kOutOfMemory);
            }
            // User limits in force hold for the waves read now as they held
            // for the waves before: the data are prepared with them.
            if (engine != nullptr)
                if (int32_t result = engine->PrepareData(dataSource, settings.limitMask != 0 ? 1 : 0)) throw result;
        } else if (reuse != 1) {
            // Quick drawing makes no engine for a matrix; one made before
            // was prepared from the data source just replaced and goes with
            // it.
            DropEngine();
        }
        if (int32_t result = EnsureDataSource()) throw result;
        UpdateEngineButtons();
        SetNormalCursor();
        sourceResult = 0;
        sourceUnreadable = false;
        window->lostSourceCode = 0;
        return 0;
    } catch (int32_t code) {
        sourceResult = code;
        if (readingAgain && window != nullptr) {
            // The window's own waves no longer make a plot: the plot goes,
            // but the window keeps its waves and annotations, so that the
            // plot comes back once the waves make one again.
            DropEngine();
            sourceUnreadable = true;
            unreadableCode = code;
            UpdateEngineButtons();
        } else {
            ClearPlot(0);
            sourceUnreadable = false;
        }
        delete dataSource;
        dataSource = nullptr;
        delete engine;
        engine = nullptr;
        try {
            Draw();
        } catch (int32_t) {
        }
        SetNormalCursor();
        return code;
    }
}

int32_t PlotView::CheckSource(int32_t type) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return kErrorNotInitialized;
    SourceSlot* sources = window->sources;
    if (int32_t refused = RefuseSourceWaves(type, sources[kSlotSource].wave, sources[kSlotSourceY].wave,
                                            sources[kSlotSourceZ].wave))
        return refused;
    // Reading the waves notes their modification stamps in the window; the
    // window keeps its own, so that a wave changed since the plot last read
    // it is still read again.
    int32_t stamps[3];
    for (int32_t k = 0; k < 3; ++k) stamps[k] = sources[kSlotSource + k].stamp;
    DataSource* trial = new DataSource;
    int32_t result = trial != nullptr ? trial->SetSource(type, sources[kSlotSource].wave, sources[kSlotSourceY].wave,
                                                         sources[kSlotSourceZ].wave)
                                      : int32_t(kOutOfMemory);
    // Values the plot cannot be prepared from are refused as well: a matrix
    // of Z too flat to show (with the Z limits in force), as the data's
    // preparation would find it once the source was taken. Equal axes give
    // every axis a span, so they show a flat matrix.
    const PlotSettings& s = window->settings;
    if (result == 0 && type == kSourceMatrixZ && !s.equalAxes)
        result = trial->Normalize(s.limitMask, s.xMin, s.xMax, s.yMin, s.yMax, s.zMin, s.zMax);
    delete trial;
    for (int32_t k = 0; k < 3; ++k) sources[kSlotSource + k].stamp = stamps[k];
    return result;
}

int32_t PlotView::ReadSourceAgain(bool rebuild) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return kErrorNotInitialized;
    const SourceSlot* sources = window->sources;
    readingAgain = true;
    const int32_t result = rebuild || dataSource == nullptr
                               ? SetSource(sources[kSlotSource].wave, sources[kSlotSourceY].wave,
                                           sources[kSlotSourceZ].wave, 0)
                               : SetSource(nullptr, nullptr, nullptr, 1);
    readingAgain = false;
    return result;
}

int32_t PlotView::ReloadSource() {
    // A cleared plot has no engine to prepare, and its source waves may be
    // gone since the window let go of them: nothing is read until the next
    // assignment builds the plot again. A plot lost because its waves made
    // none is built again from them.
    if (engine == nullptr && !sourceUnreadable) return 0;
    const bool rebuild = engine == nullptr;
    const int32_t result = ReadSourceAgain(rebuild);
    if (result != 0) return result;
    // The new engine takes the panel's angles, scale and steps.
    if (rebuild) ApplyPanelSettings();
    PlotWindow* window = CurrentWindow();
    // A plot coloured by a wave takes its colours from it again: the table,
    // the picture made with it and the engine's colours, which it keeps
    // apart from the table.
    if (window != nullptr && window->settings.forceColorWave > 0 && engine != nullptr) {
        ReleaseImage();
        engine->FillColorArray();
    }
    if (window != nullptr && window->liveUpdate) {
        try {
            Draw();
        } catch (int32_t code) {
            return code;
        }
    } else if (engine != nullptr) {
        engine->redrawPending = 1;
    }
    return 0;
}

int32_t PlotView::ApplyDataLimits(int32_t limitMask) {
    if (engine != nullptr && dataSource != nullptr) engine->PrepareData(dataSource, limitMask != 0 ? 1 : 2);
    return -1;
}

void PlotView::SetViewAngles(double theta, double phi, int32_t which, AngleDrawing drawing) {
    if (engine == nullptr) {
        // No plot yet: the panel's fields keep the angles, and the plot made
        // from the next source takes them from there, as the window's record
        // and macro do.
        if ((which & 1) != 0 && std::isfinite(theta)) ShowPanelNumber(kControlTheta, theta);
        if ((which & 2) != 0 && std::isfinite(phi)) ShowPanelNumber(kControlPhi, phi);
        return;
    }
    engine->SetViewAngles(theta, phi, which);
    // The fields hold the angles the plot took, every digit, before they
    // show them with one decimal: the next update reads them back.
    double shownTheta = 0, shownPhi = 0;
    engine->GetViewAngles(&shownTheta, &shownPhi);
    ShowPanelNumber(kControlTheta, shownTheta);
    ShowPanelNumber(kControlPhi, shownPhi);
    engine->ShowAngles();
    if (drawing == kAnglesOnly) return;
    PlotWindow* window = CurrentWindow();
    if (window != nullptr && window->liveUpdate) Draw();
    else engine->redrawPending = 1;
}

int32_t PlotView::EnsureDataSource() {
    if (dataSource == nullptr) {
        dataSource = new DataSource;
        if (dataSource == nullptr) return kOutOfMemory;
    }
    if (PlotWindow* window = CurrentWindow()) dataSource->slots[kSlotMarker].wave = window->sources[kSlotMarker].wave;
    return 0;
}

void PlotView::FollowWindowWaves() {
    PlotWindow* window = CurrentWindow();
    // The colours given since the table was last filled (a swatch, a colour
    // keyword with automatic update off): an output image takes the table
    // as it is made, before its drawing would fill the table again.
    if (window != nullptr && window->paletteChanged && colorTable != nullptr && window->colorTable != nullptr)
        FillPlotColorTable(colorTable, window->colorTable);
    if (window == nullptr || dataSource == nullptr) return;
    bool changed = false;
    for (int32_t slot = kSlotMarker; slot < kSourceSlotCount; ++slot)
        changed = changed || (dataSource->slots[slot].wave != nullptr &&
                              dataSource->slots[slot].wave != window->sources[slot].wave);
    for (int32_t slot : {kSlotPathColor, kSlotContourLevels, kSlotTriangles, kSlotColor, kSlotSecond})
        changed = changed || dataSource->slots[slot].wave != window->sources[slot].wave;
    if (!changed) return;
    // Contours traced from another level wave are traced again, as after a
    // change of the levels' count or source: a drawing made meanwhile
    // (automatic update, an idle redraw) must not leave the old rings.
    if (dataSource->slots[kSlotContourLevels].wave != window->sources[kSlotContourLevels].wave)
        window->contoursChanged = 1;
    dataSource->slots[kSlotMarker].wave = window->sources[kSlotMarker].wave;
    // A wave that cannot be bound is told by the drawing that reads it.
    dataSource->AttachAuxiliaryWaves();
    for (int32_t slot = kSlotMarker; slot < kSourceSlotCount; ++slot)
        if (dataSource->slots[slot].wave != nullptr) dataSource->slots[slot].wave = window->sources[slot].wave;
}

void PlotView::DropSource() {
    DropEngine();
    delete dataSource;
    dataSource = nullptr;
    sourceResult = 0;
}

void PlotView::DropEngine() {
    sourceUnreadable = false;
    delete engine;
    engine = nullptr;
    delete image;
    image = nullptr;
    DropShownPicture();
}

void PlotView::ResetAxisLabels() {
    if (engine == nullptr) return;
    engine->ClearAxisLabels();
    engine->DeleteContourLevels();
}

OffscreenImage* PlotView::RenderPlotImage() {
    if (engine == nullptr) throw int32_t(kErrorNotInitialized);
    FollowWindowWaves();
    const OutputDrawingGuard output;
    SetPortToView();
    OffscreenImage* rendered = new OffscreenImage;
    if (rendered == nullptr) throw int32_t(kOutOfMemory);
    HostRect pane = engine->paneRect;
    if (int32_t result = rendered->Allocate(windowPort, &pane, colorTable, ImageDepth())) {
        delete rendered;
        SetPortToView();
        throw result;
    }
    // The erased pane, then the plot, as the window's own image gets it.
    rendered->BeginDrawing(&pane, 0, nullptr);
    const int32_t result = engine->Draw(kRenderIntoTarget, rendered);
    SetPortToView();
    if (result != 0) {
        delete rendered;
        throw result;
    }
    return rendered;
}

void PlotView::RenderOffscreen(OffscreenImage** out, HostRect* rect) {
    FollowWindowWaves();
    // The image goes into an output (a wave, a TIFF file): a selection is
    // the window's, not the picture's.
    DrawingForOutput output;
    const OutputDrawingGuard intoImage;
    SetPortToView();
    OffscreenImage* rendered = new OffscreenImage;
    if (rendered == nullptr) throw int32_t(kOutOfMemory);
    if (int32_t result = rendered->Allocate(windowPort, &plotRect, colorTable, kImageDepth)) {
        delete rendered;
        throw result;
    }
    // Drawn as the window shows it: the erased plot area, then the plot
    // drawn at the window's depth with its overlays.
    rendered->BeginDrawing(&plotRect, 0, nullptr);
    if (engine != nullptr) {
        engine->SetPaneRectScaledUniform(plotRect, 1);
        if (ImageDepth() == kImageDepth) {
            const int32_t result = engine->Draw(kRenderIntoTarget, rendered);
            if (result != 0) {
                rendered->RestorePort();
                delete rendered;
                throw result;
            }
        } else {
            // A plot of another depth (black and white, or true colours)
            // is drawn at that depth and then takes the table's colours.
            OffscreenImage* plot = nullptr;
            try {
                plot = RenderPlotImage();
            } catch (int32_t) {
                delete rendered;
                throw;
            }
            plot->CopyToPort(rendered->record.port, &plotRect);
            delete plot;
        }
        rendered->BeginDrawing(&plotRect, 1, nullptr);
        if (ShowsOverlays()) {
            SetOutlinePreferred(1);
            engine->DrawOverlays(0);
            DrawOverlays();
            SetOutlinePreferred(0);
        }
    }
    rendered->RestorePort();
    *out = rendered;
    *rect = plotRect;
}

}  // namespace dalvex

// The engine's colours: the colour table and the colour array filled from
// it, the grey ramp and the point cloud's maps between colour levels and
// palette indices, and named tables from the host.
#include "plot_engine.h"

#include "dalvex_errors.h"
#include "engine_context.h"
#include "plot_view.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <orvik/color_tables.h>

#include <windows.h>

#include <algorithm>

namespace dalvex {

namespace {

ColorTableEntry* EntriesOf(ColorTable table) {
    return reinterpret_cast<ColorTableEntry*>(*table + sizeof(ColorTableHeader));
}

// The grey levels of the grey point cloud start above black.
constexpr int32_t kCloudGreySpan = 45535;
constexpr int32_t kCloudGreyBase = 20000;
constexpr RGB16 kBlack = {0, 0, 0};

// A host table of fewer colours than this gets a black entry after its
// last one.
constexpr int32_t kBlackAfterShortTable = 254;

}  // namespace

ColorTable LoadNamedColorTable(const char* name) {
    GrafPtr savedPort = nullptr;
    GetPort(&savedPort);
    ColorTable table = nullptr;
    HostColorEntry* entries = nullptr;
    [&] {
        if (name == nullptr || name[0] == '\0') return;
        HostColorTable host = nullptr;
        if (FindColorTable(name, &host) != 0 || host == nullptr) return;
        int32_t count = 0;
        if (DescribeColorTable(host, nullptr, &count) != 0 || count < 0) return;
        // Only the first 256 colours find a place in the table.
        const int32_t used = std::min(count, kColorTableEntries);
        if (used > 0) {
            entries = reinterpret_cast<HostColorEntry*>(NewPtr(Size(used) * Size(sizeof(HostColorEntry))));
            if (entries == nullptr) return;
            if (ReadColorTableEntries(host, 0, used - 1, entries) != 0) return;
        }
        table = NewColorTable256();
        if (table == nullptr) return;
        ColorTableEntry* out = EntriesOf(table);
        for (int32_t i = 0; i < used; ++i)
            out[i] = {uint16_t(i), entries[i].red, entries[i].green, entries[i].blue};
        if (count < kBlackAfterShortTable) out[count] = {out[count].value, 0, 0, 0};
        if (PlotWindow* window = CurrentWindow()) window->ready = 1;
    }();
    if (entries != nullptr) DisposePtr(reinterpret_cast<Ptr>(entries));
    SetPort(savedPort);
    return table;
}

int32_t PlotEngine::FillColorArray() {
    if (colorArray == nullptr) return kOutOfMemory;
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return kErrorNotInitialized;
    if (int32_t result = window->RealizePalette(colorTable)) return result;
    const ColorTableEntry* table = EntriesOf(colorTable);
    const bool reverse = window->settings.reverseColorMap != 0;
    for (int32_t i = 0; i < kColorArraySize; ++i) {
        const ColorTableEntry& e = table[i];
        colorArray->colors[reverse ? kColorArraySize - 1 - i : i] = {e.red, e.green, e.blue};
    }
    colorArray->count = colourCount;
    return 0;
}

void PlotEngine::ApplyPalette() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    window->OnPaletteHandle(IsGreyCloud(window->settings.cloudColor) ? greyRamp : colorTable);
    // The view's picture of a point cloud is shown again as it is: it keeps
    // the grey ramp of a grey cloud whatever colour table it was given since.
    if (window->plotView != nullptr && window->settings.pointCloudMode)
        GiveImageColours(window->plotView->image, true);
}

void PlotEngine::GiveImageColours(OffscreenImage* image, bool pixelCloud) {
    if (image == nullptr) return;
    if (pixelCloud && IsGreyCloud(EngineSettings().cloudColor)) image->SetColorTable(greyRamp);
    else if (image->Table() == greyRamp) image->SetColorTable(colorTable);
}

void PlotEngine::SetTargetColorTable(OffscreenImage* image) {
    if (image != nullptr) image->SetColorTable(colorTable);
}

void PlotEngine::RenderPixelImage(OffscreenImage* image) {
    if (!IsGreyCloud(EngineSettings().cloudColor) || ownImage == nullptr || image == nullptr) return;
    GiveImageColours(image, true);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    image->BeginDrawing(&paneRect, 0, &kBlack);
    RenderPointCloudInto(image);
    SetPort(saved);
    ShowPixelImage(image, saved);
}

void PlotEngine::ShowPixelImage(OffscreenImage* image, GrafPtr destination) {
    const PlotSettings& settings = EngineSettings();
    if (settings.pointCloudMode && IsGreyCloud(settings.cloudColor)) ApplyPalette();
    // A cloud drawn into the output's own image is already there.
    if (destination == nullptr || destination == image->record.port) return;
    image->CopyToPort(destination, &paneRect);
}

int32_t CloudLevelsFor(int32_t cloudColor) { return IsGreyCloud(cloudColor) ? 50 : 100; }

void PlotEngine::BuildColourMaps() {
    const PlotSettings& settings = EngineSettings();
    // The levels follow the mode the cloud is drawn in now, not the one the
    // window had when its engine was made: the same cloud always takes the
    // same colours, whatever the window drew before.
    cloudLevels = CloudLevelsFor(settings.cloudColor);
    GrafPtr port = nullptr;
    GetPort(&port);
    HPALETTE palette = nullptr;
    if (port != nullptr && port->dc != nullptr) palette = static_cast<HPALETTE>(GetCurrentObject(port->dc, OBJ_PAL));
    const int32_t levels = std::clamp(cloudLevels, 0, 256);
    const int32_t step = kCloudGreySpan / std::max(cloudLevels, 1);
    // Indices this pass gives no level stand for none, as in a new engine:
    // a level left from a cloud of another mode or palette would hide the
    // points behind the pixels that show such an index.
    std::fill(std::begin(paletteToColour), std::end(paletteToColour), uint8_t(0));
    for (int32_t i = 0; i < levels; ++i) {
        RGB16 colour;
        if (IsGreyCloud(settings.cloudColor)) {
            const uint16_t grey = uint16_t(step * i + kCloudGreyBase);
            colour = {grey, grey, grey};
        } else {
            colour = colorArray != nullptr && i < kColorArraySize ? colorArray->colors[i] : kBlack;
        }
        UINT index = palette != nullptr
                         ? GetNearestPaletteIndex(palette, RGB(colour.red >> 8, colour.green >> 8, colour.blue >> 8))
                         : 0;
        if (index == CLR_INVALID || index > 255) index = 0;
        colourToPalette[i] = uint8_t(index);
        paletteToColour[index] = uint8_t(i);
    }
}

}  // namespace dalvex

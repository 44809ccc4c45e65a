// The plot colour table's layout.
#include "plot_color_table.h"

#include "plot_window.h"

#include <orvik/history.h>

#include <algorithm>
#include <cstring>

namespace dalvex {

namespace {

int32_t EntryCount(ColorTable table) {
    ColorTableHeader header;
    std::memcpy(&header, *table, sizeof header);
    // The block decides what is there, whatever the size field claims.
    const int32_t fits = (GetHandleSize(table) - int32_t(sizeof header)) / int32_t(sizeof(ColorTableEntry));
    return std::clamp(header.size + 1, 0, std::max(fits, 0));
}

ColorTableEntry* EntriesOf(ColorTable table) {
    return reinterpret_cast<ColorTableEntry*>(*table + sizeof(ColorTableHeader));
}

}  // namespace

void SetColorTableEntry(ColorTable table, const RGB16& colour, int32_t n) {
    if (table == nullptr || n < 0 || n >= EntryCount(table)) return;
    EntriesOf(table)[n] = {uint16_t(n), colour.red, colour.green, colour.blue};
}

void FillPlotColorTable(ColorTable table, ColorTable palette) {
    if (table == nullptr || palette == nullptr) return;
    const int32_t n = EntryCount(table);
    int32_t m = EntryCount(palette);
    if (n < m) {
        m = n;
        HistoryPrint("Bad CTAB size 1\r");
    }
    m = std::min(m, kNamedTableEntries);
    ColorTableEntry* out = EntriesOf(table);
    const ColorTableEntry* in = EntriesOf(palette);
    for (int32_t i = 0; i < n; ++i) out[i].value = 0;
    for (int32_t i = 0; i < m; ++i) out[i] = {uint16_t(i), in[i].red, in[i].green, in[i].blue};
    if (n <= 255) {
        HistoryPrint("Bad CTAB size 2\r");
        return;
    }
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    const PlotSettings& s = window->settings;
    const struct {
        int32_t entry;
        RGB16 colour;
    } fixed[] = {
        {kEntryBottomContour, s.bottomContourRGB},
        {kEntryTopContour, s.topContourRGB},
        {kEntryMarker, s.markerRGB},
        {kEntryDropLines, s.dropLinesRGB},
        {kEntryGrid, s.gridRGB},
        {kEntryLabels, s.labelsRGB},
        {kEntryAxes, s.axesRGB},
        {kEntryFillFrame, s.fillFrameRGB},
        {kEntryBackground, s.backRGB},
        {kEntryGrey, {0x9999, 0x9999, 0x9999}},
        {kEntryPaleBlue, {0x99AA, 0x99AA, 0xF000}},
        {kEntryPalerBlue, {0xCCCC, 0xCCCC, 0xF000}},
        {kEntryTop, s.topRGB},
        {kEntryBottom, s.bottomRGB},
        {kEntrySkirtLines, s.skirtLinesRGB},
        {kEntrySkirtPaint, s.skirtPaintRGB},
        {kEntryYellow, {0xFFFF, 0xFFFF, 0}},
        {kEntryGreen, {0, 0xFFFF, 0}},
        {kEntryRed, {0xFFFF, 0, 0}},
        {kEntryBlue, {0, 0, 0xFFFF}},
        {kEntryWhite, {0xFFFF, 0xFFFF, 0xFFFF}},
        {kEntryBlack, {0, 0, 0}},
    };
    for (const auto& f : fixed) SetColorTableEntry(table, f.colour, f.entry);
}

}  // namespace dalvex

// The layout of a plot's 256-entry colour table: entries 0 to 200 from the
// named colour table the window shows, then the fixed colours of the
// drawing at 201 to 222, addressed by entry number.
#pragma once

#include "color_table.h"
#include "plot_settings.h"

#include <cstdint>

namespace dalvex {

// The fixed entries.
enum PlotColorEntry : int32_t {
    kEntryBottomContour = 201,
    kEntryTopContour = 202,
    kEntryMarker = 203,
    kEntryDropLines = 204,
    kEntryGrid = 205,
    kEntryLabels = 206,
    kEntryAxes = 207,
    kEntryFillFrame = 208,
    kEntryBackground = 209,
    kEntryGrey = 210,
    kEntryPaleBlue = 211,
    kEntryPalerBlue = 212,
    kEntryTop = 213,
    kEntryBottom = 214,
    kEntrySkirtLines = 215,
    kEntrySkirtPaint = 216,
    kEntryYellow = 217,
    kEntryGreen = 218,
    kEntryRed = 219,
    kEntryBlue = 220,
    kEntryWhite = 221,
    kEntryBlack = 222,
};

// Entries taken from the named table: 0 to 200.
constexpr int32_t kNamedTableEntries = 201;

// Entry n becomes {n, colour} when the table has an entry n.
void SetColorTableEntry(ColorTable table, const RGB16& colour, int32_t n);

// Fills the plot table from the palette table and the current window's
// settings; nothing when either table is missing. A palette longer than the
// plot table is cut ("Bad CTAB size 1"); a plot table of fewer than 256
// entries gets no fixed colours ("Bad CTAB size 2").
void FillPlotColorTable(ColorTable table, ColorTable palette);

}  // namespace dalvex

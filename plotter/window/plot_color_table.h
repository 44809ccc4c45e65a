// The layout of a plot's 256-entry colour table: entries 0 to 200 from the
// named colour table the window shows, then the fixed colours of the
// drawing at 201 to 222, addressed by entry number. Three fillers put
// computed colours over parts of the named ones: shades of the marker
// colour or of the triangle colour at 100 to 199, and the rows of a colour
// wave at 0 to 99.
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
// plot table is cut ("Bad CTAB size 1"). Then, in this order, the shades of
// the marker colour when scatter points are depth-cued, the triangle ramp
// when the triangle colour mode has bit 8, and the colour wave's rows when
// the window colours from one. A plot table of fewer than 256 entries gets
// no fixed colours ("Bad CTAB size 2").
void FillPlotColorTable(ColorTable table, ColorTable palette);

// Hue, saturation and lightness on the scale 0..65535 (whole numbers kept
// as doubles). Black has hue and saturation 0, as greys have; red has hue 0.
void RgbToHsl(const RGB16& colour, double* hue, double* saturation, double* lightness);
// Back to a colour; a lightness or saturation that leaves no colour gives
// black.
void HslToRgb(double hue, double saturation, double lightness, RGB16* colour);
// Shade k (0..99) of a colour: its hue with saturation falling from full and
// lightness falling from 42000 as k grows.
void ShadeColor(int32_t k, RGB16* colour);

// Entries 100 to 199: shade n - 100 of the colour.
void FillShadeRamp(ColorTable table, const RGB16& colour);
// Entries 100 to 199: the current window's triangle colour, darkest and a
// little paler at 100, at its own lightness and saturation at 199.
void FillTriangleRamp(ColorTable table);
// Entries 0 to 99: the rows of the current window's colour wave, the wave in
// the source slot its FORCECOLORWAVE setting names (columns 0 to 2 red,
// green, blue; columns 2 to 4 for the marker wave). Rows past 99 are not
// used; a row with a component that cannot be read or is NaN leaves its
// entry as it was.
void FillColorsFromWave(ColorTable table);

}  // namespace dalvex

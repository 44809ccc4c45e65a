// The plot colour table's layout.
#include "plot_color_table.h"

#include "data_source.h"
#include "device_numbers.h"
#include "engine_context.h"
#include "frame_edges.h"
#include "plot_window.h"

#include <orvik/history.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dalvex {

namespace {

// The size field holds the number of the last entry, hence the + 1: a field of 255 means 256
// entries. With room for only 100 the answer is 100, and a block shorter than the header gives 0,
// so callers may index anything below the result.
int32_t EntryCount(ColorTable table) {
    ColorTableHeader header;
    std::memcpy(&header, *table, sizeof header);
    // The block decides what is there, whatever the size field claims.
    const int32_t fits = (GetHandleSize(table) - int32_t(sizeof header)) / int32_t(sizeof(ColorTableEntry));
    return std::clamp(header.size + 1, 0, std::max(fits, 0));
}

// The address points into the handle's block, so it holds only while that block stays where it is;
// take it anew after anything that may resize or move the table.
ColorTableEntry* EntriesOf(ColorTable table) {
    return reinterpret_cast<ColorTableEntry*>(*table + sizeof(ColorTableHeader));
}

// The ramps' entries, and the colour wave's.
constexpr int32_t kFirstRampEntry = 100;
constexpr int32_t kRampEntries = 100;
// The wave's rows end at 99, just below the first ramp entry, so a colour wave and a ramp can
// stand in the same table.
constexpr int32_t kColorWaveEntries = 100;
// The triangle colour mode's bit for the ramp of the triangle colour.
constexpr int32_t kTriangleRampMode = 8;
// The colour wave in the marker slot keeps its colours from column 2 on.
constexpr int32_t kMarkerWaveColorColumn = 2;

constexpr double kFullScale = 65535;
// The lightness of shade 0.
constexpr double kShadeLightness = 42000;

}  // namespace

// The length is checked on each call, which lets the fillers run over their whole range: in a
// table of 150 entries a ramp sets 100 to 149 and the rest is dropped.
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
    // Stops the palette at entry 200, so that a palette of 256 colours does not spill into the
    // fixed entries.
    m = std::min(m, kNamedTableEntries);
    ColorTableEntry* out = EntriesOf(table);
    const ColorTableEntry* in = EntriesOf(palette);
    // Has to come before the copy, which numbers the entries it fills. Entries past the copied
    // part keep their old colour with value 0 until a later step sets them.
    for (int32_t i = 0; i < n; ++i) out[i].value = 0;
    for (int32_t i = 0; i < m; ++i) out[i] = {uint16_t(i), in[i].red, in[i].green, in[i].blue};
    PlotWindow* window = CurrentWindow();
    if (window != nullptr) {
        const PlotSettings& s = window->settings;
        // Both ramps write entries 100 to 199, so when both settings are on the triangle ramp,
        // coming second, is the one that stays.
        if (s.scatterDepthCue != 0) FillShadeRamp(table, s.markerRGB);
        if (s.triangleColorMode & kTriangleRampMode) FillTriangleRamp(table);
        if (s.forceColorWave > 0) FillColorsFromWave(table);
    }
    // Tested only now, so a short table still has its palette colours and ramps.
    if (n <= 255) {
        HistoryPrint("Bad CTAB size 2\r");
        return;
    }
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
        // The frame's own colour, so that an image of 8 bits draws it in
        // that colour and not in the palette colour nearest to it.
        {kEntryAxes, FrameLineColour(s.axesRGB)},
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

// The hue is found in sixths of the colour circle, from the largest channel and how far the others
// lie below it. Pure green has rc = 1, gc = 0, bc = 1, so h6 = 1 + 1 = 2 and the hue is 2/6 of
// 65535 = 21845.
void RgbToHsl(const RGB16& colour, double* hue, double* saturation, double* lightness) {
    const double r = colour.red / kFullScale, g = colour.green / kFullScale, b = colour.blue / kFullScale;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double l = (max + min) / 2;
    *hue = 0;
    *saturation = 0;
    *lightness = 0;
    if (l <= 0) return;
    *lightness = HeldComponent(l * kFullScale);
    // A grey keeps its lightness but leaves here, since a delta of 0 would divide by zero below.
    if (max == min) return;
    const double delta = max - min;
    // Each divisor is the widest spread of channels possible at that lightness, which keeps s
    // between 0 and 1.
    const double s = l <= 0.5 ? delta / (max + min) : delta / (2 - max - min);
    const double rc = (max - r) / delta, gc = (max - g) / delta, bc = (max - b) / delta;
    double h6;
    if (r == max)
        h6 = g == min ? 5 + bc : 1 - gc;
    else if (g == max)
        h6 = b == min ? 1 + rc : 3 - bc;
    else
        h6 = r == min ? 3 + gc : 5 - rc;
    // Red reached from the magenta side is red still.
    if (h6 >= 6) h6 -= 6;
    *hue = HeldComponent(h6 / 6 * kFullScale);
    *saturation = HeldComponent(s * kFullScale);
}

// Dividing by 65536 and not 65535 keeps a hue of 65535 just under 6 sixths, in sector 5. The price
// is a small loss: lightness 65535 without saturation gives 65534 in each channel.
void HslToRgb(double hue, double saturation, double lightness, RGB16* colour) {
    const double s = saturation / 65536, l = lightness / 65536;
    const double q = l > 0.5 ? s + l - s * l : l * (1 + s);
    *colour = {0, 0, 0};
    if (q <= 0) return;
    // q is the largest channel and p the smallest; their mean is the lightness.
    const double p = 2 * l - q;
    const double h = hue / 65536 * 6;
    const double sector = std::floor(h);
    const double f = h - sector;
    // Within a sector one channel moves between p and q while the other two stay at the ends. Hue
    // 21845 gives sector 1 with f close to 1, so down is nearly p and the colour is nearly pure
    // green.
    const double up = p + (q - p) * f, down = q - (q - p) * f;
    double rgb[3];
    switch (Held32(sector)) {
    case 0: rgb[0] = q, rgb[1] = up, rgb[2] = p; break;
    case 1: rgb[0] = down, rgb[1] = q, rgb[2] = p; break;
    case 2: rgb[0] = p, rgb[1] = q, rgb[2] = up; break;
    case 3: rgb[0] = p, rgb[1] = down, rgb[2] = q; break;
    case 4: rgb[0] = up, rgb[1] = p, rgb[2] = q; break;
    case 5: rgb[0] = q, rgb[1] = p, rgb[2] = down; break;
    default: return;
    }
    *colour = {HeldComponent(rgb[0] * kFullScale), HeldComponent(rgb[1] * kFullScale),
               HeldComponent(rgb[2] * kFullScale)};
}

// Only the hue of the colour passed in survives. Shade 0 has full saturation and lightness 42000;
// shade 99 has 1% saturation and lightness 0.505 x 42000 = 21210.
void ShadeColor(int32_t k, RGB16* colour) {
    double hue, saturation, lightness;
    RgbToHsl(*colour, &hue, &saturation, &lightness);
    saturation = HeldComponent((1 - 0.01 * k) * kFullScale);
    lightness = HeldComponent((1 - 0.005 * k) * kShadeLightness);
    HslToRgb(hue, saturation, lightness, colour);
}

void FillShadeRamp(ColorTable table, const RGB16& colour) {
    for (int32_t k = 0; k < kRampEntries; ++k) {
        // ShadeColor overwrites its argument, so each shade starts from a fresh copy; otherwise
        // the hue would be taken from the shade before and rounding would add up.
        RGB16 shade = colour;
        ShadeColor(k, &shade);
        SetColorTableEntry(table, shade, kFirstRampEntry + k);
    }
}

void FillTriangleRamp(ColorTable table) {
    const PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    double hue, saturation, lightness;
    RgbToHsl(window->settings.triangleRGB, &hue, &saturation, &lightness);
    for (int32_t k = 0; k < kRampEntries; ++k) {
        // x runs from 0 to 0.99, so entry 100 has 0.9 of the saturation and 0.3 of the lightness,
        // and entry 199 has 0.999 and 0.993 of them.
        const double x = k * 0.01;
        RGB16 colour;
        HslToRgb(hue, HeldComponent((0.9 + 0.1 * x) * saturation), HeldComponent((0.3 + 0.7 * x) * lightness),
                 &colour);
        SetColorTableEntry(table, colour, kFirstRampEntry + k);
    }
}

void FillColorsFromWave(ColorTable table) {
    const PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    const int32_t slot = window->settings.forceColorWave;
    // The slot indexes the window's sources, so a number outside them must leave before the wave
    // is fetched.
    if (slot < 0 || slot >= kSourceSlotCount) return;
    WaveHandle wave = window->sources[slot].wave;
    if (wave == nullptr) return;
    const int32_t first = slot == kSlotMarker ? kMarkerWaveColorColumn : 0;
    int32_t count = 0;
    WaveDimensionSizes sizes;
    if (ReadWaveDimensions(wave, &count, &sizes) != 0) return;
    const int32_t rows = std::min(sizes.size[0], kColorWaveEntries);
    for (int32_t i = 0; i < rows; ++i) {
        RGB16 colour;
        if (ReadWaveRGB(wave, i, first, &colour)) SetColorTableEntry(table, colour, i);
    }
}

}  // namespace dalvex

// The window's colours: hue, saturation and lightness, the shade and
// triangle ramps, colours from a wave, the named table behind the Ctab
// popup, the window's palette and the palette messages.
#include "dalvex_test_host.h"

#include "panel_link.h"
#include "plot_color_table.h"
#include "plot_view.h"

#include <standin/gfx.h>
#include <standin/waves.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace dalvex_test {
namespace {

using dalvex::ColorTableEntry;
using dalvex::RGB16;
namespace nt = standin::num_type;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr RGB16 kRed = {65535, 0, 0};

ColorTableEntry* EntriesOf(dalvex::ColorTable table) {
    return reinterpret_cast<ColorTableEntry*>(*table + sizeof(dalvex::ColorTableHeader));
}

bool Same(const ColorTableEntry& e, const RGB16& c) {
    return e.red == c.red && e.green == c.green && e.blue == c.blue;
}

std::string Text(const RGB16& c) {
    std::ostringstream out;
    out << "{" << c.red << ", " << c.green << ", " << c.blue << "}";
    return out.str();
}

class WindowPalette : public DalvexWindowHost {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DalvexWindowHost::SetUp());
        table_ = window_->plotView->colorTable;
    }
    ColorTableEntry* Entries() { return EntriesOf(table_); }
    // Every entry of the plot table set to one colour, its value cleared.
    void Paint(const RGB16& c) {
        for (int i = 0; i < dalvex::kColorTableEntries; ++i) Entries()[i] = {0, c.red, c.green, c.blue};
    }
    void ChooseItem(int32_t item) { ASSERT_TRUE(dalvex::ShowPanelPopupItem(dalvex::kControlColorTablePopup, item, 0)); }

    dalvex::ColorTable table_ = nullptr;
};

// Python's colorsys on colours of both halves of the lightness scale, the
// corners of the colour cube and greys (fixtures/make_hsl_samples.py). The
// conversion keeps whole numbers toward zero on the 0..65535 scale.
TEST_F(WindowPalette, HueSaturationAndLightnessAgreeWithPythonsColorsys) {
    std::ifstream in(std::string(ORVIK_SOURCE_DIR) + "/plotter/window/tests/fixtures/hsl_samples.txt");
    ASSERT_TRUE(in.good());
    int samples = 0;
    int r, g, b;
    double h, s, l;
    while (in >> r >> g >> b >> h >> s >> l) {
        const RGB16 colour = {uint16_t(r), uint16_t(g), uint16_t(b)};
        SCOPED_TRACE(Text(colour));
        // Whatever the caller held is replaced, black's hue and saturation
        // too.
        double hue = 123, saturation = 456, lightness = 789;
        dalvex::RgbToHsl(colour, &hue, &saturation, &lightness);
        const struct {
            const char* what;
            double ours, python;
        } parts[] = {{"hue", hue, h}, {"saturation", saturation, s}, {"lightness", lightness, l}};
        for (const auto& p : parts) {
            SCOPED_TRACE(p.what);
            EXPECT_EQ(p.ours, std::floor(p.ours));
            EXPECT_LE(p.ours, p.python * 65535 + 1e-6);
            EXPECT_GT(p.ours, p.python * 65535 - 1 - 1e-6);
        }
        // And back. The way back divides by 65536, and the hue kept in whole
        // steps moves a component by up to 6: a few units either way, where
        // a wrong sector would be off by thousands.
        RGB16 back;
        dalvex::HslToRgb(hue, saturation, lightness, &back);
        EXPECT_NEAR(back.red, r, 14);
        EXPECT_NEAR(back.green, g, 14);
        EXPECT_NEAR(back.blue, b, 14);
        ++samples;
    }
    EXPECT_EQ(samples, 83);

    const struct {
        RGB16 colour;
        double hue, saturation, lightness;
    } exact[] = {
        {{32768, 32768, 32768}, 0, 0, 32768},
        {{0, 0, 0}, 0, 0, 0},
        {kRed, 0, 65535, 32767},  // red reached from the magenta side wraps to 0
        {{0, 65535, 0}, 21845, 65535, 32767},
    };
    for (const auto& e : exact) {
        SCOPED_TRACE(Text(e.colour));
        double hue = -1, saturation = -1, lightness = -1;
        dalvex::RgbToHsl(e.colour, &hue, &saturation, &lightness);
        EXPECT_EQ(hue, e.hue);
        EXPECT_EQ(saturation, e.saturation);
        EXPECT_EQ(lightness, e.lightness);
    }
    RGB16 colour = kRed;
    dalvex::HslToRgb(4000, 65535, 0, &colour);
    EXPECT_EQ(Text(colour), "{0, 0, 0}") << "no lightness: black";
}

TEST_F(WindowPalette, ShadesKeepTheHueAndFallInSaturationAndLightness) {
    RGB16 shade = kRed;
    dalvex::ShadeColor(0, &shade);
    EXPECT_EQ(Text(shade), "{65534, 18464, 18464}");

    const RGB16 teal = {10000, 50000, 45000};
    double hue0, s0, l0;
    dalvex::RgbToHsl(teal, &hue0, &s0, &l0);
    for (int k : {0, 1, 50, 99}) {
        SCOPED_TRACE(k);
        RGB16 c = teal;
        dalvex::ShadeColor(k, &c);
        double hue, saturation, lightness;
        dalvex::RgbToHsl(c, &hue, &saturation, &lightness);
        EXPECT_NEAR(hue, hue0, 40 + 4000.0 * k / 99);  // fewer grey levels hold the hue less exactly
        EXPECT_NEAR(saturation, std::floor((1 - 0.01 * k) * 65535), 700);
        EXPECT_NEAR(lightness, std::floor((1 - 0.005 * k) * 42000), 3);
    }
    // Black and the greys have hue 0, as red has: their shades are red's.
    for (RGB16 grey : {RGB16{0, 0, 0}, RGB16{32768, 32768, 32768}}) {
        for (int k : {0, 37, 99}) {
            RGB16 a = grey, b = kRed;
            dalvex::ShadeColor(k, &a);
            dalvex::ShadeColor(k, &b);
            EXPECT_EQ(Text(a), Text(b)) << Text(grey) << " shade " << k;
        }
    }

    // The ramp takes shades 0 to 99 into entries 100 to 199 only.
    Paint({1, 2, 3});
    dalvex::FillShadeRamp(table_, kRed);
    EXPECT_TRUE(Same(Entries()[99], {1, 2, 3}));
    EXPECT_TRUE(Same(Entries()[200], {1, 2, 3}));
    for (int n = 100; n < 200; ++n) {
        RGB16 c = kRed;
        dalvex::ShadeColor(n - 100, &c);
        ASSERT_TRUE(Same(Entries()[n], c)) << n;
        ASSERT_EQ(Entries()[n].value, n);
    }
}

TEST_F(WindowPalette, TheTriangleRampDarkensTheTriangleColourTowardEntry100) {
    const RGB16 triangle = {52000, 30000, 12000};
    window_->settings.triangleRGB = triangle;
    double hue, saturation, lightness;
    dalvex::RgbToHsl(triangle, &hue, &saturation, &lightness);
    Paint({1, 2, 3});
    dalvex::FillTriangleRamp(table_);
    EXPECT_TRUE(Same(Entries()[99], {1, 2, 3}));
    EXPECT_TRUE(Same(Entries()[200], {1, 2, 3}));
    const struct {
        int entry;
        double lightnessFactor, saturationFactor;
    } cases[] = {{100, 0.3, 0.9}, {150, 0.65, 0.95}, {199, 0.993, 0.999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const ColorTableEntry& e = Entries()[c.entry];
        EXPECT_EQ(e.value, c.entry);
        double h, s, l;
        dalvex::RgbToHsl({e.red, e.green, e.blue}, &h, &s, &l);
        EXPECT_NEAR(h, hue, 60);
        EXPECT_NEAR(s, c.saturationFactor * saturation, 60);
        EXPECT_NEAR(l, c.lightnessFactor * lightness, 3);
    }
    // Lightness grows along the ramp.
    for (int n = 101; n < 200; ++n) {
        const ColorTableEntry &a = Entries()[n - 1], &b = Entries()[n];
        ASSERT_LE(a.red + a.green + a.blue, b.red + b.green + b.blue) << n;
    }
}

TEST_F(WindowPalette, AColourWaveFillsAtMost100EntriesFromItsColumns) {
    // 250 rows of (r, g, b): row i = (100 i, 200 i, 65535 - i), with NaN in
    // row 7 and values beyond 16 bits in row 8.
    const int rows = 250;
    std::vector<double> v(size_t(rows) * 3);
    for (int i = 0; i < rows; ++i) {
        v[size_t(i)] = 100.0 * i;
        v[size_t(i + rows)] = 200.0 * i;
        v[size_t(i + 2 * rows)] = 65535.0 - i;
    }
    v[size_t(7 + rows)] = kNaN;
    v[8] = 65537.9;
    v[size_t(8 + rows)] = -1;
    WaveHandle colours = standin::MakeWave("colours", v, nt::kFloat64, {rows, 3, 0, 0}).Block();
    // The marker wave: marker, size, then r, g, b in columns 2 to 4.
    std::vector<double> m(size_t(4) * 5, 0);
    for (int i = 0; i < 4; ++i) {
        m[size_t(i + 2 * 4)] = 1000.0 + i;
        m[size_t(i + 3 * 4)] = 2000.0 + i;
        m[size_t(i + 4 * 4)] = 3000.0 + i;
    }
    WaveHandle markers = standin::MakeWave("markers", m, nt::kFloat32, {4, 5, 0, 0}).Block();
    WaveHandle narrow = standin::MakeWave("narrow", {1, 2, 3, 4}, nt::kFloat64, {2, 2, 0, 0}).Block();
    window_->sources[8].wave = colours;
    window_->sources[3].wave = markers;
    window_->sources[4].wave = narrow;

    const RGB16 kept = {1, 2, 3};
    const struct {
        const char* what;
        int16_t slot;
        int firstUnchanged;
    } cases[] = {
        {"a colour wave of 250 rows", 8, 100},
        {"the marker wave", 3, 4},
        {"a wave of two columns", 4, 0},
        {"an empty slot", 5, 0},
        {"no such slot", 12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window_->settings.forceColorWave = c.slot;
        Paint(kept);
        dalvex::FillColorsFromWave(table_);
        for (int i = c.firstUnchanged; i < dalvex::kColorTableEntries; ++i)
            ASSERT_TRUE(Same(Entries()[i], kept)) << i;
    }
    window_->settings.forceColorWave = 3;
    Paint(kept);
    dalvex::FillColorsFromWave(table_);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Entries()[i].value, i);
        EXPECT_EQ(Text({Entries()[i].red, Entries()[i].green, Entries()[i].blue}),
                  Text({uint16_t(1000 + i), uint16_t(2000 + i), uint16_t(3000 + i)}));
    }

    window_->settings.forceColorWave = 8;
    Paint(kept);
    dalvex::FillColorsFromWave(table_);
    EXPECT_TRUE(Same(Entries()[0], {0, 0, 65535}));
    EXPECT_TRUE(Same(Entries()[99], {9900, 19800, 65436}));
    EXPECT_TRUE(Same(Entries()[7], kept)) << "a NaN leaves the entry";
    EXPECT_TRUE(Same(Entries()[8], {1, 65535, 65527})) << "truncated, then the low 16 bits";
}

// The plot table's layout puts the ramps over the named colours, the colour
// wave last, and the window's palette is made from the result.
TEST_F(WindowPalette, ThePlotTableTakesTheRampsAndTheWaveAndThePaletteShowsThem) {
    dalvex::PlotSettings& s = window_->settings;
    s.markerRGB = kRed;
    s.triangleRGB = {0, 40000, 20000};
    WaveHandle colours = standin::MakeWave("colours", std::vector<double>(3 * 3, 30000), nt::kFloat64,
                                           {3, 3, 0, 0}).Block();
    window_->sources[8].wave = colours;

    RGB16 shade100 = kRed;
    dalvex::ShadeColor(0, &shade100);
    const struct {
        const char* what;
        int16_t depthCue, triangleMode, colourWave;
        bool shades, triangle, wave;
    } cases[] = {
        {"the named colours alone", 0, 1, 0, false, false, false},
        {"depth cue", 1, 0, 0, true, false, false},
        {"depth cue and the triangle ramp", 1, 8 | 1, 0, false, true, false},
        {"the colour wave", 0, 0, 8, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.scatterDepthCue = c.depthCue;
        s.triangleColorMode = c.triangleMode;
        s.forceColorWave = c.colourWave;
        ASSERT_EQ(window_->RealizePalette(table_), 0);
        const ColorTableEntry* e = Entries();
        // "Grays" below the ramps and above them.
        EXPECT_EQ(e[99].red, e[99].blue);
        EXPECT_EQ(e[200].red, e[200].green);
        EXPECT_EQ(Same(e[100], shade100), c.shades);
        EXPECT_EQ(e[150].green > e[150].red, c.triangle);
        EXPECT_EQ(Same(e[2], {30000, 30000, 30000}), c.wave);
        EXPECT_TRUE(Same(e[209], s.backRGB));
        PALETTEENTRY p[2]{};
        ASSERT_EQ(GetPaletteEntries(window_->palette, 100, 1, &p[0]), 1u);
        ASSERT_EQ(GetPaletteEntries(window_->palette, 150, 1, &p[1]), 1u);
        EXPECT_EQ(p[0].peRed, e[100].red >> 8);
        EXPECT_EQ(p[1].peGreen, e[150].green >> 8);
    }
}

TEST_F(WindowPalette, TheSameCtabItemRefillsFromTheTableItHasWithoutLoadingIt) {
    ChooseItem(2);  // Rainbow
    window_->paletteChanged = 1;
    ASSERT_EQ(window_->RealizePalette(table_), 0);
    EXPECT_EQ(window_->lastColorTableItem, 2);
    EXPECT_EQ(window_->paletteChanged, 0);
    dalvex::ColorTable named = window_->colorTable;
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(Same(Entries()[0], {EntriesOf(named)[0].red, EntriesOf(named)[0].green, EntriesOf(named)[0].blue}));

    // The window's own copy is what the plot table is filled from again.
    EntriesOf(named)[5] = {5, 0x1234, 0x5678, 0x9ABC};
    Paint({1, 2, 3});
    HPALETTE before = window_->palette;
    ASSERT_EQ(window_->RealizePalette(table_), 0);
    EXPECT_EQ(window_->colorTable, named);
    EXPECT_TRUE(Same(Entries()[5], {0x1234, 0x5678, 0x9ABC}));
    EXPECT_EQ(Entries()[222].value, 222);
    EXPECT_NE(window_->palette, before) << "a new palette each time";
    PALETTEENTRY p{};
    ASSERT_EQ(GetPaletteEntries(window_->palette, 5, 1, &p), 1u);
    EXPECT_EQ(p.peRed, 0x12);
    EXPECT_EQ(p.peBlue, 0x9A);

    // Another item is loaded from the host.
    ChooseItem(3);
    ASSERT_EQ(window_->RealizePalette(table_), 0);
    EXPECT_EQ(window_->lastColorTableItem, 3);
    EXPECT_FALSE(Same(Entries()[5], {0x1234, 0x5678, 0x9ABC}));

    // A table the host cannot give: -2, the palette stays, and the item is
    // tried again next time.
    auto tables = std::move(host().ColorTables());
    host().ColorTables().clear();
    ChooseItem(4);
    before = window_->palette;
    Paint({1, 2, 3});
    EXPECT_EQ(window_->RealizePalette(table_), -2);
    EXPECT_EQ(window_->palette, before);
    EXPECT_TRUE(Same(Entries()[5], {1, 2, 3}));
    EXPECT_NE(window_->lastColorTableItem, 4);
    host().ColorTables() = std::move(tables);
    ASSERT_EQ(window_->RealizePalette(table_), 0);
    EXPECT_EQ(window_->lastColorTableItem, 4);
}

// On an 8-bit screen one palette serves every window: a new colour table
// draws the whole panel again; at more bits only the plot and the colour
// bar follow the command.
TEST_F(WindowPalette, AChosenColourTableRedrawsThePanelOnlyOnAPaletteScreen) {
    for (int depth : {8, 32}) {
        SCOPED_TRACE(depth);
        ASSERT_TRUE(standin::graphics::SetScreenDepth(depth));
        window_->panelRecord.Clear();
        ChooseItem(depth == 8 ? 5 : 6);
        standin::graphics::ClearRecordedCalls();
        standin::graphics::RecordCalls(true);
        EXPECT_EQ(dalvex::SetPaletteByIndex(depth == 8 ? 5 : 6, depth == 8 ? "BlueRedGreen" : "PlanetEarth"), 0);
        standin::graphics::RecordCalls(false);
        EXPECT_EQ(window_->settings.colorTableItem, depth == 8 ? 5 : 6);
        EXPECT_NE(window_->panelRecord.LastCommand(8213), nullptr);
        // The colour bar realised the window's palette from the new table.
        EXPECT_EQ(window_->lastColorTableItem, depth == 8 ? 5 : 6);
        bool sourceButton = false;
        for (const std::string& call : standin::graphics::RecordedCalls())
            sourceButton = sourceButton || call.find("\"Source\"") != std::string::npos;
        EXPECT_EQ(sourceButton, depth == 8) << "the Source button is drawn again";
    }
    dalvex::SetCurrentWindow(nullptr);
    EXPECT_EQ(dalvex::SetPaletteByIndex(2, nullptr), 0);
}

TEST_F(WindowPalette, OnlyAnotherWindowsPaletteChangeMarksTheWindowForAFullRedraw) {
    ASSERT_EQ(window_->RealizePalette(table_), 0);
    HWND hwnd = window_->Hwnd();
    const struct {
        const char* what;
        UINT message;
        WPARAM other;
        int32_t full;
    } cases[] = {
        {"its own palette change", WM_PALETTECHANGED, WPARAM(hwnd), 0},
        {"another window's", WM_PALETTECHANGED, WPARAM(GetParent(hwnd)), 1},
        {"becoming active", WM_QUERYNEWPALETTE, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window_->needsFullRedraw = 0;
        EXPECT_EQ(SendMessageA(hwnd, c.message, c.other, 0), 1);
        EXPECT_EQ(window_->needsFullRedraw, c.full);
        EXPECT_EQ(GetCurrentObject(window_->Port()->dc, OBJ_PAL), window_->palette);
    }
    // Without a palette nothing is done.
    HPALETTE kept = window_->palette;
    window_->palette = nullptr;
    window_->needsFullRedraw = 0;
    EXPECT_EQ(SendMessageA(hwnd, WM_PALETTECHANGED, WPARAM(GetParent(hwnd)), 0), 1);
    EXPECT_EQ(window_->needsFullRedraw, 0);
    window_->palette = kept;
}

TEST_F(WindowPalette, ANewDepthTellsThePlotAndTheColourBar) {
    window_->settings.BPP = 8;
    window_->sourceChanged = 0;
    window_->SetBitsPerPixel(8);
    EXPECT_EQ(window_->panelRecord.LastCommand(8213), nullptr);
    EXPECT_EQ(window_->sourceChanged, 0);
    window_->lastColorTableItem = 0;
    window_->SetBitsPerPixel(32);
    EXPECT_EQ(window_->settings.BPP, 32);
    // The plot view answers 8213 by letting its image go, which takes the
    // source-changed mark with it.
    EXPECT_EQ(window_->sourceChanged, 0);
    EXPECT_NE(window_->panelRecord.LastCommand(8213), nullptr);
    EXPECT_NE(window_->lastColorTableItem, 0) << "the colour bar realised the palette";
}

}  // namespace
}  // namespace dalvex_test

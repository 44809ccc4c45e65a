// The display's settings and the record of drawing calls.
#include "record.h"

#include <standin/gfx.h>

#include <mutex>

namespace standin::graphics {

namespace {

constexpr int kReservedAtEightBits = 20;
constexpr int kPaletteSize = 256;

// The fixed colours of an 8-bit display, first and last ten.
constexpr ::gfx::Rgb kFixedLow[10] = {
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128},
    {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
};
constexpr ::gfx::Rgb kFixedHigh[10] = {
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},
    {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

struct Display {
    int depth = 32;
    ::gfx::Palette system;
    bool recording = false;
    std::vector<std::string> calls;
};

// Built on first use, with 256 black, unreserved entries; the colours are filled in later by
// ResetSystemPalette.
Display& TheDisplay() {
    static Display display = [] {
        Display d;
        d.system.colors.resize(kPaletteSize);
        d.system.reserved.assign(kPaletteSize, false);
        return d;
    }();
    return display;
}

std::once_flag paletteMade;

// Runs on each SystemPalette call but fills the palette on the first only, so entries a caller
// changes through the reference last until a reset.
void MakePaletteOnce() { std::call_once(paletteMade, [] { ResetSystemPalette(); }); }

}  // namespace

bool SetScreenDepth(int bits) {
    if (bits != 8 && bits != 32) return false;
    TheDisplay().depth = bits;
    return true;
}

int ScreenDepth() { return TheDisplay().depth; }

// Follows the depth alone: the palette keeps its reserved marks when the depth is 32.
int ReservedColors() { return TheDisplay().depth == 8 ? kReservedAtEightBits : 0; }

::gfx::Palette& SystemPalette() {
    MakePaletteOnce();
    return TheDisplay().system;
}

void ResetSystemPalette() {
    ::gfx::Palette& p = TheDisplay().system;
    // Refilled in place, so a reference taken from SystemPalette still names the display's palette
    // after a reset.
    p.colors.assign(kPaletteSize, {});
    p.reserved.assign(kPaletteSize, false);
    for (int i = 0; i < 10; ++i) {
        p.colors[size_t(i)] = kFixedLow[i];
        p.colors[size_t(kPaletteSize - 10 + i)] = kFixedHigh[i];
        p.reserved[size_t(i)] = true;
        p.reserved[size_t(kPaletteSize - 10 + i)] = true;
    }
    // The cube takes entries 10 to 225, blue changing fastest: levels 1, 0, 2 land at 10 + 36 + 0
    // + 2 = 48, which is {51, 0, 102}.
    size_t next = 10;
    constexpr uint8_t kLevels[6] = {0, 51, 102, 153, 204, 255};
    for (uint8_t r : kLevels)
        for (uint8_t g : kLevels)
            for (uint8_t b : kLevels) p.colors[next++] = {r, g, b};
    // The 20 entries left, 226 to 245, become greys from 12 to 240, so the value fits a byte and
    // the high fixed colours stay untouched.
    for (int i = 1; next < size_t(kPaletteSize - 10); ++i) {
        uint8_t v = uint8_t(i * 12);
        p.colors[next++] = {v, v, v};
    }
}

void RecordCalls(bool on) { TheDisplay().recording = on; }
// Returns a copy, which later calls or a clear don't change.
std::vector<std::string> RecordedCalls() { return TheDisplay().calls; }
void ClearRecordedCalls() { TheDisplay().calls.clear(); }

void Reset() {
    Display& d = TheDisplay();
    d.depth = 32;
    d.recording = false;
    d.calls.clear();
    ResetSystemPalette();
}

}  // namespace standin::graphics

namespace gfx::detail {

bool Recording() { return standin::graphics::TheDisplay().recording; }
// Adds the line whatever the flag says; Canvas::Apply asks Recording first, which also saves
// building the text while the record is off.
void Record(std::string line) { standin::graphics::TheDisplay().calls.push_back(std::move(line)); }

}  // namespace gfx::detail

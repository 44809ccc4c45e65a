// Text in the current port with the built-in bitmap font, and the host's
// font numbers.
#include "ports.h"

#include <gfx/font.h>

#include <strings.h>

#include <cstring>
#include <string>

namespace standin::drawing {

namespace {

// Draws and measures text in the current port and translates between font names and numbers. The
// setters store font, size and face in the port, and TextStyleOf derives a style from the port
// afresh at each draw or measurement. Both drawing entry points end in DrawTextAtPen, which also
// advances the pen, so successive calls continue one line.
constexpr int kFontNameBuffer = 256;

// The fonts the host knows, by number; every one draws with the bitmap font.
constexpr const char* kFonts[] = {
    nullptr, "Chicago", "New York", "Geneva", "Monaco", "Times", "Helvetica", "Courier", "Symbol",
    "Arial", "Times New Roman", "Courier New", "MS Sans Serif", "System",
};
// Must stay the index of "Geneva" in kFonts, as gGenevaFontNumber hands it out.
constexpr int16_t kGeneva = 3;

void DrawTextAtPen(const std::string& text) {
    PortData* p = Current();
    if (p == nullptr) return;
    gfx::TextStyle style = TextStyleOf(p->port);
    Point at = p->port.pnLoc;
    // Advances before the target is asked for, so the pen moves even where nothing can be drawn;
    // the glyphs start at the saved place.
    p->port.pnLoc.h = int16_t(at.h + gfx::TextWidth(text, style));
    Target t;
    if (text.empty() || !TargetOf(*p, t)) return;
    // Text adds its glyphs to what is there, in the fore colour.
    gfx::Paint paint(ToRgb(p->port.rgbFgColor), ToRgb(p->port.rgbBgColor));
    // Only the two low mode bits count: 2 and 10 both leave 2. Whatever isn't srcXor there draws
    // as Or.
    paint.mode = (p->port.pnMode & 3) == srcXor ? gfx::Mode::Xor : gfx::Mode::Or;
    t.canvas->DrawText(t.Device(at), text, style, paint);
}

}  // namespace

}  // namespace standin::drawing

using namespace standin::drawing;

extern "C" {

int16_t gGenevaFontNumber = kGeneva;

void TextFont(int16_t font) {
    if (PortData* p = Current()) p->port.txFont = font;
}

void TextSize(int16_t size) {
    if (PortData* p = Current()) p->port.txSize = size;
}

void TextFace(int16_t face) {
    if (PortData* p = Current()) p->port.txFace = face;
}

void GetFontInfo(FontInfo* info) {
    if (info == nullptr) return;
    PortData* p = Current();
    gfx::FontMetrics m = gfx::MetricsFor(p ? TextStyleOf(p->port) : gfx::TextStyle{0, 0});
    *info = {int16_t(m.ascent), int16_t(m.descent), int16_t(m.advance), int16_t(m.leading)};
}

void drawstring(const char* text) {
    if (text) DrawTextAtPen(text);
}

void QZDrawText(const char* text, int16_t firstByte, int16_t byteCount) {
    // Negative counts must stop here, before size_t makes them huge. For "abcdef", start 2 and
    // count 3 draw "cde".
    if (text == nullptr || firstByte < 0 || byteCount <= 0) return;
    DrawTextAtPen(std::string(text + firstByte, size_t(byteCount)));
}

int16_t stringwidth(const char* text) {
    if (text == nullptr) return 0;
    PortData* p = Current();
    return int16_t(gfx::TextWidth(text, p ? TextStyleOf(p->port) : gfx::TextStyle{0, 0}));
}

int16_t getfnum(const char* name) {
    if (name == nullptr) return 0;
    // Starts at 1 because slot 0 is null; 0 means an unknown name.
    for (int16_t i = 1; i < int16_t(std::size(kFonts)); ++i)
        if (strcasecmp(kFonts[i], name) == 0) return i;
    return 0;
}

void getfontname(int16_t font, char* name) {
    if (name == nullptr) return;
    name[0] = '\0';
    if (font >= 1 && font < int16_t(std::size(kFonts))) {
        // strncpy pads with zeros, so name needs all 256 bytes even for a short font name.
        std::strncpy(name, kFonts[font], kFontNameBuffer - 1);
        name[kFontNameBuffer - 1] = '\0';
    }
}

void SetOutlinePreferred(int16_t preferred) { D().outlinePreferred = preferred != 0; }

}  // extern "C"

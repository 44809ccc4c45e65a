// The built-in bitmap font: 5 x 7 glyphs stretched over a cell whose size
// follows from the text size alone.
#include "glyphs.h"

#include <gfx/font.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace gfx {

namespace {

constexpr int kDefaultSize = 12;
constexpr int kGlyphWidth = 5;
constexpr int kGlyphRows = 7;
constexpr int kDescenderRows = 2;
constexpr int kBold = 1;
constexpr int kUnderline = 4;

// Letters whose drawings hang below the baseline by two rows.
bool Descends(char c) { return std::strchr("gjpqy", c) != nullptr && c != '\0'; }

int SizeOf(TextStyle style) { return style.size < 1 ? kDefaultSize : style.size; }

}  // namespace

FontMetrics MetricsFor(TextStyle style) {
    int s = SizeOf(style);
    FontMetrics m;
    m.ascent = std::max(1, (s * 8 + 5) / 10);
    m.descent = std::max(1, (s * 2 + 5) / 10);
    m.leading = s / 10;
    m.advance = std::max(2, (s * 6 + 5) / 10) + ((style.face & kBold) ? 1 : 0);
    return m;
}

int TextWidth(const std::string& text, TextStyle style) { return int(text.size()) * MetricsFor(style).advance; }

Spans TextSpans(Point baseline, const std::string& text, TextStyle style) {
    constexpr int kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
    return TextSpans(baseline, text, style, Rect{kLow, kLow, kHigh, kHigh});
}

// The glyphs are stretched over cells that grow with the size without
// bound, so only the rows and characters that meet the visible rectangle
// are looked at, and each glyph row is laid down as runs of its columns, not
// pixel by pixel: a text costs what its visible part costs.
Spans TextSpans(Point baseline, const std::string& text, TextStyle style, const Rect& visible) {
    Spans spans;
    if (visible.right <= visible.left || visible.bottom <= visible.top) return spans;
    const FontMetrics m = MetricsFor(style);
    const bool bold = (style.face & kBold) != 0;
    const bool underline = (style.face & kUnderline) != 0;
    // Bold widens each stroke, and an underline is as thick, by a pixel for
    // each default size the text's size holds (one up to twice the default),
    // so that text drawn larger keeps its weight; the glyph keeps a pixel of
    // its cell free on the right.
    const int weight = std::max(1, SizeOf(style) / kDefaultSize);
    const int stroke = bold ? 1 + weight : 1;  // pixels a glyph pixel covers across
    const int glyphPixels = std::max(1, m.advance - (bold ? 1 + weight : 1));
    const int64_t left = visible.left, right = visible.right;
    // Characters whose cells meet the visible columns, and the one before
    // them, whose bold stroke may reach one pixel past its cell.
    const int64_t count = int64_t(text.size());
    const int64_t firstChar = std::clamp<int64_t>((left - baseline.x) / m.advance - 1, 0, count);
    const int64_t endChar = std::clamp<int64_t>((right - baseline.x) / m.advance + 1, 0, count);
    // Pixel rows from the top of the cell: ascent rows above the baseline,
    // descent rows below.
    const int64_t top = std::max<int64_t>(0, int64_t(visible.top) - (int64_t(baseline.y) - m.ascent));
    const int64_t bottom =
        std::min<int64_t>(m.ascent + m.descent, int64_t(visible.bottom) - (int64_t(baseline.y) - m.ascent));
    const int underlineRow = m.ascent + (m.descent > 1 ? 1 : 0);
    std::vector<std::pair<int, int>> runs;
    auto add = [&](int64_t from, int64_t to) {
        from = std::max(from, left);
        to = std::min(to, right);
        if (from < to) runs.push_back({int(from), int(to)});
    };
    for (int64_t k = top; k < bottom; ++k) {
        // Grid row 0..8: seven above the baseline, two below.
        const int gridRow = k < m.ascent ? int(k * kGlyphRows / m.ascent)
                                         : kGlyphRows + int((k - m.ascent) * kDescenderRows / m.descent);
        runs.clear();
        for (int64_t i = firstChar; i < endChar; ++i) {
            const char c = text[size_t(i)];
            const int64_t x = baseline.x + i * m.advance;
            const unsigned char u = static_cast<unsigned char>(c);
            const uint8_t* glyph = detail::kGlyphs[(u >= 32 && u <= 126 ? u : '?') - 32];
            const int glyphRow = gridRow - (Descends(c) ? kDescenderRows : 0);
            if (glyphRow >= 0 && glyphRow < kGlyphRows) {
                const auto columnSet = [&](int column) { return (glyph[glyphRow] >> (kGlyphWidth - 1 - column)) & 1; };
                if (glyphPixels < kGlyphWidth) {
                    // Squeezed: a pixel covers several glyph columns, so that
                    // no column (the right stem of an H, say) is lost.
                    for (int p = 0; p < glyphPixels; ++p) {
                        const int first = p * kGlyphWidth / glyphPixels;
                        const int end = std::max(first + 1, (p + 1) * kGlyphWidth / glyphPixels);
                        bool set = false;
                        for (int column = first; column < end && !set; ++column) set = columnSet(column);
                        if (set) add(x + p, x + p + stroke);
                    }
                } else {
                    // Stretched: pixel p shows column p * 5 / glyphPixels, so
                    // column n covers the pixels from n * glyphPixels / 5 up.
                    for (int column = 0; column < kGlyphWidth; ++column) {
                        if (!columnSet(column)) continue;
                        const int64_t from = (int64_t(column) * glyphPixels + kGlyphWidth - 1) / kGlyphWidth;
                        const int64_t to = (int64_t(column + 1) * glyphPixels + kGlyphWidth - 1) / kGlyphWidth;
                        add(x + from, x + to - 1 + stroke);
                    }
                }
            }
            if (underline && k >= underlineRow && k < underlineRow + weight) add(x, x + m.advance);
        }
        if (runs.empty()) continue;
        std::sort(runs.begin(), runs.end());
        std::vector<std::pair<int, int>> merged;
        for (auto r : runs) {
            if (!merged.empty() && r.first <= merged.back().second) merged.back().second = std::max(merged.back().second, r.second);
            else merged.push_back(r);
        }
        spans.rows.push_back({int(baseline.y - m.ascent + k), std::move(merged)});
    }
    return spans;
}

}  // namespace gfx

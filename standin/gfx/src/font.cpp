// The built-in bitmap font: 5 x 7 glyphs stretched over a cell whose size
// follows from the text size alone.
#include "glyphs.h"

#include <gfx/font.h>

#include <algorithm>
#include <cstring>
#include <map>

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
    FontMetrics m = MetricsFor(style);
    bool bold = (style.face & kBold) != 0;
    int glyphPixels = std::max(1, m.advance - (bold ? 2 : 1));
    // Grid row (0..8: seven above the baseline, two below) of each pixel row.
    std::vector<std::pair<int, int>> rowMap;  // pixel row offset from the baseline, grid row
    for (int k = 0; k < m.ascent; ++k) rowMap.push_back({k - m.ascent, k * kGlyphRows / m.ascent});
    for (int k = 0; k < m.descent; ++k) rowMap.push_back({k, kGlyphRows + k * kDescenderRows / m.descent});
    std::map<int, std::vector<std::pair<int, int>>> rows;
    int x = baseline.x;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        const uint8_t* glyph = detail::kGlyphs[(u >= 32 && u <= 126 ? u : '?') - 32];
        int shift = Descends(c) ? kDescenderRows : 0;
        for (auto [dy, gridRow] : rowMap) {
            int glyphRow = gridRow - shift;
            if (glyphRow < 0 || glyphRow >= kGlyphRows) continue;
            for (int k = 0; k < glyphPixels; ++k) {
                // The glyph columns this pixel covers: one when the glyph is
                // stretched, several when it is squeezed, so that no column
                // (the right stem of an H, say) is lost in small sizes.
                int first = k * kGlyphWidth / glyphPixels;
                int end = std::max(first + 1, (k + 1) * kGlyphWidth / glyphPixels);
                bool set = false;
                for (int column = first; column < end && !set; ++column)
                    set = (glyph[glyphRow] >> (kGlyphWidth - 1 - column)) & 1;
                if (!set) continue;
                rows[baseline.y + dy].push_back({x + k, x + k + (bold ? 2 : 1)});
            }
        }
        if (style.face & kUnderline) rows[baseline.y + (m.descent > 1 ? 1 : 0)].push_back({x, x + m.advance});
        x += m.advance;
    }
    Spans spans;
    for (auto& [y, runs] : rows) {
        std::sort(runs.begin(), runs.end());
        std::vector<std::pair<int, int>> merged;
        for (auto r : runs) {
            if (!merged.empty() && r.first <= merged.back().second) merged.back().second = std::max(merged.back().second, r.second);
            else merged.push_back(r);
        }
        spans.rows.push_back({y, std::move(merged)});
    }
    return spans;
}

}  // namespace gfx

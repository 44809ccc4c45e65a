// The built-in bitmap font. Every font the host or the Windows layer knows
// draws with it, so text measures the same everywhere; the metrics depend
// only on the size (pixels) and the bold bit (standin/gfx/README.md).
#pragma once

#include <gfx/canvas.h>

#include <string>

namespace gfx {

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int leading = 0;
    int advance = 0;  // every character's width
    int Height() const { return ascent + descent; }
};

// A size below 1 is 12.
FontMetrics MetricsFor(TextStyle style);
int TextWidth(const std::string& text, TextStyle style);
// The pixels of the text with the pen at `baseline`.
Spans TextSpans(Point baseline, const std::string& text, TextStyle style);
// Only those of its pixels that lie in `visible`: the same pixels there,
// made at the cost of the visible part alone, however large the text.
Spans TextSpans(Point baseline, const std::string& text, TextStyle style, const Rect& visible);

}  // namespace gfx

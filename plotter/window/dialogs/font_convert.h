// The host describes a font by its number, a size in points and style bits;
// Windows by a LOGFONT. The annotation dialog, the window's tick-label font
// and the panel's "Font" button go from one to the other through these.
#pragma once

#include <windows.h>

#include <cstdint>

namespace dalvex {

// The host's style bits.
enum HostFontStyle : int32_t { kHostFontBold = 1, kHostFontItalic = 2, kHostFontUnderline = 4 };

// The weight a bold font has, and the only one read back as bold.
constexpr LONG kBoldFontWeight = 700;

// Height -size (the size taken as it is); the bold, italic and underline
// bits set weight 700, italic and underline, while clear bits leave those
// fields as they are; the face is the host's name of the font number, or
// the Geneva font's when the host has no name for it. 0, or -1 without a
// LOGFONT.
int32_t HostFontToLogFont(LOGFONTA* logFont, int32_t fontNumber, int32_t size, int32_t style);

// The size is -height x 72 / the screen's horizontal dots per inch, cut to
// an integer (so only a 72-dpi screen gives a size back unchanged); the
// style is 1 for weight 700 exactly, plus 2 for italic, plus 4 for
// underline; the font number is the host's number of the face name (0 for
// a name it does not know). 0, or -1 without a LOGFONT.
int32_t LogFontToHostFont(const LOGFONTA* logFont, int32_t* fontNumber, int32_t* size, int32_t* style);
// The same at a given horizontal resolution; a resolution of 0 or less
// gives size 0.
int32_t LogFontToHostFontAt(const LOGFONTA* logFont, int32_t dotsPerInch, int32_t* fontNumber, int32_t* size,
                            int32_t* style);

}  // namespace dalvex

// Host font descriptions and LOGFONTs.
#include "font_convert.h"

#include "drawing_helpers.h"
#include "shared_routines.h"

#include <orvik_host_drawing.h>

namespace dalvex {

namespace {

// getfontname writes up to 255 characters.
constexpr size_t kFontNameBytes = 256;

}  // namespace

int32_t HostFontToLogFont(LOGFONTA* logFont, int32_t fontNumber, int32_t size, int32_t style) {
    if (logFont == nullptr) return -1;
    logFont->lfHeight = -size;
    if (style & kHostFontBold) logFont->lfWeight = kBoldFontWeight;
    if (style & kHostFontItalic) logFont->lfItalic = 1;
    if (style & kHostFontUnderline) logFont->lfUnderline = 1;
    char name[kFontNameBytes] = "";
    getfontname(int16_t(fontNumber), name);
    if (name[0] == '\0') getfontname(gGenevaFontNumber, name);
    CopyTextCut(logFont->lfFaceName, sizeof logFont->lfFaceName, name);
    return 0;
}

int32_t LogFontToHostFont(const LOGFONTA* logFont, int32_t* fontNumber, int32_t* size, int32_t* style) {
    // The horizontal resolution is the upper half.
    return LogFontToHostFontAt(logFont, int32_t(uint32_t(GetScreenDpi()) >> 16), fontNumber, size, style);
}

int32_t LogFontToHostFontAt(const LOGFONTA* logFont, int32_t dotsPerInch, int32_t* fontNumber, int32_t* size,
                            int32_t* style) {
    if (logFont == nullptr) return -1;
    // Rounded to the nearest point, not cut: the font chooser gives the
    // nearest whole pixels of the size chosen (10 points are 13 pixels at 96
    // dots per inch), and a cut would read them back a point smaller (9.75:
    // 9). At 72 dots per inch or more every size comes back as chosen.
    *size = 0;
    if (dotsPerInch > 0) {
        const int64_t twice = -int64_t(logFont->lfHeight) * 72 * 2 / dotsPerInch;
        *size = int32_t(twice >= 0 ? (twice + 1) / 2 : -((-twice + 1) / 2));
    }
    *style = (logFont->lfWeight == kBoldFontWeight ? kHostFontBold : 0) | (logFont->lfItalic ? kHostFontItalic : 0) |
             (logFont->lfUnderline ? kHostFontUnderline : 0);
    // The face name is used up to its terminator or its 32nd byte.
    char face[LF_FACESIZE + 1] = "";
    CopyTextCut(face, sizeof face, logFont->lfFaceName);
    *fontNumber = getfnum(face);
    return 0;
}

}  // namespace dalvex

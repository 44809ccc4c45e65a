// gdi32: drawing, palettes, DIB sections.
#pragma once

#include <win32/base.h>

// The count includes the terminating null, so a face name holds at most 31 characters.
#define LF_FACESIZE 32

// Must stay above the include of gdi.h at the end, because CreateFontIndirectA there takes a
// LOGFONTA.
typedef struct tagLOGFONTA {
    // A negative height asks for character height, a positive one for cell height including
    // internal leading.
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *LPLOGFONTA;

static_assert(sizeof(LOGFONTA) == 60 && offsetof(LOGFONTA, lfItalic) == 20 &&
              offsetof(LOGFONTA, lfFaceName) == 28);

#define LOGFONT LOGFONTA

// Device contexts, drawing objects, palettes and bitmaps.
#include <win32/gdi.h>

// gdi32 and the painting part of user32: device contexts, drawing objects,
// palettes, DIB sections and stretched copies, text metrics, regions, and
// WM_PAINT. Over the raster stand-in; the rules are in standin/win32/README.md.
#pragma once

#include <win32/base.h>

// Any drawing object's handle, as Windows declares it.
typedef void* HGDIOBJ;
// A separate struct tag per handle type makes the compiler reject an HPEN where an HBITMAP is
// expected. Any of these pointers still converts to HGDIOBJ by itself, which is how one
// SelectObject and one DeleteObject serve them all; the way back from HGDIOBJ needs a cast.
struct HPEN__;
typedef HPEN__* HPEN;
struct HPALETTE__;
typedef HPALETTE__* HPALETTE;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
struct HRGN__;
typedef HRGN__* HRGN;

// Red lies in the lowest byte: RGB(0x12, 0x34, 0x56) gives 0x00563412. The BYTE casts drop higher
// bits, so a component of 256 turns into 0 instead of spilling into its neighbour.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
// For 0x00563412 the WORD cast leaves 0x3412 and the shift leaves 0x34.
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
// The top byte tells the kinds of COLORREF apart: 0 for plain RGB, 1 for a palette index, 2 for
// PALETTERGB. PALETTEINDEX(5) is 0x01000005, so reading it with GetRValue yields the index 5 and
// not a red value.
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
// RGB leaves the top byte zero, so this value cannot collide with a colour built by it.
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
#define HGDI_ERROR ((HANDLE)-1)

// ---- structures (i386 layouts) ---------------------------------------------

typedef struct tagPALETTEENTRY {
    // Red comes first here but blue comes first in RGBQUAD. Both are four bytes long, so a block
    // copy between them compiles and swaps red with blue; convert field by field.
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

// The entry array runs on past its declared length of one. A palette of 256 colours needs 4 + 256
// * 4 = 1028 bytes, which is sizeof(LOGPALETTE) plus 255 further entries.
typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *LPLOGPALETTE;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // A positive height means that the bottom row comes first in memory, a negative one that the
    // top row does. Rows are padded to four bytes: 10 pixels at 8 bits take 12 bytes, not 10.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // Zero stands for the full table of the bit depth, 256 entries at 8 bits, and not for an empty
    // table.
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Only the first colour is declared. An 8-bit image with a full table needs 40 + 256 * 4 =
    // 1064 bytes; with DIB_PAL_COLORS the table holds WORD palette indices instead of RGBQUADs.
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

typedef struct tagTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    // Internal leading is already part of tmHeight while external leading is not, so lines of text
    // are spaced by tmHeight + tmExternalLeading.
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *LPTEXTMETRICA;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

// The sizes hold for 4-byte pointers and longs. A build with other widths or packing stops here
// instead of passing misread structures around.
static_assert(sizeof(PALETTEENTRY) == 4);
static_assert(sizeof(LOGPALETTE) == 8 && offsetof(LOGPALETTE, palPalEntry) == 4);
static_assert(sizeof(BITMAPINFOHEADER) == 40 && offsetof(BITMAPINFOHEADER, biBitCount) == 14 &&
              offsetof(BITMAPINFOHEADER, biClrUsed) == 32);
static_assert(sizeof(BITMAPINFO) == 44);
// Eleven LONGs fill 44 bytes and nine BYTEs reach 53; three bytes of padding bring the size to 56.
static_assert(sizeof(TEXTMETRICA) == 56 && offsetof(TEXTMETRICA, tmFirstChar) == 44 &&
              offsetof(TEXTMETRICA, tmCharSet) == 52);
static_assert(sizeof(PAINTSTRUCT) == 64 && offsetof(PAINTSTRUCT, rcPaint) == 8);

// ---- constants -------------------------------------------------------------------

// GetDeviceCaps
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
// The RC_ values are bits to test with & in what GetDeviceCaps returns for RASTERCAPS; they are
// not indices to pass to it.
#define RC_BITBLT 0x0001
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

// GetStockObject
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// Palette entry flags
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

// DIBs
#define BI_RGB 0L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// Raster operations
#define SRCCOPY 0x00CC0020
// Bits 16 to 23 are the truth table of the operation, with source 0xCC and destination 0xAA. Or
// gives 0xEE as here, and gives 0x88 in SRCAND, exclusive or gives 0x66 in SRCINVERT, and the
// inverted source gives 0x33.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define NOTSRCCOPY 0x00330008
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// Regions
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

// Pens
#define PS_SOLID 0
#define PS_NULL 5

// Font weights
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700

// Background modes
#define TRANSPARENT 1
#define OPAQUE 2

// System colours (FillRect takes COLOR_x + 1 as a brush)
#define COLOR_SCROLLBAR 0
// Adding one keeps COLOR_SCROLLBAR, which is 0, from looking like a null brush: COLOR_BACKGROUND
// is passed as 2. The names in this group are defined again in user32.h, and the values must stay
// the same in both.
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_WINDOWTEXT 8
#define COLOR_WINDOWFRAME 6
#define COLOR_BTNSHADOW 16
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22

// ---- functions ---------------------------------------------------------------------

extern "C" {
// Device contexts.
HDC WINAPI GetDC(HWND window);
// Gives back a context from GetDC; one from CreateCompatibleDC goes to DeleteDC instead.
int WINAPI ReleaseDC(HWND window, HDC dc);
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
int WINAPI GetDeviceCaps(HDC dc, int index);
// Returns the object that was selected before. Keep it and select it back before deleting your own
// object or the context.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
HGDIOBJ WINAPI GetStockObject(int index);
BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
// Drawing may be batched, so flush before reading or writing the bits of a DIB section directly.
BOOL WINAPI GdiFlush(void);

// Brushes, pens and fonts.
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HPEN WINAPI CreatePen(int style, int width, COLORREF color);
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);

// Palettes.
HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// Acts on the palette last chosen with SelectPalette, so that call has to come first.
UINT WINAPI RealizePalette(HDC dc);
UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
UINT WINAPI GetSystemPaletteEntries(HDC dc, UINT start, UINT count, LPPALETTEENTRY entries);
UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF color);

// Bitmaps and copies.
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset);
int WINAPI StretchDIBits(HDC dc, int xDest, int yDest, int widthDest, int heightDest, int xSrc, int ySrc,
                         int widthSrc, int heightSrc, const void* bits, const BITMAPINFO* info, UINT usage,
                         DWORD rop);
BOOL WINAPI StretchBlt(HDC dest, int xDest, int yDest, int widthDest, int heightDest, HDC source, int xSrc,
                       int ySrc, int widthSrc, int heightSrc, DWORD rop);
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop);

// Regions.
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
int WINAPI GetRgnBox(HRGN region, LPRECT box);

// user32's painting.
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
// Call this before BeginPaint, which validates the update region and would leave nothing to fetch.
int WINAPI GetUpdateRgn(HWND window, HRGN region, BOOL erase);
BOOL WINAPI InvalidateRgn(HWND window, HRGN region, BOOL erase);
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL WINAPI DestroyIcon(HICON icon);
}  // extern "C"

#define CreateFontIndirect CreateFontIndirectA
#define GetTextMetrics GetTextMetricsA
#define TEXTMETRIC TEXTMETRICA

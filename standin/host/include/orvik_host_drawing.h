// The host's drawing in the manner of the classic toolbox: ports, the pen,
// shapes, text, regions, polygons, pictures, offscreen images, the mouse and
// the host's calls on windows. Rectangles are HostRect {top, left, bottom,
// right}; points are {v, h}; colours are three 16-bit components; text
// faces are the bits 1 bold, 2 italic, 4 underline. Included by orvik_host.h.
#pragma once

#include <orvik/host_rect.h>
#include <windows.h>

#include <cstdint>

struct RGBColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};
static_assert(sizeof(RGBColor) == 6);

// 8 rows of 8 pixels, the high bit leftmost.
struct Pattern {
    uint8_t pat[8];
};

struct FontInfo {
    int16_t ascent;
    int16_t descent;
    int16_t widMax;
    int16_t leading;
};

// Pen modes: the source modes 0-3 and the pattern modes 8-11 (patXor, 10,
// is the XOR pen); 4-7 and 12-15 are the same with the pattern inverted.
enum : int16_t {
    srcCopy = 0, srcOr = 1, srcXor = 2, srcBic = 3,
    patCopy = 8, patOr = 9, patXor = 10, patBic = 11,
};

// A region is a Windows region: the host's region routines and GetUpdateRgn
// take the same handles.
typedef HRGN RgnHandle;

// A polygon: a host block holding its size in bytes, its bounding box and
// its points, as OpenPoly ... ClosePoly recorded them.
#pragma pack(push, 1)
struct Polygon {
    int16_t polySize;
    HostRect polyBBox;
    Point polyPoints[1];
};
// A picture: a host block with its size and frame; the drawing is the host's.
struct Picture {
    int16_t picSize;
    HostRect picFrame;
};
#pragma pack(pop)
typedef Polygon** PolyHandle;
typedef Picture** PicHandle;

// The host's port record: where drawing goes and the drawing state. Ports of
// windows live as long as the host runs (a port whose window is gone draws
// nothing); offscreen ports until DisposOSPort; a picture's port while it
// records. The fields before `host` may be read by plug-ins.
struct GrafPort {
    HWND window;          // the window it draws in; null for offscreen and picture ports
    HDC dc;               // the device context all drawing goes through
    HostRect portRect;    // the port's rectangle in its own coordinates
    Point pnLoc;          // the pen's position
    Point pnSize;         // the pen's size: v is its height, h its width
    int16_t pnMode;
    Pattern pnPat;
    RGBColor rgbFgColor;
    RGBColor rgbBgColor;
    int16_t txFont;
    int16_t txFace;
    int16_t txSize;       // 0: the default size, 12
    RgnHandle clipRgn;    // the port's clip, in its own coordinates
    void* host;           // the host's own
};
typedef GrafPort* GrafPtr;
typedef GrafPtr WindowPtr;

// The offscreen image record of NewInitOSPortWin.
struct OffscreenPortRecord {
    HBITMAP image;        // the image's pixels (a DIB section), freed with DisposOSImage
    GrafPtr port;         // the port drawing into it; its DC is a memory DC holding the image
    GrafPtr returnPort;   // the port that was current when it was made; DisposOSPort returns to it
    HostRect bounds;      // the image's rectangle, in the coordinates of the port it was made for
    int32_t depth;        // bits per pixel
};

extern "C" {

// ---- ports ------------------------------------------------------------------------
void GetPort(GrafPtr* port);
void SetPort(GrafPtr port);
// A window's port, made when first asked for (null for no window). All three
// answer the same record.
WindowPtr GetWindowPtrFromHWND(HWND window);
GrafPtr GetGrafPtrFromHWND(HWND window);
// As GetWindowPtrFromHWND, with the drawing state set back to a new port's
// (pen 1 x 1 at 0, 0, patCopy, black on white, font 0, size 0, no clip).
GrafPtr InitGrafPortForHWND(HWND window);
HWND GetHWNDFromWindowPtr(WindowPtr window);

// ---- the pen and shapes in the current port -----------------------------------------
void PenSize(int16_t width, int16_t height);
void PenNormal(void);
void PenPat(const Pattern* pattern);
void PenMode(int16_t mode);
void MoveTo(int16_t h, int16_t v);
void Move(int16_t dh, int16_t dv);
void QZLineTo(int16_t h, int16_t v);
void WMLineTo(int16_t h, int16_t v);
void Line(int16_t dh, int16_t dv);
void PaintRect(const HostRect* r);
void EraseRect(const HostRect* r);
void QZFrameRect(const HostRect* r);
void QZInvertRect(const HostRect* r);
void PaintOval(const HostRect* r);
void FrameOval(const HostRect* r);
void EraseOval(const HostRect* r);
void PaintRoundRect(const HostRect* r, int16_t ovalWidth, int16_t ovalHeight);
void FrameRoundRect(const HostRect* r, int16_t ovalWidth, int16_t ovalHeight);
// Lines drawn between OpenPoly and ClosePoly are recorded, not drawn.
PolyHandle OpenPoly(void);
void ClosePoly(void);
void PaintPoly(PolyHandle poly);
void FramePoly(PolyHandle poly);
void KillPoly(PolyHandle poly);

// Colours: 16-bit components, of which drawing uses the high 8 bits.
void RGBForeColor(const RGBColor* color);
void RGBBackColor(const RGBColor* color);
void GetForeColor(RGBColor* color);
void GetBackColor(RGBColor* color);
COLORREF WinRGBfromMac(const RGBColor* color);
void MacRGBfromWin(COLORREF color, RGBColor* out);

// ---- rectangles and points --------------------------------------------------------
void QZSetRect(HostRect* r, int16_t left, int16_t top, int16_t right, int16_t bottom);
void QZOffsetRect(HostRect* r, int16_t dh, int16_t dv);
void WMOffsetRect(HostRect* r, int16_t dh, int16_t dv);
void InsetRect(HostRect* r, int16_t dh, int16_t dv);
int16_t QZPtInRect(Point point, const HostRect* r);
int16_t QZEqualRect(const HostRect* a, const HostRect* b);
// Port coordinates and screen coordinates.
void LocalToGlobal(Point* point);
void GlobalToLocal(Point* point);

// ---- clipping and updates --------------------------------------------------------------
RgnHandle NewRgn(void);
void DisposeRgn(RgnHandle region);
void ClipRect(const HostRect* r);
void GetClip(RgnHandle region);
void SetClip(RgnHandle region);
void InvalRect(const HostRect* r);
void BeginUpdate(WindowPtr window);
void EndUpdate(WindowPtr window);

// ---- text ----------------------------------------------------------------------------------
void TextFont(int16_t font);
void TextSize(int16_t size);
void TextFace(int16_t face);
void GetFontInfo(FontInfo* info);
// Draws at the pen, on its baseline, and moves the pen past the text.
void drawstring(const char* text);
void QZDrawText(const char* text, int16_t firstByte, int16_t byteCount);
int16_t stringwidth(const char* text);
// The host's font numbers: 0 for a name it does not know.
int16_t getfnum(const char* name);
// The font's name into a 256-byte buffer; empty for an unknown number.
void getfontname(int16_t font, char* name);
void SetOutlinePreferred(int16_t preferred);
extern int16_t gGenevaFontNumber;

// ---- the mouse and time ------------------------------------------------------------------
// Each call is a look at the mouse: it takes the next mouse sample the
// script queued (standin/host/README.md).
void GetMouse(Point* point);
int16_t StillDown(void);
int16_t Button(void);
// The double-click time in ticks.
uint32_t GetDblTime(void);

// ---- windows ---------------------------------------------------------------------------------
// The front plug-in window (the top visible child of the MDI client).
WindowPtr FrontWindow(void);
void SelectWindow(WindowPtr window);
void BringToFront(WindowPtr window);
// Behind `behind`, or behind every sibling when it is null.
void SendBehind(WindowPtr window, WindowPtr behind);
// The client area becomes width x height.
void SizeWindow(WindowPtr window, int16_t width, int16_t height, int16_t update);
// part 8 zooms out (maximises), 7 zooms back in.
void ZoomWindow(WindowPtr window, int16_t part, int16_t front);
void setwtitle(WindowPtr window, const char* title);
// The client area's top-left corner goes to the screen point (h, v).
void QZMoveWindow(WindowPtr window, int16_t h, int16_t v, int16_t front);
void QZShowWindow(WindowPtr window);

// ---- offscreen images --------------------------------------------------------------------
// Builds an offscreen image of the rectangle (a bottom-up DIB section of the
// depth, 1, 8 or 32, its colours from the palette), with a port whose
// coordinates are those of the rectangle. The current port stays. 0, or
// paramErr for a bad rectangle or depth, memFullErr when no image can be had.
int32_t NewInitOSPortWin(OffscreenPortRecord* record, const HostRect* rect, HWND owner, int32_t flags,
                         int32_t depth, HPALETTE palette);
// Copies the image 1:1 into the current port at its rectangle.
void StampOSPImage(OffscreenPortRecord* record);
// Disposes the port (not the image); makes the record's returnPort current
// when it is set.
void DisposOSPort(OffscreenPortRecord* record);
void DisposOSImage(HBITMAP image);
// With an offscreen port current: the address of the image's top row and the
// signed distance between rows (negative: rows lie bottom-up). Else null, 0.
void GetColorData(Ptr* topRow, int16_t* rowBytes);

// ---- pictures --------------------------------------------------------------------------------
// Starts recording: a picture port of the frame becomes current (with the
// drawing state of the port that was), and everything drawn until
// QZClosePicture goes into the picture. kind and resolution (dots per inch)
// are kept with it for writing it out.
PicHandle QZOpenPicture(const HostRect* frame, int32_t kind, int32_t resolution, int32_t flags, HPALETTE palette);
// Ends the recording and makes the port current again that was before.
void QZClosePicture(void);
// Replays the picture into the current port, scaled from its frame to the
// rectangle.
void QZDrawPicture(PicHandle picture, const HostRect* destination);
void QZKillPicture(PicHandle picture);
// Puts the picture on the clipboard, which then holds it alone as 'PICT': the
// picture in the form WritePICT writes into a file (a BMP file for kind 6, a
// PNG file for kind 7, an enhanced metafile for any other kind). The picture
// stays the caller's. 0; paramErr for a handle that is not one of the host's
// pictures (the clipboard keeps what it held); ioErr when the picture cannot
// be encoded.
int32_t CopyGraphics(PicHandle picture);
// Frees a colour table made as a relocatable block of the host.
void DisposeCTable(Handle table);

}  // extern "C"

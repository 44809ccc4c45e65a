// The drawing buffer of a plot: an offscreen port of the host's port model
// with 8-bit (or deeper) pixels and a Windows palette made from a colour
// table. The same object can carry a Windows DIB section instead, filled
// pixel by pixel and drawn with StretchDIBits.
#pragma once

#include "color_table.h"
#include "host_allocated.h"
#include "plot_settings.h"

#include <orvik/module_window.h>
#include <orvik_host.h>

#include <windows.h>

#include <cstdint>

namespace dalvex {

// The number types FillFromMatrix reads.
enum : int32_t {
    kMatrixFloat32 = 2,
    kMatrixFloat64 = 4,
};

class OffscreenImage {
public:
    DALVEX_HOST_ALLOCATED

    OffscreenImage();
    ~OffscreenImage();

    OffscreenImage(const OffscreenImage&) = delete;
    OffscreenImage& operator=(const OffscreenImage&) = delete;

    // Builds the offscreen port over the rectangle, `depth` bits per pixel,
    // with a palette made from the table. 0; -2 for a null rectangle or when
    // the host cannot make the port.
    int32_t Allocate(GrafPtr windowPort, const HostRect* rect, ColorTable table, int32_t depth);
    // An 8-bit 4 × 4 image around the point, every pixel 0; its port is left
    // current.
    int32_t AllocatePickBuffer(Point point);
    // 1 when any pixel byte is non-zero.
    int32_t AnyPixelSet();
    // Makes the image's port current and, unless `keep` is set or there is no
    // rectangle, paints the rectangle in the colour or, without one, erases it.
    void BeginDrawing(const HostRect* rect, int32_t keep, const RGB16* color);
    // Copies the image into the port: 1:1 without a rectangle or with the
    // image's own, else stretched into the rectangle.
    void CopyToPort(GrafPtr port, const HostRect* rect);
    void RestorePort();
    void SelectImagePort();
    void SelectSavedPort();
    // The top row's address and the image's sizes; row bytes = |row count|.
    int32_t GetPixels(Ptr* base, int32_t* height, int32_t* width, int32_t* depth, int32_t* padding);
    // The top row's address, keeping the signed row count as row bytes.
    Ptr GetPixelBase();
    int32_t RowBytes() const { return rowBytes; }
    int32_t Depth() const { return depth; }
    void GetSize(int32_t* w, int32_t* h) const {
        *w = width;
        *h = height;
    }
    // One 8-bit colour index per pixel from a row-major matrix of doubles
    // (number type 4) or floats (2): first + (v − low) × (last − first) /
    // (high − low), truncated, low byte.
    void FillFromMatrix(const void* values, double low, double high, int32_t numberType, int32_t first,
                        int32_t last);
    // The palette's colours with 16-bit components; 10033 without a palette.
    int32_t GetPaletteColors(RGB16* colors);
    int32_t AllocateDibSection(const HostRect* rect, ColorTable table, int32_t depth);
    void DrawDibSection(const HostRect* rect, HDC destination);
    // No picture is made on this platform.
    PicHandle MakePicture(int32_t kind);
    // An 8-bit image takes the table's colours for the indices its pixels
    // hold (the pixels stay as they are), as the grey point cloud needs the
    // grey ramp whatever the plot's colour table; nothing for another
    // depth, a null table or the table the image already has.
    void SetColorTable(ColorTable table);
    // The table the image's colours were last made from (null: none given).
    ColorTable Table() const { return table; }
    void BeginRowPass(int32_t rows, int32_t setting1, int32_t setting2);
    int32_t NoteRow(int32_t row);
    void EndRowPass();

    HWND ownerWindow = nullptr;  // never set: the port is made without one
    OffscreenPortRecord record{};
    HPALETTE palette = nullptr;
    HDC dibDC = nullptr;
    HBITMAP dibSection = nullptr;
    BITMAPINFO* bitmapInfo = nullptr;
    void* dibBits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t rowBytes = 0;
    int32_t rowPadding = 0;
    GrafPtr savedPort = nullptr;
    HostRect imageRect{};
    ColorTable table = nullptr;
};

// A new Windows palette with the table's colours (on 8-bit screens the
// system's reserved colours keep their places at both ends), or null when
// the palette's block cannot be had.
HPALETTE MakePaletteFromColorTable(ColorTable table);

// Bits per pixel of the screen.
int32_t ScreenBitsPerPixel();

// The plug-in-wide debug mode (keyword DEBUGMODE): with bit 0 set, drawing
// goes to the window instead of the offscreen image.
extern int32_t gDebugMode;

}  // namespace dalvex

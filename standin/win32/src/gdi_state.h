// State of the GDI part of the layer: drawing objects by handle, device
// contexts, the window surfaces and the screen.
#pragma once

#include <standin/win32_gdi.h>
#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace standin::win32 {

enum class GdiKind { Pen, Brush, Font, Palette, Bitmap, Region };

struct GdiObject {
    GdiKind kind;
    bool stock = false;
    // Pens and brushes: a colour, or none (the null pen and brush).
    std::optional<gfx::Rgb> color;
    int penWidth = 1;
    LOGFONTA font{};  // fonts
    std::vector<PALETTEENTRY> entries;  // palettes
    std::shared_ptr<gfx::Surface> surface;  // bitmaps
    gfx::Region region;  // regions
};

enum class DcKind { Window, Screen, Memory, Canvas };

struct DeviceContext {
    DcKind kind = DcKind::Memory;
    HWND window = nullptr;
    bool own = false;  // a window's own DC (CS_OWNDC): never released
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ palette = nullptr;
    HGDIOBJ bitmap = nullptr;  // memory DCs
    bool paletteBackground = false;
    POINT viewportOrigin{};
    std::shared_ptr<gfx::Surface> surface;  // what the canvas draws into
    std::shared_ptr<gfx::Canvas> canvas;
};

struct Gdi {
    std::map<uintptr_t, std::unique_ptr<GdiObject>> objects;
    std::map<uintptr_t, std::unique_ptr<DeviceContext>> dcs;
    uintptr_t nextObject = 0x00A10000;
    uintptr_t nextDc = 0x00D10000;
    std::map<int, HGDIOBJ> stock;
    std::map<HWND, std::shared_ptr<gfx::Surface>> windowSurfaces;
    std::map<HWND, HDC> ownDcs;
    std::shared_ptr<gfx::Surface> screen;
};

Gdi& G();
void ResetGdi();

GdiObject* Object(HGDIOBJ handle, GdiKind kind);
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object);
DeviceContext* Dc(HDC dc);
HDC AddDc(std::unique_ptr<DeviceContext> dc);
// Points the DC's canvas at what it draws into now (its window's surface at
// the client area's size, the screen, its bitmap).
void RefreshTarget(DeviceContext& dc);

// The system colours that brushes COLOR_x + 1 stand for.
gfx::Rgb SystemColor(int index);
gfx::Rgb ToRgb(COLORREF color);
// The colour of a brush handle: a brush object, or a system colour + 1;
// none for the null brush or an unknown handle.
std::optional<gfx::Rgb> BrushColor(HBRUSH brush);
// The built-in font's style for a font object.
gfx::TextStyle StyleOf(const GdiObject* font);

// A destroyed window's pixels and its own DC go with it.
void ForgetWindowDrawing(HWND window);
// The screen's surface, at the display's depth.
std::shared_ptr<gfx::Surface> ScreenSurface();
// A new window or screen surface's palette: the system palette at 8 bits.
void RefreshSystemPalettes();

// Painting (paint.cpp): a window shown or resized has all its client area
// to paint; the next WM_PAINT waiting for the main thread's queue.
void InvalidateWhole(HWND window);
bool TakePaint(MSG& msg, HWND filter, UINT min, UINT max, bool remove);
LRESULT DefaultPaint(HWND window, UINT message, WPARAM wParam);

}  // namespace standin::win32

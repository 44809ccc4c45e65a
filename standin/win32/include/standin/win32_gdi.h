// Control surface of the Windows layer's GDI, for the host stand-in and the
// tests: the pixels behind device contexts, windows and the screen, and
// snapshots of them. System code never includes this header.
#pragma once

#include <gfx/canvas.h>
#include <gfx/region.h>
#include <gfx/surface.h>
#include <windows.h>

#include <memory>
#include <optional>

namespace standin::win32 {

// Where a device context draws: its canvas, the surface behind it (none for
// a canvas that only records), the device position of its logical (0, 0),
// and its own clip in device coordinates (none: the whole surface).
struct DrawingTarget {
    gfx::Canvas* canvas = nullptr;
    std::shared_ptr<gfx::Surface> surface;
    POINT origin{};
    std::optional<gfx::Region> clip;
};
bool DrawingTargetOf(HDC dc, DrawingTarget* target);

// A device context that draws into any canvas (a picture being recorded);
// DeleteDC ends it. Its logical coordinates are the canvas's.
HDC CreateCanvasDC(std::shared_ptr<gfx::Canvas> canvas);

// The pixels of a window's client area, made (white, at the screen's depth)
// when first asked for and kept at the client area's size.
std::shared_ptr<gfx::Surface> WindowSurface(HWND window);
// What a person would see: the window's client area with its visible child
// windows over it, and the whole screen with every visible window.
gfx::Surface SnapshotWindow(HWND window);
gfx::Surface SnapshotScreen();

// The region, bitmap and palette behind GDI handles; null when the handle
// is not one.
gfx::Region* RegionOf(HRGN region);
std::shared_ptr<gfx::Surface> BitmapSurface(HBITMAP bitmap);
const gfx::Palette* PaletteOf(HPALETTE palette);

// A window's pending update (client coordinates) and whether its WM_PAINT
// is still to come.
gfx::Region UpdateRegionOf(HWND window);
bool PaintPending(HWND window);

}  // namespace standin::win32

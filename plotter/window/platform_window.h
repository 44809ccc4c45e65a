// The Windows side of a plot window: a hidden MDI child of the host's MDI
// client, of the class "QZ_VelmarWindow", bound to the host's port for it, so
// that all drawing goes through the host's port routines.
#pragma once

#include "host_allocated.h"
#include "window_placement.h"

#include <orvik/module_window.h>
#include <orvik_host.h>

#include <windows.h>

#include <cstdint>

namespace dalvex {

class PlatformWindow {
public:
    DALVEX_HOST_ALLOCATED

    // Registers the class when needed, makes the window and binds the port;
    // throws 1 when either cannot be had.
    PlatformWindow();
    // Destroys the MDI child through the host's MDI client.
    ~PlatformWindow();

    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;

    // Moves the window to a global position; a negative coordinate keeps the
    // current one.
    void MoveTo(int32_t h, int32_t v);
    // Sizes the content; a negative size keeps the current one. The size
    // messages this sends do not reach the plot window: the caller tells the
    // panel of the change.
    void Resize(int32_t width, int32_t height);
    // Between the user's size (7) and the zoomed size (8); as with Resize,
    // the caller tells the panel.
    void ToggleZoom();
    void SetTitle(const char* text);
    void ShowAndSelect();
    int32_t PortWidth();
    int32_t PortHeight();
    // The port's rectangle in its own coordinates (empty without a port).
    HostRect PortRect();
    void ClipToPort();
    void SetPortToWindow();
    // Places the window so that its content occupies the rectangle in points,
    // shown.
    void SetContentPoints(const double* rect) { SetWindowContentPoints(hwnd, rect, kPlaceShow); }

    GrafPtr port = nullptr;
    int16_t zoomState = 7;
    HWND hwnd = nullptr;
};

// The class the plot window makes; it adds nothing.
class PlotPlatformWindow : public PlatformWindow {};

// Bits per pixel of the current port's window; 0 when the port has no
// window or no DC.
int32_t ScreenDepth();

// Set around the program's own size changes: size messages are then taken
// without the minimum-size rule and without telling the window.
void SetResizingByProgram(int32_t on);

// The largest side of a plot window's client area, in pixels: its pixels
// at 32 bits (the deepest a screen or the plot's image has) then take
// 8192 x 8192 x 4 bytes = 256 MiB, the most an image may hold. A larger
// window would have no pixels and could not be drawn, nor its plot.
constexpr int32_t kLargestClientSide = 8192;

// The window procedure of every plot window: size messages below the
// panel's minimum client size (MinimumClientWidth/Height, none before a
// panel was built) put the window back to that minimum, and size messages
// past kLargestClientSide put it back to that.
LRESULT CALLBACK PlotWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Both corners of a rectangle of the current port in global coordinates.
void LocalRectToGlobalRect(const HostRect* rect, HostRect* out);

// The answer to the Windows palette messages: the current window's palette
// realised in the window's DC, in the background when asked; when another
// window changed the palette, the window repaints at its next idle.
void RealizeWindowPalette(HWND hwnd, HWND other, int32_t background);
// The current window's palette, or none.
HPALETTE CurrentWindowPalette();

// The window class's name.
constexpr char kPlotWindowClass[] = "QZ_VelmarWindow";

}  // namespace dalvex

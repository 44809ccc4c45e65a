// Placing and showing MDI children inside the host's MDI client, measuring
// them in pixels or in points (1/72 inch), and keeping a window reachable
// when a stored rectangle would put it outside the client area. Shared by the
// plot windows and the serial terminal window.
//
// Point rectangles are four doubles left, top, right, bottom; their vertical
// values carry an offset of 20 points.
#pragma once

#include <orvik/module_window.h>

#include <windows.h>

#include <cstdint>

// Bits of the state word of GetWindowNormalRect and GetWindowContentPoints.
enum : int32_t {
    kWindowStateVisible = 1,
    kWindowStateMinimized = 2,
};

// Bits of the flags of SetWindowNormalRect and SetWindowContentPoints: with
// neither bit the window ends hidden.
enum : int32_t {
    kPlaceShow = 1,      // shown normal (without it the window is hidden first)
    kPlaceMinimize = 2,  // shown minimised
};

// Directions of ConvertPixelsAndPoints; any other value changes nothing.
enum : int32_t {
    kPixelsToPoints = 0,
    kPointsToPixels = 1,
};

// The vertical offset of point rectangles.
constexpr double kPointsTopOffset = 20.0;

// The child the host's MDI client reports as active (WM_MDIGETACTIVE).
HWND GetActiveMdiChild();
// True when the window is not null and is the active MDI child.
bool IsActiveMdiChild(HWND hwnd);
// Shows the window and puts it on top of the z-order.
void ShowWindowOnTop(HWND hwnd);
// Hides the window; when it was the active child, the window behind it comes
// to the top.
void HideWindowPassActivation(HWND hwnd);
void SetWindowTitleText(HWND hwnd, const char* text);

// The window's normal (restored) rectangle and its state word.
void GetWindowNormalRect(HWND hwnd, HostRect* rect, int32_t* state);
// Places the window at the rectangle (pixels, the MDI client's coordinates).
void SetWindowNormalRect(HWND hwnd, const HostRect* rect, int32_t flags);

// Converts four doubles in place.
void ConvertPixelsAndPoints(int32_t direction, double* rect);
// The content rectangle of the window's normal placement, in points.
void GetWindowContentPoints(HWND hwnd, double* rect, int32_t* state);
// Places the window so that its content occupies the rectangle (points).
void SetWindowContentPoints(HWND hwnd, const double* rect, int32_t flags);

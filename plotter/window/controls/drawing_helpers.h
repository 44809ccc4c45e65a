// Small routines the window, the controls, the engine and the operations
// share: pictures, screen resolution, zero-filled memory, palette lookup,
// rectangle conversion, text case and mouse positions. They keep no state.
#pragma once

#include "plot_settings.h"

#include <orvik/module_window.h>
#include <orvik_host.h>

#include <windows.h>

#include <cstdint>

namespace dalvex {

// Starts recording a host picture of the rectangle at 72 dots per inch with
// the current plot window's palette; the host's QZClosePicture ends it.
PicHandle OpenPlotPicture(const HostRect* rect);

// The screen's logical dots per inch: horizontal in the high 16 bits,
// vertical in the low 16 bits.
int32_t GetScreenDpi();

// A zero-filled host block of `size` bytes (NewPtr), or null for a negative
// size or when the host has none; freed with DisposePtr.
Ptr NewClearedPtr(int32_t size);
// A zero-filled relocatable host block (NewHandle), or null for a negative
// size or when the host has none; freed with DisposeHandle.
Handle NewClearedHandle(int32_t size);

// The palette entry nearest to the colour.
int32_t NearestPaletteIndex(HPALETTE palette, const RGB16* color);

// The host rectangle as a Windows one; returns the output.
RECT* HostRectToRECT(RECT* out, const HostRect* rect);

// Each of `length` bytes from a to z lowered by 32; all other bytes stay.
void UpcaseText(char* text, int32_t length);

// True when both halves of the points are equal.
bool EqualPoints(Point a, Point b);

// The code when it is not 0, else the Windows last error.
int32_t ErrorOrLastError(int32_t code);

}  // namespace dalvex

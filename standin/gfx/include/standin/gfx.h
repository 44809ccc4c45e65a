// Control surface of the raster stand-in, for the Windows layer, the host
// stand-in and the tests: the display's settings and the record of drawing
// calls. System code never includes this header.
#pragma once

#include <gfx/surface.h>

#include <string>
#include <vector>

namespace standin::graphics {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kScreenDpi = 96;

// The display's depth: 32 (the start) or 8. False for any other.
bool SetScreenDepth(int bits);
int ScreenDepth();
// The fixed colours of an 8-bit display (20: the first and last 10 entries
// of the system palette); 0 on a 32-bit one.
int ReservedColors();
// The display's palette (256 entries) at 8 bits: the fixed colours at both
// ends, marked reserved, and the free entries between them.
::gfx::Palette& SystemPalette();
// The free entries as they start: a 6 x 6 x 6 colour cube, then greys.
void ResetSystemPalette();

// The record of drawing calls: while on, every call into any canvas adds
// "CANVAS: DESCRIPTION" (gfx::Op::Describe).
void RecordCalls(bool on);
std::vector<std::string> RecordedCalls();
void ClearRecordedCalls();

// Depth 32, the system palette as it starts, the record off and empty.
void Reset();

}  // namespace standin::graphics

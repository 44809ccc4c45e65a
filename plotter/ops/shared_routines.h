// Small routines the window, engine and dialog code share.
#pragma once

#include "color_table.h"
#include "plot_settings.h"

#include <orvik/module_window.h>
#include <orvik_host.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace dalvex {

// Every piece of drawing sets the foreground colour through this hook, set
// at start-up.
using ForegroundColorHook = void (*)(const RGB16* color);
extern ForegroundColorHook gSetForegroundColor;

// The foreground colour of the current port (host RGBForeColor); installed
// as the colour hook at start-up.
void SetForegroundRGB(const RGB16* color);

// A coordinate held to the host's 16-bit range, where it would otherwise
// wrap round to the other side.
inline int16_t ClampToInt16(int64_t value) { return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// A font size as the host's text routines take it: a size past their 16
// bits is the largest (or the lowest) they take, not the one its low bits
// would give.
inline int16_t HostTextSize(int32_t size) { return ClampToInt16(size); }

// The number of bits up to and including the highest set bit (0 for 0): a
// single-bit plot type gives its 1-based item (1 → 1, 2 → 2, 256 → 9).
int32_t BitLength(int32_t value);

// One output variable of a report: its name and whether it holds text.
struct OutputVariable {
    const char* name;
    bool text;
};

// 0 when every output variable can be set (there is none of its name in the
// current data folder, or a variable of its kind is there), else the host's
// 730 for the first that another kind of object holds. A report checks all
// of its outputs before it sets any, so that a refused one leaves every
// other as it was.
int32_t CheckOutputVariables(std::initializer_list<OutputVariable> outputs);

// A new zero-filled 256-entry colour table (2064 bytes, size field 255), or
// null when the host has no memory.
Handle NewColorTable256();

// Paints the rectangle in the colour, frames it in black and draws a
// one-pixel black shadow along its right and bottom edges, outside the frame.
void DrawColorSwatchBox(const HostRect* rect, const RGB16* color);

// Copies the text into a buffer of `size` bytes, cut to size - 1 bytes, and
// terminates it.
void CopyTextCut(char* to, size_t size, const char* from);

// The poll of long drawings and of the rotation loops: non-zero when the
// host reports that the user asked to stop.
int32_t DrawingAbortRequested();

// True while the key is held.
bool IsAltKeyDown();
bool IsShiftKeyDown();

// Called while the mouse is over the plot of the front window; the cursor
// stays as it is.
void SetPlotCursor(int32_t cursorId);

// The window events nobody answers.
int32_t IgnoreWindowEvent();

}  // namespace dalvex

// The scatter markers: 45 small routines that draw one shape each round the
// current pen location, inside the rectangle set by SetMarkerSize, on the
// 27 pen positions of the MarkerGrid. Shared by the plot engine and the
// marker preview of the scatter dialog.
#pragma once

#include "color_table.h"

#include <orvik_host.h>

#include <cstdint>

namespace dalvex {

// Number of routines in MarkerShapeTable (marker numbers 0..44).
constexpr int32_t kMarkerShapeCount = 45;

// The 27 pen positions of the marker routines, recomputed from the current
// pen by every routine before it draws.
struct MarkerGrid {
    struct Position {
        int32_t h;
        int32_t v;
    };
    Position point[27];
};

// The marker rectangle for half size s: (-s, -s, s, s), one pixel larger at
// the bottom and right when the current pen width is odd. Stays until the
// next call.
void SetMarkerSize(int32_t halfSize);
// The rectangle of the last SetMarkerSize.
const HostRect& MarkerRect();

// Points 0..8 (SetUpMarkerGrid) or all 27 (ExtendMarkerGrid) from the pen
// of the current port; points 0..8 are the same either way.
void SetUpMarkerGrid();
void ExtendMarkerGrid();
const MarkerGrid& CurrentMarkerGrid();

typedef void (*MarkerShapeRoutine)();
extern const MarkerShapeRoutine MarkerShapeTable[kMarkerShapeCount];

// Draws marker `number` round the current pen location; a number outside
// 0..44 draws nothing (the table has no routine for it).
void DrawMarkerShape(int32_t number);

// One scatter marker of pixel size t at the current pen location: t > 0
// sets the marker rectangle (only when t differs from *lastSize, which then
// becomes t) and draws the shape; t < 0 draws a one-pixel diagonal, Line by
// (1, 1); t = 0 draws nothing.
void DrawSizedMarker(int32_t number, double t, double* lastSize);

// The colour of a depth-cued marker: entry 100 + offset + index of the
// colour table (offset: the window's colour-index offset, 11 on screens of
// 8 bits or fewer), written to *out and made the foreground colour. The
// entry is kept inside the 256-entry table, so the deepest points of an
// 8-bit screen take its last entry instead of reading past it.
void SetDepthColorFromTable(ColorTable table, int32_t colourIndexOffset, int32_t index, RGB16* out);

}  // namespace dalvex

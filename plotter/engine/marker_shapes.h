// The scatter markers: 45 small routines that draw one shape each round the
// current pen location, inside the rectangle set by a MarkerDrawer's
// SetMarkerSize, on the 27 pen positions of its MarkerGrid. Shared by the plot engine and the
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

// The markers of one drawing: the marker rectangle and the grid of pen
// positions the shapes are drawn on. Each plot engine (and each preview)
// keeps its own, so that no size or grid carries from one window to
// another.
class MarkerDrawer {
public:
    // The marker rectangle for half size s: (-s, -s, s, s), one pixel larger
    // at the bottom and right when the current pen width is odd. Stays until
    // the next call.
    void SetMarkerSize(int32_t halfSize);
    // The rectangle of the last SetMarkerSize (held to 16 bits).
    HostRect MarkerRect() const;
    // The rectangle moved to the pen location, each side held to 16 bits.
    HostRect PlacedRect() const;

    // Points 0..8 (SetUpMarkerGrid) or all 27 (ExtendMarkerGrid) from the
    // pen of the current port; points 0..8 are the same either way.
    void SetUpMarkerGrid();
    void ExtendMarkerGrid();
    const MarkerGrid& CurrentMarkerGrid() const { return grid_; }

    // Draws marker `number` round the current pen location; a number
    // outside 0..44 draws nothing (the table has no routine for it).
    void DrawMarkerShape(int32_t number);

    // One scatter marker of pixel size t at the current pen location: t > 0
    // sets the marker rectangle (only when t differs from *lastSize, which
    // then becomes t) and draws the shape; t < 0 draws a one-pixel diagonal,
    // Line by (1, 1); t = 0 draws nothing.
    void DrawSizedMarker(int32_t number, double t, double* lastSize);

private:
    struct Box {
        int32_t top, left, bottom, right;
    };
    void Fill(int32_t count);

    Box box_ = {0, 0, 0, 0};
    MarkerGrid grid_ = {};
};

typedef void (*MarkerShapeRoutine)(MarkerDrawer&);
extern const MarkerShapeRoutine MarkerShapeTable[kMarkerShapeCount];

// The colour of a depth-cued marker: entry 100 + offset + index of the
// colour table (offset: the window's colour-index offset, 11 on screens of
// 8 bits or fewer), written to *out and made the foreground colour. The
// entry is kept inside the 256-entry table, so the deepest points of an
// 8-bit screen take its last entry instead of reading past it.
void SetDepthColorFromTable(ColorTable table, int32_t colourIndexOffset, int32_t index, RGB16* out);

}  // namespace dalvex

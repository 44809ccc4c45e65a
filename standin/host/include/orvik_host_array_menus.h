// The host's menus of cells: its colour menu (colour swatches, or the same
// colours as text items) and its marker menu, popped up with MyPopUpSelect.
// Included by orvik_host.h.
#pragma once

#include <orvik_host.h>

// An array menu. The host makes and frees it; a plug-in reads its fields
// and may set or clear the palette the cells are drawn with (the host frees
// only a palette it made itself).
struct ArrayMenuRecord {
    MenuHandle menu;     // the cells as the items of a host menu, from 1
    int16_t menuID;      // as asked for: 1300 the colours, 1301 the markers
    int16_t kind;        // 0 colours as text, 1 colour swatches, 2 markers
    int16_t cellWidth;   // in pixels
    int16_t cellHeight;
    int16_t columns;     // cells per row
    int16_t markedItem;  // the current choice, 0 for none
    HPALETTE palette;
};
typedef ArrayMenuRecord* ArrayMenuHandle;

extern "C" {

// The colour menu: kind 1 swatches, kind 0 the same colours as text items
// ("#RRGGBB"), with the cell nearest `current` (when given) marked. The
// colours are the 64 of four levels (0, 0x5555, 0xAAAA, 0xFFFF) of red,
// green and blue, red changing slowest. Answers the number of cells and
// sets *menu; 0 and no menu for another kind or when the host has no
// memory.
int32_t NewOrvikColorOrTextMenu(int32_t kind, const RGBColor* current, int16_t menuID, ArrayMenuHandle* menu);
// An empty array menu of that id; null when the host has no memory.
ArrayMenuHandle GetArrayMenu(int16_t menuID);
// Fills the menu with the 45 markers (cell n + 1 is marker n) in cells of
// `cellSize` pixels, 9 to a row, the current marker marked. 0, or paramErr
// for a menu that is none or a cell size below 1.
int32_t BuildMarkersArrayMenu(ArrayMenuHandle menu, int16_t cellSize, int16_t currentMarker, int16_t flags);
// The palette the menu's colours need: on a screen of 8 bits or fewer a new
// palette of the colour cells, kept in the record's palette field and freed
// with the menu; on a deeper screen, or for a menu without colours, none.
HPALETTE GetArrayMenuPalette(ArrayMenuHandle menu);
// Pops the menu up at the point (global coordinates) with `markedItem`
// (or, when 0, the menu's marked cell) under it; the user's choice comes as
// PopUpMenuSelect's does: the menu's id in the high and the cell in the low
// 16 bits, 0 for none.
int32_t MyPopUpSelect(ArrayMenuHandle menu, Point where, int16_t markedItem, int16_t flags);
// The colour of cell `itemCode` of a colour menu into *colour; answers the
// cell, or -1 (the colour unchanged) for a cell the menu does not have.
int32_t OrvikColorMenu(ArrayMenuHandle menu, int32_t itemCode, RGBColor* colour);
// The marker of a marker menu's cell (cell n + 1 is marker n); -1 for a
// cell that is no marker's.
int32_t ItemToMarker(int32_t itemCode);
void DisposeArrayMenu(ArrayMenuHandle menu);

}  // extern "C"

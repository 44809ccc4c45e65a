// The window's named colour table and palette.

#include "dalvex_errors.h"
#include "offscreen_image.h"
#include "panel_link.h"
#include "plot_color_table.h"
#include "plot_engine.h"
#include "plot_window.h"
#include "plot_window_manager.h"
#include "popup_menu_control.h"

#include <orvik/color_tables.h>
#include <orvik_host_drawing.h>

#include <cstdio>

namespace dalvex {

namespace {

// The colour-table choice the window shows: the Ctab popup's item and its
// text; false when the window's panel has no Ctab popup. A window without
// any panel controls reads its colour-table setting instead: the setting
// names the item, and the item's name is the host's table of that position
// (the popup lists the tables in the host's order).
bool CurrentColorTableChoice(const PlotWindow& window, int32_t* item, char* name) {
    name[0] = '\0';
    if (window.rootControl != nullptr) {
        auto* popup = dynamic_cast<PopupMenuControl*>(Control::FindById(window.rootControl, kControlColorTablePopup));
        if (popup == nullptr) return false;
        *item = popup->GetCurrentItem();
        if (*item > 0) popup->GetItemText(*item, name);
        return true;
    }
    if (ReadPanelPopup(kControlColorTablePopup, item, name)) return true;
    *item = window.settings.colorTableItem;
    if (*item > 0 && ColorTableNameAt(*item - 1, name) != 0) name[0] = '\0';
    return true;
}

// Below this depth the screen shows colours through one palette for all
// windows.
constexpr int32_t kDirectColorBits = 16;

}  // namespace

void PlotWindow::OnPaletteHandle(ColorTable table) {
    HPALETTE made = table != nullptr ? MakePaletteFromColorTable(table) : nullptr;
    if (made == nullptr) return;
    SelectWindowPalette(made);
    paletteChanged = 1;
}

void PlotWindow::SelectWindowPalette(HPALETTE made) {
    HPALETTE old = palette;
    palette = made;
    if (palette != nullptr) {
        HWND hwnd = Hwnd();
        HDC dc = GetDC(hwnd);
        HPALETTE previous = SelectPalette(dc, palette, FALSE);
        ::RealizePalette(dc);
        if (previous != nullptr && previous != palette && previous != old) DeleteObject(previous);
        ReleaseDC(hwnd, dc);
    }
    if (old != nullptr) DeleteObject(old);
}

int32_t PlotWindow::RealizePalette(ColorTable plotTable) {
    int32_t item = 0;
    char name[256];
    if (!CurrentColorTableChoice(*this, &item, name)) return kOutOfMemory;
    if (item > 0 && item != lastColorTableItem) {
        if (name[0] != '\0') {
            if (colorTable != nullptr) DisposeCTable(colorTable);
            colorTable = LoadNamedColorTable(name);
            if (colorTable == nullptr) {
                // Tried again at the next realisation.
                lastColorTableItem = 0;
                return kOutOfMemory;
            }
            lastColorTableItem = item;
            FillPlotColorTable(plotTable, colorTable);
        } else {
            lastColorTableItem = item;
        }
    } else if (item > 0) {
        FillPlotColorTable(plotTable, colorTable);
    }

    SelectWindowPalette(plotTable != nullptr ? MakePaletteFromColorTable(plotTable) : nullptr);
    paletteChanged = 0;
    return 0;
}

HPALETTE CurrentWindowPalette() {
    PlotWindow* window = CurrentWindow();
    return window != nullptr ? window->palette : nullptr;
}

void RealizeWindowPalette(HWND hwnd, HWND other, int32_t background) {
    HPALETTE current = CurrentWindowPalette();
    if (current == nullptr) return;
    GrafPtr port = GetGrafPtrFromHWND(hwnd);
    if (port == nullptr || port->dc == nullptr) return;
    SelectPalette(port->dc, current, background ? TRUE : FALSE);
    ::RealizePalette(port->dc);
    if (other == hwnd) return;
    GrafPtr saved;
    GetPort(&saved);
    PlotWindowManager* manager = TheWindowManager();
    if (PlotWindow* window = manager != nullptr ? manager->FindByHwnd(hwnd) : nullptr) {
        SetPort(window->Port());
        window->needsFullRedraw = 1;
    }
    SetPort(saved);
}

}  // namespace dalvex

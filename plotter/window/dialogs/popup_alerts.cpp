// Alerts and popup choosers.
#include "popup_alerts.h"

#include "plot_window.h"

#include <orvik/module_window.h>
#include <orvik_host.h>

#include <windows.h>

namespace dalvex {

namespace {

// The host's colour menu, with its colours drawn as swatches.
constexpr int16_t kColorMenuID = 1300;
constexpr int32_t kColorSwatchKind = 1;
// Items of the colour menu's rows: an answer's item code counts the cells of
// the menus after 1300 in rows of 32.
constexpr int32_t kCellsPerMenu = 32;

// Selects and realises the palette in the DC of the host's front window.
void RealizeInFrontWindow(HPALETTE palette) {
    HWND front = GetHWNDFromWindowPtr(FrontWindow());
    if (front == nullptr || palette == nullptr) return;
    HDC dc = GetDC(front);
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    ReleaseDC(front, dc);
}

}  // namespace

int32_t ConfirmClear() {
    return MessageBoxA(GetHostClientWindow(),
                       "Clearing cannot be reverted.  Are you sure that you want to clear the Dalvex?", "Dalvex",
                       MB_OKCANCEL);
}

int32_t ShowErrorMessage(const char*, const char*) { return -1; }

int32_t ShowAlertMessage(const char*) { return -1; }

int32_t PopUpColorMenu(Point point, RGB16* colour) {
    PlotWindow* window = CurrentWindow();
    GrafPtr savedPort;
    GetPort(&savedPort);
    LocalToGlobal(&point);

    RGBColor chosen = {colour->red, colour->green, colour->blue};
    ArrayMenuHandle menu = nullptr;
    if (NewOrvikColorOrTextMenu(kColorSwatchKind, &chosen, kColorMenuID, &menu) <= 0 || menu == nullptr) {
        SetPort(savedPort);
        return -1;
    }
    // On a display with a palette the swatches need their own colours: the
    // menu's palette stands in for the window's while the menu is up.
    menu->palette = nullptr;
    HPALETTE menuPalette = GetArrayMenuPalette(menu);
    HPALETTE windowPalette = window != nullptr ? window->palette : nullptr;
    const bool swapped = menuPalette != nullptr && FrontWindow() != nullptr;
    if (swapped) {
        if (window != nullptr) window->palette = menuPalette;
        RealizeInFrontWindow(menuPalette);
    }

    int32_t result = -1;
    const int32_t answer = MyPopUpSelect(menu, point, 0, 1);
    if (answer != 0) {
        const int32_t menuNumber = int32_t(uint32_t(answer) >> 16);
        const int32_t item = answer & 0xFFFF;
        result = OrvikColorMenu(menu, item + (menuNumber - kColorMenuID) * kCellsPerMenu, &chosen);
        if (result != -1) *colour = {chosen.red, chosen.green, chosen.blue};
    }

    DisposeArrayMenu(menu);
    if (swapped) {
        if (window != nullptr) window->palette = windowPalette;
        RealizeInFrontWindow(windowPalette);
    }
    SetPort(savedPort);
    return result;
}

int32_t ChooseOtherTickLabelSize() { return -1; }

}  // namespace dalvex

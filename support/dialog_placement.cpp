// Placing a dialog over a window: centred horizontally, 20 pixels below the
// window's top, pushed back inside the screen on the left, the right and the
// bottom (the top is not limited).
#include <orvik/module_window.h>

namespace {

constexpr LONG kDropBelowTop = 20;

}  // namespace

void PlaceDialogOverWindow(HWND dialog, HWND reference) {
    const LONG screenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    const LONG screenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    if (reference == nullptr) reference = GetHostClientWindow();
    RECT over{};
    GetWindowRect(reference, &over);

    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(dialog, &placement);
    const LONG width = placement.rcNormalPosition.right - placement.rcNormalPosition.left;
    const LONG height = placement.rcNormalPosition.bottom - placement.rcNormalPosition.top;

    RECT placed;
    placed.top = over.top + kDropBelowTop;
    placed.left = (over.left + over.right) / 2 - width / 2;
    placed.right = placed.left + width;
    placed.bottom = placed.top + height;
    if (placed.left < 0) {
        placed.left = 0;
        placed.right = width;
    }
    if (placed.right > screenWidth) {
        placed.right = screenWidth;
        placed.left = screenWidth - width;
    }
    if (placed.bottom > screenHeight) {
        placed.bottom = screenHeight;
        placed.top = screenHeight - height;
    }

    placement.flags = 0;
    placement.rcNormalPosition = placed;
    SetWindowPlacement(dialog, &placement);
}

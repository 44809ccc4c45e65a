// What Marvo's dialogs share: popups filled from the plug-in's menus, and
// items shown or hidden together.
#pragma once

#include <windows.h>

#include <cstdint>

namespace marvo {

// Fills the popup with the items of the plug-in's menu resource and selects
// item `selection` (from 1).
void FillPopupFromMenu(HWND dialog, int item, int32_t menuID, int32_t selection);

// Shows or hides the items.
void ShowDialogItems(HWND dialog, bool show, int first, int second);

// A modal dialog of the plug-in's resources over the host's window.
INT_PTR RunModalDialog(int32_t dialogID, HWND owner, DLGPROC procedure);

}  // namespace marvo

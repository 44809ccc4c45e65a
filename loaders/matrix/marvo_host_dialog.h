// Marvo's dialogs run on the host's dialog manager (its emulation of a
// classic one): these thin wrappers reach its routines, adding only what
// the plug-in's side needs (its own module, item ranges, its menus).
#pragma once

#include <orvik_host.h>

#include <cstdint>

namespace marvo {

// What the host answers when the user will do nothing more in a dialog.
constexpr int kNoMoreEvents = -1;

// Dialog resource `dialogID` of the plug-in, hidden until shown.
DialogPtr OpenHostDialog(int32_t dialogID);
void CloseHostDialog(DialogPtr dialog);
// The next item hit in the front dialog (no event filter).
int RunHostDialogEvent();
// The current port, to be made current again when the dialog closes.
GrafPtr GetCurrentHostPort();
void SetHostDialogButtonEnabled(DialogPtr dialog, int item, bool enabled);
// Turns on `selected` among the radio buttons first..last.
void SetHostRadioGroup(DialogPtr dialog, int first, int last, int selected);
bool GetHostCheckBox(DialogPtr dialog, int item);
void SelectHostEditItem(DialogPtr dialog, int item);
void SetHostDialogText(DialogPtr dialog, int item, const char* text);
void InitHostPopupMenus(DialogPtr dialog);
// The popup's menu: `menu`, or when it is null the plug-in's menu resource
// `menuID`; the host keeps the menu until the popups are disposed.
void SetHostPopupMenu(DialogPtr dialog, int item, MenuHandle menu, int32_t menuID, int selection);
int TrackHostPopupMenu(DialogPtr dialog, int item);
// The chosen item number (from 1) and, when `text` is given, its text (256
// bytes).
int GetHostPopupChoice(DialogPtr dialog, int item, char* text = nullptr);
void SelectHostPopupByText(DialogPtr dialog, int item, const char* text);
void SelectHostPopupItem(DialogPtr dialog, int item, int selection);
void DisposeHostPopupMenus(DialogPtr dialog);

// Shows or hides the items.
void ShowDialogItems(DialogPtr dialog, bool show, int first, int second);

}  // namespace marvo

// The wrappers of the host's dialog routines that Marvo's dialogs use.
#include "marvo_host_dialog.h"

#include <orvik/menus.h>
#include <orvik/module_window.h>

#include <initializer_list>

namespace marvo {

// Passes dialog work on to the host's dialog manager, narrowing item numbers to the 16 bits its
// routines take. A dialog opened here comes from the plug-in's own module, reports hit items
// through RunHostDialogEvent and ends with CloseHostDialog.
DialogPtr OpenHostDialog(int32_t dialogID) {
    return GetHelpfulDialog(GetOwnModuleHandle(), int16_t(dialogID));
}

void CloseHostDialog(DialogPtr dialog) { DisposeHelpfulDialog(dialog); }

int RunHostDialogEvent() {
    // The starting value is what callers get if the host stores no item.
    int16_t item = kNoMoreEvents;
    HelpfulDialog(nullptr, &item);
    return item;
}

GrafPtr GetCurrentHostPort() {
    GrafPtr port = nullptr;
    GetPort(&port);
    return port;
}

void SetHostDialogButtonEnabled(DialogPtr dialog, int item, bool enabled) {
    EnableButton(dialog, int16_t(item), enabled ? 1 : 0);
}

void SetHostRadioGroup(DialogPtr dialog, int first, int last, int selected) {
    // The host takes a count instead of a last item: buttons 5 to 8 pass 8 - 5 + 1 = 4.
    SetRadButGroup(dialog, int16_t(first), int16_t(last - first + 1), int16_t(selected));
}

bool GetHostCheckBox(DialogPtr dialog, int item) { return GetCheckBox(dialog, int16_t(item)) != 0; }

void SelectHostEditItem(DialogPtr dialog, int item) { SelectEditItem(dialog, int16_t(item)); }

void SetHostDialogText(DialogPtr dialog, int item, const char* text) {
    SetDText(dialog, int16_t(item), text);
}

void InitHostPopupMenus(DialogPtr dialog) { InitQelPopMenus(dialog); }

void SetHostPopupMenu(DialogPtr dialog, int item, MenuHandle menu, int32_t menuID, int selection) {
    // menuID matters only when no menu is given. If loading it fails too, the popup is left as it
    // was and the caller is not told.
    if (menu == nullptr) menu = LoadModuleMenu(menuID);
    if (menu == nullptr) return;
    SetQelPopMenu(dialog, int16_t(item), menu, int16_t(selection));
}

int TrackHostPopupMenu(DialogPtr dialog, int item) { return DoQelPopMenu(dialog, int16_t(item)); }

int GetHostPopupChoice(DialogPtr dialog, int item, char* text) {
    // Items count from 1, so a result of 0 means the host stored no selection.
    int16_t selection = 0;
    GetQelPopMenu(dialog, int16_t(item), &selection, text);
    return selection;
}

void SelectHostPopupByText(DialogPtr dialog, int item, const char* text) {
    SetQelPopMatch(dialog, int16_t(item), text);
}

void SelectHostPopupItem(DialogPtr dialog, int item, int selection) {
    SetQelPopItem(dialog, int16_t(item), int16_t(selection));
}

void DisposeHostPopupMenus(DialogPtr dialog) { KillQelPopMenus(dialog); }

void ShowDialogItems(DialogPtr dialog, bool show, int first, int second) {
    // Both items get the same state, first before second.
    for (int item : {first, second}) {
        if (show) ShowDialogItem(dialog, int16_t(item));
        else HideDialogItem(dialog, int16_t(item));
    }
}

}  // namespace marvo

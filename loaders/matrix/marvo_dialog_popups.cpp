// Popups and items of Marvo's dialogs.
#include "marvo_dialog_popups.h"

#include <orvik/dialog_controls.h>
#include <orvik/menus.h>
#include <orvik/module_window.h>

#include <orvik_host.h>

#include <string>

namespace marvo {

// Fills dialog popups from menu resources, toggles pairs of controls and opens modal dialogs. Item
// texts are joined with semicolons, so items A, B and C become "A;B;C"; when the menu does not
// load, the popup is still set up, with an empty list.
void FillPopupFromMenu(HWND dialog, int item, int32_t menuID, int32_t selection) {
    std::string list;
    if (MenuHandle menu = LoadModuleMenu(menuID)) {
        int32_t count = CountMItems(menu);
        for (int32_t i = 1; i <= count; ++i) {
            char text[256] = "";
            getmenuitemtext(menu, i, text);
            if (i > 1) list += ';';
            list += text;
        }
        ReleaseMenu(menu);
    }
    InitPopupMenuControl(dialog, item, list.c_str(), selection);
}

void ShowDialogItems(HWND dialog, bool show, int first, int second) {
    for (int item : {first, second}) {
        if (show) ShowDialogControl(dialog, item);
        else HideDialogControl(dialog, item);
    }
}

INT_PTR RunModalDialog(int32_t dialogID, HWND owner, DLGPROC procedure) {
    // A null owner falls back to the host's client window, which the dialog then disables while it
    // runs.
    return DialogBoxParamA(GetOwnModuleHandle(), MAKEINTRESOURCEA(dialogID),
                           owner != nullptr ? owner : GetHostClientWindow(), procedure, 0);
}

}  // namespace marvo

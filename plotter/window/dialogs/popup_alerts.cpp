// Alerts of the plot window.
#include "popup_alerts.h"

#include <orvik/module_window.h>

#include <windows.h>

namespace dalvex {

int32_t ConfirmClear() {
    return MessageBoxA(GetHostClientWindow(),
                       "Clearing cannot be reverted.  Are you sure that you want to clear the Dalvex?", "Dalvex",
                       MB_OKCANCEL);
}

}  // namespace dalvex

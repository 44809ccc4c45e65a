// Running a settings dialog: the constructor of each dialog shows its
// template modally over the host's client window with itself as the
// dialog's object, and returns when the dialog has ended.
#pragma once

#include "modal_dialog.h"

#include <orvik/module_window.h>

#include <windows.h>

namespace dalvex {

inline void RunModalDialog(ModalDialog* dialog) {
    DialogBoxParamA(GetOwnModuleHandle(), MAKEINTRESOURCEA(dialog->templateId), GetHostClientWindow(),
                    ModalDialogProc, reinterpret_cast<LPARAM>(dialog));
}

}  // namespace dalvex

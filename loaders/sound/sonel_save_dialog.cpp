// The Save WAV File dialog (dialog 1100), opened from the menu item "Save WAV
// Sound File...". Its command text comes from BuildSonelsaveCommandText
// (sonel_rules.h).
#include "sonel_operations.h"

namespace sonel {

// The dialog is run once the Windows layer's dialogs and the support
// library's dialog-item routines are there; until then the menu item does
// nothing.
int32_t ShowSaveSoundDialog(HMODULE module) {
    (void)module;
    return 0;
}

}  // namespace sonel

// The file layer's two services in the plug-in: the host's busy cursor and a
// Windows message box.
#include "sound_platform.h"

#include <orvik/text_utilities.h>

#include <windows.h>

namespace sonel {

bool ConfirmSuspiciousChunk(const char* text) {
    // Task-modal and without an owner: the command waits for the answer.
    return MessageBoxA(nullptr, text, "wioFileOpen", MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL) == IDYES;
}

void AdvanceSoundBusyCursor() { AdvanceBusyCursor(); }

}  // namespace sonel

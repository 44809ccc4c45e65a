// The file layer's two services in the plug-in: the host's busy cursor and a
// Windows message box.
#include "sonel_support.h"
#include "sound_platform.h"

namespace sonel {

bool ConfirmSuspiciousChunk(const char* text) {
    // Task-modal and without an owner: the command waits for the answer.
    return MessageBoxA(nullptr, text, "wioFileOpen",
                       pending::kMbYesNo | pending::kMbIconExclamation | pending::kMbTaskModal) ==
           pending::kIdYes;
}

void AdvanceSoundBusyCursor() { AdvanceBusyCursor(); }

}  // namespace sonel

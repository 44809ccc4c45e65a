// One reset for the kernel32, advapi32, DDE and C-runtime modules.
#include "system_services.h"

namespace standin::win32 {

void ResetSystemServices() {
    ResetCrtStreams();
    ResetFiles();
    ResetPaths();
    ResetRegistry();
    ResetAtoms();
    ResetGlobalMemory();
    ResetProcess();
    ResetErrorTexts();
}

}  // namespace standin::win32

// One reset for the kernel32, advapi32, DDE and C-runtime modules.
#include "system_services.h"

#include <standin/win32_serial.h>

namespace standin::win32 {

void ResetSystemServices() {
    ResetCrtStreams();
    ResetFiles();
    ResetSerialPorts();
    ResetPaths();
    ResetRegistry();
    ResetAtoms();
    ResetGlobalMemory();
    ResetProcess();
    ResetErrorTexts();
}

}  // namespace standin::win32

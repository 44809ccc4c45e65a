// The setup is not kept yet: nothing is read from or written to the
// preferences or experiments, a record handed back is left as it is, and the
// settings dialog does not open. Each answers as a service nobody serves.
#include "srx_setup.h"

#include "srx_errors.h"

namespace srx {

int32_t ReadSetupFromPreferences() { return kNotServed; }

int32_t SaveSetupToPreferences() { return kNotServed; }

Handle BuildSetupRecord() { return nullptr; }

int32_t ApplySetupRecord(Handle, int32_t) { return kNotServed; }

int32_t RunSettingsDialog(int16_t, int16_t*) { return kNotServed; }

}  // namespace srx

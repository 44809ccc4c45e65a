// The setup SRX keeps between sessions and with experiments (port roles,
// every port's settings, the terminal window's place, the save-with-
// experiment choice), and the settings dialog that edits it.
#pragma once

#include <orvik/host_record.h>

#include <cstdint>

namespace srx {

// The setup from the preferences: 0 when one was applied, else why not.
int32_t ReadSetupFromPreferences();
// The current setup into the preferences; the first error.
int32_t SaveSetupToPreferences();
// The settings dialog: 0 when the user clicked OK (the ports and roles are
// then changed and *saveSetup holds the new choice), -1 when it ended
// otherwise, another code when it could not run.
int32_t RunSettingsDialog(int16_t saveSetup, int16_t* newSaveSetup);

}  // namespace srx

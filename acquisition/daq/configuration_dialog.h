// The configuration dialogs: dialog 1201 "Acqor Configuration", opened by
// the menu item "Configure Acqor...", which turns its settings into command
// text and runs it, and dialog 1206 "Save and Load Acqor Configurations".
#pragma once

#include "configuration_commands.h"

#include <windows.h>

#include <cstdint>

namespace acqor {

// The dialog's settings, kept for the plug-in's lifetime.
extern ConfigurationDialogState DialogState;

// Runs dialog 1201 modally over the host's window; -1 when it ended with
// Cancel, else 0.
int32_t RunConfigurationDialog();

// What Do It (1), To Cmd Line (3) and To Clip (4) do with the settings.
void DeliverConfiguration(int32_t button);

// Runs dialog 1206 over its owner.
void RunConfigurationsDialog(HWND owner);

// The settings of the stored configuration of exactly that name, after the
// defaults; only the defaults when there is none.
void LoadStoredConfiguration(const char* name, ConfigurationDialogState* state);

}  // namespace acqor

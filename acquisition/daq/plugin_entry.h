// The plug-in's start-up and message entry, its one operation Acqor_Test,
// and the alert of the configuration code.
#pragma once

#include <orvik_host.h>

#include <cstdint>

namespace acqor {

// What main (and Go) do with the record handle.
void AcqorStartUp(Handle record);

// The registered message entry.
void AcqorMessageEntry();

// Operation `index` of the operation list, parsed from the running command:
// one test reading of analog input channel 0 of a slot.
int32_t Acqor_Test(int32_t index);

// 1 when the background acquisition holds the wave.
int32_t IsWaveHeld(Handle wave);

// A message box without owner: "Acqor Tools Configuration Error".
void ShowConfigurationAlert(const char* text);

}  // namespace acqor

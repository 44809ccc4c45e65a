// The dispatcher of the 88 external functions, the plug-in mode and the two
// gates that decide whether a function may run.
#pragma once

#include "function_table.h"

#include <cstdint>

namespace acqor {

enum : int32_t {
    kModeNormal = 0,
    kModeReplay = 1,       // the automatic configuration replays "Current"
    kModeDialogDoIt = 2,   // the configuration dialog's Do It text runs
    kModeDialogFailed = 3, // an error was seen during that text
};

extern int32_t AcqorMode;

using AcqorFunction = int32_t (*)(FunctionParams& params);

// The function that runs for an index; null for one that has no code yet
// (it answers -1).
AcqorFunction FunctionAt(int32_t index);

// Message 14: the function `index` with its parameter block; the answer to
// the host.
int32_t CallAcqorFunction(int32_t index, void* block);

// Message 15: 0 for every function, so the host always sends message 14.
int32_t AcqorFunctionAddress(int32_t index);

int32_t fAcqor_Mode(FunctionParams& params);

}  // namespace acqor

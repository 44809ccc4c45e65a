// The board reset that every other function waits for, and demo mode, in
// which the plug-in runs without a board or a driver.
#pragma once

#include "function_table.h"

#include <cstdint>

namespace acqor {

// Non-zero: demo mode. Switched only by fAcqor_SetDemoMode.
extern int32_t DemoMode;

// 0, 10067 for a driver too old, or 10009 with the driver's status in
// `status` (an error below 0, a warning above).
int32_t ResetBoard(int16_t slot, int32_t& status);

int32_t fAcqor_BoardReset(FunctionParams& params);
int32_t fAcqor_SetDemoMode(FunctionParams& params);

}  // namespace acqor

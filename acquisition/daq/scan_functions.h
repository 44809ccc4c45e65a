// The external functions that acquire analog input into waves, and the two
// idle routines that carry background acquisitions on.
#pragma once

#include "function_table.h"

namespace acqor {

int32_t fAcqor_ScanWaves(FunctionParams& params);
int32_t fAcqor_ScanAsyncStart(FunctionParams& params);
int32_t fAcqor_ScanWavesCheck(FunctionParams& params);
int32_t fAcqor_ScanCheckandGet(FunctionParams& params);
int32_t fAcqor_ScanWavesRepeat(FunctionParams& params);
int32_t fAcqor_StopFillRepeat(FunctionParams& params);
int32_t fAcqor_ResetScan(FunctionParams& params);
int32_t fAcqor_ScanOnce(FunctionParams& params);

// One poll of a background scan: 1 done, 0 running, -1 failed, with the
// error code and driver status of a failure. From idle, the completion or
// error command runs; otherwise the caller records the error.
int32_t IdleAsyncScan(int16_t slot, bool fromIdle, int32_t& errorCode, int32_t& status);

// One poll of a repeated fill: a new buffer of data goes into the waves and
// the completion command runs.
void IdleRepeatScan(int16_t slot);

}  // namespace acqor

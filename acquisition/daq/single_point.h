// Single readings and writes: the input and output configuration, one
// reading or write of a channel, the triggered reading and the shortest
// interval scans and waveform generation accept.
#pragma once

#include "function_table.h"

namespace acqor {

// Seconds; 0 until set, so that no interval is refused.
extern double UpdateLimit;

int32_t fAcqor_InputConfig(FunctionParams& params);
int32_t fAcqor_OutputConfig(FunctionParams& params);
int32_t fAcqor_ReadChan(FunctionParams& params);
int32_t fAcqor_WriteChan(FunctionParams& params);
int32_t fAcqor_ReadTrig(FunctionParams& params);
int32_t fAcqor_ReadCheck(FunctionParams& params);
int32_t fAcqor_SetUpdateLimit(FunctionParams& params);

}  // namespace acqor

// The interval counters of the boards that have them: set a counter's mode
// and count, read it, reset it. No state of their own.
#pragma once

#include "function_table.h"

namespace acqor {

int32_t fAcqor_ICTR_Setup(FunctionParams& params);
int32_t fAcqor_ICTR_Read(FunctionParams& params);
int32_t fAcqor_ICTR_Reset(FunctionParams& params);

}  // namespace acqor

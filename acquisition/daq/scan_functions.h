// The external functions that acquire analog input into waves.
#pragma once

#include "function_table.h"

namespace acqor {

int32_t fAcqor_ResetScan(FunctionParams& params);

}  // namespace acqor

// The names and values of the driver's parameter constants, which the
// command language cannot reach otherwise: procedures pass
// fAcqor_Param_Constant("ND_COUNTER_0") where a routine wants ND_COUNTER_0.
#pragma once

#include "function_table.h"

#include <cstdint>

namespace acqor {

struct ParamConstant {
    const char* name;
    int32_t value;
};

constexpr int kParamConstantCount = 216;

// The constants in the order they are searched, then the end row
// {"Unknown Constant", -1} that answers for a name or value not found.
extern const ParamConstant ParamConstantTable[kParamConstantCount + 1];

int32_t fAcqor_Param_Constant(FunctionParams& params);
int32_t fAcqor_Param_ConstantName(FunctionParams& params);

}  // namespace acqor

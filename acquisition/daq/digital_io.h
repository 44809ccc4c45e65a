// The digital lines, ports and groups, one driver routine per function. In
// demo mode a port and a group read back a counting value, and a line
// alternates.
#pragma once

#include "function_table.h"

#include <cstdint>

namespace acqor {

// Shared by the demo answers of the port and group functions.
extern uint32_t DemoDigitalValue;
// Flipped by every demo reading of a line.
extern int32_t DemoLineState;

int32_t fAcqor_DIG_Line_Config(FunctionParams& params);
int32_t fAcqor_DIG_In_Line(FunctionParams& params);
int32_t fAcqor_DIG_Out_Line(FunctionParams& params);
int32_t fAcqor_DIG_Port_Config(FunctionParams& params);
int32_t fAcqor_DIG_In_Port(FunctionParams& params);
int32_t fAcqor_DIG_Out_Port(FunctionParams& params);
int32_t fAcqor_DIG_Grp_Config(FunctionParams& params);
int32_t fAcqor_DIG_Grp_Mode(FunctionParams& params);
int32_t fAcqor_DIG_Grp_Status(FunctionParams& params);
int32_t fAcqor_DIG_In_Group(FunctionParams& params);
int32_t fAcqor_DIG_Out_Group(FunctionParams& params);

}  // namespace acqor

// Signal routing, calibration, the MIO settings and the device information,
// which need a driver of version 4.8 or later: a driver without the routine
// makes the function answer 10067, whose text names the version.
#pragma once

#include "function_table.h"

namespace acqor {

int32_t fAcqor_Select_Signal(FunctionParams& params);
int32_t fAcqor_Calibrate_1200(FunctionParams& params);
int32_t fAcqor_Calibrate_E_Series(FunctionParams& params);
int32_t fAcqor_MIO_Config(FunctionParams& params);
int32_t fAcqor_Get_DAQ_Device_Info(FunctionParams& params);
int32_t fAcqor_Set_DAQ_Device_Info(FunctionParams& params);

}  // namespace acqor

// The event counters of the older boards (the fAcqor_CTR_ functions) and the
// general-purpose counters of the later ones (fAcqor_GPCTR_), whose buffered
// counting fills the counter's buffer for fAcqor_GPCTR_Retrieve_Data.
#pragma once

#include "function_table.h"

#include <cstdint>

namespace acqor {

// The count demo readings of an event counter give.
extern uint32_t DemoEventCount;

int32_t fAcqor_CTR_Config(FunctionParams& params);
int32_t fAcqor_CTR_EvCount(FunctionParams& params);
int32_t fAcqor_CTR_EvRead(FunctionParams& params);
int32_t fAcqor_CTR_FOUT_Config(FunctionParams& params);
int32_t fAcqor_CTR_Period(FunctionParams& params);
int32_t fAcqor_CTR_Pulse(FunctionParams& params);
int32_t fAcqor_CTR_Reset(FunctionParams& params);
int32_t fAcqor_CTR_Restart(FunctionParams& params);
int32_t fAcqor_CTR_Square(FunctionParams& params);
int32_t fAcqor_CTR_State(FunctionParams& params);
int32_t fAcqor_CTR_Stop(FunctionParams& params);

int32_t fAcqor_GPCTR_Change_Parameter(FunctionParams& params);
int32_t fAcqor_GPCTR_Config_Buffer(FunctionParams& params);
int32_t fAcqor_GPCTR_Control(FunctionParams& params);
int32_t fAcqor_GPCTR_Set_Application(FunctionParams& params);
int32_t fAcqor_GPCTR_Watch(FunctionParams& params);
int32_t fAcqor_GPCTR_Retrieve_Data(FunctionParams& params);
int32_t fAcqor_GPCTR_Counting_Finished(FunctionParams& params);

}  // namespace acqor

// Waveform generation: waves played out of the analog outputs by the board's
// update clock, continuously or once, and the functions that pause, resume,
// release and observe the generator.
#pragma once

#include "function_table.h"

#include <cstdint>

namespace acqor {

int32_t fAcqor_WaveformGen(FunctionParams& params);
int32_t fAcqor_WFStop(FunctionParams& params);
int32_t fAcqor_WFRestart(FunctionParams& params);
int32_t fAcqor_WFReset(FunctionParams& params);
int32_t fAcqor_WF_Check(FunctionParams& params);

// The code written for `volts` on an output channel: volts x counts per
// volt truncated, plus the channel's code offset, held within the channel's
// counts. The clamping happens before the code is narrowed to 16 bits, so
// that a large value gives the end of the range it lies beyond.
int16_t WaveformCode(double volts, const struct OutputChannelSettings& channel);

}  // namespace acqor

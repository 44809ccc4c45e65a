// Trenel's seven external functions, in the order of its function list, and
// the dispatch by index. Each takes its parameter block and returns 0, a host
// error code or a Trenel error code; the answer goes to the block's result.
#pragma once

#include "trenel_params.h"

#include <cstdint>

namespace trenel {

enum TrenelFunctionIndex : int32_t {
    kDeleteCyclesIndex = 0,
    kEventFreqIndex = 1,
    kMakeCycleWaveIndex = 2,
    kRectIntegrateIndex = 3,
    kWindowDiscrIndex = 4,
    kInstFreqIndex = 5,
    kCrossCorrTimesIndex = 6,
    kTrenelFunctionCount = 7,
};

int32_t DeleteCycles(DeleteCyclesParams* p);
int32_t EventFreq(EventFreqParams* p);
int32_t MakeCycleWave(MakeCycleWaveParams* p);
int32_t RectIntegrate(RectIntegrateParams* p);
int32_t WindowDiscr(WindowDiscrParams* p);
int32_t InstFreq(InstFreqParams* p);
int32_t CrossCorrTimes(CrossCorrTimesParams* p);

// Runs function `index` on the block; 2003 for an index outside the list.
int32_t DispatchFunction(int32_t index, void* block);

}  // namespace trenel

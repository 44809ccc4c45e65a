#include "trenel_errors.h"
#include "trenel_functions.h"

namespace trenel {

namespace {

using FunctionCall = int32_t (*)(void* block);

template <class Params, int32_t (*Function)(Params*)>
int32_t Call(void* block) {
    return Function(static_cast<Params*>(block));
}

// By index in the function list.
constexpr FunctionCall kFunctions[kTrenelFunctionCount] = {
    &Call<DeleteCyclesParams, DeleteCycles>,
    &Call<EventFreqParams, EventFreq>,
    &Call<MakeCycleWaveParams, MakeCycleWave>,
    &Call<RectIntegrateParams, RectIntegrate>,
    &Call<WindowDiscrParams, WindowDiscr>,
    &Call<InstFreqParams, InstFreq>,
    &Call<CrossCorrTimesParams, CrossCorrTimes>,
};

}  // namespace

int32_t DispatchFunction(int32_t index, void* block) {
    // The whole 32-bit index counts: an index of 65536 is no function.
    if (index < 0 || index >= kTrenelFunctionCount) return kErrNoSuchFunction;
    // Without its parameter block a call has no arguments to read and no
    // result slot to write: nothing is called, as in the other analysis
    // plug-ins.
    if (block == nullptr) return 0;
    return kFunctions[index](block);
}

}  // namespace trenel

#include "interval_counters.h"

#include "board_reset.h"
#include "counter_buffers.h"
#include "driver_calls.h"

#include <nidaq_driver.h>

namespace acqor {

namespace {

constexpr int32_t kErrCounterSetting = 10048;
constexpr double kDemoCount = 13335;

}  // namespace

// None of these compares the slot with the configured board's.

// (slot, counter, mode, count, fifth setting): a count of 1, or one outside
// 0 to 65535, cannot be loaded.
int32_t fAcqor_ICTR_Setup(FunctionParams& params) {
    BeginCall(params, 0);
    const int32_t count = LongParam(params, 3);  // no number converts to the lowest integer
    if (count < 0 || count > 65535 || count == 1) return FailCall(params, kErrCounterSetting, 1);
    NumberArguments n(params);
    const int16_t slot = n.Short(0), counter = n.Short(1), mode = n.Short(2), setting = n.Short(4);
    if (!NumbersFit(params, n, 1)) return 0;
    // The counter counts in the mode it is set up in, until it is set up
    // again.
    if (DemoMode == 0)
        if (const int16_t status = ICTR_Setup(slot, counter, mode, uint16_t(count), setting))
            return DriverFailed(params, status, 1);
    BeginCounterActivity(CounterFamily::Interval, slot, counter);
    return 0;
}

// (slot, counter) -> the count
int32_t fAcqor_ICTR_Read(FunctionParams& params) {
    BeginCall(params, 0);
    NumberArguments n(params);
    const int16_t slot = n.Short(0), counter = n.Short(1);
    if (!NumbersFit(params, n, kNaNResult)) return 0;
    if (!CounterActivityOnDriver(CounterFamily::Interval, slot, counter)) {
        params.SetResult(kDemoCount);
        return 0;
    }
    uint32_t count = 0;
    const int16_t status = ICTR_Read(slot, counter, &count);
    if (status != 0) return DriverFailed(params, status, kNaNResult);
    params.SetResult(count);
    return 0;
}

// (slot, counter, state): any state but 0 is passed as 1.
int32_t fAcqor_ICTR_Reset(FunctionParams& params) {
    BeginCall(params, 0);
    NumberArguments n(params);
    const int16_t slot = n.Short(0), counter = n.Short(1), state = n.Switch(2);
    if (!NumbersFit(params, n, 1) || !CounterActivityOnDriver(CounterFamily::Interval, slot, counter)) return 0;
    const int16_t status = ICTR_Reset(slot, counter, state);
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

}  // namespace acqor

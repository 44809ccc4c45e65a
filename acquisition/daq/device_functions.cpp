#include "device_functions.h"

#include "board_reset.h"
#include "driver_calls.h"

#include <nidaq_driver.h>

namespace acqor {

namespace {

constexpr double kNotApplicable = 26400;  // ND_NOT_APPLICABLE

}  // namespace

// Each checks the slot, then reads its numbers; the voltages go to the
// driver as they are.

// (slot, signal, source, source modifier)
int32_t fAcqor_Select_Signal(FunctionParams& params) {
    BeginCall(params, 0);
    if (!SlotIsConfigured(params, 1)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0);
    const uint32_t signal = n.Long(1), source = n.Long(2), modifier = n.Long(3);
    if (!NumbersFit(params, n, 1) || DemoMode != 0) return 0;
    const int16_t status = Select_Signal(slot, signal, source, modifier);
    return status != 0 ? DriverFailed(params, status, 1, true) : 0;
}

// (slot, operation, save new calibration, EEPROM location, calibration
// reference channel, ground reference channel, DAC 0 channel, DAC 1 channel,
// calibration reference volts, reference volts)
int32_t fAcqor_Calibrate_1200(FunctionParams& params) {
    BeginCall(params, 0);
    if (!SlotIsConfigured(params, 1)) return 0;
    NumberArguments n(params);
    int16_t values[8];
    for (int i = 0; i < 8; ++i) values[i] = n.Short(i);
    if (!NumbersFit(params, n, 1) || DemoMode != 0) return 0;
    const int16_t status = Calibrate_1200(values[0], values[1], values[2], values[3], values[4], values[5],
                                          values[6], values[7], params.Number(8), params.Number(9));
    return status != 0 ? DriverFailed(params, status, 1, true) : 0;
}

// (slot, operation, set of calibration constants, reference volts): the
// result of a driver failure is the driver's status.
int32_t fAcqor_Calibrate_E_Series(FunctionParams& params) {
    BeginCall(params, 0);
    if (!SlotIsConfigured(params, 1)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0);
    const uint32_t operation = n.Long(1), constants = n.Long(2);
    if (!NumbersFit(params, n, 1) || DemoMode != 0) return 0;
    const int16_t status = Calibrate_E_Series(slot, operation, constants, params.Number(3));
    return status != 0 ? DriverFailed(params, status, status, true) : 0;
}

// (slot, dither, use multiplexer)
int32_t fAcqor_MIO_Config(FunctionParams& params) {
    BeginCall(params, 0);
    if (!SlotIsConfigured(params, 1)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0), dither = n.Short(1), multiplexer = n.Short(2);
    if (!NumbersFit(params, n, 1) || DemoMode != 0) return 0;
    const int16_t status = MIO_Config(slot, dither, multiplexer);
    return status != 0 ? DriverFailed(params, status, 1, true) : 0;
}

// (slot, information type) -> value. It may run before a board reset, but
// the slot is compared with the configured one, which is 0 until then.
int32_t fAcqor_Get_DAQ_Device_Info(FunctionParams& params) {
    BeginCall(params, kNaNResult);
    if (!SlotIsConfigured(params, kNaNResult)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0);
    const uint32_t item = n.Long(1);
    if (!NumbersFit(params, n, kNaNResult)) return 0;
    if (DemoMode != 0) {
        params.SetResult(kNotApplicable);
        return 0;
    }
    uint32_t value = 0;
    const int16_t status = Get_DAQ_Device_Info(slot, item, &value);
    if (status != 0) return DriverFailed(params, status, kNaNResult, true);
    params.SetResult(value);
    return 0;
}

// (slot, information type, value)
int32_t fAcqor_Set_DAQ_Device_Info(FunctionParams& params) {
    BeginCall(params, 0);
    if (!SlotIsConfigured(params, 1)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0);
    const uint32_t item = n.Long(1), value = n.Long(2);
    if (!NumbersFit(params, n, 1) || DemoMode != 0) return 0;
    const int16_t status = Set_DAQ_Device_Info(slot, item, value);
    return status != 0 ? DriverFailed(params, status, 1, true) : 0;
}

}  // namespace acqor

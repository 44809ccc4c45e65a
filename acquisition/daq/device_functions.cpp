#include "device_functions.h"

#include "board_reset.h"
#include "driver_calls.h"

#include <nidaq_driver.h>

namespace acqor {

namespace {

constexpr double kNotApplicable = 26400;  // ND_NOT_APPLICABLE

uint32_t UnsignedParam(const FunctionParams& params, int i) { return uint32_t(LongParam(params, i)); }

}  // namespace

// (slot, signal, source, source modifier)
int32_t fAcqor_Select_Signal(FunctionParams& params) {
    BeginCall(params, 0);
    if (!SlotIsConfigured(params, 1) || DemoMode != 0) return 0;
    const int16_t status = Select_Signal(ShortParam(params, 0), UnsignedParam(params, 1), UnsignedParam(params, 2),
                                         UnsignedParam(params, 3));
    return status != 0 ? DriverFailed(params, status, 1, true) : 0;
}

// (slot, operation, save new calibration, EEPROM location, calibration
// reference channel, ground reference channel, DAC 0 channel, DAC 1 channel,
// calibration reference volts, reference volts)
int32_t fAcqor_Calibrate_1200(FunctionParams& params) {
    BeginCall(params, 0);
    if (!SlotIsConfigured(params, 1) || DemoMode != 0) return 0;
    const int16_t status =
        Calibrate_1200(ShortParam(params, 0), ShortParam(params, 1), ShortParam(params, 2), ShortParam(params, 3),
                       ShortParam(params, 4), ShortParam(params, 5), ShortParam(params, 6), ShortParam(params, 7),
                       params.Number(8), params.Number(9));
    return status != 0 ? DriverFailed(params, status, 1, true) : 0;
}

// (slot, operation, set of calibration constants, reference volts): the
// result of a failure is the driver's status.
int32_t fAcqor_Calibrate_E_Series(FunctionParams& params) {
    BeginCall(params, 0);
    if (!SlotIsConfigured(params, 1) || DemoMode != 0) return 0;
    const int16_t status = Calibrate_E_Series(ShortParam(params, 0), UnsignedParam(params, 1),
                                              UnsignedParam(params, 2), params.Number(3));
    return status != 0 ? DriverFailed(params, status, status, true) : 0;
}

// (slot, dither, use multiplexer)
int32_t fAcqor_MIO_Config(FunctionParams& params) {
    BeginCall(params, 0);
    if (!SlotIsConfigured(params, 1) || DemoMode != 0) return 0;
    const int16_t status = MIO_Config(ShortParam(params, 0), ShortParam(params, 1), ShortParam(params, 2));
    return status != 0 ? DriverFailed(params, status, 1, true) : 0;
}

// (slot, information type) -> value. It may run before a board reset, but
// the slot is compared with the configured one, which is 0 until then.
int32_t fAcqor_Get_DAQ_Device_Info(FunctionParams& params) {
    BeginCall(params, kNaNResult);
    if (!SlotIsConfigured(params, kNaNResult)) return 0;
    if (DemoMode != 0) {
        params.SetResult(kNotApplicable);
        return 0;
    }
    uint32_t value = 0;
    const int16_t status = Get_DAQ_Device_Info(ShortParam(params, 0), UnsignedParam(params, 1), &value);
    if (status != 0) return DriverFailed(params, status, kNaNResult, true);
    params.SetResult(value);
    return 0;
}

// (slot, information type, value)
int32_t fAcqor_Set_DAQ_Device_Info(FunctionParams& params) {
    BeginCall(params, 0);
    if (!SlotIsConfigured(params, 1) || DemoMode != 0) return 0;
    const int16_t status =
        Set_DAQ_Device_Info(ShortParam(params, 0), UnsignedParam(params, 1), UnsignedParam(params, 2));
    return status != 0 ? DriverFailed(params, status, 1, true) : 0;
}

}  // namespace acqor

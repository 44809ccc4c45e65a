#include "digital_io.h"

#include "board_reset.h"
#include "driver_calls.h"

#include <nidaq_driver.h>

namespace acqor {

uint32_t DemoDigitalValue = 0;
int32_t DemoLineState = 0;

// None of these compares the slot with the configured board's: any board
// the driver knows can be addressed.

// (slot, port, line, direction)
int32_t fAcqor_DIG_Line_Config(FunctionParams& params) {
    BeginCall(params, 0);
    if (DemoMode != 0) return 0;
    const int16_t status =
        DIG_Line_Config(ShortParam(params, 0), ShortParam(params, 1), ShortParam(params, 2), ShortParam(params, 3));
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

// (slot, port, line) -> 0 or 1
int32_t fAcqor_DIG_In_Line(FunctionParams& params) {
    BeginCall(params, 0);
    if (DemoMode != 0) {
        DemoLineState = DemoLineState == 0 ? 1 : 0;
        params.SetResult(DemoLineState);
        return 0;
    }
    int16_t state = 0;
    const int16_t status = DIG_In_Line(ShortParam(params, 0), ShortParam(params, 1), ShortParam(params, 2), &state);
    if (status != 0) return DriverFailed(params, status, kNaNResult);
    params.SetResult(uint16_t(state));
    return 0;
}

// (slot, port, line, state): any state but 0 writes 1.
int32_t fAcqor_DIG_Out_Line(FunctionParams& params) {
    BeginCall(params, 0);
    if (DemoMode != 0) return 0;
    const int16_t state = params.Number(3) != 0 ? 1 : 0;  // 0.5 writes 1 too
    const int16_t status = DIG_Out_Line(ShortParam(params, 0), ShortParam(params, 1), ShortParam(params, 2), state);
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

// (slot, port, direction, unused): no handshaking, any direction but 0 is
// output.
int32_t fAcqor_DIG_Port_Config(FunctionParams& params) {
    BeginCall(params, 0);
    if (DemoMode != 0) return 0;
    const int16_t direction = params.Number(2) != 0 ? 1 : 0;
    const int16_t status = DIG_Prt_Config(ShortParam(params, 0), ShortParam(params, 1), 0, direction);
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

// (slot, port) -> the low 8 bits of the pattern, also after a failure.
int32_t fAcqor_DIG_In_Port(FunctionParams& params) {
    BeginCall(params, 0);
    if (DemoMode != 0) {
        params.SetResult(DemoDigitalValue & 0xFF);
        ++DemoDigitalValue;
        return 0;
    }
    int16_t pattern = 0;
    const int16_t status = DIG_In_Prt(ShortParam(params, 0), ShortParam(params, 1), &pattern);
    params.SetResult(pattern & 0xFF);
    if (status != 0) SetAcqorError(kErrDriver, status);
    return 0;
}

// (slot, port, pattern): the low 8 bits are written.
int32_t fAcqor_DIG_Out_Port(FunctionParams& params) {
    BeginCall(params, 0);
    const int16_t pattern = int16_t(ShortParam(params, 2) & 0xFF);
    if (DemoMode != 0) {
        DemoDigitalValue = uint32_t(pattern);
        return 0;
    }
    const int16_t status = DIG_Out_Prt(ShortParam(params, 0), ShortParam(params, 1), pattern);
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

// (slot, group, group size, port, direction)
int32_t fAcqor_DIG_Grp_Config(FunctionParams& params) {
    BeginCall(params, 0);
    if (DemoMode != 0) return 0;
    const int16_t status = DIG_Grp_Config(ShortParam(params, 0), ShortParam(params, 1), ShortParam(params, 2),
                                          ShortParam(params, 3), ShortParam(params, 4));
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

// (slot, group, signal type, edge, request polarity, acknowledge polarity,
// settle time)
int32_t fAcqor_DIG_Grp_Mode(FunctionParams& params) {
    BeginCall(params, 0);
    if (DemoMode != 0) return 0;
    const int16_t status =
        DIG_Grp_Mode(ShortParam(params, 0), ShortParam(params, 1), ShortParam(params, 2), ShortParam(params, 3),
                     ShortParam(params, 4), ShortParam(params, 5), ShortParam(params, 6));
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

// (slot, group) -> status
int32_t fAcqor_DIG_Grp_Status(FunctionParams& params) {
    BeginCall(params, 0);
    if (DemoMode != 0) {
        params.SetResult(1);
        return 0;
    }
    int16_t groupStatus = 0;
    const int16_t status = DIG_Grp_Status(ShortParam(params, 0), ShortParam(params, 1), &groupStatus);
    if (status != 0) return DriverFailed(params, status, kNaNResult);
    params.SetResult(uint16_t(groupStatus));
    return 0;
}

// (slot, group) -> the 32-bit pattern
int32_t fAcqor_DIG_In_Group(FunctionParams& params) {
    BeginCall(params, 0);
    if (DemoMode != 0) {
        params.SetResult(DemoDigitalValue);
        ++DemoDigitalValue;
        return 0;
    }
    uint32_t pattern = 0;
    const int16_t status = DIG_In_Grp(ShortParam(params, 0), ShortParam(params, 1), &pattern);
    if (status != 0) return DriverFailed(params, status, kNaNResult);
    params.SetResult(pattern);
    return 0;
}

// (slot, group, pattern), all three converted as 32-bit integers.
int32_t fAcqor_DIG_Out_Group(FunctionParams& params) {
    BeginCall(params, 0);
    if (DemoMode != 0) return 0;
    const int16_t status =
        DIG_Out_Grp(int16_t(LongParam(params, 0)), int16_t(LongParam(params, 1)), LongParam(params, 2));
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

}  // namespace acqor

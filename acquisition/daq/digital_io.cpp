#include "digital_io.h"

#include "board_reset.h"
#include "driver_calls.h"

#include <nidaq_driver.h>

namespace acqor {

uint32_t DemoDigitalValue = 0;
int32_t DemoLineState = 0;

// None of these compares the slot with the configured board's: any board
// the driver knows can be addressed. Every number is read before demo mode
// is looked at, so that a number without its place is refused there too.

// (slot, port, line, direction)
int32_t fAcqor_DIG_Line_Config(FunctionParams& params) {
    BeginCall(params, 0);
    NumberArguments n(params);
    const int16_t slot = n.Short(0), port = n.Short(1), line = n.Short(2), direction = n.Short(3);
    if (!NumbersFit(params, n, 1) || DemoMode != 0) return 0;
    const int16_t status = DIG_Line_Config(slot, port, line, direction);
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

// (slot, port, line) -> 0 or 1
int32_t fAcqor_DIG_In_Line(FunctionParams& params) {
    BeginCall(params, 0);
    NumberArguments n(params);
    const int16_t slot = n.Short(0), port = n.Short(1), line = n.Short(2);
    if (!NumbersFit(params, n, kNaNResult)) return 0;
    if (DemoMode != 0) {
        DemoLineState = DemoLineState == 0 ? 1 : 0;
        params.SetResult(DemoLineState);
        return 0;
    }
    int16_t state = 0;
    const int16_t status = DIG_In_Line(slot, port, line, &state);
    if (status != 0) return DriverFailed(params, status, kNaNResult);
    params.SetResult(uint16_t(state));
    return 0;
}

// (slot, port, line, state): any state but 0 writes 1 (0.5 too).
int32_t fAcqor_DIG_Out_Line(FunctionParams& params) {
    BeginCall(params, 0);
    NumberArguments n(params);
    const int16_t slot = n.Short(0), port = n.Short(1), line = n.Short(2), state = n.Switch(3);
    if (!NumbersFit(params, n, 1) || DemoMode != 0) return 0;
    const int16_t status = DIG_Out_Line(slot, port, line, state);
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

// (slot, port, direction, unused): no handshaking, any direction but 0 is
// output.
int32_t fAcqor_DIG_Port_Config(FunctionParams& params) {
    BeginCall(params, 0);
    NumberArguments n(params);
    const int16_t slot = n.Short(0), port = n.Short(1), direction = n.Switch(2);
    if (!NumbersFit(params, n, 1) || DemoMode != 0) return 0;
    const int16_t status = DIG_Prt_Config(slot, port, 0, direction);
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

// (slot, port) -> the low 8 bits of the pattern, also after a driver
// failure.
int32_t fAcqor_DIG_In_Port(FunctionParams& params) {
    BeginCall(params, 0);
    NumberArguments n(params);
    const int16_t slot = n.Short(0), port = n.Short(1);
    if (!NumbersFit(params, n, kNaNResult)) return 0;
    if (DemoMode != 0) {
        params.SetResult(DemoDigitalValue & 0xFF);
        ++DemoDigitalValue;
        return 0;
    }
    int16_t pattern = 0;
    const int16_t status = DIG_In_Prt(slot, port, &pattern);
    params.SetResult(pattern & 0xFF);
    if (status != 0) SetAcqorError(kErrDriver, status);
    return 0;
}

// (slot, port, pattern): the low 8 bits are written.
int32_t fAcqor_DIG_Out_Port(FunctionParams& params) {
    BeginCall(params, 0);
    NumberArguments n(params);
    const int16_t slot = n.Short(0), port = n.Short(1);
    const int16_t pattern = int16_t(n.Short(2) & 0xFF);
    if (!NumbersFit(params, n, 1)) return 0;
    if (DemoMode != 0) {
        DemoDigitalValue = uint32_t(pattern);
        return 0;
    }
    const int16_t status = DIG_Out_Prt(slot, port, pattern);
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

// (slot, group, group size, port, direction)
int32_t fAcqor_DIG_Grp_Config(FunctionParams& params) {
    BeginCall(params, 0);
    NumberArguments n(params);
    const int16_t slot = n.Short(0), group = n.Short(1), size = n.Short(2), port = n.Short(3),
                  direction = n.Short(4);
    if (!NumbersFit(params, n, 1) || DemoMode != 0) return 0;
    const int16_t status = DIG_Grp_Config(slot, group, size, port, direction);
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

// (slot, group, signal type, edge, request polarity, acknowledge polarity,
// settle time)
int32_t fAcqor_DIG_Grp_Mode(FunctionParams& params) {
    BeginCall(params, 0);
    NumberArguments n(params);
    int16_t values[7];
    for (int i = 0; i < 7; ++i) values[i] = n.Short(i);
    if (!NumbersFit(params, n, 1) || DemoMode != 0) return 0;
    const int16_t status =
        DIG_Grp_Mode(values[0], values[1], values[2], values[3], values[4], values[5], values[6]);
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

// (slot, group) -> status
int32_t fAcqor_DIG_Grp_Status(FunctionParams& params) {
    BeginCall(params, 0);
    NumberArguments n(params);
    const int16_t slot = n.Short(0), group = n.Short(1);
    if (!NumbersFit(params, n, kNaNResult)) return 0;
    if (DemoMode != 0) {
        params.SetResult(1);
        return 0;
    }
    int16_t groupStatus = 0;
    const int16_t status = DIG_Grp_Status(slot, group, &groupStatus);
    if (status != 0) return DriverFailed(params, status, kNaNResult);
    params.SetResult(uint16_t(groupStatus));
    return 0;
}

// (slot, group) -> the 32-bit pattern
int32_t fAcqor_DIG_In_Group(FunctionParams& params) {
    BeginCall(params, 0);
    NumberArguments n(params);
    const int16_t slot = n.Short(0), group = n.Short(1);
    if (!NumbersFit(params, n, kNaNResult)) return 0;
    if (DemoMode != 0) {
        params.SetResult(DemoDigitalValue);
        ++DemoDigitalValue;
        return 0;
    }
    uint32_t pattern = 0;
    const int16_t status = DIG_In_Grp(slot, group, &pattern);
    if (status != 0) return DriverFailed(params, status, kNaNResult);
    params.SetResult(pattern);
    return 0;
}

// (slot, group, pattern): the pattern as a 32-bit integer; the driver takes
// the slot and the group as 16-bit values.
int32_t fAcqor_DIG_Out_Group(FunctionParams& params) {
    BeginCall(params, 0);
    NumberArguments n(params);
    const int16_t slot = n.Short(0), group = n.Short(1);
    const int32_t pattern = int32_t(n.Long(2));
    if (!NumbersFit(params, n, 1) || DemoMode != 0) return 0;
    const int16_t status = DIG_Out_Grp(slot, group, pattern);
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

}  // namespace acqor

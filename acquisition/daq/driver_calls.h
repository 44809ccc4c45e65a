// The steps the thin functions share, which hand their numbers to one driver
// routine each: the number conversions, the slot check and the recording of
// a driver failure.
#pragma once

#include "acqor_common.h"
#include "board_description.h"
#include "error_state.h"
#include "function_table.h"
#include "number_arguments.h"

#include <cstdint>
#include <limits>

namespace acqor {

constexpr double kNaNResult = std::numeric_limits<double>::quiet_NaN();

// Driver statuses of a driver without the routine or too old for it.
constexpr int32_t kStatusNoRoutine = -10240;
constexpr int32_t kStatusDriverTooOld = -10241;

inline int16_t ShortParam(const FunctionParams& params, int i) { return TruncToInt16(params.Number(i)); }
inline int32_t LongParam(const FunctionParams& params, int i) { return TruncToInt32(params.Number(i)); }
// A parameter constant or a count as the driver takes it: the 16-bit
// conversion read without sign, so that values up to 65535 arrive whole.
inline uint32_t ConstantParam(const FunctionParams& params, int i) { return uint16_t(ShortParam(params, i)); }

// The error state cleared and the starting result written.
inline void BeginCall(FunctionParams& params, double result) {
    SetAcqorError(0, 0);
    params.SetResult(result);
}

// The slot compared with the configured one: 10055 and the failed result
// when it differs.
inline bool SlotIsConfigured(FunctionParams& params, double failedResult) {
    if (IsConfiguredSlot(params.Number(0))) return true;
    SetAcqorError(kErrWrongSlot, 0);
    params.SetResult(failedResult);
    return false;
}

// Records a failure with its result; the answer to the host is 0.
inline int32_t FailCall(FunctionParams& params, int32_t code, double result, int32_t status = 0) {
    SetAcqorError(code, status);
    params.SetResult(result);
    return 0;
}

// Whether the numbers read had their places; else 10003 and the failed
// result are recorded, and the driver is not called.
inline bool NumbersFit(FunctionParams& params, const NumberArguments& numbers, double failedResult) {
    if (numbers.Fit()) return true;
    FailCall(params, kErrBadValue, failedResult);
    return false;
}

// A non-zero driver status recorded as error 10009 with the failed result.
// The functions of newer drivers answer 10067 to the host for a driver that
// lacks the routine, so that the host names the driver version needed.
inline int32_t DriverFailed(FunctionParams& params, int16_t status, double result, bool needsNewerDriver = false) {
    FailCall(params, kErrDriver, result, status);
    if (needsNewerDriver && (status == kStatusNoRoutine || status == kStatusDriverTooOld)) return kErrDriverTooOld;
    return 0;
}

}  // namespace acqor

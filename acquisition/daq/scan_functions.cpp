#include "scan_functions.h"

#include "acqor_common.h"
#include "board_description.h"
#include "error_state.h"
#include "scan_state.h"

namespace acqor {

// (slot): stops whatever acquisition runs and releases everything it held.
int32_t fAcqor_ResetScan(FunctionParams& params) {
    SetAcqorError(0, 0);
    params.SetResult(0);
    const int16_t slot = TruncToInt16(params.Number(0));
    if (slot != Board.SlotNumber) {
        SetAcqorError(kErrWrongSlot, 0);
        params.SetResult(1);
        return 0;
    }
    if (int32_t status = StopAcquisition(slot)) {
        SetAcqorError(kErrDriver, status);
        params.SetResult(1);
    }
    return 0;
}

}  // namespace acqor

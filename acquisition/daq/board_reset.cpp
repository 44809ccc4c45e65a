#include "board_reset.h"

#include "acqor_common.h"
#include "auto_configuration.h"
#include "board_description.h"
#include "error_state.h"
#include "waveform_state.h"

#include <orvik/alerts.h>
#include <orvik/history.h>

#include <nidaq_driver.h>

namespace acqor {

int32_t DemoMode = 0;

namespace {

// Only the low 16 bits of the driver's version are compared.
constexpr uint32_t kOldestDriverVersion = 0x0510;
constexpr int16_t kDemoDeviceType = -2;

}  // namespace

int32_t ResetBoard(int16_t slot) {
    int16_t deviceType = kDemoDeviceType;
    if (DemoMode == 0) {
        // Slot 0 resets nothing: the stored configuration is replayed at the
        // next idle message instead, with its errors recorded.
        if (slot == 0) {
            AutoConfigurationState = kAutoConfigurationRearmed;
            return 0;
        }
        uint32_t version = 0;
        Get_Driver_Version(&version);
        if ((version & 0xFFFF) < kOldestDriverVersion) {
            ShowMessageBoxOk("Acqor Initialization Error",
                             "The National Instruments NI-DAQ driver installed on your computer is an old "
                             "version no longer supported by Acqor Tools");
            return kErrDriverTooOld;
        }
        if (int16_t status = Init_Board(slot, &deviceType)) return status;
    }
    WriteResetDefaults(Board, slot, deviceType);
    // The generator starts over on the new board: not running, no update
    // clock programmed.
    Waveform.slot = slot;
    Waveform.running = 0;
    Waveform.timebase = 0;
    Waveform.count = 0;
    return 0;
}

// (slot): result 0, or 10009 with the same answer to the host, whose text
// then says that the driver failed.
int32_t fAcqor_BoardReset(FunctionParams& params) {
    params.SetResult(0);
    SetAcqorError(0, 0);
    const int32_t failure = ResetBoard(TruncToInt16(params.Number(0)));
    if (failure == 0) return 0;
    params.SetResult(kErrDriver);
    if (failure < 0) SetAcqorError(kErrDriver, failure);
    else SetAcqorError(failure, 0);
    HistoryPrint("***** Acqor: Board Reset failed *****\r");
    return kErrDriver;
}

// (on): the integer part switches demo mode.
int32_t fAcqor_SetDemoMode(FunctionParams& params) {
    SetAcqorError(0, 0);
    params.SetResult(0);
    DemoMode = TruncToInt32(params.Number(0));
    return 0;
}

}  // namespace acqor

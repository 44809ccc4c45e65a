#include "board_reset.h"

#include "counter_buffers.h"

#include "acqor_common.h"
#include "auto_configuration.h"
#include "board_description.h"
#include "error_state.h"
#include "number_arguments.h"
#include "waveform_state.h"

#include <orvik/alerts.h>
#include <orvik/history.h>
#include <orvik/numeric_conversion.h>

#include <nidaq_driver.h>

#include <cmath>
#include <cstdint>

namespace acqor {

int32_t DemoMode = 0;

namespace {

// Only the low 16 bits of the driver's version are compared.
constexpr uint32_t kOldestDriverVersion = 0x0510;
constexpr int16_t kDemoDeviceType = -2;

}  // namespace

int32_t ResetBoard(int16_t slot, int32_t& status) {
    status = 0;
    int16_t deviceType = kDemoDeviceType;
    auto driverFailed = [&](int16_t driverStatus) {
        status = driverStatus;
        return kErrDriver;
    };
    if (DemoMode == 0) {
        // Slot 0 resets nothing: the stored configuration is replayed at the
        // next idle message instead, with its errors recorded.
        if (slot == 0) {
            AutoConfigurationState = kAutoConfigurationRearmed;
            return 0;
        }
        // A driver that cannot tell its version has failed, which is not the
        // same as an old driver: its status is the reset's failure.
        uint32_t version = 0;
        if (int16_t s = Get_Driver_Version(&version)) return driverFailed(s);
        if ((version & 0xFFFF) < kOldestDriverVersion) {
            ShowMessageBoxOk("Acqor Initialization Error",
                             "The National Instruments NI-DAQ driver installed on your computer is an old "
                             "version no longer supported by Acqor Tools");
            return kErrDriverTooOld;
        }
    }
    // A reset stops the generator of its own board: the group is cleared
    // before its buffer goes, in demo mode too when the driver plays it. A
    // clear the driver refuses fails the reset, and the buffer stays for the
    // next stop. A generator that plays on another board plays on from its
    // buffer and stays that board's, to be stopped there.
    if (GeneratorHeldBy(slot))
        if (int32_t s = StopWaveformGeneration(slot)) return driverFailed(int16_t(s));
    if (DemoMode == 0) {
        if (int16_t s = Init_Board(slot, &deviceType)) return driverFailed(s);
        // The board's initialisation ends what its counters did.
        ForgetCounterActivities(slot);
    }
    WriteResetDefaults(Board, slot, deviceType);
    if (Waveform.running == 0 && Waveform.outputBuffer == nullptr) {
        Waveform.slot = slot;
        Waveform.timebase = 0;
        Waveform.count = 0;
    }
    return 0;
}

// (slot): result 0, or 10009 with the same answer to the host, whose text
// then says that the driver failed. A slot number that is no signed 16-bit
// value resets nothing (its low bits could name another board, or slot 0,
// which replays the stored configuration, and the configured slot would
// not read back as the one given: 40000 as -25536): 10003 is recorded on
// the same path.
int32_t fAcqor_BoardReset(FunctionParams& params) {
    params.SetResult(0);
    SetAcqorError(0, 0);
    int64_t whole = 0;
    const bool fits = WholeWithin(params.Number(0), INT16_MIN, INT16_MAX, whole);
    const int16_t slot = int16_t(whole);
    int32_t status = 0;
    const int32_t failure = fits ? ResetBoard(slot, status) : kErrBadValue;
    if (failure == 0) return 0;
    params.SetResult(kErrDriver);
    // A driver's warning is recorded as its errors are: 10009 with the
    // status, whose text names it.
    SetAcqorError(failure, status);
    HistoryPrint("***** Acqor: Board Reset failed *****\r");
    return kErrDriver;
}

// (on): the integer part switches demo mode, any but 0 on. No number is
// refused with 10003 and result 1, and the mode stays as it was.
int32_t fAcqor_SetDemoMode(FunctionParams& params) {
    SetAcqorError(0, 0);
    params.SetResult(0);
    const double on = params.Number(0);
    if (std::isnan(on)) {
        SetAcqorError(kErrBadValue, 0);
        params.SetResult(1);
        return 0;
    }
    DemoMode = TruncateHeldToInt32(on);
    return 0;
}

}  // namespace acqor

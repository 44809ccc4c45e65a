#include "plugin_entry.h"

#include "acqor_common.h"
#include "auto_configuration.h"
#include "board_description.h"
#include "board_reset.h"
#include "configuration_dialog.h"
#include "counter_buffers.h"
#include "counters.h"
#include "demo_samples.h"
#include "digital_io.h"
#include "error_state.h"
#include "fifo_streaming.h"
#include "function_dispatch.h"
#include "number_arguments.h"
#include "scan_functions.h"
#include "scan_state.h"
#include "single_point.h"
#include "waveform_state.h"

#include <orvik/command_line.h>
#include <orvik/history.h>
#include <orvik/host_record.h>
#include <orvik/start_up.h>

#include <nidaq_driver.h>
#include <windows.h>

#include <cstdio>
#include <vector>

namespace acqor {

namespace {

// Stay loaded and receive idle messages.
constexpr int32_t kModeFlags = 3;

constexpr int16_t kTestChannel = 0;
constexpr int16_t kTestGainCode = 10;
constexpr int16_t kDemoReading = 500;

// Everything the plug-in keeps, as a freshly loaded plug-in has it.
void ClearPluginState() {
    Scan = ScanState{};
    Board = BoardDescription{};
    Waveform = WaveformState{};
    ForgetCounterBuffers();
    ForgetCounterActivities(0);
    ErrorState = AcqorErrorState{};
    DemoMode = 0;
    DemoTime = 0;
    UpdateLimit = 0;
    DemoDigitalValue = 0;
    DemoLineState = 0;
    DemoEventCount = 0;
}

// Waveform generation and scanning, each stopped on its own board; a stop
// the driver refused before (a generator's buffer it may still play from,
// an acquisition it did not let go of, settings it kept on a board) is
// tried again.
void StopBackgroundActivity() {
    int16_t generator = 0;
    if (HeldGenerator(generator)) StopWaveformGeneration(generator);
    int32_t acquisition = 0;
    if (HeldAcquisition(acquisition)) StopAcquisition(acquisition);
    const std::vector<int16_t> settingsLeftOn = Scan.SettingsLeftOn;
    for (int16_t slot : settingsLeftOn) StopAcquisition(slot);
}

void OnNewExperiment() {
    StopBackgroundActivity();
    Board.boardReset = 0;
    AutoConfigurationState = kAutoConfigurationPending;
    FreeCounterBuffers();
}

void OnCleanup() {
    StopBackgroundActivity();
    FreeCounterBuffers();
}

// The background acquisition that runs, carried one step on.
void RunBackgroundScan() {
    if (Scan.Scanning == 0) return;
    const int16_t slot = int16_t(Scan.Device);
    if (Scan.RepeatMode != 0) {
        IdleRepeatScan(slot);
    } else if (Scan.FifoMode != 0) {
        IdleFIFO(slot);
    } else if (Scan.AsyncMode != 0) {
        int32_t errorCode = 0, status = 0;
        IdleAsyncScan(slot, true, errorCode, status);
    }
}

int32_t OnRunOperation(int32_t index) {
    if (Board.boardReset == 0) {
        SetAcqorError(kErrBoardNotReset, 0);
        return kErrBoardNotReset;
    }
    return Acqor_Test(index);
}

}  // namespace

void AcqorStartUp(Handle record) {
    InitNoOp();
    BindHostRecord(record);
    SetMessageEntry(&AcqorMessageEntry);
    ClearPluginState();
    StopAcquisition(0);
    ResetWaveformState();
    AutoConfigurationState = kAutoConfigurationPending;
    AcqorMode = kModeNormal;
    // No host-version gate.
    SetRecordResult(0);
    SetPluginModeFlags(kModeFlags);
}

void AcqorMessageEntry() {
    // The items are read before any request, which would overwrite them; the
    // result is stored last for the same reason.
    const int16_t message = GetRecordMessage();
    const int32_t item0 = GetRecordItem(0);
    const int32_t item1 = GetRecordItem(1);
    int32_t result = 0;
    switch (message) {
    case MessageIdle:
        RunBackgroundScan();
        RunAutoConfigurationStep();
        break;
    case MessageRunOperation:
        result = OnRunOperation(item1);
        break;
    case MessageNewExperiment:
        OnNewExperiment();
        break;
    case MessageMenuItem:
        result = RunConfigurationDialog();
        break;
    case MessageCleanup:
        OnCleanup();
        break;
    case MessageObjectInUse:
        result = item1 == 1 ? IsWaveHeld(reinterpret_cast<Handle>(uintptr_t(uint32_t(item0)))) : 0;
        break;
    case MessageCallFunction:
        result = CallAcqorFunction(item0, reinterpret_cast<void*>(uintptr_t(uint32_t(item1))));
        break;
    case MessageFunctionAddress:
        result = AcqorFunctionAddress(item0);
        break;
    default:
        break;
    }
    SetRecordResult(result);
}

int32_t Acqor_Test(int32_t index) {
    if (index != 0) return kErrUnknownOperation;
    double number = 0;
    if (int32_t err = GetNumberArgument(&number)) return err;
    // The command takes one slot: text after it (a second number typed for
    // another slot, a stray word) would otherwise read the first slot and
    // print its reading as if that had been asked for.
    if (int32_t err = CheckEndOfCommand()) return err;
    // A slot that is no 16-bit number would read another board (65538 as
    // slot 2) or none: the command fails before anything is read.
    int64_t slot = 0;
    if (!WholeWithin(number, -32768, 65535, slot)) return kErrBadValue;
    int16_t reading = 0;
    int16_t status = 0;
    if (DemoMode != 0) reading = kDemoReading;
    else status = Read_Channel(int16_t(uint16_t(slot)), kTestChannel, kTestGainCode, &reading);
    char line[64];
    std::snprintf(line, sizeof line, "err= %d; reading= %d\r", int(status), int(reading));
    HistoryPrint(line);
    return 0;
}

int32_t IsWaveHeld(Handle wave) {
    if (wave == nullptr) return 0;
    for (const ScanWaveEntry& entry : Scan.ScanWaveTable)
        if (entry.wave == wave) return 1;
    return 0;
}

void ShowConfigurationAlert(const char* text) {
    MessageBoxA(nullptr, text, "Acqor Tools Configuration Error", MB_ICONINFORMATION | MB_SETFOREGROUND);
}

}  // namespace acqor

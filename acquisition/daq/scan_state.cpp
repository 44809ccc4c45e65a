#include "scan_state.h"

#include "acqor_common.h"
#include "board_description.h"
#include "board_reset.h"

#include <nidaq_driver.h>
#include <orvik/request_catalogue.h>

#include <algorithm>
#include <cstring>

namespace acqor {

ScanState Scan;

namespace {

void DisposeBlock(Handle& h) {
    if (h != nullptr) DisposeHandle(h);
    h = nullptr;
}

}  // namespace

bool HeldAcquisition(int32_t& board) {
    board = Scan.Unstopped != 0 ? Scan.Unstopped : Scan.Device;
    return Scan.Unstopped != 0 || Scan.Scanning != 0 || Scan.AcquisitionBuffer != nullptr ||
           Scan.DriverBuffer != nullptr;
}

void NoteSettingsLeftOn(int16_t slot) {
    if (std::find(Scan.SettingsLeftOn.begin(), Scan.SettingsLeftOn.end(), slot) == Scan.SettingsLeftOn.end())
        Scan.SettingsLeftOn.push_back(slot);
}

namespace {

void ForgetSettingsLeftOn(int32_t slot) {
    auto& left = Scan.SettingsLeftOn;
    left.erase(std::remove(left.begin(), left.end(), int16_t(slot)), left.end());
}

bool HasSettingsLeftOn(int16_t slot) {
    return std::find(Scan.SettingsLeftOn.begin(), Scan.SettingsLeftOn.end(), slot) != Scan.SettingsLeftOn.end();
}

// The set-up of an acquisition back to none: counts, clocks, options,
// channel assignment, FIFO and command texts. The table's waves stay.
void ClearSetUp() {
    Scan.NumChans = 0;
    Scan.DoingOneChan = 0;
    Scan.WhichChan = 0;
    Scan.ScanCount = 0;
    Scan.ScanPoints = 0;
    Scan.ScanTimebase = 0;
    Scan.ScanInterval = 0;
    Scan.SampleInterval = 0;
    Scan.PretriggerScans = 0;
    Scan.SampleTimebase = 0;
    Scan.SampleCount = 0;
    for (ScanWaveEntry& entry : Scan.ScanWaveTable) {
        entry.name[0] = '\0';
        entry.numberType = 0;
    }
    std::memset(Scan.FifoChannelList, 0, sizeof Scan.FifoChannelList);
    DisposeBlock(Scan.CompletionCommand);
    DisposeBlock(Scan.ErrorCommand);
    DisposeBlock(Scan.ThirdCommand);
}

}  // namespace

int32_t EndLeftOverAcquisition(int16_t slot) {
    if (Scan.Scanning != 0) return 0;
    int32_t board = 0;
    if (HeldAcquisition(board)) {
        const int32_t status = StopAcquisition(board);
        int32_t still = 0;
        // An acquisition the driver still runs, or settings it keeps on the
        // board the set-up is for, fail the set-up; settings kept on
        // another board wait for that board's own next set-up.
        if (HeldAcquisition(still) || (board == slot && status != 0)) return status;
    }
    if (HasSettingsLeftOn(slot)) return StopAcquisition(slot);
    return 0;
}

void ResetScanTables(int32_t slot, int32_t gain) {
    ClearSetUp();
    Scan.Gain = gain;
    Scan.Device = slot;
    TakeScanBoardSettings();
}

void AbandonSetUp() {
    if (Scan.Scanning != 0) return;
    // Buffers the driver was never given, or that the failed start's own
    // stop has let go of; a board whose stop the driver refused keeps them.
    if (Scan.Unstopped == 0) {
        if (Scan.AcquisitionBuffer != nullptr) HUnlock(Scan.AcquisitionBuffer);
        DisposeBlock(Scan.AcquisitionBuffer);
        if (Scan.DriverBuffer != nullptr) DisposePtr(Scan.DriverBuffer);
        Scan.DriverBuffer = nullptr;
        Scan.DriverHolds = 0;
    }
    ClearSetUp();
    Scan.RepeatMonitorMode = 0;
    Scan.FifoOneTransferPerIdle = 0;
    Scan.ManualCheck = 0;
    Scan.FifoHandle = nullptr;
    Scan.FifoName[0] = '\0';
    Scan.FifoChannelCount = 0;
    Scan.ScansPerTransfer = 0;
    Scan.SamplesPerTransfer = 0;
    Scan.BytesPerTransfer = 0;
}

void TakeScanBoardSettings() {
    Scan.Codes.InputFactor = Board.InputFactor;
    Scan.Codes.UnsignedCodes = Board.AI_Unipolar != 0 && Board.AI_NBitsResolution == 16;
    Scan.Codes.Unipolar = Board.AI_Unipolar != 0;
    Scan.Codes.Resolution = Board.AI_NBitsResolution;
    Scan.Codes.ESeries = Board.ESeries != 0;
    Scan.Codes.PairedInputs = Board.AI_SingleEnded == 0 && Board.intervalCounters != 0;
    Scan.Codes.Demo = DemoMode != 0;
}

int32_t StopAcquisition(int32_t slot) {
    if (slot < 0) slot = Scan.Device;
    // The board whose acquisition the buffers belong to, and whether there
    // is one the board may still run.
    const int32_t owner = Scan.Unstopped != 0 ? Scan.Unstopped : Scan.Device;
    const bool buffers = Scan.AcquisitionBuffer != nullptr || Scan.DriverBuffer != nullptr;
    const bool held = Scan.Scanning != 0 || buffers || Scan.Unstopped != 0;
    int32_t stopStatus = 0, bufferingStatus = 0, stopTriggerStatus = 0;
    // An acquisition is stopped where it runs: the driver is told when it
    // was given something, also when demo mode was switched on since, and
    // not for one that began in demo mode, whatever the mode is now. With
    // none held the mode now decides.
    const bool driverStop = held ? !Scan.Codes.Demo || Scan.DriverHolds != 0 || Scan.Unstopped != 0 : DemoMode == 0;
    const bool told = slot != 0 && driverStop;
    if (told) {
        const int16_t device = int16_t(slot);
        stopStatus = Clear_Acquisition(device);
        Clear_Conversions(device);
        bufferingStatus = DAQ_DB_Config(device, 0);
        stopTriggerStatus = DAQ_StopTrigger_Config(device, 0, kStopTriggerOffSamples);
    }
    if (stopStatus == kStatusNoTransferInProgress) stopStatus = 0;
    if (bufferingStatus == kStatusNoTransferInProgress) bufferingStatus = 0;
    // A board the driver did not stop may still write into its buffers:
    // they stay where they are until a stop of that board succeeds.
    const bool ownStop = told && slot == owner;
    const bool released = !driverStop || !buffers || owner == 0 || (ownStop && stopStatus == 0);
    if (released) {
        Scan.DriverHolds = 0;
        if (Scan.AcquisitionBuffer != nullptr) HUnlock(Scan.AcquisitionBuffer);
        DisposeBlock(Scan.AcquisitionBuffer);
        if (Scan.DriverBuffer != nullptr) DisposePtr(Scan.DriverBuffer);
        Scan.DriverBuffer = nullptr;
    }
    if (!released) Scan.Unstopped = owner;
    else if (ownStop) Scan.Unstopped = held && stopStatus != 0 ? slot : 0;
    // Double buffering or a stop trigger the driver kept is no acquisition
    // of the plug-in's (and a stop trigger left on is not reported), but the
    // board's next set-up turns them off first: a scan whose text has no
    // PRETRIGGER must not wait for a stop trigger.
    if (told) {
        if (bufferingStatus != 0 || stopTriggerStatus != 0) NoteSettingsLeftOn(int16_t(slot));
        else ForgetSettingsLeftOn(slot);
    }
    ResetScanTables(0, 0);
    Scan.Scanning = 0;
    Scan.RepeatMode = 0;
    Scan.AsyncMode = 0;
    Scan.ScansTransferred = 0;
    Scan.SamplesConsumed = 0;
    Scan.OneReading = 0;
    Scan.ManualCheck = 0;
    for (ScanWaveEntry& entry : Scan.ScanWaveTable) entry.wave = nullptr;
    Scan.FifoMode = 0;
    Scan.FifoChannelCount = 0;
    Scan.ScansPerTransfer = 0;
    Scan.SamplesPerTransfer = 0;
    Scan.TotalSamplesTransferred = 0;
    UnmarkFedFifo();
    Scan.FifoHandle = nullptr;
    Scan.FifoName[0] = '\0';
    // The command texts went with the tables above.
    return bufferingStatus != 0 ? bufferingStatus : stopStatus;
}

std::string CommandCopy(Handle command) {
    if (command == nullptr) return {};
    return std::string(*command, strnlen(*command, size_t(GetHandleSize(command))));
}

}  // namespace acqor

#include "scan_state.h"

#include "acqor_common.h"
#include "board_reset.h"

#include <nidaq_driver.h>
#include <orvik/request_catalogue.h>

#include <cstring>

namespace acqor {

ScanState Scan;

namespace {

void DisposeBlock(Handle& h) {
    if (h != nullptr) DisposeHandle(h);
    h = nullptr;
}

}  // namespace

void EndLeftOverAcquisition() {
    if (Scan.Scanning == 0 && (Scan.AcquisitionBuffer != nullptr || Scan.DriverBuffer != nullptr))
        StopAcquisition(Scan.Device);
}

void ResetScanTables(int32_t slot, int32_t gain) {
    Scan.NumChans = 0;
    Scan.ScanCount = 0;
    Scan.ScanPoints = 0;
    Scan.ScanTimebase = 0;
    Scan.ScanInterval = 0;
    Scan.SampleInterval = 0;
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
    Scan.Gain = gain;
    Scan.Device = slot;
}

int32_t StopAcquisition(int32_t slot) {
    if (slot < 0) slot = Scan.Device;
    int32_t stopStatus = 0, bufferingStatus = 0;
    if (slot != 0 && DemoMode == 0) {
        const int16_t device = int16_t(slot);
        stopStatus = Clear_Acquisition(device);
        Clear_Conversions(device);
        bufferingStatus = DAQ_DB_Config(device, 0);
        DAQ_StopTrigger_Config(device, 0, 1000);
    }
    if (Scan.AcquisitionBuffer != nullptr) HUnlock(Scan.AcquisitionBuffer);
    DisposeBlock(Scan.AcquisitionBuffer);
    ResetScanTables(0, 0);
    Scan.Scanning = 0;
    Scan.DoingOneChan = 0;
    Scan.WhichChan = 0;
    Scan.RepeatMode = 0;
    Scan.AsyncMode = 0;
    Scan.ScansTransferred = 0;
    Scan.SamplesConsumed = 0;
    Scan.OneReading = 0;
    Scan.ManualCheck = 0;
    Scan.PretriggerScans = 0;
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
    if (Scan.DriverBuffer != nullptr) DisposePtr(Scan.DriverBuffer);
    Scan.DriverBuffer = nullptr;
    if (stopStatus == kStatusNoTransferInProgress) stopStatus = 0;
    if (bufferingStatus == kStatusNoTransferInProgress) bufferingStatus = 0;
    return bufferingStatus != 0 ? bufferingStatus : stopStatus;
}

}  // namespace acqor

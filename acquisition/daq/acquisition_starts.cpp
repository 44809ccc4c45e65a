#include "acquisition_starts.h"

#include "acqor_common.h"
#include "board_description.h"
#include "board_reset.h"
#include "error_state.h"
#include "scan_state.h"
#include "timebases.h"

#include <nidaq_driver.h>
#include <orvik/text_utilities.h>
#include <orvik/waves.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace acqor {

namespace {

// A driver status ends the start: 10009, with the routine named.
int32_t DriverFailed(int16_t driverStatus, const char* routine, int32_t& status) {
    status = driverStatus;
    char context[64];
    std::snprintf(context, sizeof context, "From NI function %s", routine);
    SetAcqorErrorContext(context);
    return kErrDriver;
}

void SetXScaling(int32_t channel, double delta, const double* offset) {
    if (channel < 0 || channel >= kScanTableSize) return;
    if (Handle wave = ListedWave(Scan.ScanWaveTable[channel])) WriteWaveXScaling(wave, &delta, offset, nullptr, nullptr);
}

// A start that fails undoes the settings it made, which the driver keeps
// until it is told otherwise: a scan after it would run double-buffered,
// without end, or wait for a stop trigger. A setting the driver refuses to
// undo is undone again by the stop of the board's next set-up.
void UndoDoubleBuffering(int16_t slot) {
    if (DAQ_DB_Config(slot, 0) != 0) NoteSettingsLeftOn(slot);
}
void UndoStopTrigger(int16_t slot) {
    if (DAQ_StopTrigger_Config(slot, 0, kStopTriggerOffSamples) != 0) NoteSettingsLeftOn(slot);
}

// The channel the driver is given for a one-channel acquisition: the
// differential boards with interval counters number their inputs in pairs.
int16_t OneChannel() {
    const bool pairs = Board.AI_SingleEnded == 0 && Board.intervalCounters != 0;
    return int16_t(pairs ? Scan.WhichChan * 2 : Scan.WhichChan);
}

// Each scan-list position's wave gets the scan interval as x delta and the
// time of its sample within the scan as x offset.
void ScaleSeveralWaves(int16_t perChannel) {
    for (int32_t i = 0; i < Scan.NumChans && i < kScanTableSize; ++i) {
        const int32_t channel = perChannel != 0 ? Scan.MIO_ChanList[i] : Scan.NumChans - 1 - i;
        const double offset = Scan.SampleInterval != 0 ? i * Scan.SampleInterval : i * Scan.ScanInterval / Scan.NumChans;
        SetXScaling(channel, Scan.ScanInterval, &offset);
    }
}

// The driver start of a scan of several channels into the buffer.
int32_t StartSeveralChannels(int16_t slot, int16_t* buffer, uint32_t count, int16_t perChannel, int32_t& status) {
    if (perChannel != 0) {
        int16_t s = Scan_Mode_Config(slot, 0);
        if (s == 0) s = SCAN_Setup(slot, Scan.NumChans, Scan.MIO_ChanList, Scan.MIO_GainList);
        if (s != 0) return DriverFailed(s, "SCAN_Setup", status);
        s = Scan.SampleInterval != 0
                ? SCAN_IntStart(slot, buffer, count, Scan.SampleTimebase, uint16_t(Scan.SampleCount), Scan.ScanTimebase,
                                uint16_t(Scan.ScanCount))
                : SCAN_IntStart(slot, buffer, count, Scan.ScanTimebase, uint16_t(Scan.ScanCount), 0, 0);
        if (s != 0) return DriverFailed(s, "SCAN_IntStart", status);
        return 0;
    }
    const int16_t s = Scan.SampleInterval != 0
                          ? Lab_ISCAN_Start(slot, Scan.NumChans, int16_t(Scan.Gain), buffer, count, Scan.ScanTimebase,
                                            uint16_t(Scan.SampleCount), uint16_t(Scan.ScanCount))
                          : Lab_ISCAN_Start(slot, Scan.NumChans, int16_t(Scan.Gain), buffer, count, Scan.ScanTimebase,
                                            uint16_t(Scan.ScanCount), 0);
    if (s != 0) return DriverFailed(s, "Lab_ISCAN_Start", status);
    return 0;
}

// The driver start of a single-buffered scan once the driver is configured,
// and the waves' scaling.
int32_t StartSingleBuffer(int16_t slot, int16_t* buffer, uint32_t count, int16_t conversionCode, int16_t perChannel,
                          int32_t& status) {
    if (Scan.DoingOneChan != 0) {
        if (DemoMode == 0) {
            if (int16_t s = DAQ_Start(slot, OneChannel(), int16_t(Scan.Gain), buffer, uint32_t(Scan.ScanPoints),
                                      Scan.ScanTimebase, uint16_t(Scan.ScanCount)))
                return DriverFailed(s, "DAQ_Start", status);
        }
        SetXScaling(Scan.WhichChan, Scan.ScanInterval, nullptr);
        return 0;
    }
    if (DemoMode == 0)
        if (int32_t err = StartSeveralChannels(slot, buffer, count, perChannel, status)) return err;
    if (conversionCode == 0) ScaleSeveralWaves(perChannel);
    return 0;
}

}  // namespace

bool PretriggerFits() {
    return Scan.PretriggerScans >= 0 && Scan.NumChans * Scan.PretriggerScans <= double(UINT32_MAX);
}

int32_t StartSingleBufferScan(int16_t slot, int32_t& status, int16_t startTrigger, int16_t conversionCode,
                              int16_t perChannel) {
    status = 0;
    if (slot != Board.SlotNumber) return kErrWrongSlot;
    RoundScanList();
    if (!PretriggerFits()) return kErrBadValue;
    if (int32_t err = SelectScanIntervals(conversionCode)) return err;

    // Counted in 64 bits: a buffer the memory cannot address is no memory.
    const int64_t samples = int64_t(Scan.NumChans) * int64_t(Scan.ScanPoints);
    if (samples < 0 || samples * 2 > INT32_MAX) return kErrMemory;
    Scan.AcquisitionBuffer = NewHandle(Size(samples * 2));
    if (Scan.AcquisitionBuffer == nullptr) return kErrMemory;
    std::memset(*Scan.AcquisitionBuffer, 0, size_t(samples * 2));
    LockHandleHigh(Scan.AcquisitionBuffer);
    int16_t* buffer = reinterpret_cast<int16_t*>(*Scan.AcquisitionBuffer);
    const uint32_t count = uint32_t(samples);

    if (DemoMode == 0) {
        Scan.DriverHolds = 1;
        if (Board.ESeries == 0 && Scan.PretriggerScans != 0) startTrigger = 0;
        if (int16_t s = DAQ_Config(slot, startTrigger, conversionCode)) return DriverFailed(s, "DAQ_Config", status);
        if (Scan.PretriggerScans != 0) {
            const uint32_t after = uint32_t(Scan.NumChans * Scan.PretriggerScans);
            if (int16_t s = DAQ_StopTrigger_Config(slot, 1, after))
                return DriverFailed(s, "DAQ_StopTrigger_Config", status);
        }
    }
    const int32_t err = StartSingleBuffer(slot, buffer, count, conversionCode, perChannel, status);
    if (err != 0 && DemoMode == 0 && Scan.PretriggerScans != 0) UndoStopTrigger(slot);
    if (err == 0) PublishScanIntervals();
    return err;
}

}  // namespace acqor

namespace acqor {

int32_t StartDoubleBufferScan(int16_t slot, int32_t& status, uint32_t bufferCount, int16_t startTrigger,
                              int16_t conversionCode, int16_t externalGate, int16_t perChannel) {
    status = 0;
    if (slot != Board.SlotNumber) return kErrWrongSlot;
    if (externalGate != 0 && Board.hasExternalGate == 0) return kErrNoExternalGate;
    if (Board.multipleExternalOptionsOK == 0 && startTrigger + conversionCode + externalGate > 1)
        return kErrExternalOptionsTogether;
    DAQ_DB_Config(slot, 0);
    RoundScanList();
    if (int32_t err = SelectScanIntervals(conversionCode)) return err;

    if (DemoMode == 0) {
        Scan.DriverHolds = 1;
        if (int16_t s = DAQ_Config(slot, startTrigger, conversionCode)) return DriverFailed(s, "DAQ_Config", status);
        if (int16_t s = DAQ_DB_Config(slot, 1)) {
            UndoDoubleBuffering(slot);
            return DriverFailed(s, "DAQ_DB_Config", status);
        }
        const bool addressable = bufferCount != 0 && bufferCount <= uint32_t(INT32_MAX / 2);
        Scan.DriverBuffer = addressable ? NewPtr(Size(bufferCount * 2)) : nullptr;
        if (Scan.DriverBuffer == nullptr) {
            UndoDoubleBuffering(slot);
            return kErrMemory;
        }
    }
    int16_t* buffer = reinterpret_cast<int16_t*>(Scan.DriverBuffer);
    // The waves are scaled, and the intervals published, once the board has
    // taken the start: a start refused leaves both as the last scan left them.
    if (Scan.DoingOneChan != 0) {
        if (DemoMode == 0) {
            if (int16_t s = DAQ_Start(slot, OneChannel(), int16_t(Scan.Gain), buffer, bufferCount, Scan.ScanTimebase,
                                      uint16_t(Scan.ScanCount))) {
                UndoDoubleBuffering(slot);
                return DriverFailed(s, "DAQ_Start", status);
            }
        }
        SetXScaling(Scan.WhichChan, Scan.ScanInterval, nullptr);
    } else {
        if (DemoMode == 0) {
            if (int32_t err = StartSeveralChannels(slot, buffer, bufferCount, perChannel, status)) {
                const int32_t failed = status;
                DAQ_DB_Config(slot, 0);
                StopAcquisition(Scan.Device);
                status = failed;
                return err;
            }
        }
        if (conversionCode == 0) ScaleSeveralWaves(perChannel);
    }
    PublishScanIntervals();
    Scan.ScansTransferred = 0;
    return 0;
}

}  // namespace acqor

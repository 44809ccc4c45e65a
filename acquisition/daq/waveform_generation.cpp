#include "waveform_generation.h"

#include "activity_endings.h"
#include "board_description.h"
#include "board_reset.h"
#include "driver_calls.h"
#include "scan_parameters.h"
#include "scan_state.h"
#include "single_point.h"
#include "timebases.h"
#include "waveform_state.h"

#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>
#include <orvik/waves.h>

#include <nidaq_driver.h>

#include <cmath>
#include <cstring>

namespace acqor {

namespace {

constexpr int32_t kErrNoWaveformChannels = 10008;
constexpr int32_t kErrBadWaveformBuffer = 10011;
constexpr int32_t kErrIntervalConflictWithScan = 10027;
constexpr int32_t kErrWaveformNotRunning = 10050;

constexpr int32_t kFlagExternalClock = 2;
constexpr int32_t kFlagSinglePass = 0x20;

constexpr int16_t kGroup = 1;
constexpr int16_t kStartGroup = 1;
constexpr int16_t kPauseGroup = 2;
constexpr int16_t kResumeGroup = 4;

void PublishInterval() { SetAcqorNumber("Acqor_WF_Interval", Waveform.interval); }

// Every wave the parse put into the table, listed or not, is let go.
void ReleaseWaveTable() {
    for (ScanWaveEntry& entry : Waveform.WaveformWaveTable) entry.wave = nullptr;
}

// A failed start: the error recorded, result 1, nothing left set up.
int32_t FailStart(FunctionParams& params, int32_t code, int16_t slot, int32_t status = 0) {
    FailCall(params, code, 1, status);
    StopWaveformGeneration(slot);
    ReleaseWaveTable();
    return 0;
}

// The codes of list position r into the interleaved buffer; false when a
// value is no number.
bool ConvertWave(const ScanWaveEntry& entry, const OutputChannelSettings& channel, int16_t* codes, int32_t points,
                 int32_t channels, int32_t r) {
    const SignedByte state = LockHandleHigh(entry.wave);
    const void* data = GetWaveDataPointer(entry.wave);
    const bool wide = (GetWaveNumType(entry.wave) & kNumTypeFloat64) != 0;
    bool ok = true;
    for (int32_t p = 0; p < points && ok; ++p) {
        const double value = wide ? static_cast<const double*>(data)[p] : static_cast<const float*>(data)[p];
        if (std::isnan(value)) ok = false;
        else codes[size_t(channels) * size_t(p) + size_t(r)] = WaveformCode(value, channel);
    }
    HSetState(entry.wave, state);
    return ok;
}

}  // namespace

int16_t WaveformCode(double volts, const OutputChannelSettings& channel) {
    double code = std::trunc(volts * channel.countsPerVolt) + channel.codeOffset;
    if (code > channel.maximumCount) code = channel.maximumCount;
    if (code < channel.minimumCount) code = channel.minimumCount;
    return int16_t(uint16_t(uint32_t(int32_t(code))));
}

// (slot, list of waves and output channels, flags: 2 external update clock,
// 0x20 single pass)
int32_t fAcqor_WaveformGen(FunctionParams& params) {
    BeginCall(params, 0);
    const int16_t slot = ShortParam(params, 0);
    // The generator's slot changes only with a start that goes ahead: a
    // running generator must stay reachable for its stop.
    if (!SlotIsConfigured(params, 1)) {
        params.DisposeTexts();
        return 0;
    }
    // A single pass that has played to its end is over: a new start may
    // replace it.
    if (Waveform.singlePass != 0 && Waveform.running != 0) {
        int16_t done = 0;
        uint32_t iterations = 0, points = 0;
        const int16_t channel = Waveform.channelList[0];
        const int16_t status = GeneratorOnDriver(Waveform.slot)
                                   ? WFM_Check(Waveform.slot, channel, &done, &iterations, &points)
                                   : int16_t(0);
        if (status != 0) {
            params.DisposeTexts();
            return DriverFailed(params, status, 1);
        }
        // A clear the driver refuses leaves the pass where it is.
        if (done != 0)
            if (const int32_t cleared = StopWaveformGeneration(Waveform.slot)) {
                params.DisposeTexts();
                return DriverFailed(params, int16_t(cleared), 1);
            }
    }
    if (Waveform.running != 0) {
        params.DisposeTexts();
        return FailCall(params, kErrWaveformRunning, 1);
    }
    // A generator whose clear the driver refused still plays from its
    // buffer: it is cleared before anything new is set up.
    if (Waveform.outputBuffer != nullptr) {
        if (const int32_t status = StopWaveformGeneration(Waveform.slot)) {
            params.DisposeTexts();
            return DriverFailed(params, int16_t(status), 1);
        }
    }
    // Flags that are no 32-bit number would choose options the caller never
    // gave: nothing starts.
    NumberArguments n(params);
    const int32_t flags = int32_t(n.Long(2));
    if (!NumbersFit(params, n, 1)) {
        params.DisposeTexts();
        return 0;
    }
    Waveform.slot = slot;
    Waveform.demo = DemoMode != 0;
    const bool externalClock = (flags & kFlagExternalClock) != 0;
    Waveform.singlePass = (flags & kFlagSinglePass) != 0 ? 1 : 0;

    char text[kScanTextBufferSize];
    if (int32_t err = TakeScanText(params.Text(1), text)) return FailStart(params, err, slot);

    // A waveform list plays on its first wave's x delta: it takes no
    // options (list.options none).
    ScanList list;
    list.highestChannel = Board.analogOutputChannels - 1;
    if (list.highestChannel < 0) return FailStart(params, kErrNoWaveformChannels, slot);
    if (int32_t err = ParseScanParameters(text, Waveform.WaveformWaveTable, list, 0, nullptr, nullptr))
        return FailStart(params, err, slot);
    Waveform.pointsPerWave = uint32_t(list.points);
    Waveform.interval = list.interval;
    if (list.entries == 0) return FailStart(params, kErrNoWaveformChannels, slot);

    if (!externalClock && Waveform.interval < UpdateLimit) return FailStart(params, kErrIntervalTooShort, slot);

    // Listed channels in ascending order; a channel named twice is one
    // channel, so the count is that of the channels listed.
    int16_t channels = 0;
    for (int16_t m = 0; m < Board.analogOutputChannels && m < kWaveformChannelCount; ++m)
        if (Waveform.WaveformWaveTable[m].wave != nullptr) Waveform.channelList[channels++] = m;
    Waveform.channelCount = channels;
    // A channel never configured has no counts per volt: it would play
    // code 0 for every value.
    for (int16_t r = 0; r < channels; ++r)
        if (!IsConfiguredOutput(Board.outputChannels[Waveform.channelList[r]]))
            return FailStart(params, kErrChannelOutOfRange, slot);

    if (externalClock) {
        Waveform.timebase = 0;
        Waveform.count = 0;
        Waveform.interval = 0;
    } else {
        const int16_t required = Board.possibleCounterConflict != 0 && Scan.Scanning != 0 && Scan.Device == slot
                                     ? Scan.ScanTimebase
                                     : int16_t(0);
        int16_t code = 0;
        int32_t count = 0;
        int32_t err = IntervalToTimebase(Waveform.interval, code, count, required, Board.ESeries != 0, true);
        if (err == kErrTimebaseRequired) err = kErrIntervalConflictWithScan;
        if (err != 0) return FailStart(params, err, slot);
        Waveform.timebase = code;
        Waveform.count = count;
    }

    const int64_t codeCount = int64_t(Waveform.pointsPerWave) * channels;
    if (codeCount * int64_t(sizeof(int16_t)) > INT32_MAX) return FailStart(params, kErrMemory, slot);
    Handle buffer = NewHandle(Size(codeCount * int64_t(sizeof(int16_t))));
    if (buffer == nullptr) return FailStart(params, kErrMemory, slot);
    Waveform.outputBuffer = buffer;
    const SignedByte bufferState = LockHandleHigh(buffer);
    int16_t* codes = reinterpret_cast<int16_t*>(*buffer);
    bool numbers = true;
    for (int16_t r = 0; r < channels && numbers; ++r) {
        const int16_t m = Waveform.channelList[r];
        numbers = ConvertWave(Waveform.WaveformWaveTable[m], Board.outputChannels[m], codes,
                              int32_t(Waveform.pointsPerWave), channels, r);
    }
    if (!numbers) {
        HSetState(buffer, bufferState);
        return FailStart(params, kErrBadWaveformBuffer, slot);
    }

    if (!Waveform.demo) {
        Waveform.driverHolds = 1;
        int16_t status = WFM_ClockRate(slot, kGroup, 0, Waveform.timebase, uint32_t(Waveform.count), 0);
        if (status == 0)
            status = WFM_Load(slot, channels, Waveform.channelList, codes, uint32_t(codeCount),
                              Waveform.singlePass != 0 ? 1 : 0, 0);
        if (status == 0) status = Waveform_Group_Control(slot, kGroup, kStartGroup);
        if (status != 0) {
            HSetState(buffer, bufferState);
            return FailStart(params, kErrDriver, slot, status);
        }
    }
    HSetState(buffer, bufferState);
    // Published once the generator plays: a start refused, for its codes or
    // by the driver, keeps the interval of the last start.
    PublishInterval();
    Waveform.running = 1;
    return 0;
}

namespace {

// fAcqor_WFStop and fAcqor_WFRestart: the group paused or resumed; it stays
// set up either way.
int32_t ControlRunningGroup(FunctionParams& params, int16_t operation) {
    BeginCall(params, 0);
    if (!EndingNamesItsBoard(params, 1)) return 0;
    const int16_t slot = ShortParam(params, 0);
    if (!GeneratorRunsOn(slot)) return FailCall(params, kErrWaveformNotRunning, 1);
    // Paused or resumed where it plays: in the driver for a generator
    // started on the board, also in demo mode.
    if (!GeneratorOnDriver(slot)) return 0;
    const int16_t status = Waveform_Group_Control(slot, kGroup, operation);
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

}  // namespace

// (slot)
int32_t fAcqor_WFStop(FunctionParams& params) { return ControlRunningGroup(params, kPauseGroup); }

// (slot)
int32_t fAcqor_WFRestart(FunctionParams& params) { return ControlRunningGroup(params, kResumeGroup); }

// (slot): the board's waveform group cleared, and the generator released,
// buffer and waves, when it is this board's.
int32_t fAcqor_WFReset(FunctionParams& params) {
    BeginCall(params, 0);
    if (!EndingNamesItsBoard(params, 1)) return 0;
    const int32_t status = StopWaveformGeneration(ShortParam(params, 0));
    return status != 0 ? DriverFailed(params, int16_t(status), 1) : 0;
}

// (slot, channel): Acqor_WFItersDone, Acqor_WFPointsDone and Acqor_WFStatus
// from the driver's check (0 when it gives none).
int32_t fAcqor_WF_Check(FunctionParams& params) {
    BeginCall(params, 0);
    if (!EndingNamesItsBoard(params, 1)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0), channel = n.Short(1);
    if (!NumbersFit(params, n, 1)) return 0;
    int16_t done = 0;
    uint32_t iterations = 0, points = 0;
    int16_t status = 0;
    if (GeneratorOnDriver(slot)) status = WFM_Check(slot, channel, &done, &iterations, &points);
    SetAcqorNumber("Acqor_WFItersDone", iterations);
    SetAcqorNumber("Acqor_WFPointsDone", points);
    SetAcqorNumber("Acqor_WFStatus", done);
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

}  // namespace acqor

#include "scan_functions.h"

#include "acqor_common.h"
#include "acquisition_starts.h"
#include "activity_endings.h"
#include "board_description.h"
#include "board_reset.h"
#include "demo_samples.h"
#include "error_state.h"
#include "number_arguments.h"
#include "scan_parameters.h"
#include "scan_state.h"
#include "timebases.h"
#include "transfers.h"
#include "waveform_state.h"

#include <nidaq_driver.h>
#include <orvik/history.h>
#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>
#include <orvik/waves.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace acqor {

namespace {

// The flags argument of the scan functions.
enum ScanFlag : int32_t {
    kFlagStartTrigger = 0x1,
    kFlagConversion1 = 0x2,
    kFlagManualCheck = 0x4,
    kFlagExternalGate = 0x8,
    kFlagNewestBlock = 0x10,
    kFlagConversion2 = 0x80,
};

constexpr int32_t kStatusDataNotAvailable = -10802;
constexpr int32_t kStatusTimeOut = -10800;
constexpr int32_t kStatusOverWrite = -10846;

// Repeated fills keep about this many samples per channel in the driver's
// buffer, and at least kMinimumFillMultiple fills.
constexpr int32_t kFillSamples = 4000;
constexpr int32_t kMinimumFillMultiple = 4;

int16_t Short(const FunctionParams& params, int i) { return TruncToInt16(params.Number(i)); }

int16_t StartTrigger(int32_t flags) { return (flags & kFlagStartTrigger) != 0 ? 1 : 0; }
int16_t ConversionCode(int32_t flags, bool second) {
    int16_t code = (flags & kFlagConversion1) != 0 ? 1 : 0;
    if (second && (flags & kFlagConversion2) != 0) code = int16_t(code + 2);
    return code;
}

// Records a failure with the failed result; the answer to the host.
int32_t Fail(FunctionParams& params, int32_t code, int32_t status, double result) {
    SetAcqorError(code, status);
    params.SetResult(result);
    return 0;
}

void DisposeTextsFrom(const FunctionParams& params, int first) {
    for (int i = first; i < params.entry().paramCount; ++i)
        if (Handle text = params.Text(i)) DisposeHandle(text);
}

// The three command texts from parameter `first` on, taken over by the scan
// state: each one that is not empty ends with its terminator; the empty ones
// are disposed. 0 or a memory error (the texts not yet taken are disposed).
int32_t TakeCommandTexts(const FunctionParams& params, int first) {
    Handle* targets[] = {&Scan.CompletionCommand, &Scan.ErrorCommand, &Scan.ThirdCommand};
    for (int i = 0; i < 3; ++i) {
        Handle text = params.Text(first + i);
        if (text == nullptr) continue;
        const Size length = GetHandleSize(text);
        if (length == 0) {
            DisposeHandle(text);
            continue;
        }
        SetHandleSize(text, length + 1);
        if (const OSErr err = MemError()) {
            DisposeHandle(text);
            DisposeTextsFrom(params, first + i + 1);
            return err;
        }
        (*text)[length] = '\0';
        *targets[i] = text;
    }
    return 0;
}

// The scan text parsed into the table and the channels assigned: one entry
// scans one channel; several scan the listed positions (per-channel gains)
// or channels highest to 0. The text may give the options the function
// uses (ScanOptionFlag). 0 or an error code; the entry count in `entries`.
int32_t ParseAndAssign(char* text, uint32_t options, int32_t& entries, bool anyLength) {
    ScanList list;
    list.highestChannel = std::min<int32_t>(Board.analogInputChannels - 1, kHighestTableChannel);
    list.options = options;
    const bool perChannel = Scan.DoMIO != 0;
    if (int32_t err = ParseScanParameters(text, Scan.ScanWaveTable, list, Scan.Gain,
                                          perChannel ? Scan.MIO_ChanList : nullptr,
                                          perChannel ? Scan.MIO_GainList : nullptr, anyLength))
        return err;
    Scan.ScanPoints = list.points;
    Scan.ScanInterval = list.interval;
    // The options of this text only: the set-up's reset cleared those of
    // any call before.
    if (list.hasSampleInterval) Scan.SampleInterval = list.sampleInterval;
    if (list.hasPretrigger) Scan.PretriggerScans = list.pretriggerScans;
    entries = list.entries;
    if (list.entries == 1) {
        Scan.NumChans = 1;
        Scan.DoingOneChan = 1;
        Scan.WhichChan = int16_t(list.highestChannel);
    } else {
        Scan.NumChans = int16_t(perChannel ? list.entries : list.highestChannel + 1);
        Scan.DoingOneChan = 0;
        Scan.WhichChan = 0;
    }
    return 0;
}

// How far the acquisition is. A scan set up in demo mode has its whole
// buffer generated at once and is done.
int32_t CheckStep(int16_t slot, int16_t& stopped, uint32_t& retrieved) {
    if (Scan.Codes.Demo) {
        const int32_t samples = Scan.NumChans * Scan.ScanPoints;
        if (Scan.AcquisitionBuffer != nullptr)
            GenerateDemoSamples(reinterpret_cast<int16_t*>(*Scan.AcquisitionBuffer), Scan.NumChans, samples);
        for (int32_t i = 0; i < Scan.NumChans && i < kScanTableSize; ++i)
            Scan.FinalScanOrder[i] = uint16_t(Scan.NumChans - 1 - i);
        stopped = 1;
        retrieved = uint32_t(samples);
        return 0;
    }
    if (Scan.DoingOneChan != 0 || Scan.DoMIO != 0) return DAQ_Check(slot, &stopped, &retrieved);
    return Lab_ISCAN_Check(slot, &stopped, &retrieved, reinterpret_cast<int16_t*>(Scan.FinalScanOrder));
}

// Boards that scan every channel list them highest first, unless the scan
// has a pretrigger. `full`: differential boards with interval counters also
// count their inputs in pairs.
void FixScanOrder(int32_t positions, bool full) {
    positions = std::min<int32_t>(positions, kScanTableSize);
    if (full && Scan.Codes.PairedInputs)
        for (int32_t i = 0; i < positions; ++i) Scan.FinalScanOrder[i] = uint16_t(Scan.FinalScanOrder[i] / 2);
    if (Scan.DoMIO == 0 && Scan.PretriggerScans == 0)
        for (int32_t i = 0; i < positions; ++i) Scan.FinalScanOrder[i] = uint16_t(positions - 1 - i);
}

void SetSamplesRetrieved(uint32_t retrieved) {
    if (Scan.NumChans > 0) SetAcqorNumber("Acqor_NSamples", double(retrieved / uint32_t(Scan.NumChans)));
}

// The whole buffer into the waves; 0 or the transfer's error.
int32_t TransferWholeBuffer() {
    if (Scan.DoingOneChan != 0) return TransferScanData(Scan.AcquisitionBuffer);
    return TransferScans(Scan.AcquisitionBuffer);
}

void RunCommand(const std::string& command) {
    if (!command.empty()) ExecuteCommandText(command.c_str());
}

// The acquisition is stopped before a command of its own runs: the command
// may start another one, which this stop would end.
void StopThenRun(const std::string& command) {
    StopAcquisition(Scan.Device);
    RunCommand(command);
}

// The waves the current set-up listed are no longer held; those an earlier
// failed set-up left stay until the next stop.
void ReleaseListedWaves() {
    for (ScanWaveEntry& entry : Scan.ScanWaveTable)
        if (ListedWave(entry) != nullptr) entry.wave = nullptr;
}

// What the functions that set a scan up share, up to the parse: the scan
// text taken over, the tables reset, the slot compared, the gain and the
// flags (parameter `flagsParam`) read, the command texts (from parameter
// `commands`, none when negative) taken over and the list parsed with the
// options the function uses. The order of the steps differs between the
// functions as the `order` says. Answers false after recording a failure.
enum class SetupOrder { ResetFirst, TextFirst };

bool SetUpScan(FunctionParams& params, int textParam, int flagsParam, int commands, SetupOrder order,
               uint32_t options, int32_t& entries, int32_t& flags, bool anyLength = false) {
    const int16_t slot = Short(params, 0);
    // A gain no amplifier has, or flags that are no 32-bit number, are
    // refused once the slot is known to be the board's.
    NumberArguments numbers(params);
    const int32_t gain = numbers.Gain(1);
    flags = int32_t(numbers.Long(flagsParam));
    if (Scan.Scanning != 0) {
        params.DisposeTexts();
        Fail(params, kErrScanning, 0, 1);
        return false;
    }
    if (int32_t status = EndLeftOverAcquisition(slot)) {
        params.DisposeTexts();
        Fail(params, kErrDriver, status, 1);
        return false;
    }
    // From here on a refusal ends what the call has set up.
    auto refuse = [&](int32_t code) {
        Fail(params, code, 0, 1);
        AbandonSetUp();
        return false;
    };
    Scan.Device = slot;
    Scan.DoMIO = Board.AI_GainPerChan;
    char text[kScanTextBufferSize];
    if (order == SetupOrder::ResetFirst) ResetScanTables(slot, gain);
    if (int32_t err = TakeScanText(params.Text(textParam), text)) {
        if (commands >= 0) DisposeTextsFrom(params, commands);
        return refuse(err);
    }
    if (order == SetupOrder::TextFirst) ResetScanTables(slot, gain);
    if (!IsConfiguredSlot(params.Number(0))) {
        if (commands >= 0) DisposeTextsFrom(params, commands);
        return refuse(kErrWrongSlot);
    }
    if (!numbers.Fit()) {
        if (commands >= 0) DisposeTextsFrom(params, commands);
        return refuse(kErrBadValue);
    }
    if (commands >= 0) {
        if (int32_t err = TakeCommandTexts(params, commands)) return refuse(err);
    }
    if (int32_t err = ParseAndAssign(text, options, entries, anyLength)) return refuse(err);
    return true;
}

}  // namespace

// (slot, gain, scan text, flags): scans into the waves and waits for the end.
int32_t fAcqor_ScanWaves(FunctionParams& params) {
    SetAcqorError(0, 0);
    params.SetResult(0);
    int32_t entries = 0, flags = 0;
    if (!SetUpScan(params, 2, 3, -1, SetupOrder::TextFirst, kOptionSampleInterval | kOptionPretrigger, entries, flags))
        return 0;
    if (entries == 1 && Scan.DoMIO != 0) Scan.Gain = Scan.MIO_GainList[0];

    int32_t status = 0;
    if (int32_t err = StartSingleBufferScan(int16_t(Scan.Device), status, StartTrigger(flags),
                                            ConversionCode(flags, true), Scan.DoMIO)) {
        Fail(params, err, status, 1);
        AbandonSetUp();
        return 0;
    }

    const int16_t slot = int16_t(Scan.Device);
    // A long scan, or one that waits for an outside signal, shows the busy
    // cursor. Every scan asks whether the user wants it stopped, however
    // short: a board that never reports the end would otherwise hold the
    // host for ever.
    const bool longOrWaiting =
        double(Scan.ScanPoints) * Scan.ScanInterval > 1.0 ||
        (flags & (kFlagStartTrigger | kFlagConversion1 | kFlagConversion2 | kFlagExternalGate)) != 0;
    if (longOrWaiting) AdvanceBusyCursor();
    for (;;) {
        int16_t stopped = 0;
        uint32_t retrieved = 0;
        if (int32_t s = CheckStep(slot, stopped, retrieved)) {
            Fail(params, kErrDriver, s, 1);
            break;
        }
        FixScanOrder(Scan.NumChans, true);
        if (PollHostAbort() != 0) break;
        if (stopped != 0) break;
    }
    // The buffer was zero-filled: after an error or an abort the waves get
    // zeros where nothing was acquired. It stays locked until the stop: a
    // board that has not finished (a failed check, an abort) still writes
    // into it where it lies.
    if (int32_t err = TransferWholeBuffer()) Fail(params, err, 0, 1);
    // A stop the driver refuses leaves the board running: a failure, even
    // after the data have arrived.
    if (int32_t status = StopAcquisition(Scan.Device); status != 0 && params.Result() == 0)
        Fail(params, kErrDriver, status, 1);
    return 0;
}

// (slot, gain, scan text, flags, completion command, error command, third
// command): starts a scan that idle time or the checks finish.
int32_t fAcqor_ScanAsyncStart(FunctionParams& params) {
    SetAcqorError(0, 0);
    params.SetResult(0);
    int32_t entries = 0, flags = 0;
    if (!SetUpScan(params, 2, 3, 4, SetupOrder::ResetFirst, kOptionSampleInterval | kOptionPretrigger, entries, flags))
        return 0;
    int32_t status = 0;
    if (int32_t err = StartSingleBufferScan(int16_t(Scan.Device), status, StartTrigger(flags),
                                            ConversionCode(flags, true), Scan.DoMIO)) {
        Fail(params, err, status, 1);
        AbandonSetUp();
        return 0;
    }
    Scan.Scanning = 1;
    Scan.AsyncMode = 1;
    Scan.ManualCheck = (flags & kFlagManualCheck) != 0 ? 1 : 0;
    Scan.ScansTransferred = 0;
    Scan.SamplesConsumed = 0;
    return 0;
}

int32_t IdleAsyncScan(int16_t slot, bool fromIdle, int32_t& errorCode, int32_t& status) {
    errorCode = 0;
    status = 0;
    int16_t stopped = 0;
    uint32_t retrieved = 0;
    if (int32_t s = CheckStep(slot, stopped, retrieved)) {
        errorCode = kErrDriver;
        status = s;
        Scan.Scanning = 0;
        Scan.AsyncMode = 0;
        // The driver is not told to stop: the buffer and the held waves stay
        // until the next stop, so that the user can look at them.
        SetSamplesRetrieved(0);
        if (fromIdle) {
            // Recorded also without an error command, so that a procedure
            // can tell the scan failed.
            SetAcqorBackgroundError(kErrDriver, s);
            RunCommand(CommandCopy(Scan.ErrorCommand));
        }
        return -1;
    }
    if (stopped == 0 && (Scan.PretriggerScans != 0 || retrieved == 0)) return 0;
    FixScanOrder(Scan.NumChans, false);
    const uint32_t all = uint32_t(Scan.NumChans) * uint32_t(Scan.ScanPoints);
    if (stopped != 0) retrieved = all;
    retrieved = std::min(retrieved, all);
    SetSamplesRetrieved(retrieved);
    if ((stopped == 0 && Scan.ManualCheck == 0) || stopped != 0) {
        int32_t err = 0;
        if (Scan.DoingOneChan != 0) {
            err = TransferScanData(Scan.AcquisitionBuffer);
        } else if (Scan.DoMIO != 0) {
            err = TransferScans(Scan.AcquisitionBuffer);
        } else if (Scan.NumChans > 0 && retrieved > Scan.SamplesConsumed) {
            err = TransferNewScans(int32_t((retrieved - Scan.SamplesConsumed) / uint32_t(Scan.NumChans)),
                                   Scan.AcquisitionBuffer);
        }
        if (err != 0) {
            // A held wave the user made again: the scan cannot go on into
            // it. Idle time records it and runs the error command; a manual
            // check hands the code to its caller.
            errorCode = err;
            Scan.Scanning = 0;
            Scan.AsyncMode = 0;
            std::string command;
            if (fromIdle) {
                SetAcqorBackgroundError(err, 0);
                command = CommandCopy(Scan.ErrorCommand);
            }
            StopThenRun(command);
            return -1;
        }
    }
    if (stopped == 0) return 0;
    Scan.Scanning = 0;
    Scan.AsyncMode = 0;
    // The commands as they are before the stop disposes of them; a stop the
    // driver refuses is the scan's failure, with the error command.
    const std::string completion = CommandCopy(Scan.CompletionCommand);
    const std::string onError = CommandCopy(Scan.ErrorCommand);
    const bool hasCompletion = Scan.CompletionCommand != nullptr;
    if (int32_t s = StopAcquisition(Scan.Device)) {
        errorCode = kErrDriver;
        status = s;
        if (fromIdle) {
            SetAcqorBackgroundError(kErrDriver, s);
            RunCommand(onError);
        }
        return -1;
    }
    if (fromIdle && hasCompletion) {
        SetAcqorError(0, 0);
        RunCommand(completion);
    }
    return 1;
}

// (slot): 1 done (the waves filled and the scan stopped), 0 running, -1
// failed.
int32_t fAcqor_ScanWavesCheck(FunctionParams& params) {
    SetAcqorError(0, 0);
    params.SetResult(0);
    const int16_t slot = Short(params, 0);
    if (!EndingNamesItsBoard(params, -1)) return 0;
    if (Scan.Scanning == 0 || Scan.ManualCheck == 0) return Fail(params, kErrNoScan, 0, -1);
    int16_t stopped = 0;
    uint32_t retrieved = 0;
    const int32_t s = CheckStep(slot, stopped, retrieved);
    if (s != 0 && s != kStatusNoTransferInProgress) {
        SetAcqorError(kErrDriver, s);
        stopped = -1;
    }
    FixScanOrder(Scan.NumChans, true);
    if (stopped == 1) retrieved = uint32_t(Scan.NumChans) * uint32_t(Scan.ScanPoints);
    SetSamplesRetrieved(retrieved);
    if (stopped == 1 || stopped == -1) {
        // The buffer stays where the board writes until the stop.
        if (int32_t err = TransferWholeBuffer()) {
            SetAcqorError(err, 0);
            stopped = -1;
        }
        if (int32_t status = StopAcquisition(Scan.Device); status != 0 && stopped == 1) {
            SetAcqorError(kErrDriver, status);
            stopped = -1;
        }
        SetNormalCursor();
    }
    params.SetResult(stopped);
    return 0;
}

// (slot): one poll of a scan started with manual checking; the data reach
// the waves when it is done.
int32_t fAcqor_ScanCheckandGet(FunctionParams& params) {
    SetAcqorError(0, 0);
    params.SetResult(0);
    const int16_t slot = Short(params, 0);
    if (!EndingNamesItsBoard(params, 1)) return 0;
    if (Scan.Scanning == 0 || Scan.ManualCheck == 0) return Fail(params, kErrNoScan, 0, -1);
    int32_t errorCode = 0, status = 0;
    params.SetResult(IdleAsyncScan(slot, false, errorCode, status));
    SetAcqorError(errorCode, status);
    return 0;
}

// (slot, gain, scan text, flags, completion command, error command, third
// command): fills the waves again and again in the background.
int32_t fAcqor_ScanWavesRepeat(FunctionParams& params) {
    SetAcqorError(0, 0);
    params.SetResult(0);
    if (Scan.Scanning != 0) {
        params.DisposeTexts();
        return Fail(params, kErrScanning, 0, 1);
    }
    int32_t entries = 0, flags = 0;
    // A repeated fill sets no stop trigger.
    if (!SetUpScan(params, 2, 3, 4, SetupOrder::TextFirst, kOptionSampleInterval, entries, flags)) return 0;
    Scan.RepeatMonitorMode = (flags & kFlagNewestBlock) != 0 ? 1 : 0;

    // The list as the start will scan it (a board of device type 263 adds
    // positions): the driver's buffer and each fill hold whole scans of it.
    RoundScanList();
    // Counted in 64 bits: a buffer the memory cannot address is no memory.
    const int64_t perFill = int64_t(Scan.NumChans) * Scan.ScanPoints;
    int32_t multiple = Scan.ScanPoints > 0 ? (kFillSamples / Scan.ScanPoints) * Scan.NumChans : 0;
    multiple = std::max(multiple, kMinimumFillMultiple);
    const int64_t bufferCount = perFill * multiple;
    if (perFill <= 0 || bufferCount > int64_t(UINT32_MAX)) {
        Fail(params, kErrMemory, 0, 1);
        AbandonSetUp();
        return 0;
    }
    int32_t status = 0;
    if (int32_t err = StartDoubleBufferScan(int16_t(Scan.Device), status, uint32_t(bufferCount),
                                            StartTrigger(flags), ConversionCode(flags, false),
                                            (flags & kFlagExternalGate) != 0 ? 1 : 0, Scan.DoMIO)) {
        // The driver's buffer of a start it refused goes too.
        Fail(params, err, status, 1);
        AbandonSetUp();
        return 0;
    }
    Scan.AcquisitionBuffer = NewHandle(Size(perFill) * 2);
    if (Scan.AcquisitionBuffer == nullptr) {
        StopAcquisition(Scan.Device);
        return Fail(params, kErrMemory, 0, 1);
    }
    std::memset(*Scan.AcquisitionBuffer, 0, size_t(perFill) * 2);
    LockHandleHigh(Scan.AcquisitionBuffer);
    for (int32_t i = 0; i < Scan.NumChans && i < kScanTableSize; ++i)
        Scan.FinalScanOrder[i] = uint16_t(Scan.NumChans - 1 - i);
    Scan.Scanning = 1;
    Scan.ScansTransferred = 0;
    Scan.SamplesConsumed = 0;
    Scan.RepeatMode = 1;
    return 0;
}

void IdleRepeatScan(int16_t slot) {
    if (Scan.AcquisitionBuffer == nullptr) return;
    const int32_t n = Scan.NumChans * Scan.ScanPoints;
    int16_t* buffer = reinterpret_cast<int16_t*>(*Scan.AcquisitionBuffer);
    int32_t s = 0;
    if (Scan.Codes.Demo) {
        GenerateDemoSamples(buffer, Scan.NumChans, n);
    } else {
        uint32_t newest = 0;
        int16_t stopped = 0;
        s = DAQ_Monitor(slot, -1, Scan.RepeatMonitorMode != 0 ? 0 : 1, uint32_t(n), buffer, &newest, &stopped);
    }
    if (s == kStatusOverWrite && Scan.Codes.ESeries) s = 0;
    if (s == kStatusDataNotAvailable || s == kStatusTimeOut) return;
    // A driver failure, or a held wave the user made again, ends the fill.
    const int32_t err = s != 0 ? kErrDriver : TransferWholeBuffer();
    if (err != 0) {
        SetAcqorBackgroundError(err, s);
        Scan.Scanning = 0;
        Scan.RepeatMode = 0;
        StopThenRun(CommandCopy(Scan.ErrorCommand));
        return;
    }
    Scan.TotalSamplesTransferred += uint32_t(n);
    RunCommand(CommandCopy(Scan.CompletionCommand));
}

// (slot): ends a repeated fill.
int32_t fAcqor_StopFillRepeat(FunctionParams& params) {
    SetAcqorError(0, 0);
    params.SetResult(0);
    const int16_t slot = Short(params, 0);
    if (!EndingNamesItsBoard(params, 1)) return 0;
    if (Scan.Scanning == 0 || Scan.RepeatMode == 0) Fail(params, kErrNoScan, 0, 1);
    if (int32_t status = StopAcquisition(slot)) Fail(params, kErrDriver, status, 1);
    return 0;
}

// (slot): stops whatever acquisition runs and releases everything it held.
int32_t fAcqor_ResetScan(FunctionParams& params) {
    SetAcqorError(0, 0);
    params.SetResult(0);
    const int16_t slot = Short(params, 0);
    if (!EndingNamesItsBoard(params, 1)) return 0;
    if (int32_t status = StopAcquisition(slot)) Fail(params, kErrDriver, status, 1);
    return 0;
}

namespace {

// The clock of a single scan: 1 ms on E-series boards, else 100 us; while
// waveform generation runs on the board, when it has one gain for all
// channels, the generator's timebase.
void SingleScanClock(int16_t& code, uint16_t& count) {
    if (!GeneratorRunsOn(Scan.Device) || Scan.DoMIO != 0) {
        code = Board.ESeries != 0 ? -3 : 1;
        count = Board.ESeries != 0 ? 20000 : 100;
        return;
    }
    code = Waveform.timebase != 0 ? Waveform.timebase : 1;
    count = code == 1 ? 100 : code == 2 ? 10 : 1;
}

// One scan on the board into `buffer` (`channels` analog inputs); 0 or the
// failing driver status. The wait for its end asks the host each time
// whether the user wants it stopped, since a board that never ends it (an
// outside clock that never ticks) would hold the host for ever; `aborted`
// then tells the scan was left unfinished.
int32_t AcquireOneScan(int16_t slot, int16_t* buffer, int32_t channels, int32_t flags, bool& waited, bool& aborted) {
    waited = false;
    aborted = false;
    int16_t code = 0;
    uint16_t count = 0;
    SingleScanClock(code, count);
    if (int16_t s = DAQ_Config(slot, StartTrigger(flags), ConversionCode(flags, false))) return s;
    int16_t stopped = 0;
    uint32_t retrieved = 0;
    if (Scan.DoMIO != 0) {
        RoundScanList();
        int16_t setup = Scan_Mode_Config(slot, 0);
        if (setup == 0) setup = SCAN_Setup(slot, Scan.NumChans, Scan.MIO_ChanList, Scan.MIO_GainList);
        const uint32_t samples = uint32_t(Scan.NumChans) * (Board.ESeries != 0 ? 2u : 1u);
        const int16_t start = setup != 0 ? 0 : SCAN_IntStart(slot, buffer, samples, code, count, 0, 0);
        if (setup != 0) return setup;
        if (start != 0) return start;
        waited = true;
        while (stopped == 0) {
            if (int16_t s = DAQ_Check(slot, &stopped, &retrieved)) return s;
            if (stopped == 0 && PollHostAbort() != 0) {
                aborted = true;
                return 0;
            }
        }
        return 0;
    }
    if (int16_t s = Lab_ISCAN_Start(slot, int16_t(channels), int16_t(Scan.Gain), buffer, uint32_t(channels), code,
                                    count, 0))
        return s;
    waited = true;
    while (stopped == 0) {
        if (int16_t s = Lab_ISCAN_Check(slot, &stopped, &retrieved, reinterpret_cast<int16_t*>(Scan.FinalScanOrder)))
            return s;
        if (stopped == 0 && PollHostAbort() != 0) {
            aborted = true;
            return 0;
        }
    }
    FixScanOrder(channels, true);
    return 0;
}

}  // namespace

// (slot, gain, point index, scan text, flags): one scan of the board, each
// listed channel's value written at the point of its wave.
int32_t fAcqor_ScanOnce(FunctionParams& params) {
    SetAcqorError(0, 0);
    params.SetResult(0);
    int32_t entries = 0, flags = 0;
    // A single scan runs on its own clock: of the options only PRETRIGGER,
    // which makes it take the driver's scan order.
    if (!SetUpScan(params, 3, 4, -1, SetupOrder::TextFirst, kOptionPretrigger, entries, flags, true)) return 0;
    const int16_t slot = int16_t(Scan.Device);
    // An index that is no number names no point: nothing is scanned. Any
    // other is held within each wave below, also beyond 32 bits.
    const double index = params.Number(2);
    // A PRETRIGGER no board can keep is refused as a scan refuses it,
    // before the board is asked anything.
    if (std::isnan(index) || !PretriggerFits()) {
        ReleaseListedWaves();
        Fail(params, kErrBadValue, 0, 1);
        AbandonSetUp();
        return 0;
    }
    const int32_t channels = std::clamp<int32_t>(Board.analogInputChannels, 1, kScanTableSize);

    // Two samples per input channel (and per scan-list position, which a
    // rounded list of device 263 may have more of).
    const int32_t samples = 2 * std::max<int32_t>(channels, kScanTableSize);
    Handle block = NewHandle(Size(samples) * 2);
    if (block == nullptr) {
        ReleaseListedWaves();
        Fail(params, kErrMemory, 0, 1);
        AbandonSetUp();
        return 0;
    }
    std::memset(*block, 0, size_t(samples) * 2);
    LockHandleHigh(block);
    int16_t* buffer = reinterpret_cast<int16_t*>(*block);

    bool failed = false, cleared = true;
    if (DemoMode != 0) {
        for (int32_t i = 0; i < channels; ++i) Scan.FinalScanOrder[i] = uint16_t(channels - 1 - i);
        GenerateDemoSamples(buffer, channels, channels);
        AdvanceDemoTime();
    } else {
        bool waited = false, aborted = false;
        const int32_t s = AcquireOneScan(slot, buffer, channels, flags, waited, aborted);
        if (s != 0) Fail(params, kErrDriver, s, 1);
        // Nothing is written of a scan that failed or that the user stopped,
        // and the board, which would go on writing into the block released
        // below, is stopped.
        failed = s != 0 || aborted;
        if (failed && waited) {
            const int16_t stop = Clear_Acquisition(slot);
            cleared = stop == 0 || stop == kStatusNoTransferInProgress;
        }
    }

    if (!failed) {
        const bool isUnsigned = Scan.Codes.UnsignedCodes;
        int32_t point = TruncateHeldToInt32(index);
        const int32_t positions = Scan.DoMIO != 0 ? std::min<int32_t>(Scan.NumChans, kScanTableSize) : channels;
        for (int32_t i = 0; i < positions; ++i) {
            const int32_t channel = Scan.DoMIO != 0 ? Scan.MIO_ChanList[i] : Scan.FinalScanOrder[i];
            if (channel < 0 || channel >= kScanTableSize) continue;
            ScanWaveEntry& entry = Scan.ScanWaveTable[channel];
            // Only this call's waves, which its set-up has just checked.
            if (ListedWave(entry) == nullptr) continue;
            const int32_t gain = Scan.DoMIO != 0 ? Scan.MIO_GainList[i] : Scan.Gain;
            const double factor = Scan.Codes.InputFactor / (gain == -1 ? 0.5 : double(gain));
            const int32_t points = GetWavePointCount(entry.wave);
            point = std::clamp(point, 0, std::max(points - 1, 0));
            const double code = isUnsigned ? double(uint16_t(buffer[i])) : double(buffer[i]);
            if (points > 0) {
                const SignedByte state = LockHandleHigh(entry.wave);
                void* data = GetWaveDataPointer(entry.wave);
                if (entry.numberType == kNumTypeFloat32) static_cast<float*>(data)[point] = float(code * factor);
                else static_cast<double*>(data)[point] = code * factor;
                HSetState(entry.wave, state);
                MarkWaveModified(entry.wave);
            }
            entry.wave = nullptr;
        }
    }
    // The scan ran to its end inside this call, however it ended: a scan
    // that failed or that the user stopped holds none of its waves either.
    ReleaseListedWaves();
    if (!cleared) {
        // The driver refused to stop the board, which may still write into
        // the block: it stays, locked, for the stop that succeeds.
        Scan.AcquisitionBuffer = block;
        Scan.Unstopped = slot;
        Scan.DriverHolds = 1;
        AbandonSetUp();
        return 0;
    }
    HUnlock(block);
    DisposeHandle(block);
    // Nothing of the single scan runs on: its channels and options are no
    // later call's.
    AbandonSetUp();
    return 0;
}

}  // namespace acqor

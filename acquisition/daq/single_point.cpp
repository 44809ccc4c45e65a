#include "single_point.h"

#include "acqor_common.h"
#include "board_description.h"
#include "board_reset.h"
#include "demo_samples.h"
#include "error_state.h"
#include "number_arguments.h"
#include "scan_state.h"
#include "waveform_state.h"

#include <nidaq_driver.h>

#include <cmath>
#include <limits>

namespace acqor {

double UpdateLimit = 0;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDefaultUpdateLimit = 0.0001;

int16_t Short(const FunctionParams& params, int i) { return TruncToInt16(params.Number(i)); }

// Error state cleared, the starting result written, and the slot compared
// with the configured one (10055 and the failed result when it differs).
bool Begin(FunctionParams& params, double result, double failedResult) {
    SetAcqorError(0, 0);
    params.SetResult(result);
    if (IsConfiguredSlot(params.Number(0))) return true;
    SetAcqorError(kErrWrongSlot, 0);
    params.SetResult(failedResult);
    return false;
}

// Records a failure and writes the failed result; the answer to the host.
int32_t Fail(FunctionParams& params, int32_t code, int32_t status, double result) {
    SetAcqorError(code, status);
    params.SetResult(result);
    return 0;
}

// A demo code as the board's scans read it: unsigned on unipolar 16-bit
// inputs, whose codes above 32767 would otherwise read as negative volts.
double DemoCodeValue(int16_t code, bool unsignedCodes) {
    return unsignedCodes ? double(uint16_t(code)) : double(code);
}

// A gain code as a factor: -1 stands for 0.5.
double GainValue(int16_t gain) { return gain == -1 ? 0.5 : double(gain); }

// An output channel of the board, the number compared whole (no number, and
// 65536 or the like, are no channel rather than channel 0).
bool IsOutputChannel(double number, int16_t& channel) {
    int64_t whole = 0;
    if (!WholeWithin(number, 0, Board.analogOutputChannels - 1, whole)) return false;
    channel = int16_t(whole);
    return true;
}

}  // namespace

// (slot, unipolar, input mode, span in volts). The span reaches the driver
// as a 16-bit integer: a span that is no number, below 1 V or beyond 16
// bits would make every reading 0 or wrap round to another span, so it is
// refused before anything changes.
int32_t fAcqor_InputConfig(FunctionParams& params) {
    if (!Begin(params, 0, 1)) return 0;
    const int16_t slot = Short(params, 0);
    NumberArguments numbers(params);
    const int16_t unipolar = numbers.Short(1);
    const int16_t mode = numbers.Short(2);
    if (!numbers.Fit() || !TakesInputSpan(params.Number(3)))
        return Fail(params, kErrBadValue, 0, 1);
    const int16_t span = Short(params, 3);
    // Nothing of the call is stored before the driver has taken it: a
    // configuration it refuses leaves the inputs as they were.
    if (DemoMode == 0) {
        const int16_t polarity = unipolar != 0 ? 1 : 0;
        const int16_t driveAisense = mode == 1 ? 1 : 0;
        if (int16_t status = Configure_Inputs(slot, -1, mode, span, polarity, driveAisense))
            return Fail(params, kErrDriver, status, 1);
    }
    Board.AI_Unipolar = unipolar;
    Board.AI_SingleEnded = mode != 0;
    if (unipolar != 0) {
        Board.InputLowV = 0;
        Board.InputHighV = span;
    } else {
        Board.InputLowV = -span / 2.0;
        Board.InputHighV = span / 2.0;
    }
    UpdateInputFactor(Board);
    return 0;
}

// (slot, channel, polarity code, reference volts). Reference volts of 0 or
// below, or no number, would make every count infinite: they are refused
// and the channel keeps its settings.
int32_t fAcqor_OutputConfig(FunctionParams& params) {
    if (!Begin(params, 0, 1)) return 0;
    const int16_t slot = Short(params, 0);
    int16_t channel = 0;
    if (!IsOutputChannel(params.Number(1), channel)) return Fail(params, kErrChannelOutOfRange, 0, 1);
    NumberArguments numbers(params);
    const int16_t code = numbers.Short(2);
    const double volts = params.Number(3);
    if (!numbers.Fit() || !TakesReferenceVolts(volts)) return Fail(params, kErrBadValue, 0, 1);
    // Worked out aside and stored once the driver has taken it: a
    // configuration it refuses leaves the channel as it was.
    OutputChannelSettings out = Board.outputChannels[channel];
    out.codeOffset = 0;
    out.unipolar = code & 1;
    out.referenceVolts = TruncToInt32(volts);
    const double n = std::ldexp(1.0, Board.analogOutputResolution);
    if (out.unipolar == 0) {
        const int32_t half = int32_t(n * 0.5);
        out.countsPerVolt = half / volts;
        out.minimumCount = -half;
        out.maximumCount = half - 1;
    } else {
        out.countsPerVolt = n / volts;
        out.minimumCount = 0;
        out.maximumCount = int32_t(n) - 1;
    }
    if (DemoMode == 0) {
        const int16_t externalReference = code > 1 ? 1 : 0;
        if (int16_t status = Configure_Output(slot, channel, int16_t(out.unipolar), externalReference, volts, 0))
            return Fail(params, kErrDriver, status, 1);
    }
    Board.outputChannels[channel] = out;
    return 0;
}

// (slot, channel, gain code) -> volts
int32_t fAcqor_ReadChan(FunctionParams& params) {
    if (!Begin(params, kNaN, kNaN)) return 0;
    const int16_t slot = Short(params, 0);
    NumberArguments numbers(params);
    const int16_t channel = numbers.Short(1);
    const int16_t gain = numbers.Gain(2);
    if (!numbers.Fit()) return Fail(params, kErrBadValue, 0, kNaN);
    if (DemoMode != 0) {
        const int16_t reading = DemoSampleCode(channel, Board.AI_Unipolar != 0, Board.AI_NBitsResolution);
        AdvanceDemoTime();
        params.SetResult(DemoCodeValue(reading, Board.AI_Unipolar != 0 && Board.AI_NBitsResolution == 16) / 2049.0);
        return 0;
    }
    int16_t reading = 0;
    if (int16_t status = Read_Channel(slot, channel, gain, &reading)) return Fail(params, kErrDriver, status, kNaN);
    double volts = 0;
    if (int16_t status = Reading_To_Volts(slot, channel, gain, 1.0, 0.0, reading, &volts))
        return Fail(params, kErrDriver, status, kNaN);
    params.SetResult(volts);
    return 0;
}

// (slot, channel, volts). The count is limited while still a floating-point
// number, so that a voltage far beyond the range drives the output to the
// nearer end rather than wrapping around to the other; NaN writes nothing.
int32_t fAcqor_WriteChan(FunctionParams& params) {
    if (!Begin(params, 0, 1)) return 0;
    const int16_t slot = Short(params, 0);
    int16_t channel = 0;
    if (!IsOutputChannel(params.Number(1), channel)) return Fail(params, kErrChannelOutOfRange, 0, 1);
    if (GeneratorRunsOn(slot)) return Fail(params, kErrWaveformRunning, 0, 1);
    const OutputChannelSettings& out = Board.outputChannels[channel];
    if (!IsConfiguredOutput(out)) return Fail(params, kErrChannelOutOfRange, 0, 1);
    const double wanted = double(float(params.Number(2))) * out.countsPerVolt;
    if (std::isnan(wanted)) return Fail(params, kErrBadValue, 0, 1);
    int32_t count;
    if (wanted > out.maximumCount) count = out.maximumCount;
    else if (wanted < out.minimumCount) count = out.minimumCount;
    else count = int32_t(wanted);
    if (DemoMode == 0) {
        if (int16_t status = Write_Channel(slot, channel, int16_t(count))) return Fail(params, kErrDriver, status, 1);
    }
    return 0;
}

// (slot, channel, gain code): arms one reading that fAcqor_ReadCheck
// collects, and divides by the gain in demo mode.
int32_t fAcqor_ReadTrig(FunctionParams& params) {
    if (!Begin(params, 0, 1)) return 0;
    const int16_t slot = Short(params, 0);
    NumberArguments numbers(params);
    const int16_t channel = numbers.Short(1);
    const int16_t gain = numbers.Gain(2);
    if (!numbers.Fit()) return Fail(params, kErrBadValue, 0, 1);
    if (Scan.Scanning != 0) return Fail(params, kErrScanning, 0, 1);
    // An acquisition the driver has not let go of is stopped first, as the
    // scan functions do: the reading is then the one acquisition held.
    if (int32_t status = EndLeftOverAcquisition(slot)) return Fail(params, kErrDriver, status, 1);
    if (DemoMode == 0) {
        if (int16_t status = Arm_Conversion(slot, channel, gain)) return Fail(params, kErrDriver, status, 1);
        Clear_Conversions(slot);
    }
    Scan.Scanning = 1;
    Scan.Device = slot;
    TakeScanBoardSettings();
    Scan.OneReading = 1;
    Scan.TriggerSlot = slot;
    Scan.TriggerChannel = channel;
    Scan.TriggerGain = gain;
    return 0;
}

// (slot) -> volts once the armed reading is done, else NaN; Acqor_STATUS 1
// done, 0 not yet, -1 nothing armed or a driver error.
int32_t fAcqor_ReadCheck(FunctionParams& params) {
    if (!Begin(params, kNaN, kNaN)) return 0;
    // The reading is collected from the board it was armed on; another
    // board has none armed.
    const int16_t slot = Short(params, 0);
    if (Scan.Scanning == 0 || Scan.OneReading == 0 || slot != Scan.TriggerSlot) {
        SetAcqorError(kErrNoScan, 0);
        SetAcqorNumber("Acqor_STATUS", -1);
        return 0;
    }
    int16_t done = 0, reading = 0;
    // Collected in the mode the reading was armed in.
    if (Scan.Codes.Demo) {
        done = 1;
        // As the board was set up when the reading was armed.
        reading = DemoSampleCode(0, Scan.Codes.Unipolar, Scan.Codes.Resolution);
        AdvanceDemoTime();
    } else if (int16_t status = Check_Conversion(slot, &done, &reading)) {
        SetAcqorError(kErrDriver, status);
        SetAcqorNumber("Acqor_STATUS", -1);
        return 0;
    }
    if (done == 0) {
        SetAcqorNumber("Acqor_STATUS", 0);
        return 0;
    }
    if (Scan.Codes.Demo) {
        params.SetResult(DemoCodeValue(reading, Scan.Codes.UnsignedCodes) * 0.00241 / GainValue(Scan.TriggerGain));
    } else {
        double volts = 0;
        if (int16_t status =
                Reading_To_Volts(slot, Scan.TriggerChannel, Scan.TriggerGain, 1.0, 0.0, reading, &volts)) {
            SetAcqorError(kErrDriver, status);
        } else {
            params.SetResult(volts);
        }
    }
    SetAcqorNumber("Acqor_STATUS", 1);
    return 0;
}

// (limit in seconds) -> the limit before the call; 0 stores the default.
// No number would turn the check off, since no interval compares below it:
// it is refused with 10003 and NaN, and the limit stays.
int32_t fAcqor_SetUpdateLimit(FunctionParams& params) {
    SetAcqorError(0, 0);
    params.SetResult(UpdateLimit);
    const double limit = params.Number(0);
    if (std::isnan(limit)) return Fail(params, kErrBadValue, 0, kNaN);
    UpdateLimit = limit != 0 ? limit : kDefaultUpdateLimit;
    return 0;
}

}  // namespace acqor

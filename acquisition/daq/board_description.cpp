#include "board_description.h"

#include "acqor_common.h"
#include "error_state.h"
#include "number_arguments.h"

#include <cmath>
#include <limits>

namespace acqor {

BoardDescription Board;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What a reset leaves in output channels 0 and 1.
constexpr OutputChannelSettings kResetOutputChannel{0, 20, -4096, 4095, 204.8, 0};

// The common start of the Set functions: error state cleared, result 0,
// and the slot compared with the configured one (10055 and result 1 when it
// differs).
bool SlotMatches(FunctionParams& params, double failedResult) {
    SetAcqorError(0, 0);
    params.SetResult(0);
    if (IsConfiguredSlot(params.Number(0))) return true;
    SetAcqorError(kErrWrongSlot, 0);
    params.SetResult(failedResult);
    return false;
}

// A value the board cannot have: 10003, result 1, nothing stored.
int32_t Refuse(FunctionParams& params) {
    SetAcqorError(kErrBadValue, 0);
    params.SetResult(1);
    return 0;
}

}  // namespace

bool IsConfiguredSlot(double slot) { return std::trunc(slot) == Board.SlotNumber; }

namespace {

bool WholeFrom(double value, double lowest, double highest) {
    int64_t whole = 0;
    return WholeWithin(value, lowest, highest, whole);
}

// Input spans are whole volts below this, as a 16-bit integer holds them.
constexpr double kSpanLimit = 32768;
// Reference volts are kept as a 32-bit integer.
constexpr double kReferenceLimit = 2147483648.0;
// Below this a channel's counts per volt (up to 65536 / volts) would be
// infinite, and a write of 0 V no number.
constexpr double kSmallestReference = 1e-300;

}  // namespace

bool TakesInputChannels(double channels) { return WholeFrom(channels, 0, kInputChannelCount); }
bool TakesResolution(double bits) { return WholeFrom(bits, kLowestResolution, kHighestResolution); }
bool TakesOutputChannels(double channels) { return WholeFrom(channels, 0, kOutputChannelCount); }
bool TakesInputSpan(double volts) { return volts >= 1 && volts < kSpanLimit; }
bool TakesReferenceVolts(double volts) { return volts >= kSmallestReference && volts < kReferenceLimit; }

void UpdateInputFactor(BoardDescription& board) {
    board.InputFactor = (board.InputHighV - board.InputLowV) / std::ldexp(1.0, board.AI_NBitsResolution);
}

void WriteResetDefaults(BoardDescription& board, int16_t slot, int16_t deviceType) {
    board.boardReset = 1;
    board.SlotNumber = slot;
    board.deviceType = deviceType;
    board.AI_Unipolar = 0;
    board.AI_SingleEnded = 0;
    board.AI_GainPerChan = 1;
    board.AI_NBitsResolution = 16;
    board.analogInputChannels = 8;
    board.hasExternalTrigger = 1;
    board.hasExternalGate = 0;
    board.hasExternalTimebase = 1;
    board.multipleExternalOptionsOK = 1;
    board.analogOutputChannels = 2;
    board.analogOutputResolution = 12;
    board.outputChannels[0] = kResetOutputChannel;
    board.outputChannels[1] = kResetOutputChannel;
    board.intervalCounters = 0;
    board.generalPurposeCounters = 1;
    board.ESeries = 1;
    board.possibleCounterConflict = 0;
    // The range stays; the codes are counted at the resolution now in force.
    UpdateInputFactor(board);
}

// (slot, channels, resolution bits, gain per channel, interval scanning OK).
// A count of inputs no board has, or a resolution no converter has, is
// refused before anything is stored: the scans size their lists and
// buffers from the count and scale their codes by the resolution. The two
// flags are 16-bit fields.
int32_t fAcqor_SetInputChans(FunctionParams& params) {
    if (!SlotMatches(params, 1)) return 0;
    int64_t channels = 0, bits = 0;
    NumberArguments numbers(params);
    const int16_t gainPerChannel = numbers.Short(3);
    const int16_t intervalScanning = numbers.Short(4);
    if (!TakesInputChannels(params.Number(1)) || !TakesResolution(params.Number(2)) || !numbers.Fit())
        return Refuse(params);
    WholeWithin(params.Number(1), 0, kInputChannelCount, channels);
    WholeWithin(params.Number(2), kLowestResolution, kHighestResolution, bits);
    Board.analogInputChannels = int32_t(channels);
    Board.AI_NBitsResolution = int16_t(bits);
    UpdateInputFactor(Board);
    Board.AI_GainPerChan = gainPerChannel;
    Board.intervalScanningOK = intervalScanning;
    return 0;
}

// (slot, external gate, external trigger, external timebase, multiple
// external options OK, external scan clock), five 16-bit flags.
int32_t fAcqor_SetInputTrigger(FunctionParams& params) {
    if (!SlotMatches(params, 1)) return 0;
    NumberArguments numbers(params);
    int16_t flags[5];
    for (int i = 0; i < 5; ++i) flags[i] = numbers.Short(i + 1);
    if (!numbers.Fit()) return Refuse(params);
    Board.hasExternalGate = flags[0];
    Board.hasExternalTrigger = flags[1];
    Board.hasExternalTimebase = flags[2];
    Board.multipleExternalOptionsOK = flags[3];
    Board.hasExternalScanClock = flags[4];
    return 0;
}

// (slot, channels, resolution bits, code offset, two values not used). The
// board description has room for 16 output channels, and the converters'
// counts are 16-bit values: another count or resolution (or no number at
// all) is refused before anything is stored, as is a code offset that is no
// 16-bit value.
int32_t fAcqor_SetOutputChans(FunctionParams& params) {
    if (!SlotMatches(params, 1)) return 0;
    int64_t channels = 0, bits = 0;
    NumberArguments numbers(params);
    const int16_t offset = numbers.Short(3);
    if (!TakesOutputChannels(params.Number(1)) || !TakesResolution(params.Number(2)) || !numbers.Fit())
        return Refuse(params);
    WholeWithin(params.Number(1), 0, kOutputChannelCount, channels);
    WholeWithin(params.Number(2), kLowestResolution, kHighestResolution, bits);
    Board.analogOutputChannels = int16_t(channels);
    Board.analogOutputResolution = int16_t(bits);
    for (int64_t c = 0; c < channels; ++c) Board.outputChannels[c].codeOffset = offset;
    return 0;
}

// (slot, counter type, possible counter conflict, a value not used). Any
// counter type but 0 and 2 stands for interval counters; no number is no
// type.
int32_t fAcqor_SetCounters(FunctionParams& params) {
    if (!SlotMatches(params, 1)) return 0;
    struct CounterKind {
        int16_t interval, generalPurpose, eSeries;
    };
    constexpr CounterKind kEvent{0, 0, 0}, kInterval{1, 0, 0}, kGeneralPurpose{0, 1, 1};
    const double type = std::trunc(params.Number(1));
    NumberArguments numbers(params);
    const int16_t conflict = numbers.Short(2);
    if (std::isnan(type) || !numbers.Fit()) return Refuse(params);
    const CounterKind kind = type == 0 ? kEvent : type == 2 ? kGeneralPurpose : kInterval;
    Board.intervalCounters = kind.interval;
    Board.generalPurposeCounters = kind.generalPurpose;
    Board.ESeries = kind.eSeries;
    Board.possibleCounterConflict = conflict;
    return 0;
}

namespace {

struct BoardField {
    Fn function;
    double (*read)(const BoardDescription&);
};

constexpr BoardField kBoardFields[] = {
    {Fn::fAcqor_NumAnalogInputChans, [](const BoardDescription& b) { return double(b.analogInputChannels); }},
    {Fn::fAcqor_NumAnalogOutputChans, [](const BoardDescription& b) { return double(b.analogOutputChannels); }},
    {Fn::fAcqor_HasGainPerChan, [](const BoardDescription& b) { return double(b.AI_GainPerChan); }},
    {Fn::fAcqor_AnalogInputRes, [](const BoardDescription& b) { return double(b.AI_NBitsResolution); }},
    {Fn::fAcqor_AnalogOutputRes, [](const BoardDescription& b) { return double(b.analogOutputResolution); }},
    {Fn::fAcqor_HasExtInputTrigger, [](const BoardDescription& b) { return double(b.hasExternalTrigger); }},
    {Fn::fAcqor_HasExtInputGate, [](const BoardDescription& b) { return double(b.hasExternalGate); }},
    {Fn::fAcqor_HasExtInputTimebase, [](const BoardDescription& b) { return double(b.hasExternalTimebase); }},
    {Fn::fAcqor_HasExtScanClock, [](const BoardDescription& b) { return double(b.hasExternalScanClock); }},
    {Fn::fAcqor_MultipleInputOptionsOK, [](const BoardDescription& b) { return double(b.multipleExternalOptionsOK); }},
    {Fn::fAcqor_IntervalScanningOK, [](const BoardDescription& b) { return double(b.intervalScanningOK); }},
    {Fn::fAcqor_InputConversionFactor, [](const BoardDescription& b) { return b.InputFactor; }},
    {Fn::fAcqor_InputHighV, [](const BoardDescription& b) { return b.InputHighV; }},
    {Fn::fAcqor_InputLowV, [](const BoardDescription& b) { return b.InputLowV; }},
};

}  // namespace

// The fourteen queries, one field each: the field for the configured slot,
// else 10055 and NaN.
int32_t QueryBoardField(FunctionParams& params) {
    if (!SlotMatches(params, kNaN)) return 0;
    for (const BoardField& field : kBoardFields)
        if (Index(field.function) == params.index()) params.SetResult(field.read(Board));
    return 0;
}

}  // namespace acqor

// Acqor's own description of the one configured board: its slot, analog
// inputs and outputs, external signals and counters, written by the board
// reset, the Set functions and the input and output configuration, and read
// by everything that drives the board.
#pragma once

#include "function_table.h"

#include <cstdint>

namespace acqor {

constexpr int kOutputChannelCount = 16;
// The most analog inputs a board has (a 64-input board), one scan table
// entry each.
constexpr int kInputChannelCount = 64;
// The resolutions of the boards' converters, in bits: their counts are
// 16-bit values.
constexpr int kLowestResolution = 1;
constexpr int kHighestResolution = 16;

struct OutputChannelSettings {
    int32_t unipolar = 0;        // 1 unipolar, 0 bipolar
    int32_t referenceVolts = 0;  // truncated to an integer
    int32_t minimumCount = 0;    // lowest value written to the converter
    int32_t maximumCount = 0;    // highest value written
    double countsPerVolt = 0;
    int16_t codeOffset = 0;      // added to every code waveform generation writes
};

// Whether an output channel has been configured (fAcqor_OutputConfig, or a
// board reset for channels 0 and 1): only a configured channel has counts
// per volt, and a channel counted but never configured would turn every
// voltage into code 0.
inline bool IsConfiguredOutput(const OutputChannelSettings& channel) { return channel.countsPerVolt > 0; }

struct BoardDescription {
    int32_t boardReset = 0;  // 1 once a board reset succeeded
    int16_t SlotNumber = 0;
    int16_t deviceType = 0;  // -2 in demo mode
    int32_t AI_Unipolar = 0;
    int16_t AI_SingleEnded = 0;
    int16_t AI_GainPerChan = 0;
    int16_t AI_NBitsResolution = 0;
    int32_t analogInputChannels = 0;
    double InputLowV = 0;
    double InputHighV = 0;
    double InputFactor = 0;  // volts per count
    int16_t hasExternalTrigger = 0;
    int16_t hasExternalGate = 0;
    int16_t hasExternalTimebase = 0;
    int16_t hasExternalScanClock = 0;
    int16_t multipleExternalOptionsOK = 0;
    int16_t intervalScanningOK = 0;
    int16_t analogOutputChannels = 0;  // at most kOutputChannelCount
    int16_t analogOutputResolution = 0;
    OutputChannelSettings outputChannels[kOutputChannelCount];
    int16_t intervalCounters = 0;        // interval counters and no event counters
    int16_t generalPurposeCounters = 0;
    int16_t ESeries = 0;
    int16_t possibleCounterConflict = 0;  // checked by waveform generation
};

extern BoardDescription Board;

// The numbers the configuration functions take, asked by those functions
// and by the configuration dialog, which must not build commands that they
// would refuse. Each number is taken whole where the function truncates it.
// Analog inputs: 0 to 64 (fAcqor_SetInputChans).
bool TakesInputChannels(double channels);
// Converter resolutions in bits: 1 to 16 (fAcqor_SetInputChans,
// fAcqor_SetOutputChans).
bool TakesResolution(double bits);
// Analog outputs: 0 to 16 (fAcqor_SetOutputChans).
bool TakesOutputChannels(double channels);
// An input span in volts, which reaches the driver as a 16-bit integer:
// from 1 to below 32768 (fAcqor_InputConfig).
bool TakesInputSpan(double volts);
// An output's reference volts: from 1e-300 (a smaller one makes counts per
// volt infinite) to below 2147483648 (fAcqor_OutputConfig).
bool TakesReferenceVolts(double volts);

// Whether a slot argument names the configured slot. The number is
// compared whole: 65537 is not slot 1, and no number is no slot.
bool IsConfiguredSlot(double slot);

// The fields a board reset writes; the others keep their values.
void WriteResetDefaults(BoardDescription& board, int16_t slot, int16_t deviceType);
// InputFactor from the input range and the inputs' resolution in force:
// every change of either sets it anew.
void UpdateInputFactor(BoardDescription& board);

// The Set functions and the queries of the description.
int32_t fAcqor_SetInputChans(FunctionParams& params);
int32_t fAcqor_SetInputTrigger(FunctionParams& params);
int32_t fAcqor_SetOutputChans(FunctionParams& params);
int32_t fAcqor_SetCounters(FunctionParams& params);
int32_t QueryBoardField(FunctionParams& params);

}  // namespace acqor

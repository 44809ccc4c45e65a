// The waveform generator's bookkeeping: which slot and output channels it
// plays on, its output buffer and update clock, and whether it runs.
#pragma once

#include "scan_state.h"

#include <cstdint>

namespace acqor {

constexpr int kWaveformChannelCount = 16;

struct WaveformState {
    int16_t slot = 0;
    int32_t running = 0;
    int32_t singlePass = 0;
    int16_t channelCount = 0;
    int16_t channelList[kWaveformChannelCount] = {};  // ascending; -1 = none
    ScanWaveEntry WaveformWaveTable[kWaveformChannelCount];  // by output channel
    Handle outputBuffer = nullptr;  // interleaved 16-bit codes
    uint32_t pointsPerWave = 0;
    double interval = 0;  // Acqor_WF_Interval, seconds
    int16_t timebase = 0;
    int32_t count = 0;
};

extern WaveformState Waveform;

// The generator idle: no channels, no buffer.
void ResetWaveformState();

// Clears the generator in the driver (outside demo mode), releases its
// buffer and waves; answers the driver's status.
int32_t StopWaveformGeneration(int16_t slot);

}  // namespace acqor

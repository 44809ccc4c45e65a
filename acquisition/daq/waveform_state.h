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
    // The codes were loaded into the driver (outside demo mode): only the
    // clear of the group lets the buffer go, also when demo mode was
    // switched on since.
    int32_t driverHolds = 0;
    // Started in demo mode: the generator plays the demo's silence to its
    // end, without the driver, whatever the mode becomes; one started on
    // the board stays the board's.
    bool demo = false;
    uint32_t pointsPerWave = 0;
    double interval = 0;  // Acqor_WF_Interval, seconds
    int16_t timebase = 0;
    int32_t count = 0;
};

extern WaveformState Waveform;

// The generator idle: no channels, no buffer.
void ResetWaveformState();

// Whether the generator plays on the board in the slot: its update clock
// binds that board's scans, and that board's outputs are its own.
inline bool GeneratorRunsOn(int32_t slot) { return Waveform.running != 0 && Waveform.slot == slot; }
// Whether a board holds the generator: it plays, or keeps a buffer its
// driver may still play from (a clear it refused); that board in `slot`.
inline bool HeldGenerator(int16_t& slot) {
    slot = Waveform.slot;
    return Waveform.running != 0 || Waveform.outputBuffer != nullptr;
}
// Whether the board in the slot holds the generator.
inline bool GeneratorHeldBy(int32_t slot) {
    int16_t board = 0;
    return HeldGenerator(board) && board == slot;
}

// Whether a call on the board in the slot reaches the driver for the
// generator: the generator's own mode while it is held on that board (it
// keeps the mode it started in), else the mode now.
bool GeneratorOnDriver(int32_t slot);

// Clears the waveform group of the board in the slot in the driver (outside
// demo mode) and answers the driver's status. The generator's buffer and
// waves are released, and it no longer runs, only when it is the
// generator's board and the driver cleared its group: the board plays from
// the buffer until then (the generator stays as it was), and a generator on
// another board plays on, to be stopped there.
int32_t StopWaveformGeneration(int16_t slot);

}  // namespace acqor

#include "waveform_state.h"

#include "acqor_common.h"
#include "board_reset.h"

#include <nidaq_driver.h>

namespace acqor {

WaveformState Waveform;

namespace {

constexpr int16_t kWaveformGroup = 1;
constexpr int16_t kGroupClear = 0;

}  // namespace

bool GeneratorOnDriver(int32_t slot) {
    if (GeneratorHeldBy(slot)) return !Waveform.demo || Waveform.driverHolds != 0;
    return DemoMode == 0;
}

void ResetWaveformState() {
    Waveform.running = 0;
    Waveform.channelCount = 0;
    for (int16_t& channel : Waveform.channelList) channel = -1;
    Waveform.outputBuffer = nullptr;
    Waveform.driverHolds = 0;
    Waveform.demo = false;
    Waveform.interval = 0;
}

int32_t StopWaveformGeneration(int16_t slot) {
    int32_t status = 0;
    if (GeneratorOnDriver(slot)) {
        status = Waveform_Group_Control(slot, kWaveformGroup, kGroupClear);
        // A group never set up has nothing to clear.
        if (status == kStatusNoSetup) status = 0;
    }
    if (slot != Waveform.slot) return status;
    // The board plays from the buffer until the driver clears the group: a
    // clear it refuses changes nothing, and the generator stays recorded as
    // the driver has it (playing, or loaded), for the next stop.
    if (status != 0) return status;
    if (Waveform.outputBuffer != nullptr) DisposeHandle(Waveform.outputBuffer);
    Waveform.outputBuffer = nullptr;
    Waveform.driverHolds = 0;
    Waveform.demo = false;
    for (int16_t& channel : Waveform.channelList) {
        if (channel >= 0 && channel < kWaveformChannelCount) Waveform.WaveformWaveTable[channel].wave = nullptr;
        channel = -1;
    }
    Waveform.channelCount = 0;
    Waveform.running = 0;
    Waveform.singlePass = 0;
    return status;
}

}  // namespace acqor

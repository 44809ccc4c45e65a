// The output waveform group: its update clock, the load (a copy of the
// codes) and its progress on the Windows layer's virtual clock.
#include "driver_state.h"

#include <standin/win32.h>

#include <nidaq_driver.h>

#include <cmath>
#include <string>

using standin::nidaq::Args;
using standin::nidaq::BoardIn;
using standin::nidaq::Call;
using standin::nidaq::kInvalidValueError;
using standin::nidaq::kNoSetupError;
using standin::nidaq::kUnknownDeviceError;
using standin::nidaq::WaveformGroup;

namespace {

// The operations Waveform_Group_Control accepts. They are not consecutive: 3 falls to its default
// case and is refused as an invalid value.
constexpr int16_t kClear = 0;
constexpr int16_t kStart = 1;
constexpr int16_t kPause = 2;
constexpr int16_t kResume = 4;

int16_t Refusal(const Call& call, int16_t device) {
    if (call.Injected() != 0) return call.Injected();
    if (BoardIn(device) == nullptr) return kUnknownDeviceError;
    return 0;
}

// Needs a board in the slot, so Refusal must have answered 0 first. A board has a single waveform
// group; the group number callers pass is only logged.
WaveformGroup& Group(int16_t device) { return BoardIn(device)->io.waveform; }

// Seconds per tick of a timebase code. Unlisted codes give 0, and so does code 0, which
// WFM_ClockRate therefore has to tell apart itself.
double Unit(int16_t code) {
    switch (code) {
    case -3: return 50e-9;
    case -1: return 200e-9;
    case 1: return 1e-6;
    case 2: return 10e-6;
    case 3: return 100e-6;
    case 4: return 1e-3;
    case 5: return 10e-3;
    default: return 0;
    }
}

// Time played is what earlier runs left plus the current run. Paused at 1.5 s and resumed 500 ms
// ago, it gives 2.0 s; while paused it stands still.
double Played(const WaveformGroup& g) {
    double seconds = g.playedBefore;
    if (g.running) seconds += (standin::win32::ClockMilliseconds() - g.startMilliseconds) / 1000.0;
    return seconds;
}

}  // namespace

namespace standin::nidaq {

// Returns a copy, empty when the slot has no board or nothing is loaded, which includes the time
// after a clear.
std::vector<int16_t> LoadedWaveformChannels(int slot) {
    Board* board = BoardIn(slot);
    return board != nullptr && board->io.waveform.loaded ? board->io.waveform.channels : std::vector<int16_t>{};
}

std::vector<int16_t> LoadedWaveformCodes(int slot) {
    Board* board = BoardIn(slot);
    return board != nullptr && board->io.waveform.loaded ? board->io.waveform.codes : std::vector<int16_t>{};
}

}  // namespace standin::nidaq

extern "C" {

int16_t WFM_ClockRate(int16_t device, int16_t group, int16_t whichClock, int16_t timebase, uint32_t count,
                      int16_t mode) {
    Call call(138, "WFM_ClockRate", Args({device, group, whichClock, timebase, count, mode}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    // Code 0, the outside clock, passes; an unknown code is refused before the current period is
    // overwritten.
    if (timebase != 0 && Unit(timebase) == 0) return call.Finish(kInvalidValueError);
    // Timebase 2 with a count of 100 gives 10 µs x 100 = 1 ms. A period of 0 makes WFM_Check
    // report no updates.
    Group(device).updatePeriod = Unit(timebase) * count;
    return call.Finish(0);
}

int16_t WFM_Load(int16_t device, int16_t channels, const int16_t* channelList, const int16_t* buffer,
                 uint32_t count, uint32_t iterations, int16_t mode) {
    Call call(124, "WFM_Load", Args({device, channels, count, iterations, mode}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    // The test for channels below 1 comes first and keeps the remainder from dividing by zero. The
    // rest ensures at least one whole point per channel, which WFM_Check divides by.
    if (channels < 1 || channelList == nullptr || buffer == nullptr || count == 0 || count % uint32_t(channels) != 0)
        return call.Finish(kInvalidValueError);
    WaveformGroup& g = Group(device);
    g.loaded = true;
    // A load stops any output in progress and leaves the update period alone, so the clock may be
    // set before or after it.
    g.running = false;
    g.channels.assign(channelList, channelList + channels);
    g.codes.assign(buffer, buffer + count);
    g.source = buffer;
    g.iterations = iterations;
    g.playedBefore = 0;
    return call.Finish(0);
}

int16_t Waveform_Group_Control(int16_t device, int16_t group, int16_t operation) {
    Call call(126, "Waveform_Group_Control", Args({device, group, operation}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    WaveformGroup& g = Group(device);
    // Applies to clearing too, so a second clear in a row answers kNoSetupError.
    if (!g.loaded) return call.Finish(kNoSetupError);
    const uint32_t now = standin::win32::ClockMilliseconds();
    switch (operation) {
    case kClear: {
        const double period = g.updatePeriod;  // the clock stays programmed
        g = WaveformGroup{};
        g.updatePeriod = period;
        break;
    }
    case kStart:
        g.running = true;
        // Starting during playback begins again from the first point.
        g.playedBefore = 0;
        g.startMilliseconds = now;
        break;
    case kPause:
        // Must come before running is switched off, since Played counts the current run only while
        // it is set. A second pause changes nothing.
        g.playedBefore = Played(g);
        g.running = false;
        break;
    case kResume:
        // Resuming a running group must not move its start, or the time since then would be lost.
        if (!g.running) g.startMilliseconds = now;
        g.running = true;
        break;
    default:
        return call.Finish(kInvalidValueError);
    }
    return call.Finish(0);
}

// Updates so far = time played / update period; each update writes one
// point of every channel. A single pass (or any finite count) ends after its
// iterations and reports done.
int16_t WFM_Check(int16_t device, int16_t channel, int16_t* status, uint32_t* iterationsDone,
                  uint32_t* pointsDone) {
    Call call(127, "WFM_Check", Args({device, channel}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    const WaveformGroup& g = Group(device);
    if (!g.loaded) return call.Finish(kNoSetupError);
    const uint64_t pointsPerChannel = g.codes.size() / g.channels.size();
    // The small addition makes up for rounding: 0.3 s / 0.1 s comes out just below 3 and would
    // otherwise count as 2 updates.
    uint64_t updates = g.updatePeriod > 0 ? uint64_t(std::floor(Played(g) / g.updatePeriod + 1e-9)) : 0;
    bool done = false;
    // With 100 points and 3 iterations, 450 updates are cut to 300 and reported done. At 250, two
    // iterations are done and the points read 250, a total over all passes.
    if (g.iterations > 0 && updates >= pointsPerChannel * g.iterations) {
        updates = pointsPerChannel * g.iterations;
        done = true;
    }
    *status = done ? 1 : 0;
    *iterationsDone = uint32_t(updates / pointsPerChannel);
    *pointsDone = uint32_t(updates);
    return call.Finish(0);
}

}  // extern "C"

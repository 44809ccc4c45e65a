// What the simulated driver keeps for the digital lines, ports and groups
// and for the counters of one board.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace standin::nidaq {

// A general-purpose counter with the caller's buffer, as the buffer
// configuration gave it; arming fills the buffer.
struct GeneralPurposeCounter {
    uint32_t* buffer = nullptr;
    uint32_t points = 0;
    bool armed = false;
    uint32_t application = 0;
    std::map<uint32_t, uint32_t> parameters;
};

struct EventCounter {
    std::vector<uint32_t> counts;  // scripted, read in turn, the last one repeating
    size_t next = 0;
};

// The output waveform group: the update clock, a copy of the loaded codes
// and, once started, the virtual time it has played.
struct WaveformGroup {
    double updatePeriod = 0;   // seconds; 0: an outside clock, which never ticks here
    bool loaded = false;
    std::vector<int16_t> channels;
    std::vector<int16_t> codes;  // interleaved, as loaded
    // The caller's buffer the load named: a board plays its output from the
    // caller's memory, so the driver holds it until the group is cleared
    // (or loaded anew), though this one plays its copy.
    const int16_t* source = nullptr;
    uint32_t iterations = 0;     // 0: without end
    bool running = false;
    uint32_t startMilliseconds = 0;  // the clock when it last started or resumed
    double playedBefore = 0;         // seconds played before that
};

struct IoState {
    std::map<int, uint16_t> ports;      // the pattern last written to each port
    std::map<int, uint32_t> groups;     // the pattern last written to each group
    std::map<int, EventCounter> eventCounters;
    std::map<uint32_t, GeneralPurposeCounter> generalPurposeCounters;
    std::map<int, uint32_t> intervalCounters;  // the count last set
    WaveformGroup waveform;
};

}  // namespace standin::nidaq

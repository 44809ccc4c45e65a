// The simulated driver's state and the bookkeeping every routine shares:
// the log entry of the call, the injected status and the slot check.
#pragma once

#include <standin/bounded_log.h>
#include <standin/nidaq.h>

#include "io_state.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin::nidaq {

struct ChannelCodes {
    std::vector<int16_t> codes;
    size_t next = 0;
};

// The one triggered conversion a board holds between arming and its check.
struct ArmedConversion {
    bool armed = false;
    int16_t channel = 0;
    int checksLeft = 0;  // checks that still answer "not done"
};

// The codes an acquisition produces: offset + perChannel x channel +
// perScan x scan, truncated to 16 bits.
struct Generator {
    long perChannel = 100;
    long perScan = 1;
    long offset = 0;
    int16_t Code(int channel, uint32_t scan) const {
        return int16_t(uint16_t(uint32_t(offset + perChannel * channel + perScan * long(scan))));
    }
};

// The acquisition a board runs: samples go into the caller's buffer as the
// virtual clock passes one scan period after another.
struct Acquisition {
    bool running = false;
    bool doubleBuffered = false;  // circular, without end
    int16_t* buffer = nullptr;
    uint32_t count = 0;           // samples of the buffer
    std::vector<int16_t> order;   // channel at each scan-list position
    double scanPeriod = 0;        // seconds
    uint32_t startMilliseconds = 0;
    uint64_t written = 0;         // samples written since the start
    uint64_t monitored = 0;       // samples handed out by the monitor
};

struct Board {
    int16_t typeCode = 0;
    Generator generator;
    Acquisition acquisition;
    bool doubleBuffering = false;  // DAQ_DB_Config
    bool stopTrigger = false;      // DAQ_StopTrigger_Config
    uint32_t samplesAfterStopTrigger = 0;
    std::vector<int16_t> scanList;  // SCAN_Setup
    int16_t inputSpan = 20;       // volts, as the last input configuration gave it
    int16_t inputUnipolar = 0;
    int conversionChecks = 0;     // checks that answer "not done" after arming
    ArmedConversion conversion;
    std::map<uint32_t, uint32_t> info;
    std::map<int, ChannelCodes> channels;
    IoState io;  // digital lines, ports, groups and counters
};

struct DriverState {
    std::array<std::optional<Board>, kLastSlot + 1> slots;  // index 0 unused
    uint32_t version = kDefaultDriverVersion;
    std::map<int, int16_t> injected;
    BoundedLog<CallRecord> log{kCallLogLimit};
    uint32_t clockStepPerCheck = 0;  // milliseconds each acquisition check moves the clock on
    int16_t oldDriverStatus = 0;  // what the routines of newer drivers answer (0: they work)
};

DriverState& State();

// The board in a slot, or null for an empty slot or one outside 1 to 16.
Board* BoardIn(int device);

// One call being made: logged at once; Finish stores its status.
class Call {
public:
    Call(int ordinal, const char* routine, std::string arguments);
    // The status injected for this ordinal (0 when none).
    int16_t Injected() const { return injected_; }
    int16_t Finish(int16_t status);
    // The settings a start's acquisition runs under, for its log entry.
    void NoteModes(std::string modes);

private:
    uint64_t entry_;  // the call's number in the log
    int16_t injected_ = 0;
};

// Arguments as the log shows them.
std::string Args(std::initializer_list<long long> values);
// A double argument as the log shows it (%g).
std::string Arg(double value);

// Writes what the acquisition has produced up to the virtual clock's time.
void CatchUp(Board& board);

// Whether the board has that analog input: 0 to its ND_AI_CHANNEL_COUNT
// item - 1.
bool HasAnalogInput(const Board& board, int channel);

// The channel's next code of its scripted codes, 0 when it has none.
int16_t NextCode(Board& board, int channel);

}  // namespace standin::nidaq

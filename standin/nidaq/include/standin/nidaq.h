// Control surface of the simulated NI-DAQ driver, for the host stand-in's
// scripts and the tests: which boards sit in which slots, the driver's
// version, statuses to give instead of doing the work, the readings the
// channels give, and the log of every call. System code never includes
// this header.
#pragma once

#include <standin/bounded_log.h>

#include <cstdint>
#include <string>
#include <vector>

namespace standin::nidaq {

constexpr int kFirstSlot = 1;
constexpr int kLastSlot = 16;
// A version the acquisition plug-in accepts (it needs at least 0x0510).
constexpr uint32_t kDefaultDriverVersion = 0x0610;

// Statuses the simulated driver gives of its own accord.
constexpr int16_t kUnknownDeviceError = -10401;  // no board in the slot
constexpr int16_t kInvalidValueError = -10003;   // an information item it does not know
constexpr int16_t kBadChannelError = -10007;     // an analog input the board does not have
constexpr int16_t kNoSetupError = -10600;        // a check with nothing armed
constexpr int16_t kNoTransferInProgressError = -10608;  // a stop or check with nothing running
constexpr int16_t kDataNotAvailableError = -10802;       // the monitor has too few new samples
constexpr int16_t kOverWriteError = -10846;              // the monitor fell a buffer behind

// The device information item that names the board's type.
constexpr uint32_t kDeviceTypeCodeItem = 15300;
// The device information item that counts the board's analog inputs
// (ND_AI_CHANNEL_COUNT), and what a board is given when it is set.
constexpr uint32_t kAnalogInputCountItem = 11060;
constexpr uint32_t kDefaultAnalogInputs = 8;
// The item of the resolution of the board's converter in bits
// (ND_ADC_RESOLUTION), which scales its readings to volts, and the
// resolution a board is given when it is set.
constexpr uint32_t kAdcResolutionItem = 11040;
constexpr uint32_t kDefaultAdcResolution = 16;

// One call of a driver routine, as it was made.
struct CallRecord {
    int ordinal = 0;
    std::string routine;
    std::string arguments;  // the input arguments, ", "-separated
    int16_t status = 0;
    uint32_t milliseconds = 0;  // the virtual clock when the call was made
    // For a start that began an acquisition, the settings of the board it
    // runs under that its arguments do not show: "double-buffered", "stop
    // trigger N" (N samples after the trigger); empty otherwise.
    std::string modes;

    // "Routine(arguments) -> status", and " [modes]" when there are any.
    std::string Text() const;
};

// One routine of the driver library as the plug-in imports it: its ordinal
// and its name.
struct Routine {
    int ordinal;
    const char* name;
};

// Every routine the simulated driver serves, by ordinal. A routine logs its
// calls under its entry here, so that a sweep over the routines (each one
// made to fail in turn) reaches every routine there is.
const std::vector<Routine>& Routines();

// Memory of a caller's that the driver holds and may still write or read:
// the buffer of an acquisition that has not finished with it (a running
// double-buffered one, or a single-buffered one not yet full), the buffer a
// general-purpose counter was configured with (until ND_RESET), the codes
// of a loaded waveform group (until it is cleared or loaded anew). The
// caller may free such memory only once the driver has let it go.
struct HeldBuffer {
    int slot = 0;
    std::string what;  // "acquisition", "counter 13300", "waveform"
    const void* data = nullptr;
    size_t bytes = 0;
};
std::vector<HeldBuffer> HeldBuffers();

// What the board in a slot runs, as the driver has it, so that a test can
// hold it against what the plug-in records: the acquisition started and not
// cleared (with the channel at each scan-list position and the caller's
// buffer it writes), the settings its next acquisition would run under, the
// triggered conversion armed, the waveform group loaded (playing or paused,
// its output channels and the caller's codes) and the general-purpose
// counters that hold a caller's buffer.
struct BoardActivity {
    int slot = 0;
    bool acquiring = false;
    bool acquisitionDoubleBuffered = false;
    std::vector<int16_t> scanOrder;
    const void* acquisitionBuffer = nullptr;
    uint32_t acquisitionSamples = 0;
    bool acquisitionBufferInUse = false;  // the driver may still write it (HeldBuffers)
    bool doubleBuffering = false;  // DAQ_DB_Config left on
    bool stopTrigger = false;      // DAQ_StopTrigger_Config left on
    bool conversionArmed = false;
    int16_t conversionChannel = 0;
    bool waveformLoaded = false;
    bool waveformPlaying = false;
    std::vector<int16_t> waveformChannels;
    const void* waveformSource = nullptr;
    struct CounterBuffer {
        uint32_t counter = 0;
        const void* buffer = nullptr;
        uint32_t points = 0;
        bool armed = false;
    };
    std::vector<CounterBuffer> counterBuffers;
};
// One entry per slot that holds a board, in slot order.
std::vector<BoardActivity> Activities();

// Back to a driver with no boards, the default version, no injected
// statuses, no readings and an empty log.
void Reset();

// A board of that device type code in the slot (1 to 16), replacing one
// that was there; its device information gives the code under
// ND_DEVICE_TYPE_CODE and kDefaultAnalogInputs under ND_AI_CHANNEL_COUNT,
// the inputs its routines take (others answer kBadChannelError).
// RemoveBoard empties the slot.
void SetBoard(int slot, int16_t deviceTypeCode);
void RemoveBoard(int slot);
bool HasBoard(int slot);

// Another device information item of the board in the slot.
void SetDeviceInfo(int slot, uint32_t item, uint32_t value);

// What Get_Driver_Version answers.
void SetDriverVersion(uint32_t version);

// The codes one channel of the board in the slot gives to single readings,
// taken in turn and from the first again after the last; 0 when none are
// set. The board must be in the slot first; removing it drops them.
void SetChannelCodes(int slot, int channel, std::vector<int16_t> codes);

// How many checks of an armed triggered conversion answer "not done" before
// one answers with the reading (0: the first check has it). The reading is
// the channel's next code, as for single readings.
void SetConversionChecks(int slot, int checks);

// The codes acquisitions on the board produce: sample k (the k-th scan) of
// a channel is offset + perChannel x channel + perScan x k, truncated to 16
// bits (100 x channel + k unless set).
void SetGenerator(int slot, long perChannel, long perScan, long offset);

// Milliseconds that each acquisition check (DAQ_Check, Lab_ISCAN_Check) and
// buffer monitor call moves the Windows layer's virtual clock on before it
// looks (0 unless set), so that a scan that waits for its end finishes
// without anything else moving the clock.
void SetClockStepPerCheck(uint32_t milliseconds);

// The counts an event counter of the board in the slot reads, in turn, the
// last one repeating (0 when none); a count above 65535 reads as its low 16
// bits with the overflow flag set.
void SetEventCounts(int slot, int counter, std::vector<uint32_t> counts);

// Value k of the sequence an armed general-purpose counter puts into the
// buffer configured for it.
uint32_t CounterSequenceValue(uint32_t k);

// The output channels and the codes of the waveform group loaded on the
// board in the slot (a copy taken at the load; empty when none is loaded).
std::vector<int16_t> LoadedWaveformChannels(int slot);
std::vector<int16_t> LoadedWaveformCodes(int slot);

// From now on the routines of newer drivers (MIO settings, general-purpose
// counters including their control, signal routing, device information and
// calibration) answer this status (-10240 no such routine, -10241 driver too
// old); 0 lets them work again.
void SetOldDriver(int16_t status);

// From now on every call of the routine with that ordinal answers the status
// and does nothing else (0 lets the routine work again).
void InjectStatus(int ordinal, int16_t status);
void ClearInjectedStatuses();

// The calls since the last Reset or ClearLog, in order: the latest
// kCallLogLimit of them at most (once that many are kept, the older half
// goes), so that a plug-in that checks an acquisition without end runs in
// flat memory. LogDropped counts the calls no longer kept.
const std::vector<CallRecord>& Log();
std::vector<std::string> LogLines();
uint64_t LogDropped();
void ClearLog();

}  // namespace standin::nidaq

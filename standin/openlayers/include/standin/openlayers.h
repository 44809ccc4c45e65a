// Control surface of the simulated imaging libraries, for the host
// stand-in's scripts and the tests: how many devices there are and their
// aliases, the frames the camera delivers, what the queries report,
// statuses to give instead of doing the work, and the log of every call.
// System code never includes this header.
#pragma once

#include <olfg32.h>
#include <olimg32.h>
#include <standin/bounded_log.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace standin::openlayers {

constexpr int kMaxDevices = 2;
// The camera delivers one frame per period of the virtual clock.
constexpr uint32_t kFramePeriodMilliseconds = 40;
// The largest frame the simulated camera delivers, each way.
constexpr int kMaxFrameSide = 4096;

// Statuses the simulated libraries give of their own accord.
constexpr OlStatus kBadArgument = 0x10000001;     // a null pointer, a bad size or kind
constexpr OlStatus kNoSuchDevice = 0x10000002;    // an alias or device id nobody has
constexpr OlStatus kDeviceInUse = 0x10000003;     // the device is open already
constexpr OlStatus kNoSuchFrame = 0x10000004;     // a frame id the device has not given
constexpr OlStatus kUnknownCode = 0x10000005;     // a query or control code the board does not know
constexpr OlStatus kBufferTooSmall = 0x10000006;  // records or pixels would not fit
constexpr OlStatus kNotRunning = 0x10000007;      // a passthrough id that is not running
constexpr OlStatus kNoSuchInput = 0x10000008;     // inputs are 0 to 3
constexpr OlStatus kNoInputTable = 0x10000009;    // the board reports no input lookup table
constexpr OlStatus kNoHostFrames = 0x1000000A;    // the board does not acquire into host memory

// One call of a library routine, as it was made.
struct CallRecord {
    std::string library;  // "OLIMG32" or "OLFG32"
    int ordinal = 0;
    std::string routine;
    std::string arguments;  // the input arguments, ", "-separated
    OlStatus status = 0;
    uint32_t milliseconds = 0;  // the virtual clock when the call was made

    // "Routine(arguments) -> status": status 0 as "0", others as 0x%08X.
    std::string Text() const;
};

// One routine of the libraries, as the README's table lists it.
struct RoutineEntry {
    std::string library;  // "OLIMG32" or "OLFG32"
    int ordinal = 0;
    std::string routine;  // as the log names it
};
// Every routine of the two libraries, in the README's order.
const std::vector<RoutineEntry>& Routines();

// Back to one device aliased "SimOL0" (a second would be "SimOL1"), frames
// of 64 x 48 pixels with 8 bits, the default query answers, nothing open,
// no injected statuses and an empty log.
void Reset();

// 0 to kMaxDevices devices; false (nothing changed) for another count.
bool SetDeviceCount(int count);
int DeviceCount();
// The alias device `index` reports (at most 47 characters; longer ones are
// cut).
void SetDeviceAlias(int index, const std::string& alias);

// The frames of devices opened from now on: width and height 1 to
// kMaxFrameSide, significant bits 1 to 16 (one byte per pixel up to 8 bits,
// else two). False (nothing changed) for anything else.
bool SetFrameFormat(int width, int height, int bits);

// The value a query answers: ordinal 16 (OlImgQueryDeviceCaps), 100 or 509,
// with its code. False for another ordinal.
bool SetQueryAnswer(int ordinal, uint32_t code, uint32_t value);
// The value a query answers now (0 when it has none).
uint32_t QueryAnswer(int ordinal, uint32_t code);

// The camera's pixel at (x, y) of frame number `frame`:
// (x + 3y + frame) mod 2^bits.
uint32_t PatternPixel(int x, int y, uint32_t frame, int bits);

// From now on the next `count` calls (0: every call) of the routine with
// that ordinal answer the status and do nothing else; status 0 ends it.
void InjectStatus(int ordinal, OlStatus status, int count = 0);
void ClearInjectedStatuses();

// What the open device has been told: its camera controls by code, the
// selected input, the time-out period and the input lookup table last
// written (empty when none). Empty answers when no device is open.
struct DeviceSettings {
    bool open = false;
    OlDeviceId id = 0;
    std::map<uint32_t, int32_t> controls;
    uint16_t input = 0;
    int32_t timeoutPeriod = 0;
    std::vector<int32_t> inputTable;
    uint32_t framesAcquired = 0;
    int runningPassthroughs = 0;
    int frames = 0;  // device frames allocated
};
DeviceSettings Settings(int index = 0);

// The calls since the last Reset or ClearLog, in order: the latest
// kCallLogLimit of them at most (once that many are kept, the older half
// goes), so that a plug-in that asks the libraries without end runs in flat
// memory. LogDropped counts the calls no longer kept.
const std::vector<CallRecord>& Log();
std::vector<std::string> LogLines();
uint64_t LogDropped();
void ClearLog();

}  // namespace standin::openlayers

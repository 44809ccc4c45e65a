// What every part of the plug-in shares: its error codes, the conversion of
// the doubles the functions receive, and text results.
#pragma once

#include <orvik_host.h>

#include <cstdint>
#include <cstring>

namespace acqor {

// The plug-in's error codes used across files (text: item code - 10000 of
// the error list).
enum AcqorError : int32_t {
    kErrWaveformRunning = 10001,
    kErrChannelOutOfRange = 10003,
    kErrDriver = 10009,               // a driver status travels with it
    kErrNotFloat = 10014,             // scan waves hold single or double precision
    kErrPointsDiffer = 10015,         // scan waves have the same number of points
    kErrComplex = 10016,
    kErrScanning = 10020,
    kErrBoardNotReset = 10047,
    kErrNoScan = 10051,
    kErrExternalOptionsTogether = 10053,
    kErrNoExternalGate = 10054,
    kErrWrongSlot = 10055,
    kErrDriverTooOld = 10067,
};

// A number that has no place where it goes (no number, one beyond the width
// of the driver's parameter or the board description's field, a gain no
// amplifier has, reference volts of 0 or below) shares the text of a channel
// out of range.
constexpr int32_t kErrBadValue = kErrChannelOutOfRange;

// Host codes the plug-in answers itself.
constexpr int32_t kErrUnknownOperation = 2003;
constexpr int32_t kErrMemory = 1;  // "Orvik or OS error"

// Driver statuses the callers test.
constexpr int32_t kStatusNoTransferInProgress = -10608;
constexpr int32_t kStatusNoSetup = -10600;
constexpr int32_t kStatusUnknownDevice = -10401;

// Numbers arrive as doubles and are truncated toward zero as the platform's
// conversion does: NaN and values beyond 32 bits give the lowest 32-bit
// integer, and a 16-bit value is the low half of the 32-bit one. The
// functions take a user's number this way only once it has been checked
// (a slot compared whole with the configured one, a counter with the
// counters, a count with its range); numbers that go on as given are read
// with NumberArguments, which refuses what the place cannot hold, or held
// with TruncateHeldToInt32.
inline int32_t TruncToInt32(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return int32_t(value);
}

inline int16_t TruncToInt16(double value) { return int16_t(uint16_t(uint32_t(TruncToInt32(value)))); }

// A new handle holding `length` bytes of the text; null when no memory.
inline Handle NewTextHandle(const char* text, size_t length) {
    Handle h = NewHandle(Size(length));
    if (h != nullptr && length > 0) std::memcpy(*h, text, length);
    return h;
}

}  // namespace acqor

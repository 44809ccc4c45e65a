// SRX's results: its own error codes (10000 + n is item n of its error list)
// and the host's codes it passes on.
#pragma once

#include <cstdint>

namespace srx {

enum SrxError : int32_t {
    kUnableToOpenWindow = 10001,
    kInvalidBaudRate = 10002,
    kBadDataBits = 10003,
    kBadStopBits = 10004,
    kBadParity = 10005,
    kBadHandshake = 10006,
    kBadEcho = 10007,
    kBadPortNumber = 10008,
    kBadBufferSize = 10009,
    kPortBusy = 10010,
    kPortNotInitialized = 10011,
    kNoMemoryForInput = 10012,
    kNoPortSelected = 10013,
    kOperationInProgress = 10014,
    kBadByteCount = 10015,
    kBadDataFormat = 10016,
    kBadItemSize = 10017,
    kHostTooOld = 10018,
    kTextWave = 10019,
    kBadChannel = 10020,
    kBadStatusCode = 10021,
    kBreakDetected = 10022,
    kUnknownPortName = 10034,
    kNoOperationsPort = 10035,
    kNoTerminalPort = 10036,
    kExpectedPortName = 10037,
    kExpectedPortNameOrNone = 10038,
    kPortNotAvailable = 10039,
    kBadTerminalEol = 10040,
    kPortCannotBeOpened = 10041,
    kPortInUse = 10042,
    kBaudRateNotSupported = 10043,
};

// The first and last codes whose texts are SRX's own.
constexpr int32_t kFirstOwnError = 10000;
constexpr int32_t kLastOwnError = 11999;

// The host's codes.
constexpr int32_t kOutOfMemory = 1;
// A name that belongs to another kind of object than the variable wanted.
constexpr int32_t kNotNumericVariable = 94;
constexpr int32_t kNotStringVariable = 95;
constexpr int32_t kReadTimeout = 134;
constexpr int32_t kWriteTimeout = 135;
constexpr int32_t kUserAbort = -1;
// What the host answers for an operation nobody serves.
constexpr int32_t kNotServed = 2003;

}  // namespace srx

#include "gpib_items.h"

#include "busmo_errors.h"
#include "busmo_main.h"
#include "busmo_state.h"
#include "driver.h"
#include "gpib_operation.h"
#include "input_buffer.h"

#include <orvik/history.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace busmo {

namespace {

using namespace gpib;

// One read fills the 32-byte input buffer but its last byte, as the
// driver's reads for the item engine always have.
constexpr int32_t kDeviceReadSize = kInputBufferSize - 1;

// The status of the engine read that failed, as a result; 0 when the last
// read did not fail (a loop-back read calls no driver routine, so older
// status words say nothing about it).
int32_t ReadResult() {
    const BusmoState& s = State();
    if ((s.readStatus & kStatusErr) == 0) return 0;
    DriverStatus status = LastStatus();
    status.ibsta = s.readStatus;
    return StatusToResult(false, status);
}

int32_t EngineCharsAvailable(ReadWriteEngineBlock*) {
    BusmoState& s = State();
    s.readStatus = 0;
    if (const int32_t held = CharactersForEngine(); held > 0) return held;
    if (s.testMode != 0) return 0;
    CallDriver<UdBufferRoutine>("ibrd", int(s.device), static_cast<void*>(s.inputBuffer), long(kDeviceReadSize));
    const DriverStatus& status = LastStatus();
    // The driver's count never passes the buffer it describes. Where the
    // message ended (EOI) is kept beside the characters, not as one of
    // them, so that a read that gives them back gives back the end too.
    NoteDeviceRead(std::clamp(status.ibcntl, 0, kDeviceReadSize), (status.ibsta & kStatusEnd) != 0);
    if (status.ibsta & kStatusErr) {
        s.readStatus = int16_t(status.ibsta & 0xFFFF);
        return 1;
    }
    return CharactersForEngine();
}

int32_t EngineReadChars(ReadWriteEngineBlock* block) {
    const BusmoState& s = State();
    int32_t taken = 0;
    if ((s.readStatus & (kStatusErr | kStatusTimo)) == 0)
        taken = TakeForEngine(block->buffer, std::max(*block->count, 0), block->terminators);
    *block->count = taken;
    return ReadResult();
}

// The block's deadline is not used: the driver's own time-out applies.
int32_t EngineWriteChars(ReadWriteEngineBlock* block) { return WriteDeviceBytes(block->buffer, *block->count); }

int32_t EngineReturnChars(ReadWriteEngineBlock* block) {
    if (*block->count < 0) {
        HistoryPrint("BUG: Busmo ReturnChars\r");
        return 1;
    }
    return GiveBackToBuffer(block->buffer, *block->count);
}

}  // namespace

int32_t WriteDeviceBytes(const char* bytes, int32_t count) {
    BusmoState& s = State();
    if (s.testMode != 0) return AppendToBuffer(bytes, count);
    CallDriver<UdConstBufferRoutine>("ibwrt", int(s.device), static_cast<const void*>(bytes), long(count));
    return StatusToResult(true);
}

int32_t ReadDeviceBytes(char* destination, int32_t count, int32_t* got) {
    BusmoState& s = State();
    s.readStatus = 0;
    *got = TakeBytes(destination, count);
    if (*got >= count) return 0;
    // A read that fails, in test mode for want of bytes or on the device,
    // gives back the characters it took, from the input buffer and from the
    // device, so that the next read starts where this one did.
    int32_t result = kNoDevice;
    if (s.testMode == 0) {
        const int32_t remaining = count - *got;
        CallDriver<UdBufferRoutine>("ibrd", int(s.device), static_cast<void*>(destination + *got), long(remaining));
        const int32_t fromDevice = std::clamp(LastStatus().ibcntl, 0, remaining);
        NoteBytesFromDevice(fromDevice);
        *got += fromDevice;
        result = StatusToResult(false);
        if (result == 0) return 0;
    }
    GiveBackToBuffer(destination, *got);
    *got = 0;
    return result;
}

int32_t ExchangeGpibItems(ReadWriteMode mode) {
    if (int32_t error = CheckFlagVariable()) return error;
    if (int32_t error = RequireDevice()) return error;
    static const ReadWriteChannel channel{&EngineCharsAvailable, &EngineReadChars, &EngineWriteChars,
                                          &EngineReturnChars};
    int32_t items = 0;
    StartTaking();
    const int32_t result = RunReadWriteEngine(mode, channel, &items);
    SetFlagVariable(items);
    return result;
}

}  // namespace busmo

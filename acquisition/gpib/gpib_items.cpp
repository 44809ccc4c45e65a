#include "gpib_items.h"

#include "busmo_errors.h"
#include "busmo_main.h"
#include "busmo_state.h"
#include "driver.h"
#include "gpib_operation.h"

#include <orvik/history.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace busmo {

namespace {

using namespace gpib;

// One read fills the 32-byte input buffer but its last byte, which keeps
// room for a terminator appended at the end of a message.
constexpr int32_t kDeviceReadSize = kInputBufferSize - 1;

bool IsEngineTerminator(const ReadWriteEngineBlock* block, char c) {
    const size_t n = strnlen(block->terminators, kEngineTerminatorsSize);
    return c != '\0' && std::memchr(block->terminators, c, n) != nullptr;
}

// Takes up to count buffered characters from the front of the buffer.
int32_t TakeBuffered(char* destination, int32_t count) {
    BusmoState& s = State();
    const int32_t taken = std::clamp(std::min(count, s.buffered), 0, s.buffered);
    if (taken == 0) return 0;
    std::memcpy(destination, s.inputBuffer, size_t(taken));
    std::memmove(s.inputBuffer, s.inputBuffer + taken, size_t(s.buffered - taken));
    s.buffered -= taken;
    return taken;
}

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

int32_t EngineCharsAvailable(ReadWriteEngineBlock* block) {
    BusmoState& s = State();
    s.readStatus = 0;
    if (s.buffered > 0) return s.buffered;
    if (s.testMode != 0) return 0;
    CallDriver<UdBufferRoutine>("ibrd", int(s.device), static_cast<void*>(s.inputBuffer), long(kDeviceReadSize));
    const DriverStatus& status = LastStatus();
    // The driver's count never passes the buffer it describes.
    s.buffered = std::clamp(status.ibcntl, 0, kDeviceReadSize);
    // A message ended by EOI alone gets the item terminator, so that its
    // last item ends there.
    if (!s.binaryMode && (status.ibsta & kStatusEnd) != 0 && s.buffered > 0 &&
        !IsEngineTerminator(block, s.inputBuffer[s.buffered - 1]) && block->terminators[0] != '\0')
        s.inputBuffer[s.buffered++] = block->terminators[0];
    if (status.ibsta & kStatusErr) {
        s.readStatus = int16_t(status.ibsta & 0xFFFF);
        return 1;
    }
    return s.buffered;
}

int32_t EngineReadChars(ReadWriteEngineBlock* block) {
    const BusmoState& s = State();
    int32_t taken = 0;
    if ((s.readStatus & (kStatusErr | kStatusTimo)) == 0 && s.buffered > 0)
        taken = TakeBuffered(block->buffer, *block->count);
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

// A read that failed gives back what it took, the item engine what it read
// past its items.
int32_t GiveBackToBuffer(const char* characters, int32_t count) {
    BusmoState& s = State();
    if (count <= 0) return 0;
    if (count > s.bufferCapacity - s.buffered) {
        const int64_t capacity = int64_t(s.buffered) + count;
        Ptr larger = capacity <= std::numeric_limits<int32_t>::max() ? NewPtr(int32_t(capacity)) : nullptr;
        if (larger == nullptr) return kOutOfMemory;
        if (s.buffered > 0) std::memcpy(larger, s.inputBuffer, size_t(s.buffered));
        if (s.inputBuffer != nullptr) DisposePtr(s.inputBuffer);
        s.inputBuffer = larger;
        s.bufferCapacity = int32_t(capacity);
    }
    std::memmove(s.inputBuffer + count, s.inputBuffer, size_t(s.buffered));
    std::memcpy(s.inputBuffer, characters, size_t(count));
    s.buffered += count;
    return 0;
}

void FollowBufferOwner() {
    BusmoState& s = State();
    const int32_t owner = s.testMode != 0 ? kLoopBack : s.device;
    if (owner == s.bufferOwner) return;
    if (s.bufferOwner != kLoopBack && s.bufferOwner != kNone && s.buffered > 0)
        s.putAside[s.bufferOwner].assign(s.inputBuffer, size_t(s.buffered));
    s.buffered = 0;
    s.bufferOwner = owner;
    const auto kept = s.putAside.find(owner);
    if (kept == s.putAside.end()) return;
    // A buffer that cannot grow for them keeps them aside for later.
    if (GiveBackToBuffer(kept->second.data(), int32_t(kept->second.size())) == 0) s.putAside.erase(kept);
}

void DropEveryDevicesCharacters() {
    State().buffered = 0;
    State().putAside.clear();
}

int32_t WriteDeviceBytes(const char* bytes, int32_t count) {
    BusmoState& s = State();
    if (s.testMode != 0) {
        if (count < 0 || count > s.bufferCapacity - s.buffered) return kOutOfMemory;
        if (count > 0) std::memcpy(s.inputBuffer + s.buffered, bytes, size_t(count));
        s.buffered += count;
        return 0;
    }
    CallDriver<UdConstBufferRoutine>("ibwrt", int(s.device), static_cast<const void*>(bytes), long(count));
    return StatusToResult(true);
}

int32_t ReadDeviceBytes(char* destination, int32_t count, int32_t* got) {
    BusmoState& s = State();
    s.readStatus = 0;
    *got = TakeBuffered(destination, count);
    if (*got >= count) return 0;
    // A read that fails, in test mode for want of bytes or on the device,
    // gives back the characters it took, from the input buffer and from the
    // device, so that the next read starts where this one did.
    int32_t result = kNoDevice;
    if (s.testMode == 0) {
        const int32_t remaining = count - *got;
        CallDriver<UdBufferRoutine>("ibrd", int(s.device), static_cast<void*>(destination + *got), long(remaining));
        *got += std::clamp(LastStatus().ibcntl, 0, remaining);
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
    const int32_t result = RunReadWriteEngine(mode, channel, &items);
    SetFlagVariable(items);
    return result;
}

}  // namespace busmo

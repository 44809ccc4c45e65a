// The block a plug-in hands the host's read and write engine (request 39):
// the engine parses the operation's items itself and moves their characters
// through the four routines of the channel the plug-in supplies.
#pragma once

#include <orvik/host_record.h>

#include <cstddef>
#include <cstdint>

// Modes of the engine.
enum ReadWriteMode : int16_t {
    kReadItemsIntoVariables = 1,
    kReadItemsIntoWaves = 2,
    kWriteItems = 3,
    kWriteWaves = 4,
};

struct ReadWriteEngineBlock;

// Each routine gets the block's address and answers 0, a count, or an
// error code (a write: -1 for a user abort, 135 for a passed deadline).
typedef int32_t (*ReadWriteRoutine)(ReadWriteEngineBlock* block);

// The item terminators the host writes into the block, zero-terminated.
constexpr size_t kEngineTerminatorsSize = 256;

#pragma pack(push, 1)
struct ReadWriteEngineBlock {
    int16_t mode;
    Handle recordHandle;
    int16_t one;  // always 1
    uint8_t zero8[8];
    ReadWriteRoutine charsAvailable;
    ReadWriteRoutine readChars;
    ReadWriteRoutine writeChars;
    ReadWriteRoutine returnChars;
    // Set by the host: the first is the terminator a channel appends when
    // it reports the end of a message.
    char terminators[kEngineTerminatorsSize];
    char* buffer;
    int32_t* count;
    uint8_t zero296[8];
    // Absolute tick count (sixtieths of a second) a write may last until;
    // 0 for none.
    uint32_t deadline;
    uint8_t zero308[6];
    // Items read or written, valid once the request returns.
    int32_t itemCount;
};
#pragma pack(pop)

static_assert(sizeof(ReadWriteEngineBlock) == 318);
static_assert(offsetof(ReadWriteEngineBlock, recordHandle) == 2);
static_assert(offsetof(ReadWriteEngineBlock, one) == 6);
static_assert(offsetof(ReadWriteEngineBlock, charsAvailable) == 16);
static_assert(offsetof(ReadWriteEngineBlock, readChars) == 20);
static_assert(offsetof(ReadWriteEngineBlock, writeChars) == 24);
static_assert(offsetof(ReadWriteEngineBlock, returnChars) == 28);
static_assert(offsetof(ReadWriteEngineBlock, terminators) == 32);
static_assert(offsetof(ReadWriteEngineBlock, buffer) == 288);
static_assert(offsetof(ReadWriteEngineBlock, count) == 292);
static_assert(offsetof(ReadWriteEngineBlock, deadline) == 304);
static_assert(offsetof(ReadWriteEngineBlock, itemCount) == 314);

// Request 39: runs the engine on the active operation's command; its answer
// is the operation's result.
int32_t HostReadWriteEngine(ReadWriteEngineBlock* block);

// The four routines of a plug-in's channel.
struct ReadWriteChannel {
    ReadWriteRoutine charsAvailable;
    ReadWriteRoutine readChars;
    ReadWriteRoutine writeChars;
    ReadWriteRoutine returnChars;
};

// Runs the engine in `mode` on the active operation's command and record
// through `channel`; *itemCount gets the items read or written.
int32_t RunReadWriteEngine(ReadWriteMode mode, const ReadWriteChannel& channel, int32_t* itemCount);

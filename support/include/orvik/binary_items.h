// Binary items on an instrument line: the flags of the binary read and write
// operations of the serial and bus plug-ins, and the small tests both use
// while moving items (terminators, the end of the item list, byte order).
#pragma once

#include <orvik_host.h>
#include <orvik/data_folders.h>
#include <orvik/waves.h>

#include <cstdint>
#include <string>

// The size of the terminator set, its zero byte included.
constexpr int32_t kBinaryTerminatorsSize = 256;

// Number formats of the /F flag.
enum : int32_t {
    kBinarySigned = 1,
    kBinaryUnsigned = 2,
    kBinaryFloat = 3,
};

// Filled by a plug-in's flag parser after zeroing; the defaults are those of
// an operation without flags: 1-byte signed numbers, high byte first, no
// terminators, no time-out, no scaling.
struct BinaryFlags {
    // /T="...": bytes that end a string or number item early; a first '^'
    // makes the set the bytes NOT listed after it. Zero-terminated.
    char terminators[kBinaryTerminatorsSize];
    int32_t itemBytes;       // /W 2, /L 4, /L=bits bits/8, /S=n n
    int32_t stringMode;      // /S: items are byte strings
    int32_t quiet;           // /Q: a time-out ends the operation with success
    double timeout;          // /O=seconds as given (0 without /O); the plug-in
                             // checks it and makes its deadline of it
    int32_t lowByteFirst;    // /B
    int32_t format;          // /F=n: kBinarySigned, kBinaryUnsigned or kBinaryFloat
    double offset;           // /Y={offset, multiplier}: raw values become
    double multiplier;       // (raw + offset) x multiplier
};

// Whether the byte ends an item under the flags' terminator set. A zero
// byte is never in the set (the set is zero-terminated).
bool IsTerminatorChar(const BinaryFlags& flags, uint8_t byte);
// Whether the operation's command has no further item: the next symbol is
// the end of the command, ';' or '|'.
bool AtItemListEnd();
// Whether a number item's bytes must be reversed between the line, which
// carries the high byte first unless /B, and this machine's memory: not for
// strings, nor for 1-byte items, nor with /B.
bool NeedsByteSwap(const BinaryFlags& flags);

// Parses the flags of a binary operation into *flags. `letters` are the flags
// the operation takes; with `stringsHaveLength` /S needs "=bytes" (a read must
// know how long each string is, a write sends each string whole). The two
// codes are the plug-in's own: a /L= or /S= count that makes no byte, and a
// /F number that is not a format. Bad flags, a missing "=" and a missing "{"
// return the host's codes.
int32_t ParseBinaryFlags(const char* letters, bool stringsHaveLength, int32_t badByteCount,
                         int32_t badDataFormat, BinaryFlags* flags);

// The name of an existing variable of that kind (kObjectNumericVariable or
// kObjectStringVariable), with its folder; the host's "expected numeric" or
// "expected string variable" code otherwise.
int32_t ExistingVariableArgument(int32_t wantedKind, DataFolderHandle* folder, char* name);
int32_t StoreNumberVariable(DataFolderHandle folder, const char* name, double value);
int32_t StoreStringVariable(DataFolderHandle folder, const char* name, const char* text, int32_t length);

// A number item as the line carries it (already in this machine's byte
// order) to a scaled double; false when the flags' size and format make no
// number.
bool ItemToNumber(const BinaryFlags& flags, const char* item, double* value);
// Whether an integer item (/F=1 or 2) can carry the number a user wrote: one
// whose truncation lies between -2147483648 and 4294967295, what 32 bits
// hold read either way (an item keeps its low 8, 16 or 32 bits of it). NaN,
// infinities and numbers past that have no integer to send; a float item
// takes any number.
bool IntegerItemTakes(const BinaryFlags& flags, double value);
// A double to a number item of the flags' size, format and byte order; false
// when the flags' size and format make no number. `item` holds 8 bytes.
bool NumberToItem(const BinaryFlags& flags, double value, char* item);

// Whether the host can give a block of `size` bytes: no more than the
// largest free block it reports (PurgeSpace). A count from the command past
// that is refused before anything is allocated.
bool HostCanGiveBlock(int64_t size);

// A block kept from item to item while it is big enough.
class BinaryScratchBlock {
public:
    BinaryScratchBlock() = default;
    BinaryScratchBlock(const BinaryScratchBlock&) = delete;
    BinaryScratchBlock& operator=(const BinaryScratchBlock&) = delete;
    ~BinaryScratchBlock();
    // Null when the size is more than the host can give or memory is out.
    // An empty wave still gets a block, so that no size is taken for a
    // failure.
    char* Get(int64_t size);

private:
    Ptr block_ = nullptr;
    int64_t size_ = 0;
};

struct BinaryWaveInfo {
    int32_t type = 0;
    int32_t size = 0;
    int32_t format = 0;
    int32_t values = 0;  // points, twice for complex waves
};

// The wave's number type, value size and format and its count of values.
int32_t DescribeBinaryWave(WaveHandle wave, BinaryWaveInfo* info);

// The bytes a binary wave write sends for `data`, the wave's values: the
// data themselves when they already have the flags' size, format and byte
// order, otherwise a converted copy in `block`. `badItemSize` is the
// plug-in's code for a size and format that make no number.
int32_t WaveItemsForLine(const BinaryFlags& flags, const BinaryWaveInfo& info, const char* data,
                         BinaryScratchBlock* block, int32_t badItemSize, const char** out);

// The four binary transfers of a plug-in: items into variables, items from
// the command, whole waves read, whole waves written.
enum BinaryTransfer : int32_t {
    kBinaryReadItems = 1,
    kBinaryWriteItems = 2,
    kBinaryReadWaves = 3,
    kBinaryWriteWaves = 4,
};

// The channel a plug-in moves binary items over, with the plug-in's own
// codes. Each plug-in fills one from its port or device for a single
// operation.
class BinaryLine {
public:
    // Up to `count` bytes into `bytes`; *got is the bytes that came, fewer
    // when the channel ends a message early. A read that fails has taken
    // nothing: what came before the failure is given back to the line.
    virtual int32_t Read(char* bytes, int32_t count, int32_t* got) = 0;
    virtual int32_t Write(const char* bytes, int32_t count) = 0;
    // Gives bytes back to the line, in front of what it holds: the next
    // read takes them first, in their order.
    virtual int32_t GiveBack(const char* bytes, int32_t count) = 0;
    // Takes the command's next string argument: the bytes a string item
    // sends.
    virtual int32_t StringArgument(std::string* text) = 0;

    int32_t badItemSize = 0;   // a size and format that make no number
    int32_t readTimeout = 0;   // the codes /Q turns into a success
    int32_t writeTimeout = 0;

protected:
    ~BinaryLine() = default;
};

// Runs a binary transfer over the command's remaining items: each item is
// a variable (read), a number or string (write) or a wave. Every item is
// read from the command and checked first (its kind, its number, the block
// its bytes need), so that a command refused for an item moves no byte.
// Then the items move in order, stopping at the first failure; *done counts
// the items moved. An item whose read fails gives back every byte it took,
// so that the next read starts where it did, and leaves its variable or
// wave as it was (a wave is read whole into a block of its own first). A
// number or wave is made of whole items only: a channel whose message ends
// early is read on for the rest, and one that then brings nothing fails
// with its read time-out; a string without terminators keeps what came.
// With /Q the channel's time-out for the transfer's direction is not a
// failure.
int32_t MoveBinaryItems(int32_t transfer, const BinaryFlags& flags, BinaryLine* line, int32_t* done);

// Binary items on an instrument line: the flags of the binary read and write
// operations of the serial and bus plug-ins, and the small tests both use
// while moving items (terminators, the end of the item list, byte order).
#pragma once

#include <cstdint>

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
// terminators, no deadline, no scaling.
struct BinaryFlags {
    // /T="...": bytes that end a string or number item early; a first '^'
    // makes the set the bytes NOT listed after it. Zero-terminated.
    char terminators[kBinaryTerminatorsSize];
    int32_t itemBytes;       // /W 2, /L 4, /L=bits bits/8, /S=n n
    int32_t stringMode;      // /S: items are byte strings
    int32_t quiet;           // /Q: a time-out ends the operation with success
    int32_t timeout;         // /O=seconds, in ticks; 0: no deadline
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

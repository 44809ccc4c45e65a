// SRX's binary and hexadecimal operations: numbers and byte strings moved as
// raw items between the operations port and variables or whole waves, and
// numbers as fixed-width hexadecimal text.
#pragma once

#include <orvik/binary_items.h>

#include <cstdint>
#include <string>

namespace srx {

// What the flags are parsed for: the letters allowed and the values taken.
enum BinaryKind : int32_t {
    kReadBinaryItems = kBinaryReadItems,
    kWriteBinaryItems = kBinaryWriteItems,
    kReadBinaryWaves = kBinaryReadWaves,
    kWriteBinaryWaves = kBinaryWriteWaves,
};

// The operation's flags into `flags` (zeroed first, then the defaults): 0,
// 9 for a letter not allowed or an /O time that is NaN, infinite or
// negative, 11 for a missing '=', 150 for /Y without '{',
// 10015 for a bad byte count, 10016 for a bad /F, or the host's code for a
// value it could not read.
int32_t ParseBinaryFlags(int32_t kind, BinaryFlags* flags);
// The flag letters of a binary operation of that kind, and of the
// hexadecimal operations.
std::string BinaryFlagLetters(int32_t kind);
constexpr const char* kHexFlagLetters = "WLO";

int32_t SRXReadBinary();
int32_t SRXWriteBinary();
int32_t SRXReadBinaryWave();
int32_t SRXWriteBinaryWave();
int32_t SRXReadHex();
int32_t SRXWriteHex();
int32_t SRXReadHexWave();
int32_t SRXWriteHexWave();

// Whether SRXWriteHex takes the number: one whose truncation lies between
// -2147483648 and 4294967295 (NaN and infinities are refused).
bool HexNumberTakes(double value);
// The hexadecimal text of a value in `digits` characters (2, 4 or 8, lower
// case), as SRXWriteHex sends it: truncated and held to -2147483648 …
// 4294967295 (NaN as 0); a negative value the digits hold (down to -256,
// -65536 or any 32-bit one) as its low bits, any other as the first
// `digits` characters of its 32-bit text, a negative one in two's
// complement.
void FormatHexNumber(double value, int32_t digits, char* text);
// The value of `digits` hexadecimal characters, signed or unsigned at that
// width, as SRXReadHex and SRXReadHexWave store it.
double ParseHexNumber(const char* text, int32_t digits, bool isUnsigned);

}  // namespace srx

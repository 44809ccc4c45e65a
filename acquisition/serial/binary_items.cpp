#include "binary_items.h"

#include "serial_port.h"
#include "srx_errors.h"
#include "text_items.h"

#include <orvik/command_line.h>
#include <orvik/data_folders.h>
#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>
#include <orvik/waves.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace srx {

namespace {

// The host's codes for the command's items.
constexpr int32_t kNoWave = 2;
constexpr int32_t kBadFlag = 9;
constexpr int32_t kExpectedEquals = 11;
constexpr int32_t kNotAnInteger = 716;
// A string expression longer than a 256-byte buffer holds.
constexpr int32_t kStringTooLong = 717;

constexpr int32_t kTicksPerSecond = 60;
// Names the qualified-name request fills (32 bytes and a spare zero).
constexpr int32_t kNameBufferSize = 33;

// The ticks of an /O time in seconds: 0 for none (0 s). A positive time
// shorter than a tick is one tick, since a time-out was asked for; one
// longer than the tick counter can count is held to its largest count.
// NaN, infinite and negative times give no time-out: false.
bool TimeoutTicks(double seconds, uint32_t* ticks) {
    if (!std::isfinite(seconds) || seconds < 0) return false;
    const double count = seconds * kTicksPerSecond;
    if (count >= double(UINT32_MAX)) *ticks = UINT32_MAX;
    else if (count > 0 && count < 1) *ticks = 1;
    else *ticks = uint32_t(count);
    return true;
}

// The tick at which a time-out of `ticks` from now ends, 0 for none. It is
// held to the counter's last tick, which no polling ever passes, rather than
// wrap round to a tick already gone.
uint32_t Deadline(uint32_t ticks) {
    if (ticks == 0) return 0;
    const uint32_t now = TickCount();
    return ticks > UINT32_MAX - now ? UINT32_MAX : now + ticks;
}

// A flag's "=": 11 when it is missing. The number readers take it
// themselves; the other readers need it taken here.
int32_t ExpectEquals(bool take) {
    if (PeekNextSymbol() != '=') return kExpectedEquals;
    if (take) TakeNextSymbol();
    return 0;
}

// Why the command's next string expression could not be had as a block:
// the host's code for an expression it cannot take (no string, an unknown
// name), which reading the same expression into a buffer gives; out of
// memory when the expression is good and only its block could not be made.
int32_t StringArgumentError() {
    char text[256];
    const int32_t error = GetStringArgument(text);
    return error != 0 && error != kStringTooLong ? error : kOutOfMemory;
}

// The port as a binary line: each transfer has the /O time from its own
// start, and a read that times out fails whole, giving back what it took.
// Complex waves are stored as read, unscaled.
class PortLine final : public BinaryLine {
public:
    PortLine(SerialPort* port, uint32_t timeout) : port_(port), timeout_(timeout) {
        badItemSize = kBadItemSize;
        readTimeout = kReadTimeout;
        writeTimeout = kWriteTimeout;
    }
    int32_t Read(char* bytes, int32_t count, int32_t* got) override {
        if (int32_t error = ReadBytesWithTimeout(port_, bytes, count, Deadline(timeout_))) return error;
        *got = count;
        return 0;
    }
    int32_t Write(const char* bytes, int32_t count) override {
        return WriteWithTimeout(port_, bytes, &count, Deadline(timeout_));
    }
    int32_t GiveBack(const char* bytes, int32_t count) override { return ReturnChars(port_, bytes, count); }
    // Strings are sent whole, zero bytes included.
    int32_t StringArgument(std::string* text) override {
        Handle block = GetStringArgumentHandle();
        if (block == nullptr) return StringArgumentError();
        const SignedByte state = LockHandleHigh(block);
        text->assign(*block, size_t(GetHandleSize(block)));
        HSetState(block, state);
        DisposeHandle(block);
        return 0;
    }

private:
    SerialPort* port_;
    uint32_t timeout_;  // ticks
};

// A binary operation: the port, then the flags (a flag error sets V_SRX to
// 0), then the items; V_SRX counts what was done.
int32_t RunBinary(int32_t kind) {
    if (int32_t error = CheckSrxVariable()) return error;
    SerialPort* port = nullptr;
    if (int32_t error = GetOperationsPortForOperation(&port)) return error;
    BinaryFlags flags;
    if (int32_t error = ParseBinaryFlags(kind, &flags)) {
        SetSrxVariable(0);
        return error;
    }
    SetBusyCursor();
    uint32_t ticks = 0;
    TimeoutTicks(flags.timeout, &ticks);  // checked with the flags
    PortLine line(port, ticks);
    int32_t done = 0;
    const int32_t error = MoveBinaryItems(kind, flags, &line, &done);
    SetSrxVariable(done);
    return error;
}

// The hexadecimal flags: the digits (2, /W 4, /L 8) and the time-out in
// ticks; a time that is no time-out is a bad flag.
int32_t ParseHexFlags(int32_t* digits, uint32_t* timeout) {
    *digits = 2;
    *timeout = 0;
    for (;;) {
        const int32_t flag = GetNextFlag(kHexFlagLetters);
        if (flag == 0) return 0;
        if (flag < 0) return kBadFlag;
        if (flag == 'W') *digits = 4;
        else if (flag == 'L') *digits = 8;
        else {
            if (int32_t error = ExpectEquals(false)) return error;
            double seconds = 0;
            if (int32_t error = GetFlagNumberValue(&seconds)) return error;
            if (!TimeoutTicks(seconds, timeout)) return kBadFlag;
        }
    }
}

// The start of a hexadecimal operation: the port, then the flags.
int32_t StartHex(SerialPort** port, int32_t* digits, uint32_t* timeout) {
    if (int32_t error = GetOperationsPortForOperation(port)) return error;
    return ParseHexFlags(digits, timeout);
}

// A hexadecimal wave operation's one argument, the last of the command.
int32_t HexWaveArgument(WaveHandle* wave, BinaryWaveInfo* info) {
    *wave = GetWaveArgument();
    if (*wave == nullptr) return kNoWave;
    if (int32_t error = DescribeBinaryWave(*wave, info)) return error;
    return CheckEndOfCommand();
}

int32_t ReadHexValue(SerialPort* port, int32_t digits, bool isUnsigned, uint32_t deadline, double* value) {
    char text[8];
    if (int32_t error = ReadBytesWithTimeout(port, text, digits, deadline)) return error;
    *value = ParseHexNumber(text, digits, isUnsigned);
    return 0;
}

}  // namespace

std::string BinaryFlagLetters(int32_t kind) {
    std::string letters = "WLSFBOQ";
    if (kind == kReadBinaryItems) letters += "T";
    if (kind == kReadBinaryItems || kind == kReadBinaryWaves) letters += "Y";
    return letters;
}

int32_t ParseBinaryFlags(int32_t kind, BinaryFlags* flags) {
    const std::string letters = BinaryFlagLetters(kind);
    if (int32_t error =
            ::ParseBinaryFlags(letters.c_str(), kind == kReadBinaryItems, kBadByteCount, kBadDataFormat, flags))
        return error;
    // A time that is no time-out is a bad flag, as /O is for the text
    // operations.
    uint32_t ticks = 0;
    return TimeoutTicks(flags->timeout, &ticks) ? 0 : kBadFlag;
}

int32_t SRXReadBinary() { return RunBinary(kReadBinaryItems); }
int32_t SRXWriteBinary() { return RunBinary(kWriteBinaryItems); }
int32_t SRXReadBinaryWave() { return RunBinary(kReadBinaryWaves); }
int32_t SRXWriteBinaryWave() { return RunBinary(kWriteBinaryWaves); }

bool HexNumberTakes(double value) {
    const double whole = std::trunc(value);
    return whole >= -2147483648.0 && whole <= 4294967295.0;
}

void FormatHexNumber(double value, int32_t digits, char* text) {
    // The number truncated and held to what 32 bits hold read either way
    // (NaN as 0), so that no value past them comes out as its low bits.
    const double whole = std::isnan(value) ? 0 : std::clamp(std::trunc(value), -2147483648.0, 4294967295.0);
    const int64_t number = int64_t(whole);
    // A negative number the digits hold (down to -256, -65536, or any
    // 32-bit one) is sent as its low bits; a wider one, as a positive one
    // too wide, as the first digits of its 32-bit form, so that one rule
    // gives every number its digits.
    const int64_t span = int64_t(1) << (4 * digits);
    const uint32_t bits = number < 0 && number >= -span ? uint32_t(number + span) : uint32_t(number);
    char all[16];
    std::snprintf(all, sizeof all, "%*.*x", int(digits), int(digits), unsigned(bits));
    std::memcpy(text, all, size_t(digits));
}

double ParseHexNumber(const char* text, int32_t digits, bool isUnsigned) {
    uint32_t number = 0;
    for (int32_t i = 0; i < digits; ++i) {
        int32_t code = uint8_t(text[i]);
        if (code > 96) code -= 32;
        const int32_t digit = code <= 64 ? code - 48 : code - 55;
        number = number * 16 + uint32_t(digit);
    }
    if (digits == 2) return isUnsigned ? double(uint8_t(number)) : double(int8_t(uint8_t(number)));
    if (digits == 4) return isUnsigned ? double(uint16_t(number)) : double(int16_t(uint16_t(number)));
    return isUnsigned ? double(number) : double(int32_t(number));
}

int32_t SRXReadHex() {
    SerialPort* port = nullptr;
    int32_t digits = 2;
    uint32_t timeout = 0;
    if (int32_t error = StartHex(&port, &digits, &timeout)) return error;
    DataFolderHandle folder = nullptr;
    char name[kNameBufferSize] = {};
    if (int32_t error = ExistingVariableArgument(kObjectNumericVariable, &folder, name)) return error;
    if (int32_t error = CheckEndOfCommand()) return error;
    double value = 0;
    if (int32_t error = ReadHexValue(port, digits, false, Deadline(timeout), &value)) return error;
    return StoreNumberVariable(folder, name, value);
}

int32_t SRXWriteHex() {
    SerialPort* port = nullptr;
    int32_t digits = 2;
    uint32_t timeout = 0;
    if (int32_t error = StartHex(&port, &digits, &timeout)) return error;
    double value = 0;
    if (int32_t error = GetNumberArgument(&value)) return error;
    if (int32_t error = CheckEndOfCommand()) return error;
    if (!HexNumberTakes(value)) return kNotAnInteger;
    char text[8];
    FormatHexNumber(value, digits, text);
    int32_t count = digits;
    return WriteWithTimeout(port, text, &count, Deadline(timeout));
}

int32_t SRXReadHexWave() {
    SerialPort* port = nullptr;
    int32_t digits = 2;
    uint32_t timeout = 0;
    if (int32_t error = StartHex(&port, &digits, &timeout)) return error;
    WaveHandle wave = nullptr;
    BinaryWaveInfo info;
    if (int32_t error = HexWaveArgument(&wave, &info)) return error;
    const bool complex = (info.type & kNumTypeComplexBit) != 0;
    const bool isUnsigned = (info.type & kNumTypeUnsignedBit) != 0;
    const int32_t points = GetWavePointCount(wave);
    // Every digit of the wave comes in one read with one deadline, so that
    // a read that fails gives all of them back and leaves the wave as it was.
    BinaryScratchBlock block;
    char* text = block.Get(int64_t(info.values) * digits);
    if (text == nullptr) return kOutOfMemory;
    if (int32_t error = ReadBytesWithTimeout(port, text, info.values * digits, Deadline(timeout))) return error;
    const SignedByte state = LockHandleHigh(wave);
    void* data = GetWaveDataPointer(wave);
    const char* next = text;
    int32_t error = 0;
    for (int32_t point = 0; point < points && !error; ++point) {
        double value[2] = {ParseHexNumber(next, digits, isUnsigned), 0};
        next += digits;
        if (complex) {
            value[1] = ParseHexNumber(next, digits, isUnsigned);
            next += digits;
        }
        error = WritePointFromDouble(info.type, data, point, value);
    }
    HSetState(wave, state);
    MarkWaveModified(wave);
    return error;
}

int32_t SRXWriteHexWave() {
    SerialPort* port = nullptr;
    int32_t digits = 2;
    uint32_t timeout = 0;
    if (int32_t error = StartHex(&port, &digits, &timeout)) return error;
    WaveHandle wave = nullptr;
    BinaryWaveInfo info;
    if (int32_t error = HexWaveArgument(&wave, &info)) return error;
    const bool complex = (info.type & kNumTypeComplexBit) != 0;
    const int32_t points = GetWavePointCount(wave);
    const int64_t bytes = int64_t(info.values) * digits;
    BinaryScratchBlock block;
    char* text = block.Get(bytes);
    if (text == nullptr) return kOutOfMemory;
    const SignedByte state = LockHandleHigh(wave);
    const void* data = GetWaveDataPointer(wave);
    char* next = text;
    for (int32_t point = 0; point < points; ++point) {
        double value[2] = {0, 0};
        ReadPointAsDouble(info.type, data, point, value);
        FormatHexNumber(value[0], digits, next);
        next += digits;
        if (complex) {
            FormatHexNumber(value[1], digits, next);
            next += digits;
        }
    }
    HSetState(wave, state);
    int32_t count = int32_t(bytes);
    return WriteWithTimeout(port, text, &count, Deadline(timeout));
}

}  // namespace srx

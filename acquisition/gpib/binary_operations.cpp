// The binary operations: numbers of 1, 2 or 4 bytes, floats of 4 or 8 bytes
// or byte strings between the device (or the loop-back buffer) and
// variables or whole waves. The line carries the high byte first unless /B.
// While one runs, no terminator is appended at the end of a message: the
// bytes arrive as the device sent them.
#include "gpib_items.h"

#include "busmo_errors.h"
#include "busmo_main.h"
#include "busmo_state.h"
#include "gpib_operation.h"

#include <orvik/binary_items.h>
#include <orvik/command_line.h>
#include <orvik/data_folders.h>
#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>
#include <orvik/waves.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace busmo {

namespace {

enum BinaryKind : int32_t {
    kReadItems = 1,
    kWriteItems = 2,
    kReadWaves = 3,
    kWriteWaves = 4,
};

// Items shorter than this are read into a buffer on the stack.
constexpr int32_t kLocalItemSize = 256;
// The qualified-name request fills 32 bytes; one more keeps a zero.
constexpr int32_t kQualifiedNameSize = 33;

// Binary mode is on for the operation's whole run, whatever way it ends.
class BinaryModeOn {
public:
    BinaryModeOn() { State().binaryMode = true; }
    ~BinaryModeOn() { State().binaryMode = false; }
};

// Busmo's flags: "WLFBQO" for every binary operation, "T", "S" and "Y" for
// reading items, "S" for writing them, "Y" for reading waves. /O is read
// and kept; the driver's own time-out governs every transfer.
int32_t ParseBinaryFlags(int32_t kind, BinaryFlags* flags) {
    const char* letters = kind == kReadItems   ? "WLFBQOTSY"
                          : kind == kWriteItems ? "WLFBQOS"
                          : kind == kReadWaves  ? "WLFBQOY"
                                                : "WLFBQO";
    return ::ParseBinaryFlags(letters, kind == kReadItems, kBadByteCount, kBadDataFormat, flags);
}

// The gate, then the flags; a flag error sets V_Flag to 0.
int32_t StartBinary(int32_t kind, BinaryFlags* flags) {
    if (int32_t error = RequireDevice()) return error;
    if (int32_t error = ParseBinaryFlags(kind, flags)) {
        SetFlagVariable(0);
        return error;
    }
    SetBusyCursor();
    return 0;
}

// /Q makes a time-out a success; V_Flag counts what was done.
int32_t FinishBinary(const BinaryFlags& flags, int32_t error, int32_t timeoutCode, int32_t done) {
    if (flags.quiet && error == timeoutCode) error = 0;
    SetFlagVariable(done);
    return error;
}

// One item's bytes: up to `size`, ended early by a terminator (consumed, not
// kept) when the flags have any; *length is the bytes kept. Without
// terminators a message that ends early keeps what came.
int32_t ReadItemBytes(const BinaryFlags& flags, char* item, int32_t size, int32_t* length) {
    *length = 0;
    if (flags.terminators[0] == 0) return ReadDeviceBytes(item, size, length);
    while (*length < size) {
        char byte = 0;
        int32_t got = 0;
        if (int32_t error = ReadDeviceBytes(&byte, 1, &got)) return error;
        if (got == 0) break;
        if (IsTerminatorChar(flags, uint8_t(byte))) break;
        item[(*length)++] = byte;
    }
    return 0;
}

int32_t GPIBReadBinary() {
    BinaryFlags flags;
    if (int32_t error = StartBinary(kReadItems, &flags)) return error;
    char local[kLocalItemSize];
    BinaryScratchBlock large;
    int32_t done = 0;
    int32_t error = 0;
    while (!AtItemListEnd()) {
        DataFolderHandle folder = nullptr;
        char name[kQualifiedNameSize] = {};
        error = ExistingVariableArgument(flags.stringMode ? kObjectStringVariable : kObjectNumericVariable, &folder, name);
        if (error) break;
        char* item = flags.itemBytes < kLocalItemSize ? local : large.Get(int64_t(flags.itemBytes) + 1);
        if (item == nullptr) {
            error = kOutOfMemory;
            break;
        }
        // A number cut short has zeros where its missing bytes would be.
        std::memset(item, 0, size_t(flags.itemBytes) + 1);
        int32_t length = 0;
        if ((error = ReadItemBytes(flags, item, flags.itemBytes, &length))) break;
        if (NeedsByteSwap(flags)) ReverseItemBytes(item, flags.itemBytes, 1);
        if (flags.stringMode) {
            item[length] = 0;
            error = StoreStringVariable(folder, name, item, length);
        } else {
            double value = 0;
            if (!ItemToNumber(flags, item, &value)) {
                error = kBadNumberSize;
                break;
            }
            error = StoreNumberVariable(folder, name, value);
        }
        if (error) break;
        ++done;
    }
    return FinishBinary(flags, error, kReadTimedOut, done);
}

int32_t GPIBWriteBinary() {
    BinaryFlags flags;
    if (int32_t error = StartBinary(kWriteItems, &flags)) return error;
    int32_t done = 0;
    int32_t error = 0;
    while (!AtItemListEnd()) {
        if (flags.stringMode) {
            if (PeekNextSymbol() == ',') TakeNextSymbol();
            char text[256];
            if ((error = GetStringArgument(text))) break;
            error = WriteDeviceBytes(text, int32_t(strnlen(text, sizeof text)));
        } else {
            double value = 0;
            if ((error = GetNumberArgument(&value))) break;
            char item[8];
            if (!NumberToItem(flags, value, item)) {
                error = kBadNumberSize;
                break;
            }
            error = WriteDeviceBytes(item, flags.itemBytes);
        }
        if (error) break;
        ++done;
    }
    return FinishBinary(flags, error, kWriteTimedOut, done);
}

int32_t GPIBReadBinaryWave() {
    BinaryFlags flags;
    if (int32_t error = StartBinary(kReadWaves, &flags)) return error;
    BinaryScratchBlock separate;
    int32_t done = 0;
    int32_t error = 0;
    while (!AtItemListEnd()) {
        WaveHandle wave = GetWaveArgument();
        if (wave == nullptr) {
            error = kNoWave;
            break;
        }
        BinaryWaveInfo info;
        if ((error = DescribeBinaryWave(wave, &info))) break;
        const int64_t bytes = int64_t(flags.itemBytes) * info.values;
        const SignedByte state = LockHandleHigh(wave);
        char* data = static_cast<char*>(GetWaveDataPointer(wave));
        // Items no wider than the wave's values are read in place and widened there.
        char* raw = info.size >= flags.itemBytes ? data : separate.Get(bytes);
        if (raw == nullptr || bytes > std::numeric_limits<int32_t>::max()) error = kOutOfMemory;
        int32_t got = 0;
        if (!error) error = ReadDeviceBytes(raw, int32_t(bytes), &got);
        // A message that ended early leaves the rest as zeros.
        if (!error && got < bytes) std::memset(raw + got, 0, size_t(bytes - got));
        if (!error) {
            if (NeedsByteSwap(flags)) ReverseItemBytes(raw, flags.itemBytes, info.values);
            if (ConvertNumbers(raw, data, info.values, flags.itemBytes, flags.format, info.size, info.format) == 1)
                error = kBadNumberSize;
            else
                ScaleNumbers(info.type & ~kNumTypeComplexBit, data, &flags.offset, &flags.multiplier, info.values);
        }
        HSetState(wave, state);
        MarkWaveModified(wave);
        if (error) break;
        ++done;
    }
    return FinishBinary(flags, error, kReadTimedOut, done);
}

int32_t GPIBWriteBinaryWave() {
    BinaryFlags flags;
    if (int32_t error = StartBinary(kWriteWaves, &flags)) return error;
    BinaryScratchBlock converted;
    int32_t done = 0;
    int32_t error = 0;
    while (!AtItemListEnd()) {
        WaveHandle wave = GetWaveArgument();
        if (wave == nullptr) {
            error = kNoWave;
            break;
        }
        BinaryWaveInfo info;
        if ((error = DescribeBinaryWave(wave, &info))) break;
        const int64_t bytes = int64_t(flags.itemBytes) * info.values;
        const SignedByte state = LockHandleHigh(wave);
        const char* data = static_cast<const char*>(GetWaveDataPointer(wave));
        const char* out = nullptr;
        error = WaveItemsForLine(flags, info, data, &converted, kBadNumberSize, &out);
        if (!error) error = WriteDeviceBytes(out, int32_t(bytes));
        HSetState(wave, state);
        if (error) break;
        ++done;
    }
    return FinishBinary(flags, error, kWriteTimedOut, done);
}

}  // namespace

int32_t BinaryOperation(int32_t index) {
    BinaryModeOn binary;
    switch (index) {
    case kGpibReadBinary: return GPIBReadBinary();
    case kGpibWriteBinary: return GPIBWriteBinary();
    case kGpibReadBinaryWave: return GPIBReadBinaryWave();
    case kGpibWriteBinaryWave: return GPIBWriteBinaryWave();
    default: return 0;
    }
}

}  // namespace busmo

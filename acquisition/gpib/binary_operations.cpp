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

constexpr int32_t kExpectedBrace = 150;
constexpr int32_t kTicksPerSecond = 60;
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

int32_t ExpectEquals(bool take) {
    if (PeekNextSymbol() != '=') return kExpectedEquals;
    if (take) TakeNextSymbol();
    return 0;
}

// A byte count from units of which `unitsPerByte` make a byte: 10037 unless
// it makes at least one byte (and a size a block can have).
int32_t ByteCount(double units, double unitsPerByte, int32_t* bytes) {
    const double count = std::trunc(units / unitsPerByte);
    if (!(count >= 1) || count > double(std::numeric_limits<int32_t>::max() - 1)) return kBadByteCount;
    *bytes = int32_t(count);
    return 0;
}

// Busmo's flags: "WLFBQO" for every binary operation, "T", "S" and "Y" for
// reading items, "S" for writing them, "Y" for reading waves. /O is read
// and kept; the driver's own time-out governs every transfer.
int32_t ParseBinaryFlags(int32_t kind, BinaryFlags* flags) {
    std::memset(flags, 0, sizeof *flags);
    flags->itemBytes = 1;
    flags->format = kBinarySigned;
    flags->multiplier = 1;
    const char* letters = kind == kReadItems   ? "WLFBQOTSY"
                          : kind == kWriteItems ? "WLFBQOS"
                          : kind == kReadWaves  ? "WLFBQOY"
                                                : "WLFBQO";
    for (;;) {
        const int32_t flag = GetNextFlag(letters);
        if (flag == 0) return 0;
        if (flag < 0) return kBadFlag;
        double value = 0;
        switch (flag) {
        case 'W': flags->itemBytes = 2; break;
        case 'L':
            if (PeekNextSymbol() != '=') {
                flags->itemBytes = 4;
                break;
            }
            if (int32_t error = GetFlagNumberValue(&value)) return error;
            if (int32_t error = ByteCount(value, 8, &flags->itemBytes)) return error;
            break;
        case 'S':
            flags->stringMode = 1;
            // Only a read needs the string's length; a write sends each string whole.
            if (kind != kReadItems) break;
            if (int32_t error = ExpectEquals(false)) return error;
            if (int32_t error = GetFlagNumberValue(&value)) return error;
            if (int32_t error = ByteCount(value, 1, &flags->itemBytes)) return error;
            break;
        case 'F':
            if (int32_t error = ExpectEquals(false)) return error;
            if (int32_t error = GetFlagNumberValue(&value)) return error;
            if (value != double(kBinarySigned) && value != double(kBinaryUnsigned) && value != double(kBinaryFloat))
                return kBadDataFormat;
            flags->format = int32_t(value);
            break;
        case 'B': flags->lowByteFirst = 1; break;
        case 'O':
            if (int32_t error = ExpectEquals(false)) return error;
            if (int32_t error = GetFlagNumberValue(&value)) return error;
            flags->timeout = TruncateToInt32(value * kTicksPerSecond);
            break;
        case 'Q': flags->quiet = 1; break;
        case 'T': {
            if (int32_t error = ExpectEquals(true)) return error;
            char text[256];
            if (int32_t error = GetStringArgument(text)) return error;
            const size_t length = strnlen(text, kBinaryTerminatorsSize - 1);
            std::memcpy(flags->terminators, text, length);
            flags->terminators[length] = 0;
            break;
        }
        case 'Y':
            if (int32_t error = ExpectEquals(true)) return error;
            if (TakeNextSymbol() != '{') return kExpectedBrace;
            if (int32_t error = GetDelimitedNumber(&flags->offset, kDelimiterComma)) return error;
            if (int32_t error = GetDelimitedNumber(&flags->multiplier, kDelimiterBrace)) return error;
            break;
        default: return kBadFlag;
        }
    }
}

// A block kept from item to item while it is big enough.
class ScratchBlock {
public:
    ~ScratchBlock() {
        if (block_ != nullptr) DisposePtr(block_);
    }
    char* Get(int64_t size) {
        if (size > std::numeric_limits<int32_t>::max()) return nullptr;
        if (block_ != nullptr && size_ >= size) return block_;
        if (block_ != nullptr) DisposePtr(block_);
        block_ = NewPtr(Size(std::max<int64_t>(size, 1)));
        size_ = block_ != nullptr ? size : 0;
        return block_;
    }

private:
    Ptr block_ = nullptr;
    int64_t size_ = 0;
};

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

int32_t VariableArgument(int32_t wantedKind, DataFolderHandle* folder, char* name) {
    const int32_t wrongKind = wantedKind == kObjectStringVariable ? kNotStringVariable : kNotNumericVariable;
    if (GetQualifiedNameArgument(folder, name, 1) != 0) return wrongKind;
    int32_t kind = 0;
    if (LookUpFolderObject(*folder, name, &kind, 0) != 0 || kind != wantedKind) return wrongKind;
    return 0;
}

int32_t StoreNumber(DataFolderHandle folder, const char* name, double value) {
    FolderValueRecord record{};
    record.word0 = kFolderValueDouble;
    record.real = value;
    return StoreFolderObject(folder, name, kObjectNumericVariable, &record);
}

int32_t StoreText(DataFolderHandle folder, const char* name, const char* text, int32_t length) {
    Handle block = NewHandle(length);
    if (block == nullptr) return kOutOfMemory;
    if (length > 0) std::memcpy(*block, text, size_t(length));
    FolderValueRecord record{};
    record.word0 = int32_t(reinterpret_cast<uintptr_t>(block));
    const int32_t error = StoreFolderObject(folder, name, kObjectStringVariable, &record);
    DisposeHandle(block);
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

struct WaveInfo {
    int32_t type = 0;
    int32_t size = 0;
    int32_t format = 0;
    int32_t values = 0;  // points, twice for complex waves
};

int32_t DescribeWave(WaveHandle wave, WaveInfo* info) {
    info->type = GetWaveNumType(wave);
    int32_t complex = 0;
    if (int32_t error = DescribeNumType(info->type, &info->size, &info->format, &complex)) return error;
    const int64_t values = int64_t(GetWavePointCount(wave)) * (complex ? 2 : 1);
    if (values > std::numeric_limits<int32_t>::max()) return kOutOfMemory;
    info->values = int32_t(values);
    return 0;
}

int32_t GPIBReadBinary() {
    BinaryFlags flags;
    if (int32_t error = StartBinary(kReadItems, &flags)) return error;
    char local[kLocalItemSize];
    ScratchBlock large;
    int32_t done = 0;
    int32_t error = 0;
    while (!AtItemListEnd()) {
        DataFolderHandle folder = nullptr;
        char name[kQualifiedNameSize] = {};
        error = VariableArgument(flags.stringMode ? kObjectStringVariable : kObjectNumericVariable, &folder, name);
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
            error = StoreText(folder, name, item, length);
        } else {
            double value = 0;
            if (ConvertNumbers(item, &value, 1, flags.itemBytes, flags.format, 8, kNumFormatFloat) == 1) {
                error = kBadNumberSize;
                break;
            }
            ScaleNumbers(kNumTypeFloat64, &value, &flags.offset, &flags.multiplier, 1);
            error = StoreNumber(folder, name, value);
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
            if (ConvertNumbers(&value, item, 1, 8, kNumFormatFloat, flags.itemBytes, flags.format) == 1) {
                error = kBadNumberSize;
                break;
            }
            if (NeedsByteSwap(flags)) ReverseItemBytes(item, flags.itemBytes, 1);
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
    ScratchBlock separate;
    int32_t done = 0;
    int32_t error = 0;
    while (!AtItemListEnd()) {
        WaveHandle wave = GetWaveArgument();
        if (wave == nullptr) {
            error = kNoWave;
            break;
        }
        WaveInfo info;
        if ((error = DescribeWave(wave, &info))) break;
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
    ScratchBlock converted;
    int32_t done = 0;
    int32_t error = 0;
    while (!AtItemListEnd()) {
        WaveHandle wave = GetWaveArgument();
        if (wave == nullptr) {
            error = kNoWave;
            break;
        }
        WaveInfo info;
        if ((error = DescribeWave(wave, &info))) break;
        const int64_t bytes = int64_t(flags.itemBytes) * info.values;
        const bool swap = NeedsByteSwap(flags);
        const SignedByte state = LockHandleHigh(wave);
        const char* data = static_cast<const char*>(GetWaveDataPointer(wave));
        const char* out = data;
        if (bytes > std::numeric_limits<int32_t>::max()) {
            error = kOutOfMemory;
        } else if (flags.itemBytes != info.size || flags.format != info.format || swap) {
            char* block = converted.Get(bytes);
            if (block == nullptr)
                error = kOutOfMemory;
            else if (ConvertNumbers(data, block, info.values, info.size, info.format, flags.itemBytes,
                                    flags.format) == 1)
                error = kBadNumberSize;
            else if (swap)
                ReverseItemBytes(block, flags.itemBytes, info.values);
            out = block;
        }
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

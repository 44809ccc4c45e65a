#include <orvik/binary_items.h>

#include <orvik/command_line.h>
#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// The host's codes.
constexpr int32_t kHostOutOfMemory = 1;
constexpr int32_t kHostNoWave = 2;
constexpr int32_t kHostBadFlag = 9;
constexpr int32_t kHostExpectedEquals = 11;
constexpr int32_t kHostNotNumericVariable = 94;
constexpr int32_t kHostNotStringVariable = 95;
constexpr int32_t kHostExpectedBrace = 150;
constexpr int32_t kHostNotAnInteger = 716;

// Items shorter than this are read into a buffer on the stack.
constexpr int32_t kLocalItemSize = 256;
// The qualified-name request fills 32 bytes; one more keeps a zero.
constexpr int32_t kQualifiedNameSize = 33;

// A flag's "=": the number readers take it themselves; the other readers
// need it taken here.
int32_t ExpectEquals(bool take) {
    if (PeekNextSymbol() != '=') return kHostExpectedEquals;
    if (take) TakeNextSymbol();
    return 0;
}

// A byte count from a number of that many units per byte: `bad` unless it
// makes at least one byte (and a size a block can have).
int32_t ByteCount(double units, double unitsPerByte, int32_t bad, int32_t* bytes) {
    const double count = std::trunc(units / unitsPerByte);
    if (!(count >= 1) || count > double(std::numeric_limits<int32_t>::max() - 1)) return bad;
    *bytes = int32_t(count);
    return 0;
}

}  // namespace

bool IsTerminatorChar(const BinaryFlags& flags, uint8_t byte) {
    const char* set = flags.terminators;
    if (set[0] == '^') {
        if (byte == 0) return true;
        return std::memchr(set + 1, byte, std::strlen(set + 1)) == nullptr;
    }
    if (byte == 0) return false;
    return std::memchr(set, byte, std::strlen(set)) != nullptr;
}

bool AtItemListEnd() {
    const int32_t symbol = PeekNextSymbol();
    return symbol == 0 || symbol == ';' || symbol == '|';
}

bool NeedsByteSwap(const BinaryFlags& flags) {
    // The line's order is high byte first; this machine keeps the low byte
    // first, so every multi-byte number is reversed unless /B said the line
    // carries it that way too.
    return flags.stringMode == 0 && flags.itemBytes != 1 && flags.lowByteFirst == 0;
}

int32_t ParseBinaryFlags(const char* letters, bool stringsHaveLength, int32_t badByteCount,
                         int32_t badDataFormat, BinaryFlags* flags) {
    std::memset(flags, 0, sizeof *flags);
    flags->itemBytes = 1;
    flags->format = kBinarySigned;
    flags->multiplier = 1;
    for (;;) {
        const int32_t flag = GetNextFlag(letters);
        if (flag == 0) return 0;
        if (flag < 0) return kHostBadFlag;
        double value = 0;
        switch (flag) {
        case 'W': flags->itemBytes = 2; break;
        case 'L':
            if (PeekNextSymbol() != '=') {
                flags->itemBytes = 4;
                break;
            }
            if (int32_t error = GetFlagNumberValue(&value)) return error;
            if (int32_t error = ByteCount(value, 8, badByteCount, &flags->itemBytes)) return error;
            break;
        case 'S':
            flags->stringMode = 1;
            if (!stringsHaveLength) break;
            if (int32_t error = ExpectEquals(false)) return error;
            if (int32_t error = GetFlagNumberValue(&value)) return error;
            if (int32_t error = ByteCount(value, 1, badByteCount, &flags->itemBytes)) return error;
            break;
        case 'F':
            if (int32_t error = ExpectEquals(false)) return error;
            if (int32_t error = GetFlagNumberValue(&value)) return error;
            if (value != double(kBinarySigned) && value != double(kBinaryUnsigned) && value != double(kBinaryFloat))
                return badDataFormat;
            flags->format = int32_t(value);
            break;
        case 'B': flags->lowByteFirst = 1; break;
        case 'O':
            if (int32_t error = ExpectEquals(false)) return error;
            if (int32_t error = GetFlagNumberValue(&value)) return error;
            flags->timeout = value;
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
            if (TakeNextSymbol() != '{') return kHostExpectedBrace;
            if (int32_t error = GetDelimitedNumber(&flags->offset, kDelimiterComma)) return error;
            if (int32_t error = GetDelimitedNumber(&flags->multiplier, kDelimiterBrace)) return error;
            break;
        default: return kHostBadFlag;
        }
    }
}

int32_t ExistingVariableArgument(int32_t wantedKind, DataFolderHandle* folder, char* name) {
    const int32_t wrongKind = wantedKind == kObjectStringVariable ? kHostNotStringVariable : kHostNotNumericVariable;
    if (GetQualifiedNameArgument(folder, name, 1) != 0) return wrongKind;
    int32_t kind = 0;
    if (LookUpFolderObject(*folder, name, &kind, 0) != 0 || kind != wantedKind) return wrongKind;
    return 0;
}

int32_t StoreNumberVariable(DataFolderHandle folder, const char* name, double value) {
    FolderValueRecord record{};
    record.word0 = kFolderValueDouble;
    record.real = value;
    return StoreFolderObject(folder, name, kObjectNumericVariable, &record);
}

int32_t StoreStringVariable(DataFolderHandle folder, const char* name, const char* text, int32_t length) {
    Handle block = NewHandle(length);
    if (block == nullptr) return kHostOutOfMemory;
    if (length > 0) std::memcpy(*block, text, size_t(length));
    FolderValueRecord record{};
    record.word0 = int32_t(reinterpret_cast<uintptr_t>(block));
    const int32_t error = StoreFolderObject(folder, name, kObjectStringVariable, &record);
    DisposeHandle(block);
    return error;
}

bool ItemToNumber(const BinaryFlags& flags, const char* item, double* value) {
    if (ConvertNumbers(item, value, 1, flags.itemBytes, flags.format, 8, kNumFormatFloat) == 1) return false;
    ScaleNumbers(kNumTypeFloat64, value, &flags.offset, &flags.multiplier, 1);
    return true;
}

bool IntegerItemTakes(const BinaryFlags& flags, double value) {
    if (flags.format == kBinaryFloat) return true;
    const double whole = std::trunc(value);
    return whole >= -2147483648.0 && whole <= 4294967295.0;
}

bool NumberToItem(const BinaryFlags& flags, double value, char* item) {
    if (ConvertNumbers(&value, item, 1, 8, kNumFormatFloat, flags.itemBytes, flags.format) == 1) return false;
    if (NeedsByteSwap(flags)) ReverseItemBytes(item, flags.itemBytes, 1);
    return true;
}

bool HostCanGiveBlock(int64_t size) {
    int32_t total = 0, contiguous = 0;
    PurgeSpace(&total, &contiguous);
    return size <= std::numeric_limits<int32_t>::max() && size <= contiguous;
}

BinaryScratchBlock::~BinaryScratchBlock() {
    if (block_ != nullptr) DisposePtr(block_);
}

char* BinaryScratchBlock::Get(int64_t size) {
    if (block_ != nullptr && size_ >= size) return block_;
    if (!HostCanGiveBlock(size)) return nullptr;
    if (block_ != nullptr) DisposePtr(block_);
    block_ = NewPtr(Size(size > 0 ? size : 1));
    size_ = block_ != nullptr ? size : 0;
    return block_;
}

int32_t DescribeBinaryWave(WaveHandle wave, BinaryWaveInfo* info) {
    info->type = GetWaveNumType(wave);
    int32_t complex = 0;
    if (int32_t error = DescribeNumType(info->type, &info->size, &info->format, &complex)) return error;
    const int64_t values = int64_t(GetWavePointCount(wave)) * (complex ? 2 : 1);
    if (values > std::numeric_limits<int32_t>::max()) return kHostOutOfMemory;
    info->values = int32_t(values);
    return 0;
}

int32_t WaveItemsForLine(const BinaryFlags& flags, const BinaryWaveInfo& info, const char* data,
                         BinaryScratchBlock* block, int32_t badItemSize, const char** out) {
    *out = data;
    const int64_t bytes = int64_t(flags.itemBytes) * info.values;
    if (bytes > std::numeric_limits<int32_t>::max()) return kHostOutOfMemory;
    const bool swap = NeedsByteSwap(flags);
    if (flags.itemBytes == info.size && flags.format == info.format && !swap) return 0;
    char* converted = block->Get(bytes);
    *out = converted;
    if (converted == nullptr) return kHostOutOfMemory;
    if (ConvertNumbers(data, converted, info.values, info.size, info.format, flags.itemBytes, flags.format) == 1)
        return badItemSize;
    if (swap) ReverseItemBytes(converted, flags.itemBytes, info.values);
    return 0;
}

namespace {

// An item of the command, read and checked before any byte moves: a
// variable to read into, a number or string to write, or a wave.
struct BinaryItem {
    DataFolderHandle folder = nullptr;
    char name[kQualifiedNameSize] = {};
    char number[8] = {};  // a number written, as the line carries it
    std::string text;     // a string written
    WaveHandle wave = nullptr;
    BinaryWaveInfo info;
};

// Whether the flags' item size and format make a number at all.
bool ItemFormatMakesNumber(const BinaryFlags& flags) {
    const char item[8] = {};
    double value = 0;
    return ConvertNumbers(item, &value, 0, flags.itemBytes, flags.format, 8, kNumFormatFloat) != 1;
}

// Whether a wave's bytes on the line fit a block, and one the host can give
// when they cannot go straight out of the wave's own data. A read always
// takes a block: the wave changes only once all its bytes came.
bool WaveBlockFits(bool reading, const BinaryFlags& flags, const BinaryWaveInfo& info) {
    const int64_t bytes = int64_t(flags.itemBytes) * info.values;
    if (bytes > std::numeric_limits<int32_t>::max()) return false;
    const bool separate = reading || !(flags.itemBytes == info.size && flags.format == info.format &&
                                       !NeedsByteSwap(flags));
    return !separate || HostCanGiveBlock(bytes);
}

int32_t ParseItem(int32_t transfer, const BinaryFlags& flags, BinaryLine* line, BinaryItem* item) {
    switch (transfer) {
    case kBinaryReadItems:
        return ExistingVariableArgument(flags.stringMode ? kObjectStringVariable : kObjectNumericVariable,
                                        &item->folder, item->name);
    case kBinaryWriteItems: {
        if (flags.stringMode) {
            if (PeekNextSymbol() == ',') TakeNextSymbol();
            return line->StringArgument(&item->text);
        }
        double value = 0;
        if (int32_t error = GetNumberArgument(&value)) return error;
        if (!IntegerItemTakes(flags, value)) return kHostNotAnInteger;
        return NumberToItem(flags, value, item->number) ? 0 : line->badItemSize;
    }
    default: {
        item->wave = GetWaveArgument();
        if (item->wave == nullptr) return kHostNoWave;
        if (int32_t error = DescribeBinaryWave(item->wave, &item->info)) return error;
        return WaveBlockFits(transfer == kBinaryReadWaves, flags, item->info) ? 0 : kHostOutOfMemory;
    }
    }
}

// Every item of the command up to the end of its list, checked.
int32_t ParseItems(int32_t transfer, const BinaryFlags& flags, BinaryLine* line, std::vector<BinaryItem>* items) {
    while (!AtItemListEnd()) {
        items->emplace_back();
        if (int32_t error = ParseItem(transfer, flags, line, &items->back())) return error;
    }
    // Numbers and waves are converted between the items and doubles or the
    // waves' values: a size and format that make no number refuse them all.
    const bool numbers = transfer == kBinaryReadWaves || transfer == kBinaryWriteWaves || !flags.stringMode;
    if (numbers && !items->empty() && !ItemFormatMakesNumber(flags)) return line->badItemSize;
    return 0;
}

// Exactly `count` bytes: a channel whose message ended early is read on for
// the rest, and one that then brings nothing fails as a time-out does. A
// read that fails gives back everything taken.
int32_t ReadWhole(BinaryLine* line, char* bytes, int32_t count) {
    int32_t taken = 0;
    while (taken < count) {
        int32_t got = 0;
        int32_t error = line->Read(bytes + taken, count - taken, &got);
        if (error == 0 && got <= 0) error = line->readTimeout;
        if (error != 0) {
            line->GiveBack(bytes, taken);
            return error;
        }
        taken += got;
    }
    return 0;
}

// One item's bytes: up to `size`, ended early by a terminator (consumed, not
// kept) when the flags have any; *length is the bytes kept. A string whose
// message ends early keeps what came; a number is made of whole items
// only, so its message is read on (ReadWhole). A read that fails gives back
// what the item took.
int32_t ReadItemBytes(BinaryLine* line, const BinaryFlags& flags, char* item, int32_t size, int32_t* length) {
    *length = 0;
    if (flags.terminators[0] == 0) {
        if (flags.stringMode) return line->Read(item, size, length);
        *length = size;
        return ReadWhole(line, item, size);
    }
    while (*length < size) {
        char byte = 0;
        int32_t got = 0;
        int32_t error = line->Read(&byte, 1, &got);
        if (error == 0 && got == 0) {
            if (flags.stringMode) break;
            error = line->readTimeout;
        }
        if (error != 0) {
            line->GiveBack(item, *length);
            return error;
        }
        if (IsTerminatorChar(flags, uint8_t(byte))) break;
        item[(*length)++] = byte;
    }
    return 0;
}

int32_t ReadItems(const BinaryFlags& flags, BinaryLine* line, const std::vector<BinaryItem>& items, int32_t* done) {
    if (items.empty()) return 0;
    char local[kLocalItemSize];
    BinaryScratchBlock large;
    char* item = flags.itemBytes < kLocalItemSize ? local : large.Get(int64_t(flags.itemBytes) + 1);
    if (item == nullptr) return kHostOutOfMemory;
    for (const BinaryItem& target : items) {
        // A number a terminator cut short has zeros where its missing bytes
        // would be.
        std::memset(item, 0, size_t(flags.itemBytes) + 1);
        int32_t length = 0;
        if (int32_t error = ReadItemBytes(line, flags, item, flags.itemBytes, &length)) return error;
        if (NeedsByteSwap(flags)) ReverseItemBytes(item, flags.itemBytes, 1);
        int32_t error = 0;
        if (flags.stringMode) {
            item[length] = 0;
            error = StoreStringVariable(target.folder, target.name, item, length);
        } else {
            double value = 0;
            if (!ItemToNumber(flags, item, &value)) return line->badItemSize;
            error = StoreNumberVariable(target.folder, target.name, value);
        }
        if (error) return error;
        ++*done;
    }
    return 0;
}

int32_t WriteItems(const BinaryFlags& flags, BinaryLine* line, const std::vector<BinaryItem>& items, int32_t* done) {
    for (const BinaryItem& item : items) {
        const int32_t error = flags.stringMode ? line->Write(item.text.data(), int32_t(item.text.size()))
                                               : line->Write(item.number, flags.itemBytes);
        if (error) return error;
        ++*done;
    }
    return 0;
}

// The wave's values from the line's items, read whole into `separate` and
// only then converted into the wave's values: a read that fails leaves the
// wave as it was.
int32_t ReadWave(const BinaryFlags& flags, BinaryLine* line, const BinaryWaveInfo& info, char* data,
                 BinaryScratchBlock* separate) {
    const int64_t bytes = int64_t(flags.itemBytes) * info.values;
    char* raw = separate->Get(bytes);
    if (raw == nullptr || bytes > std::numeric_limits<int32_t>::max()) return kHostOutOfMemory;
    if (int32_t error = ReadWhole(line, raw, int32_t(bytes))) return error;
    if (NeedsByteSwap(flags)) ReverseItemBytes(raw, flags.itemBytes, info.values);
    if (ConvertNumbers(raw, data, info.values, flags.itemBytes, flags.format, info.size, info.format) == 1)
        return line->badItemSize;
    // /Y scales real waves; complex waves are stored as read.
    ScaleNumbers(info.type, data, &flags.offset, &flags.multiplier, info.values);
    return 0;
}

int32_t WriteWave(const BinaryFlags& flags, BinaryLine* line, const BinaryWaveInfo& info, const char* data,
                  BinaryScratchBlock* converted) {
    const char* out = nullptr;
    if (int32_t error = WaveItemsForLine(flags, info, data, converted, line->badItemSize, &out)) return error;
    return line->Write(out, int32_t(int64_t(flags.itemBytes) * info.values));
}

int32_t MoveWaves(bool reading, const BinaryFlags& flags, BinaryLine* line, const std::vector<BinaryItem>& items,
                  int32_t* done) {
    BinaryScratchBlock scratch;
    for (const BinaryItem& item : items) {
        const SignedByte state = LockHandleHigh(item.wave);
        char* data = static_cast<char*>(GetWaveDataPointer(item.wave));
        const int32_t error = reading ? ReadWave(flags, line, item.info, data, &scratch)
                                      : WriteWave(flags, line, item.info, data, &scratch);
        HSetState(item.wave, state);
        if (error) return error;
        if (reading) MarkWaveModified(item.wave);
        ++*done;
    }
    return 0;
}

}  // namespace

int32_t MoveBinaryItems(int32_t transfer, const BinaryFlags& flags, BinaryLine* line, int32_t* done) {
    *done = 0;
    const bool reading = transfer == kBinaryReadItems || transfer == kBinaryReadWaves;
    std::vector<BinaryItem> items;
    int32_t error = ParseItems(transfer, flags, line, &items);
    if (error == 0) {
        switch (transfer) {
        case kBinaryReadItems: error = ReadItems(flags, line, items, done); break;
        case kBinaryWriteItems: error = WriteItems(flags, line, items, done); break;
        default: error = MoveWaves(reading, flags, line, items, done); break;
        }
    }
    if (flags.quiet && error == (reading ? line->readTimeout : line->writeTimeout)) error = 0;
    return error;
}

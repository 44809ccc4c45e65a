// The settings blocks experiments keep for Dalvex, as the host hands them
// back on loading: a file header, one entry per window with the window's
// data (its record, text items and further items), possibly written on a
// machine of the other byte order. These are the layouts, the swap tables
// handed to the host's SwapBytesUsingTable and a reader that checks every
// offset against the block before it looks.
#pragma once

#include "plot_settings.h"

#include <orvik_host.h>
#include <orvik_host_byteswap.h>

#include <cstdint>
#include <cstring>

namespace dalvex {

// Sizes of the fixed parts.
constexpr int32_t kFileHeaderSize = 20;
constexpr int32_t kWindowEntrySize = 28;
constexpr int32_t kItemHeaderSize = 20;
constexpr int32_t kFirstWindowEntry = 20;

// Window records by version: 22 and every version from 9 (native and as a
// machine of the other byte order stores it), 5 to 8, and 4 and below.
constexpr int32_t kRecordSizeCurrent = 5272;
constexpr int32_t kRecordSizeSwapped = 5260;
constexpr int32_t kRecordSizeMiddle = 1372;
constexpr int32_t kRecordSizeOld = 736;

// The current record's fields.
constexpr int32_t kRecordPathOffset = 4;
constexpr int32_t kRecordPathSize = 401;
constexpr int32_t kRecordNameOffset = 405;
constexpr int32_t kRecordNameSize = 31;
constexpr int32_t kRecordRectOffset = 436;
constexpr int32_t kRecordReferencesOffset = 444;
constexpr int32_t kReferenceCount = 9;
constexpr int32_t kReferenceSize = 433;           // name 32, path 401
constexpr int32_t kSwappedReferenceSize = 432;    // name 31, path 401
constexpr int32_t kReferenceNameSize = 32;
constexpr int32_t kRecordSettingsOffset = 4342;
constexpr int32_t kSwappedSettingsOffset = 4332;
constexpr int32_t kMiddleSettingsOffset = 444;
// The oldest record's fields.
constexpr int32_t kOldPathOffset = 296;
constexpr int32_t kOldNameOffset = 697;
constexpr int32_t kOldRectOffset = 728;

// Item kinds after the text items.
enum RecordItemKind : int32_t {
    kItemExtraSettings = 16,
    kItemDrawObject = 32,
    kItemPrintRecord = 4096,
};
// While fewer bytes than this remain after the position, no further item
// is looked for.
constexpr int32_t kItemTrailer = 48;

// Versions of the records this reader knows.
constexpr int32_t kLastOldVersion = 4;      // 736-byte records
constexpr int32_t kLastMiddleVersion = 8;   // 1372-byte records
constexpr int32_t kOldestExperiment = 6;    // file headers of this version and below are refused

struct WindowEntry {
    int32_t size;           // bytes of the window's data
    int32_t textItemCount;
    int32_t zero;
    int32_t overflow;
    int32_t dataOffset;
    int32_t nextOffset;     // 0 after the last
    int32_t version;
};
static_assert(sizeof(WindowEntry) == kWindowEntrySize);

struct ItemHeader {
    int32_t kind;
    int32_t size;           // bytes of the item's data
    int32_t dataOffset;
    int32_t nextOffset;
    int32_t reserved;
};
static_assert(sizeof(ItemHeader) == kItemHeaderSize);

// The swap tables, by their place in the list every swap is handed.
enum SwapTable : int32_t {
    kSwapFileHeader = 0,
    kSwapWindowEntry = 1,
    kSwapOldRecord = 2,
    kSwapCurrentRecord = 3,
    kSwapSettings = 4,
    kSwapItemHeader = 5,
    kSwapTextItemHead = 6,
    kSwapAnnotationStyle = 7,
    kSwapMiddleRecord = 8,
    kSwapWideTextItemHead = 9,
};

// Swaps the record (at least as many bytes as the table covers) by the
// table: the host's answer (the bytes covered, or its error).
int32_t SwapRecord(void* record, SwapTable table);

// A version word: the version with the mark taken off. `swapped` tells
// whether the word had to be turned around to show the mark; false with
// the answer -1 when it shows it in neither byte order.
int32_t VersionOfWord(uint32_t word, bool* swapped);

uint32_t SwapWord(uint32_t word);

// Reading a block whose every offset is checked first: a read that would
// leave the block answers false and reads nothing.
class BlockReader {
public:
    BlockReader(const void* data, int32_t size, bool swapped)
        : data_(static_cast<const uint8_t*>(data)), size_(size), swapped_(swapped) {}

    int32_t Size() const { return size_; }
    bool Swapped() const { return swapped_; }
    bool Has(int32_t offset, int32_t length) const {
        return offset >= 0 && length >= 0 && offset <= size_ && length <= size_ - offset;
    }
    const uint8_t* At(int32_t offset) const { return data_ + offset; }
    // The bytes copied out.
    bool Copy(int32_t offset, void* out, int32_t length) const {
        if (!Has(offset, length)) return false;
        std::memcpy(out, data_ + offset, size_t(length));
        return true;
    }
    bool Int32(int32_t offset, int32_t* out) const {
        uint32_t word = 0;
        if (!Copy(offset, &word, 4)) return false;
        *out = int32_t(swapped_ ? SwapWord(word) : word);
        return true;
    }
    // A record of 32-bit words, each turned around when the block is
    // swapped.
    template <class T>
    bool Words(int32_t offset, T* out) const {
        static_assert(sizeof(T) % 4 == 0);
        if (!Copy(offset, out, sizeof(T))) return false;
        if (swapped_) {
            uint32_t words[sizeof(T) / 4];
            std::memcpy(words, out, sizeof(T));
            for (uint32_t& w : words) w = SwapWord(w);
            std::memcpy(out, words, sizeof(T));
        }
        return true;
    }

private:
    const uint8_t* data_;
    int32_t size_;
    bool swapped_;
};

// The bytes a record of the version takes as stored.
int32_t StoredRecordSize(int32_t version, bool swapped);

// The window entry at `offset`, checked: it lies in the block and so does
// its data, after it, holding at least the record its version word
// announces. The link to the next entry is the caller's to check.
bool ReadWindowEntry(const BlockReader& block, int32_t offset, WindowEntry* entry);

// A zero-terminated text of at most `size` - 1 bytes from a field of `size`
// bytes that need not hold a zero.
void CopyField(char* out, int32_t outSize, const uint8_t* field, int32_t size);

}  // namespace dalvex

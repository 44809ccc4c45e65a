// Byte swapping by table. The table is checked whole before a byte moves,
// so a bad table leaves the record as it was.
#include <orvik_host.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxNesting = 8;

bool GoodWidth(int16_t width) { return width == 1 || width == 2 || width == 4 || width == 8; }

// The number of entries of the list.
int32_t ListLength(const SwapTableEntry* list) {
    int32_t n = 0;
    while (list != nullptr && list[n].table != nullptr) ++n;
    return n;
}

// The bytes the table covers, or -1 when it is bad.
int64_t Check(const SwapRun* table, const SwapTableEntry* list, int32_t listLength, int depth) {
    if (table == nullptr || depth > kMaxNesting) return -1;
    int64_t covered = 0;
    for (const SwapRun* run = table; run->count != 0; ++run) {
        if (run->count < 0) return -1;
        if (run->width > 0) {
            if (!GoodWidth(run->width)) return -1;
            covered += int64_t(run->count) * run->width;
            continue;
        }
        int32_t entry = -run->width;
        if (entry >= listLength || list[entry].recordSize < 0) return -1;
        if (Check(list[entry].table, list, listLength, depth + 1) < 0) return -1;
        covered += int64_t(run->count) * list[entry].recordSize;
    }
    return covered;
}

uint8_t* Swap(uint8_t* at, const SwapRun* table, const SwapTableEntry* list) {
    for (const SwapRun* run = table; run->count != 0; ++run) {
        if (run->width > 0) {
            for (int16_t i = 0; i < run->count; ++i, at += run->width) std::reverse(at, at + run->width);
            continue;
        }
        const SwapTableEntry& entry = list[-run->width];
        for (int16_t i = 0; i < run->count; ++i, at += entry.recordSize) Swap(at, entry.table, list);
    }
    return at;
}

}  // namespace

extern "C" int32_t SwapBytesUsingTable(void* record, const SwapRun* table, const SwapTableEntry* tableList) {
    if (record == nullptr) return paramErr;
    int64_t covered = Check(table, tableList, ListLength(tableList), 0);
    if (covered < 0 || covered > INT32_MAX) return paramErr;
    Swap(static_cast<uint8_t*>(record), table, tableList);
    return int32_t(covered);
}

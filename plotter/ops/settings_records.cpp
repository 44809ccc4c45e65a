// The experiment's settings block: swap tables, checked reading and the
// manager's reader that makes one window per entry and queues its data.
#include "settings_records.h"

#include "plot_window.h"
#include "plot_window_manager.h"

#include <orvik/history.h>

#include <algorithm>

namespace dalvex {

namespace {

// A reference to entry n of the list: count times that entry's table.
constexpr int16_t Entry(SwapTable n) { return int16_t(-int32_t(n)); }

const ::SwapRun kFileHeaderRuns[] = {{5, 4}, {0, 0}};
const ::SwapRun kWindowEntryRuns[] = {{7, 4}, {0, 0}};
const ::SwapRun kItemHeaderRuns[] = {{5, 4}, {0, 0}};
// Text, then the rectangle's four 16-bit values at byte 728, the record's
// last eight bytes.
const ::SwapRun kOldRecordRuns[] = {{728, 1}, {4, 2}, {0, 0}};
const ::SwapRun kMiddleRecordRuns[] = {{1, 4},  {101, 1}, {100, 1}, {100, 1}, {100, 1},
                                       {31, 1}, {4, 2},   {1, Entry(kSwapSettings)}, {0, 0}};
// The record once its nine names have been widened to 32 bytes.
const ::SwapRun kCurrentRecordRuns[] = {{1, 4}, {432, 1}, {4, 2}, {3898, 1}, {1, Entry(kSwapSettings)}, {2, 1},
                                        {0, 0}};
// Carried word, kind, visible, selected, three rectangles, the relative
// position.
const ::SwapRun kTextItemHeadRuns[] = {{1, 8}, {3, 4}, {12, 2}, {2, 8}, {0, 0}};
const ::SwapRun kWideTextItemHeadRuns[] = {{1, Entry(kSwapTextItemHead)}, {1, 4}, {32, 1}, {0, 0}};
// Font, size, style, flags and the two colours: the style as a machine of
// the other byte order keeps it, without the font description.
const ::SwapRun kAnnotationStyleRuns[] = {{4, 4}, {6, 2}, {0, 0}};

// The settings' runs in the host's form.
const ::SwapRun* SettingsRuns() {
    static ::SwapRun runs[64];
    static bool made = false;
    if (!made) {
        size_t n = 0;
        for (const SwapRun& r : SettingsSwapRuns()) {
            if (n + 1 >= std::size(runs)) break;
            runs[n++] = {int16_t(r.count), int16_t(r.width)};
        }
        runs[n] = {0, 0};
        made = true;
    }
    return runs;
}

const SwapTableEntry* TableList() {
    static SwapTableEntry list[] = {
        {kFileHeaderRuns, kFileHeaderSize},
        {kWindowEntryRuns, kWindowEntrySize},
        {kOldRecordRuns, kRecordSizeOld},
        {kCurrentRecordRuns, kRecordSizeCurrent},
        {nullptr, int32_t(sizeof(PlotSettings))},
        {kItemHeaderRuns, kItemHeaderSize},
        {kTextItemHeadRuns, 60},
        {kAnnotationStyleRuns, 92},
        {kMiddleRecordRuns, kRecordSizeMiddle},
        {kWideTextItemHeadRuns, 96},
        {nullptr, 0},
    };
    list[kSwapSettings].table = SettingsRuns();
    return list;
}

}  // namespace

uint32_t SwapWord(uint32_t w) {
    return (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
}

int32_t SwapRecord(void* record, SwapTable table) {
    const SwapTableEntry* list = TableList();
    return SwapBytesUsingTable(record, list[table].table, list);
}

int32_t VersionOfWord(uint32_t word, bool* swapped) {
    *swapped = false;
    if ((word & uint32_t(kSettingsVersionMark)) == 0) {
        word = SwapWord(word);
        *swapped = true;
        if ((word & uint32_t(kSettingsVersionMark)) == 0) return -1;
    }
    // A word that is no version at all (bits above the mark) counts as
    // unknown.
    if (word > 0xFFFFu) return -1;
    return int32_t(word & ~uint32_t(kSettingsVersionMark));
}

int32_t StoredRecordSize(int32_t version, bool swapped) {
    if (version <= kLastOldVersion) return kRecordSizeOld;
    if (version <= kLastMiddleVersion) return kRecordSizeMiddle;
    return swapped ? kRecordSizeSwapped : kRecordSizeCurrent;
}

bool ReadWindowEntry(const BlockReader& block, int32_t offset, WindowEntry* entry) {
    if (offset < kFirstWindowEntry || !block.Words(offset, entry)) return false;
    if (!block.Has(entry->dataOffset, entry->size) || entry->dataOffset < offset + kWindowEntrySize) return false;
    // The data holds at least the record its version word announces.
    uint32_t word = 0;
    if (entry->size < 4 || !block.Copy(entry->dataOffset, &word, 4)) return false;
    bool swapped = false;
    const int32_t version = VersionOfWord(word, &swapped);
    return version >= 0 && entry->size >= StoredRecordSize(version, swapped);
}

void CopyField(char* out, int32_t outSize, const uint8_t* field, int32_t size) {
    const int32_t n = std::min(int32_t(strnlen(reinterpret_cast<const char*>(field), size_t(size))), outSize - 1);
    std::memcpy(out, field, size_t(n));
    out[n] = '\0';
}

int32_t PlotWindowManager::ReadSettings(const MessageItems& items) {
    Handle block = reinterpret_cast<Handle>(uintptr_t(uint32_t(items.item[0])));
    if (block == nullptr) return 0;
    const int32_t size = GetHandleSize(block);
    if (size < kFileHeaderSize) return 0;
    HLock(block);
    uint32_t word = 0;
    std::memcpy(&word, *block, 4);
    bool swapped = false;
    const int32_t version = VersionOfWord(word, &swapped);
    if (version < 0) {
        HUnlock(block);
        return 0;
    }
    if (version <= kOldestExperiment) {
        HistoryPrint("File version is too old.\r");
        HUnlock(block);
        return 0;
    }
    const BlockReader reader(*block, size, swapped);
    int32_t count = 0;
    reader.Int32(4, &count);
    int32_t offset = kFirstWindowEntry;
    for (int32_t i = 0; i < count && offset != 0; ++i) {
        // A damaged entry makes no window: it and the rest are left.
        WindowEntry entry{};
        if (!ReadWindowEntry(reader, offset, &entry)) break;
        if (CreateWindow(nullptr, nullptr, 1) != 0) break;
        PlotWindow* window = CurrentWindow();
        window->recordSwapped = swapped ? 1 : 0;
        const int32_t entryOffset = offset;
        if (window->QueueRecordForLoad(block, &offset) != 0) {
            // A window without its data would never show: it goes again.
            Remove(NodeOf(window));
            AfterClose();
            break;
        }
        // Entries follow one another: a link back ends the walk.
        if (offset != 0 && offset < entryOffset + kWindowEntrySize) break;
    }
    HUnlock(block);
    return 0;
}

}  // namespace dalvex

// The recording tree: the two passes and the look-ups along its links.
#include "recording_tree.h"

#include <loaders/file_errors.h>
#include <loaders/tree_file.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

// Fills one global tree from a file and answers look-ups from it. ReadSweepTree empties the global
// first; ReadTree then counts the records, reads them into a local tree and moves that in only
// when the whole file has checked out, so a failed read leaves no tree. Groups, series and sweeps
// lie in three flat arrays joined by indices, which FindSweep follows by way of FindSeries and
// FindGroup. FindSweep also sets the flag that SamplesSwapped reports, so it has to run first.
// Entry pointers last only until the next read or free.
constexpr int32_t kOutOfMemory = 1;

// Entries link to each other by index into these vectors, so the links survive a move of the tree.
// The look-ups take a negative index as the end of a chain.
struct RecordingTree {
    RecordingRoot root;
    int32_t groupCount = 0;
    std::vector<GroupEntry> groups;
    std::vector<SeriesEntry> series;
    std::vector<SweepEntry> sweeps;
};

RecordingTree gSweepTree;
bool gSamplesSwapped = false;

enum RecordingLevel { kRootLevel = 0, kGroupLevel = 1, kSeriesLevel = 2, kSweepLevel = 3 };

bool ReadTree(const char* path, int32_t& error) {
    TreeFile tree;
    if (!tree.Open(path, 4)) {
        error = tree.OpenError();
        return false;
    }
    // From here on the file does not hold what its header and counts promise.
    error = kUnexpectedEndOfFile;
    RecordingTree t;
    if (!tree.ReadRecord(kRootLevel, t.root.bytes.data(), kRecordingRootKept) ||
        !tree.ReadChildCount(t.groupCount, kGroupLevel))
        return false;
    if (tree.Swapped()) SwapRecordingRoot(t.root.bytes.data());
    std::vector<int64_t> counts;
    if (!CountTreeRecords(tree, t.groupCount, counts)) return false;
    t.groups.reserve(size_t(counts[0]));
    t.series.reserve(size_t(counts[1]));
    t.sweeps.reserve(size_t(counts[2]));
    // The numbers within the current parent, and the last entry to link from.
    int32_t seriesInGroup = 0, sweepsInSeries = 0;
    // -1 means the current parent has no child yet: the next entry is then linked from the parent,
    // not from a sibling.
    int32_t lastSeries = -1, lastSweep = -1;
    const int32_t kept[4] = {kRecordingRootKept, kGroupKept, kSeriesKept, kSweepKept};
    bool ok = ReadTreeRecords(tree, t.groupCount, kept, [&](const TreeVisit& v) {
        switch (v.level) {
        case kGroupLevel: {
            // The counting pass fixed the totals; a record beyond them fails the read.
            if (t.groups.size() >= size_t(counts[0])) return false;
            GroupEntry g;
            std::memcpy(g.record.bytes.data(), v.kept, kGroupKept);
            if (tree.Swapped()) SwapGroupRecord(g.record.bytes.data());
            g.number = int32_t(t.groups.size()) + 1;
            g.seriesCount = v.children;
            // The new group's index is the array's size before the push, so the link is set first.
            if (!t.groups.empty()) t.groups.back().nextGroup = int32_t(t.groups.size());
            t.groups.push_back(g);
            // Numbering and chain start again in each group. With two series in group 1 and one in
            // group 2, the series have indices 0, 1, 2 and numbers 1, 2, 1; group 2 starts at
            // index 2, and index 1 does not link to it.
            seriesInGroup = 0;
            lastSeries = -1;
            return true;
        }
        case kSeriesLevel: {
            if (t.series.size() >= size_t(counts[1]) || t.groups.empty()) return false;
            SeriesEntry s;
            std::memcpy(s.record.bytes.data(), v.kept, kSeriesKept);
            if (tree.Swapped()) SwapSeriesRecord(s.record.bytes.data());
            s.group = t.groups.back().number;
            s.number = ++seriesInGroup;
            s.sweepCount = v.children;
            int32_t index = int32_t(t.series.size());
            if (lastSeries < 0) t.groups.back().firstSeries = index;
            else t.series[size_t(lastSeries)].nextSeries = index;
            lastSeries = index;
            t.series.push_back(s);
            sweepsInSeries = 0;
            lastSweep = -1;
            return true;
        }
        default: {
            if (t.sweeps.size() >= size_t(counts[2]) || t.series.empty()) return false;
            SweepEntry w;
            std::memcpy(w.record.bytes.data(), v.kept, kSweepKept);
            if (tree.Swapped()) SwapSweepRecord(w.record.bytes.data());
            // Parents are read before their children, so the last series stored is this sweep's
            // own.
            w.group = t.series.back().group;
            w.series = t.series.back().number;
            w.number = ++sweepsInSeries;
            int32_t index = int32_t(t.sweeps.size());
            if (lastSweep < 0) t.series.back().firstSweep = index;
            else t.sweeps[size_t(lastSweep)].nextSweep = index;
            lastSweep = index;
            t.sweeps.push_back(w);
            return true;
        }
        }
    });
    if (!ok) return false;
    // Bytes after the last record the counts give: the counts (or the
    // record sizes) do not describe the file, and the records read are not
    // the ones it holds.
    if (!tree.AtEnd()) {
        error = kUnusableRecord;
        return false;
    }
    gSweepTree = std::move(t);
    return true;
}

}  // namespace

bool ReadSweepTree(const char* path, int32_t* error) {
    FreeSweepTree();
    int32_t code = 0;
    bool read = false;
    try {
        read = ReadTree(path, code);
    } catch (const std::bad_alloc&) {
        code = kOutOfMemory;
    }
    // ReadTree sets a failure code before it reads any record, so success has to clear it.
    if (read) code = 0;
    if (error != nullptr) *error = code;
    return read;
}

void FreeSweepTree() { gSweepTree = RecordingTree{}; }

const RecordingRoot& GetRecordingRoot() { return gSweepTree.root; }
int32_t RecordingGroupCount() { return gSweepTree.groupCount; }

const GroupEntry* FindGroup(int32_t g) {
    if (g < 1 || size_t(g) > gSweepTree.groups.size()) return nullptr;
    return &gSweepTree.groups[size_t(g - 1)];
}

const SeriesEntry* FindSeries(int32_t g, int32_t s) {
    const GroupEntry* group = FindGroup(g);
    if (group == nullptr || s < 1 || s > group->seriesCount) return nullptr;
    int32_t index = group->firstSeries;
    // Follows s - 1 links: series 3 is two links past the group's first.
    for (int32_t i = 1; i < s && index >= 0; ++i) index = gSweepTree.series[size_t(index)].nextSeries;
    return index >= 0 ? &gSweepTree.series[size_t(index)] : nullptr;
}

const SweepEntry* FindSweep(int32_t g, int32_t s, int32_t w) {
    const SeriesEntry* series = FindSeries(g, s);
    if (series == nullptr || w < 1 || w > series->sweepCount) return nullptr;
    int32_t index = series->firstSweep;
    for (int32_t i = 1; i < w && index >= 0; ++i) index = gSweepTree.sweeps[size_t(index)].nextSweep;
    if (index < 0) return nullptr;
    const SweepEntry* sweep = &gSweepTree.sweeps[size_t(index)];
    // Set only when a sweep is found; a failed look-up keeps the earlier value. LoadSweep's trace
    // conversions read it after this call, so looking up another sweep in between could change how
    // their samples are read.
    gSamplesSwapped = (sweep->record.Flags() & kSweepLittleEndian) == 0;
    return sweep;
}

bool SamplesSwapped() { return gSamplesSwapped; }

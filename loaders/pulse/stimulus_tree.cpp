// The stimulus tree and its arithmetic.
#include "stimulus_tree.h"

#include <loaders/file_errors.h>
#include <loaders/tree_file.h>

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Holds the stimulations and their segments in flat arrays and works out what a segment plays on a
// given sweep. ReadStimTree empties the global tree, and ReadTree replaces it only after the whole
// file has been read, so a failure leaves it empty. For drawing, MapSweepOrder turns a sweep's
// place into the protocol sweep k, which SegmentLevel and SegmentDuration then take to step the
// stored values. Both go through FindStimulation and FindSegment, whose pointers last until the
// next read or free.
constexpr int32_t kOutOfMemory = 1;

struct StimulusTree {
    std::vector<StimulationEntry> stimulations;
    std::vector<int32_t> segmentCounts;
    std::vector<size_t> firstSegment;
    std::vector<SegmentRecord> segments;
};

StimulusTree gStimTree;

enum StimulusLevel { kRootLevel = 0, kStimulationLevel = 1, kSegmentLevel = 2 };

bool ReadTree(const char* path, int32_t& error) {
    TreeFile tree;
    if (!tree.Open(path, 3)) {
        error = tree.OpenError();
        return false;
    }
    // From here on the file does not hold what its header and counts promise.
    error = kUnexpectedEndOfFile;
    uint8_t root[kStimulusRootKept];
    int32_t count = 0;
    if (!tree.ReadRecord(kRootLevel, root, kStimulusRootKept) ||
        !tree.ReadChildCount(count, kStimulationLevel))
        return false;
    if (tree.Swapped()) SwapStimulusRoot(root);
    std::vector<int64_t> counts;
    if (!CountTreeRecords(tree, count, counts)) return false;
    StimulusTree t;
    t.stimulations.reserve(size_t(counts[0]));
    t.segments.reserve(size_t(counts[1]));
    const int32_t kept[3] = {kStimulusRootKept, kStimulationKept, kSegmentKept};
    bool ok = ReadTreeRecords(tree, count, kept, [&](const TreeVisit& v) {
        if (v.level == kStimulationLevel) {
            if (t.stimulations.size() >= size_t(counts[0])) return false;
            StimulationEntry e;
            std::memcpy(e.bytes.data(), v.kept, kStimulationKept);
            if (tree.Swapped()) SwapStimulationRecord(e.bytes.data());
            // The child count from the tree replaces the one stored in the record. This comes
            // after the swap, which would otherwise reverse the bytes of a value already in native
            // order.
            e.SetI32(StimulationEntry::kSegmentCountOffset, v.children);
            t.stimulations.push_back(e);
            t.segmentCounts.push_back(v.children);
            // Taken before this stimulation's segments arrive, so it is the index of the first of
            // them. With 3 and 2 segments the starts are 0 and 3, and FindSegment(2, 2) reads
            // index 3 + 1 = 4.
            t.firstSegment.push_back(t.segments.size());
        } else {
            if (t.segments.size() >= size_t(counts[1])) return false;
            SegmentRecord s;
            std::memcpy(s.bytes.data(), v.kept, kSegmentKept);
            if (tree.Swapped()) SwapSegmentRecord(s.bytes.data());
            t.segments.push_back(s);
        }
        return true;
    });
    if (!ok) return false;
    // Bytes after the last record the counts give: the counts (or the
    // record sizes) do not describe the file, and the records read are not
    // the ones it holds.
    if (!tree.AtEnd()) {
        error = kUnusableRecord;
        return false;
    }
    gStimTree = std::move(t);
    return true;
}

}  // namespace

bool ReadStimTree(const char* path, int32_t* error) {
    FreeStimTree();
    int32_t code = 0;
    bool read = false;
    try {
        read = ReadTree(path, code);
    } catch (const std::bad_alloc&) {
        code = kOutOfMemory;
    }
    if (read) code = 0;
    if (error != nullptr) *error = code;
    return read;
}

void FreeStimTree() { gStimTree = StimulusTree{}; }

const StimulationEntry* FindStimulation(int32_t n) {
    if (n < 1 || size_t(n) > gStimTree.stimulations.size()) return nullptr;
    return &gStimTree.stimulations[size_t(n - 1)];
}

const SegmentRecord* FindSegment(int32_t n, int32_t j) {
    // The stimulation is tested first because n - 1 indexes the count array in the same condition.
    if (FindStimulation(n) == nullptr || j < 1 || j > gStimTree.segmentCounts[size_t(n - 1)])
        return nullptr;
    size_t index = gStimTree.firstSegment[size_t(n - 1)] + size_t(j - 1);
    return index < gStimTree.segments.size() ? &gStimTree.segments[index] : nullptr;
}

bool HasSineSegment(int32_t n) {
    const StimulationEntry* stim = FindStimulation(n);
    if (stim == nullptr) return false;
    for (int32_t j = 1; j <= stim->SegmentCount(); ++j) {
        const SegmentRecord* seg = FindSegment(n, j);
        if (seg == nullptr) return false;
        if (seg->Class() == kSegmentSine || seg->Class() == kSegmentSquare) return true;
    }
    return false;
}

// For b = 5 and a from 1 to 5, mode 1 gives 5 4 3 2 1, mode 2 gives 1 3 2 5 4, mode 3 gives 5 3 4
// 1 2 and mode 4 gives 1 5 2 4 3. Another mode returns a itself. Since a is not checked against b,
// the result can lie outside 1 to b.
int32_t MapSweepOrder(int32_t a, int32_t b, int32_t mode) {
    // The recorder's modes: reversed, pairs swapped, pairs swapped and
    // reversed, and alternately from both ends.
    auto swapped = [&]() -> int64_t {
        // Sweep 1 stays alone and the pairs start at 2. With b = 4, sweep 4 has no partner: 5 is
        // held at 4.
        int64_t e = a == 1 ? 1 : (a % 2 == 0 ? int64_t(a) + 1 : int64_t(a) - 1);
        return e > b ? b : e;
    };
    int64_t k;
    switch (mode) {
    case 1: k = int64_t(b) - a + 1; break;
    case 2: k = swapped(); break;
    case 3: k = int64_t(b) - swapped() + 1; break;
    case 4: k = a % 2 != 0 ? int64_t(a / 2) + 1 : int64_t(b) - a / 2 + 1; break;
    default: k = a; break;
    }
    if (k > INT32_MAX) return INT32_MAX;
    if (k < INT32_MIN) return INT32_MIN;
    return int32_t(k);
}

double SteppedValueSum(int32_t k, double base, double factor, double step) {
    // Factor 1 needs its own branch: the power below would add the same single step on every later
    // sweep instead of one more each time.
    if (factor == 1) return base + (double(k) - 1) * step;
    // Sweep 2 adds the plain step and later ones scale it: base 10, step 5, factor 2 gives 10, 15,
    // 20, 30. Sweep 1 returns early, as its exponent would be -1.
    if (k <= 1) return base;
    return base + step * std::pow(factor, double(k) - 2);
}

// Base 10, step 2 and factor 1.5 give 10, then 10 * 2 * 1 * 1.5 = 30, then 10 * 2 * 2 * 2.25 = 90.
double SteppedValueProduct(int32_t k, double base, double factor, double step) {
    if (k <= 1) return base;
    return base * step * (double(k) - 1) * std::pow(factor, double(k) - 1);
}

namespace {

double Stepped(const StimulationEntry& stim, int32_t k, double base, double factor, double step) {
    return stim.IncrementBySum() ? SteppedValueSum(k, base, factor, step)
                                 : SteppedValueProduct(k, base, factor, step);
}

enum LevelSourceMode : int32_t { kHoldingPlusStep = 0, kLastSegmentLevel = 3 };

}  // namespace

// A segment with level source 0 uses its own level, stepped when its factor or step asks for it.
// Any other source takes the level from the series by the stimulation's mode, or the stored level
// unstepped when no series is given.
double SegmentLevel(int32_t j, int32_t k, int32_t n, const SeriesRecord* series) {
    const StimulationEntry* stim = FindStimulation(n);
    const SegmentRecord* seg = FindSegment(n, j);
    if (stim == nullptr || seg == nullptr) return 0;
    if ((seg->LevelFactor() != 1 || seg->LevelStep() != 0) && seg->LevelSource() == 0)
        return Stepped(*stim, k, seg->Level(), seg->LevelFactor(), seg->LevelStep());
    if (series == nullptr || seg->LevelSource() == 0) return seg->Level();
    switch (stim->LevelSourceMode()) {
    case kHoldingPlusStep:
        return series->HoldingLevel() + (double(k) - 1) * double(stim->HoldingStep());
    case kLastSegmentLevel: {
        int32_t last = stim->SegmentCount();
        // Goes one call deep at most, because the last segment no longer meets j < last. Passing 1
        // for k takes that segment's level without stepping.
        if (j < last) return SegmentLevel(last, 1, n, series);
        return series->HoldingLevel();
    }
    default: return series->HoldingLevel();
    }
}

double SegmentDuration(int32_t j, int32_t k, int32_t n) {
    const StimulationEntry* stim = FindStimulation(n);
    const SegmentRecord* seg = FindSegment(n, j);
    if (stim == nullptr || seg == nullptr) return 0;
    double d = seg->DurationFactor() == 1 && seg->DurationStep() == 0
                   ? seg->Duration()
                   : Stepped(*stim, k, seg->Duration(), seg->DurationFactor(), seg->DurationStep());
    // Trimmed after stepping, so every sweep loses the same amount. The result can be negative,
    // which moves the segments after it back in time.
    if (j == 1) d -= stim->FirstSegmentTrim();
    return d;
}

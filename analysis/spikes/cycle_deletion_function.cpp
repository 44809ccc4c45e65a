// DeleteCycles(train, first, last, flags): removes cycles first ... last
// from a spike train and, with bit 0, from its companion waves; the result is
// the train's cycle count afterwards (its markers: NaN or positive infinity).
#include "cycle_deletion.h"
#include "spike_train.h"
#include "trenel_errors.h"
#include "trenel_functions.h"
#include "trenel_host.h"

#include <cmath>

namespace trenel {

namespace {

enum class CompanionKind {
    TrainShifted,  // cycles removed, later values shifted
    Train,         // cycles removed
    PerCycle,      // one value per cycle: entries removed
};

struct Companion {
    const char* nameFormat;
    CompanionKind kind;
};

// In the order they are handled.
constexpr Companion kCompanions[] = {
    {kCycleTimesName, CompanionKind::TrainShifted},
    {kTimesCycleTimesName, CompanionKind::TrainShifted},
    // Frequencies (InstFreq of "%s_t"): no time to shift.
    {kTimesFrequencyName, CompanionKind::Train},
    {kTimesName, CompanionKind::Train},
    {kFrequencyName, CompanionKind::Train},
    {kValuesName, CompanionKind::Train},
    {kRateFrequencyName, CompanionKind::PerCycle},
    {kLatencyName, CompanionKind::PerCycle},
    {kEventCountName, CompanionKind::PerCycle},
};

struct CycleRun {
    int32_t first;
    int32_t last;
};

// Removes the run from one wave of 32-bit floats; a missing wave or one of
// another type is passed over. True when the wave's data changed.
bool DeleteFromWave(Handle wave, CompanionKind kind, const CycleRun& run) {
    if (wave == nullptr || GetWaveNumType(wave) != kNumTypeFloat32) return false;
    const int32_t n = GetWavePointCount(wave);
    WaveFloat* data = static_cast<WaveFloat*>(LockWaveData(wave));
    const int32_t kept = kind == CompanionKind::PerCycle
                             ? DeleteCycleEntriesData(data, n, run.first, run.last)
                             : DeleteCyclesFromTrainData(data, n, run.first, run.last,
                                                         kind == CompanionKind::TrainShifted);
    HUnlock(wave);
    if (kept == n) return false;
    ResizeWave(wave, kept, kNumTypeFloat32);
    return true;
}

// The companion of that name beside the train, in the train's own data
// folder: a wave of the same name in the current folder belongs to another
// train of the same name. Hosts before 3.00 have one folder.
Handle FindCompanion(Handle train, const char* name) {
    DataFolderHandle folder = nullptr;
    if (HostVersion < kHostVersionDataFolders || GetFolderOfWave(train, &folder) != 0) return FindWave(name);
    return FindWaveInFolder(folder, name);
}

int32_t TrainSeparatorCount(Handle train) {
    const int32_t n = GetWavePointCount(train);
    const int32_t cycles = CountMarkers(static_cast<const WaveFloat*>(LockWaveData(train)), n);
    UnlockWave(train);
    return cycles;
}

}  // namespace

int32_t DeleteCycles(DeleteCyclesParams* p) {
    p->result = 0;
    const CycleRun run{TruncateHeldToInt32(p->first), TruncateHeldToInt32(p->last)};
    const int32_t flags = FlagBits(p->flags);
    Handle train = p->train;
    if (train == nullptr) return 0;
    char name[kNameBuffer];
    if (int32_t err = GetWaveName(train, name)) return (flags & kDeleteQuiet) ? 0 : err;
    if (GetWaveNumType(train) != kNumTypeFloat32) return (flags & kDeleteQuiet) ? 0 : kErrWrongNumType;

    // A cycle number that is not a number names no cycle: nothing goes.
    if (std::isnan(p->first) || std::isnan(p->last)) {
        p->result = TrainSeparatorCount(train);
        return 0;
    }
    // The train is the wave passed, wherever it lives; its companions are
    // found by name beside it.
    if (DeleteFromWave(train, CompanionKind::Train, run)) MarkWaveModified(train);
    if (flags & kDeleteCompanions) {
        for (const Companion& c : kCompanions) {
            const CompanionName companionName(c.nameFormat, name);
            Handle companion = FindCompanion(train, companionName.text);
            if (DeleteFromWave(companion, c.kind, run)) MarkWaveModified(companion);
        }
    }
    p->result = TrainSeparatorCount(train);
    return 0;
}

}  // namespace trenel

// Removing a run of cycles from a spike train or from one of its companion
// waves, in place: later points move up, and in cycle-time waves the later
// values are shifted back by the deleted cycles' share of the time.
#pragma once

#include "spike_train.h"

#include <cstdint>

namespace trenel {

// Flag bits of DeleteCycles.
enum DeleteCyclesFlag : int32_t {
    kDeleteCompanions = 1 << 0,
    kDeleteQuiet = 1 << 1,
};

// The cycles first ... last (counted from 0) of a train-like wave of `count`
// points go with their separators; a last beyond the final cycle means up to
// it, a negative first means from cycle 0. With `shift`, each later value is
// lowered by the number of deleted cycles times the mean spacing of the
// wave's values. Markers that move become Trenel's NaN. Returns the new point
// count (`count` when no such cycle exists).
int32_t DeleteCyclesFromTrainData(WaveFloat* data, int32_t count, int32_t first, int32_t last, bool shift);

// The entries first ... last of a wave with one value per cycle go; returns
// the new point count.
int32_t DeleteCycleEntriesData(WaveFloat* data, int32_t count, int32_t first, int32_t last);

}  // namespace trenel

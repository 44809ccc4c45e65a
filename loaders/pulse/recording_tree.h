// The recording tree ("pul"): groups, their series and the series' sweeps,
// one tree at a time in plug-in globals, found by their numbers.
#pragma once

#include "pulse_records.h"

#include <cstdint>

// Reads the tree; false for an empty path or a file that cannot be read
// whole, with the reason in `error` when given: the host's code for a file
// that cannot be opened, 610 for one that ends before what it promises, 603
// for one that holds bytes after the last record its counts give, 1 when
// memory runs out.
bool ReadSweepTree(const char* path, int32_t* error = nullptr);
void FreeSweepTree();
const RecordingRoot& GetRecordingRoot();
int32_t RecordingGroupCount();

// Entries by their numbers counted from 1; null when a number is below 1 or
// above its parent's count, or no tree is loaded.
const GroupEntry* FindGroup(int32_t g);
const SeriesEntry* FindSeries(int32_t g, int32_t s);
// Also sets the samples-swapped flag from the sweep found: its samples are
// big-endian unless bit 0x10 of its flag word is set.
const SweepEntry* FindSweep(int32_t g, int32_t s, int32_t w);

// Whether the samples of the sweep last found are byte-reversed on reading.
bool SamplesSwapped();

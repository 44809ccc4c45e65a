// The stimulus tree ("pgf"): the stimulations with their segments, one tree
// at a time in plug-in globals, and the per-sweep arithmetic of segment
// levels and durations.
#pragma once

#include "pulse_records.h"

#include <cstdint>

// Reads the tree; false for an empty path or a file that cannot be read
// whole, with the reason in `error` when given: the host's code for a file
// that cannot be opened, 610 for one that ends before what it promises, 603
// for one that holds bytes after the last record its counts give, 1 when
// memory runs out.
bool ReadStimTree(const char* path, int32_t* error = nullptr);
void FreeStimTree();

// Stimulation n and segment j of it, counted from 1; null when out of range
// or no tree is loaded.
const StimulationEntry* FindStimulation(int32_t n);
const SegmentRecord* FindSegment(int32_t n, int32_t j);
// True when one of stimulation n's segments, in order, is a sine or square
// segment; false when a missing segment comes first.
bool HasSineSegment(int32_t n);

// The protocol sweep played as the a-th of b sweeps in the order mode.
int32_t MapSweepOrder(int32_t a, int32_t b, int32_t mode);

double SteppedValueSum(int32_t k, double base, double factor, double step);
double SteppedValueProduct(int32_t k, double base, double factor, double step);

// Segment j's level and duration for protocol sweep k of stimulation n; 0
// when the stimulation or segment is missing. The series (or none) gives the
// holding level.
double SegmentLevel(int32_t j, int32_t k, int32_t n, const SeriesRecord* series);
double SegmentDuration(int32_t j, int32_t k, int32_t n);

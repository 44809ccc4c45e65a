// The stimulus template: a wave that redraws the stimulus a sweep was
// recorded with, segment by segment.
#pragma once

#include "pulse_records.h"

#include <loaders/loader_host.h>

#include <cstdint>
#include <optional>
#include <span>

// A duration divided by the sample interval: the samples it lasts, before
// any cut to whole samples. Durations and intervals are decimal fractions
// that doubles hold only nearly (0.01 / 1e-5 is 999.9999999999999), so a
// quotient within a billionth of a whole number is that whole number.
double SampleQuotient(double duration, double sampleInterval);

// Points per stimulus cycle, trunc(cycle / dx) of the quotient above; 0 when
// there is not one whole sample per cycle (or the fields are not numbers).
int64_t CyclePoints(double cycleDuration, double sampleInterval);

// The even part of a count of points, 2 x trunc(v x 0.5), when it is one a
// wave can hold; none for a value that is no number or lies beyond the
// largest wave (a segment of such a length or start fits no template).
std::optional<int64_t> EvenPointCount(double v);

// Draws the template of the sweep (stimulation n, its series) into the
// points; points no segment reaches are left as they are.
void DrawStimTemplate(std::span<float> points, const SweepRecord& sweep, int32_t n,
                      const SeriesRecord& series);

// Makes the float32 template wave and draws it; false when the stimulation
// is missing or the wave cannot be made (the host's answer in
// `createError` when asked for).
bool MakeStimTemplate(LoaderHost& host, const char* waveName, const SeriesRecord& series,
                      const SweepRecord& sweep, int32_t n, double xOffset, bool overwrite,
                      int32_t* createError = nullptr);

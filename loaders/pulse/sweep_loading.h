// Loading one sweep of a Pulse recording into waves: the main trace, and on
// request the leak, second and Fura traces, the stimulus template and the
// lock-in analysis.
#pragma once

#include "pulse_records.h"

#include <loaders/loader_host.h>

#include <cstdint>
#include <cstdio>
#include <span>

// The variables a load reports in: the recording's start time, and the name
// of the main trace of the last sweep loaded.
inline constexpr const char* kPulseTimeVariable = "vmkPulseTime";
inline constexpr const char* kLastWaveVariable = "vmkLastPulseWave";

// Bytes of one sample of a format; 0 for a format no sweep may have.
int32_t SampleBytes(int32_t format);

// The data part of MakeTraceWave: n samples of the format, byte-reversed
// when `swapped`, times the scale, into floats.
void ConvertTraceSamples(const uint8_t* samples, int32_t n, int32_t format, bool swapped,
                         double scale, float* out);

// Adds the leak samples to the samples, element by element in the format.
void AddLeakSamples(uint8_t* samples, const uint8_t* leak, int32_t n, int32_t format);

// One float32 wave from samples (byte order by the samples-swapped flag),
// with its x scaling, full scale and units; false when it cannot be made,
// with the host's answer in `createError` when asked for.
bool MakeTraceWave(LoaderHost& host, const char* waveName, int32_t n, int32_t format,
                   const uint8_t* samples, double scale, double xOffset, double xDelta,
                   const char* unit, bool overwrite, int32_t* createError = nullptr);

// The i-th Fura wave ("%s_F%d") read from the file's position, always
// overwriting; false when the file ends first (no wave is made or changed
// then, and `endedEarly` is set) or the wave cannot be made (the host's
// answer in `createError`).
bool LoadFuraTrace(LoaderHost& host, FILE* file, const char* sweepName,
                   const StimulationEntry& stim, int32_t i, double xOffset,
                   bool* endedEarly = nullptr, int32_t* createError = nullptr);

// Loads sweep (g, s, w) of the trees in memory from the data file; false
// when the group, series or sweep is missing or memory ran out, which ends
// the caller's range. What went wrong on the way is kept in `problem` when
// it is still 0: the host's code for a data file that cannot be opened, 610
// when a trace runs past the end of the file (the traces before it stay),
// the host's answer for a wave it would not make (a wave of that name exists
// and /O is not given), 603 for records Kedra cannot use (a stimulation the
// stimulus tree lacks, an unknown sample format or a negative point count:
// the sweep loads nothing; a lock-in analysis that cannot run; Fura traces of
// a negative point count), 1 when memory ran out. A trace the file cuts
// short, or whose wave cannot be made, leaves the wave of its name as it
// was, and its history line says so; so does every part of the sweep that
// is not loaded.
bool LoadSweep(LoaderHost& host, const char* dataPath, const char* waveName, int32_t g, int32_t s,
               int32_t w, uint16_t flags, int32_t* problem = nullptr);

// The demo signal: a fixed waveform per channel, sampled at the demo time,
// that stands in for the board's codes in demo mode so that every
// acquisition path runs without a board.
#pragma once

#include <cstdint>

namespace acqor {

// Seconds; 0 at load, kept across calls.
extern double DemoTime;

// (sin(79 k t) + sin(113 k t) x sin(13 k t)) x 1023 with k = channel / 2 + 1.
double DemoWaveform(int32_t channel, double time);

// The channel's code at the demo time, on a converter of that polarity and
// resolution.
int16_t DemoSampleCode(int32_t channel, bool unipolar, int32_t resolution);

// One step of 1 ms; past 1 000 000 s the time starts again at 0.
void AdvanceDemoTime();

// n codes of c interleaved channels, the time advancing once per scan after
// the first, on the polarity and resolution of the board the acquisition
// was set up on (Scan.Codes): a board reset and configured while it runs
// changes none of its codes.
void GenerateDemoSamples(int16_t* destination, int32_t channels, int32_t samples);

}  // namespace acqor

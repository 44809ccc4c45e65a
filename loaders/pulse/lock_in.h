// The lock-in admittance analysis of sweeps recorded under a sine or square
// stimulus, with the amplifier's and filter's phase and gain corrections.
#pragma once

#include "pulse_records.h"

#include <loaders/loader_host.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// LockInAnalysis results.
constexpr int32_t kSegmentTooShort = -4;
constexpr int32_t kUnknownAmplifierRange = -5;
constexpr int32_t kNoWholeCycle = -6;
constexpr int32_t kNegativeSkippedCycles = -7;
// MakeLockInWaves: the sweep's main trace is no wave to analyse.
constexpr int32_t kNoMainTraceWave = -8;
// No sine or square segment had a cycle to analyse: there are no values.
constexpr int32_t kNoSegmentAnalysed = -9;
// The stimulation's delay divisor (its i16 at 220) is 0: the sampling-delay
// term divides by it.
constexpr int32_t kZeroDelayDivisor = -10;
// Cycles were analysed, yet no output holds a number (a level, amplitude or
// compensation field that is not a number spoils every value).
constexpr int32_t kNoNumbers = -11;

struct PhaseGain {
    double phase = 0;  // degrees
    double gain = 0;
};

double AmplifierStagePhase(double a, double b, double c, double d, double f);
double AmplifierStageGain(double a, double b, double c, double d, double f);
double BesselPhase(double x);
double BesselGain(double x);
double ButterworthPhase(double x);
double ButterworthGain(double x);
double FirstOrderGain(double a, double b);

// The reference phase and gain corrected for the amplifier, its filter and
// the sampling: 0, or kUnknownAmplifierRange for an amplifier range without
// constants, kZeroDelayDivisor for a delay divisor of 0 (`out` unchanged).
int32_t AmplifierPhaseGain(const StimulationEntry& stim, const SeriesRecord& series, PhaseGain& out);

// Fills the three outputs (one point per stimulus cycle) from the main
// trace and gives the summary: 0, or why it could not (kSegmentTooShort,
// kUnknownAmplifierRange, kZeroDelayDivisor, kNoWholeCycle,
// kNegativeSkippedCycles, kNoSegmentAnalysed, kNoNumbers), with no summary
// then. The summary's lines go to the history, or into `summary` when it is
// given, for a caller that prints them only once the values are stored.
int32_t LockInAnalysis(LoaderHost& host, const StimulationEntry& stim, const SeriesRecord& series,
                       const SweepRecord& sweep, std::span<const float> trace,
                       std::span<double> cm, std::span<double> gs, std::span<double> gm,
                       double phaseOffset, std::vector<std::string>* summary = nullptr);

// Why LockInAnalysis could not run, for the history line that says so
// ("amplifier range 7 is unknown").
std::string LockInFailureText(int32_t result, const StimulationEntry& stim, const SeriesRecord& series);

// Runs the analysis on the main trace wave and, when it succeeds, makes
// "%s_Cm", "%s_Gs" and "%s_Gm" (of `cycles` points, replacing waves of those
// names with `overwrite`), stores its values there and prints its summary.
// 0 when the three waves hold them. Otherwise no wave of those names is made or changed, and
// the answer says why: LockInAnalysis's failure (negative), or the host's
// answer for the wave it would not make (named in `failedWave`): an existing
// wave without `overwrite`, or a name another kind of object holds; and no
// summary is printed.
int32_t MakeLockInWaves(LoaderHost& host, const StimulationEntry& stim, const SeriesRecord& series,
                        const SweepRecord& sweep, const char* sweepName, int32_t cycles, double xOffset,
                        bool overwrite, std::string* failedWave = nullptr);

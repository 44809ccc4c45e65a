// The lock-in admittance analysis of sweeps recorded under a sine or square
// stimulus, with the amplifier's and filter's phase and gain corrections.
#pragma once

#include "pulse_records.h"

#include <loaders/loader_host.h>

#include <cstdint>
#include <span>

// LockInAnalysis results.
constexpr int32_t kSegmentTooShort = -4;
constexpr int32_t kUnknownAmplifierRange = -5;
constexpr int32_t kNoWholeCycle = -6;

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
// the sampling; false for an amplifier range without constants.
bool AmplifierPhaseGain(const StimulationEntry& stim, const SeriesRecord& series, PhaseGain& out);

// Fills the three outputs (one point per stimulus cycle) from the main
// trace and prints the summary: 0, kSegmentTooShort, kUnknownAmplifierRange
// or kNoWholeCycle.
int32_t LockInAnalysis(LoaderHost& host, const StimulationEntry& stim, const SeriesRecord& series,
                       const SweepRecord& sweep, std::span<const float> trace,
                       std::span<double> cm, std::span<double> gs, std::span<double> gm,
                       double phaseOffset);

// Makes "%s_Cm", "%s_Gs" and "%s_Gm" and runs the analysis on the main
// trace wave; false when a wave is missing.
bool MakeLockInWaves(LoaderHost& host, const StimulationEntry& stim, const SeriesRecord& series,
                     const SweepRecord& sweep, const char* sweepName, int32_t cycles, double xOffset,
                     bool overwrite);

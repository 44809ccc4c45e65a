// qel_t2_cpmg: a raw CPMG echo-train record reduced to the echo times,
// amplitudes and standard deviations the T2 fits take. After n_pre_trigger
// leading points the record holds block a (n_echo_a echoes of n_ave_a points
// each), then block b (n_echo_b echoes of n_ave_b points), which samples only
// every k-th echo. Each echo's amplitude is the mean of its points; the noise
// comes from a baseline range of the record.
#pragma once

#include <cstdint>

namespace relaxation {

// Entries of the parameter wave.
enum CpmgEntry : int32_t {
    kCpmgOrigin = 0,        // us; half of it is added to every echo time
    kCpmgSpacingA = 1,      // us; entries 1 and 2 together give the echo spacing
    kCpmgSpacingB = 2,
    kCpmgPreTrigger = 3,
    kCpmgBaselineFirst = 4,  // index into the record, inclusive
    kCpmgBaselineLast = 5,   // inclusive
    kCpmgAveA = 6,
    kCpmgAveB = 7,
    kCpmgEchoA = 8,
    kCpmgEchoB = 9,
    kCpmgEchoStepB = 10,     // k
    kCpmgParameterCount = 11,
};

struct CpmgParameters {
    double originUs = 0.0;
    double spacingAUs = 0.0;
    double spacingBUs = 0.0;
    int32_t nPreTrigger = 0;
    int32_t baselineFirst = 0;
    int32_t baselineLast = 0;
    int32_t nAveA = 0;
    int32_t nAveB = 0;
    int32_t nEchoA = 0;
    int32_t nEchoB = 0;
    int32_t echoStepB = 0;

    int32_t Echoes() const { return nEchoA + nEchoB; }
    // n_pre_trigger + n_ave_a n_echo_a + n_ave_b n_echo_b.
    int64_t RecordLength() const;
};

enum class CpmgParameterProblem {
    None,
    // A count or index is not a number or does not fit 32 bits, a count of
    // points or echoes is negative, or the echoes together do not fit.
    CountOutOfRange,
    // A block with echoes averages no points.
    NoPointsPerEcho,
};

// Counts and indices are truncated toward zero; times are in microseconds.
CpmgParameterProblem ReadCpmgParameters(const double* values, CpmgParameters& out);

enum class CpmgBaselineProblem {
    None,
    // Outside the record, or fewer than 2 points (no sample variance).
    Range,
    // As few baseline points as an echo of block a (b) averages, or fewer:
    // the echo variance's factor (N - 1)/(N - n_ave) has no value.
    TooFewForBlockA,
    TooFewForBlockB,
};

// For a record of nDat points that is long enough for the echo blocks.
CpmgBaselineProblem CheckCpmgBaseline(const CpmgParameters& p, int32_t nDat);

// Fills the three outputs (Echoes() values each) from the record and
// returns the baseline's standard deviation. Parameters as checked above.
double ReduceEchoTrain(const double* echo, const CpmgParameters& p, double* tau, double* amp,
                       double* stdDev);

}  // namespace relaxation

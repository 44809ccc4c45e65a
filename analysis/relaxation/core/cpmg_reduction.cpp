#include "cpmg_reduction.h"

#include <cmath>
#include <limits>

namespace relaxation {

namespace {

constexpr double kMicroseconds = 1e6;

// Truncated toward zero; false for not-a-number and values beyond 32 bits.
bool TruncateCount(double v, int32_t& out) {
    const double t = std::trunc(v);
    if (!(t >= double(std::numeric_limits<int32_t>::min()) &&
          t <= double(std::numeric_limits<int32_t>::max()))) {
        return false;
    }
    out = int32_t(t);
    return true;
}

// The power of two at or below a finite magnitude above 0: dividing by it is
// exact, so the values a scale takes back to near 1 keep every digit.
double PowerOfTwoScale(double magnitude) { return std::ldexp(1.0, std::ilogb(magnitude)); }

// The largest magnitude of x[first ... first + count - 1]; NaN when one of
// them is NaN, an infinity when one is infinite.
double LargestMagnitude(const double* x, int64_t first, int32_t count) {
    double largest = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double v = std::fabs(x[first + i]);
        if (!(v <= largest)) largest = v;  // NaN stays
    }
    return largest;
}

// The mean of count values, summed as multiples of their largest magnitude:
// values near the largest double would overflow their sum, and the mean of
// values of any size is that size times the mean of numbers near 1.
double MeanOf(const double* x, int64_t first, int32_t count) {
    const double largest = LargestMagnitude(x, first, count);
    if (!std::isfinite(largest) || largest == 0.0) {
        double sum = 0.0;
        for (int32_t i = 0; i < count; ++i) sum += x[first + i];
        return sum / count;
    }
    const double scale = PowerOfTwoScale(largest);
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) sum += x[first + i] / scale;
    return sum / count * scale;
}

// The sample standard deviation (divided by count - 1) of count >= 2 values,
// in two passes: the mean first, then the squares of the deviations from
// it. The one-pass form (mean of squares less the square of the mean) loses
// every digit the deviations have below the offset's (a baseline of 1e8 + 1,
// 2, 3 would give 0); the deviations are measured in multiples of the
// largest one, so that neither their squares overflow nor tiny ones vanish
// below the smallest double. A NaN or infinite value leaves NaN.
double SampleDeviation(const double* x, int64_t first, int32_t count) {
    const double mean = MeanOf(x, first, count);
    double largest = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double d = std::fabs(x[first + i] - mean);
        if (!(d <= largest)) largest = d;
    }
    if (!std::isfinite(largest)) return std::numeric_limits<double>::quiet_NaN();
    if (largest == 0.0) return 0.0;
    const double scale = PowerOfTwoScale(largest);
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double d = (x[first + i] - mean) / scale;
        sum += d * d;
    }
    return std::sqrt(sum / (count - 1)) * scale;
}

}  // namespace

int64_t CpmgParameters::RecordLength() const {
    return int64_t(nPreTrigger) + int64_t(nAveA) * nEchoA + int64_t(nAveB) * nEchoB;
}

CpmgParameterProblem ReadCpmgParameters(const double* v, CpmgParameters& p) {
    p.originUs = v[kCpmgOrigin];
    p.spacingAUs = v[kCpmgSpacingA];
    p.spacingBUs = v[kCpmgSpacingB];
    const struct {
        CpmgEntry entry;
        int32_t* field;
        bool count;  // may not be negative
    } kCounts[] = {
        {kCpmgPreTrigger, &p.nPreTrigger, true},     {kCpmgBaselineFirst, &p.baselineFirst, false},
        {kCpmgBaselineLast, &p.baselineLast, false}, {kCpmgAveA, &p.nAveA, true},
        {kCpmgAveB, &p.nAveB, true},                 {kCpmgEchoA, &p.nEchoA, true},
        {kCpmgEchoB, &p.nEchoB, true},               {kCpmgEchoStepB, &p.echoStepB, false},
    };
    for (const auto& c : kCounts) {
        if (!TruncateCount(v[c.entry], *c.field)) return CpmgParameterProblem::CountOutOfRange;
        if (c.count && *c.field < 0) return CpmgParameterProblem::CountOutOfRange;
    }
    if (int64_t(p.nEchoA) + p.nEchoB > std::numeric_limits<int32_t>::max()) {
        return CpmgParameterProblem::CountOutOfRange;
    }
    if ((p.nEchoA > 0 && p.nAveA < 1) || (p.nEchoB > 0 && p.nAveB < 1)) {
        return CpmgParameterProblem::NoPointsPerEcho;
    }
    return CpmgParameterProblem::None;
}

CpmgBaselineProblem CheckCpmgBaseline(const CpmgParameters& p, int32_t nDat) {
    const int64_t n = int64_t(p.baselineLast) - p.baselineFirst + 1;
    if (p.baselineFirst < 0 || p.baselineLast >= nDat || n < 2) return CpmgBaselineProblem::Range;
    if (p.nEchoA > 0 && n - p.nAveA <= 0) return CpmgBaselineProblem::TooFewForBlockA;
    if (p.nEchoB > 0 && n - p.nAveB <= 0) return CpmgBaselineProblem::TooFewForBlockB;
    return CpmgBaselineProblem::None;
}

double ReduceEchoTrain(const double* echo, const CpmgParameters& p, double* tau, double* amp,
                       double* stdDev) {
    const int32_t n = p.baselineLast - p.baselineFirst + 1;
    // A baseline point that is NaN or infinite leaves no deviation: NaN, so
    // that no echo gets a deviation of 0 from it.
    const double sd = SampleDeviation(echo, p.baselineFirst, n);
    // The deviation of an echo mean of n_ave points, from the same samples:
    // sd^2 / n_ave (n - 1) / (n - n_ave), taken as a factor of sd so that a
    // deviation near the largest double is not squared.
    auto echoSd = [&](int32_t nAve) { return sd * std::sqrt((n - 1.0) / (double(nAve) * (n - nAve))); };

    const double t0 = p.originUs / (2.0 * kMicroseconds);
    const double spacing = (p.spacingAUs + p.spacingBUs) / kMicroseconds;
    if (p.nEchoA > 0) {
        const double sdA = echoSd(p.nAveA);
        for (int32_t e = 0; e < p.nEchoA; ++e) {
            amp[e] = MeanOf(echo, int64_t(p.nPreTrigger) + int64_t(e) * p.nAveA, p.nAveA);
            tau[e] = t0 + (e + 1) * spacing;
            stdDev[e] = sdA;
        }
    }
    if (p.nEchoB > 0) {
        const double sdB = echoSd(p.nAveB);
        const int64_t blockB = int64_t(p.nPreTrigger) + int64_t(p.nEchoA) * p.nAveA;
        for (int32_t e = 0; e < p.nEchoB; ++e) {
            const int32_t at = p.nEchoA + e;
            amp[at] = MeanOf(echo, blockB + int64_t(e) * p.nAveB, p.nAveB);
            // Block b records every k-th echo: the integer product counts echoes.
            const int64_t echoes = int64_t(e + 1) * p.echoStepB;
            tau[at] = t0 + p.nEchoA * spacing + double(echoes) * spacing;
            stdDev[at] = sdB;
        }
    }
    return sd;
}

}  // namespace relaxation

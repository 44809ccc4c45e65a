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

double MeanOf(const double* x, int64_t first, int32_t count) {
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) sum += x[first + i];
    return sum / count;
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
    double sum = 0.0, sumSquares = 0.0;
    for (int32_t i = p.baselineFirst; i <= p.baselineLast; ++i) {
        sum += echo[i];
        sumSquares += echo[i] * echo[i];
    }
    const double mean = sum / n;
    const double meanSquares = sumSquares / n;
    // Rounding can leave a constant baseline a tiny negative variance. A
    // baseline point that is NaN or infinite leaves a variance that is no
    // number: it stays NaN, so that no echo gets a deviation of 0 from it.
    // (An infinity leaves inf - inf, a NaN with its sign bit set: the
    // history shows it as nan all the same.)
    double var = (meanSquares - mean * mean) * n / (n - 1);
    if (var < 0.0) var = 0.0;
    if (std::isnan(var)) var = std::numeric_limits<double>::quiet_NaN();
    const double sd = std::sqrt(var);
    // The variance of an echo mean of n_ave points, from the same samples.
    auto echoSd = [&](int32_t nAve) { return std::sqrt((var / nAve) * (n - 1) / (n - nAve)); };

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

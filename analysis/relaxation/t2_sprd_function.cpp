// qel_t2_sprd: how well a decay resolves its T2 distribution around a target
// T2, for a list of trade-off values between resolution and noise.
#include "core/resolution_analysis.h"
#include "function_waves.h"
#include "relaxation_functions.h"

#include <orvik/analysis_shell.h>
#include <orvik/numerics/finite.h>
#include <orvik/numerics/one_based_arrays.h>
#include <orvik/numerics/sorting.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using orvik::analysis::PrintNotice;
using orvik::analysis::Refuse;
using relaxation::LockedWave;

enum : int {
    kTauWav, kAmpin, kStdDev, kT2In, kT2Target, kTradeoff, kNoiseWeight, kRatio, kShowEigen,
    kWidthOut, kEstimateOut, kNoiseOut, kAvgFuncs,
};

// What the trade-off list asks for: its values generated, or its own values
// sorted ascending and cut before a zero that is not the first value.
struct TradeoffPlan {
    bool generate = false;
    int32_t count = 0;
};

// The plan from the list's values, sorted in place (one-based, count values).
// A list is generated when every value is 0 (not when the sum of their
// squares is: that of values as small as 1e-200 underflows to 0).
TradeoffPlan PlanTradeoff(double* values, int32_t count) {
    TradeoffPlan plan{false, count};
    bool allZero = true;
    for (int32_t i = 1; i <= count && allZero; ++i) allZero = values[i] == 0.0;
    if (allZero) {
        plan.generate = true;
        return plan;
    }
    sort(count, values);
    for (int32_t i = 2; i <= count; ++i) {
        if (values[i] == 0.0) {
            plan.count = i - 1;
            break;
        }
    }
    return plan;
}

}  // namespace

int32_t qel_t2_sprd(FunctionParams& p) {
    WaveHandle tau = p.Wave(kTauWav), ampin = p.Wave(kAmpin), stdDev = p.Wave(kStdDev);
    WaveHandle t2in = p.Wave(kT2In), tradeoff = p.Wave(kTradeoff), widthOut = p.Wave(kWidthOut);
    WaveHandle estimateOut = p.Wave(kEstimateOut), noiseOut = p.Wave(kNoiseOut), avgFuncs = p.Wave(kAvgFuncs);

    if (int32_t err = relaxation::MissingWave(
            {tau, ampin, stdDev, t2in, tradeoff, widthOut, estimateOut, noiseOut, avgFuncs})) {
        return err;
    }
    int32_t code = 0;
    if (relaxation::FailsDoubleCheck(
            {tau, ampin, stdDev, t2in, tradeoff, widthOut, estimateOut, noiseOut, avgFuncs}, code)) {
        return code;
    }

    orvik::Result<int32_t> n = relaxation::OneDimensionalLength(tau);
    if (!n) return n.error();
    orvik::Result<int32_t> length = relaxation::OneDimensionalLength(ampin);
    if (!length) return length.error();
    if (*length != *n) return Refuse("\tqel_t2_sprd: tau and ampin waves have to have same length!!!\r");
    length = relaxation::OneDimensionalLength(stdDev);
    if (!length) return length.error();
    if (*length != *n) return Refuse("\tqel_t2_sprd: tau and stddev waves have to have same length!!!\r");
    orvik::Result<int32_t> m = relaxation::OneDimensionalLength(t2in);
    if (!m) return m.error();
    orvik::Result<int32_t> count = relaxation::OneDimensionalLength(tradeoff);
    if (!count) return count.error();

    orvik::Result<bool> seconds = relaxation::HasSecondsUnits(tau);
    if (!seconds) return seconds.error();
    if (!*seconds) return Refuse("\tqel_t2_sprd expects tau_wav to have the units of s (seconds)!!!\r");
    seconds = relaxation::HasSecondsUnits(t2in);
    if (!seconds) return seconds.error();
    if (!*seconds) return Refuse("\tqel_t2_sprd expects t2in to have the units of s (seconds)!!!\r");
    // The T2 range comes from the grid's first and last values.
    if (*m < 1) return Refuse("\tqel_t2_sprd: t2in has to have at least one point!!!\r");
    // The spread is weighed around the target rate 1/t2_target, and the
    // noise term is one the minimisation keeps small: a target without a
    // rate, or a weight that would reward noise, leaves nothing to analyse.
    const double t2Target = p.Number(kT2Target), noiseWeight = p.Number(kNoiseWeight);
    if (!(std::isfinite(t2Target) && t2Target > 0.0)) {
        return Refuse("\tqel_t2_sprd: t2_target has to be a finite number above 0!!!\r");
    }
    if (!(std::isfinite(noiseWeight) && noiseWeight >= 0.0)) {
        return Refuse("\tqel_t2_sprd: noise_weight has to be a finite number of 0 or above!!!\r");
    }

    // The eigenvalues kept are those whose ratio to the largest is at least
    // ratio; a comparison with NaN is never true, which would keep them all
    // as if 0 were given.
    if (std::isnan(p.Number(kRatio))) return Refuse("\tqel_t2_sprd: ratio has to be a number!!!\r");

    // The T2 range runs between the rates of the grid's first and last
    // values: a value of 0 there (an infinite rate), below 0, infinite or
    // NaN bounds no range the spread integrals can be taken over, and
    // neither do two equal values (a grid of one point).
    {
        LockedWave data;
        if (int32_t err = data.Lock(t2in)) return err;
        const std::vector<double> grid = data.Read(*m);
        for (double end : {grid.front(), grid.back()}) {
            if (!(std::isfinite(end) && end > 0.0)) {
                return Refuse("\tqel_t2_sprd: the first and last values of t2in have to be finite numbers above 0!!!\r");
            }
        }
        if (grid.front() == grid.back()) {
            return Refuse("\tqel_t2_sprd: the first and last values of t2in have to differ!!!\r");
        }
    }
    // The spread integrals over a pair of times are taken for their sum,
    // which a time below 0 can leave below 0, where they have no value.
    {
        LockedWave data;
        if (int32_t err = data.Lock(tau)) return err;
        for (double t : data.Read(*n)) {
            if (t < 0.0) return Refuse("\tqel_t2_sprd: the times of tau_wav have to be 0 or above!!!\r");
        }
    }

    // The work storage and the trade-off list, sorted in a copy, before any
    // wave changes; the engine's storage too, so that a call that cannot
    // have it answers so with every wave as it was.
    DVector tradeoffList(1, *count);
    if (!tradeoffList) return orvik::analysis::kHostErrOutOfMemory;
    DVector ampinCopy(1, *n);
    if (!ampinCopy) return orvik::analysis::kHostErrOutOfMemory;
    {
        LockedWave data;
        if (int32_t err = data.Lock(tradeoff)) return err;
        data.Read(&tradeoffList[1], *count);
    }
    // A value that is no number has no place in the sorted list and gives
    // an averaging function of no numbers.
    if (!AllFinite(tradeoffList.get(), 1, *count)) {
        return Refuse("\tqel_t2_sprd: tradeoff values have to be finite numbers!!!\r");
    }
    const TradeoffPlan plan = PlanTradeoff(tradeoffList.get(), *count);
    const int32_t values = plan.count;
    relaxation::ResolutionWork work;
    if (!work.Allocate(*n, *m, values)) return orvik::analysis::kHostErrOutOfMemory;
    // The averaging functions first: their size, the grid's length times the
    // trade-off count, is the one the host may refuse, and a refusal then
    // leaves every wave as it was.
    if (int32_t err = relaxation::ResizeKeepingType(avgFuncs, *m, values)) return err;
    for (WaveHandle w : {tradeoff, widthOut, estimateOut, noiseOut}) {
        if (int32_t err = relaxation::ResizeKeepingType(w, values)) return err;
    }
    LockedWave tauData, ampinData, stdDevData, t2inData, tradeoffData, widthData, estimateData,
        noiseData, avgData;
    if (int32_t err = relaxation::LockAll({{tau, &tauData},
                                           {ampin, &ampinData},
                                           {stdDev, &stdDevData},
                                           {t2in, &t2inData},
                                           {tradeoff, &tradeoffData},
                                           {widthOut, &widthData},
                                           {estimateOut, &estimateData},
                                           {noiseOut, &noiseData},
                                           {avgFuncs, &avgData}})) {
        return err;
    }

    // The engine works on copies: the waves' data need not be aligned.
    ampinData.Read(&ampinCopy[1], *n);
    const std::vector<double> tauValues = tauData.Read(*n);
    const std::vector<double> stdDevValues = stdDevData.Read(*n);
    // The spread integrals run from the rate of the grid's last value to
    // that of its first: a grid given in descending order is analysed as the
    // same grid ascending, its averaging functions then put back in the
    // grid's order.
    std::vector<double> t2inValues = t2inData.Read(*m);
    const bool descending = t2inValues.front() > t2inValues.back();
    if (descending) std::reverse(t2inValues.begin(), t2inValues.end());
    std::vector<double> tradeoffValues(&tradeoffList[1], &tradeoffList[1] + values);
    std::vector<double> widths(static_cast<size_t>(values)), estimates(widths.size()), noise(widths.size());
    std::vector<double> functions(size_t(*m) * size_t(values));

    relaxation::ResolutionProblem problem;
    problem.n = *n;
    problem.tau = tauValues.data();
    problem.ampin = &ampinCopy[1];
    problem.stddev = stdDevValues.data();
    problem.m = *m;
    problem.t2in = t2inValues.data();
    problem.t2Target = t2Target;
    problem.noiseWeight = noiseWeight;
    problem.ratio = p.Number(kRatio);
    problem.showEigenvalues = relaxation::TruncateNumber(p.Number(kShowEigen)) != 0;
    relaxation::ResolutionResults results;
    results.generate = plan.generate;
    results.count = values;
    results.tradeoff = tradeoffValues.data();
    results.widths = widths.data();
    results.estimates = estimates.data();
    results.noise = noise.data();
    results.averagingFunctions = functions.data();
    relaxation::t2_sprd(problem, results, work);
    if (descending) {
        for (int32_t k = 0; k < values; ++k) {
            std::reverse(functions.begin() + ptrdiff_t(k) * *m, functions.begin() + ptrdiff_t(k + 1) * *m);
        }
    }

    tradeoffData.Write(tradeoffValues.data(), values);
    widthData.Write(widths.data(), values);
    estimateData.Write(estimates.data(), values);
    noiseData.Write(noise.data(), values);
    avgData.Write(functions.data(), *m * values);

    relaxation::UnlockAll({&tauData, &ampinData, &stdDevData, &t2inData, &tradeoffData, &widthData,
                           &estimateData, &noiseData, &avgData});
    relaxation::MarkModified({tradeoff, widthOut, estimateOut, noiseOut, avgFuncs});
    return 0;
}

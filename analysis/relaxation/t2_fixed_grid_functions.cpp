// The T2 fits on the caller's grid as it stands: qel_t2_l2_sml (least
// squares with a searched penalty) and the three linear programs
// qel_t2_l1_flt, qel_t2_l1_mm and qel_t2_l1_mm_bv.
#include "core/linear_programs.h"
#include "core/smoothed_fit.h"
#include "core/solver_notices.h"
#include "decay_waves.h"
#include "function_waves.h"
#include "relaxation_functions.h"

#include <orvik/analysis_shell.h>
#include <orvik/numerics/nnls.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using orvik::analysis::PrintNotice;
using orvik::analysis::Refuse;
using relaxation::LockedWave;

// ---- qel_t2_l2_sml ------------------------------------------------------------------

namespace sml {
// Positions in the parameter list of qel_t2_l2_sml; they have to match its entry in the plug-in's
// table.
enum : int { kTau, kAmpin, kStdDev, kT2In, kAmpOut, kNIterMax, kChi2Min, kChi2Max, kResults };
constexpr int32_t kResultCount = 3;  // chi1, chi2, n_iter
// The texts are matched to the fields of DecayTexts by position: units of the times, units of the
// grid, length of ampin, length of std_dev.
constexpr relaxation::DecayTexts kTexts = {
    "\tqel_t2_l2_sml expects tau_wav to have the units of s (seconds)!!!\r",
    "\tqel_t2_l2_sml expects t2in_wav to have the units of s (seconds)!!!\r",
    "\tqel_t2_l2_sml: tau and ampin waves have to have same length!!!\r",
    "\tqel_t2_l2_sml: tau and std_dev waves have to have same length!!!\r",
};
constexpr const char* kWindowNotice =
    "\tqel_t2_l2_sml: chi2_min and chi2_max have to be numbers, chi2_min at most chi2_max!!!\r";
}  // namespace sml

// ---- the linear programs ------------------------------------------------------------

namespace flt {
// The first five positions agree with those in mm, and RunLinearProgram relies on that: it fetches
// these waves through the flt names for all three programs.
enum : int { kTau, kAmpin, kStdDev, kT2In, kAmpOut, kChi1Max, kResults };
constexpr relaxation::DecayTexts kTexts = {
    "\tqel_t2_l1_flt expects tau_wav to have the units of s (seconds)!!!\r",
    "\tqel_t2_l1_flt expects t2in_wav to have the units of s (seconds)!!!\r",
    "\tqel_t2_l1_flt: tau and ampin waves have to have same length!!!\r",
    "\tqel_t2_l1_flt: tau and std_dev waves have to have same length!!!\r",
};
constexpr const char* kChi1MaxNotice = "\tqel_t2_l1_flt: chi1_max has to be a number!!!\r";
}  // namespace flt

namespace mm {
// qel_t2_l1_mm_bv has var_sum_max before results.
enum : int { kTau, kAmpin, kStdDev, kT2, kAmpOut, kWt, kMaximize, kChi1Max, kVarSumMax };
// The notices in which qel_t2_l1_mm and qel_t2_l1_mm_bv differ, so that one body of code can serve
// both under the right function name.
struct Texts {
    relaxation::DecayTexts decay;
    const char* wtLength;
    const char* chi1Max;
    const char* varSumMax;
    const char* unbounded;
};
// The null pointer fills varSumMax: qel_t2_l1_mm takes no such bound, and that notice is used only
// for the bounded program.
constexpr Texts kMinMaxTexts = {
    {
        "\tqel_t2_l1_mm expects tau_wav to have the units of s (seconds)!!!\r",
        "\tqel_t2_l1_mm expects t2_wav to have the units of s (seconds)!!!\r",
        "\tqel_t2_l1_mm: ampin and tau waves have to have same length!!!\r",
        "\tqel_t2_l1_mm: std_dev and tau waves have to have same length!!!\r",
    },
    "\tqel_t2_l1_mm: t2 and wt waves have to have same length!!!\r",
    "\tqel_t2_l1_mm: chi1_max has to be a number!!!\r",
    nullptr,
    "\tqel_t2_l1_mm: obj has no largest value: an amplitude the data do not see (or a chi1_max of Inf) "
    "lets it grow without end!!!\r",
};
constexpr Texts kBoundedTexts = {
    {
        "\tqel_t2_l1_mm_bv expects tau_wav to have the units of s (seconds)!!!\r",
        "\tqel_t2_l1_mm_bv expects t2_wav to have the units of s (seconds)!!!\r",
        "\tqel_t2_l1_mm_bv: ampin and tau waves have to have same length!!!\r",
        "\tqel_t2_l1_mm_bv: std_dev and tau waves have to have same length!!!\r",
    },
    "\tqel_t2_l1_mm_bv: t2 and wt waves have to have same length!!!\r",
    "\tqel_t2_l1_mm_bv: chi1_max has to be a number!!!\r",
    "\tqel_t2_l1_mm_bv: var_sum_max has to be a number!!!\r",
    "\tqel_t2_l1_mm_bv: obj has no largest value: an amplitude the data do not see (or a chi1_max of Inf) "
    "lets it grow without end!!!\r",
};
}  // namespace mm

// The fit's amplitudes into amp_out and its summary into results, each
// resized first; then the history lines the caller prints in between.
struct OutputWaves {
    // The two handles are set by the caller, while the guards start empty and take their blocks in
    // ResizeAndLock. Write through them only after that call has returned 0.
    WaveHandle ampOut;
    WaveHandle results;
    LockedWave ampData, resultsData;

    int32_t ResizeAndLock(int32_t nt2, int32_t resultCount) {
        // Both waves are resized before either is locked, so the guards see the final data
        // offsets. If the second resize fails, amp_out already has its new size.
        if (int32_t err = relaxation::ResizeKeepingType(ampOut, nt2)) return err;
        if (int32_t err = relaxation::ResizeKeepingType(results, resultCount)) return err;
        return relaxation::LockAll({{ampOut, &ampData}, {results, &resultsData}});
    }
    // Ends a successful fit: the input blocks are released first, then the outputs, and the host
    // is told of the change last. Error returns skip this and leave the release to the guards'
    // destructors.
    void Finish(relaxation::LockedDecay& inputs) {
        inputs.Unlock();
        relaxation::UnlockAll({&ampData, &resultsData});
        relaxation::MarkModified({ampOut, results});
    }
};

// Common body of the three linear programs. The program decides which waves and bounds are read,
// which notices are used and how many results are written; the solving is left to
// LinearProgramFit. The outputs are first touched after the solver's outcome has been accepted.
int32_t RunLinearProgram(FunctionParams& p, relaxation::LinearProgram program) {
    const bool flattest = program == relaxation::LinearProgram::Flattest;
    const bool bounded = program == relaxation::LinearProgram::MinMaxBoundedVariation;
    WaveHandle tau = p.Wave(flt::kTau), ampin = p.Wave(flt::kAmpin), stdDev = p.Wave(flt::kStdDev);
    WaveHandle t2 = p.Wave(flt::kT2In), ampOut = p.Wave(flt::kAmpOut);
    WaveHandle wt = flattest ? nullptr : p.Wave(mm::kWt);
    // results is the last parameter in each of the three lists, but at a different position: 6 for
    // qel_t2_l1_flt, 8 for qel_t2_l1_mm and 9 for qel_t2_l1_mm_bv.
    WaveHandle results = p.Wave(p.Count() - 1);

    int32_t code = 0;
    orvik::Result<relaxation::DecayShape> shape = relaxation::DecayShape{};
    if (flattest) {
        if (int32_t err = relaxation::MissingWave({tau, ampin, t2, ampOut, results, stdDev})) return err;
        // The order of this list decides which wave's type is complained about first when several
        // are wrong. Here std_dev comes last, while in the other branch it follows ampin.
        if (relaxation::FailsDoubleCheck({tau, ampin, t2, ampOut, results, stdDev}, code)) return code;
        shape = relaxation::CheckDecayWaves(tau, ampin, stdDev, t2, flt::kTexts);
        if (!shape) return shape.error();
    } else {
        const mm::Texts& texts = bounded ? mm::kBoundedTexts : mm::kMinMaxTexts;
        if (int32_t err = relaxation::MissingWave({tau, ampin, stdDev, t2, wt, ampOut, results})) return err;
        if (relaxation::FailsDoubleCheck({tau, ampin, stdDev, t2, wt, ampOut, results}, code)) return code;
        shape = relaxation::CheckDecayWaves(tau, ampin, stdDev, t2, texts.decay);
        if (!shape) return shape.error();
        orvik::Result<int32_t> nWt = relaxation::OneDimensionalLength(wt);
        if (!nWt) return nWt.error();
        // Each T2 value needs one weight, and nt2 weights are copied further down, so the lengths
        // have to be equal.
        if (*nWt != shape->nt2) return Refuse("%s", texts.wtLength);
    }

    // A bound that is not a number bounds nothing the solver can hold.
    relaxation::LinearProgramBounds bounds;
    // chi1_max is at position 5 for qel_t2_l1_flt but at 7 for the others, where wt and maximize
    // come before it.
    bounds.chi1Max = flattest ? p.Number(flt::kChi1Max) : p.Number(mm::kChi1Max);
    // Read only for the bounded program: in qel_t2_l1_mm the same position, 8, holds the results
    // wave.
    if (bounded) bounds.varSumMax = p.Number(mm::kVarSumMax);
    const mm::Texts& texts = bounded ? mm::kBoundedTexts : mm::kMinMaxTexts;
    // Only not-a-number is refused here. An infinite bound passes and may lead to the unbounded
    // outcome tested after the run.
    if (std::isnan(bounds.chi1Max)) return Refuse("%s", flattest ? flt::kChi1MaxNotice : texts.chi1Max);
    if (bounded && std::isnan(bounds.varSumMax)) return Refuse("%s", texts.varSumMax);

    relaxation::LinearProgramFit fit(program, shape->nDat, shape->nt2);
    // Storage is obtained before any block is locked or output resized, so running out of memory
    // leaves the waves unchanged.
    if (!fit.Allocate()) return orvik::analysis::kHostErrOutOfMemory;
    relaxation::LockedDecay inputs;
    if (int32_t err = inputs.Lock(tau, ampin, t2, stdDev, *shape)) return err;
    // Declared outside the branch because bounds.wt points into this vector and has to stay valid
    // through fit.Run.
    std::vector<double> weights;
    if (!flattest) {
        // The guard lives only in this branch, so wt gets its state back before the solver starts;
        // the solver uses the copy.
        LockedWave wtData;
        if (int32_t err = wtData.Lock(wt)) return err;
        weights = wtData.Read(shape->nt2);
        bounds.wt = weights.data();
        // Truncation makes 1.9 count as 1, while 0.5, -0.5 and not-a-number count as 0.
        bounds.maximize = relaxation::TruncateNumber(p.Number(mm::kMaximize));
    }

    fit.Run(inputs.Data(), inputs.Grid(), bounds);
    const relaxation::LinearProgramOutcome o = fit.Outcome();
    // No largest sum: the outputs stay as they were rather than hold the
    // target's amplitudes as if they were one.
    if (o.unbounded) return Refuse("%s", texts.unbounded);
    // Amplitudes that break the bound they were solved under are no fit:
    // the outputs stay as they were.
    if (o.boundBroken) {
        return Refuse("\t%s: the solver's amplitudes break a bound they were solved under (chi1 = %g for "
                      "chi1_max %g): a T2 whose kernel is near 1e-9 of the largest at every time leaves it too "
                      "few digits!!!\r",
                      flattest ? "qel_t2_l1_flt" : bounded ? "qel_t2_l1_mm_bv" : "qel_t2_l1_mm", o.chi1,
                      bounds.chi1Max);
    }

    // Only the handles are given; the two empty initialisers leave the guards without a block.
    OutputWaves out{ampOut, results, {}, {}};
    const int32_t resultCount = bounded ? 4 : 3;
    if (int32_t err = out.ResizeAndLock(shape->nt2, resultCount)) return err;
    if (flattest) {
        PrintNotice("\tchi1 = %8g\r", o.chi1);
        PrintNotice("\tchi2 = %8g\r", o.chi2);
        PrintNotice("\tvar_sum = %8g\r", o.varSum);
        relaxation::PrintDcl1Iterations(o.iterations, o.limit);
        // The amplitudes are one-based, hence the + 1: with three T2 values, elements 1 to 3 go to
        // points 0 to 2 of the wave.
        out.ampData.Write(o.amplitudes + 1, shape->nt2);
        const double summary[] = {o.chi1, o.chi2, o.varSum};
        out.resultsData.Write(summary, resultCount);
    } else {
        out.ampData.Write(o.amplitudes + 1, shape->nt2);
        PrintNotice("\tchi1 = \t%8g\r", o.chi1);
        PrintNotice("\tchi2 = \t%8g\r", o.chi2);
        PrintNotice("\tobj = \t%8g\r", o.obj);
        if (bounded) PrintNotice("\tvar_sum = \t%8g\r", o.varSum);
        relaxation::PrintDcl1Iterations(o.iterations, o.limit);
        // Four values are prepared for both programs, but resultCount limits the copy:
        // qel_t2_l1_mm writes the first three and leaves out the variation sum.
        const double summary[] = {o.chi1, o.chi2, o.obj, o.varSum};
        out.resultsData.Write(summary, resultCount);
    }
    out.Finish(inputs);
    return 0;
}

}  // namespace

// Runs the penalty search between chi2_min and chi2_max on the caller's grid, then writes one
// amplitude per T2 value and a summary of chi1, chi2 and the iteration count. A refusal or an
// allocation failure leaves the outputs as they were.
int32_t qel_t2_l2_sml(FunctionParams& p) {
    WaveHandle tau = p.Wave(sml::kTau), ampin = p.Wave(sml::kAmpin), stdDev = p.Wave(sml::kStdDev);
    WaveHandle t2in = p.Wave(sml::kT2In), ampOut = p.Wave(sml::kAmpOut), results = p.Wave(sml::kResults);

    if (int32_t err = relaxation::MissingWave({tau, ampin, t2in, ampOut, results, stdDev})) return err;
    int32_t code = 0;
    if (relaxation::FailsDoubleCheck({tau, ampin, t2in, ampOut, results, stdDev}, code)) return code;
    orvik::Result<relaxation::DecayShape> shape =
        relaxation::CheckDecayWaves(tau, ampin, stdDev, t2in, sml::kTexts);
    if (!shape) return shape.error();
    // The search ends when chi2 lies in the window: one that is no window
    // could never be met.
    const double chi2Min = p.Number(sml::kChi2Min), chi2Max = p.Number(sml::kChi2Max);
    // Written as a negated comparison so that not-a-number in either bound is refused too. Equal
    // bounds pass, and 2 with 1 is refused.
    if (!(chi2Min <= chi2Max)) return Refuse("%s", sml::kWindowNotice);

    relaxation::SmoothedFit fit(shape->nDat, shape->nt2);
    if (!fit.Allocate()) return orvik::analysis::kHostErrOutOfMemory;
    relaxation::LockedDecay inputs;
    if (int32_t err = inputs.Lock(tau, ampin, t2in, stdDev, *shape)) return err;

    // The number is made an int32_t first and then capped: 1e12 becomes 2147483646 before the
    // comparison with kMostWeightSearchSteps. Not-a-number gives a limit of 0.
    const int32_t nIterMax = std::min(relaxation::TruncateNumber(p.Number(sml::kNIterMax)), kMostWeightSearchSteps);
    fit.Run(inputs.Data(), inputs.Grid(), nIterMax, chi2Min, chi2Max);
    const relaxation::SmoothedOutcome o = fit.Outcome();

    OutputWaves out{ampOut, results, {}, {}};
    if (int32_t err = out.ResizeAndLock(shape->nt2, sml::kResultCount)) return err;
    PrintNotice("\tchi1 = \t%8g\r", o.chi1);
    PrintNotice("\tchi2 =\t%8g\r", o.chi2);
    // The cast makes the argument match %ld, whatever the width of long on the platform.
    PrintNotice("\tn_iter = \t%ld\r", long(o.nIter));
    out.ampData.Write(o.amplitudes + 1, shape->nt2);
    // The order is fixed for readers of the results wave, which holds doubles, so the iteration
    // count is converted.
    const double summary[sml::kResultCount] = {o.chi1, o.chi2, double(o.nIter)};
    out.resultsData.Write(summary, sml::kResultCount);
    out.Finish(inputs);
    return 0;
}

int32_t qel_t2_l1_flt(FunctionParams& p) {
    return RunLinearProgram(p, relaxation::LinearProgram::Flattest);
}

int32_t qel_t2_l1_mm(FunctionParams& p) { return RunLinearProgram(p, relaxation::LinearProgram::MinMax); }

// Choosing this program is what makes RunLinearProgram read var_sum_max and write a fourth result,
// the variation sum.
int32_t qel_t2_l1_mm_bv(FunctionParams& p) {
    return RunLinearProgram(p, relaxation::LinearProgram::MinMaxBoundedVariation);
}

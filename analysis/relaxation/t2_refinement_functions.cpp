// qel_t2_l1 and qel_t2_l2: non-negative T2 distributions on a grid refined
// between passes, in the L1 and the least-squares sense, with an optional
// offset.
#include "core/refinement_fits.h"
#include "core/solver_notices.h"
#include "decay_waves.h"
#include "function_waves.h"
#include "relaxation_functions.h"

#include <orvik/analysis_shell.h>

#include <type_traits>

namespace {

using orvik::analysis::PrintNotice;
using relaxation::LockedWave;

// Parameters in declaration order.
enum : int {
    // The values are the indices handed to p.Wave and p.Number, from 0 for kTau to 8 for kResults,
    // so inserting one in the middle shifts those after it.
    kTau, kAmpin, kStdDev, kT2In, kT2Out, kAmpOut, kNIterMax, kOffsetFlag, kResults,
};

constexpr int32_t kResultCount = 4;  // chi1, chi2, offset, n_iter

// The texts are matched by position: units of tau, units of t2in, length of ampin, length of
// std_dev.
constexpr relaxation::DecayTexts kL1Texts = {
    "\tqel_t2_l1 expects tau to have the units of s (seconds)!!!\r",
    "\tqel_t2_l1 expects t2in to have the units of s (seconds)!!!\r",
    "\tqel_t2_l1: ampin and tau waves have to have same length!!!\r",
    "\tqel_t2_l1: std_dev and tau waves have to have same length!!!\r",
};
constexpr relaxation::DecayTexts kL2Texts = {
    "\tqel_t2_l2 expects tau to have the units of s (seconds)!!!\r",
    "\tqel_t2_l2 expects t2in to have the units of s (seconds)!!!\r",
    "\tqel_t2_l2: ampin and tau waves have to have same length!!!\r",
    "\tqel_t2_l2: std_dev and tau waves have to have same length!!!\r",
};

// Shared body of both functions; Fit supplies Allocate, Run and Outcome. The checks, the
// allocation and the fit itself come before the first change to an output wave, because the length
// of the refined grid is known only after Run.
template <class Fit>
int32_t RunRefinement(FunctionParams& p, const relaxation::DecayTexts& texts) {
    WaveHandle tau = p.Wave(kTau), ampin = p.Wave(kAmpin), stdDev = p.Wave(kStdDev);
    WaveHandle t2in = p.Wave(kT2In), t2Out = p.Wave(kT2Out), ampOut = p.Wave(kAmpOut);
    WaveHandle results = p.Wave(kResults);

    if (int32_t err = relaxation::MissingWave({tau, ampin, t2in, t2Out, ampOut, results, stdDev})) return err;
    int32_t code = 0;
    // The bool only tells that a check failed; the value to hand back to the host arrives in code.
    if (relaxation::FailsDoubleCheck({tau, ampin, t2in, t2Out, ampOut, results, stdDev}, code)) return code;
    orvik::Result<relaxation::DecayShape> shape = relaxation::CheckDecayWaves(tau, ampin, stdDev, t2in, texts);
    if (!shape) return shape.error();

    Fit fit(shape->nDat, shape->nt2);
    // Allocation is a step apart from construction, so a shortage of memory becomes a host error
    // while no wave is locked or changed.
    if (!fit.Allocate()) return orvik::analysis::kHostErrOutOfMemory;
    relaxation::LockedDecay inputs;
    if (int32_t err = inputs.Lock(tau, ampin, t2in, stdDev, *shape)) return err;

    fit.Run(inputs.Data(), inputs.Grid(), relaxation::TruncateNumber(p.Number(kNIterMax)),
            relaxation::TruncateNumber(p.Number(kOffsetFlag)));
    const relaxation::RefinementOutcome o = fit.Outcome();

    // The grid's units with the other outputs, once they are worked out.
    if (int32_t err = relaxation::SetSecondsUnits(t2Out)) return err;
    // o.nt2 can differ from shape->nt2, since the passes refine the grid. The three resizes come
    // before LockAll, so the locks are taken on waves of their final size.
    if (int32_t err = relaxation::ResizeKeepingType(t2Out, o.nt2)) return err;
    if (int32_t err = relaxation::ResizeKeepingType(ampOut, o.nt2)) return err;
    if (int32_t err = relaxation::ResizeKeepingType(results, kResultCount)) return err;
    LockedWave t2OutData, ampOutData, resultsData;
    if (int32_t err = relaxation::LockAll(
            {{t2Out, &t2OutData}, {ampOut, &ampOutData}, {results, &resultsData}})) {
        return err;
    }

    PrintNotice("\tchi1 = \t%8g\r", o.chi1);
    PrintNotice("\tchi2 =\t%8g\r", o.chi2);
    PrintNotice("\toffset = \t%8g\r", o.offset);
    PrintNotice("\tn_iter = \t%ld\r", long(o.nIter));
    // Only the L1 instantiation reports solver iterations; for L2 the call is dropped at compile
    // time.
    if constexpr (std::is_same_v<Fit, relaxation::L1RefinementFit>) {
        relaxation::PrintDcl1Iterations(o.solverIterations, o.solverLimit);
    }

    // The outcome's arrays are one-based: element 0 is no result, so o.nt2 values are copied from
    // element 1 on.
    t2OutData.Write(o.grid + 1, o.nt2);
    ampOutData.Write(o.amplitudes + 1, o.nt2);
    // This order is the layout of the results wave. A fifth value needs kResultCount raised with
    // it.
    const double summary[kResultCount] = {o.chi1, o.chi2, o.offset, double(o.nIter)};
    resultsData.Write(summary, kResultCount);

    inputs.Unlock();
    relaxation::UnlockAll({&t2OutData, &ampOutData, &resultsData});
    relaxation::MarkModified({t2Out, ampOut, results});
    return 0;
}

}  // namespace

int32_t qel_t2_l1(FunctionParams& p) { return RunRefinement<relaxation::L1RefinementFit>(p, kL1Texts); }

int32_t qel_t2_l2(FunctionParams& p) { return RunRefinement<relaxation::L2RefinementFit>(p, kL2Texts); }

// qel_t2_svd: a T2 distribution by singular value decomposition of the
// weighted kernel, regularised by a chi-square goal or by ridge regression.
#include "core/svd_inversion.h"
#include "decay_waves.h"
#include "function_waves.h"
#include "relaxation_functions.h"

#include <orvik/analysis_shell.h>

#include <cmath>

namespace {

using relaxation::LockedWave;

enum : int { kTau, kAmpin, kStdDev, kT2In, kAmpOut, kUseRidge, kChiGoal, kRatio, kResults };

constexpr relaxation::DecayTexts kTexts = {
    "\tqel_t2_svd expects tau to have the units of s (seconds)!!!\r",
    "\tqel_t2_svd expects t2in to have the units of s (seconds)!!!\r",
    "\tqel_t2_svd: ampin and tau waves have to have same length!!!\r",
    "\tqel_t2_svd: std_dev and tau waves have to have same length!!!\r",
};

constexpr int32_t kResultCount = 1;  // chi2

}  // namespace

int32_t qel_t2_svd(FunctionParams& p) {
    WaveHandle tau = p.Wave(kTau), ampin = p.Wave(kAmpin), stdDev = p.Wave(kStdDev);
    WaveHandle t2in = p.Wave(kT2In), ampOut = p.Wave(kAmpOut), results = p.Wave(kResults);

    if (int32_t err = relaxation::MissingWave({tau, ampin, t2in, ampOut, results, stdDev})) return err;
    int32_t code = 0;
    if (relaxation::FailsDoubleCheck({tau, ampin, t2in, stdDev, ampOut, results}, code)) return code;
    orvik::Result<relaxation::DecayShape> shape =
        relaxation::CheckDecayWaves(tau, ampin, stdDev, t2in, kTexts);
    if (!shape) return shape.error();
    // Ridge regression looks for the parameter whose misfit is chi_goal, in
    // logarithm: only a finite misfit above 0 can be met.
    const int32_t useRidge = relaxation::TruncateNumber(p.Number(kUseRidge));
    const double chiGoal = p.Number(kChiGoal);
    if (useRidge == relaxation::kUseRidge && !(std::isfinite(chiGoal) && chiGoal > 0.0)) {
        return orvik::analysis::Refuse(
            "\tqel_t2_svd: chi_goal has to be a finite number above 0 for ridge regression!!!\r");
    }
    // The rank cuts compare with ratio and chi_goal; a comparison with NaN
    // is never true, which would keep every component as if 0 were given.
    if (std::isnan(chiGoal)) return orvik::analysis::Refuse("\tqel_t2_svd: chi_goal has to be a number!!!\r");
    if (std::isnan(p.Number(kRatio))) return orvik::analysis::Refuse("\tqel_t2_svd: ratio has to be a number!!!\r");

    relaxation::SvdInversion inversion(shape->nDat, shape->nt2);
    if (!inversion.Allocate()) return orvik::analysis::kHostErrOutOfMemory;
    relaxation::LockedDecay inputs;
    if (int32_t err = inputs.Lock(tau, ampin, t2in, stdDev, *shape)) return err;
    if (int32_t err = relaxation::ResizeKeepingType(ampOut, shape->nt2)) return err;
    if (int32_t err = relaxation::ResizeKeepingType(results, kResultCount)) return err;
    LockedWave ampOutData, resultsData;
    if (int32_t err = relaxation::LockAll({{ampOut, &ampOutData}, {results, &resultsData}})) return err;

    inversion.Run(inputs.Data(), inputs.Grid(), useRidge, chiGoal, p.Number(kRatio));
    const relaxation::SvdOutcome o = inversion.Outcome();
    ampOutData.Write(o.amplitudes + 1, shape->nt2);
    resultsData.Write(&o.chi2, kResultCount);

    inputs.Unlock();
    relaxation::UnlockAll({&ampOutData, &resultsData});
    relaxation::MarkModified({ampOut, results});
    return 0;
}

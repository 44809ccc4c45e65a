// qel_t2_amptau: the decay that a T2 distribution gives at given times.
#include "core/forward_model.h"
#include "function_waves.h"
#include "relaxation_functions.h"

#include <orvik/analysis_shell.h>

#include <vector>

namespace {

using orvik::analysis::Refuse;
using relaxation::LockedWave;

// These are positions in the parameter list, so their order has to match the function's entry in
// the plug-in's table.
enum : int { kTauWav, kT2Res, kAmpRes, kFitWav };

}  // namespace

// Takes the number of times from tau_wav and the number of T2 values from t2_res, computes the
// decay in a separate buffer and copies it to the output wave at the end.
int32_t qel_t2_amptau(FunctionParams& p) {
    WaveHandle tau = p.Wave(kTauWav), t2 = p.Wave(kT2Res), amp = p.Wave(kAmpRes), fit = p.Wave(kFitWav);

    if (int32_t err = relaxation::MissingWave({tau, t2, amp, fit})) return err;
    int32_t code = 0;
    if (relaxation::FailsDoubleCheck({tau, t2, amp, fit}, code)) return code;

    orvik::Result<bool> seconds = relaxation::HasSecondsUnits(tau);
    if (!seconds) return seconds.error();
    if (!*seconds) return Refuse("\tqel_t2_amptau expects tau_wav to have the units of s (seconds)!!!\r");
    seconds = relaxation::HasSecondsUnits(t2);
    if (!seconds) return seconds.error();
    if (!*seconds) return Refuse("\tqel_t2_amptau expects t2_res to have the units of s (seconds)!!!\r");

    orvik::Result<int32_t> nt2 = relaxation::OneDimensionalLength(t2);
    if (!nt2) return nt2.error();
    orvik::Result<int32_t> nDat = relaxation::OneDimensionalLength(tau);
    if (!nDat) return nDat.error();
    // Every T2 value needs its amplitude: a shorter amp_res would be read
    // past its end.
    orvik::Result<int32_t> nAmp = relaxation::TotalPointCount(amp);
    if (!nAmp) return nAmp.error();
    if (*nAmp < *nt2) return Refuse("\tqel_t2_amptau: amp_res has to have at least as many points as t2_res!!!\r");

    // The output is resized only after the checks, so a refused call leaves it as it was. It also
    // comes before locking, so that the guard takes the data offset of the wave as resized.
    if (int32_t err = relaxation::ResizeKeepingType(fit, *nDat)) return err;
    LockedWave tauData, t2Data, ampData, fitData;
    if (int32_t err = relaxation::LockAll({{tau, &tauData}, {t2, &t2Data}, {amp, &ampData}, {fit, &fitData}})) {
        // Blocks locked before the failure are released by the destructors of their guards.
        return err;
    }
    const std::vector<double> tauValues = tauData.Read(*nDat);
    const std::vector<double> t2Values = t2Data.Read(*nt2);
    // Only the first nt2 amplitudes count: with 32 T2 values and 40 amplitudes, the last 8 are
    // ignored.
    const std::vector<double> ampValues = ampData.Read(*nt2);
    std::vector<double> fitValues(static_cast<size_t>(*nDat));
    relaxation::MultiExponentialDecay(tauValues.data(), *nDat, t2Values.data(), ampValues.data(), *nt2,
                                      fitValues.data());
    fitData.Write(fitValues.data(), *nDat);

    relaxation::UnlockAll({&tauData, &t2Data, &ampData, &fitData});
    relaxation::MarkModified({fit});
    return 0;
}

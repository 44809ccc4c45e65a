// qel_t2_cpmg: a raw CPMG echo-train record reduced to the echo times,
// amplitudes and standard deviations that the T2 fits take.
#include "core/cpmg_reduction.h"
#include "function_waves.h"
#include "relaxation_functions.h"

#include <orvik/analysis_shell.h>

#include <vector>

namespace {

using orvik::analysis::PrintNotice;
using orvik::analysis::Refuse;
using relaxation::CpmgBaselineProblem;
using relaxation::CpmgParameterProblem;
using relaxation::LockedWave;

// Positions in the parameter list: the record comes first, then the three outputs, and the
// parameter wave last.
enum : int { kEchoWav, kTauOut, kAmpinOut, kStdDevOut, kParamWav };

// The parameters, read from a locked block that gets its state back at once.
int32_t ReadParameters(WaveHandle paramWav, double* values) {
    // The guard is local, so its destructor restores the block on both returns. The caller's array
    // has to hold kCpmgParameterCount values.
    LockedWave params;
    if (int32_t err = params.Lock(paramWav)) return err;
    params.Read(values, relaxation::kCpmgParameterCount);
    return 0;
}

}  // namespace

// Works in three stages: read and check the parameters, size the outputs for the echoes, then
// reduce a copy of the record into buffers that are written back. The refusals all come before the
// first output is touched.
int32_t qel_t2_cpmg(FunctionParams& p) {
    WaveHandle echo = p.Wave(kEchoWav), tauOut = p.Wave(kTauOut), ampOut = p.Wave(kAmpinOut);
    WaveHandle sdOut = p.Wave(kStdDevOut), paramWav = p.Wave(kParamWav);

    if (int32_t err = relaxation::MissingWave({echo, tauOut, ampOut, sdOut, paramWav})) return err;
    int32_t code = 0;
    if (relaxation::FailsDoubleCheck({echo, tauOut, ampOut, sdOut, paramWav}, code)) return code;
    orvik::Result<int32_t> nDat = relaxation::OneDimensionalLength(echo);
    if (!nDat) return nDat.error();

    // The parameters are read only when they are all there.
    orvik::Result<int32_t> nParams = relaxation::TotalPointCount(paramWav);
    if (!nParams) return nParams.error();
    // The total over all dimensions is tested, so the parameters may also come as a matrix; points
    // beyond the needed count are not read.
    if (*nParams < relaxation::kCpmgParameterCount) {
        return Refuse("\tqel_t2_cpmg: param_wav has to have at least 11 points!!!\r");
    }
    double values[relaxation::kCpmgParameterCount];
    if (int32_t err = ReadParameters(paramWav, values)) return err;
    relaxation::CpmgParameters params;
    // This call fills params, which the length and baseline checks below rely on, so it has to
    // stay ahead of them.
    switch (relaxation::ReadCpmgParameters(values, params)) {
    case CpmgParameterProblem::CountOutOfRange:
        return Refuse("\tqel_t2_cpmg: counts in param_wav have to lie between 0 and 2147483647!!!\r");
    case CpmgParameterProblem::NoPointsPerEcho:
        return Refuse("\tqel_t2_cpmg: n_ave_a and n_ave_b have to be at least 1 for a block with echoes!!!\r");
    case CpmgParameterProblem::None:
        break;
    }

    // The record is checked against the echoes before the outputs are
    // sized for them: a record that cannot give them leaves the outputs as
    // they were.
    if (*nDat < params.RecordLength()) {
        // By the sum in the notice, 10 points before the trigger, 100 echoes of 4 points and 50
        // echoes of 8 points need 10 + 400 + 400 = 810 points. A longer record is accepted.
        return Refuse("\tn_dat < (n_pre_trigger+n_ave_a*n_echo_a+n_ave_b*n_echo_b)!!!\r");
    }
    switch (relaxation::CheckCpmgBaseline(params, *nDat)) {
    case CpmgBaselineProblem::Range:
        return Refuse("\tqel_t2_cpmg: the baseline range has to lie inside echo_wav and hold at least 2 points!!!\r");
    case CpmgBaselineProblem::TooFewForBlockA:
        return Refuse("\tqel_t2_cpmg: the baseline has to hold more points than n_ave_a!!!\r");
    case CpmgBaselineProblem::TooFewForBlockB:
        return Refuse("\tqel_t2_cpmg: the baseline has to hold more points than n_ave_b!!!\r");
    case CpmgBaselineProblem::None:
        break;
    }

    const int32_t echoes = params.Echoes();
    for (WaveHandle w : {tauOut, ampOut, sdOut}) {
        // A failure here or in the units request below returns at once, and outputs already
        // resized keep their new size.
        if (int32_t err = relaxation::ResizeKeepingType(w, echoes)) return err;
    }
    // The T2 fits refuse times whose units are not exactly "s", so this lets tau_out go straight
    // into them.
    if (int32_t err = relaxation::SetSecondsUnits(tauOut)) return err;

    LockedWave echoData, tauData, ampData, sdData;
    // Locking waits until the outputs have their final size, because each guard keeps the data
    // offset it reads now.
    if (int32_t err = relaxation::LockAll(
            {{echo, &echoData}, {tauOut, &tauData}, {ampOut, &ampData}, {sdOut, &sdData}})) {
        return err;
    }
    const std::vector<double> record = echoData.Read(*nDat);
    // amp and sd take their size from tau, which works because tau is declared first in the same
    // statement.
    std::vector<double> tau(static_cast<size_t>(echoes)), amp(tau.size()), sd(tau.size());
    const double baselineSd = relaxation::ReduceEchoTrain(record.data(), params, tau.data(), amp.data(), sd.data());
    tauData.Write(tau.data(), echoes);
    ampData.Write(amp.data(), echoes);
    sdData.Write(sd.data(), echoes);
    // The baseline deviation is only printed; none of the output waves receives it as a value of
    // its own.
    PrintNotice("\tBaseline standard deviation was %8g\r", baselineSd);

    relaxation::UnlockAll({&echoData, &tauData, &ampData, &sdData});
    relaxation::MarkModified({tauOut, ampOut, sdOut});
    return 0;
}

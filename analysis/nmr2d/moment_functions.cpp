// The radial moment sums and their displays as the host calls them. Unlike
// the pair operations they leave the result slot as the host passed it until
// they have a result, check only dimension 0's units, and do not poll.
#include "bidim_functions.h"
#include "bidim_notices.h"
#include "matrix_waves.h"
#include "radial_moments.h"

#include <orvik/analysis_waves.h>

namespace bidim {

namespace {

using orvik::analysis::LockedWaveData;
using orvik::analysis::MissingWave;
using orvik::analysis::Refuse;
using orvik::analysis::WaveTypeStop;

constexpr size_t kUnitsBuffer = 32;

// What a moment function does with the locked spectrum: a sum for the
// result slot, or a display written into the matrix.
enum class Kind { Sum, Show };

// The common course: checks, the spectrum's axes, the block locked around
// `work`, which returns the value for the result slot.
template <class Work>
int32_t RunOnSpectrum(FunctionParams& p, Kind kind, Work&& work) {
    WaveHandle wave = p.Wave(0);
    if (Stop stop = MissingWave({wave})) return *stop;
    if (Stop stop = WaveTypeStop(wave)) return *stop;
    Spectrum s;
    if (Stop stop = ReadMatrixSizes(wave, &s.m.n0, &s.m.n1)) return *stop;
    char units0[kUnitsBuffer] = {};
    if (Stop stop = ReadMomentAxes(wave, &s.dim0, &s.dim1, units0)) return *stop;
    if (!IsHertz(units0)) {
        return Refuse(kNoticeMomentUnits);
    }

    LockedWaveData data;
    if (Stop stop = LockMatrices(data, {wave}, s.m.n0, s.m.n1, &s.m)) return *stop;
    const double result = work(s);
    p.SetResult(result);
    data.Restore();
    if (kind == Kind::Show) MarkWaveModified(wave);
    return 0;
}

}  // namespace

// qel_delta_sq(spectrum, half width in kHz, radial exponent, angular order)
int32_t qel_delta_sq(FunctionParams& p) {
    return RunOnSpectrum(p, Kind::Sum, [&](const Spectrum& s) {
        return DeltaSquare(s, p.Number(1), p.Number(2), p.Number(3));
    });
}

// qel_delta_ci(spectrum, radius in kHz, radial exponent, angular order)
int32_t qel_delta_ci(FunctionParams& p) {
    return RunOnSpectrum(p, Kind::Sum, [&](const Spectrum& s) {
        return DeltaCircle(s, p.Number(1), p.Number(2), p.Number(3));
    });
}

// qel_gw_delta(spectrum, ring radius in kHz, ring width in kHz, ring
// exponent, angular order)
int32_t qel_gw_delta(FunctionParams& p) {
    return RunOnSpectrum(p, Kind::Sum, [&](const Spectrum& s) {
        return RingDelta(s, p.Number(1), p.Number(2), p.Number(3), p.Number(4));
    });
}

// qel_gw_show: the ring weight, as qel_gw_delta.
int32_t qel_gw_show(FunctionParams& p) {
    return RunOnSpectrum(p, Kind::Show, [&](const Spectrum& s) {
        ShowRing(s, p.Number(1), p.Number(2), p.Number(3), p.Number(4));
        return 0.0;
    });
}

// qel_rw_sq_show: the square window's weight, as qel_delta_sq.
int32_t qel_rw_sq_show(FunctionParams& p) {
    return RunOnSpectrum(p, Kind::Show, [&](const Spectrum& s) {
        ShowSquare(s, p.Number(1), p.Number(2), p.Number(3));
        return 0.0;
    });
}

// qel_rw_ci_show: the circle's weight, as qel_delta_ci.
int32_t qel_rw_ci_show(FunctionParams& p) {
    return RunOnSpectrum(p, Kind::Show, [&](const Spectrum& s) {
        ShowCircle(s, p.Number(1), p.Number(2), p.Number(3));
        return 0.0;
    });
}

}  // namespace bidim

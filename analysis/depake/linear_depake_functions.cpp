// The five de-Pake-ing functions by linear inversion: qel_depake_svd_f,
// qel_depake_nnls_f, qel_depake_dcl1_f, qel_depake_nnls_sml_f and
// qel_depake_dcl1_flt_f. They share their checks and their way to the
// outputs; only the solver differs.
#include "linear_depake.h"
#include "quenlo_functions.h"
#include "spectrum_waves.h"

#include <orvik/analysis_waves.h>
#include <orvik/numeric_conversion.h>
#include <orvik/numerics/finite.h>
#include <orvik/numerics/nnls.h>
#include <orvik/waves.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace quenlo {

namespace {

using orvik::analysis::LockedWaveData;
using orvik::analysis::MissingWave;
using orvik::analysis::Refuse;
using orvik::analysis::WaveTypeStop;

enum : int { kPakeSpectrum = 0, kDepaked = 1, kStdDev = 2 };

// Which name the Hz notice gives: the SVD function its own, the four others
// qel_depake_nnls_f.
enum class NoticeName { Svd, Nnls };

// The waves and axes of one call, once the common checks have passed.
struct LinearCall {
    WaveHandle pakeSpectrum, depaked, stdDev, results;
    LinearProblem problem{};
};

// The points of a spectrum of these functions: a one-dimensional wave, or
// one of no points, which the host keeps without dimensions and which is
// refused below with the functions' own notice (not 10003, whose text asks
// for another number of dimensions).
orvik::Result<int32_t> SpectrumPoints(WaveHandle wave) {
    orvik::Result<orvik::analysis::WaveShape> shape = orvik::analysis::ReadWaveShape(wave);
    if (!shape) return orvik::Err(shape.error());
    if (shape->dimensions == 0) return 0;
    return OneDimensionalLength(wave);
}

// Steps 2 to 7 of the common preparation: a stop, or the call.
Stop CheckLinearWaves(FunctionParams& p, int resultsIndex, NoticeName name, LinearCall& call) {
    call.pakeSpectrum = p.Wave(kPakeSpectrum);
    call.depaked = p.Wave(kDepaked);
    call.stdDev = p.Wave(kStdDev);
    call.results = p.Wave(resultsIndex);
    if (Stop stop = MissingWave({call.pakeSpectrum, call.depaked, call.stdDev, call.results})) return stop;
    for (WaveHandle w : {call.pakeSpectrum, call.depaked, call.stdDev, call.results}) {
        if (Stop stop = WaveTypeStop(w)) return stop;
    }
    orvik::Result<int32_t> m = SpectrumPoints(call.pakeSpectrum);
    if (!m) return m.error();
    orvik::Result<int32_t> sdLength = SpectrumPoints(call.stdDev);
    if (!sdLength) return sdLength.error();
    if (*sdLength != *m) return Refuse("std_dev and pake_spec have to have same number of points\r");
    orvik::Result<int32_t> n = SpectrumPoints(call.depaked);
    if (!n) return n.error();
    const char* hzNotice = name == NoticeName::Svd
                               ? "qel_depake_svd_f works only for spectra (Hz as units)!!!\r"
                               : "qel_depake_nnls_f works only for spectra (Hz as units)!!!\r";
    AxisScaling axes[2];
    const WaveHandle spectra[2] = {call.pakeSpectrum, call.depaked};
    for (int i = 0; i < 2; ++i) {
        orvik::Result<AxisScaling> axis = ReadAxis(spectra[i], 0);
        if (!axis) return axis.error();
        orvik::Result<Units> units = ReadUnits(spectra[i], 0);
        if (!units) return units.error();
        if (!units->Is(kSpectrumUnits)) return Refuse("%s", hzNotice);
        axes[i] = *axis;
    }
    // A problem without data points or without unknowns has nothing to
    // solve, and the solvers' tableaus would have no room.
    if (*m < 1 || *n < 1) {
        return Refuse("%s", name == NoticeName::Svd
                                ? "qel_depake_svd_f requires pake_spec and depaked_spec with points!!!\r"
                                : "qel_depake_nnls_f requires pake_spec and depaked_spec with points!!!\r");
    }
    call.problem.m = *m;
    call.problem.pakeDx = axes[0].delta;
    call.problem.pakeX0 = axes[0].offset;
    call.problem.n = *n;
    call.problem.dx = axes[1].delta;
    call.problem.x0 = axes[1].offset;
    return std::nullopt;
}

// An axis whose offset and delta place its points: an offset or delta that
// is NaN or infinite places none.
bool AxisPlacesPoints(double dx, double x0) { return std::isfinite(dx) && std::isfinite(x0 / dx); }

// Steps 9 to 12 around the solver: lock the three spectra, refuse standard
// deviations that cannot weight an equation, size and lock `results`, solve
// (x straight into depaked_spec), write the figures, restore, mark. `solve`
// gets the problem (with its data) and x, and gives the figures.
template <class Solve>
int32_t SolveAndWrite(LinearCall& call, int32_t resultCount, Solve solve) {
    LockedWaveData spectra;
    if (int32_t err = spectra.Lock({call.pakeSpectrum, call.depaked, call.stdDev})) return err;
    const WaveValues pakeSpectrum(spectra, 0, call.problem.m), depaked(spectra, 1, call.problem.n),
        stdDev(spectra, 2, call.problem.m);
    call.problem.pakeSpectrum = pakeSpectrum.get();
    call.problem.stdDev = stdDev.get();
    if (!UsableStandardDeviations(call.problem.stdDev, call.problem.m)) {
        return Refuse("std_dev has to be a number other than 0 at every point\r");
    }
    // A point that is no finite number is no equation the solvers can meet:
    // they would give a finite spectrum beside a chi of NaN.
    for (int32_t i = 0; i < call.problem.m; ++i) {
        if (!std::isfinite(call.problem.pakeSpectrum[i])) {
            return Refuse("pake_spec has to be a finite number at every point\r");
        }
    }
    if (int32_t err = Resize(call.results, resultCount)) return err;
    LockedWaveData results;
    if (int32_t err = results.Lock({call.results})) return err;
    // An axis that places no point (an offset that is NaN, say) places no
    // line of the spectrum and no point of the powder pattern: every kernel
    // value and every misfit would be NaN, and a solver would give zeros or
    // junk beside them. The spectrum is NaN throughout, as the patterns are,
    // and so is every figure.
    const LinearProblem& axes = call.problem;
    std::vector<double> figures;
    if (AxisPlacesPoints(axes.pakeDx, axes.pakeX0) && AxisPlacesPoints(axes.dx, axes.x0)) {
        figures = solve(call.problem, depaked.get());
    } else {
        FillNaN(depaked.get(), 0, axes.n - 1);
        figures.assign(size_t(resultCount), std::numeric_limits<double>::quiet_NaN());
    }
    depaked.Commit();
    std::vector<double> out(size_t(resultCount), 0.0);
    for (size_t k = 0; k < out.size() && k < figures.size(); ++k) out[k] = figures[k];
    results.Write(0, out.data(), resultCount);
    results.Restore();
    spectra.Restore();
    MarkWaveModified(call.depaked);
    MarkWaveModified(call.results);
    return 0;
}

}  // namespace

int32_t qel_depake_svd_f(FunctionParams& p) {
    enum : int { kUseRidge = 3, kChiGoal = 4, kRatio = 5, kResults = 6 };
    const int32_t use_ridge = TruncateHeldToInt32(p.Number(kUseRidge));
    const double chi_goal = p.Number(kChiGoal), ratio = p.Number(kRatio);
    p.SetResult(0);
    LinearCall call;
    if (Stop stop = CheckLinearWaves(p, kResults, NoticeName::Svd, call)) return *stop;
    // Ridge regression looks for the parameter whose misfit is chi_goal, in
    // logarithm: only a finite misfit above 0 can be met.
    if (use_ridge == 1 && !(std::isfinite(chi_goal) && chi_goal > 0.0)) {
        return Refuse("qel_depake_svd_f: chi_goal has to be a finite number above 0 for ridge regression!!!\r");
    }
    // A NaN compares with no singular value and no misfit: it would keep
    // every component rather than choose any.
    if (use_ridge != 1 && std::isnan(chi_goal)) {
        return Refuse("qel_depake_svd_f: chi_goal has to be a number!!!\r");
    }
    if (std::isnan(ratio)) return Refuse("qel_depake_svd_f: ratio has to be a number!!!\r");
    SvdDepake solver;
    if (!solver.Allocate(call.problem.m, call.problem.n)) return orvik::analysis::kHostErrOutOfMemory;
    return SolveAndWrite(call, 1, [&](const LinearProblem& problem, double* x) {
        return solver.Solve(problem, use_ridge, chi_goal, ratio, x);
    });
}

int32_t qel_depake_nnls_f(FunctionParams& p) {
    enum : int { kResults = 3 };
    p.SetResult(0);
    LinearCall call;
    if (Stop stop = CheckLinearWaves(p, kResults, NoticeName::Nnls, call)) return *stop;
    NnlsDepake solver;
    if (!solver.Allocate(call.problem.m, call.problem.n)) return orvik::analysis::kHostErrOutOfMemory;
    return SolveAndWrite(call, 2,
                         [&](const LinearProblem& problem, double* x) { return solver.Solve(problem, x); });
}

int32_t qel_depake_dcl1_f(FunctionParams& p) {
    enum : int { kResults = 3 };
    p.SetResult(0);
    LinearCall call;
    if (Stop stop = CheckLinearWaves(p, kResults, NoticeName::Nnls, call)) return *stop;
    Dcl1Depake solver;
    if (!solver.Allocate(call.problem.m, call.problem.n)) return orvik::analysis::kHostErrOutOfMemory;
    return SolveAndWrite(call, 2,
                         [&](const LinearProblem& problem, double* x) { return solver.Solve(problem, x); });
}

int32_t qel_depake_nnls_sml_f(FunctionParams& p) {
    enum : int { kMostSteps = 3, kChi2Min = 4, kChi2Max = 5, kResults = 6 };
    const int32_t n_iter_max = std::min(TruncateHeldToInt32(p.Number(kMostSteps)), kMostWeightSearchSteps);
    const double chi2_min = p.Number(kChi2Min), chi2_max = p.Number(kChi2Max);
    p.SetResult(0);
    LinearCall call;
    if (Stop stop = CheckLinearWaves(p, kResults, NoticeName::Nnls, call)) return *stop;
    // The search ends when chi2 lies in the window: one that is no window
    // could never be met.
    if (!(chi2_min <= chi2_max)) {
        return Refuse(
            "qel_depake_nnls_sml_f: chi2_min and chi2_max have to be numbers, chi2_min at most chi2_max!!!\r");
    }
    NnlsSmoothDepake solver;
    if (!solver.Allocate(call.problem.m, call.problem.n)) return orvik::analysis::kHostErrOutOfMemory;
    return SolveAndWrite(call, 3, [&](const LinearProblem& problem, double* x) {
        return solver.Solve(problem, n_iter_max, chi2_min, chi2_max, x);
    });
}

int32_t qel_depake_dcl1_flt_f(FunctionParams& p) {
    enum : int { kChi1Max = 3, kResults = 4 };
    const double chi1_max = p.Number(kChi1Max);
    p.SetResult(0);
    LinearCall call;
    if (Stop stop = CheckLinearWaves(p, kResults, NoticeName::Nnls, call)) return *stop;
    // A bound that is not a number bounds nothing the solver can hold.
    if (std::isnan(chi1_max)) return Refuse("qel_depake_dcl1_flt_f: chi1_max has to be a number!!!\r");
    Dcl1FlatDepake solver;
    if (!solver.Allocate(call.problem.m, call.problem.n)) return orvik::analysis::kHostErrOutOfMemory;
    return SolveAndWrite(call, 3, [&](const LinearProblem& problem, double* x) {
        return solver.Solve(problem, chi1_max, x);
    });
}

}  // namespace quenlo

// The Pake-pattern functions: an oriented spectrum (x in Hz, 0 Hz at its
// centre) into its 1-D or 2-D powder pattern.
#include "doublet_kernel.h"
#include "powder_engines.h"
#include "quenlo_functions.h"
#include "shared_notices.h"
#include "spectrum_waves.h"
#include "whole_numbers.h"

#include <orvik/analysis_waves.h>
#include <orvik/numerics/one_based_arrays.h>
#include <orvik/waves.h>

namespace quenlo {

namespace {

using orvik::analysis::LockedWaveData;
using orvik::analysis::MissingWave;
using orvik::analysis::WaveTypeStop;

// Declared parameters (from 0) shared by the five functions.
enum : int { kSpectrum = 0, kPattern = 1, kIterations = 2, kEllips = 3 };

// The engine each 1-D grid function runs.
enum class GridPattern { Plain, Ellipsoidal };

// What the five functions share up to the output's own treatment: the
// missing-wave and type checks, the input's length, axis and units.
struct PakeInput {
    int32_t n = 0;
    AxisScaling axis;
};

// Steps 2 (after the caller's own first step), 4 to 7: a stop, or the input.
// `outputMustBeOneDimensional` reads the output's dimension count as well.
Stop CheckPakeWaves(WaveHandle spectrum, WaveHandle output, bool outputMustBeOneDimensional,
                    PakeInput& in, int32_t* outputLength) {
    if (Stop stop = WaveTypeStop(spectrum)) return stop;
    if (Stop stop = WaveTypeStop(output)) return stop;
    orvik::Result<int32_t> n = OneDimensionalLength(spectrum);
    if (!n) return n.error();
    in.n = *n;
    if (outputMustBeOneDimensional) {
        orvik::Result<int32_t> length = OneDimensionalLength(output);
        if (!length) return length.error();
        *outputLength = *length;
    }
    orvik::Result<AxisScaling> axis = ReadAxis(spectrum, 0);
    if (!axis) return axis.error();
    in.axis = *axis;
    orvik::Result<Units> units = ReadUnits(spectrum, 0);
    if (!units) return units.error();
    if (!units->Is(kSpectrumUnits)) {
        PrintPakeUnitsNotice();
        return 0;
    }
    return std::nullopt;
}

// The orientation count of a grid function: below 2 gives the notice and
// the default; there is no upper limit.
int32_t OrientationCount(double requested) {
    const int32_t n_iter = TruncateToLong(requested);
    if (n_iter >= 2) return n_iter;
    PrintOrientationCountNotice();
    return kDefaultOrientations;
}

int32_t GridPatternFunction(FunctionParams& p, GridPattern kind) {
    const double ellips = kind == GridPattern::Ellipsoidal ? p.Number(kEllips) : 0.0;
    const double requested = p.Number(kIterations);
    p.SetResult(0);
    const WaveHandle spectrum = p.Wave(kSpectrum), pattern = p.Wave(kPattern);
    if (Stop stop = MissingWave({spectrum, pattern})) return *stop;
    const int32_t n_iter = OrientationCount(requested);
    PakeInput in;
    int32_t patternLength = 0;
    if (Stop stop = CheckPakeWaves(spectrum, pattern, true, in, &patternLength)) return *stop;
    if (int32_t err = WriteDimensionUnits(pattern, 0, kSpectrumUnits)) return err;
    if (patternLength != in.n) {
        if (int32_t err = Resize(pattern, in.n)) return err;
    }
    if (int32_t err = WriteAxis(pattern, 0, in.axis)) return err;
    LockedWaveData data;
    if (int32_t err = data.Lock({spectrum, pattern})) return err;
    // An engine that cannot get its work storage has printed the allocator's
    // notice; the output keeps its new size and scaling.
    const WaveValues input(data, 0, in.n), output(data, 1, in.n);
    if (kind == GridPattern::Plain) {
        pake_engine(n_iter, input.get(), output.get(), in.n, in.axis.delta, in.axis.offset);
    } else {
        pake_ellips_engine(n_iter, input.get(), output.get(), in.n, in.axis.delta, in.axis.offset, ellips);
    }
    output.Commit();
    data.Restore();
    MarkWaveModified(pattern);
    return 0;
}

// A 2-D pattern is n x n whatever it was, with the spectrum's units and
// scaling in both dimensions.
int32_t PrepareSquarePattern(WaveHandle pattern2d, const PakeInput& in) {
    if (int32_t err = Resize(pattern2d, in.n, in.n)) return err;
    for (int32_t d = 0; d < 2; ++d) {
        if (int32_t err = WriteDimensionUnits(pattern2d, d, kSpectrumUnits)) return err;
    }
    for (int32_t d = 0; d < 2; ++d) {
        if (int32_t err = WriteAxis(pattern2d, d, in.axis)) return err;
    }
    return 0;
}

}  // namespace

int32_t qel_pake_f(FunctionParams& p) { return GridPatternFunction(p, GridPattern::Plain); }

int32_t qel_pake_ellips_f(FunctionParams& p) { return GridPatternFunction(p, GridPattern::Ellipsoidal); }

int32_t qel_pake2d_short_f(FunctionParams& p) {
    const double requested = p.Number(kIterations);
    p.SetResult(0);
    const WaveHandle spectrum = p.Wave(kSpectrum), pattern2d = p.Wave(kPattern);
    if (Stop stop = MissingWave({spectrum, pattern2d})) return *stop;
    const int32_t n_iter = OrientationCount(requested);
    PakeInput in;
    if (Stop stop = CheckPakeWaves(spectrum, pattern2d, false, in, nullptr)) return *stop;
    if (int32_t err = PrepareSquarePattern(pattern2d, in)) return err;
    LockedWaveData data;
    if (int32_t err = data.Lock({spectrum, pattern2d})) return err;
    const WaveValues input(data, 0, in.n), output(data, 1, int64_t(in.n) * in.n);
    pake2d_engine(n_iter, input.get(), output.get(), in.n, in.axis.delta, in.axis.offset);
    output.Commit();
    data.Restore();
    MarkWaveModified(pattern2d);
    return 0;
}

int32_t qel_pake_f_nomue(FunctionParams& p) {
    p.SetResult(0);
    const WaveHandle spectrum = p.Wave(kSpectrum), pattern = p.Wave(kPattern);
    if (Stop stop = MissingWave({spectrum, pattern})) return *stop;
    PakeInput in;
    int32_t patternLength = 0;
    if (Stop stop = CheckPakeWaves(spectrum, pattern, true, in, &patternLength)) return *stop;
    if (int32_t err = WriteDimensionUnits(pattern, 0, kSpectrumUnits)) return err;
    // The pattern keeps its own length and axis and is sampled there.
    orvik::Result<AxisScaling> outAxis = ReadAxis(pattern, 0);
    if (!outAxis) return outAxis.error();
    LockedWaveData data;
    if (int32_t err = data.Lock({spectrum, pattern})) return err;
    const WaveValues input(data, 0, in.n), output(data, 1, patternLength);
    pake_kernel_vector(input.get(), in.n, in.axis.delta, in.axis.offset, output.get(), patternLength,
                       outAxis->delta, outAxis->offset);
    output.Commit();
    data.Restore();
    MarkWaveModified(pattern);
    return 0;
}

int32_t qel_pake2d_long_f(FunctionParams& p) {
    p.SetResult(0);
    const WaveHandle spectrum = p.Wave(kSpectrum), pattern2d = p.Wave(kPattern);
    if (Stop stop = MissingWave({spectrum, pattern2d})) return *stop;
    PakeInput in;
    if (Stop stop = CheckPakeWaves(spectrum, pattern2d, false, in, nullptr)) return *stop;
    if (int32_t err = PrepareSquarePattern(pattern2d, in)) return err;
    DVector pattern(0, in.n - 1);
    if (!pattern) return 0;
    LockedWaveData data;
    if (int32_t err = data.Lock({spectrum, pattern2d})) return err;
    const WaveValues input(data, 0, in.n), output(data, 1, int64_t(in.n) * in.n);
    pake_kernel_vector(input.get(), in.n, in.axis.delta, in.axis.offset, pattern.get(), in.n, in.axis.delta,
                       in.axis.offset);
    // The product of the 1-D pattern with itself.
    double* out = output.get();
    for (int32_t i = 0; i < in.n; ++i) {
        for (int32_t j = 0; j < in.n; ++j) out[int64_t(i) * in.n + j] = pattern[j] * pattern[i];
    }
    output.Commit();
    data.Restore();
    MarkWaveModified(pattern2d);
    return 0;
}

}  // namespace quenlo

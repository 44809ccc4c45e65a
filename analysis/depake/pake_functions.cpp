// The Pake-pattern functions: an oriented spectrum (x in Hz, 0 Hz at its
// centre) into its 1-D or 2-D powder pattern.
#include "doublet_kernel.h"
#include "powder_engines.h"
#include "quenlo_functions.h"
#include "shared_notices.h"
#include "spectrum_waves.h"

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

// The most points a square pattern's work storage can hold: a spectrum
// longer than its square root (46340 points) cannot have one.
constexpr int64_t kLargestSquare = 2147483647 / 8;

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
    if (!units->Is(kSpectrumUnits)) return RefusePakeUnits();
    return std::nullopt;
}

// The spectrum's data, read into work storage that the engines write their
// pattern next to: the pattern is worked out before the output changes, so
// that a call whose work storage cannot be had leaves the output as it was.
// Empty (after the allocator's notice) when it cannot be had.
DVector ReadSpectrum(WaveHandle spectrum, int32_t n, int32_t* error) {
    DVector values(0, n - 1);
    if (!values) return values;
    LockedWaveData data;
    if ((*error = data.Lock({spectrum})) != 0) return DVector();
    data.Read(0, values.get(), n);
    return values;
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
    int32_t err = 0;
    const DVector input = ReadSpectrum(spectrum, in.n, &err);
    if (err != 0) return err;
    DVector output(0, in.n - 1);
    if (!input || !output) return orvik::analysis::kHostErrOutOfMemory;
    const int32_t status =
        kind == GridPattern::Plain
            ? pake_engine(n_iter, input.get(), output.get(), in.n, in.axis.delta, in.axis.offset)
            : pake_ellips_engine(n_iter, input.get(), output.get(), in.n, in.axis.delta, in.axis.offset, ellips);
    if (status == kEngineNoStorage) return orvik::analysis::kHostErrOutOfMemory;
    if (status == kEngineStopped) orvik::analysis::PrintUserBreak();

    if ((err = WriteDimensionUnits(pattern, 0, kSpectrumUnits)) != 0) return err;
    if (patternLength != in.n) {
        if ((err = Resize(pattern, in.n)) != 0) return err;
    }
    if ((err = WriteAxis(pattern, 0, in.axis)) != 0) return err;
    LockedWaveData data;
    if ((err = data.Lock({pattern})) != 0) return err;
    data.Write(0, output.get(), in.n);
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
    int32_t err = 0;
    if (int64_t(in.n) * in.n > kLargestSquare) return orvik::analysis::kHostErrOutOfMemory;
    if ((err = HostCanHoldSquare(pattern2d, in.n)) != 0) return err;
    const DVector input = ReadSpectrum(spectrum, in.n, &err);
    if (err != 0) return err;
    const int64_t points = int64_t(in.n) * in.n;
    if (!input || points > kLargestSquare) return orvik::analysis::kHostErrOutOfMemory;
    DVector output(0, int32_t(points) - 1);
    if (!output) return orvik::analysis::kHostErrOutOfMemory;
    const int32_t status = pake2d_engine(n_iter, input.get(), output.get(), in.n, in.axis.delta, in.axis.offset);
    if (status == kEngineNoStorage) return orvik::analysis::kHostErrOutOfMemory;
    if (status == kEngineStopped) orvik::analysis::PrintUserBreak();
    if ((err = PrepareSquarePattern(pattern2d, in)) != 0) return err;
    LockedWaveData data;
    if ((err = data.Lock({pattern2d})) != 0) return err;
    data.Write(0, output.get(), int32_t(points));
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
    int32_t err = 0;
    if (int64_t(in.n) * in.n > kLargestSquare) return orvik::analysis::kHostErrOutOfMemory;
    if ((err = HostCanHoldSquare(pattern2d, in.n)) != 0) return err;
    const DVector input = ReadSpectrum(spectrum, in.n, &err);
    if (err != 0) return err;
    DVector pattern(0, in.n - 1);
    if (!input || !pattern || int64_t(in.n) * in.n > kLargestSquare) return orvik::analysis::kHostErrOutOfMemory;
    pake_kernel_vector(input.get(), in.n, in.axis.delta, in.axis.offset, pattern.get(), in.n, in.axis.delta,
                       in.axis.offset);
    if ((err = PrepareSquarePattern(pattern2d, in)) != 0) return err;
    LockedWaveData data;
    if ((err = data.Lock({pattern2d})) != 0) return err;
    const WaveValues output(data, 0, int64_t(in.n) * in.n);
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

// qel_mft and qel_mconvolve as the host calls them.
#include "bidim_functions.h"
#include "bidim_notices.h"
#include "line_fft.h"
#include "matrix_waves.h"

#include <orvik/analysis_waves.h>
#include <orvik/numerics/one_based_arrays.h>

#include <algorithm>
#include <cmath>

namespace bidim {

namespace {

using orvik::analysis::LockedWaveData;
using orvik::analysis::MissingWave;
using orvik::analysis::Refuse;
using orvik::analysis::WaveTypeStop;

// Units are read into buffers of the host's name size.
constexpr size_t kUnitsBuffer = 32;

// The units, then the zero-frequency position, of one of the convolution's
// matrices (sizes n0 x n1 are the spectrum's).
Stop CheckConvolutionAxes(WaveHandle wave, int32_t n0, int32_t n1, const char* zeroNotice) {
    Scaling dim0, dim1;
    char units0[kUnitsBuffer] = {}, units1[kUnitsBuffer] = {};
    if (Stop stop = ReadConvolutionAxes(wave, &dim0, &dim1, units0, units1)) return stop;
    if (!IsHertz(units0) || !IsHertz(units1)) {
        return Refuse(kNoticeConvolveUnits);
    }
    if (!ZeroFrequencyAtMiddle(n0, dim0.delta, dim0.offset) || !ZeroFrequencyAtMiddle(n1, dim1.delta, dim1.offset)) {
        return Refuse("%s", zeroNotice);
    }
    return std::nullopt;
}

}  // namespace

// qel_mft(real part, imaginary part, dimension, direction)
int32_t qel_mft(FunctionParams& p) {
    p.SetResult(0);
    const Along along = AlongOf(p.Number(2));
    const double directionNumber = p.Number(3);
    const int32_t direction = TruncateHeldToInt32(directionNumber);
    WaveHandle re = p.Wave(0), im = p.Wave(1);

    if (Stop stop = MissingWave({re, im})) return *stop;
    if (Stop stop = WaveTypeStop(re)) return *stop;
    if (Stop stop = WaveTypeStop(im)) return *stop;
    int32_t n0 = 0, n1 = 0;
    if (Stop stop = ReadPairSizes("qel_mft", re, im, &n0, &n1)) return *stop;
    const int32_t length = LineLength({nullptr, n0, n1}, along);
    if (along != Along::Neither && !IsTransformLength(length)) {
        return Refuse(kNoticeTransformLength, "qel_mft");
    }
    // NaN would be cut to 0, a transform with no turn that only reorders the
    // points. (An infinity counts as the 32-bit range's end, as every count.)
    if (std::isnan(directionNumber)) return Refuse(kNoticeDirectionNumber);

    LockedWaveData data;
    Matrix reData, imData;
    if (Stop stop = LockMatrices(data, {re, im}, n0, n1, &reData, &imData)) return *stop;
    if (along != Along::Neither) {
        DVector w(1, 2 * length);
        // Without a work line the allocator's notice stands; the blocks are
        // restored and the data left as they were.
        if (!w) return orvik::analysis::kHostErrOutOfMemory;
        ReportStoppedPass(TransformLines(reData, imData, along, direction, w.get()), "lines");
    }
    data.Restore();
    MarkWaveModified(im);
    MarkWaveModified(re);
    return 0;
}

// qel_mconvolve(spectrum, convolution matrix)
int32_t qel_mconvolve(FunctionParams& p) {
    p.SetResult(0);
    WaveHandle spectrum = p.Wave(0), kernel = p.Wave(1);

    if (Stop stop = MissingWave({spectrum, kernel})) return *stop;
    if (Stop stop = WaveTypeStop(spectrum)) return *stop;
    if (Stop stop = WaveTypeStop(kernel)) return *stop;
    int32_t n0 = 0, n1 = 0;
    if (Stop stop = ReadPairSizes("qel_mconvolve", spectrum, kernel, &n0, &n1)) return *stop;
    if (!IsTransformLength(n0) || !IsTransformLength(n1)) {
        return Refuse(kNoticeTransformLength, "qel_mconvolve");
    }
    if (Stop stop = CheckConvolutionAxes(spectrum, n0, n1, kNoticeSpectrumZero)) return *stop;
    if (Stop stop = CheckConvolutionAxes(kernel, n0, n1, kNoticeKernelZero)) return *stop;

    // Work storage before the blocks are locked; what was obtained is
    // released on every way out.
    const int32_t count = n0 * n1;
    DVector si(1, count);
    if (!si) return orvik::analysis::kHostErrOutOfMemory;
    DVector kr(1, count);
    if (!kr) return orvik::analysis::kHostErrOutOfMemory;
    DVector ki(1, count);
    if (!ki) return orvik::analysis::kHostErrOutOfMemory;
    DVector w(1, 2 * std::max(n0, n1));
    if (!w) return orvik::analysis::kHostErrOutOfMemory;

    LockedWaveData data;
    Matrix s, k;
    if (Stop stop = LockMatrices(data, {spectrum, kernel}, n0, n1, &s, &k)) return *stop;
    if (Convolve(s, k, {&si[1], &kr[1], &ki[1], w.get()})) orvik::analysis::PrintUserBreak();
    data.Restore();
    MarkWaveModified(spectrum);
    return 0;
}

}  // namespace bidim

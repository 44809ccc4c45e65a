// qel_nnls and qel_prob2chi2: the shared numerics' non-negative least
// squares and chi-square root as functions of the command language.
#include "relaxation_functions.h"

#include <orvik/analysis_waves.h>
#include <orvik/numerics/nnls.h>
#include <orvik/numerics/one_based_arrays.h>
#include <orvik/numerics/special_functions.h>

#include <limits>

namespace {

using orvik::analysis::LockedWaveData;
using orvik::analysis::MissingWave;
using orvik::analysis::PrintNotice;
using orvik::analysis::Refuse;
using orvik::analysis::Stop;
using orvik::analysis::WaveTypeStop;

// Error 10004 has no text in the plug-ins' error list: the host shows its
// own for an unknown item.
constexpr int32_t kErrMatrixNotTwoDimensional = 10004;

Stop NnlsWaveChecks(WaveHandle matrix, WaveHandle xOut, WaveHandle vecb, int32_t* m, int32_t* n) {
    if (Stop stop = MissingWave({matrix, xOut, vecb})) return stop;
    for (WaveHandle w : {matrix, xOut, vecb})
        if (Stop stop = WaveTypeStop(w)) return stop;
    orvik::Result<orvik::analysis::WaveShape> a = orvik::analysis::ReadWaveShape(matrix);
    if (!a) return a.error();
    if (a->dimensions != 2) return kErrMatrixNotTwoDimensional;
    *m = a->sizes[0];
    *n = a->sizes[1];
    orvik::Result<orvik::analysis::WaveShape> b = orvik::analysis::ReadWaveShape(vecb);
    if (!b) return b.error();
    if (b->dimensions != 1) return orvik::analysis::kErrWrongDimensions;
    if (b->sizes[0] != *m) return Refuse("\tqel_nnls requires vecb to have same number of rows as matrix!!!\r");
    return std::nullopt;
}

}  // namespace

// qel_nnls(matrix, x_out, vecb): x_out >= 0 minimising |matrix x_out - vecb|.
// The result slot is not written.
int32_t qel_nnls(FunctionParams& p) {
    WaveHandle matrix = p.Wave(0), xOut = p.Wave(1), vecb = p.Wave(2);
    int32_t m = 0, n = 0;
    if (Stop stop = NnlsWaveChecks(matrix, xOut, vecb, &m, &n)) return *stop;

    // The work storage before x_out is sized: a call that cannot have it
    // leaves x_out as it was. The solution goes through x: a one-dimensional
    // wave of the oldest header keeps its data off the 8-byte boundary.
    constexpr int32_t kOutOfMemory = orvik::analysis::kHostErrOutOfMemory;
    DMatrix a(1, n, 1, m);
    if (!a) return kOutOfMemory;
    DVector b(1, m);
    if (!b) return kOutOfMemory;
    DVector x(1, n);
    if (!x) return kOutOfMemory;
    DVector w(1, n);
    if (!w) return kOutOfMemory;
    DVector zz(1, m);
    if (!zz) return kOutOfMemory;
    LVector index(1, n);
    if (!index) return kOutOfMemory;
    const int32_t xSizes[kMaxWaveDimensions] = {n, 0, 0, 0};
    if (int32_t err = ResizeWaveDimensions(xOut, kKeepNumType, xSizes)) return err;

    LockedWaveData data;
    if (int32_t err = data.Lock({matrix, xOut, vecb})) return err;
    // Column j of the matrix (contiguous in the wave) is row j of a.
    for (int32_t j = 1; j <= n; ++j) data.Read(0, &a[j][1], m, int64_t(j - 1) * m);
    data.Read(2, &b[1], m);
    data.Read(1, &x[1], n);
    double rnorm = 0.0;
    switch (NNLS(a.get(), m, m, n, b.get(), x.get(), rnorm, w.get(), zz.get(), index.get())) {
    case NnlsBadDimensions:
        PrintNotice("\tNNLS failure!!! Bad array dimensions!!!\r");
        break;
    case NnlsTooManyIterations:
        PrintNotice("\tNNLS failure!!! Iteration count exceeded!!!\r");
        break;
    default:
        break;
    }
    data.Write(1, &x[1], n);
    data.Restore();
    MarkWaveModified(xOut);
    return 0;
}

// qel_prob2chi2(deg_free, probab): the chi-square value whose lower-tail
// probability with deg_free degrees of freedom is probab. Out of range
// arguments leave the result as the host passed it and answer 10006; a value
// that is not a number lies in no range and is refused as out of it. So is
// a deg_free too large for the root finder, after the shared numerics'
// notice: the value is then no chi-square.
int32_t qel_prob2chi2(FunctionParams& p) {
    const double degFree = p.Number(0);
    const double probab = p.Number(1);
    if (!(probab >= 0.0)) return Refuse("\tProbab has to be >= 0.0!!!\r");
    if (probab > 1.0) return Refuse("\tProbab has to be <= 1.0!!!\r");
    if (probab == 1.0) {
        p.SetResult(std::numeric_limits<double>::infinity());  // 1 / (1 - probab)
        return 0;
    }
    if (!(degFree >= 1.0)) return Refuse("\tdeg_free has to be >= 1!!!\r");
    double x = 0.0;
    if (zriddr(degFree, probab, x) != 0) return orvik::analysis::kErrNotComputed;
    p.SetResult(x);
    return 0;
}

// The line operations as the host calls them: qel_mbc, qel_mbr, qel_mef,
// qel_mls and qel_mph on a matrix pair (real part, imaginary part).
//
// Each sets its result to 0 first, refuses missing waves (2), checks the
// type of both parts (101, or the shared notice), needs two two-dimensional
// parts of equal sizes (10003, or a notice), checks its own ranges against
// the lines the selector walks, and then works on the locked blocks. A
// selector that is neither 1 nor 2 does nothing to the data; the function
// still restores, marks both parts modified and returns 0.
#include "bidim_functions.h"
#include "bidim_notices.h"
#include "line_operations.h"
#include "matrix_waves.h"

#include <orvik/analysis_waves.h>
#include <orvik/numerics/one_based_arrays.h>

#include <cmath>

namespace bidim {

namespace {

using orvik::analysis::LockedWaveData;
using orvik::analysis::MissingWave;
using orvik::analysis::Refuse;
using orvik::analysis::WaveTypeStop;

// Declared parameters shared by the pair operations.
constexpr int kRealPart = 0;
constexpr int kImaginaryPart = 1;

// The checks every pair operation makes, up to the sizes.
struct PairCall {
    WaveHandle re = nullptr, im = nullptr;
    int32_t n0 = 0, n1 = 0;
};

Stop CheckPairTypes(const PairCall& call) {
    if (Stop stop = MissingWave({call.re, call.im})) return stop;
    if (Stop stop = WaveTypeStop(call.re)) return stop;
    return WaveTypeStop(call.im);
}

// Restores the blocks and marks the imaginary part, then the real part; a
// pass the user stopped says how far it got.
int32_t Finish(LockedWaveData& data, const PairCall& call, const PassDone& pass, const char* what = "lines") {
    ReportStoppedPass(pass, what);
    data.Restore();
    MarkWaveModified(call.im);
    MarkWaveModified(call.re);
    return 0;
}

PairCall PairOf(const FunctionParams& p) { return {p.Wave(kRealPart), p.Wave(kImaginaryPart)}; }

}  // namespace

// qel_mbc(real part, imaginary part, ends, dimension, a, b)
int32_t qel_mbc(FunctionParams& p) {
    p.SetResult(0);
    const int32_t a = LinePosition(p.Number(4));
    const int32_t b = LinePosition(p.Number(5));
    const int32_t first = a < b ? a : b;
    const int32_t last = a < b ? b : a;
    const int32_t ends = TruncateHeldToInt32(p.Number(2));
    const Along along = AlongOf(p.Number(3));

    PairCall call = PairOf(p);
    if (Stop stop = CheckPairTypes(call)) return *stop;
    if (Stop stop = ReadPairSizes("qel_mbc", call.re, call.im, &call.n0, &call.n1)) return *stop;
    const int32_t length = LineLength({nullptr, call.n0, call.n1}, along);
    if (along != Along::Neither && !BaselineRangeFits(first, last, length)) {
        return Refuse(kNoticeBaselineRange, length - 1);
    }

    LockedWaveData data;
    Matrix re, im;
    if (Stop stop = LockMatrices(data, {call.re, call.im}, call.n0, call.n1, &re, &im)) return *stop;
    return Finish(data, call, CorrectBaseline(re, im, along, first, last, BothEndsUsed(along, ends)));
}

// qel_mbr(real part, imaginary part, broadening vector, dimension)
int32_t qel_mbr(FunctionParams& p) {
    p.SetResult(0);
    const Along along = AlongOf(p.Number(3));
    PairCall call = PairOf(p);
    WaveHandle vector = p.Wave(2);

    if (Stop stop = MissingWave({call.re, call.im, vector})) return *stop;
    if (Stop stop = CheckPairTypes(call)) return *stop;
    if (Stop stop = WaveTypeStop(vector)) return *stop;
    if (Stop stop = ReadPairSizes("qel_mbr", call.re, call.im, &call.n0, &call.n1)) return *stop;
    orvik::Result<orvik::analysis::WaveShape> shape = orvik::analysis::ReadWaveShape(vector);
    if (!shape) return shape.error();
    const int32_t points = shape->sizes[0];
    if (along == Along::Dimension1 && points != call.n1) {
        return Refuse(kNoticeBroadeningT1);
    }
    if (along == Along::Dimension0 && points != call.n0) {
        return Refuse(kNoticeBroadeningT2);
    }

    // The vector is read through a copy: a one-dimensional wave of the oldest
    // header keeps its data off the 8-byte boundary.
    DVector v;
    if (along != Along::Neither) {
        v = DVector(0, points - 1);
        if (!v) return orvik::analysis::kHostErrOutOfMemory;
    }
    LockedWaveData data;
    Matrix re, im;
    if (Stop stop = LockMatrices(data, {call.re, call.im, vector}, call.n0, call.n1, &re, &im)) return *stop;
    PassDone pass;
    if (along != Along::Neither) {
        data.Read(2, &v[0], points);
        pass = Broaden(re, im, along, &v[0]);
    }
    return Finish(data, call, pass);
}

// qel_mef(real part, imaginary part, dimension, point count)
int32_t qel_mef(FunctionParams& p) {
    p.SetResult(0);
    const Along along = AlongOf(p.Number(2));
    const int32_t n = LinePosition(p.Number(3));
    PairCall call = PairOf(p);

    if (Stop stop = CheckPairTypes(call)) return *stop;
    // Before the dimension count is looked at.
    if (n < 1) {
        return Refuse(kNoticeFillCount);
    }
    if (Stop stop = ReadPairSizes("qel_mef", call.re, call.im, &call.n0, &call.n1)) return *stop;
    const int32_t length = LineLength({nullptr, call.n0, call.n1}, along);
    if (along != Along::Neither && !FillCountFits(n, length)) {
        if (length / 2 < 1) return Refuse(kNoticeFillLine);
        return Refuse(kNoticeFillRange, length / 2);
    }

    LockedWaveData data;
    Matrix re, im;
    if (Stop stop = LockMatrices(data, {call.re, call.im}, call.n0, call.n1, &re, &im)) return *stop;
    return Finish(data, call, FillFromMiddle(re, im, along, n));
}

// qel_mls(real part, imaginary part, dimension, shift)
int32_t qel_mls(FunctionParams& p) {
    p.SetResult(0);
    const Along along = AlongOf(p.Number(2));
    const int32_t k = LinePosition(p.Number(3));
    PairCall call = PairOf(p);

    if (Stop stop = CheckPairTypes(call)) return *stop;
    if (Stop stop = ReadPairSizes("qel_mls", call.re, call.im, &call.n0, &call.n1)) return *stop;
    const int32_t length = LineLength({nullptr, call.n0, call.n1}, along);
    if (along != Along::Neither && !ShiftFits(k, length)) {
        return Refuse(kNoticeShiftRange, length);
    }

    LockedWaveData data;
    Matrix re, im;
    if (Stop stop = LockMatrices(data, {call.re, call.im}, call.n0, call.n1, &re, &im)) return *stop;
    return Finish(data, call, ShiftLeft(re, im, along, k));
}

// qel_mph(real part, imaginary part, phase)
int32_t qel_mph(FunctionParams& p) {
    p.SetResult(0);
    const double phi = p.Number(2);
    PairCall call = PairOf(p);

    if (Stop stop = CheckPairTypes(call)) return *stop;
    if (Stop stop = ReadPairSizes("qel_mph", call.re, call.im, &call.n0, &call.n1)) return *stop;
    // cos and sin of NaN or of an infinity are NaN: every element would go.
    if (!std::isfinite(phi)) return Refuse(kNoticePhaseNumber);

    LockedWaveData data;
    Matrix re, im;
    if (Stop stop = LockMatrices(data, {call.re, call.im}, call.n0, call.n1, &re, &im)) return *stop;
    return Finish(data, call, CorrectPhase(re, im, phi), "elements");
}

}  // namespace bidim

// qel_sim2d_fid, qel_sim2d_ft and qel_sim2d_ft_nomue: 2-D exchange spectra
// from two inputs of equal length on one axis. Their notices call them
// "qel_sim_diff".
#include "exchange_simulation.h"
#include "powder_engines.h"
#include "quenlo_functions.h"
#include "shared_notices.h"
#include "spectrum_waves.h"

#include <orvik/analysis_waves.h>
#include <orvik/numeric_conversion.h>
#include <orvik/waves.h>

namespace quenlo {

namespace {

using orvik::analysis::LockedWaveData;
using orvik::analysis::MissingWave;
using orvik::analysis::Refuse;
using orvik::analysis::WaveTypeStop;

enum : int { kSpectrum2d = 0, kFirst = 1, kSecond = 2, kOrders = 3 };
// qel_sim2d_fid and qel_sim2d_ft go on with the orientation count, then the
// diffusion factor; qel_sim2d_ft_nomue has the factor right after the orders.
enum : int { kGridOrientations = 4, kGridDiffusion = 5, kNoGridDiffusion = 4 };

// The most values a result's work storage can hold (a block of at most
// 2^31 bytes): two inputs longer than 16383 points have no m x m result.
constexpr int64_t kLargestResult = 2147483647 / 8;

// The notices of one kind of input.
struct InputKind {
    const char* units;
    const char* lengthNotice;
    const char* scalingNotice;
    const char* unitsNotice;
};

constexpr InputKind kDecays{
    kDecayUnits,
    "qel_sim_diff requires fid_t1 and fid_t2 to have the same number of points!!!\r",
    "qel_sim_diff requires fid_t1 and fid_t2 to have the same scaling and units!!!\r",
    "qel_sim_diff expects the units of fid_t1 and fid_t2 to be in s!!!\r",
};
constexpr InputKind kSpectra{
    kSpectrumUnits,
    "qel_sim_diff requires spec1 and spec2 to have the same number of points!!!\r",
    "qel_sim_diff requires spec1 and spec2 to have the same scaling and units!!!\r",
    "qel_sim_diff expects the units of spec1 and spec2 to be in Hz!!!\r",
};

struct ExchangeInputs {
    int32_t m = 0;
    AxisScaling axis;  // the first input's
    Units units;       // the first input's x units
};

// Steps 2 to 5 and 7 to 9, common to the three functions: a stop, or the
// inputs. Nothing is changed: spectrum2d is resized and given the first
// input's scaling and units only once its values are worked out
// (PrepareOutput), so that a call refused here leaves it as it was.
Stop CheckExchange(WaveHandle spectrum2d, WaveHandle first, WaveHandle second, const InputKind& kind,
                   ExchangeInputs& in) {
    if (Stop stop = MissingWave({spectrum2d, first, second})) return stop;
    for (WaveHandle w : {spectrum2d, first, second}) {
        if (Stop stop = WaveTypeStop(w)) return stop;
    }
    orvik::Result<int32_t> m1 = OneDimensionalLength(first);
    if (!m1) return m1.error();
    orvik::Result<int32_t> m2 = OneDimensionalLength(second);
    if (!m2) return m2.error();
    if (*m1 != *m2) return Refuse("%s", kind.lengthNotice);
    in.m = *m1;
    orvik::Result<AxisScaling> axis1 = ReadAxis(first, 0);
    if (!axis1) return axis1.error();
    orvik::Result<AxisScaling> axis2 = ReadAxis(second, 0);
    if (!axis2) return axis2.error();
    orvik::Result<Units> units1 = ReadUnits(first, 0);
    if (!units1) return units1.error();
    orvik::Result<Units> units2 = ReadUnits(second, 0);
    if (!units2) return units2.error();
    if (!(*axis1 == *axis2) || !(*units1 == *units2)) return Refuse("%s", kind.scalingNotice);
    if (!units1->Is(kind.units)) return Refuse("%s", kind.unitsNotice);
    in.axis = *axis1;
    in.units = *units1;
    return std::nullopt;
}

// Steps 6 and 10: spectrum2d made m x m, with the first input's scaling and
// units in both dimensions.
int32_t PrepareOutput(WaveHandle spectrum2d, const ExchangeInputs& in) {
    orvik::Result<orvik::analysis::WaveShape> shape = orvik::analysis::ReadWaveShape(spectrum2d);
    if (!shape) return shape.error();
    if (shape->sizes[0] != in.m || shape->sizes[1] != in.m) {
        if (int32_t err = Resize(spectrum2d, in.m, in.m)) return err;
    }
    for (int32_t d = 0; d < 2; ++d) {
        orvik::Result<AxisScaling> axis = ReadAxis(spectrum2d, d);
        if (!axis) return axis.error();
        orvik::Result<Units> units = ReadUnits(spectrum2d, d);
        if (!units) return units.error();
        if (!(*axis == in.axis)) {
            if (int32_t err = WriteAxis(spectrum2d, d, in.axis)) return err;
        }
        if (!(*units == in.units)) {
            if (int32_t err = WriteDimensionUnits(spectrum2d, d, in.units.text)) return err;
        }
    }
    return 0;
}

// The inputs' values and the work storage of the m x m result, taken before
// anything changes; empty after the allocator's notice, or with *error set
// when a wave's data cannot be reached.
struct ExchangeData {
    DVector first, second, result;

    int32_t Read(WaveHandle firstWave, WaveHandle secondWave, int32_t m) {
        if (int64_t(m) * m > kLargestResult) return orvik::analysis::kHostErrOutOfMemory;
        first = DVector(0, m - 1);
        if (!first) return orvik::analysis::kHostErrOutOfMemory;
        second = DVector(0, m - 1);
        if (!second) return orvik::analysis::kHostErrOutOfMemory;
        result = DVector(0, m * m - 1);
        if (!result) return orvik::analysis::kHostErrOutOfMemory;
        LockedWaveData data;
        if (int32_t err = data.Lock({firstWave, secondWave})) return err;
        data.Read(0, first.get(), m);
        data.Read(1, second.get(), m);
        return 0;
    }
};

// The worked-out matrix into spectrum2d, prepared first; marked modified.
int32_t WriteResult(WaveHandle spectrum2d, const ExchangeInputs& in, const ExchangeData& values) {
    if (int32_t err = PrepareOutput(spectrum2d, in)) return err;
    LockedWaveData data;
    if (int32_t err = data.Lock({spectrum2d})) return err;
    data.Write(0, values.result.get(), in.m * in.m);
    data.Restore();
    MarkWaveModified(spectrum2d);
    return 0;
}

// l_max as a whole number; no higher than kHighestOrder, which the sums
// would not go past either.
int32_t HighestOrder(double requested) {
    const int32_t l_max = TruncateHeldToInt32(requested);
    return l_max < kHighestOrder ? l_max : kHighestOrder;
}

int32_t GridExchange(FunctionParams& p, ExchangeDomain domain) {
    const int32_t l_max = HighestOrder(p.Number(kOrders));
    const double requested = p.Number(kGridOrientations);
    const double diff_tm = p.Number(kGridDiffusion);
    p.SetResult(0);
    const WaveHandle spectrum2d = p.Wave(kSpectrum2d), first = p.Wave(kFirst), second = p.Wave(kSecond);
    ExchangeInputs in;
    if (Stop stop = CheckExchange(spectrum2d, first, second,
                                  domain == ExchangeDomain::Time ? kDecays : kSpectra, in)) {
        return *stop;
    }
    // One grid serves the Legendre values and both projections: a count
    // outside the grid functions' range gives way to the default.
    const int32_t n_iter = OrientationCount(requested);
    if (int64_t(in.m) * in.m > kLargestResult) return orvik::analysis::kHostErrOutOfMemory;
    if (int32_t err = HostCanHoldSquare(spectrum2d, in.m)) return err;
    GridExchangeSum sum;
    if (!sum.Allocate(n_iter, in.m)) return orvik::analysis::kHostErrOutOfMemory;
    ExchangeData values;
    if (int32_t err = values.Read(first, second, in.m)) return err;
    const int32_t status = sum.Run(domain, l_max, diff_tm, values.first.get(), values.second.get(), in.axis.delta,
                                   in.axis.offset, values.result.get());
    if (status == kEngineNoStorage) return orvik::analysis::kHostErrOutOfMemory;
    if (status == kEngineStopped) orvik::analysis::PrintUserBreak();
    return WriteResult(spectrum2d, in, values);
}

}  // namespace

int32_t qel_sim2d_fid(FunctionParams& p) { return GridExchange(p, ExchangeDomain::Time); }

int32_t qel_sim2d_ft(FunctionParams& p) { return GridExchange(p, ExchangeDomain::Frequency); }

int32_t qel_sim2d_ft_nomue(FunctionParams& p) {
    const int32_t l_max = HighestOrder(p.Number(kOrders));
    const double diff_tm = p.Number(kNoGridDiffusion);
    p.SetResult(0);
    const WaveHandle spectrum2d = p.Wave(kSpectrum2d), first = p.Wave(kFirst), second = p.Wave(kSecond);
    ExchangeInputs in;
    if (Stop stop = CheckExchange(spectrum2d, first, second, kSpectra, in)) return *stop;
    if (int64_t(in.m) * in.m > kLargestResult) return orvik::analysis::kHostErrOutOfMemory;
    if (int32_t err = HostCanHoldSquare(spectrum2d, in.m)) return err;
    EdgeExchangeSum sum;
    if (!sum.Allocate(in.m)) return orvik::analysis::kHostErrOutOfMemory;
    ExchangeData values;
    if (int32_t err = values.Read(first, second, in.m)) return err;
    if (sum.Run(l_max, diff_tm, values.first.get(), values.second.get(), in.axis.delta, in.axis.offset,
                values.result.get()) == kEngineStopped) {
        orvik::analysis::PrintUserBreak();
    }
    return WriteResult(spectrum2d, in, values);
}

}  // namespace quenlo

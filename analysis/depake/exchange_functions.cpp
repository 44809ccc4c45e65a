// qel_sim2d_fid, qel_sim2d_ft and qel_sim2d_ft_nomue: 2-D exchange spectra
// from two inputs of equal length on one axis. Their notices call them
// "qel_sim_diff".
#include "exchange_simulation.h"
#include "powder_engines.h"
#include "quenlo_functions.h"
#include "shared_notices.h"
#include "spectrum_waves.h"
#include "whole_numbers.h"

#include <orvik/analysis_waves.h>
#include <orvik/waves.h>

namespace quenlo {

namespace {

using orvik::analysis::LockedWaveData;
using orvik::analysis::MissingWave;
using orvik::analysis::PrintNotice;
using orvik::analysis::WaveTypeStop;

enum : int { kSpectrum2d = 0, kFirst = 1, kSecond = 2, kOrders = 3 };
// qel_sim2d_fid and qel_sim2d_ft go on with the orientation count, then the
// diffusion factor; qel_sim2d_ft_nomue has the factor right after the orders.
enum : int { kGridOrientations = 4, kGridDiffusion = 5, kNoGridDiffusion = 4 };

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
};

// Steps 2 to 10, common to the three functions: a stop, or the inputs with
// spectrum2d made m x m and given the first input's scaling and units.
Stop PrepareExchange(WaveHandle spectrum2d, WaveHandle first, WaveHandle second, const InputKind& kind,
                     ExchangeInputs& in) {
    if (Stop stop = MissingWave({spectrum2d, first, second})) return stop;
    for (WaveHandle w : {spectrum2d, first, second}) {
        if (Stop stop = WaveTypeStop(w)) return stop;
    }
    orvik::Result<int32_t> m1 = OneDimensionalLength(first);
    if (!m1) return m1.error();
    orvik::Result<int32_t> m2 = OneDimensionalLength(second);
    if (!m2) return m2.error();
    if (*m1 != *m2) {
        PrintNotice("%s", kind.lengthNotice);
        return 0;
    }
    in.m = *m1;
    orvik::Result<orvik::analysis::WaveShape> shape = orvik::analysis::ReadWaveShape(spectrum2d);
    if (!shape) return shape.error();
    if (shape->sizes[0] != in.m || shape->sizes[1] != in.m) {
        if (int32_t err = Resize(spectrum2d, in.m, in.m)) return err;
    }
    orvik::Result<AxisScaling> axis1 = ReadAxis(first, 0);
    if (!axis1) return axis1.error();
    orvik::Result<AxisScaling> axis2 = ReadAxis(second, 0);
    if (!axis2) return axis2.error();
    orvik::Result<Units> units1 = ReadUnits(first, 0);
    if (!units1) return units1.error();
    orvik::Result<Units> units2 = ReadUnits(second, 0);
    if (!units2) return units2.error();
    if (!(*axis1 == *axis2) || !(*units1 == *units2)) {
        PrintNotice("%s", kind.scalingNotice);
        return 0;
    }
    if (!units1->Is(kind.units)) {
        PrintNotice("%s", kind.unitsNotice);
        return 0;
    }
    in.axis = *axis1;
    for (int32_t d = 0; d < 2; ++d) {
        orvik::Result<AxisScaling> axis = ReadAxis(spectrum2d, d);
        if (!axis) return axis.error();
        orvik::Result<Units> units = ReadUnits(spectrum2d, d);
        if (!units) return units.error();
        if (!(*axis == in.axis)) {
            if (int32_t err = WriteAxis(spectrum2d, d, in.axis)) return err;
        }
        if (!(*units == *units1)) {
            if (int32_t err = WriteDimensionUnits(spectrum2d, d, units1->text)) return err;
        }
    }
    return std::nullopt;
}

int32_t GridExchange(FunctionParams& p, ExchangeDomain domain) {
    const int32_t l_max = TruncateToLong(p.Number(kOrders));
    int32_t n_iter = TruncateToLong(p.Number(kGridOrientations));
    const double diff_tm = p.Number(kGridDiffusion);
    p.SetResult(0);
    const WaveHandle spectrum2d = p.Wave(kSpectrum2d), first = p.Wave(kFirst), second = p.Wave(kSecond);
    ExchangeInputs in;
    if (Stop stop = PrepareExchange(spectrum2d, first, second,
                                    domain == ExchangeDomain::Time ? kDecays : kSpectra, in)) {
        return *stop;
    }
    // One grid serves the Legendre values and both projections: a count
    // below 2 makes none and gives way to the default.
    if (n_iter < 2) {
        PrintOrientationCountNotice();
        n_iter = kDefaultOrientations;
    }
    GridExchangeSum sum;
    if (!sum.Allocate(n_iter, in.m)) return 0;
    LockedWaveData data;
    if (int32_t err = data.Lock({spectrum2d, first, second})) return err;
    const WaveValues out(data, 0, int64_t(in.m) * in.m), firstValues(data, 1, in.m), secondValues(data, 2, in.m);
    sum.Run(domain, l_max, diff_tm, firstValues.get(), secondValues.get(), in.axis.delta, in.axis.offset, out.get());
    out.Commit();
    data.Restore();
    MarkWaveModified(spectrum2d);
    return 0;
}

}  // namespace

int32_t qel_sim2d_fid(FunctionParams& p) { return GridExchange(p, ExchangeDomain::Time); }

int32_t qel_sim2d_ft(FunctionParams& p) { return GridExchange(p, ExchangeDomain::Frequency); }

int32_t qel_sim2d_ft_nomue(FunctionParams& p) {
    const int32_t l_max = TruncateToLong(p.Number(kOrders));
    const double diff_tm = p.Number(kNoGridDiffusion);
    p.SetResult(0);
    const WaveHandle spectrum2d = p.Wave(kSpectrum2d), first = p.Wave(kFirst), second = p.Wave(kSecond);
    ExchangeInputs in;
    if (Stop stop = PrepareExchange(spectrum2d, first, second, kSpectra, in)) return *stop;
    EdgeExchangeSum sum;
    if (!sum.Allocate(in.m)) return 0;
    LockedWaveData data;
    if (int32_t err = data.Lock({spectrum2d, first, second})) return err;
    const WaveValues out(data, 0, int64_t(in.m) * in.m), firstValues(data, 1, in.m), secondValues(data, 2, in.m);
    sum.Run(l_max, diff_tm, firstValues.get(), secondValues.get(), in.axis.delta, in.axis.offset, out.get());
    out.Commit();
    data.Restore();
    MarkWaveModified(spectrum2d);
    return 0;
}

}  // namespace quenlo

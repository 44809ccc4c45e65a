// qel_depake_iter_f: the oriented spectrum from a symmetric region of a
// powder spectrum by iterative de-Pake-ing.
#include "abort_switch.h"
#include "iterative_depake.h"
#include "quenlo_functions.h"
#include "spectrum_waves.h"

#include <orvik/analysis_waves.h>
#include <orvik/numerics/one_based_arrays.h>
#include <orvik/numeric_conversion.h>
#include <orvik/waves.h>

#include <cmath>

namespace quenlo {

namespace {

using orvik::analysis::LockedWaveData;
using orvik::analysis::MissingWave;
using orvik::analysis::PrintNotice;
using orvik::analysis::Refuse;
using orvik::analysis::WaveTypeStop;

enum : int { kPakeSpectrum = 0, kDepaked = 1, kStart = 2, kEnd = 3, kSide = 4, kSweeps = 5 };

// The notice for a region the spectrum cannot hold, or null.
const char* RegionNotice(DepakeRegion::Status status) {
    switch (status) {
        case DepakeRegion::StartBelowAxis: return "dep_start out of range in qel_depake_iter_f!!!\r";
        case DepakeRegion::EndBeyondAxis:
            return "qel_depake_iter_f requires point numbers smaller than the wave length!!!\r";
        case DepakeRegion::TooWide:
            return "qel_depake_iter_f requires the quenlo region to be less than 1/2 the original point number!!!\r";
        case DepakeRegion::OutsideSpectrum:
            return "qel_depake_iter_f requires twice the quenlo region on either side of the center to lie within the wave!!!\r";
        case DepakeRegion::Usable: break;
    }
    return nullptr;
}

}  // namespace

int32_t qel_depake_iter_f(FunctionParams& p) {
    const double startHz = p.Number(kStart) * kHzPerKHz;
    const double endHz = p.Number(kEnd) * kHzPerKHz;
    int32_t sweeps = TruncateHeldToInt32(p.Number(kSweeps));
    p.SetResult(0);
    const int32_t side = TruncateHeldToInt32(p.Number(kSide)) >= 1 ? 1 : -1;
    const WaveHandle pakeSpectrum = p.Wave(kPakeSpectrum), depaked = p.Wave(kDepaked);
    if (Stop stop = MissingWave({pakeSpectrum, depaked})) return *stop;
    if (sweeps < kFewestSweeps || sweeps > kMostSweeps) {
        sweeps = kDefaultSweeps;
        PrintNotice("qel_depake_iter_f: number of iterations should be between 2 and 100 (using 4 now)!!!\r");
    }
    if (Stop stop = WaveTypeStop(pakeSpectrum)) return *stop;
    if (Stop stop = WaveTypeStop(depaked)) return *stop;
    orvik::Result<int32_t> n = OneDimensionalLength(pakeSpectrum);
    if (!n) return n.error();
    orvik::Result<int32_t> outLength = OneDimensionalLength(depaked);
    if (!outLength) return outLength.error();
    orvik::Result<AxisScaling> axis = ReadAxis(pakeSpectrum, 0);
    if (!axis) return axis.error();
    orvik::Result<Units> units = ReadUnits(pakeSpectrum, 0);
    if (!units) return units.error();
    if (!units->Is(kSpectrumUnits)) return Refuse("qel_depake_iter_f works only for spectra (Hz as units)!!!\r");

    const DepakeRegion region = FindDepakeRegion(startHz, endHz, *n, axis->delta, axis->offset);
    if (const char* notice = RegionNotice(region.status)) return Refuse("%s", notice);
    const int32_t c = region.centre, H = region.halfWidth;
    auto x = [&](int32_t i) { return axis->offset + i * axis->delta; };
    // The output's axis doubles the spectrum's (point k holds the line at
    // twice the frequency of powder point c - H + k): a delta or a first
    // frequency past half the largest double would double to an infinity,
    // an axis that places no point.
    const AxisScaling outAxis{2 * axis->delta, 2 * x(c - H)};
    if (!std::isfinite(outAxis.delta) || !std::isfinite(outAxis.offset)) {
        return Refuse("qel_depake_iter_f requires twice the delta and twice the region's first frequency to be "
                      "finite numbers!!!\r");
    }
    // The estimates are worked out in work storage before the output
    // changes: without it, or for an all-zero spectrum, the output stays
    // as it was.
    DVector input(0, *n - 1), output(0, 2 * H);
    if (!input || !output) return orvik::analysis::kHostErrOutOfMemory;
    {
        LockedWaveData data;
        if (int32_t err = data.Lock({pakeSpectrum})) return err;
        data.Read(0, input.get(), *n);
    }
    // An all-zero spectrum gives no scale to normalise by.
    if (!(LargestMagnitude(input.get(), *n) > 0)) {
        return Refuse("qel_depake_iter_f requires a spectrum that is not all zero!!!\r");
    }
    const double fromKHz = x(c - H) / kHzPerKHz, toKHz = x(c + H) / kHzPerKHz, centreKHz = x(c) / kHzPerKHz;
    PrintNotice("\tquenlo from %3.1f to %3.1fkHz (center: point# %ld, f: %3.1fkHz) with %ld iterations\r", fromKHz,
                toKHz, long(c), centreKHz, long(sweeps));
    switch (depake_iter_engine(input.get(), output.get(), *n, c, H, side, sweeps, abort_polling)) {
        case kDepakeIterNoStorage: return orvik::analysis::kHostErrOutOfMemory;
        case kDepakeIterStopped: orvik::analysis::PrintUserBreak(); break;
        default: break;
    }
    // The output's units, size and axis once its values are known.
    if (int32_t err = WriteDimensionUnits(depaked, 0, units->text)) return err;
    if (*outLength != 2 * H + 1) {
        if (int32_t err = Resize(depaked, 2 * H + 1)) return err;
    }
    if (int32_t err = WriteAxis(depaked, 0, outAxis)) return err;
    LockedWaveData data;
    if (int32_t err = data.Lock({depaked})) return err;
    data.Write(0, output.get(), 2 * H + 1);
    data.Restore();
    MarkWaveModified(depaked);
    return 0;
}

}  // namespace quenlo

// qel_find_spec_center, qel_make_spec_center and qel_clicks. Unlike the
// other Quenlo functions they leave the result slot as the host passed it.
#include "quenlo_functions.h"
#include "shared_notices.h"
#include "spectrum_center.h"
#include "spectrum_waves.h"

#include <orvik/analysis_waves.h>
#include <orvik/numeric_conversion.h>
#include <orvik/numerics/one_based_arrays.h>
#include <orvik/numerics/point_index.h>
#include <orvik/waves.h>

#include <cmath>

namespace quenlo {

namespace {

using orvik::analysis::LockedWaveData;
using orvik::analysis::MissingWave;
using orvik::analysis::PrintNotice;
using orvik::analysis::Refuse;
using orvik::analysis::WaveTypeStop;

// The point nearest a frequency given in kHz.
int32_t PointOfKHz(double kHz, const AxisScaling& axis) {
    // On an axis with offset -10000 and delta 50, 4 kHz becomes 4000 Hz and then point (4000 +
    // 10000) / 50 = 280. The range is not checked here; the computations refuse points the
    // spectrum does not hold.
    return round_to_int(index_from_x(kHz * kHzPerKHz, axis.offset, axis.delta));
}

// The common opening after the numbers (and qel_clicks' range test): the
// spectrum's type (and the other wave's), length, work storage, axis and
// units. `allocate` runs between the length and the axis.
struct Spectrum {
    int32_t n = 0;
    AxisScaling axis;
};

// An empty Stop means the caller may go on; otherwise the caller returns the held code unchanged.
// The order of the tests decides which failure is reported when several apply. `out` is complete
// only on success, and a null `other` skips the second type test.
template <class Allocate>
Stop OpenSpectrum(WaveHandle spectrum, WaveHandle other, Allocate allocate, int32_t (*refuseUnits)(),
                  Spectrum& out) {
    if (Stop stop = WaveTypeStop(spectrum)) return stop;
    if (other != nullptr) {
        if (Stop stop = WaveTypeStop(other)) return stop;
    }
    orvik::Result<int32_t> n = OneDimensionalLength(spectrum);
    if (!n) return n.error();
    out.n = *n;
    if (!allocate(out.n)) return orvik::analysis::kHostErrOutOfMemory;
    orvik::Result<AxisScaling> axis = ReadAxis(spectrum, 0);
    if (!axis) return axis.error();
    out.axis = *axis;
    orvik::Result<Units> units = ReadUnits(spectrum, 0);
    if (!units) return units.error();
    // The refusal comes as a function, so its notice is printed only when the units differ. Units
    // of "kHz" are refused too: every later conversion takes the axis to be in Hz.
    if (!units->Is(kSpectrumUnits)) return refuseUnits();
    return std::nullopt;
}

// For entries that need no work storage: true lets OpenSpectrum go on to the axis.
bool NothingToAllocate(int32_t) { return true; }

int32_t RefuseClicksUnits() { return Refuse("qel_clicks works only for spectra (Hz as units)!!!\r"); }

}  // namespace

// ---- qel_find_spec_center -----------------------------------------------------------

int32_t qel_find_spec_center(FunctionParams& p) {
    enum : int { kPakeSpectrum = 0, kRegionFrom = 1, kRegionTo = 2 };
    const double fromKHz = p.Number(kRegionFrom), toKHz = p.Number(kRegionTo);
    const WaveHandle spectrum = p.Wave(kPakeSpectrum);
    if (Stop stop = MissingWave({spectrum})) return *stop;
    Spectrum s;
    if (Stop stop = OpenSpectrum(spectrum, nullptr, NothingToAllocate, RefusePakeUnits, s)) return *stop;
    const int32_t a = PointOfKHz(fromKHz, s.axis), b = PointOfKHz(toKHz, s.axis);
    LockedWaveData data;
    if (int32_t err = data.Lock({spectrum})) return err;
    // The temporary WaveValues may own a copy of the data, and it lives until the call has
    // returned, so the pointer stays valid throughout. The spectrum is only read, so no Commit
    // follows.
    switch (ReportSpectrumCentre(WaveValues(data, 0, s.n).get(), s.n, s.axis.delta, s.axis.offset, a, b)) {
        case CentreStatus::RegionOutsideSpectrum:
            return Refuse("qel_find_spec_center requires the point of region_from at or before that of region_to "
                          "and the region, with 5 points on either side, to lie within the wave!!!\r");
        case CentreStatus::RegionWithoutArea:
            return Refuse("qel_find_spec_center requires a region whose area is not 0!!!\r");
        case CentreStatus::Printed: break;
    }
    return 0;
}

// ---- qel_make_spec_center -----------------------------------------------------------

int32_t qel_make_spec_center(FunctionParams& p) {
    enum : int { kSpectrum = 0, kCenter = 1 };
    const double centerHz = p.Number(kCenter) * kHzPerKHz;
    const WaveHandle spectrum = p.Wave(kSpectrum);
    if (Stop stop = MissingWave({spectrum})) return *stop;
    Spectrum s;
    if (Stop stop = OpenSpectrum(spectrum, nullptr, NothingToAllocate, RefusePakeUnits, s)) return *stop;
    // A centre that is no finite frequency would leave the axis nowhere.
    if (!std::isfinite(centerHz)) {
        return Refuse("qel_make_spec_center requires a center that is a finite number!!!\r");
    }
    // Only the axis moves: the given frequency becomes 0 Hz. An offset near
    // the largest double moved further out overflows to an infinity, which
    // places no point anywhere (every later function reads its axis as
    // none): such an offset is never written.
    const double offset = s.axis.offset - centerHz;
    if (!std::isfinite(offset)) {
        return Refuse("qel_make_spec_center requires a center that keeps the offset a finite number!!!\r");
    }
    // With offset -10000 and a center of 0.15 kHz the new offset is -10150, so the point that lay
    // at 150 Hz now lies at 0. Delta goes back as it was read, since both are written together.
    if (int32_t err = WriteAxis(spectrum, 0, {s.axis.delta, offset})) return err;
    MarkWaveModified(spectrum);
    return 0;
}

// ---- qel_clicks -----------------------------------------------------------------------

int32_t qel_clicks(FunctionParams& p) {
    // Slots in the order of the parameters, counting up from 0 to kCarbons = 8. A name inserted in
    // the middle shifts all those after it.
    enum : int {
        kSpectrum = 0, kClicks, kSide, kLeftFrom, kLeftTo, kRightFrom, kRightTo, kDimensionless, kCarbons
    };
    // Fractions are cut toward 0, so a side of -0.5 counts as 0 and selects the average;
    // dimensionless = 0.9 likewise counts as off.
    const int32_t side = TruncateHeldToInt32(p.Number(kSide));
    const double leftFrom = p.Number(kLeftFrom), leftTo = p.Number(kLeftTo);
    const double rightFrom = p.Number(kRightFrom), rightTo = p.Number(kRightTo);
    const bool dimensionless = TruncateHeldToInt32(p.Number(kDimensionless)) != 0;
    const int32_t n_carbon = TruncateHeldToInt32(p.Number(kCarbons));
    // Tested before any wave is looked at, because n_carbon also sets the length of the work
    // vectors allocated below.
    if (n_carbon < kFewestCarbons || n_carbon > kMostCarbons) {
        return Refuse("qel_clicks: n_carbon has to be in 1..100!!!\r");
    }
    const WaveHandle spectrum = p.Wave(kSpectrum), clicks = p.Wave(kClicks);
    // A missing clicks has to stop here: OpenSpectrum takes a null second wave to mean there is
    // none and would pass over it.
    if (Stop stop = MissingWave({spectrum, clicks})) return *stop;

    // Declared outside the lambda because the results are still read from them when clicks is
    // filled at the end.
    DVector copy, left, right, average;
    // OpenSpectrum calls this once it knows the length n. Only the copy depends on n; the other
    // three hold one value per carbon. All of them count from 0, as ComputeClicks and the output
    // loop index them.
    auto allocate = [&](int32_t n) {
        copy = DVector(0, n - 1);
        if (!copy) return false;
        for (DVector* v : {&left, &right, &average}) {
            *v = DVector(0, n_carbon - 1);
            if (!*v) return false;
        }
        return true;
    };
    Spectrum s;
    if (Stop stop = OpenSpectrum(spectrum, clicks, allocate, RefuseClicksUnits, s)) return *stop;
    // From and to run upward on both sides, so the outer end comes first on the left and last on
    // the right. With offset -10000 and delta 50, regions of -8 to -1 kHz and 1 to 8 kHz give
    // points 40, 180, 220 and 360.
    const ClickRegions regions{PointOfKHz(leftFrom, s.axis), PointOfKHz(leftTo, s.axis),
                               PointOfKHz(rightFrom, s.axis), PointOfKHz(rightTo, s.axis)};

    // The figures first: a region the spectrum cannot hold leaves clicks
    // untouched.
    ClickAreas areas;
    {
        // This scope confines the lock on the spectrum to the computation. The results stay in the
        // work vectors, so nothing below needs the spectrum's data while clicks is changed.
        LockedWaveData input;
        if (int32_t err = input.Lock({spectrum})) return err;
        areas = ComputeClicks(WaveValues(input, 0, s.n).get(), s.n, s.axis.delta, s.axis.offset, regions, n_carbon, dimensionless,
                              {copy.get(), left.get(), right.get(), average.get()});
    }
    if (areas.status == ClickAreas::RegionOutsideSpectrum) {
        return Refuse("qel_clicks requires each region to run upward and, with 2 points beyond its inner end, "
                      "to lie within the wave!!!\r");
    }
    if (areas.status == ClickAreas::RegionWithoutArea) {
        return Refuse("qel_clicks requires regions whose area is not 0!!!\r");
    }

    // Point i stands for carbon number i + 2.
    if (int32_t err = WriteAxis(clicks, 0, {1.0, 2.0})) return err;
    if (int32_t err = Resize(clicks, n_carbon)) return err;
    if (int32_t err = WriteDimensionUnits(clicks, 0, "")) return err;
    if (int32_t err = WriteDimensionUnits(clicks, kDataDimension, dimensionless ? "" : kSpectrumUnits)) return err;
    // Locked only after the resize, so that the data reached through the lock has the n_carbon
    // points written below.
    LockedWaveData data;
    if (int32_t err = data.Lock({clicks})) return err;
    PrintNotice("\tarea_left\t\t%f\r", areas.left);
    PrintNotice("\tarea_right\t\t%f\r", areas.right);
    // The difference as a percentage of the mean area: 102 on the left and 98 on the right give
    // 100 * 4 / 100 = 4. The percent sign is passed as a character, so the format needs no escape
    // for it.
    PrintNotice("\tdelta_area/area_aver\t%f%c\r",
                100 * (areas.left - areas.right) / ((areas.left + areas.right) / 2), '%');
    const WaveValues values(data, 0, n_carbon);
    double* out = values.get();
    for (int32_t i = 0; i < n_carbon; ++i) {
        if (side < 0) {
            // Dimensionless positions on the left change sign, so that -12525 Hz, held as -0.1, is
            // written as 0.1 and compares directly with the right side. In Hz the sign is kept.
            out[i] = dimensionless ? -left[i] : left[i];
        } else if (side == 0) {
            out[i] = average[i];
        } else {
            out[i] = right[i];
        }
    }
    // Commit writes through the lock and so must come before Restore. Without it, values held in a
    // copy would never reach clicks.
    values.Commit();
    data.Restore();
    MarkWaveModified(clicks);
    return 0;
}

}  // namespace quenlo

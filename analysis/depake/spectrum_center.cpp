#include "spectrum_center.h"

#include "iterative_depake.h"

#include <orvik/analysis_shell.h>
#include <orvik/numeric_conversion.h>
#include <orvik/numerics/point_index.h>

#include <algorithm>
#include <cmath>

namespace quenlo {

using orvik::analysis::PrintNotice;

namespace {

// The sum and the first moment about `centre` of y over first ... last.
struct Window {
    double area = 0.0;
    double moment = 0.0;
};

Window Balance(const double* y, int32_t first, int32_t last, double centre) {
    Window w;
    for (int32_t i = first; i <= last; ++i) {
        w.area += y[i];
        w.moment += (i - centre) * y[i];
    }
    return w;
}

double KHz(int64_t point, double dx, double x0) { return x_from_index(double(point), x0, dx) / 1000; }

}  // namespace

CentreStatus ReportSpectrumCentre(const double* y, int32_t n, double dx, double x0, int32_t a,
                                  int32_t b) {
    // The windows of the candidates reach five points beyond the region.
    if (!(a <= b && int64_t(a) - kCentreCandidates >= 0 &&
          int64_t(b) + kCentreCandidates <= int64_t(n) - 1)) {
        return CentreStatus::RegionOutsideSpectrum;
    }
    const Window region = Balance(y, a, b, 0.0);
    // An area that is 0, infinite or NaN gives no balance: each quotient
    // below would be NaN, and the suggestion a point made of it. So does
    // the window of a candidate, moved by up to five points with it (a
    // region of one line among zeros): the candidates could not be
    // compared, and nothing is printed.
    const auto hasArea = [](const Window& w) { return w.area != 0.0 && std::isfinite(w.area); };
    if (!hasArea(region)) return CentreStatus::RegionWithoutArea;
    for (int32_t m = 1; m <= kCentreCandidates; ++m) {
        if (!hasArea(Balance(y, a + m, b + m, 0.0)) || !hasArea(Balance(y, a - m, b - m, 0.0)))
            return CentreStatus::RegionWithoutArea;
    }
    const int64_t c = round_to_int(index_from_x(0.0, x0, dx));

    for (int32_t m = 0; m <= kCentreCandidates; ++m) {
        const Window right = Balance(y, a + m, b + m, double(c + m));
        if (m == 0) {
            const int32_t g = TruncateHeldToInt32(region.moment / region.area + 0.5);
            PrintNotice("\tAsymmetry(#%4ld-%1ld,%+5.2fkHz) = %+6.3f\t\tSuggesting    #%4ld = %+6.3fkHz\r",
                        long(c), 0L, KHz(c, dx, x0), right.moment / right.area, long(g),
                        KHz(g, dx, x0));
            continue;
        }
        const Window left = Balance(y, a - m, b - m, double(c - m));
        PrintNotice("\tAsymmetry(#%4ld-%1ld,%+5.2fkHz) = %+6.3f\t\tAsymmetry(#%4ld+%1ld,%+5.2fkHz) = %+6.3f\r",
                    long(c), long(m), KHz(c - m, dx, x0), left.moment / left.area, long(c), long(m),
                    KHz(c + m, dx, x0), right.moment / right.area);
    }
    return CentreStatus::Printed;
}

ClickAreas ComputeClicks(const double* spectrum, int32_t n, double dx, double x0, ClickRegions r,
                         int32_t n_carbon, bool dimensionless, const ClickWork& work) {
    ClickAreas areas;
    // The regions are given in frequency, outer end of the left one first.
    // On an axis whose frequencies fall with the point number the work runs
    // on the spectrum in frequency order (its points reversed, the axis
    // rising from the last point's frequency), so that the slices are
    // counted from the outermost inward and each position is interpolated
    // toward the higher frequency, as on a rising axis.
    const bool falling = dx < 0;
    if (falling) {
        const auto mirror = [n](int32_t point) {
            const int64_t mirrored = int64_t(n) - 1 - int64_t(point);
            return int32_t(std::clamp<int64_t>(mirrored, INT32_MIN, INT32_MAX));
        };
        r = {mirror(r.l1), mirror(r.l2), mirror(r.r1), mirror(r.r2)};
        x0 = x_from_index(n - 1, x0, dx);
        dx = -dx;
    }
    // The searches start one point beyond each region's inner end and read
    // the point after that as well.
    const bool leftInside = r.l1 >= 0 && r.l1 <= r.l2 && int64_t(r.l2) + 2 <= int64_t(n) - 1;
    const bool rightInside = int64_t(r.r1) - 2 >= 0 && r.r1 <= r.r2 && r.r2 <= n - 1;
    if (!leftInside || !rightInside) {
        areas.status = ClickAreas::RegionOutsideSpectrum;
        return areas;
    }

    double* w = work.copy;
    for (int32_t k = 0; k < n_carbon; ++k) work.left[k] = work.right[k] = work.average[k] = 0.0;
    for (int32_t i = 0; i < n; ++i) w[i] = spectrum[falling ? n - 1 - i : i];
    if (!(LargestMagnitude(w, n) > 0)) {
        areas.status = ClickAreas::RegionWithoutArea;
        return areas;
    }
    normalize_to_max(w, n);

    // Cumulative areas from each region's inner end outward, scaled to run up
    // to 2 n_carbon, so that the slice middles lie at the odd levels.
    for (int32_t i = r.l2 - 1; i >= r.l1; --i) w[i] = w[i] + w[i + 1];
    areas.left = w[r.l1];
    for (int32_t i = r.r1 + 1; i <= r.r2; ++i) w[i] = w[i] + w[i - 1];
    areas.right = w[r.r2];
    if (areas.left == 0.0 || areas.right == 0.0 || std::isnan(areas.left) ||
        std::isnan(areas.right)) {
        areas.status = ClickAreas::RegionWithoutArea;
        return areas;
    }
    for (int32_t i = r.l1; i <= r.l2; ++i) w[i] = w[i] * 2 * n_carbon / areas.left;
    for (int32_t i = r.r1; i <= r.r2; ++i) w[i] = w[i] * 2 * n_carbon / areas.right;

    auto x = [&](int32_t i) { return x_from_index(i, x0, dx); };
    for (int32_t k = 0; k < n_carbon; ++k) {
        const double L = 2 * k + 1;
        int32_t j = r.l2 + 1;
        while (j > r.l1 && w[j] < L) --j;
        work.left[n_carbon - 1 - k] = x(j) + std::fabs((x(j) - x(j + 1)) * (L - w[j]) / (w[j] - w[j + 1]));
        j = r.r1 - 1;
        while (j < r.r2 && w[j] < L) ++j;
        work.right[n_carbon - 1 - k] = x(j) - std::fabs((x(j) - x(j - 1)) * (L - w[j]) / (w[j] - w[j - 1]));
    }
    for (int32_t k = 0; k < n_carbon; ++k) {
        if (dimensionless) {
            work.left[k] /= kDimensionlessHz;
            work.right[k] /= kDimensionlessHz;
        }
        work.average[k] = (std::fabs(work.left[k]) + std::fabs(work.right[k])) / 2;
    }
    return areas;
}

}  // namespace quenlo

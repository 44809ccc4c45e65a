// Tracing contour levels, natively: our contour follower into its path store
// beside contourpy's serial generator on the same normalised values and
// levels, in the same run.
//   - 20 levels through hills and hollows of several sizes (many closed rings
//     and open lines) on 250 x 250, 500 x 500 and 1000 x 1000 grids, the same
//     landscape at each size;
//   - 100, 1000 and 10000 levels through a 200 x 200 bump, at the values the
//     plot's automatic levels take: the cost of many levels.
// The comparison and its check are contour_comparison.h's. The note carries
// a fingerprint of our paths (levels, ends and points).
#include "contour_comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace orvik_bench;

namespace {

// A field of n x n values (dimension 0 fastest) mapped into -1..1 as the
// plot's data preparation maps a matrix.
std::vector<double> Field(int32_t n, const std::function<double(double, double)>& f) {
    std::vector<double> values(size_t(n) * n);
    for (int32_t q = 0; q < n; ++q)
        for (int32_t p = 0; p < n; ++p) values[size_t(q) * n + p] = f(p, q);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double zMin = *low, scale = 2.0 / (*high - zMin);
    for (double& v : values) v = (v - zMin) * scale - 1.0;
    return values;
}

}  // namespace

int main() {
    ScratchFolder scratch;
    PythonPeer contourpy;
    if (!contourpy.Ready()) {
        std::printf("contourpy: /usr/bin/python3 with numpy and contourpy is needed\n");
        return 1;
    }
    ContourComparison compare(scratch, contourpy, Rounds());
    int failures = 0;

    const std::vector<double> levels = SpreadLevels(20);
    GrowthSeries byGrid;
    for (int32_t n : {250, 500, 1000}) {
        const std::string size = std::to_string(n) + "x" + std::to_string(n) + ", 20 levels";
        double predicted = 0;
        if (byGrid.TooLong(double(n) * n, &predicted)) {
            PrintNotRun(kContourTask, size, kContourPeer, PredictedTooLong(predicted), "");
            ++failures;
            continue;
        }
        // The landscape of a 500 x 500 grid, sampled n times along each side.
        const double s = 500.0 / n;
        const std::vector<double> values = Field(n, [s](double p, double q) {
            p *= s;
            q *= s;
            return std::sin(p / 23) * std::cos(q / 31) + 0.5 * std::sin((p + q) / 11) +
                   std::exp(-((p - 250) * (p - 250) + (q - 200) * (q - 200)) / 5000);
        });
        const double seconds = compare.Run(size, n, values, levels, "");
        if (seconds < 0) ++failures;
        byGrid.Note(double(n) * n, seconds);
    }

    // The plot's automatic levels: -1 + i 2 / count, i = 0 .. count - 1.
    const std::vector<double> bump = Field(200, [](double p, double q) {
        return std::exp(-((p - 100) * (p - 100) + (q - 100) * (q - 100)) / 800);
    });
    GrowthSeries byLevels;
    double previous = 0;
    int32_t previousCount = 0;
    for (int32_t count : {100, 1000, 10000}) {
        const std::string size = "200x200, " + std::to_string(count) + " levels";
        double predicted = 0;
        if (byLevels.TooLong(count, &predicted)) {
            PrintNotRun(kContourTask, size, kContourPeer, PredictedTooLong(predicted), "bump");
            ++failures;
            continue;
        }
        std::vector<double> automatic;
        for (int32_t i = 1; i <= count; ++i) automatic.push_back((i - 1) * (2.0 / count) - 1);
        const double seconds =
            compare.Run(size, 200, bump, automatic, "bump", previous, std::to_string(previousCount) + " levels");
        if (seconds < 0) ++failures;
        previous = seconds;
        previousCount = count;
        byLevels.Note(count, seconds);
    }
    return failures == 0 ? 0 : 1;
}

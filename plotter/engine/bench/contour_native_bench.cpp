// Tracing contour levels, natively: our contour follower into its path store
// beside contourpy's serial generator on the same normalised values and
// levels, in the same run.
//   - 20 levels through hills and hollows of several sizes (many closed rings
//     and open lines) on 250 x 250, 500 x 500 and 1000 x 1000 grids, the same
//     landscape at each size;
//   - 100, 1000 and 10000 levels through a 200 x 200 bump, at the values the
//     plot's automatic levels take: the cost of many levels.
// The check: both find about the same number of lines and points (the two
// part ways only in cells a level crosses on all four edges, and contourpy
// repeats a closed line's first point at its end as we do). The note
// carries a fingerprint of our paths (levels, ends and points).
#include <bench_harness.h>
#include <python_peer.h>

#include "contour_paths.h"
#include "plot_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace orvik_bench;

namespace {

constexpr const char* kTask = "Dalvex contour tracing";
constexpr const char* kPeer = "contourpy serial";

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

struct Traced {
    int32_t lines = 0;
    int32_t points = 0;
    std::string print;
};

Traced Describe(const dalvex::ContourPathStore& store) {
    Traced t;
    Fingerprint f;
    for (int32_t p = 0; p <= store.LastPathIndex(); ++p) {
        const int32_t n = store.PathPointCount(p);
        f.Add(store.GetPathLevel(p));
        f.Add(store.PathEndFlag(p));
        for (int32_t i = 0; i < n; ++i) {
            double x = 0, y = 0;
            store.GetPoint(p, i, &x, &y);
            f.Add(x);
            f.Add(y);
        }
        if (n <= 0) continue;
        ++t.lines;
        t.points += n;
    }
    t.print = f.Text();
    return t;
}

class ContourComparison {
public:
    ContourComparison(ScratchFolder& scratch, PythonPeer& contourpy, int rounds)
        : scratch_(scratch), contourpy_(contourpy), rounds_(rounds) {}

    // One row: the levels through the n x n values; with a reference time
    // (seconds of a smaller row, and its name), the note shows how many times
    // longer ours took. The seconds of ours, or a negative value when the row
    // failed.
    double Run(const std::string& size, int32_t n, const std::vector<double>& values, const std::vector<double>& levels,
               std::string note, double reference = 0, const std::string& referenceName = "") {
        const std::string fieldPath = scratch_.File("field"), levelsPath = scratch_.File("levels");
        if (!WriteDoubles(fieldPath, values.data(), values.size()) ||
            !WriteDoubles(levelsPath, levels.data(), levels.size())) {
            std::printf("the field could not be written\n");
            return -1;
        }
        dalvex::PlotEngine engine(HostRect{0, 0, 300, 400}, nullptr);
        Traced traced;
        bool same = true;
        auto ours = [&] {
            const auto start = Clock::now();
            delete engine.contourPaths;
            engine.contourPaths = new dalvex::ContourPathStore;
            const bool ok = engine.contourPaths->Init() == 0 &&
                            dalvex::TraceContours(values.data(), n, n, n, levels.data(), int32_t(levels.size()),
                                                  &engine) == 0;
            const double seconds = SecondsSince(start);
            const Traced now = Describe(*engine.contourPaths);
            same = same && (traced.print.empty() || traced.print == now.print);
            traced = now;
            return ok ? seconds : -1.0;
        };
        const std::string request =
            "contour " + fieldPath + " " + std::to_string(n) + " " + std::to_string(n) + " " + levelsPath;
        auto peer = [&] { return contourpy_.Seconds(request); };
        const std::vector<Timing> t = Alternate(rounds_, {ours, peer});
        std::vector<double> answer;
        const bool answered = contourpy_.Ask(request, &answer) && answer.size() >= 3;
        const double theirLines = answered ? answer[1] : -1, theirPoints = answered ? answer[2] : -1;
        const bool ok = answered && same && t[0].min > 0 && t[1].min > 0 &&
                        std::fabs(traced.lines - theirLines) <= theirLines / 50 &&
                        std::fabs(traced.points - theirPoints) <= theirPoints / 50;
        if (reference > 0 && t[0].min > 0) {
            char growth[96];
            std::snprintf(growth, sizeof growth, "%.1fx the time of %s", t[0].min / reference, referenceName.c_str());
            note += (note.empty() ? "" : "; ") + std::string(growth);
        }
        if (!note.empty()) note += "; ";
        PrintRow({kTask, size, t[0], kPeer, t[1], ok,
                  note + std::to_string(traced.lines) + "/" + std::to_string(int64_t(theirLines)) + " lines, " +
                      std::to_string(traced.points) + "/" + std::to_string(int64_t(theirPoints)) + " points" +
                      (same ? "" : ", rounds differ") + "; result " + traced.print});
        return ok ? t[0].min : -1.0;
    }

private:
    ScratchFolder& scratch_;
    PythonPeer& contourpy_;
    int rounds_;
};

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

    // 20 levels spread over the normalised range, off any round value.
    constexpr int32_t kLevels = 20;
    std::vector<double> levels;
    for (int32_t i = 0; i < kLevels; ++i) levels.push_back(-0.95 + i * (1.9 / (kLevels - 1)) + 1.234567e-7);
    GrowthSeries byGrid;
    for (int32_t n : {250, 500, 1000}) {
        const std::string size = std::to_string(n) + "x" + std::to_string(n) + ", 20 levels";
        double predicted = 0;
        if (byGrid.TooLong(double(n) * n, &predicted)) {
            PrintNotRun(kTask, size, kPeer, PredictedTooLong(predicted), "");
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
            PrintNotRun(kTask, size, kPeer, PredictedTooLong(predicted), "bump");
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

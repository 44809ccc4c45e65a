// Our contour follower beside contourpy's serial generator on the same
// values and levels, in the same run: the rows of the native and the
// emulated contour programs. The check: both find about the same number of
// lines and points (the two part ways only in cells a level crosses on all
// four edges, and contourpy repeats a closed line's first point at its end as
// we do), and every round of ours gives the same paths.
#pragma once

#include <bench_harness.h>
#include <python_peer.h>

#include "contour_paths.h"
#include "plot_engine.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace orvik_bench {

inline constexpr const char* kContourTask = "Dalvex contour tracing";
inline constexpr const char* kContourPeer = "contourpy serial";

// `count` levels spread over the normalised range, off any round value.
inline std::vector<double> SpreadLevels(int32_t count) {
    std::vector<double> levels;
    for (int32_t i = 0; i < count; ++i) levels.push_back(-0.95 + i * (1.9 / (count - 1)) + 1.234567e-7);
    return levels;
}

struct Traced {
    int32_t lines = 0;
    int32_t points = 0;
    std::string print;
};

inline Traced Describe(const dalvex::ContourPathStore& store) {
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
        PrintRow({kContourTask, size, t[0], kContourPeer, t[1], ok,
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

}  // namespace orvik_bench

// Tracing 20 contour levels through a 500 x 500 field: our contour follower
// into its path store beside contourpy's serial generator on the same
// normalised values and levels, in the same run. The check: both find about
// the same number of lines and points (the two part ways only in cells a
// level crosses on all four edges, and contourpy repeats a closed line's
// first point at its end as we do).
//
// The plug-in's core and the host stand-in are i386 only, so this program
// runs under the emulator; its ratios to contourpy (native) are labelled so.
#include <bench_harness.h>
#include <python_peer.h>

#include "bench_window.h"
#include "contour_paths.h"
#include "plot_engine.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace orvik_bench;

namespace {

constexpr int32_t kSide = 500;
constexpr int32_t kLevels = 20;

}  // namespace

int main() {
    const int rounds = Rounds();
    ScratchFolder scratch;
    PythonPeer contourpy;
    if (!contourpy.Ready()) {
        std::printf("contourpy: /usr/bin/python3 with numpy and contourpy is needed\n");
        return 1;
    }
    // Hills and hollows of several sizes: many closed rings and open lines.
    dalvex::PlotWindow* window = OpenBenchWindow(
        {"Make/N=(500,500) field",
         "field = sin(p / 23) * cos(q / 31) + 0.5 * sin((p + q) / 11) + exp(-((p-250)*(p-250) + (q-200)*(q-200)) / 5000)",
         "CreateVelmar/N=bench", "ModifyVelmar srcWave=field"});
    if (window == nullptr) return 1;
    dalvex::PlotEngine engine(HostRect{0, 0, 300, 400}, window->Port());
    if (!PrepareFromWindow(engine, window) || engine.nx != kSide || engine.ny != kSide) {
        std::printf("the field was not prepared\n");
        return 1;
    }
    // Levels spread over the normalised range, off any round value.
    std::vector<double> levels;
    for (int32_t i = 0; i < kLevels; ++i) levels.push_back(-0.95 + i * (1.9 / (kLevels - 1)) + 1.234567e-7);
    const std::string fieldPath = scratch.File("field"), levelsPath = scratch.File("levels");
    if (!WriteDoubles(fieldPath, engine.values, size_t(kSide) * kSide) ||
        !WriteDoubles(levelsPath, levels.data(), levels.size())) {
        std::printf("the field could not be written\n");
        return 1;
    }

    int32_t ourLines = 0, ourPoints = 0;
    auto ours = [&] {
        const auto start = Clock::now();
        delete engine.contourPaths;
        engine.contourPaths = new dalvex::ContourPathStore;
        bool ok = engine.contourPaths->Init() == 0 &&
                  dalvex::TraceContours(engine.values, kSide, kSide, kSide, levels.data(), kLevels, &engine) == 0;
        const double seconds = SecondsSince(start);
        ourLines = ourPoints = 0;
        for (int32_t p = 0; p <= engine.contourPaths->LastPathIndex(); ++p) {
            const int32_t n = engine.contourPaths->PathPointCount(p);
            if (n <= 0) continue;
            ++ourLines;
            ourPoints += n;
        }
        return ok ? seconds : -1.0;
    };
    const std::string request =
        "contour " + fieldPath + " " + std::to_string(kSide) + " " + std::to_string(kSide) + " " + levelsPath;
    auto peer = [&] { return contourpy.Seconds(request); };
    const std::vector<Timing> t = Alternate(rounds, {ours, peer});
    std::vector<double> answer;
    const bool answered = contourpy.Ask(request, &answer) && answer.size() >= 3;
    const double theirLines = answered ? answer[1] : -1, theirPoints = answered ? answer[2] : -1;
    Row r;
    r.task = "Dalvex contour tracing";
    r.size = "500x500, 20 levels";
    r.ours = t[0];
    r.peer = "contourpy serial";
    r.peerTiming = t[1];
    r.checked = answered && t[0].min > 0 && t[1].min > 0 && std::fabs(ourLines - theirLines) <= theirLines / 50 &&
                std::fabs(ourPoints - theirPoints) <= theirPoints / 50;
    r.note = std::to_string(ourLines) + "/" + std::to_string(int64_t(theirLines)) + " lines, " +
             std::to_string(ourPoints) + "/" + std::to_string(int64_t(theirPoints)) + " points";
    PrintRow(r);
    delete engine.contourPaths;
    engine.contourPaths = nullptr;
    return r.checked ? 0 : 1;
}

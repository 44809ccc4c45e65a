// A contour plot with many levels: a 200 x 200 bump with floor contours in
// the colours of their levels (the Contour dialog's "Use Color Table"), at
// 100, 1000, 10000 and 32767 (the most) automatic levels. Two rows per
// count: the tracing of the levels into the path store (ComputeContours,
// what a change of the levels costs before the drawing) and the drawing of
// the stored paths (DrawContourPaths, what every draw of the plot costs).
// Of more than 256 levels only those whose lines lie a pixel apart
// somewhere on the 800 x 600 pane are traced: the tracing row's note says
// how many, so that the cost shows against the levels asked for and those
// that can be seen. Each row's note says how many times longer it took than
// the count before; a count whose run is predicted to exceed
// ORVIK_BENCH_LIMIT is reported as not run.
// No outside program traces into our store or draws through the host's
// port, so there is no peer (the native contour rows compare the tracing
// with contourpy). The check: the paths are there and every round made and
// drew the same ones.
//
// The plug-in's core and the host stand-in are i386 only, so this program
// runs under the emulator.
#include <bench_harness.h>

#include "bench_window.h"
#include "contour_paths.h"
#include "offscreen_image.h"
#include "plot_engine.h"
#include "plot_window.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace orvik_bench;

namespace {

constexpr int32_t kFloorContoursByLevel = 1 | 0x800;

struct Series {
    explicit Series(const char* name) : task(name) {}
    const char* task;
    GrowthSeries growth;
    double previous = 0;
    int32_t previousCount = 0;
};

std::string StoreFingerprint(const dalvex::ContourPathStore* store, int32_t* points) {
    Fingerprint f;
    *points = 0;
    for (int32_t p = 0; store != nullptr && p <= store->LastPathIndex(); ++p) {
        f.Add(store->GetPathLevel(p));
        double x = 0, y = 0;
        for (int32_t i = 0; store->GetPoint(p, i, &x, &y) == 0; ++i) {
            f.Add(x);
            f.Add(y);
            ++*points;
        }
    }
    return f.Text();
}

// Prints the row of one series at one count; false when it failed.
bool Report(Series* series, int32_t count, const Timing& timing, bool checked, std::string note) {
    if (series->previous > 0 && timing.min > 0) {
        char growth[96];
        std::snprintf(growth, sizeof growth, "%.1fx the time of %d levels", timing.min / series->previous,
                      series->previousCount);
        note += "; " + std::string(growth);
    }
    Row row;
    row.task = series->task;
    row.size = "200x200, " + std::to_string(count) + " levels";
    row.ours = timing;
    row.peer = kNoPeer;
    row.checked = checked && timing.min > 0;
    row.note = note;
    PrintRow(row);
    series->growth.Note(count, timing.min);
    series->previous = timing.min;
    series->previousCount = count;
    return row.checked;
}

}  // namespace

int main() {
    const int rounds = Rounds(5);
    dalvex::PlotWindow* window = OpenBenchWindow(
        {"Make/N=(200,200) bump", "bump = exp(-((p-100)*(p-100) + (q-100)*(q-100)) / 800)", "CreateVelmar/N=bench",
         "ModifyVelmar srcWave=bump"});
    if (window == nullptr) return 1;
    const HostRect pane{0, 0, 600, 800};
    Series tracing("Dalvex contour levels, tracing"), drawing("Dalvex contour levels, drawing");
    int failures = 0;
    for (int32_t count : {100, 1000, 10000, 32767}) {
        const std::string size = "200x200, " + std::to_string(count) + " levels";
        double predicted = 0;
        if (tracing.growth.TooLong(count, &predicted)) {
            PrintNotRun(tracing.task, size, kNoPeer, PredictedTooLong(predicted), "bump");
            PrintNotRun(drawing.task, size, kNoPeer, "the paths it draws were not traced", "bump");
            failures += 2;
            continue;
        }
        // The data prepared without contours; the levels are traced below.
        window->settings.contour = 0;
        dalvex::PlotEngine engine(pane, window->Port());
        auto image = std::make_unique<dalvex::OffscreenImage>();
        if (!PrepareFromWindow(engine, window) ||
            image->Allocate(window->Port(), &pane, window->plotView->colorTable, 8) != 0) {
            std::printf("the plot could not be prepared\n");
            return 1;
        }
        window->settings.contour = kFloorContoursByLevel;
        window->settings.numContourLevels = int16_t(count);
        window->settings.useContourLevelWave = 0;

        std::string traced;
        int32_t points = 0;
        bool same = true;
        const Timing trace = Measure(rounds, [&] {
            const auto start = Clock::now();
            const int32_t code = engine.ComputeContours();
            const double seconds = SecondsSince(start);
            const std::string now = StoreFingerprint(engine.contourPaths, &points);
            same = same && (traced.empty() || traced == now);
            traced = now;
            return code == 0 ? seconds : -1.0;
        });
        const int32_t paths = engine.contourPaths != nullptr ? engine.contourPaths->LastPathIndex() + 1 : 0;
        if (!Report(&tracing, count, trace, same && paths > 0,
                    "bump; " + std::to_string(engine.contourLevelCount) + " levels traced, " +
                        std::to_string(paths) + " paths, " + std::to_string(points) + " points" +
                        (same ? "" : ", rounds differ") + "; result " + traced))
            ++failures;

        // The view laid out in the image's port, as a draw does first.
        image->BeginDrawing(&pane, 0, nullptr);
        const bool laidOut = engine.Layout() == 0;
        image->RestorePort();
        std::string drawn;
        bool drawnSame = true;
        const Timing draw = Measure(rounds, [&] {
            image->BeginDrawing(&pane, 0, nullptr);
            const auto start = Clock::now();
            const int32_t code = engine.DrawContourPaths(-engine.zHalf, dalvex::RGB16{0, 0, 0}, kFloorContoursByLevel & 0x800);
            const double seconds = SecondsSince(start);
            image->RestorePort();
            // Row by row from the top: the rows lie bottom-up in memory.
            const uint8_t* top = reinterpret_cast<const uint8_t*>(image->GetPixelBase());
            const int32_t step = image->RowBytes();
            int32_t width = 0, height = 0;
            image->GetSize(&width, &height);
            Fingerprint f;
            for (int32_t r = 0; top != nullptr && r < height; ++r) f.Add(top + ptrdiff_t(r) * step, size_t(width));
            drawnSame = drawnSame && (drawn.empty() || drawn == f.Text());
            drawn = f.Text();
            return laidOut && code == 0 ? seconds : -1.0;
        });
        if (!Report(&drawing, count, draw, drawnSame && laidOut,
                    "bump, 800x600 pane" + std::string(drawnSame ? "" : ", rounds differ") + "; pixels " + drawn))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}

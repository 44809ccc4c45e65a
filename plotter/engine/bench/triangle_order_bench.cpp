// Ordering 500, 2000 and 10000 triangles of a triangulated hill for one
// draw: the pairwise comparison of every two triangles on the screen and the
// sort of what lies behind what. No outside program orders triangles this
// way, so there is no peer; the check is that the order holds every listed
// triangle once.
//
// The plug-in's core and the host stand-in are i386 only, so this program
// runs under the emulator.
#include <bench_harness.h>

#include "bench_window.h"
#include "dalvex_entry.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "plot_window.h"
#include "triangulated_surface.h"

#include <standin/host.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

using namespace orvik_bench;

namespace {

void Main(Handle record) { dalvex::DalvexStartup(record); }

}  // namespace

int main() {
    standin::Host& host = standin::TheHost();
    host.Reset();
    host.SetVersion(3, 1, 3);
    host.Attach("dalvex", std::span<const uint8_t>(orvik_resources_begin, orvik_resources_end), &Main);
    int failures = 0;
    // About two triangles per point.
    for (int32_t triangles : {500, 2000, 10000}) {
        const int32_t points = triangles / 2 + 2;
        const std::string n = std::to_string(points);
        const std::string name = "order" + std::to_string(triangles);
        const std::string commands[] = {
            "Make/O/N=" + n + " sx, sy, sz",
            "sx = sqrt(p / " + n + ") * cos(p * 2.399963)",
            "sy = sqrt(p / " + n + ") * sin(p * 2.399963)",
            "sz = exp(-2 * p / " + n + ") + 0.3 * cos(5 * sqrt(p / " + n + ") * cos(p * 2.399963))",
            "CreateVelmar/N=" + name,
            "ModifyVelmar srcWave=(sx, sy, sz), plotType=8",
        };
        for (const std::string& command : commands) {
            if (host.Execute(command).code != 0) {
                std::printf("%s failed\n", command.c_str());
                return 1;
            }
        }
        dalvex::PlotWindow* window = dalvex::CurrentWindow();
        if (window == nullptr || window->plotView == nullptr || window->plotView->dataSource == nullptr) {
            std::printf("no plot window with the points\n");
            return 1;
        }
        const HostRect pane{0, 0, 600, 800};
        dalvex::PlotEngine engine(pane, window->Port());
        if (!PrepareFromWindow(engine, window) || engine.triangles == nullptr) {
            std::printf("no triangulated surface\n");
            return 1;
        }
        int32_t listed = 0;
        bool whole = true;
        auto order = [&] {
            engine.Layout();
            engine.SetFullTurnProjection();
            const auto start = Clock::now();
            const bool ok = engine.PrepareTriangles(true) == 0 && engine.OrderTriangles(engine.triangleCount) == 0;
            const double seconds = SecondsSince(start);
            listed = engine.triangleCount;
            std::vector<int32_t> sorted(engine.triangleOrder.begin(), engine.triangleOrder.begin() + listed);
            std::sort(sorted.begin(), sorted.end());
            whole = whole && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
            engine.ReleaseTriangleBuffers();
            engine.UpdateViewTrig();
            return ok ? seconds : -1.0;
        };
        const Timing timing = Measure(Rounds(5), order);
        Row row;
        row.task = "Dalvex triangle order per draw";
        row.size = std::to_string(listed) + " triangles";
        row.ours = timing;
        row.peer = kNoPeer;
        row.checked = whole && row.ours.min > 0 && listed >= triangles * 9 / 10;
        row.note = std::to_string(points) + " points";
        PrintRow(row);
        failures += row.checked ? 0 : 1;
        host.Execute("KillWindow " + name);
    }
    return failures == 0 ? 0 : 1;
}

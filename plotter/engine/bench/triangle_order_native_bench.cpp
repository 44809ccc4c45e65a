// The painter's order of the filled triangles, natively: the comparison of
// the projected triangles on the screen and the sort of what lies behind
// what (OrderTriangles), for the triangles of a hill over about 10^3, 10^4
// and 10^5 points. The points lie on a square grid, each moved a little,
// and every grid cell gives two triangles, listed row by row as rows of a
// triangle wave give them; the corners are projected as a draw projects
// them, at the default view (theta = phi = 33 degrees). No outside program
// orders triangles this way, so there is no peer. The check: the order
// holds every listed triangle once, and every round gives the same order;
// the note carries its fingerprint.
#include <bench_harness.h>

#include "native_points.h"
#include "plot_engine.h"
#include "triangulated_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace orvik_bench;

namespace {

constexpr const char* kTask = "Dalvex triangle order per draw";

// The grid's points: x, y in -1..1 with a deterministic offset of up to a
// fifth of the spacing, z a hill with ripples.
std::vector<double> HillPoints(int32_t side) {
    const int32_t n = side * side;
    std::vector<double> xyz(3 * size_t(n));
    Lcg lcg{uint64_t(side)};
    const double step = 2.0 / (side - 1);
    for (int32_t j = 0; j < side; ++j)
        for (int32_t i = 0; i < side; ++i) {
            const int32_t k = j * side + i;
            const double x = std::clamp(-1 + i * step + 0.4 * step * lcg.Next(), -1.0, 1.0);
            const double y = std::clamp(-1 + j * step + 0.4 * step * lcg.Next(), -1.0, 1.0);
            const double r2 = x * x + y * y;
            xyz[size_t(k)] = x;
            xyz[size_t(n + k)] = y;
            xyz[size_t(2 * n + k)] = 2 * std::exp(-2 * r2) - 1 + 0.3 * std::cos(5 * std::sqrt(r2) * std::cos(3 * x));
        }
    return xyz;
}

// The corners as the triangle drawing projects them: the full-turn view of
// theta and phi (the engine's degree constant), scaled by the box's half
// extents, and the depth key, negated.
void ProjectCorners(const dalvex::DataSource& source, std::vector<float>* corners) {
    constexpr double kDegree = 0.017453292;
    constexpr double kHalfX = 150, kHalfY = 150, kHalfZ = 100;
    const double t = 33 * kDegree, p = 33 * kDegree;
    const double hx = std::cos(p), hy = -std::sin(p), vz = std::cos(t);
    const double vx = std::sin(p) * std::sin(t), vy = std::cos(p) * std::sin(t);
    const double d1 = std::cos(t) * std::sin(p), d2 = -std::sin(t), d3 = std::cos(p) * std::cos(t);
    const int32_t n = source.pointCount;
    corners->assign(3 * size_t(n), 0.0f);
    for (int32_t i = 0; i < n; ++i) {
        const double xs = -kHalfX * source.values[i], ys = -kHalfY * source.values[n + i];
        const double zs = kHalfZ * source.values[2 * n + i];
        float* c = &(*corners)[3 * size_t(i)];
        c[0] = float(hx * xs + hy * ys);
        c[1] = float(vx * xs + vy * ys + vz * zs);
        c[2] = float(-(xs * d1 + ys * d3 + zs * d2));
    }
}

}  // namespace

int main() {
    const int rounds = Rounds(5);
    int failures = 0;
    GrowthSeries growth;
    for (int32_t side : {32, 100, 316}) {
        const int32_t points = side * side;
        const int32_t listed = 2 * (side - 1) * (side - 1);
        const std::string size = std::to_string(listed) + " triangles";
        const std::string about = std::to_string(points) + " points";
        double predicted = 0;
        if (growth.TooLong(listed, &predicted)) {
            PrintNotRun(kTask, size, kNoPeer, PredictedTooLong(predicted), about);
            ++failures;
            continue;
        }
        dalvex::DataSource source;
        if (!FillPointSource(&source, HillPoints(side))) return 1;
        dalvex::PlotEngine engine(HostRect{0, 0, 600, 800}, nullptr);
        engine.source = &source;
        engine.triangles = new dalvex::TriangulatedSurface;
        dalvex::TriangulatedSurface& surface = *engine.triangles;
        if (surface.BeginGivenTriangles(&source, listed) != 0) return 1;
        for (int32_t j = 0; j + 1 < side; ++j)
            for (int32_t i = 0; i + 1 < side; ++i) {
                const int32_t a = j * side + i, b = a + 1, c = a + side, d = c + 1;
                if (surface.AddGivenTriangle(a, b, d) != 0 || surface.AddGivenTriangle(a, d, c) != 0) return 1;
            }
        std::vector<float> corners;
        ProjectCorners(source, &corners);
        std::vector<int32_t> records;
        surface.ForEachLiveRecord([&](int32_t record) { records.push_back(record); });
        records.push_back(-1);

        std::string print;
        bool whole = true, same = true;
        auto order = [&] {
            engine.triangleCorners = corners;
            engine.triangleOrder = records;
            engine.triangleCount = listed;
            const auto start = Clock::now();
            const bool ok = engine.OrderTriangles(listed) == 0;
            const double seconds = SecondsSince(start);
            std::vector<int32_t> sorted(engine.triangleOrder.begin(), engine.triangleOrder.begin() + listed);
            Fingerprint f;
            f.Add(sorted.data(), sizeof(int32_t) * sorted.size());
            std::sort(sorted.begin(), sorted.end());
            whole = whole && std::equal(sorted.begin(), sorted.end(), records.begin());
            same = same && (print.empty() || print == f.Text());
            print = f.Text();
            return ok ? seconds : -1.0;
        };
        Row row;
        row.task = kTask;
        row.size = size;
        row.ours = Measure(rounds, order);
        row.peer = kNoPeer;
        row.checked = whole && same && row.ours.min > 0;
        row.note = about + (whole ? "" : ", not every triangle once") + (same ? "" : ", rounds differ") +
                   "; result " + print;
        PrintRow(row);
        failures += row.checked ? 0 : 1;
        growth.Note(listed, row.ours.min);
    }
    return failures == 0 ? 0 : 1;
}

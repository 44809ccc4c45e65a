// Triangulating scattered points: our insertion triangulation (the
// preparation with its jitter, then the insertion of every point) beside
// scipy.spatial.Delaunay (qhull) on the same jittered points, in the same
// run; natively 10^3, 10^4 and 10^5 points, under the emulator (the i386
// build of the same program) 10^3 and 10^4, labelled so. The check: every
// triangle of ours is one of scipy's (after the jitter no four points lie on
// a circle, so the Delaunay triangulation is unique) and ours has at least
// 95% of them (it may lack a few slivers along the convex hull). The note
// carries a fingerprint of our triangle list, record by record, and of the
// active flags: the same on both builds.
#include <bench_harness.h>
#include <python_peer.h>

#include "native_points.h"
#include "triangulated_surface.h"

#ifndef __x86_64__
#include <standin/host.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace orvik_bench;

namespace {

using Triple = std::array<int32_t, 3>;

constexpr const char* kTask = "Dalvex Delaunay triangulation";
constexpr const char* kPeer = "scipy.spatial.Delaunay";

// The data triangles with their corners sorted, sorted; and the
// fingerprint of every live record in list order and of the flags.
void Describe(const dalvex::TriangulatedSurface& t, std::vector<Triple>* data, Fingerprint* print) {
    data->clear();
    t.ForEachLiveRecord([&](int32_t record) {
        const dalvex::TriangleRecord& r = t.triangles->At(record);
        print->Add(record);
        print->Add(r.corner);
        if (t.IsDataPoint(r.corner[0]) && t.IsDataPoint(r.corner[1]) && t.IsDataPoint(r.corner[2])) {
            Triple c{r.corner[0], r.corner[1], r.corner[2]};
            std::sort(c.begin(), c.end());
            data->push_back(c);
        }
    });
    print->Add(t.active, sizeof(int32_t) * size_t(t.n));
    std::sort(data->begin(), data->end());
}

}  // namespace

int main() {
    const int rounds = Rounds();
    ScratchFolder scratch;
    PythonPeer scipy;
    if (!scipy.Ready()) {
        std::printf("scipy: /usr/bin/python3 with numpy and scipy is needed\n");
        return 1;
    }
#ifdef __x86_64__
    const std::vector<int32_t> sizes{1000, 10000, 100000};
#else
    // The host stand-in's memory manager serves the blocks.
    standin::TheHost().Reset();
    const std::vector<int32_t> sizes{1000, 10000};
#endif
    int failures = 0;
    GrowthSeries growth;
    for (int32_t n : sizes) {
        const std::string size = std::to_string(n) + " points";
        double predicted = 0;
        if (growth.TooLong(n, &predicted)) {
            PrintNotRun(kTask, size, kPeer, PredictedTooLong(predicted), "");
            ++failures;
            continue;
        }
        std::mt19937 random{uint32_t(n)};
        std::uniform_real_distribution<double> uniform(-1.0, 1.0);
        std::vector<double> points(3 * size_t(n));
        for (double& v : points) v = uniform(random);
        dalvex::DataSource source;
        if (!FillPointSource(&source, points)) return 1;

        // The jittered points, as the preparation leaves them, for scipy.
        {
            dalvex::TriangulatedSurface prepared;
            if (prepared.Triangulate(&source) != 0) {
                std::printf("the points could not be prepared\n");
                return 1;
            }
        }
        const std::string in = scratch.File("points" + std::to_string(n));
        const std::string out = scratch.File("triangles" + std::to_string(n));
        {
            std::vector<double> xy;
            for (int32_t i = 0; i < n; ++i) {
                xy.push_back(source.values[i]);
                xy.push_back(source.values[n + i]);
            }
            if (!WriteDoubles(in, xy.data(), xy.size())) return 1;
        }

        std::vector<Triple> ours;
        std::string print;
        bool same = true;
        auto oursRun = [&] {
            std::copy(points.begin(), points.end(), source.values);
            const auto start = Clock::now();
            dalvex::TriangulatedSurface t;
            const bool ok = t.Triangulate(&source) == 0 && t.InsertDelaunayPoint() == 0;
            const double seconds = SecondsSince(start);
            Fingerprint f;
            Describe(t, &ours, &f);
            same = same && (print.empty() || print == f.Text());
            print = f.Text();
            return ok ? seconds : -1.0;
        };
        const std::string request = "delaunay " + in + " " + std::to_string(n) + " " + out;
        auto peer = [&] { return scipy.Seconds(request); };
        const std::vector<Timing> t = Alternate(rounds, {oursRun, peer});
        growth.Note(n, t[0].min);

        // scipy's triangles, corners sorted, from the file of its last run.
        std::vector<Triple> theirs;
        {
            std::vector<int32_t> flat(3 * size_t(n) * 2 + 3);
            FILE* f = std::fopen(out.c_str(), "rb");
            const size_t got = f != nullptr ? std::fread(flat.data(), sizeof(int32_t), flat.size(), f) : 0;
            if (f != nullptr) std::fclose(f);
            for (size_t i = 0; i + 2 < got; i += 3) {
                Triple c{flat[i], flat[i + 1], flat[i + 2]};
                std::sort(c.begin(), c.end());
                theirs.push_back(c);
            }
            std::sort(theirs.begin(), theirs.end());
        }
        const bool subset = std::includes(theirs.begin(), theirs.end(), ours.begin(), ours.end());
        const bool ok = t[0].min > 0 && t[1].min > 0 && same && subset && !theirs.empty() &&
                        ours.size() >= theirs.size() - theirs.size() / 20;
        PrintRow({kTask, size, t[0], kPeer, t[1], ok,
                  std::to_string(ours.size()) + " of " + std::to_string(theirs.size()) + " triangles" +
                      (subset ? "" : ", some not Delaunay") + (same ? "" : ", rounds differ") + "; result " + print});
        failures += ok ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}

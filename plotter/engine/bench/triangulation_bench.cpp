// Triangulating 10^3 and 10^4 scattered points: our insertion triangulation
// beside scipy.spatial.Delaunay (qhull) on the same jittered points, in the
// same run. The check: both find about the same number of triangles (ours
// may lack a few slivers along the convex hull).
//
// The plug-in's core and the host stand-in are i386 only, so this program
// runs under the emulator; its ratios to scipy (native) are labelled so.
#include <bench_harness.h>
#include <python_peer.h>

#include "data_source.h"
#include "triangulated_surface.h"

#include <standin/host.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace orvik_bench;

int main() {
    const int rounds = Rounds();
    ScratchFolder scratch;
    PythonPeer scipy;
    if (!scipy.Ready()) {
        std::printf("scipy: /usr/bin/python3 with numpy and scipy is needed\n");
        return 1;
    }
    standin::TheHost().Reset();
    int failures = 0;
    for (int32_t n : {1000, 10000}) {
        std::mt19937 random{uint32_t(n)};
        std::uniform_real_distribution<double> uniform(-1.0, 1.0);
        std::vector<double> points(3 * size_t(n));
        for (double& v : points) v = uniform(random);
        dalvex::DataSource source;
        if (source.EnsureBuffer(3 * n) != 0) return 1;
        source.pointCount = n;
        int32_t ourTriangles = 0;
        auto ours = [&] {
            std::copy(points.begin(), points.end(), source.values);
            const auto start = Clock::now();
            dalvex::TriangulatedSurface t;
            const bool ok = t.Triangulate(&source) == 0 && t.InsertDelaunayPoint() == 0;
            const double seconds = SecondsSince(start);
            ourTriangles = t.DataTriangleCount();
            return ok ? seconds : -1.0;
        };
        // The jittered points, as the triangulation leaves them, for scipy.
        ours();
        const std::string path = scratch.File("points" + std::to_string(n));
        {
            std::vector<double> xy;
            for (int32_t i = 0; i < n; ++i) {
                xy.push_back(source.values[i]);
                xy.push_back(source.values[n + i]);
            }
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(xy.data()), std::streamsize(xy.size() * sizeof(double)));
        }
        const std::string request = "delaunay " + path + " " + std::to_string(n);
        auto peer = [&] { return scipy.Seconds(request); };
        const std::vector<Timing> t = Alternate(rounds, {ours, peer});
        std::vector<double> answer;
        const bool answered = scipy.Ask(request, &answer) && answer.size() >= 2;
        const int32_t theirs = answered ? int32_t(answer[1]) : -1;
        Row r;
        r.task = "Dalvex Delaunay triangulation";
        r.size = std::to_string(n) + " points";
        r.ours = t[0];
        r.peer = "scipy.spatial.Delaunay";
        r.peerTiming = t[1];
        r.checked = answered && t[0].min > 0 && t[1].min > 0 && ourTriangles <= theirs &&
                    ourTriangles >= theirs - theirs / 20;
        r.note = std::to_string(ourTriangles) + " of " + std::to_string(theirs) + " triangles";
        PrintRow(r);
        failures += r.checked ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}

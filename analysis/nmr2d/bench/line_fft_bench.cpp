// Bidim's line transforms (qel_mft's work, and the passes of qel_mconvolve)
// on a 1024 x 1024 complex matrix pair, along each dimension and in each
// direction, beside numpy's FFT of the same lines with the same half swap and
// scaling. Element (r, c) lies at r + c N0: lines along dimension 0 are
// contiguous, lines along dimension 1 run at a stride of N0.
#include "line_fft.h"

#include <bench_harness.h>
#include <python_peer.h>

#ifndef __x86_64__
#include <orvik/host_record.h>
#include <standin/host.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

using namespace orvik_bench;

int main() {
#ifndef __x86_64__
    standin::Plugin& plugin = standin::TheHost().Attach("bidim-benchmark", {});
    BindHostRecord(plugin.record);
#endif
    const int rounds = Rounds();
    ScratchFolder scratch;
    PythonPeer numpy;
    int failures = 0;
    const int32_t n0 = 1024, n1 = 1024;
    const size_t count = size_t(n0) * n1;
    std::vector<double> re0(count), im0(count), re(count), im(count);
    Lcg lcg(77);
    for (size_t e = 0; e < count; ++e) {
        re0[e] = lcg.Next();
        im0[e] = lcg.Next();
    }
    // numpy's input: complex elements in the same storage order.
    std::vector<double> interleaved(2 * count);
    for (size_t e = 0; e < count; ++e) {
        interleaved[2 * e] = re0[e];
        interleaved[2 * e + 1] = im0[e];
    }
    const std::string in = scratch.File("lines_in"), out = scratch.File("lines_out");
    const bool haveNumpy = numpy.Ready() && WriteDoubles(in, interleaved.data(), interleaved.size());
    if (!haveNumpy) {
        std::printf("numpy: /usr/bin/python3 with numpy is needed for the comparison\n");
        return 1;
    }
    std::vector<double> w(2 * size_t(std::max(n0, n1)) + 1);
    for (int dimension : {0, 1}) {
        for (int direction : {-1, 1}) {
            const bidim::Along along = dimension == 0 ? bidim::Along::Dimension0 : bidim::Along::Dimension1;
            auto ours = [&] {
                return TimeOnce(
                    [&] {
                        re = re0;
                        im = im0;
                    },
                    [&] { bidim::TransformLines({re.data(), n0, n1}, {im.data(), n0, n1}, along, direction, w.data()); });
            };
            const std::string request = "fft_lines " + in + " " + out + " " + std::to_string(n0) + " " +
                                        std::to_string(n1) + " " + std::to_string(dimension) + " " +
                                        std::to_string(direction);
            const std::vector<Timing> t = Alternate(rounds, {ours, [&] { return numpy.Seconds(request); }});
            const std::vector<double> theirs = ReadDoubles(out);
            std::vector<double> mine(2 * count);
            for (size_t e = 0; e < count; ++e) {
                mine[2 * e] = re[e];
                mine[2 * e + 1] = im[e];
            }
            const double diff = theirs.size() == mine.size() ? RelativeDifference(mine.data(), theirs.data(), mine.size()) : 1.0;
            const bool ok = diff <= 1e-12;
            failures += !ok;
            char note[64];
            std::snprintf(note, sizeof note, "max rel diff %.2g", diff);
            PrintRow({std::string("Bidim lines along dim ") + std::to_string(dimension) + (direction == -1 ? ", -1" : ", +1"),
                      "1024x1024", t[0], "numpy.fft", t[1], ok, note});
        }
    }
    return failures == 0 ? 0 : 1;
}

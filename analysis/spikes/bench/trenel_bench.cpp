// Trenel's computations on a train of a million events beside numpy doing the
// same: the rectangle integral of a trace and the cross-correlation histogram
// of a sorted train with itself. The results must agree (the histogram
// exactly).
#include "cross_correlation.h"
#include "rect_integral.h"

#include <bench_harness.h>
#include <python_peer.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace orvik_bench;
using namespace trenel;

namespace {

// Each comparison builds its input in memory and writes the same samples as raw 32-bit floats to a
// scratch file, so that the Python process works on identical data. Alternate runs both sides for
// the given rounds, and the results left by those runs are compared after the timing. A
// disagreement is counted and the next comparison still runs, while a missing peer or a failed
// write ends the program at once.
constexpr int32_t kEvents = 1000000;

}  // namespace

int main() {
    const int rounds = Rounds();
    ScratchFolder scratch;
    PythonPeer numpy;
    if (!numpy.Ready()) {
        std::printf("numpy: /usr/bin/python3 with numpy is needed for the comparison\n");
        return 1;
    }
    int failures = 0;
    {
        // Four samples an event: a pulse train.
        std::vector<float> signal;
        for (int32_t i = 0; i < kEvents; ++i) signal.insert(signal.end(), {0.0f, 1.0f, 0.5f, 0.0f});
        const int32_t n = int32_t(signal.size());
        const std::string in = scratch.File("signal.f32");
        FILE* f = std::fopen(in.c_str(), "wb");
        if (f == nullptr || std::fwrite(signal.data(), sizeof(float), signal.size(), f) != signal.size()) return 1;
        // Closing writes out what stdio still buffers; the peer, a separate process, could
        // otherwise read a truncated train.
        std::fclose(f);
        const IntegralRange range = RectIntegralRange(0, n - 1, 1, n);
        double ours = 0;
        std::vector<double> answer;
        const std::vector<Timing> t = Alternate(
            rounds, {[&] { return TimeOnce([] {}, [&] { ours = RectIntegrateFloat32(signal.data(), range, 1, 0.1); }); },
                     [&] {
                         numpy.Ask("rect_integrate " + in + " 1 0.1", &answer);
                         // The reply carries the timing first and the integral second; an empty
                         // reply gives -1 as its time.
                         return answer.empty() ? -1.0 : answer[0];
                     }});
        // The size is tested before answer[1] is read. The tolerance is relative, so a NaN on
        // either side fails.
        const bool ok = answer.size() == 2 && std::fabs(ours - answer[1]) <= 1e-9 * std::fabs(answer[1]);
        failures += !ok;
        char note[64];
        std::snprintf(note, sizeof note, "integral %.10g", ours);
        PrintRow({"Trenel RectIntegrate", "4*10^6 points", t[0], "numpy", t[1], ok, note});
    }
    {
        std::vector<float> sorted(kEvents);
        // The product is rounded to float: near 1000 s neighbouring floats lie about 0.00006 s
        // apart, so differences are not exact multiples of 1 ms, yet the train stays ascending.
        for (int32_t i = 0; i < kEvents; ++i) sorted[size_t(i)] = float(i * 0.001);
        const std::string in = scratch.File("train.f32"), out = scratch.File("histogram");
        FILE* f = std::fopen(in.c_str(), "wb");
        if (f == nullptr || std::fwrite(sorted.data(), sizeof(float), sorted.size(), f) != sorted.size()) return 1;
        std::fclose(f);
        constexpr int32_t kBins = 20;
        std::vector<float> histogram(kBins);
        const std::vector<Timing> t = Alternate(
            rounds, {[&] {
                         // CrossCorrelate adds to what the histogram holds, so it is cleared
                         // before every run, or counts would pile up over the rounds.
                         return TimeOnce([&] { histogram.assign(kBins, 0.0f); },
                                         [&] {
                                             CrossCorrelate(sorted.data(), kEvents, sorted.data(), kEvents, 0.01,
                                                            0.0005, histogram.data(), kBins);
                                         });
                     },
                     [&] {
                         return numpy.Seconds("crosscorr " + in + " 0.01 0.0005 " + std::to_string(kBins) + " " + out);
                     }});
        const std::vector<double> theirs = ReadDoubles(out);
        // A result of the wrong length counts as one difference and keeps the loop from indexing
        // it.
        size_t differ = theirs.size() == size_t(kBins) ? 0 : 1;
        for (int32_t b = 0; differ == 0 && b < kBins; ++b) differ += double(histogram[size_t(b)]) != theirs[size_t(b)];
        const bool ok = differ == 0;
        failures += !ok;
        char note[64];
        std::snprintf(note, sizeof note, "%zu bins differ", differ);
        PrintRow({"Trenel CrossCorrTimes, window 10 ms", "10^6 events", t[0], "numpy searchsorted", t[1], ok, note});
    }
    return failures == 0 ? 0 : 1;
}

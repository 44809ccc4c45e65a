// Kedra's lock-in analysis of a 10^7-point sweep (100 points per cycle, a
// sine segment 10 mV from the reference level), beside numpy's correlation of
// the same trace with sine and cosine tables and its cycle means. Every
// cycle of a steady sine must give the same finite conductances; numpy's
// amplitude must be the trace's.
#include "lock_in.h"
#include "stimulus_tree.h"

#include <fake_loader_host.h>

#include <bench_harness.h>
#include <python_peer.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace orvik_bench;

namespace {

constexpr int32_t kPoints = 10'000'000;
constexpr int32_t kCyclePoints = 100;
constexpr double kDx = 1e-5;
constexpr double kCycle = kCyclePoints * kDx;
constexpr double kAmplitude = 1e-10;

void Put(std::vector<uint8_t>& b, size_t at, const void* v, size_t n) { std::memcpy(b.data() + at, v, n); }

// A little-endian stimulus tree: one stimulation with one sine segment at
// 10 mV covering the whole sweep.
bool WriteTree(const std::string& path) {
    std::vector<uint8_t> t(20 + 66 + 4 + 400 + 4 + 66 + 4, 0);
    std::memcpy(t.data(), "eerT", 4);
    int32_t v[4] = {3, 66, 400, 66};
    Put(t, 4, v, 16);
    int32_t one = 1;
    Put(t, 20 + 66, &one, 4);
    const size_t s = 20 + 66 + 4;
    double dx = kDx, cycle = kCycle, amplitude = 0.01, duration = kPoints * kDx, level = 0.01;
    int16_t divisor = 1;
    Put(t, s + 28, &dx, 8);
    Put(t, s + 52, &one, 4);
    Put(t, s + 220, &divisor, 2);
    Put(t, s + 244, &cycle, 8);
    Put(t, s + 252, &amplitude, 8);
    Put(t, s + 400, &one, 4);
    const size_t g = s + 404;
    t[g] = 4;  // sine
    double factor = 1;
    Put(t, g + 2, &level, 8);
    Put(t, g + 10, &duration, 8);
    Put(t, g + 18, &factor, 8);
    Put(t, g + 34, &factor, 8);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(t.data(), 1, t.size(), f) == t.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main() {
    const int rounds = Rounds();
    ScratchFolder scratch;
    PythonPeer numpy;
    const std::string tree = scratch.File("lockin.pgf");
    if (!WriteTree(tree) || !ReadStimTree(tree.c_str())) {
        std::fprintf(stderr, "cannot read %s\n", tree.c_str());
        return 1;
    }
    // A steady sine current with a small constant part.
    std::vector<float> trace(kPoints);
    for (int32_t i = 0; i < kPoints; ++i)
        trace[size_t(i)] = float(kAmplitude * std::sin(i * (6.283185307179586 / kCyclePoints) + 0.3) + 0.1 * kAmplitude);
    const size_t cycles = size_t(kPoints / kCyclePoints);
    std::vector<double> cm(cycles), gs(cycles), gm(cycles);
    Touch(cm.data(), cycles * sizeof(double));
    Touch(gs.data(), cycles * sizeof(double));
    Touch(gm.data(), cycles * sizeof(double));
    SeriesRecord series;
    SweepRecord sweep;
    sweep.SetI32(8, 1);
    sweep.SetI32(12, 1);
    FakeLoaderHost host;
    int32_t result = -1;
    auto ours = [&] {
        const auto start = Clock::now();
        result = LockInAnalysis(host, *FindStimulation(1), series, sweep, trace, cm, gs, gm, 0);
        return SecondsSince(start);
    };
    const std::string in = scratch.File("trace.f32"), out = scratch.File("lockin.out");
    {
        FILE* f = std::fopen(in.c_str(), "wb");
        if (f == nullptr || std::fwrite(trace.data(), sizeof(float), trace.size(), f) != trace.size()) return 1;
        std::fclose(f);
    }
    if (!numpy.Ready()) {
        std::printf("numpy: /usr/bin/python3 with numpy is needed for the comparison\n");
        return 1;
    }
    const std::string request = "lockin " + in + " " + std::to_string(kPoints) + " " + std::to_string(kCyclePoints) + " " + out;
    const std::vector<Timing> t = Alternate(rounds, {ours, [&] { return numpy.Seconds(request); }});

    // Ours: every cycle finite and as the first; numpy: the trace's amplitude.
    size_t odd = result == 0 ? 0 : 1;
    for (size_t c = 0; c < cycles; ++c) {
        const bool finite = std::isfinite(cm[c]) && std::isfinite(gs[c]) && std::isfinite(gm[c]);
        const bool same = std::fabs(cm[c] - cm[0]) <= 1e-6 * std::fabs(cm[0]) &&
                          std::fabs(gs[c] - gs[0]) <= 1e-6 * std::fabs(gs[0]) &&
                          std::fabs(gm[c] - gm[0]) <= 1e-6 * std::fabs(gm[0]);
        odd += !(finite && same);
    }
    const std::vector<double> theirs = ReadDoubles(out);
    const bool numpyOk = theirs.size() == 3 * cycles &&
                         std::fabs(std::hypot(theirs[0], theirs[cycles]) - kAmplitude) <= 1e-6 * kAmplitude;
    char note[96];
    std::snprintf(note, sizeof note, "result %d, %zu cycles, %zu odd; cm %.4g gs %.4g gm %.4g", int(result), cycles, odd,
                  cm[0], gs[0], gm[0]);
    const bool ok = odd == 0 && numpyOk;
    PrintRow({"Kedra lock-in analysis", "10^7 points", t[0], "numpy correlation", t[1], ok, note});
    return ok ? 0 : 1;
}

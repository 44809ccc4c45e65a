// The lock-in analysis of a 10^7-point sweep (100 points per cycle), timed
// beside numpy's correlation of the same trace with the same tables. Not run
// by ctest. On a kernel without i386 support this program runs under qemu's
// user-mode emulator, which makes it several times slower than natively;
// numpy runs natively.
#include "lock_in.h"
#include "stimulus_tree.h"

#include <fake_loader_host.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kPoints = 10'000'000;
constexpr double kDx = 1e-5;
constexpr double kCycle = 1e-3;  // 100 points per cycle

void Put(std::vector<uint8_t>& b, size_t at, const void* v, size_t n) {
    std::memcpy(b.data() + at, v, n);
}

// A little-endian stimulus tree: one stimulation with one sine segment
// covering the whole sweep.
std::string WriteTree() {
    std::vector<uint8_t> t(20 + 66 + 4 + 400 + 4 + 66 + 4, 0);
    std::memcpy(t.data(), "eerT", 4);
    int32_t v[4] = {3, 66, 400, 66};
    Put(t, 4, v, 16);
    int32_t one = 1;
    Put(t, 20 + 66, &one, 4);
    size_t s = 20 + 66 + 4;
    double dx = kDx, cycle = kCycle, amplitude = 0.01, duration = kPoints * kDx;
    int16_t divisor = 1;
    Put(t, s + 28, &dx, 8);
    Put(t, s + 52, &one, 4);
    Put(t, s + 220, &divisor, 2);
    Put(t, s + 244, &cycle, 8);
    Put(t, s + 252, &amplitude, 8);
    Put(t, s + 400, &one, 4);
    size_t g = s + 404;
    t[g] = 4;  // sine
    double factor = 1;
    Put(t, g + 10, &duration, 8);
    Put(t, g + 18, &factor, 8);
    Put(t, g + 34, &factor, 8);
    std::string path = "/tmp/kedra_lockin_bench.pgf";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(t.data(), 1, t.size(), f);
    std::fclose(f);
    return path;
}

}  // namespace

int main() {
    std::string tree = WriteTree();
    if (!ReadStimTree(tree.c_str())) {
        std::fprintf(stderr, "cannot read %s\n", tree.c_str());
        return 1;
    }
    std::vector<float> trace(kPoints);
    for (int32_t i = 0; i < kPoints; ++i) trace[size_t(i)] = float(1e-10 * std::sin(i * 0.0628318530718 + 0.3));
    const size_t cycles = size_t(kPoints / 100);
    std::vector<double> cm(cycles), gs(cycles), gm(cycles);
    SeriesRecord series;
    SweepRecord sweep;
    sweep.SetI32(8, 1);
    sweep.SetI32(12, 1);
    FakeLoaderHost host;
    auto start = std::chrono::steady_clock::now();
    int32_t result = LockInAnalysis(host, *FindStimulation(1), series, sweep, trace, cm, gs, gm, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("LockInAnalysis: %d points, %zu cycles, result %d, %.3f s\n", kPoints, cycles, result, seconds);
    for (const std::string& line : host.history) std::printf("  %s\n", line.c_str());

    const char* numpy =
        "/usr/bin/python3 -c \""
        "import numpy as np, time\n"
        "n = 10000000; P = 100\n"
        "x = (1e-10 * np.sin(np.arange(n) * 0.0628318530718 + 0.3)).astype(np.float32)\n"
        "t0 = time.perf_counter()\n"
        "c = x.reshape(-1, P).astype(np.float64)\n"
        "phi = np.arange(P) * 6.2831853 / P\n"
        "A = c @ np.sin(phi) * 2 / P; B = c @ np.cos(phi) * 2 / P; b = c.sum(axis=1) / P\n"
        "print('numpy correlation: %d cycles, %.3f s' % (len(A), time.perf_counter() - t0))\n"
        "\"";
    std::fflush(stdout);
    return std::system(numpy) == 0 && result == 0 ? 0 : 1;
}

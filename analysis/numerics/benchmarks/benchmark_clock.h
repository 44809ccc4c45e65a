// Timing for the benchmarks: the best of several runs, each repeated until it
// lasts long enough to measure.
#pragma once

#include <chrono>
#include <cstdio>

namespace numerics_benchmark {

// Seconds per call of `run` (the best of `rounds` rounds); `prepare`
// restores the input before every call and is not timed.
template <class Prepare, class Run>
double SecondsPerCall(Prepare prepare, Run run, double minimumRound = 0.2, int rounds = 3) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        int calls = 0;
        double spent = 0.0;
        while (spent < minimumRound || calls == 0) {
            prepare();
            const auto start = Clock::now();
            run();
            spent += std::chrono::duration<double>(Clock::now() - start).count();
            ++calls;
        }
        if (spent / calls < best) best = spent / calls;
    }
    return best;
}

inline void PrintEmulationNote() {
    std::printf(
        "Note: this program is i386 and runs under qemu's user-mode emulator on a\n"
        "64-bit-only kernel; anything it compares with inside the same program runs\n"
        "under the same emulator, while /usr/bin/python3 (numpy, scipy) runs natively.\n\n");
}

}  // namespace numerics_benchmark

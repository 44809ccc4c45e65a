// Time per spike of each Trenel computation on a train of a million events.
// Run by hand (not by ctest): build-dir/bin/trenel_benchmark
#include "cross_correlation.h"
#include "cycle_deletion.h"
#include "cycle_rates.h"
#include "discriminator.h"
#include "inst_freq.h"
#include "rect_integral.h"
#include "spike_train.h"

#include <orvik/numeric_conversion.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace trenel;

constexpr int32_t kEvents = 1000000;
constexpr int32_t kEventsPerCycle = 1000;
constexpr int32_t kCycles = kEvents / kEventsPerCycle;

// Seconds per call of `run`: the best of three rounds, each repeated until it
// lasts 0.2 s; `prepare` restores the input before every call, untimed.
template <class Prepare, class Run>
double SecondsPerCall(Prepare prepare, Run run) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        int calls = 0;
        double spent = 0;
        while (spent < 0.2 || calls == 0) {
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

void Report(const char* what, double seconds, int32_t spikes) {
    std::printf("%-54s %9.2f ns per spike\n", what, seconds * 1e9 / spikes);
}

// A million events in cycles of a thousand, 1 ms apart with a little jitter,
// each cycle timed from its start.
std::vector<float> CycledTrain() {
    std::vector<float> t;
    uint32_t state = 1;
    for (int32_t c = 0; c < kCycles; ++c) {
        for (int32_t i = 0; i < kEventsPerCycle; ++i) {
            state = state * 1664525u + 1013904223u;
            t.push_back(float(i * 0.001 + double(state >> 8) / double(1u << 24) * 0.0005));
        }
        t.push_back(kTrenelNan);
    }
    return t;
}

}  // namespace

int main() {
    std::printf("Trenel computations on %d events (%d cycles of %d).\n", kEvents, kCycles, kEventsPerCycle);
    std::printf("Note: this program is i386; on a 64-bit-only kernel it runs under qemu's user-mode\n"
                "emulator, which makes every figure several times larger than native.\n\n");

    const std::vector<float> train = CycledTrain();
    const int32_t n = int32_t(train.size());
    auto nothing = [] {};

    {
        std::vector<float> out(size_t(InstFreqCapacity(n)));
        InstFreqOptions o;
        o.cycles = true;
        Report("InstFreq, by cycle", SecondsPerCall(nothing, [&] { InstFreqCore(train.data(), out.data(), n, o); }),
               kEvents);
        InstFreqOptions across;
        Report("InstFreq, across the train",
               SecondsPerCall(nothing, [&] { InstFreqCore(train.data(), out.data(), n, across); }), kEvents);
    }
    {
        // Two samples per event: a pulse train of a million pulses.
        std::vector<float> signal;
        for (int32_t i = 0; i < kEvents; ++i) signal.insert(signal.end(), {0.0f, 1.0f, 0.5f, 0.0f});
        std::vector<float> times, values;
        auto run = [&](double mode) {
            DiscriminatorOutput out;
            out.step = out.capacity = 10000;
            times.assign(10000, 0);
            values.assign(10000, 0);
            out.times = times.data();
            out.values = values.data();
            out.grow = [&](DiscriminatorOutput& o, int32_t capacity) {
                times.resize(size_t(capacity));
                values.resize(size_t(capacity));
                o.times = times.data();
                o.values = values.data();
                return true;
            };
            DiscriminatorSettings s;
            s.mode = DiscriminatorMode::FromNumber(mode);
            s.level1 = 0.25;
            s.level2 = 2;
            s.range = DiscriminatorRange(0, 0, 1, int32_t(signal.size()));
            Discriminate(signal.data(), kNumTypeFloat32, s, out);
        };
        Report("WindowDiscr, level (4 samples per event)", SecondsPerCall(nothing, [&] { run(1); }), kEvents);
        Report("WindowDiscr, window (4 samples per event)", SecondsPerCall(nothing, [&] { run(2); }), kEvents);
    }
    {
        std::vector<int32_t> starts(kCycles), counts(kCycles);
        std::vector<float> frequency(kCycles), latency(kCycles), eventCount(kCycles);
        const CycleRateOutputs out{frequency.data(), latency.data(), eventCount.data()};
        auto run = [&](const EventFreqMode& mode) {
            const int32_t cycles = CountSeparators(train.data(), n);
            DecomposeCycles(train.data(), n, cycles, starts.data(), counts.data());
            ComputeCycleRates(train.data(), cycles, starts.data(), counts.data(), mode, out);
        };
        Report("EventFreq, count mode (groups of 3)",
               SecondsPerCall(nothing, [&] { run(EventFreqMode::FromNumbers(3, 0)); }), kEvents);
        Report("EventFreq, window mode (10 ms)",
               SecondsPerCall(nothing, [&] { run(EventFreqMode::FromNumbers(0.01, 1)); }), kEvents);
    }
    {
        std::vector<float> out(train.size());
        Report("MakeCycleWave",
               SecondsPerCall(nothing, [&] { ComputeCycleTimes(train.data(), n, 10, 5, out.data()); }), kEvents);
    }
    {
        std::vector<float> work;
        Report("DeleteCycles, cycles 10 to 19, with shift",
               SecondsPerCall([&] { work = train; },
                              [&] { DeleteCyclesFromTrainData(work.data(), n, 10, 19, true); }),
               kEvents);
    }
    {
        const IntegralRange range = RectIntegralRange(0, 0, 1, n);
        Report("RectIntegrate (per point)",
               SecondsPerCall(nothing, [&] { RectIntegrateFloat32(train.data(), range, 1, 0.1); }), n);
    }
    {
        // One sorted train without separators.
        std::vector<float> sorted(kEvents);
        for (int32_t i = 0; i < kEvents; ++i) sorted[size_t(i)] = float(i * 0.001);
        std::vector<float> histogram(20);
        Report("CrossCorrTimes, auto-correlation, window 10 ms",
               SecondsPerCall([&] { histogram.assign(20, 0); },
                              [&] {
                                  CrossCorrelate(sorted.data(), kEvents, sorted.data(), kEvents, 0.01, 0.0005,
                                                 histogram.data(), 20);
                              }),
               kEvents);
        // In a train whose times restart at each cycle, the search for the
        // last events of a cycle finds no later time to stop at and runs
        // through the rest of the train: the cost grows with the square of
        // the length, so this case uses a tenth of the train.
        const int32_t part = (kEvents + kCycles) / 10;
        Report("CrossCorrTimes, cycled train of 100000, window 10 ms",
               SecondsPerCall([&] { histogram.assign(20, 0); },
                              [&] {
                                  CrossCorrelate(train.data(), part, train.data(), part, 0.01, 0.0005,
                                                 histogram.data(), 20);
                              }),
               kEvents / 10);
    }
    return 0;
}

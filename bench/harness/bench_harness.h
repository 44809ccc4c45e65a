// The measuring side of every benchmark program: both sides of a comparison
// run in the same process, alternately, several times; each program prints
// its rows for scripts/bench, which gathers them into one table.
//
// A row line reads
//   @row <TAB> task <TAB> size <TAB> build <TAB> ours min <TAB> ours median
//        <TAB> peer <TAB> peer min <TAB> peer median <TAB> check <TAB> note
// with times in seconds, build "native" or "i386-emulated", and check "ok"
// or "FAILED".
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace orvik_bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds spent in run(); prepare() comes first and is not timed.
template <class Prepare, class Run>
double TimeOnce(Prepare&& prepare, Run&& run) {
    prepare();
    const auto start = Clock::now();
    run();
    return SecondsSince(start);
}

struct Timing {
    double min = 0.0;
    double median = 0.0;
};

inline Timing Summarise(std::vector<double> runs) {
    Timing t;
    if (runs.empty()) return t;
    std::sort(runs.begin(), runs.end());
    t.min = runs.front();
    const size_t n = runs.size();
    t.median = n % 2 == 1 ? runs[n / 2] : 0.5 * (runs[n / 2 - 1] + runs[n / 2]);
    return t;
}

// The rounds every comparison makes: ORVIK_BENCH_ROUNDS overrides, never
// fewer than 5.
inline int Rounds(int wanted = 7) {
    if (const char* env = std::getenv("ORVIK_BENCH_ROUNDS")) wanted = std::atoi(env);
    return std::max(5, wanted);
}

// One side of a comparison: a call that does the work once and answers the
// seconds its timed part took (a side may time itself, as a peer in another
// process does).
using Side = std::function<double()>;

// Each side once untimed (caches, plans, lazy set-up), then `rounds` rounds
// in which every side runs once, in turn.
inline std::vector<Timing> Alternate(int rounds, const std::vector<Side>& sides) {
    std::vector<std::vector<double>> runs(sides.size());
    for (const Side& side : sides) side();
    for (int r = 0; r < rounds; ++r)
        for (size_t s = 0; s < sides.size(); ++s) runs[s].push_back(sides[s]());
    std::vector<Timing> out;
    for (auto& r : runs) out.push_back(Summarise(r));
    return out;
}

// Writes every byte of a buffer, so that its pages are mapped before any
// timing.
inline void Touch(void* data, size_t bytes) {
    if (bytes > 0) std::memset(data, 0, bytes);
}

inline const char* BuildLabel() {
#if defined(__i386__)
    return "i386-emulated";
#else
    return "native";
#endif
}

struct Row {
    std::string task;
    std::string size;
    Timing ours;
    std::string peer;
    Timing peerTiming;
    bool checked = false;
    std::string note;
};

inline void PrintRow(const Row& row) {
    std::printf("%-44s %-14s ours %10.4g s (median %10.4g)  %-26s %10.4g s (median %10.4g)  ratio %6.2f  %s%s%s\n",
                row.task.c_str(), row.size.c_str(), row.ours.min, row.ours.median, row.peer.c_str(),
                row.peerTiming.min, row.peerTiming.median,
                row.peerTiming.min > 0 ? row.ours.min / row.peerTiming.min : 0.0,
                row.checked ? "check ok" : "CHECK FAILED", row.note.empty() ? "" : "; ",
                row.note.c_str());
    std::printf("@row\t%s\t%s\t%s\t%.6g\t%.6g\t%s\t%.6g\t%.6g\t%s\t%s\n", row.task.c_str(),
                row.size.c_str(), BuildLabel(), row.ours.min, row.ours.median, row.peer.c_str(),
                row.peerTiming.min, row.peerTiming.median, row.checked ? "ok" : "FAILED",
                row.note.c_str());
    std::fflush(stdout);
}

// The largest |a_i - b_i| over the largest |b_i|.
inline double RelativeDifference(const double* a, const double* b, size_t n) {
    double diff = 0.0, scale = 0.0;
    for (size_t i = 0; i < n; ++i) {
        diff = std::max(diff, std::abs(a[i] - b[i]));
        scale = std::max(scale, std::abs(b[i]));
    }
    return scale > 0 ? diff / scale : diff;
}

// A deterministic sequence in [-0.5, 0.5).
class Lcg {
public:
    explicit Lcg(uint64_t seed) : state_(seed) {}
    double Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return double(state_ >> 11) / 9007199254740992.0 - 0.5;
    }

private:
    uint64_t state_;
};

}  // namespace orvik_bench

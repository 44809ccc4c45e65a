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
#include <malloc.h>
#include <string>
#include <vector>

namespace orvik_bench {

// Memory a side frees is kept by the C library for its next blocks,
// whatever their size, instead of being handed back to the system: no block
// gets pages of its own, and the heap is never trimmed. Every benchmark
// program does this before main (below), and its Python peers are started
// with the same settings in their environment (python_peer.h), so that on
// both sides the rounds after the first measure the work, not the first
// touch of fresh pages.
inline constexpr const char* kKeepFreedMemoryEnvironment[][2] = {
    {"MALLOC_MMAP_MAX_", "0"},
    {"MALLOC_TRIM_THRESHOLD_", "4294967295"},
};

inline bool KeepFreedMemory() {
    return mallopt(M_MMAP_MAX, 0) == 1 && mallopt(M_TRIM_THRESHOLD, -1) == 1;
}

inline const bool kFreedMemoryKept = KeepFreedMemory();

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
    int runs = 0;
};

inline Timing Summarise(std::vector<double> runs) {
    Timing t;
    if (runs.empty()) return t;
    std::sort(runs.begin(), runs.end());
    t.min = runs.front();
    const size_t n = runs.size();
    t.median = n % 2 == 1 ? runs[n / 2] : 0.5 * (runs[n / 2 - 1] + runs[n / 2]);
    t.runs = int(n);
    return t;
}

inline double EnvironmentSeconds(const char* name, double fallback) {
    const char* env = std::getenv(name);
    const double value = env != nullptr ? std::atof(env) : 0.0;
    return value > 0 ? value : fallback;
}

// The rounds every comparison makes: ORVIK_BENCH_ROUNDS overrides, never
// fewer than 5.
inline int Rounds(int wanted = 7) {
    if (const char* env = std::getenv("ORVIK_BENCH_ROUNDS")) wanted = std::atoi(env);
    return std::max(5, wanted);
}

// A run longer than this (ORVIK_BENCH_LONG, seconds) is measured once: its
// first run is its only round, since neither caches nor lazy set-up weigh in
// a run that long, and repeating it would keep the machine for hours.
inline double LongRunSeconds() { return EnvironmentSeconds("ORVIK_BENCH_LONG", 30.0); }

// The longest run a benchmark starts (ORVIK_BENCH_LIMIT, seconds): a size
// whose run is predicted to take longer is reported as not run, with the
// prediction, and counts as a failed row.
inline double RunLimitSeconds() { return EnvironmentSeconds("ORVIK_BENCH_LIMIT", 1800.0); }

// Predicts the seconds of a run from the runs of smaller sizes of the same
// series: the power law through the last two sizes measured (linear growth
// from a single one).
class GrowthSeries {
public:
    void Note(double size, double seconds) {
        if (seconds > 0) points_.push_back({size, seconds});
    }
    double Predict(double size) const {
        if (points_.empty()) return 0.0;
        const Point& last = points_.back();
        double exponent = 1.0;
        if (points_.size() >= 2) {
            const Point& before = points_[points_.size() - 2];
            exponent = std::max(1.0, std::log(last.seconds / before.seconds) / std::log(last.size / before.size));
        }
        return last.seconds * std::pow(size / last.size, exponent);
    }
    // Whether a run of `size` is predicted to exceed the limit; the
    // prediction goes to *predicted.
    bool TooLong(double size, double* predicted) const {
        *predicted = Predict(size);
        return *predicted > RunLimitSeconds();
    }

private:
    struct Point {
        double size;
        double seconds;
    };
    std::vector<Point> points_;
};

// One side of a comparison: a call that does the work once and answers the
// seconds its timed part took (a side may time itself, as a peer in another
// process does).
using Side = std::function<double()>;

// Each side once untimed (caches, plans, lazy set-up), then `rounds` rounds
// in which every side runs once, in turn. A side whose first run took longer
// than LongRunSeconds() keeps that run as its only round; a failed run
// (negative seconds) ends that side's rounds with the failure.
inline std::vector<Timing> Alternate(int rounds, const std::vector<Side>& sides) {
    std::vector<std::vector<double>> runs(sides.size());
    std::vector<bool> done(sides.size(), false);
    for (size_t s = 0; s < sides.size(); ++s) {
        const double first = sides[s]();
        if (first < 0 || first > LongRunSeconds()) {
            runs[s].push_back(first);
            done[s] = true;
        }
    }
    for (int r = 0; r < rounds; ++r)
        for (size_t s = 0; s < sides.size(); ++s) {
            if (done[s]) continue;
            runs[s].push_back(sides[s]());
            if (runs[s].back() < 0) done[s] = true;
        }
    std::vector<Timing> out;
    for (auto& r : runs) out.push_back(Summarise(r));
    return out;
}

// The same for one side without a peer.
inline Timing Measure(int rounds, const Side& side) { return Alternate(rounds, {side}).front(); }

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

// The peer of a row that has none: no outside program does the same work.
inline constexpr const char* kNoPeer = "none";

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
    std::string note = row.note;
    auto append = [&note](const std::string& more) { note += (note.empty() ? "" : "; ") + more; };
    // A side that ran once because its run was long (not because it failed).
    const auto once = [](const Timing& t) { return t.runs == 1 && t.min > LongRunSeconds(); };
    if (once(row.ours) || once(row.peerTiming)) {
        char rounds[96];
        std::snprintf(rounds, sizeof rounds, "one round (a run over %.0f s is not repeated)", LongRunSeconds());
        append(rounds);
    }
    const bool peered = row.peer != kNoPeer && row.peerTiming.min > 0;
    const double ratio = peered ? row.ours.min / row.peerTiming.min : 0.0;
    if (row.ours.min < 0) {
        std::printf("%-44s %-14s %s\n", row.task.c_str(), row.size.c_str(), note.c_str());
    } else {
        std::printf("%-44s %-14s ours %10.4g s (median %10.4g)  %-26s %10.4g s (median %10.4g)  ratio %6.2f  %s%s%s\n",
                    row.task.c_str(), row.size.c_str(), row.ours.min, row.ours.median, row.peer.c_str(),
                    row.peerTiming.min, row.peerTiming.median, ratio, row.checked ? "check ok" : "CHECK FAILED",
                    note.empty() ? "" : "; ", note.c_str());
    }
    std::printf("@row\t%s\t%s\t%s\t%.6g\t%.6g\t%s\t%.6g\t%.6g\t%s\t%s\n", row.task.c_str(), row.size.c_str(),
                BuildLabel(), row.ours.min, row.ours.median, row.peer.c_str(), row.peerTiming.min,
                row.peerTiming.median, row.checked ? "ok" : "FAILED", note.c_str());
    std::fflush(stdout);
}

// Why a run was not started: its predicted seconds over RunLimitSeconds().
inline std::string PredictedTooLong(double predicted) {
    char why[160];
    std::snprintf(why, sizeof why,
                  "about %.0f s predicted from the smaller sizes, over the limit of %.0f s (ORVIK_BENCH_LIMIT)",
                  predicted, RunLimitSeconds());
    return why;
}

// A row whose run was not started (PredictedTooLong says why): printed with
// negative times, and failed.
inline void PrintNotRun(const std::string& task, const std::string& size, const std::string& peer,
                        const std::string& why, const std::string& note) {
    Row row;
    row.task = task;
    row.size = size;
    row.ours = {-1.0, -1.0, 0};
    row.peer = peer;
    row.peerTiming = {-1.0, -1.0, 0};
    row.note = "not run: " + why + (note.empty() ? "" : "; " + note);
    PrintRow(row);
}

// A short fingerprint of a result (64-bit FNV-1a of its bytes), printed in
// a row's note, so that two runs of a benchmark show whether the measured
// code still computes the same thing.
class Fingerprint {
public:
    void Add(const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& value) {
        Add(&value, sizeof value);
    }
    std::string Text() const {
        char text[24];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

private:
    uint64_t hash_ = 14695981039346656037ull;
};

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

// The cross-correlation histogram of two spike trains.
#include "cross_correlation.h"
#include "train_test_support.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace trenel {
namespace {

using trenel_test::N;

// The double quotient 0.3 / 0.1 comes out just below 3, so its whole bins are 2. Refused
// parameters are passed to CrossCorrBinCount as well and must give 0 bins there.
TEST(CrossCorrTimes, BinCountIsTheWholeBinsOfTheWindow) {
    struct Case {
        const char* behaviour;
        double window, bin;
        bool valid;
        int32_t bins;
    } cases[] = {
        {"window 0.2 with bin 0.1", 0.2, 0.1, true, 2},
        {"window 0.3 with bin 0.1 has a partial last bin", 0.3, 0.1, true, 2},
        {"a window smaller than a bin", 0.05, 0.1, true, 0},
        {"a bin of 0 is refused", 0.2, 0, false, 0},
        {"a negative bin is refused", 0.2, -0.1, false, 0},
        {"a window of 0 is refused", 0, 0.1, false, 0},
        {"a negative window is refused", -0.2, 0.1, false, 0},
        {"a NaN window is refused", std::nan(""), 0.1, false, 0},
        {"a NaN bin is refused", 0.2, std::nan(""), false, 0},
        {"a count beyond 32 bits stops at its largest", 1, 1e-12, true, 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CrossCorrParametersValid(c.window, c.bin), c.valid) << c.behaviour;
        EXPECT_EQ(CrossCorrBinCount(c.window, c.bin), c.bins) << c.behaviour;
    }
}

struct Histogram {
    std::vector<float> counts;
    int64_t pairs;
};

template <class T>
Histogram Correlated(const std::vector<T>& a, const std::vector<T>& b, double window, double bin) {
    Histogram h;
    // One guard point past the histogram shows any write beyond it.
    const int32_t bins = CrossCorrBinCount(window, bin);
    h.counts.assign(size_t(bins) + 1, 0.0f);
    // The length passed is `bins`, one less than the buffer, so the guard point lies outside what
    // the function may fill.
    h.pairs = CrossCorrelate(a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), window, bin,
                             h.counts.data(), bins);
    EXPECT_EQ(h.counts.back(), 0.0f) << "written past the histogram";
    h.counts.pop_back();
    return h;
}

// An event's difference from itself is 0, and (0 + 0.1) / 0.1 puts it at index 1. The other
// differences, 1 and 2 either way, lie outside the window.
TEST(CrossCorrTimes, AnAutoCorrelationPairsEveryEventWithItselfInTheMiddleBin) {
    const std::vector<float> train = {1.0f, 2.0f, 3.0f};
    const Histogram h = Correlated(train, train, 0.2, 0.1);
    EXPECT_EQ(h.counts, (std::vector<float>{0, 3}));
    EXPECT_EQ(h.pairs, 3);
}

// The differences are -0.05, 0, 0.04 and 0.2. Adding the half window 0.1 and dividing by the bin
// gives 0.5, 1 and 1.4 for the first three, so indexes 0, 1 and 1; 0.2 is past the window.
TEST(CrossCorrTimes, DifferencesFallInTheirBins) {
    const std::vector<float> a = {1.0f}, b = {0.95f, 1.0f, 1.04f, 1.2f};
    const Histogram h = Correlated(a, b, 0.2, 0.1);
    EXPECT_EQ(h.counts, (std::vector<float>{1, 2}));
    EXPECT_EQ(h.pairs, 3);
    const Histogram d = Correlated(std::vector<double>{1.0}, std::vector<double>{0.95, 1.0, 1.04, 1.2}, 0.2, 0.1);
    EXPECT_EQ(d.counts, (std::vector<float>{1, 2}));
    EXPECT_EQ(d.pairs, 3);
}

TEST(CrossCorrTimes, DifferencesInThePartialLastBinAreNotCounted) {
    // Window 0.3, bin 0.1: two bins; a difference of 0.12 maps to index 2.
    const Histogram h = Correlated(std::vector<float>{1.0f}, std::vector<float>{1.02f, 1.12f}, 0.3, 0.1);
    EXPECT_EQ(h.counts, (std::vector<float>{0, 1}));
    EXPECT_EQ(h.pairs, 1);
}

// The pairs left are 1.0 with 1.0 and 2.0 with 2.05; differences 0 and 0.05 both fall at index 1.
TEST(CrossCorrTimes, NanEventsPairWithNothing) {
    const std::vector<float> a = {1.0f, N, 2.0f, N}, b = {N, 1.0f, N, 2.05f, N};
    const Histogram h = Correlated(a, b, 0.2, 0.1);
    EXPECT_EQ(h.counts, (std::vector<float>{0, 2}));
}

// The search as the host's users know it: for every event of the first
// train, the second train from its start, stopping after the first event at
// or past x + window/2.
template <class T>
Histogram ReferenceCorrelation(const std::vector<T>& a, const std::vector<T>& b, double window, double bin) {
    const double h = window * 0.5;
    const int32_t bins = CrossCorrBinCount(window, bin);
    Histogram out{std::vector<float>(size_t(bins), 0.0f), 0};
    for (const T x : a) {
        for (size_t j = 0; j < b.size(); ++j) {
            // Looks at the event before j, so the first event at or past x + h is still visited. A
            // NaN there compares false and does not end the search.
            if (j >= 1 && double(b[j - 1]) >= double(x) + h) break;
            // Taken in the train's own type: for floats the difference is rounded before it is
            // held against the window edges.
            const T d = b[j] - x;
            // A difference of -h belongs to bin 0 and one of +h to no bin; a NaN difference fails
            // the test.
            if (-h <= d && d < h) {
                const double m = std::trunc((double(d) + h) / bin);
                // With window 0.3 and bin 0.1, m can reach 2 while bins is 2; such a pair is
                // neither stored nor counted.
                if (m < bins) {
                    out.counts[size_t(m)] += 1;
                    ++out.pairs;
                }
            }
        }
    }
    return out;
}

// A reproducible pseudo-random sequence.
struct Lcg {
    uint32_t state;
    double Next() {
        state = state * 1664525u + 1013904223u;
        // Drops the 8 low bits, the least random ones of such a generator, and leaves 24 bits: a
        // value from 0 to just below 1.
        return double(state >> 8) / double(1u << 24);
    }
};

// Trains of restarting cycles with NaN separators, occasional steps back and
// equal times.
template <class T>
std::vector<T> RandomTrain(Lcg& rng, int n) {
    std::vector<T> t;
    double now = 0;
    for (int i = 0; i < n; ++i) {
        const double r = rng.Next();
        // Of 100 draws about 8 end a cycle, 4 step back, 3 repeat a time and 85 move on by less
        // than 0.04.
        if (r < 0.08) {
            t.push_back(T(std::nan("")));
            now = rng.Next();  // the next cycle starts again near 0
        } else if (r < 0.12) {
            now -= 0.05;  // out of order
            t.push_back(T(now));
        } else if (r < 0.15) {
            t.push_back(T(now));  // the same time again
        } else {
            now += rng.Next() * 0.04;
            t.push_back(T(now));
        }
    }
    return t;
}

TEST(CrossCorrTimes, CountsTheSamePairsAsTheSearchFromTheStartInAnyOrder) {
    Lcg rng{12345};
    const double windows[][2] = {{0.2, 0.1}, {0.3, 0.1}, {0.05, 0.01}, {0.5, 0.07}};
    // Forty rounds use each window and bin pair ten times. One generator runs through them all, so
    // a change in the draws of one round changes the trains of the later ones.
    for (int round = 0; round < 40; ++round) {
        const double window = windows[round % 4][0], bin = windows[round % 4][1];
        const auto a = RandomTrain<float>(rng, 150), b = RandomTrain<float>(rng, 180);
        const Histogram got = Correlated(a, b, window, bin), want = ReferenceCorrelation(a, b, window, bin);
        EXPECT_EQ(got.counts, want.counts) << "round " << round;
        EXPECT_EQ(got.pairs, want.pairs) << "round " << round;
        const auto ad = RandomTrain<double>(rng, 150), bd = RandomTrain<double>(rng, 120);
        const Histogram gotD = Correlated(ad, bd, window, bin), wantD = ReferenceCorrelation(ad, bd, window, bin);
        EXPECT_EQ(gotD.counts, wantD.counts) << "round " << round;
        EXPECT_EQ(gotD.pairs, wantD.pairs) << "round " << round;
    }
}

}  // namespace
}  // namespace trenel

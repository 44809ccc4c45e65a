// The orientation engines: orientation grid and weights, area, the 2-D
// pattern's symmetry and the abort poll.
#include "powder_engines.h"

#include "core_test_support.h"

#include <cmath>
#include <vector>

namespace {

using quenlo_test::Axis;
using quenlo_test::HostTest;
using quenlo_test::Sum;
using standin::TheHost;

class PowderEngines : public HostTest {};

// One point of value v at `offset` points from the centre.
std::vector<double> SinglePoint(const Axis& axis, int32_t offset, double v) {
    std::vector<double> spectrum(size_t(axis.n), 0.0);
    spectrum[size_t(axis.centre + offset)] = v;
    return spectrum;
}

TEST_F(PowderEngines, TwoOrientationsAreCosineZeroAndOneAtHalfWeight) {
    // c = 1 keeps every point (P2 = 1); c = 0 mirrors the spectrum about 0 Hz
    // and halves its frequencies (P2 = -0.5). Each has weight 1/2, and the
    // sum is divided by 2. A point at offset 4 (covering 3.5 ... 4.5) lands
    // wholly on offset -2; one at offset 3 (2.5 ... 3.5 -> -1.75 ... -1.25)
    // splits evenly between offsets -2 and -1.
    const Axis axis{33, 100.0, 16};
    struct Case {
        int32_t offset;
        std::vector<std::pair<int32_t, double>> expected;  // offset, fraction of v
    } cases[] = {
        {4, {{4, 0.25}, {-2, 0.25}}},
        {3, {{3, 0.25}, {-2, 0.125}, {-1, 0.125}}},
        {-6, {{-6, 0.25}, {3, 0.25}}},
    };
    for (const Case& c : cases) {
        const double v = 8.0;
        const std::vector<double> spectrum = SinglePoint(axis, c.offset, v);
        std::vector<double> pattern(size_t(axis.n), -1.0);
        ASSERT_EQ(quenlo::pake_engine(2, spectrum.data(), pattern.data(), axis.n, axis.dx, axis.x0()), 0);
        std::vector<double> expected(size_t(axis.n), 0.0);
        for (auto [offset, fraction] : c.expected) expected[size_t(axis.centre + offset)] += fraction * v;
        for (int32_t i = 0; i < axis.n; ++i) {
            EXPECT_NEAR(pattern[size_t(i)], expected[size_t(i)], 1e-14) << "offset " << c.offset << " point " << i;
        }
    }
}

TEST_F(PowderEngines, ThePatternsAreaIsTheInputsTimesNIterMinusOneOverNIter) {
    // A line narrow enough that no orientation moves area off the axis; its
    // first and last points count as 0 whatever they hold.
    const Axis axis{257, 250.0, 128};
    std::vector<double> spectrum = quenlo_test::GaussianLine(axis, 6000.0, 800.0, 1.0);
    const double inputArea = Sum(spectrum.data() + 1, spectrum.size() - 2);
    spectrum.front() = 5.0;
    spectrum.back() = 7.0;
    for (int32_t n_iter : {2, 3, 10, 999, 1000}) {
        std::vector<double> pattern(static_cast<size_t>(axis.n));
        ASSERT_EQ(quenlo::pake_engine(n_iter, spectrum.data(), pattern.data(), axis.n, axis.dx, axis.x0()), 0);
        EXPECT_NEAR(Sum(pattern), inputArea * (n_iter - 1) / n_iter, 1e-12 * inputArea) << n_iter;
    }
    EXPECT_EQ(spectrum.front(), 5.0);  // the input is only read
}

TEST_F(PowderEngines, AreaThatMapsBeyondTheAxisIsLost) {
    // Axis from -2000 to +8000 Hz, a line at 6000 Hz: orientations with
    // 6000 P2 below the axis's lower edge (-2050 Hz) drop their area, i.e.
    // the cosines below sqrt((1 + 2 (-2050/6000))/3), about 0.325.
    const Axis axis{101, 100.0, 20};
    const std::vector<double> spectrum = quenlo_test::GaussianLine(axis, 6000.0, 60.0, 1.0);
    std::vector<double> pattern(static_cast<size_t>(axis.n));
    ASSERT_EQ(quenlo::pake_engine(1000, spectrum.data(), pattern.data(), axis.n, axis.dx, axis.x0()), 0);
    const double kept = Sum(pattern) / (Sum(spectrum) * 999 / 1000);
    EXPECT_NEAR(kept, 1 - std::sqrt((1 - 2 * 2050.0 / 6000) / 3), 0.005);
}

TEST_F(PowderEngines, EllipsoidalWeightZeroIsThePlainPatternAndOtherwiseWeighsEachOrientation) {
    const Axis axis{33, 100.0, 16};
    const std::vector<double> line = quenlo_test::GaussianLine(axis, 500.0, 150.0, 1.0);
    std::vector<double> plain(static_cast<size_t>(axis.n)), weighted(static_cast<size_t>(axis.n));
    ASSERT_EQ(quenlo::pake_engine(300, line.data(), plain.data(), axis.n, axis.dx, axis.x0()), 0);
    ASSERT_EQ(quenlo::pake_ellips_engine(300, line.data(), weighted.data(), axis.n, axis.dx, axis.x0(), 0.0), 0);
    EXPECT_EQ(weighted, plain);

    // With two orientations: weight 1 + e/2 at c = 0 and 1 - e at c = 1.
    const double e = 0.4, v = 8.0;
    const std::vector<double> spectrum = SinglePoint(axis, 4, v);
    ASSERT_EQ(quenlo::pake_ellips_engine(2, spectrum.data(), weighted.data(), axis.n, axis.dx, axis.x0(), e), 0);
    EXPECT_NEAR(weighted[size_t(axis.centre + 4)], 0.25 * v * (1 - e), 1e-14);
    EXPECT_NEAR(weighted[size_t(axis.centre - 2)], 0.25 * v * (1 + 0.5 * e), 1e-14);
}

TEST_F(PowderEngines, TheTwoDimensionalPatternIsExactlySymmetricAndItsRowsSumToTheOneDimensional) {
    // Both dimensions see the same orientation, so row a sums, over the
    // orientations, slice[a] times the slice's whole area: the input's area
    // times the 1-D pattern.
    const Axis axis{65, 100.0, 32};
    std::vector<double> spectrum = quenlo_test::GaussianLine(axis, 900.0, 180.0, 2.0);
    const std::vector<double> second = quenlo_test::GaussianLine(axis, -700.0, 120.0, 1.0);
    for (size_t i = 0; i < spectrum.size(); ++i) spectrum[i] += second[i];
    const int32_t n = axis.n, n_iter = 777;
    std::vector<double> pattern2d(size_t(n) * n, -1.0), pattern(static_cast<size_t>(n));
    ASSERT_EQ(quenlo::pake2d_engine(n_iter, spectrum.data(), pattern2d.data(), n, axis.dx, axis.x0()), 0);
    ASSERT_EQ(quenlo::pake_engine(n_iter, spectrum.data(), pattern.data(), n, axis.dx, axis.x0()), 0);
    const double area = Sum(spectrum.data() + 1, spectrum.size() - 2);
    for (int32_t a = 0; a < n; ++a) {
        double row = 0.0;
        for (int32_t b = 0; b < n; ++b) {
            ASSERT_EQ(pattern2d[size_t(a) * n + b], pattern2d[size_t(b) * n + a]) << a << ", " << b;
            row += pattern2d[size_t(a) * n + b];
        }
        EXPECT_NEAR(row, area * pattern[size_t(a)], 1e-12 * area * area) << a;
    }
}

TEST_F(PowderEngines, TheTwoDimensionalDiagonalHoldsTheWeightedSquaresOfTheSlices) {
    // Two orientations of one point: slices v at offset 4 (c = 1) and v at
    // offset -2 (c = 0), each with weight 1/2, divided by 2; they never meet
    // in one orientation, so the cross elements stay 0.
    const Axis axis{33, 100.0, 16};
    const double v = 3.0;
    const std::vector<double> spectrum = SinglePoint(axis, 4, v);
    std::vector<double> p2d(size_t(axis.n) * axis.n);
    ASSERT_EQ(quenlo::pake2d_engine(2, spectrum.data(), p2d.data(), axis.n, axis.dx, axis.x0()), 0);
    const size_t a = size_t(axis.centre + 4), b = size_t(axis.centre - 2), n = size_t(axis.n);
    EXPECT_NEAR(p2d[a * n + a], v * v / 4, 1e-14);
    EXPECT_NEAR(p2d[b * n + b], v * v / 4, 1e-14);
    EXPECT_EQ(p2d[a * n + b], 0.0);
    EXPECT_NEAR(Sum(p2d), v * v / 2, 1e-14);
}

// A stop at any poll (before orientations 0, 500, 1000 ...) leaves no
// pattern: the orientations summed so far would read as a pattern of about
// k/n_iter of the area. Every point is NaN and the engine says it stopped.
TEST_F(PowderEngines, AnAbortAtAnyPollLeavesEveryPointNaN) {
    const Axis axis{129, 100.0, 64};
    const std::vector<double> spectrum = quenlo_test::GaussianLine(axis, 1500.0, 300.0, 1.0);
    std::vector<double> full(static_cast<size_t>(axis.n)), partial(static_cast<size_t>(axis.n)), partial2d(size_t(axis.n) * axis.n);
    ASSERT_EQ(quenlo::pake_engine(2000, spectrum.data(), full.data(), axis.n, axis.dx, axis.x0()), quenlo::kEngineDone);
    EXPECT_EQ(AbortPolls(), 4);  // before orientations 0, 500, 1000 and 1500
    for (double v : full) EXPECT_TRUE(std::isfinite(v));

    const std::vector<std::vector<int32_t>> answers = {{0, 0, 1}, {0, 1}, {1}, {0, 0, 0, 1}};
    for (const std::vector<int32_t>& a : answers) {
        TheHost().ClearRequestLog();
        TheHost().AbortAnswers().assign(a.begin(), a.end());
        ASSERT_EQ(quenlo::pake_engine(2000, spectrum.data(), partial.data(), axis.n, axis.dx, axis.x0()),
                  quenlo::kEngineStopped);
        EXPECT_EQ(AbortPolls(), int(a.size()));
        for (double v : partial) EXPECT_TRUE(std::isnan(v)) << a.size();
    }
    // The 2-D engine stops the same way.
    TheHost().AbortAnswers().assign({0, 1});
    ASSERT_EQ(quenlo::pake2d_engine(2000, spectrum.data(), partial2d.data(), axis.n, axis.dx, axis.x0()),
              quenlo::kEngineStopped);
    for (double v : partial2d) EXPECT_TRUE(std::isnan(v));
}

TEST_F(PowderEngines, ALineWhoseAxisDoesNotReachZeroIsStillScaledAboutZero) {
    // Axis from 1000 to 4100 Hz: orientations with negative P2 move the line
    // below the axis (dropped); the others keep it on the axis at f P2.
    const int32_t n = 32;
    const double dx = 100.0, x0 = 1000.0;
    std::vector<double> spectrum(size_t(n), 0.0);
    spectrum[20] = 1.0;  // 3000 Hz
    std::vector<double> pattern(size_t(n), -1.0);
    ASSERT_EQ(quenlo::pake_engine(1001, spectrum.data(), pattern.data(), n, dx, x0), 0);
    // Nothing above the line itself, and only 3000 P2 above the axis's lower
    // edge (950 Hz) lands on it: the cosines from sqrt((1 + 2 950/3000)/3)
    // to 1.
    for (int32_t i = 21; i < n; ++i) EXPECT_EQ(pattern[size_t(i)], 0.0) << i;
    EXPECT_NEAR(Sum(pattern) / (1000.0 / 1001), 1 - std::sqrt((1 + 2 * 950.0 / 3000) / 3), 0.005);
}

TEST_F(PowderEngines, AFailedWorkVectorLeavesTheOutputUntouchedAfterTheNotice) {
    const Axis axis{17, 100.0, 8};
    const std::vector<double> spectrum = SinglePoint(axis, 2, 1.0);
    std::vector<double> pattern(size_t(axis.n), 42.0);
    TheHost().Memory().FailAllocations(2);  // the slice, after P2 table and integral
    EXPECT_EQ(quenlo::pake_engine(10, spectrum.data(), pattern.data(), axis.n, axis.dx, axis.x0()), 1);
    for (double v : pattern) EXPECT_EQ(v, 42.0);
    const std::vector<std::string> lines = HistoryLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "allocation failure in dvector()");
}

}  // namespace

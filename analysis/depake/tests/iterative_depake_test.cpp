// Iterative de-Pake-ing: the region, the engine and its sweeps.
#include "iterative_depake.h"

#include "powder_engines.h"

#include "core_test_support.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using quenlo::DepakeRegion;
using quenlo_test::Axis;
using quenlo_test::HostTest;
using standin::TheHost;

class IterativeDepake : public HostTest {};

TEST_F(IterativeDepake, TheRegionTakesItsHalfWidthFromTheWiderSideRoundedDownToEven) {
    // 201 points of 1 kHz around point 100 at 0 Hz, unless another x0 says.
    struct Case {
        const char* behaviour;
        double startHz, endHz;
        int32_t n;
        double x0;
        DepakeRegion::Status status;
        int32_t centre, halfWidth;
    } cases[] = {
        {"-10 ... +6 kHz: the wider side", -10000, 6000, 201, -100000, DepakeRegion::Usable, 100, 10},
        {"ends in either order", 6000, -10000, 201, -100000, DepakeRegion::Usable, 100, 10},
        {"an odd widest side B = 7 gives 6", -7000, 3000, 201, -100000, DepakeRegion::Usable, 100, 6},
        {"the start maps below point 0", -102000, 3000, 201, -100000, DepakeRegion::StartBelowAxis, 0, 0},
        {"half a point below 0 truncates to 0", -100600, -99000, 201, -100000, DepakeRegion::TooWide, 0, 0},
        {"an end below point 0 is not the start's test", 3000, -102000, 201, -100000, DepakeRegion::TooWide, 0, 0},
        {"the end maps to point n", -3000, 101000, 201, -100000, DepakeRegion::EndBeyondAxis, 0, 0},
        {"2H + 1 not below n/2", -26000, 26000, 101, -50000, DepakeRegion::TooWide, 0, 0},
        {"2H + 1 just below n/2", -24000, 24000, 101, -50000, DepakeRegion::Usable, 50, 24},
        // The centre near the start of the axis: c - 2H falls below point 0.
        {"twice the region beyond the axis", 5000, 25000, 201, -10000, DepakeRegion::OutsideSpectrum, 0, 0},
        {"a centre off the axis", 5000, 6000, 201, 1000, DepakeRegion::OutsideSpectrum, 0, 0},
    };
    for (const auto& c : cases) {
        const DepakeRegion region = quenlo::FindDepakeRegion(c.startHz, c.endHz, c.n, 1000.0, c.x0);
        EXPECT_EQ(region.status, c.status) << c.behaviour;
        if (c.status != DepakeRegion::Usable) continue;
        EXPECT_EQ(region.centre, c.centre) << c.behaviour;
        EXPECT_EQ(region.halfWidth, c.halfWidth) << c.behaviour;
    }
}

TEST_F(IterativeDepake, AnAllZeroSpectrumIsRefusedWithoutTouchingTheOutput) {
    std::vector<double> in(64, 0.0), out(9, 7.0);
    EXPECT_EQ(quenlo::depake_iter_engine(in.data(), out.data(), 64, 32, 4, 1, 4, 1), 2);
    for (double v : out) EXPECT_EQ(v, 7.0);
}

TEST_F(IterativeDepake, NormalizeToMaxDividesByTheLargestMagnitude) {
    std::vector<double> v{1.0, -4.0, 2.0};
    EXPECT_EQ(quenlo::normalize_to_max(v.data(), 3), 4.0);
    EXPECT_EQ(v, (std::vector<double>{0.25, -1.0, 0.5}));
}

// A Pake pattern of two narrow lines at +-8 kHz, and the de-Paked spectrum
// that should come back.
struct RoundTrip {
    Axis axis{1024, 100.0, 512};
    std::vector<double> oriented, pake;
    RoundTrip() {
        const std::vector<double> up = quenlo_test::GaussianLine(axis, 8000.0, 300.0, 1.0);
        const std::vector<double> down = quenlo_test::GaussianLine(axis, -8000.0, 300.0, 1.0);
        for (size_t i = 0; i < up.size(); ++i) oriented.push_back(up[i] + down[i]);
        pake.resize(oriented.size());
        quenlo::pake_engine(4000, oriented.data(), pake.data(), axis.n, axis.dx, axis.x0());
    }
    // The oriented spectrum at output point k of a region (c, H): frequency
    // 2 x(c - H + k).
    double Expected(int32_t c, int32_t H, int32_t k) const {
        return oriented[size_t(2 * (c - H + k) - axis.centre)];
    }
};

TEST_F(IterativeDepake, APakePatternOfANarrowOrientedSpectrumDePakesBackToIt) {
    // Within 4% of the lines' height at every point after 10 sweeps, with
    // the area within 1%; the middle point is always 0.
    const RoundTrip trip;
    const DepakeRegion region = quenlo::FindDepakeRegion(-12000, 12000, trip.axis.n, trip.axis.dx, trip.axis.x0());
    ASSERT_EQ(region.status, DepakeRegion::Usable);
    const int32_t c = region.centre, H = region.halfWidth;
    for (int32_t side : {1, -1}) {
        std::vector<double> out(size_t(2 * H + 1), -1.0);
        ASSERT_EQ(quenlo::depake_iter_engine(trip.pake.data(), out.data(), trip.axis.n, c, H, side, 10, 1), 0);
        double height = 0.0, expectedArea = 0.0, area = 0.0;
        for (int32_t k = 0; k <= 2 * H; ++k) {
            height = std::max(height, trip.Expected(c, H, k));
            expectedArea += trip.Expected(c, H, k);
            area += out[size_t(k)];
        }
        for (int32_t k = 0; k <= 2 * H; ++k) {
            EXPECT_NEAR(out[size_t(k)], trip.Expected(c, H, k), 0.04 * height) << "side " << side << " point " << k;
        }
        EXPECT_NEAR(area, expectedArea, 0.01 * expectedArea) << side;
        EXPECT_EQ(out[size_t(H)], 0.0);
    }
}

TEST_F(IterativeDepake, MoreSweepsComeCloserAndAnAbortKeepsTheEstimatesReached) {
    const RoundTrip trip;
    const DepakeRegion region = quenlo::FindDepakeRegion(-12000, 12000, trip.axis.n, trip.axis.dx, trip.axis.x0());
    const int32_t c = region.centre, H = region.halfWidth;
    auto areaError = [&](const std::vector<double>& out) {
        double e = 0.0;
        for (int32_t k = 0; k <= 2 * H; ++k) e += out[size_t(k)] - trip.Expected(c, H, k);
        return std::fabs(e);
    };
    std::vector<double> two(size_t(2 * H + 1)), ten(size_t(2 * H + 1)), stopped(size_t(2 * H + 1));
    quenlo::depake_iter_engine(trip.pake.data(), two.data(), trip.axis.n, c, H, 1, 2, 1);
    TheHost().ClearRequestLog();
    quenlo::depake_iter_engine(trip.pake.data(), ten.data(), trip.axis.n, c, H, 1, 10, 1);
    EXPECT_EQ(AbortPolls(), 10);  // one before each sweep
    EXPECT_LT(areaError(ten), areaError(two));
    // Stopped before the third of ten sweeps: no spectrum (the estimates of
    // two sweeps would read as ten's), every point NaN.
    TheHost().AbortAnswers().assign({0, 0, 1});
    EXPECT_EQ(quenlo::depake_iter_engine(trip.pake.data(), stopped.data(), trip.axis.n, c, H, 1, 10, 1),
              quenlo::kDepakeIterStopped);
    for (double v : stopped) EXPECT_TRUE(std::isnan(v));
}

// A wide region's first pass (H squared terms) asks the host too, not only
// the sweeps; a stop there ends the work, every point NaN.
TEST_F(IterativeDepake, AWideFirstPassAsksTheHostWhetherToStop) {
    const int32_t n = 10000, c = 5000, H = 2048;
    std::vector<double> in(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) in[size_t(i)] = 1.0 + std::cos(0.01 * i);
    std::vector<double> full(size_t(2 * H + 1)), stopped(size_t(2 * H + 1));
    TheHost().ClearRequestLog();
    ASSERT_EQ(quenlo::depake_iter_engine(in.data(), full.data(), n, c, H, 1, 0, 1), 0);
    EXPECT_GE(AbortPolls(), 1);
    TheHost().ClearRequestLog();
    TheHost().AbortAnswers().assign({1});
    ASSERT_EQ(quenlo::depake_iter_engine(in.data(), stopped.data(), n, c, H, 1, 0, 1), quenlo::kDepakeIterStopped);
    EXPECT_EQ(AbortPolls(), 1);
    for (double v : stopped) EXPECT_TRUE(std::isnan(v));
}

}  // namespace

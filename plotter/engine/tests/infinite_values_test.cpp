// Infinite values in the data: left out of the ranges and of the drawing as
// values that are not numbers are, for every kind of source and every plot
// type, so that one infinity neither empties the plot nor flattens it.
#include "dalvex_test_host.h"

#include "dalvex_errors.h"
#include "data_source.h"
#include "engine_fixture.h"

#include <standin/host_drawing.h>
#include <standin/waves.h>

#include <cmath>
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::DataSource;
namespace nt = standin::num_type;

constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- ranges ----------------------------------------------------------------------------------

class InfiniteRanges : public EngineTest {};

TEST_F(InfiniteRanges, EverySourceLeavesInfinitiesOutOfItsRangesAsItDoesNaN) {
    // One column of numbers with an infinity of each sign among them.
    const std::vector<double> column = {3, -kInf, 1, 5, kInf, 2};
    for (int32_t type : {nt::kFloat32, nt::kFloat64}) {
        SCOPED_TRACE(type);
        // A matrix of Z, 3 × 2.
        DataSource& m = Source(dalvex::kSourceMatrixZ, Wave("m", column, type, {3, 2, 0, 0}));
        EXPECT_EQ(m.slots[0].valueMin, 1);
        EXPECT_EQ(m.slots[0].valueMax, 5);
        EXPECT_EQ(m.slots[0].hasNaN, 1);
        EXPECT_EQ(m.anyNaN, 1);
        EXPECT_EQ(m.Normalize(0, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN), 0);
        // Drawn where a NaN would be: at the floor of a matrix of Z.
        EXPECT_EQ(m.values[1], -1.0);
        EXPECT_EQ(m.values[4], -1.0);

        // A matrix of X, Y, Z rows: every column the same.
        std::vector<double> xyz;
        for (int k = 0; k < 3; ++k) xyz.insert(xyz.end(), column.begin(), column.end());
        DataSource& r = Source(dalvex::kSourceMatrixXYZ, Wave("r", xyz, type, {6, 3, 0, 0}));
        for (double v : {r.slots[0].xMin, r.slots[0].yMin, r.slots[0].valueMin}) EXPECT_EQ(v, 1);
        for (double v : {r.slots[0].xMax, r.slots[0].yMax, r.slots[0].valueMax}) EXPECT_EQ(v, 5);
        EXPECT_EQ(r.flat, 0);
        EXPECT_EQ(r.anyNaN, 1);
        EXPECT_EQ(r.Normalize(0, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN), 0);
        // Scattered points with an infinity are not drawn.
        for (int i : {1, 4}) {
            double x = 0, y = 0, z = 0;
            r.GetPoint(&x, &y, &z, i, nullptr);
            EXPECT_TRUE(std::isnan(x) && std::isnan(y) && std::isnan(z)) << i;
        }

        // Three 1-D waves.
        DataSource& t = Source(dalvex::kSourceThreeWaves, Wave("x", column, type), Wave("y", {1, 2, 3, 4, 5, 6}, type),
                               Wave("z", column, type));
        EXPECT_EQ(t.slots[0].valueMin, 1);
        EXPECT_EQ(t.slots[0].valueMax, 5);
        EXPECT_EQ(t.slots[2].valueMin, 1);
        EXPECT_EQ(t.slots[2].valueMax, 5);
        EXPECT_EQ(t.anyNaN, 1);

        // Read in the wave's own type, as the second wave's range is.
        WaveHandle w = Wave("s", column, type, {3, 2, 0, 0});
        double lo = 0, hi = 0;
        ASSERT_TRUE(dalvex::FindValueRange(standin::WaveOfHandle(w)->Data(), 6, type, &lo, &hi));
        EXPECT_EQ(lo, 1);
        EXPECT_EQ(hi, 5);
    }
    // Nothing but infinities: no range at all, which cannot be displayed.
    DataSource& only = Source(dalvex::kSourceMatrixZ, Wave("o", {kInf, -kInf, kInf, kInf}, nt::kFloat64, {2, 2, 0, 0}));
    EXPECT_TRUE(std::isnan(only.slots[0].valueMin));
    EXPECT_TRUE(std::isnan(only.slots[0].valueMax));
    EXPECT_EQ(only.Normalize(0, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN), dalvex::kErrorFlatData);
    double lo = 0, hi = 0;
    const double infinities[2] = {kInf, -kInf};
    ASSERT_TRUE(dalvex::FindValueRange(infinities, 2, nt::kFloat64, &lo, &hi));
    EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
}

// A limit that is infinite holds as little as one that is not a number.
TEST_F(InfiniteRanges, AnInfiniteLimitLeavesTheDataRangeInForce) {
    DataSource& m = Source(dalvex::kSourceMatrixZ, Wave("m", {0, 1, 2, 3, 4, 8}, nt::kFloat64, {3, 2, 0, 0}));
    EXPECT_EQ(m.Normalize(dalvex::kLimitZMax | dalvex::kLimitZMin, kNaN, kNaN, kNaN, kNaN, -kInf, kInf), 0);
    EXPECT_EQ(m.slots[0].valueMin, 0);
    EXPECT_EQ(m.slots[0].valueMax, 8);
    EXPECT_EQ(m.values[5], 1.0);
    EXPECT_EQ(m.values[0], -1.0);
}

// ---- pictures ----------------------------------------------------------------------------------

// Each plot type drawn by the window from data holding infinities, and again
// with NaN in their places: the two pictures are the same, pixel for pixel,
// and the plot is there.
class InfinitePictures : public DalvexWindowHost {
protected:
    // Pixels that are neither the background nor the frame's black.
    static int Plotted(const std::vector<uint32_t>& picture) {
        return int(std::count_if(picture.begin(), picture.end(),
                                 [](uint32_t c) { return c != 0xB3B3B3 && c != 0x000000; }));
    }
};

// The 24 × 18 bump, with its values at the marked places replaced.
std::vector<double> Bump(double replacement) {
    std::vector<double> v;
    for (int j = 0; j < 18; ++j)
        for (int i = 0; i < 24; ++i) {
            double z = std::exp(-((i - 12) * (i - 12) + (j - 9) * (j - 9)) / 30.0);
            if ((i == 3 && j == 4) || (i == 17 && j == 11)) z = replacement;
            if (i == 20 && j == 2) z = -replacement;
            v.push_back(z);
        }
    return v;
}

TEST_F(InfinitePictures, AGridDrawsAnInfinityAsItDrawsANaN) {
    const struct {
        const char* what;
        const char* settings;
    } plots[] = {
        {"wire-frame", "plotType=2"},
        {"filled", "plotType=3"},
        {"point cloud by height", "plotType=1, cloudColor=2"},
    };
    for (const auto& plot : plots) {
        SCOPED_TRACE(plot.what);
        std::vector<uint32_t> pictures[2];
        for (int k = 0; k < 2; ++k) {
            standin::MakeWave("g", Bump(k == 0 ? kNaN : kInf), nt::kFloat32, {24, 18, 0, 0});
            pictures[k] = PlotAreaAfter(std::string("ModifyVelmar ") + plot.settings + ", srcWave=g, update");
        }
        EXPECT_TRUE(pictures[0] == pictures[1]);
        // The bump is drawn: more than the background and the frame.
        EXPECT_GT(Plotted(pictures[1]), 100);
    }
}

TEST_F(InfinitePictures, ScatteredPointsAndPathsDrawAnInfinityAsTheyDrawANaN) {
    const struct {
        const char* what;
        const char* settings;
    } plots[] = {
        {"markers", "plotType=5, marker=19, markerSize=3"},
        {"path", "plotType=6, marker=19, markerSize=3"},
        {"point cloud of rows", "plotType=1, cloudColor=2"},
    };
    for (const auto& plot : plots) {
        SCOPED_TRACE(plot.what);
        std::vector<uint32_t> pictures[2];
        for (int k = 0; k < 2; ++k) {
            const double odd = k == 0 ? kNaN : kInf;
            std::vector<double> x, y, z;
            for (int i = 0; i < 40; ++i) {
                x.push_back(std::cos(i * 0.4) * i);
                y.push_back(std::sin(i * 0.4) * i);
                z.push_back(i % 7 == 3 ? odd : (i % 11 == 5 ? -odd : i * 0.25));
            }
            const bool rows = std::string(plot.settings).find("plotType=1") != std::string::npos;
            if (rows) {
                std::vector<double> xyz = x;
                xyz.insert(xyz.end(), y.begin(), y.end());
                xyz.insert(xyz.end(), z.begin(), z.end());
                standin::MakeWave("r", xyz, nt::kFloat64, {40, 3, 0, 0});
                // Each picture drawn over the same cloud of rows, not over
                // whatever plot came before.
                const std::string command = "ModifyVelmar srcWave=r, srcType=2, " + std::string(plot.settings);
                EXPECT_EQ(Run(command), 0);
                pictures[k] = PlotAreaAfter(command + ", update");
            } else {
                standin::MakeWave("x", x);
                standin::MakeWave("y", y);
                standin::MakeWave("z", z);
                pictures[k] = PlotAreaAfter(std::string("ModifyVelmar srcType=4, ") + plot.settings +
                                      ", srcWave=(x, y, z), update");
            }
        }
        EXPECT_TRUE(pictures[0] == pictures[1]);
        // Markers and paths draw more than the cloud's one pixel for each of
        // its 31 finite points.
        const bool rows = std::string(plot.settings).find("plotType=1") != std::string::npos;
        EXPECT_GT(Plotted(pictures[1]), rows ? 30 : 60);
    }
}

}  // namespace
}  // namespace dalvex_test

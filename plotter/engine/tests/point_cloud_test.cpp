// The point cloud written into a pixel buffer of our own: the dots of a small
// grid byte for byte, the depth test of both modes on a shared pixel, the
// colour limits, rows of X, Y, Z with NaN, and nothing written outside the
// image's rows and columns.
#include "engine_fixture.h"

#include <orvik/host_record.h>
#include <standin/host_drawing.h>
#include <standin/win32_user.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::PlotEngine;

constexpr double kDegree = 0.017453292;
// Palette index of colour level i in these tests: level + 10, so that 0
// stays the cleared byte.
constexpr int kIndexOffset = 10;
constexpr uint8_t kPaddingByte = 0xEE;

// A buffer of rows × (width + padding) bytes, the padding bytes marked.
struct Buffer {
    int32_t width, rows, padding;
    std::vector<uint8_t> bytes;
    Buffer(int32_t w, int32_t r, int32_t pad) : width(w), rows(r), padding(pad), bytes(size_t(r) * (w + pad), 0) {
        for (int32_t y = 0; y < r; ++y)
            for (int32_t x = w; x < w + pad; ++x) bytes[size_t(y) * (w + pad) + x] = kPaddingByte;
    }
    int32_t Stride() const { return width + padding; }
    uint8_t& At(int32_t x, int32_t y) { return bytes[size_t(y) * Stride() + x]; }
};

class PointCloud : public EngineTest {
protected:
    // An engine over a 64 × 48 pane, every grid point a line, the colour
    // maps level ↔ level + 10.
    PlotEngine& CloudEngine(WaveHandle matrix, double theta, double phi, int cloudColor) {
        S().plotTypeItem = 1;
        S().pointCloudMode = 1;
        S().cloudColor = int16_t(cloudColor);
        S().drawTicks = 0;
        S().xStep = S().yStep = 1;
        PlotEngine& e = Engine(matrix, {0, 0, 48, 64});
        e.ReadPanelSettings();
        e.xStep = e.yStep = 1;
        e.cloudLevels = cloudColor == 0 ? 50 : 100;
        e.SetViewAngles(theta, phi, 3);
        // A lower box keeps the dots of these small grids inside the image.
        e.zScale = 0.6;
        EXPECT_EQ(e.Layout(), 0);
        for (int i = 0; i < 256; ++i) e.colourToPalette[i] = e.paletteToColour[i] = 0;
        for (int i = 0; i < e.cloudLevels; ++i) {
            e.colourToPalette[i] = uint8_t(i + kIndexOffset);
            e.paletteToColour[i + kIndexOffset] = uint8_t(i);
        }
        SetPort(window_->Port());
        return e;
    }
    void Render(PlotEngine& e, Buffer& b) {
        e.RenderPointCloud(reinterpret_cast<Ptr>(b.bytes.data()), b.rows, b.Stride(), b.padding);
    }

    // Where a grid point lands and its depth level, from the view alone.
    struct Dot {
        int32_t row, column;
        double depthLevel;  // D, 1 nearest .. 0.05 farthest
    };
    Dot Place(PlotEngine& e, int c, int r) {
        const double t = e.theta * kDegree, p = e.phi * kDegree;
        const double m = e.inverseMask, sx = e.dx * m, sy = e.dy * m, zh = e.zHalf * m;
        const double halfX = (e.lineCountX - 1) * sx / 2, halfY = (e.lineCountY - 1) * sy / 2;
        const double x = -halfX + c * sx, y = -halfY + r * sy, z = e.GridZ(c, r) * zh;
        const double a = e.aspect;
        const double h = std::cos(p) * x - std::sin(p) * y + e.paneOffsetH;
        const double v = std::sin(p) * a * std::sin(t) * x + std::cos(p) * std::sin(t) * a * y + std::cos(t) * z +
                         e.paneOffsetV;
        const double f = std::cos(t) * std::sin(p), g = std::cos(p) * std::cos(t), k = -std::sin(t);
        const double span = std::fabs(k) * zh + std::fabs(f) * halfX + std::fabs(g) * halfY;
        const double depth = f * x + g * y + k * z;
        const double low = -span - 1, high = span + 1;
        return {int32_t(std::trunc(e.originV - v)), int32_t(std::trunc(e.originH + 1 + h)),
                1 - (depth - low) * 0.95 / (high - low)};
    }
};

TEST_F(PointCloud, AThreeByThreeGridGivesItsDotsByteForByte) {
    // Z rising with column and row: no two points share a pixel.
    WaveHandle m = Matrix("m", 3, 3, [](int i, int j) { return double(i + 3 * j); });
    for (int cloudColor : {2, 0}) {
        SCOPED_TRACE(testing::Message() << "CLOUDCOLOR " << cloudColor);
        PlotEngine& e = CloudEngine(m, 30, 30, cloudColor);
        S().colorScale = 1;
        ASSERT_EQ(e.lineCountX, 3);
        ASSERT_EQ(e.lineCountY, 3);
        Buffer got(64, 48, 4), want(64, 48, 4);
        Render(e, got);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const Dot d = Place(e, c, r);
                ASSERT_TRUE(d.row >= 0 && d.row < 48 && d.column >= 0 && d.column + 1 < 64) << c << "," << r;
                int level;
                if (cloudColor == 2) level = int(std::trunc((e.GridZ(c, r) + 1) * 100 / 2));
                else level = int(std::trunc(d.depthLevel * 50));
                if (level > e.cloudLevels - 1) level = e.cloudLevels - 1;
                want.At(d.column, d.row) = want.At(d.column + 1, d.row) = uint8_t(level + kIndexOffset);
            }
        EXPECT_EQ(got.bytes, want.bytes);
    }
}

TEST_F(PointCloud, OnASharedPixelTheNearerPointStays) {
    // Seen from straight above or below with phi 0, the two rows of the
    // middle column fall on one pixel: their heights differ by a hair, their
    // colours (with the colour limits round them) by the whole table.
    WaveHandle m = Matrix("m", 3, 2, [](int i, int j) { return i == 0 ? 0.0 : i == 2 ? 1.0 : 0.45 + 0.004 * j; });
    for (int cloudColor : {2, 0})
        for (double theta : {0.0, 180.0}) {
            SCOPED_TRACE(testing::Message() << "CLOUDCOLOR " << cloudColor << " theta " << theta);
            PlotEngine& e = CloudEngine(m, theta, 0, cloudColor);
            S().colorScale = 0;
            S().colorClip = 0;
            S().colorMinZ = 0.45f;
            S().colorMaxZ = 0.454f;
            const Dot a = Place(e, 1, 0), b = Place(e, 1, 1);
            ASSERT_EQ(a.row, b.row);
            ASSERT_EQ(a.column, b.column);
            ASSERT_NE(a.depthLevel, b.depthLevel);
            // Row 0 is drawn first: from above it is the nearer one, from
            // below the later row 1 is.
            const bool firstNearer = a.depthLevel > b.depthLevel;
            EXPECT_EQ(firstNearer, theta == 0);
            Buffer buffer(64, 48, 0);
            Render(e, buffer);
            const uint8_t pixel = buffer.At(a.column, a.row);
            if (cloudColor == 2) {
                EXPECT_EQ(pixel, firstNearer ? kIndexOffset : 99 + kIndexOffset);
            } else {
                const double d = std::max(a.depthLevel, b.depthLevel);
                EXPECT_EQ(pixel, int(std::trunc(d * 50)) + kIndexOffset);
            }
        }
}

TEST_F(PointCloud, ColourLimitsDropOrClampThePointsOutside) {
    WaveHandle m = Matrix("m", 3, 3, [](int i, int j) { return double(i + 3 * j); });
    // 0 .. 8 normalised to -1 .. 1; the limits 2 .. 6 keep 2, 3, 4, 5 (6 is
    // past the last level) inside.
    const struct {
        int clip;
        std::map<int, int> dotsByLevel;  // colour level: dots
    } cases[] = {
        {1, {{0, 1}, {25, 1}, {50, 1}, {75, 1}}},
        {0, {{0, 3}, {25, 1}, {50, 1}, {75, 1}, {99, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "COLORCLIP " << c.clip);
        PlotEngine& e = CloudEngine(m, 30, 30, 2);
        S().colorScale = 0;
        S().colorClip = uint8_t(c.clip);
        S().colorMinZ = 2;
        S().colorMaxZ = 6;
        Buffer buffer(64, 48, 0);
        Render(e, buffer);
        std::map<int, int> dots;
        for (uint8_t byte : buffer.bytes)
            if (byte != 0) ++dots[byte - kIndexOffset];
        for (auto& [level, count] : dots) count /= 2;  // two pixels a dot
        EXPECT_EQ(dots, c.dotsByLevel);
    }
}

TEST_F(PointCloud, NothingIsWrittenPastTheImagesColumnsOrRows) {
    // A buffer narrower and lower than the pane: dots that fall beyond its
    // last column or row are left out, the padding stays as it was, and a
    // dot on the last column keeps its right half out.
    WaveHandle m = Matrix("m", 9, 9, [](int i, int j) { return std::sin(i * 0.7) + std::cos(j * 0.5); });
    PlotEngine& e = CloudEngine(m, 30, 30, 2);
    S().colorScale = 1;
    std::vector<Dot> dots;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) dots.push_back(Place(e, c, r));
    // The narrow buffer ends on a dot's column.
    const int32_t width = dots[4].column + 1, rows = 30;
    Buffer buffer(width, rows, 3);
    Render(e, buffer);
    int inside = 0;
    for (const Dot& d : dots) inside += d.column < width && d.row < rows ? 1 : 0;
    ASSERT_GT(inside, 0);
    ASSERT_LT(inside, int(dots.size()));
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = width; x < width + 3; ++x) EXPECT_EQ(buffer.At(x, y), kPaddingByte) << x << "," << y;
    EXPECT_NE(buffer.At(width - 1, dots[4].row), 0);
}

TEST_F(PointCloud, RowsOfXYZHoldingNaNAreSkipped) {
    // Four rows of X, Y, Z; the second and fourth hold a NaN.
    const std::vector<double> x = {0, 1, kNaN, 3, 2}, y = {0, 3, 1, 2, kNaN}, z = {0, 1, 2, 3, 4};
    std::vector<double> columns = x;
    columns.insert(columns.end(), y.begin(), y.end());
    columns.insert(columns.end(), z.begin(), z.end());
    WaveHandle w = Wave("xyz", columns, standin::num_type::kFloat64, {5, 3, 0, 0});
    S().srcType = dalvex::kSourceMatrixXYZ;
    S().plotTypeItem = 1;
    S().pointCloudMode = 1;
    S().cloudColor = 2;
    S().colorScale = 1;
    S().drawTicks = 0;
    window_->sources[0].wave = w;
    Source(dalvex::kSourceMatrixXYZ, w);
    engine_.reset(new PlotEngine({0, 0, 48, 64}, window_->Port()));
    PlotEngine& e = *engine_;
    ASSERT_EQ(e.PrepareData(source_.get(), 0), 0);
    e.SetViewAngles(30, 30, 3);
    e.zScale = 0.6;
    ASSERT_EQ(e.Layout(), 0);
    for (int i = 0; i < 100; ++i) e.colourToPalette[i] = uint8_t(i + kIndexOffset);
    SetPort(window_->Port());
    Buffer buffer(64, 48, 0);
    e.RenderPointCloud(reinterpret_cast<Ptr>(buffer.bytes.data()), 48, 64, 0);
    std::map<int, int> levels;
    for (uint8_t byte : buffer.bytes)
        if (byte != 0) ++levels[byte - kIndexOffset];
    // The rows with NaN leave nothing, nor stretch the Z range: Z 0, 1, 3
    // of 0 .. 3 give levels 0, 33 and 99, two pixels each.
    EXPECT_EQ(levels, (std::map<int, int>{{0, 2}, {33, 2}, {99, 2}}));
}

}  // namespace
}  // namespace dalvex_test

namespace dalvex_test {
namespace {

// The grey point cloud as a user makes it, by commands: its dots show the
// grey ramp, light for the near points and dark for the far ones, whatever
// colour table the window has, at every depth of the screen and of the
// plot's image.
class GreyCloud : public DalvexWindowHost {
protected:
    void TearDown() override {
        standin::graphics::SetScreenDepth(32);
        DalvexWindowHost::TearDown();
    }
    // The colours of the window's plot area, after a repaint.
    std::map<std::tuple<int, int, int>, int> PlotAreaColours() {
        standin::win32::PumpMessages();
        Send(MessageIdle);
        standin::win32::PumpMessages();
        auto surface = standin::PortSurface(window_->Port());
        EXPECT_NE(surface, nullptr);
        std::map<std::tuple<int, int, int>, int> colours;
        if (surface == nullptr) return colours;
        const HostRect& r = window_->plotView->plotRect;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const gfx::Rgb c = surface->ColorAt(x, y);
                ++colours[{c.r, c.g, c.b}];
            }
        return colours;
    }
};

TEST_F(GreyCloud, ShowsItsGreyRampUnderEveryColourTable) {
    ASSERT_EQ(Run("Make/N=(40,30) bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
    for (int screen : {32, 8})
        for (const char* table : {"Grays", "Rainbow", "Terrain"})
            for (int bits : {8, 32}) {
                SCOPED_TRACE(testing::Message() << "screen " << screen << ", " << table << ", BPP " << bits);
                ASSERT_TRUE(standin::graphics::SetScreenDepth(screen));
                ASSERT_EQ(Run("CreateVelmar"), 0);
                window_ = dalvex::CurrentWindow();
                ASSERT_EQ(Run(std::string("ModifyVelmar plotType=1, cloudColor=0, srcWave=bump, palette=") + table +
                              ", BPP=" + std::to_string(bits)),
                          0);
                ASSERT_EQ(Run("ModifyVelmar update"), 0);
                int greys = 0, others = 0;
                for (const auto& [colour, count] : PlotAreaColours()) {
                    const auto [r, g, b] = colour;
                    if (r == g && g == b) greys += colour != std::make_tuple(0, 0, 0) ? 1 : 0;
                    else others += count;
                }
                // 50 depth levels, of which the bump's points take more
                // than 30 (33 under Grays on a screen of many colours).
                EXPECT_GE(greys, 30);
                EXPECT_EQ(others, 0) << "pixels of a colour that is no grey";
                ASSERT_EQ(Run("ModifyVelmar quit"), 0);
            }
}

}  // namespace
}  // namespace dalvex_test

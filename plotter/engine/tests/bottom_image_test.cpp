// The image on the base plane: the element reader of each number type, the
// bilinear mix and its grid-line rule, the mapping of a plane whose edges
// run along the screen's axes (where every pixel's place in the wave is
// plain to see), the engine's drawing at phi 0 and just beside it, and the
// waves it refuses.
#include "engine_fixture.h"

#include "bottom_image.h"
#include "dalvex_errors.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::BilinearSample;
using dalvex::kOutsidePlaneIndex;
using dalvex::MapBottomImage;
using dalvex::PlotEngine;
using dalvex::WaveElementReader;
namespace nt = standin::num_type;

class BottomImage : public EngineTest {
protected:
    // An engine whose source is the wave, for MapBottomImage's settings and
    // value range.
    PlotEngine& ImageEngine(WaveHandle wave) {
        S().imageType = 1;
        S().secondaryMode = 0;
        S().imageInterpolation = 0;
        S().reverseColorMap = 0;
        S().drawTicks = 0;
        PlotEngine& e = Engine(wave);
        e.ReadPanelSettings();
        e.phi = 0;
        return e;
    }
    // The square plane 40 × 40 from (0, 0): P0 top left, P1 bottom left, P2
    // bottom right, P3 top right. Its x-direction edge P3 → P2 is vertical
    // on screen, so K = h / 40 and L = v / 40.
    std::vector<uint8_t> MapSquare(PlotEngine& e, WaveHandle wave, int32_t* result = nullptr) {
        const double H[4] = {0, 0, 40, 40}, V[4] = {0, 40, 40, 0};
        std::vector<uint8_t> pixels(44 * 44, 0xAB);
        const int32_t r = MapBottomImage(&e, wave, pixels.data(), -2, -2, 42, 42, 44, H, V);
        if (result != nullptr) *result = r;
        else EXPECT_EQ(r, 0);
        return pixels;
    }
    static uint8_t At(const std::vector<uint8_t>& p, int h, int v) { return p[size_t(v + 2) * 44 + size_t(h + 2)]; }
};

TEST_F(BottomImage, TheReaderReadsEachNumberTypeWithItsWidthAndSign) {
    const std::vector<double> values = {-3, 250, 7, -128, 65535, 1.5};
    const struct {
        int32_t type;
        std::vector<double> want;
    } cases[] = {
        {nt::kFloat32, {-3, 250, 7, -128, 65535, 1.5}},
        {nt::kFloat64, {-3, 250, 7, -128, 65535, 1.5}},
        {nt::kInt8, {-3, -6, 7, -128, -1, 1}},
        {nt::kInt16, {-3, 250, 7, -128, -1, 1}},
        {nt::kInt32, {-3, 250, 7, -128, 65535, 1}},
        {nt::kUInt8, {253, 250, 7, 128, 255, 1}},
        {nt::kUInt16, {65533, 250, 7, 65408, 65535, 1}},
        {nt::kUInt32, {4294967293.0, 250, 7, 4294967168.0, 65535, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        WaveHandle w = Wave("w", values, c.type, {3, 2, 0, 0});
        WaveElementReader reader(w);
        ASSERT_EQ(reader.Error(), 0);
        EXPECT_EQ(reader.Rows(), 3);
        EXPECT_EQ(reader.Columns(), 2);
        std::vector<double> got;
        for (int col = 0; col < 2; ++col)
            for (int row = 0; row < 3; ++row) got.push_back(reader.GetValue(row, col, 0, 0));
        EXPECT_EQ(got, c.want);
        EXPECT_TRUE(std::isnan(reader.GetValue(3, 0, 0, 0)));
        EXPECT_TRUE(std::isnan(reader.GetValue(0, 2, 0, 0)));
    }
    EXPECT_EQ(WaveElementReader(nullptr).Error(), 0);
}

TEST_F(BottomImage, TheBilinearMixAndItsGridLines) {
    // Rows of 2: a = 10, b = 20 below it, c = 30 right of a, d = 50.
    const double block[4] = {10, 20, 30, 50};
    const uint8_t* data = reinterpret_cast<const uint8_t*>(block);
    const struct {
        double fx, fy, want;
    } cases[] = {
        {0, 0, 10},
        {0.003, 0.003, 10},
        {0.003, 0.5, 15},   // on the column line: along the rows only
        {0.5, -0.003, 20},  // on the row line: along the columns only
        {0.5, 0.5, 27.5},
        {0.25, 0.75, 0.25 * 0.75 * 10 + 0.75 * 0.75 * 20 + 0.25 * 0.25 * 30 + 0.75 * 0.25 * 50},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(BilinearSample(nt::kFloat64, data, c.fx, c.fy, 0, 0, 2), c.want) << c.fx << "," << c.fy;
    EXPECT_EQ(dalvex::NearlyZero(0.0038), 1);
    EXPECT_EQ(dalvex::NearlyZero(-0.0039), 0);
    // Integer types are rounded half up and truncated to their type.
    const int8_t small[4] = {-3, -4, 0, 0};
    EXPECT_EQ(BilinearSample(nt::kInt8, reinterpret_cast<const uint8_t*>(small), 0, 0.5, 0, 0, 2), -3);
    const uint8_t bytes[4] = {254, 255, 0, 0};
    EXPECT_EQ(BilinearSample(nt::kUInt8, bytes, 0, 0.5, 0, 0, 2), 255);
    EXPECT_TRUE(std::isnan(BilinearSample(nt::kText, bytes, 0, 0.5, 0, 0, 2)));
}

TEST_F(BottomImage, AFlatWaveGivesTheFirstOrLastColourAnd209Outside) {
    WaveHandle flat = Matrix("flat", 4, 3, [](int, int) { return 7.0; });
    PlotEngine& e = ImageEngine(Matrix("src", 4, 3, [](int i, int j) { return double(i + j); }));
    for (int reverse : {0, 1}) {
        S().reverseColorMap = int16_t(reverse);
        const std::vector<uint8_t> p = MapSquare(e, flat);
        for (int v = -2; v < 42; ++v)
            for (int h = -2; h < 42; ++h) {
                const bool inside = h >= 0 && h < 40 && v >= 0 && v < 40;
                EXPECT_EQ(At(p, h, v), inside ? (reverse ? 99 : 0) : kOutsidePlaneIndex) << h << "," << v;
            }
    }
}

TEST_F(BottomImage, NearestElementsAndTheirIndices) {
    // 4 rows (dimension 0, down the plane) by 5 columns; the values 0 .. 19
    // spread over the indices 0 .. 99.
    WaveHandle w = Matrix("w", 4, 5, [](int i, int j) { return double(i + 4 * j); });
    PlotEngine& e = ImageEngine(w);
    const std::vector<uint8_t> p = MapSquare(e, w);
    for (int v = 0; v < 40; ++v)
        for (int h = 0; h < 40; ++h) {
            const int row = int(v / 40.0 * 4), col = int(h / 40.0 * 5);
            EXPECT_EQ(At(p, h, v), int((row + 4 * col) * (99.0 / 19))) << h << "," << v;
        }
}

TEST_F(BottomImage, EachQuarterTurnOfPhiTurnsTheImage) {
    // Element (row, column) of a 4 x 5 wave: row + 4 column, all different.
    WaveHandle w = Matrix("w", 4, 5, [](int i, int j) { return double(i + 4 * j); });
    PlotEngine& e = ImageEngine(w);
    auto mapped = [&](double phi) {
        e.phi = phi;
        return MapSquare(e, w);
    };
    // Pixel (h, v) of the square: K = h / 40 and L = v / 40; the element
    // shown at K = 0.1, L = 0.3 for each quarter.
    const struct {
        double phi;
        int row, column;
    } cases[] = {{10, 1, 0}, {100, 0, 3}, {190, 2, 4}, {280, 3, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(At(mapped(c.phi), 4, 12), int((c.row + 4 * c.column) * (99.0 / 19))) << c.phi;
    // Angles below zero: down to a quarter turn back the first quarter's
    // picture, further back the picture of the same angle turned forward.
    EXPECT_EQ(mapped(-30), mapped(0));
    EXPECT_EQ(mapped(-100), mapped(260));
}

TEST_F(BottomImage, ATwoByTwoWaveIsInterpolatedOnlyWhereFourNeighboursExist) {
    WaveHandle w = Wave("w", {0, 100, 200, 300}, nt::kFloat64, {2, 2, 0, 0});
    PlotEngine& e = ImageEngine(w);
    S().imageInterpolation = 1;
    const std::vector<uint8_t> p = MapSquare(e, w);
    std::set<int> middle;
    for (int v = 0; v < 40; ++v)
        for (int h = 0; h < 40; ++h) {
            // Places in the wave, half an element back.
            const double R = h / 20.0 - 0.5, S = v / 20.0 - 0.5;
            const int col = int(R), row = int(S);
            const double fx = R - col, fy = S - row;
            if (col == 0 && row == 0 && fx >= 0 && fy >= 0) {
                const double value = (1 - fy) * (1 - fx) * 0 + fy * (1 - fx) * 100 + (1 - fy) * fx * 200 + fy * fx * 300;
                EXPECT_NEAR(At(p, h, v), int(value * (99.0 / 300)), 1) << h << "," << v;
                middle.insert(At(p, h, v));
            } else {
                EXPECT_EQ(At(p, h, v), int((row * 100 + col * 200) * (99.0 / 300))) << h << "," << v;
            }
        }
    EXPECT_GT(middle.size(), 4u);
}

// Waves of colour indices on parallelograms of the screen, mapped by Pillow's
// affine transform with nearest sampling (fixtures/make_bottom_image_fixture.py):
// the mapping gives the same index on nearly every pixel, inside the plane
// and out.
TEST_F(BottomImage, NearestSamplingAgreesWithPillowsAffineTransform) {
    std::ifstream in(std::string(ORVIK_SOURCE_DIR) + "/plotter/engine/tests/fixtures/bottom_image_planes.txt");
    ASSERT_TRUE(in.good());
    std::string word;
    int planes = 0;
    while (in >> word) {
        ASSERT_EQ(word, "plane");
        int32_t n0 = 0, n1 = 0, top = 0, left = 0, bottom = 0, right = 0;
        in >> n0 >> n1 >> top >> left >> bottom >> right;
        double H[4], V[4];
        for (int i = 0; i < 4; ++i) in >> H[i] >> V[i];
        std::vector<double> values(size_t(n0) * n1);
        for (double& v : values) in >> v;
        const int32_t width = right - left, height = bottom - top;
        std::vector<int> theirs(size_t(width) * height);
        for (int& p : theirs) in >> p;
        ASSERT_TRUE(in.good());
        SCOPED_TRACE("plane " + std::to_string(++planes));
        // Values 0 .. 99: the indices are the values.
        WaveHandle w = Wave("w" + std::to_string(planes), values, nt::kFloat64, {n0, n1, 0, 0});
        PlotEngine& e = ImageEngine(w);
        std::vector<uint8_t> ours(size_t(width) * height, 0xAB);
        ASSERT_EQ(MapBottomImage(&e, w, ours.data(), top, left, bottom, right, width, H, V), 0);
        size_t inside = 0, differ = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            if (ours[i] != kOutsidePlaneIndex || theirs[i] != kOutsidePlaneIndex) ++inside;
            if (ours[i] != theirs[i]) ++differ;
        }
        EXPECT_GT(inside, ours.size() / 3);
        // Pixels right on an edge or a cell border (the corners sit on
        // quarter pixels) may round either way.
        EXPECT_LT(differ, inside / 50) << differ << " of " << inside;
    }
    EXPECT_EQ(planes, 3);
}

TEST_F(BottomImage, PhiZeroLooksLikePhiJustBesideIt) {
    WaveHandle w = Matrix("w", 12, 9, [](int i, int j) { return std::sin(i * 0.5) * std::cos(j * 0.4); });
    PlotEngine& e = ImageEngine(w);
    ASSERT_EQ(e.Layout(), 0);
    SetPort(window_->Port());
    std::vector<std::vector<uint8_t>> images;
    std::vector<HostRect> rects;
    for (double phi : {0.0, 0.001}) {
        e.SetViewAngles(30, phi, 3);
        e.UpdateViewTrig();
        ASSERT_EQ(e.DrawBottomImage(-e.zHalf, nullptr), 0);
        ASSERT_NE(e.bottomImage, nullptr);
        const HostRect r = e.bottomImage->imageRect;
        const int32_t rowBytes = ((r.right - r.left) * 8 + 31) / 32 * 4;
        const uint8_t* bits = static_cast<const uint8_t*>(e.bottomImage->dibBits);
        images.emplace_back(bits, bits + size_t(rowBytes) * (r.bottom - r.top));
        rects.push_back(r);
    }
    ASSERT_EQ(rects[0].top, rects[1].top);
    ASSERT_EQ(rects[0].left, rects[1].left);
    ASSERT_EQ(rects[0].bottom, rects[1].bottom);
    ASSERT_EQ(rects[0].right, rects[1].right);
    size_t differ = 0, inside = 0;
    for (size_t i = 0; i < images[0].size(); ++i) {
        inside += images[0][i] != kOutsidePlaneIndex ? 1 : 0;
        differ += images[0][i] != images[1][i] ? 1 : 0;
    }
    EXPECT_GT(inside, images[0].size() / 2);
    EXPECT_LT(differ, images[0].size() / 100);
}

TEST_F(BottomImage, WavesWithoutAReaderAreRefusedBeforeAnyMapping) {
    WaveHandle source = Matrix("src", 4, 3, [](int i, int j) { return double(i * j); });
    WaveHandle text = standin::MakeTextWave("t", {"a", "b", "c", "d"}, {2, 2, 0, 0}).Block();
    WaveHandle complex = Wave("c", {1, 2, 3, 4, 5, 6, 7, 8}, nt::kFloat64 | nt::kComplex, {2, 2, 0, 0});
    WaveHandle line = Wave("l", {1, 2, 3, 4});
    const struct {
        const char* what;
        WaveHandle second;
        int32_t want;
    } cases[] = {
        {"text", text, dalvex::kErrorBadImageWave},
        {"complex", complex, dalvex::kErrorBadImageWave},
        {"one dimension", line, dalvex::kErrorBadImageWave},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlotEngine& e = ImageEngine(source);
        S().secondaryMode = 2;
        window_->sources[dalvex::kSlotSecond].wave = c.second;
        std::unique_ptr<dalvex::OffscreenImage> image(new dalvex::OffscreenImage);
        ASSERT_EQ(image->Allocate(window_->Port(), &e.paneRect, e.colorTable, 8), 0);
        image->BeginDrawing(&e.paneRect, 0, nullptr);
        EXPECT_EQ(e.Draw(dalvex::kRenderIntoTarget, image.get()), c.want);
        image->RestorePort();
        EXPECT_EQ(e.bottomImage, nullptr);
        int32_t result = 0;
        MapSquare(e, c.second, &result);
        if (c.second != line) {
            EXPECT_EQ(result, c.want);
        }
    }
    window_->sources[dalvex::kSlotSecond].wave = nullptr;
}

}  // namespace
}  // namespace dalvex_test

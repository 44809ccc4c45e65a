// The marker routines: the rectangle of a marker size under odd and even
// pens, the grid of pen positions, that every marker number draws round the
// pen and that numbers past the table, size 0 and negative sizes behave.
#include "engine_fixture.h"

#include "marker_shapes.h"
#include "recorded_calls.h"

#include <standin/gfx.h>

#include <cstdlib>
#include <fstream>

namespace dalvex_test {
namespace {

class MarkerShapes : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GetPort(&saved_);
        SetPort(window_->Port());
    }
    void TearDown() override {
        PenNormal();
        SetPort(saved_);
        EngineTest::TearDown();
    }
    static std::vector<std::string> Drawn() {
        std::vector<std::string> ops;
        for (const std::string& call : standin::graphics::RecordedCalls())
            if (call.find("SetClip") == std::string::npos) ops.push_back(call);
        return ops;
    }
    // The calls made drawing marker `number` of size t at (h, v).
    std::vector<std::string> Draw(int32_t number, double t, int16_t h = 50, int16_t v = 60) {
        MoveTo(h, v);
        standin::graphics::ClearRecordedCalls();
        standin::graphics::RecordCalls(true);
        double last = -1.0;
        markers_.DrawSizedMarker(number, t, &last);
        standin::graphics::RecordCalls(false);
        return Drawn();
    }
    static Point PenLocation() {
        GrafPtr port = nullptr;
        GetPort(&port);
        return port->pnLoc;
    }
    // Pen 1, size 3 round (50, 60): every point drawn lies in 47..53 x 57..63,
    // every rectangle within [47, 57, 54, 64) (the pen's pixel included).
    static void ExpectInside(int32_t m, const std::vector<std::string>& calls) {
        EXPECT_FALSE(calls.empty()) << "marker " << m;
        for (const std::string& c : calls) {
            for (const auto& [h, v] : PixelsOf(c))
                EXPECT_TRUE(h >= 47 && h <= 53 && v >= 57 && v <= 63) << "marker " << m << ": " << c;
            std::array<int, 4> r;
            if (RectOf(c, &r)) {
                EXPECT_EQ(r, (std::array<int, 4>{47, 57, 54, 64})) << "marker " << m << ": " << c;
            }
        }
    }
    GrafPtr saved_ = nullptr;
    // The markers of the drawing, kept across the calls of one test.
    dalvex::MarkerDrawer markers_;
};

TEST_F(MarkerShapes, AnOddPenMakesTheRectangleOnePixelLargerBottomAndRight) {
    struct Case {
        int16_t pen;
        int32_t size;
        HostRect rect;  // top, left, bottom, right
    };
    const Case cases[] = {
        {1, 3, {-3, -3, 4, 4}}, {2, 3, {-3, -3, 3, 3}}, {3, 5, {-5, -5, 6, 6}}, {1, 0, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        PenSize(c.pen, c.pen);
        markers_.SetMarkerSize(c.size);
        const HostRect& r = markers_.MarkerRect();
        EXPECT_EQ(r.top, c.rect.top) << c.pen << " " << c.size;
        EXPECT_EQ(r.left, c.rect.left) << c.pen << " " << c.size;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.pen << " " << c.size;
        EXPECT_EQ(r.right, c.rect.right) << c.pen << " " << c.size;
    }
}

TEST_F(MarkerShapes, TheGridFollowsThePenAndItsWidth) {
    // Pen 1 and size 3 round (50, 60): R = (-3, -3, 4, 4).
    PenSize(1, 1);
    markers_.SetMarkerSize(3);
    MoveTo(50, 60);
    markers_.ExtendMarkerGrid();
    const dalvex::MarkerGrid& g = markers_.CurrentMarkerGrid();
    // xL 47, xM 50, xR 53; xqL 50 + (-6-1+1)/4 = 49, xqR 50 + (8-3+2)/4 = 51;
    // yT 57, yM 60, yB 63; yqT 59, yqB 61; ytT 60 + (-6-2+3)/6 = 60, ytB 60 + (8-4+3)/6 = 61.
    const int32_t expected[27][2] = {
        {47, 57}, {50, 57}, {53, 57}, {47, 60}, {50, 60}, {53, 60}, {47, 63}, {50, 63}, {53, 63},
        {49, 57}, {51, 57}, {47, 59}, {49, 59}, {50, 59}, {51, 59}, {53, 59}, {50, 60}, {49, 60},
        {51, 60}, {50, 61}, {47, 61}, {49, 61}, {50, 61}, {51, 61}, {53, 61}, {49, 63}, {51, 63},
    };
    for (int i = 0; i < 27; ++i) {
        EXPECT_EQ(g.point[i].h, expected[i][0]) << "point " << i;
        EXPECT_EQ(g.point[i].v, expected[i][1]) << "point " << i;
    }
    // A pen of 4 moves the middle and the far side in by the width.
    PenSize(4, 4);
    markers_.SetMarkerSize(3);
    markers_.SetUpMarkerGrid();
    EXPECT_EQ(g.point[4].h, 48);
    EXPECT_EQ(g.point[4].v, 58);
    EXPECT_EQ(g.point[8].h, 49);
    EXPECT_EQ(g.point[8].v, 59);
}

TEST_F(MarkerShapes, EveryMarkerDrawsInsideItsRectangleAndNumbersPastTheTableDrawNothing) {
    PenSize(1, 1);
    for (int32_t m = 0; m < dalvex::kMarkerShapeCount; ++m)
        ExpectInside(m, Draw(m, 3));
    for (int32_t m : {45, 50, -1}) EXPECT_TRUE(Draw(m, 3).empty()) << "marker " << m;
}

// Every marker at size 3 round (50, 60) under a pen of 1, call by call, as
// kept in the fixture; DALVEX_WRITE_FIXTURES=1 writes the fixture anew.
TEST_F(MarkerShapes, EveryMarkerDrawsAsItsFixtureHasIt) {
    PenSize(1, 1);
    std::string drawn;
    for (int32_t m = 0; m < dalvex::kMarkerShapeCount; ++m) {
        drawn += "marker " + std::to_string(m) + "\n";
        // Without the surface's number, which depends on the tests run before.
        for (const std::string& call : Draw(m, 3)) drawn += call.substr(call.find(": ") + 2) + "\n";
    }
    const std::string path = std::string(ORVIK_SOURCE_DIR) + "/plotter/engine/tests/fixtures/marker_shapes_size3.txt";
    if (const char* write = std::getenv("DALVEX_WRITE_FIXTURES"); write != nullptr && write[0] == '1')
        std::ofstream(path) << drawn;
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(drawn, kept);
}

TEST_F(MarkerShapes, SizeZeroDrawsNothingAndANegativeSizeADiagonalPixel) {
    PenSize(1, 1);
    EXPECT_TRUE(Draw(5, 0).empty());
    const Point at0 = PenLocation();
    EXPECT_EQ(at0.h, 50);
    EXPECT_EQ(at0.v, 60);
    EXPECT_EQ(Draw(5, -2).size(), 1u);
    const Point at = PenLocation();
    EXPECT_EQ(at.h, 51);
    EXPECT_EQ(at.v, 61);
}

TEST_F(MarkerShapes, TheRectangleIsSetOnlyWhenTheSizeChanges) {
    PenSize(1, 1);
    double last = -1.0;
    MoveTo(10, 10);
    markers_.DrawSizedMarker(0, 3.7, &last);
    EXPECT_EQ(last, 3.7);
    EXPECT_EQ(markers_.MarkerRect().bottom, 4);
    // Another rectangle set behind its back stays while the size is the same.
    markers_.SetMarkerSize(6);
    markers_.DrawSizedMarker(0, 3.7, &last);
    EXPECT_EQ(markers_.MarkerRect().bottom, 7);
    markers_.DrawSizedMarker(0, 2.0, &last);
    EXPECT_EQ(markers_.MarkerRect().bottom, 3);
}

TEST_F(MarkerShapes, MarkerWaveValuesSelectAShapeAndAMarkerSettingPastTheTableDrawsNothing) {
    S().marker = 50;
    S().markerSize = 3;
    dalvex::DataSource& s = Source(dalvex::kSourceThreeWaves, Wave("x", {0, 1, 2, 3, 4}),
                                   Wave("y", {0, 1, 2, 3, 4}), Wave("z", {0, 1, 2, 3, 4}));
    s.slots[dalvex::kSlotMarker].wave = Wave("markers", {44.9, 45, -0.5, -1, 44});
    s.CheckMarkerWave();
    PenSize(1, 1);
    const struct {
        int32_t marker;
        bool draws;
    } want[] = {{44, true}, {50, false}, {0, true}, {50, false}, {44, true}};
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        double size = 0;
        const int32_t m = s.GetMarkerAttributes(i, &size, nullptr);
        EXPECT_EQ(m, want[i].marker);
        EXPECT_EQ(size, 3);
        EXPECT_EQ(Draw(m, size).empty(), !want[i].draws);
    }
    // Marker 44 is the triangle with a dot: three sides and the dot.
    EXPECT_EQ(Draw(44, 3).size(), 4u);
}

TEST_F(MarkerShapes, TheDepthColourEntryStaysInsideTheShades) {
    // A table whose entry k holds red k, green 2k, blue 3k.
    Handle table = NewHandle(dalvex::kColorTableBytes);
    ASSERT_NE(table, nullptr);
    auto* entries = reinterpret_cast<dalvex::ColorTableEntry*>(*table + sizeof(dalvex::ColorTableHeader));
    for (uint16_t k = 0; k < dalvex::kColorTableEntries; ++k)
        entries[k] = {k, k, uint16_t(2 * k), uint16_t(3 * k)};
    struct Case {
        int32_t offset, index, entry;
    };
    // The shades are entries 100 to 199: an index past them (up to 200 by
    // the depth scale; with offset 11 every index above 144 would be past
    // the table) takes the last, a negative one the first.
    const Case cases[] = {{0, 0, 100},   {0, 99, 199},   {0, 100, 199}, {0, 200, 199},  {11, 144, 199},
                          {11, 145, 199}, {11, 200, 199}, {11, 30, 141}, {0, -150, 100}};
    for (const Case& c : cases) {
        dalvex::RGB16 out{};
        dalvex::SetDepthColorFromTable(table, c.offset, c.index, &out);
        EXPECT_EQ(out.red, c.entry) << c.offset << " " << c.index;
        EXPECT_EQ(out.green, 2 * c.entry) << c.offset << " " << c.index;
        EXPECT_EQ(out.blue, 3 * c.entry) << c.offset << " " << c.index;
        RGBColor fore{};
        GetForeColor(&fore);
        EXPECT_EQ(fore.red, c.entry) << c.offset << " " << c.index;
        EXPECT_EQ(fore.blue, 3 * c.entry) << c.offset << " " << c.index;
    }
    DisposeHandle(table);
}

}  // namespace
}  // namespace dalvex_test

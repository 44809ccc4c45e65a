// The source data model: binding the three source forms, ranges and NaN
// flags, user limits and normalisation, equal axes, the depth order, marker
// and colour reads, and bad sources.
#include "engine_fixture.h"

#include "dalvex_errors.h"

#include <standin/host_drawing.h>
#include <standin/waves.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dalvex_test {
namespace {

using dalvex::DataSource;
using dalvex::kSourceMatrixXYZ;
using dalvex::kSourceMatrixZ;
using dalvex::kSourceThreeWaves;
namespace nt = standin::num_type;

// NaN compares unequal even to itself, so a plain == would reject an expected NaN. Numbers still
// have to match exactly, with no tolerance.
bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// googletest builds a new fixture object for each test. Within one test the settings and the
// window are shared, so a loop over cases has to reset what it changes.
class DataSources : public EngineTest {};

// Binding a matrix records the range of its non-NaN values and whether a NaN was met. All-NaN data
// give a NaN range and count as flat, just like equal values with or without a NaN among them. A
// leading NaN must not seed the minimum or maximum: {NaN, 3, 1, 5, NaN, 2} gives 1 to 5.
TEST_F(DataSources, AMatrixOfZKeepsItsRangeAndNaNFlagAndFlatDataGive10014) {
    const struct {
        const char* what;
        std::vector<double> values;
        double lo, hi;
        int32_t hasNaN;
        int32_t normalized;
    } cases[] = {
        {"all equal", {2, 2, 2, 2, 2, 2}, 2, 2, 0, dalvex::kErrorFlatData},
        {"one NaN among equal values", {2, 2, kNaN, 2, 2, 2}, 2, 2, 1, dalvex::kErrorFlatData},
        {"all NaN", {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}, kNaN, kNaN, 1, dalvex::kErrorFlatData},
        {"leading NaNs", {kNaN, 3, 1, 5, kNaN, 2}, 1, 5, 1, 0},
        {"no NaN", {4, -3, 8, 0, 1, 2}, -3, 8, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WaveHandle w = Wave("m", c.values, nt::kFloat32, {3, 2, 0, 0});
        DataSource& s = Source(kSourceMatrixZ, w);
        const dalvex::WaveSlot& slot = s.slots[0];
        EXPECT_TRUE(Same(slot.valueMin, c.lo)) << slot.valueMin;
        EXPECT_TRUE(Same(slot.valueMax, c.hi)) << slot.valueMax;
        EXPECT_EQ(slot.hasNaN, c.hasNaN);
        EXPECT_EQ(s.anyNaN, c.hasNaN);
        EXPECT_EQ(s.pointCount, 3);
        // Normalize rewrites the values in place, so the comparison below needs a copy taken
        // first.
        const std::vector<double> before(s.values, s.values + 6);
        // Mask 0 with NaN for all six limits normalises to the range of the data themselves.
        EXPECT_EQ(s.Normalize(0, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN), c.normalized);
        // Flat data stay as they were.
        if (c.normalized != 0) {
            for (int i = 0; i < 6; ++i) EXPECT_TRUE(Same(s.values[i], before[i])) << i;
        }
    }
}

TEST_F(DataSources, ValuesOutsideTheLimitsDrawAtTheEdgesOfAMatrixAndNotAtAllWhenScattered) {
    // A matrix of Z: below the limit -1, above it +1, NaN -1.
    {
        DataSource& s = Source(kSourceMatrixZ, Wave("m", {0, 1, 2, 3, 4, kNaN}, nt::kFloat64, {3, 2, 0, 0}));
        // The limits 1 to 3 have centre 2 and half span 1, so a value v becomes v - 2. That makes
        // 0 into -2, held at -1, and 4 into 2, held at 1.
        ASSERT_EQ(s.Normalize(dalvex::kLimitZMin | dalvex::kLimitZMax, kNaN, kNaN, kNaN, kNaN, 1, 3), 0);
        const double want[] = {-1, -1, 0, 1, 1, -1};
        for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(s.values[i], want[i]) << i;
        // After normalising, the slot holds the range in effect, here the limits, and no longer
        // the data range of 0 to 4.
        EXPECT_EQ(s.slots[0].valueMin, 1);
        EXPECT_EQ(s.slots[0].valueMax, 3);
    }
    // A limit whose bit is set but whose value is NaN leaves the data range;
    // a limit without its bit does not count.
    {
        DataSource& s = Source(kSourceMatrixZ, Wave("m", {0, 1, 2, 3, 4, 8}, nt::kFloat64, {3, 2, 0, 0}));
        // The minimum has its bit but is NaN, and the maximum of 4 has no bit, so the range stays
        // 0 to 8.
        ASSERT_EQ(s.Normalize(dalvex::kLimitZMin, kNaN, kNaN, kNaN, kNaN, kNaN, 4), 0);
        EXPECT_EQ(s.slots[0].valueMin, 0);
        EXPECT_EQ(s.slots[0].valueMax, 8);
        // 2 in the range 0 to 8 gives 2 * 2 / 8 - 1 = -0.5. Had the limit 4 counted, the result
        // would be 0.
        EXPECT_DOUBLE_EQ(s.values[2], -0.5);
    }
    // Scattered points: X limited to 1.. by XMIN, Z to ..2 by ZMAX.
    const std::vector<double> x = {0, 1, 2, 3}, y = {0, 2, 4, 6}, z = {0, 1, 2, 3};
    // X runs from 1 to 3, so 0 falls outside and becomes NaN. Z runs from 0 to 2, so 3 does. Y
    // keeps its data range 0 to 6, where 2 gives 2 * 2 / 6 - 1 = -1/3. Only the coordinate that is
    // out of range turns into NaN; the point's other two stay usable.
    const double wantX[] = {kNaN, -1, 0, 1}, wantY[] = {-1, -1.0 / 3, 1.0 / 3, 1}, wantZ[] = {-1, 0, 1, kNaN};
    std::vector<double> columns = x;
    // Wave data are stored column by column, so appending all Y and then all Z after X makes a
    // wave of 4 rows and 3 columns.
    columns.insert(columns.end(), y.begin(), y.end());
    columns.insert(columns.end(), z.begin(), z.end());
    for (int32_t type : {kSourceMatrixXYZ, kSourceThreeWaves}) {
        SCOPED_TRACE(type);
        DataSource& s = type == kSourceMatrixXYZ
                            ? Source(type, Wave("xyz", columns, nt::kFloat64, {4, 3, 0, 0}))
                            : Source(type, Wave("x", x), Wave("y", y), Wave("z", z));
        ASSERT_EQ(s.pointCount, 4);
        // The arguments after the mask are the minimum and maximum of X, then of Y, then of Z.
        ASSERT_EQ(s.Normalize(dalvex::kLimitXMin | dalvex::kLimitZMax, 1, kNaN, kNaN, kNaN, kNaN, 2), 0);
        for (int i = 0; i < 4; ++i) {
            double px, py, pz;
            // No depth sort has been done on this source, so position i is point i and the index
            // output can be null.
            s.GetPoint(&px, &py, &pz, i, nullptr);
            EXPECT_TRUE(Same(px, wantX[i])) << i << " " << px;
            // Thirds have no exact double, so Y gets a tolerance, while the X and Z results are
            // whole numbers or NaN and are compared exactly.
            EXPECT_NEAR(py, wantY[i], 1e-15) << i;
            EXPECT_TRUE(Same(pz, wantZ[i])) << i << " " << pz;
        }
    }
}

TEST_F(DataSources, BadSourcesGiveTheirCodeAndLeaveTheWavesAlone) {
    WaveHandle ten = Wave("ten", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The three waves of the unequal case differ in number type as well as length. The expected
    // code is the one for length, so mixed types are not refused.
    WaveHandle tenToo = Wave("tenToo", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, nt::kInt16);
    WaveHandle nine = Wave("nine", {1, 2, 3, 4, 5, 6, 7, 8, 9}, nt::kFloat32);
    std::vector<double> twenty(20, 1.0);
    WaveHandle flatTwoD = Wave("twoD", twenty, nt::kFloat64, {10, 2, 0, 0});
    // A complex point takes two numbers, so 10 points need 20 values. The 3 by 2 complex matrix
    // below needs 12 for the same reason.
    WaveHandle complexTen = Wave("cplx", std::vector<double>(20, 2.0), nt::kFloat32 | nt::kComplex, {10, 0, 0, 0});
    WaveHandle oneD = Wave("oneD", {1, 2, 3});
    WaveHandle twoColumns = Wave("twoCols", {1, 2, 3, 4, 5, 6}, nt::kFloat64, {3, 2, 0, 0});
    WaveHandle complexMatrix = Wave("cm", std::vector<double>(12, 1.0), nt::kFloat64 | nt::kComplex, {3, 2, 0, 0});
    WaveHandle text = standin::MakeTextWave("txt", {"a", "b", "c", "d"}, {2, 2, 0, 0}).Block();
    const struct {
        const char* what;
        int32_t type;
        WaveHandle a, b, c;
        int32_t code;
    } cases[] = {
        {"three waves of 10, 10 and 9 points", kSourceThreeWaves, ten, tenToo, nine, dalvex::kErrorUnequalWaves},
        {"a 2-D wave among three", kSourceThreeWaves, ten, tenToo, flatTwoD, dalvex::kErrorBadSourceWave},
        {"a complex wave among three", kSourceThreeWaves, ten, complexTen, tenToo, dalvex::kErrorBadSourceWave},
        {"one of three waves missing", kSourceThreeWaves, ten, nullptr, tenToo, dalvex::kOutOfMemory},
        {"source type 3", 3, ten, tenToo, ten, dalvex::kErrorUnsupportedWave},
        {"a 1-D wave as matrix of Z", kSourceMatrixZ, oneD, nullptr, nullptr, dalvex::kErrorBadSourceWave},
        {"a complex matrix", kSourceMatrixZ, complexMatrix, nullptr, nullptr, dalvex::kErrorBadSourceWave},
        {"a text matrix", kSourceMatrixZ, text, nullptr, nullptr, kErrTextWave},
        {"X, Y, Z rows of 2 columns", kSourceMatrixXYZ, twoColumns, nullptr, nullptr, dalvex::kErrorBadSourceWave},
        {"no wave", kSourceMatrixZ, nullptr, nullptr, nullptr, dalvex::kOutOfMemory},
    };
    std::vector<std::vector<double>> before;
    // These copies are taken before the first failing bind, so a wave changed by any of the cases
    // shows up at the end.
    for (WaveHandle w : {ten, tenToo, nine, flatTwoD, complexTen, oneD, twoColumns, complexMatrix})
        before.push_back(ValuesOf(w));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t result = 0;
        // Source passes the binding code back through its last argument.
        Source(c.type, c.a, c.b, c.c, &result);
        EXPECT_EQ(result, c.code);
    }
    size_t i = 0;
    // The waves must be listed in the same order as when they were copied, because the copies are
    // matched by position alone.
    for (WaveHandle w : {ten, tenToo, nine, flatTwoD, complexTen, oneD, twoColumns, complexMatrix})
        EXPECT_EQ(ValuesOf(w), before[i++]);
}

// The longest axis is left alone, and each other axis gets limits at its own centre plus and minus
// half the longest span. With X longest at 8, Y from 1 to 5 has centre 3 and gets -1 to 7, and Z
// from 10 to 12 has centre 11 and gets 7 to 15. The mask sets two bits for each axis given limits:
// 0x03 for Z, 0x0C for X and 0x30 for Y, so Y and Z together make 0x33.
TEST_F(DataSources, EqualAxesGiveTheShorterAxesTheLongestSpanAroundTheirOwnCentres) {
    const struct {
        const char* what;
        std::vector<double> x, y, z;
        double xLo, xHi, yLo, yHi, zLo, zHi;
        int32_t mask;
    } cases[] = {
        // dx = dy = 4, dz = 2: the tie goes to Y.
        {"ties go to Y", {0, 4, 2}, {1, 5, 3}, {10, 12, 11}, 0, 4, kNaN, kNaN, 9, 13, 0x0F},
        {"X longest", {0, 8, 2}, {1, 5, 3}, {10, 12, 11}, kNaN, kNaN, -1, 7, 7, 15, 0x33},
        {"Z longest", {0, 4, 2}, {1, 5, 3}, {0, 10, 5}, -3, 7, -2, 8, kNaN, kNaN, 0x3C},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // EqualizeAxes writes its results into the settings shared by all cases. Without this
        // reset the longest axis, expected to stay NaN, would still hold limits from the case
        // before.
        for (double* limit : {&S().xMin, &S().xMax, &S().yMin, &S().yMax, &S().zMin, &S().zMax}) *limit = kNaN;
        S().limitMask = 0;
        DataSource& s = Source(kSourceThreeWaves, Wave("x", c.x), Wave("y", c.y), Wave("z", c.z));
        s.EqualizeAxes();
        EXPECT_TRUE(Same(S().xMin, c.xLo) && Same(S().xMax, c.xHi)) << S().xMin << " " << S().xMax;
        EXPECT_TRUE(Same(S().yMin, c.yLo) && Same(S().yMax, c.yHi)) << S().yMin << " " << S().yMax;
        EXPECT_TRUE(Same(S().zMin, c.zLo) && Same(S().zMax, c.zHi)) << S().zMin << " " << S().zMax;
        EXPECT_EQ(S().limitMask, c.mask);
    }
    // A matrix of Z measures X and Y by its scaling: 5 columns of delta 2
    // span 8, 3 rows of delta 1 span 2, the values span 4.
    S().limitMask = 0;
    // The values i + j run from 0 to 6, so their centre is 3.
    WaveHandle m = Matrix("m", 5, 3, [](int i, int j) { return double(i + j); });
    // Dimension 0 now starts at 100 with a step of 2, so X runs from 100 to 108. This makes it the
    // longest axis, which it would not be by its 5 points alone.
    standin::WaveOfHandle(m)->SetScaling(0, 2, 100);
    DataSource& s = Source(kSourceMatrixZ, m);
    s.EqualizeAxes();
    // X is longest with span 8, so only Y and Z get limits: Y around 1 is -3 to 5, and Z around 3
    // is -1 to 7.
    EXPECT_EQ(S().limitMask, 0x33);
    EXPECT_DOUBLE_EQ(S().yMin, -3);
    EXPECT_DOUBLE_EQ(S().yMax, 5);
    EXPECT_DOUBLE_EQ(S().zMin, -1);
    EXPECT_DOUBLE_EQ(S().zMax, 7);
}

TEST_F(DataSources, TheDepthOrderVisitsTheLargestKeyFirstAndBreaksTiesByPointIndex) {
    // Normalised X: 0, -1, 1, 0, and a point outside the X limit (NaN).
    DataSource& s = Source(kSourceThreeWaves, Wave("x", {2, 0, 4, 2, 9}), Wave("y", {0, 1, 2, 3, 4}),
                           Wave("z", {5, 6, 7, 8, 9}));
    // Only the X maximum has its bit. The minimum of 0 is passed without one, and it equals the
    // smallest X anyway.
    ASSERT_EQ(s.Normalize(dalvex::kLimitXMax, 0, 4, kNaN, kNaN, kNaN, kNaN), 0);
    double largest = 0, smallest = 0;
    // The three factors weight X, Y and Z in the sort key, so 1, 0, 0 sorts by normalised X alone.
    // The NaN point does not enter the largest and smallest key.
    ASSERT_EQ(s.SortByDepth(1, 0, 0, &largest, &smallest), 0);
    EXPECT_EQ(largest, 1);
    EXPECT_EQ(smallest, -1);
    std::vector<int32_t> visited;
    for (int32_t i = 0; i < 5; ++i) {
        double x, y, z;
        // -7 is no valid point index, so an index that GetPoint failed to write would show in the
        // list.
        int32_t index = -7;
        // After a sort, i is a position in the depth order, and the last argument receives the
        // number of the point found there.
        s.GetPoint(&x, &y, &z, i, &index);
        visited.push_back(index);
    }
    // Point 2 has key 1 and comes first. Points 0 and 3 tie at key 0, and the higher index is
    // visited first. Point 1 with key -1 follows, and the NaN point 4 comes last.
    EXPECT_EQ(visited, (std::vector<int32_t>{2, 3, 0, 1, 4}));
    // A second sort of the same source reuses its buffer.
    dalvex::DataSource::DepthEntry* buffer = s.depthOrder;
    // With the factor -1 the keys change sign, so point 1, at X = -1, now has the largest key and
    // moves to the front.
    ASSERT_EQ(s.SortByDepth(-1, 0, 0, &largest, &smallest), 0);
    EXPECT_EQ(s.depthOrder, buffer);
    int32_t first = -1;
    double x, y, z;
    s.GetPoint(&x, &y, &z, 0, &first);
    EXPECT_EQ(first, 1);
}

TEST_F(DataSources, MarkerWavesFallBackToTheSettingsForValuesOutOfRange) {
    S().marker = 3;
    S().markerSize = 4;
    S().markerRGB = {1, 2, 3};
    S().markerColorType = 4;
    DataSource& s = Source(kSourceThreeWaves, Wave("x", {0, 1, 2, 3}), Wave("y", {0, 1, 2, 3}),
                           Wave("z", {0, 1, 2, 3}));
    // Without a marker wave every point takes the settings.
    double size = 0;
    dalvex::RGB16 colour{};
    EXPECT_EQ(s.GetMarkerAttributes(0, &size, &colour), 3);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(colour.blue, 3);
    // Rows: marker 45 and size 201; marker -1 and size NaN; a good row; a
    // colour with a NaN component.
    const std::vector<double> rows = {
        45, -1, 7, 8,         // marker numbers
        201, kNaN, 12.5, 200, // sizes
        0, 0, 65535, 9,       // red
        0, 0, 0.9, kNaN,      // green
        0, 0, 70000, 3,       // blue: 70000 keeps its low 16 bits
    };
    // The columns are marker number, size, red, green and blue, with one row for each point. The
    // wave is put straight into the slot, so CheckMarkerWave has to run before the columns are
    // read.
    s.slots[dalvex::kSlotMarker].wave = Wave("markers", rows, nt::kFloat64, {4, 5, 0, 0});
    s.CheckMarkerWave();
    EXPECT_EQ(s.markerSizes, 1);
    EXPECT_EQ(s.markerColors, 1);
    // Marker and size fall back separately, each to its own setting, while the row's colour is
    // still used: row 0 keeps its black although 45 and 201 are refused. Size 200 is still
    // accepted. In row 2 green 0.9 truncates to 0, and blue 70000 becomes 70000 - 65536 = 4464. In
    // row 3 one NaN component replaces the whole colour by the setting's.
    const struct {
        int32_t marker;
        double size;
        dalvex::RGB16 colour;
    } want[] = {
        {3, 4, {0, 0, 0}},
        {3, 4, {0, 0, 0}},
        {7, 12.5, {65535, 0, uint16_t(70000 & 0xFFFF)}},
        {8, 200, {1, 2, 3}},
    };
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.GetMarkerAttributes(i, &size, &colour), want[i].marker);
        EXPECT_EQ(size, want[i].size);
        EXPECT_EQ(colour.red, want[i].colour.red);
        EXPECT_EQ(colour.green, want[i].colour.green);
        EXPECT_EQ(colour.blue, want[i].colour.blue);
    }
    // A row past the wave falls back as a whole.
    EXPECT_EQ(s.GetMarkerAttributes(9, &size, &colour), 3);
    EXPECT_EQ(size, 4);
    // Two columns: sizes, but the colours stay the setting's.
    s.slots[dalvex::kSlotMarker].wave = Wave("two", {5, 6, 7, 8, 9, 10, 11, 12}, nt::kFloat64, {4, 2, 0, 0});
    // The flags describe the wave checked last, so they must be refreshed after a wave with
    // another number of columns takes its place.
    s.CheckMarkerWave();
    EXPECT_EQ(s.markerSizes, 1);
    EXPECT_EQ(s.markerColors, 0);
    EXPECT_EQ(s.GetMarkerAttributes(2, &size, &colour), 7);
    // Row 2 of the second column, which holds 9, 10, 11 and 12.
    EXPECT_EQ(size, 11);
    EXPECT_EQ(colour.red, 1);
}

TEST_F(DataSources, ColourAndPathWavesGiveRowsOrTheSettings) {
    S().markerRGB = {1, 2, 3};
    S().topRGB = {4, 5, 6};
    DataSource& s = Source(kSourceThreeWaves, Wave("x", {0, 1}), Wave("y", {0, 1}), Wave("z", {0, 1}));
    dalvex::RGB16 c{};
    // -1 says that there is no colour wave. The path colour has no such result and simply falls
    // back to topRGB.
    EXPECT_EQ(s.GetColorWaveRGB(0, &c), -1);
    s.GetPathRGB(&c, 0);
    EXPECT_EQ(c.red, 4);
    // Stored by columns, this makes row 0 (100, 300, 500) and row 1 (200, NaN, 600).
    WaveHandle colours = Wave("c", {100, 200, 300, kNaN, 500, 600}, nt::kFloat64, {2, 3, 0, 0});
    s.slots[dalvex::kSlotColor].wave = colours;
    s.slots[dalvex::kSlotPathColor].wave = colours;
    EXPECT_EQ(s.GetColorWaveRGB(0, &c), 0);
    EXPECT_EQ(c.red, 100);
    EXPECT_EQ(c.green, 300);
    EXPECT_EQ(c.blue, 500);
    EXPECT_EQ(s.GetColorWaveRGB(1, &c), 0);  // a NaN component
    // The call still reports success, but one NaN component makes the whole colour fall back to
    // markerRGB.
    EXPECT_EQ(c.red, 1);
    // The path reader converts each component by itself, so the same row keeps its red of 200
    // where the colour wave reader gave up the whole row.
    s.GetPathRGB(&c, 1);
    EXPECT_EQ(c.red, 200);
    EXPECT_EQ(c.green, 0);  // NaN truncates to 0
    // Row 5 lies past the wave's 2 rows, so topRGB is used.
    s.GetPathRGB(&c, 5);
    EXPECT_EQ(c.red, 4);
}

// The integer cases hold values that go wrong if the sign is misread: 200 as a signed byte would
// be -56, and 4e9 does not fit a signed 32-bit integer. The fractions -1.5 and 2.5 are exact in
// 32-bit floats, so plain equality holds after conversion.
TEST_F(DataSources, EveryNumberTypeReadsItsRange) {
    const struct {
        int32_t type;
        std::vector<double> values;
        double lo, hi;
    } cases[] = {
        {nt::kFloat32, {kNaN, -1.5, 2.5, kNaN}, -1.5, 2.5},
        {nt::kFloat64, {kNaN, kNaN, 1e300, -1e300}, -1e300, 1e300},
        {nt::kInt8, {-5, 3, 100, -100}, -100, 100},
        {nt::kUInt8, {200, 3, 255, 0}, 0, 255},
        {nt::kInt16, {-30000, 5, 30000, 0}, -30000, 30000},
        {nt::kUInt16, {65535, 0, 3, 4}, 0, 65535},
        {nt::kInt32, {-2e9, 0, 2e9, 1}, -2e9, 2e9},
        {nt::kUInt32, {4e9, 0, 1, 2}, 0, 4e9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        WaveHandle w = Wave("m", c.values, c.type, {2, 2, 0, 0});
        // Loaded as a matrix of Z, converted to doubles.
        DataSource& s = Source(kSourceMatrixZ, w);
        EXPECT_EQ(s.slots[0].valueMin, c.lo);
        EXPECT_EQ(s.slots[0].valueMax, c.hi);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(Same(s.values[i], c.values[i])) << i;
        // Read in the wave's own type, as the second wave is.
        double lo = 0, hi = 0;
        ASSERT_TRUE(dalvex::FindValueRange(standin::WaveOfHandle(w)->Data(), 4, c.type, &lo, &hi));
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
        // AttachAuxiliaryWaves takes its waves from the window's entries, so the wave is set there
        // and the result is read from the source's slot.
        window_->sources[dalvex::kSlotSecond].wave = w;
        ASSERT_EQ(s.AttachAuxiliaryWaves(), 0);
        EXPECT_EQ(s.slots[dalvex::kSlotSecond].valueMin, c.lo);
        EXPECT_EQ(s.slots[dalvex::kSlotSecond].valueMax, c.hi);
    }
    // Starting at 7 shows that the function really writes NaN into both outputs.
    double lo = 7, hi = 7;
    const double allNaN[2] = {kNaN, kNaN};
    ASSERT_TRUE(dalvex::FindValueRange(allNaN, 2, nt::kFloat64, &lo, &hi));
    EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
    // A complex type is refused with false, whereas data that are all NaN are a successful read
    // with a NaN range.
    EXPECT_FALSE(dalvex::FindValueRange(allNaN, 2, nt::kFloat64 | nt::kComplex, &lo, &hi));
}

TEST_F(DataSources, BindingWritesTheStampsBackAndLetsGoOfWavesTheWindowNoLongerNames) {
    WaveHandle x = Wave("x", {0, 1, 2}), y = Wave("y", {0, 1, 2}), z = Wave("z", {3, 4, 5});
    DataSource& s = Source(kSourceThreeWaves, x, y, z);
    // Binding copies each wave's modification stamp into the window's entry for the same slot.
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(window_->sources[slot].stamp, standin::WaveOfHandle(s.slots[slot].wave)->ModificationStamp());
    // A later call reloads the waves bound first, whatever it is given.
    standin::WaveOfHandle(z)->SetPoint(0, 30);
    // Null handles are no error here, because the slots already hold waves. Z is read again, so
    // its new first value 30 becomes the maximum.
    ASSERT_EQ(s.SetSource(kSourceThreeWaves, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(s.slots[2].valueMax, 30);
    // An auxiliary wave the window drops is dropped by the source too.
    WaveHandle colours = Wave("c", {1, 2, 3});
    window_->sources[dalvex::kSlotColor].wave = colours;
    ASSERT_EQ(s.AttachAuxiliaryWaves(), 0);
    EXPECT_EQ(s.slots[dalvex::kSlotColor].wave, colours);
    EXPECT_EQ(window_->sources[dalvex::kSlotColor].stamp, standin::WaveOfHandle(colours)->ModificationStamp());
    // Clearing the window's entry does not itself touch the source. The slot is emptied when
    // AttachAuxiliaryWaves next compares the two.
    window_->sources[dalvex::kSlotColor].wave = nullptr;
    ASSERT_EQ(s.AttachAuxiliaryWaves(), 0);
    EXPECT_EQ(s.slots[dalvex::kSlotColor].wave, nullptr);
}

TEST_F(DataSources, AWorkingBufferThatCannotBeHadGives1) {
    WaveHandle w = Matrix("m", 40, 30, [](int i, int j) { return double(i * j); });
    // The 1200 doubles of the working copy.
    host().Memory().SetFailurePolicy([](const standin::AllocationRequest& r) {
        // Matching both the kind and the exact size, 40 * 30 values of 8 bytes, makes just this
        // request fail and lets requests of other sizes through.
        return r.kind == standin::AllocationRequest::NewPtr && r.size == 1200 * 8;
    });
    int32_t result = 0;
    DataSource& s = Source(kSourceMatrixZ, w, nullptr, nullptr, &result);
    // The policy stays in force until it is removed, so it is cleared before anything else
    // allocates.
    host().Memory().SetFailurePolicy(nullptr);
    EXPECT_EQ(result, 1);
    // A failed bind leaves a null pointer together with a count of 0, so the two fields still
    // agree.
    EXPECT_EQ(s.values, nullptr);
    EXPECT_EQ(s.valueCount, 0);
}


// Scattered points whose X, Y or Z values are all one number lie in a
// plane: the window draws them in the middle of that axis, the same picture
// whether they come as three waves or as rows of X, Y, Z, and also when the
// data are prepared again for a limit.
TEST_F(DataSources, PointsWithOneCoordinateAllEqualAreDrawnFromEverySource) {
    const std::string markers = "plotType=5, marker=19, markerSize=3, imageType=0";
    for (int equal = 0; equal < 3; ++equal) {
        SCOPED_TRACE(std::string(1, char('X' + equal)) + " all equal");
        std::vector<double> a, b, c;
        for (int i = 0; i < 40; ++i) {
            a.push_back(0.5);
            b.push_back(std::cos(i * 0.4) * i);
            c.push_back(i % 9 - 4);
        }
        // The constant column a goes to the axis under test, and b and c fill the other two in
        // order: (a, b, c), (b, a, c) and (b, c, a).
        const std::vector<double>& x = equal == 0 ? a : b;
        const std::vector<double>& y = equal == 1 ? a : equal == 0 ? b : c;
        const std::vector<double>& z = equal == 2 ? a : c;
        // The command refers to its waves by name, so they are made under the names it uses.
        standin::MakeWave("x", x);
        standin::MakeWave("y", y);
        standin::MakeWave("z", z);
        std::vector<double> xyz = x;
        xyz.insert(xyz.end(), y.begin(), y.end());
        xyz.insert(xyz.end(), z.begin(), z.end());
        standin::MakeWave("r", xyz, nt::kFloat64, {40, 3, 0, 0});
        const std::vector<uint32_t> waves = PlotAreaAfter("ModifyVelmar srcWave=(x, y, z), " + markers + ", update");
        // The first pixel serves as background. An empty picture gives 0 here and then counts no
        // drawn pixels, so the check below fails without front() being called on an empty vector.
        const uint32_t background = waves.empty() ? 0u : waves.front();
        auto drawn = [&](const std::vector<uint32_t>& picture) {
            return std::count_if(picture.begin(), picture.end(), [&](uint32_t c) { return c != background; });
        };
        EXPECT_GT(drawn(waves), 100);
        // The same points as rows of X, Y, Z: the same picture, and the
        // points below a limit, for which the data are prepared again.
        EXPECT_TRUE(PlotAreaAfter("ModifyVelmar srcWave=r, srcType=2, " + markers + ", update") == waves);
        // Where Z comes from c it runs from -4 to 4, and the limit cuts off the points at 4, which
        // are i = 8, 17, 26 and 35. Where Z is 0.5 throughout, every point lies below the limit.
        EXPECT_GT(drawn(PlotAreaAfter("ModifyVelmar zMax=3, update")), 100);
        EXPECT_EQ(Run("ModifyVelmar zoom=0"), 0);
    }
}

}  // namespace
}  // namespace dalvex_test

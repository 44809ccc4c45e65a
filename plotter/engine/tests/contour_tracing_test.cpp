// The contour follower against its plain form: the spiral search that looks
// at every point of the grid again after each contour, with one visited bit
// per segment and level, written out in full, one point at a time. The
// follower must hand the store the same points with the same codes and
// levels in the same order on every field: the contour test sets, grids
// with gaps, plateaus on the levels, noise with many levels, and level lists
// in any order with repeats and levels that are not numbers. Then the cases
// the plain form cannot take: more levels than its visited map can number,
// a store of many points, and a drawing the host asks to stop.
#include "engine_fixture.h"

#include "contour_paths.h"
#include "stored_paths.h"

#include <standin/gfx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::ContourPathStore;
using dalvex::PlotEngine;

// One call of the follower into the store; code 0 ends the path without a
// point (a cell the contour cannot leave).
struct Call {
    double x, y;
    int32_t code, level;
};

// The spiral search and cell following, step by step.
std::vector<Call> PlainTrace(const double* values, int32_t rowLength, int32_t nx, int32_t ny, const double* cv,
                             int32_t ncv) {
    std::vector<Call> calls;
    if (nx < 2 || ny < 2 || ncv <= 0) return calls;
    std::vector<uint32_t> map(size_t((2LL * nx * ny * ncv + 31) / 32), 0);
    auto z = [&](int32_t i, int32_t j) { return values[(i - 1) + (j - 1) * rowLength]; };
    auto bitOf = [&](int32_t i, int32_t j, int32_t l, int32_t c) {
        return 2 * (int64_t(nx) * (int64_t(ny) * c + j - 1) + i - 1) + l;
    };
    auto test = [&](int64_t n) { return (map[size_t(n / 32)] >> (n % 32)) & 1u; };
    auto set = [&](int64_t n) { map[size_t(n / 32)] |= 1u << (n % 32); };
    auto transferSign = [](int32_t a, int32_t b) { return b >= 0 ? std::abs(a) : -std::abs(a); };

    const int32_t l1[5] = {0, nx, ny, -1, -1};
    const int32_t i3[7] = {0, 1, 0, 0, 1, 1, 0};
    int32_t l2[5] = {0, 0, 0, 0, 0};
    int32_t ij[3] = {0, 1, 1};
    double t[5] = {0, 0, 0, 0, 0};
    int32_t icur = 1, jcur = 1, pass = 0;
    int32_t idir = 0, nxidir = 0, k = 0, l = 0;
    int32_t c = 0, e = 0, code = 0;
    auto segmentClass = [&](int32_t seg) {
        const int32_t other = ij[3 - seg];
        if (other == 1) return 1;
        return other >= l1[3 - seg] ? 2 : 0;
    };

spiral:
    ij[1] = icur;
    ij[2] = jcur;
restart:
    l2[1] = ij[1];
    l2[2] = ij[2];
    l2[3] = -ij[1];
    l2[4] = -ij[2];
    idir = 0;
turn:
    nxidir = idir + 1;
    k = nxidir;
    if (nxidir > 3) nxidir = 0;
examine:
    ij[1] = std::abs(ij[1]);
    ij[2] = std::abs(ij[2]);
    for (l = 1; l <= 2; ++l) {
        if (ij[l] >= l1[l]) continue;
        const int32_t cls = segmentClass(l);
        if (pass == 0 && cls == 0) continue;
        const double z1 = z(ij[1], ij[2]);
        const double z2 = l == 1 ? z(ij[1] + 1, ij[2]) : z(ij[1], ij[2] + 1);
        for (c = 0; c < ncv; ++c) {
            const int64_t bit = bitOf(ij[1], ij[2], l, c);
            if (test(bit)) continue;
            if (std::isnan(z1) || std::isnan(z2) || (std::fmin(z1, z2) < cv[c] && cv[c] <= std::fmax(z1, z2))) {
                e = cls == 1 ? l : l + 2;
                code = 2 + pass;
                t[e] = (std::isnan(z1) || std::isnan(z2)) ? NAN : (cv[c] - z1) / (z2 - z1);
                goto emit;
            }
            set(bit);
        }
    }
    l = (idir % 2) + 1;
    ij[l] = transferSign(ij[l], l1[k]);
    for (;;) {
        if (ij[l] >= l1[k]) {
            if (idir == nxidir) goto passEnd;
            nxidir += 1;
            ij[l] = l1[k];
            k = nxidir;
            l = 3 - l;
            ij[l] = l2[k];
            if (nxidir > 3) nxidir = 0;
            continue;
        }
        ij[l] += 1;
        if (ij[l] > l2[k]) {
            l2[k] = ij[l];
            idir = nxidir;
            goto turn;
        }
        goto examine;
    }

emit:
    for (;;) {
        const double x = l == 1 ? ij[1] + t[e] : double(ij[1]);
        const double y = l == 2 ? ij[2] + t[e] : double(ij[2]);
        set(bitOf(ij[1], ij[2], l, c));
        calls.push_back({x, y, std::isnan(t[e]) ? 7 : code, c});
        if (code >= 4) {
            icur = ij[1];
            jcur = ij[2];
            goto restart;
        }
        if (e >= 3) {
            ij[1] -= i3[e];
            ij[2] -= i3[e + 2];
        }
        int32_t count = 1, last = 0;
        bool nanEdge = false;
        for (int32_t edge = 1; edge <= 4; ++edge) {
            if (edge == e) continue;
            t[edge] = NAN;
            double z1 = z(ij[1] + i3[edge], ij[2] + i3[edge + 1]);
            double z2 = z(ij[1] + i3[edge + 1], ij[2] + i3[edge + 2]);
            if (std::isnan(z1) || std::isnan(z2)) {
                nanEdge = true;
                count += 1;
                last = edge;
            } else if (std::fmin(z1, z2) < cv[c] && cv[c] <= std::fmax(z1, z2)) {
                if (edge == 1 || edge == 4) std::swap(z1, z2);
                t[edge] = (cv[c] - z1) / (z2 - z1);
                count += 1;
                last = edge;
            }
        }
        int32_t exit = last;
        if (count != 2) {
            if (!nanEdge) {
                if (t[1] <= t[3]) {
                    exit = 3 - e;
                    if (exit < 1) exit += 4;
                } else {
                    exit = 5 - e;
                }
            } else if (count == 4) {
                for (int32_t edge = 1; edge <= 4; ++edge)
                    if (edge != e && !std::isnan(t[edge])) {
                        exit = edge;
                        break;
                    }
            }
        }
        if (exit < 1 || exit > 4) {
            calls.push_back({0, 0, 0, c});
            icur = ij[1];
            jcur = ij[2];
            goto restart;
        }
        l = exit;
        code = 1;
        if (exit >= 3) {
            ij[1] += i3[exit];
            ij[2] += i3[exit + 2];
            l = exit - 2;
        }
        if (test(bitOf(ij[1], ij[2], l, c)))
            code = 5;
        else if (segmentClass(l) != 0)
            code = 4;
        e = exit + 2;
        if (e > 4) e -= 4;
        t[e] = t[exit];
    }

passEnd:
    if (pass == 0) {
        pass = 1;
        goto spiral;
    }
    return calls;
}

class ContourTracing : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine(Matrix("m", 3, 3, [](int i, int j) { return double(i + j); }));
    }
    void FreshStore() {
        delete engine_->contourPaths;
        engine_->contourPaths = new ContourPathStore;
        ASSERT_EQ(engine_->contourPaths->Init(), 0);
    }
    // The follower's paths and the plain form's, both through the store.
    void ExpectSamePaths(const std::vector<double>& z, int32_t nx, const std::vector<double>& levels) {
        const int32_t ny = int32_t(z.size()) / nx;
        FreshStore();
        ASSERT_EQ(dalvex::TraceContours(z.data(), nx, nx, ny, levels.data(), int32_t(levels.size()), engine_.get()),
                  0);
        const std::vector<StoredPath> ours = StoredPaths(*engine_->contourPaths);
        FreshStore();
        for (const Call& call : PlainTrace(z.data(), nx, nx, ny, levels.data(), int32_t(levels.size()))) {
            if (call.code == 0) engine_->contourPaths->EndPath(2);
            else ASSERT_EQ(dalvex::StoreContourPoint(call.x, call.y, call.code, call.level, engine_.get()), 0);
        }
        const std::vector<StoredPath> plain = StoredPaths(*engine_->contourPaths);
        ASSERT_EQ(ours.size(), plain.size());
        for (size_t p = 0; p < plain.size(); ++p) ASSERT_TRUE(ours[p].SameAs(plain[p])) << "path " << p;
        for (const StoredPath& p : plain) points_ += p.points.size();
    }

    size_t points_ = 0;
};

std::vector<double> Even(int32_t n, double from, double to) {
    std::vector<double> v;
    for (int32_t i = 0; i < n; ++i) v.push_back(from + (to - from) * i / std::max(n - 1, 1));
    return v;
}

TEST_F(ContourTracing, TheContourFixturesGiveThePlainFormsPaths) {
    const std::vector<TracedField> fields = ReadTracedFields();
    for (size_t f = 0; f < fields.size(); ++f) {
        const TracedField& field = fields[f];
        SCOPED_TRACE("field " + std::to_string(f));
        ExpectSamePaths(field.z, field.nx, field.levels);
        // Each level alone, and forty levels over the field's range.
        for (double level : field.levels) ExpectSamePaths(field.z, field.nx, {level});
        const auto [lo, hi] = std::minmax_element(field.z.begin(), field.z.end());
        ExpectSamePaths(field.z, field.nx, Even(40, *lo, *hi));
    }
    EXPECT_EQ(fields.size(), 6u);
}

TEST_F(ContourTracing, HandWorkedGridsGapsAndPlateausGiveThePlainFormsPaths) {
    const struct {
        const char* what;
        std::vector<double> z;
        int32_t nx;
        std::vector<double> levels;
    } cases[] = {
        {"one step up", {-1, -1, 1, 1}, 2, {0}},
        {"saddle", {1, -3, -1, 1}, 2, {0, 0.5, -0.5}},
        {"level on a corner", {0, 1, -1, -1}, 2, {0}},
        {"a gap in a line", {-1, -1, NAN, -1, 1, 1, 1, 1}, 4, {0}},
        {"gaps at the corners", {NAN, 0, 1, 2, 0, 1, 2, 3, 1, 2, 3, NAN}, 4, {0.5, 1.5, 2.5}},
        {"nothing but gaps", {NAN, NAN, NAN, NAN, NAN, NAN}, 3, {0, 1}},
        {"a plateau on the levels", {0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0}, 4, {0, 1, 0.5, 1, 0}},
        {"levels outside the values and not numbers", {0, 1, 2, 3, 4, 5}, 3, {-7, NAN, 9, 2.5, NAN}},
        {"one column more than rows", {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8}, 6, Even(9, 0, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSamePaths(c.z, c.nx, c.levels);
    }
    // A bump of 5 × 5: one ring per level.
    std::vector<double> bump;
    for (int j = 1; j <= 5; ++j)
        for (int i = 1; i <= 5; ++i) bump.push_back(1.0 - 0.25 * ((i - 3) * (i - 3) + (j - 3) * (j - 3)));
    ExpectSamePaths(bump, 5, Even(30, -1, 1));
}

// Noise has many small rings and lines, ended at the boundary, at gaps and
// in saddles; levels come in the order given, with repeats.
TEST_F(ContourTracing, NoiseWithManyLevelsInAnyOrderGivesThePlainFormsPaths) {
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> unit(-1, 1);
    const struct {
        int32_t nx, ny, levels;
        double gaps;  // share of values that are not numbers
        bool shuffled, quantised;
    } cases[] = {
        {17, 13, 25, 0, false, false}, {31, 9, 60, 0, true, false}, {12, 21, 40, 0.08, false, false},
        {25, 25, 120, 0.03, true, false}, {20, 16, 11, 0, false, true}, {2, 30, 15, 0.1, true, false},
        {40, 2, 15, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nx << " x " << c.ny << ", " << c.levels << " levels");
        std::vector<double> z;
        for (int32_t i = 0; i < c.nx * c.ny; ++i) {
            double v = unit(random);
            if (c.quantised) v = std::round(v * 4) / 4;  // many values on the levels
            if (std::fabs(unit(random)) < c.gaps) v = NAN;
            z.push_back(v);
        }
        std::vector<double> levels = Even(c.levels, -0.95, 0.95);
        if (c.quantised) levels = {-0.75, -0.5, 0, 0.25, 0.5, 0.25, -0.5, 1};
        if (c.shuffled) {
            std::shuffle(levels.begin(), levels.end(), random);
            levels.push_back(levels[3]);
            levels.push_back(NAN);
        }
        ExpectSamePaths(z, c.nx, levels);
    }
    EXPECT_GT(points_, 20000u);
}

// 32767 levels, as many as the settings hold, over a grid of 256 × 130:
// a map of one bit per segment and level would need more bits than 32-bit
// numbers count, and such a tracing used to answer -1 with no contours.
// A small hill on a plain gives every level one ring round its top.
TEST_F(ContourTracing, MoreLevelsThanOneBitPerSegmentAndLevelCanNumberAreTraced) {
    const int32_t nx = 256, ny = 130, n = 32767;
    std::vector<double> z(size_t(nx) * ny, -1.0);
    for (int j = 6; j <= 14; ++j)
        for (int i = 6; i <= 14; ++i)
            z[size_t(j) * nx + i] = 1 - 0.12 * ((i - 10) * (i - 10) + (j - 10) * (j - 10)) - 0.001 * i;
    const std::vector<double> levels = Even(n, -0.999, 0.98);
    ASSERT_GT(2.0 * nx * ny * n, 2147483647.0);
    FreshStore();
    ASSERT_EQ(dalvex::TraceContours(z.data(), nx, nx, ny, levels.data(), n, engine_.get()), 0);
    const ContourPathStore& store = *engine_->contourPaths;
    // Every level has its ring, closed on its first point.
    std::vector<int> perLevel(n, 0);
    int32_t open = 0;
    for (int32_t p = 0; p <= store.LastPathIndex(); ++p) {
        ++perLevel[size_t(store.GetPathLevel(p))];
        open += store.PathEndFlag(p) != 1;
    }
    EXPECT_EQ(open, 0);
    EXPECT_EQ(std::count(perLevel.begin(), perLevel.end(), 0), 0);
}

// A store filled with a million points grows by half its size each time,
// so that its block is resized a few dozen times, not ten thousand, and
// gives every point back as it was stored.
TEST_F(ContourTracing, AStoreOfAMillionPointsGrowsInFewStepsAndKeepsEveryPoint) {
    int resizes = 0;
    host().Memory().SetFailurePolicy([&resizes](const standin::AllocationRequest& r) {
        resizes += r.kind == standin::AllocationRequest::ResizeHandle;
        return false;
    });
    ContourPathStore store;
    ASSERT_EQ(store.Init(), 0);
    const int32_t paths = 20000, each = 50;
    for (int32_t p = 0; p < paths; ++p) {
        ASSERT_EQ(store.BeginPath(p % 7), 0);
        for (int32_t i = 0; i < each; ++i) ASSERT_EQ(store.AddPoint(p + i / 64.0, -p - i / 128.0), 0);
        store.EndPath(1 + p % 2);
    }
    ServeAllocations();
    EXPECT_LT(resizes, 60);
    EXPECT_GE(store.PointCapacity(), paths * each + 5);
    ASSERT_EQ(store.LastPathIndex(), paths - 1);
    for (int32_t p = 0; p < paths; p += 997) {
        EXPECT_EQ(store.GetPathLevel(p), p % 7);
        EXPECT_EQ(store.PathEndFlag(p), 1 + p % 2);
        ASSERT_EQ(store.PathPointCount(p), each);
        for (int32_t i = 0; i < each; ++i) {
            double x = 0, y = 0;
            ASSERT_EQ(store.GetPoint(p, i, &x, &y), 0);
            EXPECT_EQ(x, p + i / 64.0);
            EXPECT_EQ(y, -p - i / 128.0);
        }
    }
}

// A long contour drawing asks the host whether to stop, as the filled
// surface does between its bands, and stops when told to.
TEST_F(ContourTracing, TheDrawingStopsWhenTheHostIsAskedToStop) {
    PlotEngine& e = *engine_;
    SetPort(window_->Port());
    ASSERT_EQ(e.Layout(), 0);
    FreshStore();
    const int32_t paths = 1000;
    for (int32_t p = 0; p < paths; ++p) {
        ASSERT_EQ(e.contourPaths->BeginPath(0), 0);
        ASSERT_EQ(e.contourPaths->AddPoint(1, 1 + p / 1000.0), 0);
        ASSERT_EQ(e.contourPaths->AddPoint(3, 1 + p / 1000.0), 0);
    }
    auto drawnPaths = [] {
        int moves = 0;
        for (const std::string& call : standin::graphics::RecordedCalls()) moves += call.find("Line") != std::string::npos;
        return moves;
    };
    // Never told to stop: every path, asked after each 256.
    host().ClearRequestLog();
    standin::graphics::RecordCalls(true);
    standin::graphics::ClearRecordedCalls();
    EXPECT_EQ(e.DrawContourPaths(-1.0, dalvex::RGB16{0xFF00, 0, 0}, 0), 0);
    EXPECT_EQ(drawnPaths(), paths);
    EXPECT_EQ(Requests(48), 3);
    // Told to stop at the second question: only the paths before it.
    host().ClearRequestLog();
    host().AbortAnswers() = {0, 1};
    standin::graphics::ClearRecordedCalls();
    EXPECT_EQ(e.DrawContourPaths(-1.0, dalvex::RGB16{0xFF00, 0, 0}, 0), 0);
    standin::graphics::RecordCalls(false);
    EXPECT_EQ(Requests(48), 2);
    EXPECT_EQ(drawnPaths(), 512);
    // A few paths are drawn without asking.
    host().ClearRequestLog();
    FreshStore();
    for (int32_t p = 0; p < 256; ++p) {
        ASSERT_EQ(e.contourPaths->BeginPath(0), 0);
        ASSERT_EQ(e.contourPaths->AddPoint(1, 1), 0);
    }
    EXPECT_EQ(e.DrawContourPaths(-1.0, dalvex::RGB16{0xFF00, 0, 0}, 0), 0);
    EXPECT_EQ(Requests(48), 0);
}

}  // namespace
}  // namespace dalvex_test

namespace dalvex_test {
namespace {

// Of many levels, those whose lines lie within a pixel of another's are left
// to it: each level left out has a lower level kept with no grid value
// between them, crossing the same grid edges less than a pixel apart; up to
// 256 levels are all kept; dense levels over a field keep few.
TEST(ContourLevelsApart, ALevelLeftOutLiesWithinAPixelOfOneKept) {
    const int32_t nx = 60, ny = 50;
    std::vector<double> field(size_t(nx) * ny);
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i)
            field[size_t(j) * nx + i] = std::exp(-((i - 30) * (i - 30) + (j - 25) * (j - 25)) / 200.0) +
                                        0.2 * std::sin(i / 5.0) * std::cos(j / 7.0);
    const double cellX = 4, cellY = 5;  // pixels
    auto levelsOf = [](int32_t n) {
        std::vector<double> v(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) v[size_t(i)] = i * (1.6 / n) - 0.3;
        return v;
    };

    std::vector<double> few = levelsOf(dalvex::kLevelsAlwaysTraced);
    const std::vector<double> fewCopy = few;
    EXPECT_EQ(dalvex::KeepLevelsApart(few.data(), int32_t(few.size()), field.data(), nx, ny, 0.1, 0.1),
              dalvex::kLevelsAlwaysTraced);
    EXPECT_EQ(few, fewCopy);

    const std::vector<double> all = levelsOf(32767);
    std::vector<double> kept = all;
    const int32_t n = dalvex::KeepLevelsApart(kept.data(), int32_t(kept.size()), field.data(), nx, ny, cellX, cellY);
    kept.resize(size_t(n));
    EXPECT_LT(n, 32767 / 4) << n;
    EXPECT_GT(n, 256);
    // Kept in the order given.
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    std::vector<double> values = field;
    std::sort(values.begin(), values.end());
    // Where a level crosses an edge, in pixels from its first end; NaN where
    // it does not.
    auto crossings = [&](double c) {
        std::vector<double> at;
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t i = 0; i < nx; ++i) {
                const double z = field[size_t(j) * nx + i];
                auto edge = [&](double w, double length) {
                    at.push_back(std::min(z, w) < c && c <= std::max(z, w) ? (c - z) / (w - z) * length : NAN);
                };
                if (i + 1 < nx) edge(field[size_t(j) * nx + i + 1], cellX);
                if (j + 1 < ny) edge(field[size_t(j + 1) * nx + i], cellY);
            }
        return at;
    };
    size_t checked = 0;
    for (size_t i = 0; i < all.size(); i += 293) {
        const double c = all[i];
        if (std::binary_search(kept.begin(), kept.end(), c)) continue;
        // The nearest level kept below.
        const auto below = std::upper_bound(kept.begin(), kept.end(), c);
        ASSERT_NE(below, kept.begin()) << c;
        const double k = *std::prev(below);
        EXPECT_EQ(std::lower_bound(values.begin(), values.end(), k), std::lower_bound(values.begin(), values.end(), c))
            << "a grid value lies between " << k << " and " << c;
        const std::vector<double> a = crossings(c), b = crossings(k);
        for (size_t e = 0; e < a.size(); ++e) {
            EXPECT_EQ(std::isnan(a[e]), std::isnan(b[e]));
            if (!std::isnan(a[e])) {
                EXPECT_LT(std::fabs(a[e] - b[e]), 1.0) << c << " beside " << k;
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 30u);
}

}  // namespace
}  // namespace dalvex_test

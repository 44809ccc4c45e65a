// Contour levels and tracing: the wall-grid level list with its margin, the
// path store's blocks, and the follower's paths on small grids whose
// crossings can be worked out by hand.
#include "engine_fixture.h"

#include "contour_paths.h"
#include "stored_paths.h"

#include <cmath>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::ContourPathStore;
using dalvex::PlotEngine;

using Point = StoredPoint;
using Path = StoredPath;

std::vector<Path> Paths(const ContourPathStore& store) { return StoredPaths(store); }

class Contours : public EngineTest {
protected:
    // Traces the values (nx per row) at the levels into a fresh store.
    std::vector<Path> Trace(const std::vector<double>& z, int32_t nx, const std::vector<double>& levels,
                            int32_t* result = nullptr) {
        if (!engine_) Engine(Matrix("m", 3, 3, [](int i, int j) { return double(i + j); }));
        delete engine_->contourPaths;
        engine_->contourPaths = new ContourPathStore;
        EXPECT_EQ(engine_->contourPaths->Init(), 0);
        const int32_t r = dalvex::TraceContours(z.data(), nx, nx, int32_t(z.size()) / nx, levels.data(),
                                                int32_t(levels.size()), engine_.get());
        if (result) *result = r;
        else EXPECT_EQ(r, 0);
        return Paths(*engine_->contourPaths);
    }
};

TEST_F(Contours, SmallGridsGiveTheirHandWorkedPaths) {
    struct Case {
        const char* what;
        std::vector<double> z;  // row after row
        int32_t nx;
        double level;
        std::vector<Point> points;  // of the first path
        int32_t endFlag;
        size_t pathCount;
    };
    const Case cases[] = {
        {"one step up: boundary to boundary", {-1, -1, 1, 1}, 2, 0, {{1, 1.5}, {2, 1.5}}, 2, 1},
        // A saddle entered through its bottom edge leaves by the left edge
        // when the bottom crossing lies left of the top one...
        {"saddle, t(1) <= t(3)", {1, -3, -1, 1}, 2, 0, {{1.25, 1}, {1, 1.5}}, 2, 2},
        // ... and by the right edge otherwise.
        {"saddle, t(1) > t(3)", {3, -1, -1, 1}, 2, 0, {{1.75, 1}, {2, 1.5}}, 2, 2},
        // A level equal to a corner crosses only the edges where the other
        // corner is lower: the left one (at the corner), not the bottom one.
        {"level on a corner", {0, 1, -1, -1}, 2, 0, {{1, 1}, {2, 1.5}}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Path> paths = Trace(c.z, c.nx, {c.level});
        ASSERT_EQ(paths.size(), c.pathCount);
        EXPECT_EQ(paths[0].level, 0);
        EXPECT_EQ(paths[0].endFlag, c.endFlag);
        ASSERT_EQ(paths[0].points.size(), c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_DOUBLE_EQ(paths[0].points[i].x, c.points[i].x) << i;
            EXPECT_DOUBLE_EQ(paths[0].points[i].y, c.points[i].y) << i;
        }
    }
}

TEST_F(Contours, ABumpGivesOneClosedRing) {
    std::vector<double> z;
    for (int j = 1; j <= 5; ++j)
        for (int i = 1; i <= 5; ++i) z.push_back(1.0 - 0.25 * ((i - 3) * (i - 3) + (j - 3) * (j - 3)));
    const std::vector<Path> paths = Trace(z, 5, {0.5});
    ASSERT_EQ(paths.size(), 1u);
    const Path& ring = paths[0];
    EXPECT_EQ(ring.endFlag, 1);
    ASSERT_GE(ring.points.size(), 5u);
    EXPECT_EQ(ring.points.front().x, ring.points.back().x);
    EXPECT_EQ(ring.points.front().y, ring.points.back().y);
    // Every point lies on a grid segment, at the level by linear
    // interpolation, inside the rim of the grid.
    for (const Point& p : ring.points) {
        EXPECT_TRUE(p.x == std::floor(p.x) || p.y == std::floor(p.y));
        EXPECT_GT(p.x, 1);
        EXPECT_LT(p.x, 5);
        EXPECT_GT(p.y, 1);
        EXPECT_LT(p.y, 5);
    }
}

TEST_F(Contours, ANotANumberSplitsThePath) {
    // Rows -1 and 1 over four columns, level 0: one line across at y 1.5,
    // with the value at (3, 1) missing.
    const std::vector<double> z = {-1, -1, NAN, -1, 1, 1, 1, 1};
    const std::vector<Path> paths = Trace(z, 4, {0});
    // The line runs from the left edge to the cell beside the gap; the
    // crossing next to the gap has no position, so the path stops there and
    // a new record begins, which the point on the right edge then fills.
    // Segments at the gap start contours of their own later: one finds its
    // way straight to the right edge's crossing (already visited, so it is
    // closed), the last one has no point and stays an empty split record.
    ASSERT_EQ(paths.size(), 4u);
    const std::vector<std::vector<double>> expected = {{1, 1.5, 2, 1.5}, {4, 1.5}, {4, 1.5}, {}};
    const int32_t flags[] = {0, 2, 1, 2};
    for (size_t p = 0; p < paths.size(); ++p) {
        SCOPED_TRACE(p);
        std::vector<double> got;
        for (const Point& q : paths[p].points) {
            got.push_back(q.x);
            got.push_back(q.y);
        }
        EXPECT_EQ(got, expected[p]);
        EXPECT_EQ(paths[p].endFlag, flags[p]);
    }
}

TEST_F(Contours, StoreGrowsBeforeItFills) {
    Engine(Matrix("m", 3, 3, [](int i, int j) { return double(i + j); }));
    ContourPathStore store;
    EXPECT_EQ(store.AddPoint(1, 1), -1) << "no path yet";
    ASSERT_EQ(store.Init(), 0);
    ASSERT_EQ(store.BeginPath(3), 0);
    for (int i = 1; i <= 245; ++i) ASSERT_EQ(store.AddPoint(i, -i), 0);
    EXPECT_EQ(store.PointCapacity(), 250);
    // The 246th point leaves fewer than 5 free places: the block grows by
    // half, and again by half when the next point would leave fewer.
    ASSERT_EQ(store.AddPoint(246, -246), 0);
    EXPECT_EQ(store.PointCapacity(), 375);
    for (int i = 247; i <= 370; ++i) ASSERT_EQ(store.AddPoint(i, -i), 0);
    EXPECT_EQ(store.PointCapacity(), 375);
    ASSERT_EQ(store.AddPoint(371, -371), 0);
    EXPECT_EQ(store.PointCapacity(), 562);
    double x = 0, y = 0;
    ASSERT_EQ(store.GetPoint(0, 245, &x, &y), 0);
    EXPECT_EQ(x, 246);
    ASSERT_EQ(store.GetPoint(0, 370, &x, &y), 0);
    EXPECT_EQ(y, -371);
    EXPECT_EQ(store.GetPoint(0, 371, &x, &y), -2);
    EXPECT_EQ(store.GetPoint(1, 0, &x, &y), -1);
    // An empty path is reused by the next beginning; a negative key takes
    // the one after the highest.
    ASSERT_EQ(store.BeginPath(0), 0);
    ASSERT_EQ(store.BeginPath(-1), 0);
    EXPECT_EQ(store.LastPathIndex(), 1);
    EXPECT_EQ(store.GetPathLevel(1), 4);
    // The path block grows past its first 40 records (the empty record 1
    // is taken by the first of them).
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(store.BeginPath(i % 5), 0);
        ASSERT_EQ(store.AddPoint(i, i), 0);
    }
    EXPECT_EQ(store.LastPathIndex(), 60);
    EXPECT_EQ(store.GetPathLevel(60), 59 % 5);
    EXPECT_EQ(store.PathPointCount(60), 1);
}

TEST_F(Contours, ASplitRecordIsTakenByTheNextContour) {
    PlotEngine& e = Engine(Matrix("m", 3, 3, [](int i, int j) { return double(i + j); }));
    e.contourPaths = new ContourPathStore;
    ASSERT_EQ(e.contourPaths->Init(), 0);
    EXPECT_EQ(dalvex::StoreContourPoint(NAN, 1, 7, 0, &e), 0);
    EXPECT_EQ(dalvex::StoreContourPoint(1, 2, 3, 1, &e), 0);
    EXPECT_EQ(dalvex::StoreContourPoint(2, 2, 1, 1, &e), 0);
    EXPECT_EQ(dalvex::StoreContourPoint(1, 2, 5, 1, &e), 0);
    EXPECT_EQ(dalvex::StoreContourPoint(9, 9, 6, 1, &e), 0);  // not a code: nothing
    const std::vector<Path> paths = Paths(*e.contourPaths);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].level, 1);
    EXPECT_EQ(paths[0].endFlag, 1);
    EXPECT_EQ(paths[0].points.size(), 3u);
}

TEST_F(Contours, WithoutMemoryTheTracingStopsAndKeepsWhatItHas) {
    // A ramp along the rows crossed by 20 levels: 20 lines of 30 points.
    std::vector<double> z;
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 30; ++i) z.push_back(-1.0 + 2.0 * i / 29.0);
    std::vector<double> levels;
    for (int l = 0; l < 20; ++l) levels.push_back(-0.95 + 0.1 * l);
    Engine(Matrix("m", 3, 3, [](int i, int j) { return double(i + j); }));

    // No visited map: -1, nothing stored.
    host().Memory().SetFailurePolicy([](const standin::AllocationRequest& r) {
        return r.kind == standin::AllocationRequest::NewPtr;
    });
    int32_t result = 0;
    std::vector<Path> paths = Trace(z, 30, levels, &result);
    host().Memory().SetFailurePolicy(nullptr);
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(paths.empty());

    // The point block cannot grow: the store's error ends the tracing; the
    // 246 points stored before stay.
    host().Memory().SetFailurePolicy([](const standin::AllocationRequest& r) {
        return r.kind == standin::AllocationRequest::ResizeHandle && r.size == 375 * 16;
    });
    paths = Trace(z, 30, levels, &result);
    host().Memory().SetFailurePolicy(nullptr);
    EXPECT_NE(result, 0);
    EXPECT_EQ(result, engine_->contourPaths->LastError());
    size_t points = 0;
    for (const Path& p : paths) points += p.points.size();
    EXPECT_EQ(points, 246u);
    EXPECT_EQ(engine_->contourPaths->AddPoint(1, 1), -1);
}

TEST_F(Contours, WallGridLevelsKeepClearOfTheEnds) {
    PlotEngine& e = Engine(Matrix("m", 2, 2, [](int i, int j) { return 6.0 * (i + j) / 2.0; }));
    ASSERT_EQ(e.zMin, 0);
    ASSERT_EQ(e.zMax, 6);
    auto levels = [&] {
        std::vector<double> v;
        for (dalvex::ContourLevelNode* n = e.wallLevels; n; n = n->next) v.push_back(n->level);
        return v;
    };
    S().grids = 1;
    S().ticks = 0;
    S().noTicksRegion = 5;
    S().numGrids = -1;
    e.DeleteContourLevels();
    EXPECT_EQ(e.BuildContourLevels(), 0);
    EXPECT_EQ(levels(), (std::vector<double>{1, 2, 3, 4, 5}));
    // Adding a listed level again changes nothing.
    EXPECT_EQ(e.AddContourLevel(3), 0);
    EXPECT_EQ(levels().size(), 5u);
    // A wider margin keeps only the middle one of 25 %, 50 %, 75 %, 100 %.
    S().numGrids = 4;
    S().noTicksRegion = 30;
    EXPECT_EQ(e.BuildContourLevels(), 0);
    EXPECT_EQ(levels(), (std::vector<double>{3}));
    // No grids: the list is left as it is.
    S().grids = 0;
    EXPECT_EQ(e.BuildContourLevels(), 0);
    EXPECT_EQ(levels(), (std::vector<double>{3}));
    S().grids = 1;
    S().numGrids = 0;
    EXPECT_EQ(e.BuildContourLevels(), 0);
    EXPECT_EQ(levels(), (std::vector<double>{3}));
}

// Fields traced by contourpy (fixtures/make_contour_fixtures.py): levels
// away from the data values and from cells a level crosses on all four
// edges. Our crossings, made 0-based, are contourpy's vertices, and the
// closed and open line counts agree.
TEST_F(Contours, CrossingsAgreeWithContourpy) {
    const std::vector<TracedField> fieldsRead = ReadTracedFields();
    int32_t fields = 0;
    for (const TracedField& f : fieldsRead) {
        const int32_t nx = f.nx;
        const std::vector<double>& z = f.z;
        const std::vector<double>& levels = f.levels;
        ++fields;
        for (size_t l = 0; l < levels.size(); ++l) {
            SCOPED_TRACE("field " + std::to_string(fields) + " level " + std::to_string(l));
            const int32_t count = int32_t(f.lines[l].size());
            std::vector<Point> theirs;
            int32_t theirClosed = 0;
            for (const TracedField::Line& line : f.lines[l]) {
                theirClosed += line.closed;
                theirs.insert(theirs.end(), line.points.begin(), line.points.end());
            }
            const std::vector<Path> paths = Trace(z, nx, {levels[l]});
            std::vector<Point> ours;
            int32_t ourClosed = 0, ourOpen = 0;
            for (const Path& p : paths) {
                EXPECT_EQ(p.level, 0);
                if (p.endFlag == 1) ++ourClosed;
                else if (p.endFlag == 2) ++ourOpen;
                else ADD_FAILURE() << "path left open inside the grid";
                for (const Point& q : p.points) ours.push_back({q.x - 1, q.y - 1});
            }
            EXPECT_EQ(ourClosed, theirClosed);
            EXPECT_EQ(ourOpen, count - theirClosed);
            auto near = [](const Point& a, const Point& b) {
                return std::fabs(a.x - b.x) <= 1e-9 && std::fabs(a.y - b.y) <= 1e-9;
            };
            auto covered = [&](const std::vector<Point>& from, const std::vector<Point>& in) {
                size_t missing = 0;
                for (const Point& a : from) {
                    bool found = false;
                    for (const Point& b : in) found = found || near(a, b);
                    if (!found) ++missing;
                }
                return missing;
            };
            EXPECT_EQ(covered(ours, theirs), 0u);
            EXPECT_EQ(covered(theirs, ours), 0u);
            EXPECT_EQ(ours.size(), theirs.size());
        }
    }
    EXPECT_EQ(fields, 6);
}

}  // namespace
}  // namespace dalvex_test

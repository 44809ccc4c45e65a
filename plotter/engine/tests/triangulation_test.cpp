// The Delaunay triangulation of scattered points: too few points, points
// without a number, duplicates, grid data, the same triangles at every run,
// and a comparison with qhull's triangulation of the same jittered points.
#include "engine_fixture.h"

#include "triangulated_surface.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace dalvex_test {
namespace {

using dalvex::TriangulatedSurface;
using Triangle = std::array<int32_t, 3>;

class Triangulation : public EngineTest {
protected:
    // A source holding the points as normalised values, the way the engine
    // has them after preparing scattered data.
    dalvex::DataSource& Points(const std::vector<std::array<double, 3>>& p) {
        source_.reset(new dalvex::DataSource);
        Fill(*source_, p);
        return *source_;
    }
    static void Fill(dalvex::DataSource& s, const std::vector<std::array<double, 3>>& p) {
        const int32_t n = int32_t(p.size());
        EXPECT_EQ(s.EnsureBuffer(3 * n), 0);
        s.pointCount = n;
        for (int32_t i = 0; i < n; ++i)
            for (int32_t k = 0; k < 3; ++k) s.values[k * n + i] = p[i][k];
    }

    // The live triangles, each with its corners sorted; those touching the
    // enclosing triangle are counted apart.
    static std::vector<Triangle> Live(const TriangulatedSurface& t, int32_t* enclosingOnes = nullptr) {
        std::vector<Triangle> out;
        int32_t cur = 0, touching = 0;
        for (int32_t k = 0; k < t.liveCount; ++k) {
            cur = t.triangles->At(cur).next;
            if (cur <= 0) {
                ADD_FAILURE() << "the live list ends after " << k << " of " << t.liveCount;
                break;
            }
            const auto& r = t.triangles->At(cur);
            Triangle c{r.corner[0], r.corner[1], r.corner[2]};
            if (c[0] >= t.n || c[1] >= t.n || c[2] >= t.n) {
                ++touching;
                continue;
            }
            std::sort(c.begin(), c.end());
            out.push_back(c);
        }
        if (enclosingOnes != nullptr) *enclosingOnes = touching;
        return out;
    }

    // All live triangles, those touching the enclosing triangle included,
    // tile the enclosing triangle: a triangle lost leaves its area missing.
    static void ExpectTiling(const TriangulatedSurface& t) {
        const int32_t n = t.n;
        const double whole =
            std::fabs(Cross(t.PointX(n), t.PointY(n), t.PointX(n + 1), t.PointY(n + 1), t.PointX(n + 2),
                            t.PointY(n + 2))) / 2;
        double sum = 0;
        int32_t cur = 0;
        for (int32_t k = 0; k < t.liveCount; ++k) {
            cur = t.triangles->At(cur).next;
            if (cur <= 0) break;
            const auto& r = t.triangles->At(cur);
            const int32_t a = r.corner[0], b = r.corner[1], c = r.corner[2];
            sum += std::fabs(Cross(t.PointX(a), t.PointY(a), t.PointX(b), t.PointY(b), t.PointX(c), t.PointY(c))) / 2;
        }
        EXPECT_NEAR(sum, whole, 1e-9 * whole) << "the live triangles do not tile the enclosing one";
    }

    static double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
        return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    }

    // Checks the triangles against the points themselves: no triangle twice,
    // no two overlap (no directed edge twice), their border is one loop (no
    // hole), and no inserted point lies inside a triangle's circumcircle.
    // Slivers along the convex hull may be missing: the enclosing triangle is
    // far but not infinitely far.
    static void ExpectDelaunay(const TriangulatedSurface& t, const std::vector<Triangle>& tris) {
        ExpectTiling(t);
        std::vector<std::array<double, 2>> pts;
        std::vector<int32_t> used;
        for (int32_t i = 0; i < t.n; ++i) {
            if (t.active[i] != 1) continue;
            pts.push_back({t.PointX(i), t.PointY(i)});
            used.push_back(i);
        }
        double area = 0;
        std::set<std::pair<int32_t, int32_t>> directed;
        EXPECT_EQ(std::set<Triangle>(tris.begin(), tris.end()).size(), tris.size()) << "a triangle twice";
        for (const Triangle& c : tris) {
            for (int32_t v : c) EXPECT_EQ(t.active[v], 1) << "a dropped point " << v << " is a corner";
            Triangle o = c;
            if (Cross(t.PointX(o[0]), t.PointY(o[0]), t.PointX(o[1]), t.PointY(o[1]), t.PointX(o[2]),
                      t.PointY(o[2])) < 0)
                std::swap(o[1], o[2]);
            const double ax = t.PointX(o[0]), ay = t.PointY(o[0]), bx = t.PointX(o[1]), by = t.PointY(o[1]),
                         cx = t.PointX(o[2]), cy = t.PointY(o[2]);
            area += Cross(ax, ay, bx, by, cx, cy) / 2;
            for (int e = 0; e < 3; ++e)
                EXPECT_TRUE(directed.insert({o[e], o[(e + 1) % 3]}).second) << "two triangles overlap";
            // The circumcircle, in long double so that only real violations
            // count.
            const long double d = 2.0L * ((long double)ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
            const long double a2 = (long double)ax * ax + (long double)ay * ay;
            const long double b2 = (long double)bx * bx + (long double)by * by;
            const long double c2 = (long double)cx * cx + (long double)cy * cy;
            const long double ux = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
            const long double uy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
            const long double r2 = (ax - ux) * (ax - ux) + (ay - uy) * (ay - uy);
            for (size_t i = 0; i < pts.size(); ++i) {
                const long double q = (pts[i][0] - ux) * (pts[i][0] - ux) + (pts[i][1] - uy) * (pts[i][1] - uy);
                if (q < r2 * (1 - 1e-9L))
                    ADD_FAILURE() << "point " << used[i] << " inside the circle of " << c[0] << " " << c[1] << " "
                                  << c[2];
            }
        }
        EXPECT_GT(area, 0);
        // The border of the triangles (the edges not shared) is one closed
        // loop: an inner hole would be a second one.
        std::map<int32_t, int32_t> border;
        for (const auto& e : directed) {
            if (directed.count({e.second, e.first})) continue;
            EXPECT_TRUE(border.emplace(e.first, e.second).second) << "the border touches itself at " << e.first;
        }
        ASSERT_FALSE(border.empty());
        size_t steps = 0;
        for (int32_t v = border.begin()->second; steps <= border.size(); ++steps) {
            if (v == border.begin()->first) break;
            const auto it = border.find(v);
            if (it == border.end()) break;
            v = it->second;
        }
        EXPECT_EQ(steps + 1, border.size()) << "the border is not one loop: a hole or a gap";
    }

    // A source of its own for each surface that is compared with another.
    dalvex::DataSource& OwnSource(const std::vector<std::array<double, 3>>& p) {
        others_.emplace_back(new dalvex::DataSource);
        Fill(*others_.back(), p);
        return *others_.back();
    }
    void TearDown() override {
        others_.clear();
        EngineTest::TearDown();
    }
    std::vector<std::unique_ptr<dalvex::DataSource>> others_;

    std::vector<std::array<double, 3>> Grid(int32_t nx, int32_t ny) {
        std::vector<std::array<double, 3>> p;
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t i = 0; i < nx; ++i) {
                const double x = -1 + 2.0 * i / (nx - 1), y = -1 + 2.0 * j / (ny - 1);
                p.push_back({x, y, x * y});
            }
        return p;
    }
};

TEST_F(Triangulation, ThreePointsPrintTheMessageAndBuildNothing) {
    host().ClearHistory();
    TriangulatedSurface t;
    dalvex::DataSource& s = Points({{-1, -1, 0}, {1, -1, 0}, {0, 1, 1}});
    EXPECT_EQ(t.Triangulate(&s), -2);
    EXPECT_EQ(host().HistoryText(), "A minimum of 4 data points are required.\r");
    EXPECT_EQ(t.triangles, nullptr);
    EXPECT_EQ(t.InsertDelaunayPoint(), -2);
    EXPECT_EQ(t.DataTriangleCount(), 0);
    // The points are left as they were.
    EXPECT_EQ(s.values[0], -1);
    EXPECT_EQ(s.values[3], -1);
}

TEST_F(Triangulation, GridDataTriangulatesTheSameAtEveryRun) {
    std::vector<Triangle> first;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TriangulatedSurface t;
        dalvex::DataSource& s = Points(Grid(7, 5));
        ASSERT_EQ(t.Triangulate(&s), 0);
        ASSERT_EQ(t.InsertDelaunayPoint(), 0);
        int32_t touching = 0;
        const std::vector<Triangle> tris = Live(t, &touching);
        // 35 points, 20 of them on the hull's border: 2n - 2 - h triangles.
        EXPECT_EQ(tris.size(), 2u * 35 - 2 - 20);
        EXPECT_GT(touching, 0);
        ExpectDelaunay(t, tris);
        for (int32_t i = 0; i < 35; ++i) EXPECT_EQ(t.active[i], 1) << i;
        // The jitter moved the points by less than the tolerance.
        const auto grid = Grid(7, 5);
        for (int32_t i = 0; i < 35; ++i) {
            EXPECT_LE(std::fabs(t.PointX(i) - grid[i][0]), t.tolerance / 2);
            EXPECT_LE(std::fabs(t.PointY(i) - grid[i][1]), t.tolerance / 2);
            EXPECT_EQ(t.PointCoordinate(i, 2), grid[i][2]);
        }
        if (run == 0) first = tris;
        else EXPECT_EQ(tris, first);
    }
}

TEST_F(Triangulation, PointsWithoutANumberAreLeftOutAndDuplicatesLeaveNoHole) {
    std::vector<std::array<double, 3>> p = Grid(4, 4);
    p.push_back({kNaN, 0.1, 0});
    p.push_back({0.2, kNaN, 0});
    p.push_back({0.3, 0.1, kNaN});
    p.push_back(p[5]);  // 19: a twin of an inner point
    p.push_back(p[0]);  // 20: and of a corner
    p.push_back({0.3, 0.1, 0.5});  // 21: where a point without a number lies: no twin
    p.push_back({p[6][0], p[6][1], 3});  // 22: a twin of 6 at another height
    TriangulatedSurface t;
    dalvex::DataSource& s = Points(p);
    ASSERT_EQ(t.Triangulate(&s), 0);
    ASSERT_EQ(t.InsertDelaunayPoint(), 0);
    for (int32_t i : {16, 17, 18}) EXPECT_EQ(t.active[i], 0) << i;
    // The later twin is dropped, the earlier one stays.
    for (int32_t i : {19, 20, 22}) EXPECT_EQ(t.active[i], 0) << i;
    for (int32_t i : {0, 5, 6, 21}) EXPECT_EQ(t.active[i], 1) << i;
    const std::vector<Triangle> tris = Live(t);
    for (const Triangle& c : tris)
        for (int32_t v : c) EXPECT_TRUE(v < 16 || v == 21) << "point " << v << " is a corner";
    ExpectDelaunay(t, tris);
}

TEST_F(Triangulation, TwinsAtAnotherHeightLeaveTheTrianglesOfThePointsAlone) {
    // A bowl of 6 x 6 points, each with a twin 8 higher: the twins are
    // dropped and the triangles are those of the bowl by itself, in the same
    // order, not fins between each point and its twin.
    std::vector<std::array<double, 3>> bowl, twins;
    for (int32_t p = 0; p < 72; ++p) {
        const double tx = p % 6, ty = (p / 6) % 6, tz = (tx - 2.5) * (tx - 2.5) + (ty - 2.5) * (ty - 2.5);
        const std::array<double, 3> q = {tx / 2.5 - 1, ty / 2.5 - 1, (tz + 8 * (p / 36)) / 10.25 - 1};
        (p < 36 ? bowl : twins).push_back(q);
    }
    std::vector<std::array<double, 3>> all = bowl;
    all.insert(all.end(), twins.begin(), twins.end());
    TriangulatedSurface alone, both;
    ASSERT_EQ(alone.Triangulate(&OwnSource(bowl)), 0);
    ASSERT_EQ(alone.InsertDelaunayPoint(), 0);
    const std::vector<Triangle> bowlAlone = Live(alone);
    dalvex::DataSource& s = Points(all);
    ASSERT_EQ(both.Triangulate(&s), 0);
    ASSERT_EQ(both.InsertDelaunayPoint(), 0);
    for (int32_t i = 0; i < 72; ++i) EXPECT_EQ(both.active[i], i < 36 ? 1 : 0) << i;
    const std::vector<Triangle> tris = Live(both);
    EXPECT_EQ(tris, bowlAlone);
    EXPECT_EQ(tris.size(), 2u * 36 - 2 - 20);
    ExpectDelaunay(both, tris);
}

TEST_F(Triangulation, TheCavitysEdgeNodesAreReused) {
    // Each insertion lists the edges of the triangles it removes; the nodes
    // of one insertion serve the next, so the list holds about as many nodes
    // as the largest cavity has edges, whatever the number of points.
    std::mt19937 random(58);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<std::array<double, 3>> p(1000);
    for (auto& q : p) q = {u(random), u(random), u(random)};
    TriangulatedSurface t;
    ASSERT_EQ(t.Triangulate(&Points(p)), 0);
    ASSERT_EQ(t.InsertDelaunayPoint(), 0);
    EXPECT_LT(t.edges->Count(), 64);
    ExpectDelaunay(t, Live(t));
}

TEST_F(Triangulation, APointExactlyOnACircumcircleIsDroppedWithoutLosingTriangles) {
    // The four corners of a square on integer coordinates make every circle
    // test exact: the fourth corner lies exactly on the circle of the first
    // three once they are joined. The jitter is undone after the preparation.
    const std::vector<std::array<double, 3>> p = {{1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}, {0, 0.5, 1}};
    TriangulatedSurface t;
    dalvex::DataSource& s = Points(p);
    ASSERT_EQ(t.Triangulate(&s), 0);
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t k = 0; k < 2; ++k) t.SetPointCoordinate(i, k, p[i][k]);
    ASSERT_EQ(t.InsertDelaunayPoint(), 0);
    const std::vector<Triangle> tris = Live(t);
    ExpectDelaunay(t, tris);
    EXPECT_EQ(t.active[3], 0);
    for (int32_t i : {0, 1, 2, 4}) EXPECT_EQ(t.active[i], 1) << i;
    // The point dropped leaves the other four joined: three corners of the
    // square and the point above its diagonal make a quadrilateral of two
    // triangles.
    EXPECT_EQ(tris.size(), 2u);
}

// Moves `cur` from behind `prev` to right behind `last` in a list of
// records linked by `next`.
template <class Array>
void MoveBehind(Array& a, int32_t prev, int32_t cur, int32_t last) {
    a.At(prev).next = a.At(cur).next;
    a.At(cur).next = a.At(last).next;
    a.At(last).next = cur;
}

// The insertion as a walk over every live triangle in list order for each
// point: the plain way, kept here to hold the engine's records against.
// The surface comes prepared (Triangulate); every live triangle is tested
// for an exact tie before any is removed.
int32_t WalkInsert(TriangulatedSurface& s) {
    dalvex::TriangleArray& t = *s.triangles;
    dalvex::EdgeArray& e = *s.edges;
    t.Reset();
    if (t.AppendTriangleRecord() != 0 || t.AppendTriangleAfter(0) != 1) return -2;
    t.At(1).corner[0] = s.n;
    t.At(1).corner[1] = s.n + 1;
    t.At(1).corner[2] = s.n + 2;
    t.At(1).cx = t.At(1).cy = 0.5;
    t.At(1).r2 = 1e37;
    s.liveCount = 1;
    for (int32_t p = 0; p < s.n; ++p) {
        if (s.active[p] != 1) continue;
        const double xp = s.PointX(p), yp = s.PointY(p);
        // 1 inside the circle, 0 on it, -1 outside.
        auto side = [&](const dalvex::TriangleRecord& r) {
            double d = r.r2 - (xp - r.cx) * (xp - r.cx);
            if (!(d > 0)) return -1;
            d -= (yp - r.cy) * (yp - r.cy);
            return d > 0 ? 1 : d == 0 ? 0 : -1;
        };
        bool tie = false;
        int32_t last = 0;
        for (int32_t k = 0; k < s.liveCount; ++k) {
            last = t.At(last).next;
            tie = tie || side(t.At(last)) == 0;
        }
        if (tie) {
            s.active[p] = 0;
            continue;
        }
        int32_t count = -1, tail = 0, removed = 0;
        for (int32_t k = 0, prev = 0, cur = 0; k < s.liveCount; ++k) {
            prev = cur;
            cur = t.At(prev).next;
            const dalvex::TriangleRecord r = t.At(cur);
            if (side(r) != 1 || r.corner[0] < 0) continue;
            const int32_t sides[3][2] = {{r.corner[1], r.corner[2]}, {r.corner[0], r.corner[2]},
                                         {r.corner[0], r.corner[1]}};
            for (const auto& ab : sides) {
                int32_t before = 0, node = e.At(0).next, seen = 0;
                while (count >= 2 && seen <= count && !(e.At(node).a == ab[0] && e.At(node).b == ab[1]))
                    before = node, node = e.At(node).next, ++seen;
                if (count >= 2 && seen <= count) {
                    if (node == tail) tail = before;
                    else MoveBehind(e, before, node, tail);
                    --count;
                    continue;
                }
                node = e.At(tail).next;
                if (node <= 0) {
                    node = e.AppendEdgeNode();
                    e.At(tail).next = node;
                }
                e.At(node).a = ab[0];
                e.At(node).b = ab[1];
                tail = node;
                ++count;
            }
            ++removed;
            if (cur == last) last = prev;
            else MoveBehind(t, prev, cur, last);
            cur = prev;
        }
        int32_t made = 0, slot = t.At(last).next;
        if (slot < 0) slot = t.AppendTriangleAfter(last);
        for (int32_t k = 0, node = e.At(0).next; k <= count; ++k, node = e.At(node).next) {
            const int32_t a = e.At(node).a, b = e.At(node).b;
            const double xa = s.PointX(a), ya = s.PointY(a), xb = s.PointX(b), yb = s.PointY(b);
            const double dxa = xa - xp, dya = ya - yp, dxb = xb - xp, dyb = yb - yp;
            const double ra = (xa + xp) * dxa / 2 + (ya + yp) * dya / 2;
            const double rb = (xb + xp) * dxb / 2 + (yb + yp) * dyb / 2;
            const double det = dxa * dyb - dxb * dya;
            if (det == 0) continue;
            dalvex::TriangleRecord& r = t.At(slot);
            r.cx = (ra * dyb - rb * dya) / det;
            r.cy = (dxa * rb - dxb * ra) / det;
            r.r2 = (xp - r.cx) * (xp - r.cx) + (yp - r.cy) * (yp - r.cy);
            r.corner[0] = a;
            r.corner[1] = b;
            r.corner[2] = p;
            last = slot;
            ++made;
            slot = t.At(slot).next;
            if (slot < 0) slot = t.AppendTriangleAfter(last);
        }
        s.liveCount += made - removed;
    }
    return 0;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Both surfaces hold the same records, edge nodes and flags, one by one.
void ExpectSameRecords(const TriangulatedSurface& ours, const TriangulatedSurface& walked) {
    ASSERT_EQ(ours.n, walked.n);
    EXPECT_EQ(ours.liveCount, walked.liveCount);
    for (int32_t i = 0; i < ours.n + 3; ++i) ASSERT_EQ(ours.active[i], walked.active[i]) << "point " << i;
    ASSERT_EQ(ours.triangles->Count(), walked.triangles->Count());
    for (int32_t i = 0; i < ours.triangles->Count(); ++i) {
        const dalvex::TriangleRecord &a = ours.triangles->At(i), &b = walked.triangles->At(i);
        ASSERT_TRUE(a.corner[0] == b.corner[0] && a.corner[1] == b.corner[1] && a.corner[2] == b.corner[2] &&
                    a.next == b.next && SameBits(a.cx, b.cx) && SameBits(a.cy, b.cy) && SameBits(a.r2, b.r2))
            << "record " << i << ": " << a.corner[0] << " " << a.corner[1] << " " << a.corner[2] << " next "
            << a.next << ", walked " << b.corner[0] << " " << b.corner[1] << " " << b.corner[2] << " next " << b.next;
    }
    ASSERT_EQ(ours.edges->Count(), walked.edges->Count());
    for (int32_t i = 0; i < ours.edges->Count(); ++i) {
        const dalvex::EdgeNode &a = ours.edges->At(i), &b = walked.edges->At(i);
        ASSERT_TRUE(a.a == b.a && a.b == b.b && a.next == b.next) << "edge node " << i;
    }
}

// Reads "x y" lines, or triangles and the hull list of the qhull fixture.
std::vector<std::array<double, 2>> ReadPoints(const std::string& path) {
    std::ifstream f(path);
    std::vector<std::array<double, 2>> out;
    std::string line;
    while (std::getline(f, line)) {
        std::array<double, 2> q{};
        if (std::sscanf(line.c_str(), "%lf %lf", &q[0], &q[1]) == 2) out.push_back(q);
    }
    return out;
}

TEST_F(Triangulation, EveryTriangleIsOneOfQhullsAndTheOnesMissingTouchTheHull) {
    const std::string dir = std::string(ORVIK_SOURCE_DIR) + "/plotter/engine/tests/fixtures/";
    const auto points = ReadPoints(dir + "delaunay_points.txt");
    const auto jittered = ReadPoints(dir + "delaunay_jittered.txt");
    ASSERT_EQ(points.size(), 1000u);
    ASSERT_EQ(jittered.size(), 1000u);
    std::set<Triangle> qhull;
    std::set<int32_t> hull;
    {
        std::ifstream f(dir + "delaunay_qhull.txt");
        std::string line;
        bool inHull = false;
        while (std::getline(f, line)) {
            if (line == "hull") {
                inHull = true;
                continue;
            }
            std::istringstream in(line);
            if (inHull) {
                int32_t v;
                if (in >> v) hull.insert(v);
            } else {
                Triangle c;
                if (in >> c[0] >> c[1] >> c[2]) qhull.insert(c);
            }
        }
    }
    ASSERT_GT(qhull.size(), 1900u);
    ASSERT_FALSE(hull.empty());

    std::vector<std::array<double, 3>> p;
    for (const auto& q : points) p.push_back({q[0], q[1], q[0] * q[0] - q[1]});
    TriangulatedSurface t;
    dalvex::DataSource& s = Points(p);
    ASSERT_EQ(t.Triangulate(&s), 0);
    // The engine's jitter is the one qhull was given.
    for (int32_t i = 0; i < 1000; ++i) {
        ASSERT_EQ(t.PointX(i), jittered[i][0]) << i;
        ASSERT_EQ(t.PointY(i), jittered[i][1]) << i;
    }
    ASSERT_EQ(t.InsertDelaunayPoint(), 0);
    const std::vector<Triangle> ours = Live(t);
    int32_t missing = 0;
    for (const Triangle& c : ours) EXPECT_TRUE(qhull.count(c)) << c[0] << " " << c[1] << " " << c[2];
    const std::set<Triangle> mine(ours.begin(), ours.end());
    for (const Triangle& c : qhull) {
        if (mine.count(c)) continue;
        ++missing;
        EXPECT_TRUE(hull.count(c[0]) || hull.count(c[1]) || hull.count(c[2]))
            << "an inner triangle is missing: " << c[0] << " " << c[1] << " " << c[2];
    }
    EXPECT_LT(missing, 40);
    ExpectDelaunay(t, ours);
}

TEST_F(Triangulation, TheInsertionLeavesTheRecordsThatAWalkOverEveryLiveTriangleLeaves) {
    struct Set {
        const char* what;
        std::vector<std::array<double, 3>> points;
        bool exact;  // the jitter undone, so that circle tests tie
    };
    std::vector<Set> sets;
    sets.push_back({"grid", Grid(7, 5), false});
    sets.push_back({"exact grid", Grid(12, 9), true});
    // Rows inserted in order open cavities of dozens of triangles.
    sets.push_back({"rows of a large grid", Grid(45, 40), false});
    sets.push_back({"rows of a large exact grid", Grid(40, 30), true});
    {
        std::vector<std::array<double, 3>> p = Grid(4, 4);
        p.push_back({kNaN, 0.1, 0});
        p.push_back({0.3, 0.1, kNaN});
        p.push_back(p[5]);
        p.push_back({p[6][0], p[6][1], 3});
        sets.push_back({"without numbers and twins", p, false});
    }
    sets.push_back({"exact square and a point", {{1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}, {0, 0.5, 1}}, true});
    {
        std::vector<std::array<double, 3>> line, ring, hairs;
        for (int32_t i = 0; i < 40; ++i) line.push_back({-1 + i / 20.0, -0.5 + i / 40.0, 0.1 * i});
        for (int32_t i = 0; i < 48; ++i)
            ring.push_back({0.9 * std::cos(i * M_PI / 24), 0.9 * std::sin(i * M_PI / 24), std::sin(i / 5.0)});
        ring.push_back({0, 0, 1});
        for (int32_t i = 0; i < 100; ++i) {
            const double x = std::sin(i * 1.7), y = std::cos(i * 2.3);
            hairs.push_back({x, y, 0});
            hairs.push_back({x + 1e-13, y - 3e-14, 1});
        }
        sets.push_back({"points on one line", line, true});
        sets.push_back({"points on a circle and its centre", ring, true});
        sets.push_back({"pairs a hair apart", hairs, true});
        // Every point within a few units of the last place of one other.
        std::vector<std::array<double, 3>> motes;
        for (int32_t i = 0; i < 40; ++i)
            motes.push_back({1.0 + (i * 7 % 11) * 0x1p-52, 1.0 + (i * 5 % 13) * 0x1p-52, 0.1 * i});
        sets.push_back({"points a few last places apart", motes, true});
        std::vector<std::array<double, 3>> far = Grid(5, 5);
        far.push_back({1e300, 0.5, 0});
        far.push_back({0.5, -std::numeric_limits<double>::infinity(), 0});
        far.push_back({0.25, 0.25, 0});
        sets.push_back({"points far out", far, false});
    }
    {
        const std::string dir = std::string(ORVIK_SOURCE_DIR) + "/plotter/engine/tests/fixtures/";
        std::vector<std::array<double, 3>> p;
        for (const auto& q : ReadPoints(dir + "delaunay_points.txt")) p.push_back({q[0], q[1], q[0] * q[1]});
        sets.push_back({"the qhull fixture", p, false});
    }
    {
        std::mt19937 random(62);
        std::uniform_real_distribution<double> u(-1, 1);
        std::normal_distribution<double> g(0, 1);
        std::vector<std::array<double, 3>> uniform, clusters;
        for (int32_t i = 0; i < 3000; ++i) uniform.push_back({u(random), u(random), u(random)});
        // Dense clusters of three sizes among sparse points.
        for (int32_t i = 0; i < 3000; ++i) {
            const double spread[4] = {1e-3, 2e-2, 0.2, 1};
            const double scale = spread[i % 4];
            const double cx = i % 4 == 3 ? 0 : 0.5 * (i % 3) - 0.5;
            clusters.push_back({std::clamp(cx + scale * g(random), -1.0, 1.0),
                                std::clamp(0.3 + scale * g(random), -1.0, 1.0), u(random)});
        }
        sets.push_back({"3000 random points", uniform, false});
        sets.push_back({"3000 points in clusters", clusters, false});
    }
    for (const Set& set : sets) {
        SCOPED_TRACE(set.what);
        TriangulatedSurface ours, walked;
        ASSERT_EQ(ours.Triangulate(&OwnSource(set.points)), 0);
        ASSERT_EQ(walked.Triangulate(&OwnSource(set.points)), 0);
        if (set.exact)
            for (int32_t i = 0; i < ours.n; ++i)
                for (int32_t k = 0; k < 2; ++k) {
                    ours.SetPointCoordinate(i, k, set.points[size_t(i)][size_t(k)]);
                    walked.SetPointCoordinate(i, k, set.points[size_t(i)][size_t(k)]);
                }
        ASSERT_EQ(ours.InsertDelaunayPoint(), 0);
        ASSERT_EQ(WalkInsert(walked), 0);
        ExpectSameRecords(ours, walked);
    }
}

}  // namespace
}  // namespace dalvex_test

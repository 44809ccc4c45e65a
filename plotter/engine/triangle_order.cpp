// The painter's order of the filled triangles: every pair of projected
// triangles whose screen boxes touch is compared on the screen, a triangle
// that lies behind another where they overlap becomes an edge "drawn
// before" of a graph, and a topological sort of the graph gives the order. The comparisons work in
// single precision on (h, v, w) corners, w growing toward the viewer, with
// 1e-7 for screen geometry and 0.1 for depths.
#include "plot_engine.h"

#include "engine_context.h"
#include "offscreen_image.h"
#include "triangulated_surface.h"

#include <orvik/history.h>
#include <orvik/text_utilities.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <new>
#include <queue>

namespace dalvex {

namespace {

constexpr float kScreenTolerance = 1e-7f;
constexpr float kDepthTolerance = 0.1f;
constexpr int32_t kEdgePoolGrowth = 256;
constexpr int32_t kDebugOrder = 4;

// One projected triangle: corners (x = h, y = v, w) and their point indices.
struct Tri {
    float x[3], y[3], w[3];
    int32_t id[3];
};

float Min3(const float* a) { return std::min({a[0], a[1], a[2]}); }
float Max3(const float* a) { return std::max({a[0], a[1], a[2]}); }

bool BoxesApart(const Tri& a, const Tri& b) {
    if (Min3(a.x) - Max3(b.x) > kScreenTolerance || Min3(b.x) - Max3(a.x) > kScreenTolerance) return true;
    return Max3(a.y) - Min3(b.y) < kScreenTolerance || Max3(b.y) - Min3(a.y) < kScreenTolerance;
}

int32_t DepthRangeRelation(const Tri& a, const Tri& b) {
    if (Min3(b.w) - Max3(a.w) > kScreenTolerance) return 1;
    if (Min3(a.w) - Max3(b.w) > kScreenTolerance) return -1;
    return 0;
}

// +1 when the plane depth t lies nearer than w by more than the depth
// tolerance, -1 when farther, else `given`.
int32_t CompareDepth(float t, float w, int32_t given) {
    if (t - w > kDepthTolerance) return 1;
    if (w - t > kDepthTolerance) return -1;
    return given;
}

// The plane through the triangle's corners against the point (x, y, w).
int32_t PlaneDepth(const Tri& t, float x, float y, float w, int32_t given) {
    if (given != 0) return given;
    const float* X = t.x;
    const float* Y = t.y;
    const float* W = t.w;
    const float den = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (den == 0) return given;
    const float depth = W[2] - ((x - X[2]) * ((Y[1] - Y[0]) * (W[2] - W[0]) - (W[1] - W[0]) * (Y[2] - Y[0])) +
                                (y - Y[2]) * ((W[1] - W[0]) * (X[2] - X[0]) - (X[1] - X[0]) * (W[2] - W[0]))) /
                                   den;
    return CompareDepth(depth, w, given);
}

// The same comparison with the plane's depth found along the line from
// corner 0 through the point to the opposite edge; 0 when that line runs
// parallel to the edge.
int32_t CornerPlaneDepth(const Tri& t, float x, float y, float w) {
    const float dx = x - t.x[0], dy = y - t.y[0];
    const float ex = t.x[2] - t.x[1], ey = t.y[2] - t.y[1];
    const float den = dy * ex - dx * ey;
    if (std::fabs(den) <= kScreenTolerance) return 0;
    const float qx = t.x[1] - t.x[0], qy = t.y[1] - t.y[0];
    const float s = (qy * ex - qx * ey) / den;  // the edge at corner 0 + s (point - corner 0)
    const float u = (qy * dx - qx * dy) / den;  // and at corner 1 + u (corner 2 - corner 1)
    if (s == 0) return 0;
    const float onEdge = t.w[1] + u * (t.w[2] - t.w[1]);
    return CompareDepth(t.w[0] + (onEdge - t.w[0]) / s, w, 0);
}

int32_t SideOf(float px, float py, float qx, float qy, float rx, float ry) {
    const float d = (px - qx) * (ry - qy) - (rx - qx) * (py - qy);
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

bool Inside(const Tri& t, float x, float y) {
    if (x < Min3(t.x) - kScreenTolerance || x > Max3(t.x) + kScreenTolerance || y < Min3(t.y) - kScreenTolerance ||
        y > Max3(t.y) + kScreenTolerance)
        return false;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t q = k, r = (k + 1) % 3, third = (k + 2) % 3;
        const int32_t side = SideOf(x, y, t.x[q], t.y[q], t.x[r], t.y[r]);
        if (side == 0 || side != SideOf(t.x[third], t.y[third], t.x[q], t.y[q], t.x[r], t.y[r])) return false;
    }
    return true;
}

struct Corner {
    float x, y, w;
};
Corner CornerOf(const Tri& t, int32_t k) { return {t.x[k], t.y[k], t.w[k]}; }

// Where segment p1-p2 crosses segment p3-p4 on the screen: the depth of
// each there. Parallel segments do not cross.
bool CrossSegments(Corner p1, Corner p2, Corner p3, Corner p4, float* w12, float* w34) {
    const float ax = p2.x - p1.x, ay = p2.y - p1.y, bx = p4.x - p3.x, by = p4.y - p3.y;
    const float den = ax * by - ay * bx;
    if (den == 0) return false;
    const float qx = p3.x - p1.x, qy = p3.y - p1.y;
    const float s = (qx * by - qy * bx) / den, u = (qx * ay - qy * ax) / den;
    if (s < 0 || s > 1 || u < 0 || u > 1) return false;
    *w12 = p1.w + s * (p2.w - p1.w);
    *w34 = p3.w + u * (p4.w - p3.w);
    return true;
}

int32_t SharedCornerRelation(const Tri& a, const Tri& b, bool* decided) {
    *decided = false;
    bool aShared[3] = {}, bShared[3] = {};
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
            if (a.id[i] == b.id[j]) aShared[i] = bShared[j] = true;
    // Shared corners are counted on each side: a triangle of a triangle wave
    // may name one point twice, and then the two sides count apart. A common
    // edge needs two corners of each.
    const int32_t sharedA = int32_t(aShared[0]) + aShared[1] + aShared[2];
    const int32_t sharedB = int32_t(bShared[0]) + bShared[1] + bShared[2];
    if (sharedA == 2 && sharedB == 2) {
        int32_t ia = 0, ib = 0;
        while (aShared[ia]) ++ia;
        while (bShared[ib]) ++ib;
        if (Inside(b, a.x[ia], a.y[ia])) return PlaneDepth(b, a.x[ia], a.y[ia], a.w[ia], 0);
        if (Inside(a, b.x[ib], b.y[ib])) return -PlaneDepth(a, b.x[ib], b.y[ib], b.w[ib], 0);
        int32_t s[2], k = 0;
        for (int32_t i = 0; i < 3; ++i)
            if (aShared[i]) s[k++] = i;
        const Corner s1 = CornerOf(a, s[0]), s2 = CornerOf(a, s[1]), ca = CornerOf(a, ia), cb = CornerOf(b, ib);
        *decided = true;
        float wa, wb;
        if (!CrossSegments(s2, ca, cb, s1, &wa, &wb) && !CrossSegments(s1, ca, s2, cb, &wa, &wb)) return 0;
        if (wa - wb > kDepthTolerance) return -1;
        if (wb - wa > kDepthTolerance) return 1;
        return 0;
    }
    if (sharedA == 1 || sharedB == 1) {
        for (int32_t j = 0; j < 3; ++j)
            if (!bShared[j] && Inside(a, b.x[j], b.y[j])) return -CornerPlaneDepth(a, b.x[j], b.y[j], b.w[j]);
        for (int32_t i = 0; i < 3; ++i)
            if (!aShared[i] && Inside(b, a.x[i], a.y[i])) return CornerPlaneDepth(b, a.x[i], a.y[i], a.w[i]);
    }
    return 0;
}

// Edge j -> i of A against the edges of B.
int32_t EdgeCrossRelation(const Tri& a, const Tri& b, int32_t j, int32_t i, int32_t zrel) {
    const Corner a0 = CornerOf(a, j), a1 = CornerOf(a, i);
    int32_t running = 0;
    for (int32_t k = 0; k < 3; ++k) {
        const Corner b0 = CornerOf(b, k), b1 = CornerOf(b, (k + 1) % 3);
        if (!(std::max(a0.x, a1.x) - std::min(b0.x, b1.x) > kScreenTolerance &&
              std::max(b0.x, b1.x) - std::min(a0.x, a1.x) > kScreenTolerance &&
              std::max(a0.y, a1.y) - std::min(b0.y, b1.y) > kScreenTolerance &&
              std::max(b0.y, b1.y) - std::min(a0.y, a1.y) > kScreenTolerance))
            continue;
        const float ax = a1.x - a0.x, ay = a1.y - a0.y, bx = b1.x - b0.x, by = b1.y - b0.y;
        const float det = ax * by - ay * bx;
        if (!(std::fabs(det) > kScreenTolerance)) continue;
        const float qx = b0.x - a0.x, qy = b0.y - a0.y;
        const float s = (qx * by - qy * bx) / det, u = (qx * ay - qy * ax) / det;
        const float ch = a0.x + s * ax, cv = a0.y + s * ay;
        auto beyond = [](float c, float p, float q) {
            return c - std::max(p, q) >= kScreenTolerance || std::min(p, q) - c >= kScreenTolerance;
        };
        if (beyond(ch, a0.x, a1.x) || beyond(ch, b0.x, b1.x) || beyond(cv, a0.y, a1.y) || beyond(cv, b0.y, b1.y))
            continue;
        if (zrel != 0) {
            running = zrel;
            continue;
        }
        const float wa = a0.w + s * (a1.w - a0.w), wb = b0.w + u * (b1.w - b0.w);
        if (std::fabs(wa - wb) > kDepthTolerance) return wa < wb ? 1 : -1;
        int32_t result = 0;
        if (Inside(b, a0.x, a0.y)) result = PlaneDepth(b, a0.x, a0.y, a0.w, 0);
        else if (Inside(b, a1.x, a1.y)) result = PlaneDepth(b, a1.x, a1.y, a1.w, 0);
        if (result == 0) {
            if (Inside(a, b0.x, b0.y)) result = -PlaneDepth(a, b0.x, b0.y, b0.w, 0);
            else if (Inside(a, b1.x, b1.y)) result = -PlaneDepth(a, b1.x, b1.y, b1.w, 0);
        }
        running = result;
    }
    return running;
}

// When one box holds the other, the plane of the larger against the middle
// of the smaller.
int32_t CentroidRelation(const Tri& a, const Tri& b, int32_t zrel) {
    auto holds = [](const Tri& outer, const Tri& inner) {
        return Max3(outer.x) - Max3(inner.x) > -kScreenTolerance && Min3(outer.x) - Min3(inner.x) < kScreenTolerance &&
               Max3(outer.y) - Max3(inner.y) > -kScreenTolerance && Min3(outer.y) - Min3(inner.y) < kScreenTolerance;
    };
    auto mean = [](const float* c) { return (c[0] + c[1] + c[2]) / 3; };
    if (holds(b, a)) {
        const float x = mean(a.x), y = mean(a.y);
        return Inside(b, x, y) ? PlaneDepth(b, x, y, mean(a.w), zrel) : 0;
    }
    if (holds(a, b)) {
        const float x = mean(b.x), y = mean(b.y);
        return Inside(a, x, y) ? -PlaneDepth(a, x, y, mean(b.w), -zrel) : 0;
    }
    return 0;
}

// The triangle at a position of the order list, from the projected corners.
void LoadTri(const TriangleArray& records, const std::vector<int32_t>& order, const std::vector<float>& corners,
             int32_t position, Tri* t) {
    const TriangleRecord& rec = records.At(order[size_t(position)]);
    for (int32_t k = 0; k < 3; ++k) {
        const float* c = &corners[size_t(rec.corner[k]) * 3];
        t->x[k] = c[0];
        t->y[k] = c[1];
        t->w[k] = c[2];
        t->id[k] = rec.corner[k];
    }
}

// The listed triangles by their screen boxes on a grid of cells, so that a
// triangle meets only the later ones whose boxes may touch its own: the
// pair test finds no relation for boxes apart (its first test), so the pairs
// left out would add no edge. Boxes are widened well beyond the tolerance
// of that test. A triangle with a corner that is not a finite number may
// meet any other and is met by every one.
class ScreenBuckets {
public:
    // False without memory: every pair is then tested.
    bool Build(const TriangleArray& records, const std::vector<int32_t>& order, const std::vector<float>& corners,
               int32_t count) {
        try {
            boxes_.resize(size_t(count));
            double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL}, extent[2] = {0, 0};
            int32_t finite = 0;
            for (int32_t p = 0; p < count; ++p) {
                Tri t;
                LoadTri(records, order, corners, p, &t);
                Box& b = boxes_[size_t(p)];
                b.wild = false;
                for (int32_t k = 0; k < 3; ++k) b.wild = b.wild || !std::isfinite(t.x[k]) || !std::isfinite(t.y[k]);
                if (b.wild) {
                    wild_.push_back(p);
                    continue;
                }
                b.lo[0] = double(Min3(t.x)) - kMargin;
                b.hi[0] = double(Max3(t.x)) + kMargin;
                b.lo[1] = double(Min3(t.y)) - kMargin;
                b.hi[1] = double(Max3(t.y)) + kMargin;
                for (int32_t a = 0; a < 2; ++a) {
                    lo[a] = std::min(lo[a], b.lo[a]);
                    hi[a] = std::max(hi[a], b.hi[a]);
                    extent[a] += b.hi[a] - b.lo[a];
                }
                ++finite;
            }
            seen_.assign(size_t(count), -1);
            later_.reserve(size_t(count));  // no allocation while the graph is built
            if (finite == 0) return true;
            // Cells about the size of an average box, at most about four
            // per triangle; coarser while the boxes would fill the cells
            // many times over.
            for (int32_t a = 0; a < 2; ++a) {
                origin_[a] = lo[a];
                const double span = hi[a] - lo[a];
                cell_[a] = std::max({extent[a] / finite, span / 1024, 1e-30});
                cells_[a] = int32_t(std::min(span / cell_[a], 1024.0)) + 1;
            }
            while (double(cells_[0]) * cells_[1] > 4.0 * count + 16) Coarsen();
            while (Crowded(Fill(count), count)) Coarsen();
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    // The later positions whose boxes may touch p's, in increasing order.
    const std::vector<int32_t>& LaterNeighbours(int32_t p, int32_t count) {
        later_.clear();
        const Box& b = boxes_[size_t(p)];
        if (b.wild) {
            for (int32_t r = p + 1; r < count; ++r) later_.push_back(r);
            return later_;
        }
        for (int32_t r : wild_)
            if (r > p) later_.push_back(r);
        ForEachCell(p, [&](size_t cell) {
            // Each cell lists its triangles in increasing order.
            const int32_t* begin = &members_[size_t(starts_[cell])];
            const int32_t* end = &members_[0] + starts_[cell + 1];
            for (const int32_t* r = std::upper_bound(begin, end, p); r != end; ++r) {
                if (seen_[size_t(*r)] == p) continue;
                seen_[size_t(*r)] = p;
                later_.push_back(*r);
            }
        });
        std::sort(later_.begin(), later_.end());
        return later_;
    }

private:
    static constexpr double kMargin = 1e-6;  // screen tolerance 1e-7
    struct Box {
        double lo[2], hi[2];
        bool wild;
    };

    void Coarsen() {
        for (int32_t a = 0; a < 2; ++a) {
            if (cells_[a] == 1) continue;
            cell_[a] *= 2;
            cells_[a] = (cells_[a] + 1) / 2;
        }
    }
    int32_t CellOf(double v, int32_t a) const {
        const double c = std::floor((v - origin_[a]) / cell_[a]);
        return int32_t(std::clamp(c, 0.0, double(cells_[a] - 1)));
    }
    void Span(const Box& b, int32_t first[2], int32_t last[2]) const {
        for (int32_t a = 0; a < 2; ++a) {
            first[a] = CellOf(b.lo[a], a);
            last[a] = CellOf(b.hi[a], a);
        }
    }
    // Calls f(cell) for every cell the box of position p touches.
    template <class F>
    void ForEachCell(int32_t p, F f) const {
        int32_t first[2], last[2];
        Span(boxes_[size_t(p)], first, last);
        for (int32_t cy = first[1]; cy <= last[1]; ++cy)
            for (int32_t cx = first[0]; cx <= last[0]; ++cx) f(size_t(cy) * size_t(cells_[0]) + size_t(cx));
    }
    // The cells' lists, by position; the number of entries. Nothing is
    // listed when the entries are too many for this grid.
    // Whether a grid that can still be coarsened holds too many entries.
    bool Crowded(int64_t entries, int32_t count) const {
        return entries > 16 * int64_t(count) + 4096 && (cells_[0] > 1 || cells_[1] > 1);
    }
    int64_t Fill(int32_t count) {
        const size_t cells = size_t(cells_[0]) * size_t(cells_[1]);
        starts_.assign(cells + 1, 0);
        int64_t entries = 0;
        for (int32_t p = 0; p < count; ++p)
            if (!boxes_[size_t(p)].wild) ForEachCell(p, [&](size_t cell) { ++starts_[cell + 1], ++entries; });
        if (Crowded(entries, count)) return entries;
        for (size_t c = 0; c < cells; ++c) starts_[c + 1] += starts_[c];
        members_.resize(size_t(entries) + 1);
        std::vector<int32_t> fill(starts_.begin(), starts_.end() - 1);
        for (int32_t p = 0; p < count; ++p)
            if (!boxes_[size_t(p)].wild) ForEachCell(p, [&](size_t cell) { members_[size_t(fill[cell]++)] = p; });
        return entries;
    }

    std::vector<Box> boxes_;
    std::vector<int32_t> wild_;  // positions of the boxes that are not finite
    double origin_[2] = {0, 0}, cell_[2] = {1, 1};
    int32_t cells_[2] = {1, 1};
    std::vector<int32_t> starts_, members_;
    std::vector<int32_t> seen_, later_;
};

}  // namespace

int32_t PlotEngine::PrepareOrderGraph(int32_t count) {
    ReleaseOrderGraph();
    const int64_t pairs = int64_t(count) * (count - 1) / 2 + 1;
    const int64_t pool = std::min<int64_t>(4 * int64_t(count), pairs) + 1;
    try {
        orderHeads.assign(size_t(count) + 1, -1);
        orderInDegrees.assign(size_t(count) + 1, 0);
        edgeTargets.assign(size_t(pool), -1);
        edgeNexts.assign(size_t(pool), -1);
    } catch (const std::bad_alloc&) {
        ReleaseOrderGraph();
        return 1;
    }
    edgeCount = 0;
    return 0;
}

void PlotEngine::ReleaseOrderGraph() {
    for (std::vector<int32_t>* v : {&orderHeads, &orderInDegrees, &edgeTargets, &edgeNexts}) {
        v->clear();
        v->shrink_to_fit();
    }
    edgeCount = 0;
}

int32_t PlotEngine::AddOrderEdge(int32_t later, int32_t earlier) {
    if (size_t(edgeCount) + 1 >= edgeTargets.size()) {
        try {
            edgeTargets.resize(edgeTargets.size() + kEdgePoolGrowth, -1);
            edgeNexts.resize(edgeNexts.size() + kEdgePoolGrowth, -1);
        } catch (const std::bad_alloc&) {
            return 1;
        }
    }
    const int32_t e = edgeCount;
    edgeNexts[size_t(e)] = orderHeads[size_t(earlier)];
    edgeTargets[size_t(e)] = later;
    orderHeads[size_t(earlier)] = e;
    ++edgeCount;
    ++orderInDegrees[size_t(later)];
    return 0;
}

int32_t PlotEngine::TriangleRelation(int32_t p, int32_t r) {
    if (p == r) return 0;
    Tri a, b;
    LoadTri(*triangles->triangles, triangleOrder, triangleCorners, p, &a);
    LoadTri(*triangles->triangles, triangleOrder, triangleCorners, r, &b);
    if (BoxesApart(a, b)) return 0;
    const int32_t zrel = DepthRangeRelation(a, b);
    bool decided = false;
    const int32_t shared = SharedCornerRelation(a, b, &decided);
    if (shared != 0 || decided) return shared;
    static const int32_t kEdges[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& edge : kEdges) {
        int32_t result = EdgeCrossRelation(a, b, edge[0], edge[1], zrel);
        if (result == 0) result = CentroidRelation(a, b, zrel);
        if (result != 0) return result;
    }
    return 0;
}

void PlotEngine::BuildOcclusionGraph(int32_t count) {
    edgeCount = 0;
    // The debug listing shows every pair; otherwise only the pairs whose
    // boxes may touch are tested, in the same order, which adds the same
    // edges in the same order.
    const bool debug = (gDebugMode & kDebugOrder) != 0;
    ScreenBuckets buckets;
    const bool bucketed =
        !debug && count > 1 && buckets.Build(*triangles->triangles, triangleOrder, triangleCorners, count);
    char line[64];
    auto relate = [&](int32_t p, int32_t r) {
        const int32_t b = TriangleRelation(p, r);
        if (debug) {
            std::snprintf(line, sizeof line, "(%d,%d)=%d\r", p, r, b);
            HistoryPrint(line);
        }
        // An edge that finds no room is dropped: the pair stays unordered.
        if (b > 0) AddOrderEdge(r, p);
        else if (b < 0) AddOrderEdge(p, r);
    };
    for (int32_t p = 0; p + 1 < count; ++p) {
        AdvanceBusyCursor();
        if (bucketed) {
            for (int32_t r : buckets.LaterNeighbours(p, count)) relate(p, r);
        } else {
            for (int32_t r = p + 1; r < count; ++r) relate(p, r);
        }
    }
    SetNormalCursor();
}

int32_t PlotEngine::OrderTriangles(int32_t count) {
    if (count <= 0) {
        ReleaseOrderGraph();
        return 0;
    }
    if (orderHeads.size() < size_t(count) + 1 && PrepareOrderGraph(count) != 0) return 1;
    BuildOcclusionGraph(count);
    return SortOrderGraph(count);
}

int32_t PlotEngine::SortOrderGraph(int32_t count) {
    if (count <= 0 || orderInDegrees.size() < size_t(count) || triangleOrder.size() < size_t(count)) {
        ReleaseOrderGraph();
        return count <= 0 ? 0 : 1;
    }
    std::vector<int32_t> order;
    try {
        order.reserve(size_t(count));
    } catch (const std::bad_alloc&) {
        ReleaseOrderGraph();
        return 1;
    }
    if (gDebugMode & kDebugOrder) {
        char line[96];
        HistoryPrint("\r\r");
        auto at = [](const std::vector<int32_t>& v, int32_t i) { return size_t(i) < v.size() ? v[size_t(i)] : -1; };
        for (int32_t i = 0; i < count; ++i) {
            std::snprintf(line, sizeof line, "%2d\t%10d\t%10d\t%10d\t%10d\r", i, orderInDegrees[size_t(i)],
                          orderHeads[size_t(i)], at(edgeTargets, i), at(edgeNexts, i));
            HistoryPrint(line);
        }
        for (int32_t i = count; i < edgeCount; ++i) {
            std::snprintf(line, sizeof line, "%2d%s\t%s\t%10d\t%10d\r", i, "          ", "          ",
                          edgeTargets[size_t(i)], edgeNexts[size_t(i)]);
            HistoryPrint(line);
        }
    }

    // Always the lowest position free to go next, as a scan from the first
    // position would find it.
    std::priority_queue<int32_t, std::vector<int32_t>, std::greater<int32_t>> ready;
    for (int32_t i = 0; i < count; ++i)
        if (orderInDegrees[size_t(i)] == 0) ready.push(i);
    while (!ready.empty()) {
        const int32_t t = ready.top();
        ready.pop();
        orderInDegrees[size_t(t)] = -1;
        order.push_back(t);
        for (int32_t e = orderHeads[size_t(t)]; e >= 0; e = edgeNexts[size_t(e)])
            if (--orderInDegrees[size_t(edgeTargets[size_t(e)])] == 0) ready.push(edgeTargets[size_t(e)]);
    }
    // A cycle: the rest in list order.
    if (int32_t(order.size()) < count)
        for (int32_t i = 0; i < count; ++i)
            if (orderInDegrees[size_t(i)] >= 0) order.push_back(i);

    for (int32_t i = 0; i < count; ++i) order[size_t(i)] = triangleOrder[size_t(order[size_t(i)])];
    std::copy(order.begin(), order.end(), triangleOrder.begin());
    ReleaseOrderGraph();
    return 0;
}

}  // namespace dalvex

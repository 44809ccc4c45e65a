// The Delaunay triangulation of scattered points, by insertion of one point
// after another into a triangle that encloses them all.
#include "triangulated_surface.h"

#include <orvik/history.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace dalvex {

namespace {

constexpr int32_t kGrowBy = 100;
constexpr uint32_t kJitterSeed = 867;

// A block of `records` items of `size` bytes, or null.
Handle NewBlock(int64_t records, int64_t size) {
    const int64_t bytes = records * size;
    if (records <= 0 || bytes > std::numeric_limits<int32_t>::max()) return nullptr;
    return NewHandle(Size(bytes));
}

// Grows the block by kGrowBy records; 0 or the host's memory error.
int32_t Grow(Handle block, int32_t* capacity, int32_t size) {
    const int64_t bytes = int64_t(*capacity + kGrowBy) * size;
    if (bytes > std::numeric_limits<int32_t>::max()) return memFullErr;
    SetHandleSize(block, Size(bytes));
    const OSErr err = MemError();
    if (err != noErr) return err;
    *capacity += kGrowBy;
    return 0;
}

}  // namespace

TriangleArray::TriangleArray(int32_t count) {
    capacity_ = count > 0 ? count : kGrowBy;
    block_ = NewBlock(capacity_, sizeof(TriangleRecord));
    if (block_ == nullptr) error_ = 1;
}

TriangleArray::~TriangleArray() {
    if (block_ != nullptr) DisposeHandle(block_);
}

int32_t TriangleArray::AppendTriangleRecord() {
    if (block_ == nullptr) return -2;
    if (count_ + 2 >= capacity_) {
        const int32_t err = Grow(block_, &capacity_, sizeof(TriangleRecord));
        if (err != 0) {
            error_ = err;
            return err < 0 ? err : -2;
        }
    }
    TriangleRecord& r = At(count_);
    r.corner[0] = -1;
    r.corner[1] = r.corner[2] = -1;
    r.cx = r.cy = r.r2 = 0;
    r.next = -1;
    return count_++;
}

int32_t TriangleArray::AppendTriangleAfter(int32_t k) {
    const int32_t i = AppendTriangleRecord();
    if (i >= 0) At(k).next = i;
    return i;
}

EdgeArray::EdgeArray(int32_t count) {
    capacity_ = count > 0 ? count : kGrowBy;
    block_ = NewBlock(capacity_, sizeof(EdgeNode));
    if (block_ == nullptr) error_ = 1;
}

EdgeArray::~EdgeArray() {
    if (block_ != nullptr) DisposeHandle(block_);
}

int32_t EdgeArray::AppendEdgeNode() {
    if (block_ == nullptr) return -2;
    if (count_ + 2 >= capacity_) {
        const int32_t err = Grow(block_, &capacity_, sizeof(EdgeNode));
        if (err != 0) {
            error_ = err;
            return err < 0 ? err : -2;
        }
    }
    At(count_) = {-1, -1, -1};
    return count_++;
}

TriangulatedSurfaceBase::TriangulatedSurfaceBase() = default;

TriangulatedSurfaceBase::~TriangulatedSurfaceBase() {
    if (active != nullptr) DisposePtr(reinterpret_cast<Ptr>(active));
}

TriangulatedSurface::TriangulatedSurface() = default;

TriangulatedSurface::~TriangulatedSurface() {
    delete triangles;
    delete edges;
}

double TriangulatedSurface::PointCoordinate(int32_t i, int32_t axis) const {
    if (i >= n && i < n + 3) return enclosing[i - n][axis];
    if (source == nullptr || source->values == nullptr || i < 0 || i >= n ||
        int64_t(n) * 3 > source->valueCount)
        return std::numeric_limits<double>::quiet_NaN();
    return source->values[size_t(axis) * size_t(n) + size_t(i)];
}

double TriangulatedSurface::PointX(int32_t i) const { return PointCoordinate(i, 0); }
double TriangulatedSurface::PointY(int32_t i) const { return PointCoordinate(i, 1); }

void TriangulatedSurface::SetPointCoordinate(int32_t i, int32_t axis, double value) {
    if (i >= n && i < n + 3) {
        enclosing[i - n][axis] = value;
        return;
    }
    if (source == nullptr || source->values == nullptr || i < 0 || i >= n || int64_t(n) * 3 > source->valueCount)
        return;
    source->values[size_t(axis) * size_t(n) + size_t(i)] = value;
}

int32_t TriangulatedSurface::Triangulate(DataSource* dataSource) {
    source = dataSource;
    // The points are normalised into -1..1 on every axis.
    xMin = yMin = zMin = -1;
    xMax = yMax = zMax = 1;
    n = source != nullptr ? source->pointCount : 0;
    if (source == nullptr || n < 0 || int64_t(n) * 3 > source->valueCount) n = 0;
    pointCountWithEnclosing = n + 3;

    if (active != nullptr) DisposePtr(reinterpret_cast<Ptr>(active));
    active = reinterpret_cast<int32_t*>(NewPtr(Size((int64_t(n) + 3) * sizeof(int32_t))));
    if (active == nullptr) return -2;
    for (int32_t i = 0; i < n + 3; ++i) active[i] = 1;
    if (n < 4) {
        HistoryPrint("A minimum of 4 data points are required.\r");
        return -2;
    }

    boxMin[0] = xMin - xMargin;
    boxMax[0] = xMax + xMargin;
    boxMin[1] = yMin - yMargin;
    boxMax[1] = yMax + yMargin;
    boxMin[2] = zMin;
    boxMax[2] = zMax;
    // The maxima become the extents.
    for (int32_t k = 0; k < 3; ++k) boxMax[k] -= boxMin[k];
    const double xr = boxMax[0], yr = boxMax[1];
    tolerance = 1e-5 * (xr > yr ? xr : yr);

    // The least-squares plane z = a + b x + c y through the points that are
    // numbers on all three axes.
    double m = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, sz = 0, sxz = 0, syz = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double x = PointX(i), y = PointY(i), z = PointCoordinate(i, 2);
        if (std::isnan(x) || std::isnan(y) || std::isnan(z)) {
            active[i] = 0;
            continue;
        }
        m += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
        sz += z;
        sxz += x * z;
        syz += y * z;
    }
    // | m   sx  sy  | |a|   | sz  |
    // | sx  sxx sxy | |b| = | sxz |
    // | sy  sxy syy | |c|   | syz |
    auto det3 = [](double a11, double a12, double a13, double a21, double a22, double a23, double a31, double a32,
                   double a33) {
        return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) + a13 * (a21 * a32 - a22 * a31);
    };
    const double d = det3(m, sx, sy, sx, sxx, sxy, sy, sxy, syy);
    double a = 0, b = 0, c = 0;
    if (d != 0 && std::isfinite(d)) {
        a = det3(sz, sx, sy, sxz, sxx, sxy, syz, sxy, syy) / d;
        b = det3(m, sz, sy, sx, sxz, sxy, sy, syz, syy) / d;
        c = det3(m, sx, sz, sx, sxx, sxz, sy, sxy, syz) / d;
        if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) a = b = c = 0;
    }
    slopeX = b;
    slopeY = c;

    // A point at the place of an earlier one would lie on the circumcircles
    // at its twin, but the jitter moves the two apart and slivers would join
    // them: the later twin is dropped while both are still where the source
    // has them.
    try {
        std::vector<int32_t> byPlace;
        byPlace.reserve(size_t(n));
        for (int32_t i = 0; i < n; ++i)
            if (active[i] == 1) byPlace.push_back(i);
        std::sort(byPlace.begin(), byPlace.end(), [&](int32_t i, int32_t j) {
            const double xi = PointX(i), xj = PointX(j), yi = PointY(i), yj = PointY(j);
            if (xi != xj) return xi < xj;
            if (yi != yj) return yi < yj;
            return i < j;
        });
        for (size_t k = 1; k < byPlace.size(); ++k) {
            const int32_t i = byPlace[k - 1], j = byPlace[k];
            if (PointX(i) == PointX(j) && PointY(i) == PointY(j)) active[j] = 0;
        }
    } catch (const std::bad_alloc&) {
        return -2;
    }

    static const double kU[3] = {-1, 5, -1}, kV[3] = {-1, -1, 5};
    for (int32_t k = 0; k < 3; ++k) {
        const double x = kU[k] * xr * 10 + boxMin[0];
        const double y = kV[k] * yr * 10 + boxMin[1];
        enclosing[k][0] = x;
        enclosing[k][1] = y;
        enclosing[k][2] = a + b * x + c * y;
    }

    // A tiny jitter, the same at every triangulation, so that points on an
    // exact grid do not tie in the circumcircle test.
    JitterGenerator random(kJitterSeed);
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t axis = 0; axis < 2; ++axis) {
            const double u = double(random.Next()) / JitterGenerator::kMax;
            SetPointCoordinate(i, axis, PointCoordinate(i, axis) + (0.5 - u) * tolerance);
        }
    }

    delete triangles;
    delete edges;
    triangles = nullptr;
    edges = nullptr;
    const int64_t records = int64_t(n) * 3;
    if (records > std::numeric_limits<int32_t>::max() / int32_t(sizeof(TriangleRecord))) return 1;
    triangles = new TriangleArray(int32_t(records));
    if (triangles == nullptr || !triangles->Valid()) return 1;
    edges = new EdgeArray(0);
    if (edges == nullptr || !edges->Valid() || edges->AppendEdgeNode() != 0) return -2;
    return 0;
}

int32_t TriangulatedSurface::InsertDelaunayPoint() {
    if (triangles == nullptr || edges == nullptr || active == nullptr || n < 4) return -2;
    triangles->Reset();
    if (triangles->AppendTriangleRecord() != 0) return -2;
    const int32_t first = triangles->AppendTriangleAfter(0);
    if (first != 1) return first < 0 ? first : -2;
    TriangleRecord& r = triangles->At(1);
    r.corner[0] = n;
    r.corner[1] = n + 1;
    r.corner[2] = n + 2;
    r.cx = 0.5;
    r.cy = 0.5;
    r.r2 = 1e37;
    liveCount = 1;
    for (int32_t p = 0; p < n; ++p) {
        if (active[p] != 1) continue;
        const int32_t err = InsertPoint(p);
        if (err != 0) return err;
    }
    return 0;
}

int32_t TriangulatedSurface::InsertPoint(int32_t p) {
    const double xp = PointX(p), yp = PointY(p);
    TriangleArray& t = *triangles;
    EdgeArray& e = *edges;

    // Every live triangle is tested before any is removed: a point exactly on
    // a circumcircle is dropped and leaves the triangulation as it was.
    {
        int32_t cur = 0;
        for (int32_t k = 0; k < liveCount; ++k) {
            cur = t.At(cur).next;
            if (cur <= 0 || cur >= t.Count()) return -2;
            const TriangleRecord& tri = t.At(cur);
            double d = tri.r2 - (xp - tri.cx) * (xp - tri.cx);
            if (d > 0) {
                d -= (yp - tri.cy) * (yp - tri.cy);
                if (d == 0) {
                    active[p] = 0;
                    return 0;
                }
            }
        }
    }

    // The cavity: the triangles whose circumcircle holds the point leave the
    // live part; their edges not shared by two of them bound it.
    // The list is emptied by its count alone: the nodes after the sentinel
    // are reused by this cavity's edges before any is appended.
    int32_t edgeCount = -1, tail = 0;
    int32_t cur = 0, last = 0;
    {
        int32_t walk = 0;
        for (int32_t k = 0; k < liveCount; ++k) walk = t.At(walk).next;
        last = walk;
    }
    int32_t removed = 0;
    const int32_t visits = liveCount;
    for (int32_t k = 0; k < visits; ++k) {
        const int32_t prev = cur;
        cur = t.At(prev).next;
        if (cur <= 0 || cur >= t.Count()) return -2;
        const TriangleRecord tri = t.At(cur);
        double d = tri.r2 - (xp - tri.cx) * (xp - tri.cx);
        if (d <= 0) continue;
        d -= (yp - tri.cy) * (yp - tri.cy);
        if (d <= 0 || tri.corner[0] < 0) continue;
        for (int32_t opposite = 0; opposite < 3; ++opposite) {
            int32_t a = -1, b = -1;
            for (int32_t j = 0; j < 3; ++j) {
                if (j == opposite) continue;
                (a < 0 ? a : b) = tri.corner[j];
            }
            bool cancelled = false;
            if (edgeCount >= 2) {
                int32_t before = 0;
                for (int32_t node = e.At(0).next, seen = 0; node > 0 && seen <= edgeCount;
                     before = node, node = e.At(node).next, ++seen) {
                    if (e.At(node).a != a || e.At(node).b != b) continue;
                    if (node == tail) {
                        tail = before;
                    } else {
                        e.At(before).next = e.At(node).next;
                        e.At(node).next = e.At(tail).next;
                        e.At(tail).next = node;
                    }
                    --edgeCount;
                    cancelled = true;
                    break;
                }
            }
            if (cancelled) continue;
            int32_t node = e.At(tail).next;
            if (node <= 0) {
                node = e.AppendEdgeNode();
                if (node < 0) return node;
                e.At(node).next = -1;
                e.At(tail).next = node;
            }
            e.At(node).a = a;
            e.At(node).b = b;
            tail = node;
            ++edgeCount;
        }
        // Out of the live part: right after the last live triangle.
        ++removed;
        if (cur == last) {
            last = prev;
        } else {
            t.At(prev).next = t.At(cur).next;
            t.At(cur).next = t.At(last).next;
            t.At(last).next = cur;
        }
        cur = prev;
    }

    // One new triangle per boundary edge and the point, in the free records.
    int32_t made = 0;
    int32_t slot = t.At(last).next;
    if (slot < 0) {
        slot = t.AppendTriangleAfter(last);
        if (slot < 0) return -2;
    }
    int32_t node = e.At(0).next;
    for (int32_t k = 0; k <= edgeCount; ++k) {
        if (node <= 0 || node >= e.Count()) return -2;
        const int32_t a = e.At(node).a, b = e.At(node).b;
        node = e.At(node).next;
        const double xa = PointX(a), ya = PointY(a), xb = PointX(b), yb = PointY(b);
        const double dxa = xa - xp, dya = ya - yp, dxb = xb - xp, dyb = yb - yp;
        const double ra = (xa + xp) * dxa / 2 + (ya + yp) * dya / 2;
        const double rb = (xb + xp) * dxb / 2 + (yb + yp) * dyb / 2;
        const double det = dxa * dyb - dxb * dya;
        if (det == 0) continue;  // an edge in line with the point makes no triangle
        const double cx = (ra * dyb - rb * dya) / det, cy = (dxa * rb - dxb * ra) / det;
        TriangleRecord& r = t.At(slot);
        r.cx = cx;
        r.cy = cy;
        r.r2 = (xp - cx) * (xp - cx) + (yp - cy) * (yp - cy);
        r.corner[0] = a;
        r.corner[1] = b;
        r.corner[2] = p;
        last = slot;
        ++made;
        slot = t.At(slot).next;
        if (slot < 0) {
            slot = t.AppendTriangleAfter(last);
            if (slot < 0) return -2;
        }
    }
    liveCount += made - removed;
    return 0;
}

int32_t TriangulatedSurface::DataTriangleCount() const {
    int32_t count = 0;
    ForEachLiveRecord([&](int32_t i) {
        const TriangleRecord& r = triangles->At(i);
        if (IsDataPoint(r.corner[0]) && IsDataPoint(r.corner[1]) && IsDataPoint(r.corner[2])) ++count;
    });
    return count;
}

int32_t TriangulatedSurface::BeginGivenTriangles(DataSource* dataSource, int32_t count) {
    source = dataSource;
    n = source != nullptr ? source->pointCount : 0;
    if (source == nullptr || n < 0 || int64_t(n) * 3 > source->valueCount) n = 0;
    pointCountWithEnclosing = n + 3;
    given = 1;
    liveCount = 0;
    if (count < 0 || count > std::numeric_limits<int32_t>::max() / int32_t(sizeof(TriangleRecord)) - 2) return -2;
    if (active != nullptr) DisposePtr(reinterpret_cast<Ptr>(active));
    active = reinterpret_cast<int32_t*>(NewPtr(Size((int64_t(n) + 3) * sizeof(int32_t))));
    if (active == nullptr) return -2;
    for (int32_t i = 0; i < n + 3; ++i) active[i] = 1;
    delete triangles;
    triangles = new TriangleArray(count + 2);
    if (triangles == nullptr || !triangles->Valid()) return -2;
    return 0;
}

int32_t TriangulatedSurface::AddGivenTriangle(int32_t a, int32_t b, int32_t c) {
    if (triangles == nullptr) return -2;
    const int32_t i = triangles->AppendTriangleRecord();
    if (i < 0) return -2;
    TriangleRecord& r = triangles->At(i);
    r.corner[0] = a;
    r.corner[1] = b;
    r.corner[2] = c;
    if (i > 0) triangles->At(i - 1).next = i;
    ++liveCount;
    return 0;
}

}  // namespace dalvex

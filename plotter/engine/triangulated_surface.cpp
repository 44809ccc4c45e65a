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
    tooFewPoints = n < 4 ? 1 : 0;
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

namespace {

// The point on or inside the circumcircle: 1 inside, 0 exactly on it, -1
// neither. The x part alone puts most circles out.
int32_t CircleSide(double cx, double cy, double r2, double xp, double yp) {
    double d = r2 - (xp - cx) * (xp - cx);
    if (!(d > 0)) return -1;
    d -= (yp - cy) * (yp - cy);
    return d > 0 ? 1 : d == 0 ? 0 : -1;
}

// The circumcircles of the live triangles filed by place, so that a new
// point meets the circles around it instead of every live one. Only circles
// over the box of the points to insert matter. Level e has square cells 2^e
// wide over that box, from about one cell for two points up to cells as
// wide as the box; a circle is filed on the level whose cells are more than
// four times as wide as its radius, under each of the one to four cells it
// reaches there, so a point inside it finds it under the point's own cell of
// that level. The widest level takes the circles too wide for the others,
// under each of its cells. Circles no point can lie inside (no positive
// radius, no finite centre) are not filed at all. Each cell keeps a copy of
// its circles, so that the circles a point is tested against lie together.
class CircleIndex {
public:
    CircleIndex(double x0, double y0, double x1, double y1, int32_t points) : box_{x0, y0, x1, y1} {
        // Cell numbers stay whole numbers well within a double's precision.
        int magnitude = 0;
        std::frexp(std::max({std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)}), &magnitude);
        const int32_t lowest = std::max(magnitude - 50, -1000);
        const double wide = std::max(x1 - x0, y1 - y0);
        int top = 0;
        if (wide > 0) std::frexp(wide, &top);  // wide < 2^top
        top = std::clamp<int32_t>(top, lowest, 1000);
        const double most = std::max(4.0, 0.5 * points);
        int32_t finest = top;
        while (finest > top - 60 && finest > lowest && Cells(finest - 1) <= most) --finest;
        finest_ = finest;
        levels_.resize(size_t(top - finest + 1));
        for (int32_t k = 0; k < int32_t(levels_.size()); ++k) {
            Level& l = levels_[size_t(k)];
            l.scale = std::ldexp(1.0, -(finest + k));
            l.x0 = std::floor(x0 * l.scale);
            l.y0 = std::floor(y0 * l.scale);
            l.nx = int32_t(std::floor(x1 * l.scale) - l.x0) + 1;
            l.ny = int32_t(std::floor(y1 * l.scale) - l.y0) + 1;
            l.cells.resize(size_t(l.nx) * size_t(l.ny));
        }
    }

    // Where one record is filed: its level and its place in up to four
    // cells.
    struct Filing {
        int32_t level = 0;
        int32_t count = 0;
        int32_t cell[4] = {};
        int32_t slot[4] = {};
    };

    void Add(int32_t record, double cx, double cy, double r2, Filing* filing) {
        Filing& f = *filing;
        f = Filing{};
        if (!(r2 > 0) || !std::isfinite(cx) || !std::isfinite(cy)) return;
        // A little beyond the radius: a point that passes the circle test in
        // floating point lies within the radius to the last bit or two.
        const double reach = std::sqrt(r2) * (1 + 1e-6);
        const int32_t top = int32_t(levels_.size()) - 1;
        int exponent = 0;
        std::frexp(4 * reach, &exponent);  // 4 reach < 2^exponent
        const int32_t k = std::isfinite(reach) ? std::clamp<int32_t>(exponent - finest_, 0, top) : top;
        Level& l = levels_[size_t(k)];
        f.level = k;
        const Circle circle{record, 0, cx, cy, r2};
        if (k == top && (!std::isfinite(reach) || exponent - finest_ >= top)) {
            for (int32_t cell = 0; cell < l.nx * l.ny; ++cell) File(l, cell, circle, &f);
        } else {
            // Scaled to the cells, centres and points are exact: the cell is
            // the floor, and the circle reaches the next cell on a side only
            // when its centre lies nearer to that side than its radius.
            const double rho = reach * l.scale;
            const double fx = cx * l.scale, fy = cy * l.scale, bx = std::floor(fx), by = std::floor(fy);
            const double xl = std::max(fx - bx <= rho ? bx - 1 : bx, l.x0);
            const double xh = std::min(bx + 1 - fx <= rho ? bx + 1 : bx, l.x0 + l.nx - 1);
            const double yl = std::max(fy - by <= rho ? by - 1 : by, l.y0);
            const double yh = std::min(by + 1 - fy <= rho ? by + 1 : by, l.y0 + l.ny - 1);
            for (double y = yl; y <= yh; ++y)
                for (double x = xl; x <= xh; ++x)
                    File(l, int32_t(y - l.y0) * l.nx + int32_t(x - l.x0), circle, &f);
        }
        if (f.count > 0) ++l.filed;
    }

    // `filingOf` gives the filing of any record: the circle last in a cell
    // takes the place of the one removed.
    template <class FilingOf>
    void Remove(Filing* filing, FilingOf filingOf) {
        Filing& f = *filing;
        if (f.count == 0) return;
        Level& l = levels_[size_t(f.level)];
        for (int32_t k = 0; k < f.count; ++k) {
            std::vector<Circle>& circles = l.cells[size_t(f.cell[k])];
            const Circle moved = circles.back();
            circles.pop_back();
            if (size_t(f.slot[k]) == circles.size()) continue;
            circles[size_t(f.slot[k])] = moved;
            filingOf(moved.record)->slot[moved.which] = f.slot[k];
        }
        --l.filed;
        f = Filing{};
    }

    // Calls near(record, side) for every filed circle the point lies inside
    // (side 1) or exactly on (0); false for a point outside the box, which
    // the index cannot answer for.
    template <class F>
    bool Near(double x, double y, F near) const {
        if (!(x >= box_[0] && x <= box_[2] && y >= box_[1] && y <= box_[3])) return false;
        for (const Level& l : levels_) {
            if (l.filed == 0) continue;
            const int32_t cell = int32_t(std::floor(y * l.scale) - l.y0) * l.nx + int32_t(std::floor(x * l.scale) - l.x0);
            for (const Circle& c : l.cells[size_t(cell)]) {
                const int32_t side = CircleSide(c.cx, c.cy, c.r2, x, y);
                if (side >= 0) near(c.record, side);
            }
        }
        return true;
    }

private:
    struct Circle {
        int32_t record;
        int32_t which;  // the cell's place in the record's filing
        double cx, cy, r2;
    };
    struct Level {
        double scale = 1;   // cells per unit
        double x0 = 0, y0 = 0;  // the first cell
        int32_t nx = 0, ny = 0;
        int32_t filed = 0;  // circles filed here
        std::vector<std::vector<Circle>> cells;
    };
    // The cells of level e over the box.
    double Cells(int32_t e) const {
        const double scale = std::ldexp(1.0, -e);
        return (std::floor(box_[2] * scale) - std::floor(box_[0] * scale) + 1) *
               (std::floor(box_[3] * scale) - std::floor(box_[1] * scale) + 1);
    }
    static void File(Level& l, int32_t cell, Circle circle, Filing* f) {
        std::vector<Circle>& circles = l.cells[size_t(cell)];
        circle.which = f->count;
        f->cell[f->count] = cell;
        f->slot[f->count] = int32_t(circles.size());
        ++f->count;
        if (circles.capacity() == 0) circles.reserve(4);
        circles.push_back(circle);
    }

    double box_[4];  // x0, y0, x1, y1 of the points
    int32_t finest_ = 0;
    std::vector<Level> levels_;  // the finest first
};

// The boundary edges of one cavity in the edge array: node 0 heads the list,
// the first count + 1 nodes after it are the edges, the nodes after those
// are free and reused first. An edge listed again cancels the node holding
// it (found from the head), which moves right after the last edge. A
// cavity of many edges also finds its nodes from their first corner instead
// of along the list; it finds the same node, and falls back on the list when
// two nodes hold the same corners.
class CavityEdges {
public:
    CavityEdges(EdgeArray& e, int32_t points) : e_(e) {
        fromStamp_.assign(size_t(points), 0);
        fromHead_.assign(size_t(points), -1);
        // The links the array already holds.
        before_.assign(size_t(e.Count()), -1);
        nextFrom_.assign(size_t(e.Count()), -1);
        for (int32_t k = 0, seen = 0; k >= 0 && k < e.Count() && seen < e.Count(); k = e.At(k).next, ++seen)
            if (e.At(k).next >= 0 && e.At(k).next < e.Count()) before_[size_t(e.At(k).next)] = k;
    }
    // The list emptied by its count alone.
    void Empty() {
        count_ = -1;
        tail_ = 0;
        if (looking_) {
            ++stamp_;
            looking_ = false;
        }
    }
    int32_t Count() const { return count_; }

    // 0, or the host's memory error when the array cannot grow.
    int32_t Add(int32_t a, int32_t b) {
        if (count_ >= 2) {
            int32_t before = -1;
            const int32_t node = Find(a, b, &before);
            if (node > 0) {
                if (node == tail_) {
                    tail_ = before;
                } else {
                    Link(before, e_.At(node).next);
                    Link(node, e_.At(tail_).next);
                    Link(tail_, node);
                }
                --count_;
                if (looking_) Forget(a, node);
                return 0;
            }
        }
        int32_t node = e_.At(tail_).next;
        if (node <= 0) {
            node = e_.AppendEdgeNode();
            if (node < 0) return node;
            before_.resize(size_t(e_.Count()), -1);
            nextFrom_.resize(size_t(e_.Count()), -1);
            e_.At(node).next = -1;
            Link(tail_, node);
        }
        e_.At(node).a = a;
        e_.At(node).b = b;
        tail_ = node;
        ++count_;
        if (looking_) Remember(a, node);
        else if (count_ >= kLookFrom) LookUpFromNowOn();
        return 0;
    }

private:
    static constexpr int32_t kLookFrom = 16;

    // The first of the count + 1 edges holding (a, b), and the node before
    // it; 0 when none does.
    int32_t Find(int32_t a, int32_t b, int32_t* before) {
        if (looking_) {
            int32_t holders = 0, holder = 0;
            if (fromStamp_[size_t(a)] == stamp_)
                for (int32_t node = fromHead_[size_t(a)]; node > 0; node = nextFrom_[size_t(node)])
                    if (e_.At(node).b == b) ++holders, holder = node;
            if (holders == 0) return 0;
            if (holders == 1) {
                *before = before_[size_t(holder)];
                return holder;
            }
        }
        int32_t prev = 0;
        for (int32_t node = e_.At(0).next, seen = 0; node > 0 && seen <= count_;
             prev = node, node = e_.At(node).next, ++seen) {
            if (e_.At(node).a != a || e_.At(node).b != b) continue;
            *before = prev;
            return node;
        }
        return 0;
    }
    void Link(int32_t k, int32_t next) {
        e_.At(k).next = next;
        if (next >= 0) before_[size_t(next)] = k;
    }
    // The edges by first corner: a chain of nodes per point, valid while
    // the point's stamp is the current one.
    void Remember(int32_t a, int32_t node) {
        if (fromStamp_[size_t(a)] != stamp_) {
            fromStamp_[size_t(a)] = stamp_;
            fromHead_[size_t(a)] = -1;
        }
        nextFrom_[size_t(node)] = fromHead_[size_t(a)];
        fromHead_[size_t(a)] = node;
    }
    void Forget(int32_t a, int32_t node) {
        for (int32_t* link = &fromHead_[size_t(a)]; *link > 0; link = &nextFrom_[size_t(*link)]) {
            if (*link != node) continue;
            *link = nextFrom_[size_t(node)];
            return;
        }
    }
    void LookUpFromNowOn() {
        looking_ = true;
        for (int32_t node = e_.At(0).next, seen = 0; node > 0 && seen <= count_; node = e_.At(node).next, ++seen)
            Remember(e_.At(node).a, node);
    }

    EdgeArray& e_;
    std::vector<int32_t> before_;    // by node: the node linked before it
    std::vector<int32_t> nextFrom_;  // by node: the next node of its chain
    std::vector<int32_t> fromStamp_, fromHead_;  // by point
    int32_t stamp_ = 1;
    int32_t count_ = -1, tail_ = 0;
    bool looking_ = false;
};

// What the insertion keeps beside the two arrays. The live part of the list
// only ever loses triangles and gains new ones after its last, so its order
// is the order in which the triangles were made: the triangles a point
// removes are taken in that order, as a walk along the list meets them.
struct Insertion {
    Insertion(TriangulatedSurface& s, const double box[4], int32_t points)
        : circles(box[0], box[1], box[2], box[3], points), edges(*s.edges, s.n + 3) {
        // The points' x and y side by side, as the circles are made from.
        xy.resize(2 * (size_t(s.n) + 3));
        for (int32_t i = 0; i < s.n + 3; ++i) {
            xy[2 * size_t(i)] = s.PointX(i);
            xy[2 * size_t(i) + 1] = s.PointY(i);
        }
    }
    double X(int32_t i) const { return xy[2 * size_t(i)]; }
    double Y(int32_t i) const { return xy[2 * size_t(i) + 1]; }

    // What is kept by record, together.
    struct Beside {
        int64_t made = 0;     // when it was filled
        int32_t before = -1;  // the record linked before it
        CircleIndex::Filing filing;
    };
    CircleIndex circles;
    CavityEdges edges;
    std::vector<double> xy;
    std::vector<Beside> beside;
    std::vector<int32_t> cavity;
    int32_t last = 0;  // the last live record
    int64_t filled = 0;

    void Fill(TriangleRecord& r, int32_t record, double cx, double cy, double r2) {
        r.cx = cx;
        r.cy = cy;
        r.r2 = r2;
        Beside& b = beside[size_t(record)];
        b.made = ++filled;
        circles.Add(record, cx, cy, r2, &b.filing);
    }
    void Remove(int32_t record) {
        circles.Remove(&beside[size_t(record)].filing, [&](int32_t r) { return &beside[size_t(r)].filing; });
    }
    // Room for the records' own values, up to the array's count.
    void Cover(const TriangleArray& t) {
        if (beside.size() < size_t(t.Count())) beside.resize(std::max(size_t(t.Count()), beside.size() * 3 / 2));
    }
    // Sets record k's successor, keeping `before` in step.
    void Link(TriangleArray& t, int32_t k, int32_t next) {
        t.At(k).next = next;
        if (next >= 0) beside[size_t(next)].before = k;
    }
};

}  // namespace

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
    liveCount = 1;
    try {
        // The box of the points to insert; a point far beyond any the
        // normalised data can hold meets every live triangle instead.
        constexpr double kFarthest = 1048576.0;
        double box[4] = {kFarthest, kFarthest, -kFarthest, -kFarthest};
        int32_t inserted = 0;
        for (int32_t p = 0; p < n; ++p) {
            const double x = PointX(p), y = PointY(p);
            if (active[p] != 1 || !(std::fabs(x) <= kFarthest) || !(std::fabs(y) <= kFarthest)) continue;
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
            ++inserted;
        }
        if (inserted == 0) box[0] = box[1] = box[2] = box[3] = 0;
        Insertion state(*this, box, inserted);
        state.Cover(*triangles);
        state.beside[1].before = 0;
        state.last = 1;
        // Its circle holds every point.
        state.Fill(r, 1, 0.5, 0.5, 1e37);
        for (int32_t p = 0; p < n; ++p) {
            if (active[p] != 1) continue;
            const int32_t err = InsertPoint(p, &state);
            if (err != 0) return err;
        }
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return 0;
}

int32_t TriangulatedSurface::InsertPoint(int32_t p, void* insertion) {
    Insertion& state = *static_cast<Insertion*>(insertion);
    const double xp = state.X(p), yp = state.Y(p);
    TriangleArray& t = *triangles;
    EdgeArray& e = *edges;

    // Every live triangle whose circle holds the point, or has it exactly on
    // it, is found before any is removed: a point exactly on a circumcircle
    // is dropped and leaves the triangulation as it was. A point too far out
    // for the circles' cells is tested against every live triangle.
    state.cavity.clear();
    bool onCircle = false;
    auto found = [&](int32_t record, int32_t side) {
        if (side == 0) onCircle = true;
        else if (t.At(record).corner[0] >= 0) state.cavity.push_back(record);
    };
    if (!state.circles.Near(xp, yp, found)) {
        for (int32_t k = 0, cur = 0; k < liveCount; ++k) {
            cur = t.At(cur).next;
            if (cur <= 0 || cur >= t.Count()) return -2;
            const TriangleRecord& tri = t.At(cur);
            const int32_t side = CircleSide(tri.cx, tri.cy, tri.r2, xp, yp);
            if (side >= 0) found(cur, side);
        }
    }
    if (onCircle) {
        active[p] = 0;
        return 0;
    }
    std::sort(state.cavity.begin(), state.cavity.end(),
              [&](int32_t a, int32_t b) { return state.beside[size_t(a)].made < state.beside[size_t(b)].made; });

    // The cavity: the triangles whose circle holds the point leave the live
    // part; their edges not shared by two of them bound it. The list is
    // emptied by its count alone: the nodes after the sentinel are reused by
    // this cavity's edges before any is appended.
    CavityEdges& edgeList = state.edges;
    edgeList.Empty();
    int32_t& last = state.last;
    for (const int32_t cur : state.cavity) {
        const TriangleRecord tri = t.At(cur);
        for (int32_t opposite = 0; opposite < 3; ++opposite) {
            int32_t a = -1, b = -1;
            for (int32_t j = 0; j < 3; ++j) {
                if (j == opposite) continue;
                (a < 0 ? a : b) = tri.corner[j];
            }
            if (const int32_t err = edgeList.Add(a, b)) return err;
        }
        // Out of the live part: right after the last live triangle.
        state.Remove(cur);
        const int32_t prev = state.beside[size_t(cur)].before;
        if (prev < 0) return -2;
        if (cur == last) {
            last = prev;
        } else {
            state.Link(t, prev, t.At(cur).next);
            state.Link(t, cur, t.At(last).next);
            state.Link(t, last, cur);
        }
    }
    const int32_t removed = int32_t(state.cavity.size());
    const int32_t edgeCount = edgeList.Count();

    // One new triangle per boundary edge and the point, in the free records.
    int32_t made = 0;
    auto nextSlot = [&](int32_t after) {
        int32_t slot = t.At(after).next;
        if (slot < 0) {
            slot = t.AppendTriangleAfter(after);
            if (slot < 0) return int32_t(-1);
            state.Cover(t);
            state.beside[size_t(slot)].before = after;
        }
        return slot;
    };
    int32_t slot = nextSlot(last);
    if (slot < 0) return -2;
    int32_t node = e.At(0).next;
    for (int32_t k = 0; k <= edgeCount; ++k) {
        if (node <= 0 || node >= e.Count()) return -2;
        const int32_t a = e.At(node).a, b = e.At(node).b;
        node = e.At(node).next;
        const double xa = state.X(a), ya = state.Y(a), xb = state.X(b), yb = state.Y(b);
        const double dxa = xa - xp, dya = ya - yp, dxb = xb - xp, dyb = yb - yp;
        const double ra = (xa + xp) * dxa / 2 + (ya + yp) * dya / 2;
        const double rb = (xb + xp) * dxb / 2 + (yb + yp) * dyb / 2;
        const double det = dxa * dyb - dxb * dya;
        if (det == 0) continue;  // an edge in line with the point makes no triangle
        const double cx = (ra * dyb - rb * dya) / det, cy = (dxa * rb - dxb * ra) / det;
        TriangleRecord& r = t.At(slot);
        r.corner[0] = a;
        r.corner[1] = b;
        r.corner[2] = p;
        state.Fill(r, slot, cx, cy, (xp - cx) * (xp - cx) + (yp - cy) * (yp - cy));
        last = slot;
        ++made;
        slot = nextSlot(slot);
        if (slot < 0) return -2;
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

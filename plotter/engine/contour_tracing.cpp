// The contour follower: a search along a rectangular spiral for a grid
// segment crossed by a level, then the following of that contour cell by
// cell, each segment followed at most once per level. After every contour
// the search starts a new spiral at the contour's end, in two passes: the
// boundary segments first, then all of them.
//
// The search finds the same segments in the same order as a walk that looks
// at every point of every spiral and every level of every segment, but its
// work grows with the grid and the crossings, not with the square of the
// levels nor with the grid once per contour:
// - each segment keeps the levels that cross it (in the order given), with
//   one visited bit each, and a cursor before which all are visited;
// - the points whose segments have no crossing left to follow are dropped
//   from the search, and the spiral's straight runs skip them.
#include "contour_paths.h"

#include "plot_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace dalvex {

namespace {

// A block of the host's memory for `count` values of T, freed with its
// owner. A block that cannot be had (or whose bytes a 32-bit size cannot
// hold) is the tracer's want of memory.
template <class T>
class HostBlock {
public:
    HostBlock() = default;
    HostBlock(const HostBlock&) = delete;
    HostBlock& operator=(const HostBlock&) = delete;
    ~HostBlock() {
        if (data_ != nullptr) DisposePtr(reinterpret_cast<Ptr>(data_));
    }
    bool Make(int64_t count, bool cleared) {
        const int64_t bytes = std::max<int64_t>(count, 1) * int64_t(sizeof(T));
        if (count < 0 || bytes > INT32_MAX) return false;
        data_ = reinterpret_cast<T*>(NewPtr(Size(bytes)));
        if (data_ != nullptr && cleared) std::memset(data_, 0, size_t(bytes));
        return data_ != nullptr;
    }
    T& operator[](int64_t i) { return data_[i]; }
    const T& operator[](int64_t i) const { return data_[i]; }
    T* Data() { return data_; }
    const T* Data() const { return data_; }

private:
    T* data_ = nullptr;
};

bool TestBit(const HostBlock<uint32_t>& bits, int64_t n) { return (bits[n / 32] >> (n % 32)) & 1u; }
void SetBit(HostBlock<uint32_t>& bits, int64_t n) { bits[n / 32] |= 1u << (n % 32); }

// The points of each row (or column) that the search still has to look at,
// found from a position forward or backward by links that jump over the
// points dropped. Positions run from 1 to the length; 0 and length + 1 are
// stops.
class SearchLines {
public:
    bool Make(int32_t lines, int32_t length) {
        length_ = length;
        const int64_t size = int64_t(lines) * (length + 2);
        return next_.Make(size, false) && previous_.Make(size, false);
    }
    void Set(int32_t line, int32_t p, bool kept) {
        const int64_t at = Base(line) + p;
        next_[at] = kept ? p : p + 1;
        previous_[at] = kept ? p : p - 1;
    }
    void SetStops(int32_t line) {
        next_[Base(line) + length_ + 1] = length_ + 1;
        previous_[Base(line)] = 0;
    }
    void Drop(int32_t line, int32_t p) { Set(line, p, false); }
    // The first kept position in from..to (forward) or from down to `to`
    // (backward), or 0 when there is none.
    int32_t Forward(int32_t line, int32_t from, int32_t to) {
        const int32_t p = Find(next_, Base(line), from);
        return p <= to ? p : 0;
    }
    int32_t Backward(int32_t line, int32_t from, int32_t to) {
        const int32_t p = Find(previous_, Base(line), from);
        return p >= to && p > 0 ? p : 0;
    }

private:
    int64_t Base(int32_t line) const { return int64_t(line - 1) * (length_ + 2); }
    // The end of the chain of links from p, halving the chain on the way.
    static int32_t Find(HostBlock<int32_t>& link, int64_t base, int32_t p) {
        while (link[base + p] != p) {
            link[base + p] = link[base + link[base + p]];
            p = link[base + p];
        }
        return p;
    }

    int32_t length_ = 0;
    HostBlock<int32_t> next_, previous_;
};

int32_t TransferSign(int32_t a, int32_t b) { return b >= 0 ? std::abs(a) : -std::abs(a); }

class ContourTracer {
public:
    ContourTracer(const double* values, int32_t rowLength, int32_t nx, int32_t ny, const double* levels,
                  int32_t levelCount, PlotEngine* engine)
        : values_(values), rowLength_(rowLength), nx_(nx), ny_(ny), cv_(levels), ncv_(levelCount), engine_(engine) {}

    int32_t Run();

private:
    // Point (i, j) is 1-based; segment l of a point runs to (i + 1, j) for
    // l = 1 and to (i, j + 1) for l = 2.
    double Z(int32_t i, int32_t j) const { return values_[(i - 1) + int64_t(j - 1) * rowLength_]; }
    int64_t SegmentOf(int32_t i, int32_t j, int32_t l) const { return 2 * (int64_t(j - 1) * nx_ + (i - 1)) + (l - 1); }
    bool Inside(int32_t i, int32_t j, int32_t l) const { return l == 1 ? i < nx_ : j < ny_; }
    bool NaNSegment(int32_t i, int32_t j, int32_t l) const {
        return std::isnan(Z(i, j)) || std::isnan(l == 1 ? Z(i + 1, j) : Z(i, j + 1));
    }
    // 1 on the first row (column), 2 on the last, 0 inside.
    int32_t Class(int32_t i, int32_t j, int32_t l) const {
        const int32_t other = l == 1 ? j : i;
        if (other == 1) return 1;
        return other >= (l == 1 ? ny_ : nx_) ? 2 : 0;
    }

    bool Prepare();
    void ResetSearch(int32_t pass);
    void Drop(int32_t i, int32_t j) {
        rows_.Drop(j, i);
        columns_.Drop(i, j);
    }
    // The first level, in the order given, that crosses the segment and has
    // not been followed through it; false when none is left.
    bool FirstOpenLevel(int32_t i, int32_t j, int32_t l, int32_t* level);
    // The search at a point: the segment and level a contour starts with.
    bool Examine(int32_t i, int32_t j, int32_t pass, int32_t* l, int32_t* level);
    // The visited bit of a level's crossing of a segment, or -1 when it lies
    // before the segment's cursor (all visited there).
    int64_t BitOf(int32_t i, int32_t j, int32_t l, int32_t level, bool* nan) const;
    bool Visited(int32_t i, int32_t j, int32_t l, int32_t level) const;
    void Visit(int32_t i, int32_t j, int32_t l, int32_t level);

    const double* values_;
    int32_t rowLength_, nx_, ny_;
    const double* cv_;
    int32_t ncv_;
    PlotEngine* engine_;

    // Per segment: the next crossing to look at and the end of its
    // crossings, in the space of the segment's kind. A segment touching a
    // value that is not a number is crossed by every level (the levels in
    // order, bits only); any other by the levels between its ends (their
    // numbers in `levelOf_`, in the order given).
    HostBlock<int32_t> cursor_, end_;
    HostBlock<int32_t> levelOf_;
    HostBlock<uint32_t> visited_, visitedNaN_;
    SearchLines rows_, columns_;
};

bool ContourTracer::Prepare() {
    // The levels that are numbers, by value; a segment is crossed by the
    // levels above its lower end and up to its upper end, a stretch of them.
    HostBlock<int32_t> order;
    HostBlock<double> sorted;
    if (!order.Make(ncv_, false) || !sorted.Make(ncv_, false)) return false;
    int32_t numbers = 0;
    for (int32_t c = 0; c < ncv_; ++c)
        if (!std::isnan(cv_[c])) order[numbers++] = c;
    std::sort(order.Data(), order.Data() + numbers,
              [this](int32_t a, int32_t b) { return cv_[a] < cv_[b] || (cv_[a] == cv_[b] && a < b); });
    bool inOrder = numbers == ncv_;
    for (int32_t r = 0; r < numbers; ++r) {
        sorted[r] = cv_[order[r]];
        inOrder = inOrder && order[r] == r;
    }
    auto above = [&](double z) { return int32_t(std::upper_bound(sorted.Data(), sorted.Data() + numbers, z) - sorted.Data()); };

    const int64_t segments = 2 * int64_t(nx_) * ny_;
    if (segments > INT32_MAX || !cursor_.Make(segments, false) || !end_.Make(segments, false)) return false;
    int64_t crossings = 0, nanCrossings = 0;
    for (int32_t j = 1; j <= ny_; ++j)
        for (int32_t i = 1; i <= nx_; ++i)
            for (int32_t l = 1; l <= 2; ++l) {
                const int64_t s = SegmentOf(i, j, l);
                int64_t* total = &crossings;
                int32_t count = 0;
                if (Inside(i, j, l) && NaNSegment(i, j, l)) {
                    total = &nanCrossings;
                    count = ncv_;
                } else if (Inside(i, j, l)) {
                    const double z1 = Z(i, j), z2 = l == 1 ? Z(i + 1, j) : Z(i, j + 1);
                    count = above(std::fmax(z1, z2)) - above(std::fmin(z1, z2));
                }
                if (*total + count > INT32_MAX) return false;
                cursor_[s] = int32_t(*total);
                *total += count;
                end_[s] = int32_t(*total);
            }
    if (!levelOf_.Make(crossings, false) || !visited_.Make((crossings + 31) / 32, true) ||
        !visitedNaN_.Make((nanCrossings + 31) / 32, true))
        return false;
    for (int32_t j = 1; j <= ny_; ++j)
        for (int32_t i = 1; i <= nx_; ++i)
            for (int32_t l = 1; l <= 2; ++l) {
                const int64_t s = SegmentOf(i, j, l);
                if (cursor_[s] == end_[s] || NaNSegment(i, j, l)) continue;
                const int32_t first = above(std::fmin(Z(i, j), l == 1 ? Z(i + 1, j) : Z(i, j + 1)));
                int32_t* list = levelOf_.Data() + cursor_[s];
                const int32_t count = end_[s] - cursor_[s];
                std::copy(order.Data() + first, order.Data() + first + count, list);
                if (!inOrder) std::sort(list, list + count);
            }
    return rows_.Make(ny_, nx_) && columns_.Make(nx_, ny_);
}

// The points the search of a pass looks at: in pass 0 those with a
// boundary segment still crossed, in pass 1 those with any.
void ContourTracer::ResetSearch(int32_t pass) {
    for (int32_t j = 1; j <= ny_; ++j) rows_.SetStops(j);
    for (int32_t i = 1; i <= nx_; ++i) columns_.SetStops(i);
    for (int32_t j = 1; j <= ny_; ++j)
        for (int32_t i = 1; i <= nx_; ++i) {
            bool kept = false;
            for (int32_t l = 1; l <= 2 && !kept; ++l) {
                if (!Inside(i, j, l) || (pass == 0 && Class(i, j, l) == 0)) continue;
                const int64_t s = SegmentOf(i, j, l);
                kept = cursor_[s] < end_[s];
            }
            rows_.Set(j, i, kept);
            columns_.Set(i, j, kept);
        }
}

bool ContourTracer::FirstOpenLevel(int32_t i, int32_t j, int32_t l, int32_t* level) {
    const int64_t s = SegmentOf(i, j, l);
    const bool nan = NaNSegment(i, j, l);
    const HostBlock<uint32_t>& bits = nan ? visitedNaN_ : visited_;
    int32_t p = cursor_[s];
    const int32_t end = end_[s];
    while (p < end && TestBit(bits, p)) ++p;
    cursor_[s] = p;
    if (p == end) return false;
    *level = nan ? ncv_ - (end - p) : levelOf_[p];
    return true;
}

bool ContourTracer::Examine(int32_t i, int32_t j, int32_t pass, int32_t* l, int32_t* level) {
    for (*l = 1; *l <= 2; ++*l) {
        if (!Inside(i, j, *l) || (pass == 0 && Class(i, j, *l) == 0)) continue;
        if (FirstOpenLevel(i, j, *l, level)) return true;
    }
    return false;
}

int64_t ContourTracer::BitOf(int32_t i, int32_t j, int32_t l, int32_t level, bool* nan) const {
    const int64_t s = SegmentOf(i, j, l);
    *nan = NaNSegment(i, j, l);
    if (*nan) {
        const int64_t bit = int64_t(end_[s]) - ncv_ + level;
        return bit >= cursor_[s] ? bit : -1;
    }
    const int32_t* first = levelOf_.Data() + cursor_[s];
    const int32_t* last = levelOf_.Data() + end_[s];
    const int32_t* at = std::lower_bound(first, last, level);
    return at != last && *at == level ? at - levelOf_.Data() : -1;
}

bool ContourTracer::Visited(int32_t i, int32_t j, int32_t l, int32_t level) const {
    bool nan = false;
    const int64_t bit = BitOf(i, j, l, level, &nan);
    return bit < 0 || TestBit(nan ? visitedNaN_ : visited_, bit);
}

void ContourTracer::Visit(int32_t i, int32_t j, int32_t l, int32_t level) {
    bool nan = false;
    const int64_t bit = BitOf(i, j, l, level, &nan);
    if (bit >= 0) SetBit(nan ? visitedNaN_ : visited_, bit);
}

int32_t ContourTracer::Run() {
    if (nx_ < 2 || ny_ < 2 || ncv_ <= 0) return 0;
    if (!Prepare()) return -1;

    // 1-based tables kept in arrays with an unused slot 0.
    const int32_t l1[5] = {0, nx_, ny_, -1, -1};
    const int32_t i3[7] = {0, 1, 0, 0, 1, 1, 0};
    int32_t l2[5] = {0, 0, 0, 0, 0};
    int32_t ij[3] = {0, 1, 1};
    double t[5] = {0, 0, 0, 0, 0};
    int32_t icur = 1, jcur = 1, pass = 0;
    int32_t idir = 0, nxidir = 0, k = 0, l = 0;
    int32_t c = 0, e = 0, code = 0;
    const double* cv = cv_;
    ResetSearch(pass);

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
    if (Examine(ij[1], ij[2], pass, &l, &c)) {
        const double z1 = Z(ij[1], ij[2]);
        const double z2 = l == 1 ? Z(ij[1] + 1, ij[2]) : Z(ij[1], ij[2] + 1);
        e = Class(ij[1], ij[2], l) == 1 ? l : l + 2;
        code = 2 + pass;
        t[e] = (std::isnan(z1) || std::isnan(z2)) ? NAN : (cv[c] - z1) / (z2 - z1);
        goto emit;
    }
    Drop(ij[1], ij[2]);
    // Along the spiral.
    l = (idir % 2) + 1;
    ij[l] = TransferSign(ij[l], l1[k]);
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
        // The points up to the bound are looked at one after the other;
        // those dropped from the search would show nothing, so the run goes
        // straight to the first one kept, or to the bound.
        if (ij[l] + 1 <= l2[k]) {
            const int32_t line = std::abs(ij[3 - l]);
            SearchLines& lines = l == 1 ? rows_ : columns_;
            const int32_t found = k <= 2 ? lines.Forward(line, ij[l] + 1, l2[k])
                                         : -lines.Backward(line, -(ij[l] + 1), -l2[k]);
            if (found != 0) {
                ij[l] = found;
                goto examine;
            }
            ij[l] = l2[k];
            ij[1] = std::abs(ij[1]);
            ij[2] = std::abs(ij[2]);
            ij[l] = TransferSign(ij[l], l1[k]);
            continue;
        }
        ij[l] += 1;
        l2[k] = ij[l];
        idir = nxidir;
        goto turn;
    }

emit:
    for (;;) {
        const double x = l == 1 ? ij[1] + t[e] : double(ij[1]);
        const double y = l == 2 ? ij[2] + t[e] : double(ij[2]);
        Visit(ij[1], ij[2], l, c);
        if (int32_t result = StoreContourPoint(x, y, std::isnan(t[e]) ? 7 : code, c, engine_)) return result;
        if (code >= 4) {
            icur = ij[1];
            jcur = ij[2];
            goto restart;
        }
        // Into the next cell: (i, j) becomes its lower corner.
        if (e >= 3) {
            ij[1] -= i3[e];
            ij[2] -= i3[e + 2];
        }
        int32_t count = 1, last = 0;
        bool nanEdge = false;
        for (int32_t edge = 1; edge <= 4; ++edge) {
            if (edge == e) continue;
            t[edge] = NAN;
            double z1 = Z(ij[1] + i3[edge], ij[2] + i3[edge + 1]);
            double z2 = Z(ij[1] + i3[edge + 1], ij[2] + i3[edge + 2]);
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
            // No way out of the cell: the path ends here.
            if (ContourPathStore* store = engine_ != nullptr ? engine_->contourPaths : nullptr) store->EndPath(2);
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
        if (Visited(ij[1], ij[2], l, c))
            code = 5;
        else if (Class(ij[1], ij[2], l) != 0)
            code = 4;
        e = exit + 2;
        if (e > 4) e -= 4;
        t[e] = t[exit];
    }

passEnd:
    if (pass == 0) {
        pass = 1;
        ResetSearch(pass);
        goto spiral;
    }
    return 0;
}

}  // namespace

int32_t TraceContours(const double* values, int32_t rowLength, int32_t nx, int32_t ny, const double* levels,
                      int32_t levelCount, PlotEngine* engine) {
    ContourTracer tracer(values, rowLength, nx, ny, levels, levelCount, engine);
    return tracer.Run();
}

}  // namespace dalvex

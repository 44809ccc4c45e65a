/*
 * Keeps an area of pixels as a flat list of rectangles and combines it with others by set
 * operations. Adding and subtracting both work by cutting rectangles into the pieces that lie
 * outside another, while intersecting takes overlaps pair by pair. Each of these keeps the list
 * disjoint and free of empty rectangles, and an empty list is the empty area. The list is in no
 * particular order, so row queries sort what they find.
 */
#include <gfx/region.h>

#include <algorithm>

namespace gfx {

namespace {

// The parts of a that lie outside b: at most four rectangles.
void Cut(const Rect& a, const Rect& b, std::vector<Rect>& out) {
    Rect i = a.Intersect(b);
    if (i.Empty()) {
        out.push_back(a);
        return;
    }
    // The bands above and below take the full width and the side pieces only the rows between, so
    // no two pieces overlap. Cutting 3..6 squared out of 0..10 squared leaves rows 0..3 and 6..10
    // whole, and columns 0..3 and 6..10 of rows 3..6.
    if (a.top < i.top) out.push_back({a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom) out.push_back({a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left) out.push_back({a.left, i.top, i.left, i.bottom});
    if (i.right < a.right) out.push_back({i.right, i.top, a.right, i.bottom});
}

}  // namespace

Rect Region::Bounds() const {
    if (rects_.empty()) return {};
    Rect b = rects_.front();
    for (const Rect& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::Contains(int x, int y) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& r) { return r.Contains(x, y); });
}

void Region::Add(const Rect& r) {
    if (r.Empty()) return;
    // Only the parts of r not covered yet are added, so the rectangles stay
    // disjoint.
    std::vector<Rect> pieces{r};
    for (const Rect& have : rects_) {
        std::vector<Rect> next;
        for (const Rect& p : pieces) Cut(p, have, next);
        pieces.swap(next);
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::Subtract(const Rect& r) {
    if (r.Empty()) return;
    std::vector<Rect> next;
    for (const Rect& have : rects_) Cut(have, r, next);
    rects_.swap(next);
}

void Region::IntersectWith(const Rect& r) {
    std::vector<Rect> next;
    for (const Rect& have : rects_) {
        Rect i = have.Intersect(r);
        if (!i.Empty()) next.push_back(i);
    }
    rects_.swap(next);
}

void Region::IntersectWith(const Region& other) {
    std::vector<Rect> next;
    for (const Rect& a : rects_)
        for (const Rect& b : other.rects_) {
            // Both lists are disjoint, so the overlaps of their pairs are too and need no cutting.
            Rect i = a.Intersect(b);
            if (!i.Empty()) next.push_back(i);
        }
    rects_.swap(next);
}

void Region::Offset(int dx, int dy) {
    for (Rect& r : rects_) r = r.Offset(dx, dy);
}

std::vector<std::pair<int, int>> Region::RowRuns(int y) const {
    std::vector<std::pair<int, int>> runs;
    for (const Rect& r : rects_)
        if (y >= r.top && y < r.bottom) runs.push_back({r.left, r.right});
    // Runs come out left to right without overlap, but touching ones are not joined: 0..3 and 3..5
    // stay two.
    std::sort(runs.begin(), runs.end());
    return runs;
}

}  // namespace gfx

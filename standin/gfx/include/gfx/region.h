// Regions: unions of rectangles, kept as disjoint rectangles, for clipping
// and for the areas of windows that wait to be painted.
#pragma once

#include <gfx/surface.h>

#include <vector>

namespace gfx {

class Region {
public:
    Region() = default;
    explicit Region(const Rect& r) { Add(r); }

    bool Empty() const { return rects_.empty(); }
    // 0 empty, 1 one rectangle, 2 more.
    int Complexity() const { return rects_.empty() ? 0 : rects_.size() == 1 ? 1 : 2; }
    Rect Bounds() const;
    bool Contains(int x, int y) const;
    const std::vector<Rect>& Rects() const { return rects_; }

    void Add(const Rect& r);       // union
    void Subtract(const Rect& r);
    void IntersectWith(const Rect& r);
    void IntersectWith(const Region& other);
    void Offset(int dx, int dy);
    void Clear() { rects_.clear(); }

    // The columns of row y inside the region, as [left, right) runs in
    // order.
    std::vector<std::pair<int, int>> RowRuns(int y) const;

    friend bool operator==(const Region&, const Region&) = default;

private:
    std::vector<Rect> rects_;  // disjoint
};

}  // namespace gfx

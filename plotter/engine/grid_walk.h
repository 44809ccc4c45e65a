// The order in which the wire-frame grid is handed over, nearest first:
// one routine for every walker, chosen by the quarter (or eighth) turn of
// phi, the side of theta and the line family. It only says which grid
// points are joined and in which order; projecting them and drawing is the
// engine's business.
#pragma once

#include <cmath>
#include <cstdint>

namespace dalvex {

enum class WalkFamily : uint8_t {
    XLines,  // segments joining neighbouring columns of one row
    YLines,  // segments joining neighbouring rows of one column
    Mesh,    // both, interleaved
};

struct GridPoint {
    int32_t column;
    int32_t row;
    bool operator==(const GridPoint&) const = default;
};

// The quarter turn and eighth turn of phi (phi 360 walks as 0), and whether
// theta looks from the inside (90 < theta < 270, the bounds themselves are
// outside).
inline int32_t WalkQuadrant(double phi) {
    const int32_t k = int32_t(std::floor(std::fmod(phi, 360.0) / 90.0));
    return ((k % 4) + 4) % 4;
}
inline int32_t WalkOctant(double phi) {
    const int32_t j = int32_t(std::floor(std::fmod(phi, 360.0) / 45.0));
    return ((j % 8) + 8) % 8;
}
inline bool WalkInside(double theta) { return theta > 90.0 && theta < 270.0; }

namespace walk_detail {

// How a turned coordinate runs over the grid: along columns or rows, and in
// which direction.
struct AxisRun {
    bool columns;
    int32_t direction;  // +1 with the index, -1 against it
};

// X' and Y' of the quarter turn k: x, y / -y, x / -x, -y / y, -x.
inline AxisRun TurnedX(int32_t k) {
    static constexpr AxisRun runs[4] = {{true, 1}, {false, -1}, {true, -1}, {false, 1}};
    return runs[k & 3];
}
inline AxisRun TurnedY(int32_t k) {
    static constexpr AxisRun runs[4] = {{false, 1}, {true, 1}, {false, -1}, {true, -1}};
    return runs[k & 3];
}

}  // namespace walk_detail

// Calls segment(first, second) for every segment of the family in near-to-
// far order and, for the mesh, outerLine(index) at the top of every outer
// line. `turn` is the quadrant for the line families and the octant for the
// mesh. Outside, lines go in increasing order of their constant coordinate
// and points in increasing order of the other; inside, both decrease.
template <class Segment, class OuterLine>
void WalkGridOrder(WalkFamily family, int32_t turn, bool inside, int32_t columns, int32_t rows, Segment&& segment,
                   OuterLine&& outerLine) {
    using walk_detail::AxisRun;
    const int32_t quadrant = family == WalkFamily::Mesh ? (turn & 7) / 2 : (turn & 3);
    AxisRun across = walk_detail::TurnedX(quadrant);  // along a line
    AxisRun outer = walk_detail::TurnedY(quadrant);   // from line to line
    if (family == WalkFamily::Mesh && (turn & 1) != 0) {
        const AxisRun t = across;
        across = outer;
        outer = t;
    }
    if (inside) {
        across.direction = -across.direction;
        outer.direction = -outer.direction;
    }
    const int32_t outerCount = outer.columns ? columns : rows;
    const int32_t innerCount = across.columns ? columns : rows;
    auto point = [&](int32_t o, int32_t i) {
        const int32_t oi = outer.direction > 0 ? o : outerCount - 1 - o;
        const int32_t ii = across.direction > 0 ? i : innerCount - 1 - i;
        return outer.columns ? GridPoint{oi, ii} : GridPoint{ii, oi};
    };
    // A family whose segments run along the outer lines is walked as
    // polylines; one whose segments join neighbouring outer lines as bands.
    bool lines = true, bands = true;
    if (family == WalkFamily::XLines) {
        lines = !outer.columns;
        bands = !lines;
    } else if (family == WalkFamily::YLines) {
        lines = outer.columns;
        bands = !lines;
    }
    for (int32_t o = 0; o < outerCount; ++o) {
        if (family == WalkFamily::Mesh) outerLine(o);
        if (lines)
            for (int32_t i = 1; i < innerCount; ++i) segment(point(o, i - 1), point(o, i));
        if (bands && o + 1 < outerCount)
            for (int32_t i = 0; i < innerCount; ++i) segment(point(o, i), point(o + 1, i));
    }
}

}  // namespace dalvex

// The contour levels worth following: of many levels, those whose lines a
// picture can tell apart. Two levels between which no value of the grid
// lies cross the same grid edges; where on every such edge they cross less
// than a pixel apart, their lines lie within a pixel of each other all
// along, and the second is left to the first.
#include "contour_paths.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace dalvex {

namespace {

// The smallest slope (Z per pixel) of the edges that cross each gap between
// two neighbouring grid values: gap k holds the levels above k of the
// sorted values and at most the next one. An edge from lo to hi is crossed
// by the levels c with lo < c <= hi (as the tracer counts a crossing), that
// is by the gaps from the count of values up to lo to one short of the
// count of values up to hi. The edges are taken from the shallowest up, and
// each gap keeps the first slope that reaches it.
std::vector<double> GapSlopes(const double* values, int32_t nx, int32_t ny, const std::vector<double>& sorted,
                              double cellX, double cellY) {
    struct Edge {
        double slope;
        int32_t from, to;
    };
    std::vector<Edge> edges;
    auto gapsUpTo = [&](double v) { return int32_t(std::upper_bound(sorted.begin(), sorted.end(), v) - sorted.begin()); };
    auto add = [&](double a, double b, double length) {
        if (!std::isfinite(a) || !std::isfinite(b) || a == b) return;
        const double lo = std::min(a, b), hi = std::max(a, b);
        const int32_t from = gapsUpTo(lo), to = gapsUpTo(hi) - 1;
        if (from <= to) edges.push_back({(hi - lo) / length, from, to});
    };
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i) {
            const double z = values[int64_t(j) * nx + i];
            if (i + 1 < nx) add(z, values[int64_t(j) * nx + i + 1], cellX);
            if (j + 1 < ny) add(z, values[int64_t(j + 1) * nx + i], cellY);
        }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.slope < b.slope; });
    const int32_t gaps = int32_t(sorted.size()) + 1;
    std::vector<double> slope(size_t(gaps), INFINITY);
    // The next gap from each one on without its slope yet.
    std::vector<int32_t> next(size_t(gaps) + 1);
    std::iota(next.begin(), next.end(), 0);
    auto open = [&](int32_t k) {
        int32_t root = k;
        while (next[size_t(root)] != root) root = next[size_t(root)];
        while (next[size_t(k)] != root) {
            const int32_t up = next[size_t(k)];
            next[size_t(k)] = root;
            k = up;
        }
        return root;
    };
    for (const Edge& e : edges)
        for (int32_t k = open(e.from); k <= e.to; k = open(k)) {
            slope[size_t(k)] = e.slope;
            next[size_t(k)] = k + 1;
        }
    return slope;
}

}  // namespace

int32_t KeepLevelsApart(double* levels, int32_t count, const double* values, int32_t nx, int32_t ny, double cellX,
                        double cellY) {
    if (count <= kLevelsAlwaysTraced || !(cellX > 0) || !(cellY > 0) || nx < 1 || ny < 1) return count;
    std::vector<double> sorted;
    sorted.reserve(size_t(nx) * size_t(ny));
    for (int64_t i = 0; i < int64_t(nx) * ny; ++i)
        if (std::isfinite(values[i])) sorted.push_back(values[i]);
    std::sort(sorted.begin(), sorted.end());
    const std::vector<double> slope = GapSlopes(values, nx, ny, sorted, cellX, cellY);

    // The levels from the lowest up (a level that is not a number crosses
    // nothing and is kept as it is).
    std::vector<int32_t> order;
    for (int32_t i = 0; i < count; ++i)
        if (!std::isnan(levels[i])) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return levels[a] < levels[b]; });
    std::vector<bool> kept(size_t(count), true);
    int32_t first = -1, firstGap = -1;
    for (int32_t i : order) {
        const int32_t gap = int32_t(std::lower_bound(sorted.begin(), sorted.end(), levels[i]) - sorted.begin());
        if (first >= 0 && gap == firstGap && levels[i] - levels[first] < slope[size_t(gap)]) {
            kept[size_t(i)] = false;
            continue;
        }
        first = i;
        firstGap = gap;
    }
    // The kept levels in the order given, so that their lines are drawn in
    // that order.
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        if (kept[size_t(i)]) levels[n++] = levels[i];
    return n;
}

}  // namespace dalvex

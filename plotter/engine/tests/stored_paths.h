// The paths of a contour path store read back, record by record, and the
// fields contourpy traced (fixtures/contour_fields.txt), for the contour
// tests to compare.
#pragma once

#include "contour_paths.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace dalvex_test {

struct StoredPoint {
    double x, y;
};

struct StoredPath {
    int32_t level;
    int32_t endFlag;
    std::vector<StoredPoint> points;
    // Level, end and every coordinate bit for bit (NaN included).
    bool SameAs(const StoredPath& o) const {
        return level == o.level && endFlag == o.endFlag && points.size() == o.points.size() &&
               (points.empty() || std::memcmp(points.data(), o.points.data(), points.size() * sizeof(StoredPoint)) == 0);
    }
};

inline std::vector<StoredPath> StoredPaths(const dalvex::ContourPathStore& store) {
    std::vector<StoredPath> out;
    for (int32_t p = 0; p <= store.LastPathIndex(); ++p) {
        StoredPath path{store.GetPathLevel(p), store.PathEndFlag(p), {}};
        double x = 0, y = 0;
        for (int32_t i = 0; store.GetPoint(p, i, &x, &y) == 0; ++i) path.points.push_back({x, y});
        out.push_back(path);
    }
    return out;
}

// One field of the fixture: nx × ny values row after row, its levels, and
// per level contourpy's lines (0-based grid coordinates).
struct TracedField {
    int32_t nx = 0, ny = 0;
    std::vector<double> z, levels;
    struct Line {
        bool closed;
        std::vector<StoredPoint> points;
    };
    std::vector<std::vector<Line>> lines;  // per level
};

// The fields of the fixture file; empty when it cannot be read whole.
inline std::vector<TracedField> ReadTracedFields() {
    std::ifstream in(std::string(ORVIK_SOURCE_DIR) + "/plotter/engine/tests/fixtures/contour_fields.txt");
    std::vector<TracedField> fields;
    std::string word;
    while (in >> word && word == "field") {
        TracedField f;
        size_t levels = 0;
        in >> f.nx >> f.ny >> levels;
        f.z.resize(size_t(f.nx) * size_t(f.ny));
        f.levels.resize(levels);
        for (double& v : f.z) in >> v;
        for (double& v : f.levels) in >> v;
        for (size_t l = 0; l < levels; ++l) {
            size_t count = 0;
            if (!(in >> word >> count) || word != "lines") return {};
            std::vector<TracedField::Line> lines(count);
            for (TracedField::Line& line : lines) {
                size_t points = 0;
                if (!(in >> word >> line.closed >> points) || word != "line") return {};
                line.points.resize(points);
                for (StoredPoint& q : line.points) in >> q.x >> q.y;
            }
            f.lines.push_back(std::move(lines));
        }
        if (!in) return {};
        fields.push_back(std::move(f));
    }
    return in.eof() ? fields : std::vector<TracedField>{};
}

}  // namespace dalvex_test

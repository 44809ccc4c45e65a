// The contour lines of a contour plot: the tracer that follows every level
// through the normalised grid, and the store of the paths it produces (points
// in 1-based grid coordinates, each path tagged with its level's index).
// Also the wall-grid level list node: the Z values of the lines across the
// far walls, a list apart from the contour-plot levels.
#pragma once

#include <orvik_host.h>

#include <cmath>
#include <cstdint>

namespace dalvex {

class PlotEngine;

// One wall-grid level; deleting a node deletes the chain after it. A level
// made as a step of the Z range also keeps its place in the range (0 at
// the Z minimum, 1 at the maximum), which its value in data units cannot
// hold for a range of a few steps of the smallest double; NaN otherwise.
struct ContourLevelNode {
    double level = 0;
    double share = NAN;
    ContourLevelNode* next = nullptr;
    ~ContourLevelNode() { delete next; }
};

struct ContourPathRecord {
    int32_t valueCount;  // two per point
    int32_t firstValue;  // index into the point block
    int32_t levelKey;
    int32_t endFlag;  // 0 open, 1 closed, 2 ended on the boundary or split
};

class ContourPathStore {
public:
    ContourPathStore() = default;
    ~ContourPathStore();
    ContourPathStore(const ContourPathStore&) = delete;
    ContourPathStore& operator=(const ContourPathStore&) = delete;

    int32_t Init();
    int32_t BeginPath(int32_t levelKey);
    int32_t AddPoint(double x, double y);
    void EndPath(int32_t endFlag);
    int32_t GetPoint(int32_t path, int32_t index, double* x, double* y) const;
    int32_t GetPathLevel(int32_t path) const;
    int32_t LastPathIndex() const { return currentPath; }

    // For the drawing and the tests.
    int32_t PathPointCount(int32_t path) const;
    int32_t PathEndFlag(int32_t path) const;
    int32_t PointCapacity() const { return pointCapacity; }
    int32_t HighestLevelKey() const { return highestKey; }
    int32_t LastError() const { return memoryError; }

private:
    ContourPathRecord* Records() const { return reinterpret_cast<ContourPathRecord*>(*pathBlock); }
    double* Values() const { return reinterpret_cast<double*>(*pointBlock); }

    int32_t currentPath = -1;
    int32_t pathCapacity = 40;
    int32_t valueCount = 0;
    int32_t pointCapacity = 250;
    int32_t pointCount = 0;
    int32_t highestKey = -1;
    Handle pointBlock = nullptr;
    Handle pathBlock = nullptr;
    int32_t memoryError = 0;
};

// Hands one traced point to the engine's path store. Codes: 2 and 3 begin a
// path, 1 continues it, 4 ends it on the boundary, 5 closes it, 7 splits it
// at a crossing that is not a number.
int32_t StoreContourPoint(double x, double y, int32_t code, int32_t level, PlotEngine* engine);

// Follows every level through the grid (values row after row, rowLength per
// row, nx by ny points). 0 when done, -1 without memory for its working
// blocks, else the store's first failure.
int32_t TraceContours(const double* values, int32_t rowLength, int32_t nx, int32_t ny, const double* levels,
                      int32_t levelCount, PlotEngine* engine);

// Up to this many contour levels are followed as given; of more, only
// those whose lines lie a pixel or more apart somewhere (KeepLevelsApart).
constexpr int32_t kLevelsAlwaysTraced = 256;

// Of `count` levels (in the values' units), those a picture can tell apart
// on the nx by ny grid of values (row after row) whose cells are at most
// cellX by cellY pixels across: a level is left out when no grid value lies
// between it and a lower level kept and, on every grid edge both cross,
// they cross less than a pixel apart, so that its lines lie within a pixel
// of that level's. The levels kept stay in their order at the front of the
// array; answers their count (all of them up to kLevelsAlwaysTraced, or
// without cells of a size).
int32_t KeepLevelsApart(double* levels, int32_t count, const double* values, int32_t nx, int32_t ny, double cellX,
                        double cellY);

}  // namespace dalvex

// The triangles of a triangulated plot: the Delaunay triangulation of
// scattered points, kept in two growable arrays in host blocks.
#pragma once

#include "data_source.h"

#include <orvik_host.h>

#include <cstdint>

namespace dalvex {

// One triangle: its corners (point indices, corner0 -1 while not filled),
// its circumcircle in the plane and the next record of the list.
struct TriangleRecord {
    int32_t corner[3];
    double cx, cy, r2;
    int32_t next;
};

// Triangle records in one relocatable host block. Record 0 heads the list:
// the live triangles first, then the free records, reused before new ones.
class TriangleArray {
public:
    DALVEX_HOST_ALLOCATED
    explicit TriangleArray(int32_t count);
    ~TriangleArray();
    TriangleArray(const TriangleArray&) = delete;
    TriangleArray& operator=(const TriangleArray&) = delete;

    bool Valid() const { return block_ != nullptr && error_ == 0; }
    // A new empty record; its index, or the host's memory error (negative)
    // when the block cannot grow.
    int32_t AppendTriangleRecord();
    // A new record linked after record k.
    int32_t AppendTriangleAfter(int32_t k);
    TriangleRecord& At(int32_t i) { return reinterpret_cast<TriangleRecord*>(*block_)[i]; }
    const TriangleRecord& At(int32_t i) const { return reinterpret_cast<const TriangleRecord*>(*block_)[i]; }
    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    void Reset() { count_ = 0; }

private:
    Handle block_ = nullptr;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
    int32_t error_ = 0;
};

// One edge of the boundary of the cavity a new point opens.
struct EdgeNode {
    int32_t a, b, next;
};

// Edge nodes in one relocatable host block; node 0 heads the list.
class EdgeArray {
public:
    DALVEX_HOST_ALLOCATED
    explicit EdgeArray(int32_t count);
    ~EdgeArray();
    EdgeArray(const EdgeArray&) = delete;
    EdgeArray& operator=(const EdgeArray&) = delete;

    bool Valid() const { return block_ != nullptr && error_ == 0; }
    // A new node; its index, or the host's memory error (negative).
    int32_t AppendEdgeNode();
    EdgeNode& At(int32_t i) { return reinterpret_cast<EdgeNode*>(*block_)[i]; }
    int32_t Count() const { return count_; }

private:
    Handle block_ = nullptr;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
    int32_t error_ = 0;
};

class TriangulatedSurfaceBase {
public:
    DALVEX_HOST_ALLOCATED
    TriangulatedSurfaceBase();
    ~TriangulatedSurfaceBase();
    TriangulatedSurfaceBase(const TriangulatedSurfaceBase&) = delete;
    TriangulatedSurfaceBase& operator=(const TriangulatedSurfaceBase&) = delete;

    virtual void Reserved0(int32_t, int32_t) {}
    virtual void Reserved1() {}
    virtual int32_t Reserved2() { return 0; }
    virtual double Reserved3(double, double) { return 0.0; }

    int32_t n = 0;
    double xMin = -5, xMax = 5, yMin = -5, yMax = 5, zMin = -1, zMax = 1;
    double tolerance = 0;
    int32_t* active = nullptr;  // owned, n + 3 flags
    int32_t pointCountWithEnclosing = 0;
    int32_t liveCount = 0;
};

class TriangulatedSurface final : public TriangulatedSurfaceBase {
public:
    DALVEX_HOST_ALLOCATED
    TriangulatedSurface();
    ~TriangulatedSurface();

    void Reserved0(int32_t, int32_t) override {}
    void Reserved1() override {}
    int32_t Reserved2() override { return 0; }
    double Reserved3(double, double) override { return 0.0; }

    // Prepares the triangulation of the source's points: the active flags,
    // the enclosing triangle and the jitter, written back into the source.
    // 0; 1 when the triangle array cannot be made; -2 for fewer than 4 points
    // or without memory.
    int32_t Triangulate(DataSource* source);
    // Set by Triangulate when the source had fewer than 4 points: the -2 is
    // then no want of memory, only a source too small for triangles.
    int32_t tooFewPoints = 0;
    // Inserts every active point in index order. 0, the host's memory error,
    // or -2 when the lists are inconsistent.
    int32_t InsertDelaunayPoint();

    double PointX(int32_t i) const;
    double PointY(int32_t i) const;
    double PointCoordinate(int32_t i, int32_t axis) const;
    void SetPointCoordinate(int32_t i, int32_t axis, double value);

    // The live triangles whose corners are all data points, three corners
    // each, in list order.
    int32_t DataTriangleCount() const;

    // Triangles given as rows of point indices instead of a triangulation:
    // room for `count` records over the source's points, all of them
    // active. 0, or -2 without memory.
    int32_t BeginGivenTriangles(DataSource* dataSource, int32_t count);
    // One given triangle. 0, or -2 when it cannot be stored.
    int32_t AddGivenTriangle(int32_t a, int32_t b, int32_t c);
    // The records of the live triangles in list order (the given ones in
    // the order they were added), whichever corners they have.
    template <class F>
    void ForEachLiveRecord(F f) const {
        if (triangles == nullptr) return;
        if (given) {
            for (int32_t i = 0; i < triangles->Count(); ++i) f(i);
            return;
        }
        for (int32_t k = 0, cur = 0; k < liveCount; ++k) {
            cur = triangles->At(cur).next;
            if (cur <= 0 || cur >= triangles->Count()) return;
            f(cur);
        }
    }
    // Whether a corner is a data point (not one of the enclosing triangle).
    bool IsDataPoint(int32_t i) const { return i >= 0 && i < n; }
    int32_t given = 0;  // the triangles came as rows, not from the triangulation

    double xMargin = 1.0, yMargin = 1.0;
    double boxMax[3] = {0, 0, 0};
    double boxMin[3] = {0, 0, 0};
    double slopeX = 0, slopeY = 0;
    TriangleArray* triangles = nullptr;  // owned
    EdgeArray* edges = nullptr;          // owned
    double enclosing[3][3] = {};         // x, y, z of vertices n, n+1, n+2
    DataSource* source = nullptr;        // not owned

private:
    // One point into the triangulation; `insertion` is what the insertion
    // keeps beside the arrays.
    int32_t InsertPoint(int32_t p, void* insertion);
};

// The pseudo-random sequence of the jitter: the same on every build.
class JitterGenerator {
public:
    explicit JitterGenerator(uint32_t seed) : state_(seed) {}
    static constexpr int32_t kMax = 32767;
    int32_t Next() {
        state_ = state_ * 1103515245u + 12345u;
        return int32_t((state_ >> 16) & 0x7fff);
    }

private:
    uint32_t state_;
};

}  // namespace dalvex

// The contour path store, the wall-grid level list, and the door through
// which the follower (contour_tracing.cpp) hands each point to the store.
#include "contour_paths.h"

#include "drawing_helpers.h"
#include "device_numbers.h"
#include "engine_context.h"
#include "plot_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace dalvex {

// ---- path store ----

namespace {

// The blocks start with room for 250 points and 40 paths, and grow by half
// their size (at least by these steps), so that a store of n points is
// copied a bounded number of times, not n / 100 times.
constexpr int32_t kPointStep = 100;
constexpr int32_t kPathStep = 40;
constexpr int32_t kPointBytes = 16;

// The capacity after growing, or -1 when its bytes are past a block's size.
int32_t Grown(int32_t capacity, int32_t step, int32_t bytesEach) {
    const int64_t grown = int64_t(capacity) + std::max<int64_t>(step, capacity / 2);
    return grown * bytesEach <= INT32_MAX ? int32_t(grown) : -1;
}

}  // namespace

ContourPathStore::~ContourPathStore() {
    if (pointBlock) DisposeHandle(pointBlock);
    if (pathBlock) DisposeHandle(pathBlock);
}

int32_t ContourPathStore::Init() {
    pointBlock = NewClearedHandle(250 * kPointBytes);
    if (!pointBlock) return 1;
    pathBlock = NewClearedHandle(40 * int32_t(sizeof(ContourPathRecord)));
    if (!pathBlock) {
        DisposeHandle(pointBlock);
        pointBlock = nullptr;
        return 1;
    }
    pointCount = 0;
    return 0;
}

int32_t ContourPathStore::BeginPath(int32_t levelKey) {
    if (!pathBlock) return -1;
    if (currentPath >= 0 && Records()[currentPath].valueCount == 0) {
        Records()[currentPath].levelKey = levelKey < 0 ? highestKey + 1 : levelKey;
        if (Records()[currentPath].levelKey > highestKey) highestKey = Records()[currentPath].levelKey;
        return 0;
    }
    const int32_t next = currentPath + 1;
    if (next >= pathCapacity) {
        const int32_t grown = Grown(pathCapacity, kPathStep, int32_t(sizeof(ContourPathRecord)));
        int32_t err = memFullErr;
        if (grown > 0) {
            SetHandleSize(pathBlock, grown * int32_t(sizeof(ContourPathRecord)));
            err = MemError();
        }
        if (err != 0) {
            memoryError = err;
            return -1;
        }
        pathCapacity = grown;
    }
    currentPath = next;
    ContourPathRecord& r = Records()[currentPath];
    r.firstValue = valueCount;
    r.valueCount = 0;
    r.levelKey = levelKey < 0 ? highestKey + 1 : levelKey;
    r.endFlag = 0;
    if (r.levelKey > highestKey) highestKey = r.levelKey;
    return 0;
}

int32_t ContourPathStore::AddPoint(double x, double y) {
    if (memoryError != 0 || currentPath < 0 || !pointBlock) return -1;
    double* v = Values();
    v[valueCount] = x;
    v[valueCount + 1] = y;
    Records()[currentPath].valueCount += 2;
    valueCount += 2;
    pointCount += 1;
    // Room for the next point is made before it arrives.
    if (pointCount + 4 >= pointCapacity) {
        const int32_t grown = Grown(pointCapacity, kPointStep, kPointBytes);
        int32_t err = memFullErr;
        if (grown > 0) {
            SetHandleSize(pointBlock, grown * kPointBytes);
            err = MemError();
        }
        if (err == 0)
            pointCapacity = grown;
        else
            memoryError = err;
    }
    return memoryError;
}

void ContourPathStore::EndPath(int32_t endFlag) {
    if (currentPath >= 0) Records()[currentPath].endFlag = endFlag;
}

int32_t ContourPathStore::GetPoint(int32_t path, int32_t index, double* x, double* y) const {
    if (path < 0 || path > currentPath) return -1;
    const ContourPathRecord& r = Records()[path];
    if (index < 0 || index * 2 >= r.valueCount) return -2;
    *x = Values()[r.firstValue + index * 2];
    *y = Values()[r.firstValue + index * 2 + 1];
    return 0;
}

int32_t ContourPathStore::GetPathLevel(int32_t path) const {
    if (path < 0 || path > currentPath) return -1;
    return Records()[path].levelKey;
}

int32_t ContourPathStore::PathPointCount(int32_t path) const {
    if (path < 0 || path > currentPath) return -1;
    return Records()[path].valueCount / 2;
}

int32_t ContourPathStore::PathEndFlag(int32_t path) const {
    if (path < 0 || path > currentPath) return -1;
    return Records()[path].endFlag;
}

// ---- wall-grid levels ----

int32_t PlotEngine::AddContourLevel(double level, double share) {
    ContourLevelNode* last = nullptr;
    for (ContourLevelNode* n = wallLevels; n; n = n->next) {
        // Levels of a range of a few subnormal steps are told apart by their
        // places in it.
        const bool shares = !std::isnan(share) && !std::isnan(n->share);
        const double a = shares ? n->share : n->level, b = shares ? share : level;
        if (!(a < b) && !(a > b)) return 0;
        last = n;
    }
    ContourLevelNode* node = new (std::nothrow) ContourLevelNode;
    if (!node) return last ? -1 : 1;
    node->level = level;
    node->share = share;
    if (last)
        last->next = node;
    else
        wallLevels = node;
    return 0;
}

void PlotEngine::DeleteContourLevels() {
    delete wallLevels;
    wallLevels = nullptr;
}

bool PlotEngine::PassesTickMargin(double v) const { return PassesMarginAt(SpanFraction(v, zMin, zMax) * 100.0); }

bool PlotEngine::PassesMarginAt(double percent) const {
    const PlotSettings& settings = EngineSettings();
    return settings.noTicksRegion <= percent && settings.noTicksRegion <= 100.0 - percent;
}

int32_t PlotEngine::BuildContourLevels() {
    const PlotSettings& settings = EngineSettings();
    if (!settings.grids) return 0;
    if (settings.ticks != 0) {
        // The wall lines follow the Z ticks of edge 32, as many as its labels
        // find room for; the list is not cleared.
        PlaceTickValues(settings.highTripZ, settings.lowTripZ, zMin, zMax, settings.numZTicks, 32, nullptr, 0, 0, 1);
        return 0;
    }
    int32_t n = settings.numGrids;
    if (n < 0) n = 6;
    // More levels than the output has pixel rows cannot be told apart.
    n = std::min(n, kMostLevels);
    if (n <= 0 || std::isnan(zMin) || std::isnan(zMax) || zMin == zMax) return 0;
    DeleteContourLevels();
    const double span = zMax - zMin;
    const double step = span / n;
    for (int32_t i = 1; i <= n; ++i) {
        // Data spanning nearly all the doubles: i steps of a range past the
        // largest double may pass it too, where the level itself does not.
        // Each level keeps its place in the range as well.
        const double v = std::isfinite(span) ? i * step + zMin : PartOfSpan(zMin, zMax, i, n);
        const double share = double(i) / n;
        if (PassesMarginAt(share * 100.0)) AddContourLevel(v, share);
    }
    return 0;
}

// ---- from the follower to the store ----

int32_t StoreContourPoint(double x, double y, int32_t code, int32_t level, PlotEngine* engine) {
    ContourPathStore* store = engine ? engine->contourPaths : nullptr;
    if (!store) return -1;
    switch (code) {
        case 2:
        case 3:
            store->BeginPath(level);
            return store->AddPoint(x, y);
        case 1:
            return store->AddPoint(x, y);
        case 4: {
            const int32_t r = store->AddPoint(x, y);
            store->EndPath(2);
            return r;
        }
        case 5: {
            const int32_t r = store->AddPoint(x, y);
            store->EndPath(1);
            return r;
        }
        case 7:
            store->BeginPath(level);
            store->EndPath(2);
            return 0;
        default:
            return 0;
    }
}

}  // namespace dalvex

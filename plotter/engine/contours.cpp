// Contour levels and tracing: the wall-grid level list and the follower that
// walks a rectangular spiral over the grid looking for a segment crossed by
// a level, then follows that contour cell by cell, marking every segment it
// has examined per level so that no contour is traced twice.
#include "contour_paths.h"

#include "drawing_helpers.h"
#include "engine_context.h"
#include "plot_engine.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace dalvex {

// ---- path store ----

ContourPathStore::~ContourPathStore() {
    if (pointBlock) DisposeHandle(pointBlock);
    if (pathBlock) DisposeHandle(pathBlock);
}

int32_t ContourPathStore::Init() {
    pointBlock = NewClearedHandle(250 * 16);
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
        SetHandleSize(pathBlock, (next + 40) * int32_t(sizeof(ContourPathRecord)));
        const int32_t err = MemError();
        if (err != 0) {
            memoryError = err;
            return -1;
        }
        pathCapacity += 40;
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
        SetHandleSize(pointBlock, pointCapacity * 16 + 1600);
        const int32_t err = MemError();
        if (err == 0)
            pointCapacity += 100;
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

int32_t PlotEngine::AddContourLevel(double level) {
    ContourLevelNode* last = nullptr;
    for (ContourLevelNode* n = wallLevels; n; n = n->next) {
        if (!(n->level < level) && !(n->level > level)) return 0;
        last = n;
    }
    ContourLevelNode* node = new (std::nothrow) ContourLevelNode;
    if (!node) return last ? -1 : 1;
    node->level = level;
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

bool PlotEngine::PassesTickMargin(double v) const {
    const PlotSettings& settings = EngineSettings();
    const double p = (v - zMin) * 100.0 / (zMax - zMin);
    return settings.noTicksRegion <= p && settings.noTicksRegion <= 100.0 - p;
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
    if (n <= 0 || std::isnan(zMin) || std::isnan(zMax) || zMin == zMax) return 0;
    DeleteContourLevels();
    const double step = (zMax - zMin) / n;
    for (int32_t i = 1; i <= n; ++i) {
        const double v = i * step + zMin;
        if (PassesTickMargin(v)) AddContourLevel(v);
    }
    return 0;
}

// ---- tracer ----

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

namespace {

int32_t TransferSign(int32_t a, int32_t b) { return b >= 0 ? std::abs(a) : -std::abs(a); }

}  // namespace

int32_t TraceContours(const double* values, int32_t rowLength, int32_t nx, int32_t ny, const double* cv,
                      int32_t ncv, PlotEngine* engine) {
    if (nx < 2 || ny < 2 || ncv <= 0) return 0;
    // Bit numbers are 32-bit: a map beyond them is as good as no memory.
    if (2LL * nx * ny * ncv + 2 > 0x7FFFFFFF) return -1;
    const long long mapBytes = (2LL * nx * ny * ncv + 31) / 8;
    uint32_t* map = reinterpret_cast<uint32_t*>(NewClearedPtr(int32_t(mapBytes)));
    if (!map) return -1;
    auto z = [&](int32_t i, int32_t j) { return values[(i - 1) + (j - 1) * rowLength]; };
    auto bitOf = [&](int32_t i, int32_t j, int32_t l, int32_t c) {
        return 2 * (nx * (ny * c + j - 1) + i - 1) + l;
    };
    auto test = [&](int32_t n) { return (map[n / 32] >> (n % 32)) & 1u; };
    auto set = [&](int32_t n) { map[n / 32] |= 1u << (n % 32); };

    // 1-based tables kept in arrays with an unused slot 0.
    const int32_t l1[5] = {0, nx, ny, -1, -1};
    const int32_t i3[7] = {0, 1, 0, 0, 1, 1, 0};
    int32_t l2[5] = {0, 0, 0, 0, 0};
    int32_t ij[3] = {0, 1, 1};
    double t[5] = {0, 0, 0, 0, 0};
    int32_t icur = 1, jcur = 1, pass = 0;
    int32_t idir = 0, nxidir = 0, k = 0, l = 0;
    int32_t c = 0, e = 0, code = 0;
    int32_t result = 0;

    auto segmentClass = [&](int32_t seg) {
        const int32_t other = ij[3 - seg];
        if (other == 1) return 1;
        return other >= l1[3 - seg] ? 2 : 0;
    };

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
    for (l = 1; l <= 2; ++l) {
        if (ij[l] >= l1[l]) continue;
        const int32_t cls = segmentClass(l);
        if (pass == 0 && cls == 0) continue;
        const double z1 = z(ij[1], ij[2]);
        const double z2 = l == 1 ? z(ij[1] + 1, ij[2]) : z(ij[1], ij[2] + 1);
        for (c = 0; c < ncv; ++c) {
            const int32_t bit = bitOf(ij[1], ij[2], l, c);
            if (test(bit)) continue;
            if (std::isnan(z1) || std::isnan(z2) || (std::fmin(z1, z2) < cv[c] && cv[c] <= std::fmax(z1, z2))) {
                e = cls == 1 ? l : l + 2;
                code = 2 + pass;
                t[e] = (std::isnan(z1) || std::isnan(z2)) ? NAN : (cv[c] - z1) / (z2 - z1);
                goto emit;
            }
            set(bit);
        }
    }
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
        ij[l] += 1;
        if (ij[l] > l2[k]) {
            l2[k] = ij[l];
            idir = nxidir;
            goto turn;
        }
        goto examine;
    }

emit:
    for (;;) {
        const double x = l == 1 ? ij[1] + t[e] : double(ij[1]);
        const double y = l == 2 ? ij[2] + t[e] : double(ij[2]);
        set(bitOf(ij[1], ij[2], l, c));
        result = StoreContourPoint(x, y, std::isnan(t[e]) ? 7 : code, c, engine);
        if (result != 0) {
            DisposePtr(reinterpret_cast<Ptr>(map));
            return result;
        }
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
            double z1 = z(ij[1] + i3[edge], ij[2] + i3[edge + 1]);
            double z2 = z(ij[1] + i3[edge + 1], ij[2] + i3[edge + 2]);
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
        int32_t x_edge = last;
        if (count != 2) {
            if (!nanEdge) {
                if (t[1] <= t[3]) {
                    x_edge = 3 - e;
                    if (x_edge < 1) x_edge += 4;
                } else {
                    x_edge = 5 - e;
                }
            } else if (count == 4) {
                for (int32_t edge = 1; edge <= 4; ++edge)
                    if (edge != e && !std::isnan(t[edge])) {
                        x_edge = edge;
                        break;
                    }
            }
        }
        if (x_edge < 1 || x_edge > 4) {
            // No way out of the cell: the path ends here.
            if (ContourPathStore* store = engine ? engine->contourPaths : nullptr) store->EndPath(2);
            icur = ij[1];
            jcur = ij[2];
            goto restart;
        }
        l = x_edge;
        code = 1;
        if (x_edge >= 3) {
            ij[1] += i3[x_edge];
            ij[2] += i3[x_edge + 2];
            l = x_edge - 2;
        }
        if (test(bitOf(ij[1], ij[2], l, c)))
            code = 5;
        else if (segmentClass(l) != 0)
            code = 4;
        e = x_edge + 2;
        if (e > 4) e -= 4;
        t[e] = t[x_edge];
    }

passEnd:
    if (pass == 0) {
        pass = 1;
        goto spiral;
    }
    DisposePtr(reinterpret_cast<Ptr>(map));
    return 0;
}

}  // namespace dalvex

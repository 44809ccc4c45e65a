// Contour paths drawn flat on the bottom or top plane of the box, in one
// colour or each path in the colour of its level. The stored points are in
// grid coordinates that the quadrant walkers have not turned, so they are
// projected with the full-turn view of theta and phi.
#include "contour_paths.h"

#include "device_numbers.h"
#include "held_lines.h"
#include "engine_context.h"
#include "plot_engine.h"
#include "shared_routines.h"

#include <algorithm>
#include <cmath>

namespace dalvex {

namespace {

constexpr int32_t kPathsPerAbortPoll = 256;

}  // namespace

int32_t PlotEngine::DrawContourPaths(double height, const RGB16& colour, int32_t colourByLevel) {
    // A single ring round a bump is the store's only path (index 0); it is
    // drawn like any other.
    if (contourPaths == nullptr || contourPaths->LastPathIndex() < 0) return -1;
    gSetForegroundColor(&colour);

    // The view in hand is put back afterwards as it was.
    const double saved[] = {hx, hy, vx, vy, vz, d1, d2, d3, hOffset, vOffset};
    SetFullTurnProjection();
    hOffset *= inverseMask;
    vOffset *= inverseMask;

    const double s = inverseMask;
    const double cx = (nx - 1) / 2.0 + 1, cy = (ny - 1) / 2.0 + 1;
    const double sx = nx > 1 ? -2.0 * xHalfExtent * s / (nx - 1) : 0;
    const double sy = ny > 1 ? -2.0 * yHalfExtent * s / (ny - 1) : 0;
    const double z = height * s;
    const int32_t colours = std::min(colourCount, kColorArraySize);

    for (int32_t path = 0; path <= contourPaths->LastPathIndex(); ++path) {
        // A drawing of many paths asks after every so many whether to stop,
        // as the filled surface does between its bands.
        if (path > 0 && path % kPathsPerAbortPoll == 0 && DrawingAbortRequested() != 0) break;
        if (colourByLevel && colorArray != nullptr && colours > 0) {
            const int32_t key = contourPaths->GetPathLevel(path);
            double v = NAN;
            if (contourLevels != nullptr && key >= 0 && key < contourLevelCount) v = contourLevels[key + 1];
            // Levels outside the Z range (a level wave's values) take the
            // end colours rather than reading past the table.
            gSetForegroundColor(&colorArray->colors[HeldIndex((v + 1) * 0.5 * (colours - 1), colours)]);
        }
        double x = 0, y = 0;
        HeldPath line;
        // A point on the pixel the line reached last adds nothing: dense
        // levels put many points of a path on one pixel.
        int16_t lastH = 0, lastV = 0;
        bool onPixel = false;
        for (int32_t i = 0; contourPaths->GetPoint(path, i, &x, &y) == 0; ++i) {
            double h = 0, v = 0;
            Project((x - cx) * sx, (y - cy) * sy, z, &h, &v);
            const double ph = originH + h, pv = originV - v;
            const bool inBand = InLineBand(ph) && InLineBand(pv);
            if (i > 0 && onPixel && inBand && HeldLinePixel(ph) == lastH && HeldLinePixel(pv) == lastV) continue;
            if (i == 0) line.Start(ph, pv);
            else line.To(ph, pv);
            onPixel = inBand && i > 0;
            lastH = HeldLinePixel(ph);
            lastV = HeldLinePixel(pv);
        }
    }

    hx = saved[0], hy = saved[1], vx = saved[2], vy = saved[3], vz = saved[4];
    d1 = saved[5], d2 = saved[6], d3 = saved[7], hOffset = saved[8], vOffset = saved[9];
    return 0;
}

}  // namespace dalvex

// What the measured engine code (the triangulation, the contour follower and
// its store, the painter's order) reaches outside itself in the native
// benchmark build. The engine and the data source are made empty here: the
// measured code reads only what a benchmark hands them (points, values,
// triangles, projected corners). The window's settings and the tick
// placement are never reached by it; a call stops the program, so that a
// benchmark cannot measure something else without saying so.
#include "contour_paths.h"
#include "data_source.h"
#include "drawing_helpers.h"
#include "engine_context.h"
#include "offscreen_image.h"
#include "plot_engine.h"
#include "triangulated_surface.h"

#include <cstdio>
#include <cstdlib>

namespace dalvex {

namespace {

[[noreturn]] void OutsideTheBenchmark(const char* what) {
    std::fprintf(stderr, "%s is not part of the native benchmark build\n", what);
    std::abort();
}

}  // namespace

int32_t gDebugMode = 0;

const PlotSettings& EngineSettings() { OutsideTheBenchmark("the plot window's settings"); }

void PlotEngine::PlaceTickValues(double, double, double, double, int32_t, int32_t, int32_t*, int32_t, int32_t,
                                 int32_t) {
    OutsideTheBenchmark("the tick placement");
}

PlotEngine::PlotEngine(const HostRect& pane, GrafPtr port) {
    windowPort = port;
    paneRect = labelRect = innerRect = pane;
}

// The engine owns, natively, only the contour paths and the triangles.
PlotEngine::~PlotEngine() {
    delete contourPaths;
    delete triangles;
}

DataSource::DataSource() = default;

DataSource::~DataSource() {
    if (values != nullptr) DisposePtr(reinterpret_cast<Ptr>(values));
    if (depthOrder != nullptr) DisposePtr(reinterpret_cast<Ptr>(depthOrder));
}

// The window helpers' cleared blocks: the native host's blocks come cleared.
Ptr NewClearedPtr(int32_t size) { return size < 0 ? nullptr : NewPtr(size); }
Handle NewClearedHandle(int32_t size) { return size < 0 ? nullptr : NewHandle(size); }

}  // namespace dalvex

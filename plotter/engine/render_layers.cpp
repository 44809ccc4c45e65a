// The layers the render pass calls in its fixed order whose drawing lives
// in the engine's other parts: bottom image, frame and box, walls and wall
// grid, shadow, contours, horizons and the grid walkers, filled surfaces,
// triangles, markers and the point cloud. Each routine here is
// the empty layer a plot shows while that part is missing from the engine:
// it draws nothing and reports nothing.
#include "plot_engine.h"

namespace dalvex {

int32_t PlotEngine::DrawBottomImage(double, OffscreenImage*) { return 0; }
void PlotEngine::DrawTriangulationOverlay(double) {}
void PlotEngine::DrawTriangleWireframe() {}
int32_t PlotEngine::DrawTriangleSurface() { return 0; }
int32_t PlotEngine::DrawScatter() { return 0; }
void PlotEngine::RenderPointCloud(Ptr, int32_t, int32_t, int32_t) {}
int32_t PlotEngine::ComputeContours() { return 0; }
int32_t PlotEngine::BuildTriangulatedSurface() { return 0; }

}  // namespace dalvex

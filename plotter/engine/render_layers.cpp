// The layers the render pass calls in its fixed order whose drawing lives
// in the engine's other parts: frame and box, walls and wall grid, shadow,
// contours, horizons and the grid walkers, filled surfaces, triangles,
// markers and the axes. Each routine here is the empty layer a plot shows
// while that part is missing from the engine: it draws nothing and reports
// nothing.
#include "plot_engine.h"

namespace dalvex {

int32_t PlotEngine::MeasureAxes() { return 0; }

}  // namespace dalvex

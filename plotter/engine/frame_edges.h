// Which box edges a view draws behind the plot and in front of it. The box
// never turns with phi (the data turns by quarter turns instead), so only
// theta decides; each list keeps its drawing order and only the edges whose
// bits are set in FRAME.
#pragma once

#include "plot_settings.h"

#include <cstdint>
#include <vector>

namespace dalvex {

// FRAME bits: the twelve box edges, then the three centre axes.
enum FrameEdge : int32_t {
    kEdgeFrontLeftBottom = 1,
    kEdgeFrontBottom = 2,
    kEdgeCornerVertical = 4,
    kEdgeRightBottom = 8,
    kEdgeBackBottom = 16,
    kEdgeLeftVertical = 32,
    kEdgeRightVertical = 64,
    kEdgeBackVertical = 128,
    kEdgeLeftTop = 256,
    kEdgeFrontTop = 512,
    kEdgeBackTop = 1024,
    kEdgeRightTop = 2048,
    kCentreZAxis = 4096,
    kCentreYAxis = 8192,
    kCentreXAxis = 16384,
};
constexpr int32_t kFrameLines = 15;

// The colour the frame's edges and centre axes are drawn in for AXESRGB: a
// black frame would vanish into a black background, so black becomes the
// near black (4095, 255, 255).
RGB16 FrameLineColour(const RGB16& axes);

// The edges behind the plot for theta, in drawing order.
std::vector<int32_t> BackFrameEdges(double theta, int32_t frame);
// The edges in front: the two side verticals, then the front list of theta
// (the back list drawn again, clipped, in between for a wire-frame is not in
// here).
std::vector<int32_t> FrontFrameEdges(double theta, int32_t frame);

}  // namespace dalvex

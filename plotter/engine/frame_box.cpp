// The frame: the wire box around the plot with its edges behind and in front
// of the surface, and the three centre axes with their coloured end dots.
#include "frame_edges.h"
#include "plot_engine.h"

#include "device_numbers.h"
#include "engine_context.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace dalvex {

namespace {

constexpr RGB16 kBlack = {0, 0, 0};
constexpr RGB16 kWhite = {65535, 65535, 65535};
constexpr RGB16 kFrameNearBlack = {4095, 255, 255};
constexpr RGB16 kZDot = {0, 0, 65535};
constexpr RGB16 kYDot = {0, 65535, 0};
constexpr RGB16 kXDot = {65535, 0, 0};

bool SameRGB(const RGB16& a, const RGB16& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

RGB16 FrameColour(const PlotSettings& settings) { return FrameLineColour(settings.axesRGB); }

std::vector<int32_t> Selected(std::initializer_list<int32_t> edges, int32_t frame) {
    std::vector<int32_t> out;
    for (int32_t e : edges)
        if (frame & e) out.push_back(e);
    return out;
}

void ForegroundBlackOnWhite() {
    gSetForegroundColor(&kBlack);
    const RGBColor white = {kWhite.red, kWhite.green, kWhite.blue};
    RGBBackColor(&white);
}

}  // namespace

RGB16 FrameLineColour(const RGB16& axes) { return SameRGB(axes, kBlack) ? kFrameNearBlack : axes; }

std::vector<int32_t> BackFrameEdges(double theta, int32_t frame) {
    if (theta <= 90) return Selected({4, 1, 2}, frame);
    if (theta <= 180) return Selected({8, 16, 1024, 2048, 128}, frame);
    if (theta <= 270) return Selected({1024, 2048, 128}, frame);
    return Selected({512, 256, 4}, frame);
}

std::vector<int32_t> FrontFrameEdges(double theta, int32_t frame) {
    std::vector<int32_t> out = Selected({32, 64}, frame);
    std::vector<int32_t> rest;
    if (theta <= 90) rest = Selected({8, 16, 512, 256, 1024, 2048, 128}, frame);
    else if (theta <= 180) rest = Selected({1, 2, 512, 256, 4}, frame);
    else if (theta <= 270) rest = Selected({1, 2, 512, 256, 4, 8, 16}, frame);
    else rest = Selected({1, 2, 8, 16, 1024, 2048, 128}, frame);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

int32_t PlotEngine::EdgeAxis(int32_t edge) const {
    // phi 360 counts as an even quarter, phi -100 as an odd one.
    const bool even = int32_t(phi / 90.0) % 2 == 0;
    switch (edge) {
        case 1: case 8: case 256: case 2048: return even ? 2 : 1;
        case 2: case 16: case 512: case 1024: return even ? 1 : 2;
        case 4: case 32: case 64: case 128: case kCentreZAxis: return 3;
        default: return 0;
    }
}

void PlotEngine::ProjectBox(double x, double y, double z, double* h, double* v) const { Project(x, y, z, h, v); }

int32_t PlotEngine::GetEdgeEnds(int32_t edge, int32_t* axis, int32_t* viewFlag, int32_t* side, double* h1, double* v1,
                                double* h2, double* v2, const double* low, const double* high) {
    const PlotSettings& settings = EngineSettings();
    // The box's half extents as the layout keeps them: negative.
    const double xh = xHalfExtent, yh = yHalfExtent, zh = zHalf;
    const double zb = settings.frameBase * zh;
    const double lo = low != nullptr ? *low * zh : -zh;
    const double hi = high != nullptr ? *high * zh : zh;
    struct Ends {
        double x1, y1, z1, x2, y2, z2;
        int32_t side;
    } e{};
    switch (edge) {
        case 1: e = {-xh, yh, zb, -xh, -yh, zb, 2}; break;
        case 2: e = {-xh, -yh, zb, xh, -yh, zb, 3}; break;
        case 4: e = {-xh, -yh, lo, -xh, -yh, hi, 7}; break;
        case 8: e = {xh, yh, zb, xh, -yh, zb, 4}; break;
        case 16: e = {xh, yh, zb, -xh, yh, zb, 1}; break;
        case 32: e = {-xh, yh, lo, -xh, yh, hi, 6}; break;
        case 64: e = {xh, -yh, lo, xh, -yh, hi, 5}; break;
        case 128: e = {xh, yh, lo, xh, yh, hi, 8}; break;
        case 256: e = {-xh, yh, zh, -xh, -yh, zh, 2}; break;
        case 512: e = {-xh, -yh, zh, xh, -yh, zh, 3}; break;
        case 1024: e = {xh, yh, zh, -xh, yh, zh, 1}; break;
        case 2048: e = {xh, yh, zh, xh, -yh, zh, 4}; break;
        case kCentreZAxis: e = {0, 0, -zh, 0, 0, zh, 0}; break;
        case kCentreYAxis: e = {0, -yh, zb, 0, yh, zb, 0}; break;
        case kCentreXAxis: e = {-xh, 0, zb, xh, 0, zb, 0}; break;
        default: break;
    }
    ProjectBox(e.x1, e.y1, e.z1, h1, v1);
    ProjectBox(e.x2, e.y2, e.z2, h2, v2);
    const int32_t a = EdgeAxis(edge);
    if (axis != nullptr) *axis = a;
    if (side != nullptr) *side = e.side;
    if (viewFlag != nullptr) {
        const bool vertical = edge == 4 || edge == 32 || edge == 64 || edge == 128;
        *viewFlag = !vertical && theta >= 90 && theta <= 270 ? 2 : 1;
    }
    switch (a) {
        case 1: return settings.numXTicks;
        case 2: return settings.numYTicks;
        case 3: return settings.numZTicks;
        default: return 0;
    }
}

void PlotEngine::GetFrameLines(double h[kFrameLines][2], double v[kFrameLines][2]) {
    for (int32_t i = 0; i < kFrameLines; ++i)
        GetEdgeEnds(1 << i, nullptr, nullptr, nullptr, &h[i][0], &v[i][0], &h[i][1], &v[i][1]);
}

void PlotEngine::CentreRectOnPoint(HostRect* rect, double h, double v) const {
    // The point stays a double until the moved rectangle is held to the
    // guard band: a point far off the output puts the rectangle there too.
    const double ph = std::trunc(h * inverseMask + originH);
    const double pv = std::trunc(originV - v * inverseMask);
    const int32_t ch = (rect->left + rect->right) / 2;
    const int32_t cv = (rect->top + rect->bottom) / 2;
    const double dh = ph - ch, dv = pv - cv;
    *rect = HeldRect(rect->top + dv, rect->left + dh, rect->bottom + dv, rect->right + dh);
}

void PlotEngine::DrawEdge(int32_t edge, bool clipped) {
    double h1, v1, h2, v2;
    GetEdgeEnds(edge, nullptr, nullptr, nullptr, &h1, &v1, &h2, &v2);
    if (clipped) ClipToHorizon(&h1, &v1, &h2, &v2);
    else DrawPiece(h1, v1, h2, v2);
}

void PlotEngine::DrawFrame() {
    const PlotSettings& settings = EngineSettings();
    if (!settings.drawFrame || (settings.frame & (kCentreZAxis | kCentreYAxis | kCentreXAxis)) == 0) return;
    SetFullTurnProjection();
    ForegroundBlackOnWhite();
    const double xh = xHalfExtent, yh = yHalfExtent, zh = zHalf;
    const double zb = settings.frameBase * zh;
    const double xc = -xh * settings.xCenter, yc = -yh * settings.yCenter;
    const RGB16 colour = FrameColour(settings);
    // The dot's side in pixels, from the y half extent in pixels (plot units
    // over the mask factor), so that the dots keep their size whatever the
    // mask factor; the half extent is negative, its size is what counts.
    const int32_t dotSide = HeldInt(std::fabs(yh * inverseMask * settings.arrowSize / 100 / 2), 0, INT16_MAX, 0);
    auto axis = [&](double x1, double y1, double z1, double x2, double y2, double z2, bool dotAtFirst,
                    const RGB16& dotColour) {
        double h1, v1, h2, v2;
        Project(x1, y1, z1, &h1, &v1);
        Project(x2, y2, z2, &h2, &v2);
        gSetForegroundColor(&colour);
        DrawPiece(h1, v1, h2, v2);
        if (settings.arrowSize > 0) {
            HostRect dot{0, 0, int16_t(dotSide), int16_t(dotSide)};
            CentreRectOnPoint(&dot, dotAtFirst ? h1 : h2, dotAtFirst ? v1 : v2);
            gSetForegroundColor(&dotColour);
            PaintOval(&dot);
            gSetForegroundColor(&kBlack);
        }
    };
    if (settings.frame & kCentreZAxis) axis(xc, yc, -zh, xc, yc, zh, false, kZDot);
    if (settings.frame & kCentreYAxis) axis(xc, -yh, zb, xc, yh, zb, true, kYDot);
    if (settings.frame & kCentreXAxis) axis(-xh, yc, zb, xh, yc, zb, true, kXDot);
    UpdateViewTrig();
}

void PlotEngine::DrawBoxAndCentreAxes() {
    if (EngineSettings().drawBox) {
        NoteLayer(RenderLayer::FarWalls);
        PaintFarWalls();
    }
    NoteLayer(RenderLayer::Frame);
    DrawFrame();
}

void PlotEngine::DrawBackFrameEdges() {
    const PlotSettings& settings = EngineSettings();
    if (!settings.drawFrame) return;
    UpdateViewTrig();
    ForegroundBlackOnWhite();
    const RGB16 colour = FrameColour(settings);
    gSetForegroundColor(&colour);
    for (int32_t edge : BackFrameEdges(theta, settings.frame)) DrawEdge(edge, false);
}

void PlotEngine::DrawFrontFrameEdges() {
    const PlotSettings& settings = EngineSettings();
    UpdateViewTrig();
    // In the frame's colour, as the back edges: a black frame is near black
    // in front of the plot too. The overlays go on in the axes' colour.
    const RGB16 colour = FrameColour(settings);
    gSetForegroundColor(&colour);
    const std::vector<int32_t> front = FrontFrameEdges(theta, settings.frame);
    size_t next = 0;
    // The two side verticals first, whatever theta is.
    while (next < front.size() && (front[next] == 32 || front[next] == 64)) DrawEdge(front[next++], false);
    // Over a wire-frame the back edges show where the surface left them.
    if (settings.plotTypeItem >= 1 && settings.plotTypeItem <= 4 && !fill)
        for (int32_t edge : BackFrameEdges(theta, settings.frame)) DrawEdge(edge, true);
    for (; next < front.size(); ++next) DrawEdge(front[next], false);
    gSetForegroundColor(&settings.axesRGB);
}

}  // namespace dalvex

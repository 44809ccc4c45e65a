// The scatter layer of the point plot types: one marker per valid point,
// the coloured segments of a path, drop lines to the faces of the box or to
// the axes, colours by depth, by Z or per point, and a text label per point.
// Points are projected with the full turn of phi, not the quarter turn the
// grid walkers use.
#include "plot_engine.h"

#include "data_source.h"
#include "device_numbers.h"
#include "engine_context.h"
#include "marker_shapes.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <orvik/waves.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dalvex {

namespace {

constexpr RGB16 kBlack = {0, 0, 0};

// MARKERCOLORTYPE.
enum : int32_t {
    kMarkerDepthColour = 1,   // depth cueing replaces the colour with the depth colour
    kMarkerColourByZ = 2,     // only the value 2 itself
    kMarkerKeepColour = 8,    // depth cueing without depth colour leaves the colour unset
    kMarkerTextMarkers = 0x10,
};
// PLOTTYPE bits of the filled triangle types and TRIANGLECOLORMODE's
// shading bit, which switches the depth colour of their markers off.
constexpr int32_t kPlotFilledTriangles = 0x80 | 0x100;
constexpr int32_t kPlotPath = 0x20;
constexpr int32_t kTriangleShading = 8;
// DROPLINESTYPE: drop lines in their own colour.
constexpr int32_t kDropLinesOwnColour = 1;
// Debug bit: the loop index beside each marker.
constexpr int32_t kDebugPointNumbers = 2;
// How far a marker's pen reaches past its half size (the widest line, and
// a pixel each way), and a text marker's text past its place, in its size:
// as many characters as a text of a wave holds, none wider than the size.
constexpr double kMarkerPenReach = 102;
constexpr double kMostTextReach = 256;
// The host's own text size, for a size of 0 or below.
constexpr int32_t kLargestHostTextSize = 72;

bool AnyNaN(double x, double y, double z) { return std::isnan(x) || std::isnan(y) || std::isnan(z); }


}  // namespace

void PlotEngine::ScaledPoint(double x, double y, double z, double* xs, double* ys, double* zs) const {
    *xs = -xHalfExtent * x;
    *ys = -yHalfExtent * y;
    *zs = zHalf * z;
}

void PlotEngine::SetDepthColor(int32_t index, RGB16* colour) {
    const PlotWindow* window = CurrentWindow();
    SetDepthColorFromTable(colorTable, window != nullptr ? window->colourIndexBase : 0, index, colour);
}

void PlotEngine::DrawPath() {
    if (source == nullptr) return;
    SetLineWidthPen();
    bool newPath = true;
    double prevH = 0, prevV = 0;
    for (int32_t i = 0; i < source->pointCount; ++i) {
        double x, y, z;
        source->GetPoint(&x, &y, &z, i, nullptr);
        if (AnyNaN(x, y, z)) {
            newPath = true;
            continue;
        }
        double xs, ys, zs, h, v;
        ScaledPoint(x, y, z, &xs, &ys, &zs);
        Project(xs, ys, zs, &h, &v);
        if (!newPath) {
            RGB16 colour;
            source->GetPathRGB(&colour, i);
            gSetForegroundColor(&colour);
            DrawPiece(prevH, prevV, h, v);
        }
        newPath = false;
        prevH = h;
        prevV = v;
    }
    PenNormal();
}

void PlotEngine::DrawDropLines(double xs, double ys, double zs) {
    const PlotSettings& settings = EngineSettings();
    const double xh = xHalfExtent, yh = yHalfExtent, zh = zHalf;
    const double ox = -xh * settings.xCenter, oy = -yh * settings.yCenter;
    if (settings.dropLinesType & kDropLinesOwnColour) gSetForegroundColor(&settings.dropLinesRGB);
    const double targets[10][3] = {
        {xs, ys, -zh}, {xs, ys, zh}, {xh, ys, zs}, {-xh, ys, zs}, {xs, yh, zs},
        {xs, -yh, zs}, {ox, oy, 0},  {ox, oy, zs}, {xs, oy, 0},   {ox, ys, 0},
    };
    double h, v;
    Project(xs, ys, zs, &h, &v);
    for (int32_t bit = 0; bit < 10; ++bit) {
        if (!(settings.dropLines & (1 << bit))) continue;
        double th, tv;
        Project(targets[bit][0], targets[bit][1], targets[bit][2], &th, &tv);
        DrawPiece(h, v, th, tv);
    }
}

int32_t PlotEngine::DrawScatter() {
    PlotWindow& window = EngineWindow();
    const PlotSettings& settings = window.settings;
    if (source == nullptr) return 0;
    double lastSize = -1.0;
    MarkerDrawer markers;
    if (int32_t result = Layout()) return result;
    SetFullTurnProjection();

    WaveHandle textWave = window.sources[kSlotTextMarker].wave;
    const bool textMarkers = textWave != nullptr && (settings.markerColorType & kMarkerTextMarkers);
    int16_t font = 0;
    Handle text = nullptr;
    if (textMarkers) {
        font = getfnum(settings.textMarkerFont);
        if (font <= 0) font = gGenevaFontNumber;
        text = NewHandle(0);
        if (text == nullptr) {
            UpdateViewTrig();
            return 1;
        }
    }

    if (settings.plotType & kPlotPath) DrawPath();
    SetLineWidthPen();

    const bool depthCue = settings.scatterDepthCue != 0;
    double minKey = 0, depthScale = 0;
    if (depthCue) {
        double largest = 0;
        const double xh = xHalfExtent, yh = yHalfExtent, zh = zHalf;
        // A depth order that cannot be had leaves the points in source order.
        if (source->SortByDepth(-xh * d1, -yh * d3, zh * d2, &largest, &minKey) != 0) minKey = 0;
        depthScale = 100.0 / (std::fabs(xh) + std::fabs(yh) + std::fabs(zh));
    }
    source->CheckMarkerWave();
    const int32_t colours = colorArray != nullptr ? std::min(colourCount, kColorArraySize) : 0;
    const double half = (colours - 1) / 2.0;
    // The texts scale with the output as the markers do: an export at four
    // times the screen's resolution draws them four times as large and as
    // far from their markers. A size of 0 is the host's own.
    const int32_t fontSize = settings.textMarkerFontSize;
    const int16_t textSize =
        fontSize > 0 ? int16_t(HeldInt(fontSize * outputFactorV, 1, INT16_MAX, fontSize)) : int16_t(fontSize);
    const int32_t textOffsetH = HeldInt(settings.textMarkerHOffset * outputFactorH, INT16_MIN, INT16_MAX, 0);
    const int32_t textOffsetV = HeldInt(settings.textMarkerVOffset * outputFactorV, INT16_MIN, INT16_MAX, 0);
    const bool depthColour = depthCue && !((settings.plotType & kPlotFilledTriangles) &&
                                           (settings.triangleColorMode & kTriangleShading));

    // The pane, and how far past a marker's half size its pen, its text and
    // the text's offsets reach.
    const double paneMiddleH = (double(paneRect.left) + paneRect.right) / 2;
    const double paneMiddleV = (double(paneRect.top) + paneRect.bottom) / 2;
    const double paneHalfWidth = (double(paneRect.right) - paneRect.left) / 2;
    const double paneHalfHeight = (double(paneRect.bottom) - paneRect.top) / 2;
    const double reachBeyond = kMarkerPenReach * std::max(outputFactorH, outputFactorV) +
                               (textMarkers ? std::fabs(double(textOffsetH)) + std::fabs(double(textOffsetV)) +
                                                  kMostTextReach * std::max(kLargestHostTextSize, int32_t(textSize))
                                            : 0);

    for (int32_t i = 0; i < source->pointCount; ++i) {
        double x, y, z;
        int32_t row = i;
        source->GetPoint(&x, &y, &z, i, depthCue ? &row : nullptr);
        if (AnyNaN(x, y, z)) continue;

        double xs, ys, zs, ph, pv;
        ScaledPoint(x, y, z, &xs, &ys, &zs);
        Project(xs, ys, zs, &ph, &pv);
        double size = 0;
        RGB16 colour;
        const int32_t marker = source->GetMarkerAttributes(row, &size, &colour);
        if (settings.markerColorType == kMarkerColourByZ && colours > 0)
            colour = colorArray->colors[HeldIndex((z + 1) * half, colours)];
        if (depthCue) {
            if (depthColour) {
                const double key = xs * d1 + ys * d3 + zs * d2;
                if (settings.markerColorType & kMarkerDepthColour)
                    SetDepthColor(HeldInt((key - minKey) * depthScale, -256, 256, 0), &colour);
                else if (!(settings.markerColorType & kMarkerKeepColour))
                    gSetForegroundColor(&colour);
            }
            if (settings.dropLinesOn) DrawDropLines(xs, ys, zs);
        }
        gSetForegroundColor(&colour);

        // A marker (and its text) is drawn round the pen's place, held to the
        // guard band: one that cannot reach the plot from where it lies is
        // left out, rather than drawn from the band's edge into the plot.
        const double mh = originH + ph * inverseMask, mv = originV - pv * inverseMask;
        const double t = size * outputFactorH;
        if (!(std::fabs(mh - paneMiddleH) <= paneHalfWidth + reachBeyond + std::fabs(t) &&
              std::fabs(mv - paneMiddleV) <= paneHalfHeight + reachBeyond + std::fabs(t)))
            continue;
        MoveTo(HeldPixel(mh), HeldPixel(mv));
        markers.DrawSizedMarker(marker, t, &lastSize);

        if (textMarkers) {
            TextFont(font);
            TextSize(textSize);
            TextFace(settings.textMarkerFontStyle);
            const RGBColor c = {settings.textMarkerRGB.red, settings.textMarkerRGB.green,
                                settings.textMarkerRGB.blue};
            RGBForeColor(&c);
            const int32_t indices[4] = {row, 0, 0, 0};
            if (ReadTextWaveElement(textWave, indices, text) == 0) {
                // From where the marker left the pen, held to 16 bits.
                GrafPtr port = nullptr;
                GetPort(&port);
                const Point pen = port->pnLoc;
                MoveTo(Held16(int32_t(pen.h) + textOffsetH), Held16(int32_t(pen.v) + textOffsetV));
                const int32_t bytes = std::min<int32_t>(GetHandleSize(text), INT16_MAX);
                QZDrawText(*text, 0, int16_t(bytes));
            } else {
                continue;
            }
        }
        if (gDebugMode & kDebugPointNumbers) {
            char number[16];
            std::snprintf(number, sizeof number, "%d", i);
            Move(10, 0);
            drawstring(number);
        }
    }

    if (text != nullptr) DisposeHandle(text);
    PenNormal();
    gSetForegroundColor(&kBlack);
    UpdateViewTrig();
    return 0;
}

}  // namespace dalvex

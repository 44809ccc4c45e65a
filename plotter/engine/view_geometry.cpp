// From the pane, the grid and the two view angles to plot-space geometry:
// the plot area, the decimated line counts, spacings and half extents, the
// screen origin and the linear projection every drawing routine uses.
#include "plot_engine.h"

#include "contour_paths.h"
#include "dalvex_errors.h"
#include "data_source.h"
#include "device_numbers.h"
#include "engine_context.h"
#include "panel_link.h"
#include "plot_window.h"
#include "screen_resolution.h"
#include "shared_routines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dalvex {

namespace {

// Degrees to radians with this constant, not the exact pi / 180, so that
// plots keep their exact look.
constexpr double kDegree = 0.017453292;
// The plot area is this part of the layout rectangle.
constexpr double kPlotWidthPart = 0.94;
constexpr double kPlotHeightPart = 0.9;
// A plot area smaller than this in either direction cannot be laid out.
constexpr int32_t kSmallestPlot = 2;
// The room for labels round the plot takes at most this part of the
// window's pane along its smaller side; the labels give way beyond it.
constexpr int32_t kMostLabelRoomPart = 2;
// How often the room is grown for the x and y numbers to stand inside the
// pane (each time by what the last measure found them past it).
constexpr int32_t kRoomPasses = 3;
// The pixels a number stands clear of the pane's frame.
constexpr int16_t kNumberClearance = 1;
constexpr int32_t kFirstPointType = 5;

// Lines of a decimated dimension: every step-th point, the last one
// included when a remainder is left.
int32_t LineCount(int32_t points, int32_t step) { return points / step + (points % step != 0 ? 1 : 0); }

// The rectangle with its top-left kept and its sizes times the factors.
HostRect ScaledRect(const HostRect& r, double fx, double fy) {
    HostRect scaled = r;
    scaled.right = ClampToInt16(r.left + int64_t(TruncateToInt64((r.right - r.left) * fx)));
    scaled.bottom = ClampToInt16(r.top + int64_t(TruncateToInt64((r.bottom - r.top) * fy)));
    return scaled;
}

}  // namespace

int32_t PlotEngine::Layout() {
    if (preparationError != 0) return preparationError;
    PlotWindow& window = EngineWindow();
    const PlotSettings& settings = window.settings;
    // Levels left out for lines a pixel apart are chosen again for a window
    // of another size.
    if (settings.numContourLevels > kLevelsAlwaysTraced && contourPaths != nullptr) {
        double cellX = 0, cellY = 0;
        ContourCellPixels(&cellX, &cellY);
        if (cellX != contourCellX || cellY != contourCellY) window.contoursChanged = 1;
    }
    innerRect = paneRect;
    labelsLeftOut = 0;
    if (settings.drawTicks) {
        // The room is what the labels of these settings take, measured at
        // every layout: a view that has no labels to measure (theta 90 has
        // no height for z labels) gets none, whatever an earlier view took,
        // so that the picture is the same however the settings came.
        const int32_t margin = LabelRoom();
        labelMargin = margin;
        const int64_t insetH = TruncateToInt64(margin * outputFactorH / 2);
        const int64_t insetV = TruncateToInt64(margin * outputFactorV / 2);
        innerRect.left = ClampToInt16(innerRect.left + insetH);
        innerRect.right = ClampToInt16(innerRect.right - insetH);
        innerRect.top = ClampToInt16(innerRect.top + insetV);
        innerRect.bottom = ClampToInt16(innerRect.bottom - insetV);
    }
    yScale = 1.0;
    return ComputeScales(nullptr);
}

int32_t PlotEngine::LabelRoom() {
    // Measured over the window's own pane whatever the output, so that every
    // output of a plot gives its labels the same room and leaves out the
    // same ones. The plot keeps at least half the pane's smaller side: the
    // z titles, then the z numbers give way where they would take more.
    const int32_t most = std::min(labelRect.right - labelRect.left, labelRect.bottom - labelRect.top) /
                         kMostLabelRoomPart;
    int32_t room = std::max(MeasureLabelMargin(), int32_t(0));
    if (room > most) {
        labelsLeftOut |= kZTitlesLeftOut;
        room = std::max(MeasureLabelMargin(), int32_t(0));
    }
    if (room > most) {
        labelsLeftOut |= kZNumbersLeftOut;
        room = 0;
    }
    // Then as much more as the numbers need to stand inside the pane, when
    // they can within the same bound. Z numbers that cannot (long numbers
    // beside a box reaching to the pane's sides) give way to the plot, as
    // those too wide for it; x and y numbers that cannot (a plot placed off
    // the pane's middle, ticks 100 pixels long) leave the room as the z
    // numbers have it.
    // The z titles give way first, then the z numbers.
    bool zPast = false;
    const int32_t grown = RoomForNumbers(room, most, &zPast);
    if (grown >= 0) return grown;
    for (const int32_t leftOut : {kZTitlesLeftOut, kZNumbersLeftOut}) {
        if (!zPast) break;
        if ((labelsLeftOut & leftOut) != 0) continue;
        labelsLeftOut |= leftOut;
        room = std::max(MeasureLabelMargin(), int32_t(0));
        const int32_t fitted = RoomForNumbers(room, most, &zPast);
        if (fitted >= 0) return fitted;
    }
    return room;
}

int32_t PlotEngine::RoomForNumbers(int32_t room, int32_t most, bool* zPast) {
    // A number beside or below the plot comes in by about 0.45 of the room
    // added (half of it, less the share of the plot between the pane's side
    // and the box); each pass grows the room by what the last one found
    // the numbers past the pane.
    int32_t grown = room;
    for (int32_t pass = 0; pass < kRoomPasses; ++pass) {
        int32_t z = 0;
        const int64_t past = NumbersPastPane(grown, &z);
        *zPast = z > 0;
        if (past <= 0) return grown;
        const int64_t more = grown + past * 9 / 4 + 1;
        if (more > most) return -1;
        grown = int32_t(more);
    }
    int32_t z = 0;
    const int32_t past = NumbersPastPane(grown, &z);
    *zPast = z > 0;
    return past <= 0 ? grown : -1;
}

int32_t PlotEngine::NumbersPastPane(int32_t room, int32_t* zPast) {
    HostRect inner = labelRect;
    InsetRect(&inner, int16_t(room / 2), int16_t(room / 2));
    const HostRect saved = innerRect;
    innerRect = inner;
    int32_t past = 0, z = 0;
    if (ComputeScales(&inner) == 0) {
        const int32_t savedRebuild = labelsNeedRebuild;
        labelsNeedRebuild = 1;
        measuringLabels = 1;
        joiningNumbers = true;
        flatNumbers = zNumbers = {INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
        BuildTickLabels(nullptr);
        joiningNumbers = false;
        measuringLabels = 0;
        labelsNeedRebuild = savedRebuild;
        // Inside the pane with a pixel clear of its frame.
        HostRect pane = labelRect;
        InsetRect(&pane, kNumberClearance, kNumberClearance);
        auto beyond = [&](const HostRect& f) {
            if (f.top > f.bottom) return 0;
            return std::max({pane.top - f.top, f.bottom - pane.bottom, pane.left - f.left, f.right - pane.right, 0});
        };
        // The z titles stand beside the z numbers and count with them.
        z = beyond(zNumbers);
        for (int32_t edge : {64, 32}) {
            int32_t h = 0, v = 0;
            HostRect title{};
            if (ZTitlePlace(edge, &h, &v, &title)) z = std::max(z, beyond(title));
        }
        past = std::max(beyond(flatNumbers), z);
    }
    innerRect = saved;
    if (zPast != nullptr) *zPast = z;
    return past;
}

int32_t PlotEngine::MeasureLabelMargin() {
    if (ComputeScales(&labelRect) != 0) return -1;
    const int32_t savedRebuild = labelsNeedRebuild;
    labelsNeedRebuild = 1;
    measuringLabels = 1;
    const int32_t margin = MeasureAxes();
    measuringLabels = 0;
    labelsNeedRebuild = savedRebuild;
    return margin;
}

int32_t PlotEngine::ComputeScales(const HostRect* rect) {
    PlotWindow& window = EngineWindow();
    PlotSettings& settings = window.settings;
    const HostRect& r = rect != nullptr ? *rect : innerRect;
    const int32_t width = Held32((r.right - r.left) * kPlotWidthPart);
    const int32_t height = Held32((r.bottom - r.top) * kPlotHeightPart);
    if (width < kSmallestPlot || height < kSmallestPlot) return kErrorEmptyRectangle;

    int32_t stepX = std::max(xStep, 1), stepY = std::max(yStep, 1);
    int32_t linesX = 2, linesY = 2;
    const bool pointType = settings.plotTypeItem >= kFirstPointType;
    if (!pointType) {
        linesX = LineCount(nx, stepX);
        linesY = LineCount(ny, stepY);
        if (linesX < 2 || linesY < 2) {
            // The largest step that still leaves two lines is one short of
            // the points; a step may be as large as 32 bits hold.
            if (linesX < 2 && stepX > 1) {
                stepX = std::max(1, std::min(stepX, nx - 1));
                linesX = LineCount(nx, stepX);
            }
            if (linesY < 2 && stepY > 1) {
                stepY = std::max(1, std::min(stepY, ny - 1));
                linesY = LineCount(ny, stepY);
            }
            if (linesX < 2 || linesY < 2) return kErrorTooFewLines;
            if (PanelShows(kControlXStep) && PanelShows(kControlYStep)) {
                settings.xStep = stepX;
                settings.yStep = stepY;
                ShowPanelNumber(kControlXStep, stepX);
                ShowPanelNumber(kControlYStep, stepY);
            }
        }
    }

    if (fill) maskFactor = 1;
    // The plot space is held in 32 bits: a factor that takes it past them
    // has no buffers that could be made.
    const int64_t wide = int64_t(maskFactor) * width, high = int64_t(maskFactor) * height;
    if (maskFactor < 1 || wide > INT32_MAX || high > INT32_MAX) return kOutOfMemory;
    plotWidth = width;
    plotHeight = height;
    inverseMask = 1.0 / maskFactor;
    scaledWidth = int32_t(wide);
    scaledHeight = int32_t(high);
    aspect = double(scaledHeight) / double(scaledWidth);
    UpdateViewTrig();
    xStep = stepX;
    yStep = stepY;
    lineCountX = linesX;
    lineCountY = linesY;

    const double frame = settings.frameFactor;
    dx = frame * 0.62 * scaledWidth / (lineCountX - 1);
    dy = frame * 0.62 * scaledWidth / (lineCountY - 1);
    zHalf = zScale * 0.4 * frame * scaledHeight;
    ComputeScreenOrigin();
    xHalfExtent = (lineCountX - 1) * -dx / 2;
    yHalfExtent = (lineCountY - 1) * -dy / 2;
    yStride = nx * yStep;
    SetCornerReferences();
    if (!pointType) {
        yAxisEnd = PartOfSpan(yMin, yMax, double(int64_t(lineCountY - 1) * yStep), ny - 1);
        xAxisEnd = PartOfSpan(xMin, xMax, double(int64_t(lineCountX - 1) * xStep), nx - 1);
    } else {
        xAxisEnd = xMax;
        yAxisEnd = yMax;
    }
    if (window.contoursChanged) return ComputeContours();
    return 0;
}

void PlotEngine::ComputeScreenOrigin() {
    const PlotSettings& settings = EngineSettings();
    originH = innerRect.left + (innerRect.right - innerRect.left) * 0.03;
    originV = innerRect.bottom - (innerRect.bottom - innerRect.top) * 0.05;
    hOffset = scaledWidth * 0.5;
    vOffset = scaledHeight * 0.5 * settings.vCenter / 100;
    centreH = hOffset + originH;
    centreV = originV - vOffset;
    epsilon = 1e-5;
    paneOffsetH = (innerRect.right + innerRect.left) / 2 - originH - paneRect.left;
    paneOffsetV = paneRect.top + scaledHeight * inverseMask / 2;
}

void PlotEngine::SetCornerReferences() {
    lastColumnFirstRow = lastCorner = firstColumnLastRow = nullptr;
    if (values == nullptr || source == nullptr) return;
    const int64_t lastColumn = int64_t(lineCountX - 1) * xStep;
    const int64_t lastRow = int64_t(lineCountY - 1) * yStride;
    const int64_t count = source->valueCount;
    // Only places inside the values; a point source has no grid corners.
    if (lastColumn >= 0 && lastColumn < count) lastColumnFirstRow = values + lastColumn;
    if (lastRow >= 0 && lastRow < count) firstColumnLastRow = values + lastRow;
    if (lastColumn + lastRow >= 0 && lastColumn + lastRow < count) lastCorner = values + lastColumn + lastRow;
}

void PlotEngine::UpdateViewTrig() {
    const double t = theta * kDegree;
    const double p = std::fmod(phi, 90.0) * kDegree;
    hx = std::cos(p);
    hy = -std::sin(p);
    vz = std::cos(t);
    vx = std::sin(p) * aspect * std::sin(t);
    vy = std::cos(p) * std::sin(t) * aspect;
}

void PlotEngine::SetFullTurnProjection() {
    const double t = theta * kDegree;
    const double p = phi * kDegree;
    hx = std::cos(p);
    hy = -std::sin(p);
    vz = std::cos(t);
    vx = std::sin(p) * aspect * std::sin(t);
    vy = std::cos(p) * std::sin(t) * aspect;
    d1 = std::cos(t) * std::sin(p);
    d2 = -std::sin(t);
    d3 = std::cos(p) * std::cos(t);
}

void PlotEngine::Project(double x, double y, double z, double* h, double* v) const {
    *h = hx * x + hy * y + hOffset;
    *v = vx * x + vy * y + vz * z + vOffset;
}

void PlotEngine::SetPaneRect(const HostRect& rect) {
    paneRect = {int16_t(rect.top + 1), int16_t(rect.left + 1), int16_t(rect.bottom - 1), int16_t(rect.right - 1)};
    labelRect = paneRect;
    try {
        Layout();
    } catch (int32_t) {
        // Without a window there is nothing to lay out; the next drawing
        // reports it.
    }
    DeleteOffscreenImage();
}

void PlotEngine::SetPaneRectScaled(const HostRect& rect, double horizontalResolution, double verticalResolution) {
    const double dpi = PhysicalScreenDpi();
    outputFactorH = horizontalResolution / dpi;
    outputFactorV = verticalResolution / dpi;
    paneRect = ScaledRect(rect, outputFactorH, outputFactorV);
}

void PlotEngine::SetPaneRectScaledUniform(const HostRect& rect, int32_t factor) {
    outputFactorH = outputFactorV = factor;
    paneRect = ScaledRect(rect, outputFactorH, outputFactorV);
}

}  // namespace dalvex

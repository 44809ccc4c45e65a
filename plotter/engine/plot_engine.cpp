// The engine's life, the data preparation, the drawing pass and the render
// pass with its fixed order of layers, the overlays and the drawing
// objects' transform.
#include "plot_engine.h"

#include "axis_labels.h"
#include "contour_paths.h"
#include "dalvex_errors.h"
#include "data_source.h"
#include "device_numbers.h"
#include "engine_context.h"
#include "plot_view.h"
#include "plot_window.h"
#include "shared_routines.h"
#include "triangulated_surface.h"

#include <orvik/text_utilities.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <iterator>
#include <new>

namespace dalvex {

namespace {

constexpr double kFlatRange = 1e-25;
constexpr RGB16 kBlack = {0, 0, 0};

// Plot type items: 1 to 4 draw a grid of Z, 5 to 9 points.
constexpr int32_t kFirstPointType = 5;
// PLOTTYPE bits of the triangle types and of the flat triangulation.
enum : int32_t {
    kPlotTriangleWireframe = 0x40,
    kPlotTriangleSurface = 0x80,
    kPlotTriangleObject = 0x100,
    kPlotTriangulationOverlay = 0x400,
};
// CONTOUR bits.
enum : int32_t {
    kContourBottom = 1,
    kContourTop = 2,
    kContourTopByLevel = 0x400,
    kContourBottomByLevel = 0x800,
};
// IMAGETYPE bit of the bottom image.
constexpr int32_t kBottomImage = 1;
// A drag preview draws the triangles' edges only for fewer triangles than
// this, else markers of at least kPreviewMarkerSize.
constexpr int32_t kPreviewTriangles = 100;
constexpr int16_t kPreviewMarkerSize = 3;

bool FlatRange(double lo, double hi) { return !(std::fabs(hi - lo) >= kFlatRange); }

// The Z range of the source as bound: slot 0's values for the matrices, the
// Z wave's for three 1-D waves.
void SourceZRange(const DataSource& s, double* lo, double* hi) {
    const WaveSlot& slot = s.slots[s.sourceType == kSourceThreeWaves ? kSlotSourceZ : kSlotSource];
    *lo = slot.valueMin;
    *hi = slot.valueMax;
}

// The first and last value of a dimension of the scaling.
void DimensionRange(const WaveSlot& s, int32_t d, double* lo, double* hi) {
    *lo = s.offset[d];
    *hi = DimensionPlace(s.offset[d], s.delta[d], s.size[d] - 1);
}

void MapBlock(double* v, int64_t count, double lo, double hi) {
    for (int64_t i = 0; i < count; ++i) v[i] = ToUnitRange(v[i], lo, hi);
}

}  // namespace

// ---- life ---------------------------------------------------------------------------------

PlotEngine::PlotEngine(const HostRect& pane, GrafPtr port) {
    try {
        PlotWindow& window = EngineWindow();
        const PlotSettings& settings = window.settings;
        xStep = yStep = 2;
        phi = theta = 33.0;
        topOn = bottomOn = 1;
        yScale = 1.0;
        zScale = 1.0;
        FollowLineColours(settings);
        cloudLevels = CloudLevelsFor(settings.cloudColor);
        outputFactorH = outputFactorV = 1.0;
        maskFactor = window.maskFactor;
        windowPort = port;
        paneRect = pane;
        labelRect = pane;
        innerRect = pane;
        colourCount = kColorArraySize;
        colorArray = reinterpret_cast<ColorArray*>(NewPtr(Size(sizeof(ColorArray))));
        if (colorArray == nullptr) throw int32_t(kOutOfMemory);
        std::memset(colorArray, 0, sizeof(ColorArray));
        colorArray->count = colourCount;
        colorTable = LoadNamedColorTable("Grays");
        if (colorTable == nullptr) colorTable = NewColorTable256();
        if (colorTable == nullptr) throw int32_t(kOutOfMemory);
        if (int32_t result = FillColorArray()) throw result;
        ReadPanelSettings();
        ShowRangesInPanel();
        ShowAngles();
        greyRamp = NewColorTable256();
        if (greyRamp == nullptr) throw int32_t(kOutOfMemory);
        auto* entries = reinterpret_cast<ColorTableEntry*>(*greyRamp + sizeof(ColorTableHeader));
        for (int32_t i = 0; i < kColorTableEntries; ++i) {
            const uint16_t grey = uint16_t(i << 8);
            entries[i] = {uint16_t(i), grey, grey, grey};
        }
        axisLabels = new (std::nothrow) AxisLabelList(pane);
        if (axisLabels == nullptr) throw int32_t(kOutOfMemory);
        labelsNeedRebuild = 1;
    } catch (...) {
        ReleaseAll();
        throw;
    }
}

PlotEngine::~PlotEngine() { ReleaseAll(); }

void PlotEngine::ReleaseAll() {
    delete axisLabels;
    axisLabels = nullptr;
    DeleteContourLevels();
    delete contourPaths;
    contourPaths = nullptr;
    if (contourLevels != nullptr) DisposePtr(reinterpret_cast<Ptr>(contourLevels));
    contourLevels = nullptr;
    delete triangles;
    triangles = nullptr;
    delete ownImage;
    ownImage = nullptr;
    delete bottomImage;
    bottomImage = nullptr;
    if (depthBuffer != nullptr) DisposePtr(reinterpret_cast<Ptr>(depthBuffer));
    depthBuffer = nullptr;
    if (colorArray != nullptr) DisposePtr(reinterpret_cast<Ptr>(colorArray));
    colorArray = nullptr;
    if (colorTable != nullptr) DisposeCTable(colorTable);
    colorTable = nullptr;
    if (greyRamp != nullptr) DisposeCTable(greyRamp);
    greyRamp = nullptr;
    for (double** horizon : {&upperHorizon, &lowerHorizon, &savedUpperHorizon}) {
        if (*horizon != nullptr) DisposePtr(reinterpret_cast<Ptr>(*horizon));
        *horizon = nullptr;
    }
    horizonBytes = savedHorizonBytes = 0;
}

// ---- data preparation ------------------------------------------------------------------------

int32_t PlotEngine::PrepareData(DataSource* dataSource, int32_t force) {
    try {
        PlotWindow& window = EngineWindow();
        const PlotSettings& settings = window.settings;
        if (dataSource == nullptr) throw int32_t(kOutOfMemory);
        DataSource& s = *dataSource;
        source = dataSource;
        const WaveSlot& s0 = s.slots[kSlotSource];
        pointCount = s0.size[0] * (s0.size[1] > 0 ? s0.size[1] : 1);

        // Values that were bound just now are raw; the limits, equal axes
        // and a Z range without extent need the reload and normalisation.
        double zLo, zHi;
        SourceZRange(s, &zLo, &zHi);
        bool reloaded = false;
        if (force || s.flat || settings.equalAxes || !settings.autoScale || FlatRange(zLo, zHi)) {
            if (int32_t result = s.Reload()) throw result;
            if (s.sourceType == kSourceMatrixZ) {
                DimensionRange(s0, 0, &xMin, &xMax);
                DimensionRange(s0, 1, &yMin, &yMax);
            }
            if (settings.equalAxes) s.EqualizeAxes();
            if (int32_t result = s.Normalize(settings.limitMask, settings.xMin, settings.xMax, settings.yMin,
                                             settings.yMax, settings.zMin, settings.zMax))
                throw result;
            reloaded = true;
        }

        values = s.values;
        if (values == nullptr) throw int32_t(kOutOfMemory);
        SourceZRange(s, &zMin, &zMax);
        if (s.sourceType == kSourceMatrixXYZ) {
            xMin = s0.xMin, xMax = s0.xMax, yMin = s0.yMin, yMax = s0.yMax;
        } else if (s.sourceType == kSourceThreeWaves) {
            xMin = s0.valueMin, xMax = s0.valueMax;
            yMin = s.slots[kSlotSourceY].valueMin, yMax = s.slots[kSlotSourceY].valueMax;
        }

        // The axes end where the values were normalised to end: at the
        // limits in force (their mask bits set, finite), which the
        // normalisation put into the source's ranges, whether scaling is
        // automatic or not. A limit out of force (after zoom=0, or one equal
        // axes wrote and no longer do) shows nothing, and X and Y limits,
        // which do not act on a matrix of Z values (its grid fills the box
        // whatever they say), do not relabel its axes either.

        nx = s0.size[0];
        ny = s0.size[1];
        switch (s.sourceType) {
        case kSourceMatrixZ:
            pointCount = nx * ny;
            if (settings.autoScale) {
                DimensionRange(s0, 0, &xMin, &xMax);
                DimensionRange(s0, 1, &yMin, &yMax);
            }
            break;
        case kSourceMatrixXYZ:
            ny = 3;
            if (settings.autoScale) xMin = s0.xMin, xMax = s0.xMax, yMin = s0.yMin, yMax = s0.yMax;
            break;
        case kSourceThreeWaves:
            ny = 1;
            if (settings.autoScale) {
                xMin = s0.valueMin, xMax = s0.valueMax;
                yMin = s.slots[kSlotSourceY].valueMin, yMax = s.slots[kSlotSourceY].valueMax;
                zMin = s.slots[kSlotSourceZ].valueMin, zMax = s.slots[kSlotSourceZ].valueMax;
            }
            break;
        default: break;
        }
        // An axis without extent is widened either way (WidenedRange).
        // Scattered points all at one height lie in the middle of the box, as
        // the normalisation put them; a matrix of Z so flat is refused above.
        if (xMin == xMax) WidenedRange(xMin, &xMin, &xMax);
        if (yMin == yMax) WidenedRange(yMin, &yMin, &yMax);
        if (s.sourceType != kSourceMatrixZ && zMin == zMax) WidenedRange(zMin, &zMin, &zMax);

        if (!FlatRange(zMin, zMax) && !force && !reloaded) {
            if (s.sourceType == kSourceMatrixZ) NormalizeRawZ();
            else NormalizeRawXYZ();
        }

        ShowRangesInPanel();
        SetNormalCursor();
        if (axisLabels != nullptr) ClearAxisLabels();
        DeleteContourLevels();
        // Contours and triangles that cannot be made are the drawing's to
        // report: the data and the window's source stay as prepared.
        ComputeContours();
        BuildTriangulatedSurface();
        preparationError = 0;
        return 0;
    } catch (int32_t code) {
        preparationError = code;
        return code;
    }
}

void PlotEngine::NormalizeRawZ() {
    const int64_t count = std::min<int64_t>(int64_t(nx) * ny, source->valueCount);
    MapBlock(values, count, zMin, zMax);
}

void PlotEngine::NormalizeRawXYZ() {
    const int32_t n = source->pointCount;
    if (int64_t(n) * 3 > source->valueCount) return;
    MapBlock(values, n, xMin, xMax);
    MapBlock(values + n, n, yMin, yMax);
    MapBlock(values + 2 * size_t(n), n, zMin, zMax);
}

// ---- drawing -------------------------------------------------------------------------------

int32_t PlotEngine::Draw(int32_t mode, OffscreenImage* target) {
    try {
        const PlotSettings& settings = EngineWindow().settings;
        if (colorArray == nullptr) {
            colorArray = reinterpret_cast<ColorArray*>(NewPtr(Size(sizeof(ColorArray))));
            if (colorArray == nullptr) throw int32_t(kOutOfMemory);
            std::memset(colorArray, 0, sizeof(ColorArray));
            colorArray->count = colourCount;
            if (int32_t result = FillColorArray()) throw result;
        }
        // Every drawing takes the colours the settings hold now: a colour
        // given while the data were not prepared again (with automatic
        // update off, or by a reopened window's macro before its update)
        // is drawn as a fresh window draws it.
        FollowLineColours(settings);
        FollowSwitches(EngineWindow());
        if (int32_t result = Layout()) throw result;
        if (settings.grids && wallLevels == nullptr) BuildContourLevels();
        if (settings.pointCloudMode && target == nullptr) {
            if (ownImage == nullptr) EnsureOwnImage();
            if (ownImage == nullptr) throw int32_t(kOutOfMemory);
            target = ownImage;
        }
        Render(mode, target);
        if (renderError != 0) throw renderError;
        return 0;
    } catch (int32_t code) {
        // Codes reach the view as 16-bit values.
        return int16_t(code);
    }
}

void PlotEngine::FollowSwitches(const PlotWindow& window) {
    const PlotSettings& settings = window.settings;
    const int32_t followed[] = {settings.smoothFill, settings.fillSurface, settings.plotXLines, settings.plotYLines,
                                settings.drawTop, settings.drawBottom, window.maskFactor};
    int32_t* copies[] = {&smooth, &fill, &xLines, &yLines, &topOn, &bottomOn, &maskFactor};
    bool changed = false;
    for (size_t i = 0; i < std::size(copies); ++i) {
        changed = changed || *copies[i] != followed[i];
        *copies[i] = followed[i];
    }
    if (changed) DeleteContourLevels();
}

void PlotEngine::FollowLineColours(const PlotSettings& settings) {
    topColour = settings.topRGB;
    bottomColour = settings.bottomRGB;
    skirtLinesColour = settings.skirtLinesRGB;
    skirtPaintColour = settings.skirtPaintRGB;
}

void PlotEngine::Render(int32_t mode, OffscreenImage* target) {
    renderError = 0;
    passLayerCount = 0;
    const int32_t savedTop = topOn, savedBottom = bottomOn;
    const uint32_t start = TickCount();
    try {
        PlotWindow& window = EngineWindow();
        const PlotSettings& settings = window.settings;
        if (mode == kRenderIntoTarget && target == nullptr) throw int32_t(0);
        // A source too small for triangles ends the pass with the plot area
        // empty, as any failed rebuild does, but the drawing answers 0: the
        // history has said why, and there is no error to show.
        if (window.typeClassChanged || window.triangulationChanged)
            if (int32_t result = BuildTriangulatedSurface()) throw tooFewTrianglePoints ? int32_t(0) : result;
        const bool cloud = settings.pointCloudMode != 0;
        const int32_t pointType = settings.plotTypeItem >= kFirstPointType ? 1 : 0;
        // A picture that showed a grey cloud shows the surface in the colour
        // table again; the background painted next covers what it held.
        if (!cloud) GiveImageColours(target, false);
        if (!cloud || !IsGreyCloud(settings.cloudColor)) {
            if (window.paletteChanged)
                if (int32_t result = window.RealizePalette(colorTable)) throw result;
            RenderBackground();
            RenderBackLayers(target, pointType);
        }
        if (!cloud) RenderPlot(mode, target, pointType);
        else RenderPointCloudLayer(target);
    } catch (int32_t code) {
        NoteError(code);
    }
    topOn = savedTop;
    bottomOn = savedBottom;
    PenSize(1, 1);
    lastRenderTicks = int32_t(TickCount() - start);
}

void PlotEngine::RenderBackground() {
    const PlotSettings& settings = EngineSettings();
    NoteLayer(RenderLayer::Background);
    PenNormal();
    const RGBColor back = {settings.backRGB.red, settings.backRGB.green, settings.backRGB.blue};
    RGBBackColor(&back);
    gSetForegroundColor(&settings.backRGB);
    PaintRect(&paneRect);
    gSetForegroundColor(&kBlack);
    PenNormal();
}

int16_t DevicePen(double width, double factor) {
    if (!(width > 0)) return 0;
    const double pixels = std::trunc(width * factor);
    if (!(pixels >= 1)) return 1;
    return pixels < INT16_MAX ? int16_t(pixels) : int16_t(INT16_MAX);
}

void PlotEngine::SetLineWidthPen() {
    const double width = EngineSettings().lineWidth;
    PenSize(DevicePen(width, outputFactorH), DevicePen(width, outputFactorV));
}

// Everything behind the plot: bottom image, box and frame, the drawing
// objects behind, bottom contours, back edges, wall levels, shadow, and the
// horizons the grid drawing starts from.
void PlotEngine::RenderBackLayers(OffscreenImage* target, int32_t pointType) {
    const PlotSettings& settings = EngineSettings();
    UpdateViewTrig();
    const bool fromAbove = theta >= 180;
    const double bottomLevel = fromAbove ? zHalf : -zHalf;
    const RGB16 bottomColourOfContours = fromAbove ? settings.topContourRGB : settings.bottomContourRGB;
    if (settings.imageType & kBottomImage) {
        NoteLayer(RenderLayer::BottomImage);
        if (int32_t result = DrawBottomImage(bottomLevel, target)) throw result;
        NoteLayer(RenderLayer::Frame);
        DrawFrame();
    }
    DrawBoxAndCentreAxes();
    NoteLayer(RenderLayer::BackObjects);
    DrawBackObjects();
    UpdateViewTrig();
    if (settings.contour & kContourBottom) {
        NoteLayer(RenderLayer::BottomContours);
        SetLineWidthPen();
        DrawContourPaths(bottomLevel, bottomColourOfContours, settings.contour & kContourBottomByLevel);
        PenNormal();
    }
    if (fill || pointType) {
        NoteLayer(RenderLayer::BackFrameEdges);
        DrawBackFrameEdges();
        NoteLayer(RenderLayer::WallGridLevels);
        // The wall lines are a pixel of the screen wide, as many of the
        // output's pixels as stand for one.
        PenSize(DevicePen(1, outputFactorH), DevicePen(1, outputFactorV));
        DrawContourLevelLines();
        PenNormal();
    }
    if (settings.shadow) {
        NoteLayer(RenderLayer::Shadow);
        DrawShadow();
    }
    if (!pointType) {
        NoteLayer(RenderLayer::Horizons);
        // Horizons that cannot be had are memory that ran out.
        if (EnsureHorizons() != 0) throw int32_t(kOutOfMemory);
        // Every column untouched until this pass's lines pass it: the walls
        // and edges drawn after the surface are hidden by this surface
        // alone, never by one an earlier pass drew (none when no line is
        // drawn).
        ResetHorizons();
        upperHorizonSaved = false;
    }
}

void PlotEngine::RenderPlot(int32_t mode, OffscreenImage* target, int32_t pointType) {
    PlotSettings& settings = EngineWindow().settings;
    if (mode == kRenderQuickPreview && pointType) {
        if (triangles != nullptr && triangleCount < kPreviewTriangles) {
            NoteLayer(RenderLayer::PreviewTriangles);
            DrawTriangleWireframe();
        } else {
            NoteLayer(RenderLayer::PreviewMarkers);
            const int16_t saved = settings.markerSize;
            if (saved < 1) settings.markerSize = kPreviewMarkerSize;
            DrawScatter();
            settings.markerSize = saved;
        }
        return;
    }
    if (pointType) {
        // Triangle edges are a pixel of the screen wide, as many of the
        // output's pixels as stand for one.
        PenNormal();
        PenSize(DevicePen(1, outputFactorH), DevicePen(1, outputFactorV));
        if ((settings.plotType & kPlotTriangulationOverlay) && triangles != nullptr) {
            NoteLayer(RenderLayer::TriangulationOverlay);
            DrawTriangulationOverlay(settings.triangulationLevel);
        }
        if (settings.plotType == kPlotTriangleWireframe && triangles != nullptr) {
            NoteLayer(RenderLayer::TriangleWireframe);
            DrawTriangleWireframe();
        } else if ((settings.plotType & (kPlotTriangleSurface | kPlotTriangleObject)) && triangles != nullptr) {
            NoteLayer(RenderLayer::TriangleSurface);
            if (int32_t result = DrawTriangleSurface()) throw result;
        }
        NoteLayer(RenderLayer::Markers);
        DrawScatter();
        return;
    }
    PenNormal();
    SetLineWidthPen();
    if (!fill) {
        const bool heightColoured = settings.lineColor == 1;
        if (heightColoured) UseHeightColouredSegments();
        waterfallMode = settings.waterFall;
        if (xLines && !yLines) {
            if (bottomOn) NoteLayer(RenderLayer::XLinesBottom), DrawLineGrid(-1);
            if (topOn) NoteLayer(RenderLayer::XLinesTop), DrawLineGrid(1);
        } else if (yLines && !xLines) {
            if (bottomOn) NoteLayer(RenderLayer::YLinesBottom), DrawLineGridAlt(-1);
            if (topOn) NoteLayer(RenderLayer::YLinesTop), DrawLineGridAlt(1);
        } else if (xLines && yLines) {
            NoteLayer(RenderLayer::Mesh);
            DrawMeshGrid(topOn, bottomOn, target);
        }
        if (heightColoured) UsePlainSegments();
    } else {
        NoteLayer(RenderLayer::FilledSurface);
        DrawFilledSurface(target);
    }
    if (settings.contour & kContourTop) {
        NoteLayer(RenderLayer::TopContours);
        const bool fromBelow = theta <= 180;
        DrawContourPaths(fromBelow ? zHalf : -zHalf, fromBelow ? settings.topContourRGB : settings.bottomContourRGB,
                         settings.contour & kContourTopByLevel);
    }
    if (!fill) {
        RestoreHorizonRange();
        NoteLayer(RenderLayer::WallGridLevels);
        DrawContourLevelLines();
    }
}

void PlotEngine::RenderPointCloudLayer(OffscreenImage* target) {
    const PlotSettings& settings = EngineSettings();
    NoteLayer(RenderLayer::PointCloud);
    OffscreenImage* image = target;
    if (IsGreyCloud(settings.cloudColor) && target == nullptr) {
        if (ownImage == nullptr) EnsureOwnImage();
        if (ownImage == nullptr) throw int32_t(kOutOfMemory);
        image = ownImage;
    }
    if (image == nullptr) throw int32_t(kOutOfMemory);
    GiveImageColours(image, true);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    const RGB16 clear = IsGreyCloud(settings.cloudColor) ? kBlack : settings.backRGB;
    image->BeginDrawing(&paneRect, 0, &clear);
    BuildColourMaps();
    RenderPointCloudInto(image);
    SetPort(saved);
    // The cloud goes to the port the drawing was made for: the window, a
    // printed page, a picture.
    ShowPixelImage(image, saved);
}

// ---- overlays and drawing objects ---------------------------------------------------------

void PlotEngine::DrawOverlays(int32_t skipLabels, FrontObjects front) {
    const PlotSettings& settings = EngineSettings();
    RgnHandle savedClip = NewRgn();
    if (savedClip != nullptr) GetClip(savedClip);
    ClipRect(&paneRect);
    gSetForegroundColor(&settings.axesRGB);
    if (settings.drawFrame) DrawFrontFrameEdges();
    if (!skipLabels && axisLabels != nullptr && settings.drawTicks) DrawAxisLabels();
    if (!skipLabels && front == FrontObjects::Drawn) DrawFrontObjects();
    if (savedClip != nullptr) {
        SetClip(savedClip);
        DisposeRgn(savedClip);
    }
}

void PlotEngine::DrawFrontObjectsInPane() {
    RgnHandle savedClip = NewRgn();
    if (savedClip != nullptr) GetClip(savedClip);
    ClipRect(&paneRect);
    DrawFrontObjects();
    if (savedClip != nullptr) {
        SetClip(savedClip);
        DisposeRgn(savedClip);
    }
}

void PlotEngine::MakeObjectTransform(ObjectTransform* transform) {
    ComputeScreenOrigin();
    SetFullTurnProjection();
    double* t = transform->value;
    const double values[kObjectTransformValues] = {
        hx,          hy,          hOffset,    vx,          vy,          vz,         vOffset,
        inverseMask, originH,     originV,    -xHalfExtent, UnitRangeFactor(xMin, xMax), xMin,
        -yHalfExtent, UnitRangeFactor(yMin, yMax), yMin, zHalf, UnitRangeFactor(zMin, zMax), zMin,
        outputFactorH, outputFactorV,
    };
    std::memcpy(t, values, sizeof values);
    t[kObjectTransformRangeEnds] = xMax;
    t[kObjectTransformRangeEnds + 1] = yMax;
    t[kObjectTransformRangeEnds + 2] = zMax;
}

void PlotEngine::DrawBackObjects() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr || window->plotView == nullptr) return;
    ObjectTransform transform;
    MakeObjectTransform(&transform);
    window->plotView->SetDrawObjectTransform(transform);
    window->plotView->DrawDrawObjects(kObjectsBehind);
}

void PlotEngine::DrawFrontObjects() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr || window->plotView == nullptr) return;
    // The objects in front are also drawn over a picture kept from an
    // earlier render, which may have been made for another output (an
    // export at a higher resolution): they take the transform of the output
    // they are drawn into now. Making it leaves the projection the drawing
    // before it used.
    const double saved[] = {hx, hy, vx, vy, vz, d1, d2, d3};
    ObjectTransform transform;
    MakeObjectTransform(&transform);
    hx = saved[0], hy = saved[1], vx = saved[2], vy = saved[3], vz = saved[4];
    d1 = saved[5], d2 = saved[6], d3 = saved[7];
    window->plotView->SetDrawObjectTransform(transform);
    window->plotView->DrawDrawObjects(kObjectsInFront);
}

// ---- angles ---------------------------------------------------------------------------------

namespace {

// An angle in 0..360: below 0 the remainder of a full turn plus 360, above
// 360 the remainder; 0 and 360 stay as they are, so that a drag ending at a
// full turn reads 360 (the drawing takes quarter 4 of 360 as quarter 0).
double ReduceAngle(double angle) {
    if (angle < 0) return std::fmod(angle, 360.0) + 360.0;
    if (angle > 360.0) return std::fmod(angle, 360.0);
    // No negative zero, which would be shown as -0.0.
    return angle == 0 ? 0.0 : angle;
}

}  // namespace

double TurnRemainder(double angle) {
    double turned = std::fmod(angle, 360.0);
    if (turned < 0) turned += 360.0;
    // A remainder just below 0 that rounds to a full turn is no turn at all;
    // adding 0 leaves no negative zero, which would be shown as -0.0.
    if (turned >= 360.0) turned = 0;
    return turned + 0.0;
}

void PlotEngine::GetViewAngles(double* thetaOut, double* phiOut) const {
    *thetaOut = theta;
    *phiOut = phi;
}

void PlotEngine::SetViewAngles(double newTheta, double newPhi, int32_t which) {
    // An angle that is not a number leaves the view as it is.
    if ((which & 1) && std::isfinite(newTheta)) theta = ReduceAngle(newTheta);
    if ((which & 2) && std::isfinite(newPhi)) phi = ReduceAngle(newPhi);
}

void PlotEngine::NormalizeAngles() {
    if (std::isfinite(theta)) theta = ReduceAngle(theta);
    if (std::isfinite(phi)) phi = ReduceAngle(phi);
}

// ---- labels, images ----------------------------------------------------------------------------

void PlotEngine::DeleteOffscreenImage() {
    delete ownImage;
    ownImage = nullptr;
}

void PlotEngine::EnsureOwnImage() {
    DeleteOffscreenImage();
    PlotWindow* window = CurrentWindow();
    OffscreenImage* image = new OffscreenImage;
    if (image == nullptr) return;
    if (image->Allocate(window != nullptr ? window->Port() : windowPort, &paneRect, colorTable, 8) != 0) {
        delete image;
        return;
    }
    ownImage = image;
}

}  // namespace dalvex

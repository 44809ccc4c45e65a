// The renderer of one surface plot. Each plot view owns one engine next to
// its DataSource: the view makes it over its pane and the window's port,
// lets it prepare the data whenever the source or the limits change, and
// asks it to draw into an offscreen image or straight into the current port.
// The engine keeps the view angles, the layout and scales, the colours, the
// horizons of the hidden-line drawing, the contour paths, the wall-grid
// levels and the triangulated surface. All settings come from the current
// plot window.
#pragma once

#include "color_table.h"
#include "host_allocated.h"
#include "offscreen_image.h"
#include "plot_settings.h"

#include <orvik/module_window.h>
#include <orvik_host.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace dalvex {

class DataSource;
class AxisLabelList;
class ContourPathStore;
class TriangulatedSurface;
class PlotWindow;
struct ContourLevelNode;

// A projected point of a filled cell (plot units, as the projection gives
// them).
struct FillPoint {
    double h = 0;
    double v = 0;
};

// The painter's order of the filled surface: which grid lines are the outer
// ones, how many lines and points there are, and in which direction each
// runs (forward: with the index).
struct FillOrder {
    bool outerAreColumns = false;
    int32_t outerCount = 0;
    int32_t acrossCount = 0;
    bool outerForward = true;
    bool acrossForward = true;
};

// Render modes.
enum RenderMode : int32_t {
    kRenderIntoTarget = 0,       // into the given target image (required)
    kRenderIntoPort = 1,         // into the current port: pictures, printing, exports
    kRenderQuickPreview = 0x400, // a drag rotation's preview of a point type
};

// Orders of the drawing objects: behind the plot and in front of it.
enum : int32_t {
    kObjectsBehind = 0x400,
    kObjectsInFront = 0x800,
};

// What a drawing object needs to place data coordinates in the plot port:
// the projection coefficients, the scale and origin, and per axis the box
// half extent, the factor and the origin of the data range; then the output
// factors. The block has room for 25 values; after those 21 it carries the
// upper ends of the X, Y and Z ranges, for ranges too narrow for a finite
// factor (UnitRangeOf), and the last one carries nothing.
constexpr int32_t kObjectTransformValues = 21;
constexpr int32_t kObjectTransformRangeEnds = 21;
struct ObjectTransform {
    double value[25]{};
};
static_assert(sizeof(ObjectTransform) == 200);

// An angle in degrees turned into 0 up to 360 (360 itself excluded): the
// remainder of a full turn, with a full turn added to a negative one, as the
// spins and the arrow keys step the view; the grid walkers take their
// quarter turns from angles in this range.
double TurnRemainder(double angle);

// The pen of a line `width` pixels wide drawn at an output `factor` (1 on
// the screen, the output's resolution over the screen's elsewhere), in
// whole device pixels: a width above 0 is at least one pixel at every
// resolution, and none is wider than the host's pen can be (32767); a
// width of 0 or below, or not a number, draws nothing.
int16_t DevicePen(double width, double factor);

// The grey cloud: a cloudColor of 0 or below draws the point cloud's depth
// levels in a grey ramp of its own, on black, without axes or overlays. The
// engine and the window both ask this.
inline bool IsGreyCloud(int32_t cloudColor) { return cloudColor <= 0; }

// The point cloud's colour levels for a colour mode: 50 grey levels for the
// grey cloud, else the first 100 colours of the table.
int32_t CloudLevelsFor(int32_t cloudColor);

// The layers of a render pass, as the last pass drew them.
enum class RenderLayer : uint8_t {
    Background,
    BottomImage,
    Frame,
    FarWalls,
    BackObjects,
    BottomContours,
    BackFrameEdges,
    WallGridLevels,
    Shadow,
    Horizons,
    PreviewTriangles,
    PreviewMarkers,
    TriangulationOverlay,
    TriangleWireframe,
    TriangleSurface,
    XLinesBottom,
    XLinesTop,
    YLinesBottom,
    YLinesTop,
    Mesh,
    FilledSurface,
    TopContours,
    Markers,
    PointCloud,
};
constexpr int32_t kMaxPassLayers = 32;

class PlotEngine {
public:
    DALVEX_HOST_ALLOCATED

    // Over the pane rectangle and the window's port. Throws -2 when a part
    // cannot be allocated, or the code of the colour preparation.
    PlotEngine(const HostRect& pane, GrafPtr windowPort);
    ~PlotEngine();

    PlotEngine(const PlotEngine&) = delete;
    PlotEngine& operator=(const PlotEngine&) = delete;

    // Binds the source and prepares the normalised data and the axis
    // ranges. `force` is 0 right after the view bound new waves, 1 or 2 when
    // it applies the data limits again. 0 or the code.
    int32_t PrepareData(DataSource* dataSource, int32_t force);
    // The whole drawing pass: colours, layout, render. 0 or the first error.
    int32_t Draw(int32_t mode, OffscreenImage* target);
    // The line colours of the settings into the engine's copies, which the
    // line passes swap and draw with.
    void FollowLineColours(const PlotSettings& settings);
    // The window's switches the passes read (the line families, fill and
    // smoothing, the top and bottom passes, the mask factor) into the
    // engine's copies; the wall-grid levels go when one changed, as at an
    // update. Keywords set them without marking the plot for a redraw, so
    // every drawing takes them, an export's as the window's.
    void FollowSwitches(const PlotWindow& window);
    // The layer pass. A failure ends it; the first one is kept in
    // renderError.
    void Render(int32_t mode, OffscreenImage* target);
    // Whether the overlays take the drawing objects in front: an output that
    // enlarges overlays recorded at the window's scale leaves them out and
    // draws them at its own (DrawFrontObjectsInPane).
    enum class FrontObjects { Drawn, Left };
    // Axes, tick labels and the drawing objects in front, clipped to the
    // pane.
    void DrawOverlays(int32_t skipLabels, FrontObjects front = FrontObjects::Drawn);
    // The drawing objects in front alone, clipped to the pane as it is now
    // (scaled for an output: their pens widen with its factors).
    void DrawFrontObjectsInPane();
    // The 21 values of the drawing objects' projection for this view.
    void MakeObjectTransform(ObjectTransform* transform);

    // ---- view geometry ----
    int32_t Layout();
    // The plot area, line counts, spacings and projection offsets for the
    // rectangle (none: the inner rectangle). 0, or 10025 when the area or
    // the lines do not make a plot; the layout then stays as it was.
    int32_t ComputeScales(const HostRect* rect);
    // The quarter-turn projection coefficients of theta and phi.
    void UpdateViewTrig();
    // The full-angle coefficients and the depth direction.
    void SetFullTurnProjection();
    void ComputeScreenOrigin();
    void SetCornerReferences();
    void Project(double x, double y, double z, double* h, double* v) const;
    void SetPaneRect(const HostRect& rect);
    void SetPaneRectScaled(const HostRect& rect, double horizontalResolution, double verticalResolution);
    void SetPaneRectScaledUniform(const HostRect& rect, int32_t factor);
    void GetViewAngles(double* theta, double* phi) const;
    // Bit 1 of `which` stores theta, bit 2 phi.
    void SetViewAngles(double theta, double phi, int32_t which);
    // Both angles into 0..360 after a rotation step.
    void NormalizeAngles();
    // One step of the arrow keys and the spins: theta turns by d; phi turns
    // by d, the other way while theta lies in 90..270, so that the plot turns
    // the same way on screen seen from above or below. Both stay in 0..360.
    void RotateTheta(double d) { theta = TurnRemainder(theta + d); }
    void RotatePhi(double d) {
        if (theta >= 90 && theta <= 270) d = -d;
        phi = TurnRemainder(phi + d);
    }

    // ---- turning the view with the mouse ----
    // A mouse-down in the plot: the view turns with the mouse while the
    // button is held (theta by the vertical move, phi by half the horizontal
    // one) and, after a quick or Shift drag, spins on with the last moves'
    // momentum until the button is pressed or an abort is asked for. Frames
    // are drawn into `target` (the engine's own image when none is given).
    void TrackDragRotation(OffscreenImage* target);
    // Turns phi and theta by the steps at every frame until the button is
    // pressed or an abort is asked for, then waits for the release. A frame
    // that cannot be drawn ends the spin quietly.
    void Spin(double phiStep, double thetaStep);
    // The frames of the rotations. A full frame renders the plot into the
    // target and copies it over the pane, then the overlays; a pixel frame
    // paints the point cloud into the engine's own image; a marker frame
    // draws the box's centre axes and the markers only. The full frame
    // erases the pane first, or paints it in `clear` when one is given.
    // Failures are thrown as codes.
    void DrawFullFrame(OffscreenImage* target, int32_t mode, int32_t skipLabels, const RGB16* clear = nullptr);
    void DrawPointCloudFrame();
    void DrawMarkerFrame(OffscreenImage* target);

    // ---- images ----
    void DeleteOffscreenImage();
    void EnsureOwnImage();

    // ---- colours and the panel ----
    int32_t FillColorArray();
    void ApplyPalette();
    void SetTargetColorTable(OffscreenImage* image);
    void RenderPixelImage(OffscreenImage* image);
    // The colours an image is drawn in: the grey ramp for a pixel cloud
    // (`pixelCloud`) that is the grey cloud, whatever the colour table;
    // otherwise an image that carries the ramp takes the colour table back.
    // Given before the image is cleared, as its pixels keep their indices.
    void GiveImageColours(OffscreenImage* image, bool pixelCloud);
    // A pixel image copied over the pane into the port the drawing is for
    // (the window, a printed page; nothing when that is the image's own
    // port, or none); the grey point cloud's palette is handed to the
    // window first, so that a screen of 256 colours shows its greys.
    void ShowPixelImage(OffscreenImage* image, GrafPtr destination);

    // ---- point cloud ----
    // Every grid point as a dot two pixels wide straight into the 8-bit
    // pixels (top row's address, row count, signed row step in bytes, unused
    // bytes at each row's end); nothing outside the image is written.
    void RenderPointCloud(Ptr pixels, int32_t rows, int32_t rowBytes, int32_t padding);
    void RenderPointCloudXYZ(Ptr pixels, int32_t rows, int32_t rowBytes, int32_t padding);
    // The same into the image's pixels.
    void RenderPointCloudInto(OffscreenImage* image);
    // The full-turn projection in pixels from the pane's centre, and the
    // depth along the view.
    void ProjectWithDepth(double x, double y, double z, double* h, double* v, double* depth) const;
    // The cloud's colour level of a normalised Z, or -1 when it is clipped.
    int32_t CloudColourLevel(double z, double base, double span, bool clip) const;
    // The colour scale's range in normalised units: -1 and 2 with the colour
    // scale, else from the colour limits (span 1 when not positive).
    void ColourScaleRange(double* base, double* span) const;

    // ---- bottom image ----
    // The image wave flat on the box's plane at the height (box units): 0,
    // 10029 for a wave that is not 2-D numbers, 1 without memory, or the
    // wave access's code.
    int32_t DrawBottomImage(double height, OffscreenImage* target);
    // The maps between the point cloud's colour levels and the palette of
    // the current port; the level count follows the cloud's colour mode.
    void BuildColourMaps();
    void ReadPanelSettings();
    void ShowRangesInPanel();
    void ShowAngles();

    // ---- labels, contours, triangles ----
    void ClearAxisLabels();

    // ---- axes, ticks and labels ----
    // One tick item at `value` (already divided by 10^exponent) on a box
    // edge: 0, 10020 for a value outside the axis range, -1 when the tick
    // cannot be made or the edge has no direction, -2 when its number cannot
    // be made. A length or style of 0 takes the settings'. `width` receives
    // the number's width plus the tick length in pixels; `outRect` (may be
    // null) the number's rectangle with its top-left at the tick's end.
    int32_t AddAxisLabel(double value, int32_t edge, double length, int32_t style, int32_t decimals, int32_t font,
                         int32_t size, int32_t fontStyle, int32_t sideFlags, int32_t exponent, int32_t* width,
                         const RGB16& colour, const RGB16* background, HostRect* outRect);
    // The ticks of one edge over start..end; `widest` (may be null) receives
    // the widest label.
    // The part of an edge (ends in plot units) that lies within reach of
    // the pane, as fractions from the first end: *pLo > *pHi when none.
    void VisibleEdgePart(double h1, double v1, double h2, double v2, double* pLo, double* pHi) const;
    void PlaceTickValues(double high, double low, double start, double end, int32_t count, int32_t edge,
                         int32_t* widest, int32_t skipFirst, int32_t trim, int32_t noLabels);
    // The ticks of every selected edge when the labels need rebuilding;
    // `measured` (may be null) receives the room the z labels and titles
    // take. Returns 0.
    int32_t BuildTickLabels(int32_t* measured);
    // The labels emptied and built again.
    void RebuildAxisLabels();
    // The tick point and the tick's outer end (plot units) of a tick at
    // fraction p along the edge h1,v1 - h2,v2.
    void ComputeTickEnds(int32_t style, double length, int32_t edge, int32_t side, double h1, double v1, double h2,
                         double v2, double p, double* tickH, double* tickV, double* outerH, double* outerV);
    // The axis titles: "x10" with the raised exponent and the units.
    void DrawAxisTitles();
    // Where the z title beside edge 64 (left) or 32 (right) starts, the
    // pen on its baseline, and the rectangle its text covers; false when
    // the edge shows no title.
    bool ZTitlePlace(int32_t edge, int32_t* penH, int32_t* penV, HostRect* covers);
    void DrawZTitle(int32_t right, int32_t h, int32_t v);
    void DrawXYTitles();
    int32_t ExponentTitleWidth();
    AxisLabelList* AxisLabels() const { return axisLabels; }
    // A label asked for by the user at a value (data units) on an edge:
    // placed now and again whenever the ticks are rebuilt, in the Geneva
    // font at the automatic size. The answer of its placement.
    int32_t AddTickLabel(int32_t edge, double value);
    // The labels asked for by the user, placed again after every rebuild.
    struct AddedTickLabel {
        int32_t edge;
        double value;
    };
    std::vector<AddedTickLabel> addedTickLabels;
    void DeleteContourLevels();
    int32_t BuildContourLevels();
    // Appends a wall-grid level unless an equal one is listed: 0, or 1 / -1
    // when the first / a later node cannot be had.
    int32_t AddContourLevel(double level, double share = NAN);
    // The contour paths flat at the box height, in the colour or each in
    // its level's colour: 0, or -1 without paths.
    int32_t DrawContourPaths(double height, const RGB16& colour, int32_t colourByLevel);
    // The far walls and plane of the box, and the wall grid on the walls.
    void PaintFarWalls();
    // A level (data units) at its place in the Z range when `share` is a
    // number (0 at the minimum, 1 at the maximum).
    void DrawLevelOnWalls(double level, double share = NAN);
    // The far vertical edge of the box in the rotated frame.
    double FarCornerX(bool thetaInside) const;
    double FarCornerY(bool thetaInside) const;
    void DrawContourLevelLines();
    // Whether a Z value lies far enough inside the Z range for a tick or a
    // wall-grid line (NOTICKSREGION percent from either end).
    bool PassesTickMargin(double v) const;
    // The same for a place in the range, in percent.
    bool PassesMarginAt(double percent) const;
    int32_t ComputeContours();
    // The contour level values: -2 first, then the levels in normalised Z.
    // 0, or 1 without memory.
    int32_t BuildContourLevelValues();
    // The most a grid cell of the contours spans in the window's pixels
    // along x and along y, in any view.
    void ContourCellPixels(double* cellX, double* cellY) const;
    // The triangles of the triangle plot types: triangulated from the
    // scattered points (mode 1) or read from the rows of the triangle wave
    // (mode 2). 0, -1 for a triangle wave without 3 columns, -2 without
    // memory, or the triangulation's or wave access's code.
    int32_t BuildTriangulatedSurface();

    // ---- scatter markers and paths ----
    // Markers, paths, drop lines and text markers of the point types: 0, or
    // 1 when the text handle cannot be had.
    int32_t DrawScatter();
    void DrawPath();
    // The drop lines of one point (scaled coordinates) to every target of
    // DROPLINES.
    void DrawDropLines(double xs, double ys, double zs);
    void SetDepthColor(int32_t index, RGB16* colour);
    // From normalised to scaled coordinates.
    void ScaledPoint(double x, double y, double z, double* xs, double* ys, double* zs) const;

    // ---- triangles ----
    // The triangulation flat at normalised Z = -level.
    void DrawTriangulationOverlay(double level);
    void DrawTriangleWireframe();
    int32_t DrawTriangleSurface();
    // The full-turn projection (plot units) and the depth key of a scaled
    // point.
    void ProjectScaledWithDepth(double xs, double ys, double zs, double* h, double* v, double* key) const;
    // The corners, the list of drawable triangles and the ordering graph:
    // 0, or 1 without memory.
    int32_t PrepareTriangles(bool triangulated);
    int32_t PrepareWaveTriangles();
    void DrawOrderedTriangles();
    // One triangle: plot-unit corners, normalised Z, its record, a shade
    // (negative: none).
    void DrawTriangle(const double h[3], const double v[3], const double z[3], int32_t record, double shade);
    // Bands of equal Z over one triangle in pixel corners. Each band is
    // widened by half a pixel round its middle, unless `widen` is false, and
    // framed in its colour, unless `frame` is false, to close the seams
    // between bands and triangles. Smoother Fill paints its cells under their
    // bands, which shows in any seam: its bands are never widened, which
    // would reach past the cell's edge, and framed only where the cells are
    // (a band's frame, like a cell's, hangs a pixel out to the right and
    // below, which without cell frames would notch the surface's edge).
    void GraduatedTriangleFill(double h[3], double v[3], const double z[3], double base, double extent,
                               bool widen = true, bool frame = true);
    void ReleaseTriangleBuffers();
    // The painter's order of the listed triangles; 0, or 1 without memory.
    int32_t OrderTriangles(int32_t count);
    void BuildOcclusionGraph(int32_t count);
    // The topological sort of the graph over the listed triangles, the rest
    // in list order after a cycle; the list then holds the records in that
    // order. 0, or 1 without memory.
    int32_t SortOrderGraph(int32_t count);
    // +1 when list position p must be drawn before r, -1 after, 0 unknown.
    int32_t TriangleRelation(int32_t p, int32_t r);
    int32_t AddOrderEdge(int32_t later, int32_t earlier);
    int32_t PrepareOrderGraph(int32_t count);
    void ReleaseOrderGraph();
    // Per point: h, v and the negated depth key.
    std::vector<float> triangleCorners;
    // Drawable records, -1 ended; after ordering in drawing order.
    std::vector<int32_t> triangleOrder;
    // Per record: 1 draw.
    std::vector<int32_t> triangleDrawFlags;
    // The ordering graph by list position.
    std::vector<int32_t> orderHeads, orderInDegrees, edgeTargets, edgeNexts;
    int32_t edgeCount = 0;

    // ---- horizons and segment drawers ----
    // Both horizons sized for the pane and mask factor: 0, or -1 when either
    // is missing afterwards.
    int32_t EnsureHorizons();
    void ResetHorizons();
    // 0, or 1 when the copy cannot be had (the drawing goes on).
    int32_t SaveUpperHorizon();
    void RestoreUpperHorizon();
    void RestoreHorizonRange();
    // Draws the parts of a segment that lie outside the horizons the surface
    // left (walls and edges drawn after it); the first point may be moved.
    int32_t ClipToHorizon(double* hA, double* vA, double* hB, double* vB);
    void UseHeightColouredSegments();
    void UsePlainSegments();
    void DrawPlainSegment(double hA, double vA, double hB, double vB);
    void DrawHeightColouredSegment(double hA, double vA, double hB, double vB);
    // Horizon entries (columns) the arrays hold.
    int32_t HorizonEntries() const {
        return upperHorizon != nullptr && lowerHorizon != nullptr ? horizonBytes / int32_t(sizeof(double)) : 0;
    }
    // The horizon column of a horizontal position: truncated, and held to
    // the arrays and two columns either side (a column beyond them reads as
    // untouched), so that no walk between two columns runs past them.
    int32_t ColumnOf(double h) const;
    double UpperAt(int32_t column) const;
    double LowerAt(int32_t column) const;
    // The columns a segment left out for a NaN end would have covered in
    // the pass in hand (the walkers forget them at each pass): a hole in the
    // horizons, at whose edge a line behind ends on itself (see line_grids).
    std::vector<uint8_t> horizonHoles;
    void NoteHorizonHole(double h1, double h2);
    bool InHorizonHole(int32_t column) const;
    // The column, or one beside it along the walk, lies in a hole.
    bool AtHole(int32_t column, int32_t step) const;

    // ---- wire-frame grids ----
    using SegmentCallback = void (PlotEngine::*)(double, double, double, double);
    void WalkXLines(SegmentCallback callback);
    void WalkYLines(SegmentCallback callback);
    void WalkMesh(SegmentCallback callback);
    // The projected point of grid point (column, row) of the decimated grid,
    // in the quarter turn's coordinates (plot units).
    void ProjectGridPoint(int32_t column, int32_t row, int32_t quadrant, double* h, double* v) const;
    // The normalised Z of a grid point.
    double GridZ(int32_t column, int32_t row) const;
    void DrawLineGrid(int32_t side);
    void DrawLineGridAlt(int32_t side);
    void DrawMeshGrid(int32_t top, int32_t bottom, OffscreenImage* target);
    void FilterTopSegment(double h1, double v1, double h2, double v2);
    void FilterBottomSegment(double h1, double v1, double h2, double v2);

    // ---- frame and box ----
    void DrawFrame();
    void DrawBoxAndCentreAxes();
    void DrawBackFrameEdges();
    void DrawFrontFrameEdges();
    // The axis an edge shows: 1 x, 2 y, 3 z, 0 none.
    int32_t EdgeAxis(int32_t edge) const;
    // The projected ends of an edge (plot units); returns the tick count of
    // its axis. `low` and `high` are fractions of the Z half height for the
    // verticals (none: the floor and the top).
    int32_t GetEdgeEnds(int32_t edge, int32_t* axis, int32_t* viewFlag, int32_t* side, double* h1, double* v1,
                        double* h2, double* v2, const double* low = nullptr, const double* high = nullptr);
    void GetFrameLines(double h[15][2], double v[15][2]);
    void CentreRectOnPoint(HostRect* rect, double h, double v) const;

    // ---- filled surfaces ----
    // One cell: P1 .. P4 in cyclic order with the normalised Z of each.
    void PaintQuad(const FillPoint& p1, const FillPoint& p2, const FillPoint& p3, const FillPoint& p4, double z1,
                   double z2, double z3, double z4);
    void PaintSmoothQuad(const FillPoint& p1, const FillPoint& p2, const FillPoint& p3, const FillPoint& p4,
                         double z1, double z2, double z3, double z4);
    // colourBase and colourSpan from the colour-scale settings.
    void SetFillColourRange();
    // Far to near for the current view.
    FillOrder FillTraversal() const;

    // The layers the last render pass drew, in order.
    int32_t PassLayerCount() const { return passLayerCount; }
    RenderLayer PassLayer(int32_t i) const { return passLayers[i]; }

    // 1. The point cloud's maps between its colour levels and palette
    // indices.
    uint8_t paletteToColour[256]{};
    uint8_t colourToPalette[256]{};
    // 2. Grid size.
    int32_t nx = 0;
    int32_t ny = 0;
    // 3. Axis ranges (data units).
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0, zMin = 0, zMax = 0;
    // 4. The data values of the last drawn x and y line.
    double xAxisEnd = 0, yAxisEnd = 0;
    // 5.
    double epsilon = 1e-5;
    double lowerHorizonStart = 0;
    // 6.
    int32_t pointCount = 0;
    int32_t lastRenderTicks = 0;
    double* values = nullptr;  // the DataSource's normalised values
    // 7. Colour levels of the point cloud: 50 for the grey cloud, 100 in
    // the colour table's colours (see CloudLevelsFor).
    int32_t cloudLevels = 100;
    // 8.
    int32_t xLines = 0;
    int32_t yLines = 0;
    // 9. Layout.
    int32_t plotWidth = 0;
    int32_t plotHeight = 0;
    int32_t lineCountX = 0;
    int32_t lineCountY = 0;
    int32_t scaledWidth = 0;
    int32_t scaledHeight = 0;
    int32_t maskFactor = 4;
    // 10. Switches copied from the window.
    int32_t topOn = 1;
    int32_t bottomOn = 1;
    int32_t fill = 0;
    int32_t paintedSkirt = 0;
    int32_t smooth = 0;
    // 11.
    // The room the tick labels took at the last layout.
    int32_t labelMargin = 0;
    // The labels that gave way to the plot at the last layout (LeftOut
    // bits), and while the layout measures where the numbers reach, the
    // rectangles round the x and y numbers and round the z numbers.
    enum LeftOut : int32_t { kZTitlesLeftOut = 1, kZNumbersLeftOut = 2, kFlatNumbersLeftOut = 4 };
    int32_t labelsLeftOut = 0;
    bool joiningNumbers = false;
    HostRect flatNumbers{};
    HostRect zNumbers{};
    int32_t horizonFirst = 0;
    int32_t horizonLast = 0;
    int32_t waterfallMode = 0;
    int32_t hideSegments = 0;
    // 12. Tick-label layout values: the power of ten of each axis, the
    // widest labels of the x and y axes and of the z edges 64 and 32, the
    // height of the x and y labels.
    int32_t xExponent = 0, yExponent = 0, zExponent = 0;
    int32_t widestXLabel = 0, widestYLabel = 0, widestZ64Label = 0, widestZ32Label = 0;
    int32_t xLabelHeight = 0, yLabelHeight = 0;
    // 13. Decimation.
    int32_t xStep = 2;
    int32_t yStep = 2;
    int32_t yStride = 0;
    // 14. Horizons.
    int32_t horizonBytes = 0;
    int32_t colourCount = kColorArraySize;
    double* upperHorizon = nullptr;
    double* lowerHorizon = nullptr;
    double* savedUpperHorizon = nullptr;
    // 15. Projection.
    double originH = 0, originV = 0;
    double phi = 33.0, theta = 33.0;
    double hx = 0, hy = 0, vx = 0, vy = 0, vz = 0;
    double d1 = 0, d2 = 0, d3 = 0;
    double inverseMask = 0.25;
    double hOffset = 0, vOffset = 0;
    double centreH = 0, centreV = 0;
    double paneOffsetH = 0, paneOffsetV = 0;
    double dx = 0, dy = 0;
    double zHalf = 0;
    double xHalfExtent = 0, yHalfExtent = 0;
    double aspect = 1;
    // 16. The scales shown in the panel.
    double xScale = 1.0, yScale = 1.0, zScale = 1.0;
    // 17. (shadow profiles and bottom-image values)
    // 18. Line colours.
    RGB16 topColour{}, bottomColour{}, skirtLinesColour{}, skirtPaintColour{};
    // 19.
    ColorArray* colorArray = nullptr;  // owned
    GrafPtr windowPort = nullptr;
    ColorTable colorTable = nullptr;  // owned, 256 entries
    OffscreenImage* ownImage = nullptr;  // owned
    OffscreenImage* meshTarget = nullptr;
    OffscreenImage* bottomImage = nullptr;  // owned
    AxisLabelList* axisLabels = nullptr;
    ContourLevelNode* wallLevels = nullptr;
    DataSource* source = nullptr;
    ContourPathStore* contourPaths = nullptr;
    TriangulatedSurface* triangles = nullptr;
    double* contourLevels = nullptr;
    // The levels followed (the first of contourLevels after its marker) and
    // the grid cell's largest size in pixels they were chosen for.
    int32_t contourLevelCount = 0;
    double contourCellX = 0, contourCellY = 0;
    // 20. (triangle drawing buffers)
    // 21. The segment in hand and the height colours.
    double segmentStartZ = 0, segmentEndZ = 0;
    double heightColourLow = 0, heightColourHigh = 0, heightColourScale = 0;
    void (PlotEngine::*segmentDrawer)(double, double, double, double) = nullptr;
    // 22. Into the working values: last column of the first row, last
    // corner, first column of the last row.
    double* lastColumnFirstRow = nullptr;
    double* lastCorner = nullptr;
    double* firstColumnLastRow = nullptr;
    // 23. Output resolution factors.
    double outputFactorH = 1.0, outputFactorV = 1.0;
    // 24.
    int32_t labelsNeedRebuild = 1;
    int32_t measuringLabels = 0;
    // 25.
    HostRect paneRect{};
    HostRect innerRect{};
    HostRect labelRect{};
    // 26. Grey ramp for the grey point cloud: entry i is grey i.
    ColorTable greyRamp = nullptr;
    // 27. The point cloud's depth buffer, one byte per pixel.
    uint8_t* depthBuffer = nullptr;
    int32_t depthBufferBytes = 0;
    // 28. (triangle count and state)
    int32_t triangleCount = 0;
    // The last triangulation was refused because the source holds fewer
    // than 4 points (the history says so); not a failure of the drawing.
    int32_t tooFewTrianglePoints = 0;

    // The colour range of the last filled drawing.
    double colourBase = -1.0;
    double colourSpan = 2.0;

    // Bytes of the saved copy of the upper horizon, and whether the copy is
    // this render pass's (a copy from an earlier pass is never restored).
    int32_t savedHorizonBytes = 0;
    bool upperHorizonSaved = false;
    // The colour of the grid pass in progress.
    RGB16 currentLineColour{};

    // The view's picture is out of date and must be drawn again before use.
    int32_t redrawPending = 0;
    // The first error of the last render pass.
    int32_t renderError = 0;
    // The code of the data preparation when it failed, 0 when it succeeded:
    // values half prepared are no plot, and every layout ends with it.
    int32_t preparationError = 0;

private:
    // Frees everything the engine owns (the destructor, and a constructor
    // that fails half-way).
    void ReleaseAll();
    // Keeps the first failure of the pass.
    void NoteError(int32_t code) {
        if (renderError == 0) renderError = code;
    }
    void NoteLayer(RenderLayer layer) {
        if (passLayerCount < kMaxPassLayers) passLayers[passLayerCount++] = layer;
    }
    // The steps of a render pass, each throwing the code that ends it.
    void RenderBackground();
    void RenderBackLayers(OffscreenImage* target, int32_t pointType);
    void RenderPlot(int32_t mode, OffscreenImage* target, int32_t pointType);
    void RenderPointCloudLayer(OffscreenImage* target);
    void DrawBackObjects();
    void DrawFrontObjects();
    // The normalisation of values freshly bound (no limits applied).
    void NormalizeRawZ();
    void NormalizeRawXYZ();
    int32_t MeasureLabelMargin();
    int32_t LabelRoom();
    // How far the tick numbers reach past the pane with that room (0 when
    // they stand inside); *zPast, when given, how far the z numbers alone.
    int32_t NumbersPastPane(int32_t room, int32_t* zPast = nullptr);
    // The room that lets the numbers stand inside the pane, grown from
    // `room` up to `most`; -1 when none does.
    int32_t RoomForNumbers(int32_t room, int32_t most, bool* zPast);
    void SetLineWidthPen();

    // ---- layers drawn by the other parts of the engine ----
    void DrawShadow();
    void DrawFilledSurface(OffscreenImage* target);
    int32_t MeasureAxes();
    void DrawAxisLabels();
    int32_t PlaceAddedLabel(int32_t edge, double value);

    // ---- the hidden-line passes ----
    int32_t ClassifyPoint(double h, double v, int32_t side) const;
    void FilterSegment(double h1, double v1, double h2, double v2, int32_t side);
    void FillHorizon(double hP, double vP, double hQ, double vQ, double* horizon);
    void DrawVisibleFromStart(double hP, double vP, double hQ, double vQ, int32_t side);
    int32_t DrawVisibleRun(double hP, double vP, double hQ, double vQ, int32_t side);
    void DrawColumnRuns(double hP, double vP, double hQ, double vQ, int32_t side);
    void DrawPiece(double hA, double vA, double hB, double vB);
    void WalkLines(int32_t family, SegmentCallback callback);
    void DrawEdge(int32_t edge, bool clipped);
    void ProjectBox(double x, double y, double z, double* h, double* v) const;

    RenderLayer passLayers[kMaxPassLayers]{};
    int32_t passLayerCount = 0;
};

// A new 256-entry table from the host's colour table of that name (entry i
// = {i, red, green, blue}; black after the last colour when there are fewer
// than 254), or null. The caller disposes it (DisposeCTable).
ColorTable LoadNamedColorTable(const char* name);

// The shade of a filled triangle from its corners (plot units and negated
// depth keys) and the light direction: at least 0.01.
double TriangleShade(const double x[3], const double y[3], const double w[3], const int16_t light[3]);

}  // namespace dalvex

// Triangulated data: the contour paths and the triangulated surface built
// from the normalised source, the flat drawing of the triangulation, the
// triangle wire-frame, and the filled triangles painted back to front in one
// colour each or in bands of equal Z.
#include "plot_engine.h"

#include "contour_paths.h"
#include "dalvex_errors.h"
#include "data_source.h"
#include "device_numbers.h"
#include "held_lines.h"
#include "engine_context.h"
#include "marker_shapes.h"
#include "offscreen_image.h"
#include "plot_window.h"
#include "shared_routines.h"
#include "triangulated_surface.h"

#include <orvik/history.h>
#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>
#include <orvik/waves.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace dalvex {

namespace {

constexpr RGB16 kBlack = {0, 0, 0};

// TRIANGLECOLORMODE.
enum : int32_t {
    kTriangleMeanZ = 1,
    kTriangleGraduated = 2,
    kTriangleColourWave = 4,
    kTriangleShading = 8,
};
// Debug bits: the triangles and their corners listed in the history, the
// outline of a graduated triangle framed first.
constexpr int32_t kDebugTriangles = 4;
constexpr int32_t kDebugGraduatedOutline = 0x40;
// A corner beyond this normalised Z keeps the triangle out of the
// graduated fill.
constexpr double kGraduatedZLimit = 1.001;

RGB16 TableColour(ColorTable table, int32_t entry) {
    entry = std::clamp(entry, 0, kColorTableEntries - 1);
    const ColorTableEntry& e = reinterpret_cast<const ColorTableEntry*>(*table + sizeof(ColorTableHeader))[entry];
    return {e.red, e.green, e.blue};
}

// A closed polygon through the pixel points, or null.
PolyHandle PolygonOf(const double* h, const double* v, int32_t count) {
    PolyHandle poly = OpenPoly();
    HeldPolygonPath(h, v, count);
    ClosePoly();
    return poly;
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------------------

int32_t PlotEngine::BuildContourLevelValues() {
    PlotWindow& window = EngineWindow();
    PlotSettings& settings = window.settings;
    if (contourLevels != nullptr) DisposePtr(reinterpret_cast<Ptr>(contourLevels));
    contourLevels = nullptr;
    WaveHandle levelWave = source != nullptr ? source->slots[kSlotContourLevels].wave : nullptr;
    int32_t n = settings.numContourLevels;
    const bool fromWave = settings.useContourLevelWave && levelWave != nullptr;
    std::vector<double> fromLevels;
    if (fromWave) {
        // Levels are numbers: a text or complex wave holds none.
        int32_t size = 0, format = 0, complex = 0;
        if (DescribeNumType(GetWaveNumType(levelWave), &size, &format, &complex) != 0 || complex)
            return kErrorBadImageWave;
        // Every point of the wave is a level, in the order of its points
        // (a matrix column after column); a wave of no points has none, and
        // the surface is drawn without contours.
        int32_t dims = 0;
        WaveDimensionSizes sizes;
        if (int32_t result = ReadWaveDimensions(levelWave, &dims, &sizes)) return result;
        n = std::clamp(GetWavePointCount(levelWave), int32_t(0), int32_t(INT16_MAX));
        settings.numContourLevels = int16_t(n);
        for (int32_t i = 0; i < n; ++i) {
            int32_t indices[4] = {0, 0, 0, 0};
            for (int32_t d = 0, rest = i; d < std::min(dims, int32_t(4)); ++d) {
                const int32_t size = std::max(sizes.size[d], int32_t(1));
                indices[d] = rest % size;
                rest /= size;
            }
            double v[2] = {0, 0};
            if (ReadWavePoint(levelWave, indices, v) != 0) v[0] = NAN;
            fromLevels.push_back(SpanFraction(v[0], zMin, zMax) * 2 - 1);
        }
    }
    if (n < 0) n = 0;
    contourLevels = reinterpret_cast<double*>(NewPtr(Size((int64_t(n) + 2) * sizeof(double))));
    if (contourLevels == nullptr) return 1;
    contourLevels[0] = -2.0;
    if (fromWave) {
        for (int32_t i = 0; i < n; ++i) contourLevels[i + 1] = fromLevels[size_t(i)];
    } else {
        for (int32_t i = 1; i <= n + 1 && n > 0; ++i) contourLevels[i] = (i - 1) * (2.0 / n) - 1;
    }
    return 0;
}

int32_t PlotEngine::ComputeContours() {
    PlotWindow& window = EngineWindow();
    const PlotSettings& settings = window.settings;
    if (settings.contour <= 0 || source == nullptr || source->sourceType != kSourceMatrixZ || values == nullptr)
        return 0;
    // Contours that cannot be traced are tried again at the next layout,
    // which ends the drawing with the same code.
    window.contoursChanged = 1;
    delete contourPaths;
    contourPaths = new (std::nothrow) ContourPathStore;
    if (contourPaths == nullptr) return 1;
    if (int32_t result = contourPaths->Init()) return result;
    if (int32_t code = BuildContourLevelValues()) return code;
    if (int64_t(nx) * ny > source->valueCount) return 0;
    AdvanceBusyCursor();
    ContourCellPixels(&contourCellX, &contourCellY);
    contourLevelCount =
        KeepLevelsApart(contourLevels + 1, settings.numContourLevels, values, nx, ny, contourCellX, contourCellY);
    TraceContours(values, nx, nx, ny, contourLevels + 1, contourLevelCount, this);
    SetNormalCursor();
    window.contoursChanged = 0;
    return 0;
}

void PlotEngine::ContourCellPixels(double* cellX, double* cellY) const {
    // The window's plot area at its largest (no room taken by labels): the
    // floor spans the frame factor times 0.62 of its width along x and along
    // y, and a length on the floor shows at most sqrt(1 + aspect^2) times
    // as long in any view. Exports draw the window's lines.
    const double width = (labelRect.right - labelRect.left) * 0.94, height = (labelRect.bottom - labelRect.top) * 0.9;
    const double frameFactor = EngineSettings().frameFactor;
    const double frame = std::min(frameFactor, 1.0);
    const double stretch = width > 0 ? std::sqrt(1 + (height / width) * (height / width)) : 0;
    const double floor = frame * 0.62 * width * stretch;
    *cellX = nx > 1 ? floor / (nx - 1) : 0;
    *cellY = ny > 1 ? floor / (ny - 1) : 0;
}

int32_t PlotEngine::BuildTriangulatedSurface() {
    PlotWindow& window = EngineWindow();
    const PlotSettings& settings = window.settings;
    const int32_t mode = settings.triangulationMode;
    const bool points = source != nullptr &&
                        (source->sourceType == kSourceMatrixXYZ || source->sourceType == kSourceThreeWaves);
    if (mode != 2 && !(mode == 1 && points)) return 0;
    AdvanceBusyCursor();
    delete triangles;
    triangles = nullptr;
    triangleCount = 0;
    tooFewTrianglePoints = 0;
    // A rebuild that fails leaves the triangles to be rebuilt: the next
    // drawing tries again and ends with the same code, whether the data
    // preparation or the drawing came here first.
    auto fail = [&](TriangulatedSurface* made, int32_t code) {
        delete made;
        window.triangulationChanged = 1;
        SetNormalCursor();
        return code;
    };

    if (mode == 1) {
        auto* surface = new TriangulatedSurface;
        if (surface == nullptr) return fail(nullptr, -2);
        int32_t result = surface->Triangulate(source);
        if (result == 0) result = surface->InsertDelaunayPoint();
        if (result != 0) {
            tooFewTrianglePoints = surface->tooFewPoints;
            return fail(surface, result);
        }
        triangles = surface;
        triangleCount = surface->DataTriangleCount();
        window.triangulationChanged = 0;
        SetNormalCursor();
        return 0;
    }

    WaveHandle rows = window.sources[kSlotTriangles].wave;
    if (rows != nullptr) {
        if (source == nullptr) return fail(nullptr, -2);
        int32_t dims = 0;
        WaveDimensionSizes sizes;
        if (int32_t result = ReadWaveDimensions(rows, &dims, &sizes)) return fail(nullptr, result);
        // A wave of another shape is no triangle list: a code the user is
        // shown (not the -1 of a cancel, which shows nothing).
        if (dims != 2 || sizes.size[1] != 3) return fail(nullptr, kErrorUnsupportedWave);
        auto* surface = new TriangulatedSurface;
        if (surface == nullptr) return fail(nullptr, -2);
        const int32_t count = sizes.size[0];
        if (surface->BeginGivenTriangles(source, count) != 0) return fail(surface, -2);
        const int32_t n = surface->n;
        for (int32_t row = 0; row < count; ++row) {
            int32_t corner[3];
            bool valid = true;
            for (int32_t k = 0; k < 3 && valid; ++k) {
                const int32_t indices[4] = {row, k, 0, 0};
                double v[2] = {0, 0};
                if (int32_t result = ReadWavePoint(rows, indices, v)) return fail(surface, result);
                // Rows holding NaN are refused like indices out of range.
                valid = !std::isnan(v[0]) && v[0] >= 0 && v[0] < n;
                if (valid) corner[k] = HeldInt(v[0], 0, n - 1, 0);
            }
            if (valid && surface->AddGivenTriangle(corner[0], corner[1], corner[2]) != 0) return fail(surface, -2);
        }
        triangles = surface;
        triangleCount = surface->liveCount;
    }
    window.triangulationChanged = 0;
    SetNormalCursor();
    return 0;
}

// ---- flat drawing and wire-frame --------------------------------------------------------------

void PlotEngine::ProjectScaledWithDepth(double xs, double ys, double zs, double* h, double* v, double* key) const {
    Project(xs, ys, zs, h, v);
    *key = xs * d1 + ys * d3 + zs * d2;
}

void PlotEngine::DrawTriangulationOverlay(double level) {
    if (triangles == nullptr || Layout() != 0) return;
    SetFullTurnProjection();
    const TriangulatedSurface& s = *triangles;
    const double zs = -zHalf * level;
    s.ForEachLiveRecord([&](int32_t record) {
        const TriangleRecord& r = s.triangles->At(record);
        double ph[3], pv[3];
        for (int32_t k = 0; k < 3; ++k) {
            if (!s.IsDataPoint(r.corner[k])) return;
            double h, v;
            Project(-xHalfExtent * s.PointX(r.corner[k]), -yHalfExtent * s.PointY(r.corner[k]), zs, &h, &v);
            ph[k] = originH + h * inverseMask;
            pv[k] = originV - v * inverseMask;
        }
        PolyHandle poly = PolygonOf(ph, pv, 3);
        gSetForegroundColor(&kBlack);
        if (poly == nullptr) return;
        FramePoly(poly);
        KillPoly(poly);
    });
    UpdateViewTrig();
}

void PlotEngine::DrawTriangleWireframe() {
    const PlotSettings& settings = EngineSettings();
    if (triangles == nullptr || source == nullptr || Layout() != 0) return;
    SetFullTurnProjection();
    const TriangulatedSurface& s = *triangles;
    gSetForegroundColor(&settings.fillFrameRGB);
    s.ForEachLiveRecord([&](int32_t record) {
        const TriangleRecord& r = s.triangles->At(record);
        double ph[3], pv[3];
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t c = r.corner[k];
            if (!s.IsDataPoint(c) || s.active[c] < 1) return;
            double x, y, z, h, v;
            source->GetPoint(&x, &y, &z, c, nullptr);
            if (std::isnan(x) || std::isnan(y) || std::isnan(z)) return;
            Project(-xHalfExtent * x, -yHalfExtent * y, zHalf * z, &h, &v);
            ph[k] = originH + h * inverseMask;
            pv[k] = originV - v * inverseMask;
        }
        HeldPolygonPath(ph, pv, 3);
    });
    gSetForegroundColor(&kBlack);
    UpdateViewTrig();
    if (settings.triangleColorMode & kTriangleGraduated) SetNormalCursor();
}

// ---- filled triangles -------------------------------------------------------------------------

int32_t PlotEngine::DrawTriangleSurface() {
    const PlotSettings& settings = EngineSettings();
    if (triangles == nullptr) return 0;
    if (int32_t result = Layout()) return result;
    SetFullTurnProjection();
    int32_t result = settings.triangulationMode == 1 ? PrepareTriangles(true) : PrepareWaveTriangles();
    if (result == 0) result = OrderTriangles(triangleCount);
    if (result == 0) DrawOrderedTriangles();
    ReleaseTriangleBuffers();
    UpdateViewTrig();
    return result;
}

void PlotEngine::ReleaseTriangleBuffers() {
    triangleCorners.clear();
    triangleCorners.shrink_to_fit();
    triangleOrder.clear();
    triangleOrder.shrink_to_fit();
    triangleDrawFlags.clear();
    triangleDrawFlags.shrink_to_fit();
    ReleaseOrderGraph();
}

int32_t PlotEngine::PrepareWaveTriangles() { return PrepareTriangles(false); }

int32_t PlotEngine::PrepareTriangles(bool triangulated) {
    ReleaseTriangleBuffers();
    if (triangles == nullptr || source == nullptr || triangles->triangles == nullptr) return 1;
    TriangulatedSurface& s = *triangles;
    const int32_t n = s.n;
    if (int64_t(n) * 3 > source->valueCount || source->values == nullptr) return 1;
    const int32_t records = s.triangles->Count();
    try {
        triangleCorners.assign(size_t(n) * 3, 0.0f);
        triangleOrder.reserve(size_t(records) + 1);
        triangleDrawFlags.assign(size_t(records) + 1, 0);
    } catch (const std::bad_alloc&) {
        ReleaseTriangleBuffers();
        return 1;
    }
    const bool debug = (gDebugMode & kDebugTriangles) != 0;
    char line[96];
    s.ForEachLiveRecord([&](int32_t record) {
        const TriangleRecord& r = s.triangles->At(record);
        if (!s.IsDataPoint(r.corner[0]) || !s.IsDataPoint(r.corner[1]) || !s.IsDataPoint(r.corner[2])) return;
        if (debug) {
            std::snprintf(line, sizeof line, "%d. <%d, %d, %d>\r", int(triangleOrder.size()), r.corner[0],
                          r.corner[1], r.corner[2]);
            HistoryPrint(line);
        }
        triangleOrder.push_back(record);
        triangleDrawFlags[size_t(record)] = 1;
    });
    triangleCount = int32_t(triangleOrder.size());
    triangleOrder.push_back(-1);
    if (PrepareOrderGraph(triangleCount) != 0) {
        ReleaseTriangleBuffers();
        return 1;
    }

    std::vector<char> missing(size_t(n), 0);
    for (int32_t i = 0; i < n; ++i) {
        double x, y, z;
        source->GetPoint(&x, &y, &z, i, nullptr);
        float* c = &triangleCorners[size_t(i) * 3];
        if (std::isnan(x) || std::isnan(y) || std::isnan(z)) {
            c[0] = c[1] = c[2] = NAN;
            if (triangulated) s.active[i] = 0;
            else missing[size_t(i)] = 1;
            continue;
        }
        double h, v, key;
        ProjectScaledWithDepth(-xHalfExtent * x, -yHalfExtent * y, zHalf * z, &h, &v, &key);
        c[0] = float(h);
        c[1] = float(v);
        c[2] = float(-key);
        if (debug) {
            std::snprintf(line, sizeof line, "%d. (%4.2f, %4.2f, %4.2f)\r", i, h, v, -key);
            HistoryPrint(line);
        }
    }
    if (!triangulated) {
        for (int32_t pos = 0; pos < triangleCount; ++pos) {
            const TriangleRecord& r = s.triangles->At(triangleOrder[size_t(pos)]);
            if (missing[size_t(r.corner[0])] || missing[size_t(r.corner[1])] || missing[size_t(r.corner[2])])
                triangleDrawFlags[size_t(triangleOrder[size_t(pos)])] = 0;
        }
    }
    return 0;
}

void PlotEngine::DrawOrderedTriangles() {
    const PlotSettings& settings = EngineSettings();
    const TriangulatedSurface& s = *triangles;
    const int32_t mode = settings.triangleColorMode;
    if (mode & kTriangleGraduated) AdvanceBusyCursor();
    const int32_t n = s.n;
    for (size_t pos = 0; pos < triangleOrder.size() && triangleOrder[pos] >= 0; ++pos) {
        const int32_t record = triangleOrder[pos];
        if (triangleDrawFlags[size_t(record)] <= 0) continue;
        const TriangleRecord& r = s.triangles->At(record);
        double h[3], v[3], w[3], z[3];
        for (int32_t k = 0; k < 3; ++k) {
            const float* c = &triangleCorners[size_t(r.corner[k]) * 3];
            h[k] = c[0];
            v[k] = c[1];
            w[k] = c[2];
            z[k] = source->values[2 * size_t(n) + size_t(r.corner[k])];
        }
        const double shade = (mode & kTriangleShading) ? TriangleShade(h, v, w, settings.lightSource) : -1.0;
        DrawTriangle(h, v, z, record, shade);
        DrawingAbortRequested();
    }
    gSetForegroundColor(&kBlack);
    if (mode & kTriangleGraduated) SetNormalCursor();
}

void PlotEngine::DrawTriangle(const double h[3], const double v[3], const double z[3], int32_t record,
                              double shade) {
    const PlotSettings& settings = EngineSettings();
    const int32_t mode = settings.triangleColorMode;
    // The colour range of this window's settings, as Fill's.
    double colourLow = -1.0, colourExtent = 2.0;
    ColourScaleRange(&colourLow, &colourExtent);
    double ph[3], pv[3];
    for (int32_t k = 0; k < 3; ++k) {
        ph[k] = originH + h[k] * inverseMask;
        pv[k] = originV - v[k] * inverseMask;
    }
    if (mode & kTriangleGraduated) {
        double gh[3] = {ph[0], ph[1], ph[2]}, gv[3] = {pv[0], pv[1], pv[2]};
        GraduatedTriangleFill(gh, gv, z, colourLow, colourExtent);
        PolyHandle poly = PolygonOf(ph, pv, 3);
        if (poly == nullptr) return;
        const RGBColor black = {0, 0, 0};
        RGBForeColor(&black);
        FramePoly(poly);
        KillPoly(poly);
        return;
    }

    RGB16 colour = settings.triangleRGB;
    bool paint = true;
    if ((mode & kTriangleColourWave) && source->GetColorWaveRGB(record, &colour) == 0) {
        // the colour wave's row
    } else if (mode & kTriangleMeanZ) {
        const int32_t count = std::min(colourCount, kColorArraySize);
        const double t = ((z[0] + z[1] + z[2]) / 3 - colourLow) * (count - 1) / colourExtent;
        // Held to the table when the colours are not clipped; else only a
        // t inside it (its truncation 0 .. count - 1) paints.
        const bool held = settings.colorScale == 0 && settings.colorClip == 0;
        paint = colorArray != nullptr && count > 0 && !std::isnan(t) && (held || (t > -1.0 && t < count));
        if (paint) colour = colorArray->colors[HeldIndex(t, count)];
    } else if ((mode & kTriangleShading) && shade >= 0) {
        colour = TableColour(colorTable, HeldInt(shade * 100 + 100, 0, 199, 100));
    }
    PolyHandle poly = PolygonOf(ph, pv, 3);
    if (poly == nullptr) return;
    if (paint) {
        gSetForegroundColor(&colour);
        PaintPoly(poly);
    }
    // A triangle left out for its colour is framed only with colorClip=2,
    // as a cell of Fill is.
    if (settings.fillFrame && (paint || settings.colorClip == 2)) {
        gSetForegroundColor(&settings.fillFrameRGB);
        FramePoly(poly);
    }
    KillPoly(poly);
}

double TriangleShade(const double x[3], const double y[3], const double w[3], const int16_t light[3]) {
    double nz = (y[0] - y[2]) * (x[0] - x[1]) - (y[0] - y[1]) * (x[0] - x[2]);
    double nx = (y[0] - y[1]) * (w[0] - w[2]) - (y[0] - y[2]) * (w[0] - w[1]);
    double ny = (x[0] - x[2]) * (w[0] - w[1]) - (x[0] - x[1]) * (w[0] - w[2]);
    if (nz < 0) nx = -nx, ny = -ny, nz = -nz;
    // Components under 10 in magnitude count as nothing.
    const double a = (light[0] / 10) * nx, b = (light[1] / 10) * ny, c = (light[2] / 10) * nz;
    const double norm = 3 * std::sqrt(a * a + b * b + c * c);
    // A light-weighted normal of nothing (a triangle seen edge-on, a light
    // without a direction) gives the least shade instead of 0 / 0.
    if (!(norm > 0)) return 0.01;
    const double s = std::fabs(a - b - c) / norm;
    return s > 0.01 ? s : 0.01;
}

void PlotEngine::GraduatedTriangleFill(double h[3], double v[3], const double z[3], double base, double extent,
                                       bool widen, bool frame) {
    const PlotSettings& settings = EngineSettings();
    const int32_t count = std::min(colourCount, kColorArraySize);
    if (colorArray == nullptr || count < 1) return;
    if (std::isnan(z[0]) || std::isnan(z[1]) || std::isnan(z[2])) return;
    int32_t lo = 0, hi = 0;
    for (int32_t k = 1; k < 3; ++k) {
        if (z[k] < z[lo]) lo = k;
        if (z[k] > z[hi]) hi = k;
    }
    if (lo == hi) hi = lo == 0 ? 1 : 0;
    const int32_t mid = 3 - lo - hi;
    if (!(z[lo] >= -kGraduatedZLimit) || !(z[hi] <= kGraduatedZLimit)) return;

    // Paints one polygon in colour index u, clamped into the table when the
    // colour scale and clipping are off, and only inside the table.
    auto paintBand = [&](const double* ph, const double* pv, int32_t corners, double t) {
        const bool held = settings.colorScale == 0 && settings.colorClip == 0;
        if (std::isnan(t) || !(held || (t > -1.0 && t < count))) return;
        const int32_t u = HeldIndex(t, count);
        PolyHandle poly = PolygonOf(ph, pv, corners);
        if (poly == nullptr) return;
        gSetForegroundColor(&colorArray->colors[u]);
        PaintPoly(poly);
        if (frame) FramePoly(poly);
        KillPoly(poly);
    };

    const double step = 1.0 / count;
    const double zLo = z[lo], zMid = z[mid], zHi = z[hi];
    // The corners lie within the graduated limit: at most about two bands a
    // colour.
    const int32_t bands = HeldCount((zHi - zLo) / step, 3 * count);
    double dh = 0;
    if (zHi != zLo) {
        const double t = (zMid - zLo) / (zHi - zLo);
        dh = (h[hi] - h[lo]) * t + h[lo] - h[mid];
    }
    if (bands <= 1 || std::fabs(dh) < 1e-5) {
        paintBand(h, v, 3, ((z[0] + z[1] + z[2]) * 0.33 - base) / extent * count);
        return;
    }
    if (gDebugMode & kDebugGraduatedOutline) {
        if (PolyHandle poly = PolygonOf(h, v, 3)) {
            FramePoly(poly);
            KillPoly(poly);
        }
    }

    // The iso-lines of Z are parallel in the picture: the border of a band
    // at level Z runs from the long edge lo-hi to the short edge lo-mid (Z up
    // to mid's) or mid-hi (above), each point where that edge has that Z.
    auto onEdge = [&](int32_t from, int32_t to, double level, double* ph, double* pv) {
        const double span = z[to] - z[from];
        const double f = span != 0 ? std::clamp((level - z[from]) / span, 0.0, 1.0) : 1.0;
        *ph = h[from] + (h[to] - h[from]) * f;
        *pv = v[from] + (v[to] - v[from]) * f;
    };
    auto shortCut = [&](double level, double* ph, double* pv) {
        if (level <= zMid) onEdge(lo, mid, level, ph, pv);
        else onEdge(mid, hi, level, ph, pv);
    };
    double lowerLongH = h[lo], lowerLongV = v[lo], lowerCutH = h[lo], lowerCutV = v[lo];
    double lowerLevel = zLo;
    for (int32_t b = 0; b < bands; ++b) {
        const double upperLevel = zLo + (zHi - zLo) * (b + 1) / bands;
        double ph[5], pv[5];
        int32_t corners = 0;
        auto add = [&](double x, double y) { ph[corners] = x, pv[corners] = y, ++corners; };
        double upperLongH, upperLongV, upperCutH, upperCutV;
        onEdge(lo, hi, upperLevel, &upperLongH, &upperLongV);
        shortCut(upperLevel, &upperCutH, &upperCutV);
        add(lowerLongH, lowerLongV);
        add(upperLongH, upperLongV);
        add(upperCutH, upperCutV);
        if (lowerLevel <= zMid && upperLevel > zMid) add(h[mid], v[mid]);
        add(lowerCutH, lowerCutV);
        // Every corner half a pixel out from the middle closes the seams.
        if (widen) {
            double ch = 0, cv = 0;
            for (int32_t k = 0; k < corners; ++k) ch += ph[k], cv += pv[k];
            ch /= corners;
            cv /= corners;
            for (int32_t k = 0; k < corners; ++k) {
                ph[k] += ph[k] > ch ? 0.5 : -0.5;
                pv[k] += pv[k] > cv ? 0.5 : -0.5;
            }
        }
        paintBand(ph, pv, corners, (b * step + zLo - base) * count / extent);
        lowerLongH = upperLongH, lowerLongV = upperLongV;
        lowerCutH = upperCutH, lowerCutV = upperCutV;
        lowerLevel = upperLevel;
    }
}

}  // namespace dalvex

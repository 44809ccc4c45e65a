// The point cloud: every point of the decimated grid written straight into
// the pixels of the 8-bit image as a dot two pixels wide, with no lines and
// no polygons. In colour mode a byte depth buffer of the image's size keeps
// the nearest point of each pixel; in grey mode the grey level already in
// the pixel is the depth test, nearer points coming out lighter.
#include "plot_engine.h"

#include "data_source.h"
#include "device_numbers.h"
#include "engine_context.h"
#include "plot_window.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace dalvex {

namespace {

// The pixel rows as the image hands them out: the top row's address and a
// signed step (negative for an image stored bottom-up), the width in bytes
// that holds pixels and the row count.
struct PixelRows {
    uint8_t* top;
    int32_t step;
    int32_t width;
    int32_t rows;

    uint8_t* Row(int32_t r) const { return top + ptrdiff_t(r) * step; }
    bool Holds(int32_t row, int32_t column) const { return row >= 0 && row < rows && column >= 0 && column < width; }
};

// The dot: the pixel and its right-hand neighbour, each only inside the
// image.
void PutDot(const PixelRows& p, int32_t row, int32_t column, uint8_t index) {
    uint8_t* line = p.Row(row);
    line[column] = index;
    if (column + 1 < p.width) line[column + 1] = index;
}

}  // namespace

void PlotEngine::ProjectWithDepth(double x, double y, double z, double* h, double* v, double* depth) const {
    *h = hx * x + hy * y + paneOffsetH;
    *v = vx * x + vy * y + vz * z + paneOffsetV;
    // d1 goes with x, d3 with y and d2 with z.
    *depth = d1 * x + d3 * y + d2 * z;
}

int32_t PlotEngine::CloudColourLevel(double z, double base, double span, bool clip) const {
    // The level stays a double until it is held to the levels: a narrow
    // colour range makes it huge. A clipped range leaves out every point
    // below it, also one less than a level below (a wide range).
    const double level = (z - base) * cloudLevels / span;
    if (clip && !std::isnan(level) && !(level >= 0.0 && level < cloudLevels)) return -1;
    return HeldIndex(level, cloudLevels);
}

void PlotEngine::RenderPointCloudInto(OffscreenImage* image) {
    Ptr pixels = nullptr;
    int32_t rows = 0, padding = 0;
    image->GetPixels(&pixels, &rows, nullptr, nullptr, &padding);
    // The signed row step: the image may be stored bottom-up.
    pixels = image->GetPixelBase();
    if (pixels != nullptr) RenderPointCloud(pixels, rows, image->RowBytes(), padding);
}

void PlotEngine::RenderPointCloud(Ptr pixels, int32_t rows, int32_t rowBytes, int32_t padding) {
    const PlotSettings& settings = EngineSettings();
    DrawFrame();
    SetCornerReferences();
    ComputeScreenOrigin();
    SetFullTurnProjection();
    // Scattered points, as rows of a matrix or as three waves, have no grid:
    // each point is a dot of its own.
    if (settings.srcType == kSourceMatrixXYZ || settings.srcType == kSourceThreeWaves) {
        RenderPointCloudXYZ(pixels, rows, rowBytes, padding);
        return;
    }
    const int32_t stride = std::abs(rowBytes);
    const PixelRows image{reinterpret_cast<uint8_t*>(pixels), rowBytes, stride - padding, rows};
    if (pixels == nullptr || image.width <= 0 || rows <= 0 || values == nullptr || cloudLevels <= 0) return;

    const double m = inverseMask;
    const double sx = dx * m, sy = dy * m;
    const double halfX = (lineCountX - 1) * sx / 2, halfY = (lineCountY - 1) * sy / 2;
    const double zh = zHalf * m;
    const double dSpan = std::fabs(d2) * zh + std::fabs(d1) * halfX + std::fabs(d3) * halfY;
    const double dLow = -dSpan - 1, dHigh = dSpan + 1;
    const double depthScale = 0.95 / (dHigh - dLow);
    const bool colour = settings.cloudColor > 1;

    uint8_t* depthBytes = nullptr;
    double base = -1.0, span = 2.0;
    if (colour) {
        const int64_t bytes = int64_t(rows) * stride;
        if (bytes > INT32_MAX) return;
        if (depthBuffer == nullptr || depthBufferBytes != bytes) {
            if (depthBuffer != nullptr) DisposePtr(reinterpret_cast<Ptr>(depthBuffer));
            depthBufferBytes = 0;
            depthBuffer = reinterpret_cast<uint8_t*>(NewPtr(Size(bytes)));
            // Without its depth buffer the cloud is not drawn.
            if (depthBuffer == nullptr) return;
            depthBufferBytes = int32_t(bytes);
        }
        std::memset(depthBuffer, 0, size_t(depthBufferBytes));
        depthBytes = depthBuffer;
        ColourScaleRange(&base, &span);
    }

    for (int32_t r = 0; r < lineCountY; ++r) {
        const double y = -halfY + r * sy;
        for (int32_t c = 0; c < lineCountX; ++c) {
            const double z = GridZ(c, r);
            // A point that is not a number has no place.
            if (std::isnan(z)) continue;
            double h, v, depth;
            ProjectWithDepth(-halfX + c * sx, y, z * zh, &h, &v, &depth);
            const double d = 1 - (depth - dLow) * depthScale;
            // Held so that no point far off the image lands in it.
            const int32_t row = HeldInt(originV - v, -1, INT32_MAX, -1);
            const int32_t column = HeldInt(originH + 1 + h, -1, INT32_MAX, -1);
            if (!image.Holds(row, column)) continue;
            if (colour) {
                const int32_t level = CloudColourLevel(z, base, span, settings.colorClip != 0);
                if (level < 0) continue;
                const int32_t near = HeldInt(cloudLevels * d, -1, 255, -1);
                uint8_t& held = depthBytes[ptrdiff_t(row) * stride + column];
                if (held >= near) continue;
                PutDot(image, row, column, colourToPalette[level]);
                held = uint8_t(near);
            } else {
                const int32_t level = d >= 1 ? cloudLevels - 1 : d < 0 ? 0 : HeldIndex(d * cloudLevels, cloudLevels);
                if (paletteToColour[image.Row(row)[column]] >= level) continue;
                PutDot(image, row, column, colourToPalette[level & 0xFF]);
            }
        }
    }
}

void PlotEngine::RenderPointCloudXYZ(Ptr pixels, int32_t rows, int32_t rowBytes, int32_t padding) {
    const PlotSettings& settings = EngineSettings();
    const PixelRows image{reinterpret_cast<uint8_t*>(pixels), rowBytes, std::abs(rowBytes) - padding, rows};
    if (pixels == nullptr || image.width <= 0 || rows <= 0 || source == nullptr || cloudLevels <= 0) return;
    double base = -1.0, span = 2.0;
    ColourScaleRange(&base, &span);
    const double m = inverseMask;
    // The screen origin from the pane's left and top edges.
    const double h0 = originH - paneRect.left, v0 = originV - paneRect.top;
    for (int32_t i = 0; i < source->pointCount; ++i) {
        double x, y, z;
        source->GetPoint(&x, &y, &z, i, nullptr);
        if (std::isnan(x) || std::isnan(y) || std::isnan(z)) continue;
        double h, v;
        Project(-xHalfExtent * x, -yHalfExtent * y, zHalf * z, &h, &v);
        const int32_t level = CloudColourLevel(z, base, span, settings.colorClip != 0);
        if (level < 0) continue;
        const int32_t row = HeldInt(v0 - v * m, -1, INT32_MAX, -1);
        const int32_t column = HeldInt(h * m + h0, -2, INT32_MAX - 1, -2) + 1;
        if (!image.Holds(row, column)) continue;
        PutDot(image, row, column, colourToPalette[level]);
    }
}

}  // namespace dalvex

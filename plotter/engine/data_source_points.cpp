// Per-point questions of the scatter and triangle drawing: coordinates,
// the depth order, marker attributes, colours and units.
#include "data_source.h"

#include "engine_context.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dalvex {

namespace {

// Answers questions about one point at a time while a plot is drawn. SortByDepth builds the depth
// order from GetPoint's coordinates, and a later GetPoint call that passes sourceIndex walks that
// order backwards. GetPoint checks the order by point count alone, so SortByDepth must run again
// whenever the working values or the view factors change. CheckMarkerWave sets the column flags
// GetMarkerAttributes relies on, so it goes first after a marker wave is bound. Where a wave gives
// no usable colour, the window's settings fill in.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Points whose key is NaN (outside the limits, never drawn) sort below every
// number; equal keys keep the order of their point indices, so that the same
// data always draw the same way.
bool DepthBefore(const DataSource::DepthEntry& a, const DataSource::DepthEntry& b) {
    // std::sort needs a consistent order, which a plain < on NaN keys would break. Keys 0.5, NaN,
    // 0.5 of points 0, 1, 2 sort as points 1, 0, 2.
    const bool aNaN = std::isnan(a.key), bNaN = std::isnan(b.key);
    if (aNaN != bNaN) return aNaN;
    if (!aNaN && a.key != b.key) return a.key < b.key;
    return a.point < b.point;
}

// The marker numbers of the marker shapes and the sizes a marker wave may give.
constexpr int64_t kLastMarker = 44;
constexpr double kLargestMarkerSize = 200;

}  // namespace

void DataSource::GetPoint(double* x, double* y, double* z, int32_t index, int32_t* sourceIndex) const {
    const int32_t n = pointCount;
    int32_t point = index;
    // An order made for another point count is ignored and index is used as it stands. With n = 5,
    // index 0 takes entry 4, the largest key.
    if (sourceIndex != nullptr && depthOrder != nullptr && depthCapacity == n && index >= 0 && index < n)
        point = depthOrder[n - 1 - index].point;
    if (sourceIndex != nullptr) *sourceIndex = point;
    // The values lie as n X, then n Y, then n Z; the product is taken in 64 bits so that a large n
    // cannot overflow.
    if (values == nullptr || point < 0 || point >= n || int64_t(n) * 3 > valueCount) {
        *x = *y = *z = kNaN;
        return;
    }
    *x = values[point];
    *y = values[n + point];
    *z = values[2 * size_t(n) + point];
}

int32_t DataSource::SortByDepth(double a, double b, double c, double* largest, double* smallest) {
    const int32_t n = pointCount;
    // The block is reused while the point count stays the same. Otherwise pointer and capacity are
    // cleared before anything can fail, so an early return leaves no dangling order behind.
    if (depthCapacity != n || depthOrder == nullptr) {
        if (depthOrder != nullptr) DisposePtr(reinterpret_cast<Ptr>(depthOrder));
        depthOrder = nullptr;
        depthCapacity = 0;
        if (n < 0 || int64_t(n) * int64_t(sizeof(DepthEntry)) > std::numeric_limits<int32_t>::max()) return 1;
        depthOrder = reinterpret_cast<DepthEntry*>(NewPtr(Size(n) * Size(sizeof(DepthEntry))));
        if (depthOrder == nullptr) return 1;
        depthCapacity = n;
    }
    for (int32_t i = 0; i < n; ++i) {
        double x, y, z;
        // The null sourceIndex makes GetPoint take i directly; the order is being overwritten in
        // this loop and must not be read.
        GetPoint(&x, &y, &z, i, nullptr);
        // A NaN in any coordinate makes the key NaN, even where its factor is 0.
        depthOrder[i] = {i, a * x + b * y + c * z};
    }
    std::sort(depthOrder, depthOrder + n, DepthBefore);
    *largest = *smallest = kNaN;
    // NaN keys sort first, so the last entry is a number if there is one. Keys NaN, -0.3, 0.8 give
    // largest 0.8 and smallest -0.3; with no numeric key both stay NaN.
    if (n > 0) *largest = depthOrder[n - 1].key;
    for (int32_t i = 0; i < n; ++i) {
        if (std::isnan(depthOrder[i].key)) continue;
        *smallest = depthOrder[i].key;
        break;
    }
    return 0;
}

bool ReadWaveElement(WaveHandle wave, int32_t row, int32_t column, double* value) {
    if (wave == nullptr) return false;
    int32_t count = 0;
    WaveDimensionSizes sizes;
    if (ReadWaveDimensions(wave, &count, &sizes) != 0 || count < 1) return false;
    // A 1-D wave counts as a single column, so asking it for column 1 fails.
    const int32_t columns = count >= 2 ? sizes.size[1] : 1;
    if (row < 0 || row >= sizes.size[0] || column < 0 || column >= columns) return false;
    const int32_t indices[4] = {row, column, 0, 0};
    double read[2] = {0, 0};
    if (ReadWavePoint(wave, indices, read) != 0) return false;
    *value = read[0];
    return true;
}

bool ReadWaveRGB(WaveHandle wave, int32_t row, int32_t firstColumn, RGB16* colour) {
    double r, g, b;
    // All three components are read before the colour is written, so callers can preset a
    // fallback.
    if (!ReadWaveElement(wave, row, firstColumn, &r) || !ReadWaveElement(wave, row, firstColumn + 1, &g) ||
        !ReadWaveElement(wave, row, firstColumn + 2, &b) || std::isnan(r) || std::isnan(g) || std::isnan(b))
        return false;
    *colour = {TruncateTo16(r), TruncateTo16(g), TruncateTo16(b)};
    return true;
}

bool DataSource::ReadElement(int32_t slot, int32_t row, int32_t column, double* value) const {
    return ReadWaveElement(slots[slot].wave, row, column, value);
}

void DataSource::CheckMarkerWave() {
    // Cleared first, so that each early return leaves both flags off.
    markerSizes = markerColors = 0;
    WaveHandle wave = slots[kSlotMarker].wave;
    if (wave == nullptr) return;
    int32_t count = 0;
    WaveDimensionSizes sizes;
    if (ReadWaveDimensions(wave, &count, &sizes) != 0) return;
    const int32_t columns = count >= 2 ? sizes.size[1] : 1;
    // Column 0 holds the marker, 1 the size and 2 to 4 the colour: 3 columns give sizes but no
    // colours, 5 give both.
    markerSizes = columns > 1 ? 1 : 0;
    markerColors = columns > 4 ? 1 : 0;
}

int32_t DataSource::GetMarkerAttributes(int32_t point, double* size, RGB16* color) const {
    const PlotSettings& settings = EngineSettings();
    if (slots[kSlotMarker].wave == nullptr) {
        if (size != nullptr) *size = settings.markerSize;
        if (color != nullptr) *color = settings.markerRGB;
        return settings.marker;
    }
    int32_t marker = settings.marker;
    double v;
    // A value of 44.9 gives marker 44 and -0.5 gives 0, while 45 or NaN keeps the window's marker.
    if (ReadElement(kSlotMarker, point, 0, &v) && !std::isnan(v)) {
        // Compared before truncation: a number far past the markers never
        // comes back into them as its low bits.
        if (v > -1 && v < kLastMarker + 1) marker = std::max(int32_t(v), int32_t(0));
    }
    if (size != nullptr) {
        *size = settings.markerSize;
        if (markerSizes && ReadElement(kSlotMarker, point, 1, &v) && !std::isnan(v) && v >= 0 &&
            v <= kLargestMarkerSize)
            *size = v;
    }
    if (color != nullptr) {
        *color = settings.markerRGB;
        // Bit 4 of the colour type: colours from the marker wave.
        constexpr int32_t kColorsFromWave = 4;
        // The result can be ignored: on failure the window's colour set above remains.
        if (markerColors && (settings.markerColorType & kColorsFromWave))
            ReadWaveRGB(slots[kSlotMarker].wave, point, 2, color);
    }
    return marker;
}

int32_t DataSource::GetColorWaveRGB(int32_t point, RGB16* color) const {
    // Only a missing wave gives -1, with the colour untouched; an unreadable point still returns
    // 0, with the window's marker colour.
    if (slots[kSlotColor].wave == nullptr) return -1;
    if (!ReadWaveRGB(slots[kSlotColor].wave, point, 0, color)) *color = EngineSettings().markerRGB;
    return 0;
}

void DataSource::GetPathRGB(RGB16* color, int32_t point) const {
    double r, g, b;
    // A missing wave, a row past its end or fewer than three columns leads to the window's top
    // colour.
    if (ReadElement(kSlotPathColor, point, 0, &r) && ReadElement(kSlotPathColor, point, 1, &g) &&
        ReadElement(kSlotPathColor, point, 2, &b))
        *color = {TruncateTo16(r), TruncateTo16(g), TruncateTo16(b)};
    else
        *color = EngineSettings().topRGB;
}

int32_t DataSource::GetDimensionUnits(int32_t slot, int32_t dimension, char* units) const {
    // Emptied first, so an invalid or unbound slot yields an empty string along with 0.
    units[0] = '\0';
    if (slot < 0 || slot >= kDataSourceSlots || slots[slot].wave == nullptr) return 0;
    return ReadDimensionUnits(slots[slot].wave, dimension, units);
}

}  // namespace dalvex

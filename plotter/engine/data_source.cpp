// Binding and loading the source waves, their ranges, the user limits,
// normalisation and equal axes.
#include "data_source.h"

#include "dalvex_errors.h"
#include "device_numbers.h"
#include "engine_context.h"
#include "plot_window.h"

#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace dalvex {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Z ranges narrower than this cannot be displayed.
constexpr double kFlatRange = 1e-25;
// Normalisation advances the busy cursor once per this many values.
constexpr int32_t kValuesPerCursorStep = 20;

// An infinity is no position a plot can draw, nor an end a range can have:
// the working values hold it as NaN, so that it is left out of the ranges
// and of every drawing as a NaN is.
void DropInfinities(double* v, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (std::isinf(v[i])) v[i] = kNaN;
}

// The smallest and largest number among `count` doubles, NaNs skipped; NaN
// for both when there is none. True when any value was NaN.
bool ScanRange(const double* v, int32_t count, double* minimum, double* maximum) {
    bool sawNaN = false;
    double lo = kNaN, hi = kNaN;
    for (int32_t i = 0; i < count; ++i) {
        const double x = v[i];
        if (std::isnan(x)) {
            sawNaN = true;
        } else if (std::isnan(lo)) {
            lo = hi = x;
        } else if (x < lo) {
            lo = x;
        } else if (x > hi) {
            hi = x;
        }
    }
    *minimum = lo;
    *maximum = hi;
    return sawNaN;
}

// A point that is no number in one coordinate is no point: its other
// coordinates go from the working copy too, so that they stretch no range
// (the X, Y and Z columns of `n` points, one after the other). True when
// any point went.
bool DropPartialPoints(double* v, int32_t n) {
    bool any = false;
    double* const x = v;
    double* const y = v + size_t(n);
    double* const z = v + 2 * size_t(n);
    for (int32_t i = 0; i < n; ++i) {
        if (!std::isnan(x[i]) && !std::isnan(y[i]) && !std::isnan(z[i])) continue;
        x[i] = y[i] = z[i] = kNaN;
        any = true;
    }
    return any;
}

// Maps a column of a scattered source into -1..1: values inside [lo, hi]
// are scaled, everything else (NaN, outside, or a range without extent)
// becomes NaN, so that those points are not drawn.
void MapColumn(double* v, int32_t count, double lo, double hi, int32_t* counter) {
    const bool usable = hi - lo != 0 && !std::isnan(hi - lo);
    for (int32_t i = 0; i < count; ++i) {
        if (++*counter % kValuesPerCursorStep == 0) AdvanceBusyCursor();
        const double x = v[i];
        v[i] = usable && x >= lo && x <= hi ? ToUnitRange(x, lo, hi) : kNaN;
    }
}

// ---- value ranges per number type ------------------------------------------------------

// NaN and the infinities are no values: ranges skip them.
template <class T>
bool IsMissingElement(T value) {
    if constexpr (std::is_floating_point_v<T>) return !std::isfinite(value);
    else return false;
}

template <class T>
void RangeOf(const void* data, int32_t count, double* minimum, double* maximum) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    auto at = [&](int32_t i) {
        T value;
        std::memcpy(&value, bytes + size_t(i) * sizeof(T), sizeof(T));
        return value;
    };
    int32_t i = 0;
    // Float data start at their first finite number; integer data at the
    // first element.
    while (i < count && IsMissingElement(at(i))) ++i;
    if (i == count) {
        *minimum = *maximum = kNaN;
        return;
    }
    double lo = double(at(i)), hi = lo;
    for (++i; i < count; ++i) {
        const T value = at(i);
        if (IsMissingElement(value)) continue;
        const double x = double(value);
        if (x > hi) hi = x;
        if (x < lo) lo = x;
    }
    *minimum = lo;
    *maximum = hi;
}

struct RangeReader {
    int32_t numType;
    void (*read)(const void*, int32_t, double*, double*);
};

const RangeReader kRangeReaders[] = {
    {kNumTypeFloat32, RangeOf<float>},   {kNumTypeFloat64, RangeOf<double>},
    {kNumTypeInt8, RangeOf<int8_t>},     {kNumTypeUInt8, RangeOf<uint8_t>},
    {kNumTypeInt16, RangeOf<int16_t>},   {kNumTypeUInt16, RangeOf<uint16_t>},
    {kNumTypeInt32, RangeOf<int32_t>},   {kNumTypeUInt32, RangeOf<uint32_t>},
};

// Bytes of one element of a real number type; 0 for any other type.
int32_t ElementBytes(int32_t numType) {
    int32_t size = 0, format = 0, complex = 0;
    if (DescribeNumType(numType, &size, &format, &complex) != 0 || complex) return 0;
    return size;
}

// True when the wave's block holds `count` elements of `bytes` each after
// `offset`.
bool BlockHolds(WaveHandle wave, int32_t offset, int32_t count, int32_t bytes) {
    const int64_t need = int64_t(offset) + int64_t(count) * bytes;
    return offset >= 0 && count >= 0 && need <= int64_t(GetHandleSize(wave));
}

}  // namespace

bool FindValueRange(const void* data, int32_t count, int32_t numType, double* minimum, double* maximum) {
    for (const RangeReader& r : kRangeReaders) {
        if (r.numType != numType) continue;
        r.read(data, count, minimum, maximum);
        return true;
    }
    return false;
}

// ---- the object -------------------------------------------------------------------------

DataSource::DataSource() = default;

DataSource::~DataSource() {
    if (values != nullptr) DisposePtr(reinterpret_cast<Ptr>(values));
    if (depthOrder != nullptr) DisposePtr(reinterpret_cast<Ptr>(depthOrder));
}

int32_t DataSource::EnsureBuffer(int32_t count) {
    if (values != nullptr && valueCount == count) return 0;
    if (values != nullptr) DisposePtr(reinterpret_cast<Ptr>(values));
    values = nullptr;
    valueCount = 0;
    if (count < 0 || int64_t(count) * int64_t(sizeof(double)) > std::numeric_limits<int32_t>::max()) return 1;
    values = reinterpret_cast<double*>(NewPtr(Size(count) * Size(sizeof(double))));
    if (values == nullptr) return 1;
    valueCount = count;
    return 0;
}

int32_t DataSource::BindSlot(int32_t slot) {
    WaveSlot& s = slots[slot];
    if (s.wave == nullptr) return kOutOfMemory;
    s.numType = GetWaveNumType(s.wave);
    if (int32_t result = GetWaveDataOffset(s.wave, 0, &s.dataOffset)) {
        // A text wave among the plot's other waves holds no numbers: it is
        // bound by its sizes alone, each reader of the slot finds nothing in
        // it (the image and the level wave refuse it when they are drawn),
        // and the plot keeps its source.
        const bool auxiliary = slot != kSlotSource && slot != kSlotSourceY && slot != kSlotSourceZ;
        if (!(auxiliary && result == kErrTextWave)) return result;
        s.dataOffset = 0;
    }
    WaveDimensionSizes sizes;
    if (int32_t result = ReadWaveDimensions(s.wave, &s.dimensionCount, &sizes)) return result;
    std::memcpy(s.size, sizes.size, sizeof s.size);
    for (int32_t d = 0; d < s.dimensionCount && d < kMaxWaveDimensions; ++d)
        if (int32_t result = ReadDimensionScaling(s.wave, d, &s.delta[d], &s.offset[d])) return result;
    StoreStamp(slot);
    return 0;
}

void DataSource::StoreStamp(int32_t slot) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr || slots[slot].wave == nullptr) return;
    window->sources[slot].stamp = WaveModificationStamp(slots[slot].wave);
}

int32_t DataSource::ConvertSlotData(int32_t slot, int32_t count, int32_t first) {
    const WaveSlot& s = slots[slot];
    int32_t size = 0, format = 0, complex = 0;
    if (int32_t described = DescribeNumType(s.numType, &size, &format, &complex))
        return described == kErrTextNumType ? kErrTextWave : kErrUnknownNumType;
    if (complex) return kErrorBadSourceWave;
    if (first < 0 || int64_t(first) + count > valueCount) return kOutOfMemory;
    // A block shorter than its header says is no wave this plot can read.
    if (!BlockHolds(s.wave, s.dataOffset, count, size)) return kErrorBadSourceWave;
    const SignedByte state = LockHandleHigh(s.wave);
    const int32_t result =
        ConvertNumbersByType(*s.wave + s.dataOffset, values + first, count, s.numType, kNumTypeFloat64);
    HSetState(s.wave, state);
    // -1: the wave already holds doubles, which were copied.
    if (result != 0 && result != -1) return result;
    DropInfinities(values + first, count);
    return 0;
}

// ---- binding and loading -------------------------------------------------------------

int32_t DataSource::SetSource(int32_t type, WaveHandle wave1, WaveHandle wave2, WaveHandle wave3) {
    if (sourceType == kSourceNone) {
        slots[kSlotSource].wave = wave1;
        slots[kSlotSourceY].wave = wave2;
        slots[kSlotSourceZ].wave = wave3;
    }
    switch (type) {
    case kSourceMatrixZ:
    case kSourceMatrixXYZ: {
        sourceType = type;
        WaveSlot& s = slots[kSlotSource];
        if (s.wave == nullptr) return kOutOfMemory;
        s.numType = GetWaveNumType(s.wave);
        if (s.numType & kNumTypeComplexBit) return kErrorBadSourceWave;
        if (int32_t result = GetWaveDataOffset(s.wave, 0, &s.dataOffset)) return result;
        WaveDimensionSizes sizes;
        if (int32_t result = ReadWaveDimensions(s.wave, &s.dimensionCount, &sizes)) return result;
        std::memcpy(s.size, sizes.size, sizeof s.size);
        if (s.dimensionCount != 2) return kErrorBadSourceWave;
        if (type == kSourceMatrixXYZ && s.size[1] != 3) return kErrorBadSourceWave;
        for (int32_t d = 0; d < 2; ++d)
            if (int32_t result = ReadDimensionScaling(s.wave, d, &s.delta[d], &s.offset[d])) return result;
        if (int32_t result = type == kSourceMatrixZ ? LoadMatrixZ() : LoadMatrixXYZ()) return result;
        StoreStamp(kSlotSource);
        anyNaN = s.hasNaN;
        return 0;
    }
    case kSourceThreeWaves: {
        for (int32_t k = 0; k < 3; ++k) {
            WaveSlot& s = slots[kSlotSource + k];
            if (s.wave == nullptr) return kOutOfMemory;
            s.numType = GetWaveNumType(s.wave);
            if (s.numType & kNumTypeComplexBit) return kErrorBadSourceWave;
        }
        for (int32_t k = 0; k < 3; ++k) {
            WaveSlot& s = slots[kSlotSource + k];
            if (int32_t result = GetWaveDataOffset(s.wave, 0, &s.dataOffset)) return result;
            WaveDimensionSizes sizes;
            if (int32_t result = ReadWaveDimensions(s.wave, &s.dimensionCount, &sizes)) return result;
            std::memcpy(s.size, sizes.size, sizeof s.size);
        }
        const int32_t n = slots[kSlotSource].size[0];
        if (slots[kSlotSourceY].size[0] != n || slots[kSlotSourceZ].size[0] != n) return kErrorUnequalWaves;
        for (int32_t k = 0; k < 3; ++k)
            if (slots[kSlotSource + k].dimensionCount != 1) return kErrorBadSourceWave;
        anyNaN = 0;
        for (int32_t k = 0; k < 3; ++k) {
            WaveSlot& s = slots[kSlotSource + k];
            if (int32_t result = ReadDimensionScaling(s.wave, 0, &s.delta[0], &s.offset[0])) return result;
            if (int32_t result = LoadAxisWave(kSlotSource + k, k)) return result;
            StoreStamp(kSlotSource + k);
        }
        // The ranges are those of the points all three waves give numbers.
        if (DropPartialPoints(values, n))
            for (int32_t k = 0; k < 3; ++k) {
                WaveSlot& s = slots[kSlotSource + k];
                s.hasNaN = ScanRange(values + size_t(k) * size_t(n), n, &s.valueMin, &s.valueMax) ? 1 : 0;
            }
        for (int32_t k = 0; k < 3; ++k)
            if (slots[kSlotSource + k].hasNaN) anyNaN = 1;
        sourceType = type;
        return 0;
    }
    default: return kErrorUnsupportedWave;
    }
}

int32_t DataSource::LoadMatrixZ() {
    WaveSlot& s = slots[kSlotSource];
    const int64_t count = int64_t(s.size[0]) * s.size[1];
    if (count > std::numeric_limits<int32_t>::max()) return 1;
    pointCount = s.size[0];
    if (EnsureBuffer(int32_t(count))) return 1;
    if (int32_t result = ConvertSlotData(kSlotSource, int32_t(count), 0)) return result;
    s.hasNaN = ScanRange(values, int32_t(count), &s.valueMin, &s.valueMax) ? 1 : 0;
    return 0;
}

int32_t DataSource::LoadMatrixXYZ() {
    WaveSlot& s = slots[kSlotSource];
    const int32_t n = s.size[0];
    if (n < 1) return kOutOfMemory;
    if (int64_t(n) * 3 > std::numeric_limits<int32_t>::max()) return 1;
    pointCount = n;
    if (EnsureBuffer(3 * n)) return 1;
    if (int32_t result = ConvertSlotData(kSlotSource, 3 * n, 0)) return result;
    DropPartialPoints(values, n);
    double* ranges[3][2] = {{&s.xMin, &s.xMax}, {&s.yMin, &s.yMax}, {&s.valueMin, &s.valueMax}};
    s.hasNaN = 0;
    flat = 0;
    for (int32_t column = 0; column < 3; ++column) {
        double lo, hi;
        if (ScanRange(values + size_t(column) * size_t(n), n, &lo, &hi)) s.hasNaN = 1;
        // A column without any number keeps the range 0 to 0.
        if (std::isnan(lo)) lo = hi = 0;
        *ranges[column][0] = lo;
        *ranges[column][1] = hi;
        if (lo == hi) flat = 1;
    }
    return 0;
}

int32_t DataSource::LoadAxisWave(int32_t slot, int32_t index) {
    WaveSlot& s = slots[slot];
    const int32_t n = s.size[0];
    if (int64_t(n) * 3 > std::numeric_limits<int32_t>::max()) return 1;
    if (EnsureBuffer(3 * n)) return 1;
    if (int32_t result = ConvertSlotData(slot, n, index * n)) return result;
    pointCount = n;
    s.hasNaN = ScanRange(values + size_t(index) * size_t(n), n, &s.valueMin, &s.valueMax) ? 1 : 0;
    return 0;
}

int32_t DataSource::AttachAuxiliaryWaves() {
    try {
        PlotWindow& window = EngineWindow();
        for (int32_t slot : {kSlotPathColor, kSlotContourLevels, kSlotTriangles, kSlotColor, kSlotSecond}) {
            // A slot the window no longer names lets go of its wave, which the
            // host may delete once no window claims it.
            slots[slot].wave = window.sources[slot].wave;
            if (slots[slot].wave == nullptr) continue;
            AdvanceBusyCursor();
            if (int32_t result = BindSlot(slot)) return result;
        }
        if (slots[kSlotSecond].wave != nullptr) ComputeSlotRange(kSlotSecond);
        return 0;
    } catch (int32_t code) {
        return code;
    }
}

int32_t DataSource::Reload() {
    try {
        PlotWindow& window = EngineWindow();
        int32_t result = SetSource(window.settings.srcType, window.sources[kSlotSource].wave,
                                   window.sources[kSlotSourceY].wave, window.sources[kSlotSourceZ].wave);
        if (result == 0) result = AttachAuxiliaryWaves();
        return result;
    } catch (int32_t code) {
        return code;
    }
}

void DataSource::ComputeSlotRange(int32_t slot) {
    WaveSlot& s = slots[slot];
    if (s.wave == nullptr) return;
    int64_t count = 1;
    for (int32_t d = 0; d < kDimensionSizeEntries && s.size[d] >= 1; ++d) {
        count *= s.size[d];
        if (count > std::numeric_limits<int32_t>::max()) return;
    }
    const int32_t bytes = ElementBytes(s.numType);
    if (bytes == 0 || !BlockHolds(s.wave, s.dataOffset, int32_t(count), bytes)) return;
    const SignedByte state = LockHandleHigh(s.wave);
    double lo, hi;
    if (FindValueRange(*s.wave + s.dataOffset, int32_t(count), s.numType, &lo, &hi)) {
        s.valueMin = lo;
        s.valueMax = hi;
    }
    HSetState(s.wave, state);
}

// ---- limits, normalisation, equal axes ----------------------------------------------------

int32_t DataSource::Normalize(int32_t mask, double xMin, double xMax, double yMin, double yMax, double zMin,
                              double zMax) {
    WaveSlot& s0 = slots[kSlotSource];
    int32_t counter = 0;
    // The layout of the working values is the one the waves were loaded in.
    switch (sourceType) {
    case kSourceMatrixZ: {
        if (LimitCounts(mask, kLimitZMax, zMax)) s0.valueMax = zMax;
        if (LimitCounts(mask, kLimitZMin, zMin)) s0.valueMin = zMin;
        const double lo = s0.valueMin, hi = s0.valueMax;
        // A range of NaN (no number at all) is as flat as one without extent.
        if (!(std::fabs(hi - lo) >= kFlatRange)) return kErrorFlatData;
        const int64_t count = std::min<int64_t>(int64_t(s0.size[0]) * s0.size[1], valueCount);
        for (int32_t i = 0; i < int32_t(count); ++i) {
            if (++counter % kValuesPerCursorStep == 0) AdvanceBusyCursor();
            const double v = values[i];
            if (v < lo || std::isnan(v)) values[i] = -1.0;
            else if (v > hi) values[i] = 1.0;
            else values[i] = ToUnitRange(v, lo, hi);
        }
        return 0;
    }
    case kSourceMatrixXYZ:
    case kSourceThreeWaves: {
        const int32_t n = pointCount;
        if (values == nullptr || int64_t(n) * 3 > valueCount) return 0;
        WaveSlot& xs = s0;
        WaveSlot& ys = sourceType == kSourceMatrixXYZ ? s0 : slots[kSlotSourceY];
        WaveSlot& zs = sourceType == kSourceMatrixXYZ ? s0 : slots[kSlotSourceZ];
        double* xLo = sourceType == kSourceMatrixXYZ ? &xs.xMin : &xs.valueMin;
        double* xHi = sourceType == kSourceMatrixXYZ ? &xs.xMax : &xs.valueMax;
        double* yLo = sourceType == kSourceMatrixXYZ ? &ys.yMin : &ys.valueMin;
        double* yHi = sourceType == kSourceMatrixXYZ ? &ys.yMax : &ys.valueMax;
        if (LimitCounts(mask, kLimitXMax, xMax)) *xHi = xMax;
        if (LimitCounts(mask, kLimitXMin, xMin)) *xLo = xMin;
        if (LimitCounts(mask, kLimitYMax, yMax)) *yHi = yMax;
        if (LimitCounts(mask, kLimitYMin, yMin)) *yLo = yMin;
        if (LimitCounts(mask, kLimitZMax, zMax)) zs.valueMax = zMax;
        if (LimitCounts(mask, kLimitZMin, zMin)) zs.valueMin = zMin;
        // Values of one axis that are all one number lie in the middle of
        // that axis, which the plot widens either way (WidenedRange): points
        // in a plane are drawn, at every magnitude.
        auto widened = [](double lo, double hi, double* wideLo, double* wideHi) {
            *wideLo = lo;
            *wideHi = hi;
            if (lo == hi) WidenedRange(lo, wideLo, wideHi);
        };
        double x0, x1, y0, y1, z0, z1;
        widened(*xLo, *xHi, &x0, &x1);
        widened(*yLo, *yHi, &y0, &y1);
        widened(zs.valueMin, zs.valueMax, &z0, &z1);
        MapColumn(values, n, x0, x1, &counter);
        MapColumn(values + n, n, y0, y1, &counter);
        MapColumn(values + 2 * size_t(n), n, z0, z1, &counter);
        return 0;
    }
    default: return 0;
    }
}

void DataSource::EqualizeAxes() {
    PlotWindow& window = EngineWindow();
    PlotSettings& settings = window.settings;
    // Each axis as its first and last value.
    double x0, x1, y0, y1, z0, z1;
    const WaveSlot& s0 = slots[kSlotSource];
    switch (sourceType) {
    case kSourceMatrixZ:
        x0 = s0.offset[0];
        x1 = DimensionPlace(s0.offset[0], s0.delta[0], s0.size[0] - 1);
        y0 = s0.offset[1];
        y1 = DimensionPlace(s0.offset[1], s0.delta[1], s0.size[1] - 1);
        z0 = s0.valueMin;
        z1 = s0.valueMax;
        break;
    case kSourceMatrixXYZ:
        x0 = s0.xMin, x1 = s0.xMax, y0 = s0.yMin, y1 = s0.yMax, z0 = s0.valueMin, z1 = s0.valueMax;
        break;
    case kSourceThreeWaves:
        x0 = s0.valueMin, x1 = s0.valueMax;
        y0 = slots[kSlotSourceY].valueMin, y1 = slots[kSlotSourceY].valueMax;
        z0 = slots[kSlotSourceZ].valueMin, z1 = slots[kSlotSourceZ].valueMax;
        break;
    default: return;
    }
    // Spans as lengths, so that a negative scaling delta still counts by its
    // size.
    // Half spans and middles, so that data spanning the doubles keep finite
    // limits.
    const double dx = std::fabs(HalfSpan(x0, x1)), dy = std::fabs(HalfSpan(y0, y1)), dz = std::fabs(HalfSpan(z0, z1));
    enum { kX, kY, kZ } longest = dx > dy ? kX : kY;
    double h = longest == kX ? dx : dy;
    if (dz > h) {
        longest = kZ;
        h = dz;
    }
    auto centred = [h](double a, double b, double* lo, double* hi) {
        const double centre = Middle(a, b);
        *lo = centre - h;
        *hi = centre + h;
        // The equal span round a middle far from 0 may pass the largest
        // double: the range then ends there, as wide as the others, its
        // values off its middle (a limit is a number a macro can write).
        constexpr double kLargest = std::numeric_limits<double>::max();
        if (!std::isfinite(*hi)) {
            *hi = kLargest;
            *lo = (kLargest - h) - h;
        } else if (!std::isfinite(*lo)) {
            *lo = -kLargest;
            *hi = (h - kLargest) + h;
        }
    };
    // The limits an earlier equalisation wrote go first: the axis that is
    // longest now must show its own range, not the one it was given when
    // another axis was.
    window.DropEqualisedLimits();
    if (longest != kX) centred(x0, x1, &settings.xMin, &settings.xMax);
    if (longest != kY) centred(y0, y1, &settings.yMin, &settings.yMax);
    if (longest != kZ) centred(z0, z1, &settings.zMin, &settings.zMax);
    constexpr int32_t kXBits = kLimitXMax | kLimitXMin, kYBits = kLimitYMax | kLimitYMin,
                      kZBits = kLimitZMax | kLimitZMin;
    const int32_t written = longest == kX ? kZBits | kYBits : longest == kY ? kZBits | kXBits : kXBits | kYBits;
    settings.limitMask |= written;
    window.equalisedLimits = written;
}

}  // namespace dalvex

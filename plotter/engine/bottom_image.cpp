// The image on the box's base plane, mapped pixel by pixel from the screen
// back into the wave.
#include "bottom_image.h"

#include "dalvex_errors.h"
#include "data_source.h"
#include "device_numbers.h"
#include "engine_context.h"
#include "plot_engine.h"
#include "plot_window.h"

#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace dalvex {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The colour indices of the image: 0 .. 99.
constexpr double kTopIndex = 99.0;
// The scale of a wave whose elements are all equal.
constexpr double kFlatScale = 50.0;

template <class T>
T Load(const uint8_t* at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

template <class T>
double ReadAs(const uint8_t* at) {
    return double(Load<T>(at));
}

template <class T>
double Bilinear(const uint8_t* data, double fx, double fy, int32_t col, int32_t row, int32_t n0) {
    auto at = [&](int32_t r, int32_t c) { return double(Load<T>(data + (size_t(c) * size_t(n0) + size_t(r)) * sizeof(T))); };
    const double a = at(row, col);
    double value;
    const bool flatX = NearlyZero(fx) != 0, flatY = NearlyZero(fy) != 0;
    if (flatX && flatY) return a;
    if (flatX) value = (1 - fy) * a + fy * at(row + 1, col);
    else if (flatY) value = (1 - fx) * a + fx * at(row, col + 1);
    else
        value = (1 - fy) * (1 - fx) * a + fy * (1 - fx) * at(row + 1, col) + (1 - fy) * fx * at(row, col + 1) +
                fy * fx * at(row + 1, col + 1);
    // Between samples of an integer type the value stays in its range.
    if constexpr (std::numeric_limits<T>::is_integer)
        return std::clamp(std::trunc(value + 0.5), double(std::numeric_limits<T>::lowest()),
                          double(std::numeric_limits<T>::max()));
    return value;
}

struct NumberKind {
    int32_t numType;
    int32_t bytes;
    WaveElementReader::ReadRoutine read;
    double (*bilinear)(const uint8_t*, double, double, int32_t, int32_t, int32_t);
};

constexpr NumberKind kKinds[] = {
    {2, 4, ReadAs<float>, Bilinear<float>},        {4, 8, ReadAs<double>, Bilinear<double>},
    {8, 1, ReadAs<int8_t>, Bilinear<int8_t>},      {16, 2, ReadAs<int16_t>, Bilinear<int16_t>},
    {32, 4, ReadAs<int32_t>, Bilinear<int32_t>},   {72, 1, ReadAs<uint8_t>, Bilinear<uint8_t>},
    {80, 2, ReadAs<uint16_t>, Bilinear<uint16_t>}, {96, 4, ReadAs<uint32_t>, Bilinear<uint32_t>},
};

const NumberKind* KindOf(int32_t numType) {
    for (const NumberKind& k : kKinds)
        if (k.numType == numType) return &k;
    return nullptr;
}

// a / b, or NaN when b is 0 (the pixel then lies outside the plane).
double Ratio(double a, double b) { return b != 0 ? a / b : kNaN; }

bool Inside(double f) { return f >= 0 && f < 1; }

// The wave the plane shows: the second wave in the secondary modes 2 and 4,
// else the source wave.
WaveHandle ImageWave(const PlotWindow& window) {
    const int32_t mode = window.settings.secondaryMode;
    return window.sources[mode == 2 || mode == 4 ? kSlotSecond : kSlotSource].wave;
}

}  // namespace

int32_t NearlyZero(double x) { return std::fabs(x) < 0.0039 ? 1 : 0; }

double BilinearSample(int32_t numType, const uint8_t* data, double fx, double fy, int32_t col, int32_t row,
                      int32_t n0) {
    const NumberKind* kind = KindOf(numType);
    return kind != nullptr ? kind->bilinear(data, fx, fy, col, row, n0) : kNaN;
}

// ---- element reader ----

WaveElementReader::WaveElementReader(WaveHandle bound) {
    if (bound == nullptr) return;
    wave = bound;
    numType = GetWaveNumType(wave);
    int32_t size = 0, format = 0, complex = 0;
    const NumberKind* kind = KindOf(numType);
    // Text and complex waves have no reader.
    if (DescribeNumType(numType, &size, &format, &complex) != 0 || complex || kind == nullptr) {
        error = kErrorBadImageWave;
        return;
    }
    elementBytes = kind->bytes;
    if (int32_t result = GetWaveDataOffset(wave, 0, &dataOffset)) {
        error = result;
        return;
    }
    int32_t count = 0;
    WaveDimensionSizes sizes;
    if (int32_t result = ReadWaveDimensions(wave, &count, &sizes)) {
        error = result;
        return;
    }
    int64_t n[4];
    for (int32_t d = 0; d < 4; ++d) n[d] = sizes.size[d] >= 1 ? sizes.size[d] : 1;
    const int64_t all = n[0] * n[1] * n[2] * n[3];
    const int64_t need = int64_t(dataOffset) + all * elementBytes;
    if (dataOffset < 0 || all > std::numeric_limits<int32_t>::max() || need > int64_t(GetHandleSize(wave))) {
        error = kErrorBadImageWave;
        return;
    }
    n0 = int32_t(n[0]);
    perLayer = int32_t(n[0] * n[1]);
    perChunk = int32_t(n[0] * n[1] * n[2]);
    n3 = int32_t(n[3]);
    read = kind->read;
    RefreshDataPointer();
}

void WaveElementReader::RefreshDataPointer() {
    data = wave != nullptr && *wave != nullptr ? reinterpret_cast<const uint8_t*>(*wave) + dataOffset : nullptr;
}

double WaveElementReader::GetValue(int32_t i0, int32_t i1, int32_t i2, int32_t i3) const {
    if (read == nullptr || data == nullptr || n0 <= 0) return kNaN;
    const int32_t n1 = perLayer / n0, n2 = perChunk / perLayer;
    if (i0 < 0 || i0 >= n0 || i1 < 0 || i1 >= n1 || i2 < 0 || i2 >= n2 || i3 < 0 || i3 >= n3) return kNaN;
    const int64_t index = i0 + int64_t(i1) * n0 + int64_t(i2) * perLayer + int64_t(i3) * perChunk;
    return read(data + index * elementBytes);
}

// ---- mapping ----

int32_t MapBottomImage(PlotEngine* engine, WaveHandle wave, uint8_t* pixels, int32_t top, int32_t left,
                       int32_t bottom, int32_t right, int32_t rowBytes, const double cornerH[4],
                       const double cornerV[4]) {
    const PlotWindow& window = EngineWindow();
    const PlotSettings& settings = window.settings;
    const double H0 = cornerH[0], H1 = cornerH[1], H2 = cornerH[2], H3 = cornerH[3];
    const double V0 = cornerV[0], V2 = cornerV[2], V3 = cornerV[3];

    WaveElementReader reader(wave);
    if (reader.Error() != 0) return reader.Error();
    const int32_t n0 = reader.Rows(), n1 = reader.Columns();

    // The value range: the source's own when the plane shows the source
    // wave, else the second wave's, as the data source read them.
    double zMin = kNaN, zMax = kNaN;
    const int32_t slot = wave == window.sources[kSlotSource].wave ? kSlotSource : kSlotSecond;
    const DataSource* source = engine->source;
    if (source != nullptr && source->slots[slot].wave == wave) {
        zMin = source->slots[slot].valueMin;
        zMax = source->slots[slot].valueMax;
    } else {
        FindValueRange(reader.Data(), int32_t(int64_t(n0) * n1), reader.NumType(), &zMin, &zMax);
    }
    // The value range onto the colour indices (a range without extent by a
    // scale of its own: a wave of equal values all on the first), turned
    // round with the colour table.
    const bool flat = zMax == zMin;
    const SpanMap indexOf(zMin, zMax, kTopIndex);
    const bool reversed = settings.reverseColorMap != 0;
    auto colourIndex = [&](double value) {
        const double index = flat ? ScaledFromLow(value, zMin, kFlatScale) : indexOf(value);
        return reversed ? kTopIndex - index : index;
    };
    int32_t quarter = HeldInt(std::fmod(engine->phi, 360.0) / 90, -4, 4, 0);
    // Below a quarter turn back the angle is taken round to the same place.
    if (quarter < 0) quarter = HeldInt((std::fmod(engine->phi, 360.0) + 360.0) / 90, 0, 8, 0) & 3;

    const bool general = (H2 - H3) * (H0 - H3) != 0;
    const double kx = general ? (V2 - V3) / (H2 - H3) : 0;
    const double ky = general ? (V0 - V3) / (H0 - H3) : 0;
    const bool interpolate = settings.imageInterpolation != 0;
    const bool floating = reader.NumType() == kNumTypeFloat32 || reader.NumType() == kNumTypeFloat64;
    // The indices of the range's ends: a mix of samples stays between them.
    const double lowestIndex = std::min(colourIndex(zMin), colourIndex(zMax));
    const double highestIndex = std::max(colourIndex(zMin), colourIndex(zMax));

    const SignedByte state = LockHandleHigh(wave);
    reader.RefreshDataPointer();
    const uint8_t* data = reader.Data();
    for (int32_t v = top; v < bottom; ++v) {
        uint8_t* out = pixels + ptrdiff_t(rowBytes) * (v - top);
        for (int32_t h = left; h < right; ++h, ++out) {
            double K, L;
            if (general) {
                const double a = Ratio((v - kx * h) - (V3 - ky * H3), ky - kx);
                const double b = Ratio((V3 - kx * H3) - (v - ky * h), ky - kx);
                K = Ratio(a - H0, H3 - H0);
                L = Ratio(b - H3, H2 - H3);
            } else if (H2 == H3) {
                K = Ratio(h - H0, H3 - H0);
                L = Ratio(v - V0, V2 - V0);
            } else {
                L = Ratio(h - H0, H1 - H0);
                K = Ratio(v - V0, V2 - V0);
            }
            if (!Inside(K) || !Inside(L)) {
                *out = kOutsidePlaneIndex;
                continue;
            }
            double R, S;
            switch (quarter) {
                case 0: R = K * n1, S = L * n0; break;
                case 1: R = (1 - L) * n1, S = K * n0; break;
                case 2: R = (1 - K) * n1, S = (1 - L) * n0; break;
                default: R = L * n1, S = (1 - K) * n0; break;
            }
            double index;
            if (!interpolate) {
                index = colourIndex(reader.GetValue(Held32(S), Held32(R), 0, 0));
            } else {
                R -= 0.5;
                S -= 0.5;
                const int32_t col = Held32(R), row = Held32(S);
                const double fx = R - col, fy = S - row;
                if ((int64_t(col) + 1) * n0 + row + 1 <= int64_t(n0) * n1 && row + 1 < n0 && col + 1 < n1 &&
                    fx >= 0 && fy >= 0) {
                    if (floating) {
                        // Floating values are mixed as the colour indices
                        // they make, which the map takes onto 0 .. 99
                        // whatever their scale: values of a subnormal
                        // range would lose their steps in the mix itself.
                        const double quad[4] = {colourIndex(reader.GetValue(row, col, 0, 0)),
                                                colourIndex(reader.GetValue(row + 1, col, 0, 0)),
                                                colourIndex(reader.GetValue(row, col + 1, 0, 0)),
                                                colourIndex(reader.GetValue(row + 1, col + 1, 0, 0))};
                        index = BilinearSample(kNumTypeFloat64, reinterpret_cast<const uint8_t*>(quad), fx, fy, 0, 0,
                                               2);
                        // A mix with an infinite element is no colour of the
                        // range: it is drawn as a mix with a NaN is, not held
                        // to the range's end.
                        if (std::isinf(index)) index = std::numeric_limits<double>::quiet_NaN();
                        if (index < lowestIndex) index = lowestIndex;
                        if (index > highestIndex) index = highestIndex;
                    } else {
                        double value = BilinearSample(reader.NumType(), data, fx, fy, col, row, n0);
                        if (value < zMin) value = zMin;
                        if (value > zMax) value = zMax;
                        index = colourIndex(value);
                    }
                } else {
                    index = colourIndex(reader.GetValue(row, col, 0, 0));
                }
            }
            // The low byte: values beyond the range fall on the table's
            // other entries, as the page describes (a wrap kept on purpose).
            *out = uint8_t(Truncate(index));
        }
    }
    HSetState(wave, state);
    return 0;
}

int32_t PlotEngine::DrawBottomImage(double height, OffscreenImage*) {
    const PlotWindow& window = EngineWindow();
    WaveHandle wave = ImageWave(window);
    if (wave == nullptr) return 0;
    int32_t count = 0;
    WaveDimensionSizes sizes;
    if (int32_t result = ReadWaveDimensions(wave, &count, &sizes)) return result;
    if (count != 2) return kErrorBadImageWave;
    // A wave without a reader is refused before anything is drawn.
    if (int32_t result = WaveElementReader(wave).Error()) return result;

    const double s = inverseMask;
    const double xh = xHalfExtent, yh = yHalfExtent;
    const double corners[4][2] = {{xh, yh}, {-xh, yh}, {-xh, -yh}, {xh, -yh}};
    double H[4], V[4];
    for (int32_t i = 0; i < 4; ++i) {
        double h, v;
        Project(corners[i][0], corners[i][1], height, &h, &v);
        H[i] = originH + h * s;
        V[i] = originV - v * s;
    }
    double topV = V[0], bottomV = V[0], leftH = H[0], rightH = H[0];
    for (int32_t i = 1; i < 4; ++i) {
        if (V[i] < topV) topV = V[i];
        if (V[i] > bottomV) bottomV = V[i];
        if (H[i] < leftH) leftH = H[i];
        if (H[i] > rightH) rightH = H[i];
    }
    const HostRect rect = HeldRect(topV, leftH, bottomV, rightH);
    if (!(rect.top < rect.bottom && rect.left < rect.right)) return 0;

    delete bottomImage;
    bottomImage = new OffscreenImage;
    if (bottomImage == nullptr) return 1;
    if (int32_t result = bottomImage->AllocateDibSection(&rect, colorTable, 8)) return result;
    const int32_t rowBytes = ((rect.right - rect.left) * 8 + 31) / 32 * 4;
    GrafPtr port = nullptr;
    GetPort(&port);
    uint8_t* pixels = static_cast<uint8_t*>(bottomImage->dibBits);
    SetPort(port);
    if (pixels == nullptr) return 1;
    if (int32_t result = MapBottomImage(this, wave, pixels, rect.top, rect.left, rect.bottom, rect.right, rowBytes,
                                        H, V))
        return result;
    if (port != nullptr) bottomImage->DrawDibSection(&rect, port->dc);
    return 0;
}

}  // namespace dalvex

// The image on the box's base plane: a 2-D wave drawn flat on the bottom (or
// top) plane in perspective. Every pixel of the plane's bounding rectangle
// is mapped back to plane coordinates and from there into the wave; the
// element there (or the bilinear mix of four) becomes one of the 100 colour
// indices of an 8-bit DIB section that is then drawn into the current port.
#pragma once

#include <orvik/waves.h>
#include <orvik_host.h>

#include <cstdint>

namespace dalvex {

class PlotEngine;

// Index of a pixel of the bounding rectangle that lies outside the plane.
constexpr uint8_t kOutsidePlaneIndex = 209;

// Reads one element of a real numeric wave as a double: float32, float64,
// int8, int16, int32 and their unsigned forms. Text, complex and other
// types get no reader.
class WaveElementReader {
public:
    using ReadRoutine = double (*)(const uint8_t* at);

    // Nothing is bound for a null wave.
    explicit WaveElementReader(WaveHandle wave);
    // The data's address after the block may have moved.
    void RefreshDataPointer();
    // Element (i0, i1, i2, i3); NaN for indices outside the wave or without
    // a reader.
    double GetValue(int32_t i0, int32_t i1, int32_t i2, int32_t i3) const;
    // 0 when the wave is bound with a reader; 10029 for text, complex or
    // another type, or a block that does not hold its elements; else the
    // wave access's code.
    int32_t Error() const { return error; }
    int32_t NumType() const { return numType; }
    const uint8_t* Data() const { return data; }
    int32_t Rows() const { return n0; }
    int32_t Columns() const { return perLayer / (n0 > 0 ? n0 : 1); }

private:
    int32_t numType = 0;
    int32_t elementBytes = 0;
    int32_t perLayer = 0;  // N0 × N1
    int32_t perChunk = 0;  // N0 × N1 × N2
    int32_t n3 = 0;
    int32_t n0 = 0;
    int32_t dataOffset = 0;
    const uint8_t* data = nullptr;
    WaveHandle wave = nullptr;
    ReadRoutine read = nullptr;
    int32_t error = 0;
};

// 1 when |x| is below 0.0039: a fraction that counts as on the grid line.
int32_t NearlyZero(double x);

// The value between elements (row, col), (row + 1, col), (row, col + 1) and
// (row + 1, col + 1) of a column-major block of `n0` rows at fractions fx
// (along columns) and fy (along rows); integer types are rounded to their
// type. NaN for a type without a reader.
double BilinearSample(int32_t numType, const uint8_t* data, double fx, double fy, int32_t col, int32_t row,
                      int32_t n0);

// Fills the rectangle's pixels (first row at `pixels`, `rowBytes` apart)
// from the wave, the plane's corners at (cornerH[i], cornerV[i]) in window
// pixels. 0 or the wave's code.
int32_t MapBottomImage(PlotEngine* engine, WaveHandle wave, uint8_t* pixels, int32_t top, int32_t left,
                       int32_t bottom, int32_t right, int32_t rowBytes, const double cornerH[4],
                       const double cornerV[4]);

}  // namespace dalvex

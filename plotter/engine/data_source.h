// The waves one plot draws and a double-precision working copy of their
// values: a matrix of Z values, a matrix of X, Y, Z columns or three 1-D
// waves, beside the window's auxiliary waves (markers, path colours, contour
// levels, triangles, colours, second wave). The engine's data preparation
// maps the working values into -1..1, in which all drawing works.
//
// The settings read are those of the current plot window; its wave
// references (one per slot) are where the waves come from and where their
// modification stamps go back to.
#pragma once

#include "host_allocated.h"
#include "plot_settings.h"

#include <orvik/waves.h>

#include <cstdint>

namespace dalvex {

// The SRCTYPE values.
enum SourceType : int32_t {
    kSourceNone = 0,
    kSourceMatrixZ = 1,    // one 2-D wave nx x ny of Z values
    kSourceMatrixXYZ = 2,  // one 2-D wave of N rows and the 3 columns X, Y, Z
    kSourceThreeWaves = 4, // three 1-D waves X, Y, Z of equal length N
};

// The PLOTTYPE bits the window's rules name (the Plot popup's item is the
// bit's position, 1 to 9).
enum PlotTypeBit : int32_t {
    kTypePointCloud = 1,
    kTypeWireFrame = 2,
    kTypeSmootherFill = 8,
    kTypeScatter = 16,
    kTypeTriangleSurface = 128,
    kTypeTriangleObject = 256,
};

// The slots, in the order of the window's wave references.
enum SourceSlotIndex : int32_t {
    kSlotSource = 0,  // the matrix, or the X wave
    kSlotSourceY = 1,
    kSlotSourceZ = 2,
    kSlotMarker = 3,
    kSlotPathColor = 4,
    kSlotContourLevels = 5,
    kSlotTextMarker = 6,
    kSlotTriangles = 7,
    kSlotColor = 8,
    kSlotSecond = 9,
    kDataSourceSlots = 10,
};

// Bits of the user-limit mask (limitMask): a limit counts only when its bit
// is set and its value is not NaN.
enum : int32_t {
    kLimitZMax = 1,
    kLimitZMin = 2,
    kLimitXMax = 4,
    kLimitXMin = 8,
    kLimitYMax = 16,
    kLimitYMin = 32,
};

// One bound wave and what was read of it.
struct WaveSlot {
    int32_t size[kDimensionSizeEntries];  // dimensions 0 to 3, the rest 0
    int32_t dataOffset;                   // bytes from the block's start to the numbers
    int32_t dimensionCount;
    int32_t hasNaN;
    int32_t numType;
    double delta[10];
    double offset[10];
    double valueMin, valueMax;
    double xMin, xMax;
    double yMin, yMax;
    WaveHandle wave;  // the host's
};

// Smallest and largest non-NaN element of `count` elements of a number
// type (2, 4, 8, 16, 32, 72, 80, 96). Float data start at the first number
// and give NaN for both when there is none; integer data start at the first
// element. False (nothing written) for any other type.
bool FindValueRange(const void* data, int32_t count, int32_t numType, double* minimum, double* maximum);

class DataSource {
public:
    DALVEX_HOST_ALLOCATED

    DataSource();
    ~DataSource();

    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    // Binds the waves (taken only while nothing is bound yet; later calls
    // reload the waves bound first) and loads them. 0, 10017, 10026, 10028,
    // -2, 1 or the wave access's code.
    int32_t SetSource(int32_t type, WaveHandle wave1, WaveHandle wave2, WaveHandle wave3);
    // Binds slots 4, 5, 7, 8 and 9 from the window's references; the second
    // wave's value range is computed. 0 or the wave access's code.
    int32_t AttachAuxiliaryWaves();
    // SetSource with the window's SRCTYPE and slots 0 to 2, then the
    // auxiliary waves.
    int32_t Reload();
    // Applies the user limits and maps the working values into -1..1.
    // 0, or 10014 for a matrix of Z whose Z range is flat (or NaN).
    int32_t Normalize(int32_t mask, double xMin, double xMax, double yMin, double yMax, double zMin,
                      double zMax);
    // Gives the two shorter axes user limits of the longest one's span.
    void EqualizeAxes();
    // Room for `count` working values: 0, or 1 without memory.
    int32_t EnsureBuffer(int32_t count);

    int32_t LoadMatrixZ();
    int32_t LoadMatrixXYZ();
    int32_t LoadAxisWave(int32_t slot, int32_t index);
    // The value range of all elements of the slot's wave (other number types
    // leave it as it was).
    void ComputeSlotRange(int32_t slot);

    // The normalised X, Y, Z of point `index` of a scattered source. With
    // `sourceIndex` and a depth order the points come from the largest key
    // down, and the point's own index is written there.
    void GetPoint(double* x, double* y, double* z, int32_t index, int32_t* sourceIndex) const;
    // The depth order by the key a·x + b·y + c·z (ties by point index). 0,
    // or 1 without memory.
    int32_t SortByDepth(double a, double b, double c, double* largest, double* smallest);

    void CheckMarkerWave();
    // The marker number of a point and, where asked, its size and colour.
    int32_t GetMarkerAttributes(int32_t point, double* size, RGB16* color) const;
    // 0, or -1 without a colour wave.
    int32_t GetColorWaveRGB(int32_t point, RGB16* color) const;
    void GetPathRGB(RGB16* color, int32_t point) const;
    int32_t GetDimensionUnits(int32_t slot, int32_t dimension, char* units) const;

    // One entry of the depth order.
    struct DepthEntry {
        int32_t point;
        double key;
    };

    int32_t markerSizes = 0;   // the marker wave has more than 1 column
    int32_t markerColors = 0;  // the marker wave has more than 4 columns
    int32_t pointCount = 0;    // nx of a matrix of Z, else N
    int32_t depthCapacity = 0;
    double* values = nullptr;  // owned
    int32_t anyNaN = 0;
    int32_t sourceType = kSourceNone;
    WaveSlot slots[kDataSourceSlots]{};
    DepthEntry* depthOrder = nullptr;  // owned
    int32_t flat = 0;  // a column of a matrix of X, Y, Z has no extent
    int32_t valueCount = 0;

private:
    // Reads offset, type, dimensions and scaling of the slot's wave.
    int32_t BindSlot(int32_t slot);
    // Converts `count` numbers of the slot's wave into the working values
    // from `first` on, checking that the wave's block holds them.
    int32_t ConvertSlotData(int32_t slot, int32_t count, int32_t first);
    // Writes the wave's current modification stamp into the window.
    void StoreStamp(int32_t slot);
    // One element of the slot's wave as a double; false when it cannot be
    // read.
    bool ReadElement(int32_t slot, int32_t row, int32_t column, double* value) const;
};

// One element (row, column) of a wave as a double; false when the wave has
// no such element or it cannot be read.
bool ReadWaveElement(WaveHandle wave, int32_t row, int32_t column, double* value);
// A colour from three neighbouring columns of a wave's row, from
// `firstColumn` on, each component truncated and kept in 16 bits; false,
// with the colour untouched, when a component cannot be read or is NaN.
bool ReadWaveRGB(WaveHandle wave, int32_t row, int32_t firstColumn, RGB16* colour);

}  // namespace dalvex

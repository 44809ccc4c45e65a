// Wave access: finding, making, resizing and deleting waves, their header
// fields, scaling, units, labels, notes and data.
//
// For waves whose header is of version 0 or 1 (orvik/wave_headers.h) the
// library reads and writes the header and the data in the wave's block
// itself; for any other header version it asks the host. The block may move
// at every request unless it is locked: data addresses hold only while it is
// locked or no request intervenes.
//
// Dimensions are 0 to 3; -1 stands for the data (full scale and data units).
// Index arrays hold four 32-bit indices, one per dimension.
#pragma once

#include <orvik/data_folders.h>
#include <orvik/host_record.h>
#include <orvik/wave_headers.h>

#include <cstdint>

typedef Handle WaveHandle;

constexpr int32_t kMaxWaveDimensions = 4;
// The data dimension of the scaling and units routines.
constexpr int32_t kDataDimension = -1;
// ResizeWaveDimensions: keep the wave's number type.
constexpr int32_t kKeepNumType = -1;

// The dimension sizes ReadWaveDimensions writes: the host may write up to 11
// entries, all cleared first; the four dimensions' sizes come first.
constexpr int32_t kDimensionSizeEntries = 11;
struct WaveDimensionSizes {
    int32_t size[kDimensionSizeEntries];
};
static_assert(sizeof(WaveDimensionSizes) == 44);

// Errors produced here without asking the host.
constexpr int32_t kErrTooFewPoints = 10;       // an old host resizes to fewer than 2 points
constexpr int32_t kErrUnknownNumType = 190;
constexpr int32_t kErrBadDimension = 380;
constexpr int32_t kErrTextWave = 412;          // a text wave where numbers are needed
constexpr int32_t kErrIndexOutOfRange = 414;

// ---- finding, making, deleting ---------------------------------------------------

// Request 7: the wave of that name in the current data folder, or null.
WaveHandle FindWave(const char* name);
// Request 157 (hosts before 300: FindWave with the name).
WaveHandle FindWaveInFolder(DataFolderHandle folder, const char* name);
// Request 36: the wave's name into a 32-byte buffer.
int32_t GetWaveName(WaveHandle wave, char* name);
// Request 1: tells the host that the wave's data changed.
int32_t MarkWaveModified(WaveHandle wave);
// FindWave, then request 1 with the handle found.
int32_t MarkWaveModifiedByName(const char* name);

// Request 42: a one-dimensional wave in the current folder, replacing one of
// that name when `overwrite` is set. *wave is cleared first. Hosts from 200
// to 299 make numeric types only, older hosts 32- and 64-bit floats (real or
// complex) only: 163 without a request otherwise.
int32_t CreateWave(WaveHandle* wave, const char* name, int32_t points, int32_t numType, int32_t overwrite);
// Request 43, with the same host-version limits.
int32_t ResizeWave(WaveHandle wave, int32_t points, int32_t numType);
// Request 44.
int32_t DeleteWave(WaveHandle wave);
// Request 77 on hosts of 300 and later: up to four sizes (0 ends them), in
// the folder (null: the current one). Older hosts make one dimension with
// CreateWave: 163 for a second dimension, a text or unsigned type, or before
// 200 an integer type.
int32_t CreateWaveWithDimensions(WaveHandle* wave, const char* name, DataFolderHandle folder,
                                 const int32_t sizes[4], int32_t numType, int32_t overwrite);
// Request 79 on hosts of 300 and later; number type -1 keeps the wave's type.
// Older hosts resize one dimension with ResizeWave: 163 for a second
// dimension, a text or unsigned type, or before 200 an integer type; 10 for
// fewer than 2 points.
int32_t ResizeWaveDimensions(WaveHandle wave, int32_t numType, const int32_t sizes[4]);

// ---- header fields ---------------------------------------------------------------

// The header's number type (request 34 for other header versions).
int32_t GetWaveNumType(WaveHandle wave);
// Points over all dimensions (request 35).
int32_t GetWavePointCount(WaveHandle wave);
// The data's address in the block (request 37).
void* GetWaveDataPointer(WaveHandle wave);
// The modification stamp (request 93).
int32_t WaveModificationStamp(WaveHandle wave);
// The number of dimensions and, when `sizes` is given, their sizes (all 11
// entries cleared first): version 0 has one dimension of its point count,
// version 1 the leading non-zero sizes; request 78 for other versions.
int32_t ReadWaveDimensions(WaveHandle wave, int32_t* count, WaveDimensionSizes* sizes);
// Mode 0: the byte offset of the numeric data in the block (110, 320; 412
// for a version-1 text wave). Other modes on version 0: 163. Everything else
// through request 86.
int32_t GetWaveDataOffset(WaveHandle wave, int32_t mode, int32_t* offset);

// ---- scaling, units, labels, notes ----------------------------------------------------

// Requests 50 and 51: x delta and offset, data full-scale top and bottom.
// Writing, a null address leaves its value; the full scale changes only
// when both of its values are given.
int32_t ReadWaveXScaling(WaveHandle wave, double* delta, double* offset, double* top, double* bottom);
int32_t WriteWaveXScaling(WaveHandle wave, const double* delta, const double* offset, const double* top,
                          const double* bottom);
// Requests 52 and 53; writing, a null text leaves that unit.
int32_t ReadWaveUnits(WaveHandle wave, char* xUnits, char* dataUnits);
int32_t WriteWaveUnits(WaveHandle wave, const char* xUnits, const char* dataUnits);
// Delta and offset of dimensions 0 to 3 (version 0: dimension 0 only), the
// full-scale top and bottom for -1; 380 for another dimension. Writing, a
// delta of 0 (or NaN) is stored as 1. Requests 80 and 81 for other versions.
int32_t ReadDimensionScaling(WaveHandle wave, int32_t dimension, double* first, double* second);
int32_t WriteDimensionScaling(WaveHandle wave, int32_t dimension, double first, double second);
// Units of a dimension (-1: the data units), into a 32-byte buffer that is
// emptied first. Version 0 goes through requests 52 and 53 for dimensions 0
// and -1 and has no units for the others; other versions use 82 and 83.
int32_t ReadDimensionUnits(WaveHandle wave, int32_t dimension, char* units);
int32_t WriteDimensionUnits(WaveHandle wave, int32_t dimension, const char* units);
// Element labels (element -1: the dimension's own) through requests 84 and
// 85; version 0 has none (read gives "", write does nothing; both 0).
int32_t ReadDimensionLabel(WaveHandle wave, int32_t dimension, int32_t element, char* label);
int32_t WriteDimensionLabel(WaveHandle wave, int32_t dimension, int32_t element, const char* label);
// Request 54: the wave's own block with the note text (no terminator), or
// null. Request 55: the host takes over the block as the new note.
Handle ReadWaveNote(WaveHandle wave);
int32_t ReplaceWaveNote(WaveHandle wave, Handle note);

// ---- data --------------------------------------------------------------------------------

// The point that four indices name (dimension 0 fastest): 414 when an index
// is negative or not below its size (version 0: index 0 against the points).
int32_t LinearPointIndex(WaveHandle wave, const int32_t indices[4], int32_t* point);
// One point of data of the type at `data` as doubles: the real part, and for
// complex types the imaginary part into value[1]. 412 for text, 190 for an
// unknown type.
int32_t ReadPointAsDouble(int32_t numType, const void* data, int32_t point, double value[2]);
// The inverse: floats round to nearest; integer types keep the low bits of
// the value truncated toward zero (out-of-range values wrap, NaN gives 0).
// value[1] is read only for complex types.
int32_t WritePointFromDouble(int32_t numType, void* data, int32_t point, const double value[2]);
// One point by its indices (requests 87 and 88 for other header versions).
int32_t ReadWavePoint(WaveHandle wave, const int32_t indices[4], double value[2]);
int32_t WriteWavePoint(WaveHandle wave, const int32_t indices[4], const double value[2]);
// Every point as doubles (two per point for complex waves) out of and into
// the wave: 412 for text, 190 for an unknown type (requests 89 and 90 for
// other header versions).
int32_t GetWaveDataAsDouble(WaveHandle wave, double* values);
int32_t PutDoubleDataIntoWave(WaveHandle wave, const double* values);
// Requests 91 and 92: the text of one point of a text wave into and out of a
// block (without terminator).
int32_t ReadTextWaveElement(WaveHandle wave, const int32_t indices[4], Handle text);
int32_t WriteTextWaveElement(WaveHandle wave, const int32_t indices[4], Handle text);

// For each non-null wave: its type, point count and data address; with
// `states`, its block's state saved and the block moved high and locked.
// The output arrays are cleared first. Returns the largest point count.
int32_t LockWavesAndGetInfo(const WaveHandle* waves, int32_t count, int32_t* types, int32_t* points,
                            SignedByte* states, void** data);
// HSetState with the saved state of each non-null wave.
void RestoreWaveStates(const WaveHandle* waves, int32_t count, const SignedByte* states);

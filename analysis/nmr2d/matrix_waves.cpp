/*
 * Gathers what an operation needs from its waves before it computes: sizes, then axes, then the
 * locked data. Each reader hands back the first failure as a filled Stop and an empty one on
 * success, so the caller can return at once. LockMatrices lays the sizes read earlier over the raw
 * blocks, so they must belong to the same waves.
 */
#include "matrix_waves.h"

#include "bidim_notices.h"

#include <cstring>

namespace bidim {

namespace {
constexpr int32_t kMatrixDimensions = 2;
constexpr char kHertz[] = "Hz";
}  // namespace

Stop ReadMatrixSizes(WaveHandle matrix, int32_t* n0, int32_t* n1) {
    orvik::Result<orvik::analysis::WaveShape> shape = orvik::analysis::ReadWaveShape(matrix);
    if (!shape) return shape.error();
    if (shape->dimensions != kMatrixDimensions) return orvik::analysis::kErrWrongDimensions;
    *n0 = shape->sizes[0];
    *n1 = shape->sizes[1];
    return std::nullopt;
}

Stop ReadPairSizes(const char* function, WaveHandle re, WaveHandle im, int32_t* n0, int32_t* n1) {
    if (Stop stop = ReadMatrixSizes(re, n0, n1)) return stop;
    // Kept apart so that the caller's sizes stay those of the real part.
    int32_t m0 = 0, m1 = 0;
    if (Stop stop = ReadMatrixSizes(im, &m0, &m1)) return stop;
    // The refusal's code is 0, yet the Stop still ends the call: callers test whether it holds a
    // value, not whether that value is nonzero.
    if (m0 != *n0 || m1 != *n1) return orvik::analysis::Refuse(kNoticeSizesDiffer, function);
    return std::nullopt;
}

Stop ReadConvolutionAxes(WaveHandle wave, Scaling* dim0, Scaling* dim1, char* units0, char* units1) {
    // Here 0 means success, so the test is on the number itself; only a nonzero code becomes a
    // filled Stop.
    if (int32_t err = ReadDimensionScaling(wave, 0, &dim0->delta, &dim0->offset)) return err;
    if (int32_t err = ReadDimensionUnits(wave, 0, units0)) return err;
    if (int32_t err = ReadDimensionScaling(wave, 1, &dim1->delta, &dim1->offset)) return err;
    if (int32_t err = ReadDimensionUnits(wave, 1, units1)) return err;
    return std::nullopt;
}

Stop ReadMomentAxes(WaveHandle wave, Scaling* dim0, Scaling* dim1, char* units0) {
    if (int32_t err = ReadDimensionScaling(wave, 0, &dim0->delta, &dim0->offset)) return err;
    if (int32_t err = ReadDimensionScaling(wave, 1, &dim1->delta, &dim1->offset)) return err;
    if (int32_t err = ReadDimensionUnits(wave, 0, units0)) return err;
    return std::nullopt;
}

bool IsHertz(const char* units) { return std::strcmp(units, kHertz) == 0; }

Stop LockMatrices(orvik::analysis::LockedWaveData& data, std::initializer_list<WaveHandle> waves, int32_t n0,
                  int32_t n1, Matrix* first, Matrix* second) {
    if (int32_t err = data.Lock(waves)) return err;
    *first = {data.Doubles(0), n0, n1};
    // Blocks are numbered in the order of `waves`, so the imaginary part has to be listed second.
    if (second != nullptr) *second = {data.Doubles(1), n0, n1};
    if (first->data == nullptr || (second != nullptr && second->data == nullptr)) {
        orvik::analysis::PrintNotice("BUG: matrix data not aligned for doubles\r");
        return orvik::analysis::kHostErrOutOfMemory;
    }
    return std::nullopt;
}

}  // namespace bidim

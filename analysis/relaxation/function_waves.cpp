/*
 * Gives the fits their common wave checks and a guard through which wave data are copied in and
 * out. A wave is checked and, if it is an output, resized before LockedWave::Lock notes its data
 * offset; Read and Write then work from that offset until Unlock or the destructor restores the
 * block's state. Request failures come back as nonzero codes or as the error of a Result.
 */
#include "function_waves.h"

#include <orvik/analysis_shell.h>
#include <orvik/text_utilities.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace relaxation {

namespace {
constexpr char kSeconds[] = "s";
// The host writes at most 31 characters of units and a terminator.
constexpr size_t kUnitsBuffer = 256;
}  // namespace

int32_t MissingWave(std::initializer_list<WaveHandle> waves) {
    for (WaveHandle w : waves) {
        if (w == nullptr) return kErrMissingWave;
    }
    return 0;
}

bool FailsDoubleCheck(std::initializer_list<WaveHandle> waves, int32_t& code) {
    for (WaveHandle w : waves) {
        if (check_double_wave(GetWaveNumType(w), &code)) return true;
    }
    return false;
}

orvik::Result<bool> HasSecondsUnits(WaveHandle wave) {
    char units[kUnitsBuffer] = "";
    if (int32_t err = ReadDimensionUnits(wave, 0, units)) return orvik::Err(err);
    return std::strcmp(units, kSeconds) == 0;
}

int32_t SetSecondsUnits(WaveHandle wave) { return WriteDimensionUnits(wave, 0, kSeconds); }

orvik::Result<int32_t> OneDimensionalLength(WaveHandle wave) {
    int32_t count = 0;
    WaveDimensionSizes sizes{};
    if (int32_t err = ReadWaveDimensions(wave, &count, &sizes)) return orvik::Err(err);
    if (count != 1) return orvik::Err(orvik::analysis::kErrWrongDimensions);
    return sizes.size[0];
}

orvik::Result<int32_t> TotalPointCount(WaveHandle wave) {
    int32_t count = 0;
    WaveDimensionSizes sizes{};
    if (int32_t err = ReadWaveDimensions(wave, &count, &sizes)) return orvik::Err(err);
    int64_t points = 1;
    for (int32_t d = 0; d < count && d < kMaxWaveDimensions; ++d) points *= sizes.size[d];
    // Clamped before the cast, which could not hold a larger product: 65536 by 65536 points are
    // 4294967296 and come back as 2147483647.
    if (points > std::numeric_limits<int32_t>::max()) points = std::numeric_limits<int32_t>::max();
    return int32_t(points);
}

int32_t ResizeKeepingType(WaveHandle wave, int32_t rows, int32_t columns) {
    const int32_t sizes[kMaxWaveDimensions] = {rows, columns, 0, 0};
    return ResizeWaveDimensions(wave, kKeepNumType, sizes);
}

LockedWave::~LockedWave() { Unlock(); }

void LockedWave::Unlock() {
    // A non-null wave_ marks a held block. Clearing it below lets the destructor run after an
    // explicit Unlock without restoring the state twice.
    if (wave_ != nullptr) HSetState(wave_, state_);
    wave_ = nullptr;
}

int32_t LockedWave::Lock(WaveHandle wave) {
    int32_t offset = 0;
    // The members are set only after this request succeeds, so a failed Lock leaves nothing for
    // Unlock to release. A guard that already holds a block needs Unlock first, or its saved state
    // is overwritten.
    if (int32_t err = GetWaveDataOffset(wave, 0, &offset)) return err;
    state_ = LockHandleHigh(wave);
    wave_ = wave;
    offset_ = offset;
    return 0;
}

std::vector<double> LockedWave::Read(int32_t count) const {
    std::vector<double> values(size_t(count > 0 ? count : 0));
    Read(values.data(), count);
    return values;
}

void LockedWave::Read(double* values, int32_t count) const {
    // Needs a held block, since wave_ is null before Lock and after Unlock. A count of 0 or less
    // copies nothing.
    if (count > 0) std::memcpy(values, *wave_ + offset_, size_t(count) * sizeof(double));
}

void LockedWave::Write(const double* values, int32_t count) const {
    if (count > 0) std::memcpy(*wave_ + offset_, values, size_t(count) * sizeof(double));
}

int32_t LockAll(std::initializer_list<std::pair<WaveHandle, LockedWave*>> waves) {
    for (const auto& [wave, lock] : waves) {
        if (int32_t err = lock->Lock(wave)) return err;
    }
    return 0;
}

void UnlockAll(std::initializer_list<LockedWave*> locks) {
    for (LockedWave* lock : locks) lock->Unlock();
}

void MarkModified(std::initializer_list<WaveHandle> waves) {
    for (WaveHandle w : waves) MarkWaveModified(w);
}

int32_t TruncateNumber(double value) {
    constexpr double kHighest = double(std::numeric_limits<int32_t>::max() - 1);
    constexpr double kLowest = double(std::numeric_limits<int32_t>::min() + 1);
    // The tests come before the cast because converting a double outside the int32_t range is
    // undefined. So 2.9 gives 2, -2.9 gives -2, and 1e10 or infinity gives 2147483646.
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    if (t > kHighest) return int32_t(kHighest);
    if (t < kLowest) return int32_t(kLowest);
    return int32_t(t);
}

}  // namespace relaxation

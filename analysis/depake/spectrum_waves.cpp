/*
 * Turns the host's wave calls into small helpers that hand back a value or the host's error code,
 * and presents locked wave data as doubles. Function entries usually read length, axis and units
 * first, then lock the wave and build a WaveValues on that lock. Whoever changes the values calls
 * Commit while the lock is still held. The helpers keep no state between calls.
 */
#include "spectrum_waves.h"

#include <orvik/numeric_conversion.h>

#include <cstdio>
#include <cstring>

namespace quenlo {

orvik::Result<int32_t> OneDimensionalLength(WaveHandle wave) {
    orvik::Result<orvik::analysis::WaveShape> shape = orvik::analysis::ReadWaveShape(wave);
    if (!shape) return orvik::Err(shape.error());
    if (shape->dimensions != 1) return orvik::Err(orvik::analysis::kErrWrongDimensions);
    return shape->sizes[0];
}

orvik::Result<AxisScaling> ReadAxis(WaveHandle wave, int32_t dimension) {
    AxisScaling axis;
    if (int32_t err = ReadDimensionScaling(wave, dimension, &axis.delta, &axis.offset)) return orvik::Err(err);
    return axis;
}

int32_t WriteAxis(WaveHandle wave, int32_t dimension, const AxisScaling& axis) {
    return WriteDimensionScaling(wave, dimension, axis.delta, axis.offset);
}

bool Units::Is(const char* expected) const { return std::strcmp(text, expected) == 0; }

bool Units::operator==(const Units& other) const { return std::strcmp(text, other.text) == 0; }

orvik::Result<Units> ReadUnits(WaveHandle wave, int32_t dimension) {
    Units units;
    if (int32_t err = ReadDimensionUnits(wave, dimension, units.text)) return orvik::Err(err);
    // Ends the text within the array whatever the host filled in, since both comparisons run
    // strcmp on it.
    units.text[sizeof units.text - 1] = '\0';
    return units;
}

int32_t Resize(WaveHandle wave, int32_t size0, int32_t size1) {
    // The first 0 ends the list, so leaving size1 at its default makes the wave one-dimensional.
    const int32_t sizes[kMaxWaveDimensions] = {size0, size1, 0, 0};
    return ResizeWaveDimensions(wave, kKeepNumType, sizes);
}

int32_t HostCanHoldSquare(WaveHandle wave, int32_t n) {
    orvik::Result<orvik::analysis::WaveShape> shape = orvik::analysis::ReadWaveShape(wave);
    if (!shape) return shape.error();
    if (shape->dimensions == 2 && shape->sizes[0] == n && shape->sizes[1] == n &&
        GetWaveNumType(wave) == kNumTypeFloat64) {
        return 0;
    }
    // The host's code for a name some object holds already.
    constexpr int32_t kNameInUse = 730;
    const int32_t sizes[kMaxWaveDimensions] = {n, n, 0, 0};
    // Only a name already in use leads to another try; any other code is the host's answer about
    // the size and is returned at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "quenlo_size_probe_%d", attempt);
        WaveHandle probe = nullptr;
        const int32_t err = CreateWaveWithDimensions(&probe, name, nullptr, sizes, kNumTypeFloat64, 0);
        if (err == kNameInUse) continue;
        if (err != 0) return err;
        DeleteWave(probe);
        return 0;
    }
    // Every name taken: the resize itself will tell.
    return 0;
}

}  // namespace quenlo

namespace quenlo {

// Keeps a reference to `data`, which must therefore outlive this object. A negative count is
// treated as 0.
WaveValues::WaveValues(const orvik::analysis::LockedWaveData& data, size_t i, int64_t count)
    : data_(data), index_(i), values_(data.Doubles(i)) {
    if (values_ == nullptr) {
        copy_.resize(size_t(count > 0 ? count : 0));
        data_.Read(index_, copy_.data(), int32_t(copy_.size()));
        values_ = copy_.data();
    }
}

void WaveValues::Commit() const {
    // An empty copy means the values were changed in place, or that there were none.
    if (!copy_.empty()) data_.Write(index_, copy_.data(), int32_t(copy_.size()));
}

}  // namespace quenlo

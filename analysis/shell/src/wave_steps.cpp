// The common wave steps of the analysis functions.
#include <orvik/analysis_waves.h>
#include <orvik/text_utilities.h>

#include <cstring>

namespace orvik::analysis {

namespace {
// Mode 0 of GetWaveDataOffset: the numeric data.
constexpr int32_t kNumericData = 0;
}  // namespace

Stop MissingWave(std::initializer_list<WaveHandle> waves) {
    for (WaveHandle w : waves)
        if (w == nullptr) return kHostErrMissingWave;
    return std::nullopt;
}

// Puts the error code of check_double_wave into a Stop; an empty Stop means that the wave passed.
Stop WaveTypeStop(WaveHandle wave) {
    int32_t error = 0;
    if (check_double_wave(GetWaveNumType(wave), &error)) return error;
    return std::nullopt;
}

Result<WaveShape> ReadWaveShape(WaveHandle wave) {
    WaveShape shape;
    WaveDimensionSizes sizes;
    if (int32_t err = ReadWaveDimensions(wave, &shape.dimensions, &sizes)) return Err(err);
    // Sizes past the wave's dimensions are set to 0 whatever the host left there: an 8 by 8 wave
    // gives 8, 8, 0, 0.
    for (int32_t d = 0; d < kMaxWaveDimensions; ++d) shape.sizes[size_t(d)] = d < shape.dimensions ? sizes.size[d] : 0;
    return shape;
}

int32_t LockedWaveData::Lock(std::initializer_list<WaveHandle> waves) {
    Restore();
    if (waves.size() > kMaxWaves) return kHostErrOutOfMemory;
    // The offsets are collected in a local array before the first lock, so a failing request
    // returns with count_ at 0 and no handle to restore.
    std::array<Entry, kMaxWaves> found{};
    size_t n = 0;
    for (WaveHandle w : waves) {
        found[n].wave = w;
        if (int32_t err = GetWaveDataOffset(w, kNumericData, &found[n].offset)) return err;
        ++n;
    }
    entries_ = found;
    // count_ is itself the loop counter, so it states how many entries hold a saved state for
    // Restore.
    for (count_ = 0; count_ < n; ++count_) entries_[count_].state = LockHandleHigh(entries_[count_].wave);
    return 0;
}

// Goes backwards, so a handle locked twice gets its state from before the first lock last. A
// second call finds count_ at 0 and does nothing.
void LockedWaveData::Restore() {
    while (count_ > 0) {
        --count_;
        HSetState(entries_[count_].wave, entries_[count_].state);
    }
}

char* LockedWaveData::Bytes(size_t i) const {
    if (i >= count_) return nullptr;
    return *entries_[i].wave + entries_[i].offset;
}

double* LockedWaveData::Doubles(size_t i) const {
    char* bytes = Bytes(i);
    // A null answer also means data not aligned for a double; Read and Write still reach such
    // data, as they copy bytes.
    if (bytes == nullptr || reinterpret_cast<uintptr_t>(bytes) % sizeof(double) != 0) return nullptr;
    return reinterpret_cast<double*>(bytes);
}

// first counts doubles, not bytes: first = 3 starts 24 bytes into the data. The caller keeps first
// + count within the wave.
void LockedWaveData::Read(size_t i, double* values, int32_t count, int64_t first) const {
    if (char* bytes = Bytes(i); bytes != nullptr && count > 0)
        std::memcpy(values, bytes + first * int64_t(sizeof(double)), size_t(count) * sizeof(double));
}

void LockedWaveData::Write(size_t i, const double* values, int32_t count, int64_t first) const {
    if (char* bytes = Bytes(i); bytes != nullptr && count > 0)
        std::memcpy(bytes + first * int64_t(sizeof(double)), values, size_t(count) * sizeof(double));
}

}  // namespace orvik::analysis

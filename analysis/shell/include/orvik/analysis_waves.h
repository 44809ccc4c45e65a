// The wave steps every analysis function takes alike: the missing-handle
// test, the wave-type check, the dimension count and sizes, and the data
// blocks locked while the data are used and restored on every way out.
//
//     if (auto stop = MissingWave({matrix, xOut, vecb})) return *stop;
//     if (auto stop = WaveTypeStop(matrix)) return *stop;
//     orvik::Result<WaveShape> shape = ReadWaveShape(matrix);
//     if (!shape) return shape.error();
//     ...
//     LockedWaveData data;
//     if (int32_t err = data.Lock({matrix, xOut, vecb})) return err;
//     double* a = data.Doubles(0);
//     ...
//     data.Restore();             // before marking, as the host expects
//     MarkWaveModified(xOut);
#pragma once

#include <orvik/analysis_shell.h>
#include <orvik/result.h>
#include <orvik/waves.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace orvik::analysis {

// A code the function must return at once.
using Stop = std::optional<int32_t>;

// Host error 2 when any of the handles is missing.
Stop MissingWave(std::initializer_list<WaveHandle> waves);

// check_double_wave on the wave's number type: 101 for complex data, 10006
// after the notice for any other type that is not a 64-bit float.
Stop WaveTypeStop(WaveHandle wave);

// The number of dimensions and their sizes (0 beyond the last).
struct WaveShape {
    int32_t dimensions = 0;
    std::array<int32_t, kMaxWaveDimensions> sizes{};
};
// ReadWaveDimensions; a failing request's code.
Result<WaveShape> ReadWaveShape(WaveHandle wave);

// Wave blocks locked high while their data are used. Lock takes the data
// offset of every wave first (a failing request returns its code and locks
// nothing), then locks the blocks in the order given; Restore gives each
// block its saved state back in the reverse order, and the destructor does
// so when Restore was not called.
class LockedWaveData {
public:
    static constexpr size_t kMaxWaves = 8;

    LockedWaveData() = default;
    ~LockedWaveData() { Restore(); }
    LockedWaveData(const LockedWaveData&) = delete;
    LockedWaveData& operator=(const LockedWaveData&) = delete;

    int32_t Lock(std::initializer_list<WaveHandle> waves);
    void Restore();

    // The numeric data of wave i (in the order locked) as 64-bit floats, in
    // place. Null when the data do not lie on an 8-byte boundary: the oldest
    // header puts a one-dimensional wave's data 110 bytes into its block.
    double* Doubles(size_t i) const;
    // Copies of `count` values out of and into wave i's data, from value
    // `first` on, wherever the data lie.
    void Read(size_t i, double* values, int32_t count, int64_t first = 0) const;
    void Write(size_t i, const double* values, int32_t count, int64_t first = 0) const;

private:
    char* Bytes(size_t i) const;

    struct Entry {
        WaveHandle wave = nullptr;
        int32_t offset = 0;
        SignedByte state = 0;
    };
    std::array<Entry, kMaxWaves> entries_{};
    size_t count_ = 0;
};

}  // namespace orvik::analysis

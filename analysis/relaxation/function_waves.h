// What every Relaxation function does alike with its waves: the checks in
// their order (missing handles, the wave-type check, units, dimensions),
// resizing outputs, and reaching a wave's data through its locked block.
#pragma once

#include <orvik/result.h>
#include <orvik/waves.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace relaxation {

// Host error for a missing wave handle.
constexpr int32_t kErrMissingWave = 2;

// A missing handle among the waves, tested before anything else: 2, else 0.
int32_t MissingWave(std::initializer_list<WaveHandle> waves);

// The wave-type check on each wave in order: true when the function must
// stop and return `code` (101 for complex data; 0 after the check's notice
// for any other type that is not double precision).
bool FailsDoubleCheck(std::initializer_list<WaveHandle> waves, int32_t& code);

// Whether the x units (dimension 0) read exactly "s", byte for byte; the
// request's code when it fails.
orvik::Result<bool> HasSecondsUnits(WaveHandle wave);

// Sets the x units to "s": 0 or the request's code.
int32_t SetSecondsUnits(WaveHandle wave);

// The point count of a one-dimensional wave; 10003 for any other number of
// dimensions, the request's code when it fails.
orvik::Result<int32_t> OneDimensionalLength(WaveHandle wave);

// All points over its dimensions (for waves whose dimensions are not tested).
orvik::Result<int32_t> TotalPointCount(WaveHandle wave);

// Resizes to these sizes (trailing zeros end them), keeping the number type.
int32_t ResizeKeepingType(WaveHandle wave, int32_t rows, int32_t columns = 0);

// A wave's block locked for direct access to its data, from Lock until the
// guard goes, on every way out of the function.
class LockedWave {
public:
    LockedWave() = default;
    ~LockedWave();
    LockedWave(const LockedWave&) = delete;
    LockedWave& operator=(const LockedWave&) = delete;

    // Reads the data offset (mode 0), then saves the block's state, moves it
    // high and locks it: 0, or the request's code with nothing locked.
    int32_t Lock(WaveHandle wave);
    // Gives the block its saved state back (once; the guard then does
    // nothing more).
    void Unlock();
    // Copies of the values: the data of a wave of the oldest header version
    // start 110 bytes into the block, where a double is not aligned.
    std::vector<double> Read(int32_t count) const;
    void Read(double* values, int32_t count) const;
    void Write(const double* values, int32_t count) const;

private:
    WaveHandle wave_ = nullptr;
    SignedByte state_ = 0;
    int32_t offset_ = 0;
};

// Locks each wave in order into its guard: 0, or the first failing
// request's code (the guards taken so far release their blocks).
int32_t LockAll(std::initializer_list<std::pair<WaveHandle, LockedWave*>> waves);
// Unlocks each in order.
void UnlockAll(std::initializer_list<LockedWave*> locks);

// Tells the host that the outputs changed; the answers are not used.
void MarkModified(std::initializer_list<WaveHandle> waves);

// Counts and switches given as numbers are truncated toward zero; values
// beyond 32 bits saturate short of the ends, so that a counter may pass its
// limit, and not-a-number counts as 0.
int32_t TruncateNumber(double value);

}  // namespace relaxation

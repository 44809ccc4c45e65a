// Reordering wave data: complex pairs, rows out of column-major runs.
#include "host_memory.h"
#include "marvo_errors.h"
#include "marvo_output.h"

#include <cstring>

namespace marvo {

// Rearranges wave data in place by copying it to a scratch block and writing it back in a new
// order. The complex routines turn a run of real parts followed by the imaginary parts into pairs.
// DeinterleaveRows treats the data of its waves, laid end to end, as one column-major run and
// gives each wave its own row.
int32_t InterleaveComplex(void* data, int32_t count, int32_t elementSize) {
    if (elementSize != 1 && elementSize != 2 && elementSize != 4 && elementSize != 8)
        return kBadDataType;
    size_t size = size_t(elementSize);
    uint64_t bytes = uint64_t(count) * size;
    // Pairs written straight into the block would overwrite parts not yet read: with count 2, r0
    // r1 i0 i1 becomes r0 i0 r1 i1, and i0 lands where r1 was.
    ScratchBlock copy(2 * bytes);
    if (copy.data() == nullptr) return kOutOfMemory;
    std::memcpy(copy.data(), data, size_t(2 * bytes));
    uint8_t* out = static_cast<uint8_t*>(data);
    const uint8_t* real = copy.data();
    const uint8_t* imaginary = copy.data() + bytes;
    for (int32_t i = 0; i < count; ++i) {
        std::memcpy(out + 2 * size * size_t(i), real + size * size_t(i), size);
        std::memcpy(out + 2 * size * size_t(i) + size, imaginary + size * size_t(i), size);
    }
    return 0;
}

int32_t InterleaveComplexWaves(MarvoHost& host, SplitWaveEntry* entries, int32_t count,
                               int32_t points, int32_t elementSize) {
    for (int32_t i = 0; i < count; ++i) {
        LockedWave locked = LockWaveData(host, entries[i].wave);
        int32_t error = InterleaveComplex(locked.data, points, elementSize);
        // Restored before the error is looked at, so that a failed wave does not stay locked; the
        // waves before it remain interleaved.
        RestoreWaveState(entries[i].wave, locked);
        if (error != 0) return error;
    }
    return 0;
}

int32_t DeinterleaveRows(MarvoHost& host, SplitWaveEntry* entries, int32_t count, int32_t points,
                         int32_t elementSize, bool complex) {
    // A complex pair moves as one unit, so 8-byte parts give a size of 16.
    size_t size = size_t(elementSize) * (complex ? 2 : 1);
    if (size != 1 && size != 2 && size != 4 && size != 8 && size != 16) return kBadDataType;
    uint64_t waveBytes = uint64_t(points) * size;

    for (int32_t i = 0; i < count; ++i) {
        LockedWave locked = LockWaveData(host, entries[i].wave);
        entries[i].state = locked.state;
        entries[i].data = locked.data;
    }
    auto restore = [&] {
        for (int32_t i = 0; i < count; ++i) {
            HSetState(entries[i].wave, entries[i].state);
            entries[i].data = nullptr;
        }
    };
    ScratchBlock all(uint64_t(count) * waveBytes);
    if (all.data() == nullptr) {
        restore();
        return kOutOfMemory;
    }
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(all.data() + waveBytes * uint64_t(i), entries[i].data, size_t(waveBytes));
    // The copy above must be complete first, since a row draws on the data of several waves. With
    // count 2 and points 3, wave 0 takes elements 0, 2, 4 and wave 1 takes 1, 3, 5.
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* out = static_cast<uint8_t*>(entries[i].data);
        for (int32_t p = 0; p < points; ++p)
            std::memcpy(out + size * size_t(p),
                        all.data() + size * (uint64_t(p) * uint64_t(count) + uint64_t(i)), size);
    }
    restore();
    return 0;
}

}  // namespace marvo

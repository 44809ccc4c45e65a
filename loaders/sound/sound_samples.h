// Samples between PCM bytes and wave data: spreading converted PCM into a
// wave's channel columns when loading, and packing a wave's values into PCM
// when saving.
#pragma once

#include <cstdint>

namespace sonel {

// The host's number types.
enum NumTypeCode : int32_t {
    kNumText = 0,
    kNumComplex = 1,
    kNumFloat32 = 2,
    kNumFloat64 = 4,
    kNumInt8 = 8,
    kNumInt16 = 16,
    kNumInt32 = 32,
    kNumUnsigned = 0x40,
};

// The wave being filled by a load.
struct SoundWaveEntry {
    char name[32] = {};
    void* wave = nullptr;    // the host's wave handle
    void* data = nullptr;    // its data, locked while the entry is filled
    int64_t writePosition = 0;  // values written so far per column
    int64_t capacity = 0;       // values per column the wave holds
};

// Spreads a piece of PCM (channels interleaved, 1, 2 or 3 bytes per sample)
// into the entry's wave: channel c into column c, which starts column length
// x c values into the data, from the write position on. Values are taken as
// numbers: 8-bit samples as signed (128 is 0), 24-bit samples as integers.
// → 0, or 17 for a sample size or number type it cannot convert.
int32_t DeinterleaveSamples(const uint8_t* pcm, uint32_t byteCount, int32_t bytesPerSample,
                            int32_t numType, SoundWaveEntry* entry, int64_t columnLength,
                            int32_t channels);

// Fills `buffer` with `frames` frames from the wave data (real number type;
// a complex wave is passed as one channel of twice as many values) from
// `startFrame` on, channel c from column c, as 8-bit (offset 128) or 16-bit
// PCM → the bytes filled, 0 for a type it cannot convert. Values are taken as
// numbers: fractions are dropped, values beyond the sample range are held at
// its ends and not-a-number is 0.
uint32_t ConvertSoundBlock(uint8_t* buffer, int32_t bytesPerSample, int32_t numType,
                           const void* waveData, int32_t channels, int64_t columnLength,
                           int64_t startFrame, int64_t frames);

}  // namespace sonel

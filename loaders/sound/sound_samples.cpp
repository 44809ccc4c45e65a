/*
 * Moves samples between interleaved little-endian PCM bytes and wave columns of one number type.
 * DeinterleaveSamples appends a converted piece to an entry and advances its write position, so
 * successive calls continue where the last one ended; ConvertSoundBlock goes the other way from an
 * explicit start frame and keeps no state. Both pick the C++ type through WithValueType and report
 * an unknown one to the caller.
 */
#include "sound_samples.h"

#include "sonel_errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sonel {

namespace {

// Calls f with a null pointer of the C++ type of a real number type; false
// for text and unknown types.
template <class F>
bool WithValueType(int32_t numType, F&& f) {
    // The pointer carries only its type, from which f deduces the element type; it must never be
    // dereferenced.
    switch (numType) {
    case kNumFloat32: f(static_cast<float*>(nullptr)); return true;
    case kNumFloat64: f(static_cast<double*>(nullptr)); return true;
    case kNumInt8: f(static_cast<int8_t*>(nullptr)); return true;
    case kNumInt16: f(static_cast<int16_t*>(nullptr)); return true;
    case kNumInt32: f(static_cast<int32_t*>(nullptr)); return true;
    case kNumInt8 | kNumUnsigned: f(static_cast<uint8_t*>(nullptr)); return true;
    case kNumInt16 | kNumUnsigned: f(static_cast<uint16_t*>(nullptr)); return true;
    case kNumInt32 | kNumUnsigned: f(static_cast<uint32_t*>(nullptr)); return true;
    default: return false;
    }
}

int32_t PcmSample(const uint8_t* p, int32_t bytesPerSample) {
    switch (bytesPerSample) {
    // 8-bit PCM is unsigned around 128: byte 0 gives -128 and 255 gives 127.
    case 1: return int8_t(uint8_t(p[0] + 128));
    case 2: return int16_t(uint16_t(p[0] | p[1] << 8));
    // Three bytes go into the top of the word so that the shift back extends the sign: FF FF FF
    // gives -1.
    default: return int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
    }
}

// A wave value as a sample in [low, high]: fractions dropped, held at the
// ends, not-a-number as 0.
template <class T>
int32_t ClampedSample(T value, int32_t low, int32_t high) {
    if constexpr (std::is_floating_point_v<T>) {
        // Not-a-number fails both comparisons below and would reach the cast, which is undefined
        // for it.
        if (std::isnan(value)) return 0;
        if (value <= T(low)) return low;
        if (value >= T(high)) return high;
        return int32_t(value);
    } else {
        // Widening first keeps large unsigned values positive: 4000000000 becomes high, not low.
        return int32_t(std::clamp<int64_t>(int64_t(value), low, high));
    }
}

}  // namespace

int32_t DeinterleaveSamples(const uint8_t* pcm, uint32_t byteCount, int32_t bytesPerSample,
                            int32_t numType, SoundWaveEntry* entry, int64_t columnLength,
                            int32_t channels) {
    if (bytesPerSample < 1 || bytesPerSample > 3 || channels < 1) return kNumberConversion;
    // An incomplete frame at the end is dropped. With channels 1, a stereo frame's samples stay
    // side by side in one column, as a complex wave needs, and n counts both.
    const int64_t n = int64_t(byteCount) / bytesPerSample / channels;
    // Never past the end of a column, whatever the converter delivered.
    if (entry->writePosition + n > entry->capacity) return kNumberConversion;
    const int64_t stride = int64_t(bytesPerSample) * channels;
    bool known = WithValueType(numType, [&](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        T* data = static_cast<T*>(entry->data);
        for (int32_t c = 0; c < channels; ++c) {
            T* column = data + columnLength * c + entry->writePosition;
            const uint8_t* source = pcm + int64_t(c) * bytesPerSample;
            for (int64_t i = 0; i < n; ++i, source += stride)
                column[i] = static_cast<T>(PcmSample(source, bytesPerSample));
        }
    });
    if (!known) return kNumberConversion;
    // Moved once, after the columns are filled, since they all share it.
    entry->writePosition += n;
    return 0;
}

uint32_t ConvertSoundBlock(uint8_t* buffer, int32_t bytesPerSample, int32_t numType,
                           const void* waveData, int32_t channels, int64_t columnLength,
                           int64_t startFrame, int64_t frames) {
    if ((bytesPerSample != 1 && bytesPerSample != 2) || channels < 1 || frames < 1) return 0;
    const int32_t low = bytesPerSample == 1 ? INT8_MIN : INT16_MIN;
    const int32_t high = bytesPerSample == 1 ? INT8_MAX : INT16_MAX;
    bool known = WithValueType(numType, [&](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        const T* data = static_cast<const T*>(waveData);
        for (int32_t c = 0; c < channels; ++c) {
            const T* column = data + columnLength * c + startFrame;
            uint8_t* out = buffer + int64_t(c) * bytesPerSample;
            for (int64_t i = 0; i < frames; ++i, out += int64_t(channels) * bytesPerSample) {
                int32_t s = ClampedSample(column[i], low, high);
                if (bytesPerSample == 1) {
                    // Undoes PcmSample's offset: -128 becomes 0 and 127 becomes 255.
                    out[0] = uint8_t(s + 128);
                } else {
                    out[0] = uint8_t(s);
                    out[1] = uint8_t(uint32_t(s) >> 8);
                }
            }
        }
    });
    // 100 stereo frames of 16 bits give 400 bytes.
    return known ? uint32_t(frames * channels * bytesPerSample) : 0;
}

}  // namespace sonel

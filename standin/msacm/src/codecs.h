// The codecs behind the compression manager: what each source format is,
// how one of its blocks decodes, and how decoded samples are written as PCM.
#pragma once

#include <mmreg.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace msacm {

struct Coefficients {
    int16_t first;
    int16_t second;
};

// A source format the manager can decode, with what its blocks hold.
struct SourceFormat;
using BlockDecoder = void (*)(const SourceFormat& format, const uint8_t* blocks, uint32_t count,
                              int32_t* samples);

struct SourceFormat {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint16_t blockAlign = 0;      // bytes of one source block
    uint16_t bitsPerSample = 0;
    uint32_t framesPerBlock = 1;  // frames one block decodes to
    std::vector<Coefficients> coefficients;  // Microsoft ADPCM only
    // Decodes `count` whole blocks into count x framesPerBlock x channels
    // interleaved samples at full 32-bit scale.
    BlockDecoder decode = nullptr;
};

// A PCM destination: 8 (unsigned), 16, 24 or 32 bits.
struct PcmFormat {
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint16_t bitsPerSample = 0;
    uint16_t blockAlign = 0;
};

// The extra bytes of WAVE_FORMAT_EXTENSIBLE: valid bits (2), channel mask
// (4), then the sub-format GUID (16).
constexpr uint16_t kExtensibleExtraBytes = 22;
constexpr uint16_t kSubFormatOffset = 6;

// The source format, or none when no codec here decodes it. The format
// block must hold 18 + cbSize bytes when its tag needs the extra bytes. An
// extensible block is described by its sub-format: its tag is then PCM or
// IEEE float.
std::optional<SourceFormat> DescribeSource(const WAVEFORMATEX* format);

// The format as a PCM destination, or none when it is not one.
std::optional<PcmFormat> DescribePcmDestination(const WAVEFORMATEX* format);

// The bits per sample of the PCM format suggested for a source.
uint16_t SuggestedPcmBits(const SourceFormat& source);

// Writes full-scale samples as PCM of the given width, rounded to the
// nearest step (halves upward) and clamped.
void WritePcm(const int32_t* samples, size_t count, uint16_t bitsPerSample, uint8_t* out);

// Block decoders, one per source kind.
void DecodePcm8(const SourceFormat&, const uint8_t*, uint32_t, int32_t*);
void DecodePcm16(const SourceFormat&, const uint8_t*, uint32_t, int32_t*);
void DecodePcm24(const SourceFormat&, const uint8_t*, uint32_t, int32_t*);
void DecodePcm32(const SourceFormat&, const uint8_t*, uint32_t, int32_t*);
void DecodeFloat32(const SourceFormat&, const uint8_t*, uint32_t, int32_t*);
void DecodeFloat64(const SourceFormat&, const uint8_t*, uint32_t, int32_t*);
void DecodeALaw(const SourceFormat&, const uint8_t*, uint32_t, int32_t*);
void DecodeMuLaw(const SourceFormat&, const uint8_t*, uint32_t, int32_t*);
void DecodeImaAdpcm(const SourceFormat&, const uint8_t*, uint32_t, int32_t*);
void DecodeMsAdpcm(const SourceFormat&, const uint8_t*, uint32_t, int32_t*);

// Little-endian loads from unaligned bytes.
inline uint16_t LoadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline int16_t LoadI16(const uint8_t* p) { return int16_t(LoadU16(p)); }
inline uint32_t LoadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace msacm

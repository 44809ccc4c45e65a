// Which formats the codecs take as sources and destinations, and the
// suggestion policy (README.md).
#include "codecs.h"

#include <cstring>

namespace msacm {

namespace {

constexpr uint16_t kMinMsAdpcmCoefficients = 7;
constexpr uint16_t kMaxMsAdpcmCoefficients = 256;

const uint8_t* ExtraBytes(const WAVEFORMATEX* format) {
    return reinterpret_cast<const uint8_t*>(format) + sizeof(WAVEFORMATEX);
}

bool FramedBy(const WAVEFORMATEX* f, uint16_t bytesPerSample) {
    return uint32_t(f->nBlockAlign) == uint32_t(f->nChannels) * bytesPerSample;
}

std::optional<SourceFormat> Linear(const WAVEFORMATEX* f) {
    SourceFormat s;
    switch (f->wBitsPerSample) {
    case 8: s.decode = DecodePcm8; break;
    case 16: s.decode = DecodePcm16; break;
    case 24: s.decode = DecodePcm24; break;
    case 32: s.decode = DecodePcm32; break;
    default: return std::nullopt;
    }
    if (!FramedBy(f, f->wBitsPerSample / 8)) return std::nullopt;
    return s;
}

std::optional<SourceFormat> Float(const WAVEFORMATEX* f) {
    SourceFormat s;
    switch (f->wBitsPerSample) {
    case 32: s.decode = DecodeFloat32; break;
    case 64: s.decode = DecodeFloat64; break;
    default: return std::nullopt;
    }
    if (!FramedBy(f, f->wBitsPerSample / 8)) return std::nullopt;
    return s;
}

std::optional<SourceFormat> Companded(const WAVEFORMATEX* f, BlockDecoder decode) {
    if (f->wBitsPerSample != 8 || !FramedBy(f, 1)) return std::nullopt;
    SourceFormat s;
    s.decode = decode;
    return s;
}

// A block: a 4-byte header per channel, then groups of 4 bytes per channel
// that hold 8 samples each.
std::optional<SourceFormat> Ima(const WAVEFORMATEX* f) {
    uint32_t header = 4u * f->nChannels;
    if (f->wBitsPerSample != 4 || f->cbSize < 2 || f->nBlockAlign <= header ||
        (f->nBlockAlign - header) % header != 0)
        return std::nullopt;
    uint32_t most = (f->nBlockAlign - header) * 2 / f->nChannels + 1;
    uint32_t samplesPerBlock = LoadU16(ExtraBytes(f));
    if (samplesPerBlock < 1 || samplesPerBlock > most) return std::nullopt;
    SourceFormat s;
    s.framesPerBlock = samplesPerBlock;
    s.decode = DecodeImaAdpcm;
    return s;
}

// A block: per channel a predictor number, a step, two samples (7 bytes),
// then one nibble per sample, channels interleaved.
std::optional<SourceFormat> MsAdpcm(const WAVEFORMATEX* f) {
    uint32_t header = 7u * f->nChannels;
    if (f->wBitsPerSample != 4 || f->cbSize < 4 || f->nBlockAlign < header) return std::nullopt;
    const uint8_t* extra = ExtraBytes(f);
    uint32_t samplesPerBlock = LoadU16(extra);
    uint16_t count = LoadU16(extra + 2);
    if (count < kMinMsAdpcmCoefficients || count > kMaxMsAdpcmCoefficients ||
        f->cbSize < 4u + 4u * count)
        return std::nullopt;
    uint32_t most = (f->nBlockAlign - header) * 2 / f->nChannels + 2;
    if (samplesPerBlock < 2 || samplesPerBlock > most) return std::nullopt;
    SourceFormat s;
    s.framesPerBlock = samplesPerBlock;
    s.decode = DecodeMsAdpcm;
    for (uint16_t i = 0; i < count; ++i)
        s.coefficients.push_back({LoadI16(extra + 4 + 4 * i), LoadI16(extra + 6 + 4 * i)});
    return s;
}

// The extensible form names its format by a sub-format GUID after the
// valid bits and the channel mask. The sub-formats of the plain tags are
// that tag in the GUID's first four bytes, then these twelve bytes.
constexpr uint8_t kSubFormatTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                        0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The plain tag the extensible block stands for; 0 for a sub-format no codec
// here takes. Samples sit in containers of wBitsPerSample bits whatever the
// valid bits are, so the container width decodes them.
uint16_t ExtensibleSubFormat(const WAVEFORMATEX* f) {
    if (f->cbSize < kExtensibleExtraBytes) return 0;
    const uint8_t* guid = ExtraBytes(f) + kSubFormatOffset;
    if (std::memcmp(guid + 4, kSubFormatTail, sizeof kSubFormatTail) != 0) return 0;
    const uint32_t tag = LoadU32(guid);
    return tag == WAVE_FORMAT_PCM || tag == WAVE_FORMAT_IEEE_FLOAT ? uint16_t(tag) : 0;
}

}  // namespace

std::optional<SourceFormat> DescribeSource(const WAVEFORMATEX* f) {
    if (f == nullptr || f->nChannels == 0 || f->nSamplesPerSec == 0 || f->nBlockAlign == 0)
        return std::nullopt;
    std::optional<SourceFormat> s;
    uint16_t tag = f->wFormatTag;
    if (tag == WAVE_FORMAT_EXTENSIBLE) tag = ExtensibleSubFormat(f);
    switch (tag) {
    case WAVE_FORMAT_PCM: s = Linear(f); break;
    case WAVE_FORMAT_IEEE_FLOAT: s = Float(f); break;
    case WAVE_FORMAT_ALAW: s = Companded(f, DecodeALaw); break;
    case WAVE_FORMAT_MULAW: s = Companded(f, DecodeMuLaw); break;
    case WAVE_FORMAT_IMA_ADPCM: s = Ima(f); break;
    case WAVE_FORMAT_ADPCM: s = MsAdpcm(f); break;
    default: break;
    }
    if (!s) return std::nullopt;
    s->tag = tag;
    s->channels = f->nChannels;
    s->samplesPerSecond = f->nSamplesPerSec;
    s->blockAlign = f->nBlockAlign;
    s->bitsPerSample = f->wBitsPerSample;
    return s;
}

std::optional<PcmFormat> DescribePcmDestination(const WAVEFORMATEX* f) {
    if (f == nullptr || f->wFormatTag != WAVE_FORMAT_PCM || f->nChannels == 0 ||
        f->nSamplesPerSec == 0)
        return std::nullopt;
    uint16_t bits = f->wBitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
    if (!FramedBy(f, bits / 8)) return std::nullopt;
    return PcmFormat{f->nChannels, f->nSamplesPerSec, bits, f->nBlockAlign};
}

uint16_t SuggestedPcmBits(const SourceFormat& source) {
    switch (source.tag) {
    // Linear sources keep their width, except that 32-bit integers come as
    // 24 bits, the widest PCM that readers of this system take.
    case WAVE_FORMAT_PCM: return source.bitsPerSample == 32 ? 24 : source.bitsPerSample;
    // A float's 24-bit mantissa fits 24-bit PCM.
    case WAVE_FORMAT_IEEE_FLOAT: return 24;
    // The companded and ADPCM codes decode to at most 16 significant bits.
    default: return 16;
    }
}

void WritePcm(const int32_t* samples, size_t count, uint16_t bits, uint8_t* out) {
    switch (bits) {
    case 8:
        for (size_t i = 0; i < count; ++i) {
            int64_t v = (int64_t(samples[i]) + (1 << 23)) >> 24;
            out[i] = uint8_t((v > 127 ? 127 : v) + 128);
        }
        break;
    case 16:
        for (size_t i = 0; i < count; ++i) {
            int64_t v = (int64_t(samples[i]) + (1 << 15)) >> 16;
            int16_t s = int16_t(v > INT16_MAX ? INT16_MAX : v);
            out[2 * i] = uint8_t(s);
            out[2 * i + 1] = uint8_t(uint16_t(s) >> 8);
        }
        break;
    case 24:
        for (size_t i = 0; i < count; ++i) {
            int64_t v = (int64_t(samples[i]) + (1 << 7)) >> 8;
            uint32_t s = uint32_t(int32_t(v > 0x7FFFFF ? 0x7FFFFF : v));
            out[3 * i] = uint8_t(s);
            out[3 * i + 1] = uint8_t(s >> 8);
            out[3 * i + 2] = uint8_t(s >> 16);
        }
        break;
    default:
        for (size_t i = 0; i < count; ++i) {
            uint32_t s = uint32_t(samples[i]);
            for (int k = 0; k < 4; ++k) out[4 * i + size_t(k)] = uint8_t(s >> (8 * k));
        }
        break;
    }
}

}  // namespace msacm

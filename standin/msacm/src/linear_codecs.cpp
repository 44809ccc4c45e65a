// Linear and companded sources: integer PCM, IEEE float, A-law and mu-law.
// Every sample is decoded to full 32-bit scale.
#include "codecs.h"

#include <cmath>
#include <cstring>

namespace msacm {

namespace {

// Expands uncompressed and companded samples to signed 32-bit values, the common form from which
// WritePcm later makes the destination width. In these formats a block is a single frame, so the
// sample count is blocks times channels and each decoder is one flat loop over interleaved
// samples. Integers are shifted to the top of the word, floats are scaled and clamped, and
// companded bytes are looked up in a table built on first use. The loops check no lengths; both
// buffers must hold all the blocks.
size_t SampleCount(const SourceFormat& f, uint32_t blocks) { return size_t(blocks) * f.channels; }

// A float in [-1, 1) scaled to 32 bits: nearest value, halves away from zero,
// clamped; not-a-number is silence.
int32_t FullScaleFromDouble(double x) {
    // Must come first: a not-a-number fails every comparison below and would reach the integer
    // cast, which is undefined for it.
    if (std::isnan(x)) return 0;
    double d = x * 2147483648.0;
    // The cast truncates toward zero, so half a step is added away from zero first: -2.5 becomes
    // -3. Limits are tested before the cast because an out-of-range cast is undefined; 1.0 scales
    // to 2147483648 and yields INT32_MAX.
    if (d < 0) return d <= double(INT32_MIN) - 0.5 ? INT32_MIN : int32_t(d - 0.5);
    return d >= double(INT32_MAX) + 0.5 ? INT32_MAX : int32_t(d + 0.5);
}

// G.711: a sign, a 3-bit segment and a 4-bit step within the segment.
int16_t MuLawToLinear(uint8_t code) {
    uint8_t u = uint8_t(~code);
    // The bias 0x84 is added before the segment shift and taken off after it, so the segments join
    // up. Code 0xFF inverts to 0 and gives 0; code 0x00 gives 252 << 7 = 32256, then 132 - 32256 =
    // -32124.
    int32_t t = ((u & 0x0F) << 3) + 0x84;
    t <<= (u & 0x70) >> 4;
    return int16_t((u & 0x80) ? 0x84 - t : t - 0x84);
}

int16_t ALawToLinear(uint8_t code) {
    uint8_t a = uint8_t(code ^ 0x55);
    int32_t t = (a & 0x0F) << 4;
    int segment = (a & 0x70) >> 4;
    // Segment 0 has no implied leading bit and shares its step of 16 with segment 1: it ends at
    // 248 and segment 1 starts at 264. The added 8 is half a step, so no code decodes to zero.
    if (segment == 0)
        t += 8;
    else
        t = (t + 0x108) << (segment - 1);
    return int16_t((a & 0x80) ? t : -t);
}

struct CompandTable {
    int32_t values[256];
    explicit CompandTable(int16_t (*expand)(uint8_t)) {
        for (int i = 0; i < 256; ++i) values[i] = int32_t(uint32_t(int32_t(expand(uint8_t(i)))) << 16);
    }
};

}  // namespace

void DecodePcm8(const SourceFormat& f, const uint8_t* in, uint32_t blocks, int32_t* out) {
    for (size_t i = 0, n = SampleCount(f, blocks); i < n; ++i)
        out[i] = int32_t(uint32_t(int32_t(in[i]) - 128) << 24);
}

void DecodePcm16(const SourceFormat& f, const uint8_t* in, uint32_t blocks, int32_t* out) {
    for (size_t i = 0, n = SampleCount(f, blocks); i < n; ++i)
        out[i] = int32_t(uint32_t(LoadU16(in + 2 * i)) << 16);
}

void DecodePcm24(const SourceFormat& f, const uint8_t* in, uint32_t blocks, int32_t* out) {
    for (size_t i = 0, n = SampleCount(f, blocks); i < n; ++i) {
        const uint8_t* p = in + 3 * i;
        // The top byte lands on the sign bit, so no sign extension is needed; the lowest 8 bits
        // stay zero.
        out[i] = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24);
    }
}

void DecodePcm32(const SourceFormat& f, const uint8_t* in, uint32_t blocks, int32_t* out) {
    for (size_t i = 0, n = SampleCount(f, blocks); i < n; ++i) out[i] = int32_t(LoadU32(in + 4 * i));
}

void DecodeFloat32(const SourceFormat& f, const uint8_t* in, uint32_t blocks, int32_t* out) {
    for (size_t i = 0, n = SampleCount(f, blocks); i < n; ++i) {
        uint32_t bits = LoadU32(in + 4 * i);
        float x;
        // Copying the bits gives the float without an unaligned read or an aliasing breach.
        std::memcpy(&x, &bits, 4);
        out[i] = FullScaleFromDouble(x);
    }
}

void DecodeFloat64(const SourceFormat& f, const uint8_t* in, uint32_t blocks, int32_t* out) {
    for (size_t i = 0, n = SampleCount(f, blocks); i < n; ++i) {
        uint64_t bits = uint64_t(LoadU32(in + 8 * i)) | uint64_t(LoadU32(in + 8 * i + 4)) << 32;
        double x;
        std::memcpy(&x, &bits, 8);
        out[i] = FullScaleFromDouble(x);
    }
}

void DecodeALaw(const SourceFormat& f, const uint8_t* in, uint32_t blocks, int32_t* out) {
    // Built on the first call and shared by all streams afterwards; C++ makes this initialization
    // happen once even with several threads.
    static const CompandTable table(ALawToLinear);
    for (size_t i = 0, n = SampleCount(f, blocks); i < n; ++i) out[i] = table.values[in[i]];
}

void DecodeMuLaw(const SourceFormat& f, const uint8_t* in, uint32_t blocks, int32_t* out) {
    static const CompandTable table(MuLawToLinear);
    for (size_t i = 0, n = SampleCount(f, blocks); i < n; ++i) out[i] = table.values[in[i]];
}

}  // namespace msacm

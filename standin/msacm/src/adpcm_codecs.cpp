// The two ADPCM sources. Both decode block by block without state carried
// from one block to the next, which is what lets the manager take any whole
// blocks in any call.
#include "codecs.h"

#include <algorithm>

namespace msacm {

namespace {

// ---- IMA ADPCM --------------------------------------------------------------

constexpr int kImaStepCount = 89;
constexpr int16_t kImaSteps[kImaStepCount] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the low three bits of a code, since the sign does not affect the step: magnitudes 0
// to 3 move one step down, 4 to 7 move 2 to 8 steps up.
constexpr int8_t kImaIndexShift[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// Running state of one channel within a block. The index must stay within 0 to 88, because Next
// reads the step table without checking it.
struct ImaChannel {
    int32_t sample;
    int index;

    int32_t Next(unsigned code) {
        int32_t step = kImaSteps[index];
        // Each part is shifted and truncated by itself, so the sum must not be folded into one
        // multiplication. With step 7 and code 7 the parts are 0 + 7 + 3 + 1 = 11, while 15 * 7 /
        // 8 would give 13 and drift from the encoder.
        int32_t diff = step >> 3;
        if (code & 4) diff += step;
        if (code & 2) diff += step >> 1;
        if (code & 1) diff += step >> 2;
        sample = std::clamp(code & 8 ? sample - diff : sample + diff, int32_t(INT16_MIN),
                            int32_t(INT16_MAX));
        // The index moves only after the current step has been used; it sets the step for the next
        // code.
        index = std::clamp(index + kImaIndexShift[code & 7], 0, kImaStepCount - 1);
        return sample;
    }
};

// Puts a 16-bit sample in the upper half of 32 bits, so -1 becomes -65536. The shift is done
// unsigned because shifting a negative value left is undefined before C++20.
int32_t FullScale(int32_t sample16) { return int32_t(uint32_t(sample16) << 16); }

// ---- Microsoft ADPCM -----------------------------------------------------------

constexpr int32_t kMsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                       768, 614, 512, 409, 307, 230, 230, 230};
// Keeps the step from dying away: at 16 the smallest factor gives 230 * 16 >> 8 = 14, which is
// raised to 16 again.
constexpr int32_t kMsMinDelta = 16;
// No sound gets a step this large; the bound only keeps damaged blocks from
// overflowing the arithmetic.
constexpr int64_t kMsMaxDelta = 1 << 24;

// Predictor state of one channel, reloaded from each block header. Next predicts from the last two
// samples, corrects by the code times delta, then adapts delta for the following code.
struct MsChannel {
    int32_t first, second;  // predictor pair
    int32_t delta;
    int32_t sample1, sample2;  // the last and the one before

    int32_t Next(unsigned code) {
        int32_t signedCode = code & 8 ? int32_t(code) - 16 : int32_t(code);
        // The pair is fixed point with 8 fraction bits, so 256 and 0 repeat the last sample. Two
        // products of 16-bit values can add up to 2^31, hence the 64-bit sum.
        int64_t predicted = (int64_t(sample1) * first + int64_t(sample2) * second) >> 8;
        int64_t value = std::clamp(predicted + int64_t(signedCode) * delta, int64_t(INT16_MIN),
                                   int64_t(INT16_MAX));
        // The factor is looked up by the raw code, not the signed one. With delta 100, code 4
        // gives 307 * 100 >> 8 = 119.
        delta = int32_t(std::clamp((int64_t(kMsAdaptation[code]) * delta) >> 8,
                                   int64_t(kMsMinDelta), kMsMaxDelta));
        sample2 = sample1;
        sample1 = int32_t(value);
        return sample1;
    }
};

}  // namespace

// The input advances by blockAlign whatever framesPerBlock is, so codes beyond the stated frame
// count are skipped. The output needs room for blocks * framesPerBlock * channels samples.
void DecodeImaAdpcm(const SourceFormat& f, const uint8_t* in, uint32_t blocks, int32_t* out) {
    const uint32_t channels = f.channels;
    std::vector<ImaChannel> ch(channels);
    for (uint32_t b = 0; b < blocks; ++b, in += f.blockAlign, out += size_t(f.framesPerBlock) * channels) {
        for (uint32_t c = 0; c < channels; ++c) {
            const uint8_t* head = in + 4 * c;
            int index = head[2];
            // A damaged header's step number starts the channel afresh.
            ch[c] = {LoadI16(head), index < kImaStepCount ? index : 0};
            // The header's sample is itself the first frame, which is why the codes start at frame
            // 1.
            out[c] = FullScale(ch[c].sample);
        }
        const uint8_t* data = in + 4 * channels;
        for (uint32_t i = 1; i < f.framesPerBlock; ++i) {
            // Eight codes of one channel fill four bytes before the next channel's four. In
            // stereo, frame 10 has group 1 and within 1, so channel 1 reads byte (1 * 2 + 1) * 4 +
            // 0 = 12, high nibble.
            uint32_t group = (i - 1) / 8, within = (i - 1) % 8;
            for (uint32_t c = 0; c < channels; ++c) {
                uint8_t byte = data[(group * channels + c) * 4 + within / 2];
                unsigned code = within % 2 ? byte >> 4 : byte & 0x0F;
                out[size_t(i) * channels + c] = FullScale(ch[c].Next(code));
            }
        }
    }
}

// Needs at least two frames per block and a non-empty coefficient list, both of which
// DescribeSource ensures: the header alone writes two frames, and pair 0 is the fallback.
void DecodeMsAdpcm(const SourceFormat& f, const uint8_t* in, uint32_t blocks, int32_t* out) {
    const uint32_t channels = f.channels;
    std::vector<MsChannel> ch(channels);
    for (uint32_t b = 0; b < blocks; ++b, in += f.blockAlign, out += size_t(f.framesPerBlock) * channels) {
        for (uint32_t c = 0; c < channels; ++c) {
            uint32_t predictor = in[c];
            // A damaged predictor number falls back to the first pair.
            if (predictor >= f.coefficients.size()) predictor = 0;
            ch[c].first = f.coefficients[predictor].first;
            ch[c].second = f.coefficients[predictor].second;
            // Header fields are grouped by kind, not by channel. In stereo the predictors are at
            // bytes 0 and 1, the deltas at 2 and 4, the newer samples at 6 and 8, the older at 10
            // and 12, and the codes start at 14.
            ch[c].delta = LoadI16(in + channels + 2 * c);
            ch[c].sample1 = LoadI16(in + 3 * channels + 2 * c);
            ch[c].sample2 = LoadI16(in + 5 * channels + 2 * c);
            // sample2 is the older of the two, so it is played first.
            out[c] = FullScale(ch[c].sample2);
            out[channels + c] = FullScale(ch[c].sample1);
        }
        // Codes follow high nibble first, channels interleaved.
        const uint8_t* data = in + 7 * channels;
        size_t total = size_t(f.framesPerBlock) * channels;
        // i counts output samples from the third frame on and k counts nibbles from zero. They are
        // kept apart because with an odd channel count one byte serves two different frames.
        for (size_t i = 2 * channels, k = 0; i < total; ++i, ++k) {
            uint8_t byte = data[k / 2];
            unsigned code = k % 2 ? byte & 0x0F : byte >> 4;
            out[i] = FullScale(ch[i % channels].Next(code));
        }
    }
}

}  // namespace msacm

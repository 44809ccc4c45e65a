// Every fixture's samples, loaded through the file layer and the compression
// manager, against sox's reading of the same file.
#include "sound_test_support.h"

#include "sonel_errors.h"
#include "sound_conversion.h"
#include "sound_samples.h"

#include <gtest/gtest.h>

namespace {

using namespace soundtest;

// sox's samples of the fixture as integers: s8 for 8-bit files, s16 for the
// 16-bit and compressed ones, s24 for 24-bit and float files.
std::vector<int32_t> SoxReference(const std::string& path, int bits) {
    std::vector<int32_t> out;
    if (bits == 8) {
        for (uint8_t b : SoxSamples(path, "s8")) out.push_back(int8_t(b));
    } else if (bits == 16) {
        for (int16_t v : Int16s(SoxSamples(path, "s16"))) out.push_back(v);
    } else {
        out = Int24s(SoxSamples(path, "s24"));
    }
    return out;
}

struct DecodeCase {
    const char* file;
    int32_t formatTag;
    int channels;
    int64_t frames;      // the file's frame count (fact chunk or data size)
    int referenceBits;   // the PCM width suggested, and of sox's reference
    int32_t waveType;    // number type of the wave
};

const DecodeCase kDecodeCases[] = {
    {"mono16.wav", 1, 1, 44100, 16, sonel::kNumInt16},
    {"stereo16.wav", 1, 2, 2205, 16, sonel::kNumInt16},
    {"unsigned8.wav", 1, 1, 2000, 8, sonel::kNumInt8},
    {"mulaw.wav", 7, 1, 2000, 16, sonel::kNumInt16},
    {"alaw.wav", 6, 1, 2000, 16, sonel::kNumInt16},
    {"ima_adpcm.wav", 0x11, 2, 2756, 16, sonel::kNumInt16},
    {"ms_adpcm.wav", 2, 2, 2756, 16, sonel::kNumInt16},
    {"pcm24.wav", 1, 1, 2000, 24, sonel::kNumFloat32},
    {"float32.wav", 3, 2, 800, 24, sonel::kNumFloat32},
    {"list_before_fmt.wav", 1, 2, 2205, 16, sonel::kNumInt16},
    // The extensible form, as sox writes it for more than two channels or
    // more than 16 bits; the float one in that form from sox's plain file.
    {"ext_pcm8.wav", 0xFFFE, 3, 160, 8, sonel::kNumInt8},
    {"ext_pcm16.wav", 0xFFFE, 3, 160, 16, sonel::kNumInt16},
    {"ext_pcm24.wav", 0xFFFE, 1, 160, 24, sonel::kNumFloat32},
    {"ext_pcm32.wav", 0xFFFE, 2, 160, 24, sonel::kNumFloat32},
    {"ext_float32.wav", 0xFFFE, 3, 160, 24, sonel::kNumFloat32},
};

TEST(SoundDecoding, EveryFixtureLoadsExactlyTheSamplesSoxReads) {
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.file);
        LoadedSound s = LoadSound(FixturePath(c.file));
        ASSERT_EQ(s.error, 0);
        EXPECT_EQ(s.format.wFormatTag, c.formatTag);
        EXPECT_EQ(s.frames, c.frames);
        EXPECT_EQ(s.plan.Pcm().wBitsPerSample, c.referenceBits);
        EXPECT_EQ(s.plan.numType, c.waveType);
        EXPECT_EQ(s.plan.rows, c.frames);
        EXPECT_EQ(s.plan.columns, c.channels >= 2 ? c.channels : 0);

        // sox decodes whole blocks; the wave holds the frames the file counts.
        std::vector<int32_t> reference = SoxReference(FixturePath(c.file), c.referenceBits);
        ASSERT_GE(reference.size(), size_t(c.frames * c.channels));
        int64_t mismatches = 0;
        for (int64_t i = 0; i < c.frames; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                if (s.At(i, ch) != reference[size_t(i * c.channels + ch)]) ++mismatches;
        EXPECT_EQ(mismatches, 0);
    }
}

// The compressed fixtures, decoded whole (every block, as sox does), are sox's
// bytes exactly.
TEST(SoundDecoding, CompressedFixturesDecodeByteForByteAsSoxDoes) {
    for (const char* name : {"mulaw.wav", "alaw.wav", "ima_adpcm.wav", "ms_adpcm.wav"}) {
        SCOPED_TRACE(name);
        sonel::SoundFile file;
        ASSERT_EQ(sonel::wioFileOpen(&file, FixturePath(name).c_str(), 0), 0);
        std::vector<uint8_t> pcm = sonel::ChoosePcmFormat(file.Format());
        const WAVEFORMATEX& f = *reinterpret_cast<const WAVEFORMATEX*>(pcm.data());
        int64_t frames = sonel::DecodableFrames(file, f);
        std::vector<uint8_t> out(size_t(frames) * f.nBlockAlign);
        sonel::SoundWaveEntry entry;
        entry.data = out.data();
        entry.capacity = frames * f.nChannels;
        // One channel of interleaved samples: the wave's bytes are sox's layout.
        ASSERT_EQ(sonel::ConvertSoundData(&file, sonel::kNumInt16, f, 2, &entry, frames * f.nChannels, 1, 0,
                                          frames - 1),
                  0);
        EXPECT_EQ(entry.writePosition, frames * f.nChannels);
        EXPECT_EQ(out, SoxSamples(FixturePath(name), "s16"));
        sonel::CloseSoundFile(&file);
    }
}

TEST(SoundDecoding, AFramesRangeFillsOneColumnPerChannel) {
    LoadedSound s = LoadSound(FixturePath("stereo16.wav"), 0x800, 100, 199);
    ASSERT_EQ(s.error, 0);
    EXPECT_EQ(s.plan.rows, 100);
    EXPECT_EQ(s.plan.columns, 2);
    std::vector<int16_t> reference = Int16s(SoxSamples(FixturePath("stereo16.wav"), "s16"));
    for (int64_t i = 0; i < 100; ++i) {
        EXPECT_EQ(s.At(i, 0), reference[size_t(2 * (100 + i))]);
        EXPECT_EQ(s.At(i, 1), reference[size_t(2 * (100 + i) + 1)]);
    }
}

TEST(SoundDecoding, ASecondsRangeStartsAtTheNearestFrame) {
    // 0.01 s to 0.02 s at 22050 Hz: frames 221 (220.5 rounds up) to 441.
    LoadedSound s = LoadSound(FixturePath("stereo16.wav"), 0x400, 0.01, 0.02);
    ASSERT_EQ(s.error, 0);
    EXPECT_EQ(s.plan.first, 221);
    EXPECT_EQ(s.plan.last, 441);
    std::vector<int16_t> reference = Int16s(SoxSamples(FixturePath("stereo16.wav"), "s16"));
    EXPECT_EQ(s.At(0, 1), reference[2 * 221 + 1]);
    EXPECT_EQ(s.At(220, 0), reference[2 * 441]);
}

TEST(SoundDecoding, ARangeInsideACompressedFileSkipsWholeBlocksItDoesNotNeed) {
    // Frames 1000 to 1099 of the IMA file lie in its second and third blocks.
    LoadedSound s = LoadSound(FixturePath("ima_adpcm.wav"), 0x800, 1000, 1099);
    ASSERT_EQ(s.error, 0);
    std::vector<int16_t> reference = Int16s(SoxSamples(FixturePath("ima_adpcm.wav"), "s16"));
    for (int64_t i = 0; i < 100; ++i)
        for (int ch = 0; ch < 2; ++ch) ASSERT_EQ(s.At(i, ch), reference[size_t(2 * (1000 + i) + ch)]);
}

TEST(SoundDecoding, StereoWithComplexFlagGivesLeftRealAndRightImaginary) {
    LoadedSound s = LoadSound(FixturePath("stereo16.wav"), 0x4);
    ASSERT_EQ(s.error, 0);
    EXPECT_EQ(s.plan.numType, sonel::kNumInt16 | sonel::kNumComplex);
    EXPECT_EQ(s.plan.columns, 0);
    std::vector<int16_t> reference = Int16s(SoxSamples(FixturePath("stereo16.wav"), "s16"));
    ASSERT_EQ(s.values.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i) ASSERT_EQ(s.values[i], reference[i]);
}

TEST(SoundDecoding, UnsignedEightBitSamplesLoadAsSignedNumbers) {
    std::vector<uint8_t> raw = ReadAll(FixturePath("unsigned8.wav"));
    LoadedSound s = LoadSound(FixturePath("unsigned8.wav"));
    ASSERT_EQ(s.error, 0);
    const size_t data = 44;
    int seen128 = 0, seen255 = 0, seen0 = 0;
    for (int64_t i = 0; i < s.plan.rows; ++i) {
        uint8_t b = raw[data + size_t(i)];
        const struct {
            uint8_t byte;
            double value;
            int* seen;
        } kExpected[] = {{128, 0, &seen128}, {255, 127, &seen255}, {0, -128, &seen0}};
        for (const auto& e : kExpected) {
            if (b != e.byte) continue;
            ++*e.seen;
            EXPECT_EQ(s.At(i, 0), e.value);
        }
    }
    EXPECT_GT(seen128 * seen255 * seen0, 0);
}

TEST(SoundDecoding, DoubleAndSingleFlagsChooseFloatWaves) {
    LoadedSound d = LoadSound(FixturePath("mulaw.wav"), 0x2);
    LoadedSound f = LoadSound(FixturePath("mulaw.wav"), 0x80);
    LoadedSound plain = LoadSound(FixturePath("mulaw.wav"));
    ASSERT_EQ(d.error, 0);
    ASSERT_EQ(f.error, 0);
    EXPECT_EQ(d.plan.numType, sonel::kNumFloat64);
    EXPECT_EQ(f.plan.numType, sonel::kNumFloat32);
    EXPECT_EQ(d.values, plain.values);
    EXPECT_EQ(f.values, plain.values);
}

TEST(SoundDecoding, ADataChunkCutInsideABlockLoadsTheWholeBlocksBeforeTheCut) {
    // The fact chunk promises 2756 frames; the file now ends 100 bytes into
    // the sixth 512-byte block, so five blocks of 505 frames are there.
    ScratchDir dir;
    std::vector<uint8_t> bytes = ReadAll(FixturePath("ima_adpcm.wav"));
    ASSERT_GT(bytes.size(), 512u);
    bytes.erase(bytes.end() - (512 - 100), bytes.end());
    WriteAll(dir.Path("cut.wav"), bytes);
    Platform().answerYes = true;
    LoadedSound s = LoadSound(dir.Path("cut.wav"));
    ASSERT_EQ(s.error, 0);
    EXPECT_EQ(s.frames, 5 * 505);
    std::vector<int16_t> reference = Int16s(SoxSamples(FixturePath("ima_adpcm.wav"), "s16"));
    for (int64_t i = 0; i < s.frames; ++i)
        for (int ch = 0; ch < 2; ++ch) ASSERT_EQ(s.At(i, ch), reference[size_t(2 * i + ch)]);
}

TEST(SoundDecoding, ConversionAdvancesTheBusyCursorPerPiece) {
    Platform().busyCursorAdvances = 0;
    LoadedSound s = LoadSound(FixturePath("mono16.wav"));
    ASSERT_EQ(s.error, 0);
    // One second of sound is one piece.
    EXPECT_EQ(Platform().busyCursorAdvances, 1);
}

}  // namespace

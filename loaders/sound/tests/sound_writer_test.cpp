// Saving samples as WAVE files, read back by sox and soxi.
#include "sound_test_support.h"

#include "sonel_errors.h"
#include "sound_samples.h"
#include "sound_writer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

using namespace soundtest;

// The result points into the vector without copying, so the vector must outlive it. Nothing ties T
// to the number type, so the caller has to pass a matching pair. The bits are the sample width
// wanted in the file, which may differ from that of T. For complex data a row is one re, im pair.
template <class T>
sonel::SoundSamples Samples(const std::vector<T>& data, int32_t numType, int64_t rows, int32_t columns,
                            uint32_t rate, uint16_t bits) {
    sonel::SoundSamples s;
    s.data = data.data();
    s.numType = numType;
    s.rows = rows;
    s.columns = columns;
    s.sampleRate = rate;
    s.bitsPerSample = bits;
    return s;
}

TEST(SoundWriting, ANewFileStartsWithTheFiftyEightByteHeader) {
    ScratchDir dir;
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = 22050;
    f.nAvgBytesPerSec = 88200;
    f.nBlockAlign = 4;
    f.wBitsPerSample = 16;
    f.cbSize = 7;  // always written as 0
    ASSERT_EQ(sonel::CreateSoundFile(dir.Path("new.wav").c_str(), f), 0);
    std::vector<uint8_t> b = ReadAll(dir.Path("new.wav"));
    // The parts add up as 12 bytes of RIFF header, 8 + 18 of format, 8 + 4 of fact and 8 of data
    // header, which makes 58.
    ASSERT_EQ(b.size(), 58u);
    auto id = [&](size_t at) { return std::string(b.begin() + long(at), b.begin() + long(at) + 4); };
    EXPECT_EQ(id(0), "RIFF");
    // The RIFF size leaves out its own id and size field: 58 - 8 = 50.
    EXPECT_EQ(Le32(b, 4), 50u);
    EXPECT_EQ(id(8), "WAVE");
    EXPECT_EQ(id(12), "fmt ");
    EXPECT_EQ(Le32(b, 16), 18u);
    EXPECT_EQ(Le32(b, 24), 22050u);
    // The extra size sits 16 bytes into the format payload, which begins at 20. The 7 given above
    // must not reach the file, as no extra bytes follow.
    EXPECT_EQ(b[36] | b[37] << 8, 0);
    EXPECT_EQ(id(38), "fact");
    EXPECT_EQ(Le32(b, 42), 4u);
    EXPECT_EQ(Le32(b, 46), 0u);
    EXPECT_EQ(id(50), "data");
    EXPECT_EQ(Le32(b, 54), 0u);
    // A file that cannot be made: a folder or a named pipe in its place is
    // no file that can be opened (not one that exists); no folder at all to
    // make it in says so.
    std::filesystem::create_directory(dir.Path("taken.wav"));
    EXPECT_EQ(sonel::CreateSoundFile(dir.Path("taken.wav").c_str(), f), sonel::kCannotOpenSoundFile);
    ASSERT_EQ(mkfifo(dir.Path("pipe.wav").c_str(), 0644), 0);
    EXPECT_EQ(sonel::CreateSoundFile(dir.Path("pipe.wav").c_str(), f), sonel::kCannotOpenSoundFile);
    EXPECT_EQ(sonel::CreateSoundFile(dir.Path("no/such/dir.wav").c_str(), f), sonel::kNoSuchFolder);
}

TEST(SoundWriting, AMonoInt16WaveIsReadBackBySoxWithItsRateAndSamples) {
    ScratchDir dir;
    std::vector<int16_t> wave(1000);
    // The amplitude of 20000 stays inside the 16-bit range, so nothing is clamped and sox must
    // return exactly the same numbers.
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = int16_t(std::lround(20000 * std::sin(0.05 * double(i))));
    std::string path = dir.Path("mono.wav");
    ASSERT_EQ(sonel::SaveSoundSamples(path.c_str(), false, Samples(wave, sonel::kNumInt16, 1000, 1, 22050, 16)), 0);
    EXPECT_EQ(Soxi(path, 'r'), "22050");
    EXPECT_EQ(Soxi(path, 'c'), "1");
    EXPECT_EQ(Soxi(path, 'b'), "16");
    EXPECT_EQ(Soxi(path, 's'), "1000");
    EXPECT_EQ(Int16s(SoxSamples(path, "s16")), wave);
}

TEST(SoundWriting, ColumnsBecomeInterleavedChannels) {
    ScratchDir dir;
    const int64_t rows = 300;
    std::vector<int32_t> wave(size_t(rows * 3));
    // The wave is stored column after column, and each value tells its column and row. Column 1,
    // row 2 holds 202 at index 302; in the file it must come out at index 2 * 3 + 1 = 7.
    for (int64_t i = 0; i < rows; ++i)
        for (int c = 0; c < 3; ++c) wave[size_t(c * rows + i)] = int32_t((c + 1) * 100 + i);
    std::string path = dir.Path("three.wav");
    ASSERT_EQ(sonel::SaveSoundSamples(path.c_str(), false, Samples(wave, sonel::kNumInt32, rows, 3, 8000, 16)), 0);
    EXPECT_EQ(Soxi(path, 'c'), "3");
    std::vector<int16_t> read = Int16s(SoxSamples(path, "s16"));
    // The length is asserted first because the loop below indexes without checks.
    ASSERT_EQ(read.size(), size_t(rows * 3));
    for (int64_t i = 0; i < rows; ++i)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(read[size_t(i * 3 + c)], (c + 1) * 100 + i);
}

TEST(SoundWriting, AComplexWaveIsStereoWithRealPartsLeft) {
    ScratchDir dir;
    std::vector<float> wave = {1, -1, 2, -2, 3, -3, 4.9f, -4.9f};  // re, im pairs
    std::string path = dir.Path("complex.wav");
    // Four rows in one column, each a pair of floats, must become four stereo frames without the
    // caller asking for two channels.
    ASSERT_EQ(sonel::SaveSoundSamples(path.c_str(), false,
                                      Samples(wave, sonel::kNumFloat32 | sonel::kNumComplex, 4, 1, 8000, 8)),
              0);
    EXPECT_EQ(Soxi(path, 'c'), "2");
    EXPECT_EQ(Soxi(path, 'b'), "8");
    std::vector<uint8_t> read = SoxSamples(path, "s8");
    // Fractions are cut toward zero, not rounded: 4.9 gives 4 and -4.9 gives -4, which is FC as a
    // signed byte. sox is asked for signed bytes, although 8-bit WAVE files store unsigned ones.
    EXPECT_EQ(read, (std::vector<uint8_t>{1, 0xFF, 2, 0xFE, 3, 0xFD, 4, 0xFC}));
}

TEST(SoundWriting, ValuesBeyondTheSampleRangeAreHeldAtItsEnds) {
    ScratchDir dir;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Converting 1e30 or NaN straight to an integer is undefined in C++, so the limits have to be
    // applied while the value is still floating point. NaN has no nearest end and is expected as
    // 0. 32767.9 lies just beyond the largest sample and must give 32767.
    std::vector<double> wave = {40000, -40000, 1e30, -1e30, nan, 3.7, -3.7, 32767.9, 70000};
    std::string path = dir.Path("clamp16.wav");
    ASSERT_EQ(sonel::SaveSoundSamples(path.c_str(), false,
                                      Samples(wave, sonel::kNumFloat64, int64_t(wave.size()), 1, 8000, 16)),
              0);
    EXPECT_EQ(Int16s(SoxSamples(path, "s16")),
              (std::vector<int16_t>{32767, -32768, 32767, -32768, 0, 3, -3, 32767, 32767}));

    // Keeping only the low byte would turn 70000 into 112, so a wrap would show up against the
    // expected 127. The last two values are the ends of the range and must pass unchanged.
    std::vector<int32_t> ints = {70000, -70000, 200, -200, 127, -128};
    std::string path8 = dir.Path("clamp8.wav");
    ASSERT_EQ(sonel::SaveSoundSamples(path8.c_str(), false, Samples(ints, sonel::kNumInt32, 6, 1, 8000, 8)), 0);
    EXPECT_EQ(SoxSamples(path8, "s8"), (std::vector<uint8_t>{127, 0x80, 127, 0x80, 127, 0x80}));
}

TEST(SoundWriting, AppendingGrowsTheFactDataAndRiffSizes) {
    ScratchDir dir;
    std::string path = dir.Path("grow.wav");
    std::vector<int16_t> first(2 * 100, 5);
    ASSERT_EQ(sonel::SaveSoundSamples(path.c_str(), false, Samples(first, sonel::kNumInt16, 100, 2, 22050, 16)), 0);
    std::vector<uint8_t> before = ReadAll(path);
    // 250 stereo 16-bit frames are 1000 bytes.
    std::vector<int16_t> more(2 * 250, -7);
    ASSERT_EQ(sonel::SaveSoundSamples(path.c_str(), true, Samples(more, sonel::kNumInt16, 250, 2, 22050, 16)), 0);
    std::vector<uint8_t> after = ReadAll(path);
    EXPECT_EQ(after.size(), before.size() + 1000);
    // The fact chunk counts frames and so grows by 250, while the data and RIFF sizes count bytes
    // and grow by 1000. The fixed offsets 46 and 54 hold because this file has the writer's own
    // 58-byte header.
    EXPECT_EQ(Le32(after, 46), Le32(before, 46) + 250);
    EXPECT_EQ(Le32(after, 54), Le32(before, 54) + 1000);
    EXPECT_EQ(Le32(after, 4), Le32(before, 4) + 1000);
    EXPECT_EQ(Soxi(path, 's'), "350");
    std::vector<int16_t> read = Int16s(SoxSamples(path, "s16"));
    // The first save wrote 100 stereo frames, so index 199 is its last value and 200 the first
    // appended one. Checking both sides of the seam shows that nothing was overwritten or left
    // between.
    EXPECT_EQ(read[199], 5);
    EXPECT_EQ(read[200], -7);
}

TEST(SoundWriting, AppendingToAnEightBitFileWritesEightBitSamples) {
    ScratchDir dir;
    std::string path = dir.Path("eight.wav");
    // Three one-byte samples leave the data with an odd length. The appended samples must follow
    // the third directly, since a pad byte left in between would be read as a sample.
    std::vector<int8_t> first = {1, 2, 3};
    ASSERT_EQ(sonel::SaveSoundSamples(path.c_str(), false, Samples(first, sonel::kNumInt8, 3, 1, 8000, 8)), 0);
    std::vector<int16_t> more = {-1, 300};
    // The 16 bits asked for here give way to the file's 8, so 300 is held at 127 and -1 becomes
    // FF.
    ASSERT_EQ(sonel::SaveSoundSamples(path.c_str(), true, Samples(more, sonel::kNumInt16, 2, 1, 8000, 16)), 0);
    EXPECT_EQ(Soxi(path, 'b'), "8");
    EXPECT_EQ(SoxSamples(path, "s8"), (std::vector<uint8_t>{1, 2, 3, 0xFF, 127}));
}

TEST(SoundWriting, AppendingToAFileOfSoxKeepsItsSamples) {
    ScratchDir dir;
    std::string path = dir.Path("sox.wav");
    // The append changes the file, so it works on a scratch copy and the fixture stays intact for
    // the other tests.
    WriteAll(path, ReadAll(FixturePath("stereo16.wav")));
    std::vector<int16_t> more(2 * 10, 99);
    ASSERT_EQ(sonel::SaveSoundSamples(path.c_str(), true, Samples(more, sonel::kNumInt16, 10, 2, 22050, 16)), 0);
    std::vector<int16_t> original = Int16s(SoxSamples(FixturePath("stereo16.wav"), "s16"));
    std::vector<int16_t> read = Int16s(SoxSamples(path, "s16"));
    // Ten stereo frames add 20 values. The length is asserted before the comparison, which relies
    // on the read samples being at least as many as the originals.
    ASSERT_EQ(read.size(), original.size() + 20);
    EXPECT_TRUE(std::equal(original.begin(), original.end(), read.begin()));
    EXPECT_EQ(read.back(), 99);
}

TEST(SoundWriting, AppendingIsRefusedWhereTheFileCannotTakeTheSamples) {
    ScratchDir dir;
    std::vector<int16_t> mono(10, 1);
    std::vector<int16_t> stereo(20, 1);
    std::string monoFile = dir.Path("mono.wav");
    ASSERT_EQ(sonel::SaveSoundSamples(monoFile.c_str(), false, Samples(mono, sonel::kNumInt16, 10, 1, 8000, 16)), 0);

    std::string chunkAfterData = dir.Path("after.wav");
    std::vector<uint8_t> bytes = ReadAll(FixturePath("stereo16.wav"));
    // The explicit length of 12 is needed because the text contains zero bytes, at which a plain
    // string conversion would stop. It spells a LIST chunk with a 4-byte payload: 8 + 4 = 12, the
    // amount added to the RIFF size below, so the chunk counts as part of the file.
    for (char c : std::string("LIST\4\0\0\0INFO", 12)) bytes.push_back(uint8_t(c));
    SetLe32(bytes, 4, Le32(bytes, 4) + 12);
    WriteAll(chunkAfterData, bytes);

    std::string mulaw = dir.Path("mulaw.wav");
    WriteAll(mulaw, ReadAll(FixturePath("mulaw.wav")));
    std::string text = dir.Path("text.wav");
    WriteAll(text, {'h', 'e', 'l', 'l', 'o'});

    struct Case {
        const char* name;
        std::string path;
        // These records only point at the mono and stereo vectors above, which therefore have to
        // stay unchanged and alive until the loop is done. The complex case reads the 20 stereo
        // values as 10 pairs.
        sonel::SoundSamples samples;
        int32_t code;
    } cases[] = {
        {"stereo to mono", monoFile, Samples(stereo, sonel::kNumInt16, 10, 2, 8000, 16), sonel::kAppendChannelsDiffer},
        {"complex to mono", monoFile, Samples(stereo, sonel::kNumInt16 | 1, 10, 1, 8000, 16),
         sonel::kAppendChannelsDiffer},
        {"chunk after data", chunkAfterData, Samples(stereo, sonel::kNumInt16, 10, 2, 22050, 16),
         sonel::kAppendDataNotLast},
        {"mu-law", mulaw, Samples(mono, sonel::kNumInt16, 10, 1, 8000, 16), sonel::kAppendNeedsPcm},
        {"not a wave file", text, Samples(mono, sonel::kNumInt16, 10, 1, 8000, 16), sonel::kCannotOpenSoundFile},
        {"missing", dir.Path("none.wav"), Samples(mono, sonel::kNumInt16, 10, 1, 8000, 16),
         sonel::kCannotOpenSoundFile},
    };
    for (Case& c : cases) {
        // Taken anew for each case, because two of them share the mono file. The second is a fair
        // test only if the first refusal left the file alone.
        std::vector<uint8_t> before = ReadAll(c.path);
        EXPECT_EQ(sonel::SaveSoundSamples(c.path.c_str(), true, c.samples), c.code) << c.name;
        // A refusal must come before anything is written: the file has to match byte for byte,
        // sizes in the header included.
        EXPECT_EQ(ReadAll(c.path), before) << c.name;
    }
}

TEST(SoundWriting, ANonAppendingSaveReplacesTheFile) {
    ScratchDir dir;
    std::string path = dir.Path("r.wav");
    // The old file has another format and other samples, so anything left of it would show up in
    // what sox reads back.
    WriteAll(path, ReadAll(FixturePath("mulaw.wav")));
    std::vector<int16_t> wave = {1, 2, 3};
    ASSERT_EQ(sonel::SaveSoundSamples(path.c_str(), false, Samples(wave, sonel::kNumInt16, 3, 1, 8000, 16)), 0);
    EXPECT_EQ(Int16s(SoxSamples(path, "s16")), wave);
}

TEST(SoundWriting, AWaveWithoutNumbersWritesNothing) {
    ScratchDir dir;
    std::string path = dir.Path("t.wav");
    std::vector<int16_t> wave = {1, 2, 3};
    EXPECT_EQ(sonel::SaveSoundSamples(path.c_str(), false, Samples(wave, sonel::kNumText, 3, 1, 8000, 16)),
              sonel::kNumberConversion);
    // The call reports an error, yet the file exists and soxi can read it: it has been created
    // with a valid header and holds no frames. Callers cannot take a failed save to mean that no
    // file was made.
    EXPECT_EQ(Soxi(path, 's'), "0");
}

}  // namespace

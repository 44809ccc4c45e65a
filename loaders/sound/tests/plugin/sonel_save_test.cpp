// The Sonelsave operation end to end: waves made by command text, saved by
// the plug-in, and the files checked with soxi and sox.
#include "sonel_test_host.h"

#include <standin/win32.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace soundtest {
namespace {

using standin::win32::AnswerSaveFile;
using standin::win32::FileAnswer;

class SonelSave : public SonelHost {
protected:
    // A wave of the values with the x delta of the rate.
    void MakeSoundWave(const std::string& name, const std::vector<double>& values, int32_t numType,
                       standin::WaveSizes sizes = {}, double rate = 22050) {
        standin::Wave& w = standin::MakeWave(name, values, numType, sizes);
        w.SetScaling(0, 1.0 / rate, 0);
    }
};

TEST_F(SonelSave, AnInt16WaveIsReadBackBySoxWithItsRateChannelsAndSamples) {
    const std::vector<double> values = {0, 1000, -1000, 32767, -32768, 5, 6, 7};
    MakeSoundWave("w", values, 16);
    ASSERT_EQ(Run("Sonelsave/Q w \"C:fx:out.wav\""), 0);
    EXPECT_EQ(Soxi(Fx("out.wav"), 'r'), "22050");
    EXPECT_EQ(Soxi(Fx("out.wav"), 'c'), "1");
    EXPECT_EQ(Soxi(Fx("out.wav"), 'b'), "16");
    EXPECT_EQ(Doubles(Int16s(SoxSamples(Fx("out.wav"), "s16"))), values);
    EXPECT_EQ(Text("S_path"), "C:\\fx\\");
    EXPECT_EQ(Text("S_filename"), "out.wav");
    EXPECT_EQ(Number("V_flag"), 1);
}

TEST_F(SonelSave, AThreeColumnWaveWritesThreeInterleavedChannels) {
    // Rows 0..3, columns of 100s, 200s and 300s.
    std::vector<double> values;
    for (int c = 1; c <= 3; ++c)
        for (int r = 0; r < 4; ++r) values.push_back(100 * c + r);
    MakeSoundWave("m", values, 16, {4, 3, 0, 0});
    ASSERT_EQ(Run("Sonelsave/Q m as \"C:fx:three.wav\""), 0);
    EXPECT_EQ(Soxi(Fx("three.wav"), 'c'), "3");
    EXPECT_EQ(Doubles(Int16s(SoxSamples(Fx("three.wav"), "s16"))),
              (std::vector<double>{100, 200, 300, 101, 201, 301, 102, 202, 302, 103, 203, 303}));
}

TEST_F(SonelSave, SampleSizeDefaultsByTypeAndFollowsTheBitsFlag) {
    struct Case {
        const char* command;
        int32_t numType;
        const char* bits;
    } cases[] = {
        {"Sonelsave/Q w \"C:fx:a.wav\"", 16, "16"},
        {"Sonelsave/Q w \"C:fx:b.wav\"", 8, "8"},
        {"Sonelsave/Q w \"C:fx:c.wav\"", 2, "8"},
        {"Sonelsave/Q/B=16 w \"C:fx:d.wav\"", 2, "16"},
        {"Sonelsave/Q/B=8 w \"C:fx:e.wav\"", 4, "8"},
    };
    for (const Case& c : cases) {
        MakeSoundWave("w", {1, 2, 3, 4}, c.numType);
        ASSERT_EQ(Run(c.command), 0) << c.command;
        std::string file = std::string(c.command).substr(std::string(c.command).find(":fx:") + 4, 5);
        EXPECT_EQ(Soxi(Fx(file), 'b'), c.bits) << c.command;
    }
}

TEST_F(SonelSave, RefusedWavesAndFlagsGiveTheirCodes) {
    MakeSoundWave("slow", {1, 2, 3}, 16, {}, 1);
    MakeSoundWave("ok", {1, 2, 3}, 16, {}, 8000);
    struct Case {
        const char* command;
        int32_t code;
    } cases[] = {
        {"Sonelsave/Q slow \"C:fx:x.wav\"", 224},
        {"Sonelsave/Q/B=12 ok \"C:fx:x.wav\"", 10006},
        {"Sonelsave/Q/Z ok \"C:fx:x.wav\"", 9},
        {"Sonelsave/Q ok to \"C:fx:x.wav\"", 74},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.command), c.code) << c.command;
    EXPECT_EQ(Run("Sonelsave/Q ok AS \"C:fx:y.wav\""), 0);
    EXPECT_EQ(Soxi(Fx("y.wav"), 'r'), "8000");
}

TEST_F(SonelSave, AWaveWithMoreColumnsThanAFrameCanHoldIsRefusedBeforeAnyFileIsWritten) {
    MakeSoundWave("w", {1, 2, 3, 4}, 16);
    ASSERT_EQ(Run("Sonelsave/Q w \"C:fx:kept.wav\""), 0);
    const std::vector<uint8_t> kept = ReadAll(Fx("kept.wav"));
    struct Case {
        int32_t columns;
        const char* bits;
    } cases[] = {
        {4097, "16"},   // 8194 bytes a frame
        {8193, "8"},
        {32768, "16"},  // block alignment 65536
        {65537, "8"},   // more channels than the header's field holds
    };
    for (const Case& c : cases) {
        MakeSoundWave("wide", std::vector<double>(size_t(2) * c.columns, 5), 16, {2, c.columns, 0, 0});
        const std::string flags = std::string("Sonelsave/Q/B=") + c.bits;
        EXPECT_EQ(Run(flags + " wide \"C:fx:new.wav\""), 224) << c.columns;
        EXPECT_FALSE(std::ifstream(Fx("new.wav")).good()) << c.columns;
        EXPECT_EQ(Run(flags + "/O wide \"C:fx:kept.wav\""), 224) << c.columns;
        EXPECT_EQ(ReadAll(Fx("kept.wav")), kept) << c.columns;
        EXPECT_EQ(Number("V_flag"), 0) << c.columns;
    }
    // The widest frames that fit are written.
    MakeSoundWave("wide", std::vector<double>(2 * 4096, 5), 16, {2, 4096, 0, 0});
    ASSERT_EQ(Run("Sonelsave/Q/B=16 wide \"C:fx:wide16.wav\""), 0);
    EXPECT_EQ(Soxi(Fx("wide16.wav"), 'c'), "4096");
    MakeSoundWave("wide", std::vector<double>(2 * 8192, 5), 16, {2, 8192, 0, 0});
    ASSERT_EQ(Run("Sonelsave/Q/B=8 wide \"C:fx:wide8.wav\""), 0);
    EXPECT_EQ(Soxi(Fx("wide8.wav"), 'c'), "8192");
}

TEST_F(SonelSave, AnExistingFileWithoutOverwriteOrAppendAsksForAName) {
    MakeSoundWave("w", {1, 2, 3, 4}, 16);
    ASSERT_EQ(Run("Sonelsave/Q w \"C:fx:out.wav\""), 0);
    AnswerSaveFile(FileAnswer::Cancel());
    EXPECT_EQ(Run("Sonelsave/Q w \"C:fx:out.wav\""), -1);
    auto dialogs = standin::win32::FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_EQ(dialogs[0].title, "Saving audio file");
    EXPECT_EQ(dialogs[0].initialFile, "out.wav");
    EXPECT_EQ(dialogs[0].defaultExtension, ".wav");
    // With /O the file is replaced without a question.
    MakeSoundWave("w", {9, 8}, 16);
    ASSERT_EQ(Run("Sonelsave/Q/O w \"C:fx:out.wav\""), 0);
    EXPECT_EQ(Doubles(Int16s(SoxSamples(Fx("out.wav"), "s16"))), (std::vector<double>{9, 8}));
}

TEST_F(SonelSave, AppendingGrowsTheFileAndKeepsItsOwnSampleSize) {
    MakeSoundWave("w", {1, 2, 3}, 16);
    ASSERT_EQ(Run("Sonelsave/Q/B=8 w \"C:fx:eight.wav\""), 0);
    MakeSoundWave("w", {4, 5}, 16);
    ASSERT_EQ(Run("Sonelsave/Q/A/B=16 w \"C:fx:eight.wav\""), 0);
    EXPECT_EQ(Soxi(Fx("eight.wav"), 'b'), "8");
    std::vector<uint8_t> u8 = SoxSamples(Fx("eight.wav"), "u8");
    EXPECT_EQ(u8, (std::vector<uint8_t>{129, 130, 131, 132, 133}));
    std::vector<uint8_t> bytes = ReadAll(Fx("eight.wav"));
    EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
}

// An odd-sized chunk is followed by a pad byte, which is no chunk: sox
// writes one after the five samples of unsigned8_odd.wav.
TEST_F(SonelSave, AppendingToAnOddSizedDataChunkWritesOverItsPadByte) {
    struct Case {
        std::vector<double> appended;
        std::vector<uint8_t> samples;  // as sox reads the file afterwards
    } cases[] = {
        {{1, 2}, {128, 144, 112, 255, 0, 129, 130}},
        {{-1}, {128, 144, 112, 255, 0, 127}},
    };
    for (const Case& c : cases) {
        std::filesystem::copy_file(SOUND_FIXTURE_DIR "/unsigned8_odd.wav", Fx("odd.wav"),
                                   std::filesystem::copy_options::overwrite_existing);
        MakeSoundWave("w", c.appended, 8, {}, 8000);
        ASSERT_EQ(Run("Sonelsave/Q/A w \"C:fx:odd.wav\""), 0);
        EXPECT_EQ(SoxSamples(Fx("odd.wav"), "u8"), c.samples);
        const std::vector<uint8_t> bytes = ReadAll(Fx("odd.wav"));
        const size_t data = c.samples.size();
        ASSERT_EQ(bytes.size(), 44 + data + data % 2);  // sox's 44-byte header, the samples, a pad byte
        EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(Le32(bytes, 40), data);
        ASSERT_EQ(Run("Sonel/Q/N=back \"C:fx:odd.wav\""), 0);
        EXPECT_EQ(WaveNamed("back0")->Values().size(), data);
    }
}

TEST_F(SonelSave, AnOddSizedDataChunkIsWrittenWithItsPadByte) {
    MakeSoundWave("w", {1, 2, 3}, 8, {}, 8000);
    ASSERT_EQ(Run("Sonelsave/Q w \"C:fx:three.wav\""), 0);
    std::vector<uint8_t> bytes = ReadAll(Fx("three.wav"));
    ASSERT_EQ(bytes.size(), 58u + 3 + 1);
    EXPECT_EQ(bytes.back(), 0);
    EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(Le32(bytes, 54), 3u);
    EXPECT_EQ(Soxi(Fx("three.wav"), 's'), "3");
    EXPECT_EQ(SoxSamples(Fx("three.wav"), "u8"), (std::vector<uint8_t>{129, 130, 131}));
    ASSERT_EQ(Run("Sonel/Q \"C:fx:three.wav\""), 0);
    EXPECT_EQ(WaveNamed("three")->Values(), (std::vector<double>{1, 2, 3}));
    // Appending once more takes the pad byte for no chunk either.
    MakeSoundWave("w", {4}, 8, {}, 8000);
    ASSERT_EQ(Run("Sonelsave/Q/A w \"C:fx:three.wav\""), 0);
    bytes = ReadAll(Fx("three.wav"));
    ASSERT_EQ(bytes.size(), 58u + 4);
    EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(SoxSamples(Fx("three.wav"), "u8"), (std::vector<uint8_t>{129, 130, 131, 132}));
}

TEST_F(SonelSave, AppendingToACutFileGivesSizesThatDescribeTheFile) {
    MakeSoundWave("w", {1, 2, 3, 4, 5, 6, 7, 8}, 16);
    ASSERT_EQ(Run("Sonelsave/Q w \"C:fx:cut.wav\""), 0);
    // Cut after three of its eight frames; the header still claims eight.
    std::vector<uint8_t> bytes = ReadAll(Fx("cut.wav"));
    bytes.resize(bytes.size() - 10);
    std::ofstream(Fx("cut.wav"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         std::streamsize(bytes.size()));
    MakeSoundWave("w", {9, 9, 9, 9}, 16);
    ASSERT_EQ(Run("Sonelsave/Q/A w \"C:fx:cut.wav\""), 0);
    bytes = ReadAll(Fx("cut.wav"));
    ASSERT_EQ(bytes.size(), 58u + 7 * 2);
    EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);  // RIFF
    EXPECT_EQ(Le32(bytes, 46), 7u);               // fact frames
    EXPECT_EQ(Le32(bytes, 54), 7u * 2);           // data
    EXPECT_EQ(Doubles(Int16s(SoxSamples(Fx("cut.wav"), "s16"))), (std::vector<double>{1, 2, 3, 9, 9, 9, 9}));
}

TEST_F(SonelSave, AppendingStereoToAMonoFileGives10008) {
    MakeSoundWave("w", {1, 2, 3}, 16);
    ASSERT_EQ(Run("Sonelsave/Q w \"C:fx:mono.wav\""), 0);
    MakeSoundWave("s", {1, 2, 3, 4, 5, 6}, 16 | 1, {3, 0, 0, 0});
    EXPECT_EQ(Run("Sonelsave/Q/A s \"C:fx:mono.wav\""), 10008);
    EXPECT_EQ(Soxi(Fx("mono.wav"), 's'), "3");
}

TEST_F(SonelSave, AppendingToAFileThatIsNoEightOrSixteenBitPcmWaveGivesItsCodeAndLeavesItAlone) {
    MakeSoundWave("w", {1, 2, 3}, 16);
    {
        std::ofstream text(Fx("x.wav"), std::ios::binary);
        text << "plain text, not a sound\r\n";
    }
    struct Case {
        const char* file;
        int32_t code;
    } cases[] = {
        {"x.wav", 13},             // no RIFF WAVE file at all
        {"mulaw.wav", 10007},      // another format: mu-law, A-law, ADPCM, floats ...
        {"alaw.wav", 10007},
        {"ima_adpcm.wav", 10007},
        {"float32.wav", 10007},
        {"ext_pcm16.wav", 10007},  // 16-bit PCM, but under the extensible format tag
        {"pcm24.wav", 10007},      // PCM of another depth
        {"ext_pcm8.wav", 10007},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> before = ReadAll(Fx(c.file));
        EXPECT_EQ(Run(std::string("Sonelsave/Q/A w \"C:fx:") + c.file + "\""), c.code) << c.file;
        EXPECT_EQ(ReadAll(Fx(c.file)), before) << c.file;
        EXPECT_EQ(Number("V_flag"), 0) << c.file;
    }
}

TEST_F(SonelSave, ValuesAreCutTowardZeroAndHeldToTheSampleRange) {
    MakeSoundWave("f", {1.6, -1.6, 40000, -40000, 0.4, 127.9, 200, std::nan("")}, 4);
    ASSERT_EQ(Run("Sonelsave/Q/B=16 f \"C:fx:held16.wav\""), 0);
    EXPECT_EQ(Doubles(Int16s(SoxSamples(Fx("held16.wav"), "s16"))),
              (std::vector<double>{1, -1, 32767, -32768, 0, 127, 200, 0}));
    // Eight bits: the signed value plus 128.
    ASSERT_EQ(Run("Sonelsave/Q/B=8 f \"C:fx:held8.wav\""), 0);
    EXPECT_EQ(SoxSamples(Fx("held8.wav"), "u8"), (std::vector<uint8_t>{129, 127, 255, 0, 128, 255, 255, 128}));
}

TEST_F(SonelSave, SavedFilesLoadBackAsTheSameWave) {
    MakeSoundWave("orig", {0, 100, -100, 2000, -2000, 32767}, 16, {}, 11025);
    ASSERT_EQ(Run("Sonelsave/Q orig \"C:fx:back.wav\""), 0);
    ASSERT_EQ(Run("Sonel/Q \"C:fx:back.wav\""), 0);
    standin::Wave* w = WaveNamed("back");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Values(), WaveNamed("orig")->Values());
    EXPECT_DOUBLE_EQ(w->Delta(0), 1.0 / 11025);
}


// A 16-bit mono file that Sonelsave wrote (58 bytes of header with its fact
// chunk), made `size` bytes long without writing them: its sizes are set to
// hold the samples, and the file is extended sparsely, so that no test
// writes gigabytes.
void MakeSparseSoundFile(const std::string& path, uint64_t size) {
    const int fd = ::open(path.c_str(), O_RDWR | O_LARGEFILE);
    ASSERT_GE(fd, 0) << path;
    uint8_t header[58];
    ASSERT_EQ(::pread(fd, header, sizeof header, 0), ssize_t(sizeof header));
    std::vector<uint8_t> bytes(header, header + sizeof header);
    SetLe32(bytes, 4, uint32_t(size - 8));             // RIFF
    SetLe32(bytes, 46, uint32_t((size - 58) / 2));     // fact frames
    SetLe32(bytes, 54, uint32_t(size - 58));           // data
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    ASSERT_EQ(::ftruncate64(fd, off64_t(size)), 0);
    ::close(fd);
}

// The size and the RIFF and data sizes of a file of any size.
struct SoundFileSizes {
    uint64_t file = 0;
    uint32_t riff = 0, data = 0;
    bool operator==(const SoundFileSizes& o) const { return file == o.file && riff == o.riff && data == o.data; }
};

SoundFileSizes SizesOf(const std::string& path) {
    SoundFileSizes sizes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_LARGEFILE);
    if (fd < 0) return sizes;
    struct stat64 st;
    uint8_t header[58];
    if (::fstat64(fd, &st) == 0 && ::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header)) {
        std::vector<uint8_t> bytes(header, header + sizeof header);
        sizes = {uint64_t(st.st_size), Le32(bytes, 4), Le32(bytes, 54)};
    }
    ::close(fd);
    return sizes;
}

// The multimedia layer positions in a file with 32-bit numbers: an append
// that would carry the file past 2 GiB - 1 bytes is refused before anything
// is written (605), one that ends within it is saved and loads again, and a
// larger file (which other programs may write, up to the 4 GiB of RIFF) is
// refused by Sonel and Sonelsave with the same code, not as a file that is
// no sound or is held by another program.
TEST_F(SonelSave, FilesPastWhatTheLayerPositionsInAreRefusedBeforeAnythingIsWritten) {
    MakeSoundWave("w", {7}, 16);
    ASSERT_EQ(Run("Sonelsave/Q w \"C:fx:big.wav\""), 0);
    const uint64_t nearLimit = (uint64_t(1) << 31) - 1000;
    MakeSparseSoundFile(Fx("big.wav"), nearLimit);
    const SoundFileSizes before = SizesOf(Fx("big.wav"));
    ASSERT_EQ(before.file, nearLimit);

    MakeSoundWave("w", std::vector<double>(500, 3), 16);  // 1000 bytes: one past the limit
    EXPECT_EQ(Run("Sonelsave/Q/A w \"C:fx:big.wav\""), 605);
    EXPECT_EQ(SizesOf(Fx("big.wav")), before);
    MakeSoundWave("w", std::vector<double>(499, 3), 16);  // up to 2 GiB - 2
    ASSERT_EQ(Run("Sonelsave/Q/A w \"C:fx:big.wav\""), 0);
    const uint64_t full = nearLimit + 998;
    EXPECT_EQ(SizesOf(Fx("big.wav")), (SoundFileSizes{full, uint32_t(full - 8), uint32_t(full - 58)}));
    MakeSoundWave("w", {4}, 16);
    EXPECT_EQ(Run("Sonelsave/Q/A w \"C:fx:big.wav\""), 605);
    EXPECT_EQ(SizesOf(Fx("big.wav")).file, full);
    ASSERT_EQ(Run("Sonel/Q/N=s/R=[0,1] \"C:fx:big.wav\""), 0);
    EXPECT_EQ(WaveNamed("s0")->Values(), (std::vector<double>{7, 0}));

    for (uint64_t size : {uint64_t(1) << 31, (uint64_t(1) << 32) - 2}) {
        MakeSoundWave("w", {7}, 16);
        ASSERT_EQ(Run("Sonelsave/Q/O w \"C:fx:large.wav\""), 0);
        MakeSparseSoundFile(Fx("large.wav"), size);
        const SoundFileSizes large = SizesOf(Fx("large.wav"));
        EXPECT_EQ(Run("Sonel/Q/N=l/R=[0,1] \"C:fx:large.wav\""), 605) << size;
        EXPECT_EQ(Run("Sonelsave/Q/A w \"C:fx:large.wav\""), 605) << size;
        EXPECT_EQ(SizesOf(Fx("large.wav")), large) << size;
    }
}

}  // namespace
}  // namespace soundtest

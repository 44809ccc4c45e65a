// The Sonel operation end to end: command text run by the host stand-in,
// the plug-in reading fixtures made by sox, and the waves, variables and
// history lines it leaves, checked against sox's own reading.
#include "sonel_test_host.h"

#include <standin/win32.h>

#include <cmath>
#include <fstream>

namespace soundtest {
namespace {

using standin::win32::AnswerMessageBox;
using standin::win32::AnswerOpenFile;
using standin::win32::FileAnswer;

// Each test here runs command text through Run and then reads what the load left in the host:
// waves, S_ strings, V_flag and history lines. The expected samples come from sox decoding the
// same fixture, so no sample values are written out by hand.
class SonelLoad : public SonelHost {};

// The plainest load, checked in full: 16 is the host's int16 code, the x step is one sample period
// (1/44100) and a one-channel file gives a one-dimensional wave.
TEST_F(SonelLoad, AMono16BitFileBecomesOneInt16WaveNamedAfterTheFile) {
    ASSERT_EQ(Run("Sonel/Q \"C:fx:mono16.wav\""), 0);
    standin::Wave* w = WaveNamed("mono16");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->NumType(), 16);
    EXPECT_EQ(w->DimensionCount(), 1);
    EXPECT_EQ(w->PointCount(), 44100);
    EXPECT_DOUBLE_EQ(w->Delta(0), 1.0 / 44100);
    EXPECT_DOUBLE_EQ(w->Offset(0), 0);
    EXPECT_EQ(w->Values(), Doubles(Int16s(SoxSamples(Fx("mono16.wav"), "s16"))));
    EXPECT_EQ(Text("S_info"), "SOURCE:mono16.wav;CHANNELS:1;BITS:16;SAMPLES:44100;RATE:44100;FORMAT:1");
    EXPECT_EQ(Text("S_waveNames"), "mono16");
    EXPECT_EQ(Text("S_fileName"), "mono16.wav");
    // The command names the file with colons (C:fx:), while S_path reports the folder with
    // backslashes and a trailing one.
    EXPECT_EQ(Text("S_path"), "C:\\fx\\");
    EXPECT_EQ(Number("V_flag"), 1);
    // /Q must leave no history line at all, so the whole list is checked rather than one text.
    EXPECT_TRUE(standin::TheHost().HistoryLines().empty());
}

TEST_F(SonelLoad, WithoutQuietTheLoadIsReportedInTheHistory) {
    ASSERT_EQ(Run("Sonel \"C:fx:unsigned8.wav\""), 0);
    EXPECT_TRUE(HistoryHas("Audio file load from \"C:\\fx\\unsigned8.wav\""));
    EXPECT_TRUE(HistoryHas("unsigned8 loaded, 2000 points"));
    EXPECT_TRUE(HistoryHas("SOURCE:unsigned8.wav;CHANNELS:1;BITS:8;SAMPLES:2000;RATE:8000;FORMAT:1"));
}

// The range is given backwards and includes both ends: [199,100] means frames 100 to 199, which is
// 199 - 100 + 1 = 100 rows. The x offset is the time of the first frame kept, 100/22050 s, so the
// piece keeps its place on the file's time axis.
TEST_F(SonelLoad, AFramesRangeOfAStereoFileGivesTwoColumnsFromItsOffset) {
    ASSERT_EQ(Run("Sonel/Q/R=[199,100] \"C:fx:stereo16.wav\""), 0);
    standin::Wave* w = WaveNamed("stereo16");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Sizes()[0], 100);
    EXPECT_EQ(w->Sizes()[1], 2);
    EXPECT_DOUBLE_EQ(w->Offset(0), 100.0 / 22050);
    std::vector<int16_t> sox = Int16s(SoxSamples(Fx("stereo16.wav"), "s16"));
    for (int32_t c = 0; c < 2; ++c) {
        std::vector<double> expected;
        // sox interleaves the channels, so channel c of a frame is at 2 * frame + c; frame 100 of
        // the right channel is element 201.
        for (size_t frame = 100; frame <= 199; ++frame) expected.push_back(sox[2 * frame + size_t(c)]);
        EXPECT_EQ(Column(*w, c), expected) << "channel " << c;
    }
}

TEST_F(SonelLoad, ComplexFlagMakesStereoOneWaveOfLeftRealAndRightImaginary) {
    ASSERT_EQ(Run("Sonel/Q/C/N=snd \"C:fx:stereo16.wav\""), 0);
    standin::Wave* w = WaveNamed("snd0");
    ASSERT_NE(w, nullptr);
    // The complex bit 1 is added to the int16 code 16, giving 17. The two channels become parts of
    // one value, so the wave stays one-dimensional instead of getting two columns.
    EXPECT_EQ(w->NumType(), 16 | 1);
    EXPECT_EQ(w->DimensionCount(), 1);
    std::vector<int16_t> sox = Int16s(SoxSamples(Fx("stereo16.wav"), "s16"));
    std::vector<double> left, right;
    // Steps by one left/right pair; the i + 1 bound keeps the read of the right sample inside the
    // vector.
    for (size_t i = 0; i + 1 < sox.size(); i += 2) {
        left.push_back(sox[i]);
        right.push_back(sox[i + 1]);
    }
    EXPECT_EQ(w->Values(), left);
    EXPECT_EQ(w->ImaginaryValues(), right);
    EXPECT_EQ(Text("S_waveNames"), "snd0");
}

// An unsigned byte loads as its value less 128 into an int8 wave (code 8): 0 becomes -128, 128
// becomes 0 and 255 becomes 127.
TEST_F(SonelLoad, UnsignedEightBitSamplesLoadAsSignedAroundZero) {
    ASSERT_EQ(Run("Sonel/Q \"C:fx:unsigned8.wav\""), 0);
    standin::Wave* w = WaveNamed("unsigned8");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->NumType(), 8);
    std::vector<uint8_t> raw = SoxSamples(Fx("unsigned8.wav"), "u8");
    // Asserted before the loop, because the loop indexes the wave by positions in sox's bytes.
    ASSERT_EQ(raw.size(), size_t(w->PointCount()));
    bool saw0 = false, saw255 = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        EXPECT_EQ(w->Real(int32_t(i)), double(raw[i]) - 128) << i;
        if (raw[i] == 128) {
            EXPECT_EQ(w->Real(int32_t(i)), 0);
        }
        if (raw[i] == 255) {
            EXPECT_EQ(w->Real(int32_t(i)), 127);
        }
        saw0 |= raw[i] == 0;
        saw255 |= raw[i] == 255;
    }
    // Without a 0 and a 255 in the fixture, the loop could pass without ever trying the ends of
    // the range.
    EXPECT_TRUE(saw0 && saw255) << "the fixture reaches both ends of the range";
}

// The wave must have as many rows as the table says, and those rows must equal the start of sox's
// output. Whatever sox decodes after them is left out of the comparison.
TEST_F(SonelLoad, ACompressedFileLoadsTheFramesItsFactChunkCountsAsSoxDecodesThem) {
    // sox decodes the ADPCM files' last blocks whole, beyond the 2756 frames
    // their fact chunks count; the G.711 files have no such padding.
    struct Case {
        const char* name;
        int32_t frames;
    } cases[] = {{"ima_adpcm", 2756}, {"ms_adpcm", 2756}, {"mulaw", 2000}, {"alaw", 2000}};
    for (const auto& [name, frames] : cases) {
        ASSERT_EQ(Run(std::string("Sonel/Q \"C:fx:") + name + ".wav\""), 0) << name;
        standin::Wave* w = WaveNamed(name);
        ASSERT_NE(w, nullptr) << name;
        std::vector<int16_t> sox = Int16s(SoxSamples(Fx(std::string(name) + ".wav"), "s16"));
        std::vector<double> interleaved;
        // A mono load has one dimension and therefore no second size to read, so its column count
        // is set to 1.
        const int32_t columns = w->DimensionCount() == 2 ? w->Sizes()[1] : 1;
        const int32_t rows = w->Sizes()[0];
        std::vector<double> values = w->Values();
        // The wave stores whole columns one after another, sox whole frames. Reading c * rows + r
        // with the channel as the inner loop turns columns into frames: with 2756 rows, row 0 of
        // column 1 is value 2756 and comes out second.
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c) interleaved.push_back(values[size_t(c * rows + r)]);
        EXPECT_EQ(rows, frames) << name;
        // Has to hold before the resize below: growing a shorter sox vector would fill it with
        // zeros and hide the difference in length.
        ASSERT_LE(interleaved.size(), sox.size()) << name;
        sox.resize(interleaved.size());
        EXPECT_EQ(interleaved, Doubles(sox)) << name;
    }
}

// The load fails with 10002, yet S_info is filled in from the format with SAMPLES:0. V_flag is 0,
// S_waveNames is empty and no wave is made, so a caller can tell that nothing was loaded.
TEST_F(SonelLoad, AnEmptyDataChunkGives10002AndStillTellsTheFormat) {
    EXPECT_EQ(Run("Sonel/Q \"C:fx:empty_data.wav\""), 10002);
    EXPECT_EQ(Text("S_info"), "SOURCE:empty_data.wav;CHANNELS:2;BITS:16;SAMPLES:0;RATE:22050;FORMAT:1");
    EXPECT_EQ(Number("V_flag"), 0);
    EXPECT_EQ(Text("S_waveNames"), "");
    EXPECT_EQ(WaveNamed("empty_data"), nullptr);
}

TEST_F(SonelLoad, TheCorruptFileQuestionDecidesWhetherTheFileLoads) {
    // The answer is set before Run because the question comes up while the command is running.
    AnswerMessageBox(IDNO);
    EXPECT_EQ(Run("Sonel/Q \"C:fx:data_longer_than_riff.wav\""), 10001);
    EXPECT_EQ(WaveNamed("data_longer_than_riff"), nullptr);
    auto boxes = standin::win32::MessageBoxes();
    // Exactly one box: the question is asked once per load, not again at a later step.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "wioFileOpen");
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].type & (MB_YESNO | MB_TASKMODAL), UINT(MB_YESNO | MB_TASKMODAL));
    EXPECT_NE(boxes[0].text.find("This wave file might be corrupt."), std::string::npos);

    // The same file with the other answer loads, so the refusal above came from the No and not
    // from the file alone.
    AnswerMessageBox(IDYES);
    ASSERT_EQ(Run("Sonel/Q \"C:fx:data_longer_than_riff.wav\""), 0);
    standin::Wave* w = WaveNamed("data_longer_than_riff");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Sizes()[0], 2205);  // the frames that are really there
}

TEST_F(SonelLoad, AFileThatEndsInsideItsSamplesLoadsTheWholeFramesThereAndSaysSo) {
    // stereo16.wav holds 2205 frames of 4 bytes after a 44-byte header; the
    // copy keeps 989 whole frames and one byte more.
    std::vector<uint8_t> bytes = ReadAll(Fx("stereo16.wav"));
    // 44 + 3956 + 1 = 4001 bytes. The odd last byte is part of frame 989 and must not become a
    // row.
    bytes.resize(44 + 989 * 4 + 1);
    {
        // The inner block closes the stream, so the bytes are in the file before the load reads
        // it.
        std::ofstream cut(Fx("cut.wav"), std::ios::binary);
        cut.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Over a wave of the whole file, with /O.
    ASSERT_EQ(Run("Sonel/Q/N=s \"C:fx:stereo16.wav\""), 0);
    // Without /Q, since the notice about the missing frames is looked for in the history. /O
    // writes over the s0 of 2205 rows left by the load before, so the wave has to shrink to 989
    // rows and no old samples may remain behind the new ones.
    ASSERT_EQ(Run("Sonel/O/N=s \"C:fx:cut.wav\""), 0);
    standin::Wave* w = WaveNamed("s0");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Sizes()[0], 989);
    std::vector<int16_t> sox = Int16s(SoxSamples(Fx("stereo16.wav"), "s16"));
    for (int32_t c = 0; c < 2; ++c) {
        std::vector<double> expected;
        for (size_t frame = 0; frame < 989; ++frame) expected.push_back(sox[2 * frame + size_t(c)]);
        EXPECT_EQ(Column(*w, c), expected) << "channel " << c;
    }
    EXPECT_TRUE(HistoryHas("The file ends inside its sound data: 989 of 2205 frames are there"));
    // Points count all values of the wave: 989 rows times 2 columns is 1978.
    EXPECT_TRUE(HistoryHas("s0 loaded, 1978 points"));
    EXPECT_EQ(Text("S_info"), "SOURCE:cut.wav;CHANNELS:2;BITS:16;SAMPLES:989;RATE:22050;FORMAT:1");
    EXPECT_EQ(Number("V_flag"), 1);
    // A whole file says nothing of the kind.
    standin::TheHost().ClearHistory();
    // Again without /Q, as a quiet load would leave no lines and the loop below would prove
    // nothing.
    ASSERT_EQ(Run("Sonel/O/N=s \"C:fx:stereo16.wav\""), 0);
    for (const std::string& line : standin::TheHost().HistoryLines())
        EXPECT_EQ(line.find("ends inside"), std::string::npos) << line;
}

// A file that cannot be found is not an error at once: the command asks for another. Cancelling
// ends it with -1, which differs from the positive error codes.
TEST_F(SonelLoad, AMissingFileBringsTheOpenDialogWhoseCancelGivesMinusOne) {
    AnswerOpenFile(FileAnswer::Cancel());
    EXPECT_EQ(Run("Sonel/Q \"C:fx:nothing.wav\""), -1);
    auto dialogs = standin::win32::FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0].save);
    EXPECT_EQ(dialogs[0].title, "Open an audio file");
    // The number of filters is asserted first because the next lines index into them.
    ASSERT_EQ(dialogs[0].filters.size(), 2u);
    EXPECT_EQ(dialogs[0].filters[0], (std::pair<std::string, std::string>{"Sound Files (*.wav)", "*.wav"}));
    EXPECT_EQ(dialogs[0].filters[1], (std::pair<std::string, std::string>{"All Files (*.*)", "*.*"}));

    // A file chosen there is loaded instead.
    AnswerOpenFile(FileAnswer::Choose("C:\\fx\\stereo16.wav"));
    // The wave is named after the file chosen in the dialog, not after the name in the command.
    EXPECT_EQ(Run("Sonel/Q \"nothing.wav\""), 0);
    EXPECT_NE(WaveNamed("stereo16"), nullptr);
}

TEST_F(SonelLoad, ASymbolicPathCompletesAPlainFileName) {
    // The C++ literal puts two backslashes into the command text, where the host's own string
    // escape makes them one: C:\fx.
    ASSERT_EQ(Run("NewPath fx, \"C:\\\\fx\""), 0);
    // The name alone has no folder; /P supplies it, and S_path then reports that folder. The base
    // name s gets a number, giving s0.
    ASSERT_EQ(Run("Sonel/Q/P=fx/A=s \"mulaw.wav\""), 0);
    EXPECT_NE(WaveNamed("s0"), nullptr);
    EXPECT_EQ(Text("S_path"), "C:\\fx\\");
}

// A table of malformed flags: an unknown letter gives 9, a flag without its value 11, /R with a
// bare number 114 and a range holding NaN 145.
TEST_F(SonelLoad, FlagErrorsEndTheCommandWithTheirCodes) {
    struct Case {
        const char* command;
        int32_t code;
    } cases[] = {
        {"Sonel/X \"C:fx:mono16.wav\"", 9},
        {"Sonel/R \"C:fx:mono16.wav\"", 11},
        {"Sonel/R=5 \"C:fx:mono16.wav\"", 114},
        {"Sonel/P \"C:fx:mono16.wav\"", 11},
        {"Sonel/R=[NaN,3] \"C:fx:mono16.wav\"", 145},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.command), c.code) << c.command;
    // All the commands name a file that loads in other tests, so a missing wave shows that the
    // flag error came before any loading.
    EXPECT_EQ(WaveNamed("mono16"), nullptr);
}

// The wave of 3 points made first stands in for the user's data. Without /O it must survive, and
// the load goes to another name, which S_waveNames reports; with /O it is replaced. [0,9] includes
// both ends, hence 10 points.
TEST_F(SonelLoad, ALoadOverAnExistingWaveNeedsOverwriteOrGetsAFreeName) {
    ASSERT_EQ(Run("Make/N=3 mono16"), 0);
    ASSERT_EQ(Run("Sonel/Q/R=[0,9] \"C:fx:mono16.wav\""), 0);
    EXPECT_EQ(WaveNamed("mono16")->PointCount(), 3);
    EXPECT_NE(Text("S_waveNames"), "mono16");
    EXPECT_NE(WaveNamed(Text("S_waveNames")), nullptr);
    ASSERT_EQ(Run("Sonel/Q/O/R=[0,9] \"C:fx:mono16.wav\""), 0);
    EXPECT_EQ(WaveNamed("mono16")->PointCount(), 10);
}

// Sources of more than 24 bits pass through 24-bit PCM: 32-bit PCM and IEEE
// float (plain or extensible) load as 32-bit floats holding the 24-bit
// samples sox gives for them, 32-bit PCM divided by 256 and floats times
// 2^23; /D and /S change the number type only. S_info keeps the file's own
// sample size.
TEST_F(SonelLoad, ThirtyTwoBitPcmAndFloatSourcesLoadOnTheTwentyFourBitScale) {
    struct Case {
        const char* file;
        size_t channels;
        const char* info;
    } cases[] = {
        {"float32.wav", 2, "CHANNELS:2;BITS:32;SAMPLES:800;RATE:8000;FORMAT:3"},
        {"ext_float32.wav", 3, "CHANNELS:3;BITS:32;SAMPLES:160;RATE:8000;FORMAT:65534"},
        {"ext_pcm32.wav", 2, "CHANNELS:2;BITS:32;SAMPLES:160;RATE:8000;FORMAT:65534"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<double> sox = Doubles(Int24s(SoxSamples(Fx(c.file), "s24")));
        // The number type expected for each flag: 2 is 32-bit float, both by default and with /S,
        // and 4 is 64-bit float with /D. The samples compared below are the same for all three.
        for (auto [flag, type] : {std::pair{"", 2}, std::pair{"/D", 4}, std::pair{"/S", 2}}) {
            // /O is needed because every pass loads into the same w0.
            ASSERT_EQ(Run(std::string("Sonel/Q/O/N=w") + flag + " \"C:fx:" + c.file + "\""), 0);
            standin::Wave* w = WaveNamed("w0");
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->NumType(), type) << flag;
            // Frames by channels: the wave's columns are the channels, sox's
            // samples interleave them.
            const std::vector<double> values = w->Values();
            // Asserted, not just expected: the frame count and both indexes below rest on the two
            // sizes being equal. For ext_float32.wav, 480 values over 3 channels give 160 frames.
            ASSERT_EQ(values.size(), sox.size()) << flag;
            const size_t frames = values.size() / c.channels;
            for (size_t f = 0; f < frames; ++f)
                for (size_t ch = 0; ch < c.channels; ++ch)
                    ASSERT_EQ(values[ch * frames + f], sox[c.channels * f + ch]) << flag << " frame " << f;
            EXPECT_EQ(Text("S_info"), std::string("SOURCE:") + c.file + ";" + c.info);
        }
    }
}

// Menu 50, item 3 takes the way of the menu instead of a typed command: the dialog supplies the
// file and the wave is named after it.
TEST_F(SonelLoad, TheLoadMenuItemLoadsTheChosenFileAfterItsName) {
    AnswerOpenFile(FileAnswer::Choose("C:\\fx\\pcm24.wav"));
    standin::MenuChoice choice = standin::TheHost().ChooseMenuItem(50, 3);
    ASSERT_EQ(choice.outcome, standin::MenuChoice::Sent);
    EXPECT_EQ(choice.result, 0);
    standin::Wave* w = WaveNamed("pcm24");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->NumType(), 2);  // three bytes a sample: 32-bit float
    std::vector<int32_t> sox = Int24s(SoxSamples(Fx("pcm24.wav"), "s24"));
    // The comparison can be exact, since a 32-bit float holds every 24-bit integer without
    // rounding.
    EXPECT_EQ(w->Values(), Doubles(sox));
    EXPECT_EQ(plugin_->ModeFlags(), 0);

    // A cancelled dialog is no error.
    AnswerOpenFile(FileAnswer::Cancel());
    // From the menu a cancel gives 0, unlike the -1 of the typed command in the missing file test.
    EXPECT_EQ(standin::TheHost().ChooseMenuItem(50, 3).result, 0);
}

}  // namespace
}  // namespace soundtest

// The operations' rules that need no host: names, texts, ranges, types.
#include "sonel_errors.h"
#include "sonel_rules.h"
#include "sound_samples.h"

#include <mmsystem.h>
#include <msacm.h>

#include <gtest/gtest.h>

namespace {

using namespace sonel;

// Checks naming, range, type, save and error rules as plain function calls, without loading the
// plug-in or opening a sound file. A typical test walks a local table of inputs and expected
// results. The checks are EXPECTs that print an input of the row, so one wrong row is named and
// the later rows still run. The tests share no state and can run in any order.
TEST(SonelNames, PathsSplitAtTheirLastSeparatorOfAnyKind) {
    struct Case {
        const char* path;
        const char* file;
        const char* directory;
        const char* wave;
    } cases[] = {
        {"C:\\data\\mono16.wav", "mono16.wav", "C:\\data\\", "mono16"},
        {"Macintosh HD:sounds:a.b.wav", "a.b.wav", "Macintosh HD:sounds:", "a.b"},
        {"/tmp/x/noext", "noext", "/tmp/x/", "noext"},
        {"bare.wav", "bare.wav", "", "bare"},
        // A Windows path's names may hold ':' here: it stays in the name.
        {"T:\\a:b.wav", "a:b.wav", "T:\\", "a:b"},
        {"T:\\x:y\\c.wav", "c.wav", "T:\\x:y\\", "c"},
        {"T:a:b.wav", "b.wav", "T:a:", "b"},
        {"C:\\d\\a_name_of_more_than_thirty_one_letters.wav",
         "a_name_of_more_than_thirty_one_letters.wav", "C:\\d\\", "a_name_of_more_than_thirty_one_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNamePart(c.path), c.file) << c.path;
        EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path;
        EXPECT_EQ(SoundWaveNameFromFile(c.path), c.wave) << c.path;
    }
    // The directory with its separator would be 601 characters long, so 514 shows that the result
    // is cut to a fixed length.
    EXPECT_EQ(DirectoryPart(std::string(600, 'a') + "\\b").size(), 514u);
}

TEST(SonelNames, TheInfoTextNamesTheSourceAndItsFormat) {
    EXPECT_EQ(FormatSoundInfo("C:\\fx\\mono16.wav", 1, 16, 44100, 44100, 1),
              "SOURCE:mono16.wav;CHANNELS:1;BITS:16;SAMPLES:44100;RATE:44100;FORMAT:1");
    // The first case has 44100 as both frame count and rate. Here 0 and 22050 differ, which pins
    // the order of the two arguments, and a sound without frames still gets its SAMPLES entry.
    EXPECT_EQ(FormatSoundInfo("C:\\fx\\empty.wav", 2, 16, 0, 22050, 1),
              "SOURCE:empty.wav;CHANNELS:2;BITS:16;SAMPLES:0;RATE:22050;FORMAT:1");
}

// Both ends of a range are inclusive, so 2205 frames run from 0 to 2204. Rounding comes out as
// 99.5 to 100 and 199.49 to 199. An end before the start collapses to the single start frame, as
// 300 to 200 gives 300 to 300.
TEST(SonelRange, RangesRoundToTheNearestFrameInsideTheFile) {
    struct Case {
        int32_t flags;
        double start, end;
        int64_t first, last;
    } cases[] = {
        {0, -1, -1, 0, 2204},
        {kLoadRangeFrames, 100, 199, 100, 199},
        {kLoadRangeFrames, 99.5, 199.49, 100, 199},
        {kLoadRangeSeconds, 22050, 44100, 2204, 2204},   // beyond the file: the last frame
        {kLoadRangeFrames, 2000, 9000, 2000, 2204},      // clipped to the last frame
        {kLoadRangeFrames, -50, 3, 0, 3},
        {kLoadRangeFrames, 300, 200, 300, 300},          // an end before the start
        {kLoadRangeFrames, 1e300, 1e301, 2204, 2204},
    };
    for (const Case& c : cases) {
        // The 1e300 row needs the limit applied while the value is still a double, because
        // converting a double that large to an integer is undefined.
        FrameRange r = SampleFrameRange(c.flags, c.start, c.end, 2205);
        EXPECT_EQ(r.first, c.first) << c.start;
        EXPECT_EQ(r.last, c.last) << c.end;
    }
}

// Three-byte samples fit a 32-bit float exactly, as its significand has 24 bits, while four-byte
// samples need a double. The double flag wins over the single flag. The complex flag counts only
// with exactly two channels: with one or three, the type stays the plain integer.
TEST(SonelTypes, TheWaveTypeFollowsTheFlagsThenTheSampleSize) {
    struct Case {
        int32_t flags, bytes, channels, type;
    } cases[] = {
        {0, 1, 1, kNumInt8},
        {0, 2, 2, kNumInt16},
        {0, 3, 1, kNumFloat32},
        {0, 4, 1, kNumFloat64},
        {kLoadDouble, 1, 1, kNumFloat64},
        {kLoadSingle, 2, 1, kNumFloat32},
        {kLoadDouble | kLoadSingle, 2, 1, kNumFloat64},
        {kLoadComplex, 2, 2, kNumInt16 | kNumComplex},
        {kLoadComplex, 2, 1, kNumInt16},
        {kLoadComplex, 2, 3, kNumInt16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundWaveNumType(c.flags, c.bytes, c.channels), c.type) << c.flags << " " << c.bytes;
}

TEST(SonelSaveRules, SampleRatesBetween5000And64000HzQualify) {
    EXPECT_EQ(SampleRateFromDelta(1.0 / 22050), 22050u);
    EXPECT_EQ(SampleRateFromDelta(1.0 / 8000.5), 8001u);  // halves upward
    EXPECT_EQ(SampleRateFromDelta(1.0 / 8000.49), 8000u);
    EXPECT_FALSE(IsSoundDelta(1));
    EXPECT_TRUE(IsSoundDelta(1.0 / 8000));
    // The limits themselves qualify: 0.0002 is 1/5000 and 0.000015625 is 1/64000. The two rejected
    // deltas below lie just outside, at about 4999.75 Hz and 64103 Hz.
    EXPECT_TRUE(IsSoundDelta(0.0002));
    EXPECT_TRUE(IsSoundDelta(0.000015625));
    EXPECT_FALSE(IsSoundDelta(0.00020001));
    EXPECT_FALSE(IsSoundDelta(0.0000156));
}

// Signed 8-bit and single precision waves default to 8 bits, the other types to 16, unsigned 8-bit
// included. The complex bit adds CMPLX to the name and leaves the default as it is. A type that is
// not recognised gets an empty name but still 16 bits.
TEST(SonelSaveRules, WaveTypesAreNamedAndGiveTheirDefaultBits) {
    struct Case {
        int32_t type;
        const char* name;
        int32_t bits;
    } cases[] = {
        {kNumText, "TEXT", 16},
        {kNumFloat32, "SP", 8},
        {kNumFloat64, "DP", 16},
        {kNumInt8, "INT8", 8},
        {kNumInt16, "INT16", 16},
        {kNumInt32, "INT32", 16},
        {kNumInt8 | kNumUnsigned, "UINT8", 16},
        {kNumInt16 | kNumUnsigned, "UINT16", 16},
        {kNumInt32 | kNumUnsigned, "UINT32", 16},
        {kNumInt16 | kNumComplex, "INT16 CMPLX", 16},
        {kNumFloat32 | kNumComplex, "SP CMPLX", 8},
        {0x80, "", 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeWaveType(c.type), c.name) << c.type;
        EXPECT_EQ(DefaultSaveBits(c.type), c.bits) << c.type;
    }
}

// The first setting picks the flag for an existing file: 2 gives /A, 1 gives /O and 0 gives
// neither. Empty bits, folder or file name drop their part of the command, but an empty wave name
// makes the whole command empty. The wave name goes in as given, so a liberal name must arrive
// with its quotes.
TEST(SonelSaveRules, TheDialogBuildsTheCommandFromItsSettings) {
    struct Case {
        SaveCommandSettings settings;
        const char* command;
    } cases[] = {
        {{2, "16", false, "", "w", ""}, "Sonelsave/A/B=16 w"},
        {{0, "8", true, "home", "'my wave'", "x.wav"}, "Sonelsave/B=8/I/P=home 'my wave' as \"x.wav\""},
        {{1, "", false, "", "w", ""}, "Sonelsave/O w"},
        {{0, "16", false, "", "", "x.wav"}, ""},
        // The file name is a string literal of the command: backslashes and
        // quotes are escaped, so that "\t" and "\n" of a path stay as typed.
        {{0, "16", false, "", "w", "C:\\temp\\n\"x.wav"}, "Sonelsave/B=16 w as \"C:\\\\temp\\\\n\\\"x.wav\""},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildSonelsaveCommandText(c.settings), c.command);
}

// One function can take all three families of results because MMSYSERR, MMIOERR and ACMERR codes
// are numbered in separate ranges. The last two rows have no host code of their own and fall to
// the general multimedia failure.
TEST(SonelErrors, MultimediaResultsMapToHostCodes) {
    struct Case {
        uint32_t result;
        int32_t code;
    } cases[] = {
        {MMSYSERR_NOERROR, 0},           {MMSYSERR_NOMEM, kOutOfMemory},
        {MMIOERR_CANNOTWRITE, kWriteFailed}, {MMIOERR_CANNOTSEEK, kSeekFailed},
        {ACMERR_NOTPOSSIBLE, kNotSoundFile}, {MMSYSERR_INVALPARAM, kMultimediaFailure},
        {MMIOERR_CANNOTOPEN, kMultimediaFailure},
    };
    for (const Case& c : cases) EXPECT_EQ(MapMultimediaError(c.result), c.code) << c.result;
}

}  // namespace

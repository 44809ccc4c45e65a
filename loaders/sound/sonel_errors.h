// The result codes of the Sonel plug-in: its own errors (10000 + n, texts in
// string list 1100 of sonel.rc), the host's codes it returns, and the codes
// of the WAVE file layer.
#pragma once

#include <cstdint>

namespace sonel {

// Plug-in errors, in the order of string list 1100.
constexpr int32_t kNotSoundFile = 10001;
constexpr int32_t kNoSoundData = 10002;
constexpr int32_t kHostTooOld = 10005;
constexpr int32_t kBadBitsFlag = 10006;
constexpr int32_t kAppendNeedsPcm = 10007;
constexpr int32_t kAppendChannelsDiffer = 10008;
constexpr int32_t kAppendDataNotLast = 10009;

// Host codes.
constexpr int32_t kCancelled = -1;
constexpr int32_t kOutOfMemory = 1;
constexpr int32_t kNoWave = 2;
constexpr int32_t kBadFlag = 9;
constexpr int32_t kEqualsExpected = 11;
constexpr int32_t kCannotOpenSoundFile = 13;
constexpr int32_t kNumberConversion = 17;
constexpr int32_t kAsExpected = 74;
constexpr int32_t kDelimiterExpected = 114;
constexpr int32_t kNanRangeLimit = 145;
constexpr int32_t kWaveNotSound = 224;
constexpr int32_t kBaseNameExpected = 227;
constexpr int32_t kMultimediaFailure = 535;
constexpr int32_t kShortRead = 603;
constexpr int32_t kWriteFailed = 604;
constexpr int32_t kSeekFailed = 605;
constexpr int32_t kFileNotCreated = 609;
// The host's "Directory not found.": the name leads to no folder of a
// drive (a drive that is not mapped, a link leading out of a drive's
// folder), so there is no file to open or make.
constexpr int32_t kNoSuchFolder = -120;
constexpr int32_t kNotServed = 2003;

// Results of wioFileOpen and CloseSoundFile.
constexpr int32_t kWioNoFormatOrFrames = 1;
constexpr int32_t kWioNoRecord = 4;
constexpr int32_t kWioCannotOpen = 6;
constexpr int32_t kWioNoMemory = 7;
constexpr int32_t kWioDeclined = 8;
constexpr int32_t kWioNoSuchFolder = 9;  // the name leads to no folder of a drive
constexpr int32_t kWioTooLarge = 10;     // past the 2 GiB the multimedia layer positions in
constexpr int32_t kWioRefused = 11;      // no file that can be opened: a folder, a pipe, a device

// The largest file the multimedia layer opens and positions in: its
// positions are 32-bit LONGs.
constexpr uint64_t kLargestSoundFile = 0x7fffffff;

// A multimedia or compression-manager result as a host code.
int32_t MapMultimediaError(uint32_t result);

}  // namespace sonel

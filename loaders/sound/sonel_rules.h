// The rules of the Sonel operations that need no host: names and texts made
// from paths, the frame range, the wave's number type, the sample rate of a
// wave, the type names of the save dialog and the command it builds.
#pragma once

#include <loaders/flag_table.h>

#include <cstdint>
#include <string>

namespace sonel {

// The flags of Sonel and of Sonelsave.
inline constexpr FlagSpec kLoadFlags[] = {
    {'A', FlagTakes::Name},   {'N', FlagTakes::Name},   {'C', FlagTakes::Switch}, {'D', FlagTakes::Switch},
    {'F', FlagTakes::Switch}, {'I', FlagTakes::Switch}, {'O', FlagTakes::Switch}, {'Q', FlagTakes::Switch},
    {'S', FlagTakes::Switch}, {'P', FlagTakes::Path},   {'R', FlagTakes::Range},
};
inline constexpr FlagSpec kSaveFlags[] = {
    {'A', FlagTakes::Switch}, {'I', FlagTakes::Switch}, {'O', FlagTakes::Switch},
    {'Q', FlagTakes::Switch}, {'B', FlagTakes::Integer}, {'P', FlagTakes::Path},
};

// SonelFlags: the load operation's flag word.
enum SonelFlag : int32_t {
    kLoadOverwrite = 0x1,
    kLoadDouble = 0x2,
    kLoadComplex = 0x4,
    kLoadDialog = 0x8,
    kLoadBaseName = 0x10,
    kLoadPath = 0x20,
    kLoadQuiet = 0x40,
    kLoadSingle = 0x80,
    kLoadNameFromFile = 0x100,
    kLoadRangeSeconds = 0x400,
    kLoadRangeFrames = 0x800,
};

// SonelsaveFlags: the save operation's flag word.
enum SonelsaveFlag : int32_t {
    kSaveOverwrite = 0x1,
    kSaveDialog = 0x8,
    kSavePath = 0x20,
    kSaveQuiet = 0x40,
    kSave16Bits = 0x200,
    kSaveAppend = 0x1000,
};

// The variables a load reports in: the load variables, then S_info.
inline constexpr const char* kSonelOutputVariables[] = {"S_path", "S_fileName", "S_waveNames", "V_flag", "S_info"};

constexpr size_t kMaxNameLength = 31;
constexpr size_t kMaxFileNamePart = 255;
constexpr size_t kMaxDirectoryPart = 514;

// The text after the path's last separator (all of it when there is none):
// the last '/' or '\' of a Windows path, whose names may hold ':', else the
// last ':' of a path in the host's syntax.
std::string FileNamePart(const std::string& path);
// The text up to and including that separator (empty when there is none), at
// most 514 characters.
std::string DirectoryPart(const std::string& path);
// A wave name from a file: its name part cut at its last '.', at most 31
// characters.
std::string SoundWaveNameFromFile(const std::string& path);

// "SOURCE:...;CHANNELS:...;BITS:...;SAMPLES:...;RATE:...;FORMAT:..."
std::string FormatSoundInfo(const std::string& path, int32_t channels, int32_t bits, int64_t frames,
                            uint32_t rate, int32_t formatTag);

// The frames loaded: the nearest frames to the range limits (already in
// frames), kept inside the file; without a range flag all of them.
struct FrameRange {
    int64_t first;
    int64_t last;
};
FrameRange SampleFrameRange(int32_t flags, double start, double end, int64_t frameCount);

// The loaded wave's number type: /D 64-bit float, /S 32-bit float, else by
// sample size; complex for a stereo file loaded with /C.
int32_t SoundWaveNumType(int32_t flags, int32_t bytesPerSample, int32_t channels);

// A wave's x delta as a sample rate: the nearest integer to 1 / delta, halves
// upward.
uint32_t SampleRateFromDelta(double delta);
// Whether an x delta lies in 1/64000 to 1/5000 seconds.
bool IsSoundDelta(double delta);

// "SP", "INT16", ... for a number type, " CMPLX" added for complex types.
std::string DescribeWaveType(int32_t numType);
// The bits a wave is saved with by default: 8 for 8-bit integer and 32-bit
// float waves, 16 for all others.
int32_t DefaultSaveBits(int32_t numType);

// The command of the Save WAV File dialog.
struct SaveCommandSettings {
    int32_t mode = 0;          // 0 new file, 1 overwrite, 2 append
    std::string bits;          // "8", "16" or empty
    bool fileDialog = false;
    std::string pathName;      // selected symbolic path as command text names it, or empty
    std::string waveName;      // as command text names it; empty when none
    std::string fileName;      // item text, or empty
};
// The command, or empty when no wave is chosen.
std::string BuildSonelsaveCommandText(const SaveCommandSettings& settings);

}  // namespace sonel

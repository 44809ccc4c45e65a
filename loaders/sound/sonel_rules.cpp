#include "sonel_rules.h"

#include "sound_samples.h"

#include <orvik/command_text.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sonel {

namespace {

constexpr double kLowestSoundDelta = 0.000015625;  // 64000 Hz
constexpr double kHighestSoundDelta = 0.0002;      // 5000 Hz

// A path holding '\\' or '/' is a Windows path, whose names may hold ':':
// its last '\\' or '/' ends the folder. A path in the host's colon syntax
// (or a drive and a name) has no other separator than ':'.
size_t LastSeparator(const std::string& path) {
    const size_t windows = path.find_last_of("/\\");
    return windows != std::string::npos ? windows : path.find_last_of(':');
}

// Rounds to the nearest frame, halves upward, kept in [low, high].
int64_t NearestFrame(double value, int64_t low, int64_t high) {
    double nearest = std::floor(value + 0.5);
    if (!(nearest >= double(low))) return low;
    if (nearest >= double(high)) return high;
    return int64_t(nearest);
}

}  // namespace

std::string FileNamePart(const std::string& path) {
    size_t at = LastSeparator(path);
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string DirectoryPart(const std::string& path) {
    size_t at = LastSeparator(path);
    if (at == std::string::npos) return {};
    return path.substr(0, std::min(at + 1, kMaxDirectoryPart));
}

std::string SoundWaveNameFromFile(const std::string& path) {
    std::string name = FileNamePart(path);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
    return name;
}

std::string FormatSoundInfo(const std::string& path, int32_t channels, int32_t bits, int64_t frames,
                            uint32_t rate, int32_t formatTag) {
    std::string source = FileNamePart(path).substr(0, kMaxFileNamePart);
    char text[400];
    std::snprintf(text, sizeof text, "SOURCE:%s;CHANNELS:%d;BITS:%d;SAMPLES:%lld;RATE:%lu;FORMAT:%d",
                  source.c_str(), int(channels), int(bits), static_cast<long long>(frames),
                  static_cast<unsigned long>(rate), int(formatTag));
    return text;
}

FrameRange SampleFrameRange(int32_t flags, double start, double end, int64_t frameCount) {
    const int64_t lastFrame = frameCount - 1;
    if (!(flags & (kLoadRangeSeconds | kLoadRangeFrames))) return {0, lastFrame};
    int64_t first = NearestFrame(start, 0, lastFrame);
    int64_t last = NearestFrame(end, first, lastFrame);
    return {first, std::max(first, last)};
}

int32_t SoundWaveNumType(int32_t flags, int32_t bytesPerSample, int32_t channels) {
    int32_t type;
    if (flags & kLoadDouble)
        type = kNumFloat64;
    else if (flags & kLoadSingle)
        type = kNumFloat32;
    else if (bytesPerSample == 1)
        type = kNumInt8;
    else if (bytesPerSample == 2)
        type = kNumInt16;
    else if (bytesPerSample == 3)
        type = kNumFloat32;
    else
        type = kNumFloat64;
    if (channels == 2 && (flags & kLoadComplex)) type |= kNumComplex;
    return type;
}

uint32_t SampleRateFromDelta(double delta) {
    double rate = std::floor(1.0 / delta + 0.5);
    if (!(rate >= 0)) return 0;
    return rate >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(rate);
}

bool IsSoundDelta(double delta) { return delta >= kLowestSoundDelta && delta <= kHighestSoundDelta; }

std::string DescribeWaveType(int32_t numType) {
    static constexpr struct {
        int32_t type;
        const char* name;
    } kNames[] = {
        {kNumText, "TEXT"},
        {kNumFloat32, "SP"},
        {kNumFloat64, "DP"},
        {kNumInt8, "INT8"},
        {kNumInt16, "INT16"},
        {kNumInt32, "INT32"},
        {kNumInt8 | kNumUnsigned, "UINT8"},
        {kNumInt16 | kNumUnsigned, "UINT16"},
        {kNumInt32 | kNumUnsigned, "UINT32"},
    };
    std::string text;
    for (const auto& row : kNames)
        if (row.type == (numType & ~int32_t(kNumComplex))) text = row.name;
    if (numType & kNumComplex) text += " CMPLX";
    return text;
}

int32_t DefaultSaveBits(int32_t numType) {
    int32_t real = numType & ~int32_t(kNumComplex);
    return real == kNumInt8 || real == kNumFloat32 ? 8 : 16;
}

std::string BuildSonelsaveCommandText(const SaveCommandSettings& s) {
    if (s.waveName.empty()) return {};
    std::string command = "Sonelsave";
    if (s.mode == 2) command += "/A";
    if (!s.bits.empty()) command += "/B=" + s.bits;
    if (s.fileDialog) command += "/I";
    if (s.mode == 1) command += "/O";
    if (!s.pathName.empty()) command += "/P=" + s.pathName;
    command += " " + s.waveName;
    // The host reads the name as a string literal: a backslash of a Windows
    // path ("C:\temp\n.wav"), a quote or a line end reaches it as typed, not
    // as the escapes \t and \n, the string's end or the command's.
    if (!s.fileName.empty()) command += " as " + HostStringLiteral(s.fileName);
    return command;
}

}  // namespace sonel

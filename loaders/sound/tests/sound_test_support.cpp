/*
 * Supplies the sound layer's two platform calls with scripted versions and gives the tests two
 * independent ways to read a sound file. LoadSound goes through the sonel functions, from opening
 * over planning to conversion, stops at the first error and widens the result to doubles; RunTool
 * and its callers let sox and soxi decode the same file from outside. Byte helpers find and alter
 * chunks in a file held in memory. The platform script is one object for the whole process, so a
 * test that changes the answer has to restore it.
 */
#include "sound_test_support.h"

#include "sound_conversion.h"
#include "sound_platform.h"
#include "sound_samples.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sonel {

bool ConfirmSuspiciousChunk(const char* text) {
    soundtest::Platform().questions.emplace_back(text);
    return soundtest::Platform().answerYes;
}

void AdvanceSoundBusyCursor() { ++soundtest::Platform().busyCursorAdvances; }

}  // namespace sonel

namespace soundtest {

namespace fs = std::filesystem;

// Built on first use and kept until the process ends, so its contents carry over from test to
// test.
PlatformScript& Platform() {
    static PlatformScript script;
    return script;
}

std::string FixturePath(const std::string& name) { return std::string(SOUND_FIXTURE_DIR) + "/" + name; }

ScratchDir::ScratchDir() {
    // mkdtemp writes the unique name over the six X characters in place, which is why it gets the
    // string's own buffer.
    std::string pattern = (fs::temp_directory_path() / "sound_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch directory";
    dir_ = pattern;
}

ScratchDir::~ScratchDir() {
    // With an error code to fill, remove_all reports trouble there instead of throwing out of a
    // destructor.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

std::vector<uint8_t> RunTool(const std::string& command) {
    std::vector<uint8_t> out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return out;
    }
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.insert(out.end(), buffer, buffer + n);
    // pclose waits for the command to end. The output has to be read to its end first, since a
    // command blocked on a full pipe would never finish.
    int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command;
    return out;
}

std::vector<uint8_t> SoxSamples(const std::string& path, const std::string& type) {
    // -D turns off dithering, which would add noise and break exact comparisons; -L fixes
    // little-endian output, as Int16s and Int24s expect.
    return RunTool("sox -D '" + path + "' -t " + type + " -L - 2>/dev/null");
}

std::string Soxi(const std::string& path, char field) {
    std::vector<uint8_t> out = RunTool(std::string("soxi -") + field + " '" + path + "' 2>/dev/null");
    std::string text(out.begin(), out.end());
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::vector<int16_t> Int16s(const std::vector<uint8_t>& b) {
    std::vector<int16_t> v(b.size() / 2);
    for (size_t i = 0; i < v.size(); ++i) v[i] = int16_t(b[2 * i] | b[2 * i + 1] << 8);
    return v;
}

// Each sample is put in the top 24 bits and shifted back down, which spreads its sign: FF FF FF
// becomes FFFFFF00 and then -1. Bytes left over after the last full triple are ignored.
std::vector<int32_t> Int24s(const std::vector<uint8_t>& b) {
    std::vector<int32_t> v(b.size() / 3);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = int32_t(uint32_t(b[3 * i]) << 8 | uint32_t(b[3 * i + 1]) << 16 | uint32_t(b[3 * i + 2]) << 24) >> 8;
    return v;
}

// There is no bounds check: the caller must have four bytes from this offset on.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void SetLe32(std::vector<uint8_t>& b, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(value >> (8 * i));
}

std::vector<ChunkInfo> Chunks(const std::vector<uint8_t>& file) {
    std::vector<ChunkInfo> out;
    for (size_t at = 12; at + 8 <= file.size();) {
        uint32_t size = Le32(file, at + 4);
        out.push_back({std::string(file.begin() + long(at), file.begin() + long(at) + 4), at, size});
        // The sum is made in 64 bits. A size of FFFFFFFF would wrap to a step of 8 in 32 bits;
        // here it moves past the end and stops the walk.
        at += 8 + uint64_t(size) + (size & 1);
    }
    return out;
}

LoadedSound LoadSound(const std::string& path, int32_t flags, double start, double end) {
    LoadedSound r;
    sonel::SoundFile file;
    r.openError = r.error = sonel::wioFileOpen(&file, path.c_str(), 0);
    // After a failed open the frame count stays -1 and the plan keeps its defaults.
    if (r.error != 0) return r;
    r.format = file.Format();
    if (flags & 0x400) {  // a range in seconds
        start *= file.Format().nSamplesPerSec;
        end *= file.Format().nSamplesPerSec;
    }
    r.error = sonel::PlanSoundLoad(&file, flags, start, end, &r.plan);
    r.frames = file.frames;
    if (r.error == 0) {
        // Bit 0 of the number type marks complex data, which holds two values per row: 4 complex
        // rows need room for 8.
        const int64_t perColumn = r.plan.rows * ((r.plan.numType & 1) ? 2 : 1);
        const int32_t columns = std::max(1, r.plan.columns);
        const int32_t type = r.plan.RealNumType();
        const size_t size = type == sonel::kNumInt8 ? 1 : type == sonel::kNumInt16 ? 2 : type == sonel::kNumFloat32 ? 4 : 8;
        std::vector<uint8_t> data(size_t(perColumn) * size_t(columns) * size);
        sonel::SoundWaveEntry entry;
        entry.data = data.data();
        entry.capacity = perColumn;
        r.error = sonel::ConvertSoundData(&file, type, r.plan.Pcm(), r.plan.bytesPerSample, &entry,
                                          r.plan.rows, r.plan.channels, r.plan.first, r.plan.last);
        // This also runs after a failed conversion. The buffer began as zeros, so the values are
        // defined either way.
        r.values.resize(size_t(perColumn) * size_t(columns));
        for (size_t i = 0; i < r.values.size(); ++i) {
            const uint8_t* p = data.data() + i * size;
            switch (type) {
            case sonel::kNumInt8: r.values[i] = int8_t(p[0]); break;
            case sonel::kNumInt16: r.values[i] = int16_t(p[0] | p[1] << 8); break;
            case sonel::kNumFloat32: {
                float f;
                std::memcpy(&f, p, 4);
                r.values[i] = f;
                break;
            }
            default: std::memcpy(&r.values[i], p, 8); break;
            }
        }
    }
    EXPECT_EQ(sonel::CloseSoundFile(&file), 0);
    return r;
}

}  // namespace soundtest

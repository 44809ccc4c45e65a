// Shared pieces of the sound tests: the scripted platform services, fixture
// files, scratch directories, sox as the outside reference, and a load that
// runs the file layer the way the load operation does.
#pragma once

#include "sound_file.h"
#include "sound_loading.h"

#include <file_bytes.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace soundtest {

// The answer to the next warning boxes about suspicious chunks, and what they
// said.
struct PlatformScript {
    bool answerYes = true;
    std::vector<std::string> questions;
    int busyCursorAdvances = 0;
};
PlatformScript& Platform();

std::string FixturePath(const std::string& name);
using loaders_test::ReadAll;
using loaders_test::WriteAll;

// A fresh directory removed at the end of the test.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

// Runs a command through the shell and returns its standard output; fails
// the test when it exits with an error.
std::vector<uint8_t> RunTool(const std::string& command);
// sox's samples of a file: `sox -D FILE -t TYPE -L -`.
std::vector<uint8_t> SoxSamples(const std::string& path, const std::string& type);
// A field of `soxi -X FILE` (r rate, c channels, b bits, s samples...).
std::string Soxi(const std::string& path, char field);

std::vector<int16_t> Int16s(const std::vector<uint8_t>& bytes);
std::vector<int32_t> Int24s(const std::vector<uint8_t>& bytes);

// The chunks of a RIFF WAVE file's body: id, header offset, stated size.
struct ChunkInfo {
    std::string id;
    size_t offset;
    uint32_t size;
};
std::vector<ChunkInfo> Chunks(const std::vector<uint8_t>& file);
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t offset);
void SetLe32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

// A load as the operation makes it: open, plan, and convert into a wave
// buffer of the planned shape (values of the real number type, as doubles).
struct LoadedSound {
    int32_t error = 0;      // the first error met
    int32_t openError = 0;  // wioFileOpen's own code
    sonel::SoundLoad plan;
    int64_t frames = -1;
    WAVEFORMATEX format{};
    std::vector<double> values;  // column after column; complex: re, im, re, im...
    double At(int64_t row, int32_t column) const { return values[size_t(column * plan.rows + row)]; }
};
LoadedSound LoadSound(const std::string& path, int32_t flags = 0, double start = -1, double end = -1);

}  // namespace soundtest

// Sonel's records swept: every chunk's size, the format chunk's fields and
// the extension of each format that has one, and the fact chunk's frame
// count (the table in sound_file.h), in a file of each format Sonel loads.
#include "record_sites.h"
#include "record_sweep.h"

#include <sound_file.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using record_sweep::FieldSite;
using record_sweep::LoadOutcome;
namespace wave_fields = sonel::wave_fields;

// The chunks of a RIFF WAVE file, from the RIFF chunk's own size on.
std::vector<FieldSite> WaveSites(const std::string&, const std::vector<uint8_t>& bytes) {
    using record_sweep::AddSites;
    std::vector<FieldSite> sites;
    AddSites(sites, "RIFF chunk", "", std::span(&wave_fields::kChunkSize, 1), 0, 12, false, bytes.size());
    size_t at = 12;
    for (int index = 1; at + 8 <= bytes.size(); ++index) {
        const std::string id(reinterpret_cast<const char*>(bytes.data() + at), 4);
        const uint32_t size = record_sweep::ReadU32(bytes, at + 4, false);
        const std::string record = "\"" + id + "\" chunk";
        AddSites(sites, record, std::to_string(index), std::span(&wave_fields::kChunkSize, 1), at, 8, false,
                 bytes.size());
        const size_t data = at + 8;
        if (id == "fmt ") {
            AddSites(sites, record, std::to_string(index), wave_fields::kFormat, data, size, false, bytes.size());
            switch (record_sweep::ReadU16(bytes, data, false)) {
            case WAVE_FORMAT_ADPCM:
                AddSites(sites, record, std::to_string(index), wave_fields::kMsAdpcm, data, size, false, bytes.size());
                break;
            case WAVE_FORMAT_IMA_ADPCM:
                AddSites(sites, record, std::to_string(index), wave_fields::kImaAdpcm, data, size, false, bytes.size());
                break;
            case WAVE_FORMAT_EXTENSIBLE:
                AddSites(sites, record, std::to_string(index), wave_fields::kExtensible, data, size, false,
                         bytes.size());
                break;
            default: break;
            }
        }
        if (id == "fact")
            AddSites(sites, record, std::to_string(index), std::span(&wave_fields::kFactFrames, 1), data, size, false,
                     bytes.size());
        at = data + size + (size & 1);
    }
    return sites;
}

record_sweep::Loader Sonel() {
    return {
        .plugin = "sonel",
        .page = "loaders/sound/README.md",
        .loadedLine = std::regex(R"(^(\S+) loaded, \d+ points$)"),
        .wholePartLine = std::regex("^$^"),
        .exceptions = {},
        .partsOf = nullptr,
        .check = nullptr,
    };
}

class SonelRecords : public ::testing::TestWithParam<const char*> {};

TEST_P(SonelRecords, EveryFieldOfEveryChunk) {
    record_sweep::Sweep sweep(Sonel());
    sweep.Run(record_sweep::OneFile(GetParam(), "Sonel/O/N=s", WaveSites));
}

// A file of each format and layout Sonel reads (sox, and the edited ones of
// edit_fixtures.py).
INSTANTIATE_TEST_SUITE_P(
    Formats, SonelRecords,
    ::testing::Values("loaders/sound/tests/fixtures/mono16.wav", "loaders/sound/tests/fixtures/stereo16.wav",
                      "loaders/sound/tests/fixtures/unsigned8.wav", "loaders/sound/tests/fixtures/pcm24.wav",
                      "loaders/sound/tests/fixtures/float32.wav", "loaders/sound/tests/fixtures/alaw.wav",
                      "loaders/sound/tests/fixtures/mulaw.wav", "loaders/sound/tests/fixtures/ima_adpcm.wav",
                      "loaders/sound/tests/fixtures/ms_adpcm.wav", "loaders/sound/tests/fixtures/ext_pcm16.wav",
                      "loaders/sound/tests/fixtures/ext_float32.wav",
                      "loaders/sound/tests/fixtures/list_before_fmt.wav"));

}  // namespace

namespace record_sites {
std::vector<FieldSite> WaveSites(const std::string& file, const std::vector<uint8_t>& bytes) { return ::WaveSites(file, bytes); }
}  // namespace record_sites

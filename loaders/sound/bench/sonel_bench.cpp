// Sonel decoding 10 minutes of 44.1 kHz stereo sound, as IMA ADPCM and as
// 16-bit PCM, into a wave buffer the way a load does, beside libsndfile
// decoding the same files into memory. The files are made with sox in a
// scratch folder; both sides' samples are compared.
//
// Sonel's decoding runs through the multimedia and audio-compression
// stand-ins, which exist for i386 only (their structures hold 32-bit
// handles), so this program runs under the emulator where the kernel cannot
// run i386 programs: its ratios are labelled so. libsndfile runs natively in
// sndfile_peer, from the native benchmark build (ORVIK_BENCH_NATIVE_BIN names
// its folder; scripts/bench sets it).
#include "sonel_rules.h"
#include "sound_conversion.h"
#include "sound_loading.h"
#include "sound_platform.h"

#include <bench_harness.h>
#include <python_peer.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace sonel {
bool ConfirmSuspiciousChunk(const char*) { return true; }
void AdvanceSoundBusyCursor() {}
}  // namespace sonel

using namespace orvik_bench;

namespace {

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Decodes the whole file into `wave` (frames x channels, channel-interleaved
// as sndfile gives them after reordering) and answers the seconds, or a
// negative value on an error.
double DecodeWithSonel(const std::string& path, std::vector<int16_t>& wave, int64_t* frames, int32_t* channels) {
    const auto start = Clock::now();
    sonel::SoundFile file;
    if (sonel::wioFileOpen(&file, path.c_str(), 0) != 0) return -1;
    sonel::SoundLoad load;
    if (sonel::PlanSoundLoad(&file, 0, -1, -1, &load) != 0) return -2;
    wave.resize(size_t(load.rows) * size_t(std::max(1, load.columns)));
    sonel::SoundWaveEntry entry;
    entry.data = wave.data();
    entry.capacity = load.rows;
    const int32_t error = sonel::ConvertSoundData(&file, load.RealNumType(), load.Pcm(), load.bytesPerSample, &entry,
                                                  load.rows, load.channels, load.first, load.last);
    sonel::CloseSoundFile(&file);
    const double seconds = SecondsSince(start);
    if (error != 0) return -3;
    *frames = entry.writePosition;
    *channels = load.channels;
    return seconds;
}

}  // namespace

int main() {
    const int rounds = Rounds();
    ScratchFolder scratch;
    const char* nativeBin = std::getenv("ORVIK_BENCH_NATIVE_BIN");
    const std::string peer = std::string(nativeBin != nullptr ? nativeBin : "build-bench/bin") + "/sndfile_peer";
    const std::string signal = "synth 600 sine 200-3000 sine 3000-200 vol 0.7";
    const struct {
        const char* task;
        const char* name;
        const char* encoding;
    } files[] = {{"Sonel IMA ADPCM decode", "ima_adpcm.wav", "-e ima-adpcm"},
                 {"Sonel PCM 16-bit decode", "pcm16.wav", "-b 16 -e signed-integer"}};
    int failures = 0;
    for (const auto& f : files) {
        const std::string path = scratch.File(f.name), out = scratch.File("peer.s16");
        if (!Run("sox -D -n -r 44100 -c 2 " + std::string(f.encoding) + " -t wavpcm '" + path + "' " + signal)) {
            std::printf("%s: sox could not make the file\n", f.name);
            return 1;
        }
        std::vector<int16_t> wave;
        int64_t frames = 0, peerFrames = -1;
        int32_t channels = 0;
        auto ours = [&] { return DecodeWithSonel(path, wave, &frames, &channels); };
        auto theirs = [&] {
            FILE* pipe = popen(("'" + peer + "' '" + path + "' '" + out + "'").c_str(), "r");
            if (pipe == nullptr) return -1.0;
            double seconds = -1.0;
            long long n = -1;
            if (std::fscanf(pipe, "%lf %lld", &seconds, &n) != 2) seconds = -1.0;
            peerFrames = n;
            return pclose(pipe) == 0 ? seconds : -1.0;
        };
        const std::vector<Timing> t = Alternate(rounds, {ours, theirs});
        // Sonel keeps a channel per column: sample (frame, channel) at
        // frame + channel * rows; sndfile interleaves the channels.
        std::vector<int16_t> reference;
        {
            FILE* in = std::fopen(out.c_str(), "rb");
            if (in != nullptr) {
                int16_t buffer[4096];
                size_t got;
                while ((got = std::fread(buffer, sizeof(int16_t), 4096, in)) > 0)
                    reference.insert(reference.end(), buffer, buffer + got);
                std::fclose(in);
            }
        }
        // libsndfile counts the frames of whole ADPCM blocks; the file's fact
        // chunk, which Sonel follows, may end within the last block.
        size_t differ = frames > 0 && peerFrames >= frames && reference.size() == size_t(peerFrames) * size_t(channels) ? 0 : 1;
        for (int64_t i = 0; differ == 0 && i < frames; ++i)
            for (int32_t c = 0; c < channels; ++c)
                differ += wave[size_t(i) + size_t(c) * size_t(frames)] != reference[size_t(i) * size_t(channels) + size_t(c)];
        const bool ok = t[0].min > 0 && t[1].min > 0 && differ == 0;
        failures += !ok;
        char note[96];
        std::snprintf(note, sizeof note, "%lld frames, %zu samples differ; Sonel emulated, libsndfile native",
                      static_cast<long long>(frames), differ);
        PrintRow({f.task, "10 min stereo", t[0], "libsndfile into memory", t[1], ok, note});
    }
    return failures == 0 ? 0 : 1;
}

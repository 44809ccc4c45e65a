// Benchmark (not a test): decodes a 10-minute 44.1 kHz stereo IMA ADPCM file
// and a 16-bit PCM file of the same sound into wave columns the way a load
// does, and times `sox FILE -t s16 /dev/null` on the same files. The files
// are made with sox in a temporary directory and removed afterwards.
#include "sonel_rules.h"
#include "sound_conversion.h"
#include "sound_loading.h"
#include "sound_platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace sonel {
bool ConfirmSuspiciousChunk(const char*) { return true; }
void AdvanceSoundBusyCursor() {}
}  // namespace sonel

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Loads the whole file into a wave buffer → seconds, or a negative value on
// an error.
double TimeLoad(const std::string& path, int64_t* frames) {
    auto start = Clock::now();
    sonel::SoundFile file;
    if (sonel::wioFileOpen(&file, path.c_str(), 0) != 0) return -1;
    sonel::SoundLoad load;
    if (sonel::PlanSoundLoad(&file, 0, -1, -1, &load) != 0) return -2;
    std::vector<int16_t> wave(size_t(load.rows) * size_t(std::max(1, load.columns)));
    sonel::SoundWaveEntry entry;
    entry.data = wave.data();
    entry.capacity = load.rows;
    int32_t error = sonel::ConvertSoundData(&file, load.RealNumType(), load.Pcm(), load.bytesPerSample,
                                            &entry, load.rows, load.channels, load.first, load.last);
    sonel::CloseSoundFile(&file);
    if (error != 0) return -3;
    *frames = entry.writePosition;
    return Seconds(start);
}

}  // namespace

int main() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sonel_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const std::string dir = pattern;
    const std::string signal = "synth 600 sine 200-3000 sine 3000-200 vol 0.7";
    const struct {
        const char* name;
        const char* encoding;
    } files[] = {{"ima_adpcm_10min.wav", "-e ima-adpcm"}, {"pcm16_10min.wav", "-b 16 -e signed-integer"}};

    std::printf("Sonel decoding benchmark: 10 minutes of 44.1 kHz stereo sound.\n");
    std::printf("This program is built for i386; where the kernel cannot run i386 programs it runs under\n"
                "qemu's user-mode emulator, while sox runs natively, so the comparison favours sox.\n\n");
    int status = 0;
    for (const auto& f : files) {
        std::string path = dir + "/" + f.name;
        if (!Run("sox -D -n -r 44100 -c 2 " + std::string(f.encoding) + " -t wavpcm '" + path + "' " + signal)) {
            std::printf("%s: sox could not make the file\n", f.name);
            status = 1;
            continue;
        }
        int64_t frames = 0;
        double ours = TimeLoad(path, &frames);
        auto soxStart = Clock::now();
        bool soxOk = Run("sox -D '" + path + "' -t s16 /dev/null");
        double sox = Seconds(soxStart);
        if (ours < 0 || !soxOk) {
            std::printf("%s: failed (load %.0f, sox %s)\n", f.name, ours, soxOk ? "ok" : "failed");
            status = 1;
            continue;
        }
        double mb = double(std::filesystem::file_size(path)) / 1e6;
        std::printf("%-22s %7.1f MB %9lld frames   Sonel %6.2f s   sox %6.2f s\n", f.name, mb,
                    static_cast<long long>(frames), ours, sox);
    }
    std::filesystem::remove_all(dir);
    return status;
}

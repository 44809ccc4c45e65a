// The libsndfile side of the Sonel benchmark, a native program the i386
// benchmark runs once per round:
//
//   sndfile_peer FILE OUT
//
// decodes every frame of the sound file into 16-bit samples in memory
// (touched before the timing), prints the seconds of the decoding and the
// number of frames, and writes the samples to OUT for the caller's check.
#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sndfile_peer FILE OUT\n");
        return 2;
    }
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    SNDFILE* probe = sf_open(argv[1], SFM_READ, &info);
    if (probe == nullptr) {
        std::fprintf(stderr, "sndfile_peer: %s\n", sf_strerror(nullptr));
        return 1;
    }
    sf_close(probe);
    std::vector<short> samples(size_t(info.frames) * size_t(info.channels));
    std::memset(samples.data(), 0, samples.size() * sizeof(short));
    const auto start = std::chrono::steady_clock::now();
    SNDFILE* file = sf_open(argv[1], SFM_READ, &info);
    const sf_count_t frames = file == nullptr ? -1 : sf_readf_short(file, samples.data(), info.frames);
    if (file != nullptr) sf_close(file);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (frames != info.frames) return 1;
    FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr || std::fwrite(samples.data(), sizeof(short), samples.size(), out) != samples.size()) return 1;
    std::fclose(out);
    std::printf("%.9g %lld\n", seconds, static_cast<long long>(frames));
    return 0;
}

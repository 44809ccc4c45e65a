// Benchmark (not a test): decodes an 8192 x 8192 8-bit TIFF compressed with
// LZW and the horizontal predictor, and times libtiff's tiffcp decompressing
// the same file. The image is drawn here and compressed by tiffcp in a
// temporary folder, never kept.
//
// This program is i386 and runs under the user-mode emulator on kernels that
// cannot run i386 programs themselves; tiffcp runs natively. Compare the two
// times with that in mind.
#include "tiff_images.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSide = 8192;

// Gradients with a texture and a little noise: LZW finds some repeats but
// not long runs, like a photograph's grey levels.
void DrawRow(uint32_t y, uint32_t& seed, std::vector<char>& row) {
    for (uint32_t x = 0; x < kSide; ++x) {
        seed = seed * 1103515245 + 12345;
        row[x] = char((x / 3 + y / 5 + ((x ^ y) >> 6) + (seed >> 29)) & 0xFF);
    }
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

bool Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/rastin-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) return 1;
    std::string pgm = std::string(dir) + "/image.pgm";
    std::string plain = std::string(dir) + "/plain.tif";
    std::string lzw = std::string(dir) + "/lzw2.tif";
    std::string out = std::string(dir) + "/none.tif";

    {
        std::ofstream f(pgm, std::ios::binary);
        f << "P5\n" << kSide << " " << kSide << "\n255\n";
        std::vector<char> row(kSide);
        uint32_t seed = 1;
        for (uint32_t y = 0; y < kSide; ++y) {
            DrawRow(y, seed, row);
            f.write(row.data(), long(row.size()));
        }
    }
    bool ok = Run("pnmtotiff " + pgm + " > " + plain + " 2>/dev/null") &&
              Run("tiffcp -c lzw:2 " + plain + " " + lzw);
    if (!ok) return 1;

    std::ifstream in(lzw, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::printf("LZW + predictor file: %zu bytes for %u x %u pixels\n", bytes.size(), kSide, kSide);

    auto start = std::chrono::steady_clock::now();
    rastin::MemoryImageFile file(bytes);
    rastin::TiffImageWalk walk(file, {}, "bench");
    rastin::TiffImage image;
    bool done = false;
    int32_t error = walk.Open();
    if (error == 0) error = walk.Next(image, done);
    auto decoded = std::chrono::steady_clock::now();
    if (error != 0 || done) {
        std::fprintf(stderr, "decoding failed: %d\n", int(error));
        return 1;
    }
    std::printf("Rastin decoder:     %.3f s\n", Seconds(decoded - start));
    std::vector<char> row(kSide);
    uint32_t seed = 1;
    for (uint32_t y = 0; y < kSide; ++y) {
        DrawRow(y, seed, row);
        if (std::memcmp(row.data(), image.pixels.data() + size_t(y) * kSide, kSide) != 0) {
            std::fprintf(stderr, "row %u differs from the image drawn\n", y);
            return 1;
        }
    }

    start = std::chrono::steady_clock::now();
    if (!Run("tiffcp -c none " + lzw + " " + out)) return 1;
    std::printf("tiffcp -c none:     %.3f s (native; the decoder above runs emulated when the kernel has no i386 support)\n",
                Seconds(std::chrono::steady_clock::now() - start));

    Run("rm -rf " + std::string(dir));
    return 0;
}

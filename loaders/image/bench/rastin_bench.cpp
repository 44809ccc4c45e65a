// Rastin's TIFF decoder on an 8192 x 8192 8-bit image compressed with LZW and
// the horizontal predictor, beside libtiff decoding the same file from memory
// into memory. Both read the file's bytes already in memory and write every
// pixel into one buffer; both results are compared with the image drawn.
#include "tiff_images.h"

#include <bench_harness.h>

#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace orvik_bench;

namespace {

// Times two decoders on one compressed image and checks both against the pixels it was made from.
// The image is drawn from a fixed seed and compressed once by libtiff into a byte vector, through
// callbacks that treat the vector as a file. Two lambdas then decode that vector, each returning
// its seconds and recording whether its pixels matched. The program prints one row for the pair
// and fails unless both matched.
constexpr uint32_t kSide = 8192;
// Must divide kSide evenly, as the strip count is a plain division: 8192 / 8 gives 1024 strips of
// 65536 bytes.
constexpr uint32_t kRowsPerStrip = 8;

// Gradients with a texture and a little noise: LZW finds some repeats but
// not long runs, like a photograph's grey levels.
std::vector<uint8_t> DrawImage() {
    std::vector<uint8_t> pixels(size_t(kSide) * kSide);
    uint32_t seed = 1;
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x) {
            // The unsigned product wraps at 32 bits, and the top three bits add noise from 0 to 7.
            // The first step gives 1103527590, whose top bits are 2, so pixel (0, 0) is 2.
            seed = seed * 1103515245 + 12345;
            pixels[size_t(y) * kSide + x] = uint8_t((x / 3 + y / 5 + ((x ^ y) >> 6) + (seed >> 29)) & 0xFF);
        }
    return pixels;
}

// libtiff reading from and writing to a byte vector.
struct MemoryFile {
    // Borrowed, so the vector and this struct must both outlive the TIFF handle that uses them.
    std::vector<uint8_t>* bytes;
    toff_t position = 0;
};

tsize_t MemoryRead(thandle_t h, tdata_t buffer, tsize_t size) {
    auto* f = static_cast<MemoryFile*>(h);
    // A seek may leave the position past the end; the subtraction would then wrap to a huge count,
    // so nothing is available instead.
    const toff_t available = f->position < f->bytes->size() ? f->bytes->size() - f->position : 0;
    const tsize_t n = tsize_t(std::min<toff_t>(toff_t(size), available));
    std::memcpy(buffer, f->bytes->data() + f->position, size_t(n));
    f->position += toff_t(n);
    return n;
}

tsize_t MemoryWrite(thandle_t h, tdata_t buffer, tsize_t size) {
    auto* f = static_cast<MemoryFile*>(h);
    // Grows only when the write reaches past the end. A write further back replaces bytes in
    // place, which libtiff needs to fill in the directory offset in the header.
    if (f->position + toff_t(size) > f->bytes->size()) f->bytes->resize(size_t(f->position + toff_t(size)));
    std::memcpy(f->bytes->data() + f->position, buffer, size_t(size));
    f->position += toff_t(size);
    return size;
}

toff_t MemorySeek(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    const toff_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->position : f->bytes->size();
    // The offset type is unsigned, so a step backwards works by wrapping: 100 plus a wrapped -4
    // gives 96. Seeking never changes the vector's size.
    f->position = base + offset;
    return f->position;
}

int MemoryClose(thandle_t) { return 0; }
toff_t MemorySize(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes->size(); }
// Answering 0 tells libtiff that the file cannot be mapped, so it reads through MemoryRead.
int NoMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void NoUnmap(thandle_t, tdata_t, toff_t) {}

TIFF* OpenMemory(MemoryFile& file, const char* mode) {
    return TIFFClientOpen("memory", mode, &file, MemoryRead, MemoryWrite, MemorySeek, MemoryClose, MemorySize,
                          NoMap, NoUnmap);
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> bytes;
    MemoryFile file{&bytes};
    TIFF* tiff = OpenMemory(file, "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kSide);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kSide);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The predictor tag belongs to the LZW codec, so the compression has to be set before it.
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
    for (uint32_t strip = 0; strip < kSide / kRowsPerStrip; ++strip)
        TIFFWriteEncodedStrip(tiff, strip, const_cast<uint8_t*>(pixels.data()) + size_t(strip) * kRowsPerStrip * kSide,
                              tsize_t(kRowsPerStrip) * kSide);
    // Closing writes the directory, so the bytes are a whole TIFF only after this call.
    TIFFClose(tiff);
    return bytes;
}

}  // namespace

int main() {
    const int rounds = Rounds();
    const std::vector<uint8_t> drawn = DrawImage();
    std::vector<uint8_t> bytes = Compress(drawn);

    bool oursOk = false;
    auto ours = [&] {
        const auto start = Clock::now();
        rastin::MemoryImageFile file(bytes);
        rastin::TiffImageWalk walk(file, {}, "bench");
        rastin::TiffImage image;
        bool done = false;
        int32_t error = walk.Open();
        if (error == 0) error = walk.Next(image, done);
        // The clock is read before the comparison, so checking the pixels is not counted.
        const double seconds = SecondsSince(start);
        // A set done flag would mean that no image was delivered. The size is tested before memcmp
        // so that it cannot read past the decoded pixels.
        oursOk = error == 0 && !done && image.pixels.size() >= drawn.size() &&
                 std::memcmp(image.pixels.data(), drawn.data(), drawn.size()) == 0;
        return seconds;
    };
    // Made once outside the timed part and reused by each libtiff round.
    std::vector<uint8_t> theirs(drawn.size());
    Touch(theirs.data(), theirs.size());
    bool theirsOk = false;
    auto libtiff = [&] {
        const auto start = Clock::now();
        MemoryFile file{&bytes};
        TIFF* tiff = OpenMemory(file, "r");
        bool ok = tiff != nullptr;
        const tstrip_t strips = ok ? TIFFNumberOfStrips(tiff) : 0;
        for (tstrip_t s = 0; ok && s < strips; ++s)
            ok = TIFFReadEncodedStrip(tiff, s, theirs.data() + size_t(s) * kRowsPerStrip * kSide,
                                      tsize_t(kRowsPerStrip) * kSide) >= 0;
        if (tiff != nullptr) TIFFClose(tiff);
        const double seconds = SecondsSince(start);
        theirsOk = ok && theirs == drawn;
        return seconds;
    };
    const std::vector<Timing> t = Alternate(rounds, {ours, libtiff});
    char note[64];
    std::snprintf(note, sizeof note, "%zu bytes of LZW strips", bytes.size());
    PrintRow({"Rastin TIFF LZW+predictor decode", "8192x8192 8-bit", t[0], "libtiff from memory", t[1],
              oursOk && theirsOk, note});
    // A wrong decode by either side fails the run, so its times cannot pass for a valid result.
    return oursOk && theirsOk ? 0 : 1;
}

// Every fixture cut short and with bytes changed: the readers answer an
// error or an image, and never read or write outside their blocks (the
// sanitizer build checks that).
#include "sun_raster.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <standin/host.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace rastin::test {
namespace {

std::vector<std::string> Fixtures(const char* extension) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FixturePath(""))) {
        std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, extension) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the file to its end through every reader; the result only has to
// be an error or images of the size the headers announce.
void ReadAll(const std::vector<uint8_t>& bytes, bool tiff) {
    if (tiff) {
        TiffLoad load = LoadTiff(bytes);
        for (const auto& image : load.images)
            ASSERT_EQ(image.values.size(), image.shape.Points());
        return;
    }
    MemoryImageFile file(bytes);
    SunRasterReader reader(file);
    if (reader.ReadHeader() != 0) return;
    if (reader.ColorMapEntries() > 0) {
        std::vector<uint16_t> map(size_t(reader.ColorMapShape().Points()));
        if (reader.ReadColorMap(map) != 0) return;
    }
    uint64_t points = reader.ImageShape().Points();
    if (points > (1u << 20)) return;  // a changed size: the host would make that wave
    std::vector<int8_t> image(static_cast<size_t>(points));
    (void)reader.ReadImage(image);
}

// Offsets of the header's bytes and, in a TIFF file, of its first directory.
std::vector<size_t> HeaderBytes(const std::vector<uint8_t>& bytes, bool tiff) {
    std::vector<size_t> at;
    size_t header = tiff ? 8 : 32;
    for (size_t i = 0; i < std::min(bytes.size(), header); ++i) at.push_back(i);
    if (!tiff || bytes.size() < 8) return at;
    bool big = bytes[0] == 'M';
    auto u16 = [&](size_t p) { return big ? bytes[p] << 8 | bytes[p + 1] : bytes[p + 1] << 8 | bytes[p]; };
    size_t ifd = big ? size_t(u16(4)) << 16 | size_t(u16(6)) : size_t(u16(6)) << 16 | size_t(u16(4));
    if (ifd + 2 > bytes.size()) return at;
    size_t end = std::min(bytes.size(), ifd + 2 + 12 * size_t(u16(ifd)) + 4);
    for (size_t i = ifd; i < end; ++i) at.push_back(i);
    return at;
}

class CorruptInput : public ::testing::Test {
protected:
    // Blocks beyond 1 MB are refused, as a host short of memory would: a
    // changed size byte then costs an error, not the machine's memory.
    void SetUp() override {
        standin::TheHost().Memory().SetFailurePolicy(
            [](const standin::AllocationRequest& r) { return r.size > (1 << 20); });
    }
    void TearDown() override { standin::TheHost().Memory().SetFailurePolicy(nullptr); }

    void Run(const char* extension, bool tiff) {
        std::vector<std::string> names = Fixtures(extension);
        ASSERT_GT(names.size(), 10u);
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            std::vector<uint8_t> bytes = ReadFixture(name);
            for (int k = 1; k <= 16; ++k) {
                std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(bytes.size() * k / 17));
                ReadAll(cut, tiff);
            }
            std::mt19937 random(uint32_t(std::hash<std::string>{}(name) & 0xFFFF) + 1);
            for (int round = 0; round < 24; ++round) {
                std::vector<uint8_t> changed = bytes;
                int flips = 1 + int(random() % 8);
                for (int f = 0; f < flips; ++f) changed[random() % changed.size()] ^= uint8_t(1 + random() % 255);
                ReadAll(changed, tiff);
            }
            // The header and the first directory are where the sizes are:
            // single bytes changed there.
            std::vector<size_t> header = HeaderBytes(bytes, tiff);
            for (int round = 0; round < 40; ++round) {
                std::vector<uint8_t> changed = bytes;
                changed[header[random() % header.size()]] ^= uint8_t(1 + random() % 255);
                ReadAll(changed, tiff);
            }
        }
    }
};

TEST_F(CorruptInput, TiffFixturesCutAndChangedGiveAnErrorOrAnImage) { Run(".tif", true); }

TEST_F(CorruptInput, SunRasterFixturesCutAndChangedGiveAnErrorOrAnImage) { Run(".ras", false); }

}  // namespace
}  // namespace rastin::test

// A sweep whose records claim traces far larger than the data file: each
// trace, its leak and its second trace, is refused by its size before any
// place in the sample buffer is worked out from it (a place past the buffer
// is no pointer at all), and the load names it not loaded.
#include "record_sweep.h"

#include <file_bytes.h>

#include <script.h>

#include <pulse_records.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Claim {
    const char* label;
    uint32_t points;
    uint8_t format;
};

TEST(KedraHugeTraces, ASweepClaimingMoreThanMemoryHoldsIsNamedNotLoaded) {
    const std::string source = std::string(ORVIK_SOURCE_DIR) + "/loaders/pulse/tests/fixtures/eerT/data/";
    const Claim claims[] = {
        {"0x20000000 32-bit integers", 0x20000000u, kSampleInt32},
        {"0x40000000 16-bit integers", 0x40000000u, kSampleInt16},
        {"0x7FFFFFFF 32-bit floats", 0x7FFFFFFFu, kSampleFloat32},
    };
    for (const Claim& claim : claims) {
        loaders_test::ScratchFolder folder("kedra_huge");
        for (const char* leaf : {"exp1.dat", "exp1.pgf"}) fs::copy_file(source + leaf, folder / leaf);
        std::vector<uint8_t> bytes = loaders_test::ReadAll(source + "exp1.pul");
        size_t changed = 0;
        for (const record_sweep::FieldSite& site : record_sweep::TreeSites(bytes, kRecordingTreeLevels)) {
            if (site.record != "sweep" || site.instance != "1,1,1") continue;
            const std::string field = site.field.name;
            uint64_t value;
            if (field == sweep_fields::kPointCount.name) value = claim.points;
            else if (field == sweep_fields::kFormat.name) value = claim.format;
            else if (field == sweep_fields::kHasSecondTrace.name || field == sweep_fields::kHasLeakTrace.name) value = 1;
            else if (field == sweep_fields::kFlags.name) value = record_sweep::ReadU16(bytes, site.at, site.bigEndian) | kSweepFormatValid;
            else continue;
            record_sweep::Store(bytes, site, {value, std::to_string(value)});
            ++changed;
        }
        ASSERT_EQ(changed, 5u) << claim.label;
        loaders_test::WriteAll(folder / "exp1.pul", bytes);

        standin::TheHost().Reset();
        std::ostringstream out;
        standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
        std::string failure;
        const bool held = runner.RunTextCapturingFailure(
            "@map-drive X " + folder.path() + "\n@load kedra\nKedra/A=1/B=1/R=1/L/S \"X:exp1.dat\"\n"
            "@expect-result 610\n"
            "@expect-history \"Pulse_1_1_1 not loaded: its samples run past the end of the data file\"\n",
            "huge", &failure);
        EXPECT_TRUE(held) << claim.label << "\n" << failure << out.str();
        EXPECT_EQ(runner.host().RootFolder().FindWave("Pulse_1_1_1"), nullptr) << claim.label;
        standin::TheHost().Reset();
        standin::win32::UnmapDrives();
    }
}

}  // namespace

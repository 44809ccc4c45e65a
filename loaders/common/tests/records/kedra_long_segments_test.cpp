// A stimulus segment that lasts longer than any wave holds points (more
// than 2^31 samples, 1e300 seconds, an infinity) still draws its level over
// the whole template: the template is the same as for a segment that just
// covers the sweep, and nothing of it is left at 0.
#include "record_sweep.h"

#include <file_bytes.h>

#include <script.h>

#include <pulse_records.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Loads sweep (1,1,3) with its template from the folder: the template's
// points, none when the load failed.
std::vector<double> Template(const std::string& folder, std::string* failure) {
    standin::TheHost().Reset();
    std::ostringstream out;
    standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
    std::vector<double> points;
    const bool held = runner.RunTextCapturingFailure(
        "@map-drive X " + folder + "\n@load kedra\nKedra/A=1/B=1/C=3/I \"X:exp1.dat\"\n@expect-result 0\n"
        "@expect-history \"Stimulus Template Pulse_1_1_3_stim loaded\"\n",
        "template", failure);
    if (held) {
        if (const standin::Wave* wave = runner.host().RootFolder().FindWave("Pulse_1_1_3_stim"))
            points = wave->Values();
    }
    standin::TheHost().Reset();
    standin::win32::UnmapDrives();
    return points;
}

TEST(KedraLongSegments, ASegmentLongerThanAnyWaveDrawsItsLevelOverTheWholeTemplate) {
    const std::string source = std::string(ORVIK_SOURCE_DIR) + "/loaders/pulse/tests/fixtures/eerT/data/";
    std::string failure;
    // Stimulation 2's one segment covers the sweep's 20 points as made.
    const std::vector<double> whole = Template(source, &failure);
    ASSERT_EQ(whole.size(), 20u) << failure;
    ASSERT_NE(whole.front(), 0.0);
    const double durations[] = {1e6, 1e300, std::numeric_limits<double>::infinity()};
    for (const double duration : durations) {
        loaders_test::ScratchFolder folder("kedra_long");
        for (const char* leaf : {"exp1.dat", "exp1.pul"}) fs::copy_file(source + leaf, folder / leaf);
        std::vector<uint8_t> bytes = loaders_test::ReadAll(source + "exp1.pgf");
        size_t changed = 0;
        for (const record_sweep::FieldSite& site : record_sweep::TreeSites(bytes, kStimulusTreeLevels)) {
            if (site.record != "segment" || site.instance != "2,1") continue;
            if (std::string(site.field.name) != segment_fields::kDuration.name) continue;
            uint64_t bits;
            std::memcpy(&bits, &duration, sizeof bits);
            record_sweep::Store(bytes, site, {bits, std::to_string(duration)});
            ++changed;
        }
        ASSERT_EQ(changed, 1u);
        loaders_test::WriteAll(folder / "exp1.pgf", bytes);
        EXPECT_EQ(Template(folder.path(), &failure), whole) << duration << " s\n" << failure;
    }
}

}  // namespace
